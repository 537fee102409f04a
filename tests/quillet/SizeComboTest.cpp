// tests/quillet/SizeComboTest.cpp
// The font size combo: the last accepted text, what it reports and when, and every text a
// user can leave in the box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/Quillet.h"
#include "support/HeadlessApp.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

const char* const kRangeMessage = "Font point size must be in the range 1..999";

struct SizeComboFixture : ::testing::Test {
    HeadlessApp app;
    TForm& form = app.NewForm(Rect(0, 0, 400, 300));
    TSizeCombo* combo = nullptr;
    TMemo* other = nullptr;  // somewhere for the focus to go
    std::vector<int> sizes;

    void SetUp() override {
        RegisterQuilletClasses();
        combo = new TSizeCombo(&form);
        combo->SetParent(&form);
        combo->SetBounds(8, 8, 50, 24);
        other = new TMemo(&form);
        other->SetParent(&form);
        other->SetBounds(8, 60, 200, 100);
        combo->OnNewSize() = [this](TObject*, std::int16_t size) { sizes.push_back(size); };
        form.Show();
        app.ProcessMessages();
    }
    void Focus() {
        combo->SetFocus();
        app.ProcessMessages();
    }
    // Types `text` over the box's text, then moves the focus away, answering a dialog with Enter.
    std::vector<std::string> LeaveWith(const std::string& text) {
        Focus();
        combo->SelectAll();
        app.Type(text.empty() ? std::string() : text);
        if (text.empty()) app.Key(VK_DELETE);
        std::vector<std::string> dialogs;
        app.WhenIdle([&] {
            if (TCustomForm* active = Screen->ActiveForm(); active != nullptr && active != &form) {
                dialogs.push_back(active->Caption() + ": " + DialogText(*active));
                EXPECT_EQ(combo->Text(), combo->SavedText()) << "restored before the message shows";
                app.Key(VK_RETURN);
            }
        });
        other->SetFocus();
        app.ProcessMessages();
        app.WhenIdle(nullptr);
        return dialogs;
    }
    static std::string DialogText(TCustomForm& dialog) {
        // The message is the caption of one of the dialog's controls; collect them all.
        std::string all;
        for (int i = 0; i < dialog.ControlCount(); ++i) all += dialog.Controls(i)->Caption() + "|";
        return all;
    }
};

TEST_F(SizeComboFixture, StartsAtTenAndFontSizeShowsOnlyValidSizes) {
    EXPECT_EQ(combo->Text(), "10");
    EXPECT_EQ(combo->SavedText(), "10");
    struct Case {
        std::int16_t value;
        const char* shown;
    };
    for (const Case& c :
         {Case{12, "12"}, Case{0, "12"}, Case{-3, "12"}, Case{1000, "12"}, Case{999, "999"}, Case{1, "1"}}) {
        combo->SetFontSize(c.value);
        EXPECT_EQ(combo->Text(), c.shown) << c.value;
        EXPECT_EQ(combo->SavedText(), c.shown) << c.value;
    }
    EXPECT_TRUE(sizes.empty());
}

TEST_F(SizeComboFixture, LeavingJudgesWhatTheUserTyped) {
    struct Case {
        const char* typed;
        const char* shown;  // the text after leaving
        int reported;
        bool message;
    };
    const Case cases[] = {
        {"14", "14", 14, false},  {"", "12", 12, false},     {"   ", "12", 12, false},
        {"abc", "12", 12, false}, {"$10", "$10", 16, false}, {"0", "12", 12, true},
        {"1000", "12", 12, true}, {"-5", "12", 12, true},    {"99999999999", "12", 12, false},
        {"12 ", "12", 12, false}, {"+12", "+12", 12, false}, {" 9", " 9", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        combo->SetFontSize(12);
        sizes.clear();
        const auto dialogs = LeaveWith(c.typed);
        EXPECT_EQ(combo->Text(), c.shown);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0], c.reported);
        EXPECT_GE(sizes[0], 1);
        EXPECT_LE(sizes[0], 999);
        if (c.message) {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_NE(dialogs[0].find("Error: "), std::string::npos) << dialogs[0];
            EXPECT_NE(dialogs[0].find(kRangeMessage), std::string::npos) << dialogs[0];
            EXPECT_NE(dialogs[0].find("|&OK|"), std::string::npos) << dialogs[0];
        } else {
            EXPECT_TRUE(dialogs.empty()) << dialogs[0];
        }
    }
}

