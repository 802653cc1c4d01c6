#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

TEST(Utf8, WellFormedTextDecodesToItsUtf16) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {"TMAINFORM", u"TMAINFORM"},
        {"\x7F", u"\x7F"},
        {"\xC2\x80", u"\u0080"}, // the smallest two-byte form
        {"TF\xC3\x96RM", u"TF\u00D6RM"},
        {"\xDF\xBF", u"\u07FF"},
        {"\xE0\xA0\x80", u"\u0800"}, // the smallest three-byte form
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xED\x9F\xBF", u"\uD7FF"}, // just below the surrogates
        {"\xEE\x80\x80", u"\uE000"}, // just above them
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x90\x80\x80", u"\U00010000"},     // the smallest four-byte form
        {"X\xF0\x9F\x98\x80Y", u"X\U0001F600Y"}, // a surrogate pair in UTF-16
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},     // the largest code point
    };
    for (const auto& [text, units] : cases) {
        const auto decoded = Utf16FromUtf8(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, units) << text;
        std::string encoded;
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            if (c >= 0xD800 && c <= 0xDBFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            AppendUtf8(c, encoded);
        }
        EXPECT_EQ(encoded, text);
    }
}

TEST(Utf8, WhatIsNotUtf8IsRejected) {
    const char* const cases[] = {
        "TMAINFORM\xC0\x80junk",    // an overlong NUL
        "\xC1\xBF",                 // an overlong 0x7F
        "\xE0\x9F\xBF",             // an overlong U+07FF
        "\xF0\x8F\xBF\xBF",         // an overlong U+FFFF
        "\xED\xA0\x80",             // a high surrogate
        "\xED\xBF\xBF",             // a low surrogate
        "\xED\xA0\xBD\xED\xB8\x80", // a surrogate pair written as two sequences
        "\xF4\x90\x80\x80",         // above U+10FFFF
        "\xF5\x80\x80\x80",         // a lead byte that no code point uses
        "\xF8\x88\x80\x80\x80",     // a five-byte form
        "\xF8\x90\x80\x80", // a five-byte lead, whose low bits with three more would be U+10000
        "\xFF",
        "\x80", // a continuation byte alone
        "A\xBF",
        "\xC3", // cut short at the end
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xC3X", // cut short by the next character
        "\xE2\x82X",
        "\xD6RM", // Windows-1252, not UTF-8
    };
    for (const char* text : cases)
        EXPECT_FALSE(Utf16FromUtf8(text)) << testing::PrintToString(std::string(text));
}

TEST(Utf8, Utf16BecomesUtf8WithEveryLoneSurrogateReplaced) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"\u007F\u0080\u07FF\u0800", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
        {u"\uD7FF\uE000\uFFFF", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
        {u"\xD800\xDC00", "\xF0\x90\x80\x80"}, // the first pair and the last
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {u"\xDC00\xDC00", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // two low surrogates
        {u"\xDFFF\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // the low one first
        {u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {u"\xDBFF\x41", "\xEF\xBF\xBD\x41"}, // "A" after a high one
        {u"A\xD800", "A\xEF\xBF\xBD"},       // a high one at the end
    };
    for (const auto& [units, text] : cases) {
        EXPECT_EQ(Utf8FromUtf16(units), text) << testing::PrintToString(text);
        if (text.find("\xEF\xBF\xBD") == std::string::npos) { // nothing replaced: the way back
            EXPECT_EQ(Utf16FromUtf8(text), units) << testing::PrintToString(text);
        }
    }
}

TEST(Utf8, EightBitTextBecomesTheUtf8OfItsCharacters) {
    EXPECT_EQ(Utf8FromWindows1252("TF\xD6RM"), "TF\xC3\x96RM");
    EXPECT_EQ(Utf8FromWindows1252("\x80\x81\x9F"), "\xE2\x82\xAC\xC2\x81\xC5\xB8");
    EXPECT_EQ(Utf8FromWindows1252(std::string("A\0B", 3)), std::string("A\0B", 3));
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const auto back = Utf16FromUtf8(Utf8FromWindows1252(byte));
        ASSERT_TRUE(back) << b;
        EXPECT_EQ(*back, std::u16string(1, Utf16FromWindows1252(static_cast<unsigned char>(b))));
    }
}

TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
    for (int b = 1; b < 256; ++b) {
        const std::string text(1, static_cast<char>(b));
        EXPECT_EQ(Windows1252FromUtf16(Utf16FromWindows1252(text)), text) << b;
    }
}

TEST(Windows1252, TheSpecialRangeMapsToItsUnicodeCharacters) {
    EXPECT_EQ(Utf16FromWindows1252('\x80'), 0x20AC);
    EXPECT_EQ(Utf16FromWindows1252('\x8A'), 0x0160);
    EXPECT_EQ(Utf16FromWindows1252('\x9F'), 0x0178);
    EXPECT_EQ(Utf16FromWindows1252('\x81'), 0x0081); // undefined: the C1 control
    EXPECT_EQ(Utf16FromWindows1252('\xE9'), 0x00E9);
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
        EXPECT_EQ(Windows1252FromUtf16(name), text);
}

} // namespace
} // namespace vorlith
