// tests/vcl/PanelTest.cpp
// The panel: docking inside its bevels and border, the pixels of its bevels, its caption's
// alignment, and setters that repaint only on a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "support/HeadlessApp.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

// Builds panels on a headless form and checks where an aligned child docks, which colour single
// pixels of the painted panel have, and whether a setter causes a repaint. Tables of cases drive
// the docking and bevel tests, with a new HeadlessApp for each case so that nothing carries over.
// Layout is read from the child's bounds, while painting is read from a snapshot of the form
// through ColorAt. The insets both rely on are the border width plus the bevel width for each
// bevel that is not bvNone.
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Counts the calls of Paint and still lets TPanel draw, so the panel behaves as usual while the
// repaint test watches it.
class CountingPanel : public TPanel {
public:
    using TPanel::TPanel;
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        TPanel::Paint();
    }
};

// Owner and parent are separate: a child docked in another panel is still owned by the form, while
// its bounds are relative to that panel.
TPanel* AddPanel(TWinControl& parent, TComponent& owner, const TRect& bounds) {
    auto* p = new TPanel(&owner);
    p->SetBoundsRect(bounds);
    p->SetParent(&parent);
    return p;
}

// Takes a point in the control's client area to the screen and back into the form's client area,
// where the snapshot has its origin. For a panel at (10, 10) without a frame, (0, 0) reads image
// pixel (10, 10); with a single frame it reads (11, 11).
COLORREF ColorAt(const win::Framebuffer& image, TForm& form, TControl& control, int x, int y) {
    const TPoint screen = control.ClientToScreen(TPoint{x, y});
    const TPoint origin = form.ClientOrigin();
    return win::ColorRefFromPixel(image.At(screen.x - origin.x, screen.y - origin.y));
}

struct DockCase {
    const char* name;
    TPanelBevel outer, inner;
    int bevelWidth, borderWidth;
    TBorderStyle borderStyle;
    int width, height;
    TRect wantChild;  // left, top, right, bottom in the panel's client area
};
// Third case: 2 + 2 for the bevels and 3 for the border give 7, so 100 by 50 leaves 7, 7, 93, 43.
// Fourth case: the frame first cuts the client area to 202 by 57, then 1 + 1 + 4 = 6 is taken from
// each side, leaving 196 and 51. In the first, the bevel width of 1 does not count because both
// bevels are bvNone.
const DockCase kDockCases[] = {
    {"the demo's Panel1: no bevel, border 8", bvNone, bvNone, 1, 8, bsNone, 531, 232, {8, 8, 523, 224}},
    {"a new panel: the raised bevel", bvRaised, bvNone, 1, 0, bsNone, 185, 41, {1, 1, 184, 40}},
    {"both bevels 2 wide and a border of 3", bvRaised, bvLowered, 2, 3, bsNone, 100, 50, {7, 7, 93, 43}},
    {"the colour grid's panel, single frame", bvRaised, bvLowered, 1, 4, bsSingle, 204, 59, {6, 6, 196, 51}},
    {"a frame wider than the panel leaves nothing",
     bvRaised,
     bvRaised,
     1,
     30,
     bsNone,
     40,
     20,
     {32, 32, 32, 32}},
};

TEST(PanelLayout, AlignedChildDocksInsideBevelsAndBorder) {
    for (const DockCase& c : kDockCases) {
        SCOPED_TRACE(c.name);
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 600, 300});
        TPanel* panel = AddPanel(form, form, Rect(0, 0, c.width, c.height));
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.inner);
        panel->SetBevelWidth(c.bevelWidth);
        panel->SetBorderWidth(c.borderWidth);
        panel->SetBorderStyle(c.borderStyle);
        TPanel* child = AddPanel(*panel, form, Rect(0, 0, 10, 10));
        // Replaces the 10 by 10 size given above with the whole area inside the panel's insets.
        child->SetAlign(alClient);
        form.Show();
        const TRect got = child->BoundsRect();
        EXPECT_EQ(got.left, c.wantChild.left);
        EXPECT_EQ(got.top, c.wantChild.top);
        // Sizes are compared instead of right and bottom edges, and never below 0: insets of 32 in
        // a 40 by 20 panel leave a child with no width or height.
        EXPECT_EQ(got.right - got.left, std::max(0, int(c.wantChild.right - c.wantChild.left)));
        EXPECT_EQ(got.bottom - got.top, std::max(0, int(c.wantChild.bottom - c.wantChild.top)));
    }
}

