// src/win/gdi/GdiObjects.cpp
// The GDI object table, the stock objects and the object calls of the interface (create, select
// bookkeeping, delete, GetObject).
#include "win/gdi/GdiObjects.h"

#include <cstring>
#include <unordered_map>

#include "win/gdi/DeviceContext.h"

namespace win::gdi {
namespace {

// Keeps pens, brushes, fonts and bitmaps in one table and hands out numbers cast to handles, which
// are resolved through that table and not dereferenced. The table is built on first use with its
// stock entries; created objects enter through NewObject and leave through DeleteObject, or
// through DropSelection when a deletion had to wait. Selecting code must pair AddSelection with
// DropSelection, since that count decides when a pending deletion takes effect. Pointers from the
// lookups stay good only until their entry is erased.
constexpr std::uintptr_t kStockBase = 0x100000;
constexpr std::uintptr_t kSysBrushBase = 0x100100;
constexpr std::uintptr_t kDefaultBitmap = 0x1000FF;
// Created objects count up from here, above the stock ranges, so a new id cannot collide with a
// stock one.
constexpr std::uintptr_t kFirstObject = 0x110000;

struct Entry {
    GdiObject object;
    int selections = 0;
    bool deletePending = false;
    bool stock = false;
};

struct Table {
    std::unordered_map<std::uintptr_t, Entry> entries;
    // Only ever goes up, even across ResetObjects, so a stale handle misses the table instead of
    // naming a newer object.
    std::uintptr_t next = kFirstObject;

    Table() { AddStock(); }

    void Stock(std::uintptr_t id, GdiObject object) {
        entries.emplace(id, Entry{std::move(object), 0, false, true});
    }

    // Runs while the static table in Objects() is still being constructed, so nothing called from
    // here may come back to Objects().
    void AddStock() {
        auto brush = [](COLORREF c) { return BrushObject{BS_SOLID, c}; };
        Stock(kStockBase + WHITE_BRUSH, brush(RGB(255, 255, 255)));
        Stock(kStockBase + LTGRAY_BRUSH, brush(RGB(192, 192, 192)));
        Stock(kStockBase + GRAY_BRUSH, brush(RGB(128, 128, 128)));
        Stock(kStockBase + DKGRAY_BRUSH, brush(RGB(64, 64, 64)));
        Stock(kStockBase + BLACK_BRUSH, brush(RGB(0, 0, 0)));
        Stock(kStockBase + NULL_BRUSH, BrushObject{BS_NULL, 0});
        Stock(kStockBase + WHITE_PEN, PenObject{PS_SOLID, 1, RGB(255, 255, 255)});
        Stock(kStockBase + BLACK_PEN, PenObject{PS_SOLID, 1, RGB(0, 0, 0)});
        Stock(kStockBase + NULL_PEN, PenObject{PS_NULL, 1, 0});
        // The Windows 3.1 system font: bold, variable pitch, 10 points at 96 dpi.
        FontObject system;
        // A negative lfHeight gives the character height without internal leading: 10 points at 96
        // dpi is 10 * 96 / 72 = 13.3, hence 13.
        system.logFont.lfHeight = -13;
        system.logFont.lfWeight = FW_BOLD;
        system.logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        SetFaceName(system.logFont, "System");
        Stock(kStockBase + SYSTEM_FONT, std::move(system));
        FontObject gui;
        gui.logFont.lfHeight = -11;
        gui.logFont.lfWeight = FW_NORMAL;
        gui.logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        SetFaceName(gui.logFont, "MS Sans Serif");
        Stock(kStockBase + DEFAULT_GUI_FONT, std::move(gui));
        // The colours are read once, when the table is built; a brush made here keeps its colour
        // afterwards.
        for (int i = 0; i < COLOR_COUNT; ++i) Stock(kSysBrushBase + std::uintptr_t(i), brush(GetSysColor(i)));
        Stock(kDefaultBitmap, BitmapObject{Framebuffer(1, 1)});
    }

