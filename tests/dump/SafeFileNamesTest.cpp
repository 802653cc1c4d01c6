// The file names that --extract gives forms: exact names at the edges of what is kept as it is,
// device names, the stem's length limit and names that clash.
#include "SafeFileNames.h"

#include <gtest/gtest.h>

namespace vorlith::dump {
namespace {

TEST(SafeFileNames, EachNameAlone) {
    const std::string a117(117, 'a'), a118(118, 'a'), a119(119, 'a'), a120(120, 'a');
    const struct {
        std::string name;
        std::string file;
    } cases[] = {
        // The edges of the kept ranges, and the bytes just beyond them.
        {"AZaz09", "AZaz09.txt"},
        {"@[`{/:", "%40%5B%60%7B%2F%3A.txt"},
        {"_-", "_-.txt"},
        {",~", "%2C%7E.txt"},
        {"a.b", "a.b.txt"},
        {".hidden", "%2Ehidden.txt"},
        {"..", "%2E..txt"},
        {std::string("\0\x1F\x7F\x80\xFF", 5), "%00%1F%7F%80%FF.txt"},
        {"", "_.txt"},
        // Devices, in any case and with any extension; names that only begin like one are not.
        {"CON", "_CON.txt"},
        {"aux.txt", "_aux.txt.txt"},
        {"nul", "_nul.txt"},
        {"Prn.x.y", "_Prn.x.y.txt"},
        {"COM1", "_COM1.txt"},
        {"com0", "_com0.txt"},
        {"LPT0", "_LPT0.txt"},
        {"lpt9.log", "_lpt9.log.txt"},
        {"COM10", "COM10.txt"},
        {"LPT", "LPT.txt"},
        {"COMA", "COMA.txt"},
        {"CONSOLE", "CONSOLE.txt"},
        {"NUL_", "NUL_.txt"},
        // The stem is cut at 120 bytes, before an escape that does not fit whole.
        {a120, a120 + ".txt"},
        {a120 + "b", a120 + ".txt"},
        {a117 + "/", a117 + "%2F.txt"},
        {a118 + "/", a118 + ".txt"},
        {a119 + "/b", a119 + ".txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileNames().Take(c.name, ".txt"), c.file) << c.name;
    EXPECT_EQ(SafeFileNames().Take("forms.dll", ""), "forms.dll");
}

// A name taken already, in any case, gets the next free "~N"; "~" in a name is escaped, so no
// name comes out as another's numbered form.
TEST(SafeFileNames, NamesThatClashAreNumbered) {
    SafeFileNames names;
    const std::pair<const char*, const char*> taken[] = {
        {"Z", "Z.txt"},
        {"z", "z~2.txt"},
        {"Z", "Z~3.txt"},
        {"z~2", "z%7E2.txt"},
        {"", "_.txt"},
        {"_", "_~2.txt"},
        {"CON", "_CON.txt"},
        {"_con", "_con~2.txt"},
        {"Z.txt", "Z.txt.txt"},
        {"a/b", "a%2Fb.txt"},
        {"A%2FB", "A%252FB.txt"},
    };
    for (const auto& [name, file] : taken)
        EXPECT_EQ(names.Take(name, ".txt"), file) << name;
}

} // namespace
} // namespace vorlith::dump
