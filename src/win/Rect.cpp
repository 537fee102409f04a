// src/win/Rect.cpp
// Rectangle arithmetic. Right and bottom edges lie outside a rectangle, as everywhere in GDI.
#include <algorithm>
#include <limits>

#include "win/Windows.h"

namespace {
// Edges moved past the range of a LONG stop at its end instead of wrapping.
LONG Moved(LONG edge, long long by) {
    return LONG(
        std::clamp<long long>(edge + by, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}
}  // namespace

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) {
    if (!r) return FALSE;
    *r = RECT{};
    return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    // Widened before the sign changes, because the negative of the smallest int does not fit an
    // int.
    r->left = Moved(r->left, -(long long)dx);
    r->top = Moved(r->top, -(long long)dy);
    // A positive dx widens by twice its value: edges 10 and 20 with dx 3 become 7 and 23. A
    // negative one may make the edges cross, which IsRectEmpty reports as empty.
    r->right = Moved(r->right, dx);
    r->bottom = Moved(r->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left = Moved(r->left, dx);
    r->right = Moved(r->right, dx);
    r->top = Moved(r->top, dy);
    r->bottom = Moved(r->bottom, dy);
    return TRUE;
}

// A null rectangle counts as empty; UnionRect relies on this to skip a missing operand.
BOOL IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst) return FALSE;
    if (!a || !b) {
        *dst = RECT{};
        return FALSE;
    }
    // Built in a local first, so dst may be the same rectangle as a or b.
    RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
           a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    // Rectangles that only touch share nothing: 0 to 10 and 10 to 20 give 10 to 10, and dst is
    // zeroed.
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst) return FALSE;
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{};
        return FALSE;
    }
    // An empty operand is left out, or its coordinates would stretch the result.
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
    return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

// Compares the edges, so two empty rectangles at different places are not equal.
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }
