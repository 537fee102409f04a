// src/vcl/TypInfo.cpp
// The class registry and the lookups of published properties, methods and fields through it.
#include "vcl/TypInfo.h"

#include <algorithm>
#include <map>

#include "vcl/SysUtils.h"

namespace {

struct TCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

// Nodes of a std::map stay put, so the pointers FindClassInfo hands out stay valid when other
// classes are registered later; registering a name again updates its entry in place.
std::map<std::string, TClassInfo, TCaseLess>& Registry() {
    static std::map<std::string, TClassInfo, TCaseLess> registry;
    return registry;
}

// A class's ancestry: itself first, then each parent. A misregistered parent chain that loops
// is cut where it comes back, so no lookup can run forever.
std::vector<const TClassInfo*> Ancestry(const TClassInfo* info) {
    std::vector<const TClassInfo*> chain;
    while (info != nullptr && std::find(chain.begin(), chain.end(), info) == chain.end()) {
        chain.push_back(info);
        info = info->Parent();
    }
    return chain;
}

template <typename Item>
const Item* FindIn(const TClassInfo* info, std::vector<Item> TClassInfo::*list, std::string_view name) {
    for (const TClassInfo* c : Ancestry(info))
        for (const Item& item : c->*list)
            if (SameText(item.name, name)) return &item;
    return nullptr;
}

}  // namespace

const TClassInfo* TClassInfo::Parent() const {
    if (parentName.empty()) return nullptr;
    return FindClassInfo(parentName);
}

const TPropInfo* TClassInfo::FindProperty(std::string_view prop) const {
    return FindIn(this, &TClassInfo::properties, prop);
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view method) const {
    return FindIn(this, &TClassInfo::methods, method);
}

const TFieldInfo* TClassInfo::FindField(std::string_view field) const {
    return FindIn(this, &TClassInfo::fields, field);
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
    for (const TClassInfo* c : Ancestry(this))
        if (SameText(c->name, className)) return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::AllProperties() const {
    // A descendant that declares a property again (to change its default) takes the place the
    // ancestor's declaration had, so each property is written once, where it was first published.
    std::vector<const TPropInfo*> result;
    const std::vector<const TClassInfo*> chain = Ancestry(this);
    // A class that publishes in an order of its own takes its redeclarations to its own place.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        for (const TPropInfo& p : (*c)->properties) {
            auto same = [&](const TPropInfo* q) { return SameText(q->name, p.name); };
            auto found = std::find_if(result.begin(), result.end(), same);
            if (found != result.end() && (*c)->ownOrder) result.erase(found), found = result.end();
            if (found == result.end()) result.push_back(FindProperty(p.name));
        }
    return result;
}

void RegisterClassInfo(TClassInfo info) {
    auto& registry = Registry();
    auto it = registry.find(info.name);
    if (it != registry.end())
        it->second = std::move(info);
    else {
        std::string key = info.name;
        registry.emplace(std::move(key), std::move(info));
    }
}

const TClassInfo* FindClassInfo(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

const TClassInfo& ClassInfoOf(const TObject& object) {
    const TClassInfo* info = FindClassInfo(object.ClassName());
    if (info == nullptr) throw EReadError(std::string("class ") + object.ClassName() + " is not registered");
    return *info;
}
