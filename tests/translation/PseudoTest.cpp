// Pseudo-translation keeps what a program reads in its texts and shows what it would cut.
#include "translation/Pseudo.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

TEST(PseudoTest, AccentsLengthensAndKeepsAcceleratorsAndSpecifiers) {
    const TCodePage western(1252);
    struct Case {
        const char* Text;
        const char* Pseudo;
    };
    const Case cases[] = {
        {"Open file", "[Ôpéñ fîlé···]"},
        {"&File", "[&Fîlé··]"}, // the accelerated letter stays as the key it is
        {"Save &as...", "[Sávé &as...····]"},
        {"R&&D", "[R&&D··]"},
        {"%d files of %s", "[%d fîlés öf %s·····]"},
        {"100%% done", "[100%% döñé····]"},
        {"%-10.2f, %0:s", "[%-10.2f, %0:s·····]"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "[Gr\xC3\xB6\xC3\x9F"
         "é··]"},
        {"OK", "[ÔK·]"},
        {"End&", "[Éñd&··]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PseudoTranslation(c.Text, &western), c.Pseudo) << c.Text;
}

TEST(PseudoTest, AccentsOnlyWithinTheCodePage) {
    const TCodePage cyrillic(1251), greek(1253);
    // Windows-1251 has none of the accented Latin letters, but the middle dot.
    EXPECT_EQ(PseudoTranslation("Open", &cyrillic), "[Open··]");
    EXPECT_EQ(PseudoTranslation("Open", nullptr), "[Ôpéñ··]");
    // Windows-1253 has no "é" but has the middle dot.
    EXPECT_EQ(PseudoTranslation("Yes", &greek), "[Yes·]");
}

} // namespace
} // namespace vorlith
