#include "ui/qt/QtText.h"

#include "base/ByteWords.h"
#include "base/Compiler.h"
#include "text/Windows1252.h"

#include <bit>
#include <cstdint>

namespace vorlith {

#if !VORLITH_SSE2
namespace {

// How many of the eight bytes at p, from the first, stand for themselves: bytes below 0x80
// other than CR.
int PlainBytesOfEight(const unsigned char* p) noexcept {
    const std::uint64_t word = LoadEightBytes(p);
    return BytesBeforeMark(BytesAboveAscii(word) | BytesEqualTo(word, '\r'));
}

} // namespace
#endif

QChar* Windows1252Decoder::Decode(std::string_view bytes, QChar* out) {
    // Runs of ASCII without a CR are widened many bytes at a time; only the bytes around a
    // line break or above ASCII are looked at one by one.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = in + bytes.size();
    while (in < end) {
#if VORLITH_SSE2
        // Sixteen bytes are widened at once, whatever they hold: out has room for as many
        // characters as there are bytes left, and what follows a byte that needs more than
        // widening is written again from there.
        if (end - in >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i zero = _mm_setzero_si128();
            auto* const to = reinterpret_cast<__m128i*>(out);
            _mm_storeu_si128(to, _mm_unpacklo_epi8(block, zero));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(block, zero));
            const auto marks = static_cast<unsigned>(
                _mm_movemask_epi8(block) |
                _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
            if (marks == 0) {
                in += 16;
                out += 16;
                continue;
            }
            const int plain = std::countr_zero(marks);
            in += plain;
            out += plain;
        }
#else
        if (end - in >= 8) {
            const int plain = PlainBytesOfEight(in);
            for (int k = 0; k < plain; ++k)
                out[k] = QChar(in[k]);
            in += plain;
            out += plain;
            if (plain == 8)
                continue;
        }
#endif
        const unsigned char c = *in++;
        if (FLinesPerBlock > 0 && c == '\r' && in < end && *in == '\n') {
            ++in;
            if (++FLinesInBlock == FLinesPerBlock) {
                *out++ = u'\n';
                FLinesInBlock = 0;
            } else {
                *out++ = QChar(QChar::LineSeparator);
            }
        } else {
            *out++ = QChar(c < 0x80 ? char16_t(c) : Utf16FromWindows1252(c));
        }
    }
    return out;
}

QString QStringFrom1252(std::string_view text, int linesPerBlock) {
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* const end = Windows1252Decoder(linesPerBlock).Decode(text, result.data());
    result.truncate(end - result.constData());
    return result;
}

QString QStringFromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vorlith
