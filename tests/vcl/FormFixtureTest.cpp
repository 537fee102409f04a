// tests/vcl/FormFixtureTest.cpp
// A whole form read from a text form resource, as the program's forms are: panels docked top,
// fill and bottom, a shape and speed buttons, laid out, painted and driven by injected input.
#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "support/HeadlessApp.h"
#include "vcl/Panel.h"
#include "vcl/Shape.h"
#include "vcl/SpeedButton.h"
#include "vcl/TypInfo.h"
#include "win/Resources.h"

namespace {

// The form under test. Its public fields have the names of components in the resource and its
// methods the names of the handlers there. Reading the resource connects both, and the handlers
// then write to the log.
class TFixtureForm : public TForm {
public:
    // The controls are read while the form is constructed, so both the class and its resource have
    // to be registered before CreateForm runs.
    explicit TFixtureForm(TComponent* owner) : TForm(owner) { ReadFormResource("TFixtureForm"); }
    const char* ClassName() const override { return "TFixtureForm"; }
    TCustomPanel* Toolbar = nullptr;
    TCustomPanel* Body = nullptr;
    TCustomPanel* Status = nullptr;
    TShape* Swatch = nullptr;
    TSpeedButton* Bold = nullptr;
    TSpeedButton* Italic = nullptr;
    std::vector<std::string> log;
    // Reads Down inside the handler, so the log shows the state the button has after the click,
    // not the one before.
    void BoldClick(TObject*) { log.push_back(std::string("bold ") + (Bold->Down() ? "down" : "up")); }
    void SwatchMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("swatch " + std::to_string(x) + "," + std::to_string(y));
    }
    // The cast keeps only the low byte, enough for the ASCII letter the test types.
    void FormKeyPress(TObject*, char32_t& key) { log.push_back(std::string("key ") + char(key)); }
};

// Body is stored first but docks last, into what Toolbar and Status leave: 30 to 173. KeyPreview
// lets the form see a key before the focused control. Bold and Italic are each alone in a group
// with AllowAllUp, so each works as an independent toggle.
constexpr char kFixtureForm[] = R"(object FixtureForm: TFixtureForm
  Left = 100
  Top = 80
  Width = 339
  Height = 228
  Caption = 'Fixture'
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  KeyPreview = True
  PixelsPerInch = 96
  TextHeight = 16
  OnKeyPress = FormKeyPress
  object Body: TPanel
    Left = 0
    Top = 30
    Width = 331
    Height = 143
    Align = alClient
    BevelOuter = bvNone
    BorderWidth = 8
    Caption = ''
    Color = clWhite
    TabOrder = 0
    object Swatch: TShape
      Left = 40
      Top = 20
      Width = 17
      Height = 17
      Brush.Color = clRed
      OnMouseDown = SwatchMouseDown
    end
  end
  object Toolbar: TPanel
    Left = 0
    Top = 0
    Width = 331
    Height = 30
    Align = alTop
    TabOrder = 1
    object Bold: TSpeedButton
      Left = 4
      Top = 3
      Width = 24
      Height = 24
      AllowAllUp = True
      GroupIndex = 101
      Caption = 'B'
      OnClick = BoldClick
    end
    object Italic: TSpeedButton
      Left = 28
      Top = 3
      Width = 24
      Height = 24
      AllowAllUp = True
      GroupIndex = 102
      Caption = 'I'
    end
  end
  object Status: TPanel
    Left = 0
    Top = 173
    Width = 331
    Height = 28
    Align = alBottom
    Caption = 'Ready'
    TabOrder = 2
  end
end
)";

struct FixtureApp {
    HeadlessApp app;
    TFixtureForm* form = nullptr;
    FixtureApp() {
        // Ties the names in the resource text to members: fields receive the components, methods
        // are found for OnClick, OnMouseDown and OnKeyPress. It has to come before CreateForm,
        // which reads the text.
        TClassBuilder<TFixtureForm>("TFixtureForm", "TForm")
            .Field("Toolbar", &TFixtureForm::Toolbar)
            .Field("Body", &TFixtureForm::Body)
            .Field("Status", &TFixtureForm::Status)
            .Field("Swatch", &TFixtureForm::Swatch)
            .Field("Bold", &TFixtureForm::Bold)
            .Field("Italic", &TFixtureForm::Italic)
            .Method("BoldClick", &TFixtureForm::BoldClick)
            .Method("SwatchMouseDown", &TFixtureForm::SwatchMouseDown)
            .Method("FormKeyPress", &TFixtureForm::FormKeyPress)
            .Register();
        // The resource carries the class name in capitals. strlen leaves the closing zero out of
        // the data, and the array is static, so the span stays valid.
        win::RegisterResource(
            "TFIXTUREFORM", "RCDATA",
            std::span(reinterpret_cast<const std::uint8_t*>(kFixtureForm), std::strlen(kFixtureForm)));
        Application->CreateForm(form);
        form->Show();
        app.ProcessMessages();
    }
};

