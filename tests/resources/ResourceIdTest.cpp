/*
 * Checks how a resource identifier, a number or a name, turns into text, and that copies of it
 * keep their own name. The last test covers the upper-case mapping of single UTF-16 units.
 */
#include "resources/ResourceId.h"

#include "resources/detail/NameCase.h"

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
    // A name of digits stays a name: "10" gives the same text as the number 10, so the text alone
    // does not tell the two apart.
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
    // The copy may share its name's storage with id, so a new name must not be written into that
    // storage.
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

TEST(NameCase, UpperCaseCoversTheLettersEightBitTextCanHold) {
    // Some results leave Latin-1: 0x00FF becomes 0x0178. The sharp s (0x00DF), the micro sign
    // (0x00B5) and the division sign (0x00F7) stay as they are.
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
