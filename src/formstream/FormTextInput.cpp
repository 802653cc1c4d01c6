#include "formstream/detail/FormTextInput.h"

#include "base/StrToInt.h"
#include "text/Windows1252.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace vorlith::detail {

namespace {

// The Windows-1252 byte of each code point that it holds, 0 for the others (and for NUL).
struct Windows1252Bytes {
    std::array<std::uint8_t, 0x2200> Byte{};
    Windows1252Bytes() {
        for (int b = 1; b < 256; ++b) {
            const char16_t c = Utf16FromWindows1252(static_cast<unsigned char>(b));
            if (c < Byte.size())
                Byte[c] = static_cast<std::uint8_t>(b);
        }
    }
};

const Windows1252Bytes& CodePage() {
    static const Windows1252Bytes table;
    return table;
}

} // namespace

FormTextInput::FormTextInput(TStream& input, bool utf8)
    : FInput(input), FUtf8(utf8), FBuffer(new std::uint8_t[BlockSize]) {
    if (FUtf8)
        FRaw.reset(new std::uint8_t[BlockSize]);
}

void FormTextInput::Fail(std::int64_t line, std::int64_t column, const std::string& what) {
    throw EFormTextError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                             ": " + what,
                         line, column);
}

void FormTextInput::FailLine(std::int64_t line, const std::string& what) {
    throw EFormTextError("line " + std::to_string(line) + ": " + what, line, 0);
}

int FormTextInput::PeekSlow() {
    if (Refill())
        return FBuffer[FPosition];
    if (!FPendingFailure.empty())
        Fail(FLine, FColumn, FPendingFailure);
    return -1;
}

bool FormTextInput::Refill() {
    if (FPosition > 0) {
        std::memmove(FBuffer.get(), FBuffer.get() + FPosition, FLength - FPosition);
        FLength -= FPosition;
        FPosition = 0;
    }
    const std::size_t before = FLength;
    while (FLength == before && !FInputEnded && FPendingFailure.empty()) {
        if (!FUtf8) {
            const std::size_t got = FInput.Read(FBuffer.get() + FLength, BlockSize - FLength);
            FLength += got;
            FInputEnded = got == 0;
            continue;
        }
        const std::size_t got = FInput.Read(FRaw.get() + FRawLength, BlockSize - FRawLength);
        FRawLength += got;
        FInputEnded = got == 0;
        DecodeUtf8();
    }
    return FLength > before;
}

