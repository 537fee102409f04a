// src/win/WindowInput.cpp
// Peer reports become messages when the queue reaches them: hit-testing, capture, activation on
// a click, double clicks, key messages with their lParam bits, and typed text as WM_CHAR.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "win/Keyboard.h"
#include "win/System.h"
#include "win/Utf8.h"
#include "win/Window.h"
#include "win/WindowTree.h"

namespace win::wnd {

// The deepest visible, enabled window under a point of w's client area; disabled children pass
// the input to their parent.
Window* HitTest(Window* w, POINT client, bool skipDisabled) {
    // Walks the children from the back of the list, because the last one is topmost; where
    // siblings overlap, the upper one gets the input.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = W(*it);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        // With `skipDisabled`, a disabled child is passed over as if absent, so a sibling beneath
        // it is tried before the parent takes the input.
        if (skipDisabled && (c->style & WS_DISABLED)) continue;
        if (!PtInRect(&c->rect, client)) continue;
        const RECT cc = ClientInParent(c);
        if (!PtInRect(&cc, client)) return c;  // on its border
        // The first child that contains the point settles the search; lower siblings are not tried
        // again if its subtree has nothing deeper. The point is moved into the child's client
        // area: with that area at (30, 40), parent point (50, 60) becomes (20, 20).
        return HitTest(c, POINT{client.x - cc.left, client.y - cc.top}, skipDisabled);
    }
    return w;
}

