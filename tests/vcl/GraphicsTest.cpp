// tests/vcl/GraphicsTest.cpp
// Fonts, pens and brushes, canvases and bitmaps on the headless window system.
#include "vcl/Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/TypInfo.h"
#include "win/System.h"

namespace {

// Every TEST_F gets its own headless window system. Locals of a test body are destroyed before
// TearDown, so their handles are released while the peer is still installed. The plain TEST cases
// run without this setup and keep to attributes, without asking for a handle.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override { win::InstallPeer(win::peer::MakeHeadlessPeer()); }
    void TearDown() override { win::ShutdownPeer(); }
};

// The colour a pixel of the screen's format holds for `color`.
TColor Rgb(TColor color) { return TColor(ColorToRGB(color)); }

// ---------------------------------------------------------------------------------------------
// TFont

TEST(FontSize, PointsAndPixelsConvertAt96PixelsPerInch) {
    struct Case {
        std::int16_t points, height;
    };
    // The height is the points times 96 / 72, rounded and negated: 10 gives 13.33 and so -13, 8
    // gives 10.67 and so -11. Going back, 13 * 72 / 96 = 9.75 rounds to 10 again, so these sizes
    // survive the round trip.
    for (const Case c : {Case{10, -13}, Case{12, -16}, Case{8, -11}, Case{9, -12}, Case{72, -96}}) {
        SCOPED_TRACE(c.points);
        TFont font;
        font.SetSize(c.points);
        EXPECT_EQ(font.Height(), c.height);
        TFont other;
        other.SetHeight(c.height);
        EXPECT_EQ(other.Size(), c.points);
    }
    TFont font;
    EXPECT_EQ(font.Size(), 10);  // the default height, -13
    font.SetHeight(16);          // a cell height gives a negative size, as on the platform
    // The sign is flipped in this direction too: 16 * 72 / 96 = 12, reported as -12.
    EXPECT_EQ(font.Size(), -12);
}

