// tests/win/WinFixture.h
// A fresh headless screen per test, a window class whose procedure records what it is sent,
// and helpers to drive the real queue.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win/System.h"
#include "win/Windows.h"
#include "win/peer/Peer.h"

namespace wintest {

// Runs each test against its own headless peer and records what the windows receive.
// `RecordingProc` is the procedure of both window classes: it writes a `Sent` to the shared log,
// offers the message to the handler registered for that window, and otherwise passes it to
// DefWindowProc. A test creates windows with `Top` and `Child`, injects input, calls `Drain` to
// dispatch it, and reads the log through `Only`.
struct Sent {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// The static inside an inline function is one object for the whole program, so all files including
// the header share one log.
inline std::vector<Sent>& Log() {
    static std::vector<Sent> log;
    return log;
}
inline std::map<HWND, Handler>& Handlers() {
    static std::map<HWND, Handler> handlers;
    return handlers;
}

// Logging comes before handling, so messages sent from within a handler appear after the one that
// caused them. A handler that returns nullopt leaves the message to DefWindowProc.
inline LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Log().push_back(Sent{w, m, wp, lp});
    auto it = Handlers().find(w);
    if (it != Handlers().end())
        if (auto r = it->second(w, m, wp, lp)) return *r;
    return DefWindowProc(w, m, wp, lp);
}

constexpr const char* kRecording = "WinTestRecording";
constexpr const char* kRecordingDbl = "WinTestRecordingDblClk";

class WinTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = win::peer::MakeHeadlessPeer();
        // Taken before the move, which hands ownership over. The pointer is only borrowed and must
        // not be used after TearDown.
        peer = p.get();
        win::InstallPeer(std::move(p));
        Log().clear();
        Handlers().clear();
        WNDCLASS wc;
        wc.lpfnWndProc = &RecordingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_BTNFACE + 1));
        wc.lpszClassName = kRecording;
        RegisterClass(&wc);  // FALSE after the first test: classes outlive a peer
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = kRecordingDbl;
        RegisterClass(&wc);
    }
    void TearDown() override {
        win::ShutdownPeer();
        Handlers().clear();
    }

    // The rectangle is the outer frame in screen coordinates; right and bottom are exclusive.
    HWND Top(RECT r, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0, const char* cls = kRecording) {
        return CreateWindowEx(ex, cls, "top", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              nullptr, nullptr, HInstance, nullptr);
    }
    HWND Child(HWND parent, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, const char* cls = kRecording) {
        return CreateWindowEx(0, cls, "child", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              parent, nullptr, HInstance, nullptr);
    }
    // Dispatches everything that is ready, without waiting.
    void Drain() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // The messages of the given kinds, in the order they came, since the last Clear().
    std::vector<Sent> Only(std::initializer_list<UINT> kinds) const {
        std::vector<Sent> r;
        for (const Sent& s : Log())
            for (UINT k : kinds)
                if (s.message == k) r.push_back(s);
        return r;
    }
    void Clear() { Log().clear(); }
    void Click(POINT screen, win::peer::Button b = win::peer::Button::Left) {
        // The move comes first because the button events carry no position.
        peer->InjectMouseMove(screen);
        peer->InjectButton(b, true);
        peer->InjectButton(b, false);
        Drain();
    }

    win::peer::HeadlessPeer* peer = nullptr;
};

}  // namespace wintest
