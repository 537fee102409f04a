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
    int selectedInto = 0;     // how many DCs hold it; a selected bitmap cannot be deleted
    bool monochrome = false;  // black and white only; blits to and from colour use text/bk colours
};

using GdiObject = std::variant<PenObject, BrushObject, FontObject, BitmapObject>;

HGDIOBJ NewObject(GdiObject object);
GdiObject* Lookup(HGDIOBJ handle);  // nullptr when the handle is invalid
const PenObject* AsPen(HGDIOBJ handle);
const BrushObject* AsBrush(HGDIOBJ handle);
const FontObject* AsFont(HGDIOBJ handle);
BitmapObject* AsBitmap(HGDIOBJ handle);
bool IsStock(HGDIOBJ handle);
// Selection bookkeeping of the DCs: an object deleted while selected is freed when the last DC
// lets go of it.
void AddSelection(HGDIOBJ handle);
void DropSelection(HGDIOBJ handle);
int SelectionCount(HGDIOBJ handle);
// The stock 1 × 1 bitmap that a new memory DC holds.
HBITMAP DefaultBitmap();
// A brush handle or, as window classes have it, a COLOR_ index + 1: the brush's colour, or
// false for a null brush and an invalid handle.
bool BrushColor(HBRUSH brush, COLORREF* color);
void ResetObjects();  // with a new peer: every object but the stock ones is gone

}  // namespace win::gdi
