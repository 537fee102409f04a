// tests/vcl/FocusTest.cpp
// The focus between the controls of a form: DoEnter and DoExit with their parents, none when
// another form takes over, Tab order, disabling, clicks, and handlers that open dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessApp.h"

namespace {

// Where the fields write their enter and exit lines. FocusFixture points it at its own log and
// sets it back to null, so fields check it before use.
std::vector<std::string>* gLog = nullptr;

// A windowed control that records what reaches it: focus changes in the shared log, notices and
// typed characters in itself. Without a tab stop it serves as a panel for others.
class TField : public TCustomControl {
public:
    explicit TField(TComponent* owner, bool tabStop = true) : TCustomControl(owner) {
        SetTabStop(tabStop);
        SetBounds(0, 0, 50, 20);
    }
    std::vector<UINT> notices;
    std::u32string typed;
    void WndProc(TMessage& m) override {
        // Only messages from CM_BASE up are kept, the library's own notices. They are recorded
        // first and then handled as usual.
        if (m.Msg >= CM_BASE) notices.push_back(m.Msg);
        TCustomControl::WndProc(m);
    }

protected:
    void DoEnter() override {
        if (gLog) gLog->push_back("enter " + Name());
        TCustomControl::DoEnter();
    }
    void DoExit() override {
        // Written before the inherited call, which runs the OnExit handler. The line is therefore
        // already in the log when a handler opens a dialog.
        if (gLog) gLog->push_back("exit " + Name());
        TCustomControl::DoExit();
    }
    void KeyPress(char32_t& key) override { typed += key; }
};

struct FocusFixture {
    // Declared before the app and so destroyed after it. The destructor also clears gLog first, so
    // fields that go away with the form write nothing.
    std::vector<std::string> log;
    HeadlessApp app;
    // Initialised from app, so it has to stay below it.
    TForm& form = app.NewForm({0, 0, 400, 300});
    TField* panelA = nullptr;
    TField* panelB = nullptr;
    TField* edit1 = nullptr;
    TField* edit2 = nullptr;
    TField* edit3 = nullptr;

    template <typename... A>
    TField* Add(const char* name, TWinControl* parent, int left, A... args) {
        // The form owns every field, whichever parent it gets. The extra arguments go to the
        // constructor: none leaves it a tab stop, false makes it a panel.
        auto* f = new TField(&form, args...);
        f->SetName(name);
        f->SetLeft(std::int16_t(left));
        f->SetParent(parent);
        return f;
    }
    FocusFixture() {
        gLog = &log;
        // The order of these calls gives the tab order: PanelA before PanelB, and Edit2 before
        // Edit3. At 50 wide, Edit2 covers 10 to 60 and Edit3 90 to 140, so a click on one cannot
        // hit the other.
        panelA = Add("PanelA", &form, 0, false);
        panelA->SetBounds(0, 0, 180, 100);
        panelB = Add("PanelB", &form, 200, false);
        panelB->SetBounds(200, 0, 180, 100);
        edit1 = Add("Edit1", panelA, 10);
        edit2 = Add("Edit2", panelB, 10);
        edit3 = Add("Edit3", panelB, 90);
        form.Show();
        // Showing the form moves the focus to Edit1 and logs that. Clearing here lets each test
        // compare only its own changes.
        log.clear();
    }
    ~FocusFixture() { gLog = nullptr; }
};

TEST(Focus, TheFirstTabStopInTabOrderHasItWhenTheFormIsShown) {
    FocusFixture f;
    EXPECT_TRUE(f.edit1->Focused());
    EXPECT_EQ(f.form.ActiveControl(), f.edit1);
}

TEST(Focus, ExitsAndEntersTheParentsThatChange) {
    FocusFixture f;
    f.edit2->SetFocus();
    // The form is the nearest parent the two edits share. Everything below it on the old side
    // exits from the inside out, then the new side enters from the outside in.
    EXPECT_EQ(f.log, (std::vector<std::string>{"exit Edit1", "exit PanelA", "enter PanelB", "enter Edit2"}));
    EXPECT_TRUE(f.edit2->Focused());
    f.log.clear();
    f.edit3->SetFocus();
    EXPECT_EQ(f.log, (std::vector<std::string>{"exit Edit2", "enter Edit3"})) << "PanelB keeps the chain";
}

TEST(Focus, AnotherFormTakingActivationRunsNoExitAndComingBackNoEnter) {
    FocusFixture f;
    f.edit2->SetFocus();
    f.log.clear();
    TForm& other = f.app.NewForm({50, 50, 250, 150});
    auto* field = new TField(&other);
    field->SetName("Other");
    field->SetParent(&other);
    other.Show();
    EXPECT_TRUE(field->Focused());
    // Only the new form's field enters. Edit2 and PanelB log no exit, since Edit2 remains the
    // active control of its own form.
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter Other"}));
    f.log.clear();
    other.Hide();
    f.app.Click(f.form);  // back to the first form
    EXPECT_TRUE(f.edit2->Focused()) << "the focus returns to the active control";
    EXPECT_TRUE(f.log.empty()) << ::testing::PrintToString(f.log);
}

TEST(Focus, TabAndShiftTabFollowTheTabOrderOfTabStops) {
    FocusFixture f;
    f.edit3->SetTabOrder(0);  // before Edit2 inside PanelB
    auto focused = [&] {
        for (TField* e : {f.edit1, f.edit2, f.edit3})
            if (e->Focused()) return e->Name();
        return std::string("none");
    };
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        f.app.Key(VK_TAB);
        order.push_back(focused());
    }
    // From Edit1 the first Tab goes into PanelB, where Edit3 now comes first, then to Edit2, and
    // wraps round to Edit1. The fourth shows that the circle goes on.
    EXPECT_EQ(order, (std::vector<std::string>{"Edit3", "Edit2", "Edit1", "Edit3"}));
    f.app.KeyDown(VK_SHIFT);
    f.app.Key(VK_TAB);
    f.app.KeyUp(VK_SHIFT);
    EXPECT_EQ(focused(), "Edit1");
    for (TField* e : {f.edit1, f.edit2, f.edit3})
        EXPECT_EQ(e->typed, U"") << "the Tab character goes nowhere";
    // An ordinary character does arrive, which shows that the empty strings above are not just a
    // field that records nothing.
    f.app.Type("x");
    EXPECT_EQ(f.edit1->typed, U"x");
}

