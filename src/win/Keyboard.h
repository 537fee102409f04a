// src/win/Keyboard.h
// The down state of keys and mouse buttons, as the queue has handed them out.
#pragma once

namespace win::keyboard {
void SetDown(int vk, bool down);
bool IsDown(int vk);
void Reset();
}  // namespace win::keyboard
