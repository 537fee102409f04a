// src/vcl/StdCtrlsProps.h
// Published properties of the standard controls as reusable pieces, so that a control derived
// from one of them in another library can publish the same properties with the same defaults.
// TControl and TWinControl already publish the common ones (Color, Font, Enabled, the mouse
// and key events ...); these add what the standard controls publish on top, or differently.
#pragma once
#include <type_traits>

#include "vcl/StdCtrls.h"
#include "vcl/TypInfo.h"

namespace stdprops {

// What a standard control's defaults differ in: it has its own colour and is a tab stop.
template <typename T>
TClassBuilder<T>& StandardDefaults(TClassBuilder<T>& b) {
    return b.Bool("ParentColor", &T::ParentColor, &T::SetParentColor, false)
        .Bool("TabStop", &T::TabStop, &T::SetTabStop, true);
}

// What every box derived from TCustomComboBox publishes of it, the font combos included.
template <typename T>
requires std::is_base_of_v<TCustomComboBox, T> TClassBuilder<T>
&ComboBoxCommon(TClassBuilder<T>& b) {
    StandardDefaults(b);
    return b.Int("DropDownCount", &T::DropDownCount, &T::SetDropDownCount, 8)
        .Int("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
        .Event("OnDrawItem", &T::OnDrawItem)
        .Event("OnDropDown", &T::OnDropDown)
        .Event("OnMeasureItem", &T::OnMeasureItem);
}

// Everything the platform's TComboBox publishes.
template <typename T>
requires std::is_base_of_v<TCustomComboBox, T> TClassBuilder<T>
&ComboBox(TClassBuilder<T>& b) {
    b.template Enum<TComboBoxStyle>("Style", &T::Style, &T::SetStyle,
                                    {{csDropDown, "csDropDown"},
                                     {csSimple, "csSimple"},
                                     {csDropDownList, "csDropDownList"},
                                     {csOwnerDrawFixed, "csOwnerDrawFixed"},
                                     {csOwnerDrawVariable, "csOwnerDrawVariable"}},
                                    csDropDown);
    ComboBoxCommon(b);
    // Items before Text: a text read from a resource selects its entry.
    return b.Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
        .Object("Items", &T::Items)
        .Bool("Sorted", &T::Sorted, &T::SetSorted, false)
        .String("Text", &T::Text, &T::SetText)
        .Event("OnChange", &T::OnChange);
}

}  // namespace stdprops
