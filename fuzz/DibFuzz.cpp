// fuzz/DibFuzz.cpp
// Feeds arbitrary bytes to the DIB decoder. Malformed data must give no bitmap; a bitmap that
// comes back must select, blit every way, describe itself and delete like any other.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "win/Windows.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz_dib: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Broken(what);
}

// Blits of the decoded bitmap onto a small colour target and a monochrome one, and onto itself.
void Exercise(HBITMAP bmp, const BITMAP& info) {
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(nullptr, 24, 16);
    HBITMAP mono = CreateBitmap(24, 16, 1, 1, nullptr);
    Check(src && dst && target && mono, "a DC or a target bitmap could not be made");
    HGDIOBJ oldSrc = SelectObject(src, bmp);
    Check(oldSrc != nullptr, "a decoded bitmap does not select into a memory DC");
    HGDIOBJ oldDst = SelectObject(dst, target);
    const int w = info.bmWidth, h = info.bmHeight;
    for (DWORD rop : {SRCCOPY, SRCAND, SRCINVERT, NOTSRCCOPY}) BitBlt(dst, -3, 2, w, h, src, 0, 0, rop);
    StretchBlt(dst, 0, 0, 24, 16, src, 0, 0, w, h, SRCCOPY);
    StretchBlt(dst, 23, 15, -24, -16, src, w - 1, h - 1, -w, -h, SRCPAINT);
    TransparentBlt(dst, 1, 1, 20, 10, src, 0, 0, w, h, GetPixel(src, 0, 0));
    BitBlt(src, 1, 1, w, h, src, 0, 0, SRCCOPY);  // overlapping, on one surface
    SelectObject(dst, mono);
    BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
    BitBlt(src, 0, 0, 24, 16, dst, 0, 0, SRCCOPY);
    Check(DeleteObject(bmp) == TRUE, "deleting a selected bitmap failed");  // freed with the DC
    SelectObject(dst, oldDst);
    SelectObject(src, oldSrc);
    Check(GetObjectType(bmp) == 0, "a bitmap deleted while selected outlived its DC");
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(target);
    DeleteObject(mono);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HBITMAP bmp = CreateBitmapFromDib(std::span<const std::uint8_t>(data, size));
    if (!bmp) return 0;
    BITMAP info;
    Check(GetObject(bmp, sizeof info, &info) == int(sizeof info), "GetObject refused a decoded bitmap");
    Check(info.bmWidth > 0 && info.bmHeight > 0, "a decoded bitmap has no pixels");
    Check(GetObject(bmp, 3, &info) == 0, "GetObject wrote into too small a buffer");
    Check(GetObjectType(bmp) == OBJ_BITMAP, "a decoded bitmap is not a bitmap");
    Exercise(bmp, info);
    Check(DeleteObject(bmp) == FALSE, "a deleted bitmap deleted again");
    return 0;
}
