// src/win/gdi/DcTable.h
// What the window layer asks of the DC table: a DC for painting a window, and a fresh start.
#pragma once
#include "win/Windows.h"

namespace win::gdi {

// A DC of a window's client area, clipped to `paintClip` (client coordinates) when given. With
// `nonClient`, coordinates and clip cover the whole window rectangle (a child's border).
HDC NewWindowDc(HWND w, const RECT* paintClip, bool nonClient);
void ResetDcs();  // with a new peer: every DC handle is gone

}  // namespace win::gdi
