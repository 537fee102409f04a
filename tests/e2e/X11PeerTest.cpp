// tests/e2e/X11PeerTest.cpp
// The X11 peer on its own, through the Peer interface, against a real X server: what it shows,
// what it reports, and the properties the window manager reads.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Xvfb.h"
#include "win/peer/Peer.h"
#include "win/peer/x11/X11Keys.h"

// Last: their macros (None, CursorShape) would rewrite names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace win;
using namespace win::peer;

// Every report as a line of text, so a failure shows what did arrive.
class RecordingSink final : public Sink {
public:
    // Kept in order of arrival. Tests clear it before a step when only the reports that follow
    // should count.
    std::vector<std::string> lines;
    void MouseMoved(PeerWindow, POINT p) override { Add("move " + Point(p)); }
    void MouseButton(PeerWindow, Button b, bool down, POINT p) override {
        // Indexed by the value of Button, so the order here must follow the enum. Both wheel names
        // share a prefix, which lets Only("wheel") fetch them together.
        static const char* names[] = {"left", "right", "middle", "wheelup", "wheeldown"};
        Add(std::string(names[int(b)]) + (down ? " down " : " up ") + Point(p));
    }
    void Key(PeerWindow, int key, bool down) override {
        Add("key " + std::to_string(key) + (down ? " down" : " up"));
    }
    void Text(PeerWindow, std::string_view utf8) override { Add("text " + std::string(utf8)); }
    void Exposed(PeerWindow, const RECT&) override { Add("exposed"); }
    void CloseRequested(PeerWindow) override { Add("close"); }
    // Writes the position and then the size, not the far corner: a rectangle from 200,210 to
    // 320,300 becomes "configured 200,210 120,90".
    void Configured(PeerWindow, const RECT& r) override {
        Add("configured " + Point({r.left, r.top}) + " " + Point({r.right - r.left, r.bottom - r.top}));
    }
    void FocusChanged(PeerWindow, bool focused) override { Add(focused ? "focus in" : "focus out"); }
    void PointerLeft(PeerWindow) override { Add("left window"); }
    // Matches whole lines only, so "move 150,160" is not found by asking for "move".
    bool Has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The reports of one kind (lines starting with `prefix`), in order.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        // With a start position of 0, rfind can match only at the beginning of the line. Beware of
        // shared prefixes: Only("left") returns the button's lines and also "left window".
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
    static std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

// An X connection of the test's own, to look at our windows as a window manager would.
class Observer {
public:
    // Throwing here means that the destructor never runs for a failed connection, so XCloseDisplay
    // is not given a null display.
    Observer() : FDisplay(XOpenDisplay(nullptr)) {
        if (!FDisplay) throw std::runtime_error("the observer cannot open the display");
    }
    ~Observer() { XCloseDisplay(FDisplay); }
    Display* operator*() const { return FDisplay; }
    // False makes the server create the atom if nobody has used the name yet, so the result can be
    // compared even before the peer interns the same name.
    Atom Intern(const char* name) const { return XInternAtom(FDisplay, name, False); }
    // Our top-level windows are the root's children that are mapped; the last is the topmost.
    std::vector<Window> MappedTopLevels() const {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> out;
        // The server lists children from the bottom of the stack to the top, and this order is
        // kept in the result; Xid() relies on it.
        XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            // IsViewable leaves out windows that were created but not shown, so Shown() can
            // recognise a new window by the growing count.
            if (XGetWindowAttributes(FDisplay, children[i], &a) && a.map_state == IsViewable)
                out.push_back(children[i]);
        }
        if (children) XFree(children);
        return out;
    }
    // Widens the items of any format to unsigned long, so one vector type serves for atoms, window
    // ids, cardinals and bytes. A property that is not there gives an empty vector and leaves
    // `type` at None.
    std::vector<unsigned long> Property(Window w, const char* name, Atom& type) const {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        type = None;
        // The length counts 32-bit units, so 1 << 20 allows four megabytes in one read. The False
        // after it leaves the property in place for other readers.
        if (XGetWindowProperty(FDisplay, w, Intern(name), 0, 1 << 20, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            // Xlib hands 32-bit items over as longs, sign-extended.
            for (unsigned long i = 0; i < count; ++i)
                out.push_back(format == 32   ? reinterpret_cast<unsigned long*>(data)[i] & 0xFFFFFFFFul
                              : format == 16 ? reinterpret_cast<unsigned short*>(data)[i]
                                             : data[i]);
            XFree(data);
        }
        return out;
    }
    std::string StringProperty(Window w, const char* name) const {
        Atom type;
        std::string out;
        // Joins the raw bytes without converting them, so the caller must expect the encoding the
        // property uses: UTF-8 for _NET_WM_NAME, Latin-1 for WM_NAME.
        for (unsigned long c : Property(w, name, type)) out += char(c);
        return out;
    }

private:
    Display* FDisplay;
};

// A bare Xlib client on a connection of its own, speaking the selection protocol the way other
// programs do, pieces (INCR) included, with nothing of the peer's code. Every wait is bounded.
class SelectionClient {
public:
    SelectionClient() : FDisplay(XOpenDisplay(nullptr)) {
        if (!FDisplay) throw std::runtime_error("the selection client cannot open the display");
        XSetWindowAttributes attributes{};
        // An INCR transfer is driven by property changes on this window, and the server reports
        // them only to clients that selected them. SelectionNotify needs no mask.
        attributes.event_mask = PropertyChangeMask;
        // The window is never mapped. It serves only as an address: requests name it, answers are
        // written to its property, and it can own the clipboard.
        FWindow = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
        FClipboard = XInternAtom(FDisplay, "CLIPBOARD", False);
        FUtf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
        FIncr = XInternAtom(FDisplay, "INCR", False);
        FProperty = XInternAtom(FDisplay, "TEST_SELECTION", False);
    }
    ~SelectionClient() { Quit(); }
    SelectionClient(const SelectionClient&) = delete;
    SelectionClient& operator=(const SelectionClient&) = delete;
    // Leaves at once, as a program that is killed does: its windows go with it.
    void Quit() {
        if (FDisplay) XCloseDisplay(FDisplay);
        // Cleared so that the destructor, which also calls Quit, does not close the connection
        // again after an early leave.
        FDisplay = nullptr;
    }

