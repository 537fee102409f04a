// tests/vcl/SpeedButtonTest.cpp
// The speed button through the real input path: clicks and groups, the rules of Down, the
// glyph cells and the face, on the headless screen.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/HeadlessApp.h"
#include "vcl/Buttons.h"
#include "vcl/Forms.h"

namespace {

// `count` buttons side by side on the form, 30 pixels apart; the form owns them.
std::vector<TSpeedButton*> AddGroup(TForm& form, int count, std::int16_t groupIndex) {
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < count; ++i) {
        auto* b = new TSpeedButton(&form);
        b->SetBounds(10 + 30 * i, 10, 23, 22);
        b->SetGroupIndex(groupIndex);
        b->SetParent(&form);
        buttons.push_back(b);
    }
    return buttons;
}

// The colour on screen at a point of a control.
COLORREF ColorAt(HeadlessApp& app, TForm& form, TControl& control, int x, int y) {
    const TPoint screen = control.ClientToScreen(TPoint{x, y});
    const TPoint origin = form.ClientOrigin();
    const win::Framebuffer image = app.Snapshot(form);
    return win::ColorRefFromPixel(image.At(screen.x - origin.x, screen.y - origin.y));
}

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kShadow = RGB(128, 128, 128);

struct GroupCase {
    const char* name;
    bool allowAllUp;
    std::vector<int> clicks;  // which buttons are clicked, in order
    std::array<bool, 3> wantDown;
};
const GroupCase kGroupCases[] = {
    {"a click puts one down", false, {0}, {true, false, false}},
    {"another click moves it", false, {0, 2}, {false, false, true}},
    {"clicking the down one keeps it", false, {1, 1}, {false, true, false}},
    {"all up when that is allowed", true, {1, 1}, {false, false, false}},
};

TEST(SpeedButtonGroup, ClicksKeepAtMostOneDown) {
    for (const GroupCase& c : kGroupCases) {
        SCOPED_TRACE(c.name);
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 200, 60});
        auto buttons = AddGroup(form, 3, 1);
        for (auto* b : buttons) b->SetAllowAllUp(c.allowAllUp);
        int clicks = 0;
        for (auto* b : buttons) b->OnClick = [&](TObject*) { ++clicks; };
        form.Show();
        for (int i : c.clicks) app.Click(*buttons[i]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[i]->Down(), c.wantDown[i]) << "button " << i;
        // Every click fires, also one that left Down as it was.
        EXPECT_EQ(clicks, int(c.clicks.size()));
    }
}

// What a press, a move and a release do, for the buttons of a group and a push button.
struct PressCase {
    const char* name;
    std::int16_t groupIndex;
    TMouseButton button;
    bool enabled;
    TPoint releaseAt;  // in the button's coordinates
    bool wantSunkenWhileHeld;
    bool wantDown;
    int wantClicks;
};
const PressCase kPressCases[] = {
    {"release inside toggles and clicks", 1, mbLeft, true, {5, 5}, true, true, 1},
    {"release outside does nothing", 1, mbLeft, true, {40, 5}, true, false, 0},
    {"release just past the right edge is outside", 1, mbLeft, true, {23, 5}, true, false, 0},
    {"the right button does nothing", 1, mbRight, true, {5, 5}, false, false, 0},
    {"the middle button does nothing", 1, mbMiddle, true, {5, 5}, false, false, 0},
    {"a disabled button ignores the mouse", 1, mbLeft, false, {5, 5}, false, false, 0},
    {"a push button clicks and stays up", 0, mbLeft, true, {5, 5}, true, false, 1},
    {"a push button released outside does nothing", 0, mbLeft, true, {5, 40}, true, false, 0},
};

TEST(SpeedButtonMouse, PressAndRelease) {
    for (const PressCase& c : kPressCases) {
        SCOPED_TRACE(c.name);
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 200, 60});
        TSpeedButton* b = AddGroup(form, 1, c.groupIndex)[0];
        b->SetAllowAllUp(true);
        b->SetEnabled(c.enabled);
        int clicks = 0;
        b->OnClick = [&](TObject*) { ++clicks; };
        form.Show();
        app.Press(*b, c.button, TPoint{5, 5});
        EXPECT_EQ(ColorAt(app, form, *b, 0, 0), c.wantSunkenWhileHeld ? kBlack : kWhite);
        app.Release(*b, c.button, c.releaseAt);
        EXPECT_EQ(b->Down(), c.wantDown);
        EXPECT_EQ(clicks, c.wantClicks);
        EXPECT_EQ(ColorAt(app, form, *b, 0, 0), c.wantDown ? kBlack : kWhite);
    }
}

