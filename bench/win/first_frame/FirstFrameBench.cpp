// bench/win/first_frame/FirstFrameBench.cpp
// Start-up as a person sees it: from exec of a one-window program to its painted frame on the
// screen of an Xvfb of our own, watched from outside through a connection of the benchmark's.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "e2e/Xvfb.h"

// Last: Xlib's macros would rewrite names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A point inside the window's client area (the programs ask for 539 × 328 at 100, 100).
constexpr int kProbeX = 100 + 539 / 2;
constexpr int kProbeY = 100 + 328 / 2;
constexpr double kGiveUpSeconds = 5.0;

class Screen {
public:
    Screen() : FDisplay(XOpenDisplay(nullptr)) {
        if (!FDisplay) throw std::runtime_error("the benchmark cannot open its Xvfb");
    }
    ~Screen() { XCloseDisplay(FDisplay); }
    unsigned long PixelAtProbe() const {
        XImage* image =
            XGetImage(FDisplay, DefaultRootWindow(FDisplay), kProbeX, kProbeY, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }

private:
    Display* FDisplay;
};

pid_t Start(const char* program, const char* colour) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, colour, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Polls the screen until it shows `rgb` at the probe (or stops showing it); false after kGiveUpSeconds.
bool WaitFor(const Screen& screen, unsigned long rgb, bool shown) {
    const auto start = std::chrono::steady_clock::now();
    while ((screen.PixelAtProbe() == rgb) != shown)
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kGiveUpSeconds)
            return false;
    return true;
}

void ExecToFirstFrame(benchmark::State& state, const char* program) {
    e2e::Xvfb server;
    Screen screen;
    // Two colours in turn, so that a frame left from the run before is never taken for this one.
    const char* colours[] = {"C0C0C0", "3060A0"};
    const unsigned long values[] = {0xC0C0C0, 0x3060A0};
    int turn = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = Start(program, colours[turn]);
        const bool shown = WaitFor(screen, values[turn], true);
        const auto end = std::chrono::steady_clock::now();
        Stop(child);
        if (!shown) {
            state.SkipWithError("the window's first frame never appeared on the screen");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        WaitFor(screen, values[turn], false);  // its window is gone before the next one starts
        turn ^= 1;
    }
}

void BM_ExecToFirstFrame(benchmark::State& state) {
    ExecToFirstFrame(state, FIRST_FRAME_WINDOW);
    state.SetLabel("one window through our Windows layer; target: under 15 ms");
}
BENCHMARK(BM_ExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_BareXlibExecToFirstFrame(benchmark::State& state) {
    ExecToFirstFrame(state, BARE_XLIB_WINDOW);
    state.SetLabel("the same window with Xlib alone, for comparison");
}
BENCHMARK(BM_BareXlibExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
