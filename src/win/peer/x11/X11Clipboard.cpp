// src/win/peer/x11/X11Clipboard.cpp
// The CLIPBOARD and PRIMARY selections with UTF-8 text: owned by a hidden window of ours and
// answered from the event loop; read from other programs with a bounded wait. Texts too big for
// one request travel in pieces (INCR) both ways.
#include "win/peer/x11/X11Peer.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <climits>

#include "win/peer/x11/X11Keys.h"

namespace win::peer::x11 {

namespace {
constexpr TimePoint kConversionTimeout = 500;  // ms an owner gets to answer before we give up
// Reading in pieces: the owner gets this long for each piece, and the whole text is bounded too.
constexpr TimePoint kPieceTimeout = 2000;
constexpr TimePoint kPiecesTimeout = 60000;
// Answering in pieces: a requestor that deletes no piece for this long has given up.
constexpr TimePoint kTransferTimeout = 5000;
constexpr std::size_t kMaxTransfers = 32;  // more at once is a requestor gone wrong

// The largest piece, and the largest text answered whole: a quarter of the largest request the
// server takes without the big-requests extension (counted in 4-byte units), which leaves room
// for the request itself and suits requestors that read in requests of that size.
std::size_t PieceSize(Display* display) { return std::size_t(XMaxRequestSize(display)); }
}  // namespace

void X11Peer::EnsureSelectionWindow() {
    if (FSelectionWindow) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    FSelectionWindow = XCreateWindow(FDisplay, FRoot, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                     CWEventMask, &attributes);
}

void X11Peer::OwnSelection(Atom selection, std::string_view utf8) {
    EnsureSelectionWindow();
    const bool clipboard = selection == FAtoms.clipboard;
    (clipboard ? FClipboardText : FPrimaryText) = std::string(utf8);
    XSetSelectionOwner(FDisplay, selection, FSelectionWindow, FLastTime);
    (clipboard ? FOwnClipboard : FOwnPrimary) = true;
    XFlush(FDisplay);
}

void X11Peer::SetClipboardText(std::string_view utf8) { OwnSelection(FAtoms.clipboard, utf8); }
void X11Peer::SetPrimarySelection(std::string_view utf8) { OwnSelection(XA_PRIMARY, utf8); }

void X11Peer::AnswerSelectionRequest(const XSelectionRequestEvent& request) {
    XEvent reply{};
    XSelectionEvent& notify = reply.xselection;
    notify.type = SelectionNotify;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    // Old clients name no property: the target is the property then.
    notify.property = request.property != None ? request.property : request.target;

    const bool clipboard = request.selection == FAtoms.clipboard;
    const bool owned = clipboard ? FOwnClipboard : (request.selection == XA_PRIMARY && FOwnPrimary);
    const std::string& text = clipboard ? FClipboardText : FPrimaryText;
    const bool utf8 = request.target == FAtoms.utf8String || request.target == FAtoms.text;
    if (!owned) {
        notify.property = None;
    } else if (request.target == FAtoms.targets) {
        const Atom targets[] = {FAtoms.targets, FAtoms.utf8String, XA_STRING, FAtoms.text};
        XChangeProperty(FDisplay, request.requestor, notify.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), int(std::size(targets)));
    } else if (utf8 || request.target == XA_STRING) {
        std::string bytes = utf8 ? text : Latin1FromUtf8(text);
        const Atom type = utf8 ? FAtoms.utf8String : XA_STRING;
        if (bytes.size() > PieceSize(FDisplay)) {
            AnswerInPieces(request, reply, type, std::move(bytes));
            return;
        }
        XChangeProperty(FDisplay, request.requestor, notify.property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    } else {
        notify.property = None;  // a target we do not offer
    }
    XSendEvent(FDisplay, request.requestor, False, NoEventMask, &reply);
    XFlush(FDisplay);
}

// Puts INCR and the size in the property and sends `reply`; the pieces follow from the event
// loop. A requestor that is gone by then is forgotten at once.
void X11Peer::AnswerInPieces(const XSelectionRequestEvent& request, XEvent& reply, Atom type,
                             std::string data) {
    ExpireTransfers();
    Atom& property = reply.xselection.property;
    // A requestor that asks again into the same property has given up on the first answer.
    std::erase_if(FTransfers, [&](const OutgoingTransfer& t) {
        return t.requestor == request.requestor && t.property == property;
    });
    if (FTransfers.size() >= kMaxTransfers) property = None;
    ErrorTrap trap(FDisplay);
    if (property != None) {
        // Watched before the INCR is written, so that its deletion, which asks for the first
        // piece, cannot be missed. Our own window watches its properties already.
        if (request.requestor != FSelectionWindow)
            XSelectInput(FDisplay, request.requestor, PropertyChangeMask | StructureNotifyMask);
        const long size = long(data.size());
        XChangeProperty(FDisplay, request.requestor, property, FAtoms.incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
    }
    XSendEvent(FDisplay, request.requestor, False, NoEventMask, &reply);
    if (property == None || trap.Failed()) return;
    FTransfers.push_back({request.requestor, property, type, std::move(data), 0, Now()});
}

// The next piece, or the empty one that ends the transfer once everything has gone.
void X11Peer::SendNextPiece(std::size_t index) {
    OutgoingTransfer& t = FTransfers[index];
    const std::size_t length = std::min(PieceSize(FDisplay), t.data.size() - t.sent);
    ErrorTrap trap(FDisplay);
    XChangeProperty(FDisplay, t.requestor, t.property, t.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t.data.data() + t.sent), int(length));
    const bool last = length == 0;
    t.sent += length;
    t.lastActivity = Now();
    if (trap.Failed() || last) ForgetTransfer(index);
}

bool X11Peer::IsTransferRequestor(Window w) const {
    return std::any_of(FTransfers.begin(), FTransfers.end(),
                       [w](const OutgoingTransfer& t) { return t.requestor == w; });
}

void X11Peer::ForgetTransfer(std::size_t index) {
    const Window requestor = FTransfers[index].requestor;
    FTransfers.erase(FTransfers.begin() + std::ptrdiff_t(index));
    if (requestor == FSelectionWindow || IsTransferRequestor(requestor)) return;
    ErrorTrap trap(FDisplay);  // the window may be gone already
    XSelectInput(FDisplay, requestor, NoEventMask);
}

void X11Peer::ForgetTransfersTo(Window requestor) {
    std::erase_if(FTransfers, [requestor](const OutgoingTransfer& t) { return t.requestor == requestor; });
}

void X11Peer::ExpireTransfers() {
    const TimePoint now = Now();
    for (std::size_t i = FTransfers.size(); i-- > 0;)
        if (now - FTransfers[i].lastActivity >= kTransferTimeout) ForgetTransfer(i);
}

bool X11Peer::HandleSelectionEvent(const XEvent& event) {
    switch (event.type) {
        case SelectionRequest:
            AnswerSelectionRequest(event.xselectionrequest);
            return true;
        case SelectionClear:
            if (event.xselectionclear.selection == FAtoms.clipboard) FOwnClipboard = false;
            if (event.xselectionclear.selection == XA_PRIMARY) FOwnPrimary = false;
            return true;
        case SelectionNotify:  // an answer that came after we stopped waiting
            return true;
        case PropertyNotify: {
            const XPropertyEvent& p = event.xproperty;
            if (!IsTransferRequestor(p.window)) return false;
            if (p.state != PropertyDelete) return true;  // our own pieces arriving
            for (std::size_t i = 0; i < FTransfers.size(); ++i)
                if (FTransfers[i].requestor == p.window && FTransfers[i].property == p.atom) {
                    SendNextPiece(i);
                    break;
                }
            return true;
        }
        case DestroyNotify:
            if (!IsTransferRequestor(event.xdestroywindow.window)) return false;
            ForgetTransfersTo(event.xdestroywindow.window);
            return true;
        default:
            return false;
    }
}

bool X11Peer::IsAwaited(const XEvent& e, Awaited awaited) const {
    switch (e.type) {
        case SelectionRequest:
        case SelectionClear:
            return true;  // the owner may be asking us meanwhile
        case SelectionNotify:
            return awaited == Awaited::Answer && e.xselection.requestor == FSelectionWindow;
        case PropertyNotify:
            if (e.xproperty.window == FSelectionWindow)
                return awaited == Awaited::Piece && e.xproperty.atom == FAtoms.ourSelection &&
                       e.xproperty.state == PropertyNewValue;
            return IsTransferRequestor(e.xproperty.window);  // pieces we send go on meanwhile
        case DestroyNotify:
            return IsTransferRequestor(e.xdestroywindow.window);
        default:
            return false;
    }
}

// Waits for the owner's answer, or for its next piece, handling our own selection traffic
// meanwhile. Every other event stays queued, in order, for the next Pump.
bool X11Peer::AwaitSelectionEvent(Awaited awaited, TimePoint deadline, XEvent& event) {
    struct Match {
        const X11Peer* peer;
        Awaited awaited;
    } match{this, awaited};
    auto predicate = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* m = reinterpret_cast<const Match*>(arg);
        return m->peer->IsAwaited(*e, m->awaited);
    };
    for (;;) {
        if (XCheckIfEvent(FDisplay, &event, predicate, reinterpret_cast<XPointer>(&match))) {
            if (event.type == SelectionNotify ||
                (event.type == PropertyNotify && event.xproperty.window == FSelectionWindow))
                return true;
            HandleSelectionEvent(event);
            continue;
        }
        ExpireTransfers();
        const TimePoint now = Now();
        if (now >= deadline) return false;
        pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&p, 1, int(deadline - now));
    }
}

