// src/vcl/ExtCtrls.cpp
// The published properties of the panel and the shape, with the platform's defaults, so that
// form resources can build them and leave their defaults out.
#include "vcl/ExtCtrls.h"

#include "vcl/TypInfo.h"

namespace {

// Registers the panel and the shape with their property names, accessors and defaults. The panel's
// published properties all sit on TPanel, while TCustomPanel is registered bare as its base. After
// TPanel is registered, StoreColorOnlyWhenOwn replaces the writer of its Color, so that call
// cannot move ahead of Register().
const TEnumNames<TAlignment> kAlignmentNames = {
    {taLeftJustify, "taLeftJustify"}, {taRightJustify, "taRightJustify"}, {taCenter, "taCenter"}};
const TEnumNames<TPanelBevel> kBevelNames = {
    {bvNone, "bvNone"}, {bvLowered, "bvLowered"}, {bvRaised, "bvRaised"}};
const TEnumNames<TBorderStyle> kBorderStyleNames = {{bsNone, "bsNone"}, {bsSingle, "bsSingle"}};
const TEnumNames<TShapeType> kShapeNames = {{stRectangle, "stRectangle"}, {stSquare, "stSquare"},
                                            {stRoundRect, "stRoundRect"}, {stRoundSquare, "stRoundSquare"},
                                            {stEllipse, "stEllipse"},     {stCircle, "stCircle"}};

// Makes an entry for a property that is itself an object, reached through get. T has to be the
// class the entry is registered on or a base of it, because the cast is unchecked.
template <typename T, typename G>
TPropInfo ObjectProperty(std::string name, G get) {
    return {
        std::move(name), {}, {}, [get](TPersistent& o) -> TPersistent* { return get(static_cast<T&>(o)); }};
}

// A panel's colour is its own (clBtnFace) unless it follows the parent; only then it is left out.
void StoreColorOnlyWhenOwn(const char* className) {
    // The class must already be registered, as the result is used without a test. It also needs a
    // Color entry of its own in the list, which TPanel has because it declares Color again.
    TClassInfo info = *FindClassInfo(className);
    for (TPropInfo& p : info.properties)
        if (p.name == "Color")
            p.write = [write = p.write](const TPersistent& o) -> std::optional<TPropValue> {
                // While the panel follows its parent, no Color is stored. Otherwise the captured
                // earlier writer, made with the default clBtnFace, decides.
                if (static_cast<const TControl&>(o).ParentColor()) return std::nullopt;
                return write(o);
            };
    // The loop changed a copy, so nothing takes effect until it is registered again.
    RegisterClassInfo(std::move(info));
}

}  // namespace

void RegisterExtCtrlsClasses() {
    TClassBuilder<TCustomPanel>("TCustomPanel", "TCustomControl").Register();
    // Declared again here, the control properties take the panel's defaults.
    TClassBuilder<TPanel>("TPanel", "TCustomPanel")
        .Creatable()
        .String("Caption", &TControl::Caption, &TControl::SetCaption)
        .Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace)
        .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false)
        .Enum("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, kAlignmentNames,
              std::optional<TAlignment>(taCenter))
        .Enum("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, kBevelNames,
              std::optional<TPanelBevel>(bvNone))
        .Enum("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, kBevelNames,
              std::optional<TPanelBevel>(bvRaised))
        .Int("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1)
        .Int("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0)
        .Enum("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle, kBorderStyleNames,
              std::optional<TBorderStyle>(bsNone))
        .Bool("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked, false)
        .Event<TNotifyEvent>("OnResize", &TPanel::OnResize)
        .Register();
    // ParentColor defaults to false here but to true on TControl. A panel that follows its parent
    // therefore differs from its default in ParentColor, and its Color is left out.
    StoreColorOnlyWhenOwn("TPanel");

    // Brush and Pen are handed out unconditionally, unlike a control's Font, since a shape has no
    // parent setting for them.
    TClassBuilder<TShape>("TShape", "TGraphicControl")
        .Creatable()
        .Custom(ObjectProperty<TShape>("Brush", [](TShape& s) -> TPersistent* { return s.Brush(); }))
        .Custom(ObjectProperty<TShape>("Pen", [](TShape& s) -> TPersistent* { return s.Pen(); }))
        .Enum("Shape", &TShape::Shape, &TShape::SetShape, kShapeNames, std::optional<TShapeType>(stRectangle))
        .Register();
}
