// tests/win/DrawingTest.cpp
// Lines, shapes, fills and blits on memory bitmaps, pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/Windows.h"

namespace {

constexpr COLORREF kA = RGB(128, 128, 128);
// Black is also the colour of the pen a new DC starts with, so tests that draw without selecting a
// pen expect this colour.
constexpr COLORREF kB = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);

// A memory DC holding a bitmap of its own, freed with it.
class Canvas {
public:
    // The bitmap replaces the one a new memory DC starts with, and that one is kept for the
    // destructor. The closing fill gives each pixel a known colour, so no test relies on what a
    // new bitmap contains.
    Canvas(int w, int h, COLORREF fill = kBack) : FWidth(w), FHeight(h) {
        FDc = CreateCompatibleDC(nullptr);
        FBitmap = CreateCompatibleBitmap(FDc, w, h);
        FOld = SelectObject(FDc, FBitmap);
        Fill(fill);
    }
    // The order matters: the bitmap is taken out of the DC first, so that deleting it frees it at
    // once.
    ~Canvas() {
        SelectObject(FDc, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDc);
    }
    HDC dc() const { return FDc; }
    HBITMAP bitmap() const { return FBitmap; }
    void Fill(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        // These are logical coordinates, so the fill covers the whole bitmap only while the
        // viewport origin and the clip are untouched.
        RECT r{0, 0, FWidth, FHeight};
        FillRect(FDc, &r, b);
        DeleteObject(b);
    }
    // One character per pixel: the letter of the colour in `names`, '?' for any other.
    std::vector<std::string> Rows(const std::vector<std::pair<char, COLORREF>>& names) const {
        std::vector<std::string> rows;
        for (int y = 0; y < FHeight; ++y) {
            std::string row;
            for (int x = 0; x < FWidth; ++x) {
                // Also reads logical coordinates. Under a clip or a moved origin some reads give
                // CLR_INVALID and print as '?', so such state should be undone before calling
                // this.
                const COLORREF c = GetPixel(FDc, x, y);
                char ch = '?';
                // The search does not stop at a match: if two letters share a colour, the later
                // one wins.
                for (const auto& [n, v] : names)
                    if (v == c) ch = n;
                row += ch;
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    int FWidth, FHeight;
    HDC FDc;
    HBITMAP FBitmap;
    HGDIOBJ FOld;
};

// Outlines the T from strokes that each stop one pixel short of their end point. The first LineTo
// paints x + 0 to x + 6, and the corner at x + 7 is painted as the start of the next stroke;
// likewise {1, 8, 6, 8} paints the five pixels 1 to 5 of the foot.
void DrawT(HDC dc, int x, int y, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 7, y);
    LineTo(dc, x + 7, y + 3);
    const int segments[][4] = {{0, 0, 0, 3}, {1, 0, 1, 1}, {6, 0, 6, 1},
                               {3, 0, 3, 8}, {4, 0, 4, 8}, {1, 8, 6, 8}};
    for (const auto& s : segments) {
        MoveToEx(dc, x + s[0], y + s[1], nullptr);
        LineTo(dc, x + s[2], y + s[3]);
    }
    // The pen goes out of the DC before it is deleted, otherwise its release would wait until the
    // DC lets it go.
    SelectObject(dc, old);
    DeleteObject(pen);
}

TEST(LineTo, TheTwoTsOfTheTrueTypeMarkPaintExactlyTheirPixels) {
    Canvas c(12, 12);
    DrawT(c.dc(), 0, 0, kA);
    // Drawn second, so its black pixels replace grey ones where the two overlap, as in row 3. Its
    // far edges fall on 4 + 7 = 11 and 3 + 8 = 11, the last column and row of the canvas.
    DrawT(c.dc(), 4, 3, kB);
    const std::vector<std::string> want = {
        "AAAAAAAA....", "A..AA..A....", "A..AA..A....", "...ABBBBBBBB", "...AB..BB..B", "...AB..BB..B",
        "...AA..BB...", "...AA..BB...", ".AAAAA.BB...", ".......BB...", ".......BB...", ".....BBBBB..",
    };
    EXPECT_EQ(c.Rows({{'A', kA}, {'B', kB}, {'.', kBack}}), want);
}

TEST(LineTo, StopsBeforeTheEndPointInEveryDirectionAndMovesThePen) {
    struct Case {
        POINT from, to;
        std::vector<POINT> painted;
    };
    // The painted points are listed in drawing order, start included and end left out. The last
    // case has no length and must paint nothing at all.
    const Case cases[] = {
        {{1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
        {{4, 2}, {1, 2}, {{4, 2}, {3, 2}, {2, 2}}},
        {{2, 4}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& k : cases) {
        Canvas c(6, 6);
        MoveToEx(c.dc(), k.from.x, k.from.y, nullptr);
        LineTo(c.dc(), k.to.x, k.to.y);
        std::vector<POINT> got;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (GetPixel(c.dc(), x, y) == kB) got.push_back({x, y});
        // The scan above collects pixels row by row, while the leftward and upward cases list them
        // backwards, so the expected points are put into scan order first.
        auto sorted = k.painted;
        std::sort(sorted.begin(), sorted.end(),
                  [](POINT a, POINT b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        EXPECT_EQ(got, sorted) << "from " << k.from.x << "," << k.from.y << " to " << k.to.x << "," << k.to.y;
        POINT pos;
        // MoveToEx hands back the position it replaces, which is how the pen is read here. It must
        // stand on the end point although that pixel was not painted.
        MoveToEx(c.dc(), 0, 0, &pos);
        EXPECT_EQ(pos, k.to);
    }
}

TEST(Rectangle, OutlinesWithThePenAndFillsInsideWithTheBrush) {
    Canvas c(6, 5);
    HBRUSH brush = CreateSolidBrush(kA);
    // Only the brush is replaced; the outline comes from the DC's initial black pen.
    HGDIOBJ old = SelectObject(c.dc(), brush);
    Rectangle(c.dc(), 1, 1, 5, 5);
    // The right and bottom edges are exclusive: from 1 to 5 the shape covers pixels 1 to 4, of
    // which the outline takes 1 and 4 and the brush 2 and 3.
    const std::vector<std::string> want = {"......", ".BBBB.", ".BAAB.", ".BAAB.", ".BBBB."};
    EXPECT_EQ(c.Rows({{'A', kA}, {'B', kB}, {'.', kBack}}), want);

    // Without a pen, the fill covers the rectangle less its right and bottom pixel.
    c.Fill(kBack);
    // The missing outline is not filled over: the same coordinates now cover pixels 1 to 3, a 3 by
    // 3 block.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 1, 1, 5, 5);
    EXPECT_EQ(c.Rows({{'A', kA}, {'.', kBack}}),
              (std::vector<std::string>{"......", ".AAA..", ".AAA..", ".AAA..", "......"}));

    // Without a brush, only the outline.
    c.Fill(kBack);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(c.dc(), 0, 0, 4, 3);
    EXPECT_EQ(c.Rows({{'B', kB}, {'.', kBack}}),
              (std::vector<std::string>{"BBBB..", "B..B..", "BBBB..", "......", "......"}));
    SelectObject(c.dc(), old);
    DeleteObject(brush);
}

TEST(FillRect, ExcludesTheRightAndBottomEdgesAndTakesSystemColourIndexes) {
    Canvas c(5, 4);
    RECT r{1, 1, 4, 3};
    // FillRect accepts a system colour index in place of a brush handle. The added 1 keeps index 0
    // distinct from a null handle.
    EXPECT_EQ(FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1))), 1);
    const COLORREF face = RGB(192, 192, 192);
    EXPECT_EQ(c.Rows({{'F', face}, {'.', kBack}}),
              (std::vector<std::string>{".....", ".FFF.", ".FFF.", "....."}));
    RECT empty{3, 3, 1, 1};
    FillRect(c.dc(), &empty, GetStockObject(BLACK_BRUSH));  // inverted: nothing
    EXPECT_EQ(c.Rows({{'F', face}, {'.', kBack}})[3], ".....");
    // The rectangle is valid here; it is the null brush that makes the call report 0.
    EXPECT_EQ(FillRect(c.dc(), &r, GetStockObject(NULL_BRUSH)), 0);
}

TEST(Ellipse, IsSymmetricAndInscribedInItsRectangle) {
    Canvas c(9, 7);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    Ellipse(c.dc(), 0, 0, 9, 7);
    const auto rows = c.Rows({{'B', kB}, {'.', kBack}});
    // A row equal to its own reverse is symmetric from left to right.
    for (const std::string& row : rows) EXPECT_EQ(row, std::string(row.rbegin(), row.rend()));
    EXPECT_EQ(rows.front(), rows.back());
    // With a height of 7 there is a single middle row, 3, where the shape reaches its full width
    // of 9.
    EXPECT_EQ(rows[3], "BBBBBBBBB");  // the middle row touches both sides
    EXPECT_EQ(rows[0][0], '.');       // corners stay out
}

TEST(Drawing, ViewportOriginAndClipMoveAndLimitEverything) {
    Canvas c(6, 6);
    const int saved = SaveDC(c.dc());
    SetViewportOrgEx(c.dc(), 2, 1, nullptr);
    IntersectClipRect(c.dc(), 0, 0, 2, 2);  // logical: device (2,1)-(4,3)
    // Reaches past the clip on all four sides, so the painted area is decided by the clip alone.
    RECT all{-10, -10, 10, 10};
    FillRect(c.dc(), &all, GetStockObject(BLACK_BRUSH));
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    // The box comes back in logical coordinates, so it reads from 0, 0 even though the device area
    // starts at 2, 1.
    EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), kB);
    EXPECT_EQ(GetPixel(c.dc(), 2, 0), CLR_INVALID);  // outside the clip
    // Must come before Rows, which reads from logical 0, 0: with the origin and clip still in
    // force it would look at shifted pixels and get CLR_INVALID for the rest.
    RestoreDC(c.dc(), saved);
    EXPECT_EQ(c.Rows({{'B', kB}, {'.', kBack}}),
              (std::vector<std::string>{"......", "..BB..", "..BB..", "......", "......", "......"}));
}

TEST(Drawing, SaveDcRestoresObjectsColoursOriginAndClip) {
    Canvas c(4, 4);
    const int saved = SaveDC(c.dc());
    HPEN pen = CreatePen(PS_SOLID, 1, kA);
    SelectObject(c.dc(), pen);
    SetTextColor(c.dc(), kA);
    SetViewportOrgEx(c.dc(), 3, 3, nullptr);
    IntersectClipRect(c.dc(), 0, 0, 1, 1);
    // Goes back to the saved state in one call and puts the initial pen back, which also takes the
    // grey pen out of the DC so that it can be deleted below.
    EXPECT_TRUE(RestoreDC(c.dc(), saved));
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
    RECT box;
    GetClipBox(c.dc(), &box);
    // The box spans the whole bitmap again, which shows both the clip and the origin restored; a
    // leftover origin of 3, 3 would shift it.
    EXPECT_EQ(box, (RECT{0, 0, 4, 4}));
    EXPECT_FALSE(RestoreDC(c.dc(), saved));  // already popped
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Drawing, FarCoordinatesAndHugeSizesAreClippedQuickly) {
    Canvas c(8, 8);
    // The line spans 4,000,000,000 pixels, more than a 32-bit int holds, so its length must be
    // computed in a wider type and only the visible part walked.
    MoveToEx(c.dc(), -2000000000, 4, nullptr);
    EXPECT_TRUE(LineTo(c.dc(), 2000000000, 4));
    EXPECT_EQ(c.Rows({{'B', kB}, {'.', kBack}})[4], "BBBBBBBB");
    // A diagonal with equal steps in x and y has to pass exactly through 5, 5 even though it
    // starts far outside the canvas.
    MoveToEx(c.dc(), -32767, -32767, nullptr);
    LineTo(c.dc(), 32767, 32767);
    EXPECT_EQ(GetPixel(c.dc(), 5, 5), kB);
    EXPECT_TRUE(Rectangle(c.dc(), -2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_TRUE(Ellipse(c.dc(), -2000000000, -2000000000, 2000000000, 2000000000));
    const POINT poly[] = {{-2000000000, 0}, {2000000000, 0}, {0, 2000000000}};
    EXPECT_TRUE(Polygon(c.dc(), poly, 3));
    // Source and destination are the same DC, and the offset plus the size has to be clipped
    // without overflowing.
    EXPECT_TRUE(BitBlt(c.dc(), -2000000000, -2000000000, 2147483647, 2147483647, c.dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(c.dc(), 0, 0, 2000000000, 8, c.dc(), 0, 0, 1, 1, SRCCOPY));
    // Points outside the bitmap are reported as CLR_INVALID for writing as for reading.
    EXPECT_EQ(SetPixel(c.dc(), 100000, 3, kA), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc(), -1, 0), CLR_INVALID);
}

TEST(LineTo, AWidePenPaintsItsSquareAtEveryStepAndAnyWidthStaysCheap) {
    Canvas c(8, 6);
    HPEN pen = CreatePen(PS_DASH, 3, kA);  // wider than one pixel: solid
    HGDIOBJ old = SelectObject(c.dc(), pen);
    MoveToEx(c.dc(), 1, 1, nullptr);
    // The line steps through (1,1), (2,1), (3,2), (4,2) and (5,3), and each step paints a 3 by 3
    // square around itself. The end point (6,3) is left out, so column 7 stays clear.
    LineTo(c.dc(), 6, 3);
    EXPECT_EQ(
        c.Rows({{'A', kA}, {'.', kBack}}),
        (std::vector<std::string>{"AAAA....", "AAAAAA..", "AAAAAAA.", "..AAAAA.", "....AAA.", "........"}));
    // A pen as wide as an int holds covers the canvas without visiting the pixels it misses.
    SelectObject(c.dc(), old);
    DeleteObject(pen);
    // Half this width is about 1.07 billion; added to a coordinate of 2 billion it exceeds an int,
    // so the covered span needs wider arithmetic as well.
    pen = CreatePen(PS_SOLID, 2147483647, kB);
    SelectObject(c.dc(), pen);
    MoveToEx(c.dc(), -2000000000, 100, nullptr);
    EXPECT_TRUE(LineTo(c.dc(), 2000000000, -100));
    for (const std::string& row : c.Rows({{'B', kB}})) EXPECT_EQ(row, "BBBBBBBB");
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}

TEST(BitBlt, CopiesOpaquelyOrLeavesTheTransparentColourOut) {
    // With the two pixels set below, the source reads AWA in its first row and AAR in its second.
    Canvas src(3, 2, kA);
    SetPixel(src.dc(), 1, 0, kBack);
    SetPixel(src.dc(), 2, 1, RGB(255, 0, 0));
    Canvas dst(5, 3, kB);
    EXPECT_TRUE(BitBlt(dst.dc(), 1, 1, 3, 2, src.dc(), 0, 0, SRCCOPY));
    const COLORREF red = RGB(255, 0, 0);
    const std::vector<std::pair<char, COLORREF>> names = {{'A', kA}, {'B', kB}, {'W', kBack}, {'R', red}};
    EXPECT_EQ(dst.Rows(names), (std::vector<std::string>{"BBBBB", "BAWAB", "BAARB"}));

    dst.Fill(kB);
    // Source pixels that equal kBack are skipped, so the black underneath shows where the plain
    // copy above put white.
    EXPECT_TRUE(TransparentBlt(dst.dc(), 1, 1, 3, 2, src.dc(), 0, 0, 3, 2, kBack));
    EXPECT_EQ(dst.Rows(names), (std::vector<std::string>{"BBBBB", "BABAB", "BAARB"}));

    // Stretched twice as wide, each source pixel covers two.
    dst.Fill(kB);
    // Only the source pixels A and W are taken, giving AAWW; the fifth column lies outside the
    // target and keeps its black.
    StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Rows(names)[0], "AAWWB");
}

TEST(BitBlt, RasterOperationsCombineSourceDestinationAndBrush) {
    struct Case {
        DWORD rop;
        COLORREF want;
    };
    // The three colours differ in bits of each channel, so the operations give distinguishable
    // results: s & d is 30 0C 33 and s ^ d is CC 33 CC, in red, green, blue order.
    const COLORREF s = RGB(0xF0, 0x0F, 0x33), d = RGB(0x3C, 0x3C, 0xFF), p = RGB(0x12, 0x34, 0x56);
    // Inverting a COLORREF also sets its unused top byte, so the expected values are masked to 24
    // bits to match what GetPixel returns.
    const Case cases[] = {
        {SRCCOPY, s},
        {SRCAND, s & d},
        {SRCPAINT, s | d},
        {SRCINVERT, s ^ d},
        {NOTSRCCOPY, ~s & 0xFFFFFF},
        {PATCOPY, p},
        {PATINVERT, p ^ d},
        {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    Canvas src(1, 1, s);
    for (const Case& k : cases) {
        // A new destination for each case, because the blit overwrites the colour the next
        // operation has to start from.
        Canvas dst(1, 1, d);
        HBRUSH brush = CreateSolidBrush(p);
        SelectObject(dst.dc(), brush);
        EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, k.rop)) << std::hex << k.rop;
        EXPECT_EQ(GetPixel(dst.dc(), 0, 0), k.want) << std::hex << k.rop;
        // Takes the brush out of the DC first, so that the delete frees it at once.
        SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
    Canvas dst(1, 1);
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));      // needs a source
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 0x00123456));  // unknown operation
}

