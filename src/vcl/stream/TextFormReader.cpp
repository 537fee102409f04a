// src/vcl/stream/TextFormReader.cpp
// Builds components from a parsed form resource, and takes them all down again when it fails.
#include "vcl/stream/TextFormReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Strings.h"
#include "vcl/TypInfo.h"
#include "vcl/stream/StreamHooks.h"
#include "vcl/stream/TextFormParser.h"
#include "win/Windows.h"

namespace {

// Walks a parsed object tree and builds live components under an existing root. Parsing finishes
// before the reader touches the root, so a syntax error leaves the root as it was. Read then
// drives the phases: each object is created, named, placed and given its properties before its
// children, while references to other components queue up as fixups. Afterwards the fixups are
// resolved, the root's fields set and Loaded run. FCreated and FAssignedFields record what was
// done, so that Abandon can undo it when a phase throws.
std::string LinePrefix(int line) { return "line " + std::to_string(line) + ": "; }

// Runs `step`, turning whatever it raises into an EReadError that names the line and what was
// being done; an EReadError from deeper down already says where it happened and passes as it is.
template <typename Step>
void AtLine(int line, const std::string& doing, Step step) {
    try {
        step();
    } catch (const EReadError&) {
        // Passed on unchanged, so the innermost line number stays and the message does not get a
        // second "line N: " in front.
        throw;
    } catch (const std::exception& e) {
        throw EReadError(LinePrefix(line) + doing + e.what());
    }
}

// Cuts at each dot: "Font.Name" gives "Font" and "Name", "Left" gives the single part "Left". The
// result is never empty, and an empty part between two dots is kept as it is.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

class TFormReader final : public TReadContext {
public:
    explicit TFormReader(TComponent& root) : FRoot(root) {}

    TComponent& Root() override { return FRoot; }

    // The name is looked up in the root's class, whichever component the event belongs to, and the
    // method is bound to the root. An empty any means there is no such method. Needs FRootInfo,
    // which Read sets before any property is read.
    std::any BindMethod(std::string_view name) override {
        const TMethodInfo* method = FRootInfo->FindMethod(name);
        if (method == nullptr) return {};
        return method->bind(FRoot);
    }

    // Copies FLine and FDoing into the fixup, because the next property overwrites both and the
    // fixup runs only after the whole tree is read. Without the copies a failing reference would
    // be reported at the last property's line.
    void ResolveLater(std::string name, std::function<void(TComponent*)> assign) override {
        FFixups.push_back({std::move(name), std::move(assign), FLine, FDoing});
    }

    // The order of the phases matters. A reference may name an object that comes later in the
    // resource, so references wait until all objects exist, and fields are set before Loaded so
    // that its code can use them. A reader serves one read, since its lists are not emptied after
    // a success.
    void Read(const TFormObject& tree) {
        const bool wasLoading = FRoot.Loading();
        try {
            FRoot.SetLoadingState(true);
            FRootInfo = FindClassInfo(FRoot.ClassName());
            if (FRootInfo == nullptr)
                throw EReadError(LinePrefix(tree.line) + "class " + FRoot.ClassName() + " is not registered");
            if (!tree.name.empty()) AtLine(tree.line, "", [&] { FRoot.SetName(tree.name); });
            ReadBody(FRoot, *FRootInfo, tree);
            ResolveReferences();
            AssignFields();
            FinishLoading(tree.line);
        } catch (...) {
            Abandon(wasLoading);
            throw;
        }
    }

private:
    struct TFixup {
        std::string name;
        std::function<void(TComponent*)> assign;
        int line;
        std::string doing;
    };
    struct TCreated {
        TComponent* component;
        int line;
    };

    // Properties come before children, so a container has its own values by the time anything is
    // placed in it. The label is for messages only: the object's name, or its class when it has
    // none.
    void ReadBody(TComponent& component, const TClassInfo& info, const TFormObject& object) {
        const std::string& label = object.name.empty() ? object.className : object.name;
        for (const TFormProperty& prop : object.properties) ReadProperty(component, info, label, prop);
        for (const TFormObject& child : object.children) ReadChild(component, child);
    }

