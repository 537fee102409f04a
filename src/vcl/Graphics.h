// src/vcl/Graphics.h
// Fonts, pens, brushes, canvases and bitmaps over GDI. Each graphics object keeps its GDI handle
// made on first use and remade after a change, and tells its owner through OnChange.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/Classes.h"
#include "vcl/Event.h"
#include "vcl/Types.h"
#include "win/Windows.h"

class TGraphicsObject : public TPersistent {
public:
    TGraphicsObject() = default;
    // A copy would share the GDI handle; Assign copies the attributes instead.
    TGraphicsObject(const TGraphicsObject&) = delete;
    TGraphicsObject& operator=(const TGraphicsObject&) = delete;
    ~TGraphicsObject() override;
    const char* ClassName() const override { return "TGraphicsObject"; }
    TNotifyEvent OnChange;

protected:
    // Lets go of the handle, fires OnChange, then deletes the old handle: a canvas that has it
    // selected puts it out of its DC in OnChange, and a handler asking for Handle gets a new one.
    virtual void Changed();
    virtual void FreeHandle() = 0;
    virtual HGDIOBJ TakeHandle() = 0;  // the handle, which the caller now owns; none is kept
};

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

class TFont : public TGraphicsObject {
public:
    TFont();  // "System", 10 points, clWindowText, no styles
    ~TFont() override;
    const char* ClassName() const override { return "TFont"; }
    void Assign(const TPersistent& source) override;  // from another TFont

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);  // cut to 31 bytes (the face field of LOGFONT)
    // Size in points at the screen's pixels per inch; Height in pixels, negative for the
    // character height. Setting one sets the other.
    std::int16_t Size() const;
    void SetSize(std::int16_t points);
    std::int16_t Height() const { return FHeight; }
    void SetHeight(std::int16_t pixels);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }
    HFONT Handle() const;  // made on first use; owned by the font
    bool Equals(const TFont& other) const;

protected:
    void FreeHandle() override;
    HGDIOBJ TakeHandle() override;

private:
    std::string FName = "System";
    std::int16_t FHeight = -13;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    TFontPitch FPitch = fpDefault;
    int FPixelsPerInch = 96;
    mutable HFONT FHandle = nullptr;
};

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode : std::uint8_t { pmCopy, pmNot, pmXor };

class TPen : public TGraphicsObject {
public:
    TPen() = default;  // black, solid, 1 pixel
    ~TPen() override;
    const char* ClassName() const override { return "TPen"; }
    void Assign(const TPersistent& source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    std::int16_t Width() const { return FWidth; }
    void SetWidth(std::int16_t width);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode mode);
    HPEN Handle() const;

protected:
    void FreeHandle() override;
    HGDIOBJ TakeHandle() override;

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    std::int16_t FWidth = 1;
    TPenMode FMode = pmCopy;
    mutable HPEN FHandle = nullptr;
};

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
public:
    TBrush() = default;  // white, solid
    ~TBrush() override;
    const char* ClassName() const override { return "TBrush"; }
    void Assign(const TPersistent& source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor color);  // also makes a clear brush solid, as the platform does
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    HBRUSH Handle() const;

protected:
    void FreeHandle() override;
    HGDIOBJ TakeHandle() override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    mutable HBRUSH FHandle = nullptr;
};

class TBitmap;
class TGraphic;

