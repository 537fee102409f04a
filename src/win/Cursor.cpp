// src/win/Cursor.cpp
// The system cursors as HCURSOR handles; SetCursor shows one through the peer.
#include <cstring>

#include "win/System.h"
#include "win/Windows.h"

// Maps cursor names to handles and handles to shapes through one table. A handle is kCursorBase
// plus the row's index, so IDC_WAIT in row 2 becomes 0x500002, and SetCursor subtracts the base to
// find the shape again. The table's order therefore defines the handles.
const char* const IDC_ARROW = "IDC_ARROW";
const char* const IDC_IBEAM = "IDC_IBEAM";
const char* const IDC_WAIT = "IDC_WAIT";
const char* const IDC_CROSS = "IDC_CROSS";
const char* const IDC_SIZEWE = "IDC_SIZEWE";
const char* const IDC_SIZENS = "IDC_SIZENS";

namespace {
using win::peer::CursorShape;
struct SystemCursor {
    const char* const* name;
    CursorShape shape;
};
const SystemCursor kCursors[] = {
    {&IDC_ARROW, CursorShape::Arrow}, {&IDC_IBEAM, CursorShape::IBeam},   {&IDC_WAIT, CursorShape::Wait},
    {&IDC_CROSS, CursorShape::Cross}, {&IDC_SIZEWE, CursorShape::SizeWE}, {&IDC_SIZENS, CursorShape::SizeNS},
};
constexpr std::uintptr_t kCursorBase = 0x500000;

HCURSOR& Current() {
    static HCURSOR current = nullptr;
    return current;
}
}  // namespace

HCURSOR LoadCursor(HINSTANCE, const char* name) {
    if (!name) return nullptr;
    for (std::size_t i = 0; i < std::size(kCursors); ++i)
        if (name == *kCursors[i].name || std::strcmp(name, *kCursors[i].name) == 0)
            return reinterpret_cast<HCURSOR>(kCursorBase + i);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR c) {
    // The subtraction is unsigned, so a handle below the base wraps to a huge index and one
    // comparison refuses both sides. Null wraps too but is let through: it is stored as the
    // current cursor without telling the peer.
    const auto index = reinterpret_cast<std::uintptr_t>(c) - kCursorBase;
    if (c && index >= std::size(kCursors)) return Current();  // not a cursor: nothing changes
    HCURSOR old = Current();
    Current() = c;
    if (c && win::HasPeer()) win::CurrentPeer().SetCursor(kCursors[index].shape);
    return old;
}