    // Asks for the clipboard as UTF-8 and reads the answer. With `quitAfterPieces`, leaves after
    // reading that many pieces of an INCR answer. "<refused>" or "<timeout>" when it got none.
    std::string Read(int quitAfterPieces = -1) {
        FPieces = 0;
        // Asks the owner to write the text into FProperty of our window; the SelectionNotify that
        // follows says whether it did.
        XConvertSelection(FDisplay, FClipboard, FUtf8, FProperty, FWindow, CurrentTime);
        XEvent e;
        if (!Await(e, [&](const XEvent& x) { return x.type == SelectionNotify; })) return "<timeout>";
        if (e.xselection.property == None) return "<refused>";
        Atom type = None;
        // Taking the value also deletes it. For an INCR answer this deletion is the signal for the
        // owner to send the first piece.
        std::string bytes = Take(type);
        if (type != FIncr) return bytes;
        std::string text;
        // Counts the pieces that held data: after three pieces and the closing empty one, FPieces
        // is 3.
        for (FPieces = 0;; ++FPieces) {
            // Checked before waiting for the next piece, so a limit of 2 leaves with two pieces
            // taken and the transfer still open. The default of -1 never matches.
            if (FPieces == quitAfterPieces) {
                Quit();
                return text;
            }
            // A change notice may belong to a value that was already taken. Take then finds no
            // property and reports type None, so the wait goes on instead of mistaking this for
            // the empty last piece.
            do {
                if (!Await(e, [&](const XEvent& x) {
                        return x.type == PropertyNotify && x.xproperty.atom == FProperty &&
                               x.xproperty.state == PropertyNewValue;
                    }))
                    return "<timeout>";
                bytes = Take(type);
            } while (type == None);  // the notice of the INCR itself
            // An empty property that does have a type is how INCR marks the end.
            if (bytes.empty()) return text;
            text += bytes;
        }
    }

