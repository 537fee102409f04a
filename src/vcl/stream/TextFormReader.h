// src/vcl/stream/TextFormReader.h
// Reads a text form resource into an existing root component (a form): the root takes the
// resource's name and properties, and every nested object becomes a component owned by the root.
#pragma once
#include <string_view>

class TComponent;

// For each nested object, in resource order: the class is created through the registry with the
// root as owner and put into the loading state, named, placed in the object it stands in (see
// SetParentHook), given its properties in resource order (events are bound to the root's
// published methods), and then its own nested objects are read. After the whole resource:
// references between components are resolved, the root's published fields are set to the
// components of their names, the reading state is cleared, and Loaded runs once for each
// component read: the root first, then the others in creation order. The class named in the
// resource's first line is not checked: the root's own class decides what it publishes.
//
// Malformed text, an unknown class or property, or a value a property refuses raises EReadError
// "line N: ..."; every component created by then is freed and the root's fields set by the read
// are cleared, so nothing half-built remains. Properties already assigned to the root stay.
void ReadComponentRes(TComponent& root, std::string_view text);

// The same for the form resource (RT_RCDATA) named `resourceName` built into the program;
// EResNotFound "Resource TFORM1 not found" when there is none.
void ReadComponentResource(TComponent& root, std::string_view resourceName);