    // The container only decides where the component is placed; the owner is the root at every
    // depth. That is why looking through the root's components alone is enough to resolve
    // references and to check what still exists.
    void ReadChild(TComponent& container, const TFormObject& object) {
        const TClassInfo* info = FindClassInfo(object.className);
        if (info == nullptr || !info->InheritsFrom("TComponent"))
            throw EReadError(LinePrefix(object.line) + "class " + object.className + " not found");
        if (!info->create)
            throw EReadError(LinePrefix(object.line) + "class " + object.className + " cannot be created");
        TComponent* component = nullptr;
        AtLine(object.line, "creating " + object.className + ": ", [&] { component = info->create(&FRoot); });
        if (component == nullptr)
            throw EReadError(LinePrefix(object.line) + "class " + object.className + " cannot be created");
        // Tracked before anything else can fail, so that it is freed with the rest.
        FCreated.push_back({component, object.line});
        component->SetLoadingState(true);
        AtLine(object.line, "", [&] { component->SetName(object.name); });
        AtLine(object.line, "placing " + object.className + ": ",
               [&] { PlaceInContainer(component, &container); });
        // The class the object really is decides its properties (a registry entry may create a
        // descendant).
        const TClassInfo* actual = FindClassInfo(component->ClassName());
        ReadBody(*component, actual != nullptr ? *actual : *info, object);
    }

    // Follows the dotted path one part at a time, with target and targetInfo moving along
    // together. For "Font.Style" the first pass fetches the Font object and its class, and the
    // second finds Style there and reads the value into it. The loop ends by returning at the last
    // part or by throwing.
    void ReadProperty(TComponent& component, const TClassInfo& info, const std::string& label,
                      const TFormProperty& prop) {
        const int line = prop.value.line;
        const std::vector<std::string> parts = SplitPath(prop.path);
        TPersistent* target = &component;
        const TClassInfo* targetInfo = &info;
        FLine = line;
        FDoing = "error reading " + label + "." + prop.path + ": ";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            // A string list stands as "Lines.Strings = ( ... )" whatever class of TStrings it is.
            if (auto* strings = dynamic_cast<TStrings*>(target); strings != nullptr && i > 0) {
                // Below a string list only a final "Strings" is accepted, so "Lines.Count" and
                // "Lines.Strings.X" are both refused.
                if (!last || !SameText(parts[i], "Strings"))
                    throw EReadError(LinePrefix(line) + "property " + prop.path + " does not exist in " +
                                     label);
                if (prop.value.kind != TPropValue::Kind::StringList)
                    throw EReadError(LinePrefix(line) + FDoing + "a list of strings is needed");
                AtLine(line, FDoing, [&] {
                    strings->BeginUpdate();
                    try {
                        // The resource replaces the list: without Clear, items the component
                        // already put there would stay in front. EndUpdate runs on both ways out,
                        // so the list is not left in its updating state.
                        strings->Clear();
                        for (const std::string& item : prop.value.items) strings->Add(item);
                    } catch (...) {
                        strings->EndUpdate();
                        throw;
                    }
                    strings->EndUpdate();
                });
                return;
            }
            const TPropInfo* p = targetInfo->FindProperty(parts[i]);
            if (p == nullptr)
                throw EReadError(LinePrefix(line) + "property " + prop.path + " does not exist in " + label);
            if (last) {
                if (!p->read)
                    throw EReadError(LinePrefix(line) + FDoing + "the property cannot be assigned a value");
                AtLine(line, FDoing, [&] { p->read(*target, prop.value, *this); });
                return;
            }
            if (!p->object)
                throw EReadError(LinePrefix(line) + "property " + parts[i] + " has no property " +
                                 parts[i + 1]);
            TPersistent* nested = nullptr;
            AtLine(line, FDoing, [&] { nested = p->object(*target); });
            if (nested == nullptr) throw EReadError(LinePrefix(line) + FDoing + parts[i] + " is not there");
            target = nested;
            // A string list needs no registered class, because the next pass handles it before
            // targetInfo is used. Any other nested object must be registered for its properties to
            // be found.
            if (dynamic_cast<TStrings*>(nested) == nullptr) {
                targetInfo = FindClassInfo(nested->ClassName());
                if (targetInfo == nullptr)
                    throw EReadError(LinePrefix(line) + FDoing + "class " + nested->ClassName() +
                                     " is not registered");
            }
        }
    }