TEST(GraphicsObjects, SettersFireOnChangeOnlyOnARealChange) {
    struct Case {
        const char* name;
        std::function<void(TFont&, TPen&, TBrush&)> act;
        int want;  // OnChange calls of the three objects together
    };
    // Differs from a default font in both style and name, so assigning it shows that two changed
    // attributes are reported by a single OnChange.
    TFont bold;
    bold.SetStyle({fsBold});
    bold.SetName("Serif");
    const Case cases[] = {
        {"same name", [](TFont& f, TPen&, TBrush&) { f.SetName("System"); }, 0},
        {"new name", [](TFont& f, TPen&, TBrush&) { f.SetName("Serif"); }, 1},
        {"same size", [](TFont& f, TPen&, TBrush&) { f.SetSize(10); }, 0},
        {"new size", [](TFont& f, TPen&, TBrush&) { f.SetSize(12); }, 1},
        {"same height", [](TFont& f, TPen&, TBrush&) { f.SetHeight(-13); }, 0},
        {"same style", [](TFont& f, TPen&, TBrush&) { f.SetStyle({}); }, 0},
        {"new style",
         [](TFont& f, TPen&, TBrush&) {
             f.SetStyle({fsBold, fsItalic});
         },
         1},
        {"same colour", [](TFont& f, TPen&, TBrush&) { f.SetColor(clWindowText); }, 0},
        {"new pitch", [](TFont& f, TPen&, TBrush&) { f.SetPitch(fpFixed); }, 1},
        {"assign an equal font", [](TFont& f, TPen&, TBrush&) { f.Assign(TFont()); }, 0},
        {"assign two changes at once", [&](TFont& f, TPen&, TBrush&) { f.Assign(bold); }, 1},
        {"same pen",
         [](TFont&, TPen& p, TBrush&) {
             p.SetColor(clBlack);
             p.SetWidth(1);
             p.SetStyle(psSolid);
         },
         0},
        {"new pen width", [](TFont&, TPen& p, TBrush&) { p.SetWidth(2); }, 1},
        {"same brush",
         [](TFont&, TPen&, TBrush& b) {
             b.SetColor(clWhite);
             b.SetStyle(bsSolid);
         },
         0},
        {"clear brush", [](TFont&, TPen&, TBrush& b) { b.SetStyle(bsClear); }, 1},
        {"a colour makes a clear brush solid",
         [](TFont&, TPen&, TBrush& b) {
             // Two events: one for becoming clear, one for the colour. White is already the
             // brush's colour, so the second call counts only because it turns the style back to
             // solid.
             b.SetStyle(bsClear);
             b.SetColor(clWhite);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, as the "same" cases rely on the defaults: a System font of
        // 10 points in clWindowText, a solid black pen of width 1 and a solid white brush.
        TFont font;
        TPen pen;
        TBrush brush;
        int fired = 0;
        // One counter serves all three objects, so a change that wrongly fired on another object
        // would also be noticed. The handlers are attached after construction, which keeps the
        // initial values out of the count.
        font.OnChange = pen.OnChange = brush.OnChange = [&](TObject*) { ++fired; };
        c.act(font, pen, brush);
        EXPECT_EQ(fired, c.want);
    }
    // The table counts events only; this checks the style that the brush ends up with.
    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clWhite);
    EXPECT_EQ(brush.Style(), bsSolid);
}

TEST(FontName, IsCutToTheFaceFieldWithoutSplittingACharacter) {
    TFont font;
    // The face field has 32 bytes including the terminating zero, which leaves 31 for the name.
    font.SetName(std::string(40, 'a'));
    EXPECT_EQ(font.Name(), std::string(31, 'a'));
    // The two bytes of the accented letter would be the 31st and 32nd. A plain cut at 31 would
    // keep its first byte alone, which is invalid UTF-8, so the whole character goes and 30
    // letters remain.
    font.SetName(std::string(30, 'a') + "\xC3\xA9");  // "é" would end at byte 32
    EXPECT_EQ(font.Name(), std::string(30, 'a'));
}

TEST_F(Graphics, FontHandleFollowsTheAttributesAndIsRemadeAfterAChange) {
    TFont font;
    font.SetName("Serif");
    font.SetSize(12);
    HFONT first = font.Handle();
    EXPECT_EQ(font.Handle(), first);  // kept until a change
    LOGFONT lf;
    ASSERT_NE(GetObject(first, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_STREQ(lf.lfFaceName, "Serif");

    font.SetStyle({fsBold, fsUnderline});
    // Checked before Handle is asked for again: the change itself frees the old font, not the next
    // request. A handle taken from a TFont is therefore good only until an attribute changes.
    EXPECT_EQ(GetObjectType(first), 0);  // freed
    ASSERT_NE(GetObject(font.Handle(), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfItalic, 0);
}

TEST_F(Graphics, ClearPenAndBrushHandlesDrawNothing) {
    TPen pen;
    pen.SetStyle(psClear);
    LOGPEN lp;
    ASSERT_NE(GetObject(pen.Handle(), sizeof lp, &lp), 0);
    EXPECT_EQ(lp.lopnStyle, UINT(PS_NULL));
    TBrush brush;
    brush.SetColor(clBtnFace);
    LOGBRUSH lb;
    ASSERT_NE(GetObject(brush.Handle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, ColorToRGB(clBtnFace));  // a system colour, looked up
    // The clear style has to come after the colour, since setting a colour makes a clear brush
    // solid again.
    brush.SetStyle(bsClear);
    ASSERT_NE(GetObject(brush.Handle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_NULL);
}

// ---------------------------------------------------------------------------------------------
// TCanvas

// The font combo's TrueType mark: two overlapping letters T on a 12 × 12 bitmap.
void DrawT(TCanvas& canvas, int x, int y, TColor color) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Pen()->SetColor(color);
    // LineTo leaves out its end point. The top bar paints x to x + 6, and the corner at x + 7 is
    // painted by the next line, which starts there and covers rows y to y + 2.
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 7, y);
    canvas.LineTo(x + 7, y + 3);
    // Each entry is a start and an end point relative to (x, y), the end again left out: {1, 8, 6,
    // 8} paints columns 1 to 5 of row 8, the foot of the T.
    const int segments[][4] = {{0, 0, 0, 3}, {1, 0, 1, 1}, {6, 0, 6, 1},
                               {3, 0, 3, 8}, {4, 0, 4, 8}, {1, 8, 6, 8}};
    for (const auto& s : segments) {
        canvas.MoveTo(x + s[0], y + s[1]);
        canvas.LineTo(x + s[2], y + s[3]);
    }
}

void DrawTTMark(TCanvas& canvas, TColor back, TColor a, TColor b) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(back);
    // FillRect excludes the right and bottom edges, so 12 covers pixels 0 to 11, the whole bitmap.
    // On the second pass this also wipes out the first mark.
    canvas.FillRect(Rect(0, 0, 12, 12));
    DrawT(canvas, 0, 0, a);
    // Drawn last, so the second T wins where the two overlap: pixel (4, 3) lies on the stem of the
    // first and the top bar of the second, and is B in the expected picture.
    DrawT(canvas, 4, 3, b);
}

const char* const kTTMark[12] = {
    "AAAAAAAA....", "A..AA..A....", "A..AA..A....", "...ABBBBBBBB", "...AB..BB..B", "...AB..BB..B",
    "...AA..BB...", "...AA..BB...", ".AAAAA.BB...", ".......BB...", ".......BB...", ".....BBBBB..",
};

TEST_F(Graphics, CanvasDrawsTheTrueTypeMarkPixelForPixel) {
    struct Colours {
        TColor back, a, b;
    };
    TBitmap bitmap;
    bitmap.SetSize(12, 12);
    // The same bitmap twice: the second mark must use the new pen and brush, not the ones the
    // DC still had selected.
    for (const Colours c : {Colours{clWhite, clRed, clBlue}, Colours{clHighlight, clGray, clBlack}}) {
        SCOPED_TRACE(c.back);
        TCanvas& canvas = *bitmap.Canvas();
        DrawTTMark(canvas, c.back, c.a, c.b);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const char want = kTTMark[y][x];
                const TColor colour = want == 'A' ? c.a : want == 'B' ? c.b : c.back;
                // Pixel returns a real RGB value, while clHighlight is a system colour, so the
                // expected colour has to go through Rgb before the two can be equal.
                EXPECT_EQ(canvas.Pixel(x, y), Rgb(colour)) << "x " << x << ", y " << y << ": want " << want;
            }
    }
}

TEST_F(Graphics, ChangingAPenAfterDrawingFreesItsOldHandle) {
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.MoveTo(0, 0);
    // Drawing is what selects the black pen into the DC. Without it, the colour change below would
    // delete a pen that was never in use.
    canvas.LineTo(3, 0);
    HPEN old = canvas.Pen()->Handle();
    canvas.Pen()->SetColor(clRed);  // the old pen leaves the DC before it is deleted
    EXPECT_EQ(GetObjectType(old), 0);
    canvas.MoveTo(0, 1);
    canvas.LineTo(3, 1);
    EXPECT_EQ(canvas.Pixel(1, 0), Rgb(clBlack));
    EXPECT_EQ(canvas.Pixel(1, 1), Rgb(clRed));
}

// Counts the pixels of `colour` on a canvas.
int CountPixels(TCanvas& canvas, int width, int height, TColor colour) {
    // Each comparison adds 0 or 1. Width and height are exclusive limits and should not exceed the
    // image, since pixels outside it don't hold a colour.
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += canvas.Pixel(x, y) == Rgb(colour);
    return n;
}

TEST_F(Graphics, TextWithAClearBrushLeavesTheBackground) {
    struct Case {
        TBrushStyle style;
        bool wantBackgroundPainted;
    };
    for (const Case c : {Case{bsClear, false}, Case{bsSolid, true}}) {
        SCOPED_TRACE(int(c.style));
        TBitmap bitmap;
        bitmap.SetSize(60, 24);  // white
        TCanvas& canvas = *bitmap.Canvas();
        canvas.Font()->SetColor(clBlack);
        // The colour goes first: set after the style, it would turn the clear brush solid and the
        // bsClear case would paint a red background.
        canvas.Brush()->SetColor(clRed);
        canvas.Brush()->SetStyle(c.style);
        canvas.TextOut(2, 2, "Wm");
        EXPECT_GT(CountPixels(canvas, 60, 24, clBlack), 0);  // the text itself
        EXPECT_EQ(CountPixels(canvas, 60, 24, clRed) > 0, c.wantBackgroundPainted);
        EXPECT_EQ(canvas.Pixel(0, 0), Rgb(clWhite));  // outside the text cell
    }
}

// ---------------------------------------------------------------------------------------------
// TBitmap

TEST_F(Graphics, BitmapResizeKeepsTheOverlappingPixels) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    // One side alone is remembered but gives no image; the bitmap stays empty until the height is
    // set too, and then starts out white.
    bitmap.SetWidth(4);  // no image without a height yet
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetHeight(4);
    ASSERT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitmap.Canvas()->Pixel(3, 3), Rgb(clWhite));
    bitmap.Canvas()->SetPixel(1, 1, clRed);
    bitmap.Canvas()->SetPixel(3, 3, clBlue);

    // A resize builds a new image and frees this one, so a handle taken earlier is dead afterwards
    // and has to be fetched again.
    HBITMAP before = bitmap.Handle();
    bitmap.SetSize(8, 6);
    EXPECT_EQ(GetObjectType(before), 0);
    EXPECT_EQ(bitmap.Width(), 8);
    EXPECT_EQ(bitmap.Height(), 6);
    TCanvas& canvas = *bitmap.Canvas();
    EXPECT_EQ(canvas.Pixel(1, 1), Rgb(clRed));
    EXPECT_EQ(canvas.Pixel(3, 3), Rgb(clBlue));
    EXPECT_EQ(canvas.Pixel(7, 5), Rgb(clWhite));  // new area

    // Shrinking cuts from the right and bottom. Pixel (1, 1) is now the last one and keeps its
    // red, while (2, 2) is outside and reads as CLR_INVALID.
    bitmap.SetSize(2, 2);
    EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), Rgb(clRed));
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 2), TColor(CLR_INVALID));
    EXPECT_THROW(bitmap.SetWidth(-1), EInvalidOperation);
}

