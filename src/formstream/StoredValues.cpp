// A walk of the stream's grammar with a stack of its own, bounded as every reading is: each
// step looks at the byte that decides it and measures the value there, without converting it.
#include "formstream/StoredValues.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "formstream/FormReader.h"
#include "formstream/LaterKinds.h"
#include "formstream/NestingDepth.h"

#include <string>

namespace vorlith {

namespace {

// Run drives the walk: it looks at the innermost level in FLevels, reads one item there, and
// either opens a level or records a scalar in FValues. FAt never exceeds the stream's size,
// because it moves only through Skip, and the subtraction there relies on this.
class ValueWalk {
public:
    explicit ValueWalk(std::span<const std::uint8_t> stream) : FStream(stream) {}

    std::vector<std::span<const std::uint8_t>> Run();

private:
    // What the innermost open level reads next.
    enum class Level { Properties, Children, List, Collection, ItemProperties };

    std::uint8_t Peek() const {
        if (FAt >= FStream.size())
            throw EReadError(SReadError);
        return FStream[FAt];
    }
    void Skip(std::uint64_t count) {
        // Compared with what is left rather than added to FAt, so a huge count cannot wrap around
        // and pass.
        if (count > FStream.size() - FAt)
            throw EReadError(SReadError);
        FAt += static_cast<std::size_t>(count);
    }
    std::int32_t Signed32() {
        Skip(4);
        return static_cast<std::int32_t>(LittleEndian32(FStream.data() + FAt - 4));
    }
    // A length byte of 5 moves FAt by 6, itself included; an empty name moves it by 1.
    void SkipName() { Skip(1 + std::uint64_t{Peek()}); }
    // Objects, lists and collections count towards the depth, as in every reading.
    static bool Counts(Level level) {
        return level != Level::Properties && level != Level::ItemProperties;
    }
    void Open(Level level) {
        // With 1024 levels open, the next counted one fails. An object opens two levels but counts
        // once, through Children; a collection item adds nothing to its collection's count.
        if (Counts(level) && FDepth++ >= MaxNestingDepth)
            throw EReadError(SNestingTooDeep);
        FLevels.push_back(level);
    }
    void Close() {
        FDepth -= Counts(FLevels.back()) ? 1 : 0;
        FLevels.pop_back();
    }
    void ObjectHeader();
    void SkipInteger();
    void Value();
    void Scalar(std::uint8_t tag);

    std::span<const std::uint8_t> FStream;
    std::size_t FAt = 0;
    std::vector<Level> FLevels;
    int FDepth = 0;
    std::vector<std::span<const std::uint8_t>> FValues;
};

// Passes over an object's child position, tag included, and leaves it out of FValues, unlike an
// item's index, which goes through Scalar.
void ValueWalk::SkipInteger() {
    const std::uint8_t tag = Peek();
    if (tag < TagInt8 || tag > TagInt32)
        throw EReadError(SInvalidPropertyValue);
    Skip(tag == TagInt8 ? 2 : tag == TagInt16 ? 3 : 5);
}

void ValueWalk::ObjectHeader() {
    const std::uint8_t first = Peek();
    if ((first & 0xF0) == 0xF0) {
        Skip(1);
        if (first & PrefixChildPos)
            SkipInteger();
    }
    SkipName(); // class name
    SkipName(); // object name
    // Children goes below Properties, so the properties are read first and their closing zero
    // uncovers the child objects.
    Open(Level::Children);
    Open(Level::Properties);
}

void ValueWalk::Scalar(std::uint8_t tag) {
    const std::size_t start = FAt;
    Skip(1);
    switch (tag) {
    case TagInt8:
        Skip(1);
        break;
    case TagInt16:
        Skip(2);
        break;
    case TagInt32:
    case TagSingle:
        Skip(4);
        break;
    case TagExtended:
        Skip(10);
        break;
    case TagCurrency:
    case TagDate:
    case TagInt64:
    case TagDouble:
        Skip(8);
        break;
    case TagString:
    case TagIdent:
        SkipName();
        break;
    case TagFalse:
    case TagTrue:
    case TagNil:
        break;
    case TagBinary:
    case TagUtf8String: {
        const std::int32_t count = Signed32();
        Skip(count > 0 ? static_cast<std::uint64_t>(count) : 0);
        break;
    }
    case TagLongString: {
        const std::int32_t length = Signed32();
        if (length < 0)
            throw EReadError(SReadError);
        Skip(static_cast<std::uint64_t>(length));
        break;
    }
    case TagWideString: {
        const std::int32_t count = Signed32();
        Skip(count > 0 ? 2 * static_cast<std::uint64_t>(count) : 0);
        break;
    }
    case TagSet:
        // Members are names and an empty one ends the set, so the whole set is recorded as one
        // value.
        while (Peek() != 0)
            SkipName();
        Skip(1);
        break;
    default:
        throw EReadError(SInvalidPropertyValue);
    }
    // Reached only once the value is known to fit; the span points into the caller's bytes, which
    // must outlive the result.
    FValues.push_back(FStream.subspan(start, FAt - start));
}

void ValueWalk::Value() {
    const std::uint8_t tag = Peek();
    if (tag == TagList || tag == TagCollection) {
        Skip(1);
        // No recursion here: the elements are read by later rounds of the loop in Run.
        Open(tag == TagList ? Level::List : Level::Collection);
    } else {
        Scalar(tag);
    }
}

std::vector<std::span<const std::uint8_t>> ValueWalk::Run() {
    Skip(4);
    if (LittleEndian32(FStream.data()) != 0x30465054)
        throw EReadError(SInvalidImage);
    ObjectHeader();
    while (!FLevels.empty()) {
        const Level level = FLevels.back();
        // A zero byte ends whichever level is innermost. Closing the root's Children empties the
        // stack and ends the walk, so bytes after the root object are not looked at.
        if (Peek() == 0) {
            Skip(1);
            Close();
            continue;
        }
        switch (level) {
        case Level::Properties:
        case Level::ItemProperties:
            SkipName();
            Value();
            break;
        case Level::Children:
            ObjectHeader();
            break;
        case Level::List:
            Value();
            break;
        case Level::Collection: {
            const std::uint8_t first = Peek();
            // An item may begin with an integer index, recorded as a value of its own; the list
            // tag that must follow opens named properties, not a plain list of values.
            if (first >= TagInt8 && first <= TagInt32)
                Scalar(first);
            if (Peek() != TagList)
                throw EReadError(SInvalidPropertyValue);
            Skip(1);
            Open(Level::ItemProperties);
            break;
        }
        }
    }
    return std::move(FValues);
}

} // namespace

std::vector<std::span<const std::uint8_t>> StoredValues(std::span<const std::uint8_t> stream) {
    return ValueWalk(stream).Run();
}

} // namespace vorlith
