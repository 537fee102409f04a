// src/fonttest/Form1.cpp
// The main form's handlers: loading the toolbar from the memo, and applying the font combo's
// choice to the memo.
#include "fonttest/Form1.h"

#include "vcl/TypInfo.h"

TForm1* Form1 = nullptr;

void TForm1::Register() {
    static const bool registered = [] {
        RegisterQuilletClasses();
        TClassBuilder<TForm1>("TForm1", "TForm")
            .Field("Panel1", &TForm1::Panel1)
            .Field("Panel2", &TForm1::Panel2)
            .Field("Memo1", &TForm1::Memo1)
            .Field("FontCombo1", &TForm1::FontCombo1)
            .Method("FontCombo1FontChange", &TForm1::FontCombo1FontChange)
            .Method("FormShow", &TForm1::FormShow)
            .Register();
        return true;
    }();
    (void)registered;
}

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    Register();
    ReadFormResource("TFORM1");
}

void TForm1::FormShow(TObject*) { FontCombo1->SetFontName(Memo1->Font()->Name()); }

void TForm1::FontCombo1FontChange(TObject*, std::string NewFont) { Memo1->Font()->SetName(NewFont); }
