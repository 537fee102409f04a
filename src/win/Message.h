// src/win/Message.h
// The one message queue: posted messages and raw peer input (turned into messages when the
// queue reaches them, as Windows does its hit-testing then), the quit flag and the timers.
#pragma once
#include <string>
#include <vector>

#include "win/Windows.h"
#include "win/peer/Peer.h"

namespace win::msg {

// A report of the peer, kept in order with posted messages until the queue reaches it.
struct RawInput {
    enum class Kind { Move, Button, Key, Text, Exposed, Close, Configured, Focus, Left } kind = Kind::Move;
    peer::PeerWindow window = 0;
    POINT point;
    peer::Button button = peer::Button::Left;
    bool down = false;
    int key = 0;
    std::string text;
    RECT rect;
};

void PostRaw(RawInput input);
void RemoveMessagesFor(HWND w);  // a destroyed window's queued messages and timers go with it
void ResetQueue();               // with a new peer: nothing queued, no timers, no quit
// A very large deadline: the peer waits for input with no timer to stop it.
constexpr peer::TimePoint kForever = ~peer::TimePoint(0) >> 2;

}  // namespace win::msg
