// Writes the seed corpus of FuzzFormTextToStream: the form text of every seed stream of the
// conversion that converts (with the later value kinds read), and a few texts as a person edits
// them.
//   make-form-text-seeds DIR STREAM_DIR...
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "writers/SaveBytes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Edited by hand: LF line ends, other indentation, blanks inside brackets, hexadecimal, "''".
constexpr const char* EditedTexts[] = {
    "object Form1: TForm1\n Left = $1F\n Caption = 'It''s' + #13#10 +\n   'here'\n"
    " Anchors = [ akLeft ,akTop ]\n Lines.Strings = ( 'a'  'b' )\n Data = { 00 FF }\n"
    "  inline Frame1: TFrame1 [ 2 ]\n  end\nend",
    "inherited Form2: TForm2\r\n\r\n  Items = <\r\n    item [ -$10 ]\r\n      X = 1.5E-7\r\n"
    "    end>\r\n  Zoom = 1.5s\r\n  Big = 5000000000\r\n  Wide = 'caf'#233#8364\r\nend\r\n",
};

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: make-form-text-seeds DIR STREAM_DIR...\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    int n = 0;
    const auto save = [&](const std::vector<std::uint8_t>& bytes) {
        const std::string path = out + "/seed-" + std::to_string(n++) + ".txt";
        if (!vorlith::test::SaveBytes(path, bytes)) {
            std::fprintf(stderr, "make-form-text-seeds: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    };
    for (const char* text : EditedTexts)
        save(std::vector<std::uint8_t>(text, text + std::char_traits<char>::length(text)));
    for (int i = 2; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
            vorlith::TMemoryStream input(FileBytes(entry.path())), output;
            try {
                vorlith::FormStreamToText(input, output,
                                          vorlith::TFormTextOptions{.LaterKinds = true});
            } catch (const vorlith::Exception&) {
                continue;
            }
            if (output.Size() <= 64 * 1024)
                save({output.Bytes().begin(), output.Bytes().end()});
        }
    }
    return 0;
}
