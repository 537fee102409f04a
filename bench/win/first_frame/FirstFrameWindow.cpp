// bench/win/first_frame/FirstFrameWindow.cpp
// The smallest real program: one window, painted one colour, then an ordinary message loop.
// The first-frame benchmark starts it and watches the screen for that colour.
//   first_frame_window RRGGBB
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "win/System.h"
#include "win/Windows.h"

namespace {

// Holds the fill colour that main reads from the command line before the window exists and that
// WindowProc uses at each WM_PAINT. Destroying the window posts the quit message, which makes
// GetMessage return 0 and ends the loop.
COLORREF gColour = RGB(192, 192, 192);

LRESULT WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            HBRUSH brush = CreateSolidBrush(gColour);
            FillRect(dc, &ps.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(w, &ps);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(w, msg, wp, lp);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const unsigned long rgb = std::strtoul(argv[1], nullptr, 16);
        // COLORREF keeps red in its low byte, so the RRGGBB number is taken apart first: 3060A0
        // becomes red 30, green 60, blue A0, stored as 00A06030.
        gColour = RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb));
    }
    try {
        // The peer goes in before any window call; if that throws, the program reports it and
        // exits with 1.
        win::InstallPeer(win::peer::MakeX11Peer());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "first_frame_window: %s\n", e.what());
        return 1;
    }
    WNDCLASS wc;
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = "FirstFrame";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "FirstFrame", "first frame", WS_OVERLAPPEDWINDOW, 100, 100, 539, 328, nullptr,
                            nullptr, HInstance, nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}
