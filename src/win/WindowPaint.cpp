// src/win/WindowPaint.cpp
// Update areas, BeginPaint and EndPaint, painting now, and presenting what changed.
#include <algorithm>
#include <utility>

#include "win/System.h"
#include "win/Window.h"
#include "win/WindowTree.h"
#include "win/gdi/DcTable.h"

using namespace win;
using namespace win::wnd;

namespace {
void DrawChildFrame(Window* w) {
    // Cleared up front, so top-level and frameless windows, which draw nothing here, drop the flag
    // too.
    w->frameDirty = false;
    if (IsTop(w) || !HasFrame(w)) return;
    HDC dc = gdi::NewWindowDc(w->handle, nullptr, true);
    if (!dc) return;
    const RECT outer{0, 0, Width(w->rect), Height(w->rect)};
    FrameRect(dc, &outer, GetStockObject(BLACK_BRUSH));
    RECT inner = outer;
    // Starts at 1 because the black outline is the first ring. A largest inset of 3 gives one
    // black ring and two in the button colour.
    for (int i = 1; i < std::max({w->insets.left, w->insets.top, w->insets.right, w->insets.bottom}); ++i) {
        InflateRect(&inner, -1, -1);
        FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(w->handle, dc);
}
}  // namespace

// Painting -----------------------------------------------------------------------------------

BOOL InvalidateRect(HWND h, const RECT* r, BOOL erase) {
    // A null handle invalidates every top-level window in full.
    if (!h) {
        for (HWND t : S().topLevels)
            if (Window* w = W(t)) Invalidate(w, nullptr, erase);
        return TRUE;
    }
    Window* w = W(h);
    if (!w) return FALSE;
    Invalidate(w, r, erase);
    return TRUE;
}

BOOL ValidateRect(HWND h, const RECT* r) {
    Window* w = W(h);
    if (!w) return FALSE;
    // One rectangle per window: validating part of it keeps the whole.
    RECT covered;
    // The union equals `r` only when the update area lies inside it. For an update of (10, 10, 20,
    // 20), validating (0, 0, 50, 50) clears it, but (0, 0, 15, 15) leaves all of it pending.
    if (!r || (UnionRect(&covered, r, &w->update) && EqualRect(&covered, r))) {
        w->update = RECT{};
        w->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND h, RECT* r, BOOL) {
    Window* w = W(h);
    if (!w) return FALSE;
    if (r) *r = w->update;
    return !IsRectEmpty(&w->update);
}

HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
    Window* w = W(h);
    if (!w || !ps) return nullptr;
    if (w->frameDirty) DrawChildFrame(w);
    ps->rcPaint = w->update;
    const bool erase = w->erase;
    // Taken and cleared before WM_ERASEBKGND is sent, so an invalidation made by that handler
    // survives for the next paint.
    w->update = RECT{};
    w->erase = false;
    ps->hdc = gdi::NewWindowDc(h, &ps->rcPaint, false);
    ps->fErase = FALSE;
    // A nonzero answer means the background was erased; otherwise `fErase` stays TRUE and the
    // painter has to do it.
    if (erase && ps->hdc) ps->fErase = SendMessage(h, WM_ERASEBKGND, WPARAM(ps->hdc), 0) ? FALSE : TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    // Just the DC is released; BeginPaint already emptied the update area.
    ReleaseDC(h, ps->hdc);
    return TRUE;
}

namespace {
void UpdateTree(HWND h) {
    Window* w = W(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    if (!IsRectEmpty(&w->update) || w->frameDirty) {
        SendMessage(h, WM_PAINT, 0, 0);
        // The WM_PAINT handler may have destroyed the window, so the pointer is fetched again.
        if (!(w = W(h))) return;
        w->frameDirty = false;
    }
    // A copy, because paint handlers can add or remove children during the walk. Handles that have
    // gone stale are dropped at the top of the recursive call.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) UpdateTree(c);
}
}  // namespace

BOOL UpdateWindow(HWND h) {
    // A valid but hidden window reports success without painting.
    if (!IsWindow(h) || !IsWindowVisible(h)) return IsWindow(h);
    UpdateTree(h);
    return TRUE;
}

void FlushWindows() {
    if (!HasPeer()) return;
    peer::Peer& p = CurrentPeer();
    for (HWND t : S().topLevels) {
        Window* w = W(t);
        if (!w || !(w->style & WS_VISIBLE) || IsRectEmpty(&w->dirty)) continue;
        // Emptied as it is taken, so each change is presented once. A hidden window is skipped
        // above and keeps its dirty area.
        const RECT changed = std::exchange(w->dirty, RECT{});
        p.Present(w->peerWindow, w->pixels, changed);
    }
}

// Focus, capture, activation --------------------------------------------------------------------
