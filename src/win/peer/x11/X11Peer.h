// src/win/peer/x11/X11Peer.h
// The X11 peer: real top-level windows through Xlib, with XKB for the lock keys and MIT-SHM for
// presenting. One connection, one screen; every call comes from the one thread of the program.
#pragma once
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Before the X headers, whose macros (CursorShape, None, Status) would rewrite our names.
#include "win/peer/Peer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#undef CursorShape  // a query class of XQueryBestSize; ours is the enum

namespace win::peer::x11 {

// The atoms we use, interned in one request when the display opens. The order of the fields is
// the order of kAtomNames in X11Peer.cpp.
struct Atoms {
    Atom wmProtocols, wmDeleteWindow, utf8String, netWmName, netWmIcon, netWmState, netWmStateModal,
        netWmWindowType, netWmWindowTypeDialog, netActiveWindow, clipboard, targets, text, incr, ourSelection,
        numLock, capsLock, scrollLock;
};

// The pixels last shown in a window, kept whole so that an exposed part is shown again without
// asking the window layer. In shared memory when the server can read ours.
class WindowImage {
public:
    WindowImage(Display* display, Visual* visual, int depth, int width, int height, bool shared);
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;
    bool Valid() const { return FImage != nullptr; }
    bool Shared() const { return FShared; }
    int Width() const { return FImage ? FImage->width : 0; }
    int Height() const { return FImage ? FImage->height : 0; }
    XImage* Image() const { return FImage; }
    bool putPending = false;  // a shared put whose completion has not come back yet

private:
    Display* FDisplay;
    XImage* FImage = nullptr;
    XShmSegmentInfo FSegment{};
    bool FShared = false;
    std::vector<char> FHeap;  // the pixels when not shared
};

// Collects the X errors of the requests made while it lives instead of reporting them: for
// requests on other programs' windows, which may be gone by the time the server reads them.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool Failed();  // waits until the server has answered every request made so far

private:
    static int Handle(Display* display, XErrorEvent* error);
    Display* FDisplay;
    unsigned long FFirstSerial;
    unsigned long FSyncedBefore = 0;  // every request before this one has been answered
    int FError = 0;                   // Success
    ErrorTrap* FOuter;
    XErrorHandler FPrevious;
};

// A text answered in pieces (INCR) because one property cannot hold it: each piece goes when
// the requestor has deleted the last one.
struct OutgoingTransfer {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    std::string data;
    std::size_t sent = 0;
    TimePoint lastActivity = 0;
};

struct X11Window {
    Window xid = 0;
    Window parent = 0;  // the window manager's frame once it reparents us
    bool popup = false;
    bool modal = false;
    bool mapped = false;
    bool focusWhenMapped = false;
    bool presented = false;  // a frame has been shown; the image is kept from the second on
    RECT bounds;             // client area in root coordinates, as last requested or reported
    std::unique_ptr<WindowImage> image;
    XIC inputContext = nullptr;
};

class X11Peer final : public Peer {
public:
    X11Peer();  // throws std::runtime_error naming DISPLAY when the display cannot be opened
    ~X11Peer() override;

    PeerWindow CreateTopLevel(const WindowOptions& options) override;
    void Destroy(PeerWindow w) override;
    void SetBounds(PeerWindow w, const RECT& clientScreenBounds) override;
    void SetVisible(PeerWindow w, bool visible) override;
    void SetTitle(PeerWindow w, std::string_view utf8) override;
    void Raise(PeerWindow w) override;
    void Focus(PeerWindow w) override;
    void SetIcon(PeerWindow w, int width, int height, const std::vector<std::uint32_t>& argb) override;
    void Present(PeerWindow w, const Framebuffer& pixels, const RECT& changed) override;
    void Pump(Sink& sink, TimePoint deadline) override;
    TimePoint Now() const override;
    LockKeys LockKeyState() const override;
    SIZE ScreenSize() const override;
    POINT PointerPosition() const override;
    void GrabPointer(PeerWindow w, bool grab) override;
    void SetCursor(CursorShape shape) override;
    void SetClipboardText(std::string_view utf8) override;
    std::string ClipboardText() override;
    void SetPrimarySelection(std::string_view utf8) override;

private:
    X11Window* Find(PeerWindow w);
    PeerWindow FromXid(Window xid) const;
    void ChooseVisual();

