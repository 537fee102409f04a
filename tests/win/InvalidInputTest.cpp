// tests/win/InvalidInputTest.cpp
// Every call of the interface given a null pointer, a deleted handle, a handle of another kind
// or an absurd size fails cleanly with its failure value (FALSE, 0, nullptr, CLR_INVALID), and
// sizes at the ends of the integer range are cut, never overflowed. Run under the sanitizers.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "WinFixture.h"

namespace {

using wintest::WinTest;

// A row: what is called, and whether it failed the way it should.
template <typename Handle>
struct Row {
    const char* name;
    // Gets the bad handle and returns true when the call refused it, so a single row can be run
    // against a whole list of handles. It returns a bool instead of asserting, which lets the loop
    // print the row's name and the handle.
    std::function<bool(Handle)> failsCleanly;
};
// Like a row, but with no handle argument: the lambda captures what it needs and builds its own
// bad input.
struct Case {
    const char* name;
    std::function<bool()> holds;
};

// Enumeration callback: data carries the address of an int, which goes up by one per font
// reported. Returning 1 asks for the next font, so a count still at 0 proves the callback was
// never called.
int CountFonts(const LOGFONT*, const TEXTMETRIC*, int, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 1;
}

// Holds one live and one deleted handle of the main kinds, made anew for each test. The live ones
// stand in for the good argument of a call while the other argument is bad, so a failure can only
// come from the bad one.
class InvalidInput : public WinTest {
protected:
    void SetUp() override {
        // The base is set up before any window or DC is made, and TearDown mirrors this by calling
        // the base last.
        WinTest::SetUp();
        window = Top({10, 10, 60, 60});
        child = Child(window, {2, 2, 12, 12});
        deadWindow = Top({0, 0, 5, 5});
        // The variable keeps its value after the window is gone, giving a handle that was valid
        // once. deadDc and deadObject are made the same way.
        DestroyWindow(deadWindow);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 8, 8);
        // The bitmap stays selected in dc for the whole test. Drawing has an 8 × 8 surface to land
        // on, and the case that tries the same bitmap in a second DC depends on it being taken
        // here.
        oldBitmap = SelectObject(dc, bitmap);
        windowDc = GetDC(window);
        deadDc = CreateCompatibleDC(nullptr);
        DeleteDC(deadDc);
        pen = CreatePen(PS_SOLID, 1, 0);
        brush = CreateSolidBrush(RGB(1, 2, 3));
        deadObject = CreateSolidBrush(0);
        DeleteObject(deadObject);
    }
    void TearDown() override {
        ReleaseDC(window, windowDc);
        // The original bitmap goes back first, so that ours is no longer selected when it is
        // deleted and the DC no longer refers to it.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteObject(pen);
        DeleteObject(brush);
        WinTest::TearDown();
    }

    // Handles that name no window: deleted, of another kind, made up, and the z-order markers.
    std::vector<HWND> BadWindows() const {
        // Null is left out because several of these calls give it a meaning of its own:
        // MapWindowPoints takes it as the screen, and CreateWindowEx as no parent. The dc and pen
        // entries are live handles, so a lookup has to check the kind and not just whether the
        // value is known.
        return {deadWindow,
                reinterpret_cast<HWND>(dc),
                reinterpret_cast<HWND>(pen),
                reinterpret_cast<HWND>(std::uintptr_t(0xDEAD0)),
                HWND_BOTTOM,
                HWND_TOPMOST};
    }
    std::vector<HDC> BadDcs() const {
        // Null is in this list, so rows for calls that accept a null DC have to let it through
        // themselves.
        return {nullptr, deadDc, reinterpret_cast<HDC>(window), reinterpret_cast<HDC>(bitmap),
                reinterpret_cast<HDC>(std::uintptr_t(0xBEEF0))};
    }
    std::vector<HGDIOBJ> BadObjects() const {
        // The dc and window here are alive but are not objects that can be selected or deleted as
        // such. After DeleteObject has refused them they must still work, as the later rows go on
        // drawing into dc.
        return {nullptr, deadObject, reinterpret_cast<HGDIOBJ>(dc), reinterpret_cast<HGDIOBJ>(window),
                reinterpret_cast<HGDIOBJ>(std::uintptr_t(0xF00D0))};
    }

    // The handles start as null and are filled in SetUp. The dead ones are never released in
    // TearDown, having been deleted already.
    HWND window = nullptr, child = nullptr, deadWindow = nullptr;
    HDC dc = nullptr, windowDc = nullptr, deadDc = nullptr;
    HGDIOBJ bitmap = nullptr, oldBitmap = nullptr, pen = nullptr, brush = nullptr, deadObject = nullptr;
};