// Decodes the UTF-8 read into Windows-1252 bytes, up to a sequence cut off by the end of what
// was read (while more may come) or up to the first that is malformed or has no byte.
void FormTextInput::DecodeUtf8() {
    const std::uint8_t* in = FRaw.get();
    const std::uint8_t* const end = in + FRawLength;
    while (in < end && FLength < BlockSize) {
        const std::uint8_t lead = *in;
        if (lead < 0x80) {
            FBuffer[FLength++] = lead;
            ++in;
            continue;
        }
        const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
        if (length == 0) {
            FPendingFailure = "the text is not UTF-8";
            break;
        }
        if (end - in < length && !FInputEnded)
            break; // the rest comes with the next read
        char32_t c = lead & (0x7F >> length);
        bool wellFormed = end - in >= length;
        for (int k = 1; wellFormed && k < length; ++k) {
            wellFormed = (in[k] & 0xC0) == 0x80;
            c = (c << 6) | (in[k] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF.
        if (wellFormed && ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) ||
                           (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
            wellFormed = false;
        if (!wellFormed) {
            FPendingFailure = "the text is not UTF-8";
            break;
        }
        const std::uint8_t b = c < CodePage().Byte.size() ? CodePage().Byte[c] : 0;
        if (b == 0) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
            FPendingFailure = std::string("the character ") + name + " has no Windows-1252 code";
            break;
        }
        FBuffer[FLength++] = b;
        in += length;
    }
    const auto used = static_cast<std::size_t>(in - FRaw.get());
    std::memmove(FRaw.get(), in, FRawLength - used);
    FRawLength -= used;
}

void FormTextInput::Consumed(const std::uint8_t* first, std::size_t count, std::string* also) {
    if (also)
        also->append(reinterpret_cast<const char*>(first), count);
    if (FCapturing)
        FCapture.append(reinterpret_cast<const char*>(first), count);
    FColumn += static_cast<std::int64_t>(count);
    FPosition += count;
}

void FormTextInput::Skip(bool lineEnds) {
    for (;;) {
        const std::uint8_t* p = FBuffer.get() + FPosition;
        const std::uint8_t* const end = FBuffer.get() + FLength;
        const std::uint8_t* const first = p;
        for (; p < end; ++p) {
            const std::uint8_t c = *p;
            if (c == ' ' || c == '\t') {
                ++FColumn;
            } else if (c == '\r') {
            } else if (c == '\n' && lineEnds) {
                ++FLine;
                FColumn = 1;
            } else {
                break;
            }
        }
        if (FCapturing)
            FCapture.append(reinterpret_cast<const char*>(first),
                            static_cast<std::size_t>(p - first));
        FPosition = static_cast<std::size_t>(p - FBuffer.get());
        if (p < end || !Refill())
            return;
    }
}

void FormTextInput::TakeDigits(std::string& out, std::size_t limit) {
    for (;;) {
        const std::uint8_t* const first = FBuffer.get() + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end = FBuffer.get() + FLength;
        while (p < end && *p >= '0' && *p <= '9' &&
               out.size() + static_cast<std::size_t>(p - first) < limit)
            ++p;
        Consumed(first, static_cast<std::size_t>(p - first), &out);
        if (p < end || out.size() >= limit || !Refill())
            return;
    }
}

void FormTextInput::TakeNameChars(std::string& out, std::size_t limit) {
    for (;;) {
        const std::uint8_t* const first = FBuffer.get() + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end = FBuffer.get() + FLength;
        while (p < end && IsNameChar(*p) &&
               out.size() + static_cast<std::size_t>(p - first) < limit)
            ++p;
        Consumed(first, static_cast<std::size_t>(p - first), &out);
        if (p < end || out.size() >= limit || !Refill())
            return;
    }
}

void FormTextInput::TakeQuoted(std::string& out, std::size_t limit) {
    for (;;) {
        const std::uint8_t* const first = FBuffer.get() + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end =
            FBuffer.get() +
            std::min(FLength, FPosition + (limit > out.size() ? limit - out.size() : 0));
        while (p < end && *p != '\'' && *p != '\n' && *p != '\r')
            ++p;
        Consumed(first, static_cast<std::size_t>(p - first), &out);
        if (FPosition < FLength || out.size() >= limit || !Refill())
            return;
    }
}

void FormTextInput::TakeQuotedWide(std::u16string& out, std::size_t limit) {
    for (;;) {
        const std::uint8_t* const first = FBuffer.get() + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end = FBuffer.get() + FLength;
        while (p < end && *p != '\'' && *p != '\n' && *p != '\r' && out.size() < limit) {
            out.push_back(Utf16FromWindows1252(*p));
            ++p;
        }
        Consumed(first, static_cast<std::size_t>(p - first), nullptr);
        if (p < end || out.size() >= limit || !Refill())
            return;
    }
}

namespace {

// The value of each byte as a hexadecimal digit, or -1.
struct HexDigits {
    std::array<std::int8_t, 256> Value{};
    constexpr HexDigits() {
        for (int c = 0; c < 256; ++c)
            Value[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(HexDigitValue(c));
    }
};
constexpr HexDigits Hex;

} // namespace

bool FormTextInput::TakeHexPairs(std::string& out, std::size_t limit) {
    std::size_t taken = 0;
    for (;;) {
        const std::uint8_t* const first = FBuffer.get() + FPosition;
        const std::uint8_t* p = first;
        const std::size_t pairs = std::min((FLength - FPosition) / 2, limit - taken);
        const std::size_t start = out.size();
        out.resize(start + pairs);
        auto* to = reinterpret_cast<std::uint8_t*>(out.data() + start);
        std::size_t done = 0;
        for (; done < pairs; ++done, p += 2) {
            const int high = Hex.Value[p[0]], low = Hex.Value[p[1]];
            if ((high | low) < 0)
                break;
            to[done] = static_cast<std::uint8_t>(high << 4 | low);
        }
        out.resize(start + done);
        taken += done;
        Consumed(first, static_cast<std::size_t>(p - first), nullptr);
        if (done < pairs)
            return false; // another character, or a lone digit before one
        if (taken == limit) {
            // Full: whether another pair follows is for the next call.
            return FLength - FPosition >= 2
                       ? Hex.Value[FBuffer[FPosition]] >= 0 &&
                             Hex.Value[FBuffer[FPosition + 1]] >= 0
                       : (Refill(), FLength - FPosition >= 2 &&
                                        Hex.Value[FBuffer[FPosition]] >= 0 &&
                                        Hex.Value[FBuffer[FPosition + 1]] >= 0);
        }
        if (!Refill())
            return false;
        if (FLength - FPosition < 2 && !Refill())
            return false;
    }
}

std::string_view FormTextInput::CapturedText() {
    FCaptured.clear();
    bool quoted = false;
    for (const char c : FCapture) {
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            continue;
        FCaptured.push_back(c);
    }
    return FCaptured;
}

} // namespace vorlith::detail