TEST(DrawFocusRect, DrawnTwiceLeavesNoTrace) {
    Canvas c(7, 5);
    RECT r{1, 1, 6, 5};
    DrawFocusRect(c.dc(), &r);
    const auto once = c.Rows({{'.', kBack}, {'X', kB}});
    EXPECT_NE(once, c.Rows({{'.', kB}, {'X', kBack}}));
    EXPECT_EQ(once[0], ".......");
    // The second call inverts the same pixels again, which brings back their first colours; this
    // is how a focus rectangle is erased without redrawing what is under it.
    DrawFocusRect(c.dc(), &r);
    for (const std::string& row : c.Rows({{'.', kBack}})) EXPECT_EQ(row, ".......");
}

TEST(GdiObjects, SelectReturnsThePreviousObjectOfItsKind) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A new DC starts with stock objects, and asking for the same stock object again gives the
    // same handle, so handles can be compared directly.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    HPEN pen = CreatePen(PS_SOLID, 1, kA);
    HBRUSH brush = CreateSolidBrush(kA);
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    // The return value shows that pen has left the DC, which is why deleting it below invalidates
    // the handle immediately.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), pen);
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    LOGPEN lp;
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnColor, kA);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0);
    // A selected object is freed only when its DC lets it go.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetObjectType(brush), 0);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, InvalidHandlesFailCleanly) {
    // Neither value came from a create call; they stand for handles a program made up or kept too
    // long.
    HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(std::uintptr_t(0xDEAD0));
    HDC badDc = reinterpret_cast<HDC>(std::uintptr_t(0xBEEF0));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, bogus), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(badDc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(DeleteObject(bogus));
    EXPECT_FALSE(DeleteObject(nullptr));
    // Deleting a stock object reports success but has no effect, so shared code may delete handles
    // without asking where they came from.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);  // stock objects stay
    EXPECT_FALSE(LineTo(badDc, 1, 1));
    EXPECT_FALSE(Rectangle(badDc, 0, 0, 1, 1));
    EXPECT_EQ(FillRect(dc, nullptr, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_FALSE(Polyline(dc, nullptr, 3));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, badDc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(badDc, 0, 0), CLR_INVALID);
    EXPECT_FALSE(DeleteDC(badDc));
    EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 5), nullptr);
    // 2^20 by 2^20 is 2^40 pixels, a product that also overflows 32 bits, so the size must be
    // checked before it is multiplied out in an int.
    EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    // The handle is stale from here on: a second delete and further use are refused.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SaveDC(dc), 0);
}

TEST(GdiObjects, ABitmapIsInOneMemoryDcAtATime) {
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 12, 12);
    EXPECT_NE(SelectObject(a, bmp), nullptr);
    // The bitmap is still in the first DC, so the second one refuses it and returns null.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    BITMAP info;
    ASSERT_EQ(GetObject(bmp, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 12);
    EXPECT_EQ(info.bmHeight, 12);
    DeleteDC(a);  // lets it go
    EXPECT_NE(SelectObject(b, bmp), nullptr);
    // Deleting the DC releases the bitmap, so the delete that follows is not postponed.
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(bmp));
}

}  // namespace
