// tests/e2e/Xvfb.h
// An X server of the test's own, and what tests do with it: drive it with xdotool and read
// back what it shows.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "win/Surface.h"

namespace e2e {

// Starts `Xvfb` on the first free display from :90 up, waits until it accepts connections, and
// points DISPLAY (for this process and the programs it starts) at it; stops it when destroyed.
class Xvfb {
public:
    explicit Xvfb(int width = 1024, int height = 768);  // throws std::runtime_error when it cannot start
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& Display() const { return FDisplay; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
    std::string FPreviousDisplay;
    bool FHadDisplay = false;
};

// Runs a program found on PATH with the arguments and waits for it; its exit status, or -1
// when it did not exit normally. Throws when it cannot be started.
int Run(const std::vector<std::string>& command);
inline int Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return Run(args);
}

// A program started in the background, with its standard error kept; killed when destroyed if
// it is still running.
class Program {
public:
    explicit Program(const std::vector<std::string>& command);  // throws when it cannot start
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Its exit status once it has exited, -1 when it ended by a signal, -2 when still running
    // after `timeoutMs`.
    int Wait(int timeoutMs);
    const std::string& Errors();  // what it wrote to standard error so far

private:
    void ReadErrors(int timeoutMs);
    pid_t FPid = -1;
    int FErrors = -1;
    int FStatus = -2;
    std::string FErrorText;
};

// What the screen shows, read through a connection of its own: the whole root window, or the
// part `x, y, width, height` of it. Pixels are 0x00RRGGBB.
win::Framebuffer CaptureScreen();
win::Framebuffer CaptureScreen(int x, int y, int width, int height);

// Writes a capture of the whole screen to `path` (PNG); false when it cannot.
bool SaveScreenshot(const std::string& path);

// The mapped top-level window titled `title`, 0 when there is none; and where its client area
// stands on the screen.
unsigned long FindWindowByTitle(const std::string& title);
bool WindowOrigin(unsigned long window, int& x, int& y);

}  // namespace e2e
