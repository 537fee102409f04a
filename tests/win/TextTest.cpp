// tests/win/TextTest.cpp
// Text output and measurement through a DC: where TextOut paints and in which colours, extents,
// ExtTextOut's rectangle, and DrawText's breaking, alignment and "&" prefixes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "win/FontTestSupport.h"

namespace {

using fonttest::Font;
using fonttest::TextDc;

// Draws text into the DC that the `TextDc` fixture supplies, then judges the result by reading
// pixels back: counts of one colour, ink inside or outside a rectangle, or the box around the ink.
// Tests on `RasterText` use a font whose glyphs are plain blocks, so positions and pixel counts
// can be stated exactly; the tests with an outline font only compare sizes or look for ink on the
// wrong side of a clip. Ink stays in the DC between calls, so a test that draws several times
// clears it first. The second half covers DrawText, first measuring, then placing, clipping and
// underlining.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 180);

// The raster fixture at 12 pixels: every printable character is a 6 x 10 block on the
// baseline, 7 pixels apart; ascent 11, descent 3.
class RasterText : public TextDc {
protected:
    // The base SetUp has to run first, because the font and both colours are set on the `dc` used
    // here. Red text on blue lets the tests tell glyph pixels from cell pixels.
    void SetUp() override {
        TextDc::SetUp();
        Use(Font(fixture::kRasterFamily, -12));
        SetTextColor(dc, kRed);
        SetBkColor(dc, kBlue);
    }
    // A 6 pixel block plus the 1 pixel gap after it. The gap belongs to the advance, so n
    // characters measure 7n but their ink ends one pixel earlier.
    static constexpr int kAdvance = 7;
    // Ascent 11 plus descent 3.
    static constexpr int kCell = 14;
};

TEST_F(TextDc, TextOutPaintsTheTextColourInsideTheClipOnly) {
    Use(Font("DejaVu Sans", -16));
    SetTextColor(dc, kRed);
    SetBkMode(dc, TRANSPARENT);
    // Saved before the clip is narrowed, so that RestoreDC lifts the clip again. Without that, the
    // last check could not see ink that had leaked outside columns 10 to 39.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 10, 0, 40, kHeight);
    // A count of -1 means the text runs to its terminating zero.
    EXPECT_TRUE(TextOut(dc, 0, 5, "WWWWWWWWWWWW", -1));
    RestoreDC(dc, saved);  // GetPixel reads inside the clip only
    EXPECT_GT(Count(kRed), 20);
    EXPECT_GT(Ink(RECT{10, 0, 40, kHeight}), 0);
    EXPECT_EQ(Ink(RECT{10, 0, 40, kHeight}, /*inside=*/false), 0);
}

TEST_F(RasterText, OpaqueModeFillsTheCellWithTheBackground) {
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 10, 20, "ab");
    const RECT cell{10, 20, 10 + 2 * kAdvance, 20 + kCell};
    EXPECT_EQ(Ink(cell, /*inside=*/false), 0);
    // The two cells hold 2 * 7 * 14 = 196 pixels and none may keep the old background: 120 are
    // glyph and the other 76, gaps included, are blue.
    EXPECT_EQ(Count(kRed) + Count(kBlue), 2 * kAdvance * kCell);
    EXPECT_EQ(Count(kRed), 2 * 6 * 10);
    EXPECT_EQ(GetPixel(dc, 10, 21), kRed);  // the block's top row, one below the cell top
    EXPECT_EQ(GetPixel(dc, 10, 20), kBlue);
}

TEST_F(RasterText, TransparentModeLeavesTheBackground) {
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 20, "ab");
    EXPECT_EQ(Count(kBlue), 0);
    EXPECT_EQ(Count(kRed), 2 * 6 * 10);
    // The right edge is 10 + 7 + 6 = 23 and not 24, since the gap after the last block gets no ink
    // in transparent mode.
    EXPECT_EQ(InkBox(), (RECT{10, 21, 10 + kAdvance + 6, 31}));
}

