// src/win/peer/headless/HeadlessPeer.h
// The peer of the tests: a virtual screen, one framebuffer per top-level window, input that the
// test injects, and a clock that moves only with Advance().
//
// Pump(sink, deadline) hands every injected report to the sink. With none, a deadline that has
// come (PeekMessage) returns at once; a later one (GetMessage, WaitMessage) runs the WhenIdle
// script and returns, or throws IdleWithoutInput when there is none. The clock never jumps to a
// timer's deadline by itself: a loop waiting for its own timer would then spin forever in a
// test; the script, or the test, calls Advance() to let time pass. A script that keeps running
// without injecting input or advancing the clock (10000 times in a row) also ends in
// IdleWithoutInput, so a script that waits for something that never happens cannot hang a test.
#pragma once
#include "win/peer/Peer.h"
