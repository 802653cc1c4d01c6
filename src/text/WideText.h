// Windows only: text between the program's 8-bit strings and the system's wide-character calls.
// A file name is held in UTF-8 there, so that every name the system has, whatever its script,
// goes through the program whole; form names and form text stay Windows-1252.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromCodePage(std::string_view text, unsigned codePage);
// Characters that the code page has no byte for become "?", as the system's 8-bit calls give them.
std::string CodePageFromWide(std::wstring_view text, unsigned codePage);

// The program's arguments after its own name, as the system's wide command line holds them, in
// UTF-8.
std::vector<std::string> Utf8Arguments();

} // namespace vorlith

#endif
