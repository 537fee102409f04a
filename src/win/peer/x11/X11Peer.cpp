// src/win/peer/x11/X11Peer.cpp
// The connection, the windows and their properties, the pointer and the cursor.
#include "win/peer/x11/X11Peer.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

#include "win/peer/x11/X11Keys.h"

namespace win::peer::x11 {

namespace {

// In the order of the fields of Atoms.
const char* kAtomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "UTF8_STRING",
    "_NET_WM_NAME",
    "_NET_WM_ICON",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_ACTIVE_WINDOW",
    "CLIPBOARD",
    "TARGETS",
    "TEXT",
    "INCR",
    "QUILLET_SELECTION",
    "Num Lock",
    "Caps Lock",
    "Scroll Lock",
};
static_assert(sizeof(kAtomNames) / sizeof(kAtomNames[0]) == sizeof(Atoms) / sizeof(Atom));

// Errors we expect in normal use (focus on a window that the window manager has not mapped yet,
// shared memory refused by a remote server, a window gone while a request was in flight) must
// not end the program, which is what Xlib's default handler does.
int ReportError(Display* display, XErrorEvent* error) {
    const bool expected = error->error_code == BadMatch || error->error_code == BadWindow ||
                          error->error_code == BadAccess || error->error_code == BadDrawable;
    if (!expected || std::getenv("QUILLET_X11_DEBUG")) {
        char text[160] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "x11 peer: X error \"%s\" on request %d.%d\n", text, error->request_code,
                     error->minor_code);
    }
    return 0;
}

// The innermost trap of this thread; Xlib calls the error handler on the thread that reads the
// error, which is the one that made the requests.
thread_local ErrorTrap* tInnermostTrap = nullptr;

int Width(const RECT& r) { return std::max<int>(1, r.right - r.left); }
int Height(const RECT& r) { return std::max<int>(1, r.bottom - r.top); }

}  // namespace

ErrorTrap::ErrorTrap(Display* display)
    : FDisplay(display),
      FFirstSerial(NextRequest(display)),
      FOuter(tInnermostTrap),
      FPrevious(XSetErrorHandler(Handle)) {
    tInnermostTrap = this;
}

ErrorTrap::~ErrorTrap() {
    // The errors of our requests must not reach the handler after us.
    if (NextRequest(FDisplay) != FSyncedBefore) XSync(FDisplay, False);
    tInnermostTrap = FOuter;
    XSetErrorHandler(FPrevious);
}

bool ErrorTrap::Failed() {
    XSync(FDisplay, False);
    FSyncedBefore = NextRequest(FDisplay);
    return FError != 0;
}

int ErrorTrap::Handle(Display* display, XErrorEvent* error) {
    for (ErrorTrap* trap = tInnermostTrap; trap; trap = trap->FOuter) {
        if (trap->FDisplay != display || error->serial < trap->FFirstSerial) continue;
        if (trap->FError == 0) trap->FError = error->error_code;
        return 0;
    }
    // Another thread's connection, or a request from before any trap: reported as usual. The
    // previous handler is not called, since with threads it may be stale by now.
    return ReportError(display, error);
}

X11Peer::X11Peer() : FStart(std::chrono::steady_clock::now()) {
    FDisplay = XOpenDisplay(nullptr);
    if (!FDisplay) {
        const char* name = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("cannot open the X display \"") + (name ? name : "") +
                                 "\": set DISPLAY to a running X server (for example DISPLAY=:0)");
    }
    FPreviousErrorHandler = XSetErrorHandler(ReportError);
    FScreen = DefaultScreen(FDisplay);
    FRoot = RootWindow(FDisplay, FScreen);
    ChooseVisual();
    XInternAtoms(FDisplay, const_cast<char**>(kAtomNames), int(std::size(kAtomNames)), False,
                 reinterpret_cast<Atom*>(&FAtoms));
}

X11Peer::~X11Peer() {
    for (auto& [id, window] : FWindows) {
        window.image.reset();
        if (window.inputContext) XDestroyIC(window.inputContext);
        XDestroyWindow(FDisplay, window.xid);
    }
    if (FInputMethod) XCloseIM(FInputMethod);
    if (FSelectionWindow) XDestroyWindow(FDisplay, FSelectionWindow);
    for (Cursor c : FCursors)
        if (c) XFreeCursor(FDisplay, c);
    if (FGc) XFreeGC(FDisplay, FGc);
    if (FColormap) XFreeColormap(FDisplay, FColormap);
    XCloseDisplay(FDisplay);
    XSetErrorHandler(FPreviousErrorHandler);
}

