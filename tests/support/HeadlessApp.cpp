// tests/support/HeadlessApp.cpp
// The shared fixture of the class-library tests: peer, application, input helpers.
#include "support/HeadlessApp.h"

#include <stdexcept>

#include "win/System.h"

namespace {

// Drives an application on a headless peer by injecting input and then handling the messages it
// causes. The helpers share the peer through FPeer, and the composite ones are built from the
// simple ones, so a click is a move and press, then a move and release, with the queue drained in
// between. The peer has to be installed before the application starts and must outlive it.
win::peer::Button PeerButton(TMouseButton button) {
    switch (button) {
        case mbRight:
            return win::peer::Button::Right;
        case mbMiddle:
            return win::peer::Button::Middle;
        default:
            return win::peer::Button::Left;
    }
}

// In client coordinates with integer division: a 25 by 25 control gives 12,12.
TPoint CentreOf(const TControl& control) {
    return TPoint{control.ClientWidth() / 2, control.ClientHeight() / 2};
}

}  // namespace

HeadlessApp::HeadlessApp(SIZE screen) {
    auto peer = win::peer::MakeHeadlessPeer(screen);
    // Taken before the move below, which leaves the local pointer empty.
    FPeer = peer.get();
    win::InstallPeer(std::move(peer));
    InitApplication();
}

HeadlessApp::~HeadlessApp() {
    // The forms go first, while the peer that carries their windows still exists.
    DoneApplication();
    win::ShutdownPeer();
}

TForm& HeadlessApp::NewForm(TRect bounds) {
    auto* form = new TForm(Application);  // owned by Application
    // SetBounds wants a size, not edges: {10, 10, 210, 110} becomes 10, 10, 200, 100.
    form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    return *form;
}

void HeadlessApp::ProcessMessages() {
    Application->ProcessMessages();
    Application->Idle();
    // The idle step can queue messages of its own; they are handled before the windows are
    // flushed.
    Application->ProcessMessages();
    FlushWindows();
}

void HeadlessApp::MoveMouse(TPoint screen) {
    FPeer->InjectMouseMove(screen);
    ProcessMessages();
}

void HeadlessApp::MoveMouseTo(TControl& control, std::optional<TPoint> client) {
    MoveMouse(control.ClientToScreen(client.value_or(CentreOf(control))));
}

void HeadlessApp::Press(TControl& control, TMouseButton button, std::optional<TPoint> client) {
    // The move drains the queue itself, so its effects are complete before the button goes down.
    MoveMouseTo(control, client);
    FPeer->InjectButton(PeerButton(button), true);
    ProcessMessages();
}

void HeadlessApp::Release(TControl& control, TMouseButton button, std::optional<TPoint> client) {
    MoveMouseTo(control, client);
    FPeer->InjectButton(PeerButton(button), false);
    ProcessMessages();
}

void HeadlessApp::Click(TControl& control, TMouseButton button) {
    Press(control, button);
    Release(control, button);
}

void HeadlessApp::KeyDown(int vk) {
    FPeer->InjectKey(vk, true);
    ProcessMessages();
}

void HeadlessApp::KeyUp(int vk) {
    FPeer->InjectKey(vk, false);
    ProcessMessages();
}

void HeadlessApp::Key(int vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void HeadlessApp::Type(std::string_view utf8) {
    FPeer->InjectText(utf8);
    ProcessMessages();
}

void HeadlessApp::Advance(win::peer::Milliseconds ms) {
    FPeer->Advance(ms);
    ProcessMessages();
}

win::Framebuffer HeadlessApp::Snapshot(TCustomForm& form) {
    ProcessMessages();
    if (!form.HandleAllocated()) throw std::logic_error("Snapshot of a form that has no window");
    RECT client;
    GetClientRect(form.Handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(form.Handle(), &origin);
    // GetClientRect starts at 0,0; the shift turns it into screen coordinates, which the window
    // bounds below are compared in.
    OffsetRect(&client, origin.x, origin.y);
    const auto windows = FPeer->Windows();
    // Searches from the end of the list for a window covering exactly the client area; if there is
    // none, that area is cut from the whole screen instead.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (FPeer->Bounds(*it) == client) return FPeer->Snapshot(*it);
    return FPeer->ScreenSnapshot().Crop(client);
}
