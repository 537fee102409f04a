// tests/win/X11KeysTest.cpp
// Key symbols to virtual keys and the cleaning of typed text, without a display.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "win/Windows.h"
#include "win/peer/x11/X11Keys.h"

namespace {

using namespace win::peer::x11;

// Checks the translation of X key symbols into virtual keys and into characters, the filtering of
// typed bytes, and the conversion between UTF-8 and Latin-1. The tests share no mutable state and
// can run in any order. A key may have just one of the two meanings: XK_Left has a virtual key but
// no character, XK_eacute the reverse.
struct KeyCase {
    unsigned long keysym;
    int vk;
};
// An expected 0 means no virtual key. Letters give the uppercase code whichever case the keysym
// has.
const KeyCase kKeyCases[] = {
    {XK_a, 'A'},
    {XK_Z, 'Z'},
    {XK_0, '0'},
    {XK_9, '9'},
    {XK_F1, VK_F1},
    {XK_F12, VK_F12},
    {XK_Left, VK_LEFT},
    {XK_Down, VK_DOWN},
    {XK_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_7, vk::NUMPAD0 + 7},
    {XK_KP_Home, VK_HOME},
    {XK_comma, vk::OEM_COMMA},
    {XK_minus, vk::OEM_MINUS},
    {XK_bracketleft, vk::OEM_4},
    {XK_apostrophe, vk::OEM_7},
    {XK_dead_acute, 0},
    {XK_eacute, 0},
};

TEST(X11Keys, KeySymsMapToVirtualKeys) {
    for (const KeyCase& c : kKeyCases)
        EXPECT_EQ(VirtualKeyFromKeySym(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
}

TEST(X11Keys, KeySymsTypeTheirCharacters) {
    EXPECT_EQ(CodePointFromKeySym(XK_a), U'a');
    EXPECT_EQ(CodePointFromKeySym(XK_eacute), U'é');
    // The low 24 bits hold the code point: 0x01002713 - 0x01000000 = U+2713.
    EXPECT_EQ(CodePointFromKeySym(0x01002713), U'✓');  // a Unicode keysym
    EXPECT_EQ(CodePointFromKeySym(XK_Return), 0u);
    EXPECT_EQ(CodePointFromKeySym(XK_Left), 0u);
}

TEST(X11Keys, TypedTextKeepsOnlyPrintableWellFormedCharacters) {
    // Dropping a bad sequence must not lose the valid text after it. \xC2\x85 is well-formed
    // (U+0085), so only the control check removes it; \xED\xA0\x80 would decode to U+D800.
    const struct {
        std::string in, out;
    } cases[] = {
        {"abc", "abc"},       {"\x01\x1b\x7f", ""},  // Ctrl+A, Escape, DEL
        {"a\rb\tc", "abc"},   {"\xC2\x85x", "x"},    // a C1 control
        {"é✓😀", "é✓😀"},       {"\xC3", ""},          // cut off
        {"\xFFok", "ok"},                            // a stray byte
        {"\xC0\xAF", ""},                            // an overlong '/'
        {"\xED\xA0\x80", ""},                        // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(X11Keys, Latin1BothWays) {
    // The check mark has no Latin-1 byte and becomes '?'. The literal is split because \xDF would
    // otherwise absorb the hex digit e.
    EXPECT_EQ(Latin1FromUtf8("Größe ✓\n"),
              "Gr\xF6\xDF"
              "e ?\n");
    EXPECT_EQ(Utf8FromLatin1("Gr\xF6\xDF"
                             "e"),
              "Größe");
}

}  // namespace
