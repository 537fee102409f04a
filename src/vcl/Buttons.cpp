// src/vcl/Buttons.cpp
// The published properties of the speed button, with the platform's defaults. Group index
// and AllowAllUp come before Down, so that a stored Down finds its group.
#include "vcl/Buttons.h"

#include "vcl/TypInfo.h"

namespace {

const TEnumNames<TButtonLayout> kLayoutNames = {{blGlyphLeft, "blGlyphLeft"},
                                                {blGlyphRight, "blGlyphRight"},
                                                {blGlyphTop, "blGlyphTop"},
                                                {blGlyphBottom, "blGlyphBottom"}};

}  // namespace

void RegisterButtonsClasses() {
    // FIXME: Glyph is not stored; every glyph here comes from a bitmap resource at run time.
    TClassBuilder<TSpeedButton>("TSpeedButton", "TGraphicControl")
        .Creatable()
        .Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false)
        .Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0)
        .Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false)
        .String("Caption", &TControl::Caption, &TControl::SetCaption)
        .Enum("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, kLayoutNames,
              std::optional<TButtonLayout>(blGlyphLeft))
        .Int("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1)
        .Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1)
        .Int("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4)
        .Register();
}
