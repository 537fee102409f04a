// src/win/gdi/GdiObjects.h
// The GDI object table: pens, brushes, fonts and bitmaps behind HGDIOBJ handles. A handle that
// is not in the table (never made, or deleted) is refused by every call.
#pragma once
#include <memory>
#include <variant>

#include "win/Surface.h"
#include "win/Windows.h"
#include "win/font/FontEngine.h"

namespace win::gdi {

struct PenObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
struct BrushObject {
    UINT style = BS_SOLID;
    COLORREF color = 0;
};
struct FontObject {
    LOGFONT logFont;
    // Realised on first use and kept, so measuring the same font again costs no lookup.
    mutable std::shared_ptr<const font::RealizedFont> realized;
    const font::RealizedFont& Realized() const;
};
struct BitmapObject {
    Framebuffer pixels;
    int selectedInto = 0;  // how many DCs hold it; a selected bitmap cannot be deleted
};

using GdiObject = std::variant<PenObject, BrushObject, FontObject, BitmapObject>;

HGDIOBJ NewObject(GdiObject object);
GdiObject* Lookup(HGDIOBJ handle);  // nullptr when the handle is invalid
const PenObject* AsPen(HGDIOBJ handle);
const BrushObject* AsBrush(HGDIOBJ handle);
const FontObject* AsFont(HGDIOBJ handle);
BitmapObject* AsBitmap(HGDIOBJ handle);
bool IsStock(HGDIOBJ handle);
void ResetObjects();  // with a new peer: every object but the stock ones is gone

}  // namespace win::gdi
