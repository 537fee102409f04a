// src/win/gdi/DeviceContext.cpp
// The DC table: window DCs (a window's part of its top-level framebuffer), memory DCs (a
// selected bitmap) and the screen DC (measures only), with their selectable state.
#include "win/gdi/DeviceContext.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "win/Window.h"
#include "win/gdi/DcTable.h"

namespace win::gdi {
namespace {

// Hands out DC handles as numbers that key a table of DcBase objects, and implements the calls
// that change or read a DC's state. Each call looks its handle up first and returns a failure
// value if it is unknown. Drawing code gets the object through FromHandle and relies on Surface,
// DeviceClip and ToDevice, which the three DC kinds answer through their own overrides. Objects
// enter a slot through Select, which keeps selection counts in step with the slots; writing a slot
// directly would break them.
constexpr std::uintptr_t kFirstDc = 0x200000;

// Any empty overlap collapses to RECT{}, so callers need not handle inverted rectangles.
// Intersecting that result again stays empty.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{};
    return r;
}

// Caps a coordinate at plus or minus 2^30, so a sum made in long long fits back into LONG.
LONG Clamp(long long v) { return LONG(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); }

class DcBase : public DeviceContext {
public:
    enum class Kind { Window, Memory, Screen };
    explicit DcBase(Kind k) : kind(k) {}

    const Kind kind;
    POINT viewport;
    std::optional<RECT> userClip;  // device coordinates

    // A snapshot for SaveDC. The handles in it add no selection count, so a saved object can be
    // deleted or selected elsewhere before the restore.
    struct Saved {
        HGDIOBJ pen, brush, font, bitmap;
        COLORREF textColor, bkColor;
        int bkMode;
        POINT penPosition, viewport;
        std::optional<RECT> userClip;
    };
    std::vector<Saved> saved;

    virtual RECT BaseClip() const = 0;  // device coordinates
    virtual POINT Origin() const { return POINT{}; }

    // Narrows the kind's own clip by the user clip, then by the framebuffer bounds, so a pixel
    // inside the result exists in the surface. Without a surface the clip is empty. The const_cast
    // is needed because Surface is not const.
    RECT DeviceClip() const override {
        RECT r = BaseClip();
        if (userClip) r = Intersect(r, *userClip);
        const Framebuffer* fb = const_cast<DcBase*>(this)->Surface();
        if (!fb) return RECT{};
        return Intersect(r, RECT{0, 0, fb->Width(), fb->Height()});
    }
    // Adds viewport and window origin: x = 5 with viewport 10 and origin 100 gives 115. The sum is
    // made in long long because x and viewport may be anywhere in the int range.
    POINT ToDevice(int x, int y) const override {
        const POINT o = Origin();
        return POINT{Clamp((long long)x + viewport.x + o.x), Clamp((long long)y + viewport.y + o.y)};
    }
};

class WindowDc final : public DcBase {
public:
    WindowDc(HWND w, const RECT* paint, bool nonClient)
        : DcBase(Kind::Window), FWindow(w), FNonClient(nonClient) {
        if (paint) FPaint = *paint;
    }
    // Asks the window layer on each call and keeps no pointer, so a DC that outlives its draw
    // target yields null here and an empty clip.
    Framebuffer* Surface() override {
        wnd::DrawTarget t;
        return wnd::GetDrawTarget(FWindow, FNonClient, &t) ? t.pixels : nullptr;
    }
    RECT BaseClip() const override {
        wnd::DrawTarget t;
        if (!wnd::GetDrawTarget(FWindow, FNonClient, &t)) return RECT{};
        RECT r = t.visible;
        if (FPaint) {
            // The paint rectangle is kept in the DC's own coordinates and shifted on each use, so
            // it follows the window's current origin.
            RECT p = *FPaint;
            p.left += t.origin.x, p.right += t.origin.x, p.top += t.origin.y, p.bottom += t.origin.y;
            r = Intersect(r, p);
        }
        return r;
    }
    POINT Origin() const override {
        wnd::DrawTarget t;
        return wnd::GetDrawTarget(FWindow, FNonClient, &t) ? t.origin : POINT{};
    }
    void Touched(const RECT& device) override { wnd::MarkDirty(FWindow, device); }
    HWND Window() const { return FWindow; }

private:
    HWND FWindow;
    bool FNonClient;
    std::optional<RECT> FPaint;
};

class MemoryDc final : public DcBase {
public:
    MemoryDc() : DcBase(Kind::Memory) {}
    Framebuffer* Surface() override {
        BitmapObject* b = AsBitmap(bitmap);
        return b ? &b->pixels : nullptr;
    }
    RECT BaseClip() const override {
        const BitmapObject* b = AsBitmap(bitmap);
        return b ? RECT{0, 0, b->pixels.Width(), b->pixels.Height()} : RECT{};
    }
    void Touched(const RECT&) override {}
};

class ScreenDc final : public DcBase {
public:
    ScreenDc() : DcBase(Kind::Screen) {}
    Framebuffer* Surface() override { return nullptr; }
    RECT BaseClip() const override { return RECT{}; }
    void Touched(const RECT&) override {}
};

struct DcTable {
    std::unordered_map<std::uintptr_t, std::unique_ptr<DcBase>> dcs;
    std::uintptr_t next = kFirstDc;
};

DcTable& Dcs() {
    static DcTable table;
    return table;
}

DcBase* Find(HDC dc) {
    auto& t = Dcs();
    auto it = t.dcs.find(reinterpret_cast<std::uintptr_t>(dc));
    return it == t.dcs.end() ? nullptr : it->second.get();
}

// Counts the new object before releasing the old one, so reselecting the object already in the
// slot does not take its count through zero.
void Select(HGDIOBJ& slot, HGDIOBJ obj) {
    AddSelection(obj);
    HGDIOBJ old = slot;
    slot = obj;
    DropSelection(old);
}

// Gives a new DC its stock defaults. The bitmap is null for window and screen DCs, whose bitmap
// slot is left alone.
HDC Add(std::unique_ptr<DcBase> dc, HGDIOBJ bitmap) {
    Select(dc->pen, GetStockObject(BLACK_PEN));
    Select(dc->brush, GetStockObject(WHITE_BRUSH));
    Select(dc->font, GetStockObject(SYSTEM_FONT));
    if (bitmap) Select(dc->bitmap, bitmap);
    auto& t = Dcs();
    const std::uintptr_t id = t.next++;
    t.dcs.emplace(id, std::move(dc));
    return reinterpret_cast<HDC>(id);
}

BOOL Remove(HDC handle) {
    DcBase* dc = Find(handle);
    if (!dc) return FALSE;
    // Selections are released before the erase, which destroys the DC and its slots.
    for (HGDIOBJ* slot : {&dc->pen, &dc->brush, &dc->font, &dc->bitmap}) DropSelection(*slot);
    Dcs().dcs.erase(reinterpret_cast<std::uintptr_t>(handle));
    return TRUE;
}

}  // namespace

