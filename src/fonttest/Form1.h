// src/fonttest/Form1.h
// The demo's main form: a toolbar of formatting controls above a memo. When the form is shown
// it loads the toolbar from the memo; each choice in a control is applied to the memo at once.
#pragma once
#include <string>

#include "quillet/Quillet.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);  // reads the form resource "TFORM1"
    const char* ClassName() const override { return "TForm1"; }

    // Published fields, set by the form-resource reader.
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TMemo* Memo1 = nullptr;
    TFontCombo* FontCombo1 = nullptr;

    // Published methods, bound to events by the form resource.
    void FontCombo1FontChange(TObject* Sender, std::string NewFont);
    void FormShow(TObject* Sender);

    static void Register();
};

extern TForm1* Form1;