// While held, the face follows the mouse: sunken inside, raised outside, sunken back inside.
TEST(SpeedButtonMouse, HeldButtonShowsWhetherTheMouseIsOver) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    TSpeedButton* b = AddGroup(form, 1, 0)[0];
    form.Show();
    EXPECT_EQ(ColorAt(app, form, *b, 0, 0), kWhite);
    app.Press(*b, mbLeft, TPoint{5, 5});
    EXPECT_EQ(ColorAt(app, form, *b, 0, 0), kBlack);
    app.MoveMouseTo(*b, TPoint{60, 5});
    EXPECT_EQ(ColorAt(app, form, *b, 0, 0), kWhite);
    app.MoveMouseTo(*b, TPoint{6, 6});
    EXPECT_EQ(ColorAt(app, form, *b, 0, 0), kBlack);
    app.Release(*b, mbLeft, TPoint{6, 6});
    EXPECT_EQ(ColorAt(app, form, *b, 0, 0), kWhite);
}

TEST(SpeedButtonDown, SettingDownReleasesTheGroupAndNeverClicks) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    auto group = AddGroup(form, 3, 5);
    TSpeedButton* other = AddGroup(form, 1, 6)[0];  // another group under the same parent
    int clicks = 0;
    for (auto* b : group) b->OnClick = [&](TObject*) { ++clicks; };
    other->SetDown(true);
    group[0]->SetDown(true);
    group[2]->SetDown(true);
    EXPECT_FALSE(group[0]->Down());
    EXPECT_FALSE(group[1]->Down());
    EXPECT_TRUE(group[2]->Down());
    EXPECT_TRUE(other->Down());
    EXPECT_EQ(clicks, 0);
}

TEST(SpeedButtonDown, ButtonsOfAnotherParentAreAnotherGroup) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    TSpeedButton* onForm = AddGroup(form, 1, 3)[0];
    TForm& second = app.NewForm({0, 100, 200, 160});
    TSpeedButton* onSecond = AddGroup(second, 1, 3)[0];
    onForm->SetDown(true);
    onSecond->SetDown(true);
    EXPECT_TRUE(onForm->Down());
    EXPECT_TRUE(onSecond->Down());
}

TEST(SpeedButtonDown, RulesOfSettingDown) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    TSpeedButton* push = AddGroup(form, 1, 0)[0];
    push->SetDown(true);
    EXPECT_FALSE(push->Down()) << "a button without a group is never down";

    TSpeedButton* latch = AddGroup(form, 1, 2)[0];
    latch->SetDown(true);
    latch->SetDown(false);
    EXPECT_TRUE(latch->Down()) << "without AllowAllUp a down button stays down";
    latch->SetAllowAllUp(true);
    latch->SetDown(false);
    EXPECT_FALSE(latch->Down());
}

// The group shares one AllowAllUp: whoever changes it, or goes down, hands theirs over.
TEST(SpeedButtonDown, GroupTakesOverAllowAllUp) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    auto group = AddGroup(form, 3, 7);
    TSpeedButton* other = AddGroup(form, 1, 8)[0];
    group[1]->SetAllowAllUp(true);
    for (auto* b : group) EXPECT_TRUE(b->AllowAllUp());
    EXPECT_FALSE(other->AllowAllUp());

    // A button that joins the group brings its own value to the others.
    other->SetGroupIndex(7);
    for (auto* b : group) EXPECT_FALSE(b->AllowAllUp());

    // A button moved in from elsewhere has not told the group; going down, it does.
    TForm& elsewhere = app.NewForm({0, 100, 200, 160});
    TSpeedButton* newcomer = AddGroup(elsewhere, 1, 7)[0];
    newcomer->SetAllowAllUp(true);
    newcomer->SetParent(&form);
    for (auto* b : group) EXPECT_FALSE(b->AllowAllUp());
    newcomer->SetDown(true);
    for (auto* b : group) EXPECT_TRUE(b->AllowAllUp());
}

