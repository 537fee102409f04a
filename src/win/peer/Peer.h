// src/win/peer/Peer.h
// The window system under us: what we ask of it, and how it tells us what happened.
// Only top-level windows exist at this level; child windows live in the window layer and draw
// into their top-level window's framebuffer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "win/Surface.h"
#include "win/Windows.h"

namespace win::peer {

using PeerWindow = std::uint32_t;  // 0 is never a window
using TimePoint = std::uint64_t;   // milliseconds since the peer started
using Milliseconds = std::uint64_t;

enum class Button { Left, Right, Middle, WheelUp, WheelDown };

struct LockKeys {
    bool num = false;
    bool caps = false;
    bool scroll = false;
};

enum class CursorShape { Arrow, IBeam, Wait, Cross, SizeWE, SizeNS };

// Reports arrive in the order they happened; the window layer turns them into messages.
// Screen coordinates throughout.
class Sink {
public:
    virtual void MouseMoved(PeerWindow w, POINT screen) = 0;
    virtual void MouseButton(PeerWindow w, Button b, bool down, POINT screen) = 0;
    // `key` is a Windows virtual-key code. Lock-key toggles are read through LockKeyState().
    virtual void Key(PeerWindow w, int key, bool down) = 0;
    virtual void Text(PeerWindow w, std::string_view utf8) = 0;      // typed text, after the key's press
    virtual void Exposed(PeerWindow w, const RECT& clientArea) = 0;  // needs to be shown again
    virtual void CloseRequested(PeerWindow w) = 0;  // the user asked the window manager to close it
    // The window manager moved or resized a top-level window (its client area, screen coordinates).
    virtual void Configured(PeerWindow w, const RECT& clientScreenBounds) = 0;
    virtual void FocusChanged(PeerWindow w, bool focused) = 0;  // keyboard focus of the top level
    virtual void PointerLeft(PeerWindow w) = 0;

protected:
    ~Sink() = default;
};

struct WindowOptions {
    RECT clientScreenBounds;  // where the client area goes, in screen coordinates
    bool popup = false;       // borderless, placed exactly, never takes activation (lists, hints)
    bool modal = false;       // a dialog: transient for `owner`, takes the focus when shown
    PeerWindow owner = 0;
    std::string title;
};

// Raised by a headless Pump that would wait for input when none is queued, no timer is due and
// no idle script is installed: the loop would hang in a real program with no user.
class IdleWithoutInput : public std::runtime_error {
public:
    IdleWithoutInput() : std::runtime_error("a message loop waited for input and none was scripted") {}
};

class Peer {
public:
    virtual ~Peer() = default;
    virtual PeerWindow CreateTopLevel(const WindowOptions& options) = 0;
    virtual void Destroy(PeerWindow w) = 0;
    virtual void SetBounds(PeerWindow w, const RECT& clientScreenBounds) = 0;
    virtual void SetVisible(PeerWindow w, bool visible) = 0;
    virtual void SetTitle(PeerWindow w, std::string_view utf8) = 0;
    virtual void Raise(PeerWindow w) = 0;
    virtual void Focus(PeerWindow w) = 0;  // asks for the keyboard focus
    // ARGB 0xAARRGGBB pixels, width × height, for the window manager's icon.
    virtual void SetIcon(PeerWindow w, int width, int height, const std::vector<std::uint32_t>& argb) = 0;
    // Shows the changed part of the window's pixels; the peer may skip the rest.
    virtual void Present(PeerWindow w, const Framebuffer& pixels, const RECT& changed) = 0;
    // Hands pending input to `sink`; with none, waits until `deadline` at most.
    virtual void Pump(Sink& sink, TimePoint deadline) = 0;
    virtual TimePoint Now() const = 0;
    virtual LockKeys LockKeyState() const = 0;  // fresh on every call
    virtual SIZE ScreenSize() const = 0;
    virtual POINT PointerPosition() const = 0;
    virtual void GrabPointer(PeerWindow w, bool grab) = 0;  // while a drop-down list is open
    virtual void SetCursor(CursorShape shape) = 0;
    virtual void SetClipboardText(std::string_view utf8) = 0;
    virtual std::string ClipboardText() = 0;
    virtual void SetPrimarySelection(std::string_view utf8) = 0;
};

// What only tests need, on top of the Peer overrides (one framebuffer per top-level window).
class HeadlessPeer : public Peer {
public:
    virtual void InjectMouseMove(POINT screen) = 0;
    virtual void InjectButton(Button b, bool down) = 0;  // at the current pointer position
    virtual void InjectKey(int key, bool down) = 0;      // Caps, Num and Scroll Lock toggle on press
    virtual void InjectText(std::string_view utf8) = 0;  // to the focused top-level window
    virtual void InjectClose(PeerWindow w) = 0;
    virtual void SetLockKeys(LockKeys keys) = 0;  // as if toggled while another program had the keyboard
    virtual void Advance(Milliseconds step) = 0;  // the only clock tests see
    // Runs when a loop would wait with nothing queued; with none, Pump throws IdleWithoutInput.
    // The script runs once per wait; it injects input, advances the clock or posts messages.
    virtual void WhenIdle(std::function<void()> script) = 0;
    virtual Framebuffer Snapshot(PeerWindow w) const = 0;  // what was last presented
    virtual Framebuffer ScreenSnapshot() const = 0;        // all visible windows in stacking order
    virtual std::vector<PeerWindow> Windows() const = 0;   // visible top-level windows, bottom to top
    virtual RECT Bounds(PeerWindow w) const = 0;
    virtual bool IsVisible(PeerWindow w) const = 0;
    virtual bool PointerGrabbed() const = 0;
    virtual CursorShape Cursor() const = 0;
    virtual PeerWindow FocusedWindow() const = 0;
};

std::unique_ptr<HeadlessPeer> MakeHeadlessPeer(SIZE screen = {1024, 768});
std::unique_ptr<Peer> MakeX11Peer();  // throws std::runtime_error naming DISPLAY when there is no display

}  // namespace win::peer
