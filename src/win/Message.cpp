// src/win/Message.cpp
// The message queue: posted messages and peer input in arrival order, then the quit message,
// then WM_PAINT, then due timers, as Windows orders them; waiting goes through Peer::Pump.
#include "win/Message.h"

#include <algorithm>
#include <deque>
#include <map>
#include <variant>

#include "win/System.h"
#include "win/Window.h"

namespace win::msg {
namespace {

// Keeps posted messages and raw peer input in one deque, ordered by sequence number, beside the
// timers and the quit flag. GetMessage and PeekMessage both search through FindMessage, which
// turns raw input into messages when the search reaches it and makes quit, paint and timer
// messages on demand. When nothing is found, GetMessage flushes the windows and pumps the peer
// until the next timer is due, then searches again. DispatchMessage passes the result to a timer
// or window procedure, while SendMessage calls the window procedure directly and bypasses the
// queue.
struct Entry {
    std::uint64_t seq = 0;
    std::variant<MSG, RawInput> item;
};

struct Timer {
    UINT interval = 0;
    peer::TimePoint due = 0;
    TIMERPROC proc = nullptr;
};

struct Queue {
    std::deque<Entry> entries;
    std::uint64_t nextSeq = 1;
    bool quit = false;
    int exitCode = 0;
    // Time of the message last found, whether it was removed or only peeked at; GetMessageTime
    // reports it.
    DWORD lastTime = 0;
    // Keyed by window and timer id, so the same id may be in use in several windows.
    std::map<std::pair<HWND, std::uintptr_t>, Timer> timers;
    std::uintptr_t nextTimerId = 1;
};

Queue& Q() {
    static Queue q;
    return q;
}

peer::TimePoint Now() { return HasPeer() ? CurrentPeer().Now() : 0; }

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

// Turns the oldest raw input into messages at its place in the queue. Converting may send
// messages (activation on a click), and those may use the queue; the sequence numbers keep the
// place right whatever happened meanwhile.
bool ConvertFirstRaw() {
    Queue& q = Q();
    auto it = std::find_if(q.entries.begin(), q.entries.end(),
                           [](const Entry& e) { return std::holds_alternative<RawInput>(e.item); });
    if (it == q.entries.end()) return false;
    const std::uint64_t seq = it->seq;
    RawInput raw = std::get<RawInput>(std::move(it->item));
    // The entry leaves the queue before the conversion, so a nested search cannot convert it a
    // second time. The iterator is not used after that, as the conversion may change the deque.
    q.entries.erase(it);
    std::vector<MSG> produced;
    wnd::ConvertInput(raw, produced);
    // All produced messages take the number of the input they replace and go in before the first
    // later entry. Input 5 between entries 4 and 7 that yields two messages leaves 4, 5, 5, 7;
    // stepping past each insertion keeps their own order.
    auto pos = std::find_if(q.entries.begin(), q.entries.end(), [&](const Entry& e) { return e.seq > seq; });
    for (const MSG& m : produced) pos = q.entries.insert(pos, Entry{seq, m}) + 1;
    return true;
}

bool FindQueued(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
    Queue& q = Q();
    for (;;) {
        // Raw input stops the search whatever the filter says, since its window and message are
        // unknown until it is converted. Each conversion takes one raw entry away, and the scan
        // then restarts from the front.
        auto it = std::find_if(q.entries.begin(), q.entries.end(), [&](const Entry& e) {
            return std::holds_alternative<RawInput>(e.item) || Matches(std::get<MSG>(e.item), filter, lo, hi);
        });
        if (it == q.entries.end()) return false;
        if (std::holds_alternative<RawInput>(it->item)) {
            ConvertFirstRaw();
            continue;
        }
        *out = std::get<MSG>(it->item);
        if (remove) q.entries.erase(it);
        q.lastTime = out->time;
        return true;
    }
}

bool FindMessage(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
    Queue& q = Q();
    if (FindQueued(out, filter, lo, hi, remove)) return true;
    // Input that has arrived comes before painting and timers; take it without waiting.
    if (HasPeer()) {
        // A deadline of now makes the peer deliver what is there without blocking.
        CurrentPeer().Pump(wnd::InputSink(), CurrentPeer().Now());
        if (FindQueued(out, filter, lo, hi, remove)) return true;
    }
    const POINT pt = HasPeer() ? CurrentPeer().PointerPosition() : POINT{};
    auto make = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        *out = MSG{h, m, wp, lp, DWORD(Now()), pt};
        q.lastTime = out->time;
        return true;
    };
    // Reached only when no queued message matches. The filter is not consulted, and a peek without
    // removal leaves the flag set for the next call.
    if (q.quit) {
        if (remove) q.quit = false;
        return make(nullptr, WM_QUIT, WPARAM(q.exitCode), 0);
    }
    // The remove flag plays no part here: the paint message comes again for as long as
    // FindPaintWindow names the window.
    if (InRange(WM_PAINT, lo, hi))
        if (HWND w = wnd::FindPaintWindow(filter)) return make(w, WM_PAINT, 0, 0);
    if (InRange(WM_TIMER, lo, hi)) {
        const peer::TimePoint now = Now();
        auto best = q.timers.end();
        for (auto t = q.timers.begin(); t != q.timers.end(); ++t) {
            if (t->second.due > now) continue;
            if (filter && t->first.first != filter && !IsChild(filter, t->first.first)) continue;
            // The timer overdue the longest wins; among equal due times the first in key order
            // stays.
            if (best == q.timers.end() || t->second.due < best->second.due) best = t;
        }
        // With an interval of 100 and a due time of 1000, a message taken at 1350 sets the next
        // due time to 1450, and the missed ticks are dropped.
        if (best != q.timers.end()) {
            // Coalesced: however late, one WM_TIMER, and the next one an interval from now.
            if (remove) best->second.due = now + best->second.interval;
            // The procedure travels in lParam, where DispatchMessage compares it with the one
            // still on record.
            return make(best->first.first, WM_TIMER, best->first.second,
                        reinterpret_cast<LPARAM>(best->second.proc));
        }
    }
    return false;
}

peer::TimePoint NextDeadline() {
    peer::TimePoint next = kForever;
    for (const auto& [key, t] : Q().timers) next = std::min(next, t.due);
    return next;
}

bool AnythingReady() {
    Queue& q = Q();
    // Any entry counts, including raw input that may yield no message, so WaitMessage can return
    // with nothing to fetch.
    if (!q.entries.empty() || q.quit || wnd::FindPaintWindow(nullptr)) return true;
    const peer::TimePoint now = Now();
    return std::any_of(q.timers.begin(), q.timers.end(), [&](const auto& t) { return t.second.due <= now; });
}

void Wait() {
    FlushWindows();
    // CurrentPeer throws when no peer is installed, so waiting without one ends in an exception
    // instead of an endless loop.
    CurrentPeer().Pump(wnd::InputSink(), NextDeadline());
}

}  // namespace

