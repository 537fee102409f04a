// tests/win/WindowTest.cpp
// The window tree: creation and destruction messages, frames, focus, capture, activation,
// mouse routing and painting, in the order Windows uses.
#include <gtest/gtest.h>

#include "WinFixture.h"

namespace {

using win::peer::Button;
using wintest::Handlers;
using wintest::Sent;
using wintest::WinTest;

// Builds small window trees on the headless peer and checks which window got which message, in
// which order and with which parameters. Creating or changing windows logs the messages that are
// sent at once, while mouse input and painting reach the log only when the queue is drained. Tests
// therefore clear the log after their setup, act, drain where needed, and compare. The painting
// test also reads pixels back from the peer, and the last tests cover bad handles, extreme
// coordinates and stored window data.
class Windows : public WinTest {};

// Keeps only the message numbers, so that a whole sequence can be compared in one step.
std::vector<UINT> Kinds(const std::vector<Sent>& sent) {
    std::vector<UINT> r;
    for (const Sent& s : sent) r.push_back(s.message);
    return r;
}

TEST_F(Windows, CreationSendsCreateThenSizeThenMoveAndTheFrameIsOutsideTheClient) {
    // The rectangle is the outer one. The frame takes 4 pixels at the left, right and bottom and
    // 23 at the top, so 539 by 328 leaves a client area of 531 by 301.
    HWND w = Top({20, 30, 20 + 539, 30 + 328}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    const auto got = Only({WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    EXPECT_EQ(Kinds(got), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    // WM_SIZE packs the client width into the low word and the height into the high word.
    EXPECT_EQ(LOWORD(got[1].lParam), 531);
    EXPECT_EQ(HIWORD(got[1].lParam), 301);
    RECT client, window;
    GetClientRect(w, &client);
    GetWindowRect(w, &window);
    EXPECT_EQ(client, (RECT{0, 0, 531, 301}));
    EXPECT_EQ(window, (RECT{20, 30, 559, 358}));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin, (POINT{24, 53}));
    // The peer's window covers the client area only: it starts at (24, 53) and ends at 24 + 531 =
    // 555 and 53 + 301 = 354.
    EXPECT_EQ(peer->Bounds(peer->Windows().back()), (RECT{24, 53, 555, 354}));
    // A popup without frame is placed exactly.
    HWND popup = Top({5, 6, 25, 16}, WS_POPUP, WS_EX_NOACTIVATE);
    GetClientRect(popup, &client);
    EXPECT_EQ(client, (RECT{0, 0, 20, 10}));
    RECT r{0, 0, 10, 10};
    // With neither border nor caption in the style there is nothing to add, so the rectangle comes
    // back unchanged.
    AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0);
    EXPECT_EQ(r, (RECT{0, 0, 10, 10}));
}

TEST_F(Windows, CreateReturningMinusOneFailsCreation) {
    // Static because the procedure below must convert to a plain function pointer, which a lambda
    // with captures cannot do.
    static bool refuse = true;
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CREATE && refuse) return -1;
        return DefWindowProc(w, m, wp, lp);
    };
    wc.lpszClassName = "WinTestRefusing";
    RegisterClass(&wc);
    // Returning -1 from WM_CREATE makes CreateWindowEx give null, the same result as for an
    // unknown class on the next line.
    EXPECT_EQ(Top({0, 0, 10, 10}, WS_POPUP, 0, "WinTestRefusing"), nullptr);
    EXPECT_EQ(Top({0, 0, 10, 10}, WS_POPUP, 0, "NoSuchClass"), nullptr);
    EXPECT_FALSE(RegisterClass(&wc));  // the name is taken
    EXPECT_FALSE(RegisterClass(nullptr));
}

TEST_F(Windows, DestroyTellsTheParentFirstThenTheChildrenAndFreesThemAll) {
    HWND top = Top({0, 0, 100, 100});
    HWND a = Child(top, {0, 0, 10, 10});
    HWND a1 = Child(a, {0, 0, 5, 5});
    HWND b = Child(top, {20, 0, 30, 10});
    Clear();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<HWND> order;
    for (const Sent& s : Only({WM_DESTROY})) order.push_back(s.hwnd);
    // Depth first: a window, then each child with its own children before the next sibling. So
    // `a1` comes before `b`.
    EXPECT_EQ(order, (std::vector<HWND>{top, a, a1, b}));
    for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(peer->Windows().empty());
    // The handle is dead after the first call, so a second destroy reports failure.
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(Windows, FocusMovesWithKillFocusBeforeSetFocus) {
    HWND top = Top({0, 0, 100, 100});
    HWND a = Child(top, {0, 0, 10, 10});
    HWND b = Child(top, {20, 0, 30, 10});
    SetFocus(a);
    // Drops the messages of the first SetFocus, leaving only the change from `a` to `b`.
    Clear();
    EXPECT_EQ(SetFocus(b), a);
    const auto got = Only({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].hwnd, a);
    EXPECT_EQ(got[0].message, UINT(WM_KILLFOCUS));
    // Each message names the other window: WM_KILLFOCUS the one gaining the focus, WM_SETFOCUS the
    // one that lost it.
    EXPECT_EQ(got[0].wParam, WPARAM(b));
    EXPECT_EQ(got[1].hwnd, b);
    EXPECT_EQ(got[1].message, UINT(WM_SETFOCUS));
    EXPECT_EQ(got[1].wParam, WPARAM(a));
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(Windows, DisabledOrHiddenWindowsCannotTakeTheFocusAndLoseIt) {
    HWND top = Top({0, 0, 100, 100});
    HWND a = Child(top, {0, 0, 10, 10});
    HWND hidden = Child(top, {20, 0, 30, 10}, WS_CHILD);
    HWND disabled = Child(top, {40, 0, 50, 10}, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    SetFocus(a);
    Clear();
    // A refused SetFocus returns null, keeps the focus on `a` and sends neither window a message.
    EXPECT_EQ(SetFocus(hidden), nullptr);
    EXPECT_EQ(SetFocus(disabled), nullptr);
    EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(std::uintptr_t(0x77770))), nullptr);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_TRUE(Only({WM_KILLFOCUS, WM_SETFOCUS}).empty());
    // Hiding, disabling or destroying the focus moves it away.
    ShowWindow(a, SW_HIDE);
    // The three ways of losing the focus differ: hiding or destroying the child passes it to the
    // parent, while disabling the child leaves no window focused.
    EXPECT_EQ(GetFocus(), top);
    ShowWindow(a, SW_SHOW);
    // Showing the window again is followed by an explicit SetFocus, so that the next step starts
    // with `a` focused.
    SetFocus(a);
    EnableWindow(a, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EnableWindow(a, TRUE);
    SetFocus(a);
    Clear();
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), top);
    const auto got = Only({WM_KILLFOCUS, WM_DESTROY});
    ASSERT_EQ(got.size(), 2u);  // the focus hears that it lost it before it is destroyed
    EXPECT_EQ(got[0].hwnd, a);
    EXPECT_EQ(got[0].message, UINT(WM_KILLFOCUS));
    EXPECT_EQ(got[1].message, UINT(WM_DESTROY));
}

TEST_F(Windows, CaptureChangesAreReportedToTheWindowLosingIt) {
    HWND top = Top({100, 100, 200, 200});
    HWND a = Child(top, {0, 0, 10, 10});
    HWND b = Child(top, {20, 0, 30, 10});
    Drain();
    EXPECT_EQ(SetCapture(a), nullptr);
    // The capture is backed by a pointer grab in the peer, which must end with ReleaseCapture and
    // not with a change from one window to another.
    EXPECT_TRUE(peer->PointerGrabbed());
    Clear();
    EXPECT_EQ(SetCapture(b), a);
    ReleaseCapture();
    const auto got = Only({WM_CAPTURECHANGED});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].hwnd, a);
    // lParam is the window that takes over the capture, or 0 when it is simply released.
    EXPECT_EQ(got[0].lParam, LPARAM(b));
    EXPECT_EQ(got[1].hwnd, b);
    EXPECT_EQ(got[1].lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(peer->PointerGrabbed());
    // While captured, the mouse goes to the capture window wherever it is.
    SetCapture(b);
    Clear();
    peer->InjectMouseMove({105, 150});
    peer->InjectMouseMove({500, 500});
    Drain();
    const auto moves = Only({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, b);
    // The client origin of `b` is at screen (120, 100), so a pointer at x = 105 is at -15.
    // GET_X_LPARAM keeps the sign; LOWORD would give 65521.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -15);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 50);
    EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), 380);
}

