// tests/win/MessageTest.cpp
// The queue: what comes out in which order, timers on the virtual clock, and loops that would
// wait for a user who is not there.
#include <gtest/gtest.h>

#include "WinFixture.h"

namespace {

using wintest::WinTest;

class Queue : public WinTest {};

TEST_F(Queue, AModalLoopWithNothingScriptedFailsInsteadOfHanging) {
    HWND w = Top({0, 0, 50, 50});
    Drain();
    auto loop = [] {
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
    };
    EXPECT_THROW(loop(), win::peer::IdleWithoutInput);
    // With a timer pending but not due, the clock does not jump by itself either.
    SetTimer(w, 1, 100, nullptr);
    EXPECT_THROW(loop(), win::peer::IdleWithoutInput);
    // PeekMessage never waits, so it never throws.
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, AnIdleScriptActsInsideTheLoopAndEndsIt) {
    HWND w = Top({0, 0, 50, 50});
    int runs = 0;
    peer->WhenIdle([&] {
        ++runs;
        if (runs == 1) peer->Advance(100);  // lets the timer come due
        if (runs == 2) PostQuitMessage(7);
    });
    SetTimer(w, 5, 100, nullptr);
    int timers = 0;
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER) {
            ++timers;
            EXPECT_EQ(m.wParam, 5u);
            KillTimer(w, 5);
        }
        DispatchMessage(&m);
    }
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(runs, 2);
}

TEST_F(Queue, AnIdleScriptThatNeverActsStillEnds) {
    Top({0, 0, 50, 50});
    Drain();
    peer->WhenIdle([] {});
    MSG m;
    EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), win::peer::IdleWithoutInput);
}

TEST_F(Queue, TimersCoalesceAndFollowTheVirtualClock) {
    HWND w = Top({0, 0, 50, 50});
    Drain();
    EXPECT_EQ(GetTickCount(), 0u);
    SetTimer(w, 1, 50, nullptr);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    peer->Advance(49);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    peer->Advance(500);  // ten intervals late: still one message
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    peer->Advance(50);
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(GetTickCount(), 599u);
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(KillTimer(w, 1));
    // A callback timer runs its procedure from DispatchMessage.
    static int calls = 0;
    calls = 0;
    const auto id = SetTimer(nullptr, 0, 10, [](HWND, UINT, std::uintptr_t, DWORD) { ++calls; });
    EXPECT_NE(id, 0u);
    peer->Advance(10);
    Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(std::uintptr_t(0x99990)), 1, 10, nullptr), 0u);
}

TEST_F(Queue, PostedAndInputMessagesComeBeforePaintAndPaintBeforeTimers) {
    HWND w = Top({0, 0, 50, 50});
    Drain();
    SetTimer(w, 1, 10, nullptr);
    peer->Advance(10);
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER, 1, 2);
    peer->InjectMouseMove({5, 5});
    std::vector<UINT> order;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(Queue, SendCallsAtOncePostWaitsAndInvalidHandlesFail) {
    HWND w = Top({0, 0, 50, 50});
    Drain();
    Clear();
    SendMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    ASSERT_EQ(Only({WM_USER + 1, WM_USER + 2}).size(), 1u);
    Drain();
    EXPECT_EQ(Only({WM_USER + 1, WM_USER + 2}).size(), 2u);
    HWND bogus = reinterpret_cast<HWND>(std::uintptr_t(0x12340));
    EXPECT_FALSE(PostMessage(bogus, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(bogus, WM_USER, 0, 0), 0);
    EXPECT_TRUE(PostMessage(nullptr, WM_USER + 3, 0, 0));  // a message for the thread
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(DispatchMessage(&m), 0);
    EXPECT_FALSE(GetMessage(nullptr, nullptr, 0, 0));
    // A destroyed window's queued messages go with it.
    PostMessage(w, WM_USER + 4, 0, 0);
    DestroyWindow(w);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 4, WM_USER + 4, PM_REMOVE));
}

TEST_F(Queue, FlushPresentsOnlyWhatChanged) {
    HWND w = Top({10, 10, 30, 30});
    Drain();  // painted with the class background and presented
    EXPECT_EQ(peer->Snapshot(1).At(3, 3), win::PixelFromColorRef(RGB(192, 192, 192)));
    HDC dc = GetDC(w);
    SetPixel(dc, 3, 3, RGB(255, 0, 0));
    EXPECT_EQ(peer->Snapshot(1).At(3, 3), win::PixelFromColorRef(RGB(192, 192, 192)));  // not yet shown
    FlushWindows();
    EXPECT_EQ(peer->Snapshot(1).At(3, 3), 0xFF0000u);
    ReleaseDC(w, dc);
}

}  // namespace
