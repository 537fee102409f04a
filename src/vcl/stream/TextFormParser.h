// src/vcl/stream/TextFormParser.h
// Turns the text of a form resource into a tree of objects and their property values, without
// creating anything: every syntax error is found before a single component exists.
//
//   object Form1: TForm1            an object: name (may be left out) and class
//     Caption = 'it''s'#9'tab'      strings: '' is a quote, #nn a character, '+' joins parts
//     Left = -12                    integers, also $hex; floats: 1.5, 2e3
//     Font.Style = [fsBold]         dotted paths reach nested objects; sets of identifiers
//     Lines.Strings = ( 'a' 'b' )   lists of strings
//     Glyph.Data = { 0A1B }         binary data in hexadecimal
//     OnShow = FormShow             identifiers: True/False, enumerations, colours, methods
//     object Panel1: TPanel ... end nested objects
//   end
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vcl/TypInfo.h"

struct TFormProperty {
    std::string path;  // "Left", "Font.Name"
    TPropValue value;  // value.line is where the property stands
};

struct TFormObject {
    std::string name;  // empty when the resource gives only the class
    std::string className;
    int line = 0;
    std::vector<TFormProperty> properties;  // in resource order
    std::vector<TFormObject> children;
};

// Objects may nest this deep at most (the root is level 1); deeper input is refused rather than
// risking the stack.
constexpr int kMaxFormNesting = 64;

// Raises EReadError "line N: <what is wrong>" for malformed text. String values keep their bytes
// (UTF-8); a character code #nn of 128 or more is taken as a Unicode code point and stored as
// UTF-8. Whitespace and NUL padding after the final `end` are ignored.
TFormObject ParseTextForm(std::string_view text);
