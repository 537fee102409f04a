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
    EXPECT_EQ(Form1->Caption(), "Form1");
    EXPECT_FALSE(Form1->ShowHint());  // hints reach the user through the status panel instead
    EXPECT_EQ(Form1->Panel1->BevelOuter(), bvNone);
    EXPECT_EQ(Form1->Panel1->Caption(), "Panel1");
    EXPECT_EQ(Form1->Memo1->ScrollBars(), ssVertical);
}

TEST_F(Form1Fixture, TheMemoHoldsItsEightyOneLinesInBoldYellowOnMaroon) {
    TMemo& memo = *Form1->Memo1;
    ASSERT_EQ(memo.Lines()->Count(), 81);
    // Lines where a resource most easily goes wrong: quotes, blanks at either end, empty lines.
    struct Line {
        int number;  // from 1
        const char* text;
    };
    for (const Line& l :
         {Line{1, "procedure TForm1.FormShow(Sender: TObject);"}, Line{3, ""},
          Line{4, "{===Assign Memo's Font Name to The FontCombo Box===}"},
          Line{5, "fontcombo1.fontname:=memo1.font.name; "},
          Line{22, "{===Fill the SizeCombo with the correct sizes for memo "}, Line{23, "font===}"},
          Line{44, ""}, Line{45, ""}, Line{46, "{===Assign New Font Size to Memo===}"},
          Line{52, "  NewStyle: TFontStyles);"}, Line{61, "TObject;"},
          Line{62, "  NewAlignment: TAlignment);"}, Line{71, "Pen, Paper: "}, Line{80, ""}, Line{81, "end;"}})
        EXPECT_EQ(memo.Lines()->Strings(l.number - 1), l.text) << "line " << l.number;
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
