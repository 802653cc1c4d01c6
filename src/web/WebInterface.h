// The page's interface to the core: a small C interface over one open file, for a page that
// loads the core as WebAssembly. Every call leaves its result in one buffer that the caller
// copies out (vorlith_result, vorlith_result_size) before the next call; a failure's reason is
// in vorlith_message. Nothing here writes a file or makes a request.
#pragma once

#include <cstddef>

extern "C" {

// Opens a copy of a file's bytes, closing the file opened before. 0 on success, else the open's
// error code (11 for anything that is no PE image), with the reason in vorlith_message: "not a
// PE image: ..." as the companion says it.
int vorlith_open(const unsigned char* bytes, std::size_t size);
void vorlith_close();

// The names of the open file's type-10 resources in stored order, as JSON in the result:
// [{"name": NAME, "form": true}, {"name": NAME, "form": false, "why": "a bitmap"}, ...], names
// as UTF-8 from Windows-1252. 0 on success; 1 where the file has no forms type ("No forms found
// in this file") or its directory lies beyond its end, with the reason in vorlith_message.
int vorlith_names();

// The form text of the name at index (among those of vorlith_names), its exact bytes
// (Windows-1252, CR LF) in the result. 0 on success; 1 on failure, with "Incorrect format" and
// the reason in vorlith_message and the text converted so far in the result.
int vorlith_text(int index);

// The preview's scene of the form at index, as the preview's JSON in the result; texts are
// measured by the page (see below). 0 on success; 1 on failure as vorlith_text.
int vorlith_scene(int index);

// The picture that the component of the given id draws in the last scene (the form, id 0, its
// icon), as the picture file the browser decodes, in the result. Its kind: 0 none, 1 a bitmap,
// 2 PNG, 3 JPEG, 4 an icon.
int vorlith_picture(int id);

// Forms read with the value kinds of later class-library versions (off at start).
void vorlith_set_later_kinds(int on);

const unsigned char* vorlith_result();
std::size_t vorlith_result_size();
const char* vorlith_message();

} // extern "C"

namespace vorlith::web {

// How the scene measures a text on one line: its width and its line height in pixels, in the
// CSS font given ("bold italic 11px 'MS Sans Serif'"). In the browser the page's canvas
// measures; elsewhere an estimate from the font's size stands in, for tests and benchmarks.
struct TTextExtent {
    int Width = 0;
    int Height = 0;
};
TTextExtent MeasureText(const char* cssFont, const char* utf8Text);

} // namespace vorlith::web