    // Owns the clipboard (true once the server says so) ...
    bool Own() {
        // This request has no reply. Asking for the owner afterwards makes a round trip, so when
        // it returns our window, the server has processed the change.
        XSetSelectionOwner(FDisplay, FClipboard, FWindow, CurrentTime);
        return XGetSelectionOwner(FDisplay, FClipboard) == FWindow;
    }
    // ... and answers one request with `text` in pieces of `piece` bytes; `between` runs after
    // the first piece and says whether to go on. False when the requestor did not take it all.
    bool AnswerInPieces(const std::string& text, std::size_t piece, const std::function<bool()>& between) {
        XEvent e;
        if (!Await(e, [](const XEvent& x) { return x.type == SelectionRequest; })) return false;
        // A copy, because the waits in the loop below overwrite `e`.
        const XSelectionRequestEvent request = e.xselectionrequest;
        // Must come before the INCR property is written; otherwise the requestor's first deletion
        // could happen before we are told of such changes. The mask counts for this connection
        // only and does not disturb the requestor's own.
        XSelectInput(FDisplay, request.requestor, PropertyChangeMask);
        // Xlib reads format 32 data as an array of longs, so the size has to be a long even though
        // 32 bits of it travel.
        const long size = long(text.size());
        XChangeProperty(FDisplay, request.requestor, request.property, FIncr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        // The answer repeats the fields of the request so that the requestor can match it. A
        // property other than None says that the request was accepted.
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(FDisplay, request.requestor, False, NoEventMask, &reply);
        // Each turn waits for a deletion and then writes the next part. With 250000 bytes in
        // pieces of 100000 the writes are 100000, 100000, 50000 and 0 bytes.
        for (std::size_t sent = 0;;) {
            // The first deletion means the INCR announcement was read, each later one that a piece
            // was taken. Writing earlier would replace data the requestor has not read yet.
            if (!Await(e, [&](const XEvent& x) {
                    return x.type == PropertyNotify && x.xproperty.window == request.requestor &&
                           x.xproperty.atom == request.property && x.xproperty.state == PropertyDelete;
                }))
                return false;
            // `sent` equals `piece` on the turn after the first write, once the requestor has
            // deleted that piece. So `between` runs while the transfer is half done and the
            // requestor is waiting for more.
            if (sent == piece && between && !between()) return false;
            // Becomes 0 when everything is sent; that empty write ends the transfer. `sent` never
            // passes the size, so the subtraction cannot wrap.
            const std::size_t length = std::min(piece, text.size() - sent);
            XChangeProperty(FDisplay, request.requestor, request.property, FUtf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data() + sent), int(length));
            // Needed for the empty last piece above all: no Await, which would flush, follows it.
            XFlush(FDisplay);
            if (length == 0) return true;
            sent += length;
        }
    }
    Display* operator*() const { return FDisplay; }
    int Pieces() const { return FPieces; }  // of the last answer read, 0 when it came whole

private:
    // Waits up to three seconds for an event that `wanted` takes, dropping the others.
    bool Await(XEvent& e, const std::function<bool(const XEvent&)>& wanted) {
        // One deadline for the whole wait, so a stream of unwanted events cannot prolong it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Requests that are still in Xlib's buffer have to go out first, or the server would have
        // nothing to answer.
        XFlush(FDisplay);
        for (;;) {
            // Drains Xlib's own queue before polling: events already read from the socket would
            // not wake poll.
            while (XPending(FDisplay) > 0) {
                XNextEvent(FDisplay, &e);
                if (wanted(e)) return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            // Sleeps until data comes or the remaining time is up. Arriving data need not be the
            // wanted event, so the loop looks again either way.
            pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
            poll(&p, 1, int(left.count()));
        }
    }
    std::string Take(Atom& type) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string out;
        type = None;
        // The length is large enough to fetch the property in one read, because the True after it
        // deletes the property only when nothing is left over. The deletion asks an INCR owner for
        // the next piece.
        if (XGetWindowProperty(FDisplay, FWindow, FProperty, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            // An INCR announcement has format 32 and so gives an empty string; Read tells it from
            // an empty text by the type.
            if (format == 8) out.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return out;
    }
    Display* FDisplay;
    Window FWindow = 0;
    Atom FClipboard, FUtf8, FIncr, FProperty;
    int FPieces = 0;
};

// A megabyte of UTF-8 text, several characters of it two and three bytes long, every line
// different, so a lost, doubled or reordered piece shows.
std::string BigText() {
    std::string text;
    // size() counts bytes, not characters. The loop ends with the first line that reaches 1048576
    // bytes, so the text is slightly longer than that and ends in a whole line.
    for (int line = 0; text.size() < (1u << 20); ++line)
        text += "line " + std::to_string(line) + ": naïve ✓ €\n";
    return text;
}

class X11PeerTest : public testing::Test {
protected:
    // Declared first, because `peer` and `observer` connect while they are being built.
    // Destruction runs the other way round, so both connections are closed before the server goes.
    e2e::Xvfb server;
    std::unique_ptr<Peer> peer = MakeX11Peer();
    RecordingSink sink;
    Observer observer;

    // Pumps until `done` holds, for two seconds at most; the real server answers in far less.
    bool PumpUntil(const std::function<bool()>& done) {
        const TimePoint end = peer->Now() + 2000;
        while (!done()) {
            if (peer->Now() >= end) return false;
            // Pumps for at most 50 ms at a time, so `done` is looked at again even when no event
            // comes, and never beyond the common deadline.
            peer->Pump(sink, std::min(end, peer->Now() + 50));
        }
        return true;
    }
    PeerWindow Shown(const RECT& bounds, bool popup = false, std::string title = "test") {
        WindowOptions options;
        options.clientScreenBounds = bounds;
        options.popup = popup;
        options.title = std::move(title);
        const PeerWindow w = peer->CreateTopLevel(options);
        // Counted while the window is still hidden. Counting after SetVisible might already
        // include it, and the wait for a larger number would then run out.
        const std::size_t before = observer.MappedTopLevels().size();
        peer->SetVisible(w, true);
        // The server maps the window some time after the request. The handle is returned even if
        // the wait runs out, so later checks are what fail.
        PumpUntil([&] { return observer.MappedTopLevels().size() > before; });
        return w;
    }
    // The topmost mapped window, normally the one shown last. At least one must be mapped, as
    // back() on an empty vector is undefined.
    Window Xid() const { return observer.MappedTopLevels().back(); }
    // Pumps until the screen shows `colour` at a point: what a person would wait for.
    bool PumpUntilShown(int x, int y, Pixel colour) {
        return PumpUntil([&] { return e2e::CaptureScreen(x, y, 1, 1).At(0, 0) == colour; });
    }
    Framebuffer Filled(int width, int height, Pixel colour) const {
        return Framebuffer(width, height, colour);
    }
};

TEST(X11PeerWithoutDisplay, ThrowsNamingDisplay) {
    const char* saved = std::getenv("DISPLAY");
    // Copied, because the pointer from getenv need not stay valid once setenv changes the
    // variable.
    const std::string previous = saved ? saved : "";
    setenv("DISPLAY", ":979", 1);
    try {
        MakeX11Peer();
        // Reached only when MakeX11Peer returns without throwing.
        ADD_FAILURE() << "a peer opened on a display that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("DISPLAY"), std::string::npos) << e.what();
        // The message has to name the display that was tried, not just the variable.
        EXPECT_NE(std::string(e.what()).find(":979"), std::string::npos) << e.what();
    }
    // A variable that was not set before is removed again rather than left empty, so later tests
    // meet the environment they would have had.
    if (saved)
        setenv("DISPLAY", previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TEST_F(X11PeerTest, PresentShowsOnlyTheChangedRectangle) {
    // Right and bottom edges are exclusive, so this client area is 160 by 120 pixels, as large as
    // the framebuffer below.
    const PeerWindow w = Shown({100, 80, 260, 200});
    Framebuffer pixels = Filled(160, 120, 0x00C0C0C0);
    peer->Present(w, pixels, {0, 0, 160, 120});
    // The second frame is the first from the image the peer keeps, the third updates it.
    const struct {
        // In the first frame the whole framebuffer turns red with a blue part inside, but only the
        // blue part is reported. Any red on the screen would mean that the peer sent more than it
        // was told. The second rectangle is a single pixel, the smallest case.
        Pixel everywhere, inside;
        RECT changed;
    } frames[] = {{0x00FF0000, 0x000000FF, {20, 10, 60, 30}}, {0x0000FF00, 0x00FFFFFF, {100, 50, 101, 51}}};
    for (const auto& f : frames) {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) pixels.At(x, y) = f.everywhere;  // changed everywhere ...
        for (int y = f.changed.top; y < f.changed.bottom; ++y)
            for (int x = f.changed.left; x < f.changed.right; ++x) pixels.At(x, y) = f.inside;
        peer->Present(w, pixels, f.changed);  // ... but reported only here
        // Framebuffer coordinates plus the window's origin at (100, 80): the first rectangle
        // starts at (120, 90) on the screen.
        ASSERT_TRUE(PumpUntilShown(100 + f.changed.left, 80 + f.changed.top, f.inside));
        const Framebuffer shown = e2e::CaptureScreen(100, 80, 160, 120);
        // Both sides of the exclusive edge: for the first rectangle (59, 29) is still blue, while
        // (60, 29) has kept the grey of the first Present.
        EXPECT_EQ(shown.At(f.changed.right - 1, f.changed.bottom - 1), f.inside);
        EXPECT_EQ(shown.At(f.changed.right, f.changed.bottom - 1), 0x00C0C0C0u)
            << "right of the changed rectangle";
        EXPECT_EQ(shown.At(f.changed.left - 1, f.changed.top), 0x00C0C0C0u) << "left of it";
        EXPECT_EQ(shown.At(0, 0), 0x00C0C0C0u);
        EXPECT_EQ(shown.At(159, 119), 0x00C0C0C0u);
    }
}

TEST_F(X11PeerTest, ClientAreaIsExactlyWhereItWasAsked) {
    Shown({123, 77, 123 + 301, 77 + 199});
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(*observer, Xid(), &a));
    int x = 0, y = 0;
    Window child;
    // Asks the server where the window's (0, 0) lies on the root, which holds whatever the parent
    // is; the attributes give a position relative to the parent only.
    XTranslateCoordinates(*observer, Xid(), DefaultRootWindow(*observer), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 77);
    EXPECT_EQ(a.width, 301);
    EXPECT_EQ(a.height, 199);
    // An ordinary window must stay under the window manager's control; only popups bypass it.
    EXPECT_FALSE(a.override_redirect);
}

TEST_F(X11PeerTest, ExposedPartsAreShownAgainFromTheLastFrame) {
    const PeerWindow w = Shown({50, 50, 250, 250});
    // The first frame goes straight from the framebuffer; the image is kept from the second on.
    peer->Present(w, Filled(200, 200, 0), {0, 0, 200, 200});
    peer->Present(w, Filled(200, 200, 0x00336699), {0, 0, 200, 200});
    // Covers the screen from 100 to 200 in both directions, within the window's 50 to 250, so the
    // point (150, 150) shows first the cover and then what lies under it.
    const PeerWindow cover = Shown({100, 100, 200, 200}, /*popup=*/true);
    peer->Present(cover, Filled(100, 100, 0x00FFFF00), {0, 0, 100, 100});
    ASSERT_TRUE(PumpUntilShown(150, 150, 0x00FFFF00));
    // Mapping the windows may already have brought exposures; only those caused by removing the
    // cover should count.
    sink.lines.clear();
    peer->Destroy(cover);
    EXPECT_TRUE(PumpUntilShown(150, 150, 0x00336699));
    EXPECT_FALSE(sink.Has("exposed")) << "the peer shows what it was given without asking again";
}

TEST_F(X11PeerTest, ExposureBeforeAnyKeptFrameIsReported) {
    const PeerWindow w = Shown({10, 10, 110, 110});
    EXPECT_TRUE(PumpUntil([&] { return sink.Has("exposed"); })) << "mapped before any frame";
    // Just one Present, in contrast to the test above, so there is no kept image to restore from.
    peer->Present(w, Filled(100, 100, 0x00123456), {0, 0, 100, 100});
    // Removes the report from the first mapping; otherwise the second wait would succeed at once.
    sink.lines.clear();
    const PeerWindow cover = Shown({50, 50, 150, 150}, /*popup=*/true);
    peer->Destroy(cover);
    EXPECT_TRUE(PumpUntil([&] { return sink.Has("exposed"); })) << "after the first frame, which is not kept";
}

TEST_F(X11PeerTest, PopupSitsExactlyWhereAskedAndIsOverrideRedirect) {
    Shown({300, 300, 400, 400}, /*popup=*/true);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(*observer, Xid(), &a));
    EXPECT_TRUE(a.override_redirect);
    // The popup is a direct child of the root, so its attributes are already in screen
    // coordinates.
    EXPECT_EQ(a.x, 300);
    EXPECT_EQ(a.y, 300);
    EXPECT_EQ(a.width, 100);
}

TEST_F(X11PeerTest, PropertiesForTheWindowManager) {
    const PeerWindow owner = Shown({0, 0, 100, 100}, false, "Owner");
    // Noted before the dialog is shown, because Xid() returns the topmost window and would then
    // name the dialog.
    const Window ownerXid = Xid();
    WindowOptions options;
    options.clientScreenBounds = {20, 20, 220, 120};
    options.modal = true;
    options.owner = owner;
    options.title = "Fonts – Größe";
    const PeerWindow dialog = peer->CreateTopLevel(options);
    // Set while the window is still hidden, so the icon is there when the window is mapped.
    peer->SetIcon(dialog, 2, 1, {0xFF112233, 0x80445566});
    peer->SetVisible(dialog, true);
    PumpUntil([&] { return observer.MappedTopLevels().size() == 2; });
    const Window xid = Xid();

    EXPECT_EQ(observer.StringProperty(xid, "_NET_WM_NAME"), "Fonts – Größe");
    // WM_NAME is in Latin-1: ö and ß become the single bytes F6 and DF, while the long dash has no
    // place there and turns into a question mark. The literal is split because the "e" would
    // otherwise be read as another digit of the hex escape.
    EXPECT_EQ(observer.StringProperty(xid, "WM_NAME"),
              "Fonts ? Gr\xF6\xDF"
              "e");
    Atom type;
    // Width and height come first, then the 2 × 1 pixels. 0xFF112233 has its top bit set and
    // matches only because Property masks off the sign extension.
    EXPECT_EQ(observer.Property(xid, "_NET_WM_ICON", type),
              (std::vector<unsigned long>{2, 1, 0xFF112233, 0x80445566}));
    EXPECT_EQ(type, XA_CARDINAL);
    EXPECT_EQ(observer.Property(xid, "WM_TRANSIENT_FOR", type), std::vector<unsigned long>{ownerXid});
    EXPECT_EQ(observer.Property(xid, "_NET_WM_STATE", type),
              std::vector<unsigned long>{observer.Intern("_NET_WM_STATE_MODAL")});
    EXPECT_EQ(observer.Property(xid, "WM_PROTOCOLS", type),
              std::vector<unsigned long>{observer.Intern("WM_DELETE_WINDOW")});
    // The modal dialog takes the keyboard focus once it is shown.
    EXPECT_TRUE(PumpUntil([&] { return sink.Has("focus in"); }));
    // Asks the server as well, since the sink shows only what the peer reported.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(*observer, &focus, &revert);
    EXPECT_EQ(focus, xid);
}

TEST_F(X11PeerTest, WindowManagerRequestsAreReported) {
    const PeerWindow w = Shown({40, 40, 140, 140});
    peer->Present(w, Filled(100, 100, 0), {0, 0, 100, 100});
    // Closing is a message sent to the window, with the atom of the protocol in its first data
    // item; the window stays open unless the program acts on it.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = Xid();
    close.xclient.message_type = observer.Intern("WM_PROTOCOLS");
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(observer.Intern("WM_DELETE_WINDOW"));
    XSendEvent(*observer, Xid(), False, NoEventMask, &close);
    XMoveResizeWindow(*observer, Xid(), 200, 210, 120, 90);
    XFlush(*observer);
    // Waits for both reports in whatever order they come. The exact line also checks that the
    // position is the client area's on the screen and that the size is 120 by 90.
    EXPECT_TRUE(PumpUntil([&] { return sink.Has("close") && sink.Has("configured 200,210 120,90"); }))
        << testing::PrintToString(sink.lines);
}

TEST_F(X11PeerTest, KeysArriveAsVirtualKeysAndText) {
    const PeerWindow w = Shown({0, 0, 200, 100});
    peer->Present(w, Filled(200, 100, 0), {0, 0, 200, 100});  // the input method opens after a frame
    peer->Focus(w);
    // xdotool types into the focused window, so keys sent before this could go elsewhere.
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("focus in"); }));
    ASSERT_EQ(e2e::Xdotool({"key", "a", "shift+b", "F5", "Return", "ctrl+c", "KP_Home", "comma"}), 0);
    // Nine keys, Shift and Control included, with a press and a release each, make 18 reports.
    PumpUntil([&] { return sink.Only("key").size() >= 18; });
    using win::peer::x11::vk::OEM_COMMA;
    const std::string shift = std::to_string(VK_SHIFT), control = std::to_string(VK_CONTROL);
    // The numbers name keys, not characters: 65 and 66 are the A and B keys whatever Shift does.
    // The codes of the function keys follow each other, so F5 is VK_F1 + 4.
    EXPECT_EQ(sink.Only("key"), (std::vector<std::string>{
                                    "key 65 down",
                                    "key 65 up",  // a
                                    // shift+b: xdotool lets go in the order it pressed
                                    "key " + shift + " down",
                                    "key 66 down",
                                    "key " + shift + " up",
                                    "key 66 up",
                                    "key " + std::to_string(VK_F1 + 4) + " down",  // F5
                                    "key " + std::to_string(VK_F1 + 4) + " up",
                                    "key 13 down",
                                    "key 13 up",  // Return
                                    "key " + control + " down",
                                    "key 67 down",
                                    "key " + control + " up",
                                    "key 67 up",
                                    "key " + std::to_string(VK_HOME) + " down",  // KP_Home, Num Lock off
                                    "key " + std::to_string(VK_HOME) + " up",
                                    "key " + std::to_string(OEM_COMMA) + " down",
                                    "key " + std::to_string(OEM_COMMA) + " up",
                                }));
    // Shift shows only here, as the capital B. The comma gives both a key and a text.
    EXPECT_EQ(sink.Only("text"), (std::vector<std::string>{"text a", "text B", "text ,"}))
        << "no text for Return, Ctrl+C or the movement keys";

    // Characters that no key of the layout has come through the input method as UTF-8. xdotool
    // lends them a key for a moment, so we read while it types, as a program would.
    sink.lines.clear();
    // Started as a separate process so that the test can pump while the typing goes on.
    e2e::Program typing({"xdotool", "type", "--delay", "50", "é✓"});
    PumpUntil([&] { return sink.Only("text").size() >= 2; });
    EXPECT_EQ(typing.Wait(2000), 0);
    EXPECT_EQ(sink.Only("text"), (std::vector<std::string>{"text é", "text ✓"}));
}

