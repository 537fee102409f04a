// src/vcl/StdDraw.h
// The classic 3-D pieces that the standard controls draw with GDI: sunken field borders, button
// faces with arrows, and a vertical scroll bar with its hit testing.
#pragma once
#include "win/Windows.h"

namespace stddraw {

void FillSolid(HDC dc, const RECT& r, COLORREF color);
// One-pixel frame: top and left edges in one colour, bottom and right in the other.
void Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight);
// The 2-pixel sunken border of edit fields and lists; returns the rectangle inside it.
RECT SunkenBorder(HDC dc, const RECT& r);
// A push button's face, raised or pressed; `pressed` draws the flat pressed look.
void ButtonFace(HDC dc, const RECT& r, bool pressed);
// A solid arrow of 7 × 4 pixels centred in r (moved by `offset` for a pressed button).
void DownArrow(HDC dc, const RECT& r, COLORREF color, int offset = 0);
void UpArrow(HDC dc, const RECT& r, COLORREF color, int offset = 0);

// A vertical scroll bar over `count` rows of which `page` are shown from `top`.
struct VScroll {
    RECT bar{};
    int count = 0;
    int page = 1;
    int top = 0;
    int MaxTop() const { return count > page ? count - page : 0; }
};
enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };
RECT ThumbRect(const VScroll& s);
ScrollPart HitScroll(const VScroll& s, POINT p);
// The top row for a thumb whose upper edge is dragged to y.
int TopForThumb(const VScroll& s, int thumbTop);
void PaintScroll(HDC dc, const VScroll& s, ScrollPart pressed);

}  // namespace stddraw
