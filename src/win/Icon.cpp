// src/win/Icon.cpp
// Icons from .ico resources (DIB or PNG images); the largest image becomes the window's icon.
#include "win/Icon.h"

#include <png.h>

#include <cstring>
#include <map>
#include <optional>

#include "win/System.h"
#include "win/gdi/Dib.h"

namespace win::icon {
namespace {

// Decodes icon resources into 32-bit pixel arrays and keeps them in one process-wide table, keyed
// by the number inside the HICON. LoadIcon finds the resource bytes, lets DecodeIco choose among
// the images of the directory, and stores the winner under a fresh number; Apply looks that number
// up and passes the pixels to the peer. DestroyIcon removes one entry and Reset removes them all,
// but neither winds the counter back, so an old handle does not come to name a newer icon.
constexpr std::uintptr_t kFirstIcon = 0x600000;

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

struct Icons {
    std::map<std::uintptr_t, IconImage> images;
    std::uintptr_t next = kFirstIcon;
};

Icons& Table() {
    static Icons icons;
    return icons;
}

struct PngSource {
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

void ReadPng(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when n bytes remain.
    if (src->at + n > src->data.size()) png_error(png, "truncated");
    std::memcpy(out, src->data.data() + src->at, n);
    src->at += n;
}

// A malformed image is no icon: nothing to report on stderr.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

std::optional<IconImage> DecodePng(std::span<const std::uint8_t> data) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    PngSource src{data};
    IconImage image;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> pixels;
    // PngError jumps back to this point, so it must be set before the reading calls below. A
    // missing info struct takes the same exit, and both structs are freed in one place.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &src, &ReadPng);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > 1024 || h > 1024) png_error(png, "size");
    // These steps bring palette, grey, 16-bit and alpha-less images to one layout of four 8-bit
    // channels, with 0xFF as alpha where the image has none. png_read_update_info must follow
    // them, or the row size checked next would describe the untransformed file.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // The rows below are sized for 8-bit RGBA; anything else the transforms left is refused.
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "format");
    pixels.resize(std::size_t(w) * h * 4);
    for (png_uint_32 y = 0; y < h; ++y) rows.push_back(pixels.data() + std::size_t(y) * w * 4);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    image.width = int(w);
    image.height = int(h);
    image.argb.resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
        const std::uint8_t* p = &pixels[i * 4];
        // Repacks R, G, B, A bytes as 0xAARRGGBB: 10 20 30 FF (hex) becomes 0xFF102030.
        image.argb[i] =
            (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
    return image;
}

// The largest image of the directory, the deepest colour among equals.
std::optional<IconImage> DecodeIco(std::span<const std::uint8_t> data) {
    auto u16 = [&](std::size_t o) { return std::uint32_t(data[o]) | (std::uint32_t(data[o + 1]) << 8); };
    auto u32 = [&](std::size_t o) { return u16(o) | (u16(o + 2) << 16); };
    // The size test comes first because u16 indexes without a check.
    if (data.size() < 6 || u16(0) != 0 || u16(2) != 1) return std::nullopt;
    const std::size_t count = u16(4);
    if (count == 0 || data.size() < 6 + count * 16) return std::nullopt;
    std::optional<IconImage> best;
    std::uint64_t bestScore = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + i * 16;
        const std::uint32_t size = u32(e + 8), offset = u32(e + 12);
        // The sum is made in 64 bits, so a huge offset cannot wrap round to a small one. At least
        // 8 bytes are needed, which also covers the signature compare below. A bad entry is
        // skipped and the others still count.
        if (std::uint64_t(offset) + size > data.size() || size < 8) continue;
        const auto bytes = data.subspan(offset, size);
        std::optional<IconImage> image;
        static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
        if (std::memcmp(bytes.data(), kPng, 4) == 0) {
            image = DecodePng(bytes);
        } else if (auto dib = gdi::DecodeDib(bytes, true)) {
            image = IconImage{dib->width, dib->height, std::move(dib->argb)};
        }
        if (!image) continue;
        // Area weighs 64 times the depth field: 32x32 at 4 bits scores 65540 and beats 16x16 at 32
        // bits with 16416. On a full tie the earlier entry stays.
        const std::uint64_t score = std::uint64_t(image->width) * image->height * 64 + u16(e + 6);
        if (!best || score > bestScore) {
            best = std::move(image);
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

void Apply(peer::PeerWindow w, HICON icon) {
    auto& images = Table().images;
    auto it = images.find(reinterpret_cast<std::uintptr_t>(icon));
    if (it == images.end() || !w || !HasPeer()) return;
    CurrentPeer().SetIcon(w, it->second.width, it->second.height, it->second.argb);
}

void Reset() { Table().images.clear(); }

}  // namespace win::icon

using namespace win::icon;

HICON LoadIcon(HINSTANCE, const char* name) {
    // Values below 0x10000 are integer resource identifiers in the Windows convention, not
    // pointers, and must not be read as strings.
    if (!name || reinterpret_cast<std::uintptr_t>(name) < 0x10000) return nullptr;
    const auto data = FindResourceData(name, RT_ICON);
    if (data.empty()) return nullptr;
    auto image = DecodeIco(data);
    if (!image) return nullptr;
    Icons& t = Table();
    const std::uintptr_t id = t.next++;
    t.images.emplace(id, std::move(*image));
    return reinterpret_cast<HICON>(id);
}

BOOL DestroyIcon(HICON icon) {
    return Table().images.erase(reinterpret_cast<std::uintptr_t>(icon)) ? TRUE : FALSE;
}
