// tests/vcl/ApplicationTest.cpp
// The application's loop: Run until the main form closes, OnMessage for the main and modal
// loops, and errors of handlers that end at their message.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "support/HeadlessApp.h"

namespace {

// These numbers start at WM_APP, the range Windows leaves to applications, so no system message
// can be mistaken for them. TMainForm acts on WM_OPEN_DIALOG and WM_FAIL; WM_IN_DIALOG has no
// handler and serves only as a mark to look for in what OnMessage saw.
constexpr UINT WM_OPEN_DIALOG = WM_APP + 1;
constexpr UINT WM_IN_DIALOG = WM_APP + 2;
constexpr UINT WM_FAIL = WM_APP + 3;

// Turns posted messages into the two situations the loop has to cope with: a modal loop nested
// inside a handler, and an exception leaving a handler.
class TMainForm : public TForm {
public:
    using TForm::TForm;
    // Set by the test and not owned here. While it is null, WM_OPEN_DIALOG goes to TForm::WndProc
    // like any other message.
    TForm* dialog = nullptr;
    int failures = 0;
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_OPEN_DIALOG && dialog != nullptr) {
            // Returns only when the dialog has closed, so this call stays on the stack while the
            // modal loop fetches the messages that follow.
            dialog->ShowModal();
            return;
        }
        if (m.Msg == WM_FAIL) {
            // Counted before the throw, so the number shows how often the message was dispatched
            // even though the handler never finishes.
            ++failures;
            throw EConvertError("'x' is not a valid integer value");
        }
        TForm::WndProc(m);
    }
};

bool Contains(const std::vector<UINT>& list, UINT msg) {
    return std::find(list.begin(), list.end(), msg) != list.end();
}

TEST(ApplicationRun, ShowsTheMainFormAndReturnsWhenItIsClosed) {
    HeadlessApp app;
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    int shows = 0;
    main->OnShow = [&](TObject*) { ++shows; };
    // Run does not return before the form closes, so the step that closes it has to be registered
    // first.
    app.WhenIdle([&] { main->Close(); });
    Application->Run();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->MainForm(), main);
}

TEST(ApplicationRun, OnMessageSeesTheMainAndTheModalLoops) {
    HeadlessApp app;
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    TForm& dialog = app.NewForm({20, 20, 120, 80});
    main->dialog = &dialog;
    std::vector<UINT> seen;
    // The handled flag is left alone, so each message is logged and still dispatched.
    Application->OnMessage = [&](TMsg& msg, bool&) { seen.push_back(msg.message); };
    int step = 0;
    app.WhenIdle([&] {
        // One step for each idle moment. Step 0 makes the main form enter ShowModal, so steps 1
        // and 2 run while the modal loop is waiting; after the dialog closes, the main loop idles
        // again and the default step closes the form.
        switch (step++) {
            case 0:
                PostMessage(main->Handle(), WM_OPEN_DIALOG, 0, 0);
                break;
            case 1:
                PostMessage(dialog.Handle(), WM_IN_DIALOG, 0, 0);
                break;
            case 2:
                dialog.Close();
                break;
            default:
                main->Close();
                break;
        }
    });
    Application->Run();
    EXPECT_TRUE(Contains(seen, WM_OPEN_DIALOG)) << "main loop";
    EXPECT_TRUE(Contains(seen, WM_IN_DIALOG)) << "modal loop";
    EXPECT_FALSE(Contains(seen, WM_QUIT));
    // Steps 0 to 3 leave the counter at 4; further idle calls before the end are allowed.
    EXPECT_GE(step, 4);
}

TEST(ApplicationRun, AnErrorOfTheIdleStepIsShownAndTheLoopGoesOn) {
    HeadlessApp app;
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    std::vector<std::string> shown;
    // The hook is global and the lambda refers to a local vector, so the old value is put back
    // before the vector goes out of scope.
    auto saved = ShowExceptionHook;
    ShowExceptionHook = [&](const std::string& message) { shown.push_back(message); };
    int idles = 0;
    Application->OnIdle = [&](TObject*) {
        // Only the first call throws. A count of two or more therefore proves that the loop called
        // OnIdle again after the error.
        if (idles++ == 0) throw EConvertError("idle failed");
    };
    app.WhenIdle([&] { main->Close(); });
    Application->Run();
    ShowExceptionHook = saved;
    // The text shown ends in a full stop that the thrown message does not have.
    EXPECT_EQ(shown, (std::vector<std::string>{"idle failed."}));
    EXPECT_GE(idles, 2);
}

TEST(ApplicationRun, EndsWhenTheMainFormIsFreed) {
    HeadlessApp app;
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    bool released = false;
    app.WhenIdle([&] {
        // exchange returns the old value, so only the first idle step calls Release. Later ones
        // must not touch main, which may be gone by then.
        if (!std::exchange(released, true)) main->Release();
    });
    Application->Run();  // waiting on with no main form would throw IdleWithoutInput
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Screen->FormCount(), 0);
}

TEST(ApplicationRun, AHandledMessageIsNotDispatched) {
    HeadlessApp app;
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    // Only WM_FAIL is marked as handled; the form still gets its other messages.
    Application->OnMessage = [&](TMsg& msg, bool& handled) { handled = msg.message == WM_FAIL; };
    PostMessage(main->Handle(), WM_FAIL, 0, 0);
    app.ProcessMessages();
    EXPECT_EQ(main->failures, 0);
}

TEST(ApplicationErrors, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
    HeadlessApp app;
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    std::vector<std::string> shown;
    auto saved = ShowExceptionHook;
    ShowExceptionHook = [&](const std::string& message) { shown.push_back(message); };
    PostMessage(main->Handle(), WM_FAIL, 0, 0);
    // The second message shows that the first exception ended its own message and not the
    // processing of the queue.
    PostMessage(main->Handle(), WM_FAIL, 0, 0);
    app.ProcessMessages();
    ShowExceptionHook = saved;
    EXPECT_EQ(main->failures, 2);
    EXPECT_EQ(shown, (std::vector<std::string>(2, "'x' is not a valid integer value.")));

    std::string caught;
    // With OnException set, the handler receives the exception itself, so the text compared below
    // has no added full stop.
    Application->OnException = [&](TObject*, const std::exception& e) { caught = e.what(); };
    PostMessage(main->Handle(), WM_FAIL, 0, 0);
    app.ProcessMessages();
    EXPECT_EQ(caught, "'x' is not a valid integer value");
}

TEST(ApplicationScreen, SizeFontsAndCursor) {
    HeadlessApp app(SIZE{800, 600});
    EXPECT_EQ(Screen->Width(), 800);
    EXPECT_EQ(Screen->Height(), 600);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    TStrings* fonts = Screen->Fonts();
    EXPECT_GT(fonts->Count(), 0);
    // Compares the pointers: the second call has to return the same list object.
    EXPECT_EQ(fonts, Screen->Fonts()) << "read once";
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(app.Peer().Cursor(), win::peer::CursorShape::Wait);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(app.Peer().Cursor(), win::peer::CursorShape::Arrow);
}

}  // namespace
