// Structure-aware mutation of form streams for the fuzz targets: a stream is read with the
// project's reader into a tree of objects, properties and values, changed where it means
// something (a tag, a name, a length, the nesting, a collection, a binary value or the
// picture in it) and written back with the stream writer. Bytes that do not read as a stream
// are left to libFuzzer's own mutations, which also take a share of the turns.
#pragma once

#include "Pictures.h"
#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "base/Streams.h"
#include "formstream/FormReader.h"
#include "formstream/LaterKinds.h"
#include "writers/FormStreamWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Decodes form stream bytes into a tree of objects and values, makes random changes in the tree
// and encodes it again. MutateFormStream and CrossFormStreams drive the work: ReadStream builds
// the tree through TreeReader, StreamMutator changes it, and WriteStream lays it down through
// TreeWriter in the order in which the reader takes it. StreamMutator works on lists of pointers
// into the tree, collected anew before each change because a change can move what they point to.
// All draws come from a generator started with the caller's seed. The encoded tree is copied out
// only when it fits the buffer.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace vorlith::fuzz {

// Value holds a vector of Item, and Item in turn holds values, so the name must be known first.
// std::vector accepts an element type that is still incomplete here, as long as it is complete
// before the vector is used.
struct Item;
struct Property;

// One value of any kind. Tag alone decides which fields count: a change of Tag may leave text,
// bytes or items of the former kind behind, and WriteValue passes over them.
struct Value {
    std::uint8_t Tag = TagNil;
    std::int32_t Int = 0;
    Extended Float;
    std::string Text;                 // strings and identifiers
    std::vector<std::string> Members; // sets
    Bytes Data;                       // binary values; the bytes of a later kind's value
    std::vector<Value> List;
    std::vector<Item> Items; // collections
    // Added to the stored count of a long string or a binary value: a length that lies.
    std::int32_t LengthDelta = 0;
};

struct Property {
    std::string Name;
    fuzz::Value Content;
};

struct Item {
    // Empty when the item had no index before it, which is not the same as an index of 0:
    // WriteValue then puts nothing in front of the item.
    std::optional<Value> Index; // an integer value
    std::vector<Property> Properties;
};

struct Object {
    // Kept apart from Prefix so that a prefix byte of 0xF0, with no flag set, is written back and
    // not dropped.
    bool HasPrefix = false;
    TObjectPrefix Prefix;
    std::string ClassName, Name;
    std::vector<Property> Properties;
    std::vector<Object> Children;
};

// The bytes behind the root are carried along as they are, so that reading and writing a tree does
// not lose them.
struct Stream {
    Object Root;
    Bytes Tail; // whatever follows the root object
};

// The bytes of a number of a later kind; 0 for its strings, which store a count first.
inline std::size_t LaterKindWidth(std::uint8_t tag) {
    // A tag that is not named here gives 8, so the answer means something only for a tag that is
    // known to be of a later kind.
    return tag == TagSingle ? 4 : tag == TagWideString || tag == TagUtf8String ? 0 : 8;
}

// Deeper nesting than this is not read into a tree (the writer's recursion follows it).
inline constexpr int MaxTreeDepth = 64;

class TreeReader {
public:
    TreeReader(FormReader& reader, std::size_t size) : FReader(reader), FSize(size) {}

    // Takes one object and, by recursion, those below it. The order is that of the stream: prefix,
    // class name, name, the properties with their end mark, then the children with an end mark of
    // their own. The root is read at depth 0 and a child one deeper than its parent, so an object
    // at depth 64 still passes and one at 65 throws.
    Object ReadObject(int depth) {
        Enter(depth);
        Object object;
        // Has to come before TakeObjectPrefix, which moves past the prefix byte that is only
        // looked at here.
        object.HasPrefix = (FReader.PeekTag() & 0xF0) == 0xF0;
        object.Prefix = FReader.TakeObjectPrefix();
        object.ClassName = FReader.TakeName();
        object.Name = FReader.TakeName();
        ReadProperties(object.Properties, depth);
        while (!FReader.AtListEnd())
            object.Children.push_back(ReadObject(depth + 1));
        FReader.TakeListEnd();
        return object;
    }

private:
    void Enter(int depth) const {
        // Objects and values both pass through here, so lists within lists use up the same limit
        // as objects within objects.
        if (depth > MaxTreeDepth)
            throw EReadError("too deep for the mutator");
    }
    void ReadProperties(std::vector<Property>& properties, int depth) {
        while (!FReader.AtListEnd()) {
            Property p;
            p.Name = FReader.TakeName();
            p.Content = ReadValue(depth + 1);
            properties.push_back(std::move(p));
        }
        FReader.TakeListEnd();
    }
    std::uint32_t TakeCount() {
        std::uint8_t b[4];
        FReader.TakeBytes(b, 4);
        const std::uint32_t count = LittleEndian32(b);
        // Guards the resize that follows in the callers: a count of 0xFFFFFFFF in an input of 100
        // bytes would otherwise ask for 4 GB before the read could fail. The bound is the size of
        // the whole input and not of what is left, so a count that passes here may still ask
        // TakeBytes for more than remains.
        if (count > FSize)
            throw EReadError("count beyond the input");
        return count;
    }
    Value ReadValue(int depth) {
        Enter(depth);
        Value v;
        v.Tag = FReader.PeekTag();
        // PeekTag leaves the tag in place. TakeInteger, TakeFloat, TakeString and TakeIdent are
        // called with the tag still unread, while the other cases take it themselves before they
        // read on.
        switch (v.Tag) {
        case TagInt8:
        case TagInt16:
        case TagInt32:
            v.Int = FReader.TakeInteger();
            break;
        case TagExtended:
            v.Float = FReader.TakeFloat();
            break;
        case TagString:
            v.Text = FReader.TakeString();
            break;
        case TagLongString:
            FReader.TakeTag();
            v.Text.resize(TakeCount());
            FReader.TakeBytes(v.Text.data(), v.Text.size());
            break;
        case TagIdent:
            v.Text = FReader.TakeIdent();
            break;
        case TagFalse:
        case TagTrue:
        case TagNil:
            FReader.TakeTag();
            break;
        case TagBinary:
            FReader.TakeTag();
            v.Data.resize(TakeCount());
            // An empty vector may have a null data(), so nothing is read into it. The long string
            // above needs no such check, since data() of a std::string is never null.
            if (!v.Data.empty())
                FReader.TakeBytes(v.Data.data(), v.Data.size());
            break;
        case TagSet:
            FReader.TakeTag();
            // A set stores no count: names are taken until an empty one, which ends the set and
            // does not become a member.
            for (std::string m = FReader.TakeName(); !m.empty(); m = FReader.TakeName())
                v.Members.push_back(std::move(m));
            break;
        case TagList:
            FReader.TakeTag();
            while (!FReader.AtListEnd())
                v.List.push_back(ReadValue(depth + 1));
            FReader.TakeListEnd();
            break;
        case TagCollection:
            FReader.TakeTag();
            while (!FReader.AtListEnd()) {
                Item item;
                // An item may begin with an integer, its index, before the list tag that opens its
                // properties. Any other tag in that place is left for ExpectTag to judge.
                const std::uint8_t tag = FReader.PeekTag();
                if (tag == TagInt8 || tag == TagInt16 || tag == TagInt32)
                    item.Index = ReadValue(depth + 1);
                FReader.ExpectTag(TagList);
                // Takes the item's own end mark too, so the one that ends the loop belongs to the
                // collection. Values in an item count two levels deeper than the collection
                // itself.
                ReadProperties(item.Properties, depth + 1);
                v.Items.push_back(std::move(item));
            }
            FReader.TakeListEnd();
            break;
        default:
            if (!IsLaterKindTag(v.Tag))
                throw EReadError("unknown tag");
            FReader.TakeTag();
            ReadLaterKind(v);
        }
        return v;
    }
    // The bytes of a value of a later kind: a number's, or a string's after its count.
    void ReadLaterKind(Value& v) {
        std::size_t size = LaterKindWidth(v.Tag);
        if (size == 0) {
            size = TakeCount();
            // TakeCount has bounded the number of code units, but each takes two bytes. With an
            // input of 10 bytes a count of 6 passes there and is refused here, since 6 is more
            // than 5.
            if (v.Tag == TagWideString && size > FSize / 2)
                throw EReadError("count beyond the input");
            size *= v.Tag == TagWideString ? 2 : 1;
        }
        v.Data.resize(size);
        if (size > 0)
            FReader.TakeBytes(v.Data.data(), size);
    }

    FormReader& FReader;
    std::size_t FSize;
};

// The stream that the bytes hold, or nothing when they do not read as one.
inline std::optional<Stream> ReadStream(const std::uint8_t* data, std::size_t size) {
    TMemoryStream input(Bytes(data, data + size));
    try {
        Stream stream;
        {
            // The whole input in one read: the reader's fast paths throughout.
            FormReader reader(input, std::max<std::size_t>(size, 4096));
            reader.CheckSignature();
            stream.Root = TreeReader(reader, size).ReadObject(0);
        }
        // The position is asked for only after the reader's scope has closed. Clamping it to size
        // keeps the start of the range from passing its end; when the root took all the bytes, the
        // tail is empty.
        const auto end = static_cast<std::size_t>(input.Position());
        stream.Tail.assign(data + std::min(end, size), data + size);
        return stream;
    } catch (const Exception&) {
        // Any Exception on the way, a bad signature or a broken value alike, drops the partly
        // built tree as a whole; the callers then choose what to do without one.
        return std::nullopt;
    }
}

// Writes a tree with the same order and end marks that TreeReader expects. It does not check the
// depth: its recursion goes as deep as the tree, which changes may have made deeper than the
// reader accepts.
class TreeWriter {
public:
    explicit TreeWriter(test::FormStreamWriter& w) : FW(w) {}

    void WriteObject(const Object& object) {
        if (object.HasPrefix) {
            // The position is stored only when its flag is set, so a ChildPosition without
            // PrefixChildPos stays in the tree and never reaches the bytes.
            if (object.Prefix.Flags & PrefixChildPos)
                FW.Byte(0xF0 | object.Prefix.Flags).Int(object.Prefix.ChildPosition);
            else
                FW.Byte(0xF0 | object.Prefix.Flags);
        }
        FW.ShortString(Short(object.ClassName)).ShortString(Short(object.Name));
        WriteProperties(object.Properties);
        for (const Object& child : object.Children)
            WriteObject(child);
        FW.EndList();
    }

private:
    // Cuts what is written with a short length to 255 bytes. Text can give 300 letters and more,
    // which only the kinds with a long count store in full.
    static std::string_view Short(std::string_view s) { return s.substr(0, 255); }
    // The count stored for size bytes, which may lie by delta (modulo 2^32).
    static std::int32_t Claimed(std::size_t size, std::int32_t delta) {
        // The sum is made in unsigned numbers because it may leave the signed range, where
        // overflow is undefined. For 32 bytes and a delta of 0x7FFFFFF0 the stored count is
        // 0x80000010, which is negative as a signed number.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(size) +
                                         static_cast<std::uint32_t>(delta));
    }
    void WriteProperties(const std::vector<Property>& properties) {
        for (const Property& p : properties) {
            FW.Property(Short(p.Name));
            WriteValue(p.Content);
        }
        FW.EndList();
    }
    void WriteValue(const Value& v) {
        // Writes by Tag alone, whatever the value was when it was read. Numbers are cut to the
        // width of the tag: an Int of 4095 (0x0FFF) under TagInt8 keeps its low byte 0xFF and
        // becomes -1.
        switch (v.Tag) {
        case TagInt8:
            FW.Int8Value(static_cast<std::int8_t>(v.Int));
            break;
        case TagInt16:
            FW.Int16Value(static_cast<std::int16_t>(v.Int));
            break;
        case TagInt32:
            FW.Int32Value(v.Int);
            break;
        case TagExtended:
            FW.Float(v.Float.SignExponent, v.Float.Significand);
            break;
        case TagString:
            FW.Str(Short(v.Text));
            break;
        case TagLongString:
            // LengthDelta changes only the count in front; the bytes that follow are always the
            // real ones. The reader of the result then stops short of them or runs on into what
            // comes next.
            FW.LongStrLength(Claimed(v.Text.size(), v.LengthDelta)).Raw(v.Text);
            break;
        case TagIdent:
            FW.Identifier(Short(v.Text));
            break;
        case TagBinary:
            FW.BinaryCount(Claimed(v.Data.size(), v.LengthDelta));
            FW.Raw({reinterpret_cast<const char*>(v.Data.data()), v.Data.size()});
            break;
        case TagSet:
            FW.Byte(TagSet);
            for (const std::string& m : v.Members)
                FW.ShortString(Short(m));
            FW.EndList();
            break;
        case TagList:
            FW.BeginList();
            for (const Value& item : v.List)
                WriteValue(item);
            FW.EndList();
            break;
        case TagCollection:
            FW.BeginCollection();
            for (const Item& item : v.Items) {
                if (item.Index)
                    WriteValue(*item.Index);
                FW.Item();
                WriteProperties(item.Properties);
            }
            FW.EndList();
            break;
        default:
            // False, true and nil end up here too and consist of the tag byte alone.
            FW.Byte(v.Tag);
            if (IsLaterKindTag(v.Tag)) {
                // Numbers have a fixed width and go without a count. A wide string counts code
                // units, so 6 bytes of Data are announced as 3, in the four bytes that TakeCount
                // reads back.
                if (LaterKindWidth(v.Tag) == 0)
                    FW.Le(static_cast<std::uint32_t>(
                              Claimed(v.Tag == TagWideString ? v.Data.size() / 2 : v.Data.size(),
                                      v.LengthDelta)),
                          4);
                FW.Raw({reinterpret_cast<const char*>(v.Data.data()), v.Data.size()});
            }
        }
    }

    test::FormStreamWriter& FW;
};

// The tail goes out last and unchanged, behind the end marks of the root.
inline Bytes WriteStream(const Stream& stream) {
    test::FormStreamWriter w;
    w.Signature();
    TreeWriter(w).WriteObject(stream.Root);
    w.Raw({reinterpret_cast<const char*>(stream.Tail.data()), stream.Tail.size()});
    return w.Bytes();
}

// Names that mean something to the conversion and the preview.
inline constexpr std::array<std::string_view, 40> ClassNames = {
    "TForm",       "TBevel",       "TBitBtn",      "TButton",     "TCheckBox",    "TCheckListBox",
    "TComboBox",   "TDrawGrid",    "TEdit",        "TGroupBox",   "TImage",       "TLabel",
    "TListBox",    "TListView",    "TMaskEdit",    "TMemo",       "TPageControl", "TPaintBox",
    "TPanel",      "TProgressBar", "TRadioButton", "TRadioGroup", "TRichEdit",    "TScrollBox",
    "TShape",      "TSpeedButton", "TSplitter",    "TStaticText", "TStatusBar",   "TStringGrid",
    "TTabControl", "TToolBar",     "TTrackBar",    "TTreeView",   "TUpDown",      "TTabSheet",
    "TToolButton", "TImageList",   "TMainMenu",    "TMenuItem",
};
// The size is part of the type: a new name needs a larger number, and a number that is too large
// would leave empty names at the end for Pick to find.
inline constexpr std::array<std::string_view, 44> PropertyNames = {
    "Left",        "Top",          "Width",       "Height",        "ClientWidth",   "ClientHeight",
    "Caption",     "Text",         "Align",       "Visible",       "Enabled",       "Color",
    "Font.Name",   "Font.Height",  "Font.Style",  "Font.Color",    "Font.Charset",  "ParentFont",
    "ParentColor", "BorderStyle",  "BorderIcons", "Items.Strings", "Lines.Strings", "Columns",
    "Panels",      "Tabs.Strings", "ItemIndex",   "Checked",       "State",         "ActivePage",
    "TabIndex",    "Picture.Data", "Glyph.Data",  "Icon.Data",     "Image.Data",    "Bitmap",
    "Items",       "Min",          "Max",         "Position",      "Shape",         "Brush.Color",
    "Kind",        "Menu",
};
inline constexpr std::array<std::string_view, 5> PictureProperties = {
    "Picture.Data", "Glyph.Data", "Icon.Data", "Image.Data", "Bitmap"};
// Values at the limits of 8, 16 and 32 bits and around 4096. The smallest one is written as a
// subtraction because 0x80000000 is an unsigned literal and would be a narrowing error in this
// list.
inline constexpr std::array<std::int32_t, 16> Integers = {
    0,    1,    -1,   2,     16,     127,   -128,       255,
    4095, 4096, 4097, 32767, -32768, 65535, 0x7FFFFFFF, -0x7FFFFFFF - 1};

// Holds a reference to the generator, which must outlive it, and three lists of pointers into the
// tree last collected. FMaxSize bounds only the growth of a binary value in ChangeBinary; whether
// the whole stream fits is checked by the callers after writing.
class StreamMutator {
public:
    StreamMutator(Random& random, std::size_t maxSize) : FRandom(random), FMaxSize(maxSize) {}

    // One change somewhere in the tree.
    void Mutate(Stream& stream) {
        using ObjectChange = void (StreamMutator::*)(Object&);
        using ValueChange = void (StreamMutator::*)(Value&);
        static constexpr ObjectChange ObjectChanges[] = {
            &StreamMutator::Rename,           &StreamMutator::AddPicture,
            &StreamMutator::AddProperty,      &StreamMutator::ChangeChildren,
            &StreamMutator::ChangeProperties, &StreamMutator::ChangePrefix,
            &StreamMutator::RenameProperty};
        static constexpr ValueChange ValueChanges[] = {&StreamMutator::Replace,
                                                       &StreamMutator::Tweak, &StreamMutator::Nest,
                                                       &StreamMutator::ChangeLength};
        // Collected on each call, since the change before may have moved or removed objects,
        // properties and values. Only one change follows, so no pointer is used after the tree has
        // shifted.
        Collect(stream.Root);
        // One draw over both tables and one more turn: with 7 object changes and 4 value changes,
        // 0 to 6 pick from the first, 7 to 10 from the second, and 11 goes to the binary values.
        const std::size_t choice = Pick(std::size(ObjectChanges) + std::size(ValueChanges) + 1);
        if (choice < std::size(ObjectChanges)) {
            (this->*ObjectChanges[choice])(AnyObject());
        } else if (choice - std::size(ObjectChanges) < std::size(ValueChanges)) {
            // A tree without values has nothing to change here, and the turn passes without
            // effect.
            if (Value* v = AnyValue())
                (this->*ValueChanges[choice - std::size(ObjectChanges)])(*v);
        } else if (Value* v = AnyBinary()) {
            // The turn kept for binary values; when the tree has none, the branch below adds a
            // picture, so that later turns find one.
            ChangeBinary(*v);
        } else {
            AddPicture(AnyObject());
        }
    }

    // Some part of from put somewhere into into: an object, a property or a value.
    void Cross(Stream& into, const Stream& from) {
        // Collect takes a tree it may change, hence the cast; from itself is only copied out of.
        // The two lists are copied because the next Collect clears them to make room for the
        // pointers into the other tree.
        Collect(const_cast<Object&>(from.Root));
        const std::vector<Object*> fromObjects = FObjects;
        const std::vector<Property*> fromProperties = FProperties;
        Collect(into.Root);
        switch (Pick(3)) {
        case 0:
            // Index 0 is the root, which CollectObject lists first, and it is left out: of three
            // objects one of 1 and 2 is taken. A copy brings everything below it along. With a
            // root alone nothing happens.
            if (fromObjects.size() > 1)
                AnyObject().Children.push_back(*fromObjects[1 + Pick(fromObjects.size() - 1)]);
            break;
        case 1:
            if (!fromProperties.empty())
                AnyObject().Properties.push_back(*fromProperties[Pick(fromProperties.size())]);
            break;
        default:
            // Only the content of a whole property is taken, though it may replace a value deep
            // inside a list of the other tree.
            if (!fromProperties.empty())
                if (Value* v = AnyValue())
                    *v = fromProperties[Pick(fromProperties.size())]->Content;
        }
    }

    Value NewValue(int depth) {
        Value v;
        // The order matters: the list stands first and the collection last, so that 1 + Pick(12)
        // gives 1 to 12 and leaves both out. That ends the recursion: from a depth of 2,
        // containers nest at most twice before only plain values remain.
        static constexpr std::uint8_t Tags[] = {
            TagList,  TagInt8, TagInt16,  TagInt32, TagExtended,   TagString, TagIdent,
            TagFalse, TagTrue, TagBinary, TagSet,   TagLongString, TagNil,    TagCollection};
        // Lists and collections only while depth lasts; now and then a later kind.
        if (Pick(6) == 0)
            return NewLaterValue();
        v.Tag = depth > 0 ? Tags[Pick(14)] : Tags[1 + Pick(12)];
        switch (v.Tag) {
        case TagInt8:
        case TagInt16:
        case TagInt32:
            v.Int = Integer();
            break;
        case TagExtended:
            v.Float = RandomFloat();
            break;
        case TagString:
        case TagIdent:
        case TagLongString:
            v.Text = Text();
            break;
        case TagBinary:
            v.Data = Pick(2) ? RandomPictureValue(FRandom) : Bytes(Pick(64), 0xA5);
            break;
        case TagSet:
            // The count is drawn once, before the loop, and run down. Drawn in the condition it
            // would change on each pass. Here it gives none to three members.
            for (std::size_t i = Pick(4); i > 0; --i)
                v.Members.emplace_back(Pick(2) ? "fsBold" : Text());
            break;
        case TagList:
            for (std::size_t i = Pick(4); i > 0; --i)
                v.List.push_back(NewValue(depth - 1));
            break;
        case TagCollection:
            for (std::size_t i = Pick(3); i > 0; --i) {
                Item item;
                if (Pick(3) == 0)
                    item.Index = SmallInteger(static_cast<std::int32_t>(Pick(8)));
                for (std::size_t j = Pick(3); j > 0; --j)
                    item.Properties.push_back(
                        {std::string(PropertyNames[Pick(PropertyNames.size())]),
                         NewValue(depth - 1)});
                v.Items.push_back(std::move(item));
            }
            break;
        }
        return v;
    }

private:
    // Gives 0 for n = 0, where the remainder would be undefined. That 0 is no valid index into an
    // empty container, so callers that index have to check for emptiness themselves.
    std::size_t Pick(std::size_t n) { return n ? FRandom() % n : 0; }

    void Collect(Object& root) {
        FObjects.clear();
        FProperties.clear();
        FValues.clear();
        CollectObject(root);
    }
    void CollectObject(Object& object) {
        // An object is listed before its children, so the root is always the first entry and the
        // list is never empty after Collect. AnyObject needs that, and Cross relies on it to skip
        // the root.
        FObjects.push_back(&object);
        CollectProperties(object.Properties);
        for (Object& child : object.Children)
            CollectObject(child);
    }
    void CollectProperties(std::vector<Property>& properties) {
        for (Property& p : properties) {
            FProperties.push_back(&p);
            CollectValue(p.Content);
        }
    }
    void CollectValue(Value& v) {
        // A container is listed as well as the values in it, so a change may hit the whole list or
        // one element.
        FValues.push_back(&v);
        for (Value& item : v.List)
            CollectValue(item);
        // The index of an item is not listed, so no value change turns it into something other
        // than an integer, which TreeReader would refuse in that place.
        for (Item& item : v.Items)
            CollectProperties(item.Properties);
    }
    Object& AnyObject() { return *FObjects[Pick(FObjects.size())]; }
    Value* AnyValue() { return FValues.empty() ? nullptr : FValues[Pick(FValues.size())]; }
    Value* AnyBinary() {
        std::vector<Value*> binaries;
        for (Value* v : FValues)
            if (v->Tag == TagBinary)
                binaries.push_back(v);
        return binaries.empty() ? nullptr : binaries[Pick(binaries.size())];
    }

    static Value SmallInteger(std::int32_t n) {
        Value v;
        v.Tag = TagInt8;
        v.Int = n;
        return v;
    }
    std::int32_t Integer() {
        return Pick(2) ? Integers[Pick(Integers.size())] : static_cast<std::int32_t>(FRandom());
    }
    Extended RandomFloat() {
        static constexpr std::uint16_t Exponents[] = {0, 1, 0x3FFF, 0x4010, 0x403E, 0x7FFE, 0x7FFF};
        Extended x;
        // Bit 15 is the sign, the lower 15 bits the exponent. In the 80-bit format 0x3FFF with the
        // top bit of the significand set lies from 1 up to 2, 0 belongs to zero and denormals, and
        // 0x7FFF to infinities and not-a-numbers.
        x.SignExponent = static_cast<std::uint16_t>(Exponents[Pick(7)] | (Pick(2) << 15));
        // Three times in four the top bit is set, as a normal number of this format has it.
        // Otherwise the draw is shifted by 0 to 39 bits, which often leaves that bit clear.
        x.Significand = Pick(4) ? (std::uint64_t{1} << 63) | (std::uint64_t{FRandom()} << 20)
                                : std::uint64_t{FRandom()} << Pick(40);
        return x;
    }
    std::string Text() {
        static constexpr std::string_view Texts[] = {"",         "Caption",  "It's",     "\r\n",
                                                     "&File",    "\x80\xFF", "alClient", "clRed",
                                                     "bsDialog", "True",     "'",        "#13"};
        std::string s(Texts[Pick(std::size(Texts))]);
        // One text in eight gets a run of a single letter. With 300 it passes the 255 bytes that
        // Short keeps, with 70 it stays below.
        if (Pick(8) == 0)
            s.append(Pick(2) ? 300 : 70, static_cast<char>('A' + Pick(26)));
        return s;
    }

    // A value of a later kind: a number with bits that mean something to its conversion, or a
    // string of UTF-16 code units or UTF-8 bytes, well formed or not.
    Value NewLaterValue() {
        Value v;
        // Both ends are included, hence the + 1. The sum relies on the tags from TagSingle to
        // TagDouble being consecutive numbers.
        v.Tag = static_cast<std::uint8_t>(TagSingle + Pick(TagDouble - TagSingle + 1));
        if (const std::size_t width = LaterKindWidth(v.Tag); width > 0) {
            LaterNumber(v, width);
            return v;
        }
        static constexpr std::string_view Texts[] = {
            "",         "caf\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xC3", "\xED\xA0\x80",
            "\xFF\xFE", "'#13'",       "\r\n"};
        const std::string text(Texts[Pick(std::size(Texts))]);
        if (v.Tag == TagUtf8String) {
            v.Data.assign(text.begin(), text.end());
        } else {
            // Code units: characters, surrogates alone or in pairs, control characters.
            static constexpr std::uint16_t Units[] = {0x41,   0x27,   0x0D,   0xE9, 0x4E2D,
                                                      0xD83D, 0xDE00, 0xFFFF, 0};
            for (std::size_t i = Pick(6); i > 0; --i) {
                const std::uint16_t unit = Units[Pick(std::size(Units))];
                // The low byte goes first: 0xD83D is stored as 3D D8.
                v.Data.push_back(static_cast<std::uint8_t>(unit));
                v.Data.push_back(static_cast<std::uint8_t>(unit >> 8));
            }
        }
        // Both lengths are even, so a wide string still ends on a whole code unit: 600 bytes are
        // 300 units, 140 are 70.
        if (Pick(8) == 0)
            v.Data.insert(v.Data.end(), Pick(2) ? 600 : 140,
                          static_cast<std::uint8_t>('A' + Pick(26)));
        return v;
    }
    void LaterNumber(Value& v, std::size_t width) {
        // Zero, one, the extremes, infinities, not-a-numbers, denormals; or any bits.
        static constexpr std::uint64_t Doubles[] = {0,
                                                    0x3FF0000000000000,
                                                    0x7FF0000000000000,
                                                    0xFFF8000000000000,
                                                    0x0000000000000001,
                                                    0x7FEFFFFFFFFFFFFF,
                                                    0x8000000000000000,
                                                    0x7FFFFFFFFFFFFFFF};
        static constexpr std::uint32_t Singles[] = {0,          0x3F800000, 0x7F800000, 0xFFC00000,
                                                    0x00000001, 0x7F7FFFFF, 0x80000000, 0x7FFFFFFF};
        const std::uint64_t bits = Pick(3) == 0 ? (std::uint64_t{FRandom()} << 32 | FRandom())
                                   : width == 4 ? Singles[Pick(std::size(Singles))]
                                                : Doubles[Pick(std::size(Doubles))];
        v.Data.resize(width);
        // Stores the low byte first, so 0x3F800000 becomes 00 00 80 3F. For a width of 4 the upper
        // half of a random draw is dropped.
        for (std::size_t i = 0; i < width; ++i)
            v.Data[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }

    void Replace(Value& v) { v = NewValue(2); }
    void Rename(Object& object) { object.ClassName = ClassNames[Pick(ClassNames.size())]; }
    // One of the object's properties given a name that means something.
    void RenameProperty(Object& object) {
        if (!object.Properties.empty())
            object.Properties[Pick(object.Properties.size())].Name =
                PropertyNames[Pick(PropertyNames.size())];
    }
    void Tweak(Value& v) {
        switch (v.Tag) {
        case TagInt8:
        case TagInt16:
        case TagInt32:
            // A step of up to two either way, modulo 2^32.
            v.Int = Pick(2) ? Integer()
                            : static_cast<std::int32_t>(static_cast<std::uint32_t>(v.Int) +
                                                        static_cast<std::uint32_t>(Pick(5)) - 2u);
            // Only the tag changes and relies on the three integer tags being consecutive. Int
            // keeps its value, so 4096 under TagInt8 is cut to 0 when it is written.
            if (Pick(4) == 0)
                v.Tag = static_cast<std::uint8_t>(TagInt8 + Pick(3));
            break;
        case TagExtended:
            v.Float = RandomFloat();
            break;
        case TagString:
        case TagIdent:
        case TagLongString:
            // Either new text under the old tag, or the old text under a tag drawn anew, which may
            // be the same again.
            if (Pick(2))
                v.Text = Text();
            else
                v.Tag = Pick(2) ? TagString : Pick(2) ? TagLongString : TagIdent;
            break;
        case TagSet:
            if (!v.Members.empty() && Pick(2))
                v.Members.pop_back();
            else
                v.Members.push_back(Text());
            break;
        case TagList:
            if (!v.List.empty() && Pick(2))
                v.List.erase(v.List.begin() + static_cast<std::ptrdiff_t>(Pick(v.List.size())));
            else
                v.List.push_back(NewValue(1));
            break;
        case TagCollection:
            // Repeats one of the items, its index included, or gives up the collection for a new
            // value that may be of any kind.
            if (!v.Items.empty() && Pick(2))
                v.Items.push_back(v.Items[Pick(v.Items.size())]);
            else
                v = NewValue(2);
            break;
        default:
            if (IsLaterKindTag(v.Tag) && LaterKindWidth(v.Tag) > 0 && Pick(2)) {
                // The same bits read as another kind of the same width, or other bits.
                static constexpr std::uint8_t Wide[] = {TagCurrency, TagDate, TagInt64, TagDouble};
                // WriteValue puts out Data whole whatever the tag says, so a new tag must have the
                // same width. A single has 4 bytes where the others have 8, and therefore gets
                // only new bits.
                if (v.Tag != TagSingle && Pick(2))
                    v.Tag = Wide[Pick(std::size(Wide))];
                else
                    LaterNumber(v, LaterKindWidth(v.Tag));
            } else {
                // Reached by false, true, nil, binary values and the later strings, and by half of
                // the later numbers: the value is replaced altogether.
                v = Pick(2) ? NewLaterValue() : NewValue(1);
            }
        }
    }

    void AddPicture(Object& object) {
        Value v;
        v.Tag = TagBinary;
        v.Data = RandomPictureValue(FRandom);
        // One time in three the object also becomes a class that goes with a picture, so that the
        // property does not always land on one that has no use for it.
        if (Pick(3) == 0)
            object.ClassName = Pick(2) ? "TImage" : Pick(2) ? "TSpeedButton" : "TBitBtn";
        object.Properties.push_back(
            {std::string(PictureProperties[Pick(PictureProperties.size())]), std::move(v)});
    }
    void AddProperty(Object& object) {
        // Names are not checked against those already there, so an object may come to hold the
        // same property twice.
        object.Properties.push_back(
            {std::string(PropertyNames[Pick(PropertyNames.size())]), NewValue(2)});
    }
    void ChangeChildren(Object& object) {
        auto& c = object.Children;
        // The first three cases need enough children to work on and otherwise leave the object as
        // it is; the last one always adds a child, with up to four properties.
        switch (Pick(4)) {
        case 0:
            if (!c.empty())
                c.erase(c.begin() + static_cast<std::ptrdiff_t>(Pick(c.size())));
            break;
        case 1:
            if (!c.empty())
                c.push_back(c[Pick(c.size())]);
            break;
        case 2:
            if (c.size() > 1)
                std::swap(c[Pick(c.size())], c[Pick(c.size())]);
            break;
        default: {
            Object child;
            child.ClassName = ClassNames[Pick(ClassNames.size())];
            child.Name = Text();
            for (std::size_t i = Pick(5); i > 0; --i)
                AddProperty(child);
            c.push_back(std::move(child));
        }
        }
    }
    void ChangeProperties(Object& object) {
        auto& p = object.Properties;
        // An empty list would make the index below invalid, so such an object gets its first
        // property instead.
        if (p.empty())
            return AddProperty(object);
        const std::size_t i = Pick(p.size());
        switch (Pick(3)) {
        case 0:
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        case 1:
            p.push_back(p[i]);
            break;
        default:
            std::swap(p[i], p[Pick(p.size())]);
        }
    }
    // The value inside lists, or inside a collection's item, a few levels deep.
    void Nest(Value& v) {
        // Wraps the value one to eight times, from the inside out. As TreeReader counts, a list
        // adds one level and a collection two, so a deep value can pass MaxTreeDepth and no longer
        // be read into a tree.
        for (std::size_t depth = 1 + Pick(8); depth > 0; --depth) {
            Value outer;
            if (Pick(3)) {
                outer.Tag = TagList;
                outer.List.push_back(std::move(v));
            } else {
                outer.Tag = TagCollection;
                outer.Items.push_back({std::nullopt, {{"Items", std::move(v)}}});
            }
            v = std::move(outer);
        }
    }
    void ChangePrefix(Object& object) {
        object.HasPrefix = Pick(4) != 0;
        // Any mix of the four low bits, whether the reader gives them a meaning or not.
        object.Prefix.Flags = static_cast<std::uint8_t>(Pick(16));
        object.Prefix.ChildPosition = Integer();
    }
    void ChangeLength(Value& v) {
        // Only these four kinds store a four-byte count that can lie. Any other value is turned
        // into one of two of them, with whatever Text it holds: a string keeps its characters, an
        // integer or a list becomes empty.
        if (v.Tag != TagBinary && v.Tag != TagLongString && v.Tag != TagWideString &&
            v.Tag != TagUtf8String) {
            v.Tag = Pick(2) ? TagBinary : TagLongString;
            if (v.Tag == TagBinary)
                v.Data.assign(v.Text.begin(), v.Text.end());
        }
        static constexpr std::int32_t Deltas[] = {1, -1, 2, 4096, 0x7FFFFFF0, -0x7FFFFFFF};
        // Three times in four the count is made to lie, otherwise it is put right again. With 10
        // bytes of data and a delta of 4096 the stream claims 4106. The delta lives only as long
        // as the tree: a value fresh from ReadStream starts at 0.
        v.LengthDelta = Pick(4) ? Deltas[Pick(std::size(Deltas))] : 0;
    }
    void ChangeBinary(Value& v) {
        switch (Pick(3)) {
        case 0:
            v.Data = RandomPictureValue(FRandom);
            break;
        case 1:
            if (!v.Data.empty()) {
                // A few bytes of the picture's body changed, its headers kept.
                const std::size_t keep = std::min<std::size_t>(v.Data.size(), 64);
                // One byte behind the first 64 is changed. With 100 bytes the index runs from 64
                // to 100, and 100 changes nothing; with 64 or fewer nothing ever changes. The XOR
                // value is never 0, so a byte that is hit does become another.
                const std::size_t at = keep + Pick(v.Data.size() - keep + 1);
                if (at < v.Data.size())
                    v.Data[at] ^= static_cast<std::uint8_t>(1 + Pick(255));
            }
            break;
        default: {
            // libFuzzer's own mutation of the bytes.
            if (v.Data.empty())
                v.Data.push_back(0);
            const std::size_t size = v.Data.size();
            v.Data.resize(std::min<std::size_t>(FMaxSize, size + 64));
            // LLVMFuzzerMutate works in place and returns the new length, to which the value is
            // then cut.
            v.Data.resize(LLVMFuzzerMutate(v.Data.data(), size, v.Data.size()));
        }
        }
    }

    Random& FRandom;
    std::size_t FMaxSize;
    std::vector<Object*> FObjects;
    std::vector<Property*> FProperties;
    std::vector<Value*> FValues;
};

// A stream with a few objects, to begin from when the input reads as none.
inline Stream NewStream(StreamMutator& mutator, Random& random) {
    Stream stream;
    stream.Root.ClassName = "TForm";
    stream.Root.Name = "Form";
    // None to five changes, so now and then the bare form itself is the result. MutateFormStream
    // makes its own changes on top of these.
    for (std::size_t i = random() % 6; i > 0; --i)
        mutator.Mutate(stream);
    return stream;
}

// What a mutation of form stream bytes gives, within maxSize bytes: the tree changed most of
// the time when the bytes read as a stream, libFuzzer's own mutation the rest of the time.
inline std::size_t MutateFormStream(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                    unsigned seed) {
    Random random(seed);
    if (random() % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::optional<Stream> stream = ReadStream(data, size);
    StreamMutator mutator(random, maxSize);
    if (!stream) {
        // Of the unreadable inputs that get here, seven in eight go to libFuzzer; the eighth is
        // given up for a new stream that takes nothing from the old bytes.
        if (random() % 8)
            return LLVMFuzzerMutate(data, size, maxSize);
        stream = NewStream(mutator, random);
    }
    for (std::size_t i = 1 + random() % 3; i > 0; --i)
        mutator.Mutate(*stream);
    const Bytes bytes = WriteStream(*stream);
    // Until here data still holds the input, as the tree was built from a copy. A stream that has
    // grown too large is discarded and libFuzzer changes the original bytes instead.
    if (bytes.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}

inline std::size_t CrossFormStreams(const std::uint8_t* data1, std::size_t size1,
                                    const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                                    std::size_t maxOutSize, unsigned seed) {
    Random random(seed);
    std::optional<Stream> into = ReadStream(data1, size1);
    const std::optional<Stream> from = ReadStream(data2, size2);
    // Both inputs must read as streams, as a part can only move between two trees. A result of 0
    // means that nothing was written to out, here and when the crossed stream is too large.
    if (!into || !from)
        return 0;
    StreamMutator(random, maxOutSize).Cross(*into, *from);
    const Bytes bytes = WriteStream(*into);
    if (bytes.size() > maxOutSize)
        return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

} // namespace vorlith::fuzz
