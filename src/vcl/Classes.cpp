// src/vcl/Classes.cpp
// Owners, owned lists, notifications and TList.
#include "vcl/Classes.h"

#include <algorithm>
#include <cctype>

// Keeps two kinds of links between components: an owner's list of what it owns, and the free
// notifications that two components hold on each other whatever their owners. When a component is
// freed, its destructor tells the linked ones, frees its own children and then leaves its owner,
// whose Notification passes the news down to the rest of the family. Beside this stand an
// index-checked pointer list and the name checks that SetName and FindComponent rely on.
void TPersistent::Assign(const TPersistent& source) {
    throw EConvertError(std::string("Cannot assign a ") + source.ClassName() + " to a " + ClassName());
}

void* TList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[std::size_t(index)];
}
int TList::Add(void* item) {
    FItems.push_back(item);
    return Count() - 1;
}
void TList::Insert(int index, void* item) {
    // An index equal to Count is valid here and appends.
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    FItems.insert(FItems.begin() + index, item);
}
int TList::IndexOf(const void* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}
int TList::Remove(const void* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}
void TList::Delete(int index) {
    Items(index);  // range check
    FItems.erase(FItems.begin() + index);
}
// `to` counts in the list without the item: moving 0 to 2 in a, b, c, d gives b, c, a, d.
void TList::Move(int from, int to) {
    if (from == to) return;
    void* item = Items(from);
    Delete(from);
    Insert(to, item);
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower needs a value that fits an unsigned char, so bytes above 127, negative where char is
    // signed, are cast first.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsValidIdent(std::string_view name) {
    if (name.empty()) return false;
    auto alpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    if (!alpha(name[0])) return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [&](char c) { return alpha(c) || std::isdigit(static_cast<unsigned char>(c)); });
}

TComponent::TComponent(TComponent* owner) {
    if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marked first, so that a Notification that reaches us from here on is no longer passed to our
    // children.
    Destroying();
    // Those who asked to hear of our end are told first, while our name is still readable.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        // Our entry leaves the other's list before the call, so the pair is gone from both sides
        // and the other, when freed later, does not reach back to us.
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FComponents[std::size_t(index)];
}

int TComponent::ComponentIndex() const {
    if (FOwner == nullptr) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

void TComponent::SetName(const std::string& name) {
    if (name == FName) return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("\"" + name + "\" is not a valid component name");
    if (!name.empty() && FOwner != nullptr) {
        TComponent* other = FOwner->FindComponent(name);
        // The search ignores case, so it can find this component itself when only the case
        // changes, as from button1 to Button1, and that is allowed.
        if (other != nullptr && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    FName = name;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component == nullptr) return;
    if (component->FOwner != nullptr) component->FOwner->RemoveComponent(component);
    if (!component->FName.empty() && FindComponent(component->FName) != nullptr)
        throw EComponentError("A component named " + component->FName + " already exists");
    FComponents.push_back(component);
    component->FOwner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end()) return;
    FComponents.erase(it);
    component->FOwner = nullptr;
    Notification(component, opRemove);
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    // The link is kept on both sides, so whichever of the two is freed first tells the other and
    // takes itself out of its list.
    auto& theirs = component->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (component == nullptr) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                        FFreeNotifies.end());
    auto& theirs = component->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        delete last;  // leaves our list from its own destructor
        // Normally the destructor has already taken the entry out through RemoveComponent; this
        // drops it if it is still there, since the loop would otherwise delete it again.
        if (!FComponents.empty() && FComponents.back() == last) FComponents.pop_back();
    }
}

void TComponent::SetLoadingState(bool reading) {
    if (reading) {
        FComponentState.Include(csLoading).Include(csReading);
    } else {
        // csLoading stays set until Loaded, so a component whose own properties have been read
        // still counts as loading while the rest of the form is read.
        FComponentState.Exclude(csReading);
    }
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Done before the test below, so a component that is itself going still drops its link to the
    // freed one.
    if (operation == opRemove && component != nullptr) RemoveFreeNotification(component);
    if (DestroyingNow()) return;
    // Indexed, since a component told of the news may free others.
    for (std::size_t i = 0; i < FComponents.size(); ++i)
        if (FComponents[i] != component) FComponents[i]->Notification(component, operation);
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}
