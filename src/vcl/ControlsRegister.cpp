// src/vcl/ControlsRegister.cpp
// The published properties of the control classes, and how form resources nest controls in
// their parents.
#include "vcl/Controls.h"
#include "vcl/TypInfo.h"
#include "vcl/stream/StreamHooks.h"

namespace {

// Describes the control base classes to the code that reads and writes forms.
// RegisterControlsClasses first installs two hooks that translate between nesting in a resource
// and a control's Parent, then registers the classes from base to derived, each giving its base by
// name. Property entries pair a name with accessors and, for many, a default value. StoredOnlyWhen
// then amends entries of a class that is already registered, so its calls have to follow that
// class's Register().
const TEnumNames<TAlign> kAlignNames = {{alNone, "alNone"}, {alTop, "alTop"},     {alBottom, "alBottom"},
                                        {alLeft, "alLeft"}, {alRight, "alRight"}, {alClient, "alClient"}};
const TEnumNames<TCursor> kCursorNames = {
    {crDefault, "crDefault"},   {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},       {crIBeam, "crIBeam"},         {crSize, "crSize"},
    {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},
    {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"},
    {crDrag, "crDrag"},         {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}};
const TEnumNames<TDragMode> kDragModeNames = {{dmManual, "dmManual"}, {dmAutomatic, "dmAutomatic"}};

// A property that follows the parent is stored only while it does not.
void StoredOnlyWhen(const char* className, const char* property,
                    std::function<bool(const TControl&)> stored) {
    // Changes are made on a copy, which is registered again at the end, so the class has to be
    // registered beforehand. An unknown name leaves everything as it was.
    const TClassInfo* registered = FindClassInfo(className);
    if (registered == nullptr) return;
    TClassInfo info = *registered;
    for (TPropInfo& p : info.properties) {
        // An entry without a writer is passed over, because wrapping an empty std::function would
        // throw as soon as it was called.
        if (p.name != property || !p.write) continue;
        // The capture copies the old writer before p.write is overwritten; a wrapper that looked
        // up p.write later would call itself. The result nullopt means there is nothing to store.
        // When the condition holds, the old writer's answer is passed on unchanged.
        p.write = [write = p.write, stored](const TPersistent& o) -> std::optional<TPropValue> {
            // The cast is unchecked, so this may be used on classes derived from TControl and no
            // others.
            if (!stored(static_cast<const TControl&>(o))) return std::nullopt;
            return write(o);
        };
    }
    RegisterClassInfo(std::move(info));
}

// The font of a control is written only when it does not follow the parent's; reading may
// always reach it (and turns ParentFont off, as setting any font property does).
TPropInfo FontProperty() {
    // Hands out the font object itself instead of a value. With ParentFont true and no loading in
    // progress the result is null, so there is no font to write. With ParentFont true during
    // loading, or with ParentFont false, the font is returned.
    return {"Font", {}, {}, [](TPersistent& o) -> TPersistent* {
                auto& control = static_cast<TControl&>(o);
                if (control.ParentFont() && !control.Loading()) return nullptr;
                return control.Font();
            }};
}

void InstallStreamHooks() {
    SetParentHook([](TComponent* child, TComponent* container) {
        // Both casts have to succeed. A component that is no control, or a container that cannot
        // hold controls, is left without a parent and no error is raised.
        auto* control = dynamic_cast<TControl*>(child);
        auto* parent = dynamic_cast<TWinControl*>(container);
        if (control != nullptr && parent != nullptr) control->SetParent(parent);
    });
    SetContainerHook([](const TComponent& component) -> TComponent* {
        const auto* control = dynamic_cast<const TControl*>(&component);
        // Parent comes before Owner: a button owned by the form but placed on a panel is reported
        // as inside the panel. Components without a parent fall back to their owner.
        if (control != nullptr && control->Parent() != nullptr) return control->Parent();
        return component.Owner();
    });
}

}  // namespace

void RegisterControlsClasses() {
    InstallStreamHooks();
    TClassBuilder<TControl>("TControl", "TComponent")
        .Int("Left", &TControl::Left, &TControl::SetLeft)
        .Int("Top", &TControl::Top, &TControl::SetTop)
        .Int("Width", &TControl::Width, &TControl::SetWidth)
        .Int("Height", &TControl::Height, &TControl::SetHeight)
        .Enum<TCursor>("Cursor", &TControl::Cursor, &TControl::SetCursor, kCursorNames, crDefault)
        .String("Hint", &TControl::Hint, &TControl::SetHint)
        .Int("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext, 0)
        .Enum<TAlign>("Align", &TControl::Align, &TControl::SetAlign, kAlignNames, alNone)
        .Color("Color", &TControl::Color, &TControl::SetColor, clWindow)
        .Bool("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D, true)
        .Enum<TCursor>("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, kCursorNames, crDrag)
        .Enum<TDragMode>("DragMode", &TControl::DragMode, &TControl::SetDragMode, kDragModeNames, dmManual)
        .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
        .Custom(FontProperty())
        .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true)
        .Bool("ParentCtl3D", &TControl::ParentCtl3D, &TControl::SetParentCtl3D, true)
        .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
        .Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true)
        .Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
        .Bool("Visible", &TControl::Visible, &TControl::SetVisible, true)
        .Event("OnClick", &TControl::OnClick)
        .Event("OnDblClick", &TControl::OnDblClick)
        .Event("OnDragDrop", &TControl::OnDragDrop)
        .Event("OnDragOver", &TControl::OnDragOver)
        .Event("OnEndDrag", &TControl::OnEndDrag)
        .Event("OnMouseDown", &TControl::OnMouseDown)
        .Event("OnMouseMove", &TControl::OnMouseMove)
        .Event("OnMouseUp", &TControl::OnMouseUp)
        .Register();
    // The new conditions go in before any derived class is registered. With ParentColor true,
    // Color is left out; with it false, the writer made by the builder decides. Font needs no such
    // call, as its getter makes the same test.
    StoredOnlyWhen("TControl", "Color", [](const TControl& c) { return !c.ParentColor(); });
    StoredOnlyWhen("TControl", "Ctl3D", [](const TControl& c) { return !c.ParentCtl3D(); });
    StoredOnlyWhen("TControl", "ShowHint", [](const TControl& c) { return !c.ParentShowHint(); });

    TClassBuilder<TGraphicControl>("TGraphicControl", "TControl").Register();
    TClassBuilder<TWinControl>("TWinControl", "TControl")
        .Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false)
        .Event("OnEnter", &TWinControl::OnEnter)
        .Event("OnExit", &TWinControl::OnExit)
        .Event("OnKeyDown", &TWinControl::OnKeyDown)
        .Event("OnKeyPress", &TWinControl::OnKeyPress)
        .Event("OnKeyUp", &TWinControl::OnKeyUp)
        .Register();
    // TabOrder is a place among the children of one parent, so a control without a parent, such as
    // a top-level form, has none to store.
    StoredOnlyWhen("TWinControl", "TabOrder", [](const TControl& c) { return c.Parent() != nullptr; });
    TClassBuilder<TCustomControl>("TCustomControl", "TWinControl").Register();
}
