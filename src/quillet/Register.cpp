// src/quillet/Register.cpp
// The published properties of the unit's controls, in the order a form resource stores them.
// What the platform's combo box publishes is taken over from the class library as it stands
// there (defaults and when it is stored); the unit adds its own in between.
#include <initializer_list>

#include "quillet/Quillet.h"
#include "vcl/TypInfo.h"

namespace {

// Publishes again, at this point of the order, properties the class library declares.
template <typename T>
TClassBuilder<T>& Republish(TClassBuilder<T>& b, std::initializer_list<const char*> names) {
    const TClassInfo* base = FindClassInfo("TCustomComboBox");
    for (const char* name : names)
        if (const TPropInfo* p = base != nullptr ? base->FindProperty(name) : nullptr) b.Custom(*p);
    return b;
}

// A combo box is a tab stop with a colour of its own, unlike a plain windowed control.
template <typename T>
TClassBuilder<T>& TabStopProperty(TClassBuilder<T>& b) {
    return b.Bool("TabStop", &T::TabStop, &T::SetTabStop, true);
}

template <typename T>
TClassBuilder<T>& ComboCommonProperties(TClassBuilder<T>& b) {
    Republish(b, {"Color", "Ctl3D", "DragMode", "DragCursor"});
    b.Int("DropDownCount", &T::DropDownCount, &T::SetDropDownCount, 8);
    Republish(b, {"Enabled", "Font"});
    b.Int("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
        .Bool("ParentColor", &T::ParentColor, &T::SetParentColor, false);
    return Republish(b, {"ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "Visible"});
}

}  // namespace

void TFontCombo::Register() {
    TClassBuilder<TFontCombo> b("TFontCombo", "TCustomComboBox");
    b.Creatable().OwnOrder();
    TabStopProperty(b)
        .Color("TTColorA", &TFontCombo::TTColorA, &TFontCombo::SetTTColorA)
        .Color("TTColorB", &TFontCombo::TTColorB, &TFontCombo::SetTTColorB);
    ComboCommonProperties(b);
    Republish(b, {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver"});
    b.Event("OnDrawItem", &TFontCombo::OnDrawItem).Event("OnDropDown", &TFontCombo::OnDropDown);
    Republish(b, {"OnEndDrag", "OnEnter", "OnExit"});
    b.Event("OnFontChange", &TFontCombo::FOnFontChange);
    Republish(b, {"OnKeyDown", "OnKeyPress", "OnKeyUp"});
    b.Event("OnMeasureItem", &TFontCombo::OnMeasureItem).Register();
}

void TSizeCombo::Register() {
    TClassBuilder<TSizeCombo> b("TSizeCombo", "TCustomComboBox");
    b.Creatable().OwnOrder();
    TabStopProperty(b);
    ComboCommonProperties(b);
    b.Event("OnChange", &TSizeCombo::OnChange);
    Republish(b, {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver"});
    b.Event("OnDrawItem", &TSizeCombo::OnDrawItem).Event("OnDropDown", &TSizeCombo::OnDropDown);
    Republish(b, {"OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp"});
    b.Event("OnMeasureItem", &TSizeCombo::OnMeasureItem)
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