DeviceContext* FromHandle(HDC dc) { return Find(dc); }

HDC NewWindowDc(HWND w, const RECT* paintClip, bool nonClient) {
    if (!IsWindow(w)) return nullptr;
    return Add(std::make_unique<WindowDc>(w, paintClip, nonClient), nullptr);
}

// The id counter is not reset, so a handle from before the reset cannot match a DC made later.
void ResetDcs() { Dcs().dcs.clear(); }

}  // namespace win::gdi

using namespace win::gdi;

HDC GetDC(HWND w) {
    // A null window gives a screen DC, which has no surface and so an empty clip.
    if (!w) return Add(std::make_unique<ScreenDc>(), nullptr);
    return NewWindowDc(w, nullptr, false);
}

int ReleaseDC(HWND, HDC dc) {
    DcBase* d = Find(dc);
    // Memory DCs are refused here and go through DeleteDC, which accepts every kind.
    if (!d || d->kind == DcBase::Kind::Memory) return 0;
    return Remove(dc);
}

HDC CreateCompatibleDC(HDC dc) {
    if (dc && !Find(dc)) return nullptr;
    return Add(std::make_unique<MemoryDc>(), DefaultBitmap());
}

BOOL DeleteDC(HDC dc) { return Remove(dc); }

// Returns the new depth, which RestoreDC accepts as a positive level to come back to this state.
int SaveDC(HDC handle) {
    DcBase* dc = Find(handle);
    if (!dc) return 0;
    dc->saved.push_back(DcBase::Saved{dc->pen, dc->brush, dc->font, dc->bitmap, dc->textColor, dc->bkColor,
                                      dc->bkMode, dc->penPosition, dc->viewport, dc->userClip});
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int which) {
    DcBase* dc = Find(handle);
    if (!dc || which == 0) return FALSE;
    const int depth = int(dc->saved.size());
    // Positive values count from the oldest save, negative ones from the newest: with three saves,
    // 1 gives index 0 and -1 gives index 2.
    const int index = which > 0 ? which - 1 : depth + which;
    if (index < 0 || index >= depth) return FALSE;
    // Copied because the resize below destroys this entry along with all later ones.
    const DcBase::Saved s = dc->saved[std::size_t(index)];
    dc->saved.resize(std::size_t(index));
    // An object deleted since the save is gone; the stock default takes its place.
    auto pick = [](HGDIOBJ h, int stock) { return Lookup(h) ? h : GetStockObject(stock); };
    Select(dc->pen, pick(s.pen, BLACK_PEN));
    Select(dc->brush, pick(s.brush, WHITE_BRUSH));
    Select(dc->font, pick(s.font, SYSTEM_FONT));
    if (dc->kind == DcBase::Kind::Memory) {
        HGDIOBJ b = s.bitmap;
        // The saved bitmap may have been deleted or selected into another DC since the save; the
        // default bitmap then replaces it, keeping a bitmap in one memory DC at a time. The DC's
        // current bitmap is exempt, as its count comes from this very selection.
        if (!AsBitmap(b) || (b != dc->bitmap && SelectionCount(b) > 0)) b = DefaultBitmap();
        Select(dc->bitmap, b);
    }
    dc->textColor = s.textColor;
    dc->bkColor = s.bkColor;
    dc->bkMode = s.bkMode;
    dc->penPosition = s.penPosition;
    dc->viewport = s.viewport;
    dc->userClip = s.userClip;
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ obj) {
    DcBase* dc = Find(handle);
    GdiObject* o = Lookup(obj);
    if (!dc || !o) return nullptr;
    HGDIOBJ* slot = nullptr;
    if (std::holds_alternative<PenObject>(*o)) {
        slot = &dc->pen;
    } else if (std::holds_alternative<BrushObject>(*o)) {
        slot = &dc->brush;
    } else if (std::holds_alternative<FontObject>(*o)) {
        slot = &dc->font;
    } else {
        // A bitmap goes into one memory DC at a time.
        if (dc->kind != DcBase::Kind::Memory) return nullptr;
        // The default bitmap is exempt because every new memory DC starts with it, so several can
        // hold it at once.
        if (obj != dc->bitmap && SelectionCount(obj) > 0 && obj != DefaultBitmap()) return nullptr;
        slot = &dc->bitmap;
    }
    HGDIOBJ previous = *slot;
    Select(*slot, obj);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    DcBase* dc = Find(handle);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
            return dc->pen;
        case OBJ_BRUSH:
            return dc->brush;
        case OBJ_FONT:
            return dc->font;
        case OBJ_BITMAP:
            return dc->bitmap;
        default:
            return nullptr;
    }
}