    void ResolveReferences() {
        for (const TFixup& fixup : FFixups) {
            // The root is compared separately because it is not one of its own components. A name
            // that matches nothing still calls assign, with nullptr, and leaves the decision to
            // it.
            TComponent* found = SameText(fixup.name, FRoot.Name()) ? &FRoot : FRoot.FindComponent(fixup.name);
            AtLine(fixup.line, fixup.doing, [&] { fixup.assign(found); });
        }
    }

    void AssignFields() {
        for (const TCreated& created : FCreated) {
            TComponent* component = created.component;
            if (component->Name().empty()) continue;
            const TFieldInfo* field = FRootInfo->FindField(component->Name());
            if (field == nullptr) continue;
            // Recorded before the assignment, so that Abandon also clears a field whose assign
            // threw halfway.
            FAssignedFields.push_back(field);
            AtLine(created.line, "", [&] { field->assign(FRoot, component); });
        }
    }

    // The loading state ends for all components before the first Loaded runs, so a Loaded that
    // looks at another component read here does not find it still loading.
    void FinishLoading(int rootLine) {
        FRoot.SetLoadingState(false);
        for (const TCreated& created : FCreated) created.component->SetLoadingState(false);
        AtLine(rootLine, "Loaded of " + FRoot.Name() + ": ", [&] { FRoot.Loaded(); });
        for (const TCreated& created : FCreated) {
            // A Loaded that ran before may have freed a component it owned through the root.
            if (!StillOwned(created.component)) continue;
            TComponent* component = created.component;
            AtLine(created.line, "Loaded of " + component->Name() + ": ", [&] { component->Loaded(); });
        }
    }

    // Compares addresses only: the component may be gone.
    bool StillOwned(const TComponent* component) const {
        for (int i = 0; i < FRoot.ComponentCount(); ++i)
            if (FRoot.Components(i) == component) return true;
        return false;
    }

    // Fields are cleared first, so they do not point at components about to be deleted. Ownership
    // is checked anew before each delete, since deleting one component may take others with it.
    // Nothing here may throw, as Read still has to pass on the first error.
    void Abandon(bool rootWasLoading) noexcept {
        for (const TFieldInfo* field : FAssignedFields) {
            try {
                field->assign(FRoot, nullptr);
            } catch (...) {  // a field that cannot be cleared is left as it is; the read failed anyway
            }
        }
        // The last first, so that nested controls go before those they stand in.
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
            if (StillOwned(it->component)) delete it->component;
        FCreated.clear();
        FRoot.SetLoadingState(false);
        // The base Loaded only ends the loading state; the root's own Loaded must not run for a
        // read that failed.
        if (!rootWasLoading) FRoot.TComponent::Loaded();
    }

    TComponent& FRoot;
    const TClassInfo* FRootInfo = nullptr;
    // In creation order, containers before their contents; the pointers do not own, the root does.
    std::vector<TCreated> FCreated;
    std::vector<TFixup> FFixups;
    std::vector<const TFieldInfo*> FAssignedFields;
    int FLine = 0;  // of the property being read, for ResolveLater
    std::string FDoing;
};

}  // namespace

void ReadComponentRes(TComponent& root, std::string_view text) {
    // Must come before the read, which finds classes through the registry.
    RegisterStandardClasses();
    const TFormObject tree = ParseTextForm(text);
    TFormReader(root).Read(tree);
}

void ReadComponentResource(TComponent& root, std::string_view resourceName) {
    const std::span<const std::uint8_t> data = FindResourceData(resourceName, RT_RCDATA);
    // A resource that exists but has no bytes is reported as not found too.
    if (data.empty()) throw EResNotFound("Resource " + std::string(resourceName) + " not found");
    ReadComponentRes(root, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}
