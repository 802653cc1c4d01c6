// The translation of a form window's form with a PO file, where the program reads PO files.
#pragma once

#include "formwindow/FormWindowController.h"

namespace vorlith {

// Reads the PO file (UTF-8, as vorlith-dump --po writes its template) and applies the entries
// that name the form, its 8-bit strings in Windows-1252, as vorlith-dump --apply-po does; the
// notes say which entries were left out and why. A translation that the code page cannot hold
// leaves the form as it was, its note saying so.
TFormTranslator PoFormTranslator();

} // namespace vorlith
