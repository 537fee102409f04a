// src/win/peer/x11/X11Keys.h
// Translation of X key symbols to Windows virtual-key codes, the filter that keeps typed text
// printable, and the Latin-1 of older X clients. Pure functions, tested without a display.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace win::peer::x11 {

// The virtual-key codes beyond those the window layer names: the numeric pad and the keys
// whose meaning depends on the keyboard layout (the US layout's punctuation).
namespace vk {
constexpr int SNAPSHOT = 0x2C;
constexpr int LWIN = 0x5B;
constexpr int RWIN = 0x5C;
constexpr int APPS = 0x5D;
constexpr int NUMPAD0 = 0x60;  // NUMPAD1..NUMPAD9 follow
constexpr int MULTIPLY = 0x6A;
constexpr int ADD = 0x6B;
constexpr int SUBTRACT = 0x6D;
constexpr int DECIMAL = 0x6E;
constexpr int DIVIDE = 0x6F;
constexpr int OEM_1 = 0xBA;       // ;:
constexpr int OEM_PLUS = 0xBB;    // =+
constexpr int OEM_COMMA = 0xBC;   // ,<
constexpr int OEM_MINUS = 0xBD;   // -_
constexpr int OEM_PERIOD = 0xBE;  // .>
constexpr int OEM_2 = 0xBF;       // /?
constexpr int OEM_3 = 0xC0;       // `~
constexpr int OEM_4 = 0xDB;       // [{
constexpr int OEM_5 = 0xDC;       // \|
constexpr int OEM_6 = 0xDD;       // ]}
constexpr int OEM_7 = 0xDE;       // '"
constexpr int OEM_102 = 0xE2;     // the extra key of European keyboards, <>
}  // namespace vk

// The virtual key of a key symbol, 0 when it has none. `keysym` is an X KeySym; letters map to
// 'A'..'Z' whatever their case, both Shift, Control and Alt keys to the one code each.
int VirtualKeyFromKeySym(unsigned long keysym);

// The Unicode code point a key symbol types without an input method, 0 when none.
char32_t CodePointFromKeySym(unsigned long keysym);

// `utf8` without control characters (C0, DEL, C1) and without malformed bytes.
std::string PrintableText(std::string_view utf8);

// For the older X text properties and selections: characters outside Latin-1 become '?'.
std::string Latin1FromUtf8(std::string_view utf8);
std::string Utf8FromLatin1(std::string_view latin1);

}  // namespace win::peer::x11