TEST_F(X11PeerTest, AutoRepeatIsFurtherPressesWithoutReleases) {
    const PeerWindow w = Shown({0, 0, 100, 100});
    peer->Focus(w);
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("focus in"); }));
    // What the server sends for a held key: a press, then release and press pairs sharing a time.
    const KeyCode code = XKeysymToKeycode(*observer, XStringToKeysym("x"));
    // Builds the events by hand because the time stamps matter here and real key presses would not
    // let the test choose them.
    auto send = [&](int type, Time time) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.window = Xid();
        e.xkey.root = DefaultRootWindow(*observer);
        e.xkey.keycode = code;
        e.xkey.time = time;
        e.xkey.same_screen = True;
        XSendEvent(*observer, Xid(), False, NoEventMask, &e);
    };
    // The releases at 1500 and 1540 are each followed by a press of the same time, so they are
    // repeats and must not be reported. The release at 1600 has no such partner and is real: three
    // times down, then once up.
    send(KeyPress, 1000);
    send(KeyRelease, 1500);
    send(KeyPress, 1500);
    send(KeyRelease, 1540);
    send(KeyPress, 1540);
    send(KeyRelease, 1600);  // let go
    XFlush(*observer);
    PumpUntil([&] { return sink.Has("key 88 up"); });
    EXPECT_EQ(sink.Only("key"),
              (std::vector<std::string>{"key 88 down", "key 88 down", "key 88 down", "key 88 up"}));
    // A held key goes on typing: one text for the first press and one for each of the two repeats.
    EXPECT_EQ(sink.Only("text").size(), 3u);
}

TEST_F(X11PeerTest, MouseReportsRootCoordinatesAndButtons) {
    const PeerWindow w = Shown({100, 100, 300, 300});
    peer->Present(w, Filled(200, 200, 0), {0, 0, 200, 200});
    // The point is (50, 60) within the window at (100, 100), but the reports must carry the screen
    // position. Buttons 4 and 5 are the two directions of the wheel.
    ASSERT_EQ(
        e2e::Xdotool({"mousemove", "150", "160", "click", "1", "click", "3", "click", "4", "click", "5"}), 0);
    // Outside the window, which ends at 300, so the pointer leaves it.
    ASSERT_EQ(e2e::Xdotool({"mousemove", "500", "500"}), 0);
    PumpUntil([&] { return sink.Has("left window"); });
    EXPECT_TRUE(sink.Has("move 150,160")) << testing::PrintToString(sink.lines);
    // The prefix also fetches "left window", which has to come last.
    EXPECT_EQ(sink.Only("left"),
              (std::vector<std::string>{"left down 150,160", "left up 150,160", "left window"}));
    EXPECT_EQ(sink.Only("right"), (std::vector<std::string>{"right down 150,160", "right up 150,160"}));
    // A wheel step is a single report; the releases that X sends for buttons 4 and 5 do not
    // appear.
    EXPECT_EQ(sink.Only("wheel"),
              (std::vector<std::string>{"wheelup down 150,160", "wheeldown down 150,160"}));
}

TEST_F(X11PeerTest, GrabbedPopupGetsClicksOutsideOurWindows) {
    const PeerWindow list = Shown({10, 10, 60, 60}, /*popup=*/true);
    peer->GrabPointer(list, true);
    // The server lets one client at a time grab the pointer, so a refusal to the observer proves
    // that the peer's grab is in force there.
    EXPECT_EQ(XGrabPointer(*observer, DefaultRootWindow(*observer), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              AlreadyGrabbed);
    // Far outside the 50-pixel popup: without the grab, no window of ours would hear of this
    // click.
    ASSERT_EQ(e2e::Xdotool({"mousemove", "700", "600", "click", "1"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return sink.Has("left down 700,600"); }))
        << testing::PrintToString(sink.lines);
    peer->GrabPointer(list, false);
    // Succeeds only if the release has reached the server by the time GrabPointer returns; nothing
    // is pumped in between.
    EXPECT_EQ(XGrabPointer(*observer, DefaultRootWindow(*observer), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    // Gives back the observer's own grab, which the check above has just obtained.
    XUngrabPointer(*observer, CurrentTime);
}

TEST_F(X11PeerTest, LockKeysFollowTheServerWithoutPumping) {
    Shown({0, 0, 50, 50});
    const LockKeys before = peer->LockKeyState();
    ASSERT_EQ(e2e::Xdotool({"key", "Caps_Lock", "Num_Lock"}), 0);
    XSync(*observer, False);  // the server has sent its indicator events by now
    // No Pump has run since the keys were pressed, so the answer must take in what the server sent
    // without it.
    const LockKeys after = peer->LockKeyState();
    // Compared with the state before instead of a fixed value, since a press only toggles the
    // lock.
    EXPECT_NE(after.caps, before.caps);
    EXPECT_NE(after.num, before.num);
    EXPECT_EQ(after.scroll, before.scroll);
}

TEST_F(X11PeerTest, ClipboardTextTravelsBetweenPrograms) {
    peer->SetClipboardText("naïve ✓");
    EXPECT_EQ(peer->ClipboardText(), "naïve ✓") << "our own text, without asking the server";
    // Another program asks while we keep pumping.
    std::string got;
    // The reader waits for its answer inside ClipboardText, and the answer comes from this peer's
    // event handling. Reading on the same thread would keep the owner from ever replying.
    std::thread other([&] {
        auto reader = MakeX11Peer();
        got = reader->ClipboardText();
    });
    const TimePoint end = peer->Now() + 1500;
    while (peer->Now() < end && got.empty()) peer->Pump(sink, peer->Now() + 20);
    other.join();
    EXPECT_EQ(got, "naïve ✓");
}

TEST_F(X11PeerTest, ClipboardWithoutOwnerIsEmpty) {
    const TimePoint start = peer->Now();
    // Nobody has set the clipboard on this test's fresh server.
    EXPECT_EQ(peer->ClipboardText(), "");
    EXPECT_LT(peer->Now() - start, 400u) << "no owner is answered at once, not by waiting";
}

// Pumps the owner until `done` holds, for five seconds at most.
bool PumpWhile(Peer& owner, RecordingSink& sink, const std::function<bool()>& done) {
    const TimePoint end = owner.Now() + 5000;
    while (!done()) {
        if (owner.Now() >= end) return false;
        // Short turns of 20 ms, so the end of a reader thread is noticed soon even when no more
        // events come.
        owner.Pump(sink, owner.Now() + 20);
    }
    return true;
}

TEST_F(X11PeerTest, BigClipboardTextTravelsInPiecesToSeveralRequestorsAtOnce) {
    const std::string text = BigText();
    peer->SetClipboardText(text);
    // Two bare clients and another peer ask at the same time; this peer answers from its loop.
    std::string fromClient[2], fromPeer;
    int pieces[2] = {};
    // The only value shared while the threads run, hence atomic. The strings and counts are read
    // after the joins.
    std::atomic<int> finished = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i)
        readers.emplace_back([&, i] {
            SelectionClient client;
            fromClient[i] = client.Read();
            pieces[i] = client.Pieces();
            // Raised last, when the results are already stored.
            ++finished;
        });
    readers.emplace_back([&] {
        // The temporary peer lives until the end of the statement, so its connection stays open
        // for the whole read.
        fromPeer = MakeX11Peer()->ClipboardText();
        ++finished;
    });
    EXPECT_TRUE(PumpWhile(*peer, sink, [&] { return finished == 3; }));
    // The joins end even if the pumping gave up, because each wait of the bare clients is bounded.
    for (std::thread& t : readers) t.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fromClient[i].size(), text.size());
        // EXPECT_TRUE on the comparison keeps two megabyte-long strings out of the failure
        // message; the sizes above give the first hint.
        EXPECT_TRUE(fromClient[i] == text) << "a bare client's copy differs";
        // Shows that the INCR path was really taken; a text sent whole would leave the count at 0.
        EXPECT_GT(pieces[i], 1) << "a megabyte is more than a requestor can be sent at once";
    }
    EXPECT_EQ(fromPeer.size(), text.size());
    EXPECT_TRUE(fromPeer == text) << "the other peer's copy differs";
}

