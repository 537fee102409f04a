// tests/vcl/ControlTest.cpp
// Windows made when needed, the messages controls rely on, mouse routing, capture and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessApp.h"

namespace {

// Writes down the messages and mouse calls that reach it.
class TRecorder : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Holds entries such as "down 5,6", with positions relative to this control, so tests can
    // compare order and coordinates together.
    std::vector<std::string> log;
    void Click() override {
        log.push_back("click");
        TGraphicControl::Click();
    }

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        // The suffix is the only difference between a double click's press and a plain one.
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y) +
                      (s.Contains(ssDouble) ? " double" : ""));
        TGraphicControl::MouseDown(b, s, x, y);
    }
    void MouseMove(TShiftState, int x, int y) override {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
};

// A control with a window of its own, used as the parent of windowless ones. It records what
// reaches its window procedure and counts the presses that no child has taken.
class TBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<UINT> messages;
    std::vector<TRect> sizes;  // the client rect seen at each WM_SIZE
    void WndProc(TMessage& m) override {
        // These messages come with every move of the pointer and every repaint, so they are kept
        // out of the list, but they are still passed on below.
        if (m.Msg != WM_MOUSEMOVE && m.Msg != WM_SETCURSOR && m.Msg != WM_PAINT && m.Msg != WM_ERASEBKGND)
            messages.push_back(m.Msg);
        // Read before the inherited handling, so it shows that the new size is already in place
        // when WM_SIZE arrives.
        if (m.Msg == WM_SIZE) sizes.push_back(ClientRect());
        TCustomControl::WndProc(m);
    }
    bool Saw(UINT msg) const { return std::find(messages.begin(), messages.end(), msg) != messages.end(); }
    int presses = 0;

protected:
    void MouseDown(TMouseButton, TShiftState, int, int) override { ++presses; }
};

TEST(ControlWindow, MadeWhenTheFormIsShownWithWmSizeOnCreation) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    auto* box = new TBox(&form);
    box->SetBounds(10, 20, 96, 25);
    box->SetParent(&form);
    EXPECT_FALSE(box->HandleAllocated()) << "no window before the form has one";
    form.Show();
    ASSERT_TRUE(box->HandleAllocated());
    // Exactly one WM_SIZE, although the bounds were set before there was a window: creation itself
    // reports the size.
    ASSERT_EQ(box->sizes.size(), 1u);
    EXPECT_EQ(box->sizes[0], (TRect{0, 0, 96, 25}));
    EXPECT_TRUE(box->Saw(WM_CREATE));

    // Without this the WM_CREATE of the first window would satisfy the check after RecreateWnd.
    box->messages.clear();
    box->sizes.clear();
    box->RecreateWnd();
    EXPECT_TRUE(box->HandleAllocated());
    EXPECT_TRUE(box->Saw(WM_CREATE));
    EXPECT_EQ(box->sizes.size(), 1u) << "a window made again is sized again";
}

TEST(ControlWindow, HandleMakesTheParentsFirst) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    auto* outer = new TBox(&form);
    outer->SetParent(&form);
    auto* inner = new TBox(&form);
    inner->SetParent(outer);
    // Called for its effect: asking for the innermost handle creates the windows of the form and
    // of the outer box too, although the form was never shown.
    inner->Handle();
    EXPECT_TRUE(form.HandleAllocated());
    EXPECT_TRUE(outer->HandleAllocated());
    EXPECT_EQ(GetParent(inner->Handle()), outer->Handle());
}

TEST(ControlMessages, PropertyChangesReachWndProc) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    auto* box = new TBox(&form);
    box->SetParent(&form);
    form.Show();
    // Each case pairs a change with the message it has to send. The cases share one box and their
    // changes add up: the checks after the loop need it to be disabled and hidden.
    struct Case {
        const char* name;
        std::function<void()> change;
        UINT message;
    };
    const Case cases[] = {
        {"Enabled", [&] { box->SetEnabled(false); }, CM_ENABLEDCHANGED},
        {"Ctl3D", [&] { box->SetCtl3D(false); }, CM_CTL3DCHANGED},
        {"Caption", [&] { box->SetCaption("&Bold"); }, CM_TEXTCHANGED},
        {"Font", [&] { box->Font()->SetHeight(-20); }, CM_FONTCHANGED},
        {"Color", [&] { box->SetColor(clRed); }, CM_COLORCHANGED},
        {"Visible", [&] { box->SetVisible(false); }, CM_VISIBLECHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a message left by an earlier change cannot pass for this one.
        box->messages.clear();
        c.change();
        EXPECT_TRUE(box->Saw(c.message));
    }
    EXPECT_FALSE(IsWindowEnabled(box->Handle()));
    EXPECT_FALSE(IsWindowVisible(box->Handle()));
    box->messages.clear();
    // The caption already has this value from the table above.
    box->SetCaption("&Bold");
    EXPECT_FALSE(box->Saw(CM_TEXTCHANGED)) << "no notification without a change";
}

TEST(ControlMessages, ParentFontAndColorFollowUntilSet) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    auto* box = new TBox(&form);
    box->SetParent(&form);
    // Sits in the box, not in the form, so the form's font and colour have to pass through two
    // levels to reach it.
    auto* child = new TRecorder(&form);
    child->SetParent(box);
    form.Font()->SetName("Arial");
    form.SetColor(clYellow);
    EXPECT_EQ(box->Font()->Name(), "Arial");
    EXPECT_EQ(child->Font()->Name(), "Arial") << "through the box";
    EXPECT_EQ(child->Color(), clYellow);
    EXPECT_TRUE(child->ParentFont());

    // A font set directly ends the following, so the next change of the form's font stops short of
    // this control.
    child->Font()->SetName("Courier New");
    EXPECT_FALSE(child->ParentFont());
    form.Font()->SetName("Times New Roman");
    EXPECT_EQ(child->Font()->Name(), "Courier New");
    // Takes over the parent's present font at once, without waiting for its next change.
    child->SetParentFont(true);
    EXPECT_EQ(child->Font()->Name(), "Times New Roman");
}

// A windowless button inside a box with a window, on a shown form. The button's top left corner is
// at (20, 30) in the box and so at (30, 40) in the form.
struct MouseFixture {
    HeadlessApp app;
    // Made by app, which therefore has to be declared before it.
    TForm& form = app.NewForm({100, 100, 400, 300});
    TBox* box = nullptr;
    TRecorder* button = nullptr;
    MouseFixture() {
        form.SetBorderStyle(bsNone);
        box = new TBox(&form);
        box->SetBounds(10, 10, 200, 100);
        box->SetParent(&form);
        button = new TRecorder(&form);
        button->SetBounds(20, 30, 24, 25);
        button->SetParent(box);
        form.Show();
    }
};

TEST(ControlMouse, GoesToTheWindowlessChildUnderThePoint) {
    MouseFixture f;
    f.app.Press(*f.button, mbLeft, TPoint{5, 6});
    f.app.Release(*f.button, mbLeft, TPoint{5, 6});
    // Positions are relative to the button, not to the box whose window received them. Press and
    // Release each move the mouse first, and the click comes before the "up" entry.
    EXPECT_EQ(f.button->log,
              (std::vector<std::string>{"move 5,6", "down 5,6", "move 5,6", "click", "up 5,6"}));
    EXPECT_EQ(f.box->presses, 0) << "the box itself has nothing of it";
}

TEST(ControlMouse, CaptureKeepsTheMouseOutsideAndAReleaseThereIsNoClick) {
    MouseFixture f;
    f.app.Press(*f.button);
    f.button->log.clear();
    f.app.MoveMouse(f.form.ClientToScreen(TPoint{250, 150}));  // outside the box even
    // Relative to the button, this is (0, 140) in the form and below the box, which ends at y =
    // 110. Positions outside are reported as they are, negative values included.
    f.app.Release(*f.button, mbLeft, TPoint{-30, 100});
    ASSERT_FALSE(f.button->log.empty());
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(f.button->log.front().rfind("move ", 0), 0u) << "moves reach the capture control outside it";
    EXPECT_EQ(std::count(f.button->log.begin(), f.button->log.end(), "click"), 0);
    EXPECT_EQ(f.button->log.back(), "up -30,100");
    EXPECT_EQ(GetCaptureControl(), nullptr) << "the release ends the capture";

    f.button->log.clear();
    f.app.MoveMouseTo(*f.button);
    // The middle of a control of 24 by 25 pixels, rounded down. It also shows that the button gets
    // ordinary moves again after the capture has ended.
    EXPECT_EQ(f.button->log, (std::vector<std::string>{"move 12,12"}));
}

