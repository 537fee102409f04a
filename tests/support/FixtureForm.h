// tests/support/FixtureForm.h
// A small form read from a text form resource, shared by the headless and the real-window
// tests: a toolbar docked at the top with speed buttons and two edits, a status panel at the
// bottom, and a body filling the rest with a red circle docked left and a memo beside it.
#pragma once
#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/Panel.h"
#include "vcl/Shape.h"
#include "vcl/SpeedButton.h"
#include "vcl/StdCtrls.h"

class TFixtureForm : public TForm {
public:
    // Reads the form resource TFIXTUREFORM (kFixtureFormText) into the new form.
    explicit TFixtureForm(TComponent* owner);
    // A form of the same class that reads nothing, for reading a resource into by hand.
    struct Empty {};
    TFixtureForm(TComponent* owner, Empty);
    const char* ClassName() const override { return "TFixtureForm"; }

    TPanel* Toolbar = nullptr;
    TSpeedButton* AlignLeft = nullptr;  // AlignLeft, AlignCenter, AlignRight: group 1
    TSpeedButton* AlignCenter = nullptr;
    TSpeedButton* AlignRight = nullptr;
    TSpeedButton* Bold = nullptr;  // group 2 of its own, may be all up
    TEdit* FontName = nullptr;
    TEdit* FontSize = nullptr;
    TPanel* Status = nullptr;
    TPanel* Body = nullptr;
    TShape* Swatch = nullptr;
    TMemo* Notes = nullptr;

    // One line per call of a published method, e.g. "click AlignRight down".
    std::vector<std::string> log;
    void ButtonClick(TObject* sender);
    void ShapeMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
};

// The resource as the form designer would have written it, with a few defaults stated anyway
// (BevelWidth = 1, Visible = True, Enabled = True) that a writer must leave out.
extern const char* const kFixtureFormText;

// Registers the class with its published fields and methods, and the resource. Repeating it is
// harmless; the constructors do it, so that a test file's own class of the same name cannot
// stand in for this one.
void RegisterFixtureForm();
