// src/win/peer/x11/X11Input.cpp
// The event loop: X events turned into reports to the sink, keys into virtual keys and typed
// text through the input method, and the lock-key states kept from XKB indicator events.
#include "win/peer/x11/X11Peer.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <clocale>

#include "win/Utf8.h"
#include "win/peer/x11/X11Keys.h"

namespace win::peer::x11 {

void X11Peer::Pump(Sink& sink, TimePoint deadline) {
    if (FPresentedOnce && !FImTried) OpenInputMethod();
    for (;;) {
        if (!FTransfers.empty()) ExpireTransfers();  // requestors that went quiet
        bool reported = false;
        while (XPending(FDisplay) > 0) {  // flushes what we asked for, reads what has come
            XEvent event;
            XNextEvent(FDisplay, &event);
            if (XFilterEvent(&event, None)) continue;  // the input method took it
            reported |= Dispatch(sink, event);
        }
        if (reported) return;
        const TimePoint now = Now();
        if (now >= deadline) return;
        // Events that reported nothing (a map, a reshown exposure) do not end the wait.
        pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&p, 1, int(std::min<TimePoint>(deadline - now, INT_MAX)));
    }
}

bool X11Peer::Dispatch(Sink& sink, XEvent& event) {
    if (FXkbEventType >= 0 && event.type == FXkbEventType) {
        ApplyXkbEvent(event);
        return false;  // the window layer reads the lock keys through LockKeyState()
    }
    if (event.type == FShmCompletion && FShmCompletion >= 0) {
        if (X11Window* window = Find(FromXid(reinterpret_cast<XShmCompletionEvent&>(event).drawable)))
            if (window->image) window->image->putPending = false;
        return false;
    }
    if (HandleSelectionEvent(event)) return false;
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return false;
    }
    const PeerWindow w = FromXid(event.xany.window);
    X11Window* window = Find(w);
    if (!window) return false;
    switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            const RECT area{e.x, e.y, e.x + e.width, e.y + e.height};
            if (ReshowExposed(*window, area)) return false;
            sink.Exposed(w, area);
            return true;
        }
        case ConfigureNotify: {
            const XConfigureEvent& c = event.xconfigure;
            int x = c.x, y = c.y;
            // A window manager's frame makes the real event relative to the frame; its synthetic
            // events and an unframed window's real ones are in root coordinates already.
            if (!c.send_event && window->parent != FRoot) {
                Window child = 0;
                XTranslateCoordinates(FDisplay, window->xid, FRoot, 0, 0, &x, &y, &child);
            }
            const RECT bounds{x, y, x + c.width, y + c.height};
            if (bounds == window->bounds) return false;  // what we asked for ourselves
            window->bounds = bounds;
            sink.Configured(w, bounds);
            return true;
        }
        case ReparentNotify:
            window->parent = event.xreparent.parent;
            return false;
        case MapNotify:
            window->mapped = true;
            if (window->focusWhenMapped) FocusNow(*window);
            return false;
        case UnmapNotify:
            window->mapped = false;
            return false;
        case FocusIn:
        case FocusOut: {
            const XFocusChangeEvent& f = event.xfocus;
            // Grabs by the window manager (while it switches windows) and the pointer's own
            // focus are not changes of our focus.
            if (f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyPointer ||
                f.detail == NotifyInferior)
                return false;
            const bool in = event.type == FocusIn;
            if (window->inputContext) (in ? XSetICFocus : XUnsetICFocus)(window->inputContext);
            if (in)
                FFocused = w;
            else if (FFocused == w)
                FFocused = 0;
            sink.FocusChanged(w, in);
            return true;
        }
        case EnterNotify:
        case LeaveNotify: {
            const XCrossingEvent& c = event.xcrossing;
            FPointer = {c.x_root, c.y_root};
            if (event.type == EnterNotify)
                FPointerWindow = w;
            else if (FPointerWindow == w)
                FPointerWindow = 0;
            // Crossings caused by grabs (a drop-down list opening) are not the user leaving.
            if (event.type == EnterNotify || c.mode != NotifyNormal || c.detail == NotifyInferior)
                return false;
            sink.PointerLeft(w);
            return true;
        }
        case MotionNotify: {
            // Only the latest of a run of motions for the same window matters.
            XEvent next;
            while (XEventsQueued(FDisplay, QueuedAlready) > 0) {
                XPeekEvent(FDisplay, &next);
                if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
                XNextEvent(FDisplay, &event);
            }
            FLastTime = event.xmotion.time;
            FPointer = {event.xmotion.x_root, event.xmotion.y_root};
            sink.MouseMoved(w, {event.xmotion.x_root, event.xmotion.y_root});
            return true;
        }
        case ButtonPress:
        case ButtonRelease: {
            const XButtonEvent& b = event.xbutton;
            const bool down = event.type == ButtonPress;
            FLastTime = b.time;
            FPointer = {b.x_root, b.y_root};
            Button button;
            switch (b.button) {
                case Button1:
                    button = Button::Left;
                    break;
                case Button2:
                    button = Button::Middle;
                    break;
                case Button3:
                    button = Button::Right;
                    break;
                case Button4:
                    button = Button::WheelUp;
                    break;
                case Button5:
                    button = Button::WheelDown;
                    break;
                default:
                    return false;  // sideways wheels and extra buttons
            }
            const bool wheel = button == Button::WheelUp || button == Button::WheelDown;
            if (wheel && !down) return false;  // a notch is one press; its release says nothing
            sink.MouseButton(w, button, down, {b.x_root, b.y_root});
            return true;
        }
        case KeyPress:
        case KeyRelease:
            return HandleKey(sink, w, *window, event.xkey, event.type == KeyPress);
        case ClientMessage:
            if (event.xclient.message_type == FAtoms.wmProtocols &&
                Atom(event.xclient.data.l[0]) == FAtoms.wmDeleteWindow) {
                sink.CloseRequested(w);
                return true;
            }
            return false;
        default:
            return false;
    }
}

