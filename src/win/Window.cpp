// src/win/Window.cpp
// The window tree: classes, procedures, styles, z-order, visibility, enabling, invalidation
// and coordinate mapping. Painting is in WindowPaint.cpp, focus and capture in Focus.cpp, the
// peer's reports in WindowInput.cpp.
#include "win/Window.h"
#include "win/WindowTree.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "win/Icon.h"
#include "win/Keyboard.h"
#include "win/System.h"
#include "win/Utf8.h"
#include "win/gdi/DcTable.h"
#include "win/gdi/GdiObjects.h"

// Keeps the tree of windows and carries out the calls that create, move, show, reorder and destroy
// them. Windows live in one shared State and refer to each other by handle, which W() turns into a
// pointer; sibling lists run from bottom to top. Changes edit the Window first, then mark areas
// for repainting or tell the peer, and then send messages. A message handler can destroy any
// window, so code that continues after a send looks the handle up again. Child windows draw into
// the pixels of their top level, while each top level has its own peer window.
const HWND HWND_TOP = nullptr;
// This and HWND_TOPMOST are markers, not windows. PlaceInZOrder compares against them before it
// treats the value as a sibling's handle.
const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);

namespace win::wnd {

// Built on first use, so other static initialisers can call it. ResetWindows assigns a fresh State
// to the same object, and references to it stay valid.
State& S() {
    static State state;
    return state;
}

// Keyed by the upper-cased name. Each Window keeps a pointer to its entry, which works because a
// std::map does not move its elements when others are added.
std::map<std::string, WindowClass>& Classes() {
    static std::map<std::string, WindowClass> classes;
    return classes;
}

std::string Upper(std::string_view s) {
    std::string r(s);
    // The cast matters: std::toupper is undefined for a negative char, which bytes from 0x80 up
    // can be where char is signed.
    for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// The handle is a key in the map, not an address, so a stale one gives null instead of a dangling
// pointer. The pointer returned is good only until Forget erases the window; fetch it again after
// sending a message.
Window* W(HWND h) {
    if (!h) return nullptr;
    auto& m = S().windows;
    auto it = m.find(reinterpret_cast<std::uintptr_t>(h));
    return it == m.end() ? nullptr : it->second.get();
}

// Owned windows count as top levels too: they have an owner but no parent.
bool IsTop(const Window* w) { return !w->parent; }
bool HasFrame(const Window* w) {
    return w->insets.left || w->insets.top || w->insets.right || w->insets.bottom;
}

Window* TopOf(Window* w) {
    while (w && w->parent) w = W(w->parent);
    return w;
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r;
    IntersectRect(&r, &a, &b);
    return r;
}

RECT Offset(RECT r, LONG dx, LONG dy) {
    OffsetRect(&r, dx, dy);
    return r;
}

// The subtraction is done in long long, so edges at opposite ends of the LONG range do not
// overflow, and an inverted rectangle counts as empty.
int Width(const RECT& r) { return int(std::max<long long>(0, (long long)r.right - r.left)); }
int Height(const RECT& r) { return int(std::max<long long>(0, (long long)r.bottom - r.top)); }
// A coordinate moved past the range of a LONG stops at its end instead of wrapping.
LONG Shifted(LONG v, long long by) {
    return LONG(
        std::clamp<long long>(v + by, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// Positions and sizes beyond any screen are cut, so arithmetic on them cannot overflow.
RECT Placed(long long x, long long y, long long width, long long height) {
    constexpr long long kFar = 1LL << 28;
    x = std::clamp(x, -kFar, kFar);
    y = std::clamp(y, -kFar, kFar);
    width = std::clamp(width, 0LL, kFar);
    height = std::clamp(height, 0LL, kFar);
    // The far edge is at most twice kFar, 2^29, which still fits a 32-bit LONG.
    return RECT{LONG(x), LONG(y), LONG(x + width), LONG(y + height)};
}

// A top level's pixels; a window larger than this shows its top-left part.
constexpr int kMaxSurface = 4096;
// A client area of 5000 by 300 gets a surface of 4096 by 300. Code that draws or marks dirt must
// therefore clip to the pixels' own size, not to the client size.
void SizePixels(Window* w, int width, int height) {
    w->pixels.Resize(std::min(width, kMaxSurface), std::min(height, kMaxSurface), 0xFFFFFF);
}

RECT FrameInsets(DWORD style, DWORD exStyle) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // Growing an empty rectangle at the origin shows what the frame adds. With a frame of 4 and a
    // caption of 20 it becomes (-4, -24, 4, 4), so the insets are 4, 24, 4 and 4.
    return RECT{-r.left, -r.top, r.right, r.bottom};
}

// The client area in the coordinates the window's rectangle is given in.
RECT ClientInParent(const Window* w) {
    // The max keeps a window smaller than its frame from getting an inverted client area. At width
    // 6 with insets of 4 on both sides, left is 4 and right would be 2, so right becomes 4 and the
    // width 0.
    return RECT{w->rect.left + w->insets.left, w->rect.top + w->insets.top,
                std::max(w->rect.left + w->insets.left, w->rect.right - w->insets.right),
                std::max(w->rect.top + w->insets.top, w->rect.bottom - w->insets.bottom)};
}

RECT ClientRect(const Window* w) {
    const RECT c = ClientInParent(w);
    return RECT{0, 0, Width(c), Height(c)};
}

POINT ClientOriginOnScreen(const Window* w) {
    POINT p{0, 0};
    // The walk includes the top level, whose rectangle is in screen coordinates, so the sum of the
    // client offsets is a screen position.
    for (const Window* x = w; x; x = x->parent ? W(x->parent) : nullptr) {
        const RECT c = ClientInParent(x);
        p.x = Shifted(p.x, c.left);
        p.y = Shifted(p.y, c.top);
    }
    return p;
}

// The client origin in the top-level framebuffer.
POINT ClientOriginInTop(const Window* w) {
    POINT p{0, 0};
    // Stops before the top level is added, because its pixels begin at its own client corner. For
    // a top level this gives (0, 0).
    for (const Window* x = w; x && x->parent; x = W(x->parent)) {
        const RECT c = ClientInParent(x);
        p.x = Shifted(p.x, c.left);
        p.y = Shifted(p.y, c.top);
    }
    return p;
}

// A window counts as shown only when its ancestors are too. Its own WS_VISIBLE bit stays set while
// a parent is hidden, so showing the parent brings it back.
bool VisibleChain(const Window* w) {
    for (const Window* x = w; x; x = x->parent ? W(x->parent) : nullptr)
        if (!(x->style & WS_VISIBLE)) return false;
    return true;
}

bool EnabledChain(const Window* w) {
    for (const Window* x = w; x; x = x->parent ? W(x->parent) : nullptr)
        if (x->style & WS_DISABLED) return false;
    return true;
}

bool IsPeerPopup(const Window* w) {
    return (w->style & WS_POPUP) && (w->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
}

// Lists and hints never take activation, and with it never the focus.
bool Activatable(const Window* top) { return !(top->exStyle & WS_EX_NOACTIVATE) && !IsPeerPopup(top); }

// A window counts as its own descendant, which callers rely on when they ask whether the focus or
// capture is in a window or below it. Owners are not followed.
bool IsDescendant(HWND ancestor, HWND w) {
    for (Window* x = W(w); x; x = W(x->parent))
        if (x->handle == ancestor) return true;
    return false;
}

LRESULT Send(HWND h, UINT m, WPARAM wp, LPARAM lp) { return SendMessage(h, m, wp, lp); }

peer::Peer* PeerOrNull() { return HasPeer() ? &CurrentPeer() : nullptr; }

// The peer is told about the client area only; the frame lies outside these bounds.
RECT PeerBounds(const Window* w) { return ClientInParent(w); }

// Invalidation ------------------------------------------------------------------------------

void InvalidateTree(Window* w, const RECT& client, bool erase);

// Children overlapping a rectangle of w's client area are drawn over by w's painting.
void InvalidateChildren(Window* w, const RECT& client) {
    for (HWND ch : w->children) {
        Window* c = W(ch);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        const RECT overlap = Intersect(client, c->rect);
        if (IsRectEmpty(&overlap)) continue;
        c->frameDirty = c->frameDirty || HasFrame(c);
        const RECT cc = ClientInParent(c);
        // The overlap moves from the parent's coordinates into the child's. For a child at (40,
        // 40) with insets of 1 and an overlap of (40, 40, 50, 50), this passes (-1, -1, 9, 9),
        // which InvalidateTree cuts to (0, 0, 9, 9).
        InvalidateTree(c, Offset(overlap, -cc.left, -cc.top), true);
    }
}

void InvalidateTree(Window* w, const RECT& client, bool erase) {
    const RECT r = Intersect(client, ClientRect(w));
    if (!IsRectEmpty(&r)) {
        // One bounding rectangle stands for everything to repaint, so two small areas in opposite
        // corners grow into the whole client area.
        UnionRect(&w->update, &w->update, &r);
        // Once an erase is asked for, a later call without one does not cancel it.
        w->erase = w->erase || erase;
    }
    InvalidateChildren(w, client);
}

// Painting w can overwrite siblings above it and above each of its ancestors (drawing is
// clipped to ancestors, not to siblings); those repaint after it.
void InvalidateAbove(Window* w, const RECT& client) {
    // From here on the area is in the coordinates of x's parent, the same ones the sibling
    // rectangles use.
    RECT area = Offset(client, ClientInParent(w).left, ClientInParent(w).top);
    for (Window* x = w; x && x->parent; x = W(x->parent)) {
        Window* p = W(x->parent);
        if (!p) break;
        auto it = std::find(p->children.begin(), p->children.end(), x->handle);
        // Siblings after x in the list lie above it; those before it are below and are not touched
        // by its painting.
        for (++it; it != p->children.end(); ++it) {
            Window* s = W(*it);
            if (!s || !(s->style & WS_VISIBLE)) continue;
            const RECT overlap = Intersect(area, s->rect);
            if (IsRectEmpty(&overlap)) continue;
            s->frameDirty = s->frameDirty || HasFrame(s);
            const RECT sc = ClientInParent(s);
            InvalidateTree(s, Offset(overlap, -sc.left, -sc.top), true);
        }
        const RECT pc = ClientInParent(p);
        // Before moving up a level the area is cut to the parent's client area, since nothing is
        // drawn outside it, and then moved into the grandparent's coordinates.
        area = Offset(Intersect(area, RECT{0, 0, Width(pc), Height(pc)}), pc.left, pc.top);
    }
}

void Invalidate(Window* w, const RECT* r, bool erase) {
    // A null rectangle means the whole client area.
    const RECT client = r ? *r : ClientRect(w);
    InvalidateTree(w, client, erase);
    InvalidateAbove(w, Intersect(client, ClientRect(w)));
}

// A child's rectangle in its parent changed or appeared/disappeared: what was there repaints.
void InvalidateInParent(Window* w, const RECT& area) {
    Window* p = W(w->parent);
    if (!p) return;
    Invalidate(p, &area, true);
}

// Geometry -----------------------------------------------------------------------------------

void ApplyGeometry(Window* w, const RECT& rect, bool fromPeer, bool redraw) {
    const RECT old = w->rect;
    const RECT oldClient = ClientInParent(w);
    w->rect = rect;
    const RECT client = ClientInParent(w);
    const bool moved = client.left != oldClient.left || client.top != oldClient.top;
    const bool sized = Width(client) != Width(oldClient) || Height(client) != Height(oldClient);
    if (!moved && !sized && EqualRect(&old, &rect)) return;
    if (IsTop(w)) {
        if (sized) {
            SizePixels(w, Width(client), Height(client));
            w->dirty = RECT{0, 0, w->pixels.Width(), w->pixels.Height()};
            Invalidate(w, nullptr, true);
        }
        // Bounds that came from the peer are not sent back to it.
        if (!fromPeer)
            if (peer::Peer* p = PeerOrNull()) p->SetBounds(w->peerWindow, PeerBounds(w));
    } else if (redraw && (w->style & WS_VISIBLE)) {
        RECT both;
        // The union covers both the place the child left and the one it now takes. Invalidating
        // the parent there also reaches the child itself, through InvalidateChildren.
        UnionRect(&both, &old, &rect);
        InvalidateInParent(w, both);
        w->frameDirty = true;
    }
    const HWND h = w->handle;
    if (moved) Send(h, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    // The WM_MOVE handler may have destroyed the window, so only the saved handle is used here,
    // not w.
    if (sized && IsWindow(h)) Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(client), Height(client)));
}

// For a child the parent must still exist, as its list is returned by reference.
std::vector<HWND>& SiblingList(Window* w) { return IsTop(w) ? S().topLevels : W(w->parent)->children; }

// Topmost top-level windows stay above the others.
void PlaceInZOrder(Window* w, HWND after) {
    auto& list = SiblingList(w);
    // Taken out first, so the handle is in the list once and the positions found below are not
    // shifted by the removal.
    std::erase(list, w->handle);
    auto topmost = [](HWND h) { return W(h) && (W(h)->exStyle & WS_EX_TOPMOST); };
    if (after == HWND_BOTTOM) {
        list.insert(list.begin(), w->handle);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || !W(after)) {
        auto pos = list.end();
        // An ordinary top level goes in front of the first topmost one. In the list [A, B, T] with
        // T topmost, raising A gives [B, A, T]; a topmost window or a child goes to the very end.
        if (IsTop(w) && !topmost(w->handle))
            pos = std::find_if(list.begin(), list.end(), [&](HWND h) { return topmost(h); });
        list.insert(pos, w->handle);
    } else {
        auto pos = std::find(list.begin(), list.end(), after);
        list.insert(pos, w->handle);  // just below `after`
    }
}

// Focus and activation -----------------------------------------------------------------------

HWND SetFocusNow(HWND w) {
    State& s = S();
    const HWND old = s.focus;
    if (old == w) return old;
    s.focus = w;
    if (old && IsWindow(old)) Send(old, WM_KILLFOCUS, WPARAM(w), 0);
    if (w && s.focus == w && IsWindow(w)) Send(w, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND Activate(HWND top, WPARAM how) {
    State& s = S();
    const HWND old = s.active;
    if (old == top) return old;
    s.active = top;
    if (old && IsWindow(old)) Send(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(top));
    // The handler for WA_INACTIVE may have activated another window or destroyed this one; then
    // raising and announcing it are dropped.
    if (top && s.active == top && IsWindow(top)) {
        Window* t = W(top);
        PlaceInZOrder(t, HWND_TOP);
        if (peer::Peer* p = PeerOrNull(); p && (t->style & WS_VISIBLE)) {
            p->Raise(t->peerWindow);
            p->Focus(t->peerWindow);
        }
        Send(top, WM_ACTIVATE, how, LPARAM(old));
    }
    // The keyboard focus never stays in a window that is no longer active.
    if (s.focus && s.active == top && (!top || !IsDescendant(top, s.focus))) SetFocusNow(nullptr);
    return old;
}

// After the active window goes away: its owner, else the topmost other visible top level.
void ActivateAnother(HWND leaving) {
    State& s = S();
    Window* w = W(leaving);
    auto usable = [&](HWND h) {
        Window* c = W(h);
        return c && h != leaving && !c->destroying && (c->style & WS_VISIBLE) && Activatable(c) &&
               !(c->style & WS_DISABLED);
    };
    HWND next = nullptr;
    if (w && usable(w->owner)) next = w->owner;
    // Top levels are stored bottom first, so the reverse walk meets the topmost candidate first.
    for (auto it = s.topLevels.rbegin(); !next && it != s.topLevels.rend(); ++it)
        if (usable(*it)) next = *it;
    Activate(next, WA_ACTIVE);
}

// The focus or capture inside a window that is going away or hidden moves out of it.
void MoveInputAway(Window* w, bool destroying) {
    State& s = S();
    const HWND h = w->handle;
    if (s.capture && IsDescendant(h, s.capture)) ReleaseCapture();
    if (s.focus && IsDescendant(h, s.focus)) {
        Window* top = TopOf(w);
        // Focus falls back to the top level when a child goes away. When the top level itself is
        // leaving, is being destroyed or is hidden, there is no such place and the focus becomes
        // null.
        const bool topStays = top && top != w && !top->destroying && VisibleChain(top);
        SetFocusNow(topStays ? top->handle : nullptr);
    }
    if (IsTop(w) && s.active == h) ActivateAnother(h);
    if (s.lastMouse && IsDescendant(h, s.lastMouse)) s.lastMouse = nullptr;
    (void)destroying;
}

// Destruction ----------------------------------------------------------------------------------

void MarkDestroying(Window* w) {
    w->destroying = true;
    for (HWND c : w->children)
        if (Window* x = W(c)) MarkDestroying(x);
}

// Parents hear WM_DESTROY before their children, while the children still exist. The child list is
// copied because handlers can change it.
void SendDestroy(HWND h) {
    if (!IsWindow(h)) return;
    Send(h, WM_DESTROY, 0, 0);
    Window* w = W(h);
    if (!w) return;
    const std::vector<HWND> children = w->children;
    for (HWND c : children) SendDestroy(c);
}

// Removes a subtree from the bottom up, clearing the State fields that name the window so that no
// input goes to a dead handle. Unlinking h from its parent's list or the top levels is left to the
// caller.
void Forget(HWND h) {
    Window* w = W(h);
    if (!w) return;
    const std::vector<HWND> children = w->children;
    for (HWND c : children) Forget(c);
    State& s = S();
    msg::RemoveMessagesFor(h);
    if (s.focus == h) s.focus = nullptr;
    if (s.capture == h) s.capture = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.lastMouse == h) s.lastMouse = nullptr;
    if (s.lastClick.window == h) s.lastClick.window = nullptr;
    if (w->peerWindow) {
        s.byPeer.erase(w->peerWindow);
        if (peer::Peer* p = PeerOrNull()) p->Destroy(w->peerWindow);
    }
    // Erasing the map entry frees the Window, so this has to be the last use of w.
    s.windows.erase(reinterpret_cast<std::uintptr_t>(h));
}

// Works out where a window draws in its top level's pixels. Success only means that the window and
// its ancestors are shown: out->visible can still be empty, when an ancestor clips everything
// away.
bool GetDrawTarget(HWND h, bool nonClient, DrawTarget* out) {
    Window* w = W(h);
    if (!w || !VisibleChain(w)) return false;
    Window* top = TopOf(w);
    if (!top) return false;
    const POINT origin = ClientOriginInTop(w);
    RECT visible;
    if (nonClient && !IsTop(w)) {
        // Steps back from the client corner to the frame corner. A child at (10, 20) with insets
        // of 1 has its client origin at (11, 21), so the frame starts at (10, 20) again.
        out->origin = POINT{origin.x - w->insets.left, origin.y - w->insets.top};
        visible = RECT{out->origin.x, out->origin.y, out->origin.x + Width(w->rect),
                       out->origin.y + Height(w->rect)};
    } else {
        out->origin = origin;
        const RECT c = ClientRect(w);
        visible = Offset(c, origin.x, origin.y);
    }
    // Clipped by the client area of every ancestor.
    for (Window* x = w->parent ? W(w->parent) : nullptr; x; x = x->parent ? W(x->parent) : nullptr) {
        const POINT o = ClientOriginInTop(x);
        visible = Intersect(visible, Offset(ClientRect(x), o.x, o.y));
    }
    out->pixels = &top->pixels;
    out->visible = Intersect(visible, RECT{0, 0, top->pixels.Width(), top->pixels.Height()});
    return true;
}

// The area is in the top level's framebuffer coordinates, not those of h.
void MarkDirty(HWND h, const RECT& area) {
    Window* top = TopOf(W(h));
    if (!top) return;
    const RECT r = Intersect(area, RECT{0, 0, top->pixels.Width(), top->pixels.Height()});
    if (!IsRectEmpty(&r)) UnionRect(&top->dirty, &top->dirty, &r);
}

WNDPROC ProcOf(HWND h) {
    Window* w = W(h);
    return w ? w->proc : nullptr;
}

namespace {
HWND FindPaintIn(Window* w) {
    // A hidden window ends the search for its whole subtree, so its children keep their update
    // areas until it is shown.
    if (!(w->style & WS_VISIBLE)) return nullptr;
    // A window is returned before its children, and children in list order from the bottom up, so
    // what lies above is painted later.
    if (!IsRectEmpty(&w->update) || w->frameDirty) return w->handle;
    for (HWND c : w->children)
        if (Window* x = W(c))
            if (HWND found = FindPaintIn(x)) return found;
    return nullptr;
}
}  // namespace

HWND FindPaintWindow(HWND filter) {
    if (filter) {
        Window* w = W(filter);
        return w && VisibleChain(w) ? FindPaintIn(w) : nullptr;
    }
    for (HWND t : S().topLevels)
        if (Window* w = W(t))
            if (HWND found = FindPaintIn(w)) return found;
    return nullptr;
}

// Replaces the state in one step, without sending WM_DESTROY. Registered classes are kept outside
// State and survive.
void ResetWindows() {
    State& s = S();
    s = State{};
}

}  // namespace win::wnd

using namespace win;
using namespace win::wnd;

// Classes and creation -------------------------------------------------------------------------

BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL, DWORD exStyle) {
    if (!r) return FALSE;
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = 4;
    else if ((exStyle & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
        frame = 4;
    else if (style & WS_BORDER)
        frame = 1;
    // WS_CAPTION is more than one bit, so comparing with the whole mask keeps a plain border from
    // getting a title bar.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
    InflateRect(r, frame, frame);  // edges at the ends of the range stay there
    r->top = Shifted(r->top, -caption);
    return TRUE;
}

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    auto& classes = Classes();
    const std::string key = Upper(wc->lpszClassName);
    // A name already taken is refused, in any letter case. Overwriting the entry would change the
    // class under windows that point to it.
    if (classes.count(key)) return FALSE;
    classes[key] = WindowClass{wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hCursor, wc->hbrBackground};
    return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU, HINSTANCE, void* param) {
    if (!className) return nullptr;
    auto& classes = Classes();
    auto cit = classes.find(Upper(className));
    if (cit == classes.end()) return nullptr;
    if (parent && !IsWindow(parent)) return nullptr;
    const bool child = style & WS_CHILD;
    if (child && !parent) return nullptr;
    peer::Peer& peer = CurrentPeer();
    State& s = S();

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = reinterpret_cast<HWND>(s.next++);
    w->cls = &cit->second;
    w->proc = cit->second.proc;
    // The window starts hidden even if the style asks otherwise; ShowWindow at the end sets the
    // bit and does the work that goes with it.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->insets = FrameInsets(style, exStyle);
    w->rect = Placed(x, y, width, height);
    w->text = windowName ? windowName : "";
    if (child) {
        w->parent = parent;
    } else if (parent) {
        // The owner is the top level around the given parent, so a popup opened from a button
        // belongs to the button's window.
        w->owner = TopOf(W(parent))->handle;
    }
    // Registered before PlaceInZOrder, whose topmost test looks the handle up through W(). The raw
    // pointer w stays good, as moving the unique_ptr does not move the Window.
    s.windows.emplace(reinterpret_cast<std::uintptr_t>(w->handle), std::move(owned));
    if (child) {
        W(parent)->children.push_back(w->handle);
    } else {
        PlaceInZOrder(w, HWND_TOP);
        const RECT client = ClientInParent(w);
        SizePixels(w, Width(client), Height(client));
        peer::WindowOptions options;
        options.clientScreenBounds = client;
        options.popup = IsPeerPopup(w);
        Window* ownerWindow = W(w->owner);
        options.owner = ownerWindow ? ownerWindow->peerWindow : 0;
        options.modal = ownerWindow && (exStyle & WS_EX_DLGMODALFRAME);
        options.title = w->text;
        w->peerWindow = peer.CreateTopLevel(options);
        s.byPeer[w->peerWindow] = w->handle;
    }
    const HWND h = w->handle;
    // This lives on the stack, so a WM_CREATE handler must copy what it wants to keep.
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
    if (SendMessage(h, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h)) return nullptr;
    // Read after WM_CREATE, so a handler that moved or sized the window is reflected in the two
    // messages that follow.
    const RECT client = ClientInParent(W(h));
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(client), Height(client)));
    if (!IsWindow(h)) return nullptr;
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    if (!IsWindow(h)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND h) {
    Window* w = W(h);
    if (!w || w->destroying) return FALSE;
    // Owned windows go first, as on Windows.
    std::vector<HWND> ownedWindows;
    // Collected into a separate list first, because each DestroyWindow call erases from topLevels
    // and would upset this loop.
    for (HWND t : S().topLevels)
        if (W(t) && W(t)->owner == h) ownedWindows.push_back(t);
    for (HWND o : ownedWindows) DestroyWindow(o);
    w = W(h);
    // Destroying the owned windows ran their handlers, which may already have destroyed this one
    // as well.
    if (!w || w->destroying) return FALSE;
    MarkDestroying(w);
    if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        if (IsTop(w)) {
            if (peer::Peer* p = PeerOrNull()) p->SetVisible(w->peerWindow, false);
        } else {
            InvalidateInParent(w, w->rect);
        }
    }
    MoveInputAway(w, true);
    // Sent while the window is still linked and its handle valid, so handlers can read text,
    // children and parent. Unlinking and Forget come afterwards.
    SendDestroy(h);
    w = W(h);
    if (!w) return TRUE;
    if (IsTop(w))
        std::erase(S().topLevels, h);
    else if (Window* p = W(w->parent))
        std::erase(p->children, h);
    Forget(h);
    return TRUE;
}

BOOL IsWindow(HWND w) { return W(w) != nullptr; }

LRESULT CallWindowProc(WNDPROC proc, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return proc ? proc(w, msg, wp, lp) : 0;
}

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = W(h);
    if (!w) return 0;
    switch (msg) {
        case WM_CLOSE:
            DestroyWindow(h);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(h, &ps)) EndPaint(h, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = w->cls->background;
            COLORREF color;
            // Returning 0 tells the sender that nothing was erased; 1 is returned only after the
            // fill.
            if (!brush || !gdi::BrushColor(brush, &color)) return 0;
            RECT box;
            GetClipBox(HDC(wp), &box);
            FillRect(HDC(wp), &box, brush);
            return 1;
        }
        case WM_SETTEXT: {
            w->text = lp ? reinterpret_cast<const char*>(lp) : "";
            if (IsTop(w))
                if (peer::Peer* p = PeerOrNull()) p->SetTitle(w->peerWindow, w->text);
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lp);
            if (!buffer || wp == 0) return 0;
            // Cut on a character boundary: the caller gets whole characters only.
            const std::size_t n = CutUtf8(w->text, std::size_t(wp) - 1).size();
            std::memcpy(buffer, w->text.data(), n);
            buffer[n] = 0;
            return LRESULT(n);
        }
        case WM_ACTIVATE:
            // Focus already inside the window stays where it is; otherwise the window takes it
            // itself.
            if (LOWORD(wp) != WA_INACTIVE && !S().activatingForFocus && !IsDescendant(h, S().focus))
                SetFocus(h);
            return 0;
        case WM_SETCURSOR:
            // The parent is asked first, and through its own parent in turn, so an outer window
            // can override the class cursor by answering nonzero.
            if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
            if (LOWORD(std::uintptr_t(lp)) == kHtClient && w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        case WM_SETICON: {
            HICON old = std::exchange(w->icon, reinterpret_cast<HICON>(lp));
            if (IsTop(w)) icon::Apply(w->peerWindow, w->icon);
            return LRESULT(old);
        }
        case WM_MOUSEACTIVATE:
            return 1;
        default:
            return 0;
    }
}

