#include "formstream/LaterKinds.h"

#include "formstream/FormStreamToText.h"
#include "formstream/NestingDepth.h"
#include "formstream/detail/FormCursor.h"
#include "formstream/detail/IntegerText.h"
#include "formstream/detail/LaterValues.h"
#include "text/Utf8.h"

#include <optional>

namespace vorlith {

namespace detail {

std::u16string Utf16FromLittleEndian(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(LittleEndian16(data + 2 * i));
    return units;
}

std::u16string Utf16FromFormUtf8(const std::string& bytes) {
    std::optional<std::u16string> units = Utf16FromUtf8(bytes);
    if (!units)
        throw EReadError(SInvalidPropertyValue);
    return std::move(*units);
}

char* WriteInt64(std::int64_t value, char* out) noexcept {
    std::uint64_t magnitude =
        value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0)
        *out++ = '-';
    char digits[MaxInt64Text];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(out, first, count);
    return out + count;
}

char* PutWideStringLine(const char16_t* units, std::size_t count, char* out) noexcept {
    bool quoted = false;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        const bool plain = unit >= 32 && unit <= 126 && unit != u'\'';
        if (plain != quoted) {
            *out++ = '\'';
            quoted = plain;
        }
        if (plain) {
            *out++ = static_cast<char>(unit);
        } else {
            *out++ = '#';
            out = WriteInteger(unit, out);
        }
    }
    if (quoted)
        *out++ = '\'';
    return out;
}

} // namespace detail

TLaterValue TakeLaterValue(FormReader& reader) {
    return detail::TakeLaterValue(reader);
}

namespace {

using detail::FormCursor;

// A walk of a whole form stream that reads every value and writes nothing.
class TLaterKindsScan {
public:
    explicit TLaterKindsScan(TStream& input)
        : FReader(input, FormReadAheadSize, detail::TInputAccess::InPlaceWhereMemory) {}

    bool Run() {
        FReader.CheckSignature();
        ScanObject();
        return FFound;
    }

private:
    std::size_t SkipName() { return FReader.TakeName(FName); }

    void ScanObject() {
        const TNestingLevel level(FDepth);
        FReader.TakeObjectPrefix();
        SkipName();
        SkipName();
        ScanProperties();
        while (!FReader.AtListEnd())
            ScanObject();
        FReader.ExpectTag(TagEnd);
    }

    void ScanProperties() {
        while (!FReader.AtListEnd()) {
            SkipName();
            ScanValue();
        }
        FReader.ExpectTag(TagEnd);
    }

    void ScanValue() {
        switch (const std::uint8_t tag = FReader.PeekTag()) {
        case TagEnd:
            return;
        case TagList: {
            const TNestingLevel level(FDepth);
            FReader.TakeTag();
            while (!FReader.AtListEnd())
                ScanValue();
            FReader.ExpectTag(TagEnd);
            return;
        }
        case TagInt8:
        case TagInt16:
        case TagInt32:
            FReader.TakeInteger();
            return;
        case TagExtended:
            FReader.TakeFloat();
            return;
        case TagString:
        case TagLongString:
            FReader.SkipBytes(FReader.TakeStringLength());
            return;
        case TagIdent:
        case TagFalse:
        case TagTrue:
        case TagNil:
            FReader.TakeIdent(FName);
            return;
        case TagBinary: {
            FReader.TakeTag();
            const auto count = static_cast<std::int32_t>(detail::TakeLittleEndian(FReader, 4));
            FReader.SkipBytes(count > 0 ? static_cast<std::size_t>(count) : 0);
            return;
        }
        case TagSet:
            FReader.TakeTag();
            while (SkipName() != 0) {
            }
            return;
        case TagCollection: {
            const TNestingLevel level(FDepth);
            FReader.TakeTag();
            while (!FReader.AtListEnd()) {
                if (const std::uint8_t first = FReader.PeekTag();
                    first >= TagInt8 && first <= TagInt32)
                    FReader.TakeInteger();
                FReader.ExpectTag(TagList);
                ScanProperties();
            }
            FReader.ExpectTag(TagEnd);
            return;
        }
        default:
            if (!IsLaterKindTag(tag))
                throw EReadError(SInvalidPropertyValue);
            TakeLaterValue(FReader);
            FFound = true;
            return;
        }
    }

    FormCursor FReader;
    TNestingDepth FDepth;
    bool FFound = false;
    char FName[detail::NameBufferSize];
};

} // namespace

bool FormStreamUsesLaterKinds(TStream& input) {
    return TLaterKindsScan(input).Run();
}

} // namespace vorlith
