#include "formstream/detail/FormTextInput.h"

#include "base/Compiler.h"
#include "base/StrToInt.h"
#include "text/Windows1252.h"

// The 256-bit registers, where the compiler can aim a function at them and the processor
// says at run time whether it has them.
#if VORLITH_SSE2 && (defined(__GNUC__) || defined(__clang__)) &&                                   \
    (defined(__x86_64__) || defined(__i386__))
#define VORLITH_HEX_AVX2 1
#include <immintrin.h>
#else
#define VORLITH_HEX_AVX2 0
#endif

#include <array>
#include <bit>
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

// Just after the last line feed of text[from, length), or from where none is there.
std::size_t LastLineEnd(const std::uint8_t* text, std::size_t from, std::size_t length) {
    for (std::size_t i = length; i > from; --i)
        if (text[i - 1] == '\n')
            return i;
    return from;
}

} // namespace

FormTextInput::FormTextInput(TStream& input, bool utf8) : FInput(input), FUtf8(utf8) {
    if (auto* memory = dynamic_cast<TMemoryStream*>(&input); memory && !utf8) {
        const std::int64_t position = memory->Position();
        if (position >= 0 && static_cast<std::uint64_t>(position) < memory->Size()) {
            FData = memory->Memory() + position;
            FLength = memory->Size() - static_cast<std::size_t>(position);
        }
        memory->Seek(0, TSeekOrigin::End);
        FInPlace = true;
        FInputEnded = true;
        FLastLineEnd = LastLineEnd(FData, 0, FLength);
        return;
    }
    FBuffer.reset(new std::uint8_t[BlockSize]);
    FData = FBuffer.get();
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
        return FData[FPosition];
    if (!FPendingFailure.empty())
        Fail(FLine, FColumn, FPendingFailure);
    return -1;
}

bool FormTextInput::Refill() {
    if (FInPlace)
        return false;
    if (FPosition > 0) {
        std::memmove(FBuffer.get(), FData + FPosition, FLength - FPosition);
        FLength -= FPosition;
        FLastLineEnd = FLastLineEnd > FPosition ? FLastLineEnd - FPosition : 0;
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
    FLastLineEnd = LastLineEnd(FData, FLastLineEnd, FLength);
    return FLength > before;
}

bool FormTextInput::LineInBufferSlow() {
    // Reads ahead until a line feed comes after the next character, the block is full or the
    // text ends.
    while (FPosition >= FLastLineEnd) {
        if (FInPlace || FInputEnded || FLength - FPosition >= BlockSize || !Refill())
            return false;
    }
    return true;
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
        const std::uint8_t* p = FData + FPosition;
        const std::uint8_t* const end = FData + FLength;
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
        FPosition = static_cast<std::size_t>(p - FData);
        if (p < end || !Refill())
            return;
    }
}

void FormTextInput::TakeDigits(std::string& out, std::size_t limit) {
    for (;;) {
        const std::uint8_t* const first = FData + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end = FData + FLength;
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
        const std::uint8_t* const first = FData + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end = FData + FLength;
        while (p < end && IsNameByte(*p) &&
               out.size() + static_cast<std::size_t>(p - first) < limit)
            ++p;
        Consumed(first, static_cast<std::size_t>(p - first), &out);
        if (p < end || out.size() >= limit || !Refill())
            return;
    }
}

void FormTextInput::TakeQuoted(std::string& out, std::size_t limit) {
    for (;;) {
        const std::uint8_t* const first = FData + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end =
            FData + std::min(FLength, FPosition + (limit > out.size() ? limit - out.size() : 0));
        while (p < end && *p != '\'' && *p != '\n' && *p != '\r')
            ++p;
        Consumed(first, static_cast<std::size_t>(p - first), &out);
        if (FPosition < FLength || out.size() >= limit || !Refill())
            return;
    }
}

void FormTextInput::TakeQuotedWide(std::u16string& out, std::size_t limit) {
    for (;;) {
        const std::uint8_t* const first = FData + FPosition;
        const std::uint8_t* p = first;
        const std::uint8_t* const end = FData + FLength;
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

#if defined(__GNUC__) || defined(__clang__)
#define VORLITH_ALWAYS_INLINE inline __attribute__((always_inline))
#define VORLITH_FLATTEN __attribute__((flatten))
#else
#define VORLITH_ALWAYS_INLINE inline
#define VORLITH_FLATTEN
#endif

// The pairs of hexadecimal digits from text on, into bytes, as far as both digits of a pair
// are there before end and up to limit bytes; returns the count of bytes.
VORLITH_ALWAYS_INLINE std::size_t DecodeHexTail(const std::uint8_t* text, const std::uint8_t* end,
                                                std::uint8_t* to, std::size_t limit) noexcept {
    std::size_t count = 0;
    for (; count < limit && end - text >= 2; text += 2) {
        const int high = Hex.Value[text[0]], low = Hex.Value[text[1]];
        if ((high | low) < 0)
            break;
        to[count++] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return count;
}

// The same 32 digits at a time: each byte's value as a digit or a letter of either case (its
// low four bits, and 9 more for a letter), whether it is one by signed comparisons of the byte
// moved to the bottom of the range, then the pairs of values joined in 16-bit lanes and packed
// into 16 bytes.
struct HexPairs128 {
#if VORLITH_SSE2
    static VORLITH_ALWAYS_INLINE bool Nibbles(__m128i c, __m128i& value) noexcept {
        const __m128i isDigit =
            _mm_cmplt_epi8(_mm_add_epi8(c, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
        const __m128i isLetter = _mm_cmplt_epi8(
            _mm_add_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x80 - 'a')),
            _mm_set1_epi8(-128 + 6));
        value = _mm_add_epi8(_mm_and_si128(c, _mm_set1_epi8(0x0F)),
                             _mm_and_si128(isLetter, _mm_set1_epi8(9)));
        return _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) == 0xFFFF;
    }
    static VORLITH_ALWAYS_INLINE __m128i Pairs(__m128i value) noexcept {
        return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4),
                            _mm_srli_epi16(value, 8));
    }
#endif
    static VORLITH_ALWAYS_INLINE std::size_t Decode(const std::uint8_t* text,
                                                    const std::uint8_t* end, std::uint8_t* to,
                                                    std::size_t limit) noexcept {
        std::size_t count = 0;
#if VORLITH_SSE2
        while (limit - count >= 16 && end - text >= 32) {
            __m128i low, high;
            const bool lowOk =
                Nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), low);
            const bool highOk =
                Nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16)), high);
            if (!(lowOk && highOk))
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count),
                             _mm_packus_epi16(Pairs(low), Pairs(high)));
            text += 32;
            count += 16;
        }
#endif
        return count + DecodeHexTail(text, end, to + count, limit - count);
    }
};

#if VORLITH_HEX_AVX2
// The same 64 digits at a time, where the processor has the 256-bit registers.
struct HexPairs256 {
    __attribute__((target("avx2"))) static VORLITH_ALWAYS_INLINE bool
    Nibbles(__m256i c, __m256i& value) noexcept {
        const __m256i isDigit = _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 10),
                                                  _mm256_add_epi8(c, _mm256_set1_epi8(0x80 - '0')));
        const __m256i isLetter = _mm256_cmpgt_epi8(
            _mm256_set1_epi8(-128 + 6), _mm256_add_epi8(_mm256_or_si256(c, _mm256_set1_epi8(0x20)),
                                                        _mm256_set1_epi8(0x80 - 'a')));
        value = _mm256_add_epi8(_mm256_and_si256(c, _mm256_set1_epi8(0x0F)),
                                _mm256_and_si256(isLetter, _mm256_set1_epi8(9)));
        return _mm256_movemask_epi8(_mm256_or_si256(isDigit, isLetter)) == -1;
    }
    __attribute__((target("avx2"))) static VORLITH_ALWAYS_INLINE __m256i
    Pairs(__m256i value) noexcept {
        return _mm256_or_si256(
            _mm256_slli_epi16(_mm256_and_si256(value, _mm256_set1_epi16(0x00FF)), 4),
            _mm256_srli_epi16(value, 8));
    }
    __attribute__((target("avx2"))) static std::size_t Decode(const std::uint8_t* text,
                                                              const std::uint8_t* end,
                                                              std::uint8_t* to,
                                                              std::size_t limit) noexcept {
        std::size_t count = 0;
        while (limit - count >= 32 && end - text >= 64) {
            __m256i low, high;
            const bool lowOk =
                Nibbles(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text)), low);
            const bool highOk =
                Nibbles(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32)), high);
            if (!(lowOk && highOk))
                break;
            // The packing keeps the 128-bit halves apart: their quarters back in order.
            const __m256i packed = _mm256_packus_epi16(Pairs(low), Pairs(high));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + count),
                                _mm256_permute4x64_epi64(packed, 0xD8));
            text += 64;
            count += 32;
        }
        return count + HexPairs128::Decode(text, end, to + count, limit - count);
    }
};
#endif

