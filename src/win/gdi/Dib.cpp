// src/win/gdi/Dib.cpp
// DIB decoding; every read is bounds-checked, every size overflow-checked.
#include "win/gdi/Dib.h"

#include <algorithm>
#include <bit>

namespace win::gdi {
namespace {

// Turns bitmap bytes into 0xAARRGGBB pixels by walking the data in order: optional file header,
// DIB header, channel masks, colour table, pixel rows and, for icons, the AND mask. DecodeDib
// moves one running offset along these blocks, and a file header's pixel position replaces it. The
// Reader getters don't check bounds, so each block must be measured before it is read. Dimensions
// are limited before they are multiplied, and each refusal comes before the image is allocated.
constexpr std::uint64_t kMaxPixels = 1ull << 26;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> d) : FData(d) {}
    bool Has(std::uint64_t offset, std::uint64_t count) const { return offset + count <= FData.size(); }
    std::uint32_t U8(std::uint64_t o) const { return FData[o]; }
    // Assembles little-endian values byte by byte, so alignment and the host's byte order don't
    // matter.
    std::uint32_t U16(std::uint64_t o) const { return U8(o) | (U8(o + 1) << 8); }
    std::uint32_t U32(std::uint64_t o) const { return U16(o) | (U16(o + 2) << 16); }
    std::int32_t I32(std::uint64_t o) const { return std::int32_t(U32(o)); }

private:
    std::span<const std::uint8_t> FData;
};

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
};

// Only masks of 8 contiguous bits, which is what 32-bit bitmaps use.
bool MakeChannel(std::uint32_t mask, Channel* c) {
    // Zero has to go first: countr_zero would give 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0) return false;
    c->mask = mask;
    c->shift = std::countr_zero(mask);
    // 0x0000FF00 shifts by 8 to 0xFF and passes; 0x7C00 shifts by 10 to 0x1F and is refused.
    return (mask >> c->shift) == 0xFF;
}

}  // namespace