// A text put into the box by the program is no size to fall back to: entering keeps the saved
// one, so leaving restores and reports it.
TEST_F(SizeComboFixture, EnteringKeepsTheSavedSizeWhenTheBoxShowsNone) {
    struct Case {
        const char* shown;
        bool message;
    };
    for (const Case& c : {Case{"abc", false}, Case{"0", true}, Case{"1000", true}}) {
        SCOPED_TRACE(c.shown);
        combo->SetFontSize(12);
        sizes.clear();
        combo->SetText(c.shown);
        const auto dialogs = LeaveWith(c.shown);
        EXPECT_EQ(combo->Text(), "12");
        EXPECT_EQ(sizes, (std::vector<int>{12}));
        EXPECT_EQ(dialogs.size(), c.message ? 1u : 0u);
    }
}

TEST_F(SizeComboFixture, LeavingWithoutAChangeReportsTheShownSize) {
    combo->SetFontSize(18);
    LeaveWith("18");
    Focus();
    other->SetFocus();
    app.ProcessMessages();
    EXPECT_EQ(sizes, (std::vector<int>{18, 18}));
}

TEST_F(SizeComboFixture, APickFromTheOpenListReportsAtOnceAndAgainOnLeaving) {
    FillSizeCombo(*combo, "DejaVu Sans");
    Focus();
    app.Key(VK_F4);  // opens the list
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(combo->Dropped());
    // Two moves in the open list: only the first is reported at once.
    app.Key(VK_DOWN);
    app.Key(VK_DOWN);
    EXPECT_EQ(sizes, (std::vector<int>{11}));  // from 10, the entry after it
    app.Key(VK_RETURN);
    EXPECT_EQ(combo->Text(), "12");
    other->SetFocus();
    app.ProcessMessages();
    EXPECT_EQ(sizes, (std::vector<int>{11, 12}));
    EXPECT_FALSE(combo->Dropped());
}

TEST_F(SizeComboFixture, AMousePickReportsAtOnceAndAgainOnLeaving) {
    FillSizeCombo(*combo, "DejaVu Sans");
    Focus();
    app.Key(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    RECT list;
    GetWindowRect(combo->ListHandle(), &list);
    // "14" is the sixth entry; the list starts at the first.
    app.MoveMouse(Point(list.left + 20, list.top + 1 + 5 * combo->ItemHeight() + combo->ItemHeight() / 2));
    app.Peer().InjectButton(win::peer::Button::Left, true);
    app.Peer().InjectButton(win::peer::Button::Left, false);
    app.ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "14");
    EXPECT_EQ(combo->SavedText(), "14");
    EXPECT_EQ(sizes, (std::vector<int>{14}));
    other->SetFocus();
    app.ProcessMessages();
    EXPECT_EQ(sizes, (std::vector<int>{14, 14}));
}

TEST_F(SizeComboFixture, ATypedEntryReportsOnlyAfterTheListWasOpened) {
    FillSizeCombo(*combo, "DejaVu Sans");
    Focus();
    combo->SelectAll();
    app.Type("14");
    EXPECT_TRUE(sizes.empty()) << "typed, list never opened";
    EXPECT_EQ(combo->SavedText(), "14");
    app.Key(VK_F4);
    app.Key(VK_F4);  // opened and closed again
    combo->SelectAll();
    app.Type("16");
    EXPECT_EQ(sizes, (std::vector<int>{16}));
}

}  // namespace
