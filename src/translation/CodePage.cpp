/*
 * Converts text between a Windows code page and UTF-8 through two iconv handles, one for each
 * direction. The constructor opens both or throws, so a TCodePage that exists can convert both
 * ways until its destructor closes them. ToUtf8 and FromUtf8 share one routine and differ only in
 * the handle. Though const, they change the handle's conversion state, so one object must not
 * convert on two threads at once.
 */
#include "translation/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace vorlith {

namespace {

constexpr std::array WindowsCodePages{874,  932,  936,  949,  950,  1250, 1251,
                                      1252, 1253, 1254, 1255, 1256, 1257, 1258};

iconv_t Open(const std::string& to, const std::string& from) {
    return iconv_open(to.c_str(), from.c_str());
}

bool Opened(iconv_t handle) {
    return handle != reinterpret_cast<iconv_t>(-1);
}

// The whole of input converted, or none at the first byte that does not convert.
std::optional<std::string> Convert(void* handle, std::string_view input) {
    const auto converter = static_cast<iconv_t>(handle);
    // Puts the handle back in its initial state, as an earlier call may have stopped halfway
    // through a shifted sequence.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            continue;
        // Only a full output buffer is worth another try; a byte sequence that is invalid or cut
        // off ends the conversion.
        if (errno != E2BIG)
            return std::nullopt;
        // Growing may move the buffer, so the write pointer is built anew from the count of bytes
        // already written.
        const std::size_t used = output.size() - outLeft;
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = output.size() - used;
    }
    // A stateful code page may have a shift to write at the end.
    if (iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

} // namespace

TCodePage::TCodePage(int number) : FNumber(number), FToUtf8(nullptr), FFromUtf8(nullptr) {
    const std::string name = "CP" + std::to_string(number);
    const bool windows = std::find(WindowsCodePages.begin(), WindowsCodePages.end(), number) !=
                         WindowsCodePages.end();
    iconv_t to = windows ? Open("UTF-8", name) : reinterpret_cast<iconv_t>(-1);
    iconv_t from = windows ? Open(name, "UTF-8") : reinterpret_cast<iconv_t>(-1);
    // The destructor does not run when a constructor throws, so whichever handle did open is
    // closed here.
    if (!Opened(to) || !Opened(from)) {
        if (Opened(to))
            iconv_close(to);
        if (Opened(from))
            iconv_close(from);
        throw ECodePageError("code page " + std::to_string(number) +
                             " is not one of the Windows code pages that this system converts");
    }
    FToUtf8 = to;
    FFromUtf8 = from;
}

TCodePage::~TCodePage() {
    iconv_close(static_cast<iconv_t>(FToUtf8));
    iconv_close(static_cast<iconv_t>(FFromUtf8));
}

std::optional<std::string> TCodePage::ToUtf8(std::string_view bytes) const {
    return Convert(FToUtf8, bytes);
}

std::optional<std::string> TCodePage::FromUtf8(std::string_view text) const {
    return Convert(FFromUtf8, text);
}

} // namespace vorlith