// Our framebuffers are 0x00RRGGBB words; a 24-bit TrueColor visual with those masks takes them
// as they are. Any other TrueColor visual gets converted pixels.
void X11Peer::ChooseVisual() {
    Visual* visual = DefaultVisual(FDisplay, FScreen);
    int depth = DefaultDepth(FDisplay, FScreen);
    const bool defaultFits = visual->c_class == TrueColor && depth >= 24;
    if (!defaultFits) {
        XVisualInfo info;
        if (XMatchVisualInfo(FDisplay, FScreen, 24, TrueColor, &info)) {
            visual = info.visual;
            depth = info.depth;
            FColormap = XCreateColormap(FDisplay, RootWindow(FDisplay, FScreen), visual, AllocNone);
        } else if (visual->c_class != TrueColor) {
            XCloseDisplay(FDisplay);
            throw std::runtime_error("the X display offers no TrueColor visual; windows need one");
        }
    }
    FVisual = visual;
    FDepth = depth;
    const bool littleEndianHost = [] {
        const std::uint16_t probe = 1;
        return *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    }();
    const bool sameOrder = (ImageByteOrder(FDisplay) == LSBFirst) == littleEndianHost;
    FDirectPixels = sameOrder && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                    visual->blue_mask == 0xFF;
}

X11Window* X11Peer::Find(PeerWindow w) {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? nullptr : &it->second;
}

PeerWindow X11Peer::FromXid(Window xid) const {
    auto it = FByXid.find(xid);
    return it == FByXid.end() ? 0 : it->second;
}

PeerWindow X11Peer::CreateTopLevel(const WindowOptions& options) {
    const RECT& b = options.clientScreenBounds;
    XSetWindowAttributes attributes{};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWColormap;
    attributes.background_pixmap = None;  // nothing painted before our first frame: no flash
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.colormap = FColormap ? FColormap : DefaultColormap(FDisplay, FScreen);
    attributes.event_mask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask |
                            KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask;
    if (options.popup) {
        attributes.override_redirect = True;
        attributes.save_under = True;
        mask |= CWOverrideRedirect | CWSaveUnder;
    }
    if (FCursors[std::size_t(FCursorShape)]) {
        attributes.cursor = FCursors[std::size_t(FCursorShape)];
        mask |= CWCursor;
    }
    const Window xid = XCreateWindow(FDisplay, FRoot, b.left, b.top, unsigned(Width(b)), unsigned(Height(b)),
                                     0, FDepth, InputOutput, FVisual, mask, &attributes);

    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = options.popup ? False : True;
    wmHints.initial_state = NormalState;
    XSetWMHints(FDisplay, xid, &wmHints);
    XClassHint classHint{const_cast<char*>(program_invocation_short_name), const_cast<char*>("Quillet")};
    XSetClassHint(FDisplay, xid, &classHint);

    X11Window* owner = Find(options.owner);
    if (owner) XSetTransientForHint(FDisplay, xid, owner->xid);
    if (!options.popup) {
        // Static gravity: the client area stays where we put it and the frame goes around it.
        XSizeHints sizeHints{};
        sizeHints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
        sizeHints.x = b.left;
        sizeHints.y = b.top;
        sizeHints.width = Width(b);
        sizeHints.height = Height(b);
        sizeHints.win_gravity = StaticGravity;
        XSetWMNormalHints(FDisplay, xid, &sizeHints);
        XChangeProperty(FDisplay, xid, FAtoms.wmProtocols, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&FAtoms.wmDeleteWindow), 1);
        if (options.modal) {
            XChangeProperty(FDisplay, xid, FAtoms.netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&FAtoms.netWmStateModal), 1);
            XChangeProperty(FDisplay, xid, FAtoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&FAtoms.netWmWindowTypeDialog), 1);
        }
    }

    const PeerWindow id = FNextId++;
    X11Window& window = FWindows[id];
    window.xid = xid;
    window.parent = FRoot;
    window.popup = options.popup;
    window.modal = options.modal;
    window.bounds = {b.left, b.top, b.left + Width(b), b.top + Height(b)};
    FByXid[xid] = id;
    SetTitle(id, options.title);
    if (FInputMethod && !options.popup) CreateInputContext(window);
    return id;
}

void X11Peer::Destroy(PeerWindow w) {
    X11Window* window = Find(w);
    if (!window) return;
    window->image.reset();
    if (window->inputContext) XDestroyIC(window->inputContext);
    XDestroyWindow(FDisplay, window->xid);
    FByXid.erase(window->xid);
    FWindows.erase(w);
    if (FFocused == w) FFocused = 0;
    if (FPointerWindow == w) FPointerWindow = 0;  // a window that is gone gets no leave event
}

