// src/vcl/Canvas.cpp
// TCanvas: drawing calls on a DC with the canvas's pen, brush and font selected into it.
#include "vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

TCanvas::TCanvas() {
    FPen.OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
    FBrush.OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
    FFont.OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
}

// The pen, brush and font are members and so are freed after this; they must be out of the DC
// by then. A canvas that found its own DC has given it back already, in its own destructor.
TCanvas::~TCanvas() { SetHandle(nullptr); }

HDC TCanvas::Handle() {
    Changing();
    RequiredState();
    return FHandle;
}

void TCanvas::SetHandle(HDC dc) {
    if (dc == FHandle) return;
    if (FHandle != nullptr) DeselectObjects();
    FHandle = dc;
}

void TCanvas::SetHandleValue(HDC dc) {
    FHandle = dc;
    FSelected = false;
}

void TCanvas::RequiredState() {
    if (FHandle == nullptr) CreateHandle();
    if (FHandle == nullptr) throw EInvalidOperation("Canvas does not allow drawing");
    if (FSelected) return;
    // The objects the DC had before are kept once, so that DeselectObjects puts back the DC's
    // own and not ones of ours from before a change.
    FOldFont = SelectObject(FHandle, FFont.Handle());
    FOldPen = SelectObject(FHandle, FPen.Handle());
    FOldBrush = SelectObject(FHandle, FBrush.Handle());
    SetTextColor(FHandle, ColorToRGB(FFont.Color()));
    SetBkColor(FHandle, ColorToRGB(FBrush.Color()));
    SetBkMode(FHandle, FBrush.Style() == bsClear ? TRANSPARENT : OPAQUE);
    FSelected = true;
}

void TCanvas::DeselectObjects() {
    if (!FSelected) return;
    FSelected = false;
    if (FHandle == nullptr) return;
    if (FOldFont != nullptr) SelectObject(FHandle, FOldFont);
    if (FOldPen != nullptr) SelectObject(FHandle, FOldPen);
    if (FOldBrush != nullptr) SelectObject(FHandle, FOldBrush);
    FOldFont = FOldPen = FOldBrush = nullptr;
}

// Called before the changed object frees its handle: the handle leaves the DC first, and the
// next drawing call selects the new one.
void TCanvas::ObjectChanged(TObject*) { DeselectObjects(); }

void TCanvas::Changing() {
    if (Assigned(OnChanging)) OnChanging(this);
}

void TCanvas::Changed() {
    if (Assigned(OnChange)) OnChange(this);
}

TPoint TCanvas::PenPos() {
    RequiredState();
    TPoint p;
    MoveToEx(FHandle, 0, 0, &p);  // reads the position by moving; it is put back at once
    MoveToEx(FHandle, p.x, p.y, nullptr);
    return p;
}

void TCanvas::SetPenPos(TPoint p) { MoveTo(p.x, p.y); }

void TCanvas::MoveTo(int x, int y) {
    RequiredState();
    MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    Changing();
    RequiredState();
    ::LineTo(FHandle, x, y);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Changing();
    RequiredState();
    ::Rectangle(FHandle, x1, y1, x2, y2);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Changing();
    RequiredState();
    ::Ellipse(FHandle, x1, y1, x2, y2);
    Changed();
}

// The GDI here has no rounded rectangle, so its corners are quarter ellipses of a polygon.
void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    const int left = std::min(x1, x2), right = std::max(x1, x2) - 1;
    const int top = std::min(y1, y2), bottom = std::max(y1, y2) - 1;
    const double rx = std::clamp(x3 / 2.0, 0.0, (right - left) / 2.0);
    const double ry = std::clamp(y3 / 2.0, 0.0, (bottom - top) / 2.0);
    const struct {
        double cx, cy, from;
    } corners[] = {{right - rx, top + ry, -90.0},
                   {right - rx, bottom - ry, 0.0},
                   {left + rx, bottom - ry, 90.0},
                   {left + rx, top + ry, 180.0}};
    constexpr int kSteps = 8;
    std::vector<TPoint> points;
    for (const auto& c : corners)
        for (int i = 0; i <= kSteps; ++i) {
            const double a = (c.from + 90.0 * i / kSteps) * std::numbers::pi / 180.0;
            points.push_back(
                Point(int(std::lround(c.cx + rx * std::cos(a))), int(std::lround(c.cy + ry * std::sin(a)))));
        }
    Polygon(points.data(), int(points.size()));
}

void TCanvas::Polyline(const TPoint* points, int count) {
    Changing();
    RequiredState();
    ::Polyline(FHandle, points, count);
    Changed();
}

void TCanvas::Polygon(const TPoint* points, int count) {
    Changing();
    RequiredState();
    ::Polygon(FHandle, points, count);
    Changed();
}

void TCanvas::FillRect(const TRect& r) {
    Changing();
    RequiredState();
    ::FillRect(FHandle, &r, FBrush.Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Changing();
    RequiredState();
    ::FrameRect(FHandle, &r, FBrush.Handle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    RequiredState();
    ::DrawFocusRect(FHandle, &r);
    Changed();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    Changing();
    RequiredState();
    ::TextOut(FHandle, x, y, text);
    Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    Changing();
    RequiredState();
    const UINT options = ETO_CLIPPED | (FBrush.Style() == bsClear ? 0 : ETO_OPAQUE);
    ExtTextOut(FHandle, x, y, options, &r, text);
    Changed();
}

TSize TCanvas::TextExtent(std::string_view text) {
    RequiredState();
    return GetTextExtent(FHandle, text);
}

int TCanvas::TextWidth(std::string_view text) { return TextExtent(text).cx; }

int TCanvas::TextHeight(std::string_view text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    if (graphic.Empty()) return;
    StretchDraw(Rect(x, y, x + graphic.Width(), y + graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& r, TGraphic& graphic) {
    if (graphic.Empty()) return;
    Changing();
    RequiredState();
    graphic.Draw(*this, r);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
    Changing();
    RequiredState();
    HDC from = source.Handle();
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    if (dw == sw && dh == sh)
        BitBlt(FHandle, dest.left, dest.top, dw, dh, from, src.left, src.top, SRCCOPY);
    else
        StretchBlt(FHandle, dest.left, dest.top, dw, dh, from, src.left, src.top, sw, sh, SRCCOPY);
    Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap& source, const TRect& src, TColor transparent) {
    Changing();
    RequiredState();
    HDC from = source.Canvas()->Handle();
    TransparentBlt(FHandle, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, from,
                   src.left, src.top, src.right - src.left, src.bottom - src.top, ColorToRGB(transparent));
    Changed();
}

TColor TCanvas::Pixel(int x, int y) {
    RequiredState();
    return static_cast<TColor>(GetPixel(FHandle, x, y));  // CLR_INVALID, outside, reads as -1
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    Changing();
    RequiredState();
    ::SetPixel(FHandle, x, y, ColorToRGB(color));
    Changed();
}
