// src/win/Surface.h
// A block of 32-bit pixels, 0x00RRGGBB in memory order of a little-endian X11 TrueColor image.
// Top-level windows, memory bitmaps and the peers' snapshots all use it.
#pragma once
#include <cstdint>
#include <vector>

#include "win/Windows.h"

namespace win {

using Pixel = std::uint32_t;  // 0x00RRGGBB

constexpr Pixel PixelFromColorRef(COLORREF c) {
    return (Pixel(GetRValue(c)) << 16) | (Pixel(GetGValue(c)) << 8) | Pixel(GetBValue(c));
}
constexpr COLORREF ColorRefFromPixel(Pixel p) {
    return RGB(BYTE((p >> 16) & 0xFF), BYTE((p >> 8) & 0xFF), BYTE(p & 0xFF));
}

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height, Pixel fill = 0) { Resize(width, height, fill); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void Resize(int width, int height, Pixel fill = 0);  // keeps the overlapping pixels
    Pixel At(int x, int y) const { return FPixels[std::size_t(y) * FWidth + x]; }
    Pixel& At(int x, int y) { return FPixels[std::size_t(y) * FWidth + x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
    const Pixel* Data() const { return FPixels.data(); }
    Pixel* Data() { return FPixels.data(); }
    Framebuffer Crop(const RECT& r) const;  // clipped to the surface
    friend bool operator==(const Framebuffer&, const Framebuffer&) = default;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<Pixel> FPixels;
};

// Writes a PNG file; false on failure.
bool WritePng(const Framebuffer& image, const char* path);

}  // namespace win