TEST(PanelLayout, NewBorderOrBevelDocksTheChildrenAgain) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 600, 300});
    TPanel* panel = AddPanel(form, form, Rect(0, 0, 200, 100));
    TPanel* child = AddPanel(*panel, form, Rect(0, 0, 10, 10));
    child->SetAlign(alClient);
    form.Show();
    // Only the default raised bevel, 1 wide. The steps below add up, so their order matters.
    EXPECT_EQ(child->Left(), 1);
    panel->SetBorderWidth(10);
    // 1 for the bevel and 10 for the border.
    EXPECT_EQ(child->Left(), 11);
    panel->SetBevelInner(bvLowered);
    // The inner bevel adds its own 1.
    EXPECT_EQ(child->Left(), 12);
    panel->SetBevelWidth(3);
    // The width applies to both bevels: 3 + 3 + 10 = 16.
    EXPECT_EQ(child->Left(), 16);
    EXPECT_EQ(child->Width(), 200 - 2 * 16);
    panel->SetBevelOuter(bvNone);
    // Without the outer bevel, 3 + 10 remain.
    EXPECT_EQ(child->Left(), 13);
    // The frame takes a pixel on each side from the client area, then the same insets apply.
    panel->SetBorderStyle(bsSingle);
    // Left is measured from the client area, which moves in with the frame, so it stays at 13
    // while the width shrinks to 172.
    EXPECT_EQ(child->Left(), 13);
    EXPECT_EQ(child->Width(), 198 - 2 * 13);
    // The layout is already right before messages are handled, and handling them must not change
    // it.
    app.ProcessMessages();
    EXPECT_EQ(panel->ClientWidth(), 198);
    EXPECT_EQ(child->Width(), 198 - 2 * 13);
}

// Pixels from the edge inwards: outer bevel, border in the panel's colour, inner bevel, face.
struct BevelCase {
    const char* name;
    TPanelBevel outer, inner;
    int bevelWidth, borderWidth;
    struct Probe {
        int inset;  // distance from the edge, on the diagonal
        COLORREF topLeft, bottomRight;
    };
    // Colours expected going inwards from the edge; the last entry of each case is the face
    // itself.
    std::vector<Probe> probes;
};
constexpr COLORREF kYellow = RGB(255, 255, 0);  // the panel's colour in these cases
// A raised bevel is white at the top and left and grey at the bottom and right; a lowered one is
// the reverse. In the third case inset 0 is the outer bevel, 1 and 2 the border, 3 the inner bevel
// with its colours swapped, and 4 the face.
const BevelCase kBevelCases[] = {
    {"raised, 2 wide",
     bvRaised,
     bvNone,
     2,
     0,
     {{0, kWhite, kShadow}, {1, kWhite, kShadow}, {2, kYellow, kYellow}}},
    {"lowered", bvLowered, bvNone, 1, 0, {{0, kShadow, kWhite}, {1, kYellow, kYellow}}},
    {"raised, border 2, lowered inside",
     bvRaised,
     bvLowered,
     1,
     2,
     {{0, kWhite, kShadow},
      {1, kYellow, kYellow},
      {2, kYellow, kYellow},
      {3, kShadow, kWhite},
      {4, kYellow, kYellow}}},
    {"no bevels", bvNone, bvNone, 1, 0, {{0, kYellow, kYellow}}},
};