TEST_F(InvalidInput, WindowCallsRefuseHandlesThatNameNoWindow) {
    // The rectangle and the point start with distinct values so that a row can tell whether a
    // refused call wrote to them. The lambdas capture them by reference and share them over all
    // handles, so one stray write would also fail the rows that come after.
    RECT r{1, 2, 3, 4};
    POINT p{5, 6};
    PAINTSTRUCT ps;
    // Handed to DefWindowProc and GetWindowText as a buffer. A call that wrote even a terminating
    // zero before noticing the bad handle would change it.
    char text[16] = "unchanged";
    MSG m;
    const Row<HWND> rows[] = {
        {"IsWindow", [&](HWND h) { return !IsWindow(h); }},
        {"DestroyWindow", [&](HWND h) { return !DestroyWindow(h); }},
        {"DefWindowProc",
         [&](HWND h) { return DefWindowProc(h, WM_GETTEXT, sizeof text, LPARAM(text)) == 0; }},
        {"CallWindowProc without a procedure",
         [&](HWND h) { return CallWindowProc(nullptr, h, WM_USER, 0, 0) == 0; }},
        {"GetWindowLongPtr", [&](HWND h) { return GetWindowLongPtr(h, GWL_STYLE) == 0; }},
        {"SetWindowLongPtr", [&](HWND h) { return SetWindowLongPtr(h, GWLP_USERDATA, 7) == 0; }},
        {"ShowWindow", [&](HWND h) { return !ShowWindow(h, SW_SHOW) && !ShowWindow(h, SW_HIDE); }},
        {"IsWindowVisible", [&](HWND h) { return !IsWindowVisible(h); }},
        {"EnableWindow", [&](HWND h) { return !EnableWindow(h, FALSE) && !IsWindowEnabled(h); }},
        {"MoveWindow", [&](HWND h) { return !MoveWindow(h, 0, 0, 5, 5, TRUE); }},
        {"SetWindowPos", [&](HWND h) { return !SetWindowPos(h, HWND_TOP, 0, 0, 5, 5, 0); }},
        {"GetWindowRect",
         [&](HWND h) {
             // Failing is not enough: the output rectangle must also keep its old contents. The
             // next rows check the same for GetClientRect and the two point conversions.
             return !GetWindowRect(h, &r) && r == RECT{1, 2, 3, 4};
         }},
        {"GetClientRect",
         [&](HWND h) {
             return !GetClientRect(h, &r) && r == RECT{1, 2, 3, 4};
         }},
        {"ClientToScreen",
         [&](HWND h) {
             return !ClientToScreen(h, &p) && p == POINT{5, 6};
         }},
        {"ScreenToClient",
         [&](HWND h) {
             return !ScreenToClient(h, &p) && p == POINT{5, 6};
         }},
        {"MapWindowPoints",
         [&](HWND h) {
             // The bad handle is tried as the source and then as the target, with a valid partner
             // each time, since both arguments need their own check.
             return MapWindowPoints(h, nullptr, &p, 1) == 0 && MapWindowPoints(window, h, &p, 1) == 0;
         }},
        {"GetParent", [&](HWND h) { return GetParent(h) == nullptr; }},
        {"SetParent",
         [&](HWND h) {
             // Tried both as the window to move and as the new parent. The last test makes sure
             // the refused call did not detach the child, which the following rows and handles
             // still use.
             return SetParent(h, window) == nullptr && SetParent(child, h) == nullptr &&
                    GetParent(child) == window;
         }},
        {"GetWindow",
         [&](HWND h) {
             // Goes through the known relations and then 99, which is none of them, so that
             // neither the handle nor the command can lead to a window.
             for (UINT cmd : {GW_HWNDFIRST, GW_HWNDLAST, GW_HWNDNEXT, GW_HWNDPREV, GW_OWNER, GW_CHILD, 99u})
                 if (GetWindow(h, cmd)) return false;
             return true;
         }},
        {"GetTopLevel", [&](HWND h) { return GetTopLevel(h) == nullptr; }},
        {"ChildWindowFromPoint",
         [&](HWND h) {
             return ChildWindowFromPoint(h, POINT{1, 1}) == nullptr;
         }},
        {"IsChild", [&](HWND h) { return !IsChild(window, h) && !IsChild(h, child); }},
        {"SetWindowText", [&](HWND h) { return SetWindowText(h, "x") == 0; }},
        {"GetWindowText",
         [&](HWND h) { return GetWindowText(h, text, sizeof text) == 0 && GetWindowTextString(h).empty(); }},
        {"InvalidateRect", [&](HWND h) { return !InvalidateRect(h, &r, TRUE) && !ValidateRect(h, nullptr); }},
        {"GetUpdateRect", [&](HWND h) { return !GetUpdateRect(h, &r, FALSE); }},
        {"BeginPaint", [&](HWND h) { return BeginPaint(h, &ps) == nullptr; }},
        {"UpdateWindow", [&](HWND h) { return !UpdateWindow(h); }},
        {"SetFocus", [&](HWND h) { return SetFocus(h) == nullptr && GetFocus() != h; }},
        {"SetCapture", [&](HWND h) { return SetCapture(h) == nullptr && GetCapture() == nullptr; }},
        {"SetActiveWindow", [&](HWND h) { return SetActiveWindow(h) == nullptr && !SetForegroundWindow(h); }},
        {"PostMessage", [&](HWND h) { return !PostMessage(h, WM_USER, 0, 0); }},
        {"SendMessage", [&](HWND h) { return SendMessage(h, WM_USER, 0, 0) == 0; }},
        {"PeekMessage filtered by it", [&](HWND h) { return !PeekMessage(&m, h, 0, 0, PM_NOREMOVE); }},
        {"DispatchMessage",
         [&](HWND h) {
             // The message is built by hand, because PostMessage refuses such a handle and would
             // never put it in the queue.
             const MSG msg{h, WM_USER, 0, 0, 0, {}};
             return DispatchMessage(&msg) == 0;
         }},
        {"SetTimer", [&](HWND h) { return SetTimer(h, 1, 10, nullptr) == 0 && !KillTimer(h, 1); }},
        {"GetDC", [&](HWND h) { return GetDC(h) == nullptr; }},
        {"CreateWindowEx as parent or owner",
         [&](HWND h) {
             // The same argument is a parent for WS_CHILD and an owner for WS_POPUP, so the two
             // styles test the two uses. A bad owner must stop the creation and not quietly give
             // an unowned window.
             return !CreateWindowEx(0, wintest::kRecording, "", WS_CHILD, 0, 0, 1, 1, h, nullptr, nullptr,
                                    nullptr) &&
                    !CreateWindowEx(0, wintest::kRecording, "", WS_POPUP, 0, 0, 1, 1, h, nullptr, nullptr,
                                    nullptr);
         }},
    };
    // Each row runs with each bad handle against the same window and child, so a row must leave
    // those two as it found them.
    for (HWND bad : BadWindows())
        for (const Row<HWND>& row : rows) EXPECT_TRUE(row.failsCleanly(bad)) << row.name << " with " << bad;
    EXPECT_STREQ(text, "unchanged");
}

