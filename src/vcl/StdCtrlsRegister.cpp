// src/vcl/StdCtrlsRegister.cpp
// The standard controls' published properties with the platform's defaults, for form resources.
#include "vcl/StdCtrlsProps.h"

namespace {

// Adds what the memo and the edit publish alike, on top of the colour and tab stop defaults. Being
// a template, it takes the member pointers from the concrete control T. It hands back the builder
// it was given, so a caller can go on chaining.
template <typename T>
TClassBuilder<T>& EditProperties(TClassBuilder<T>& b) {
    stdprops::StandardDefaults(b);
    return b.Bool("HideSelection", &T::HideSelection, &T::SetHideSelection, true)
        .Int("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
        .Bool("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false)
        .Event("OnChange", &T::OnChange);
}

// TMemo publishes its content as the Lines object, whereas TEdit publishes a Text string.
void RegisterMemo() {
    TClassBuilder<TMemo> b("TMemo", "TCustomMemo");
    b.Creatable()
        .Enum<TAlignment>(
            "Alignment", &TMemo::Alignment, &TMemo::SetAlignment,
            {{taLeftJustify, "taLeftJustify"}, {taRightJustify, "taRightJustify"}, {taCenter, "taCenter"}},
            taLeftJustify)
        .Enum<TBorderStyle>("BorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle,
                            {{bsNone, "bsNone"}, {bsSingle, "bsSingle"}}, bsSingle);
    // The builder has to be a named variable, because EditProperties takes a non-const reference,
    // which a temporary cannot bind to.
    EditProperties(b)
        .Object("Lines", &TMemo::Lines)
        .Enum<TScrollStyle>("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars,
                            {{ssNone, "ssNone"},
                             {ssHorizontal, "ssHorizontal"},
                             {ssVertical, "ssVertical"},
                             {ssBoth, "ssBoth"}},
                            ssNone)
        .Bool("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns, true)
        .Bool("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs, false)
        .Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap, true)
        .Register();
}

void RegisterEdit() {
    TClassBuilder<TEdit> b("TEdit", "TCustomMemo");
    b.Creatable();
    EditProperties(b).String("Text", &TEdit::GetText, &TEdit::SetText).Register();
}

}  // namespace

// Registers each base class ahead of the descendants that name it as parent: TCustomComboBox
// before TComboBox, TCustomEdit before TCustomMemo, and that before the memo and the edit. Keep
// this order when adding a class. The TCustom classes are registered without Creatable and without
// properties of their own.
void RegisterStdCtrlsClasses() {
    TClassBuilder<TCustomComboBox>("TCustomComboBox", "TWinControl").Register();
    TClassBuilder<TComboBox> combo("TComboBox", "TCustomComboBox");
    combo.Creatable();
    stdprops::ComboBox(combo).Register();
    TClassBuilder<TCustomEdit>("TCustomEdit", "TWinControl").Register();
    TClassBuilder<TCustomMemo>("TCustomMemo", "TCustomEdit").Register();
    RegisterMemo();
    RegisterEdit();
}
