// tests/e2e/VclFormTest.cpp
// The fixture form read from its form resource, in a real window under an Xvfb of the test's
// own: where it opens, what the screen shows, and a speed button clicked with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "e2e/Xvfb.h"
#include "support/FixtureForm.h"
#include "win/System.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Handles what arrives until `done` holds, for three seconds at most.
bool PumpUntil(const std::function<bool()>& done) {
    // Messages are handled and windows flushed before every check, so a condition that reads the
    // screen sees the latest painting.
    for (int i = 0; i < 300; ++i) {
        Application->ProcessMessages();
        FlushWindows();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class VclFormOnX11 : public testing::Test {
protected:
    // Built before the constructor's body makes the peer, which needs a running server, and
    // destroyed after the destructor's body has shut the peer down.
    e2e::Xvfb server;
    VclFormOnX11() {
        win::InstallPeer(win::peer::MakeX11Peer());
        InitApplication();
    }
    // The reverse of the constructor: the application is taken down before the peer under it.
    ~VclFormOnX11() override {
        DoneApplication();
        win::ShutdownPeer();
    }
    // The screen's colour at a point of `control`'s client area.
    static COLORREF ScreenColor(const TControl& control, TPoint at) {
        const TPoint screen = control.ClientToScreen(at);
        // Every call takes a fresh one-pixel picture, so it can be polled. The pixel is converted
        // to a COLORREF to be comparable with the RGB constants above.
        return win::ColorRefFromPixel(e2e::CaptureScreen(screen.x, screen.y, 1, 1).At(0, 0));
    }
};

TEST_F(VclFormOnX11, OpensPaintsAndTakesAClickOnASpeedButton) {
    TFixtureForm* form = nullptr;
    // Sets `form` through the reference; the pointer is null until then.
    Application->CreateForm(form);
    form->Show();
    unsigned long window = 0;
    // The assignment inside the condition keeps the id once the title is found; 0 means that no
    // such window exists yet.
    ASSERT_TRUE(PumpUntil([&] { return (window = e2e::FindWindowByTitle("Fixture form")) != 0; }))
        << "the form's window was never mapped";
    TPoint origin;
    ASSERT_TRUE(e2e::WindowOrigin(window, origin.x, origin.y));
    // Compares two independent answers: the position read from the X server and the one that the
    // form works out for itself.
    EXPECT_EQ(origin, form->ClientOrigin()) << "the real client area stands where the form thinks";
    // The only wait for painting: the points in the table below are then read once each, without
    // another wait.
    ASSERT_TRUE(PumpUntil([&] {
        return ScreenColor(*form->Swatch, {32, 56}) == kRed;
    })) << "the red circle never reached the screen";

    // Points are in each control's own client coordinates. A raised panel is light at the top and
    // left and dark at the bottom and right; a sunken one has shadow on top instead.
    struct {
        const char* what;
        const TControl* control;
        TPoint at;
        COLORREF want;
    } const pixels[] = {
        {"toolbar highlight on top", form->Toolbar, {165, 0}, kWhite},
        {"toolbar highlight at the left", form->Toolbar, {0, 20}, kWhite},
        {"toolbar shadow at the bottom", form->Toolbar, {165, 40}, kShadow},
        {"toolbar shadow at the right", form->Toolbar, {330, 20}, kShadow},
        {"status panel sunken: shadow on top", form->Status, {100, 0}, kShadow},
        {"the panel's colour in the shape's corner", form->Swatch, {2, 26}, kFace},
    };
    // EXPECT rather than ASSERT, so one wrong pixel does not hide the others; `what` names the one
    // that failed.
    for (const auto& p : pixels) EXPECT_EQ(ScreenColor(*p.control, p.at), p.want) << p.what;

    TSpeedButton& right = *form->AlignRight;
    // The middle of the button, in screen coordinates, because xdotool moves the pointer over the
    // whole screen.
    const TPoint target = right.ClientToScreen(TPoint{right.Width() / 2, right.Height() / 2});
    e2e::Xdotool({"mousemove", std::to_string(target.x), std::to_string(target.y)});
    e2e::Xdotool({"click", "1"});
    ASSERT_TRUE(PumpUntil([&] { return right.Down(); })) << "the click never reached the speed button";
    EXPECT_FALSE(form->AlignLeft->Down()) << "the group's other button comes up";
    // Comparing the whole log also catches a click that is reported twice or by another button.
    EXPECT_EQ(form->log, (std::vector<std::string>{"click AlignRight down"}));
    // Ten rounds without a sleep, as the condition holds at once; they push out pending painting
    // before the screenshot.
    for (int i = 0; i < 10; ++i) PumpUntil([] { return true; });  // the last frames reach the screen
    EXPECT_TRUE(e2e::SaveScreenshot(std::string(E2E_OUTPUT_DIR) + "/fixture-form.png"));
}

}  // namespace