// Past the spaces from p on, before end.
VORLITH_ALWAYS_INLINE const std::uint8_t* SkipSpaces(const std::uint8_t* p,
                                                     const std::uint8_t* end) noexcept {
#if VORLITH_SSE2
    const __m128i space = _mm_set1_epi8(' ');
    while (end - p >= 16) {
        const int spaces = _mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), space));
        if (spaces != 0xFFFF)
            return p + std::countr_one(static_cast<unsigned>(spaces));
        p += 16;
    }
#endif
    while (p < end && *p == ' ')
        ++p;
    return p;
}

// Where the digits of a binary value were taken up to.
struct HexPlace {
    const std::uint8_t* Next;
    std::int64_t Line;
    std::int64_t Column;
};

// The pairs of digits from place on, over blanks and line ends, until another character, a
// digit without its pair, end or limit bytes; returns the count of bytes.
template <class Pairs>
inline std::size_t HexLines(HexPlace& place, const std::uint8_t* end, std::uint8_t* to,
                            std::size_t limit) noexcept {
    const std::uint8_t* p = place.Next;
    std::int64_t line = place.Line, column = place.Column;
    std::size_t count = 0;
    while (count < limit) {
        const std::size_t n = Pairs::Decode(p, end, to + count, limit - count);
        p += 2 * n;
        column += static_cast<std::int64_t>(2 * n);
        count += n;
        if (count == limit || p == end)
            break;
        // Blanks and line ends, up to the next digit; the spaces that indent a line at once.
        const std::uint8_t* const blanks = p;
        while (p < end) {
            const std::uint8_t c = *p;
            if (c == '\n') {
                ++line;
                const std::uint8_t* const indent = ++p;
                p = SkipSpaces(p, end);
                column = 1 + (p - indent);
                continue;
            }
            if (c == ' ' || c == '\t')
                ++column;
            else if (c != '\r')
                break;
            ++p;
        }
        if (p == blanks)
            break; // another character, or a digit without its pair
    }
    place = {p, line, column};
    return count;
}

using HexLinesTaker = std::size_t (*)(HexPlace&, const std::uint8_t*, std::uint8_t*,
                                      std::size_t) noexcept;

// Each with everything it calls inside it, so that the registers' constants are made once.
VORLITH_FLATTEN std::size_t HexLines128(HexPlace& place, const std::uint8_t* end, std::uint8_t* to,
                                        std::size_t limit) noexcept {
    return HexLines<HexPairs128>(place, end, to, limit);
}

#if VORLITH_HEX_AVX2
__attribute__((target("avx2"))) VORLITH_FLATTEN std::size_t
HexLines256(HexPlace& place, const std::uint8_t* end, std::uint8_t* to,
            std::size_t limit) noexcept {
    return HexLines<HexPairs256>(place, end, to, limit);
}
#endif

HexLinesTaker ChooseHexLines() {
#if VORLITH_HEX_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return HexLines256;
#endif
    return HexLines128;
}

const HexLinesTaker TakeHexLinesAtHand = ChooseHexLines();

} // namespace

std::size_t FormTextInput::TakeHexLines(std::uint8_t* to, std::size_t limit) {
    std::size_t count = 0;
    for (;;) {
        const std::uint8_t* const first = FData + FPosition;
        HexPlace place{first, FLine, FColumn};
        count += TakeHexLinesAtHand(place, FData + FLength, to + count, limit - count);
        if (FCapturing)
            FCapture.append(reinterpret_cast<const char*>(first),
                            static_cast<std::size_t>(place.Next - first));
        FPosition = static_cast<std::size_t>(place.Next - FData);
        FLine = place.Line;
        FColumn = place.Column;
        // At the end of what is at hand, or at a digit whose pair may be beyond it: more.
        const std::size_t left = FLength - FPosition;
        if (count == limit || left > 1 || (left == 1 && Hex.Value[*place.Next] < 0) || !Refill())
            return count;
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