// Styles, text, geometry -------------------------------------------------------------------------

std::intptr_t GetWindowLongPtr(HWND h, int index) {
    Window* w = W(h);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE:
            return std::intptr_t(w->style);
        case GWL_EXSTYLE:
            return std::intptr_t(w->exStyle);
        case GWLP_WNDPROC:
            return reinterpret_cast<std::intptr_t>(w->proc);
        case GWLP_USERDATA:
            return w->userData;
        case GWLP_ID:
            return w->id;
        default:
            return 0;
    }
}

std::intptr_t SetWindowLongPtr(HWND h, int index, std::intptr_t value) {
    Window* w = W(h);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE: {
            const DWORD old = w->style;
            // Visibility, enabling and childhood change through their own calls.
            const DWORD kept = WS_VISIBLE | WS_CHILD | WS_DISABLED;
            w->style = (DWORD(value) & ~kept) | (old & kept);
            // Insets follow from the style, so they are recomputed here. If they change, the outer
            // rectangle stays and the client area grows or shrinks, which is why WM_SIZE is sent.
            const RECT insets = FrameInsets(w->style, w->exStyle);
            if (!EqualRect(&insets, &w->insets)) {
                w->insets = insets;
                Invalidate(w, nullptr, true);
                const RECT c = ClientInParent(w);
                if (IsTop(w)) {
                    SizePixels(w, Width(c), Height(c));
                    if (peer::Peer* p = PeerOrNull()) p->SetBounds(w->peerWindow, c);
                } else if (w->style & WS_VISIBLE) {
                    InvalidateInParent(w, w->rect);
                }
                SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(c), Height(c)));
            }
            return std::intptr_t(old);
        }
        case GWL_EXSTYLE:
            return std::intptr_t(std::exchange(w->exStyle, DWORD(value)));
        case GWLP_WNDPROC: {
            auto old = reinterpret_cast<std::intptr_t>(w->proc);
            // Zero leaves the procedure in place. The old value is returned so that a replacement
            // can pass messages on through CallWindowProc.
            if (value) w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        }
        case GWLP_USERDATA:
            return std::exchange(w->userData, value);
        case GWLP_ID:
            return std::exchange(w->id, value);
        default:
            return 0;
    }
}

