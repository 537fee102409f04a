// bench/win/first_frame/BareXlibWindow.cpp
// The yardstick for start-up: a window made with nothing but Xlib, filled one colour on its
// first exposure. The benchmark times it the same way as our own program.
//   bare_xlib_window RRGGBB
#include <X11/Xlib.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const unsigned long rgb = argc > 1 ? std::strtoul(argv[1], nullptr, 16) : 0xC0C0C0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    Window w = XCreateSimpleWindow(display, RootWindow(display, screen), 104, 123, 531, 301, 0, 0, 0);
    XSelectInput(display, w, ExposureMask);
    XMapWindow(display, w);
    GC gc = XCreateGC(display, w, 0, nullptr);
    XSetForeground(display, gc, rgb);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == Expose) {
            XFillRectangle(display, w, gc, 0, 0, 531, 301);
            XFlush(display);
        }
    }
}