TEST_F(InvalidInput, DcCallsRefuseHandlesThatNameNoDc) {
    // GetClipBox gets this rectangle as its output and the DrawText row later expects it
    // unchanged, so the rows are linked through it.
    RECT r{0, 0, 4, 4};
    POINT p{};
    const POINT points[] = {{0, 0}, {3, 3}, {0, 3}};
    SIZE size{};
    TEXTMETRIC tm;
    char face[LF_FACESIZE] = "unchanged";
    // Shared by the two enumeration calls and never reset: it must still be 0 after all the
    // handles.
    int fonts = 0;
    // The two rows that begin with !d pass at once for null, as a null DC is a valid argument
    // there: SetUp itself calls CreateCompatibleDC(nullptr). For the other bad handles they make
    // the call.
    const Row<HDC> rows[] = {
        {"ReleaseDC", [&](HDC d) { return ReleaseDC(window, d) == 0; }},
        {"DeleteDC", [&](HDC d) { return !DeleteDC(d); }},
        {"SaveDC and RestoreDC", [&](HDC d) { return SaveDC(d) == 0 && !RestoreDC(d, -1); }},
        {"CreateCompatibleDC", [&](HDC d) { return !d || CreateCompatibleDC(d) == nullptr; }},
        {"CreateCompatibleBitmap", [&](HDC d) { return !d || CreateCompatibleBitmap(d, 2, 2) == nullptr; }},
        {"SelectObject", [&](HDC d) { return SelectObject(d, pen) == nullptr; }},
        {"GetCurrentObject", [&](HDC d) { return GetCurrentObject(d, OBJ_PEN) == nullptr; }},
        {"text colour",
         [&](HDC d) { return SetTextColor(d, 1) == CLR_INVALID && GetTextColor(d) == CLR_INVALID; }},
        {"background colour",
         [&](HDC d) { return SetBkColor(d, 1) == CLR_INVALID && GetBkColor(d) == CLR_INVALID; }},
        {"background mode", [&](HDC d) { return SetBkMode(d, OPAQUE) == 0 && GetBkMode(d) == 0; }},
        {"viewport",
         [&](HDC d) {
             return !SetViewportOrgEx(d, 1, 1, &p) && !GetViewportOrgEx(d, &p) &&
                    !OffsetViewportOrgEx(d, 1, 1, &p);
         }},
        {"clipping",
         [&](HDC d) { return IntersectClipRect(d, 0, 0, 1, 1) == ERROR && GetClipBox(d, &r) == ERROR; }},
        {"MoveToEx and LineTo", [&](HDC d) { return !MoveToEx(d, 1, 1, &p) && !LineTo(d, 2, 2); }},
        {"Rectangle and Ellipse",
         [&](HDC d) { return !Rectangle(d, 0, 0, 3, 3) && !Ellipse(d, 0, 0, 3, 3); }},
        {"Polyline and Polygon", [&](HDC d) { return !Polyline(d, points, 3) && !Polygon(d, points, 3); }},
        {"FillRect and FrameRect",
         [&](HDC d) { return FillRect(d, &r, brush) == 0 && FrameRect(d, &r, brush) == 0; }},
        {"InvertRect and DrawFocusRect", [&](HDC d) { return !InvertRect(d, &r) && !DrawFocusRect(d, &r); }},
        {"pixels",
         [&](HDC d) { return SetPixel(d, 1, 1, 0) == CLR_INVALID && GetPixel(d, 1, 1) == CLR_INVALID; }},
        {"BitBlt either way",
         [&](HDC d) {
             // The bad DC is first the destination and then the source, with the live dc on the
             // other side. The stretching and transparent copies below follow the same pattern.
             return !BitBlt(d, 0, 0, 2, 2, dc, 0, 0, SRCCOPY) && !BitBlt(dc, 0, 0, 2, 2, d, 0, 0, SRCCOPY);
         }},
        {"PatBlt", [&](HDC d) { return !PatBlt(d, 0, 0, 2, 2, PATCOPY); }},
        {"StretchBlt either way",
         [&](HDC d) {
             return !StretchBlt(d, 0, 0, 2, 2, dc, 0, 0, 1, 1, SRCCOPY) &&
                    !StretchBlt(dc, 0, 0, 2, 2, d, 0, 0, 1, 1, SRCCOPY);
         }},
        {"TransparentBlt either way",
         [&](HDC d) {
             return !TransparentBlt(d, 0, 0, 2, 2, dc, 0, 0, 2, 2, 0) &&
                    !TransparentBlt(dc, 0, 0, 2, 2, d, 0, 0, 2, 2, 0);
         }},
        {"GetTextMetrics", [&](HDC d) { return !GetTextMetrics(d, &tm); }},
        {"GetTextFace", [&](HDC d) { return GetTextFace(d, sizeof face, face) == 0; }},
        {"EnumFontFamilies and EnumFonts",
         [&](HDC d) {
             // Besides returning 0, neither call may reach the callback, which the counter shows.
             return EnumFontFamilies(d, nullptr, &CountFonts, LPARAM(&fonts)) == 0 &&
                    EnumFonts(d, "DejaVu Sans", &CountFonts, LPARAM(&fonts)) == 0 && fonts == 0;
         }},
        {"TextOut",
         [&](HDC d) { return !TextOut(d, 0, 0, "x", 1) && !TextOut(d, 0, 0, std::string_view("x")); }},
        {"extents",
         [&](HDC d) { return !GetTextExtentPoint32(d, "x", 1, &size) && GetTextExtent(d, "x") == SIZE{}; }},
        {"ExtTextOut", [&](HDC d) { return !ExtTextOut(d, 0, 0, ETO_OPAQUE, &r, "x"); }},
        {"DrawText",
         [&](HDC d) {
             // DT_CALCRECT would normally resize the rectangle to fit the text, so an unchanged
             // one shows that nothing was measured.
             return DrawText(d, "x", &r, DT_CALCRECT) == 0 && r == RECT{0, 0, 4, 4};
         }},
    };
    for (HDC bad : BadDcs())
        for (const Row<HDC>& row : rows) EXPECT_TRUE(row.failsCleanly(bad)) << row.name << " with " << bad;
    // GetTextFace had this buffer with its full size, so only the refused DC kept it from being
    // written.
    EXPECT_STREQ(face, "unchanged");
}

