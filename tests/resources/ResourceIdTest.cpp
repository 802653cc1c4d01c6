#include "resources/ResourceId.h"

#include "resources/Windows1252.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

TEST(ResourceIdToText, NumbersAreUnsignedDecimalWithoutSignOrHash) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {1, "1"}, {10, "10"}, {200, "200"}, {4085, "4085"}, {32768, "32768"}, {65535, "65535"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(ResourceIdToText(ResourceId::FromNumber(number)), text);
}

TEST(ResourceIdToText, NamesAreCopiedUnchanged) {
    for (const char* name : {"TMAINFORM", "PACKAGEINFO", "lower", "10", "#12", " $A", ""})
        EXPECT_EQ(ResourceIdToText(ResourceId::FromName(name)), name);
    EXPECT_EQ(ResourceIdToText(ResourceId::FromName("\xC9T\xC9")), "\xC9T\xC9");
}

TEST(ResourceIdToText, TheDefaultIdentifierIsTheNumberZero) {
    EXPECT_TRUE(ResourceId().IsNumber());
    EXPECT_EQ(ResourceIdToText(ResourceId()), "0");
}

TEST(ResourceId, ANewNameLeavesCopiesOfTheOldOneAlone) {
    ResourceId id = ResourceId::FromNumber(7);
    id.SetName("FIRST");
    const ResourceId copy = id;
    id.SetName("SECOND");
    EXPECT_EQ(copy.Name(), "FIRST");
    EXPECT_EQ(id.Name(), "SECOND");
    EXPECT_FALSE(id.IsNumber());
    EXPECT_FALSE(id.SharesName(copy));
    const ResourceId second = id;
    id.SetName("THIRD, LONGER THAN THE OTHERS");
    EXPECT_EQ(second.Name(), "SECOND");
    EXPECT_EQ(id, ResourceId::FromName("THIRD, LONGER THAN THE OTHERS"));
}

TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
    for (int b = 1; b < 256; ++b) {
        const std::string text(1, static_cast<char>(b));
        EXPECT_EQ(detail::Windows1252FromUtf16(detail::Utf16FromWindows1252(text)), text) << b;
    }
}

TEST(Windows1252, TheSpecialRangeMapsToItsUnicodeCharacters) {
    EXPECT_EQ(detail::Utf16FromWindows1252('\x80'), 0x20AC);
    EXPECT_EQ(detail::Utf16FromWindows1252('\x8A'), 0x0160);
    EXPECT_EQ(detail::Utf16FromWindows1252('\x9F'), 0x0178);
    EXPECT_EQ(detail::Utf16FromWindows1252('\x81'), 0x0081); // undefined: the C1 control
    EXPECT_EQ(detail::Utf16FromWindows1252('\xE9'), 0x00E9);
}

TEST(Windows1252, NamesBecomeEightBitText) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"TMAINFORM", "TMAINFORM"},
        {u"\u20AC\u00E9", "\x80\xE9"},
        {u"A\u0100B", "A?B"},                 // outside the code page
        {u"\u4E2D\u6587", "??"},              // one "?" per character
        {u"X\U0001F600Y", "X?Y"},             // a surrogate pair is one character
        {u"X\xD800Y", "X?Y"},                 // a lone surrogate too
        {u"\u0080", "?"},                     // a C1 control that the code page uses for the euro
        {std::u16string(u"AB\0CD", 5), "AB"}, // cut at an embedded NUL
        {u"", ""},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(detail::Windows1252FromUtf16(name), text);
}

TEST(Windows1252, UpperCaseCoversTheLettersEightBitTextCanHold) {
    const std::pair<char16_t, char16_t> cases[] = {
        {u'a', u'A'},     {u'z', u'Z'},     {u'A', u'A'},     {u'0', u'0'},
        {0x00E0, 0x00C0}, {0x00E9, 0x00C9}, {0x00FE, 0x00DE}, {0x00F7, 0x00F7},
        {0x00FF, 0x0178}, {0x0161, 0x0160}, {0x0153, 0x0152}, {0x017E, 0x017D},
        {0x0192, 0x0191}, {0x00DF, 0x00DF}, {0x00B5, 0x00B5}, {u'{', u'{'},
    };
    for (const auto& [lower, upper] : cases)
        EXPECT_EQ(detail::UpperCase(lower), upper) << static_cast<int>(lower);
}

} // namespace
} // namespace vorlith