    // The pointer survives later insertions, because unordered_map does not move its elements on a
    // rehash; erasing the entry ends it.
    Entry* Find(HGDIOBJ handle) {
        auto it = entries.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == entries.end() ? nullptr : &it->second;
    }
};

Table& Objects() {
    static Table table;
    return table;
}

}  // namespace

HGDIOBJ NewObject(GdiObject object) {
    Table& t = Objects();
    const std::uintptr_t id = t.next++;
    t.entries.emplace(id, Entry{std::move(object)});
    return reinterpret_cast<HGDIOBJ>(id);
}

GdiObject* Lookup(HGDIOBJ handle) {
    Entry* e = Objects().Find(handle);
    return e ? &e->object : nullptr;
}

// Null means either an unknown handle or an object of another kind, so one test covers both. The
// three lookups below work the same way.
const PenObject* AsPen(HGDIOBJ handle) {
    GdiObject* o = Lookup(handle);
    return o ? std::get_if<PenObject>(o) : nullptr;
}
const BrushObject* AsBrush(HGDIOBJ handle) {
    GdiObject* o = Lookup(handle);
    return o ? std::get_if<BrushObject>(o) : nullptr;
}
const FontObject* AsFont(HGDIOBJ handle) {
    GdiObject* o = Lookup(handle);
    return o ? std::get_if<FontObject>(o) : nullptr;
}
BitmapObject* AsBitmap(HGDIOBJ handle) {
    GdiObject* o = Lookup(handle);
    return o ? std::get_if<BitmapObject>(o) : nullptr;
}

bool IsStock(HGDIOBJ handle) {
    Entry* e = Objects().Find(handle);
    return e && e->stock;
}

void ResetObjects() {
    Table& t = Objects();
    // Goes by the stock flag alone: selected objects and those waiting for deletion are erased
    // too.
    std::erase_if(t.entries, [](const auto& item) { return !item.second.stock; });
    for (auto& [id, e] : t.entries) {
        // Stock entries outlive the reset, so counts left by earlier DCs have to be cleared by
        // hand.
        e.selections = 0;
        if (auto* b = std::get_if<BitmapObject>(&e.object)) b->selectedInto = 0;
    }
}

void AddSelection(HGDIOBJ handle) {
    Entry* e = Objects().Find(handle);
    if (!e) return;
    ++e->selections;
    // A bitmap carries a copy of the count for code that holds only the BitmapObject; each change
    // to selections must update both.
    if (auto* b = std::get_if<BitmapObject>(&e->object)) b->selectedInto = e->selections;
}

void DropSelection(HGDIOBJ handle) {
    Table& t = Objects();
    Entry* e = t.Find(handle);
    // A surplus drop is ignored, which keeps the count from going below zero.
    if (!e || e->selections == 0) return;
    --e->selections;
    if (auto* b = std::get_if<BitmapObject>(&e->object)) b->selectedInto = e->selections;
    // Has to come last, as erasing destroys the entry that e points to. Stock entries cannot get
    // here, because DeleteObject returns before marking them.
    if (e->selections == 0 && e->deletePending) t.entries.erase(reinterpret_cast<std::uintptr_t>(handle));
}

int SelectionCount(HGDIOBJ handle) {
    Entry* e = Objects().Find(handle);
    return e ? e->selections : 0;
}

HBITMAP DefaultBitmap() { return reinterpret_cast<HBITMAP>(kDefaultBitmap); }

bool BrushColor(HBRUSH brush, COLORREF* color) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Small values are colour indices, not handles: 6 stands for index 5. Zero is left out and
    // falls through to the table, where it is not found.
    if (value >= 1 && value <= std::uintptr_t(COLOR_COUNT)) {
        *color = GetSysColor(int(value - 1));
        return true;
    }
    const BrushObject* b = AsBrush(brush);
    if (!b || b->style == BS_NULL) return false;
    *color = b->color;
    return true;
}

}  // namespace win::gdi

using namespace win::gdi;

HGDIOBJ GetStockObject(int which) {
    // The upper bound also keeps other entries out of reach: 255 would otherwise give 0x1000FF,
    // the default bitmap.
    if (which < 0 || which > DEFAULT_GUI_FONT) return nullptr;
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(kStockBase + std::uintptr_t(which));
    // Not every number in the range has an entry in AddStock; those without one give null.
    return Lookup(h) ? h : nullptr;
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= COLOR_COUNT) return nullptr;
    // Needs no lookup, since AddStock makes a brush for every index that passes the check.
    return reinterpret_cast<HBRUSH>(kSysBrushBase + std::uintptr_t(index));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_NULL) return nullptr;
    // Width 0 or less becomes 1, and the mask drops the top byte of the colour, leaving the three
    // RGB bytes.
    return NewObject(PenObject{style, width < 1 ? 1 : width, color & 0xFFFFFF});
}

HBRUSH CreateSolidBrush(COLORREF color) { return NewObject(BrushObject{BS_SOLID, color & 0xFFFFFF}); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL)) return nullptr;
    return NewObject(BrushObject{lb->lbStyle, lb->lbColor & 0xFFFFFF});
}

BOOL DeleteObject(HGDIOBJ obj) {
    Table& t = Objects();
    Entry* e = t.Find(obj);
    if (!e) return FALSE;
    if (e->stock) return TRUE;  // stock objects stay; deleting one is harmless, as on Windows
    // The handle keeps resolving while the deletion waits, so a DC can go on using the object;
    // deleting it again meanwhile also returns TRUE.
    if (e->selections > 0) {
        // Still selected: freed when the last DC lets go of it.
        e->deletePending = true;
        return TRUE;
    }
    t.entries.erase(reinterpret_cast<std::uintptr_t>(obj));
    return TRUE;
}

int GetObjectType(HGDIOBJ obj) {
    GdiObject* o = Lookup(obj);
    if (!o) return 0;
    if (std::holds_alternative<PenObject>(*o)) return OBJ_PEN;
    if (std::holds_alternative<BrushObject>(*o)) return OBJ_BRUSH;
    if (std::holds_alternative<FontObject>(*o)) return OBJ_FONT;
    // Whatever is not one of the first three counts as a bitmap, so a new alternative in GdiObject
    // needs its own test above.
    return OBJ_BITMAP;
}

int GetObject(HGDIOBJ obj, int size, void* out) {
    GdiObject* o = Lookup(obj);
    if (!o || size < 0) return 0;
    // With no buffer the answer is the size needed; a buffer that is too small gets nothing, not a
    // truncated copy. The raw memcpy requires plain structures without owning members.
    auto copy = [&](const auto& value) -> int {
        const int need = int(sizeof(value));
        if (!out) return need;
        if (size < need) return 0;
        std::memcpy(out, &value, sizeof(value));
        return need;
    };
    if (auto* p = std::get_if<PenObject>(o)) {
        LOGPEN lp{UINT(p->style), POINT{p->width, 0}, p->color};
        return copy(lp);
    }
    if (auto* b = std::get_if<BrushObject>(o)) {
        LOGBRUSH lb{b->style, b->color, 0};
        return copy(lb);
    }
    // Only the LOGFONT goes out; the realised font beside it holds a shared_ptr and must not be
    // copied bytewise.
    if (auto* f = std::get_if<FontObject>(o)) return copy(f->logFont);
    auto& bmp = std::get<BitmapObject>(*o);
    BITMAP info;
    info.bmWidth = bmp.pixels.Width();
    info.bmHeight = bmp.pixels.Height();
    info.bmBitsPixel = bmp.monochrome ? 1 : 32;
    // Counted as 4 bytes per pixel for monochrome bitmaps as well: a width of 10 gives 40.
    info.bmWidthBytes = info.bmWidth * 4;
    info.bmBits = bmp.pixels.Data();
    return copy(info);
}
