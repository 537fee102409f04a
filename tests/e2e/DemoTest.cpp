// tests/e2e/DemoTest.cpp
// The demo as a new user meets it after `make run`: the memo's text in bold yellow on maroon,
// the font list with its TrueType marks, and a picked face applied to the memo at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Xvfb.h"

// Last: their macros (None, Bool) would rewrite names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr win::Pixel kMaroon = 0x800000;
constexpr win::Pixel kYellow = 0xFFFF00;
constexpr win::Pixel kGray = 0x808080;
constexpr win::Pixel kWhite = 0xFFFFFF;
constexpr win::Pixel kNavy = 0x000080;

// The memo's part of the client area: Panel1 starts at y = 41, its border is 8 pixels.
constexpr int kMemoLeft = 8, kMemoTop = 49, kMemoWidth = 515, kMemoHeight = 216;

// Waits, for a few seconds at most, until `done` holds; the screen is another process's.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 250; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

int Count(const win::Framebuffer& image, win::Pixel pixel) {
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) n += image.At(x, y) == pixel;
    return n;
}

// The sizes of the icon images that the window offers the window manager.
std::vector<int> IconSizes(unsigned long window) {
    std::vector<int> sizes;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return sizes;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i + 1 < count;) {
            const unsigned long w = values[i], h = values[i + 1];
            sizes.push_back(int(w));
            i += 2 + w * h;
        }
        XFree(data);
    }
    XCloseDisplay(display);
    return sizes;
}

std::string Output(const std::string& name) { return std::string(E2E_OUTPUT_DIR) + "/" + name; }

class DemoOnX11 : public testing::Test {
protected:
    e2e::Xvfb server;
    e2e::Program program{{FONTTEST_BINARY}};
    unsigned long form = 0;
    int x = 0, y = 0;  // the client area's origin on the screen

    void SetUp() override {
        ASSERT_TRUE(Eventually([&] { return (form = e2e::FindWindowByTitle("Form1")) != 0; }))
            << "no window titled Form1; the program said: " << program.Errors();
        ASSERT_TRUE(e2e::WindowOrigin(form, x, y));
    }
    win::Framebuffer Memo() {
        return e2e::CaptureScreen(x + kMemoLeft, y + kMemoTop, kMemoWidth, kMemoHeight);
    }
    void Click(int clientX, int clientY) {
        e2e::Xdotool({"mousemove", std::to_string(x + clientX), std::to_string(y + clientY)});
        e2e::Xdotool({"click", "1"});
    }
};

TEST_F(DemoOnX11, ShowsTheMemoAndAppliesAPickedFace) {
    // Bold yellow text on maroon, most of the memo being background.
    ASSERT_TRUE(Eventually([&] {
        const win::Framebuffer memo = Memo();
        return Count(memo, kMaroon) > kMemoWidth * kMemoHeight / 2 && Count(memo, kYellow) > 500;
    })) << program.Errors();
    EXPECT_TRUE(e2e::SaveScreenshot(Output("demo-start.png")));
    EXPECT_FALSE(IconSizes(form).empty()) << "the window shows no icon";
    const win::Framebuffer before = Memo();

    // The font combo at (8, 8) of the toolbar, 145 × 24: open its list.
    Click(8 + 60, 8 + 12);
    // The open list lies below the box, white where the toolbar and the memo were.
    const int listTop = 32, listHeight = 8 * 18 + 2;
    ASSERT_TRUE(Eventually([&] {
        const win::Framebuffer list = e2e::CaptureScreen(x + 40, y + listTop + 2, 80, listHeight - 4);
        return Count(list, kWhite) > 80 * (listHeight - 4) / 2;
    })) << "the list did not open";

    // A typed letter moves to the next face starting with it. The DejaVu faces are TrueType,
    // so before long a row of the open list carries the grey and black mark two pixels in.
    int selectedRow = -1;  // the highlighted row's top, in list coordinates
    auto selected = [&] {
        const win::Framebuffer list = e2e::CaptureScreen(x + 8, y + listTop, 120, listHeight);
        for (int row = 0; row < list.Height(); ++row)
            if (list.At(60, row) == kNavy) return row;
        return -1;
    };
    auto marked = [&] { return Count(e2e::CaptureScreen(x + 8, y + listTop, 16, listHeight), kGray) > 20; };
    bool mark = false;
    auto list = [&] { return e2e::CaptureScreen(x + 8, y + listTop, 145, listHeight); };
    for (int press = 0; press < 12 && !mark; ++press) {
        const win::Framebuffer shown = list();
        e2e::Xdotool({"key", "d"});
        Eventually([&] { return list() != shown; });
        mark = marked();
    }
    selectedRow = selected();
    ASSERT_TRUE(mark) << "no TrueType mark in the open list";
    ASSERT_GE(selectedRow, 0);
    EXPECT_TRUE(e2e::SaveScreenshot(Output("demo-font-list.png")));

    // Pick another row with the mouse: the list closes and the memo takes the face at once.
    const int pick = selectedRow >= 18 ? selectedRow - 18 + 9 : selectedRow + 18 + 9;
    Click(8 + 60, listTop + pick);
    ASSERT_TRUE(Eventually([&] { return Memo() != before; })) << "the memo did not change";
    const win::Framebuffer after = Memo();
    EXPECT_GT(Count(after, kMaroon), kMemoWidth * kMemoHeight / 2) << "the colours stay";
    EXPECT_GT(Count(after, kYellow), 500);
    EXPECT_TRUE(e2e::SaveScreenshot(Output("demo-face-picked.png")));
}

}  // namespace