TEST(SpeedButtonGlyph, AHandleReplacesAndFreesTheOldImage) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    TSpeedButton* b = AddGroup(form, 1, 0)[0];
    HBITMAP first = CreateBitmap(28, 13, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(28, 13, 1, 32, nullptr);
    b->Glyph()->SetHandle(first);
    EXPECT_EQ(b->Glyph()->Handle(), first);
    b->Glyph()->SetHandle(second);
    EXPECT_EQ(b->Glyph()->Handle(), second);
    EXPECT_EQ(GetObjectType(first), 0);
    EXPECT_EQ(GetObjectType(second), OBJ_BITMAP);
}

// A glyph of 8 × 8 cells on grey: cell 0 with a red square, cell 1 (if any) with a blue one.
void MakeGlyph(TBitmap& glyph, int cells) {
    glyph.SetSize(8 * cells, 8);
    TCanvas& c = *glyph.Canvas();
    c.Brush()->SetColor(clGray);
    c.FillRect(Rect(0, 0, 8 * cells, 8));
    c.Brush()->SetColor(clRed);
    c.FillRect(Rect(2, 2, 6, 6));
    c.Brush()->SetColor(clBlue);
    if (cells > 1) c.FillRect(Rect(10, 2, 14, 6));
}

TEST(SpeedButtonGlyph, CellZeroWhileEnabledCellOneWhileDisabledOnTheFace) {
    struct Case {
        const char* name;
        int numGlyphs;
        bool enabled;
        COLORREF wantSymbol;
    };
    const Case cases[] = {
        {"enabled", 2, true, RGB(255, 0, 0)},
        {"disabled", 2, false, RGB(0, 0, 255)},
        {"disabled without a cell of its own: cell 0 embossed", 1, false, kShadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 200, 60});
        TSpeedButton* b = AddGroup(form, 1, 0)[0];
        TBitmap glyph;
        MakeGlyph(glyph, c.numGlyphs);
        b->SetGlyph(glyph);
        b->SetNumGlyphs(c.numGlyphs);
        b->SetEnabled(c.enabled);
        form.Show();
        // The 8 × 8 cell is centred on the 23 × 22 face: at (8, 7).
        EXPECT_EQ(ColorAt(app, form, *b, 8 + 3, 7 + 3), c.wantSymbol);
        // The glyph's grey is transparent: the face shows through.
        EXPECT_EQ(ColorAt(app, form, *b, 8, 7 + 7), kFace);
        EXPECT_EQ(ColorAt(app, form, *b, 8 + 7, 7), kFace);
        // A disabled button ignores a click.
        int clicks = 0;
        b->OnClick = [&](TObject*) { ++clicks; };
        app.Click(*b);
        EXPECT_EQ(clicks, c.enabled ? 1 : 0);
    }
}

TEST(SpeedButtonPaint, FaceOfEachState) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    auto buttons = AddGroup(form, 2, 4);
    buttons[1]->SetDown(true);
    form.Show();
    TSpeedButton& up = *buttons[0];
    TSpeedButton& down = *buttons[1];
    // Raised: light top-left, dark bottom-right, an inner shadow.
    EXPECT_EQ(ColorAt(app, form, up, 0, 0), kWhite);
    EXPECT_EQ(ColorAt(app, form, up, 22, 21), kBlack);
    EXPECT_EQ(ColorAt(app, form, up, 21, 20), kShadow);
    EXPECT_EQ(ColorAt(app, form, up, 5, 5), kFace);
    // Sunken, with a checkerboard of face and highlight inside.
    EXPECT_EQ(ColorAt(app, form, down, 0, 0), kBlack);
    EXPECT_EQ(ColorAt(app, form, down, 1, 1), kShadow);
    EXPECT_EQ(ColorAt(app, form, down, 22, 21), kWhite);
    const COLORREF a = ColorAt(app, form, down, 5, 5);
    const COLORREF b = ColorAt(app, form, down, 6, 5);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == kFace && b == kWhite) || (a == kWhite && b == kFace));
    EXPECT_EQ(ColorAt(app, form, down, 6, 6), a);
}

TEST(SpeedButtonPaint, ClickRepaintsTheButtonAndNothingElse) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 200, 60});
    TSpeedButton* b = AddGroup(form, 1, 1)[0];
    form.Show();
    const win::Framebuffer before = app.Snapshot(form);
    app.Click(*b);
    const win::Framebuffer after = app.Snapshot(form);
    EXPECT_NE(before.Crop(b->BoundsRect()), after.Crop(b->BoundsRect()));
    int differing = 0;
    const TRect r = b->BoundsRect();
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            if (!PtInRect(&r, TPoint{x, y}) && before.At(x, y) != after.At(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
