// src/vcl/Bitmap.cpp
// TBitmap: an image held as a GDI bitmap, drawn on through a memory DC that has it selected.
#include "vcl/Graphics.h"

#include <algorithm>
#include <utility>

namespace {

// A memory DC with `bitmap` selected for as long as it lives.
class TMemoryDC {
public:
    explicit TMemoryDC(HBITMAP bitmap) : FDC(CreateCompatibleDC(nullptr)) {
        if (FDC == nullptr) throw EOutOfMemory();
        FOld = SelectObject(FDC, bitmap);
    }
    ~TMemoryDC() {
        if (FOld != nullptr) SelectObject(FDC, FOld);
        DeleteDC(FDC);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC DC() const { return FDC; }

private:
    HDC FDC;
    HGDIOBJ FOld = nullptr;
};

// A bitmap of the screen's format, white where `source` does not reach; `source`'s overlapping
// part is copied in.
HBITMAP MakeImage(int width, int height, HBITMAP source, int sourceWidth, int sourceHeight) {
    HDC screen = GetDC(nullptr);
    HBITMAP image = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (image == nullptr) throw EOutOfMemory();
    TMemoryDC to(image);
    PatBlt(to.DC(), 0, 0, width, height, WHITENESS);
    if (source != nullptr) {
        TMemoryDC from(source);
        BitBlt(to.DC(), 0, 0, std::min(width, sourceWidth), std::min(height, sourceHeight), from.DC(), 0, 0,
               SRCCOPY);
    }
    return image;
}

}  // namespace

// The canvas makes its memory DC when it is first drawn on and selects the bitmap into it. The
// bitmap frees that DC whenever its image is replaced, since an image is in one DC at a time.
class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& bitmap) : FBitmap(bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }
    void FreeContext() {
        HDC dc = HandleValue();
        if (dc == nullptr) return;
        SetHandle(nullptr);  // pen, brush and font leave the DC first
        if (FOldBitmap != nullptr) SelectObject(dc, FOldBitmap);
        FOldBitmap = nullptr;
        DeleteDC(dc);
    }

protected:
    void CreateHandle() override {
        HDC dc = CreateCompatibleDC(nullptr);
        if (dc == nullptr) return;  // RequiredState reports it
        if (FBitmap.FHandle != nullptr) FOldBitmap = SelectObject(dc, FBitmap.FHandle);
        SetHandleValue(dc);
    }

private:
    TBitmap& FBitmap;
    HGDIOBJ FOldBitmap = nullptr;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    FreeContext();
    if (FHandle != nullptr) DeleteObject(FHandle);
}

void TBitmap::Assign(const TPersistent& source) {
    const auto* bitmap = dynamic_cast<const TBitmap*>(&source);
    if (bitmap == nullptr) return TGraphic::Assign(source);
    if (bitmap == this) return;
    // The source's image may be selected in its canvas; that DC is freed so it can be read here.
    const_cast<TBitmap*>(bitmap)->FreeContext();
    HBITMAP image = nullptr;
    if (bitmap->FHandle != nullptr)
        image = MakeImage(bitmap->FWidth, bitmap->FHeight, bitmap->FHandle, bitmap->FWidth, bitmap->FHeight);
    FreeContext();
    if (FHandle != nullptr) DeleteObject(FHandle);
    FHandle = image;
    FWidth = bitmap->FWidth;
    FHeight = bitmap->FHeight;
    FTransparent = bitmap->FTransparent;
    Changed();
}

int TBitmap::Width() const { return FWidth; }

int TBitmap::Height() const { return FHeight; }

void TBitmap::SetWidth(int width) { SetSize(width, FHeight); }

void TBitmap::SetHeight(int height) { SetSize(FWidth, height); }

void TBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) throw EInvalidOperation("a bitmap cannot have a negative width or height");
    if (width == FWidth && height == FHeight) return;
    FreeContext();
    HBITMAP image = width > 0 && height > 0 ? MakeImage(width, height, FHandle, FWidth, FHeight) : nullptr;
    if (FHandle != nullptr) DeleteObject(FHandle);
    FHandle = image;
    FWidth = width;
    FHeight = height;
    Changed();
}

bool TBitmap::Empty() const { return FHandle == nullptr; }

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(*this);
        FCanvas->OnChange = [this](TObject*) { Changed(); };
    }
    return FCanvas.get();
}

void TBitmap::SetHandle(HBITMAP bitmap) {
    if (bitmap == FHandle) return;
    FreeContext();
    BITMAP info;
    if (bitmap != nullptr && GetObject(bitmap, sizeof info, &info) == 0)
        throw EInvalidOperation("TBitmap::SetHandle needs a bitmap handle");
    if (FHandle != nullptr) DeleteObject(FHandle);
    FHandle = bitmap;
    FWidth = bitmap != nullptr ? int(info.bmWidth) : 0;
    FHeight = bitmap != nullptr ? int(info.bmHeight) : 0;
    Changed();
}

HBITMAP TBitmap::ReleaseHandle() {
    FreeContext();
    HBITMAP bitmap = std::exchange(FHandle, nullptr);
    FWidth = FHeight = 0;
    Changed();
    return bitmap;
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
    HBITMAP bitmap = LoadBitmap(instance, name.c_str());
    if (bitmap == nullptr) throw EResNotFound("Resource " + name + " not found");
    SetHandle(bitmap);
}

TColor TBitmap::TransparentColor() const {
    if (Empty()) return clBlack;
    // Read through the canvas: the image may be selected in its DC, and can be in no other.
    return const_cast<TBitmap*>(this)->Canvas()->Pixel(0, FHeight - 1) & 0xFFFFFF;
}

void TBitmap::SetTransparent(bool transparent) {
    if (transparent == FTransparent) return;
    FTransparent = transparent;
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& r) {
    if (Empty()) return;
    HDC to = canvas.Handle();
    HDC from = Canvas()->Handle();
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (FTransparent)
        TransparentBlt(to, r.left, r.top, w, h, from, 0, 0, FWidth, FHeight, ColorToRGB(TransparentColor()));
    else if (w == FWidth && h == FHeight)
        BitBlt(to, r.left, r.top, w, h, from, 0, 0, SRCCOPY);
    else
        StretchBlt(to, r.left, r.top, w, h, from, 0, 0, FWidth, FHeight, SRCCOPY);
}

void TBitmap::Changed() {
    if (Assigned(OnChange)) OnChange(this);
}

void TBitmap::FreeContext() {
    if (FCanvas) FCanvas->FreeContext();
}