TEST_F(InvalidInput, ObjectCallsRefuseHandlesThatNameNoObject) {
    RECT r{0, 0, 4, 4};
    LOGFONT out;
    // The brush row skips null and tests the rest. The DestroyIcon row casts the same handles, so
    // an icon call has to tell icons from other kinds too.
    const Row<HGDIOBJ> rows[] = {
        {"SelectObject", [&](HGDIOBJ o) { return SelectObject(dc, o) == nullptr; }},
        {"DeleteObject", [&](HGDIOBJ o) { return !DeleteObject(o); }},
        {"GetObjectType", [&](HGDIOBJ o) { return GetObjectType(o) == 0; }},
        {"GetObject",
         [&](HGDIOBJ o) { return GetObject(o, sizeof out, &out) == 0 && GetObject(o, 0, nullptr) == 0; }},
        {"a brush to fill or frame",
         [&](HGDIOBJ o) { return !o || (FillRect(dc, &r, o) == 0 && FrameRect(dc, &r, o) == 0); }},
        {"DestroyIcon", [&](HGDIOBJ o) { return !DestroyIcon(reinterpret_cast<HICON>(o)); }},
    };
    for (HGDIOBJ bad : BadObjects())
        for (const Row<HGDIOBJ>& row : rows)
            EXPECT_TRUE(row.failsCleanly(bad)) << row.name << " with " << bad;
}

