// src/vcl/Classes.h
// The component model: persistent objects, components with owners, and TList.
// An owner frees what it owns (the last first); a component leaves its owner's list when freed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Event.h"
#include "vcl/System.h"
#include "vcl/Types.h"

class TPersistent : public TObject {
public:
    const char* ClassName() const override { return "TPersistent"; }
    // Copies the state of `source`; raises EConvertError when the classes do not fit.
    virtual void Assign(const TPersistent& source);
};

// A list of untyped pointers, the platform's TList.
class TList : public TObject {
public:
    const char* ClassName() const override { return "TList"; }
    int Count() const { return int(FItems.size()); }
    void* Items(int index) const;  // raises EListError out of range
    int Add(void* item);
    void Insert(int index, void* item);
    int IndexOf(const void* item) const;  // -1 when absent
    int Remove(const void* item);         // the index it had, -1 when absent
    void Delete(int index);
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }
    void Clear() { FItems.clear(); }
    void Move(int from, int to);

private:
    std::vector<void*> FItems;
};

enum TComponentStateFlag : std::uint8_t { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateFlag, 5>;
enum class TOperation { opInsert, opRemove };
using enum TOperation;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;  // frees the owned components, the last first, then leaves the owner
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    const char* ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;                              // index in the owner's list, -1 without owner
    TComponent* FindComponent(std::string_view name) const;  // case-insensitive, nullptr when absent

    const std::string& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or is taken in the owner.
    virtual void SetName(const std::string& name);
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t tag) { FTag = tag; }

    TComponentState ComponentState() const { return FComponentState; }
    bool Loading() const { return FComponentState.Contains(csLoading); }
    bool DestroyingNow() const { return FComponentState.Contains(csDestroying); }

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Asks to be told (Notification with opRemove) when `component` is freed, across owners.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    // Frees every owned component now, the last first.
    void DestroyComponents();

    // Form-resource reading: set by the reader around construction and property assignment.
    void SetLoadingState(bool reading);
    // Run once after the whole form resource that holds the component has been read.
    virtual void Loaded();

protected:
    // Told when a component is inserted into or removed from the owner's family; the default
    // passes the news on to every owned component.
    virtual void Notification(TComponent* component, TOperation operation);
    // Marks this component and everything it owns as being destroyed.
    void Destroying();
    friend class TComponentAccess;

private:
    void SetReference(bool enable);
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    std::int32_t FTag = 0;
    TComponentState FComponentState;
};

// Lets the streaming system and tests reach protected component members.
class TComponentAccess {
public:
    static void Notify(TComponent& target, TComponent* component, TOperation op) {
        target.Notification(component, op);
    }
};

// True for a valid platform identifier: a letter or underscore, then letters, digits, underscores.
bool IsValidIdent(std::string_view name);
// Compares without regard to the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);