std::optional<DecodedImage> DecodeDib(std::span<const std::uint8_t> data, bool iconImage) {
    std::uint64_t fileOffset = 0;  // pixel offset given by a file header, from the DIB's start
    if (!iconImage && data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (data.size() < 14) return std::nullopt;
        const Reader file(data);
        const std::uint32_t offBits = file.U32(10);
        data = data.subspan(14);
        // The header counts from the start of the file, while later offsets count from the DIB: 54
        // becomes 40. Zero means no position was given.
        if (offBits >= 14) fileOffset = offBits - 14;
    }
    const Reader r(data);
    if (!r.Has(0, 4)) return std::nullopt;
    const std::uint32_t headerSize = r.U32(0);
    if (!r.Has(0, headerSize)) return std::nullopt;
    // 64 bits, so that negating the lowest 32-bit height can't overflow.
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bpp = 0, compression = kBiRgb, colorsUsed = 0;
    bool core = false;
    if (headerSize == 12) {
        core = true;
        width = r.U16(4);
        height = r.U16(6);
        planes = r.U16(8);
        bpp = r.U16(10);
    } else if (headerSize >= 40) {
        width = r.I32(4);
        height = r.I32(8);
        planes = r.U16(12);
        bpp = r.U16(14);
        compression = r.U32(16);
        colorsUsed = r.U32(32);
    } else {
        return std::nullopt;
    }
    if (planes != 1 || width <= 0 || height == 0 || width > 32767) return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;
    if (compression != kBiRgb && !(compression == kBiBitfields && bpp == 32)) return std::nullopt;
    const bool topDown = height < 0;
    std::int64_t rows = topDown ? -height : height;
    if (rows > 65535) return std::nullopt;
    if (iconImage) {
        // Icon headers state both images' height together, so a stored 64 means 32 colour rows and
        // 32 mask rows.
        if (topDown || rows % 2 != 0) return std::nullopt;
        rows /= 2;  // the colour image over its AND mask
    }
    if (std::uint64_t(width) * std::uint64_t(rows) > kMaxPixels) return std::nullopt;

    std::uint64_t offset = headerSize;
    Channel red{0x00FF0000, 16}, green{0x0000FF00, 8}, blue{0x000000FF, 0}, alpha{0xFF000000, 24};
    bool hasAlphaChannel = bpp == 32;
    if (compression == kBiBitfields) {
        // Headers of 52 bytes or more hold the masks at byte 40. Shorter ones are followed by
        // them, so the offset must then skip 12 more bytes.
        const std::uint64_t at = headerSize >= 52 ? 40 : headerSize;
        if (!r.Has(at, 12)) return std::nullopt;
        if (!MakeChannel(r.U32(at), &red) || !MakeChannel(r.U32(at + 4), &green) ||
            !MakeChannel(r.U32(at + 8), &blue))
            return std::nullopt;
        // A failed MakeChannel still overwrites alpha, which is harmless because the flag then
        // keeps it from being used.
        hasAlphaChannel = headerSize >= 56 && MakeChannel(r.U32(52), &alpha);
        if (headerSize < 52) offset += 12;
    }
    std::vector<std::uint32_t> palette;
    const std::uint32_t entrySize = core ? 3 : 4;
    if (bpp <= 8) {
        const std::uint32_t max = 1u << bpp;
        // Zero means a full table. A shorter one is accepted, and pixels that index past its end
        // come out opaque black.
        const std::uint32_t count = colorsUsed ? colorsUsed : max;
        if (count > max) return std::nullopt;
        if (!r.Has(offset, std::uint64_t(count) * entrySize)) return std::nullopt;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t e = offset + std::uint64_t(i) * entrySize;
            palette.push_back(0xFF000000u | (r.U8(e + 2) << 16) | (r.U8(e + 1) << 8) | r.U8(e));
        }
        offset += std::uint64_t(count) * entrySize;
    } else if (colorsUsed) {
        if (colorsUsed > 256) return std::nullopt;
        offset += std::uint64_t(colorsUsed) * entrySize;  // an optional table, unused by true colour
    }
    if (fileOffset) offset = fileOffset;

    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits take 15 bytes, stored as 16.
    const std::uint64_t stride = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
    const std::uint64_t maskStride = ((std::uint64_t(width) + 31) / 32) * 4;
    if (!r.Has(offset, stride * std::uint64_t(rows))) return std::nullopt;
    const std::uint64_t maskOffset = offset + stride * std::uint64_t(rows);
    if (iconImage && !r.Has(maskOffset, maskStride * std::uint64_t(rows))) return std::nullopt;

    DecodedImage image;
    image.width = int(width);
    image.height = int(rows);
    image.argb.assign(std::size_t(width * rows), 0xFF000000u);
    image.monochrome = bpp == 1 && std::all_of(palette.begin(), palette.end(), [](std::uint32_t c) {
                           return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF;
                       });
    bool anyAlpha = false;
    for (std::int64_t row = 0; row < rows; ++row) {
        // Bottom-up data stores the last row first, so stored row 0 lands at rows - 1.
        const std::int64_t y = topDown ? row : rows - 1 - row;
        const std::uint64_t base = offset + stride * std::uint64_t(row);
        std::uint32_t* out = &image.argb[std::size_t(y * width)];
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t c;
            if (bpp <= 8) {
                const std::uint64_t bit = std::uint64_t(x) * bpp;
                const std::uint32_t byte = r.U8(base + bit / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0; at 1 bit, x = 10 reads byte 1 shifted by 5.
                const std::uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                c = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (bpp == 24) {
                const std::uint64_t p = base + std::uint64_t(x) * 3;
                c = 0xFF000000u | (r.U8(p + 2) << 16) | (r.U8(p + 1) << 8) | r.U8(p);
            } else {
                const std::uint32_t v = r.U32(base + std::uint64_t(x) * 4);
                const std::uint32_t a = hasAlphaChannel ? (v & alpha.mask) >> alpha.shift : 0xFF;
                anyAlpha = anyAlpha || a != 0;
                c = (a << 24) | (((v & red.mask) >> red.shift) << 16) |
                    (((v & green.mask) >> green.shift) << 8) | ((v & blue.mask) >> blue.shift);
            }
            out[x] = c;
        }
    }
    // Has to wait for the whole pixel pass, because one non-zero alpha anywhere makes the icon's
    // alpha count.
    if (bpp == 32 && !(iconImage && anyAlpha))
        for (std::uint32_t& c : image.argb) c |= 0xFF000000u;  // bitmaps and mask-only icons: opaque
    // Without usable alpha the mask decides: a set bit clears the pixel to fully transparent. Mask
    // rows are bottom-up, as top-down icons were refused above.
    if (iconImage && !(bpp == 32 && anyAlpha)) {
        for (std::int64_t row = 0; row < rows; ++row) {
            const std::int64_t y = rows - 1 - row;
            const std::uint64_t base = maskOffset + maskStride * std::uint64_t(row);
            for (std::int64_t x = 0; x < width; ++x)
                if ((r.U8(base + std::uint64_t(x) / 8) >> (7 - x % 8)) & 1)
                    image.argb[std::size_t(y * width + x)] = 0;
        }
    }
    return image;
}

}  // namespace win::gdi
