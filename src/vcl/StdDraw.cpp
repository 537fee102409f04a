// src/vcl/StdDraw.cpp
// Classic 3-D borders, button faces, arrows and the vertical scroll bar, drawn with GDI.
#include "vcl/StdDraw.h"

#include <algorithm>

namespace stddraw {

// The brush lives only for this call, so nothing is left for the caller to free. FillRect leaves
// out the right and bottom edges, which is why a one-pixel line is written as left to left + 1.
void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The top and left runs stop one pixel short, so the top right and bottom left corners take the
// bottomRight colour. For a 10 by 6 rectangle at 0,0 the top run covers x 0 to 8 and the bottom
// run x 0 to 9. An empty rectangle draws nothing.
void Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillSolid(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// Two nested frames, dark at the top left and light at the bottom right, make the field look
// recessed. Each takes one pixel per side, hence the inset of 2 in the result.
RECT SunkenBorder(HDC dc, const RECT& r) {
    Frame(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Frame(dc, inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    return RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

void ButtonFace(HDC dc, const RECT& r, bool pressed) {
    // The pressed look has one frame in a single colour, so its face starts 1 pixel in instead of
    // 2.
    if (pressed) {
        Frame(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        FillSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, GetSysColor(COLOR_BTNFACE));
        return;
    }
    Frame(dc, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Frame(dc, inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    FillSolid(dc, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, GetSysColor(COLOR_BTNFACE));
}

namespace {
// Draws four centred rows whose half width runs 3, 2, 1, 0 downwards, or the reverse for up,
// giving widths of 7, 5, 3 and 1. In a 16 by 16 rectangle at 0,0 the rows are 6 to 9 around x = 8.
// The offset shifts both right and down.
void Arrow(HDC dc, const RECT& r, COLORREF color, int offset, bool down) {
    const int cx = (r.left + r.right) / 2 + offset;
    const int top = (r.top + r.bottom) / 2 - 2 + offset;
    for (int row = 0; row < 4; ++row) {
        const int half = down ? 3 - row : row;
        FillSolid(dc, RECT{cx - half, top + row, cx + half + 1, top + row + 1}, color);
    }
}
}  // namespace

void DownArrow(HDC dc, const RECT& r, COLORREF color, int offset) { Arrow(dc, r, color, offset, true); }
void UpArrow(HDC dc, const RECT& r, COLORREF color, int offset) { Arrow(dc, r, color, offset, false); }

namespace {
// The arrow buttons are square, as high as the bar is wide, until the bar gets too short; then
// each takes half, so that they never overlap. Painting, hit testing and dragging all use this one
// height and must keep doing so to agree.
int ArrowHeight(const VScroll& s) {
    const int h = s.bar.bottom - s.bar.top;
    return std::min(s.bar.right - s.bar.left, h / 2);
}
}  // namespace

// The thumb's share of the track is page / count, but at least 8 pixels; its position is top /
// MaxTop of the room left over. With a bar 16 wide and 132 high from 0, count 50, page 10 and top
// 20, the track is 100, the thumb 20 and y = 16 + 80 * 20 / 40 = 56. The result is empty when all
// rows fit or the track is under 8 pixels.
RECT ThumbRect(const VScroll& s) {
    const int arrow = ArrowHeight(s);
    const int trackTop = s.bar.top + arrow, trackBottom = s.bar.bottom - arrow;
    const int track = trackBottom - trackTop;
    if (s.count <= s.page || track < 8) return RECT{};
    const int thumb = std::max(8, track * s.page / s.count);
    const int y = trackTop + (track - thumb) * std::clamp(s.top, 0, s.MaxTop()) / std::max(1, s.MaxTop());
    return RECT{s.bar.left, y, s.bar.right, y + thumb};
}

// The arrows are tested before the thumb, so they are still reported when there is no thumb; the
// track then yields None.
ScrollPart HitScroll(const VScroll& s, POINT p) {
    if (!PtInRect(&s.bar, p)) return ScrollPart::None;
    const int arrow = ArrowHeight(s);
    if (p.y < s.bar.top + arrow) return ScrollPart::LineUp;
    if (p.y >= s.bar.bottom - arrow) return ScrollPart::LineDown;
    const RECT thumb = ThumbRect(s);
    if (IsRectEmpty(&thumb)) return ScrollPart::None;
    if (p.y < thumb.top) return ScrollPart::PageUp;
    if (p.y >= thumb.bottom) return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}

// The inverse of ThumbRect. Adding half the range rounds to the nearest row: with a range of 80
// and MaxTop 40, an upper edge 41 pixels into the track gives (1640 + 40) / 80 = 21.
int TopForThumb(const VScroll& s, int thumbTop) {
    const int arrow = ArrowHeight(s);
    const RECT thumb = ThumbRect(s);
    const int range = (s.bar.bottom - arrow) - (s.bar.top + arrow) - (thumb.bottom - thumb.top);
    if (range <= 0) return 0;
    const int offset = std::clamp(thumbTop - (s.bar.top + arrow), 0, range);
    return (offset * s.MaxTop() + range / 2) / range;
}

// The track goes first, as the thumb is painted over it. Only the arrow buttons have a pressed
// look, with the arrow moved by one pixel; the thumb is drawn raised whatever `pressed` says.
void PaintScroll(HDC dc, const VScroll& s, ScrollPart pressed) {
    const int arrow = ArrowHeight(s);
    const RECT up{s.bar.left, s.bar.top, s.bar.right, s.bar.top + arrow};
    const RECT down{s.bar.left, s.bar.bottom - arrow, s.bar.right, s.bar.bottom};
    const RECT track{s.bar.left, up.bottom, s.bar.right, down.top};
    // The classic track is a dither of face and highlight; a light grey stands for it.
    FillSolid(dc, track, RGB(0xE0, 0xE0, 0xE0));
    const bool enabled = s.count > s.page;
    const COLORREF arrowColor = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    ButtonFace(dc, up, pressed == ScrollPart::LineUp);
    UpArrow(dc, up, arrowColor, pressed == ScrollPart::LineUp ? 1 : 0);
    ButtonFace(dc, down, pressed == ScrollPart::LineDown);
    DownArrow(dc, down, arrowColor, pressed == ScrollPart::LineDown ? 1 : 0);
    const RECT thumb = ThumbRect(s);
    if (!IsRectEmpty(&thumb)) ButtonFace(dc, thumb, false);
}

}  // namespace stddraw
