// src/win/Icon.h
// Icons behind HICON handles, as the window layer hands them to the peer.
#pragma once
#include "win/Windows.h"
#include "win/peer/Peer.h"

namespace win::icon {
void Apply(peer::PeerWindow w, HICON icon);  // no icon, or an invalid one, changes nothing
void Reset();
}  // namespace win::icon
