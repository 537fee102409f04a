// src/quillet/Register.cpp
// The published properties of the unit's controls, in the order a form resource stores them.
#include "quillet/Quillet.h"
#include "vcl/TypInfo.h"

namespace {

// What both combos publish of the platform's combo box, ahead of their own properties.
template <typename T>
TClassBuilder<T>& ComboLeadingProperties(TClassBuilder<T>& b) {
    return b.Bool("TabStop", &T::TabStop, &T::SetTabStop, true);
}

template <typename T>
TClassBuilder<T>& ComboCommonProperties(TClassBuilder<T>& b) {
    return b.Color("Color", &T::Color, &T::SetColor, clWindow)
        .Bool("Ctl3D", &T::Ctl3D, &T::SetCtl3D)
        .template Enum<TDragMode>("DragMode", &T::DragMode, &T::SetDragMode,
                                  {{dmManual, "dmManual"}, {dmAutomatic, "dmAutomatic"}}, dmManual)
        .Int("DragCursor", &T::DragCursor, &T::SetDragCursor, crDrag)
        .Int("DropDownCount", &T::DropDownCount, &T::SetDropDownCount, 8)
        .Bool("Enabled", &T::Enabled, &T::SetEnabled, true)
        .Object("Font", static_cast<TFont* (T::*)()>(&T::Font))
        .Int("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
        .Bool("ParentColor", &T::ParentColor, &T::SetParentColor, false)
        .Bool("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D, true)
        .Bool("ParentFont", &T::ParentFont, &T::SetParentFont, true)
        .Bool("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true)
        .Bool("ShowHint", &T::ShowHint, &T::SetShowHint, false)
        .Int("TabOrder", &T::TabOrder, &T::SetTabOrder)
        .Bool("Visible", &T::Visible, &T::SetVisible, true);
}

}  // namespace

void TFontCombo::Register() {
    TClassBuilder<TFontCombo> b("TFontCombo", "TCustomComboBox");
    b.Creatable();
    ComboLeadingProperties(b)
        .Color("TTColorA", &TFontCombo::TTColorA, &TFontCombo::SetTTColorA)
        .Color("TTColorB", &TFontCombo::TTColorB, &TFontCombo::SetTTColorB);
    ComboCommonProperties(b)
        .Event("OnClick", &TFontCombo::OnClick)
        .Event("OnDblClick", &TFontCombo::OnDblClick)
        .Event("OnDragDrop", &TFontCombo::OnDragDrop)
        .Event("OnDragOver", &TFontCombo::OnDragOver)
        .Event("OnDrawItem", &TFontCombo::OnDrawItem)
        .Event("OnDropDown", &TFontCombo::OnDropDown)
        .Event("OnEndDrag", &TFontCombo::OnEndDrag)
        .Event("OnEnter", &TFontCombo::OnEnter)
        .Event("OnExit", &TFontCombo::OnExit)
        .Event("OnFontChange", &TFontCombo::FOnFontChange)
        .Event("OnKeyDown", &TFontCombo::OnKeyDown)
        .Event("OnKeyPress", &TFontCombo::OnKeyPress)
        .Event("OnKeyUp", &TFontCombo::OnKeyUp)
        .Event("OnMeasureItem", &TFontCombo::OnMeasureItem)
        .Register();
}

void TSizeCombo::Register() {
    TClassBuilder<TSizeCombo> b("TSizeCombo", "TCustomComboBox");
    b.Creatable();
    ComboLeadingProperties(b);
    ComboCommonProperties(b)
        .Event("OnChange", &TSizeCombo::OnChange)
        .Event("OnClick", &TSizeCombo::OnClick)
        .Event("OnDblClick", &TSizeCombo::OnDblClick)
        .Event("OnDragDrop", &TSizeCombo::OnDragDrop)
        .Event("OnDragOver", &TSizeCombo::OnDragOver)
        .Event("OnDrawItem", &TSizeCombo::OnDrawItem)
        .Event("OnDropDown", &TSizeCombo::OnDropDown)
        .Event("OnEndDrag", &TSizeCombo::OnEndDrag)
        .Event("OnEnter", &TSizeCombo::OnEnter)
        .Event("OnExit", &TSizeCombo::OnExit)
        .Event("OnKeyDown", &TSizeCombo::OnKeyDown)
        .Event("OnKeyPress", &TSizeCombo::OnKeyPress)
        .Event("OnKeyUp", &TSizeCombo::OnKeyUp)
        .Event("OnMeasureItem", &TSizeCombo::OnMeasureItem)
        .Event("OnNewSize", &TSizeCombo::FOnNewSize)
        .Register();
}

void RegisterQuilletClasses() {
    static const bool registered = [] {
        RegisterStandardClasses();
        TFontCombo::Register();
        TSizeCombo::Register();
        return true;
    }();
    (void)registered;
}