TEST_F(RasterText, ViewportOriginMovesTheText) {
    SetBkMode(dc, TRANSPARENT);
    SetViewportOrgEx(dc, 30, 5, nullptr);
    TextOut(dc, 0, 0, "a");
    SetViewportOrgEx(dc, 0, 0, nullptr);  // GetPixel reads logical coordinates
    // Logical (0, 0) is device (30, 5) while the text is drawn. The block begins one row below the
    // cell top, hence row 6, and ends before row 16.
    EXPECT_EQ(InkBox(), (RECT{30, 6, 36, 16}));
}

TEST_F(RasterText, ExtentsAreTheAdvancesAndTheCellHeight) {
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32(dc, "abcd", 4, &size));
    EXPECT_EQ(size, (SIZE{4 * kAdvance, kCell}));
    ASSERT_TRUE(GetTextExtentPoint32(dc, "abcd", -1, &size));
    EXPECT_EQ(size.cx, 4 * kAdvance);
    // Null text is accepted when the count is zero and still reports the height of a line. Further
    // down, the same null with a count of 3 is refused.
    ASSERT_TRUE(GetTextExtentPoint32(dc, nullptr, 0, &size));
    EXPECT_EQ(size, (SIZE{0, kCell}));
    EXPECT_EQ(GetTextExtent(dc, "ab"), (SIZE{2 * kAdvance, kCell}));
    EXPECT_FALSE(GetTextExtentPoint32(dc, nullptr, 3, &size));
    EXPECT_FALSE(GetTextExtentPoint32(dc, "ab", 2, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32(nullptr, "ab", 2, &size));
    EXPECT_EQ(GetTextExtent(nullptr, "ab"), SIZE{});
}

TEST_F(RasterText, ExtTextOutFillsAndClipsToItsRectangle) {
    SetBkMode(dc, TRANSPARENT);
    const RECT r{5, 5, 30, 25};
    // The text starts left of the rectangle and is 8 * 7 = 56 wide, so it would stick out on both
    // sides. ETO_OPAQUE fills the rectangle even though the background mode is transparent, so all
    // 25 * 20 = 500 pixels end up red or blue.
    ExtTextOut(dc, 0, 8, ETO_OPAQUE | ETO_CLIPPED, &r, "abcdefgh");
    EXPECT_EQ(Ink(r, /*inside=*/false), 0);
    EXPECT_EQ(Count(kRed) + Count(kBlue), (r.right - r.left) * (r.bottom - r.top));
    EXPECT_GT(Count(kRed), 0);
}

TEST_F(TextDc, TextOnADcThatDrawsNowhereStillSucceeds) {
    // A DC for the whole screen has no surface to draw on here, yet it must still carry a font,
    // because callers measure with it.
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(TextOut(screen, 0, 0, "measured, not drawn", -1));
    EXPECT_GT(GetTextExtent(screen, "abc").cx, 0);
    RECT r{0, 0, 100, 100};
    EXPECT_GT(DrawText(screen, "abc", &r, DT_SINGLELINE), 0);
    ReleaseDC(nullptr, screen);
    EXPECT_FALSE(TextOut(nullptr, 0, 0, "x", 1));
    EXPECT_FALSE(TextOut(dc, 0, 0, nullptr, 3));
}

TEST_F(TextDc, BadUtf8IsDrawnWithoutHarm) {
    Use(Font("DejaVu Sans", -14));
    SetTextColor(dc, kRed);
    // Four kinds of damage: a byte that is never valid, a two-byte lead followed by "(", a
    // three-byte sequence cut short by another lead, and a four-byte one cut short by the end of
    // the string. The last check wants them to take up width rather than vanish.
    const std::string bad = "ok\xFF\xC3(\xE2\x82\xF0\x9F\x98";
    EXPECT_TRUE(TextOut(dc, 0, 0, bad));
    RECT r{0, 20, kWidth, kHeight};
    EXPECT_GT(DrawText(dc, bad, &r, DT_WORDBREAK), 0);
    EXPECT_GT(GetTextExtent(dc, bad).cx, GetTextExtent(dc, "ok").cx);
}

// --- DrawText ------------------------------------------------------------------------------