TEST_F(X11PeerTest, BigClipboardTextIsReadInPiecesKeepingOtherEventsInOrder) {
    const PeerWindow w = Shown({0, 0, 100, 100});
    // Taken here because the events are sent from the serving thread, which should not use the
    // observer's connection.
    const Window xid = Xid();
    peer->Focus(w);
    ASSERT_TRUE(PumpUntil([&] { return sink.Has("focus in"); }));
    sink.lines.clear();
    const std::string text = BigText();
    SelectionClient owner;
    // The ownership must be settled before the peer asks, or it would find a clipboard without an
    // owner.
    ASSERT_TRUE(owner.Own());
    // While the peer reads, two events come for its window; they must wait for Pump, in order.
    auto sendEvents = [&] {
        // Runs on the serving thread after the first piece was taken, so both events arrive in the
        // middle of the peer's read. They share one connection, which keeps the key ahead of the
        // close request.
        XEvent key{};
        key.xkey.type = KeyPress;
        key.xkey.window = xid;
        key.xkey.root = DefaultRootWindow(*owner);
        key.xkey.keycode = XKeysymToKeycode(*owner, XStringToKeysym("a"));
        key.xkey.same_screen = True;
        XSendEvent(*owner, xid, False, NoEventMask, &key);
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = xid;
        close.xclient.message_type = XInternAtom(*owner, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(*owner, "WM_DELETE_WINDOW", False));
        XSendEvent(*owner, xid, False, NoEventMask, &close);
        XFlush(*owner);
        // Lets AnswerInPieces go on with the remaining pieces.
        return true;
    };
    bool answered = false;
    std::thread serving([&] { answered = owner.AnswerInPieces(text, 100000, sendEvents); });
    // Blocks this thread until the text is complete, while the other thread serves it. BigText in
    // pieces of 100000 bytes takes eleven of them and the empty last one.
    const std::string got = peer->ClipboardText();
    serving.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text) << "the copy read in pieces differs";
    // The first Pump since the read began. Events that the read had thrown away would be missing
    // here.
    PumpUntil([&] { return sink.Has("close"); });
    std::vector<std::string> reported;
    // Keeps only the two reports in question, since the key press may also have brought a text.
    for (const std::string& l : sink.lines)
        if (l == "key 65 down" || l == "close") reported.push_back(l);
    EXPECT_EQ(reported, (std::vector<std::string>{"key 65 down", "close"}));
}

