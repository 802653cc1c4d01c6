#include "text/WideText.h"

#include <memory>

// windows.h first: shellapi.h builds on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace vorlith {

namespace {

int Length(std::size_t size) {
    return static_cast<int>(size);
}

} // namespace

std::wstring WideFromCodePage(std::string_view text, unsigned codePage) {
    if (text.empty())
        return {};
    std::wstring wide(
        MultiByteToWideChar(codePage, 0, text.data(), Length(text.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), Length(text.size()), wide.data(),
                        Length(wide.size()));
    return wide;
}

std::string CodePageFromWide(std::wstring_view text, unsigned codePage) {
    if (text.empty())
        return {};
    std::string bytes(WideCharToMultiByte(codePage, 0, text.data(), Length(text.size()), nullptr, 0,
                                          nullptr, nullptr),
                      '\0');
    WideCharToMultiByte(codePage, 0, text.data(), Length(text.size()), bytes.data(),
                        Length(bytes.size()), nullptr, nullptr);
    return bytes;
}

std::wstring WideFromUtf8(std::string_view text) {
    return WideFromCodePage(text, CP_UTF8);
}

std::string Utf8FromWide(std::wstring_view text) {
    return CodePageFromWide(text, CP_UTF8);
}

std::vector<std::string> Utf8Arguments() {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    std::vector<std::string> result;
    for (int i = 1; arguments && i < count; ++i)
        result.push_back(Utf8FromWide(arguments.get()[i]));
    return result;
}

} // namespace vorlith
