#include "ui/qt/QtText.h"

#include "base/ByteWords.h"
#include "base/Compiler.h"
#include "text/Windows1252.h"
#include "text/WrappedLines.h"

#include <bit>
#include <cstdint>
#include <limits>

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

Windows1252Decoder::Windows1252Decoder(int linesPerBlock)
    : FLinesPerBlock(linesPerBlock),
      FRowSize(linesPerBlock > 0 ? WrappedRowSize : std::numeric_limits<std::size_t>::max()) {}

std::size_t Windows1252Decoder::RoomFor(std::size_t bytes) noexcept {
    // A row may end before the first byte: the last piece ended a row.
    return bytes + 2 * (bytes / WrappedRowSize + 1);
}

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
        if (end - in >= 16 && FRowSize - FColumn >= 16) {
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
                FColumn += 16;
                continue;
            }
            const int plain = std::countr_zero(marks);
            in += plain;
            out += plain;
            FColumn += static_cast<std::size_t>(plain);
        }
#else
        if (end - in >= 8 && FRowSize - FColumn >= 8) {
            const int plain = PlainBytesOfEight(in);
            for (int k = 0; k < plain; ++k)
                out[k] = QChar(in[k]);
            in += plain;
            out += plain;
            FColumn += static_cast<std::size_t>(plain);
            if (plain == 8)
                continue;
        }
#endif
        const unsigned char c = *in++;
        if (FLinesPerBlock > 0 && c == '\r' && in < end && *in == '\n') {
            ++in;
            FColumn = 0;
            if (++FLinesInBlock == FLinesPerBlock) {
                *out++ = u'\n';
                FLinesInBlock = 0;
            } else {
                *out++ = QChar(QChar::LineSeparator);
            }
            continue;
        }
        if (FColumn == FRowSize) {
            // A row of a long line ends, and a paragraph of its own begins.
            *out++ = QChar(WrapMark);
            *out++ = u'\n';
            FColumn = 0;
            FLinesInBlock = 0;
        }
        *out++ = QChar(c < 0x80 ? char16_t(c) : Utf16FromWindows1252(c));
        ++FColumn;
    }
    return out;
}

QString QStringFrom1252(std::string_view text, int linesPerBlock) {
    QString result(static_cast<qsizetype>(
                       linesPerBlock > 0 ? Windows1252Decoder::RoomFor(text.size()) : text.size()),
                   Qt::Uninitialized);
    QChar* const end = Windows1252Decoder(linesPerBlock).Decode(text, result.data());
    result.truncate(end - result.constData());
    return result;
}

QString WithoutWrapMarks(const QString& shown) {
    if (!shown.contains(QChar(WrapMark)))
        return shown;
    const std::u16string text = WithoutWrapMarks(std::u16string_view(
        reinterpret_cast<const char16_t*>(shown.utf16()), static_cast<std::size_t>(shown.size())));
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QString QStringFromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vorlith
