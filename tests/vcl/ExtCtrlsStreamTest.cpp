// tests/vcl/ExtCtrlsStreamTest.cpp
// Panels, shapes and speed buttons in text form resources: stored values reach the setters,
// defaults are left out when written, and what is written reads back the same.
#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessApp.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/stream/TextFormReader.h"
#include "vcl/stream/TextFormWriter.h"

namespace {

// Shape1 and SpeedButton1 are nested in Panel1's block, which makes the panel their parent.
// BevelOuter, Color and the panel's Caption are not stored, so the test can see what a control
// keeps without them.
const char* const kResource =
    "object Form2: TForm\n"
    "  object Panel1: TPanel\n"
    "    Align = alClient\n"
    "    BevelInner = bvLowered\n"
    "    BorderWidth = 4\n"
    "    BorderStyle = bsSingle\n"
    "    Alignment = taLeftJustify\n"
    "    object Shape1: TShape\n"
    "      Left = 8\n"
    "      Top = 8\n"
    "      Width = 17\n"
    "      Height = 17\n"
    "      Brush.Color = clMaroon\n"
    "      Shape = stSquare\n"
    "    end\n"
    "    object SpeedButton1: TSpeedButton\n"
    "      AllowAllUp = True\n"
    "      GroupIndex = 3\n"
    "      Down = True\n"
    "      Caption = 'B'\n"
    "      NumGlyphs = 2\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST(ExtCtrlsStream, StoredValuesReachTheControls) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 220, 100});
    ReadComponentRes(form, kResource);
    // The form is a plain TForm without fields for these controls, so they are looked up by name.
    // The form owns the nested ones as well, though their parent is the panel.
    auto* panel = dynamic_cast<TPanel*>(form.FindComponent("Panel1"));
    auto* shape = dynamic_cast<TShape*>(form.FindComponent("Shape1"));
    auto* button = dynamic_cast<TSpeedButton*>(form.FindComponent("SpeedButton1"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(button, nullptr);
    // Not in the resource: this is the value the panel has from its constructor, as is the colour
    // below.
    EXPECT_EQ(panel->BevelOuter(), bvRaised);
    EXPECT_EQ(panel->BevelInner(), bvLowered);
    EXPECT_EQ(panel->BorderWidth(), 4);
    EXPECT_EQ(panel->BorderStyle(), bsSingle);
    EXPECT_EQ(panel->Alignment(), taLeftJustify);
    EXPECT_EQ(panel->Caption(), "") << "a caption left out is empty, not the name";
    EXPECT_EQ(panel->Color(), clBtnFace);
    EXPECT_EQ(shape->Parent(), panel);
    EXPECT_EQ(shape->Shape(), stSquare);
    EXPECT_EQ(shape->Brush()->Color(), clMaroon);
    EXPECT_EQ(shape->Width(), 17);
    EXPECT_EQ(button->Parent(), panel);
    EXPECT_TRUE(button->AllowAllUp());
    EXPECT_EQ(button->GroupIndex(), 3);
    EXPECT_TRUE(button->Down()) << "the group index is read before Down";
    EXPECT_EQ(button->Caption(), "B");
    EXPECT_EQ(button->NumGlyphs(), 2);
}

TEST(ExtCtrlsStream, DefaultsAreLeftOutAndTheTextReadsBackTheSame) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 220, 100});
    ReadComponentRes(form, kResource);
    const std::string written = WriteComponentRes(form);
    // The search starts at Panel1, so the form's own properties, written before its children,
    // cannot match the names below.
    const std::string controls = written.substr(written.find("object Panel1"));
    // The blanks before Color matter: they match a Color property of the control itself but not
    // Brush.Color, which is stored and must stay. In the same way the empty Caption does not match
    // the button's 'B'.
    for (const char* left : {"BevelOuter", "BevelWidth", "  Color =", "ParentColor", "Font.", "Pen.",
                             "Margin", "Spacing", "Layout", "Caption = ''"})
        EXPECT_EQ(controls.find(left), std::string::npos) << left << " in\n" << controls;

    form.SetName("Written");  // the name is taken by the next read
    TForm& again = app.NewForm({0, 0, 220, 100});
    ReadComponentRes(again, written);
    // Comparing the two texts covers every property the writer puts out, without a list of them
    // here. The second form takes its name from the text, so the first line agrees as well.
    EXPECT_EQ(WriteComponentRes(again), written);
}

}  // namespace
