// src/vcl/FormsRegister.cpp
// The published properties and events of forms.
#include "vcl/Forms.h"
#include "vcl/TypInfo.h"

namespace {

// Publishes the properties and events of forms under the names that form resources use. The name
// tables tie each enumerator to its text, and the builder ties each property to a getter and a
// setter. The order of registration matters: TCustomForm is registered first, HideInherited then
// looks it up and registers an extended copy, and TForm is built on that name last. ClientWidth,
// ClientHeight and the hidden inherited properties can be read from a resource but give nothing
// when a form is written.
const TEnumNames<TFormBorderStyle> kBorderStyleNames = {{bsNone, "bsNone"},
                                                        {bsSingle, "bsSingle"},
                                                        {bsSizeable, "bsSizeable"},
                                                        {bsDialog, "bsDialog"},
                                                        {bsToolWindow, "bsToolWindow"}};
const TEnumNames<TBorderIcon> kBorderIconNames = {
    {biSystemMenu, "biSystemMenu"}, {biMinimize, "biMinimize"}, {biMaximize, "biMaximize"}};
const TEnumNames<TPosition> kPositionNames = {{poDesigned, "poDesigned"},
                                              {poDefault, "poDefault"},
                                              {poDefaultPosOnly, "poDefaultPosOnly"},
                                              {poDefaultSizeOnly, "poDefaultSizeOnly"},
                                              {poScreenCenter, "poScreenCenter"}};
const TEnumNames<TWindowState> kWindowStateNames = {
    {wsNormal, "wsNormal"}, {wsMinimized, "wsMinimized"}, {wsMaximized, "wsMaximized"}};

// Read from resources that give the client size; never written, as Width and Height are.
TPropInfo ClientSizeProperty(const char* name, bool width) {
    // The read function keeps its own copy of the name as a string, so its error message does not
    // depend on how long the caller's pointer lives.
    return {name,
            [name = std::string(name), width](TPersistent& o, const TPropValue& v, TReadContext&) {
                // Both ends are allowed: 0 and 32767 pass, while -1, 32768 or a value that is not
                // an integer throws before the form is touched.
                if (v.kind != TPropValue::Kind::Integer || v.integer < 0 || v.integer > 32767)
                    throw EPropertyError("property " + name + " needs a whole number from 0 to 32767");
                // The cast is unchecked, so this property may be registered only for TCustomForm
                // and classes derived from it.
                auto& form = static_cast<TCustomForm&>(o);
                if (width)
                    form.SetClientWidth(int(v.integer));
                else
                    form.SetClientHeight(int(v.integer));
            },
            [](const TPersistent&) -> std::optional<TPropValue> { return std::nullopt; },
            {}};
}

// Properties a form inherits from TControl but does not publish: read like the control's (old
// resources may hold them), never written.
void HideInherited(std::initializer_list<const char*> names) {
    // Works on a copy of the registered entry, so TCustomForm must already be registered when this
    // runs. The additions take effect with the RegisterClassInfo call at the end.
    TClassInfo info = *FindClassInfo("TCustomForm");
    for (const char* name : names) {
        // The search starts at TWinControl, the parent class, and a name that is not found there
        // is skipped without an error.
        const TPropInfo* inherited = FindClassInfo("TWinControl")->FindProperty(name);
        if (inherited == nullptr) continue;
        // Copied before its writer is replaced, so other controls go on writing the property as
        // before. Reading stays the same as for a control.
        TPropInfo hidden = *inherited;
        hidden.write = [](const TPersistent&) -> std::optional<TPropValue> { return std::nullopt; };
        info.properties.push_back(std::move(hidden));
    }
    RegisterClassInfo(std::move(info));
}

}  // namespace

void RegisterFormsClasses() {
    // The last argument of BorderStyle, BorderIcons, Color, KeyPreview, Position, Visible and
    // WindowState repeats the value a new form starts with, from the field initializers or the
    // constructor. Change both places together. PixelsPerInch and TextHeight are given no such
    // value; ReadFormResource compares them with the screen to decide on scaling.
    TClassBuilder<TCustomForm>("TCustomForm", "TWinControl")
        .Custom(ClientSizeProperty("ClientWidth", true))
        .Custom(ClientSizeProperty("ClientHeight", false))
        .Enum<TFormBorderStyle>("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle,
                                kBorderStyleNames, bsSizeable)
        .Set<TBorderIcon, 3>("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons,
                             kBorderIconNames, TBorderIcons{biSystemMenu, biMinimize, biMaximize})
        .String("Caption", &TControl::Caption, &TControl::SetCaption)
        .Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace)
        .Object("Font", static_cast<TFont* (TControl::*)()>(&TControl::Font))
        .Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false)
        .Int("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
        .Enum<TPosition>("Position", &TCustomForm::Position, &TCustomForm::SetPosition, kPositionNames,
                         poDesigned)
        .Int("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight)
        .Bool("Visible", &TControl::Visible, &TControl::SetVisible, false)
        .Enum<TWindowState>("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState,
                            kWindowStateNames, wsNormal)
        .Reference<TWinControl>("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
        .Event("OnActivate", &TCustomForm::OnActivate)
        .Event("OnClose", &TCustomForm::OnClose)
        .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
        .Event("OnCreate", &TCustomForm::OnCreate)
        .Event("OnDeactivate", &TCustomForm::OnDeactivate)
        .Event("OnDestroy", &TCustomForm::OnDestroy)
        .Event("OnHide", &TCustomForm::OnHide)
        .Event("OnPaint", &TCustomForm::OnPaint)
        .Event("OnResize", &TCustomForm::OnResize)
        .Event("OnShow", &TCustomForm::OnShow)
        .Register();
    // Has to follow the Register call above, which creates the entry it extends.
    HideInherited({"Align", "ParentColor", "ParentFont", "ParentCtl3D", "ParentShowHint", "TabOrder",
                   "TabStop", "DragCursor", "DragMode"});
    // Adds no properties of its own. Creatable is asked for here and not for TCustomForm.
    TClassBuilder<TForm>("TForm", "TCustomForm").Creatable().Register();
}
