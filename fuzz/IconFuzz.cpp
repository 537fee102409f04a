// fuzz/IconFuzz.cpp
// Feeds arbitrary bytes to LoadIcon as an icon resource. Malformed data must give no icon; an
// icon that loads must reach a window on the headless screen and destroy exactly once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "win/Resources.h"
#include "win/System.h"
#include "win/Windows.h"
#include "win/peer/Peer.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz_icon: %s\n", what);
    std::abort();
}

LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// One headless screen and one top-level window for the whole run.
HWND Window() {
    static const HWND window = [] {
        win::InstallPeer(win::peer::MakeHeadlessPeer({320, 240}));
        WNDCLASS wc;
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "FuzzIcon";
        RegisterClass(&wc);
        return CreateWindowEx(0, "FuzzIcon", "icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 64, 64, nullptr,
                              nullptr, HInstance, nullptr);
    }();
    return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HWND w = Window();
    if (!w) Broken("no window on the headless screen");
    win::RegisterResource("FUZZ", RT_ICON, std::span<const std::uint8_t>(data, size));
    HICON icon = LoadIcon(HInstance, "fuzz");
    win::UnregisterResource("FUZZ", RT_ICON);
    if (!icon) return 0;
    SendMessage(w, WM_SETICON, 0, LPARAM(icon));
    if (SendMessage(w, WM_SETICON, 0, 0) != LPARAM(icon)) Broken("the window lost its icon");
    if (DestroyIcon(icon) != TRUE) Broken("a loaded icon did not destroy");
    if (DestroyIcon(icon) != FALSE) Broken("an icon destroyed twice");
    return 0;
}