TEST_F(Windows, MouseGoesToTheDeepestEnabledWindowInClientCoordinates) {
    HWND top = Top({100, 100, 200, 200});
    HWND panel = Child(top, {10, 10, 60, 60});
    HWND button = Child(panel, {5, 5, 25, 15});
    HWND off = Child(panel, {30, 5, 40, 15}, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    Drain();
    Clear();
    // The button's origin is at 100 + 10 + 5 = 115 on both axes, so the click lands at (3, 4) in
    // its client area.
    Click({100 + 10 + 5 + 3, 100 + 10 + 5 + 4});
    auto downs = Only({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, button);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(3, 4));
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
    // The key flags describe the state after the event: the bit is set in the press and already
    // gone in the release.
    EXPECT_EQ(Only({WM_LBUTTONUP}).at(0).wParam & MK_LBUTTON, 0u);
    // A disabled child passes the click to its parent; a disabled top level gets none.
    Clear();
    // Screen (142, 116) lies in `off`, which begins at (140, 115) and is disabled.
    Click({100 + 10 + 32, 100 + 10 + 6});
    downs = Only({WM_LBUTTONDOWN});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, panel);
    EXPECT_NE(downs[0].hwnd, off);
    EnableWindow(top, FALSE);
    Clear();
    // The point is over `panel`, which is itself enabled. Disabling the top level is enough to
    // silence the whole tree, moves included.
    Click({150, 150});
    EXPECT_TRUE(Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}).empty());
    EXPECT_EQ(WindowFromPoint({100 + 10 + 32, 100 + 10 + 6}), off);  // still found by position
}