// The result is the window's own earlier visibility, not success. WM_SHOWWINDOW goes out before
// the bit changes, and its handler may destroy the window, hence the second lookup on both paths.
BOOL ShowWindow(HWND h, int cmd) {
    Window* w = W(h);
    if (!w) return FALSE;
    const bool was = w->style & WS_VISIBLE;
    if (cmd == SW_HIDE) {
        if (!was) return FALSE;
        SendMessage(h, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = W(h))) return TRUE;
        w->style &= ~WS_VISIBLE;
        if (IsTop(w)) {
            if (peer::Peer* p = PeerOrNull()) p->SetVisible(w->peerWindow, false);
        } else {
            InvalidateInParent(w, w->rect);
        }
        MoveInputAway(w, false);
        return TRUE;
    }
    if (!was) {
        SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = W(h))) return FALSE;
        w->style |= WS_VISIBLE;
        w->frameDirty = HasFrame(w);
        Invalidate(w, nullptr, true);
        if (IsTop(w)) {
            PlaceInZOrder(w, HWND_TOP);
            // The peer is about to show the window, so the whole surface counts as changed, not
            // just what is painted next.
            w->dirty = RECT{0, 0, w->pixels.Width(), w->pixels.Height()};
            if (peer::Peer* p = PeerOrNull()) p->SetVisible(w->peerWindow, true);
        }
    }
    // This also runs for a window already shown, so a second SW_SHOW activates it. SW_SHOWNA does
    // not get here.
    if (IsTop(w) && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL) && Activatable(w)) SetActiveWindow(h);
    return was;
}

