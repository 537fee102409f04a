// src/win/System.h
// Which window system the layer runs on. The program installs the X11 peer; tests install a
// headless one. Installing a peer starts the window layer afresh: every window, timer, queued
// message and GDI object of the previous one is gone.
#pragma once
#include <memory>

#include "win/peer/Peer.h"

namespace win {
void InstallPeer(std::unique_ptr<peer::Peer> peer);
peer::Peer& CurrentPeer();  // throws std::logic_error when none is installed
bool HasPeer();
void ShutdownPeer();  // destroys every window, then the peer
}  // namespace win