TEST_F(X11PeerTest, OwnerThatStopsSendingPiecesGivesAnEmptyPaste) {
    SelectionClient owner;
    ASSERT_TRUE(owner.Own());
    const std::string text = BigText();
    std::atomic<bool> readerDone = false;
    std::thread serving([&] {
        // The owner sends one piece, then nothing until the reader has given up.
        owner.AnswerInPieces(text, 100000, [&] {
            // Blocks until the flag is no longer false. The owner stays connected and keeps the
            // clipboard meanwhile, so the reader can tell only by the missing pieces that nothing
            // more will come.
            readerDone.wait(false);
            return false;
        });
    });
    const TimePoint start = peer->Now();
    // The first piece did arrive, so returning what was collected would give 100000 bytes instead
    // of nothing.
    EXPECT_EQ(peer->ClipboardText(), "") << "half a text is no paste";
    EXPECT_LT(peer->Now() - start, 4000u) << "the reader gives up once no piece comes";
    // The flag is set before the notification, so the waiting thread finds the new value when it
    // wakes, or does not block at all if it comes later. Without this the join below would hang.
    readerDone = true;
    readerDone.notify_one();
    serving.join();
}

TEST_F(X11PeerTest, RequestorThatLeavesMidTransferDoesNotStopTheOwner) {
    const std::string text = BigText();
    peer->SetClipboardText(text);
    std::string partial;
    std::atomic<bool> left = false;
    std::thread leaving([&] {
        SelectionClient client;
        // Closes the connection after two pieces, and the client's window goes with it. The owner
        // may still write to that window, and Xlib's default handler ends the process on such an
        // error.
        partial = client.Read(/*quitAfterPieces=*/2);
        left = true;
    });
    EXPECT_TRUE(PumpWhile(*peer, sink, [&] { return bool(left); }));
    leaving.join();
    // Confirms that the client really left in the middle.
    EXPECT_LT(partial.size(), text.size());
    // The owner goes on answering: the whole text to the next requestor, then a small one.
    for (const std::string& next : {text, std::string("small ✓")}) {
        // Set anew for each round. The second, small text also checks that nothing of the large
        // transfer is left in the answer.
        peer->SetClipboardText(next);
        std::string got;
        std::atomic<bool> done = false;
        std::thread reading([&] {
            SelectionClient client;
            got = client.Read();
            done = true;
        });
        EXPECT_TRUE(PumpWhile(*peer, sink, [&] { return bool(done); }));
        reading.join();
        EXPECT_EQ(got.size(), next.size());
        EXPECT_TRUE(got == next);
    }
}

}  // namespace
