// fuzz/TextFuzz.cpp
// Feeds arbitrary bytes to the font and text calls on a headless screen: as a face name through
// SetFaceName, CreateFontIndirect, SelectObject and GetTextMetrics, and as UTF-8 text through
// TextOut, the extents and DrawText with several formats, into a small memory bitmap.
//
// Input: a format byte, a height byte, a style byte, a rectangle byte, the face name's length,
// then the face name and the text.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "win/System.h"
#include "win/Utf8.h"
#include "win/Windows.h"
#include "win/peer/Peer.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz_text: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Broken(what);
}

struct Canvas {
    HDC dc = nullptr;
    HDC screen = nullptr;
};

const Canvas& TheCanvas() {
    static const Canvas canvas = [] {
        win::InstallPeer(win::peer::MakeHeadlessPeer({320, 240}));
        Canvas c;
        c.dc = CreateCompatibleDC(nullptr);
        SelectObject(c.dc, CreateCompatibleBitmap(c.dc, 48, 24));
        c.screen = GetDC(nullptr);
        return c;
    }();
    return canvas;
}

// What SetFaceName must leave: at most 31 bytes, a prefix of the name up to its first zero,
// cut only inside the last character, and never through a character that decodes.
void CheckFaceName(const LOGFONT& lf, std::string_view face) {
    const std::size_t length = strnlen(lf.lfFaceName, LF_FACESIZE);
    Check(length < LF_FACESIZE, "lfFaceName is not terminated");
    const std::string_view wanted = face.substr(0, std::min(face.find('\0'), face.size()));
    Check(wanted.substr(0, length) == std::string_view(lf.lfFaceName, length),
          "the face name is not a prefix");
    Check(length == wanted.size() || length + 4 > LF_FACESIZE - 1, "the face name was cut too short");
    std::size_t at = 0;
    while (at < length) win::NextCodePoint(wanted, at);
    Check(at == length, "the cut splits a character");
}

constexpr LONG kHeights[] = {0, -1, 1, 1000000, -1000000, INT_MAX, INT_MIN, -9};
constexpr RECT kRects[] = {
    {2, 1, 40, 20},
    {0, 0, 0, 0},
    {30, 20, 5, 2},
    {-1000, -1000, 1000, 1000},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX - 5, 0, INT_MAX, 10},
    {0, INT_MIN, 10, INT_MIN + 5},
    {5, 5, 6, 6},
};
constexpr UINT kFormats[] = {
    DT_LEFT,
    DT_SINGLELINE | DT_VCENTER | DT_CENTER,
    DT_WORDBREAK,
    DT_WORDBREAK | DT_EXPANDTABS | DT_RIGHT,
    DT_CALCRECT | DT_WORDBREAK,
    DT_NOPREFIX | DT_NOCLIP | DT_BOTTOM | DT_SINGLELINE,
    DT_EXPANDTABS | DT_CALCRECT,
    DT_WORDBREAK | DT_NOPREFIX | DT_CENTER | DT_EXPANDTABS,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const Canvas& canvas = TheCanvas();
    const std::uint8_t format = data[0], height = data[1], style = data[2], rectByte = data[3];
    const std::size_t faceLength = std::min<std::size_t>(data[4], size - 5);
    const std::string_view face(reinterpret_cast<const char*>(data + 5), faceLength);
    const std::string_view text(reinterpret_cast<const char*>(data + 5 + faceLength), size - 5 - faceLength);

    LOGFONT lf;
    lf.lfHeight = (height & 0x80) ? kHeights[height & 7] : LONG(std::int8_t(height << 1) / 2);
    lf.lfWeight = (style & 3) * 300;
    lf.lfItalic = style & 4;
    lf.lfUnderline = style & 8;
    lf.lfStrikeOut = style & 16;
    lf.lfPitchAndFamily = BYTE(style & 0xF3);
    SetFaceName(lf, face);
    CheckFaceName(lf, face);
    if (style & 0x20)
        std::memcpy(lf.lfFaceName, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE));

    HFONT font = CreateFontIndirect(&lf);
    Check(font != nullptr, "CreateFontIndirect refused a LOGFONT");
    LOGFONT back;
    Check(GetObject(font, sizeof back, &back) == int(sizeof back), "GetObject refused a font");
    Check(strnlen(back.lfFaceName, LF_FACESIZE) < LF_FACESIZE, "a font's face name is not terminated");

    for (HDC dc : {canvas.dc, canvas.screen}) {
        HGDIOBJ old = SelectObject(dc, font);
        Check(old != nullptr, "a font did not select");
        TEXTMETRIC tm;
        Check(GetTextMetrics(dc, &tm) == TRUE, "GetTextMetrics failed");
        Check(tm.tmHeight >= 0 && tm.tmAscent >= 0 && tm.tmDescent >= 0, "negative metrics");
        char real[LF_FACESIZE];
        GetTextFace(dc, sizeof real, real);
        SetBkMode(dc, (format & 0x80) ? OPAQUE : TRANSPARENT);
        const RECT& base = kRects[rectByte & 7];
        TextOut(dc, base.left, base.top, text);
        TextOut(dc, -2, 3, text.data(), int(text.size()));
        ExtTextOut(dc, base.left, base.top, (format & 0x40) ? ETO_OPAQUE | ETO_CLIPPED : ETO_CLIPPED, &base,
                   text);
        SIZE extent;
        Check(GetTextExtentPoint32(dc, text.data(), int(text.size()), &extent) == TRUE, "no extent");
        const SIZE again = GetTextExtent(dc, text);
        Check(again == extent, "the two extents disagree");
        Check(extent.cx >= 0, "a negative extent");
        RECT r = base;
        DrawText(dc, text, &r, kFormats[format & 7]);
        r = kRects[(rectByte >> 3) & 7];
        DrawText(dc, text, &r, kFormats[(format >> 3) & 7]);
        Check(SelectObject(dc, old) == font, "the font did not come back");
    }
    Check(DeleteObject(font) == TRUE, "a font did not delete");
    return 0;
}
