// src/win/Keyboard.cpp
// Key states: bit 7 from the key messages the queue has handed out, the lock toggles from the
// peer at every call (a toggle made in another program shows at once).
#include "win/Keyboard.h"

#include <array>

#include "win/System.h"
#include "win/Windows.h"

namespace win::keyboard {
namespace {
std::array<bool, 256>& Down() {
    static std::array<bool, 256> down{};
    return down;
}
}  // namespace

void SetDown(int vk, bool down) {
    if (vk < 0 || vk > 255) return;
    Down()[std::size_t(vk)] = down;
}
bool IsDown(int vk) { return vk >= 0 && vk <= 255 && Down()[std::size_t(vk)]; }
void Reset() { Down().fill(false); }

}  // namespace win::keyboard

BOOL GetKeyboardState(BYTE* keys) {
    if (!keys) return FALSE;
    for (int vk = 0; vk < 256; ++vk) keys[vk] = win::keyboard::IsDown(vk) ? 0x80 : 0;
    if (win::HasPeer()) {
        const win::peer::LockKeys locks = win::CurrentPeer().LockKeyState();
        keys[VK_NUMLOCK] |= locks.num ? 1 : 0;
        keys[VK_CAPITAL] |= locks.caps ? 1 : 0;
        keys[VK_SCROLL] |= locks.scroll ? 1 : 0;
    }
    return TRUE;
}

std::int16_t GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    BYTE keys[256];
    GetKeyboardState(keys);
    return std::int16_t((keys[vk] & 0x80 ? 0xFF80 : 0) | (keys[vk] & 1));
}
