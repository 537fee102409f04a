// src/vcl/stream/TextFormWriter.h
// Writes a component tree as a text form resource that ReadComponentRes reads back the same.
#pragma once
#include <string>

#include "vcl/TypInfo.h"

class TComponent;

// The root's stored properties, then each component the root owns, in the root's order, nested
// inside its container (see SetContainerHook). Properties equal to their declared default are
// left out; nested objects' properties are written as "Font.Name = ...", and a TStrings as
// "Lines.Strings = ( ... )" when it is not empty. Lines end in "\n" and nest by two spaces.
// Raises EWriteError for a class that is not registered or a value that cannot be written.
std::string WriteComponentRes(const TComponent& root);

// One value as it stands after "Name = ": strings quoted with '' and #nn for control
// characters, lists and binary data over several lines indented by `indent` spaces and two more.
std::string FormatPropValue(const TPropValue& value, int indent);
