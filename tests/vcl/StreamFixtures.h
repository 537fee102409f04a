// tests/vcl/StreamFixtures.h
// Small component classes with one published property of each kind, registered for the form
// resource reader and writer tests (and the fuzz harness). They count their live instances and
// log their Loaded calls, so tests can see what a read built and what it left behind.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Strings.h"
#include "vcl/TypInfo.h"
#include "vcl/stream/StreamHooks.h"

namespace stream_fixtures {

// The counter is a local static in an inline function, so every translation unit that includes
// this header shares one count. The constructor and destructor of TTestControl move it up and down
// through the returned reference, and a TTestPanel counts as well because it is built on that
// class. Nothing here resets it, so compare it with the value taken before a read rather than
// assuming it starts at zero.
inline int& LiveControls() {
    static int live = 0;
    return live;
}

// Both flags are sampled on entry to Loaded, before the inherited Loaded runs, so they show the
// state the reader left and not what the base class makes of it.
struct TLoadedEntry {
    std::string name;
    bool loading;  // csLoading still set when Loaded ran
    bool reading;  // csReading still set when Loaded ran
};
// The log grows for the life of the process and is only appended to here. A test that wants just
// its own entries has to clear it through this reference before it reads a form.
inline std::vector<TLoadedEntry>& LoadedLog() {
    static std::vector<TLoadedEntry> log;
    return log;
}

// A plain persistent with no owner, held by value inside TTestControl. Its initial values repeat
// the defaults given in RegisterStreamFixtures ("System", 10 and an empty style). Change both
// together, or a value left out as the default would come back different.
class TTestFont : public TPersistent {
public:
    const char* ClassName() const override { return "TTestFont"; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& value) { FName = value; }
    std::int16_t Size() const { return FSize; }
    void SetSize(std::int16_t value) { FSize = value; }
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value) { FStyle = value; }

private:
    std::string FName = "System";
    std::int16_t FSize = 10;
    TFontStyles FStyle;
};

// Carries a property of nearly every kind the builder can register, plus setters that record or
// fail on request. The field initialisers at the end of the class and the defaults in
// RegisterStreamFixtures describe the same fresh control and must stay equal.
class TTestControl : public TComponent {
public:
    explicit TTestControl(TComponent* owner) : TComponent(owner) { ++LiveControls(); }
    ~TTestControl() override { --LiveControls(); }
    const char* ClassName() const override { return "TTestControl"; }

