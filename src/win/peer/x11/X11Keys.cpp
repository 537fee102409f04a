// src/win/peer/x11/X11Keys.cpp
// Key symbols to virtual keys, typed text cleaned of control characters, Latin-1 both ways.
#include "win/peer/x11/X11Keys.h"

#include <X11/keysym.h>

#include "win/Utf8.h"
#include "win/Windows.h"

namespace win::peer::x11 {

namespace {

// Key symbols become virtual-key codes or code points here, and text bytes are filtered or
// converted between encodings. VirtualKeyFromKeySym tries the contiguous ranges first and falls
// back to a linear search of the pair table. When a window has no input context,
// X11Peer::TypedText encodes the result of CodePointFromKeySym and passes it through
// PrintableText, which also filters what the input method returns. The functions keep no state
// between calls.
struct KeyPair {
    unsigned long keysym;
    int vk;
};

// Keys with a fixed meaning. Letters, digits and function keys are ranges, handled in code.
constexpr KeyPair kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},  // Shift+Tab on most layouts
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU},  // AltGr
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, vk::MULTIPLY},
    {XK_KP_Add, vk::ADD},
    {XK_KP_Subtract, vk::SUBTRACT},
    {XK_KP_Decimal, vk::DECIMAL},
    {XK_KP_Separator, vk::DECIMAL},
    {XK_KP_Divide, vk::DIVIDE},
    {XK_Print, vk::SNAPSHOT},
    {XK_Super_L, vk::LWIN},
    {XK_Super_R, vk::RWIN},
    {XK_Menu, vk::APPS},
    {XK_semicolon, vk::OEM_1},
    {XK_colon, vk::OEM_1},
    {XK_equal, vk::OEM_PLUS},
    {XK_plus, vk::OEM_PLUS},
    {XK_comma, vk::OEM_COMMA},
    {XK_minus, vk::OEM_MINUS},
    {XK_underscore, vk::OEM_MINUS},
    {XK_period, vk::OEM_PERIOD},
    {XK_slash, vk::OEM_2},
    {XK_question, vk::OEM_2},
    {XK_grave, vk::OEM_3},
    {XK_asciitilde, vk::OEM_3},
    {XK_bracketleft, vk::OEM_4},
    {XK_braceleft, vk::OEM_4},
    {XK_backslash, vk::OEM_5},
    {XK_bar, vk::OEM_5},
    {XK_bracketright, vk::OEM_6},
    {XK_braceright, vk::OEM_6},
    {XK_apostrophe, vk::OEM_7},
    {XK_quotedbl, vk::OEM_7},
    {XK_less, vk::OEM_102},  // level 0 of the extra key; on US keyboards '<' is Shift+comma
    {XK_greater, vk::OEM_102},
};

bool InRange(unsigned long v, unsigned long lo, unsigned long hi) { return v >= lo && v <= hi; }

}  // namespace

// Shifted digits have no entry: XK_exclam gives 0, which is why HandleKey asks with the unshifted
// symbol first. Letters fold by offset, so XK_c and XK_C both give 'A' + 2, 'C'.
int VirtualKeyFromKeySym(unsigned long keysym) {
    if (InRange(keysym, XK_a, XK_z)) return int('A' + (keysym - XK_a));
    if (InRange(keysym, XK_A, XK_Z)) return int('A' + (keysym - XK_A));
    if (InRange(keysym, XK_0, XK_9)) return int('0' + (keysym - XK_0));
    if (InRange(keysym, XK_KP_0, XK_KP_9)) return int(vk::NUMPAD0 + (keysym - XK_KP_0));
    if (InRange(keysym, XK_F1, XK_F24)) return int(VK_F1 + (keysym - XK_F1));
    for (const KeyPair& k : kKeys)
        if (k.keysym == keysym) return k.vk;
    // On 0 HandleKey tries the resolved symbol, and if that gives 0 too it reports no key.
    return 0;
}

char32_t CodePointFromKeySym(unsigned long keysym) {
    // Latin-1 key symbols are their code points; newer ones carry the code point plus 0x01000000.
    if (InRange(keysym, 0x20, 0x7E) || InRange(keysym, 0xA0, 0xFF)) return char32_t(keysym);
    // The symbol 0x010020AC gives U+20AC, the euro sign.
    if (InRange(keysym, 0x01000100, 0x0110FFFF)) return char32_t(keysym - 0x01000000);
    return 0;
}

std::string PrintableText(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length: 0xE2 >> 4 is 0xE, so 3. Continuation
        // bytes, 0x80 to 0xBF, match no case and get 0.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // This bound also keeps the reads of utf8[i + k] below inside the view.
        if (length == 0 || i + length > utf8.size()) {
            ++i;  // a stray or cut-off byte: dropped
            continue;
        }
        // The shift leaves only the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4. E2 82 AC starts as 2, then becomes 0x82, then 0x20AC.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. It rejects
        // overlong forms: C0 80 decodes to 0, below 0x80.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || cp < minimum[length] || cp > 0x10FFFF || InRange(cp, 0xD800, 0xDFFF)) {
            // Only the lead is skipped, so a good character behind it survives: C3 41 still yields
            // 'A'.
            ++i;
            continue;
        }
        // Tab and carriage return count as controls, so those keys reach the sink as virtual keys
        // without text.
        const bool control = cp < 0x20 || InRange(cp, 0x7F, 0x9F);
        if (!control) out.append(utf8.substr(i, length));
        i += length;
    }
    return out;
}

std::string Latin1FromUtf8(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            // C3 A9 gives (3 << 6) | 0x29, 0xE9. The increment consumes the second byte.
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else if ((c & 0xC0) != 0x80) {
            // Continuation bytes add nothing, so E2 82 AC yields a single mark.
            out += '?';  // one mark for each character outside Latin-1
        }
    }
    return out;
}

std::string Utf8FromLatin1(std::string_view latin1) {
    std::string out;
    // Without the cast, a signed char such as 0xE9 would turn negative and widen to a huge code
    // point.
    for (const char c : latin1) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace win::peer::x11
