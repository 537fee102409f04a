// src/win/WindowTree.h
// The window records behind HWND handles, shared by the tree (Window.cpp) and the input that
// the peer reports (WindowInput.cpp).
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "win/Surface.h"
#include "win/Windows.h"
#include "win/peer/Peer.h"

namespace win::wnd {

constexpr int kHtClient = 1;

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;       // the parent of a child window
    HWND owner = nullptr;        // the owner of a top-level window
    std::vector<HWND> children;  // bottom to top
    RECT rect;    // the window rectangle: parent client coordinates, or the screen for a top level
    RECT insets;  // frame widths on each side
    std::string text;
    std::intptr_t userData = 0;
    std::intptr_t id = 0;
    RECT update;  // client coordinates; empty when valid
    bool erase = false;
    bool frameDirty = false;  // a child's border wants drawing
    bool destroying = false;
    HICON icon = nullptr;
    // Top-level windows only.
    peer::PeerWindow peerWindow = 0;
    Framebuffer pixels;
    RECT dirty;
};

struct Click {
    peer::Button button = peer::Button::Left;
    peer::TimePoint time = 0;
    POINT point;
    HWND window = nullptr;
};

struct State {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::unordered_map<peer::PeerWindow, HWND> byPeer;
    std::vector<HWND> topLevels;     // bottom to top
    std::uintptr_t next = 0x300000;  // the first window handle
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND lastMouse = nullptr;
    Click lastClick;
    bool activatingForFocus = false;  // SetFocus activates the top level itself
};

State& S();
Window* W(HWND h);  // nullptr for an invalid handle
bool IsTop(const Window* w);
Window* TopOf(Window* w);
int Width(const RECT& r);
int Height(const RECT& r);
RECT ClientInParent(const Window* w);  // in the coordinates of w->rect
POINT ClientOriginOnScreen(const Window* w);
bool EnabledChain(const Window* w);  // it and every ancestor
bool VisibleChain(const Window* w);  // it and every ancestor
bool HasFrame(const Window* w);      // a border the window layer draws around a child
peer::Peer* PeerOrNull();            // the installed peer, if any
// Adds to the update area (the whole client area when r is null), for children and windows above.
void Invalidate(Window* w, const RECT* r, bool erase);
// WM_KILLFOCUS to the old focus, then WM_SETFOCUS to `w`; returns the old focus.
HWND SetFocusNow(HWND w);
bool Activatable(const Window* top);
// Makes `top` the active window (0: none) with WM_ACTIVATE to both; returns the previous one.
HWND Activate(HWND top, WPARAM how);
// A new window rectangle; WM_MOVE and WM_SIZE as they apply. `fromPeer`: the peer knows already.
void ApplyGeometry(Window* w, const RECT& rect, bool fromPeer, bool redraw);
// The deepest visible window under a point of w's client area.
Window* HitTest(Window* w, POINT client, bool skipDisabled);

}  // namespace win::wnd
