// src/win/gdi/Bitmap.cpp
// Bitmaps: blank ones, ones from device-dependent bits, and ones decoded from DIB resources.
#include <algorithm>

#include "win/gdi/DeviceContext.h"
#include "win/gdi/Dib.h"
#include "win/gdi/GdiObjects.h"

namespace {
// Builds bitmap objects whose pixels sit in a Framebuffer as 0xRRGGBB, whatever the source depth,
// and registers them through NewObject. Resource loading finds the bytes and passes them to the
// DIB path, while raw bits are unpacked here row by row. Failures come back as a null handle. The
// limit is 2^26 pixels, for example 8192 by 8192.
constexpr long long kMaxPixels = 1LL << 26;

bool SizeOk(int width, int height) {
    return width >= 0 && height >= 0 && (long long)width * height <= kMaxPixels;
}
}  // namespace

using namespace win;
using namespace win::gdi;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    // Always colour, whatever the DC holds: every surface here is 32-bit.
    if ((dc && !FromHandle(dc)) || !SizeOk(width, height)) return nullptr;
    return NewObject(BitmapObject{Framebuffer(width, height, 0)});
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || !SizeOk(width, height)) return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    BitmapObject b{Framebuffer(width, height, 0)};
    // Only a flag: one-bit bitmaps still get full-colour pixels, holding black or white.
    b.monochrome = bitsPerPixel == 1;
    if (bits) {
        // Device-dependent rows: 16-bit aligned, except 32-bit pixels.
        const auto* p = static_cast<const std::uint8_t*>(bits);
        // Padding matters for odd widths: 3 pixels at 24 bits take 72 bits, rounded up to five
        // 16-bit words, so 10 bytes. The caller's buffer must hold stride * height bytes.
        const std::size_t stride =
            bitsPerPixel == 32 ? std::size_t(width) * 4 : ((std::size_t(width) * bitsPerPixel + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = p + stride * std::size_t(y);
            for (int x = 0; x < width; ++x) {
                // The leftmost one-bit pixel is the top bit of its byte, so x = 10 reads bit 5 of
                // byte 1. Colour bytes are stored blue, green, red, and a fourth byte is ignored.
                Pixel c;
                if (bitsPerPixel == 1)
                    c = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
                else if (bitsPerPixel == 24)
                    c = (Pixel(row[x * 3 + 2]) << 16) | (Pixel(row[x * 3 + 1]) << 8) | row[x * 3];
                else
                    c = (Pixel(row[x * 4 + 2]) << 16) | (Pixel(row[x * 4 + 1]) << 8) | row[x * 4];
                b.pixels.At(x, y) = c;
            }
        }
    }
    return NewObject(std::move(b));
}

HBITMAP CreateBitmapFromDib(std::span<const std::uint8_t> dib) {
    const auto image = DecodeDib(dib);
    if (!image) return nullptr;
    BitmapObject b{Framebuffer(image->width, image->height, 0)};
    b.monochrome = image->monochrome;
    std::transform(image->argb.begin(), image->argb.end(), b.pixels.Data(),
                   [](std::uint32_t c) { return Pixel(c & 0xFFFFFF); });
    return NewObject(std::move(b));
}

HBITMAP LoadBitmap(HINSTANCE, const char* name) {
    // Numeric resource ids are not used by this program's resources.
    if (!name || reinterpret_cast<std::uintptr_t>(name) < 0x10000) return nullptr;
    const auto data = FindResourceData(name, RT_BITMAP);
    return data.empty() ? nullptr : CreateBitmapFromDib(data);
}
