// tests/vcl/SysUtilsTest.cpp
// Number parsing by the platform's rules, formatting, trimming, comparisons and MulDiv.
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each text goes through both StrToInt and StrToIntDef, so one row settles the value, the
// exception and the fallback together.
struct StrToIntCase {
    const char* text;
    std::optional<std::int32_t> want;  // nullopt: EConvertError
};
// The accepted form is leading blanks, at most one sign, an optional '$' for hexadecimal, then at
// least one digit and nothing after it. The sign takes part in the range check: 2147483648 fits
// only as a negative number, so "-$80000000" is valid and "$80000000" is not. The smallest value
// is written as -2147483647 - 1 because 2147483648 is too large for an int literal.
const StrToIntCase kStrToIntCases[] = {
    {"0", 0},
    {"42", 42},
    {"$10", 16},
    {"$ff", 255},
    {"$7FFFFFFF", 2147483647},
    {" 12", 12},
    {"\t 12", 12},  // every character up to ' ' is a blank
    {"+7", 7},
    {"-0", 0},
    {"-12", -12},
    {"  -$A", -10},
    {"-2147483648", -2147483647 - 1},
    {"-$80000000", -2147483647 - 1},
    {"2147483647", 2147483647},
    {"0000000000000000000012", 12},  // leading zeros do not overflow
    {"12 ", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"$80000000", std::nullopt},
    {"$FFFFFFFF", std::nullopt},  // kept to the signed range, not read as -1
    {"99999999999999999999999", std::nullopt},
    {"$", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"1$", std::nullopt},
    {"0x10", std::nullopt},
    {"$G", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"--1", std::nullopt},
    {"+-1", std::nullopt},
    {"- 1", std::nullopt},
    {"$ 1", std::nullopt},
    {"12a", std::nullopt},
    {"\xC2\xA0"
     "1",
     std::nullopt},  // a UTF-8 no-break space is not a blank
};

TEST(StrToInt, FollowsThePlatformRules) {
    for (const StrToIntCase& c : kStrToIntCases) {
        // The quotes make leading and trailing blanks visible when a case fails.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        if (c.want) {
            EXPECT_EQ(StrToInt(c.text), *c.want);
            // 99 is not a wanted value of any row, so a valid text that wrongly falls back to the
            // default is noticed.
            EXPECT_EQ(StrToIntDef(c.text, 99), *c.want);
        } else {
            EXPECT_THROW(StrToInt(c.text), EConvertError);
            EXPECT_EQ(StrToIntDef(c.text, 99), 99);
        }
    }
}

TEST(StrToInt, ErrorNamesTheText) {
    try {
        StrToInt("12 ");
        // Reached only when nothing was thrown. Without it the test would pass silently, since the
        // check of the message sits in the handler.
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12 ' is not a valid integer value");
    }
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-15), "-15");
    // The smallest 64-bit value has no positive counterpart, so a conversion that simply negated
    // it first would overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    // The second argument is a minimum number of digits: 255 is padded to four, while 0xABCDE
    // keeps all five although two are asked for.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0xABCDE, 2), "ABCDE");
}

TEST(Format, DirectivesOfTheSubsetInUse) {
    EXPECT_EQ(Format("STYLE_%s", "BOLD"), "STYLE_BOLD");
    EXPECT_EQ(Format("%d%%", 50), "50%");
    EXPECT_EQ(Format("[%3d]", 7), "[  7]");
    EXPECT_EQ(Format("[%-3d]", 7), "[7  ]");
    // The precision counts digits and not the sign, so -7 becomes a minus and three digits. A
    // width, as in the two lines above, pads with blanks instead.
    EXPECT_EQ(Format("[%.3d]", -7), "[-007]");
    EXPECT_EQ(Format("%x", 255), "FF");
    // A negative int is shown as its 32-bit pattern, so -1 is eight F digits here and 2 to the
    // power 32 minus 1 with %u.
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("[%5s|%-5s]", "ab", "cd"), "[   ab|cd   ]");
    EXPECT_EQ(Format("%.2s", "abcdef"), "ab");
    // 2.25 is exact in binary and therefore a true tie, which goes to the even digit: 2.2, not
    // 2.3. Without a precision %f gives two decimals, unlike the six of C, and it takes an integer
    // argument too.
    EXPECT_EQ(Format("%.1f", 2.25), "2.2");
    EXPECT_EQ(Format("%f", 3), "3.00");
    EXPECT_EQ(Format("%s and %s", std::string("a"), std::string_view("b")), "a and b");
    EXPECT_EQ(Format("no directives"), "no directives");
}

TEST(Format, MismatchRaises) {
    // Arguments are not converted to suit the directive. Besides the two wrong types, the cases
    // are a directive with no argument left, an unknown letter and a percent sign with nothing
    // after it.
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%s", 3), EConvertError);
    EXPECT_THROW(Format("%d %d", 3), EConvertError);
    EXPECT_THROW(Format("%q", 3), EConvertError);
    EXPECT_THROW(Format("trailing %", 3), EConvertError);
}

TEST(Trim, RemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
    // These bytes are above 0x7F and are negative where char is signed, so the comparison with ' '
    // has to be made on unsigned values or they would be trimmed as blanks.
    EXPECT_EQ(Trim("\xC3\xA9"), "\xC3\xA9");  // UTF-8 bytes are kept
}

TEST(CaseHelpers, AsciiOnly) {
    // Only 'a' to 'z' are raised, so the two bytes of the accented letter pass through unchanged.
    EXPECT_EQ(UpperCase("abc\xC3\xA9z"), "ABC\xC3\xA9Z");
    EXPECT_EQ(LowerCase("ABC_Z"), "abc_z");
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("abc", "abd"), 0);
    EXPECT_LT(CompareText("ab", "abc"), 0);
    EXPECT_GT(AnsiCompareText("b", "A"), 0);
    // '_' lies between 'Z' and 'a': below letters when they are lowered, above when raised.
    EXPECT_LT(AnsiCompareText("_", "a"), 0);
    EXPECT_GT(CompareText("_", "a"), 0);
    // CompareStr goes by the plain ordinals, and 'B' (0x42) is below 'a' (0x61). With case ignored
    // the order would be the other way round.
    EXPECT_LT(CompareStr("B", "a"), 0);
    // A quote inside the text is doubled so that it cannot be taken for the closing one.
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
}

TEST(MulDiv, RoundsHalfAwayFromZeroLikeWindows) {
    struct Case {
        int a, b, c, want;
    };
    // The product needs 64 bits: 65536 * 65536 is 2 to the power 32, yet divided by 65536 it fits
    // again. Divided by 2 it is 2147483648, one more than an int holds, which gives -1. Division
    // by zero gives -1 as well, so a caller cannot tell these from a true result of -1.
    const Case cases[] = {
        {10, 96, 72, 13},              // 13.33
        {3, 1, 2, 2},                  // 1.5 rounds up
        {-3, 1, 2, -2},                // -1.5 rounds away from zero
        {3, -1, -2, 2},                // both signs negative
        {5, 1, 3, 2},                  // 1.67
        {7, 1, 0, -1},                 // division by zero
        {65536, 65536, 2, -1},         // result past int
        {65536, 65536, 65536, 65536},  // product past int, result fine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "*" + std::to_string(c.b) + "/" + std::to_string(c.c));
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want);
    }
}

}  // namespace