TEST(FormFixture, LaysOutTheDockedPanelsAndTheirChildren) {
    FixtureApp f;
    EXPECT_EQ(f.form->ClientRect(), (TRect{0, 0, 331, 201}));
    EXPECT_EQ(f.form->Toolbar->BoundsRect(), (TRect{0, 0, 331, 30}));
    EXPECT_EQ(f.form->Body->BoundsRect(), (TRect{0, 30, 331, 173}));
    EXPECT_EQ(f.form->Status->BoundsRect(), (TRect{0, 173, 331, 201}));
    EXPECT_EQ(f.form->Bold->Parent(), f.form->Toolbar);
    EXPECT_EQ(f.form->Swatch->Parent(), f.form->Body);
    // The corners are the stored position plus the size: 40 + 17 = 57 and 20 + 17 = 37, in Body's
    // coordinates.
    EXPECT_EQ(f.form->Swatch->BoundsRect(), (TRect{40, 20, 57, 37})) << "not docked: where it was put";
    // Resizing the form docks again.
    f.form->SetWidth(439);
    // The frame takes 8 pixels, so a width of 439 leaves 431. The height did not change, so top
    // and bottom stay the same.
    EXPECT_EQ(f.form->Status->BoundsRect(), (TRect{0, 173, 431, 201}));
}

TEST(FormFixture, PaintsTheShapeInItsPanel) {
    FixtureApp f;
    const win::Framebuffer shot = f.app.Snapshot(*f.form);
    ASSERT_EQ(shot.Width(), 331);
    // The swatch covers 40 to 57 across and 20 to 37 down in Body, so 48, 28 is its middle. Body's
    // own position turns that into a point of the snapshot.
    const TPoint swatch = {f.form->Body->Left() + 48, f.form->Body->Top() + 28};  // inside the shape
    EXPECT_EQ(shot.At(swatch.x, swatch.y), win::PixelFromColorRef(RGB(255, 0, 0)));
    // x 40 is the shape's first column, where the outline is drawn instead of the red brush.
    const TPoint outline = {f.form->Body->Left() + 40, f.form->Body->Top() + 28};
    EXPECT_EQ(shot.At(outline.x, outline.y), 0u) << "the shape's black pen";
    // 20, 100 lies left of the swatch and well below it, but still inside Body, which is 143 high.
    EXPECT_EQ(shot.At(f.form->Body->Left() + 20, f.form->Body->Top() + 100),
              win::PixelFromColorRef(RGB(255, 255, 255)))
        << "the body panel's own colour around it";
}

TEST(FormFixture, RespondsToInjectedMouseAndKeys) {
    FixtureApp f;
    f.app.Click(*f.form->Bold);
    EXPECT_TRUE(f.form->Bold->Down());
    // The second click brings the button up again, which AllowAllUp permits even though it is the
    // only one in its group.
    f.app.Click(*f.form->Bold);
    EXPECT_FALSE(f.form->Bold->Down());
    f.app.Press(*f.form->Italic);
    // The button is 24 x 24, so 100, 100 is well outside. Italic has no OnClick, so its Down state
    // is what tells whether the press counted.
    f.app.Release(*f.form->Italic, mbLeft, TPoint{100, 100});
    EXPECT_FALSE(f.form->Italic->Down()) << "released outside: nothing";
    f.app.Press(*f.form->Swatch, mbRight, TPoint{3, 4});
    f.app.Release(*f.form->Swatch, mbRight, TPoint{3, 4});
    // No control is named here: the key reaches the log through the form's own OnKeyPress.
    f.app.Type("q");
    // The swatch gives one entry for its press and none for the release, with the point in the
    // shape's own coordinates.
    EXPECT_EQ(f.form->log, (std::vector<std::string>{"bold down", "bold up", "swatch 3,4", "key q"}));
    // Bold is up at this point after its two clicks, so the click below changes it to down between
    // the two pictures.
    const win::Framebuffer before = f.app.Snapshot(*f.form);
    f.app.Click(*f.form->Bold);
    const win::Framebuffer after = f.app.Snapshot(*f.form);
    // The button's bounds are relative to the toolbar, which sits at 0, 0 of the client area, so
    // they fit the snapshot unchanged.
    EXPECT_NE(before.Crop(f.form->Bold->BoundsRect()), after.Crop(f.form->Bold->BoundsRect()))
        << "the button repaints down";
}

}  // namespace