    // Presenting (X11Present.cpp).
    void EnsureImage(X11Window& window, int width, int height);
    void CopyPixels(WindowImage& image, const Framebuffer& pixels, const RECT& area) const;
    void EnsureGc(X11Window& window);
    void PutFromFramebuffer(X11Window& window, const Framebuffer& pixels, const RECT& area);
    void PutImage(X11Window& window, const RECT& area);
    void WaitForPut(X11Window& window);
    bool ReshowExposed(X11Window& window, const RECT& area);

    // Input (X11Input.cpp).
    bool Dispatch(Sink& sink, XEvent& event);
    bool HandleKey(Sink& sink, PeerWindow w, X11Window& window, XKeyEvent& key, bool press);
    bool IsAutoRepeat(const XKeyEvent& release);
    std::string TypedText(X11Window& window, XKeyEvent& key, KeySym& resolved);
    void OpenInputMethod();
    void CreateInputContext(X11Window& window);
    void StartLockTracking() const;
    void ApplyXkbEvent(const XEvent& event) const;
    bool IsXkbIndicatorEvent(const XEvent& event) const;
    void FocusNow(X11Window& window);

    // Selections (X11Clipboard.cpp).
    void EnsureSelectionWindow();
    void OwnSelection(Atom selection, std::string_view utf8);
    void AnswerSelectionRequest(const XSelectionRequestEvent& request);
    bool HandleSelectionEvent(const XEvent& event);  // true when the event was a selection event
    std::string ConvertSelection(Atom selection, Atom target, bool& refused);
    std::string ReceiveInPieces();
    enum class Awaited { Answer, Piece };
    bool AwaitSelectionEvent(Awaited awaited, TimePoint deadline, XEvent& event);
    bool IsAwaited(const XEvent& event, Awaited awaited) const;
    bool TakeSelectionProperty(Atom& type, int& format, std::string& bytes);
    void AnswerInPieces(const XSelectionRequestEvent& request, XEvent& reply, Atom type, std::string data);
    void SendNextPiece(std::size_t index);
    bool IsTransferRequestor(Window w) const;
    void ForgetTransfer(std::size_t index);
    void ForgetTransfersTo(Window requestor);
    void ExpireTransfers();

    Display* FDisplay = nullptr;
    int FScreen = 0;
    Window FRoot = 0;
    Visual* FVisual = nullptr;
    int FDepth = 0;
    Colormap FColormap = 0;      // ours when the visual is not the default one
    bool FDirectPixels = false;  // the visual's pixels are our 0x00RRGGBB, byte for byte
    GC FGc = nullptr;
    Atoms FAtoms{};
    std::chrono::steady_clock::time_point FStart;
    std::unordered_map<PeerWindow, X11Window> FWindows;
    std::unordered_map<Window, PeerWindow> FByXid;
    PeerWindow FNextId = 1;
    PeerWindow FFocused = 0;
    Time FLastTime = CurrentTime;  // of the last input event: selections are owned from then
    // While the pointer is in one of our windows, or grabbed, every motion comes to us: its
    // position is known without asking the server, which the window layer does for every message.
    POINT FPointer;
    PeerWindow FPointerWindow = 0;  // the window the pointer is in, 0 when outside ours
    bool FPointerGrabbed = false;

    // MIT-SHM: unknown until the first kept image, then probed once.
    enum class ShmState { Unknown, Usable, Unusable };
    ShmState FShm = ShmState::Unknown;
    int FShmCompletion = -1;  // event type of XShmCompletionEvent

    bool FPresentedOnce = false;  // the input method opens after the first frame
    bool FImTried = false;
    XIM FInputMethod = nullptr;

    // XKB lock-key tracking, set up on the first question about the lock keys.
    mutable bool FLockTrackingStarted = false;
    mutable int FXkbEventType = -1;
    mutable std::array<int, 3> FIndicatorIndex{-1, -1, -1};  // num, caps, scroll
    mutable LockKeys FLocks;

    std::array<Cursor, 6> FCursors{};  // by CursorShape, made on first use
    CursorShape FCursorShape = CursorShape::Arrow;

    Window FSelectionWindow = 0;
    std::string FClipboardText;
    std::string FPrimaryText;
    bool FOwnClipboard = false;
    bool FOwnPrimary = false;
    std::vector<OutgoingTransfer> FTransfers;

    XErrorHandler FPreviousErrorHandler = nullptr;
};

}  // namespace win::peer::x11
