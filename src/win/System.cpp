// src/win/System.cpp
// The installed peer. A new one starts the window layer afresh; window classes and resources stay.
#include "win/System.h"

#include <stdexcept>

#include "win/Icon.h"
#include "win/Keyboard.h"
#include "win/Message.h"
#include "win/Window.h"
#include "win/gdi/DcTable.h"
#include "win/gdi/GdiObjects.h"

HINSTANCE HInstance = reinterpret_cast<HINSTANCE>(0x400000);

namespace win {
namespace {
std::unique_ptr<peer::Peer>& Installed() {
    static std::unique_ptr<peer::Peer> peer;
    return peer;
}

// Windows go without messages: the objects behind their procedures may be gone already.
void ResetState() {
    wnd::ResetWindows();
    msg::ResetQueue();
    gdi::ResetDcs();
    gdi::ResetObjects();
    keyboard::Reset();
    icon::Reset();
}
}  // namespace

void InstallPeer(std::unique_ptr<peer::Peer> peer) {
    ResetState();
    Installed() = std::move(peer);
}

peer::Peer& CurrentPeer() {
    if (!Installed()) throw std::logic_error("no window system: call win::InstallPeer first");
    return *Installed();
}

bool HasPeer() { return Installed() != nullptr; }

void ShutdownPeer() {
    ResetState();
    Installed().reset();
}

}  // namespace win
