// tests/support/FixtureForm.cpp
// The fixture form's resource, its registration and its event handlers.
#include "support/FixtureForm.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "vcl/TypInfo.h"
#include "win/Resources.h"

// Holds a form as resource text together with the class it is read into, and records the events
// its controls fire. Registration ties the object and handler names in the text to members of the
// class, so it has to come before reading. The two handlers share the log, adding one line per
// call. The sizes in the text are already docked ones and must agree: heights 41 + 132 + 28 fill a
// client height of 201, and inside Body a bevel of 1 plus a border of 8 puts Swatch at 9 and
// leaves 65 + 248 = 313 of the 331 width.
const char* const kFixtureFormText = R"(object FixtureForm: TFixtureForm
  Left = 100
  Top = 80
  Width = 339
  Height = 228
  ActiveControl = Notes
  Caption = 'Fixture form'
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 16
  object Toolbar: TPanel
    Left = 0
    Top = 0
    Width = 331
    Height = 41
    Align = alTop
    BevelWidth = 1
    TabOrder = 1
    object AlignLeft: TSpeedButton
      Left = 8
      Top = 8
      Width = 25
      Height = 25
      GroupIndex = 1
      Down = True
      Caption = 'L'
      OnClick = ButtonClick
    end
    object AlignCenter: TSpeedButton
      Left = 33
      Top = 8
      Width = 25
      Height = 25
      GroupIndex = 1
      Caption = 'C'
      OnClick = ButtonClick
    end
    object AlignRight: TSpeedButton
      Left = 58
      Top = 8
      Width = 25
      Height = 25
      GroupIndex = 1
      Caption = 'R'
      OnClick = ButtonClick
    end
    object Bold: TSpeedButton
      Left = 91
      Top = 8
      Width = 25
      Height = 25
      AllowAllUp = True
      GroupIndex = 2
      Caption = '&B'
      Visible = True
      OnClick = ButtonClick
    end
    object FontSize: TEdit
      Left = 276
      Top = 8
      Width = 47
      Height = 25
      TabOrder = 1
      Text = '10'
    end
    object FontName: TEdit
      Left = 124
      Top = 8
      Width = 145
      Height = 25
      TabOrder = 0
      Text = 'System'
    end
  end
  object Status: TPanel
    Left = 0
    Top = 173
    Width = 331
    Height = 28
    Align = alBottom
    BevelOuter = bvLowered
    Caption = 'Ready'
    TabOrder = 2
  end
  object Body: TPanel
    Left = 0
    Top = 41
    Width = 331
    Height = 132
    Align = alClient
    BorderWidth = 8
    TabOrder = 0
    object Swatch: TShape
      Left = 9
      Top = 9
      Width = 65
      Height = 114
      Align = alLeft
      Brush.Color = clRed
      Shape = stCircle
      OnMouseDown = ShapeMouseDown
    end
    object Notes: TMemo
      Left = 74
      Top = 9
      Width = 248
      Height = 114
      Align = alClient
      Enabled = True
      Lines.Strings = (
        'Notes')
      TabOrder = 0
    end
  end
end
)";

// The strings must match the object names and the OnClick and OnMouseDown values in the resource
// text; renaming a control or handler means changing both places.
void RegisterFixtureForm() {
    TClassBuilder<TFixtureForm>("TFixtureForm", "TForm")
        .Field("Toolbar", &TFixtureForm::Toolbar)
        .Field("AlignLeft", &TFixtureForm::AlignLeft)
        .Field("AlignCenter", &TFixtureForm::AlignCenter)
        .Field("AlignRight", &TFixtureForm::AlignRight)
        .Field("Bold", &TFixtureForm::Bold)
        .Field("FontName", &TFixtureForm::FontName)
        .Field("FontSize", &TFixtureForm::FontSize)
        .Field("Status", &TFixtureForm::Status)
        .Field("Body", &TFixtureForm::Body)
        .Field("Swatch", &TFixtureForm::Swatch)
        .Field("Notes", &TFixtureForm::Notes)
        .Method("ButtonClick", &TFixtureForm::ButtonClick)
        .Method("ShapeMouseDown", &TFixtureForm::ShapeMouseDown)
        .Register();
    // The span leaves out the terminating zero and points into a string literal, so the bytes stay
    // valid for the whole run.
    win::RegisterResource(
        "TFIXTUREFORM", "RCDATA",
        std::span(reinterpret_cast<const std::uint8_t*>(kFixtureFormText), std::strlen(kFixtureFormText)));
}

// Registers first, since reading needs both the class entry and the resource. The name passed for
// reading differs from the registered one only in case.
TFixtureForm::TFixtureForm(TComponent* owner) : TForm(owner) {
    RegisterFixtureForm();
    ReadFormResource("TFixtureForm");
}

// The Empty tag only selects this overload. The control pointers stay null until a resource is
// read into the form.
TFixtureForm::TFixtureForm(TComponent* owner, Empty) : TForm(owner) { RegisterFixtureForm(); }

void TFixtureForm::ButtonClick(TObject* sender) {
    auto* button = dynamic_cast<TSpeedButton*>(sender);
    // Reached for a null sender as well as for one that is not a speed button; the call is still
    // logged, so a test can see it.
    if (button == nullptr) {
        log.push_back("click from something else");
        return;
    }
    // Down() is read while the handler runs, so the line gives the state at that moment, for
    // instance "click Bold up".
    log.push_back("click " + button->Name() + (button->Down() ? " down" : " up"));
}

void TFixtureForm::ShapeMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    // Whatever is neither left nor right is logged as "middle".
    const char* name = button == mbLeft ? "left" : button == mbRight ? "right" : "middle";
    auto* component = dynamic_cast<TComponent*>(sender);
    // A right press at 10,20 with ssRight in the shift state gives "mouse down Swatch right
    // +ssRight 10,20"; without it a single space separates the button from the coordinates. A
    // sender that is no component appears as "?".
    log.push_back("mouse down " + (component != nullptr ? component->Name() : std::string("?")) + " " + name +
                  (shift.Contains(ssRight) ? " +ssRight " : " ") + std::to_string(x) + "," +
                  std::to_string(y));
}
