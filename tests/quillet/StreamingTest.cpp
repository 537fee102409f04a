// tests/quillet/StreamingTest.cpp
// The font combos in form resources: what they publish, in which order, and what a resource
// leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/Quillet.h"
#include "support/HeadlessApp.h"
#include "vcl/TypInfo.h"
#include "vcl/stream/TextFormReader.h"
#include "vcl/stream/TextFormWriter.h"

namespace {

// Checks how the two font combos appear to the streaming system, first through their class
// information and then through a form read from text and written back. The class information is
// looked up by name, so both tests call RegisterQuilletClasses before any lookup. The second test
// follows one form from resource text to live components and back to text, comparing what was set
// with what is stored.
std::vector<std::string> Published(const char* className, std::size_t from) {
    std::vector<std::string> names;
    // The lookup result is dereferenced directly, so className must already be registered.
    for (const TPropInfo* p : FindClassInfo(className)->AllProperties()) names.push_back(p->name);
    // Past what every component and control publishes (Name, Left, Top, Width, Height, Hint ...).
    auto first = std::find(names.begin(), names.end(), "TabStop");
    // The count in from is taken off the end, not the start: 0 keeps everything from TabStop on,
    // while 2 would end TFontCombo's list at OnKeyPress. Without a TabStop the whole list comes
    // back.
    return first == names.end() ? names : std::vector<std::string>(first, names.end() - std::ptrdiff_t(from));
}

TEST(QuilletStreaming, TheCombosPublishInTheirOwnOrder) {
    RegisterQuilletClasses();
    // Vector equality checks the order as well as the names, so moving a property in the
    // registration fails here too.
    EXPECT_EQ(
        Published("TFontCombo", 0),
        (std::vector<std::string>{
            "TabStop",     "TTColorA",      "TTColorB",       "Color",        "Ctl3D",      "DragMode",
            "DragCursor",  "DropDownCount", "Enabled",        "Font",         "MaxLength",  "ParentColor",
            "ParentCtl3D", "ParentFont",    "ParentShowHint", "ShowHint",     "TabOrder",   "Visible",
            "OnClick",     "OnDblClick",    "OnDragDrop",     "OnDragOver",   "OnDrawItem", "OnDropDown",
            "OnEndDrag",   "OnEnter",       "OnExit",         "OnFontChange", "OnKeyDown",  "OnKeyPress",
            "OnKeyUp",     "OnMeasureItem"}));
    EXPECT_EQ(Published("TSizeCombo", 0),
              (std::vector<std::string>{
                  "TabStop",        "Color",      "Ctl3D",      "DragMode",    "DragCursor",  "DropDownCount",
                  "Enabled",        "Font",       "MaxLength",  "ParentColor", "ParentCtl3D", "ParentFont",
                  "ParentShowHint", "ShowHint",   "TabOrder",   "Visible",     "OnChange",    "OnClick",
                  "OnDblClick",     "OnDragDrop", "OnDragOver", "OnDrawItem",  "OnDropDown",  "OnEndDrag",
                  "OnEnter",        "OnExit",     "OnKeyDown",  "OnKeyPress",  "OnKeyUp",     "OnMeasureItem",
                  "OnNewSize"}));
    // Asks the class directly, because Published cuts off whatever comes before TabStop and would
    // not show a name published there.
    for (const char* hidden : {"Text", "Items", "Style", "Sorted", "FontName", "FontSize"}) {
        EXPECT_EQ(FindClassInfo("TFontCombo")->FindProperty(hidden), nullptr) << hidden;
        EXPECT_EQ(FindClassInfo("TSizeCombo")->FindProperty(hidden), nullptr) << hidden;
    }
}

struct TStreamRoot : TComponent {
    using TComponent::TComponent;
    std::vector<std::string> fonts;
    void FontChanged(TObject*, std::string name) { fonts.push_back(name); }
};

TEST(QuilletStreaming, AComboReadFromAResourceWritesBackOnlyWhatDiffers) {
    HeadlessApp app;
    TForm& form = app.NewForm(Rect(0, 0, 300, 200));
    RegisterQuilletClasses();
    TClassBuilder<TForm>("TForm", "TCustomForm").Register();
    ReadComponentRes(form, R"(object Form: TForm
  object Fonts: TFontCombo
    Left = 8
    Top = 8
    Width = 145
    Height = 24
    TTColorA = clRed
    TTColorB = clBlack
  end
  object Sizes: TSizeCombo
    Left = 160
    Top = 8
    Width = 50
    Height = 24
  end
end
)");
    auto* fonts = dynamic_cast<TFontCombo*>(form.FindComponent("Fonts"));
    // The cast gives null both for a missing component and for one of another class; stopping here
    // protects the dereferences below.
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->TTColorA(), clRed);
    EXPECT_EQ(fonts->Parent(), &form);
    // Loaded filled the list from the screen's fonts and selected the first.
    EXPECT_GT(fonts->Items()->Count(), 0);
    EXPECT_EQ(fonts->ItemIndex(), 0);
    const std::string text = WriteComponentRes(form);
    EXPECT_NE(text.find("TTColorA = clRed"), std::string::npos) << text;
    EXPECT_NE(text.find("TTColorB = clBlack"), std::string::npos) << text;  // no default: always stored
    // The " =" keeps "Text" from matching a line such as TextHeight. The font list is filled by
    // now, so Items also shows that a value which is present but not published stays out.
    for (const char* left :
         {"TabStop", "DropDownCount", "MaxLength", "ParentColor", "Visible", "Items", "Text"})
        EXPECT_EQ(text.find(std::string(left) + " ="), std::string::npos) << left << " in\n" << text;
}

}  // namespace