TEST(Focus, DisablingTheFocusedControlGivesUpTheFocus) {
    FocusFixture f;
    // Drops what arrived while the form was set up, so a notice found below comes from SetEnabled.
    f.edit1->notices.clear();
    f.edit1->SetEnabled(false);
    EXPECT_FALSE(f.edit1->Focused());
    EXPECT_NE(std::find(f.edit1->notices.begin(), f.edit1->notices.end(), CM_ENABLEDCHANGED),
              f.edit1->notices.end());
    // No other control takes the focus over, so the log has exits and no enter.
    EXPECT_EQ(f.log, (std::vector<std::string>{"exit Edit1", "exit PanelA"}));
    f.log.clear();
    f.app.Key(VK_TAB);
    EXPECT_TRUE(f.edit2->Focused()) << "a disabled control is skipped";
}

TEST(Focus, APressOnATabStopFocusesIt) {
    FocusFixture f;
    f.app.Click(*f.edit3);
    EXPECT_TRUE(f.edit3->Focused());
    f.log.clear();
    f.app.Click(*f.panelA);
    EXPECT_TRUE(f.edit3->Focused()) << "no tab stop: the focus stays";
    EXPECT_TRUE(f.log.empty());
}

TEST(Focus, ADialogOpenedFromDoExitLeavesTheFocusWhereItWasGoing) {
    FocusFixture f;
    TForm& dialog = f.app.NewForm({60, 60, 260, 160});
    int dialogs = 0;
    f.edit1->OnExit = [&](TObject*) {
        ++dialogs;
        // Must be set before ShowModal, which returns only once something closes the dialog.
        f.app.WhenIdle([&] { dialog.Close(); });
        dialog.ShowModal();
        // Removes the handler, which would otherwise try to close the dialog again at each later
        // idle.
        f.app.WhenIdle(nullptr);
    };
    f.app.Key(VK_TAB);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(f.edit2->Focused());
    // The same lines in the same order as without a dialog: activating it and coming back adds no
    // exit or enter.
    EXPECT_EQ(f.log, (std::vector<std::string>{"exit Edit1", "exit PanelA", "enter PanelB", "enter Edit2"}));
    for (TField* e : {f.edit1, f.edit2, f.edit3})
        EXPECT_EQ(e->typed, U"") << "the Tab that moved the focus types nothing, dialog or not";
    f.app.Type("x");
    EXPECT_EQ(f.edit2->typed, U"x");
}

}  // namespace