    std::int16_t Left() const { return FLeft; }
    void SetLeft(std::int16_t value) {
        FLeft = value;
        // True only if both csReading and the loading state were on at the moment Left was set. It
        // describes the latest call alone, so setting Left again after the read turns it back to
        // false.
        FReadingWhenSet = ComponentState().Contains(csReading) && Loading();
    }
    std::int16_t Width() const { return FWidth; }
    void SetWidth(std::int16_t value) { FWidth = value; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value) { FAlign = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    // Font and Items return addresses of members, so a reader fills the existing objects in place
    // and there is nothing to free. The pointers are good only as long as the control is.
    TTestFont* Font() { return &FFont; }
    TStringList* Items() { return &FItems; }
    double Ratio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    const std::string& Data() const { return FData; }
    void SetData(const std::string& value) { FData = value; }
    TTestControl* Buddy() const { return FBuddy; }
    void SetBuddy(TTestControl* value) {
        // The notice asked of the old buddy is withdrawn before the pointer changes, since
        // afterwards there would be no way to reach it. Null is accepted on either side, so
        // SetBuddy(nullptr) just ends the link.
        if (FBuddy != nullptr) FBuddy->RemoveFreeNotification(this);
        FBuddy = value;
        if (FBuddy != nullptr) FBuddy->FreeNotification(this);
    }
    // Raises a plain std::exception, as a careless setter might.
    bool Explode() const { return false; }
    void SetExplode(bool value) {
        // The value is never stored: false does nothing and true throws. Explode therefore keeps
        // reading as false, its registered default.
        if (value) throw std::runtime_error("boom");
    }
    bool FailLoaded() const { return FFailLoaded; }
    void SetFailLoaded(bool value) { FFailLoaded = value; }

    TTestControl* ParentControl() const { return FParent; }
    void SetParentControl(TTestControl* value) { FParent = value; }
    bool ReadingWhenSet() const { return FReadingWhenSet; }

    TNotifyEvent OnClick;
    TEvent<TObject*, int> OnResize;

    void Loaded() override {
        // Logging comes before the inherited call because TComponent::Loaded may change the state
        // being logged. The throw comes last, so even a control that fails on purpose has its
        // entry in the log and has been through the base class.
        LoadedLog().push_back({Name(), Loading(), ComponentState().Contains(csReading)});
        TComponent::Loaded();
        if (FFailLoaded) throw EInvalidOperation("Loaded failed on purpose");
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // The pointer is cleared directly and not through SetBuddy, which would call
        // RemoveFreeNotification on a component that is on its way out. The FreeNotification
        // request in SetBuddy is what brings the notice here when the buddy has a different owner.
        if (operation == opRemove && component == FBuddy) FBuddy = nullptr;
    }

private:
    std::int16_t FLeft = 0;
    std::int16_t FWidth = 100;
    std::string FCaption;
    bool FVisible = true;
    TAlign FAlign = alNone;
    TColor FColor = clBtnFace;
    TTestFont FFont;
    TStringList FItems;
    double FRatio = 0;
    std::string FData;
    TTestControl* FBuddy = nullptr;
    // Where the control is nested, which can differ from its owner. It is set through the parent
    // hook of InstallTestPlacement and owns nothing.
    TTestControl* FParent = nullptr;
    bool FReadingWhenSet = false;
    bool FFailLoaded = false;
};

// Declares Color again with another default, as descendants of the platform's controls do.
class TTestPanel : public TTestControl {
public:
    // The base class starts with clBtnFace, so the colour is changed here to match the clWhite
    // default under which Color is registered again for this class.
    explicit TTestPanel(TComponent* owner) : TTestControl(owner) { SetColor(clWhite); }
    const char* ClassName() const override { return "TTestPanel"; }
    std::int16_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(std::int16_t value) { FBevelWidth = value; }

private:
    std::int16_t FBevelWidth = 1;
};

// Stands in the place of a form: its published fields, methods and references are the targets that
// names in a resource resolve to. It is registered without Creatable, unlike the control and the
// panel, and its owner may be null.
class TTestForm : public TComponent {
public:
    explicit TTestForm(TComponent* owner = nullptr) : TComponent(owner) {}
    const char* ClassName() const override { return "TTestForm"; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    TTestControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TTestControl* value) { FActiveControl = value; }

    // The handlers only record their argument, so a test can fire an event after a read and see
    // which method was bound and with what sender. PanelResize has the two-argument signature of
    // OnResize and keeps the size alone.
    void ButtonClick(TObject* sender) { clicks.push_back(sender); }
    void FormShow(TObject* sender) { shows.push_back(sender); }
    void PanelResize(TObject*, int size) { resizes.push_back(size); }

    void Loaded() override {
        LoadedLog().push_back({Name(), Loading(), ComponentState().Contains(csReading)});
        TComponent::Loaded();
    }

    TNotifyEvent OnShow;
    // Published fields, set by the reader to the components of their names.
    TTestControl* Button1 = nullptr;
    TTestPanel* Panel1 = nullptr;

    std::vector<TObject*> clicks;
    std::vector<TObject*> shows;
    std::vector<int> resizes;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // SetActiveControl, unlike SetBuddy, asks for no FreeNotification, so this line depends on
        // the notices the form receives anyway as a component.
        if (operation == opRemove && component == FActiveControl) FActiveControl = nullptr;
    }

private:
    std::string FCaption;
    TTestControl* FActiveControl = nullptr;
};

