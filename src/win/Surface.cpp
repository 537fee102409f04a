// src/win/Surface.cpp
// Framebuffers and their PNG files.
#include "win/Surface.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace win {

// Resizes and crops blocks of pixels stored row by row without padding, and writes them as RGB PNG
// files. A change of width moves the start of each row, so Resize builds a new array filled with
// the given colour and copies the overlap row by row; negative sizes become 0, and an unchanged
// size ignores the fill colour. Crop copies into a new block, and WritePng only reads the image.
void Framebuffer::Resize(int width, int height, Pixel fill) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == FWidth && height == FHeight) return;
    std::vector<Pixel> pixels(std::size_t(width) * std::size_t(height), fill);
    const int w = std::min(width, FWidth), h = std::min(height, FHeight);
    for (int y = 0; y < h; ++y)
        std::copy_n(FPixels.begin() + std::ptrdiff_t(y) * FWidth, w,
                    pixels.begin() + std::ptrdiff_t(y) * width);
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
}

Framebuffer Framebuffer::Crop(const RECT& r) const {
    // Clamping each edge keeps the unchecked At calls inside the surface; reversed edges end as a
    // size of 0.
    const int left = std::clamp<int>(r.left, 0, FWidth), right = std::clamp<int>(r.right, 0, FWidth);
    const int top = std::clamp<int>(r.top, 0, FHeight), bottom = std::clamp<int>(r.bottom, 0, FHeight);
    Framebuffer out(std::max(0, right - left), std::max(0, bottom - top));
    for (int y = 0; y < out.FHeight; ++y)
        for (int x = 0; x < out.FWidth; ++x) out.At(x, y) = At(left + x, top + y);
    return out;
}

bool WritePng(const Framebuffer& image, const char* path) {
    if (!path || image.Width() <= 0 || image.Height() <= 0) return false;
    // The smart pointer closes the file on each way out, including the error return below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(std::size_t(image.Width()) * 3);
    // With no handlers given, libpng's own error routine jumps back here, so a failure in the
    // writing calls below ends in false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Pixel p = image.At(x, y);
            // The casts keep the low 8 bits: 0x00102030 is written as 10, 20, 30 (hex), and the
            // top byte is dropped.
            row[std::size_t(x) * 3] = png_byte(p >> 16);
            row[std::size_t(x) * 3 + 1] = png_byte(p >> 8);
            row[std::size_t(x) * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace win
