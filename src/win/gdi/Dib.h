// src/win/gdi/Dib.h
// Decoding of device-independent bitmaps: a BITMAPINFOHEADER (or the older BITMAPCOREHEADER),
// its colour table and uncompressed pixels of 1, 4, 8, 24 or 32 bits, bottom-up or top-down,
// optionally behind a BITMAPFILEHEADER. Icon images add an AND mask below the colour pixels.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace win::gdi {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first; alpha 0xFF unless an icon says less
    bool monochrome = false;          // 1 bit per pixel with a black and white colour table
};

// Nothing for malformed or truncated data, whatever the bytes are.
std::optional<DecodedImage> DecodeDib(std::span<const std::uint8_t> data, bool iconImage = false);

}  // namespace win::gdi