void X11Peer::SetBounds(PeerWindow w, const RECT& clientScreenBounds) {
    X11Window* window = Find(w);
    if (!window) return;
    const RECT& b = clientScreenBounds;
    window->bounds = {b.left, b.top, b.left + Width(b), b.top + Height(b)};
    XMoveResizeWindow(FDisplay, window->xid, b.left, b.top, unsigned(Width(b)), unsigned(Height(b)));
}

void X11Peer::SetVisible(PeerWindow w, bool visible) {
    X11Window* window = Find(w);
    if (!window) return;
    if (visible) {
        if (window->popup) {
            XMapRaised(FDisplay, window->xid);
        } else {
            if (window->modal) window->focusWhenMapped = true;
            XMapWindow(FDisplay, window->xid);
        }
        // Flushed now so that the window manager starts its part while we paint the first frame.
        XFlush(FDisplay);
    } else {
        window->focusWhenMapped = false;
        if (FPointerWindow == w) FPointerWindow = 0;
        if (window->popup)
            XUnmapWindow(FDisplay, window->xid);
        else
            XWithdrawWindow(FDisplay, window->xid, FScreen);
    }
}

void X11Peer::SetTitle(PeerWindow w, std::string_view utf8) {
    X11Window* window = Find(w);
    if (!window) return;
    XChangeProperty(FDisplay, window->xid, FAtoms.netWmName, FAtoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    const std::string latin1 = Latin1FromUtf8(utf8);
    XChangeProperty(FDisplay, window->xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
}

void X11Peer::Raise(PeerWindow w) {
    if (X11Window* window = Find(w)) XRaiseWindow(FDisplay, window->xid);
}

void X11Peer::Focus(PeerWindow w) {
    X11Window* window = Find(w);
    if (!window || window->popup) return;  // popups never take the focus
    if (window->mapped)
        FocusNow(*window);
    else
        window->focusWhenMapped = true;
}

void X11Peer::FocusNow(X11Window& window) {
    window.focusWhenMapped = false;
    // Ask the window manager (it may refuse focus stealing) and set it ourselves for when there is none.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window.xid;
    message.xclient.message_type = FAtoms.netActiveWindow;
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;  // from an application
    message.xclient.data.l[1] = long(FLastTime);
    XSendEvent(FDisplay, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XSetInputFocus(FDisplay, window.xid, RevertToParent, FLastTime);
    XFlush(FDisplay);
}

void X11Peer::SetIcon(PeerWindow w, int width, int height, const std::vector<std::uint32_t>& argb) {
    X11Window* window = Find(w);
    if (!window || width <= 0 || height <= 0 || argb.size() < std::size_t(width) * std::size_t(height))
        return;
    // Format 32 properties travel as longs on the client side, whatever their size.
    std::vector<unsigned long> data;
    data.reserve(2 + argb.size());
    data.push_back(unsigned(width));
    data.push_back(unsigned(height));
    data.insert(data.end(), argb.begin(), argb.begin() + std::ptrdiff_t(width) * height);
    XChangeProperty(FDisplay, window->xid, FAtoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

TimePoint X11Peer::Now() const {
    return TimePoint(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart)
            .count());
}

SIZE X11Peer::ScreenSize() const {
    return {DisplayWidth(FDisplay, FScreen), DisplayHeight(FDisplay, FScreen)};
}

POINT X11Peer::PointerPosition() const {
    if (FPointerWindow || FPointerGrabbed) return FPointer;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(FDisplay, FRoot, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

void X11Peer::GrabPointer(PeerWindow w, bool grab) {
    X11Window* window = Find(w);
    if (!grab) {
        FPointerGrabbed = false;
        XUngrabPointer(FDisplay, CurrentTime);
        XFlush(FDisplay);
        return;
    }
    if (!window) return;
    // Owner events: our own windows still get their events; clicks anywhere else come to the
    // popup in root coordinates, so the list can close.
    FPointerGrabbed =
        XGrabPointer(FDisplay, window->xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

void X11Peer::SetCursor(CursorShape shape) {
    static constexpr unsigned kFontShapes[] = {
        XC_left_ptr, XC_xterm, XC_watch, XC_crosshair, XC_sb_h_double_arrow, XC_sb_v_double_arrow};
    const auto index = std::size_t(shape);
    if (index >= FCursors.size()) return;
    if (shape == FCursorShape && FCursors[index]) return;
    if (!FCursors[index]) FCursors[index] = XCreateFontCursor(FDisplay, kFontShapes[index]);
    FCursorShape = shape;
    for (auto& [id, window] : FWindows) XDefineCursor(FDisplay, window.xid, FCursors[index]);
    XFlush(FDisplay);
}

}  // namespace win::peer::x11

std::unique_ptr<win::peer::Peer> win::peer::MakeX11Peer() { return std::make_unique<x11::X11Peer>(); }