TEST_F(RasterText, CalcRectMeasuresLinesAndBreaks) {
    struct Case {
        const char* name;
        std::string text;
        UINT format;
        int width;  // of the rectangle given
        // Size of the measured rectangle: the widest line by the height of all lines.
        SIZE want;
    };
    // A line may fill the width exactly: "aaa bbb" needs 49 pixels and fits in 49, leaving "ccc"
    // for a second line. In 35 pixels each word gets its own line, and the width is 21 because the
    // space at a break is not counted. A word too long for the rectangle is not split but widens
    // the result to 56. The tab moves to column 8, so "b" ends at 9 advances.
    const Case cases[] = {
        {"one line", "abc", DT_SINGLELINE, 100, {3 * kAdvance, kCell}},
        {"line feeds", "ab\nabcd\r\nc", 0, 100, {4 * kAdvance, 3 * kCell}},
        {"line feeds ignored on a single line", "ab\ncd", DT_SINGLELINE, 100, {5 * kAdvance, kCell}},
        {"two words fit", "aaa bbb ccc", DT_WORDBREAK, 7 * kAdvance, {7 * kAdvance, 2 * kCell}},
        {"one word per line", "aaa bbb ccc", DT_WORDBREAK, 5 * kAdvance, {3 * kAdvance, 3 * kCell}},
        {"a long word stands alone", "a bbbbbbbb c", DT_WORDBREAK, 4 * kAdvance, {8 * kAdvance, 3 * kCell}},
        {"no breaking without the flag", "aaa bbb ccc", 0, 5 * kAdvance, {11 * kAdvance, kCell}},
        {"prefix shows its character", "&File", DT_SINGLELINE, 100, {4 * kAdvance, kCell}},
        {"double ampersand is one", "a&&b", DT_SINGLELINE, 100, {3 * kAdvance, kCell}},
        {"no prefix keeps the ampersand", "&File", DT_SINGLELINE | DT_NOPREFIX, 100, {5 * kAdvance, kCell}},
        {"tabs expand to stops", "a\tb", DT_SINGLELINE | DT_EXPANDTABS, 200, {9 * kAdvance, kCell}},
        {"empty", "", 0, 100, {0, kCell}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The corner is off zero so that a result losing the left or top shows up. Right and
        // bottom are replaced by the measured size, even where that is smaller than the rectangle
        // given.
        RECT r{3, 4, 3 + c.width, 50};
        const int height = DrawText(dc, c.text, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(height, c.want.cy);
        EXPECT_EQ(r, (RECT{3, 4, 3 + c.want.cx, 4 + c.want.cy}));
    }
    EXPECT_EQ(Ink(RECT{0, 0, kWidth, kHeight}), 0) << "measuring draws nothing";
}

TEST_F(RasterText, AlignsLinesInTheRectangle) {
    SetBkMode(dc, TRANSPARENT);
    struct Case {
        UINT format;
        RECT want;  // ink of "ab": two blocks 6 wide, 10 high, one below the cell top
    };
    const RECT r{10, 2, 110, 52};
    const int inkWidth = kAdvance + 6;
    // "ab" measures 14 by 14 in a rectangle of 100 by 50. Right alignment starts it at 110 - 14 =
    // 96, centring at 10 + 43 = 53. Vertically centred, the cell top is 2 + 18 = 20 and the ink
    // begins at 21; at the bottom the cell top is 38.
    const Case cases[] = {
        {DT_LEFT | DT_SINGLELINE, {10, 3, 10 + inkWidth, 13}},
        {DT_RIGHT | DT_SINGLELINE, {110 - 2 * kAdvance, 3, 110 - 2 * kAdvance + inkWidth, 13}},
        {DT_CENTER | DT_SINGLELINE,
         {10 + (100 - 2 * kAdvance) / 2, 3, 10 + (100 - 2 * kAdvance) / 2 + inkWidth, 13}},
        {DT_VCENTER | DT_SINGLELINE,
         {10, 2 + (50 - kCell) / 2 + 1, 10 + inkWidth, 2 + (50 - kCell) / 2 + 11}},
        {DT_BOTTOM | DT_SINGLELINE, {10, 52 - kCell + 1, 10 + inkWidth, 52 - kCell + 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // InkBox spans all ink in the DC, so what the previous case drew must go first.
        Clear();
        RECT rect = r;
        DrawText(dc, "ab", &rect, c.format);
        EXPECT_EQ(InkBox(), c.want);
    }
}

TEST_F(RasterText, ReturnsTheHeightDrawn) {
    RECT r{0, 0, 100, 50};
    EXPECT_EQ(DrawText(dc, "a\nb", &r, 0), 2 * kCell);
    // The height counts from the top of the rectangle to the bottom of the text, so the space
    // above centred text is included: 18 + 14 = 32.
    EXPECT_EQ(DrawText(dc, "a", &r, DT_SINGLELINE | DT_VCENTER), (50 - kCell) / 2 + kCell);
    EXPECT_EQ(DrawText(dc, "a", nullptr, 0), 0);
    EXPECT_EQ(DrawText(nullptr, "a", &r, 0), 0);
}

// Rectangles at the ends of the coordinate range: what DrawText works out from them must not
// overflow, and lands where 64-bit arithmetic puts it.
TEST_F(RasterText, RectanglesAtTheEndsOfTheRangeAreCutNotFatal) {
    SetBkMode(dc, TRANSPARENT);
    constexpr LONG kMin = std::numeric_limits<LONG>::min(), kMax = std::numeric_limits<LONG>::max();
    struct Case {
        const char* name;
        RECT rect;
        UINT format;
        int wantHeight;
    };
    // In the second case the text is 14 high in a rectangle of 5, so its top lies 9 above the
    // smallest LONG. The result is still the distance from the rectangle's top to the text's
    // bottom, -9 + 14 = 5.
    const Case cases[] = {
        {"wider than an int holds, broken at words", {kMin, 0, kMax, 40}, DT_WORDBREAK, kCell},
        {"bottom-aligned at the top of the range", {0, kMin, 40, kMin + 5}, DT_SINGLELINE | DT_BOTTOM, 5},
        {"measured at the right edge", {kMax - 5, 0, kMax, 10}, DT_SINGLELINE | DT_CALCRECT, kCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT r = c.rect;
        EXPECT_EQ(DrawText(dc, "ab", &r, c.format), c.wantHeight);
    }
    RECT edge{kMax - 5, 0, kMax, 10};
    DrawText(dc, "ab", &edge, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(edge.right, kMax) << "the measured rectangle stops at the end of the range";
    // Centred in the whole range, "ab" (14 wide, one cell high) lands 8 pixels above and left of 0.
    Clear();
    // The width is 4294967295, and (4294967295 - 14) / 2 = 2147483640; added to the smallest LONG
    // this gives -8. Only the part of the ink at or beyond 0 lands in the bitmap, which is why the
    // box starts at (0, 0) and ends at (5, 3).
    RECT all{kMin, kMin, kMax, kMax};
    DrawText(dc, "ab", &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(InkBox(), (RECT{0, 0, -8 + kAdvance + 6, -8 + 11}));
}

TEST_F(RasterText, ClipsToTheRectangleUnlessAskedNotTo) {
    SetBkMode(dc, TRANSPARENT);
    // Exactly two advances wide, while the six characters need 42 pixels.
    RECT r{10, 10, 24, 30};
    DrawText(dc, "abcdef", &r, DT_SINGLELINE);
    EXPECT_EQ(Ink(r, /*inside=*/false), 0);
    Clear();
    DrawText(dc, "abcdef", &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink(r, /*inside=*/false), 0);
}

TEST_F(RasterText, PrefixUnderlinesItsCharacterOnly) {
    SetBkMode(dc, TRANSPARENT);
    // The blocks fill rows 11 to 20, so red in row 22 can only come from an underline.
    const int underlineRow = 10 + 11 + 1;  // one below the baseline
    auto row = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += GetPixel(dc, x, underlineRow) == kRed;
        return n;
    };
    RECT r{10, 10, 150, 40};
    DrawText(dc, "a&bc", &r, DT_SINGLELINE);
    EXPECT_EQ(row(10, 10 + kAdvance), 0) << "nothing under a";
    // The underline covers the whole advance of 7 pixels, not just the 6 of the block.
    EXPECT_EQ(row(10 + kAdvance, 10 + 2 * kAdvance), kAdvance) << "under b";
    EXPECT_EQ(row(10 + 2 * kAdvance, 10 + 4 * kAdvance), 0) << "nothing under c";

    Clear();
    DrawText(dc, "a&bc", &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(row(0, kWidth), 0);
    Clear();
    DrawText(dc, "a&&bc", &r, DT_SINGLELINE);
    EXPECT_EQ(row(0, kWidth), 0);
}

}  // namespace