void PostRaw(RawInput input) {
    Queue& q = Q();
    q.entries.push_back(Entry{q.nextSeq++, std::move(input)});
}

void RemoveMessagesFor(HWND w) {
    Queue& q = Q();
    std::erase_if(q.entries, [&](const Entry& e) {
        const MSG* m = std::get_if<MSG>(&e.item);
        // Raw input stays, because it carries a peer window and not an HWND.
        return m && m->hwnd == w;
    });
    std::erase_if(q.timers, [&](const auto& t) { return t.first.first == w; });
}

void ResetQueue() { Q() = Queue{}; }

}  // namespace win::msg

using namespace win;
using namespace win::msg;

BOOL GetMessage(MSG* msg, HWND w, UINT lo, UINT hi) {
    if (!msg) return FALSE;
    for (;;) {
        if (FindMessage(msg, w, lo, hi, true)) return msg->message != WM_QUIT;
        Wait();
    }
}

BOOL PeekMessage(MSG* msg, HWND w, UINT lo, UINT hi, UINT remove) {
    if (!msg) return FALSE;
    const bool take = remove & PM_REMOVE;
    if (FindMessage(msg, w, lo, hi, take)) return TRUE;
    FlushWindows();
    return FALSE;
}

BOOL WaitMessage() {
    if (!AnythingReady()) Wait();
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    // Only tells whether the message is a key press; no character message is queued here.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that SetTimer holds for this timer is called: anyone can post a
        // WM_TIMER, and its lParam is no proof of code.
        const auto timer = Q().timers.find({msg->hwnd, msg->wParam});
        // The lookup also drops a timer message that was fetched before its timer was killed or
        // given another procedure.
        if (timer == Q().timers.end() || reinterpret_cast<LPARAM>(timer->second.proc) != msg->lParam)
            return 0;
        timer->second.proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc = wnd::ProcOf(msg->hwnd);
    if (!proc) return 0;
    if (msg->message != WM_PAINT) return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    RECT before;
    GetUpdateRect(msg->hwnd, &before, FALSE);
    const LRESULT r = proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A window that ignores WM_PAINT would be asked again at once, forever: it gets the default.
    RECT after;
    // An unchanged update rectangle shows that the procedure painted nothing. The BeginPaint and
    // EndPaint pair then stands in for it; a procedure that changed the rectangle is left alone.
    if (wnd::FindPaintWindow(msg->hwnd) == msg->hwnd && GetUpdateRect(msg->hwnd, &after, FALSE) >= 0 &&
        EqualRect(&before, &after)) {
        PAINTSTRUCT ps;
        if (BeginPaint(msg->hwnd, &ps)) EndPaint(msg->hwnd, &ps);
    }
    return r;
}

