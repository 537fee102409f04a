// src/vcl/Register.cpp
// Puts the class library's own classes into the registry that form resources are read through.
#include "vcl/TypInfo.h"

// Each unit of the class library registers its classes from a function of its own.
// FIXME: enable each declaration and call below once its unit provides the function.
void RegisterGraphicsClasses();
void RegisterControlsClasses();
void RegisterFormsClasses();
void RegisterStdCtrlsClasses();
void RegisterExtCtrlsClasses();
void RegisterButtonsClasses();
void RegisterDialogsClasses();
// void RegisterDbClasses();

namespace {

void RegisterClassesClasses() {
    TClassBuilder<TPersistent>("TPersistent", "").Register();
    // The name stands in each object's header ("object Panel1: TPanel"), so it is never
    // written as a property; a resource may still assign it like one.
    TClassBuilder<TComponent>("TComponent", "TPersistent")
        .Creatable()
        .Custom({"Name",
                 [](TPersistent& o, const TPropValue& v, TReadContext&) {
                     if (v.kind != TPropValue::Kind::String)
                         throw EPropertyError("property Name needs a string");
                     static_cast<TComponent&>(o).SetName(v.text);
                 },
                 [](const TPersistent&) -> std::optional<TPropValue> { return std::nullopt; },
                 {}})
        .Int("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
        .Register();
}

}  // namespace

void RegisterStandardClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;  // first, so that a registration function may call us again harmlessly
    RegisterClassesClasses();
    // In this order: later units derive from the classes of earlier ones.
    RegisterGraphicsClasses();
    RegisterControlsClasses();
    RegisterFormsClasses();
    RegisterStdCtrlsClasses();
    RegisterExtCtrlsClasses();
    RegisterButtonsClasses();
    RegisterDialogsClasses();
    // RegisterDbClasses();
}
