// tests/fonttest/Form1Test.cpp
// The demo's main form as the program builds it: layout from its form resource, the memo's
// text and look, and the font combo wired to the memo.
#include <gtest/gtest.h>

#include <string>

#include "fonttest/Form1.h"
#include "support/HeadlessApp.h"

namespace {

struct Form1Fixture : ::testing::Test {
    HeadlessApp app;
    void SetUp() override {
        Application->CreateForm(Form1);
        Form1->Show();
        app.ProcessMessages();
    }
};

TEST_F(Form1Fixture, LaysOutTheToolbarAboveTheFramedMemo) {
    EXPECT_EQ(Form1->ClientWidth(), 531);
    EXPECT_EQ(Form1->ClientHeight(), 301);
    EXPECT_EQ(Form1->Panel2->BoundsRect(), Rect(0, 0, 531, 41));
    EXPECT_EQ(Form1->Panel1->BoundsRect(), Rect(0, 41, 531, 301));
    EXPECT_EQ(Form1->Memo1->BoundsRect(), Rect(8, 8, 523, 252));
    EXPECT_EQ(Form1->FontCombo1->BoundsRect(), Rect(8, 8, 153, 32));
    EXPECT_EQ(Form1->FontCombo1->Hint(), "Select New Font From Drop Down List");
    EXPECT_EQ(Form1->FontCombo1->TTColorA(), clGray);
    EXPECT_EQ(Form1->FontCombo1->TTColorB(), clBlack);
}

TEST_F(Form1Fixture, TheMemoHoldsItsEightyOneLinesInBoldYellowOnMaroon) {
    TMemo& memo = *Form1->Memo1;
    ASSERT_EQ(memo.Lines()->Count(), 81);
    EXPECT_EQ(memo.Lines()->Strings(0), "procedure TForm1.FormShow(Sender: TObject);");
    EXPECT_EQ(memo.Lines()->Strings(4), "fontcombo1.fontname:=memo1.font.name; ");  // trailing blank kept
    EXPECT_EQ(memo.Lines()->Strings(2), "");
    EXPECT_EQ(memo.Lines()->Strings(51), "  NewStyle: TFontStyles);");
    EXPECT_EQ(memo.Lines()->Strings(80), "end;");
    EXPECT_EQ(memo.Color(), clMaroon);
    EXPECT_EQ(memo.Font()->Color(), clYellow);
    EXPECT_EQ(memo.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(memo.Font()->Size(), 12);
    EXPECT_EQ(memo.Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(Form1->Font()->Size(), 10);
}

TEST_F(Form1Fixture, ShowingSelectsTheMemosFaceWhenInstalled) {
    TFontCombo& combo = *Form1->FontCombo1;
    const int index = combo.Items()->IndexOf("MS Sans Serif");
    EXPECT_EQ(combo.ItemIndex(), index);  // -1, nothing selected, when the face is not installed
}

TEST_F(Form1Fixture, PickingAFaceChangesOnlyTheMemosFaceAndKeepsTypedText) {
    TMemo& memo = *Form1->Memo1;
    memo.SetFocus();
    app.ProcessMessages();
    app.Key(VK_END);
    app.Type("typed");
    const std::string text = memo.GetText();
    TFontCombo& combo = *Form1->FontCombo1;
    combo.SetFocus();
    app.ProcessMessages();
    app.Key(VK_DOWN);  // a user change of the selection
    const std::string face = combo.Items()->Strings(combo.ItemIndex());
    EXPECT_EQ(memo.Font()->Name(), face);
    EXPECT_EQ(memo.Font()->Size(), 12);
    EXPECT_EQ(memo.Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(memo.Font()->Color(), clYellow);
    EXPECT_EQ(memo.Color(), clMaroon);
    EXPECT_EQ(memo.GetText(), text);
}

}  // namespace
