// src/win/Focus.cpp
// The keyboard focus, the mouse capture and the active window.
#include "win/System.h"
#include "win/Window.h"
#include "win/WindowTree.h"
#include "win/gdi/DcTable.h"

using namespace win;
using namespace win::wnd;

// Focus goes only to a window whose whole chain is visible and enabled, under a top-level window
// that can be activated. If that top-level window is not active yet, it is activated first, and
// the focus is set afterwards.
HWND SetFocus(HWND h) {
    if (!h) return SetFocusNow(nullptr);
    Window* w = W(h);
    if (!w || !VisibleChain(w) || !EnabledChain(w)) return nullptr;
    Window* top = TopOf(w);
    if (!Activatable(top)) return nullptr;
    State& s = S();
    if (s.active != top->handle) {
        s.activatingForFocus = true;
        Activate(top->handle, WA_ACTIVE);
        s.activatingForFocus = false;
        // Activation can run window code that destroys h, so the handle is checked again.
        if (!IsWindow(h)) return nullptr;
    }
    return SetFocusNow(h);
}

HWND GetFocus() { return S().focus; }

HWND SetCapture(HWND h) {
    State& s = S();
    Window* w = W(h);
    if (!w) return nullptr;
    const HWND old = s.capture;
    if (old == h) return old;
    s.capture = h;
    peer::Peer* p = PeerOrNull();
    Window* oldTop = TopOf(W(old));
    Window* newTop = TopOf(w);
    // The pointer is grabbed for the top-level window, so moving the capture between two children
    // of the same one releases nothing.
    if (p && oldTop && oldTop != newTop) p->GrabPointer(oldTop->peerWindow, false);
    if (p && newTop) p->GrabPointer(newTop->peerWindow, true);
    if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(h));
    return old;
}

BOOL ReleaseCapture() {
    State& s = S();
    const HWND old = s.capture;
    if (!old) return TRUE;
    // Cleared before the message is sent, so a handler that calls ReleaseCapture again returns at
    // once.
    s.capture = nullptr;
    if (Window* top = TopOf(W(old)))
        if (peer::Peer* p = PeerOrNull()) p->GrabPointer(top->peerWindow, false);
    if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return S().capture; }

HWND SetActiveWindow(HWND h) {
    State& s = S();
    if (!h) return Activate(nullptr, WA_INACTIVE);
    Window* top = TopOf(W(h));
    if (!top || !Activatable(top)) return nullptr;
    if (s.active == top->handle) return s.active;
    return Activate(top->handle, WA_ACTIVE);
}

HWND GetActiveWindow() { return S().active; }

BOOL SetForegroundWindow(HWND h) {
    // Success is judged by which window is active afterwards, not by what SetActiveWindow returns.
    return IsWindow(h) && (SetActiveWindow(h), GetActiveWindow() == GetTopLevel(h));
}