// Drawing on a device context with the canvas's pen, brush and font, which it selects into the
// DC before each drawing call (after a change, they are selected again).
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    const char* ClassName() const override { return "TCanvas"; }

    HDC Handle();            // asks CreateHandle when there is none
    void SetHandle(HDC dc);  // the canvas does not free a handle given to it
    bool HandleAllocated() const { return FHandle != nullptr; }
    HDC HandleValue() const { return FHandle; }  // the DC as it is, without making one
    TPen* Pen() { return &FPen; }
    TBrush* Brush() { return &FBrush; }
    TFont* Font() { return &FFont; }
    TPoint PenPos();
    void SetPenPos(TPoint p);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);  // up to, not including, (x, y)
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void Polyline(const TPoint* points, int count);
    void Polygon(const TPoint* points, int count);
    void FillRect(const TRect& r);   // with the brush
    void FrameRect(const TRect& r);  // with the brush
    void DrawFocusRect(const TRect& r);
    void TextOut(int x, int y, std::string_view text);
    void TextRect(const TRect& r, int x, int y, std::string_view text);  // clipped to r
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    TSize TextExtent(std::string_view text);
    void Draw(int x, int y, TGraphic& graphic);  // opaque; a transparent bitmap skips its colour
    void StretchDraw(const TRect& r, TGraphic& graphic);
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);
    // Copies `src` of `source` to `dest`, leaving out the pixels of colour `transparent`.
    void BrushCopy(const TRect& dest, TBitmap& source, const TRect& src, TColor transparent);
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void CreateHandle() {}  // a canvas that finds its own DC overrides this
    void SetHandleValue(HDC dc);    // for CreateHandle: takes dc without freeing anything
    void RequiredState();           // makes sure a handle exists and pen, brush, font are selected
    void DeselectObjects();         // puts the DC's original objects back, before the DC is released
    void Changing();
    void Changed();

private:
    void ObjectChanged(TObject*);
    HDC FHandle = nullptr;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    HGDIOBJ FOldPen = nullptr;
    HGDIOBJ FOldBrush = nullptr;
    HGDIOBJ FOldFont = nullptr;
    bool FSelected = false;  // our objects are in the DC
};
// A picture that a canvas can draw.
class TGraphic : public TPersistent {
public:
    const char* ClassName() const override { return "TGraphic"; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    virtual void Draw(TCanvas& canvas, const TRect& r) = 0;
    TNotifyEvent OnChange;
};

// A device-dependent bitmap with its own memory canvas.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    const char* ClassName() const override { return "TBitmap"; }
    void Assign(const TPersistent& source) override;  // copies the image

    int Width() const override;
    int Height() const override;
    void SetWidth(int width);  // keeps the overlapping pixels
    void SetHeight(int height);
    void SetSize(int width, int height);
    bool Empty() const override;
    TCanvas* Canvas();  // a memory DC with the bitmap selected
    HBITMAP Handle() const { return FHandle; }
    // Takes over the bitmap (for example from LoadBitmap) and frees the image held before.
    void SetHandle(HBITMAP bitmap);
    HBITMAP ReleaseHandle();  // gives the bitmap away; the TBitmap is then empty
    void LoadFromResourceName(HINSTANCE instance, const std::string& name);  // EResNotFound when missing
    // The colour of the bottom-left pixel: what a transparent draw leaves out.
    TColor TransparentColor() const;
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    void Draw(TCanvas& canvas, const TRect& r) override;
    void Dormant() {}

private:
    class TBitmapCanvas;
    void Changed();
    void FreeContext();  // takes the image out of the canvas's DC and frees that DC
    HBITMAP FHandle = nullptr;
    int FWidth = 0;  // kept without an image too: Width may be set before Height
    int FHeight = 0;
    std::unique_ptr<TBitmapCanvas> FCanvas;
    bool FTransparent = false;
};

class TControl;

// A canvas on a control's window: its Handle is a DC of that control's window (for a windowless
// control, of its parent's window moved to the control's origin and clipped to it).
class TControlCanvas : public TCanvas {
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;  // releases the DC
    const char* ClassName() const override { return "TControlCanvas"; }
    TControl* Control() const { return FControl; }
    void SetControl(TControl* control);  // releases the DC of the previous control
    void FreeHandle();                   // releases the DC now; the next use gets a new one
    // Painting hands the canvas the DC of BeginPaint for the duration of a paint.
    void UpdateTextFlags() {}

protected:
    void CreateHandle() override;

private:
    friend void FreeDeviceContexts(HWND window);
    friend void FreeDeviceContexts();
    TControl* FControl = nullptr;
    HDC FDeviceContext = nullptr;
    HWND FWindowHandle = nullptr;
};

// Releases the DC of every control canvas bound to `window`; run before the window is destroyed.
void FreeDeviceContexts(HWND window);
// Releases the DCs of all control canvases, so that none outlives a moved or re-parented control.
void FreeDeviceContexts();

// Publishes TFont, TPen and TBrush for form resources.
void RegisterGraphicsClasses();
