// tests/e2e/WindowTest.cpp
// The Windows layer on real X windows, and the program itself, as a person meets them: under
// an Xvfb of the test's own, typed at with xdotool, checked on screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "e2e/Xvfb.h"
#include "win/System.h"
#include "win/Windows.h"

// Last: their macros (None, CursorShape) would rewrite names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr win::Pixel kGreyPixel = 0x00C0C0C0;

LRESULT GreyWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HBRUSH brush = CreateSolidBrush(kGrey);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, msg, wp, lp);
}

class WindowOnX11 : public testing::Test {
protected:
    e2e::Xvfb server;
    WindowOnX11() { win::InstallPeer(win::peer::MakeX11Peer()); }
    ~WindowOnX11() override { win::ShutdownPeer(); }

    HWND OpenGreyWindow(int x, int y, int width, int height) {
        WNDCLASS wc;
        wc.lpfnWndProc = GreyWindowProc;
        wc.lpszClassName = "E2EGrey";
        RegisterClass(&wc);  // FALSE the second time in a process: the class is there already
        HWND w = CreateWindowEx(0, "E2EGrey", "e2e", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                                nullptr, HInstance, nullptr);
        ShowWindow(w, SW_SHOWNORMAL);
        return w;
    }
    // Runs the message loop until `done` holds, for three seconds at most. A timer makes
    // GetMessage come back even when nothing else happens.
    bool LoopUntil(HWND w, const std::function<bool()>& done) {
        SetTimer(w, 1, 20, nullptr);
        const DWORD end = GetTickCount() + 3000;
        MSG msg;
        bool ok = true;
        while (!done()) {
            if (GetTickCount() >= end || !GetMessage(&msg, nullptr, 0, 0)) {
                ok = false;
                break;
            }
            DispatchMessage(&msg);
        }
        KillTimer(w, 1);
        return ok;
    }
    static bool ScreenShows(POINT p, win::Pixel colour) {
        return e2e::CaptureScreen(p.x, p.y, 1, 1).At(0, 0) == colour;
    }
    static POINT ClientCentre(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        POINT p{r.right / 2, r.bottom / 2};
        ClientToScreen(w, &p);
        return p;
    }
};

TEST_F(WindowOnX11, CapsLockFromAnotherProgramShowsAtTheNextMessage) {
    HWND w = OpenGreyWindow(100, 100, 320, 200);
    ASSERT_TRUE(LoopUntil(w, [&] { return ScreenShows(ClientCentre(w), kGreyPixel); }))
        << "the window never showed";

    BYTE before[256];
    GetKeyboardState(before);
    ASSERT_EQ(e2e::Xdotool({"key", "Caps_Lock"}), 0);
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    BYTE after[256];
    GetKeyboardState(after);
    EXPECT_NE(after[VK_CAPITAL] & 1, before[VK_CAPITAL] & 1) << "at the next message, whichever it is";
    EXPECT_EQ(after[VK_NUMLOCK] & 1, before[VK_NUMLOCK] & 1);

    const std::string shot = std::string(E2E_OUTPUT_DIR) + "/grey-window.png";
    ASSERT_TRUE(e2e::SaveScreenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

TEST_F(WindowOnX11, ClientAreaLandsWhereTheWindowLayerPutsIt) {
    HWND w = OpenGreyWindow(200, 150, 300, 200);
    ASSERT_TRUE(LoopUntil(w, [&] { return ScreenShows(ClientCentre(w), kGreyPixel); }));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    RECT client;
    GetClientRect(w, &client);
    const win::Framebuffer shown =
        e2e::CaptureScreen(origin.x - 1, origin.y - 1, client.right + 2, client.bottom + 2);
    EXPECT_EQ(shown.At(1, 1), kGreyPixel) << "the client area's first pixel";
    EXPECT_EQ(shown.At(client.right, client.bottom), kGreyPixel) << "its last pixel";
    EXPECT_NE(shown.At(0, 0), kGreyPixel) << "outside it, above and to the left";
    EXPECT_NE(shown.At(client.right + 1, client.bottom + 1), kGreyPixel) << "outside, below and to the right";
}

// The program as `make run` starts it.
class ProgramOnX11 : public testing::Test {
protected:
    e2e::Xvfb server;
};

TEST_F(ProgramOnX11, OpensItsWindowAndQuitsWhenClosed) {
    e2e::Program program({FONTTEST_BINARY});
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window form = 0;
    for (int i = 0; i < 300 && !form && program.Wait(10) == -2; ++i) form = e2e::FindWindowByTitle("Form1");
    ASSERT_NE(form, 0u) << "no window titled Form1; the program said: " << program.Errors();

    // Its face is painted: the form's light grey, a few pixels into the client area.
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, form, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    bool painted = false;
    for (int i = 0; i < 300 && !painted; ++i)
        painted = e2e::CaptureScreen(x + 4, y + 4, 1, 1).At(0, 0) == kGreyPixel;
    EXPECT_TRUE(painted);
    EXPECT_TRUE(e2e::SaveScreenshot(std::string(E2E_OUTPUT_DIR) + "/fonttest.png"));

    // What a window manager sends when the user closes the window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = form;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, form, False, NoEventMask, &close);
    XFlush(display);
    EXPECT_EQ(program.Wait(5000), 0) << program.Errors();
    XCloseDisplay(display);
}

TEST(ProgramWithoutDisplay, FailsAtOnceNamingDisplay) {
    const char* saved = std::getenv("DISPLAY");
    const std::string previous = saved ? saved : "";
    unsetenv("DISPLAY");
    e2e::Program program({FONTTEST_BINARY});
    const int status = program.Wait(5000);
    if (saved) setenv("DISPLAY", previous.c_str(), 1);
    EXPECT_EQ(status, 1);
    EXPECT_NE(program.Errors().find("DISPLAY"), std::string::npos) << program.Errors();
}

}  // namespace
