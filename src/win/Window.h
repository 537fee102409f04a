// src/win/Window.h
// The window tree behind HWND handles, as the queue and the DCs need it: where a window draws,
// which window wants painting, and how peer input becomes messages.
#pragma once
#include <vector>

#include "win/Message.h"
#include "win/Surface.h"
#include "win/Windows.h"
#include "win/peer/Peer.h"

namespace win::wnd {

struct DrawTarget {
    Framebuffer* pixels = nullptr;  // the top-level window's framebuffer
    POINT origin;                   // of the client area (or with `nonClient`, the window rectangle) in it
    RECT visible;                   // the part of it that is shown, clipped by every ancestor
};
// False when the window is invalid or not visible: it draws nowhere.
bool GetDrawTarget(HWND w, bool nonClient, DrawTarget* out);
void MarkDirty(HWND w, const RECT& framebufferArea);  // to be presented at the next flush

WNDPROC ProcOf(HWND w);  // nullptr for an invalid handle
// The first window that wants a WM_PAINT (parents first, siblings bottom to top), restricted to
// `filter` and its descendants when given; nullptr when none.
HWND FindPaintWindow(HWND filter);
// Turns a peer report into the messages it means (none, one or more), with its side effects:
// activation on a click, window geometry, the key state.
void ConvertInput(const msg::RawInput& input, std::vector<MSG>& out);
peer::Sink& InputSink();  // what the queue hands to Peer::Pump
void ResetWindows();      // with a new peer: every window is gone without messages

}  // namespace win::wnd