// X reports a held key as release and press pairs with the same time stamp.
bool X11Peer::IsAutoRepeat(const XKeyEvent& release) {
    if (XEventsQueued(FDisplay, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(FDisplay, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

bool X11Peer::HandleKey(Sink& sink, PeerWindow w, X11Window& window, XKeyEvent& key, bool press) {
    FLastTime = key.time;
    if (!press && IsAutoRepeat(key)) return false;  // the press that follows is the repeat
    KeySym resolved = NoSymbol;
    std::string text;
    if (press)
        text = TypedText(window, key, resolved);
    else
        XLookupString(&key, nullptr, 0, &resolved, nullptr);
    // Virtual keys name the key, not the character: the unshifted symbol of the first layout,
    // except on the numeric pad, where Num Lock decides between digits and movement.
    const KeySym plain = XLookupKeysym(&key, 0);
    int virtualKey = IsKeypadKey(plain) ? VirtualKeyFromKeySym(resolved) : VirtualKeyFromKeySym(plain);
    if (virtualKey == 0) virtualKey = VirtualKeyFromKeySym(resolved);
    if (virtualKey) sink.Key(w, virtualKey, press);
    if (!text.empty()) sink.Text(w, text);
    return virtualKey != 0 || !text.empty();
}

std::string X11Peer::TypedText(X11Window& window, XKeyEvent& key, KeySym& resolved) {
    if (window.inputContext) {
        std::string buffer(64, '\0');
        Status status = 0;
        int length = Xutf8LookupString(window.inputContext, &key, buffer.data(), int(buffer.size()),
                                       &resolved, &status);
        if (status == XBufferOverflow) {
            buffer.resize(std::size_t(length) + 1);
            length = Xutf8LookupString(window.inputContext, &key, buffer.data(), int(buffer.size()),
                                       &resolved, &status);
        }
        if (status != XLookupChars && status != XLookupBoth) return {};
        return PrintableText(std::string_view(buffer.data(), std::size_t(std::max(length, 0))));
    }
    // Before the input method is open: the key's own character, without compose sequences.
    char ignored[8];
    XLookupString(&key, ignored, sizeof ignored, &resolved, nullptr);
    if (key.state & ControlMask) return {};  // a control character, which typed text leaves out
    std::string text;
    if (const char32_t cp = CodePointFromKeySym(resolved)) AppendUtf8(text, cp);
    return PrintableText(text);
}

// Opened after the first frame: connecting to an input method server can take a while, and the
// first keystroke comes later than that anyway.
void X11Peer::OpenInputMethod() {
    FImTried = true;
    // Xlib takes the input method's character set from the locale of the moment; the program's
    // own locale is put back at once.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    if (!std::setlocale(LC_CTYPE, "") || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
    XSetLocaleModifiers("");
    FInputMethod = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
    if (!FInputMethod) {
        XSetLocaleModifiers("@im=none");  // the configured server is not running: Xlib's own
        FInputMethod = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!FInputMethod) return;
    for (auto& [id, window] : FWindows)
        if (!window.popup) CreateInputContext(window);
}

void X11Peer::CreateInputContext(X11Window& window) {
    window.inputContext = XCreateIC(FInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                    XNClientWindow, window.xid, XNFocusWindow, window.xid, nullptr);
    if (!window.inputContext) return;
    long wanted = 0;
    XGetICValues(window.inputContext, XNFilterEvents, &wanted, nullptr);
    XWindowAttributes attributes;
    if (wanted && XGetWindowAttributes(FDisplay, window.xid, &attributes))
        XSelectInput(FDisplay, window.xid, attributes.your_event_mask | wanted);
    if (FFocused && Find(FFocused) == &window) XSetICFocus(window.inputContext);
}

// The first question about the lock keys sets up the tracking: the indicators' current states,
// then their changes as events, so that later questions cost no round trip.
void X11Peer::StartLockTracking() const {
    FLockTrackingStarted = true;
    int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(FDisplay, &opcode, &eventBase, &errorBase, &major, &minor)) return;
    FXkbEventType = eventBase;
    const Atom names[] = {FAtoms.numLock, FAtoms.capsLock, FAtoms.scrollLock};
    bool* states[] = {&FLocks.num, &FLocks.caps, &FLocks.scroll};
    for (std::size_t i = 0; i < 3; ++i) {
        int index = -1;
        Bool on = False;
        if (XkbGetNamedIndicator(FDisplay, names[i], &index, &on, nullptr, nullptr)) {
            FIndicatorIndex[i] = index;
            *states[i] = on;
        }
    }
    XkbSelectEventDetails(FDisplay, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                          XkbAllIndicatorsMask);
    XFlush(FDisplay);  // a toggle from now on must reach us, even before our next Pump
}

bool X11Peer::IsXkbIndicatorEvent(const XEvent& event) const {
    return FXkbEventType >= 0 && event.type == FXkbEventType &&
           reinterpret_cast<const XkbEvent&>(event).any.xkb_type == XkbIndicatorStateNotify;
}

void X11Peer::ApplyXkbEvent(const XEvent& event) const {
    if (!IsXkbIndicatorEvent(event)) return;
    const auto& notify = reinterpret_cast<const XkbIndicatorNotifyEvent&>(event);
    bool* states[] = {&FLocks.num, &FLocks.caps, &FLocks.scroll};
    for (std::size_t i = 0; i < 3; ++i)
        if (FIndicatorIndex[i] >= 0) *states[i] = (notify.state >> FIndicatorIndex[i]) & 1;
}

LockKeys X11Peer::LockKeyState() const {
    if (!FLockTrackingStarted) {
        StartLockTracking();
        return FLocks;
    }
    // Changes that have arrived but not been pumped yet are taken out of the queue here; they
    // report nothing to the sink, so the order of the other events is kept.
    if (FXkbEventType >= 0 && XEventsQueued(FDisplay, QueuedAfterReading) > 0) {
        auto isIndicator = [](Display*, XEvent* e, XPointer self) -> Bool {
            return reinterpret_cast<const X11Peer*>(self)->IsXkbIndicatorEvent(*e);
        };
        XEvent event;
        while (XCheckIfEvent(FDisplay, &event, isIndicator,
                             reinterpret_cast<XPointer>(const_cast<X11Peer*>(this))))
            ApplyXkbEvent(event);
    }
    return FLocks;
}

}  // namespace win::peer::x11
