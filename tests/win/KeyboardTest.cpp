// tests/win/KeyboardTest.cpp
// Key messages and the keyboard state: lock toggles come from the peer at every call.
#include <gtest/gtest.h>

#include "WinFixture.h"

namespace {

using wintest::WinTest;

// Adds nothing to the base fixture. The tests act as the user through peer, then read the recorded
// messages or the key state.
class Keyboard : public WinTest {};

TEST_F(Keyboard, LockTogglesFollowThePeerAtEveryCall) {
    // One byte per virtual key: bit 0 is the toggle and bit 7 (0x80) tells whether the key is
    // down.
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_EQ(keys[VK_CAPITAL] & 1, 0);
    // Toggled while another program had the keyboard: shows at the very next call.
    peer->SetLockKeys({.num = true, .caps = false, .scroll = true});
    // No messages are drained between the change and this call, so the new toggles cannot have
    // come through the queue.
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_NUMLOCK] & 1, 1);
    EXPECT_EQ(keys[VK_CAPITAL] & 1, 0);
    EXPECT_EQ(keys[VK_SCROLL] & 1, 1);
    peer->SetLockKeys({});
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_NUMLOCK] & 1, 0);
    EXPECT_EQ(keys[VK_SCROLL] & 1, 0);
    // Pressing Caps Lock toggles it.
    peer->InjectKey(VK_CAPITAL, true);
    // The locks were all cleared above, so one press gives 1. The release must not toggle again,
    // or the result would be back to 0.
    peer->InjectKey(VK_CAPITAL, false);
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_CAPITAL] & 1, 1);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST_F(Keyboard, KeysGoToTheFocusWithRepeatAndAltBits) {
    HWND top = Top({0, 0, 100, 100});
    HWND edit = Child(top, {10, 10, 50, 30});
    // The focus is on the child, so keys that went to the top-level window would show up as a
    // wrong hwnd below.
    SetFocus(edit);
    Drain();
    // Draining comes first: messages from creation and focus that were still queued would
    // otherwise be recorded after the clearing.
    Clear();
    peer->InjectKey('A', true);
    peer->InjectKey('A', true);  // auto-repeat
    Drain();
    BYTE keys[256];
    // Read while A is still held; the second reading, after the release, must show the bit gone.
    GetKeyboardState(keys);
    EXPECT_EQ(keys['A'] & 0x80, 0x80);
    peer->InjectKey('A', false);
    peer->InjectKey(VK_MENU, true);
    peer->InjectKey('F', true);
    peer->InjectKey('F', false);
    peer->InjectKey(VK_MENU, false);
    Drain();
    GetKeyboardState(keys);
    EXPECT_EQ(keys['A'] & 0x80, 0);
    const auto got = Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    // Three messages for A (press, repeat, release) and four for Alt and F. WM_CHAR is filtered
    // out, so characters do not shift the indices.
    ASSERT_EQ(got.size(), 7u);
    for (const auto& s : got) EXPECT_EQ(s.hwnd, edit);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    // Bit 30 tells whether the key was already down, which is how a repeat differs from a first
    // press.
    EXPECT_EQ(got[0].lParam & (1 << 30), 0);
    EXPECT_NE(got[1].lParam & (1 << 30), 0);  // was down before
    EXPECT_EQ(got[2].message, WM_KEYUP);
    EXPECT_EQ(got[3].message, WM_SYSKEYDOWN);  // Alt itself
    EXPECT_EQ(got[4].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[4].wParam, WPARAM('F'));
    // Bit 29 is set while Alt is held.
    EXPECT_NE(got[4].lParam & (1 << 29), 0);
    EXPECT_EQ(got[5].message, WM_SYSKEYUP);
    EXPECT_EQ(got[6].message, WM_SYSKEYUP);
}

TEST_F(Keyboard, TextAndControlKeysArriveAsCharacters) {
    HWND top = Top({0, 0, 100, 100});
    HWND edit = Child(top, {10, 10, 50, 30});
    SetFocus(edit);
    Drain();
    Clear();
    // Characters of one, two, three and four UTF-8 bytes. The last one is past U+FFFF and still
    // arrives as a single WM_CHAR, not as a surrogate pair.
    peer->InjectText("aé€😀");
    peer->InjectKey(VK_RETURN, true);
    peer->InjectKey(VK_RETURN, false);
    peer->InjectKey(VK_BACK, true);
    peer->InjectKey(VK_TAB, true);
    peer->InjectKey(VK_ESCAPE, true);
    // A first byte of two with nothing after it. It has to give U+FFFD when the text ends instead
    // of waiting for the next one.
    peer->InjectText("\xC3");  // broken UTF-8
    Drain();
    std::vector<WPARAM> chars;
    for (const auto& s : Only({WM_CHAR})) {
        EXPECT_EQ(s.hwnd, edit);
        chars.push_back(s.wParam);
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xE9, 0x20AC, 0x1F600, 13, 8, 9, 27, 0xFFFD}));
    // The character follows its key press.
    const auto seq = Only({WM_KEYDOWN, WM_CHAR});
    // VK_RETURN and the character it types are both 13, so this finds whichever came first. Were
    // that the character, the next message would not be a WM_CHAR and the check below would fail.
    auto enter = std::find_if(seq.begin(), seq.end(), [](const auto& s) { return s.wParam == VK_RETURN; });
    ASSERT_NE(enter, seq.end());
    EXPECT_EQ((enter + 1)->message, UINT(WM_CHAR));
    EXPECT_EQ((enter + 1)->wParam, 13u);
}

// Bytes that decode to no character type U+FFFD, one per byte, never a surrogate or a value
// past U+10FFFF.
TEST_F(Keyboard, MalformedTextTypesReplacementCharacters) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<WPARAM> want;
    };
    // Decoded without checks, C0 AF would give 0x2F, the slash, ED A0 80 would give U+D800, and F4
    // 90 80 80 would give U+110000. In the last case E2 82 lacks its third byte, and the z that
    // interrupts it must survive as itself.
    const Case cases[] = {
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"cut short before a letter", "\xE2\x82z", {0xFFFD, 0xFFFD, 'z'}},
    };
    HWND top = Top({0, 0, 100, 100});
    SetFocus(top);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that characters of the case before do not count in this one.
        Drain();
        Clear();
        peer->InjectText(c.text);
        Drain();
        std::vector<WPARAM> chars;
        for (const auto& s : Only({WM_CHAR})) chars.push_back(s.wParam);
        EXPECT_EQ(chars, c.want);
    }
}

}  // namespace
