// src/vcl/stream/StreamHooks.h
// Parents are a concept of the controls unit, which sits above the streaming system; these
// hooks let it say how an object nested in a form resource is placed in the one around it, and
// back, which object a component is written inside.
#pragma once
#include <functional>

class TComponent;

// Called by the reader right after a component is created and named, with the component of the
// object it stands in (the root for the outermost ones). The default does nothing. The controls
// unit installs one that makes a control's Parent the container when that is a windowed control.
using TSetParentHook = std::function<void(TComponent* child, TComponent* container)>;
// Installs `hook` (an empty one restores the default) and returns the one it replaces.
TSetParentHook SetParentHook(TSetParentHook hook);

// Asked by the writer for each component of the root: the component it is written inside. The
// default answers the owner, so every component stands directly in the root. The controls unit
// installs one that answers a control's Parent. An answer that is not the root nor one of its
// components is taken as the root.
using TContainerHook = std::function<TComponent*(const TComponent& component)>;
TContainerHook SetContainerHook(TContainerHook hook);

// What the reader and writer call.
void PlaceInContainer(TComponent* child, TComponent* container);
TComponent* ContainerOf(const TComponent& component);
