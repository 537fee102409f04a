// src/win/gdi/Drawing.cpp
// Lines, shapes, fills, pixels and blits on a DC's surface, clipped to the DC's clip rectangle.
// Work is bounded by the clip, so far-away coordinates and huge sizes cost nothing.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "win/gdi/DeviceContext.h"
#include "win/gdi/GdiObjects.h"

namespace win::gdi {
namespace {

// Draws by resolving an HDC into a Target, mapping logical points to device coordinates and
// handing them to a few clipped primitives. FillDevice, InvertDevice, Line and Blit write the
// pixels and report the changed area through Touched. Prepare must succeed before a Target is
// used, and Visible must hold before its framebuffer is written, since that pointer may be null.
// Rectangles are half-open: right and bottom lie just outside. Calls share the DC's selected
// objects, colours and pen position, which MoveToEx sets and LineTo both uses and advances.
__extension__ using Wide = __int128;  // products of two 31-bit distances

// One call's view of its DC, filled by Prepare and passed down to the primitives. It owns nothing,
// and fb is null when the DC draws nowhere.
struct Target {
    DeviceContext* dc = nullptr;
    Framebuffer* fb = nullptr;
    RECT clip;
};

// False when the DC is invalid; a DC that draws nowhere gives an empty clip.
bool Prepare(HDC handle, Target* t) {
    t->dc = FromHandle(handle);
    if (!t->dc) return false;
    t->fb = t->dc->Surface();
    t->clip = t->fb ? t->dc->DeviceClip() : RECT{};
    return true;
}

bool Visible(const Target& t) { return t.fb && t.clip.left < t.clip.right && t.clip.top < t.clip.bottom; }

// Falls back to a solid black one-pixel pen when no valid pen is selected. Otherwise the reference
// points into the pen object itself, so it lasts only as long as that pen.
const PenObject& PenOf(const DeviceContext* dc) {
    static const PenObject kBlack{PS_SOLID, 1, 0};
    const PenObject* p = AsPen(dc->pen);
    return p ? *p : kBlack;
}

bool Inside(const RECT& clip, long long x, long long y) {
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

// Marks what was drawn in `area` (device coordinates) as changed.
void Touch(Target& t, RECT area) {
    RECT r;
    if (IntersectRect(&r, &area, &t.clip)) t.dc->Touched(r);
}

// Puts the corners in order and limits them to 2^30 either way, so 64-bit sums fit a LONG and a
// later step of one pixel can't overflow. Edges 10 and 4 become left 4 and right 10. A reversed
// range therefore becomes a real area, not an empty one.
RECT Normalized(long long l, long long tp, long long r, long long b) {
    auto c = [](long long v) { return LONG(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
    return RECT{c(std::min(l, r)), c(std::min(tp, b)), c(std::max(l, r)), c(std::max(tp, b))};
}

// Only the part inside the clip is written and reported; an empty overlap does nothing. fill_n
// relies on the pixels of a row lying next to each other in memory.
void FillDevice(Target& t, const RECT& area, Pixel color) {
    RECT r;
    if (!Visible(t) || !IntersectRect(&r, &area, &t.clip)) return;
    for (LONG y = r.top; y < r.bottom; ++y) std::fill_n(&t.fb->At(r.left, y), r.right - r.left, color);
    t.dc->Touched(r);
}

void InvertDevice(Target& t, const RECT& area) {
    RECT r;
    if (!Visible(t) || !IntersectRect(&r, &area, &t.clip)) return;
    // The XOR flips the 24 colour bits and leaves the top byte alone, so inverting the same area
    // twice restores it.
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) t.fb->At(x, y) ^= 0xFFFFFF;
    t.dc->Touched(r);
}

// Here i is the step number from the line's start, not from the clip edge, so a partly hidden line
// keeps its pattern. A dash draws steps 0 to 5, skips 6 and 7 and starts again at 8.
bool DashOn(int style, long long i) {
    switch (style) {
        case PS_DASH:
            return i % 8 < 6;
        case PS_DOT:
            return i % 2 == 0;
        default:
            return true;
    }
}

// Bresenham from (x0, y0) up to but not including (x1, y1), device coordinates, with a square
// pen of the pen's width at every step. Work goes by the major coordinates inside the clip, so
// far-away lines and pens of any width cost no more than the clip. Dashes and dots are drawn by
// one-pixel pens only; a wider pen of those styles draws solid, as on Windows.
void Line(Target& t, long long x0, long long y0, long long x1, long long y1, const PenObject& pen) {
    if (!Visible(t) || pen.style == PS_NULL) return;
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long n = std::max(adx, ady);
    // The end point is excluded, so a line of no length draws nothing. This also keeps amajor
    // above zero for the division in minorAt.
    if (n == 0) return;
    const bool xMajor = adx >= ady;
    const long long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const long long smajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sminor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long amajor = xMajor ? adx : ady, aminor = xMajor ? ady : adx;
    const long long w = std::max(1, pen.width);
    // An even width puts its extra pixel on the far side: width 4 gives 1 before and 2 after, plus
    // the centre.
    const long long before = (w - 1) / 2, after = w / 2;
    auto minorAt = [&](long long i) {
        return minor0 + sminor * (long long)((Wide(2) * i * aminor + amajor) / (Wide(2) * amajor));
    };
    const long long majorEnd = major0 + smajor * (n - 1);
    // The range of major coordinates that the pen's squares reach, cut to the clip. The loop below
    // therefore never visits the hidden parts of a long line.
    const long long from =
        std::max<long long>(xMajor ? t.clip.left : t.clip.top, std::min(major0, majorEnd) - before);
    const long long to =
        std::min<long long>(xMajor ? t.clip.right : t.clip.bottom, std::max(major0, majorEnd) + after + 1);
    const long long minorLo = xMajor ? t.clip.top : t.clip.left,
                    minorHi = xMajor ? t.clip.bottom : t.clip.right;
    const Pixel color = PixelFromColorRef(pen.color);
    RECT drawn{};
    for (long long c = from; c < to; ++c) {
        // The steps whose square holds major coordinate c: a run whose minor coordinates move by
        // at most one a step, so their squares cover one span across c.
        long long ia = smajor > 0 ? c - after - major0 : major0 - c - before;
        // With major0 = 10, width 3 and c = 12, steps 1 to 3 qualify: they are centred on 11, 12
        // and 13 and reach one pixel each way. Going backwards, before and after change places.
        // The limits that follow drop steps before the start and the excluded end.
        long long ib = smajor > 0 ? c + before - major0 : major0 - c + after;
        ia = std::max(ia, 0LL);
        ib = std::min(ib, n - 1);
        // At width 1 both offsets are zero, so ia equals ib and is the very step drawn at c, which
        // is what DashOn needs.
        if (ia > ib || (w == 1 && !DashOn(pen.style, ia))) continue;
        // minorAt moves in one direction only, so the first and last step of the run bound all
        // those between.
        const long long ma = minorAt(ia), mb = minorAt(ib);
        const long long lo = std::max(std::min(ma, mb) - before, minorLo);
        const long long hi = std::min(std::max(ma, mb) + after + 1, minorHi);
        if (lo >= hi) continue;
        if (xMajor)
            for (long long y = lo; y < hi; ++y) t.fb->At(int(c), int(y)) = color;
        else
            std::fill_n(&t.fb->At(int(lo), int(c)), hi - lo, color);
        const RECT span = xMajor ? RECT{LONG(c), LONG(lo), LONG(c + 1), LONG(hi)}
                                 : RECT{LONG(lo), LONG(c), LONG(hi), LONG(c + 1)};
        // An empty rectangle adds nothing to a union, so drawn can start out as zeros. The whole
        // line is then reported once.
        UnionRect(&drawn, &drawn, &span);
    }
    if (!IsRectEmpty(&drawn)) t.dc->Touched(drawn);
}

// False means the brush has no plain colour to paint with, and out is left unset. Shapes then skip
// their fill, while FillRect and FrameRect return 0.
bool BrushPixel(HBRUSH brush, Pixel* out) {
    COLORREF c;
    if (!BrushColor(brush, &c)) return false;
    *out = PixelFromColorRef(c);
    return true;
}

// The horizontal span of an ellipse inscribed in `box` on row y (device coordinates), false
// when the row misses it.
bool EllipseSpan(const RECT& box, long long y, long long* left, long long* right) {
    if (y < box.top || y >= box.bottom) return false;
    // Tests pixel centres against the ellipse; left and right are both inclusive. For a 4 by 4
    // box, row 0 gives a half width of about 1.32 and so pixels 1 to 2, and row 1 gives 0 to 3.
    // The row check above ensures b isn't zero.
    const double a = (double(box.right) - box.left) / 2.0, b = (double(box.bottom) - box.top) / 2.0;
    const double cx = box.left + a, cy = box.top + b;
    const double dy = (double(y) + 0.5 - cy) / b;
    const double k = 1.0 - dy * dy;
    if (k < 0) return false;
    const double half = a * std::sqrt(k);
    *left = (long long)std::ceil(cx - half - 0.5);
    *right = (long long)std::floor(cx + half - 0.5);
    if (*left > *right) {
        // A row near the top or bottom still shows its middle pixel.
        *left = *right = (long long)std::floor(cx);
        if (*left >= box.right) *left = *right = box.right - 1;
    }
    return true;
}

// Ternary raster operations of the blits, per pixel.
bool UsesSource(DWORD rop) {
    // Works by exclusion, so an unknown code counts as needing a source. PatBlt therefore refuses
    // it before calling Blit.
    return rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}
// Keep this list in step with ApplyRop, whose default case is WHITENESS: a code added only here
// would paint white.
bool KnownRop(DWORD rop) {
    switch (rop) {
        case SRCCOPY:
        case SRCAND:
        case SRCPAINT:
        case SRCINVERT:
        case NOTSRCCOPY:
        case PATCOPY:
        case PATINVERT:
        case DSTINVERT:
        case BLACKNESS:
        case WHITENESS:
            return true;
        default:
            return false;
    }
}
// Inverted results are masked to 24 bits so that the top byte stays clear. Callers must have
// checked the code with KnownRop.
Pixel ApplyRop(DWORD rop, Pixel d, Pixel s, Pixel p) {
    switch (rop) {
        case SRCCOPY:
            return s;
        case SRCAND:
            return s & d;
        case SRCPAINT:
            return s | d;
        case SRCINVERT:
            return s ^ d;
        case NOTSRCCOPY:
            return ~s & 0xFFFFFF;
        case PATCOPY:
            return p;
        case PATINVERT:
            return p ^ d;
        case DSTINVERT:
            return ~d & 0xFFFFFF;
        case BLACKNESS:
            return 0;
        default:
            return 0xFFFFFF;
    }
}

// The DC must also be drawing on that very bitmap: a monochrome bitmap in a DC whose surface is
// something else doesn't count. The cast serves only to compare addresses.
bool IsMonochrome(DeviceContext* dc) {
    const BitmapObject* b = AsBitmap(dc->bitmap);
    return b && b->monochrome && dc->Surface() == &const_cast<BitmapObject*>(b)->pixels;
}

// Blits from a stretched source rectangle: every destination pixel inside the clip takes the
// source pixel its centre falls on.
bool Blit(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop,
          const COLORREF* transparent) {
    Target t;
    if (!Prepare(dst, &t) || !KnownRop(rop)) return false;
    const bool needSource = UsesSource(rop) || transparent;
    DeviceContext* s = needSource ? FromHandle(src) : nullptr;
    if (needSource && !s) return false;
    Pixel pattern = 0;
    // A pattern operation whose brush has no colour succeeds without painting.
    if ((rop == PATCOPY || rop == PATINVERT) && !BrushPixel(t.dc->brush, &pattern)) return true;
    bool flipX = false, flipY = false;
    long long dx0 = x, dy0 = y, dw = width, dh = height;
    // A negative size runs the other way from the origin: x = 10 with width -4 becomes 6 with
    // width 4, mirrored. When source and destination are both negative, the two flips cancel out.
    if (dw < 0) dx0 += dw, dw = -dw, flipX = !flipX;
    if (dh < 0) dy0 += dh, dh = -dh, flipY = !flipY;
    long long sx0 = sx, sy0 = sy, sww = sw, shh = sh;
    if (sww < 0) sx0 += sww, sww = -sww, flipX = !flipX;
    if (shh < 0) sy0 += shh, shh = -shh, flipY = !flipY;
    // Must stay ahead of the sampling below, which divides by dw and dh.
    if (dw == 0 || dh == 0 || (needSource && (sww == 0 || shh == 0))) return true;
    if (!Visible(t)) return true;
    const POINT o = t.dc->ToDevice(0, 0);
    const RECT area = Normalized(dx0 + o.x, dy0 + o.y, dx0 + o.x + dw, dy0 + o.y + dh);
    RECT r;
    if (!IntersectRect(&r, &area, &t.clip)) return true;

    Framebuffer* sfb = s ? s->Surface() : nullptr;
    // A source without a surface fails the call, but only once there is something to paint; the
    // exits above have already returned success.
    if (needSource && !sfb) return false;
    const POINT so = s ? s->ToDevice(0, 0) : POINT{};
    // The same surface on both sides: read from a copy, so overlapping blits see the old pixels.
    Framebuffer copy;
    const Framebuffer* from = sfb;
    if (sfb && sfb == t.fb) {
        copy = *sfb;
        from = &copy;
    }
    const bool monoSource = s && IsMonochrome(s);
    const bool monoDest = IsMonochrome(t.dc);
    const Pixel fore = PixelFromColorRef(t.dc->textColor), back = PixelFromColorRef(t.dc->bkColor);
    const Pixel sourceBack = s ? PixelFromColorRef(s->bkColor) : 0;
    const Pixel key = transparent ? PixelFromColorRef(*transparent) : 0;
    for (LONG py = r.top; py < r.bottom; ++py) {
        // Counted from the full area and not from the clipped r, so clipping off an edge doesn't
        // shift the picture.
        long long v = py - area.top;
        if (flipY) v = dh - 1 - v;
        // Maps the pixel's centre in integers. Stretching 2 rows to 4 reads rows 0, 0, 1, 1;
        // shrinking 4 to 2 reads rows 1 and 3; equal sizes read row v itself.
        const long long srcY = sy0 + so.y + (needSource ? (2 * v + 1) * shh / (2 * dh) : 0);
        for (LONG px = r.left; px < r.right; ++px) {
            Pixel sp = 0;
            if (needSource) {
                long long u = px - area.left;
                if (flipX) u = dw - 1 - u;
                const long long srcX = sx0 + so.x + (2 * u + 1) * sww / (2 * dw);
                // Clamping before the cast keeps a distant 64-bit coordinate from wrapping round
                // onto a real pixel. Where the source has no pixel, the destination keeps its own.
                if (!from->Contains(int(std::clamp<long long>(srcX, -1, 1LL << 30)),
                                    int(std::clamp<long long>(srcY, -1, 1LL << 30))))
                    continue;
                sp = from->At(int(srcX), int(srcY));
                // Compares the source pixel as stored, before the monochrome conversions below can
                // change it.
                if (transparent && sp == key) continue;
                // From monochrome to colour, black takes the destination's text colour and the
                // rest its background colour. The other way, pixels matching the source DC's
                // background turn white and all others black.
                if (monoSource && !monoDest) sp = sp == 0 ? fore : back;
                if (monoDest && !monoSource) sp = sp == sourceBack ? 0xFFFFFF : 0;
            }
            Pixel& d = t.fb->At(px, py);
            d = ApplyRop(rop, d, sp, pattern);
        }
    }
    t.dc->Touched(r);
    return true;
}

}  // namespace
}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
    DeviceContext* d = FromHandle(dc);
    if (!d) return FALSE;
    // Has to be read before the new position replaces it. Both are logical coordinates.
    if (old) *old = d->penPosition;
    d->penPosition = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    Target t;
    if (!Prepare(dc, &t)) return FALSE;
    const POINT a = t.dc->ToDevice(t.dc->penPosition.x, t.dc->penPosition.y);
    const POINT b = t.dc->ToDevice(x, y);
    Line(t, a.x, a.y, b.x, b.y, PenOf(t.dc));
    // Line leaves out its end point, and the next LineTo starts there, so joined lines draw each
    // joint once. The position advances even when nothing was visible.
    t.dc->penPosition = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    Target t;
    if (!Prepare(dc, &t) || !points || count < 2) return FALSE;
    const PenObject& pen = PenOf(t.dc);
    // Neither reads nor moves the DC's pen position. Each segment restarts the dash pattern, and
    // the last point stays undrawn.
    for (int i = 1; i < count; ++i) {
        const POINT a = t.dc->ToDevice(points[i - 1].x, points[i - 1].y);
        const POINT b = t.dc->ToDevice(points[i].x, points[i].y);
        Line(t, a.x, a.y, b.x, b.y, pen);
    }
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    Target t;
    if (!Prepare(dc, &t) || !points || count < 2) return FALSE;
    std::vector<POINT> d(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) d[std::size_t(i)] = t.dc->ToDevice(points[i].x, points[i].y);
    Pixel fill;
    if (Visible(t) && BrushPixel(t.dc->brush, &fill)) {
        // Alternate fill, sampled at pixel centres.
        LONG top = d[0].y, bottom = d[0].y;
        for (const POINT& p : d) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        // Only rows inside the clip are scanned, so a very tall polygon costs no more than the
        // visible part.
        top = std::max(top, t.clip.top);
        bottom = std::min(bottom, t.clip.bottom);
        std::vector<double> xs;
        for (LONG y = top; y < bottom; ++y) {
            xs.clear();
            const double cy = y + 0.5;
            for (std::size_t i = 0; i < d.size(); ++i) {
                const POINT& p = d[i];
                const POINT& q = d[(i + 1) % d.size()];
                // An edge counts only if its ends lie on different sides of the row's centre. That
                // skips horizontal edges, which would divide by zero, and leaves an even number of
                // crossings. The edge from (0,0) to (4,4) crosses row 1 at x = 1.5.
                if ((p.y <= cy) == (q.y <= cy)) continue;
                xs.push_back(p.x + (cy - p.y) * double(q.x - p.x) / double(q.y - p.y));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
                // Rounding both ends the same way gives a half-open span: crossings at 1.5 and 3.5
                // fill pixels 1 and 2. Spans that meet at a shared edge don't overlap.
                const long long l = (long long)std::ceil(xs[i] - 0.5),
                                r = (long long)std::ceil(xs[i + 1] - 0.5);
                FillDevice(t, Normalized(l, y, r, y + 1), fill);
            }
        }
    }
    const PenObject& pen = PenOf(t.dc);
    // Drawn after the fill so that the outline lies on top. The modulo closes the shape, and each
    // edge starts on the point the previous one left out.
    for (std::size_t i = 0; i < d.size(); ++i) {
        const POINT& a = d[i];
        const POINT& b = d[(i + 1) % d.size()];
        Line(t, a.x, a.y, b.x, b.y, pen);
    }
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Target t;
    if (!Prepare(dc, &t)) return FALSE;
    const POINT a = t.dc->ToDevice(left, top), b = t.dc->ToDevice(right, bottom);
    const RECT r = Normalized(a.x, a.y, b.x, b.y);
    if (IsRectEmpty(&r)) return TRUE;
    const PenObject& pen = PenOf(t.dc);
    Pixel fill;
    const bool filled = BrushPixel(t.dc->brush, &fill);
    if (pen.style == PS_NULL) {
        // Without an outline the filled area loses its right and bottom pixel, as on Windows.
        if (filled) FillDevice(t, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, fill);
        return TRUE;
    }
    // The corners lie within 2^30 of the origin, so a frame of 2^30 already covers the whole
    // rectangle, and r.left + w stays in range.
    const LONG w = std::clamp(pen.width, 1, 1 << 30);
    // If the pen is too thick to leave an interior, this rectangle turns inside out and its
    // intersection with the clip is empty, so only the frame shows.
    if (filled) FillDevice(t, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, fill);
    if (pen.style == PS_SOLID) {
        const Pixel c = PixelFromColorRef(pen.color);
        // The min and max keep each strip inside the rectangle when the pen is thicker than it.
        // For a width of 10 and w = 3, the side strips cover 0 to 3 and 7 to 10. They overlap at
        // the corners, which does no harm in one colour.
        FillDevice(t, RECT{r.left, r.top, r.right, std::min(r.bottom, r.top + w)}, c);
        FillDevice(t, RECT{r.left, std::max(r.top, r.bottom - w), r.right, r.bottom}, c);
        FillDevice(t, RECT{r.left, r.top, std::min(r.right, r.left + w), r.bottom}, c);
        FillDevice(t, RECT{std::max(r.left, r.right - w), r.top, r.right, r.bottom}, c);
    } else {
        // Line applies dashes and dots only at width 1, so the copy forces that width.
        PenObject thin = pen;
        thin.width = 1;
        // Right and bottom are exclusive, so the border runs on the pixels just before them. Each
        // side omits its end, and the next side begins there.
        const LONG x1 = r.right - 1, y1 = r.bottom - 1;
        Line(t, r.left, r.top, x1, r.top, thin);
        Line(t, x1, r.top, x1, y1, thin);
        Line(t, x1, y1, r.left, y1, thin);
        Line(t, r.left, y1, r.left, r.top, thin);
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    Target t;
    if (!Prepare(dc, &t)) return FALSE;
    const POINT a = t.dc->ToDevice(left, top), b = t.dc->ToDevice(right, bottom);
    const RECT box = Normalized(a.x, a.y, b.x, b.y);
    if (IsRectEmpty(&box) || !Visible(t)) return TRUE;
    const PenObject& pen = PenOf(t.dc);
    const bool outline = pen.style != PS_NULL;
    const Pixel penColor = PixelFromColorRef(pen.color);
    Pixel fill;
    const bool filled = BrushPixel(t.dc->brush, &fill);
    const LONG y0 = std::max(box.top, t.clip.top), y1 = std::min(box.bottom, t.clip.bottom);
    for (LONG y = y0; y < y1; ++y) {
        long long l, r;
        if (!EllipseSpan(box, y, &l, &r)) continue;
        long long inL = l, inR = r;  // the part whose neighbours above and below are inside too
        if (outline) {
            long long pl, pr, nl, nr;
            const bool hasPrev = EllipseSpan(box, y - 1, &pl, &pr),
                       hasNext = EllipseSpan(box, y + 1, &nl, &nr);
            if (!hasPrev || !hasNext) {
                // The top and bottom rows are all outline: an empty interior makes the first fill
                // below cover the whole row and the second nothing.
                inL = r + 1, inR = r;
            } else {
                // An interior pixel needs neighbours inside on all four sides. In the 4 by 4
                // ellipse, row 1 spans 0 to 3 and row 0 spans 1 to 2, so the interior is 1 to 2
                // and pixels 0 and 3 are outline.
                inL = std::max({l + 1, pl, nl});
                inR = std::min({r - 1, pr, nr});
            }
            // The limits here and in the next fill matter when the interior is empty, because
            // Normalized would turn a reversed range into extra pixels.
            FillDevice(t, Normalized(l, y, std::min(inL, r + 1), y + 1), penColor);
            FillDevice(t, Normalized(std::max(inR + 1, inL), y, r + 1, y + 1), penColor);
        }
        if (filled && inL <= inR) FillDevice(t, Normalized(inL, y, inR + 1, y + 1), fill);
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
    Target t;
    if (!Prepare(dc, &t) || !r) return 0;
    Pixel fill;
    if (!BrushPixel(brush, &fill)) return 0;
    const POINT a = t.dc->ToDevice(r->left, r->top), b = t.dc->ToDevice(r->right, r->bottom);
    // Unlike Rectangle, the corners aren't put in order: an empty or reversed rectangle paints
    // nothing but still returns 1.
    if (a.x < b.x && a.y < b.y) FillDevice(t, RECT{a.x, a.y, b.x, b.y}, fill);
    return 1;
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
    Target t;
    if (!Prepare(dc, &t) || !r) return 0;
    Pixel c;
    if (!BrushPixel(brush, &c)) return 0;
    const POINT a = t.dc->ToDevice(r->left, r->top), b = t.dc->ToDevice(r->right, r->bottom);
    if (a.x >= b.x || a.y >= b.y) return 1;
    // Four strips one pixel thick, just inside the edges, in the given brush's colour; the DC's
    // pen plays no part.
    FillDevice(t, RECT{a.x, a.y, b.x, a.y + 1}, c);
    FillDevice(t, RECT{a.x, b.y - 1, b.x, b.y}, c);
    FillDevice(t, RECT{a.x, a.y, a.x + 1, b.y}, c);
    FillDevice(t, RECT{b.x - 1, a.y, b.x, b.y}, c);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* r) {
    Target t;
    if (!Prepare(dc, &t) || !r) return FALSE;
    const POINT a = t.dc->ToDevice(r->left, r->top), b = t.dc->ToDevice(r->right, r->bottom);
    if (a.x < b.x && a.y < b.y) InvertDevice(t, RECT{a.x, a.y, b.x, b.y});
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* r) {
    Target t;
    if (!Prepare(dc, &t) || !r) return FALSE;
    const POINT a = t.dc->ToDevice(r->left, r->top), b = t.dc->ToDevice(r->right, r->bottom);
    if (a.x >= b.x || a.y >= b.y || !Visible(t)) return TRUE;
    // Every other pixel of the border, each inverted once, so a second call restores it.
    auto dot = [&](long long x, long long y) {
        // The pattern is anchored to the rectangle's corner and not to the clip, so a second call
        // hits the same pixels under a different clip.
        if (((x - a.x) + (y - a.y)) % 2 == 0 && Inside(t.clip, x, y)) t.fb->At(int(x), int(y)) ^= 0xFFFFFF;
    };
    // These limits only bound the loops; dot still tests each pixel. The vertical range leaves out
    // the top and bottom rows, because a corner inverted twice would vanish.
    const LONG x0 = std::max<LONG>(a.x, t.clip.left - 1), x1 = std::min<LONG>(b.x, t.clip.right + 1);
    const LONG y0 = std::max<LONG>(a.y + 1, t.clip.top - 1), y1 = std::min<LONG>(b.y - 1, t.clip.bottom + 1);
    for (LONG x = x0; x < x1; ++x) {
        dot(x, a.y);
        // In a rectangle one pixel high both edges are the same row, and a second XOR would undo
        // the first.
        if (b.y - 1 != a.y) dot(x, b.y - 1);
    }
    for (LONG y = y0; y < y1; ++y) {
        dot(a.x, y);
        if (b.x - 1 != a.x) dot(b.x - 1, y);
    }
    Touch(t, RECT{a.x, a.y, b.x, b.y});
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) {
    Target t;
    if (!Prepare(dc, &t)) return CLR_INVALID;
    const POINT p = t.dc->ToDevice(x, y);
    // A pixel outside the clip is reported as CLR_INVALID and nothing is written.
    if (!Visible(t) || !Inside(t.clip, p.x, p.y)) return CLR_INVALID;
    t.fb->At(p.x, p.y) = PixelFromColorRef(c);
    t.dc->Touched(RECT{p.x, p.y, p.x + 1, p.y + 1});
    return c & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Target t;
    if (!Prepare(dc, &t)) return CLR_INVALID;
    const POINT p = t.dc->ToDevice(x, y);
    // The clip limits reading too: a pixel that exists on the surface but lies outside the clip
    // gives CLR_INVALID.
    if (!Visible(t) || !Inside(t.clip, p.x, p.y)) return CLR_INVALID;
    return ColorRefFromPixel(t.fb->At(p.x, p.y));
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
    // Passing the same size for both sides makes Blit sample one to one. A negative size flips
    // both sides and so doesn't mirror.
    return Blit(dst, x, y, width, height, src, sx, sy, width, height, rop, nullptr);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // With source operations turned away here, Blit never looks up the null source handle.
    if (UsesSource(rop)) return FALSE;
    return Blit(dc, x, y, width, height, nullptr, 0, 0, width, height, rop, nullptr);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
    return Blit(dst, x, y, width, height, src, sx, sy, sw, sh, rop, nullptr);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                    COLORREF transparent) {
    // Negative sizes are refused, so this call can't mirror as StretchBlt does.
    if (width < 0 || height < 0 || sw < 0 || sh < 0) return FALSE;
    const COLORREF key = transparent & 0xFFFFFF;
    return Blit(dst, x, y, width, height, src, sx, sy, sw, sh, SRCCOPY, &key);
}
