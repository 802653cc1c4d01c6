// The verbs of vorlith-dump that read the forms of an executable or library, found and
// converted as the window finds and converts them.
#pragma once

#include <span>
#include <string_view>

namespace vorlith::dump {

// FILE: the form names, one per line in list order. FILE NAME: that form's text.
int RunModule(std::span<const std::string_view> operands);
// --all [--utf8] FILE: every form's text, each under a header line.
int RunAll(std::span<const std::string_view> operands);
// --utf8 FILE [NAME] | --utf8 --all FILE: the same with names and text in UTF-8.
int RunUtf8(std::span<const std::string_view> operands);

} // namespace vorlith::dump