TEST_F(Windows, DoubleClicksOnlyForClassesThatAskAndOnlyCloseInTimeAndPlace) {
    HWND top = Top({0, 0, 200, 100});
    HWND plain = Child(top, {0, 0, 50, 50});
    HWND dbl = Child(top, {100, 0, 150, 50}, WS_CHILD | WS_VISIBLE, wintest::kRecordingDbl);
    Drain();
    Clear();
    Click({10, 10});
    Click({10, 10});
    // Without CS_DBLCLKS in the class, the second press arrives as an ordinary WM_LBUTTONDOWN,
    // however close it is.
    EXPECT_EQ(Only({WM_LBUTTONDOWN}).size(), 2u);
    EXPECT_TRUE(Only({WM_LBUTTONDBLCLK}).empty());
    Clear();
    Click({110, 10});
    // Both limits are tested from each side: 500 ms and 2 pixels still make a pair, while 501 ms
    // or 3 pixels do not.
    peer->Advance(500);
    Click({112, 12});
    Click({112, 12});  // a third press starts a new pair
    auto got = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    EXPECT_EQ(Kinds(got), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    for (const Sent& s : got) EXPECT_EQ(s.hwnd, dbl);
    Clear();
    // Puts enough time between the blocks that the first press here cannot pair with the last one
    // above.
    peer->Advance(1000);
    Click({110, 10});
    peer->Advance(501);
    Click({110, 10});  // too late
    Click({113, 10});  // too far
    EXPECT_TRUE(Only({WM_LBUTTONDBLCLK}).empty());
    (void)plain;
}

TEST_F(Windows, ClickingATopLevelActivatesItButANoActivatePopupNever) {
    HWND first = Top({0, 0, 100, 100}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = Top({300, 0, 400, 100}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND list = Top({0, 200, 100, 300}, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
    Drain();
    // The popup was created last, but WS_EX_NOACTIVATE keeps it from taking the activation from
    // `second`.
    EXPECT_EQ(GetActiveWindow(), second);
    Clear();
    POINT inFirst{10, 10};
    // Goes through client coordinates so that the click misses the caption and border.
    ClientToScreen(first, &inFirst);
    Click(inFirst);
    EXPECT_EQ(GetActiveWindow(), first);
    const auto acts = Only({WM_ACTIVATE});
    // The window losing the activation hears of it first. WA_CLICKACTIVE tells the new one that a
    // mouse click was the cause.
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].hwnd, second);
    EXPECT_EQ(LOWORD(acts[0].wParam), WA_INACTIVE);
    EXPECT_EQ(acts[1].hwnd, first);
    EXPECT_EQ(LOWORD(acts[1].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetFocus(), first);  // the default activation focuses the window itself
    Clear();
    Click({50, 250});
    EXPECT_EQ(GetActiveWindow(), first);
    // Not being activated does not cost the popup its input: it still receives the press, while
    // activation and focus stay with `first`.
    EXPECT_EQ(Only({WM_LBUTTONDOWN}).at(0).hwnd, list);
    EXPECT_EQ(SetFocus(list), nullptr);
    EXPECT_EQ(GetFocus(), first);
    // Destroying the active window activates another.
    DestroyWindow(first);
    EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(Windows, WheelGoesToTheFocus) {
    HWND top = Top({0, 0, 100, 100});
    HWND a = Child(top, {0, 0, 10, 10});
    SetFocus(a);
    Clear();
    // (50, 50) is over `top` but outside `a`, so the pointer position cannot be what picks the
    // receiver.
    peer->InjectMouseMove({50, 50});
    peer->InjectButton(Button::WheelDown, true);
    peer->InjectButton(Button::WheelDown, false);
    Drain();
    const auto got = Only({WM_MOUSEWHEEL});
    // The peer reports the wheel as a button with a press and a release; the pair amounts to one
    // notch.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, a);
    // The distance is a signed number in the high word, so it needs the cast before it compares
    // equal to a negative value.
    EXPECT_EQ(std::int16_t(HIWORD(got[0].wParam)), -WHEEL_DELTA);
}

TEST_F(Windows, PaintComesForParentsBeforeChildrenAndSiblingsBottomToTop) {
    // Created hidden, so that the whole tree becomes visible, and needs painting, in one step.
    HWND top = Top({0, 0, 100, 100}, WS_POPUP);
    HWND low = Child(top, {0, 0, 50, 50});
    HWND low1 = Child(low, {0, 0, 10, 10});
    HWND high = Child(top, {20, 20, 70, 70});
    Clear();
    ShowWindow(top, SW_SHOWNOACTIVATE);
    Drain();
    std::vector<HWND> painted;
    for (const Sent& s : Only({WM_PAINT})) painted.push_back(s.hwnd);
    EXPECT_EQ(painted, (std::vector<HWND>{top, low, low1, high}));
    // Erasing happens inside BeginPaint, before the window paints.
    auto seq = Only({WM_PAINT, WM_ERASEBKGND});
    ASSERT_GE(seq.size(), 2u);
    EXPECT_EQ(seq[0].message, UINT(WM_PAINT));
    EXPECT_EQ(seq[1].message, UINT(WM_ERASEBKGND));
    EXPECT_EQ(seq[1].hwnd, top);
    // Repainting the lower sibling repaints what lies over it, after it.
    Clear();
    // In client coordinates of `low`. The area overlaps `high`, which starts at (20, 20), but not
    // `low1`, which ends at (10, 10), so `low1` is not painted again.
    RECT part{25, 25, 30, 30};
    InvalidateRect(low, &part, TRUE);
    Drain();
    painted.clear();
    for (const Sent& s : Only({WM_PAINT})) painted.push_back(s.hwnd);
    EXPECT_EQ(painted, (std::vector<HWND>{low, high}));
    // Hidden windows paint nothing.
    ShowWindow(top, SW_HIDE);
    Clear();
    InvalidateRect(top, nullptr, TRUE);
    Drain();
    EXPECT_TRUE(Only({WM_PAINT}).empty());
}

TEST_F(Windows, ATreePaintsIntoItsPlaceInTheTopLevelFramebuffer) {
    // Makes a handler that paints its window in one colour. The colour is captured by value
    // because the handler is called long after `fill` has returned. Other messages give nullopt
    // and so get their default treatment.
    auto fill = [](COLORREF c) -> wintest::Handler {
        return [c](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            HBRUSH b = CreateSolidBrush(c);
            RECT r{-100, -100, 100, 100};  // more than the window: clipped to it and its parents
            FillRect(dc, &r, b);
            DeleteObject(b);
            EndPaint(w, &ps);
            return 0;
        };
    };
    // Hidden at first, so that the handlers are in place before anything is painted.
    HWND top = Top({100, 100, 160, 140}, WS_POPUP);
    HWND panel = Child(top, {10, 5, 30, 25});
    HWND inner = Child(panel, {15, 15, 35, 35});  // sticks out of the panel
    HWND hidden = Child(top, {40, 0, 60, 40}, WS_CHILD);
    Handlers()[panel] = fill(RGB(255, 0, 0));
    Handlers()[inner] = fill(RGB(0, 0, 255));
    Handlers()[hidden] = fill(RGB(0, 255, 0));
    ShowWindow(top, SW_SHOW);
    Drain();
    const win::Framebuffer shot = peer->Snapshot(peer->Windows().back());
    ASSERT_EQ(shot.Width(), 60);
    ASSERT_EQ(shot.Height(), 40);
    const win::Pixel face = win::PixelFromColorRef(RGB(192, 192, 192));
    // The panel covers columns 10 to 29 and rows 5 to 24. The checks sit in pairs on either side
    // of its edges, and where no window has its own handler the class background shows.
    EXPECT_EQ(shot.At(9, 5), face);
    EXPECT_EQ(shot.At(10, 5), 0xFF0000u);
    EXPECT_EQ(shot.At(24, 19), 0xFF0000u);
    EXPECT_EQ(shot.At(25, 20), 0x0000FFu);  // the inner window at (10 + 15, 5 + 15)
    EXPECT_EQ(shot.At(29, 24), 0x0000FFu);
    EXPECT_EQ(shot.At(30, 24), face);  // clipped to the panel
    EXPECT_EQ(shot.At(29, 25), face);
    EXPECT_EQ(shot.At(50, 20), face);  // the hidden window drew nothing
    const win::Framebuffer screen = peer->ScreenSnapshot();
    EXPECT_EQ(screen.At(100 + 25, 100 + 20), 0x0000FFu);
    // Moving the panel repaints where it was and where it goes.
    MoveWindow(panel, 0, 0, 20, 20, TRUE);
    Drain();
    const win::Framebuffer moved = peer->Snapshot(peer->Windows().back());
    // The panel now covers 0 to 19, with the inner window from (15, 15). The old spot at (25, 20)
    // must show the background again, which proves that the uncovered area was repainted too.
    EXPECT_EQ(moved.At(0, 0), 0xFF0000u);
    EXPECT_EQ(moved.At(25, 20), face);
    EXPECT_EQ(moved.At(15, 15), 0x0000FFu);
}

TEST_F(Windows, InvalidHandlesFailCleanly) {
    HWND bogus = reinterpret_cast<HWND>(std::uintptr_t(0x5550));
    RECT r;
    POINT p{};
    PAINTSTRUCT ps;
    EXPECT_FALSE(IsWindow(bogus));
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(DestroyWindow(bogus));
    EXPECT_FALSE(ShowWindow(bogus, SW_SHOW));
    EXPECT_FALSE(MoveWindow(bogus, 0, 0, 1, 1, TRUE));
    EXPECT_FALSE(GetClientRect(bogus, &r));
    EXPECT_FALSE(GetWindowRect(bogus, &r));
    EXPECT_FALSE(ClientToScreen(bogus, &p));
    EXPECT_FALSE(InvalidateRect(bogus, nullptr, TRUE));
    EXPECT_EQ(BeginPaint(bogus, &ps), nullptr);
    EXPECT_EQ(GetDC(bogus), nullptr);
    EXPECT_EQ(SetCapture(bogus), nullptr);
    EXPECT_EQ(GetParent(bogus), nullptr);
    EXPECT_EQ(GetWindowLongPtr(bogus, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowText(bogus, "x"), FALSE);
    EXPECT_EQ(GetWindowTextString(bogus), "");
    EXPECT_EQ(DefWindowProc(bogus, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(
        CreateWindowEx(0, wintest::kRecording, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);  // a child needs a parent
    EXPECT_EQ(CreateWindowEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    HWND top = Top({0, 0, 10, 10});
    HDC dc = GetDC(top);
    DestroyWindow(top);
    // A DC may outlive its window. Drawing through it reports success without effect, and reading
    // a pixel gives CLR_INVALID.
    EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 5));  // a DC of a destroyed window draws nowhere
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    ReleaseDC(top, dc);
}

TEST_F(Windows, FarPositionsAndHugeSizesAreCutNotFatal) {
    HWND top = Top({0, 0, 10, 10});
    // Left plus width is far beyond a 32-bit integer, so computing the right edge without care
    // would overflow.
    HWND huge = CreateWindowEx(0, wintest::kRecording, "", WS_POPUP | WS_VISIBLE, 2147483000, -2147483000,
                               2147483647, 2147483647, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(huge, nullptr);
    HWND child = Child(top, {0, 0, 5, 5});
    // A negative height is accepted and the call still succeeds. The child ends up away from (5,
    // 5), which is why the last check finds `top` there.
    EXPECT_TRUE(MoveWindow(child, -2147483647, 2147483647, 2147483647, -5, TRUE));
    EXPECT_TRUE(MoveWindow(top, 0, 0, 100000, 100000, TRUE));
    // With both flags set, the zeros are ignored and only the stacking order changes.
    EXPECT_TRUE(SetWindowPos(huge, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE));
    Drain();
    RECT r;
    GetClientRect(top, &r);
    // 100000 does not fit in the 16-bit halves of WM_SIZE, so the client rectangle must not be
    // derived from that message.
    EXPECT_EQ(r, (RECT{0, 0, 100000, 100000}));
    EXPECT_EQ(WindowFromPoint({5, 5}), top);
}

TEST_F(Windows, TextAndStylesRoundTrip) {
    HWND top = Top({0, 0, 10, 10});
    SetWindowText(top, "Fonts");
    EXPECT_EQ(GetWindowTextString(top), "Fonts");
    char buffer[4];
    // The size includes the terminating zero, so a buffer of 4 holds three bytes of text; the
    // return value leaves the zero out.
    EXPECT_EQ(GetWindowText(top, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Fon");
    SetWindowText(top, "Gr\xC3\xB6\xC3\x9F");  // the third byte starts a two-byte character
    // Three bytes would fit, but the third is only half of a character, so the text is cut before
    // it and the count is 2.
    EXPECT_EQ(GetWindowText(top, buffer, 4), 2);
    EXPECT_STREQ(buffer, "Gr");
    EXPECT_EQ(GetWindowLongPtr(top, GWLP_USERDATA), 0);
    SetWindowLongPtr(top, GWLP_USERDATA, 42);
    EXPECT_EQ(GetWindowLongPtr(top, GWLP_USERDATA), 42);
    EXPECT_TRUE(GetWindowLongPtr(top, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace
