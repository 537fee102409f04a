// tests/vcl/HintTest.cpp
// The application's hint: found at idle time under the mouse through the parents, its long
// part reported through OnHint on change; the hint window with the short part after the pause.
#include <gtest/gtest.h>

#include "support/HeadlessApp.h"
#include "vcl/HintWindow.h"

namespace {

// Moves a simulated mouse over nested controls and checks which hint text Application reports and
// when its hint window shows. Each test builds a HintFixture: a box with a hint, two controls
// inside it, and a second box with no hint. Tests move the mouse first and then advance the time,
// because the pause runs while the mouse rests on a control. OnHint adds to a log, so a test can
// check the number and order of reports as well as the current text.
class TBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};
class TButtonLike : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

struct HintFixture {
    // Must stay declared above form, whose initialiser calls it.
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 400, 300});
    TBox* box = nullptr;
    TButtonLike* inner = nullptr;  // no hint of its own
    TButtonLike* own = nullptr;
    TBox* plain = nullptr;  // no hint anywhere up its chain
    std::vector<std::string> hints;
    HintFixture() {
        form.SetBorderStyle(bsNone);
        box = new TBox(&form);
        box->SetBounds(10, 10, 200, 100);
        // The part before the bar is the short hint for the window, the part after it the long one
        // for OnHint.
        box->SetHint("Style|Pick the font styles");
        box->SetParent(&form);
        inner = new TButtonLike(&form);
        inner->SetBounds(0, 0, 24, 25);
        inner->SetParent(box);
        own = new TButtonLike(&form);
        own->SetBounds(30, 0, 24, 25);
        own->SetHint("Scroll Lock");
        own->SetParent(box);
        plain = new TBox(&form);
        plain->SetBounds(10, 150, 200, 100);
        plain->SetParent(&form);
        Application->OnHint = [this](TObject*) { hints.push_back(Application->Hint()); };
        form.Show();
    }
};

TEST(ApplicationHint, TheLongHintOfTheControlUnderTheMouseOrItsParents) {
    HintFixture f;
    f.app.MoveMouseTo(*f.inner);
    EXPECT_EQ(Application->Hint(), "Pick the font styles");
    f.app.MoveMouseTo(*f.inner, TPoint{3, 3});
    f.app.MoveMouseTo(*f.box, TPoint{150, 50});
    // Three moves but one report: inner has no hint and takes the box's, so going on to the box
    // changes nothing.
    EXPECT_EQ(f.hints.size(), 1u) << "OnHint only when the text changes";
    f.app.MoveMouseTo(*f.own);
    EXPECT_EQ(Application->Hint(), "Scroll Lock") << "no '|': the whole hint";
    f.app.MoveMouseTo(*f.plain);
    EXPECT_EQ(Application->Hint(), "");
    f.app.MoveMouseTo(f.form, TPoint{300, 120});
    // The last move goes from plain to the bare form, empty to empty, so no fourth entry appears.
    EXPECT_EQ(f.hints, (std::vector<std::string>{"Pick the font styles", "Scroll Lock", ""}));
}

TEST(ApplicationHint, FoundAlsoWhenHintWindowsAreOff) {
    HintFixture f;
    Application->SetShowHint(false);
    f.app.MoveMouseTo(*f.inner);
    EXPECT_EQ(Application->Hint(), "Pick the font styles");
    // Far beyond the default pause of 800, so a missing window cannot be a matter of waiting too
    // briefly.
    f.app.Advance(2000);
    EXPECT_EQ(Application->HintWindow(), nullptr);
}

TEST(HintWindow, ShowsTheShortHintAfterThePauseAndHidesOnLeaveOrClick) {
    HintFixture f;
    f.form.SetShowHint(true);  // the controls follow (ParentShowHint)
    EXPECT_TRUE(f.inner->ShowHint());
    f.app.MoveMouseTo(*f.inner);
    f.app.Advance(790);
    // The window may not exist yet or may exist hidden; either counts as not shown.
    EXPECT_TRUE(Application->HintWindow() == nullptr || !Application->HintWindow()->Visible());
    // 790 + 10 reaches 800, so the pause is pinned from both sides.
    f.app.Advance(10);
    THintWindow* hint = Application->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Visible());
    EXPECT_EQ(hint->Caption(), "Style") << "the short part, the box's own";
    EXPECT_EQ(hint->Color(), TColor(0x0080FFFF));
    TPoint cursor;
    GetCursorPos(&cursor);
    EXPECT_GT(hint->Top(), cursor.y) << "below the cursor";
    EXPECT_EQ(GetFocus() == hint->Handle(), false) << "a hint never takes the focus";
    Application->SetHintColor(clYellow);
    EXPECT_EQ(hint->Color(), clYellow);

    f.app.Click(*f.inner);
    EXPECT_FALSE(hint->Visible()) << "a click ends it";
    f.app.MoveMouseTo(*f.own);
    f.app.Advance(800);
    EXPECT_TRUE(hint->Visible());
    EXPECT_EQ(hint->Caption(), "Scroll Lock");
    f.app.MoveMouseTo(*f.plain);
    EXPECT_FALSE(hint->Visible()) << "leaving the control ends it";
}

TEST(HintWindow, ChangingThePauseCancelsAHintInProgress) {
    HintFixture f;
    f.form.SetShowHint(true);
    f.app.MoveMouseTo(*f.inner);
    f.app.Advance(500);
    Application->SetHintPause(100);
    // 500 + 400 exceeds the old pause and 400 alone exceeds the new one, so only a cancelled hint
    // stays away.
    f.app.Advance(400);
    EXPECT_TRUE(Application->HintWindow() == nullptr || !Application->HintWindow()->Visible());
    f.app.MoveMouseTo(*f.own);
    f.app.Advance(100);
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(Application->HintWindow()->Visible()) << "the new pause applies to the next control";
}

}  // namespace
