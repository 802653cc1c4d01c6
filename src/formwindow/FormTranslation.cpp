/*
 * Makes the function that translates a form stream: the form name is turned from Windows-1252 into
 * UTF-8 before TranslateForm takes it, and the stream and notes are moved out.
 */
#include "formwindow/FormTranslation.h"

#include "text/Utf8.h"
#include "translation/Translation.h"

namespace vorlith {

TFormTranslator PoFormTranslator() {
    return [](std::span<const std::uint8_t> stream, const std::string& formName,
              const std::string& poPath) {
        const TCodePage codePage(1252);
        TFormTranslation translation =
            TranslateForm(stream, Utf8FromWindows1252(formName), ReadPoFile(poPath), codePage);
        return TTranslatedForm{std::move(translation.Stream), std::move(translation.Notes)};
    };
}

} // namespace vorlith