BOOL PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // A null window is accepted; DispatchMessage later returns 0 for such a message unless it is a
    // timer's with a procedure.
    if (w && !IsWindow(w)) return FALSE;
    Queue& q = Q();
    MSG msg{w,
            m,
            wp,
            lp,
            DWORD(HasPeer() ? CurrentPeer().Now() : 0),
            HasPeer() ? CurrentPeer().PointerPosition() : POINT{}};
    q.entries.push_back(Entry{q.nextSeq++, msg});
    return TRUE;
}

LRESULT SendMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    WNDPROC proc = wnd::ProcOf(w);
    return proc ? proc(w, m, wp, lp) : 0;
}

void PostQuitMessage(int exitCode) {
    // A flag and not an entry, so matching messages already queued come out first. A second call
    // before the quit is fetched only replaces the exit code.
    Q().quit = true;
    Q().exitCode = exitCode;
}

DWORD GetTickCount() { return HasPeer() ? DWORD(CurrentPeer().Now()) : 0; }
DWORD GetMessageTime() { return Q().lastTime; }

BOOL GetCursorPos(POINT* p) {
    if (!p || !HasPeer()) return FALSE;
    *p = CurrentPeer().PointerPosition();
    return TRUE;
}

BOOL SetCursorPos(int, int) { return FALSE; }  // the pointer belongs to the user

std::uintptr_t SetTimer(HWND w, std::uintptr_t id, UINT elapseMs, TIMERPROC proc) {
    if (w && !IsWindow(w)) return 0;
    Queue& q = Q();
    // Without a window the caller's id is ignored and a fresh one given, so such timers do not
    // replace each other.
    if (!w) id = q.nextTimerId++;
    const UINT interval = std::max<UINT>(elapseMs, 10);  // Windows' shortest timer
    // An existing timer with the same window and id is replaced and its interval starts over.
    q.timers[{w, id}] = Timer{interval, Now() + interval, proc};
    // Zero means failure to the caller, so a window's timer with id 0 reports 1, though it is
    // stored and delivered under 0.
    return id ? id : 1;
}

// Timer messages are made on demand, so erasing the timer leaves none of them waiting in the
// queue.
BOOL KillTimer(HWND w, std::uintptr_t id) { return Q().timers.erase({w, id}) ? TRUE : FALSE; }