// Valid handles in the wrong place, and null or too small buffers.
TEST_F(InvalidInput, WrongKindsAndMissingBuffersFail) {
    // A second memory DC, free of any bitmap of ours. It shows that a bitmap selected in one DC is
    // refused by another, and that ReleaseDC takes only what GetDC gave out.
    HDC other = CreateCompatibleDC(nullptr);
    // Two real points, so that the polyline and polygon calls with counts 1, -1 and INT_MIN fail
    // because of the count and not the pointer.
    POINT points[2] = {{0, 0}, {1, 1}};
    RECT r{0, 0, 2, 2};
    LOGPEN lp;
    SIZE size;
    char buffer[8];
    MSG m;
    const Case cases[] = {
        {"a bitmap into a window DC", [&] { return SelectObject(windowDc, bitmap) == nullptr; }},
        {"a bitmap into a second DC", [&] { return SelectObject(other, bitmap) == nullptr; }},
        {"a pen as a brush", [&] { return FillRect(dc, &r, pen) == 0 && FrameRect(dc, &r, pen) == 0; }},
        {"a memory DC released like a window's", [&] { return ReleaseDC(window, other) == 0; }},
        {"a pen destroyed as an icon",
         [&] { return !DestroyIcon(reinterpret_cast<HICON>(pen)) && GetObjectType(pen); }},
        {"a brush as a cursor",
         [&] {
             // Each SetCursor returns the cursor that was set before it. The first call clears the
             // cursor and keeps the old one, the second offers the brush, and the third puts the
             // old one back. Had the brush been accepted, the third call would return it instead
             // of null.
             const HCURSOR before = SetCursor(nullptr);
             return SetCursor(reinterpret_cast<HCURSOR>(brush)) == nullptr && SetCursor(before) == nullptr;
         }},
        {"GetObject into too small a buffer", [&] { return GetObject(pen, sizeof lp - 1, &lp) == 0; }},
        {"GetObject with a negative size", [&] { return GetObject(pen, -1, &lp) == 0; }},
        {"unknown object type", [&] { return GetCurrentObject(dc, 99) == nullptr; }},
        {"unknown stock objects",
         [&] {
             // Some of these, such as 10 to 12, are stock objects on Windows, but here they must
             // give null like -1 or INT_MAX. A number that starts to be served has to leave this
             // list.
             for (int which : {-1, 9, 10, 11, 12, 14, 16, 18, INT_MAX, INT_MIN})
                 if (GetStockObject(which)) return false;
             return true;
         }},
        {"unknown pen and brush styles",
         [&] {
             LOGBRUSH lb;
             // Only the style is set, and it matches no brush style, so it is the style that must
             // be refused.
             lb.lbStyle = 77;
             return !CreatePen(-1, 1, 0) && !CreatePen(99, 1, 0) && !CreateBrushIndirect(nullptr) &&
                    !CreateBrushIndirect(&lb);
         }},
        {"unknown system colours and metrics",
         [&] {
             // COLOR_COUNT itself is refused, so the upper bound is exclusive. A return of 0 is
             // also the colour black, which is why the brush calls are checked too: their null
             // cannot be mistaken for a result.
             return GetSysColor(-1) == 0 && GetSysColor(COLOR_COUNT) == 0 && !GetSysColorBrush(INT_MIN) &&
                    !GetSysColorBrush(COLOR_COUNT) && GetSystemMetrics(-1) == 0 &&
                    GetSystemMetrics(INT_MAX) == 0;
         }},
        {"key states out of range",
         [&] { return GetKeyState(-1) == 0 && GetKeyState(256) == 0 && GetKeyState(INT_MIN) == 0; }},
        {"resources by number or unknown name",
         [&] {
             // Windows lets a small integer be passed in place of a name pointer. The value 5 has
             // to be recognised as a number before anything reads it as a string, because address
             // 5 cannot be read.
             const char* number = reinterpret_cast<const char*>(std::uintptr_t(5));
             return !LoadBitmap(HInstance, number) && !LoadIcon(HInstance, number) &&
                    !LoadBitmap(HInstance, "") && !LoadCursor(nullptr, "no such cursor") &&
                    !LoadCursor(nullptr, nullptr) && FindResourceData("", "").empty() &&
                    !CreateBitmapFromDib({});
         }},
        {"classes without a name or procedure",
         [&] {
             WNDCLASS wc;
             // The class is refused first as declared, with neither name nor procedure set. Below
             // it gets a procedure and an empty name, so the name alone is the reason for the
             // second refusal.
             if (RegisterClass(nullptr) || RegisterClass(&wc)) return false;
             wc.lpfnWndProc = &wintest::RecordingProc;
             wc.lpszClassName = "";
             return !RegisterClass(&wc) && !CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1,
                                                           nullptr, nullptr, nullptr, nullptr);
         }},
        {"null rectangles and points",
         [&] {
             // IntersectRect with a null source fails but still empties its destination, so r goes
             // from {0, 0, 2, 2} to all zeros at that point. The && chain runs in order, and the
             // calls after it only see the emptied rectangle.
             return !SetRect(nullptr, 0, 0, 1, 1) && !SetRectEmpty(nullptr) && !InflateRect(nullptr, 1, 1) &&
                    !OffsetRect(nullptr, 1, 1) && !IntersectRect(nullptr, &r, &r) &&
                    !IntersectRect(&r, nullptr, &r) && r == RECT{} && !UnionRect(nullptr, &r, &r) &&
                    IsRectEmpty(nullptr) && !PtInRect(nullptr, POINT{}) && !EqualRect(nullptr, &r) &&
                    !AdjustWindowRectEx(nullptr, WS_CAPTION, FALSE, 0);
         }},
        {"null window buffers",
         [&] {
             // The buffer is real where the length is 0 or -5 and null where the length is 8, so
             // the pointer and the length are each tested alone. MapWindowPoints gets a count of 3
             // with no array behind it.
             return GetWindowText(window, nullptr, 8) == 0 && GetWindowText(window, buffer, 0) == 0 &&
                    GetWindowText(window, buffer, -5) == 0 && !GetClientRect(window, nullptr) &&
                    !GetWindowRect(window, nullptr) && !ClientToScreen(window, nullptr) &&
                    !ScreenToClient(window, nullptr) && MapWindowPoints(window, nullptr, nullptr, 3) == 0 &&
                    !BeginPaint(window, nullptr) && !EndPaint(window, nullptr);
         }},
        {"null message buffers",
         [&] {
             // GetMessage must refuse the null pointer before it waits for a message, or the test
             // would hang on an empty queue. SetCursorPos takes no pointer and is expected to fail
             // with ordinary coordinates.
             return !GetMessage(nullptr, nullptr, 0, 0) && !PeekMessage(nullptr, nullptr, 0, 0, PM_REMOVE) &&
                    !TranslateMessage(nullptr) && DispatchMessage(nullptr) == 0 && !GetCursorPos(nullptr) &&
                    !GetKeyboardState(nullptr) && !SetCursorPos(1, 1);
         }},
        {"a posted WM_TIMER whose lParam is no timer procedure",
         [&] {
             // On Windows the lParam of WM_TIMER is the address of a procedure that
             // DispatchMessage calls. Anyone can post such a message, so the value 0x1234 must not
             // be called. The peek filters on WM_TIMER alone to fetch this message past others in
             // the queue.
             PostMessage(window, WM_TIMER, 42, LPARAM(0x1234));
             return PeekMessage(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE) && DispatchMessage(&m) == 0;
         }},
        {"null drawing buffers",
         [&] {
             // Polyline fails for no array, for one point and for a negative count: a line needs
             // at least two points.
             return FillRect(dc, nullptr, brush) == 0 && FrameRect(dc, nullptr, brush) == 0 &&
                    !InvertRect(dc, nullptr) && !DrawFocusRect(dc, nullptr) &&
                    GetClipBox(dc, nullptr) == ERROR && !GetViewportOrgEx(dc, nullptr) &&
                    !Polyline(dc, nullptr, 2) && !Polyline(dc, points, 1) && !Polyline(dc, points, -1) &&
                    !Polygon(dc, points, INT_MIN) && SetBkMode(dc, 77) == 0;
         }},
        {"null text buffers",
         [&] {
             // Sizes of 0 and -1 leave no room even for a terminator. A null string with a length
             // of 3 must be refused before its characters are read.
             return !GetTextMetrics(dc, nullptr) && GetTextFace(dc, 0, buffer) == 0 &&
                    GetTextFace(dc, -1, buffer) == 0 && !GetTextExtentPoint32(dc, "x", 1, nullptr) &&
                    !GetTextExtentPoint32(dc, nullptr, 3, &size) && !TextOut(dc, 0, 0, nullptr, 3) &&
                    DrawText(dc, "x", nullptr, 0) == 0 && !CreateFontIndirect(nullptr) &&
                    EnumFontFamilies(dc, "DejaVu Sans", nullptr, 0) == 0;
         }},
        {"RestoreDC past what was saved",
         [&] {
             // Nothing is saved on dc here, so neither level 1 nor the relative -1 exists, and 0
             // never names a level. INT_MIN is tried because negating it to count back would
             // overflow.
             return !RestoreDC(dc, 0) && !RestoreDC(dc, 1) && !RestoreDC(dc, -1) && !RestoreDC(dc, INT_MIN) &&
                    !RestoreDC(dc, INT_MAX);
         }},
        {"a window made its own parent or a top level made a child",
         [&] {
             // Both calls would close a loop in the window tree: a child under itself, and a
             // window under its own child. Walking up the parents would then never end, so the
             // tree must stay as it was.
             return SetParent(child, child) == nullptr && SetParent(window, child) == nullptr &&
                    GetParent(child) == window;
         }},
    };
    // The cases run in the order listed and share the fixture's handles, so a case that changes dc
    // or the cursor has to undo it.
    for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.name;
    DeleteDC(other);
}

