// tests/e2e/StdCtrlsTest.cpp
// The combo box and the memo in real windows: a list opened and picked from with the mouse,
// text typed into the memo with the keyboard, all through xdotool and read back from the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "e2e/Xvfb.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "win/System.h"

namespace {

// Handles what arrives until `done` holds, for three seconds at most.
bool PumpUntil(const std::function<bool()>& done) {
    // Each round handles the waiting messages and flushes the windows before it checks, so `done`
    // sees the effect of what has just arrived.
    for (int i = 0; i < 300; ++i) {
        Application->ProcessMessages();
        FlushWindows();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, because the state may have changed while the loop slept.
    return done();
}

// Takes a screen point, so callers convert with ClientToScreen first. The click is a second
// xdotool run and lands where the first one left the pointer.
void ClickAt(TPoint screen) {
    e2e::Xdotool({"mousemove", std::to_string(screen.x), std::to_string(screen.y)});
    e2e::Xdotool({"click", "1"});
}

int CountDark(const win::Framebuffer& image) {
    int n = 0;
    // The mask drops the byte above the 24 colour bits. Black text counts; 0x404040 itself and
    // white paper do not.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) n += (image.At(x, y) & 0xFFFFFF) < 0x404040;
    return n;
}

class StdCtrlsOnX11 : public testing::Test {
protected:
    // A member, so it is built before the constructor's body makes the X11 peer, and it is
    // destroyed only after the destructor's body has shut that peer down.
    e2e::Xvfb server;
    StdCtrlsOnX11() {
        win::InstallPeer(win::peer::MakeX11Peer());
        InitApplication();
    }
    // Undoes the constructor in reverse: the application goes while the peer it was started on is
    // still installed.
    ~StdCtrlsOnX11() override {
        DoneApplication();
        win::ShutdownPeer();
    }
};

TEST_F(StdCtrlsOnX11, PickFromTheListWithTheMouseAndTypeIntoTheMemo) {
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 360, 260);
    form->SetCaption("StdCtrls");
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(8, 8, 145, 25);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"Arial", "Courier", "Helvetica", "Times"}) combo->Items()->Add(s);
    combo->SetItemIndex(0);
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(8, 40, 300, 150);
    int changes = 0;
    // Attached after SetItemIndex(0), so that the initial selection cannot add to the count.
    combo->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    const TPoint origin = form->ClientToScreen(TPoint{0, 0});
    // The point (20, 100) of the client area lies inside the memo, which spans 8 to 308 across and
    // 40 to 190 down, so white there means that its paper is painted.
    ASSERT_TRUE(PumpUntil([&] {
        return e2e::CaptureScreen(origin.x + 20, origin.y + 100, 1, 1).At(0, 0) == 0xFFFFFFu;
    })) << "the form never showed";

    ClickAt(combo->ClientToScreen(TPoint{combo->Width() - 10, combo->Height() / 2}));
    ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown(); })) << "the list did not open";
    // Rows count from zero, so two item heights below the top of the list is the third item,
    // "Helvetica"; the 8 more pixels lead into the row.
    const TPoint row2 =
        combo->ClientToScreen(TPoint{combo->Width() - 30, combo->Height() + 1 + 2 * combo->ItemHeight() + 8});
    ASSERT_TRUE(PumpUntil([&] { return e2e::CaptureScreen(row2.x, row2.y, 1, 1).At(0, 0) == 0xFFFFFFu; }))
        << "the open list is not on the screen";
    ClickAt(row2);
    ASSERT_TRUE(PumpUntil([&] { return !combo->DroppedDown(); }));
    EXPECT_EQ(combo->Text(), "Helvetica");
    // One pick must fire OnChange exactly once, not once for the press and again for the closing
    // list.
    EXPECT_EQ(changes, 1);

    // The picture to compare with, taken before anything is typed.
    const win::Framebuffer emptyMemo =
        e2e::CaptureScreen(origin.x + memo->Left(), origin.y + memo->Top(), memo->Width(), memo->Height());
    ClickAt(memo->ClientToScreen(TPoint{50, 50}));
    // Typed keys go to whatever has the focus, so without this wait the first letters could be
    // lost.
    ASSERT_TRUE(PumpUntil([&] { return memo->Focused(); }));
    e2e::Xdotool({"type", "--delay", "20", "Hello memo"});
    e2e::Xdotool({"key", "Return"});
    e2e::Xdotool({"type", "--delay", "20", "second line"});
    // The Return key shows up in the text as the pair \r\n.
    ASSERT_TRUE(PumpUntil([&] { return memo->GetText() == "Hello memo\r\nsecond line"; })) << memo->GetText();
    // A condition that is true at once ends PumpUntil after its first round, so this is ten rounds
    // of handling and flushing without a sleep.
    for (int i = 0; i < 10; ++i) PumpUntil([] { return true; });  // the last frames reach the screen
    const win::Framebuffer typedMemo =
        e2e::CaptureScreen(origin.x + memo->Left(), origin.y + memo->Top(), memo->Width(), memo->Height());
    // Compared with the empty memo rather than with zero, so dark pixels of the border count on
    // both sides and cancel out.
    EXPECT_GT(CountDark(typedMemo), CountDark(emptyMemo) + 100) << "the typed text shows";
    EXPECT_EQ(typedMemo.At(memo->Width() / 2, memo->Height() - 20), 0xFFFFFFu)
        << "white paper below the text";
    EXPECT_TRUE(e2e::SaveScreenshot(std::string(E2E_OUTPUT_DIR) + "/stdctrls.png"));
}

}  // namespace
