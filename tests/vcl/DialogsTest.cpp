// tests/vcl/DialogsTest.cpp
// The message dialog: its caption, icon, buttons and place on the screen, and which result the
// keys and buttons give inside its modal loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/HeadlessApp.h"
#include "vcl/Button.h"
#include "vcl/Dialogs.h"

namespace {

// Injects `press` once, the first time the modal loop waits.
void ScriptOnce(HeadlessApp& app, std::function<void()> press) {
    // The idle handler outlives this call and may be copied, so the flag is on the heap and
    // shared: every copy sees the same value.
    auto done = std::make_shared<bool>(false);
    app.WhenIdle([done, press] {
        // The flag is set before the press runs, so an idle call nested inside the press stops
        // here instead of pressing a second time.
        if (*done) return;
        *done = true;
        press();
    });
}

// Sends the key down and up through the peer without naming a window, so a test sees where the
// modal loop takes the key.
void PressKey(HeadlessApp& app, int vk) {
    app.Peer().InjectKey(vk, true);
    app.Peer().InjectKey(vk, false);
}

// Walks the form's direct children in their Controls order and skips what is not a TButton, such
// as the icon or text, so the result also fixes the order of the buttons.
std::vector<std::string> ButtonCaptions(TForm& form) {
    std::vector<std::string> captions;
    for (int i = 0; i < form.ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(form.Controls(i))) captions.push_back(b->Caption());
    return captions;
}

TEST(MessageDlg, ReturnsOkAfterEnterInsideItsModalLoop) {
    HeadlessApp app;
    TForm& owner = app.NewForm({10, 10, 310, 210});
    owner.Show();
    app.ProcessMessages();
    std::string caption;
    bool ownerEnabled = true;
    // The script has to be in place before MessageDlg is called, because that call does not return
    // until a key or button closes the dialog.
    ScriptOnce(app, [&] {
        // With no active form the caption stays empty, so the comparison below fails instead of a
        // null pointer being followed.
        caption = Screen->ActiveForm() ? Screen->ActiveForm()->Caption() : "";
        // Read while the loop runs, as the owner is enabled again afterwards. The variable starts
        // as true, so a script that never ran fails the test too.
        ownerEnabled = IsWindowEnabled(owner.Handle()) != FALSE;
        PressKey(app, VK_RETURN);
    });
    EXPECT_EQ(MessageDlg("Font point size must be in the range 1..999", mtError, TMsgDlgButtons{mbOK}, 0),
              mrOk);
    EXPECT_EQ(caption, "Error");
    EXPECT_FALSE(ownerEnabled) << "the other forms take no input while it is shown";
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
}

struct KeyCase {
    const char* name;
    TMsgDlgButtons buttons;
    int key;
    int want;
};
// The Escape rows fix an order of preference: Cancel if present, else No, else the single OK.
const KeyCase kKeys[] = {
    {"Space presses the default OK", {mbOK}, VK_SPACE, mrOk},
    {"Escape closes a single OK with OK", {mbOK}, VK_ESCAPE, mrOk},
    {"Escape is Cancel when there is one", {mbYes, mbNo, mbCancel}, VK_ESCAPE, mrCancel},
    {"Escape is No without Cancel", {mbYes, mbNo}, VK_ESCAPE, mrNo},
    {"Enter takes Yes without OK", {mbYes, mbNo}, VK_RETURN, mrYes},
};

TEST(MessageDlg, KeysCloseWithTheButtonsResult) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        // Each row gets its own app, so no idle script or dialog of the row before is left over.
        HeadlessApp app;
        ScriptOnce(app, [&] { PressKey(app, c.key); });
        EXPECT_EQ(MessageDlg("Question?", mtConfirmation, c.buttons, 0), c.want);
    }
}

TEST(MessageDlg, ClickingAButtonClosesWithItsResult) {
    HeadlessApp app;
    // The caller owns the dialog that is returned. It is declared after the app and so is
    // destroyed before it.
    std::unique_ptr<TForm> dialog(
        CreateMessageDialog("Save?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}));
    TButton* no = nullptr;
    // The button is found by its modal result, so the test does not depend on its caption or
    // position.
    for (int i = 0; i < dialog->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(dialog->Controls(i)); b && b->ModalResult() == mrNo) no = b;
    ASSERT_NE(no, nullptr);
    ScriptOnce(app, [&] {
        // Converted inside the loop, when the dialog is showing at its final place on the screen.
        // The mouse takes screen coordinates.
        const TPoint p = no->ClientToScreen(TPoint{10, 10});
        app.Peer().InjectMouseMove(p);
        app.Peer().InjectButton(win::peer::Button::Left, true);
        app.Peer().InjectButton(win::peer::Button::Left, false);
    });
    EXPECT_EQ(dialog->ShowModal(), mrNo);
}

struct KindCase {
    TMsgDlgType type;
    const char* caption;
};
const KindCase kKinds[] = {
    {mtError, "Error"}, {mtWarning, "Warning"}, {mtInformation, "Information"}, {mtConfirmation, "Confirm"}};

TEST(MessageDlg, CaptionButtonsAndPlaceOnTheScreen) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.caption);
        HeadlessApp app;
        std::unique_ptr<TForm> dialog(CreateMessageDialog(
            "A message that is long enough to be wrapped onto more than one line of the dialog", k.type,
            TMsgDlgButtons{mbOK, mbCancel, mbHelp}));
        EXPECT_EQ(dialog->Caption(), k.caption);
        EXPECT_EQ(dialog->BorderStyle(), bsDialog);
        EXPECT_EQ(ButtonCaptions(*dialog), (std::vector<std::string>{"&OK", "Cancel", "&Help"}));
        dialog->Show();
        app.ProcessMessages();
        const TRect r = dialog->BoundsRect();
        // 512, 384 is the middle of a 1024 x 768 screen. One pixel of slack covers an odd width or
        // height: edges 400 and 625 give 1025 / 2 = 512.
        EXPECT_LE(std::abs((r.left + r.right) / 2 - 512), 1);
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - 384), 1);
    }
}

TEST(MessageDlg, ErrorShowsTheStopIcon) {
    HeadlessApp app;
    std::unique_ptr<TForm> dialog(CreateMessageDialog("Stop", mtError, TMsgDlgButtons{mbOK}));
    dialog->Show();
    const win::Framebuffer shot = app.Snapshot(*dialog);
    // The icon's square starts 12 pixels in: red disc, white cross through its middle.
    EXPECT_EQ(shot.At(12 + 16, 12 + 3), 0xFF0000u);
    // 16 pixels in from both edges of the icon is where the arms of the cross meet. Pixels here
    // hold red in the high byte, unlike a COLORREF.
    EXPECT_EQ(shot.At(12 + 16, 12 + 16), 0xFFFFFFu);
    // On the same middle row but only 4 pixels in, the disc shows beside the cross.
    EXPECT_EQ(shot.At(12 + 4, 12 + 16), 0xFF0000u);
}

TEST(MessageDlg, UnhandledErrorsOfTheLoopShowAnErrorDialog) {
    HeadlessApp app;
    RegisterDialogsClasses();
    std::string caption;
    ScriptOnce(app, [&] {
        caption = Screen->ActiveForm() ? Screen->ActiveForm()->Caption() : "";
        PressKey(app, VK_RETURN);
    });
    // The exception is passed in directly, without a throw. The call shows its dialog modally, so
    // the script above must already be set.
    Application->ShowException(Exception("'abc' is not a valid integer value"));
    EXPECT_EQ(caption, "Error");
}

}  // namespace