BOOL IsWindowVisible(HWND h) {
    Window* w = W(h);
    return w && VisibleChain(w);
}

BOOL EnableWindow(HWND h, BOOL enable) {
    Window* w = W(h);
    if (!w) return FALSE;
    const bool wasDisabled = w->style & WS_DISABLED;
    // No change means no WM_ENABLE. The result tells whether the window was disabled before, so
    // zero is not a failure as such.
    if (bool(enable) == !wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        State& s = S();
        if (s.capture && IsDescendant(h, s.capture)) ReleaseCapture();
        if (s.focus && IsDescendant(h, s.focus)) SetFocusNow(nullptr);
    }
    SendMessage(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Looks at the window's own bit only; EnabledChain also asks the ancestors.
BOOL IsWindowEnabled(HWND h) {
    Window* w = W(h);
    return w && !(w->style & WS_DISABLED);
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(h, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = W(h);
    if (!w) return FALSE;
    const RECT old = w->rect;
    // An unchanged part is taken from the current rectangle, so moving and sizing share one path.
    const RECT r = Placed(flags & SWP_NOMOVE ? old.left : x, flags & SWP_NOMOVE ? old.top : y,
                          flags & SWP_NOSIZE ? Width(old) : cx, flags & SWP_NOSIZE ? Height(old) : cy);
    // Set before PlaceInZOrder, which reads this bit to choose the position.
    if (after == HWND_TOPMOST && IsTop(w)) w->exStyle |= WS_EX_TOPMOST;
    ApplyGeometry(w, r, false, !(flags & SWP_NOREDRAW));
    if (!(w = W(h))) return FALSE;
    if (!(flags & SWP_NOZORDER) && after != h) {
        PlaceInZOrder(w, after);
        if (IsTop(w)) {
            if (peer::Peer* p = PeerOrNull(); p && after != HWND_BOTTOM) p->Raise(w->peerWindow);
        } else if (w->style & WS_VISIBLE) {
            InvalidateInParent(w, w->rect);
        }
    }
    if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
    // Shown without activation; whether to activate is decided once, below, from SWP_NOACTIVATE.
    if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
    if (!(w = W(h))) return FALSE;
    if (IsTop(w) && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && Activatable(w))
        SetActiveWindow(h);
    return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* r) {
    Window* w = W(h);
    if (!w || !r) return FALSE;
    if (IsTop(w)) {
        *r = w->rect;
    } else {
        // A child's rectangle is relative to its parent's client area, so that origin is added. A
        // top level's is already on the screen.
        const POINT o = ClientOriginOnScreen(W(w->parent));
        *r = Offset(w->rect, o.x, o.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
    Window* w = W(h);
    if (!w || !r) return FALSE;
    *r = ClientRect(w);
    return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* p) {
    Window* w = W(h);
    if (!w || !p) return FALSE;
    const POINT o = ClientOriginOnScreen(w);
    p->x = Shifted(p->x, o.x);
    p->y = Shifted(p->y, o.y);
    return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
    Window* w = W(h);
    if (!w || !p) return FALSE;
    const POINT o = ClientOriginOnScreen(w);
    p->x = Shifted(p->x, -(long long)o.x);
    p->y = Shifted(p->y, -(long long)o.y);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    if ((from && !IsWindow(from)) || (to && !IsWindow(to)) || (!points && count)) return 0;
    const POINT a = from ? ClientOriginOnScreen(W(from)) : POINT{};
    const POINT b = to ? ClientOriginOnScreen(W(to)) : POINT{};
    // With origins (100, 50) and (30, 20) the shift is (70, 30), so (5, 5) becomes (75, 35). A
    // null window stands for the screen, with origin (0, 0).
    const long long dx = (long long)a.x - b.x, dy = (long long)a.y - b.y;
    for (UINT i = 0; i < count; ++i)
        points[i].x = Shifted(points[i].x, dx), points[i].y = Shifted(points[i].y, dy);
    return int(MAKELPARAM(int(dx), int(dy)));
}

// An owner is reported as a parent here, unlike in IsChild, which follows parent links only.
HWND GetParent(HWND h) {
    Window* w = W(h);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = W(child);
    Window* p = W(newParent);
    // Only child windows move between parents; top levels keep their peer window.
    if (!w || !p || IsTop(w) || IsDescendant(child, newParent)) return nullptr;
    const HWND old = w->parent;
    if (old == newParent) return old;
    // Done while the old parent is still linked, because InvalidateInParent finds the area through
    // w->parent.
    if (w->style & WS_VISIBLE) InvalidateInParent(w, w->rect);
    if (S().focus && IsDescendant(child, S().focus) && TopOf(p) != TopOf(w)) SetFocusNow(nullptr);
    std::erase(W(old)->children, child);
    w->parent = newParent;
    // The child becomes the topmost of its new siblings. Its rectangle is kept, so it lands at the
    // same offset in the new parent.
    p->children.push_back(child);
    if (w->style & WS_VISIBLE) {
        w->frameDirty = true;
        Invalidate(w, nullptr, true);
    }
    return old;
}

// Reads the bottom-to-top list from the caller's view, where first means topmost. In [A, B, C] the
// first is C, the one after B is A, and A has no next.
HWND GetWindow(HWND h, UINT cmd) {
    Window* w = W(h);
    if (!w) return nullptr;
    if (cmd == GW_OWNER) return w->owner;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.back();
    const auto& list = IsTop(w) ? S().topLevels : W(w->parent)->children;
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), h);
    switch (cmd) {
        case GW_HWNDFIRST:
            return list.back();
        case GW_HWNDLAST:
            return list.front();
        case GW_HWNDNEXT:
            return it == list.begin() ? nullptr : *(it - 1);
        case GW_HWNDPREV:
            return it + 1 == list.end() ? nullptr : *(it + 1);
        default:
            return nullptr;
    }
}

HWND GetTopLevel(HWND h) {
    Window* t = TopOf(W(h));
    return t ? t->handle : nullptr;
}

HWND WindowFromPoint(POINT screen) {
    auto& tops = S().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* t = W(*it);
        if (!t || !(t->style & WS_VISIBLE) || !PtInRect(&t->rect, screen)) continue;
        const RECT c = ClientInParent(t);
        // A point on the frame belongs to the top level itself; children are searched only within
        // the client area.
        if (!PtInRect(&c, screen)) return t->handle;
        return HitTest(t, POINT{screen.x - c.left, screen.y - c.top}, false)->handle;
    }
    return nullptr;
}

// Looks one level down only and tests just the rectangles, so hidden and disabled children are
// found too. A point outside the client area gives null, one on no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    Window* w = W(parent);
    if (!w) return nullptr;
    const RECT area = ClientRect(w);
    if (!PtInRect(&area, client)) return nullptr;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = W(*it);
        if (c && PtInRect(&c->rect, client)) return c->handle;
    }
    return parent;
}

BOOL IsChild(HWND parent, HWND h) { return parent && h != parent && IsDescendant(parent, h) && W(h)->parent; }

int SetWindowText(HWND w, const char* utf8) {
    if (!IsWindow(w)) return FALSE;
    return int(SendMessage(w, WM_SETTEXT, 0, LPARAM(utf8 ? utf8 : "")));
}

int GetWindowText(HWND h, char* buffer, int size) {
    Window* w = W(h);
    if (!w || !buffer || size <= 0) return 0;
    // Goes through the window procedure, so a control can answer with text of its own;
    // GetWindowTextString reads the stored text directly.
    return int(SendMessage(h, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

std::string GetWindowTextString(HWND h) {
    Window* w = W(h);
    return w ? w->text : std::string();
}
