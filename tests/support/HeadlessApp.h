// tests/support/HeadlessApp.h
// A fresh headless screen with a fresh Application and Screen, and input helpers that go
// through the peer and the real message queue, for tests of controls and forms.
//
//   HeadlessApp app;                          // 1024 x 768, clock at 0, nothing on screen
//   TForm& form = app.NewForm({10, 10, 210, 110});  // outer rect; owned by Application; hidden
//   auto* panel = new TPanel(&form); panel->SetParent(&form);
//   form.Show();
//   app.Click(*panel);                        // press and release at its centre, messages handled
//   app.Key(VK_TAB); app.Type("héllo");       // keys and UTF-8 text to the focused window
//   app.Advance(800);                         // the only clock: timers (hints) fire here
//   win::Framebuffer shot = app.Snapshot(form);  // the form's client area as presented
//
// Every input helper handles what is queued afterwards (ProcessMessages), so its effects are
// visible when it returns. Nothing here waits: a modal loop with nothing scripted throws
// win::peer::IdleWithoutInput; script it with WhenIdle. One HeadlessApp at a time.
#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "vcl/Forms.h"
#include "win/Surface.h"
#include "win/peer/Peer.h"

class HeadlessApp {
public:
    explicit HeadlessApp(SIZE screen = {1024, 768});
    ~HeadlessApp();  // frees the application with its forms, then the peer and every window
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    win::peer::HeadlessPeer& Peer() { return *FPeer; }

    // A hidden, empty form with its outer rectangle at `bounds` (left, top, right, bottom),
    // owned by Application (freed with it).
    TForm& NewForm(TRect bounds);

    // Dispatches everything queued (painting included), runs the application's idle step once
    // (hint text, mouse enter and leave), and presents what changed. Never waits.
    void ProcessMessages();

    void MoveMouse(TPoint screen);
    // To a point of the control's client area; its centre by default.
    void MoveMouseTo(TControl& control, std::optional<TPoint> client = std::nullopt);
    // Moves there, then presses (or releases) `button`. A point outside the control is allowed.
    void Press(TControl& control, TMouseButton button = mbLeft, std::optional<TPoint> client = std::nullopt);
    void Release(TControl& control, TMouseButton button = mbLeft,
                 std::optional<TPoint> client = std::nullopt);
    void Click(TControl& control, TMouseButton button = mbLeft);  // press and release at the centre

    void KeyDown(int vk);
    void KeyUp(int vk);
    void Key(int vk);                  // press and release
    void Type(std::string_view utf8);  // typed text, to the focused window

    void Advance(win::peer::Milliseconds ms);  // lets time pass, then handles what became due
    void WhenIdle(std::function<void()> script) { FPeer->WhenIdle(std::move(script)); }

    // The client area of `form` as last presented, after handling what is queued.
    win::Framebuffer Snapshot(TCustomForm& form);

private:
    win::peer::HeadlessPeer* FPeer = nullptr;  // owned by the window layer
};