// The hooks the class library installed, put back when a test's placement is removed, so that
// the tests of real controls that run afterwards still place them in their parents.
inline TSetParentHook& SavedParentHook() {
    // There is a single slot for each hook, so placements do not nest: a second
    // InstallTestPlacement before the removal would save the test's own hook over the library's.
    static TSetParentHook hook;
    return hook;
}
inline TContainerHook& SavedContainerHook() {
    static TContainerHook hook;
    return hook;
}

// The controls unit's placement, in miniature: a control nested in another is its child.
inline void InstallTestPlacement() {
    // SetParentHook returns the hook it replaces, and that is what gets saved. In the new one a
    // child that is no TTestControl is ignored. A container that is none, such as the form, makes
    // the cast yield null, so a control placed directly on the form has no parent control.
    SavedParentHook() = SetParentHook([](TComponent* child, TComponent* container) {
        auto* control = dynamic_cast<TTestControl*>(child);
        if (control != nullptr) control->SetParentControl(dynamic_cast<TTestControl*>(container));
    });
    // The reverse question: given a component, where does it sit? A nested control answers with
    // its parent control, anything else with its owner. For a button in a panel on a form that is
    // the panel, and for the panel it is the form.
    SavedContainerHook() = SetContainerHook([](const TComponent& component) -> TComponent* {
        auto* control = dynamic_cast<const TTestControl*>(&component);
        if (control != nullptr && control->ParentControl() != nullptr) return control->ParentControl();
        return component.Owner();
    });
}

// Must follow an InstallTestPlacement. The saved hooks are moved out, so a second removal in a
// row, or one without an installation, would put back whatever the slots then hold instead of the
// library's hooks.
inline void RemoveTestPlacement() {
    SetParentHook(std::move(SavedParentHook()));
    SetContainerHook(std::move(SavedContainerHook()));
}