namespace {

Window* InputTarget(peer::PeerWindow pw, POINT screen) {
    State& s = S();
    // A capturing window takes the input wherever the pointer is, before any test of visibility,
    // enabled state or position.
    if (Window* c = W(s.capture)) return c;
    auto it = s.byPeer.find(pw);
    Window* top = it == s.byPeer.end() ? nullptr : W(it->second);
    if (!top || !(top->style & WS_VISIBLE) || (top->style & WS_DISABLED)) return nullptr;
    const RECT client = ClientInParent(top);
    // For a top-level window this rectangle is compared with a screen point directly. A point
    // outside the client area, on the frame for instance, has no target.
    if (!PtInRect(&client, screen)) return nullptr;
    return HitTest(top, POINT{screen.x - client.left, screen.y - client.top}, true);
}

// Reads the key state as it is now, so ConvertButton must record its button first: a press then
// includes its own MK_ flag and a release does not.
WPARAM MouseKeys() {
    WPARAM mk = 0;
    if (keyboard::IsDown(VK_LBUTTON)) mk |= MK_LBUTTON;
    if (keyboard::IsDown(VK_RBUTTON)) mk |= MK_RBUTTON;
    if (keyboard::IsDown(VK_MBUTTON)) mk |= MK_MBUTTON;
    if (keyboard::IsDown(VK_SHIFT)) mk |= MK_SHIFT;
    if (keyboard::IsDown(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

MSG MakeMsg(HWND h, UINT m, WPARAM wp, LPARAM lp, POINT pt) {
    MSG msg;
    msg.hwnd = h;
    msg.message = m;
    msg.wParam = wp;
    msg.lParam = lp;
    msg.time = HasPeer() ? DWORD(CurrentPeer().Now()) : 0;
    msg.pt = pt;
    return msg;
}

LPARAM ClientPoint(Window* w, POINT screen) {
    const POINT o = ClientOriginOnScreen(w);
    // Under capture the pointer may lie left of or above the client area. With the origin at (100,
    // 100), a pointer at (90, 120) gives (-10, 20), and -10 is packed as the word 0xFFF6, so
    // readers must take the words as signed.
    return MAKELPARAM(int(screen.x - o.x), int(screen.y - o.y));
}

HWND KeyboardTarget() {
    State& s = S();
    // Focus wins, and the active window is the fallback. A handle that no longer names a window is
    // skipped.
    if (IsWindow(s.focus)) return s.focus;
    if (IsWindow(s.active)) return s.active;
    return nullptr;
}

void MouseLeave(std::vector<MSG>& out, POINT pt) {
    State& s = S();
    if (s.lastMouse && IsWindow(s.lastMouse)) out.push_back(MakeMsg(s.lastMouse, WM_MOUSELEAVE, 0, 0, pt));
    // Cleared even when no message was sent, so a window hears of one leave for each time the
    // pointer entered it.
    s.lastMouse = nullptr;
}

void ConvertMove(const msg::RawInput& in, std::vector<MSG>& out) {
    State& s = S();
    Window* t = InputTarget(in.window, in.point);
    if (!t) {
        if (!s.capture) MouseLeave(out, in.point);
        return;
    }
    // Hover tracking pauses during capture: `lastMouse` stays as it was and no WM_SETCURSOR is
    // sent.
    if (!s.capture) {
        // The leave for the old window is queued ahead of the move for the new one.
        if (s.lastMouse != t->handle) MouseLeave(out, in.point);
        s.lastMouse = t->handle;
        // Sent rather than queued, so the cursor is chosen before the move message is put in
        // `out`.
        SendMessage(t->handle, WM_SETCURSOR, WPARAM(t->handle), MAKELPARAM(kHtClient, int(WM_MOUSEMOVE)));
        if (!IsWindow(t->handle)) return;
    }
    out.push_back(MakeMsg(t->handle, WM_MOUSEMOVE, MouseKeys(), ClientPoint(t, in.point), in.point));
}

void ConvertButton(const msg::RawInput& in, std::vector<MSG>& out) {
    State& s = S();
    using peer::Button;
    if (in.button == Button::WheelUp || in.button == Button::WheelDown) {
        // A wheel notch counts on its press report only; the matching release would otherwise
        // scroll a second time.
        if (!in.down) return;
        // The wheel follows the keyboard target, not the window under the pointer.
        const HWND target = KeyboardTarget();
        if (!target || !EnabledChain(W(target))) return;
        const int delta = in.button == Button::WheelUp ? WHEEL_DELTA : -WHEEL_DELTA;
        // The delta goes in the high word above the MK_ flags. The WORD cast keeps a negative
        // delta from spilling over: -120 becomes 0xFF88. The point stays in screen coordinates
        // here, unlike the other mouse messages.
        out.push_back(MakeMsg(target, WM_MOUSEWHEEL, WPARAM(MouseKeys() | (WPARAM(WORD(delta)) << 16)),
                              MAKELPARAM(in.point.x, in.point.y), in.point));
        return;
    }
    const int vk = in.button == Button::Left    ? VK_LBUTTON
                   : in.button == Button::Right ? VK_RBUTTON
                                                : VK_MBUTTON;
    // Recorded before a target is sought, so the key state stays right even when no window takes
    // the click.
    keyboard::SetDown(vk, in.down);
    Window* t = InputTarget(in.window, in.point);
    if (!t) return;
    HWND target = t->handle;
    // Only a press without capture activates, and it does so before the button message is queued.
    // The handle is kept in `target` because the window may be gone after Activate, so it is
    // checked and looked up again.
    if (in.down && !s.capture) {
        Window* top = TopOf(t);
        if (top && Activatable(top) && s.active != top->handle) Activate(top->handle, WA_CLICKACTIVE);
        if (!IsWindow(target)) return;
        t = W(target);
    }
    const UINT base = in.button == Button::Left    ? WM_LBUTTONDOWN
                      : in.button == Button::Right ? WM_RBUTTONDOWN
                                                   : WM_MBUTTONDOWN;
    // The Windows message numbers run down, up, double click for each button, so for the left one
    // 0x201, 0x202 and 0x203 are `base`, `base + 1` and `base + 2`.
    UINT m = in.down ? base : base + 1;
    if (in.down) {
        const peer::TimePoint now = HasPeer() ? CurrentPeer().Now() : 0;
        const Click& last = s.lastClick;
        // `last` refers to the live record, so this must be worked out before `lastClick` is
        // overwritten below. The metrics give a full width centred on the first press: a metric of
        // 4 allows 2 pixels either way.
        const bool twice = last.window == target && last.button == in.button &&
                           now - last.time <= GetDoubleClickTime() &&
                           std::abs(in.point.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                           std::abs(in.point.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Without CS_DBLCLKS the second press stays an ordinary one and becomes the record for the
        // next comparison.
        if (twice && (t->cls->style & CS_DBLCLKS)) {
            m = base + 2;
            s.lastClick = Click{};  // a third press starts a new pair
        } else {
            s.lastClick = Click{in.button, now, in.point, target};
        }
    }
    out.push_back(MakeMsg(target, m, MouseKeys(), ClientPoint(t, in.point), in.point));
}

void PushChars(HWND target, std::u32string_view text, bool sys, std::vector<MSG>& out) {
    const POINT pt = HasPeer() ? CurrentPeer().PointerPosition() : POINT{};
    // One message per code point, not per UTF-16 unit: U+1F600 arrives as a single message with
    // wParam 0x1F600. The lParam is a repeat count of 1.
    for (char32_t c : text) out.push_back(MakeMsg(target, sys ? WM_SYSCHAR : WM_CHAR, WPARAM(c), 1, pt));
}

void ConvertKey(const msg::RawInput& in, std::vector<MSG>& out) {
    const int key = in.key & 0xFF;
    // Must be read before SetDown, or every press would look like an auto-repeat.
    const bool previous = keyboard::IsDown(key);
    keyboard::SetDown(key, in.down);
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        // Keeps the generic modifier codes in step with themselves only; nothing else to do.
    }
    const HWND target = KeyboardTarget();
    if (!target) return;
    // When Alt itself is released, SetDown has already cleared it; the second test still counts it
    // as held, so its release can be a WM_SYSKEYUP.
    const bool alt = keyboard::IsDown(VK_MENU) || (key == VK_MENU && !in.down);
    // Ctrl together with Alt makes an ordinary key message, while F10 is a system key even without
    // Alt.
    const bool sys = (alt && !keyboard::IsDown(VK_CONTROL)) || key == VK_F10;
    UINT m = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low bits hold a repeat count of 1, bit 29 means Alt, bit 30 that the key was down before
    // and bit 31 a release. Without Alt, a repeated press gives 0x40000001 and a release
    // 0xC0000001.
    LPARAM lp = 1;
    if (alt) lp |= LPARAM(1) << 29;
    if (in.down ? previous : true) lp |= LPARAM(1) << 30;
    if (!in.down) lp |= LPARAM(1u << 31);
    const POINT pt = HasPeer() ? CurrentPeer().PointerPosition() : POINT{};
    out.push_back(MakeMsg(target, m, WPARAM(key), lp, pt));
    // Only an ordinary press goes on to type a character, queued after its WM_KEYDOWN. Printable
    // text comes separately, through ConvertText.
    if (!in.down || sys) return;
    // What TranslateMessage makes of the keys that type a control character.
    char32_t c = 0;
    switch (key) {
        case VK_BACK:
            c = 8;
            break;
        case VK_TAB:
            c = 9;
            break;
        case VK_RETURN:
            c = 13;
            break;
        case VK_ESCAPE:
            c = 27;
            break;
        default:
            break;
    }
    if (c) PushChars(target, std::u32string_view(&c, 1), false, out);
}

// A broken sequence, an overlong form, a surrogate or a value past U+10FFFF types one
// replacement character per byte: WM_CHAR carries characters only.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string r;
    // NextCodePoint moves `i` forward itself, so the loop has no step of its own.
    for (std::size_t i = 0; i < s.size();) r.push_back(NextCodePoint(s, i));
    return r;
}

void ConvertText(const msg::RawInput& in, std::vector<MSG>& out) {
    const HWND target = KeyboardTarget();
    if (!target) return;
    // Same Alt-without-Ctrl rule as in ConvertKey, so text typed with both held stays WM_CHAR.
    const bool sys = keyboard::IsDown(VK_MENU) && !keyboard::IsDown(VK_CONTROL);
    PushChars(target, DecodeUtf8(in.text), sys, out);
}

HWND ByPeer(peer::PeerWindow pw) {
    auto it = S().byPeer.find(pw);
    return it == S().byPeer.end() ? nullptr : it->second;
}

// Only records each report and hands it to the raw queue. ConvertInput interprets it later, so
// hit-testing and key state are those of that moment, not of the peer's callback.
class QueueSink final : public peer::Sink {
public:
    using Kind = msg::RawInput::Kind;
    void MouseMoved(peer::PeerWindow w, POINT screen) override {
        Post(Kind::Move, w, [&](auto& r) { r.point = screen; });
    }
    void MouseButton(peer::PeerWindow w, peer::Button b, bool down, POINT screen) override {
        Post(Kind::Button, w, [&](auto& r) {
            r.button = b;
            r.down = down;
            r.point = screen;
        });
    }
    void Key(peer::PeerWindow w, int key, bool down) override {
        Post(Kind::Key, w, [&](auto& r) {
            r.key = key;
            r.down = down;
        });
    }
    void Text(peer::PeerWindow w, std::string_view utf8) override {
        // Copied into a string, because the record is read after this call has returned and the
        // view may no longer be valid.
        Post(Kind::Text, w, [&](auto& r) { r.text = std::string(utf8); });
    }
    void Exposed(peer::PeerWindow w, const RECT& area) override {
        Post(Kind::Exposed, w, [&](auto& r) { r.rect = area; });
    }
    void CloseRequested(peer::PeerWindow w) override {
        Post(Kind::Close, w, [](auto&) {});
    }
    void Configured(peer::PeerWindow w, const RECT& bounds) override {
        Post(Kind::Configured, w, [&](auto& r) { r.rect = bounds; });
    }
    void FocusChanged(peer::PeerWindow w, bool focused) override {
        // Focus reports reuse `down`: true means gained, false means lost.
        Post(Kind::Focus, w, [&](auto& r) { r.down = focused; });
    }
    void PointerLeft(peer::PeerWindow w) override {
        Post(Kind::Left, w, [](auto&) {});
    }

private:
    template <typename F>
    void Post(Kind kind, peer::PeerWindow w, F fill) {
        msg::RawInput r;
        r.kind = kind;
        r.window = w;
        // Runs before Post returns, so the callers' lambdas may capture their arguments by
        // reference.
        fill(r);
        msg::PostRaw(std::move(r));
    }
};

}  // namespace

void ConvertInput(const msg::RawInput& in, std::vector<MSG>& out) {
    using Kind = msg::RawInput::Kind;
    switch (in.kind) {
        case Kind::Move:
            ConvertMove(in, out);
            break;
        case Kind::Button:
            ConvertButton(in, out);
            break;
        case Kind::Key:
            ConvertKey(in, out);
            break;
        case Kind::Text:
            ConvertText(in, out);
            break;
        case Kind::Exposed:
            // Exposure only marks existing pixels for presenting again; nothing is invalidated
            // here, so it asks for no WM_PAINT.
            if (HWND h = ByPeer(in.window)) MarkDirty(h, in.rect);
            break;
        case Kind::Close:
            if (HWND h = ByPeer(in.window)) out.push_back(MakeMsg(h, WM_CLOSE, 0, 0, in.point));
            break;
        case Kind::Configured:
            if (Window* w = W(ByPeer(in.window))) {
                const RECT& c = in.rect;
                // The peer reports the client area, so the insets are added to get the window
                // rectangle. Client (100, 100, 500, 400) with insets 8, 30, 8, 8 gives (92, 70,
                // 508, 408).
                ApplyGeometry(w,
                              RECT{c.left - w->insets.left, c.top - w->insets.top, c.right + w->insets.right,
                                   c.bottom + w->insets.bottom},
                              true, true);
            }
            break;
        case Kind::Focus:
            if (Window* w = W(ByPeer(in.window))) {
                // A loss counts only while that window is still the active one. If the gain of a
                // second window is handled first, the late loss of the first does not deactivate
                // it.
                if (in.down && Activatable(w) && S().active != w->handle && !(w->style & WS_DISABLED))
                    Activate(w->handle, WA_ACTIVE);
                else if (!in.down && S().active == w->handle)
                    Activate(nullptr, WA_INACTIVE);
            }
            break;
        case Kind::Left:
            if (!S().capture) MouseLeave(out, in.point);
            break;
    }
}

peer::Sink& InputSink() {
    static QueueSink sink;
    return sink;
}

}  // namespace win::wnd