TEST_F(Graphics, BitmapSetHandleTakesOverAndFreesTheOldImage) {
    // Lives outside the block so that the handle can still be queried after its bitmap is gone.
    HBITMAP kept = nullptr;
    {
        TBitmap bitmap;
        bitmap.SetSize(4, 4);
        bitmap.Canvas()->SetPixel(0, 0, clRed);  // the old image is in the canvas's DC now
        HBITMAP old = bitmap.Handle();
        // Two columns by three rows at 32 bits each. Green sits in the middle byte, so the value
        // equals clLime whether red or blue comes first in the pixel.
        const std::uint32_t green[2 * 3] = {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00};
        HBITMAP replacement = CreateBitmap(2, 3, 1, 32, green);
        ASSERT_NE(replacement, nullptr);
        // From here on the bitmap owns the replacement and the test must not delete it. The old
        // image has to leave the canvas's DC before it can be freed.
        bitmap.SetHandle(replacement);
        EXPECT_EQ(GetObjectType(old), 0);
        EXPECT_EQ(bitmap.Handle(), replacement);
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 3);
        EXPECT_EQ(bitmap.Canvas()->Pixel(1, 2), Rgb(clLime));  // the canvas draws on the new image

        kept = bitmap.Handle();
        // Freeing the old image without comparing the handles first would destroy the very image
        // that is being set.
        bitmap.SetHandle(kept);  // the same image again: nothing freed
        EXPECT_EQ(GetObjectType(kept), OBJ_BITMAP);
    }
    EXPECT_EQ(GetObjectType(kept), 0);  // the bitmap freed it with itself

    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromResourceName(HInstance, "NO_SUCH_BITMAP"), EResNotFound);
    EXPECT_TRUE(bitmap.Empty());
}

TEST_F(Graphics, TransparentColorIsTheBottomLeftPixel) {
    TBitmap bitmap;
    bitmap.SetSize(3, 3);
    // With a height of 3 the bottom-left pixel is (0, 2). The other two marked corners have
    // different colours, so taking the wrong corner would show.
    bitmap.Canvas()->SetPixel(0, 2, clLime);
    bitmap.Canvas()->SetPixel(0, 0, clRed);
    bitmap.Canvas()->SetPixel(2, 2, clBlue);
    EXPECT_EQ(bitmap.TransparentColor(), clLime);
}

TEST_F(Graphics, TransparentDrawLeavesTheDestinationWhereTheSourceHasItsColour) {
    struct Case {
        bool transparent;
        TColor wantAtTransparentPixel;  // of the source's top-right pixel, which has that colour
    };
    for (const Case c : {Case{false, clLime}, Case{true, clYellow}}) {
        SCOPED_TRACE(c.transparent);
        TBitmap source;
        source.SetSize(2, 2);
        source.Canvas()->SetPixel(0, 0, clRed);
        // Same colour as the bottom-left pixel, which defines transparency, so this pixel has to
        // be left out too and not just the corner itself.
        source.Canvas()->SetPixel(1, 0, clLime);
        source.Canvas()->SetPixel(0, 1, clLime);  // bottom left: the transparent colour
        source.Canvas()->SetPixel(1, 1, clBlue);
        source.SetTransparent(c.transparent);

        TBitmap target;
        target.SetSize(4, 4);
        TCanvas& canvas = *target.Canvas();
        canvas.Brush()->SetColor(clYellow);
        canvas.FillRect(Rect(0, 0, 4, 4));
        // Source pixel (x, y) lands on (x + 1, y + 1): the lime ones at (1, 0) and (0, 1) go to
        // (2, 1) and (1, 2). Opaque drawing copies the lime there, transparent drawing leaves the
        // yellow. (3, 3) is beyond the 2 × 2 source and stays yellow in both cases.
        canvas.Draw(1, 1, source);
        EXPECT_EQ(canvas.Pixel(1, 1), Rgb(clRed));
        EXPECT_EQ(canvas.Pixel(2, 1), Rgb(c.wantAtTransparentPixel));
        EXPECT_EQ(canvas.Pixel(1, 2), Rgb(c.wantAtTransparentPixel));
        EXPECT_EQ(canvas.Pixel(2, 2), Rgb(clBlue));
        EXPECT_EQ(canvas.Pixel(3, 3), Rgb(clYellow));
    }
}

TEST_F(Graphics, AssignCopiesTheImage) {
    TBitmap source;
    source.SetSize(3, 2);
    source.Canvas()->SetPixel(2, 1, clRed);
    TBitmap copy;
    // The copy gets an image and a handle of its own. If both shared one handle, painting on the
    // source would show in the copy.
    copy.Assign(source);
    EXPECT_NE(copy.Handle(), source.Handle());
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Canvas()->Pixel(2, 1), Rgb(clRed));
    source.Canvas()->SetPixel(2, 1, clBlue);  // the copy has its own pixels
    EXPECT_EQ(copy.Canvas()->Pixel(2, 1), Rgb(clRed));
}

// ---------------------------------------------------------------------------------------------
// Published properties

class NoContext : public TReadContext {
public:
    // Font, pen and brush properties are plain values and need no form around them. Throwing makes
    // a test fail if reading one ever asks for the root.
    TComponent& Root() override { throw std::logic_error("no root"); }
    std::any BindMethod(std::string_view) override { return {}; }
    void ResolveLater(std::string, std::function<void(TComponent*)>) override {}
};

TEST(GraphicsProperties, FontStoresColourHeightAndNameAlwaysAndReadsASize) {
    // FindClassInfo finds only registered classes, so this has to come first.
    RegisterStandardClasses();
    const TClassInfo* info = FindClassInfo("TFont");
    ASSERT_NE(info, nullptr);
    TFont font;
    std::vector<std::string> stored;
    // A property may have no writer, hence the first test. A writer returns an empty result for a
    // value that needn't be stored. Even on an untouched font, Color, Height and Name are written,
    // while Size is not, as it follows from Height.
    for (const TPropInfo* p : info->AllProperties())
        if (p->write && p->write(font)) stored.push_back(p->name);
    EXPECT_EQ(stored, (std::vector<std::string>{"Color", "Height", "Name"}));
    EXPECT_EQ(*info->FindProperty("Color")->write(font), TPropValue::Ident("clWindowText"));

    NoContext context;
    // Reading goes through the same conversion as SetSize: 12 points are stored as a height of
    // -16.
    info->FindProperty("Size")->read(font, TPropValue::Int(12), context);
    EXPECT_EQ(font.Height(), -16);
    info->FindProperty("Style")->read(font, TPropValue::SetOf({"fsBold", "fsStrikeOut"}), context);
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsStrikeOut}));
    EXPECT_EQ(*info->FindProperty("Style")->write(font), TPropValue::SetOf({"fsBold", "fsStrikeOut"}));

    TPen pen;
    const TClassInfo* penInfo = FindClassInfo("TPen");
    ASSERT_NE(penInfo, nullptr);
    // Unlike the font, an untouched pen stores nothing at all, so every writer has to return an
    // empty result.
    for (const TPropInfo* p : penInfo->AllProperties())
        EXPECT_FALSE(p->write(pen)) << p->name;  // all defaults
    penInfo->FindProperty("Style")->read(pen, TPropValue::Ident("psClear"), context);
    EXPECT_EQ(pen.Style(), psClear);
    TBrush brush;
    FindClassInfo("TBrush")->FindProperty("Style")->read(brush, TPropValue::Ident("bsClear"), context);
    EXPECT_EQ(*FindClassInfo("TBrush")->FindProperty("Style")->write(brush), TPropValue::Ident("bsClear"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TControlCanvas

TEST_F(Graphics, ControlCanvasOfAWindowlessControlIsMovedToItAndClipped) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 60, 40);
    ShowWindow(parent.Handle(), SW_SHOWNA);  // a hidden window clips everything away
    TGraphicControl child(nullptr);
    child.SetParent(&parent);
    // The child covers columns 10 to 29 and rows 5 to 14 of its parent. It has no window of its
    // own, so its canvas has to draw on the parent's, shifted by (10, 5) and clipped to that area.
    child.SetBounds(10, 5, 20, 10);
    TControlCanvas canvas;
    canvas.SetControl(&child);
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(-100, -100, 100, 100));  // clipped to the child
    canvas.Brush()->SetColor(clBlue);
    // Drawn at (0, 0) in the child's coordinates, which is (10, 5) in the parent's, where the blue
    // probe below looks for it.
    canvas.FillRect(Rect(0, 0, 1, 1));  // the child's own origin

    // A second canvas on the parent reads the result in parent coordinates, without the child's
    // shift and clipping.
    TControlCanvas whole;
    whole.SetControl(&parent);
    struct Probe {
        int x, y;
        TColor want;
    };
    // The child's first pixel, its neighbour, and its last pixel: 10 + 20 - 1 = 29 and 5 + 10 - 1
    // = 14.
    for (const Probe p : {Probe{10, 5, clBlue}, Probe{11, 5, clRed}, Probe{29, 14, clRed}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(whole.Pixel(p.x, p.y), Rgb(p.want));
    }
    // One pixel to the left, right and below the child, and the parent's corner. The oversized red
    // fill would have reached them all without clipping.
    for (const Probe p :
         {Probe{9, 5, clRed}, Probe{30, 14, clRed}, Probe{29, 15, clRed}, Probe{0, 0, clRed}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_NE(whole.Pixel(p.x, p.y), Rgb(p.want));
    }
}

TEST_F(Graphics, ControlCanvasLetsGoOfADestroyedWindow) {
    TWinControl control(nullptr);
    control.SetBounds(0, 0, 20, 20);
    ShowWindow(control.Handle(), SW_SHOWNA);
    TControlCanvas canvas;
    canvas.SetControl(&control);
    canvas.SetPixel(1, 1, clRed);
    ASSERT_TRUE(canvas.HandleAllocated());
    // The canvas must notice this without being told by the test. A DC kept from the old window
    // would be invalid, and the next drawing call would go nowhere.
    control.RecreateWnd();  // the old window's DCs are released with it
    EXPECT_FALSE(canvas.HandleAllocated());
    // Drawing fetches a DC on demand, so no second SetControl is needed after the window was
    // recreated.
    canvas.SetPixel(2, 2, clLime);  // a DC of the new window
    EXPECT_TRUE(canvas.HandleAllocated());
    EXPECT_EQ(canvas.Pixel(2, 2), Rgb(clLime));
    canvas.SetControl(nullptr);
    EXPECT_FALSE(canvas.HandleAllocated());
    EXPECT_THROW(canvas.Pixel(0, 0), EInvalidOperation);  // nothing to draw on

    // A windowless control borrows its parent's window. With no parent there is no DC to be had,
    // so the canvas throws just as it does with no control.
    TGraphicControl orphan(nullptr);
    canvas.SetControl(&orphan);
    EXPECT_THROW(canvas.Pixel(0, 0), EInvalidOperation);  // no parent window
}