COLORREF SetTextColor(HDC handle, COLORREF c) {
    DcBase* dc = Find(handle);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->textColor, c & 0xFFFFFF);
}
COLORREF GetTextColor(HDC handle) {
    DcBase* dc = Find(handle);
    return dc ? dc->textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC handle, COLORREF c) {
    DcBase* dc = Find(handle);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->bkColor, c & 0xFFFFFF);
}
COLORREF GetBkColor(HDC handle) {
    DcBase* dc = Find(handle);
    return dc ? dc->bkColor : CLR_INVALID;
}
int SetBkMode(HDC handle, int mode) {
    DcBase* dc = Find(handle);
    // An unknown mode returns 0 and leaves the current one in place.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bkMode, mode);
}
int GetBkMode(HDC handle) {
    DcBase* dc = Find(handle);
    return dc ? dc->bkMode : 0;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* old) {
    DcBase* dc = Find(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->viewport;
    dc->viewport = POINT{x, y};
    return TRUE;
}
BOOL GetViewportOrgEx(HDC handle, POINT* org) {
    DcBase* dc = Find(handle);
    if (!dc || !org) return FALSE;
    *org = dc->viewport;
    return TRUE;
}
BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, POINT* old) {
    DcBase* dc = Find(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->viewport;
    dc->viewport.x = Clamp((long long)dc->viewport.x + dx);
    dc->viewport.y = Clamp((long long)dc->viewport.y + dy);
    return TRUE;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DcBase* dc = Find(handle);
    if (!dc) return ERROR;
    // The clip is stored in device coordinates, so later viewport changes do not move it. With
    // viewport (10, 10) on a memory DC, 0..50 becomes 10..60. Swapped corners are put in order,
    // and repeated calls can only shrink the clip; RestoreDC is what brings back a larger one.
    const POINT a = dc->ToDevice(left, top);
    const POINT b = dc->ToDevice(right, bottom);
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    dc->userClip = dc->userClip ? Intersect(*dc->userClip, r) : r;
    const RECT clip = dc->DeviceClip();
    return clip.left >= clip.right ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC handle, RECT* r) {
    DcBase* dc = Find(handle);
    if (!dc || !r) return ERROR;
    const RECT clip = dc->DeviceClip();
    // Device position of logical (0, 0); subtracting it undoes ToDevice. A device clip of 100..300
    // with origin 100 and viewport 20 is reported as -20..180.
    const POINT o = dc->ToDevice(0, 0);
    *r = RECT{clip.left - o.x, clip.top - o.y, clip.right - o.x, clip.bottom - o.y};
    return clip.left >= clip.right ? NULLREGION : SIMPLEREGION;
}