// Coordinates and sizes at the ends of the integer range give a result cut to what can be
// represented, never an overflow (the sanitizer build fails on one).
TEST_F(InvalidInput, SizesAtTheEndsOfTheRangeAreCut) {
    const Case cases[] = {
        {"bitmaps too large to hold",
         [&] {
             // The side 1 << 14 is modest by itself, but two of them make 2^28 pixels, or 1 GiB at
             // four bytes each. The limit therefore has to apply to the product, calculated in a
             // type wide enough for INT_MAX × INT_MAX.
             return !CreateCompatibleBitmap(dc, INT_MAX, INT_MAX) && !CreateCompatibleBitmap(dc, -1, 1) &&
                    !CreateCompatibleBitmap(dc, 1 << 14, 1 << 14) &&
                    !CreateBitmap(INT_MAX, 1, 1, 32, nullptr) && !CreateBitmap(2, 2, 1, 7, nullptr) &&
                    !CreateBitmap(INT_MIN, INT_MIN, 1, 1, nullptr);
         }},
        {"InflateRect",
         [&] {
             RECT r{0, 0, 1, 1};
             RECT s{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
             // Each edge is cut by itself. For r, left is 0 - INT_MAX, which fits; top is 0 -
             // INT_MIN, one more than INT_MAX, and is cut; right is 1 + INT_MAX and is cut; bottom
             // is INT_MIN + 1. For s, the left and right edges are already at the ends and stay,
             // while top and bottom move inward by 5.
             return InflateRect(&r, INT_MAX, INT_MIN) && r == RECT{-INT_MAX, INT_MAX, INT_MAX, INT_MIN + 1} &&
                    InflateRect(&s, 5, -5) && s == RECT{INT_MIN, INT_MIN + 5, INT_MAX, INT_MAX - 5};
         }},
        {"OffsetRect",
         [&] {
             RECT r{INT_MAX - 1, INT_MIN + 1, INT_MAX, 0};
             // Left, INT_MAX - 1 + 10, and right both end at INT_MAX, top stops at INT_MIN, and
             // bottom is 0 - 10. Cutting edge by edge does not keep the size: the width of 1
             // becomes 0.
             return OffsetRect(&r, 10, -10) && r == RECT{INT_MAX, INT_MIN, INT_MAX, -10};
         }},
        {"AdjustWindowRectEx",
         [&] {
             RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
             // The frame would push all four edges outward, but they are already at the ends, so
             // the call succeeds and changes nothing.
             return AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0) &&
                    r == RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
         }},
        {"a window at the ends of the range",
         [&] {
             // The left edge plus the width is INT_MIN + INT_MAX = -1, which fits, while the top
             // plus the height goes far past INT_MAX. The window must still be created with its
             // left edge before its right one, and a later move to a negative size must succeed
             // too.
             HWND w = CreateWindowEx(0, wintest::kRecording, "", WS_POPUP | WS_VISIBLE, INT_MIN, INT_MAX,
                                     INT_MAX, INT_MAX, nullptr, nullptr, nullptr, nullptr);
             RECT r;
             const bool ok = w && GetWindowRect(w, &r) && r.left < r.right &&
                             MoveWindow(w, INT_MAX, INT_MIN, -5, INT_MIN, TRUE);
             DestroyWindow(w);
             return ok;
         }},
        {"points mapped past the range",
         [&] {
             POINT a{INT_MAX, INT_MAX}, b{INT_MIN, INT_MIN}, c{INT_MAX, INT_MIN};
             // The child's origin is at (12, 12) on the screen: 10 from the window and 2 of its
             // own. So INT_MAX + 12 and INT_MIN - 12 are cut, while the y of c fits and becomes
             // INT_MIN + 12. The two coordinates of a point are treated separately.
             return ClientToScreen(child, &a) && a == POINT{INT_MAX, INT_MAX} && ScreenToClient(child, &b) &&
                    b == POINT{INT_MIN, INT_MIN} && MapWindowPoints(child, nullptr, &c, 1) != 0 &&
                    c == POINT{INT_MAX, INT_MIN + 12};
         }},
        {"a viewport and clip at the ends of the range",
         [&] {
             // The later cases draw into the same dc, so the origin and the clip changed here are
             // put back through this saved level, whether or not the checks passed.
             const int saved = SaveDC(dc);
             POINT old;
             RECT box;
             // The origin is set to the ends and then moved by the same amount again, so the sum
             // no longer fits. Drawing a line out there still succeeds, while SetPixel reports
             // CLR_INVALID for a point it cannot paint.
             const bool ok = SetViewportOrgEx(dc, INT_MAX, INT_MIN, &old) &&
                             OffsetViewportOrgEx(dc, INT_MAX, INT_MIN, &old) &&
                             IntersectClipRect(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX) != ERROR &&
                             GetClipBox(dc, &box) != ERROR && LineTo(dc, INT_MAX, INT_MIN) &&
                             SetPixel(dc, INT_MIN, INT_MAX, 0) == CLR_INVALID;
             RestoreDC(dc, saved);
             return ok;
         }},
        {"pens as wide as an int holds",
         [&] {
             HPEN wide = CreatePen(PS_SOLID, INT_MAX, RGB(9, 9, 9));
             HGDIOBJ old = SelectObject(dc, wide);
             // Half the pen's width has to be added around figures that already span the whole
             // range. Pixel (7, 7), the last of the 8 × 8 bitmap, must have the pen's colour, so
             // the huge stroke is really painted. The final small rectangle has a pen far wider
             // than itself.
             const bool ok = Ellipse(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX) &&
                             MoveToEx(dc, INT_MIN, 0, nullptr) && LineTo(dc, INT_MAX, 3) &&
                             GetPixel(dc, 7, 7) == RGB(9, 9, 9) &&
                             Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX) && Rectangle(dc, 1, 1, 5, 5);
             // The old pen is selected again before the wide one is deleted, so that dc does not
             // keep a deleted pen for the cases that follow.
             SelectObject(dc, old);
             DeleteObject(wide);
             return ok;
         }},
        {"blits of the whole range",
         [&] {
             // Negative sizes are valid for StretchBlt and PatBlt, so these succeed even with
             // INT_MIN, whose absolute value does not fit an int. TransparentBlt refuses a
             // negative width. Source and destination are the same DC.
             return StretchBlt(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, dc, INT_MAX, INT_MAX, INT_MIN, INT_MIN,
                               SRCCOPY) &&
                    !TransparentBlt(dc, 0, 0, INT_MIN, 2, dc, 0, 0, 2, 2, 0) &&
                    PatBlt(dc, INT_MAX, INT_MAX, INT_MIN, INT_MIN, BLACKNESS);
         }},
        {"fonts of every height and weight",
         [&] {
             // A negative height asks for a character height of its absolute value, which for
             // INT_MIN does not fit. Whatever is asked, the resulting font must be between 1 and
             // 4096 high.
             for (LONG v : {INT_MIN, -1, INT_MAX}) {
                 LOGFONT lf;
                 lf.lfHeight = v;
                 lf.lfWeight = v;
                 lf.lfWidth = v;
                 HFONT f = CreateFontIndirect(&lf);
                 HGDIOBJ old = SelectObject(dc, f);
                 TEXTMETRIC tm;
                 const bool ok =
                     f && old && GetTextMetrics(dc, &tm) && tm.tmHeight > 0 && tm.tmHeight <= 4096;
                 // The font is swapped out and deleted before the result is looked at, so an early
                 // return leaves dc without it.
                 SelectObject(dc, old);
                 DeleteObject(f);
                 if (!ok) return false;
             }
             return true;
         }},
        {"text at the ends of the range",
         [&] {
             // The width of this rectangle is INT_MAX - INT_MIN, about twice what an int holds.
             // Right alignment and word wrapping both work from that width, and the tab adds a
             // step of its own.
             RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
             return TextOut(dc, INT_MAX, INT_MIN, "far") &&
                    ExtTextOut(dc, INT_MIN, INT_MAX, ETO_OPAQUE | ETO_CLIPPED, &r, "far") &&
                    DrawText(dc, "a b\tc", &r, DT_WORDBREAK | DT_EXPANDTABS | DT_RIGHT) > 0;
         }},
        {"a timer of the longest interval",
         [&] { return SetTimer(window, 3, UINT_MAX, nullptr) == 3 && KillTimer(window, 3); }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

}  // namespace