TEST(PanelPaint, BevelsBorderAndFace) {
    for (const BevelCase& c : kBevelCases) {
        SCOPED_TRACE(c.name);
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 200, 100});
        TPanel* panel = AddPanel(form, form, Rect(10, 10, 70, 40));
        // Without text, the pixels read in the middle of a side or on the face can only be bevel
        // or panel colour.
        panel->SetCaption("");
        panel->SetColor(clYellow);
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.inner);
        panel->SetBevelWidth(c.bevelWidth);
        panel->SetBorderWidth(c.borderWidth);
        form.Show();
        const win::Framebuffer image = app.Snapshot(form);
        const int w = panel->Width(), h = panel->Height();
        for (const auto& p : c.probes) {
            SCOPED_TRACE(p.inset);
            EXPECT_EQ(ColorAt(image, form, *panel, p.inset, p.inset), p.topLeft);
            EXPECT_EQ(ColorAt(image, form, *panel, w / 2, p.inset), p.topLeft);
            EXPECT_EQ(ColorAt(image, form, *panel, p.inset, h / 2), p.topLeft);
            // The last pixel is at size - 1, so for this 60 by 30 panel inset 1 reads (58, 28).
            EXPECT_EQ(ColorAt(image, form, *panel, w - 1 - p.inset, h - 1 - p.inset), p.bottomRight);
            EXPECT_EQ(ColorAt(image, form, *panel, w / 2, h - 1 - p.inset), p.bottomRight);
            // The top-right and bottom-left corners belong to the bottom and right sides.
            EXPECT_EQ(ColorAt(image, form, *panel, w - 1 - p.inset, p.inset), p.bottomRight);
            EXPECT_EQ(ColorAt(image, form, *panel, p.inset, h - 1 - p.inset), p.bottomRight);
        }
    }
}

TEST(PanelPaint, SingleBorderIsABlackFrameOutsideTheBevel) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 100});
    TPanel* panel = AddPanel(form, form, Rect(10, 10, 70, 40));
    panel->SetBorderStyle(bsSingle);
    form.Show();
    const win::Framebuffer image = app.Snapshot(form);
    // These are form coordinates: the panel covers 10 to 69 across and 10 to 39 down. The frame
    // takes the outermost pixels, and the raised bevel starts one further in.
    EXPECT_EQ(win::ColorRefFromPixel(image.At(10, 10)), kBlack);
    EXPECT_EQ(win::ColorRefFromPixel(image.At(69, 39)), kBlack);
    EXPECT_EQ(win::ColorRefFromPixel(image.At(11, 11)), kWhite);
    EXPECT_EQ(win::ColorRefFromPixel(image.At(68, 38)), kShadow);
    // 60 by 30 less one pixel of frame on each side.
    EXPECT_EQ(panel->ClientWidth(), 58);
    EXPECT_EQ(panel->ClientHeight(), 28);
}

// The columns and rows of the panel's interior that hold caption pixels.
struct Extent {
    // Starts reversed, so that the first pixel found sets all four sides. If none is found, right
    // stays below left, which the caller tests for.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
// Counts any pixel that is not kFace as caption, so the panel must keep its default colour and the
// inset must cover its bevels.
Extent CaptionExtent(const win::Framebuffer& image, TForm& form, TPanel& panel, int inset) {
    Extent e;
    for (int y = inset; y < panel.Height() - inset; ++y)
        for (int x = inset; x < panel.Width() - inset; ++x)
            if (ColorAt(image, form, panel, x, y) != kFace) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST(PanelPaint, CaptionOnOneLineInItsAlignment) {
    const TAlignment alignments[] = {taLeftJustify, taCenter, taRightJustify};
    for (TAlignment alignment : alignments) {
        SCOPED_TRACE(int(alignment));
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 300, 100});
        TPanel* panel = AddPanel(form, form, Rect(10, 10, 210, 51));
        // H has upright strokes at both ends, so the ink begins and ends close to the edges of the
        // text.
        panel->SetCaption("HIH");
        panel->SetAlignment(alignment);
        form.Show();
        const Extent e = CaptionExtent(app.Snapshot(form), form, *panel, 1);
        // An empty extent would make the gaps below meaningless, so the test stops here.
        ASSERT_GE(e.right, e.left) << "no caption drawn";
        // Empty columns between bevel and ink. The interior of this panel, 200 wide, runs from 1
        // to 198, so ink ending at 197 leaves a right gap of 1.
        const int leftGap = e.left - 1, rightGap = panel->Width() - 2 - e.right;
        switch (alignment) {
            case taLeftJustify:
                EXPECT_LE(leftGap, 3);
                break;
            case taRightJustify:
                EXPECT_LE(rightGap, 3);
                break;
            case taCenter:
                EXPECT_LE(std::abs(leftGap - rightGap), 2);
                break;
        }
        // Centred vertically.
        const int topGap = e.top - 1, bottomGap = panel->Height() - 2 - e.bottom;
        // Some difference is allowed, because a font's line keeps unequal room above and below its
        // capitals.
        EXPECT_LE(std::abs(topGap - bottomGap), 4);
    }
}

TEST(PanelPaint, LongCaptionIsClippedInsideTheBevels) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 100});
    TPanel* panel = AddPanel(form, form, Rect(10, 10, 50, 41));
    // Far wider than the 40-pixel panel, so without clipping it would run over the right bevel and
    // beyond.
    panel->SetCaption("WWWWWWWWWWWWWWWWWWWW");
    panel->SetAlignment(taLeftJustify);
    panel->SetBevelWidth(2);
    form.Show();
    const win::Framebuffer image = app.Snapshot(form);
    // Leaves out the top and bottom bevel rows and reads both columns of the right bevel beside
    // the text.
    for (int y = 2; y < panel->Height() - 2; ++y) {
        EXPECT_EQ(ColorAt(image, form, *panel, panel->Width() - 1, y), kShadow) << y;
        EXPECT_EQ(ColorAt(image, form, *panel, panel->Width() - 2, y), kShadow) << y;
    }
    // Column 50 is the first one right of the panel, so it must look like the bare form far away
    // at 200.
    EXPECT_EQ(win::ColorRefFromPixel(image.At(50, 20)), win::ColorRefFromPixel(image.At(200, 20)))
        << "nothing is drawn beside the panel";
}

TEST(PanelPaint, SettersRepaintOnlyOnAChange) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 100});
    auto* panel = new CountingPanel(&form);
    panel->SetParent(&form);
    form.Show();
    // Gets the first painting done, so that it is not counted for the first step.
    app.ProcessMessages();
    struct Step {
        const char* name;
        std::function<void()> set;
        bool wantPaint;
    };
    // The "same" steps repeat a new panel's default values, so they must run before the steps that
    // change them. Changes stay in force from one step to the next.
    const Step steps[] = {
        {"same outer bevel", [&] { panel->SetBevelOuter(bvRaised); }, false},
        {"same inner bevel", [&] { panel->SetBevelInner(bvNone); }, false},
        {"same bevel width", [&] { panel->SetBevelWidth(1); }, false},
        {"same border width", [&] { panel->SetBorderWidth(0); }, false},
        {"same alignment", [&] { panel->SetAlignment(taCenter); }, false},
        {"new outer bevel", [&] { panel->SetBevelOuter(bvLowered); }, true},
        {"new inner bevel", [&] { panel->SetBevelInner(bvRaised); }, true},
        {"new bevel width", [&] { panel->SetBevelWidth(2); }, true},
        {"new border width", [&] { panel->SetBorderWidth(3); }, true},
        {"new alignment", [&] { panel->SetAlignment(taRightJustify); }, true},
        {"new caption", [&] { panel->SetCaption("x"); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        panel->paints = 0;
        s.set();
        // A repaint arrives as a message, so the count is read only after the queue has been
        // handled.
        app.ProcessMessages();
        // Only whether it painted matters; a change may cause more than one paint.
        EXPECT_EQ(panel->paints > 0, s.wantPaint);
    }
}

TEST(PanelDefaults, AsThePlatformHasThem) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 100});
    // Has no parent and no bounds set, so the values come from the constructor alone.
    auto* panel = new TPanel(&form);
    panel->SetName("Panel7");
    EXPECT_EQ(panel->Width(), 185);
    EXPECT_EQ(panel->Height(), 41);
    EXPECT_EQ(panel->BevelOuter(), bvRaised);
    EXPECT_EQ(panel->BevelInner(), bvNone);
    EXPECT_EQ(panel->BevelWidth(), 1);
    EXPECT_EQ(panel->BorderWidth(), 0);
    EXPECT_EQ(panel->BorderStyle(), bsNone);
    EXPECT_EQ(panel->Alignment(), taCenter);
    EXPECT_EQ(panel->Color(), clBtnFace);
    EXPECT_FALSE(panel->ParentColor());
    EXPECT_EQ(panel->Caption(), "Panel7") << "the caption follows the name";
    // This style belongs to forms; a panel refuses it with an exception.
    EXPECT_THROW(panel->SetBorderStyle(bsSizeable), EInvalidOperation);
}

}  // namespace
