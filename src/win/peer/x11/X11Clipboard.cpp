// src/win/peer/x11/X11Clipboard.cpp
// The CLIPBOARD and PRIMARY selections with UTF-8 text: owned by a hidden window of ours and
// answered from the event loop; read from other programs with a bounded wait.
#include "win/peer/x11/X11Peer.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>

#include "win/peer/x11/X11Keys.h"

namespace win::peer::x11 {

namespace {
constexpr TimePoint kConversionTimeout = 500;  // ms an owner gets to answer before we give up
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
    // Text bigger than one request would need the incremental protocol, which we do not speak.
    const std::size_t limit =
        std::size_t(std::max(XExtendedMaxRequestSize(FDisplay), XMaxRequestSize(FDisplay))) * 4 - 64;
    if (!owned || text.size() > limit) {
        notify.property = None;
    } else if (request.target == FAtoms.targets) {
        const Atom targets[] = {FAtoms.targets, FAtoms.utf8String, XA_STRING, FAtoms.text};
        XChangeProperty(FDisplay, request.requestor, notify.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), int(std::size(targets)));
    } else if (request.target == FAtoms.utf8String || request.target == FAtoms.text) {
        XChangeProperty(FDisplay, request.requestor, notify.property, FAtoms.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    } else if (request.target == XA_STRING) {
        const std::string latin1 = Latin1FromUtf8(text);
        XChangeProperty(FDisplay, request.requestor, notify.property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
    } else {
        notify.property = None;  // a target we do not offer
    }
    XSendEvent(FDisplay, request.requestor, False, NoEventMask, &reply);
    XFlush(FDisplay);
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
        default:
            return false;
    }
}

// Asks the owner for the selection as `target` and waits for the answer, answering requests for
// our own selections meanwhile (the owner may be asking us). Every other event stays queued,
// in order, for the next Pump.
std::string X11Peer::ConvertSelection(Atom selection, Atom target, bool& refused) {
    refused = false;
    EnsureSelectionWindow();
    XDeleteProperty(FDisplay, FSelectionWindow, FAtoms.ourSelection);
    XConvertSelection(FDisplay, selection, target, FAtoms.ourSelection, FSelectionWindow, FLastTime);
    XFlush(FDisplay);
    struct Match {
        Window xid;
    } match{FSelectionWindow};
    auto isSelectionTraffic = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* m = reinterpret_cast<const Match*>(arg);
        return (e->type == SelectionNotify && e->xselection.requestor == m->xid) ||
               e->type == SelectionRequest || e->type == SelectionClear;
    };
    const TimePoint deadline = Now() + kConversionTimeout;
    for (;;) {
        XEvent event;
        if (XCheckIfEvent(FDisplay, &event, isSelectionTraffic, reinterpret_cast<XPointer>(&match))) {
            if (event.type != SelectionNotify) {
                HandleSelectionEvent(event);
                continue;
            }
            if (event.xselection.selection != selection || event.xselection.target != target) continue;
            if (event.xselection.property == None) {
                refused = true;  // no owner, or not in this form
                return {};
            }
            break;
        }
        const TimePoint now = Now();
        if (now >= deadline) return {};
        pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&p, 1, int(deadline - now));
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string result;
    if (XGetWindowProperty(FDisplay, FSelectionWindow, FAtoms.ourSelection, 0, LONG_MAX / 4, True,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success) {
        // FIXME: an owner that answers with INCR (very large text) gives nothing; our texts are short.
        if (data && format == 8 && type != FAtoms.incr) {
            const std::string_view bytes(reinterpret_cast<const char*>(data), count);
            result = type == XA_STRING ? Utf8FromLatin1(bytes) : std::string(bytes);
        }
        if (data) XFree(data);
    }
    return result;
}

std::string X11Peer::ClipboardText() {
    if (FOwnClipboard) return FClipboardText;
    bool refused = false;
    std::string text = ConvertSelection(FAtoms.clipboard, FAtoms.utf8String, refused);
    if (refused) text = ConvertSelection(FAtoms.clipboard, XA_STRING, refused);
    return text;
}

}  // namespace win::peer::x11
