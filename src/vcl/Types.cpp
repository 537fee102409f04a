// src/vcl/Types.cpp
// Colour names and lookups, and cutting counted strings.
#include "vcl/Types.h"

#include <array>

#include "vcl/Classes.h"

namespace {
// Maps colour constants to their names and back by walking one table, turns a colour into a plain
// RGB value, and cuts text to the counted-string limit. Both lookups scan from the top and leave
// the output argument untouched when they return false, so a caller can preset a default.
struct ColorName {
    TColor color;
    const char* name;
};
constexpr std::array kColorNames = {
    ColorName{clBlack, "clBlack"},
    ColorName{clMaroon, "clMaroon"},
    ColorName{clGreen, "clGreen"},
    ColorName{clOlive, "clOlive"},
    ColorName{clNavy, "clNavy"},
    ColorName{clPurple, "clPurple"},
    ColorName{clTeal, "clTeal"},
    ColorName{clGray, "clGray"},
    ColorName{clSilver, "clSilver"},
    ColorName{clRed, "clRed"},
    ColorName{clLime, "clLime"},
    ColorName{clYellow, "clYellow"},
    ColorName{clBlue, "clBlue"},
    ColorName{clFuchsia, "clFuchsia"},
    ColorName{clAqua, "clAqua"},
    ColorName{clWhite, "clWhite"},
    ColorName{clScrollBar, "clScrollBar"},
    ColorName{clBackground, "clBackground"},
    ColorName{clActiveCaption, "clActiveCaption"},
    ColorName{clInactiveCaption, "clInactiveCaption"},
    ColorName{clMenu, "clMenu"},
    ColorName{clWindow, "clWindow"},
    ColorName{clWindowFrame, "clWindowFrame"},
    ColorName{clMenuText, "clMenuText"},
    ColorName{clWindowText, "clWindowText"},
    ColorName{clCaptionText, "clCaptionText"},
    ColorName{clActiveBorder, "clActiveBorder"},
    ColorName{clInactiveBorder, "clInactiveBorder"},
    ColorName{clAppWorkSpace, "clAppWorkSpace"},
    ColorName{clHighlight, "clHighlight"},
    ColorName{clHighlightText, "clHighlightText"},
    ColorName{clBtnFace, "clBtnFace"},
    ColorName{clBtnShadow, "clBtnShadow"},
    ColorName{clGrayText, "clGrayText"},
    ColorName{clBtnText, "clBtnText"},
    ColorName{clInactiveCaptionText, "clInactiveCaptionText"},
    ColorName{clBtnHighlight, "clBtnHighlight"},
    ColorName{cl3DDkShadow, "cl3DDkShadow"},
    ColorName{cl3DLight, "cl3DLight"},
    ColorName{clInfoText, "clInfoText"},
    ColorName{clInfoBk, "clInfoBk"},
};
}  // namespace

COLORREF ColorToRGB(TColor color) {
    // Undoes SystemColor from the header: clBtnFace is -16, so the index becomes 16 - 1 = 15,
    // which is COLOR_BTNFACE.
    if (color < 0) return GetSysColor(-color - 1);
    return COLORREF(color) & 0x00FFFFFF;
}

bool IdentToColor(std::string_view name, TColor& color) {
    for (const ColorName& entry : kColorNames)
        if (SameText(name, entry.name)) {
            color = entry.color;
            return true;
        }
    return false;
}

bool ColorToIdent(TColor color, std::string& name) {
    for (const ColorName& entry : kColorNames)
        if (entry.color == color) {
            name = entry.name;
            return true;
        }
    return false;
}

std::string ShortString(std::string_view text) {
    if (text.size() <= kMaxShortString) return std::string(text);
    // The text is longer than 255 bytes here, so text[end] exists and is the first byte to be
    // dropped. If it continues a character, the cut moves back to that character's lead byte,
    // which is dropped too: a two-byte character at 254 and 255 leaves 254 bytes. Text made only
    // of continuation bytes up to there ends up empty.
    std::size_t end = kMaxShortString;
    // Step back over continuation bytes so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}
