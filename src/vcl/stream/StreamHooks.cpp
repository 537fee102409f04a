// src/vcl/stream/StreamHooks.cpp
// The installed placement hooks and their defaults.
#include "vcl/stream/StreamHooks.h"

#include <utility>

#include "vcl/Classes.h"

namespace {
// Holds the two replaceable placement hooks in function-local statics, built on first use, so a
// static initialiser elsewhere can install one whatever the initialisation order.
TSetParentHook& ParentHook() {
    static TSetParentHook hook;
    return hook;
}
TContainerHook& ContainerHook() {
    static TContainerHook hook;
    return hook;
}
}  // namespace

TSetParentHook SetParentHook(TSetParentHook hook) { return std::exchange(ParentHook(), std::move(hook)); }

TContainerHook SetContainerHook(TContainerHook hook) {
    return std::exchange(ContainerHook(), std::move(hook));
}

void PlaceInContainer(TComponent* child, TComponent* container) {
    // Calling an empty std::function would throw std::bad_function_call, hence the test first.
    if (ParentHook()) ParentHook()(child, container);
}

TComponent* ContainerOf(const TComponent& component) {
    if (ContainerHook()) return ContainerHook()(component);
    return component.Owner();
}