inline void RegisterStreamFixtures() {
    // Makes repeated calls harmless, so each test can call this first. The flag is set before the
    // work, so if a registration throws, later calls return at once and do not try again.
    static bool done = false;
    if (done) return;
    done = true;
    // The builders below name their parent class by string, so parents go first: the standard
    // classes provide TPersistent and TComponent, and TTestControl has to precede TTestPanel.
    RegisterStandardClasses();
    // No Creatable here: a font is reached through the Font property of a control that already
    // contains one. The 4 is the number of style elements listed with their names.
    TClassBuilder<TTestFont>("TTestFont", "TPersistent")
        .String("Name", &TTestFont::Name, &TTestFont::SetName, std::string("System"))
        .Int("Size", &TTestFont::Size, &TTestFont::SetSize, 10)
        .Set<TFontStyle, 4>("Style", &TTestFont::Style, &TTestFont::SetStyle,
                            {{fsBold, "fsBold"},
                             {fsItalic, "fsItalic"},
                             {fsUnderline, "fsUnderline"},
                             {fsStrikeOut, "fsStrikeOut"}},
                            TFontStyles{})
        .Register();
    // The strings are the names used in resources and the member pointers do the work, so renaming
    // a C++ method is free while changing a string alters what can be read. Ratio and Data use
    // Custom, with a reader and a writer of their own.
    TClassBuilder<TTestControl>("TTestControl", "TComponent")
        .Creatable()
        .Int("Left", &TTestControl::Left, &TTestControl::SetLeft, 0)
        .Int("Width", &TTestControl::Width, &TTestControl::SetWidth, 100)
        .String("Caption", &TTestControl::Caption, &TTestControl::SetCaption)
        .Bool("Visible", &TTestControl::Visible, &TTestControl::SetVisible, true)
        .Enum<TAlign>("Align", &TTestControl::Align, &TTestControl::SetAlign,
                      {{alNone, "alNone"},
                       {alTop, "alTop"},
                       {alBottom, "alBottom"},
                       {alLeft, "alLeft"},
                       {alRight, "alRight"},
                       {alClient, "alClient"}},
                      alNone)
        .Color("Color", &TTestControl::Color, &TTestControl::SetColor, clBtnFace)
        .Object("Font", &TTestControl::Font)
        .Object("Items", &TTestControl::Items)
        .Custom({"Ratio",
                 [](TPersistent& o, const TPropValue& v, TReadContext&) {
                     // A whole number may arrive as an Integer value, so 2 is taken as 2.0 just as
                     // 2.5 is taken from a Float. Any other kind raises EPropertyError and leaves
                     // the ratio unchanged.
                     if (v.kind == TPropValue::Kind::Float)
                         static_cast<TTestControl&>(o).SetRatio(v.number);
                     else if (v.kind == TPropValue::Kind::Integer)
                         static_cast<TTestControl&>(o).SetRatio(double(v.integer));
                     else
                         throw EPropertyError("property Ratio needs a number");
                 },
                 [](const TPersistent& o) -> std::optional<TPropValue> {
                     const double ratio = static_cast<const TTestControl&>(o).Ratio();
                     // No value means there is nothing to write. Zero is the ratio of a fresh
                     // control, so leaving it out loses nothing: 0 gives nullopt, 0.5 gives a
                     // Float of 0.5.
                     if (ratio == 0) return std::nullopt;
                     TPropValue v;
                     v.kind = TPropValue::Kind::Float;
                     v.number = ratio;
                     return v;
                 },
                 {}})
        .Custom({"Data",
                 [](TPersistent& o, const TPropValue& v, TReadContext&) {
                     // Binary content travels in the text member, so the kind has to be checked:
                     // without this, a value of another kind would be accepted with whatever its
                     // text holds.
                     if (v.kind != TPropValue::Kind::Binary)
                         throw EPropertyError("property Data needs binary data");
                     static_cast<TTestControl&>(o).SetData(v.text);
                 },
                 [](const TPersistent& o) -> std::optional<TPropValue> {
                     const std::string& data = static_cast<const TTestControl&>(o).Data();
                     // Empty data is the initial state and is left out, as zero is for Ratio.
                     // Otherwise the bytes are copied with their length, so zero bytes inside
                     // survive.
                     if (data.empty()) return std::nullopt;
                     TPropValue v;
                     v.kind = TPropValue::Kind::Binary;
                     v.text = data;
                     return v;
                 },
                 {}})
        .Reference<TTestControl>("Buddy", &TTestControl::Buddy, &TTestControl::SetBuddy)
        .Bool("Explode", &TTestControl::Explode, &TTestControl::SetExplode, false)
        .Bool("FailLoaded", &TTestControl::FailLoaded, &TTestControl::SetFailLoaded, false)
        .Event("OnClick", &TTestControl::OnClick)
        .Event("OnResize", &TTestControl::OnResize)
        .Register();
    // Color is registered a second time only for its default. With the inherited clBtnFace, an
    // untouched white panel would look changed and a panel set to clBtnFace would look untouched.
    TClassBuilder<TTestPanel>("TTestPanel", "TTestControl")
        .Creatable()
        .Color("Color", &TTestPanel::Color, &TTestPanel::SetColor, clWhite)
        .Int("BevelWidth", &TTestPanel::BevelWidth, &TTestPanel::SetBevelWidth, 1)
        .Register();
    // Method gives the names an event such as OnClick can refer to, and Field the component names
    // whose pointers the reader fills in. Both are matched by these strings, so they have to agree
    // with the resources the tests use.
    TClassBuilder<TTestForm>("TTestForm", "TComponent")
        .String("Caption", &TTestForm::Caption, &TTestForm::SetCaption)
        .Reference<TTestControl>("ActiveControl", &TTestForm::ActiveControl, &TTestForm::SetActiveControl)
        .Event("OnShow", &TTestForm::OnShow)
        .Method("ButtonClick", &TTestForm::ButtonClick)
        .Method("FormShow", &TTestForm::FormShow)
        .Method("PanelResize", &TTestForm::PanelResize)
        .Field("Button1", &TTestForm::Button1)
        .Field("Panel1", &TTestForm::Panel1)
        .Register();
}

}  // namespace stream_fixtures
