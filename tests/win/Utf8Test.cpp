// tests/win/Utf8Test.cpp
// The UTF-8 helpers every layer uses: decoding with bad bytes replaced, encoding, cutting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/Utf8.h"

namespace {

using namespace win;

// Checks the three UTF-8 helpers against tables of byte strings, then against each other.
// NextCodePoint reads one code point and moves the index passed to it, so the loops here have no
// step of their own and end only if bad input moves the index too. CutUtf8 shortens a string to a
// budget in bytes, and AppendUtf8 adds one encoded code point to a string. The last test feeds the
// output of AppendUtf8 back through NextCodePoint.
TEST(Utf8, DecodesAndReplacesBadBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<char32_t> want;
    };
    // Each byte of a bad sequence yields its own replacement: the two bytes of a cut-off euro sign
    // give two, the four bytes past U+10FFFF give four. The stray byte and its "a" are separate
    // literals because "\x80a" would be read as one longer hex escape.
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"stray continuation",
         "\x80"
         "a",
         {kReplacementChar, 'a'}},
        {"truncated at the end", "a\xE2\x82", {'a', kReplacementChar, kReplacementChar}},
        {"overlong slash", "\xC0\xAF", {kReplacementChar, kReplacementChar}},
        {"surrogate", "\xED\xA0\x80", {kReplacementChar, kReplacementChar, kReplacementChar}},
        {"past U+10FFFF",
         "\xF4\x90\x80\x80",
         {kReplacementChar, kReplacementChar, kReplacementChar, kReplacementChar}},
        {"bad lead byte", "\xFF", {kReplacementChar}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> got;
        for (std::size_t i = 0; i < c.text.size();) got.push_back(NextCodePoint(c.text, i));
        EXPECT_EQ(got, c.want);
    }
}

TEST(Utf8, CutsOnCharacterBoundaries) {
    struct Case {
        std::string text;
        std::size_t budget;
        std::string want;
    };
    // The budget counts bytes. A single four-byte character with a budget of 3 leaves the empty
    // string.
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 31, "abc"},
        {"a\xC3\xA9", 2, "a"},  // would split the é
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", 3, ""},
        // Stray continuation bytes belong to no character: a run of them is cut at the budget.
        {"ab" + std::string(8, '\x91'), 5, "ab\x91\x91\x91"},
        {"a\xC3\xA9\xA9\xA9", 4, "a\xC3\xA9\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(CutUtf8(c.text, c.budget), c.want) << c.text << " / " << c.budget;
}

TEST(Utf8, EncodesAndReplacesWhatIsNoCharacter) {
    struct Case {
        const char* name;
        char32_t c;
        std::string want;
    };
    // Surrogates and values above 0x10FFFF come out as EF BF BD, the encoding of U+FFFD. The zero
    // character is built with an explicit length, since a plain literal would compare as empty.
    const Case cases[] = {
        {"ascii", 'A', "A"},
        {"nul", 0, std::string(1, '\0')},
        {"last of one byte", 0x7F, "\x7F"},
        {"first of two", 0x80, "\xC2\x80"},
        {"e acute", 0xE9, "\xC3\xA9"},
        {"last of two", 0x7FF, "\xDF\xBF"},
        {"first of three", 0x800, "\xE0\xA0\x80"},
        {"euro", 0x20AC, "\xE2\x82\xAC"},
        {"just below the surrogates", 0xD7FF, "\xED\x9F\xBF"},
        {"high surrogate", 0xD800, "\xEF\xBF\xBD"},
        {"low surrogate", 0xDFFF, "\xEF\xBF\xBD"},
        {"last of three", 0xFFFF, "\xEF\xBF\xBF"},
        {"first of four", 0x10000, "\xF0\x90\x80\x80"},
        {"last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {"past the last", 0x110000, "\xEF\xBF\xBD"},
        {"far past", 0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with a character in place shows that the helper appends and does not overwrite.
        std::string out = "x";
        AppendUtf8(out, c.c);
        EXPECT_EQ(out, "x" + c.want);
    }
}

// Every code point that is a character decodes back to itself.
TEST(Utf8, EncodingRoundTripsThroughDecoding) {
    std::string text;
    std::vector<char32_t> want;
    // Steps by one up to 0x1000, then by 63. As 63 is one less than 64, the last continuation byte
    // still runs through all its values.
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x1000 ? 1 : 0x3F))
        if (c < 0xD800 || c > 0xDFFF) AppendUtf8(text, c), want.push_back(c);
    std::vector<char32_t> got;
    // The text is one unbroken run, so a wrong length anywhere would throw off what follows.
    for (std::size_t i = 0; i < text.size();) got.push_back(NextCodePoint(text, i));
    EXPECT_EQ(got, want);
}

}  // namespace