// Reads and deletes our property; false when it cannot be read. A property that is not there
// (a notice for a piece already taken) reads as type None.
bool X11Peer::TakeSelectionProperty(Atom& type, int& format, std::string& bytes) {
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    type = None;
    format = 0;
    bytes.clear();
    if (XGetWindowProperty(FDisplay, FSelectionWindow, FAtoms.ourSelection, 0, LONG_MAX / 4, True,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) != Success)
        return false;
    if (data && format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return true;
}

// Asks the owner for the selection as `target` and waits for the answer, answering requests for
// our own selections meanwhile (the owner may be asking us).
std::string X11Peer::ConvertSelection(Atom selection, Atom target, bool& refused) {
    refused = false;
    EnsureSelectionWindow();
    XDeleteProperty(FDisplay, FSelectionWindow, FAtoms.ourSelection);
    XConvertSelection(FDisplay, selection, target, FAtoms.ourSelection, FSelectionWindow, FLastTime);
    XFlush(FDisplay);
    const TimePoint deadline = Now() + kConversionTimeout;
    XEvent event;
    do {
        if (!AwaitSelectionEvent(Awaited::Answer, deadline, event)) return {};
    } while (event.xselection.selection != selection || event.xselection.target != target);
    if (event.xselection.property == None) {
        refused = true;  // no owner, or not in this form
        return {};
    }
    Atom type = None;
    int format = 0;
    std::string bytes;
    if (!TakeSelectionProperty(type, format, bytes)) return {};
    if (type == FAtoms.incr) return ReceiveInPieces();  // deleting the INCR asked for the first piece
    if (format != 8) return {};
    return type == XA_STRING ? Utf8FromLatin1(bytes) : bytes;
}

// Collects the pieces up to the empty one that ends them. A text that does not come whole in
// time reads as empty: half a text pasted would look like all of it.
std::string X11Peer::ReceiveInPieces() {
    const TimePoint start = Now();
    TimePoint progress = start;
    std::string text;
    Atom textType = None;
    for (;;) {
        const TimePoint deadline = std::min(progress + kPieceTimeout, start + kPiecesTimeout);
        XEvent event;
        if (!AwaitSelectionEvent(Awaited::Piece, deadline, event)) return {};
        Atom type = None;
        int format = 0;
        std::string piece;
        if (!TakeSelectionProperty(type, format, piece)) return {};
        if (type == None) continue;  // the notice of the INCR itself, or of a piece taken already
        if (format != 8 || type == FAtoms.incr) return {};
        progress = Now();
        if (piece.empty()) return textType == XA_STRING ? Utf8FromLatin1(text) : text;
        textType = type;
        text += piece;
    }
}

std::string X11Peer::ClipboardText() {
    if (FOwnClipboard) return FClipboardText;
    bool refused = false;
    std::string text = ConvertSelection(FAtoms.clipboard, FAtoms.utf8String, refused);
    if (refused) text = ConvertSelection(FAtoms.clipboard, XA_STRING, refused);
    return text;
}

}  // namespace win::peer::x11
