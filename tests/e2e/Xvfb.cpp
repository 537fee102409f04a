// tests/e2e/Xvfb.cpp
// Starting and stopping the test's X server, running helper programs, and screen captures.
#include "e2e/Xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace e2e {

namespace {

// Display numbers 90 to 189 are tried in turn, and the start timeout applies to each attempt
// separately.
constexpr int kFirstDisplay = 90;
constexpr int kDisplaysToTry = 100;
constexpr int kStartTimeoutMs = 10000;

// The display number the server wrote to `fd` once it accepts connections; -1 when it exited
// first (the number was taken), -2 when it said nothing in time.
int ReadDisplayNumber(int fd) {
    // The text is gathered across reads because a pipe may deliver the number in pieces: "9" and
    // then "0\n" must give 90, so parsing waits for the newline or the end of the stream.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return -2;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll both return here to the top of the loop, where the time
        // left decides whether to go on.
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // Zero bytes means every writing end is closed. This only works because the caller closes
        // its own copy first; a server that dies early is then noticed at once instead of after
        // the full timeout.
        if (n <= 0) return text.empty() ? -1 : std::atoi(text.c_str());
        text.append(buffer, std::size_t(n));
        if (text.find('\n') != std::string::npos) return std::atoi(text.c_str());
    }
}

// Ends a child and reaps it, so no zombie is left. The pid must be a child that has not been
// waited for yet, as a reaped number may already belong to another process.
void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {  // up to two seconds, then it is made to go
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        // Polling no descriptors is just a 10 ms sleep; 200 rounds make the two seconds.
        pollfd none{-1, 0, 0};
        poll(&none, 0, 10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The pointers lead into the strings of `command`, which must outlive the result and stay
// unchanged while it is used. The closing null is how execvp finds the end of the list.
std::vector<char*> Argv(std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (std::string& s : command) argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

Xvfb::Xvfb(int width, int height) {
    if (const char* previous = std::getenv("DISPLAY")) {
        FHadDisplay = true;
        FPreviousDisplay = previous;
    }
    for (int number = kFirstDisplay; number < kFirstDisplay + kDisplaysToTry; ++number) {
        const std::string name = std::to_string(number);
        // A lock file marks a number as in use, which saves starting a server only to see it fail.
        // Another server can still take the number after this check, so a failed start also moves
        // on to the next one.
        if (std::filesystem::exists(std::filesystem::path("/tmp") / (".X" + name + "-lock"))) continue;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("Xvfb: cannot make a pipe");
        // The helpers below open and close a connection per call, and -noreset keeps the server
        // from resetting when the last client leaves. The descriptor number passed last stays
        // valid in the child because fork keeps numbering.
        std::vector<std::string> command = {"Xvfb",
                                            std::string(":").append(name),
                                            "-screen",
                                            "0",
                                            std::to_string(width) + "x" + std::to_string(height) + "x24",
                                            "-nolisten",
                                            "tcp",
                                            "-noreset",
                                            "-displayfd",
                                            std::to_string(fds[1])};
        std::vector<char*> argv = Argv(command);
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("Xvfb: cannot fork");
        if (pid == 0) {
            fcntl(fds[1], F_SETFD, 0);  // the one descriptor the server keeps
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        // Without this the parent would itself hold the pipe open, and ReadDisplayNumber would
        // never see the end of the stream when the server exits.
        close(fds[1]);
        const int got = ReadDisplayNumber(fds[0]);
        close(fds[0]);
        if (got >= 0) {
            FPid = pid;
            FDisplay = std::string(":").append(std::to_string(got));
            setenv("DISPLAY", FDisplay.c_str(), 1);
            return;
        }
        // On -2 the server is still running and must be stopped before throwing; on -1 it has
        // closed the pipe and only needs reaping below.
        if (got == -2) {
            Stop(pid);
            throw std::runtime_error("Xvfb did not start within " + std::to_string(kStartTimeoutMs) + " ms");
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // 127 is what the child returns when execvp fails, so other numbers would fail too. Any
        // other status leads to the next number.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            throw std::runtime_error("Xvfb is not installed (scripts/install-deps installs it)");
    }
    throw std::runtime_error("Xvfb: no free display number from :90 on");
}

Xvfb::~Xvfb() {
    if (FPid > 0) Stop(FPid);
    if (FHadDisplay)
        setenv("DISPLAY", FPreviousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// Blocks without a time limit and returns the exit code, or -1 when a signal ended the program. A
// program that itself exits with 127 is reported as one that could not be run.
int Run(const std::vector<std::string>& command) {
    std::vector<std::string> copy = command;
    std::vector<char*> argv = Argv(copy);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot fork to run " + command.front());
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw std::runtime_error(command.front() + " could not be run (scripts/install-deps installs it)");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Program::Program(const std::vector<std::string>& command) {
    std::vector<std::string> copy = command;
    std::vector<char*> argv = Argv(copy);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for " + command.front());
    FPid = fork();
    if (FPid < 0) throw std::runtime_error("cannot fork to run " + command.front());
    if (FPid == 0) {
        // The duplicate on descriptor 2 does not inherit close-on-exec, so the program keeps it as
        // its error stream while both original pipe ends vanish at execvp.
        dup2(fds[1], 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    FErrors = fds[0];
    // ReadErrors reads until nothing is left; on a blocking descriptor that last read would hang
    // while the program is alive but silent.
    fcntl(FErrors, F_SETFL, O_NONBLOCK);
}

Program::~Program() {
    // An FStatus of -2 means the program has not been reaped; after a successful Wait its pid must
    // not be signalled again.
    if (FStatus == -2) Stop(FPid);
    if (FErrors >= 0) close(FErrors);
}

void Program::ReadErrors(int timeoutMs) {
    pollfd p{FErrors, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[512];
    ssize_t n;
    while ((n = read(FErrors, buffer, sizeof buffer)) > 0) FErrorText.append(buffer, std::size_t(n));
}

// Returns the exit code, -1 after death by signal, or -2 when time runs out, in which case it can
// be called again. A timeout of 0 still looks once. Once a status is stored, later calls skip
// waitpid and return it.
int Program::Wait(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (FStatus == -2) {
        int status = 0;
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // Reading while waiting also keeps the pipe from filling up, which would block a program
        // that writes many errors and stop it from ever exiting.
        ReadErrors(int(std::min<long>(left.count(), 10)));  // also the wait between looks
    }
    // Text written just before the exit stays in the pipe after the process is gone, so one last
    // read collects it.
    ReadErrors(0);
    return FStatus;
}

// The reference is to the member itself, so its text grows with later reads and it is valid only
// as long as the Program.
const std::string& Program::Errors() {
    ReadErrors(0);
    return FErrorText;
}

win::Framebuffer CaptureScreen() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display to capture it");
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    // Only the size was needed; the overload called next opens its own connection.
    XCloseDisplay(display);
    return CaptureScreen(0, 0, width, height);
}

// The null name makes Xlib use DISPLAY, which the Xvfb constructor points at the test server. The
// rectangle must lie inside the screen: otherwise XGetImage raises a BadMatch error, and Xlib's
// default handler ends the process.
win::Framebuffer CaptureScreen(int x, int y, int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display to capture it");
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(display);
        throw std::runtime_error("XGetImage of the screen failed");
    }
    win::Framebuffer out(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Coordinates count from the corner of the captured rectangle, so column 0, row 0 is
            // the screen's pixel (x, y).
            const unsigned long p = XGetPixel(image, column, row);
            // A depth-24 TrueColor screen, as the server is started: 0xRRGGBB already.
            out.At(column, row) = win::Pixel(p & 0xFFFFFF);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return out;
}

bool SaveScreenshot(const std::string& path) {
    std::error_code ignored;
    // The error code overload keeps a bare file name, whose parent path is empty, from throwing.
    // The capture below can still throw.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return win::WritePng(CaptureScreen(), path.c_str());
}

// Looks only at direct children of the root window, so a window reparented into a frame is not
// found by its own title. The title must match exactly, and 0 means no match or no display.
unsigned long FindWindowByTitle(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    // XQueryTree lists children from bottom to top, so of several viewable windows with the same
    // title the lowest one wins.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        char* name = nullptr;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    // Window ids belong to the server, not to the connection, so the result stays usable after the
    // close.
    return found;
}

bool WindowOrigin(unsigned long window, int& x, int& y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    Window child = 0;
    // Translating the window's own (0, 0) into root coordinates gives its position on screen even
    // when it is nested in other windows. `child` is only there because the call requires it.
    const bool ok = XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XCloseDisplay(display);
    return ok;
}

}  // namespace e2e