TEST(ControlMouse, SecondPressIsAPressWithoutDoubleClicks) {
    MouseFixture f;
    // Matches parts of entries, so "double" finds the suffix of a press at any position.
    auto count = [&](const std::string& what) {
        return std::count_if(f.button->log.begin(), f.button->log.end(),
                             [&](const std::string& s) { return s.find(what) != std::string::npos; });
    };
    f.app.Click(*f.button);
    f.app.Click(*f.button);
    EXPECT_EQ(count("double"), 1) << "with csDoubleClicks the second press is a double click";
    // Only the first press leads to a click; the one reported as a double click adds none.
    EXPECT_EQ(count("click"), 1);

    f.button->SetControlStyle(f.button->ControlStyle() - csDoubleClicks);
    f.button->log.clear();
    // Moves the clock on, so the next press is not paired with the clicks made before.
    f.app.Advance(1000);
    f.app.Click(*f.button);
    f.app.Click(*f.button);
    EXPECT_EQ(count("double"), 0);
    EXPECT_EQ(count("click"), 2) << "a double click is two clicks";
}

TEST(ControlMouse, DisabledChildIsSkipped) {
    MouseFixture f;
    f.button->SetEnabled(false);
    f.app.Click(*f.button);
    EXPECT_TRUE(f.button->log.empty());
    // The button is disabled but still lies under the pointer, so the search for a target must go
    // on to its parent.
    EXPECT_EQ(f.box->presses, 1) << "the box under it has the press";
}

TEST(ControlTree, FreeingAParentFreesItsChildrenWhoeverOwnsThem) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    auto* box = new TBox(&form);
    box->SetParent(&form);
    auto* child = new TRecorder(&form);  // owned by the form, shown in the box
    child->SetParent(box);
    form.Show();
    const int before = form.ComponentCount();
    delete box;
    // Both the box and the child leave the form's list of components, although only the box was
    // deleted. The form therefore keeps no pointer to a freed child that it would delete again.
    EXPECT_EQ(form.ComponentCount(), before - 2);
    EXPECT_EQ(form.ControlCount(), 0);
}

TEST(ControlTree, RefusesToBeItsOwnParent) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    auto* outer = new TBox(&form);
    outer->SetParent(&form);
    auto* inner = new TBox(&form);
    inner->SetParent(outer);
    // The inner box is already inside the outer one, so this would close a circle of parents. The
    // next line tries the shortest such circle, a control inside itself.
    EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
    EXPECT_THROW(outer->SetParent(outer), EInvalidOperation);
    // The refused calls must leave the old parent in place.
    EXPECT_EQ(outer->Parent(), &form);
}

TEST(ControlAccel, CharacterAfterTheFirstAmpersand) {
    EXPECT_TRUE(IsAccel(U'b', "&Bold"));
    EXPECT_TRUE(IsAccel(U'B', "&bold"));
    EXPECT_FALSE(IsAccel(U'o', "&Bold"));
    // A doubled ampersand stands for the character itself, so the accelerator here is C. The
    // ampersand at the end has no character after it and marks nothing, not even the x before it.
    EXPECT_FALSE(IsAccel(U'x', "Fish && &Chips x&"));
    EXPECT_TRUE(IsAccel(U'c', "Fish && &Chips"));
    EXPECT_FALSE(IsAccel(U'a', "a&"));
    EXPECT_FALSE(IsAccel(U'a', ""));
}

}  // namespace
