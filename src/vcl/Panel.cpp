// src/vcl/Panel.cpp
// The panel and the bevel helper: setters compare and repaint or re-dock on a change; Paint
// draws outer bevel, border, inner bevel, face and caption from the outside in.
#include "vcl/Panel.h"

#include <algorithm>

namespace {

// Empty and inverted rectangles are skipped, so Frame3D can pass strips that vanish when the frame
// is one pixel wide or high. The canvas's brush stays solid and in this colour afterwards.
void FillSolid(TCanvas& canvas, const TRect& r, TColor color) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    canvas.Brush()->SetColor(color);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(r);
}

}  // namespace

// Each pass draws one ring and then moves rect inwards, so the caller gets back the area still
// free and can chain calls. A rectangle (0, 0, 10, 6) with width 2 comes back as (2, 2, 8, 4). The
// loop ends early once no area is left.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
    for (int i = 0; i < width && rect.right > rect.left && rect.bottom > rect.top; ++i) {
        const TRect& r = rect;
        FillSolid(canvas, Rect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
        FillSolid(canvas, Rect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
        FillSolid(canvas, Rect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
        FillSolid(canvas, Rect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
        InflateRect(&rect, -1, -1);
    }
    // A frame wider than the rectangle leaves nothing inside, not a negative area.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,
                     csSetCaption,      csOpaque,       csDoubleClicks};
    SetBounds(Left(), Top(), 185, 41);
    SetColor(clBtnFace);
    SetParentColor(false);
}

TCustomPanel::~TCustomPanel() = default;

// The alignment only moves the caption, so a repaint is enough and the children are not docked
// again.
void TCustomPanel::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel value) {
    if (value == FBevelInner) return;
    FBevelInner = value;
    LayoutChanged();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
    if (value == FBevelOuter) return;
    FBevelOuter = value;
    LayoutChanged();
}

void TCustomPanel::SetBevelWidth(TBorderWidth value) {
    // Clamping comes before the comparison, so asking for 0 when the width is already 1 counts as
    // no change.
    value = std::max<TBorderWidth>(value, 1);
    if (value == FBevelWidth) return;
    FBevelWidth = value;
    LayoutChanged();
}

void TCustomPanel::SetBorderWidth(TBorderWidth value) {
    value = std::max<TBorderWidth>(value, 0);
    if (value == FBorderWidth) return;
    FBorderWidth = value;
    LayoutChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
    // The check runs before any field is touched, so a rejected value leaves the panel as it was.
    if (value != bsNone && value != bsSingle)
        throw EInvalidOperation("a panel's BorderStyle is bsNone or bsSingle");
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    // The frame belongs to the window, so it takes a new one; the children dock anew inside it.
    if (HandleAllocated()) RecreateWnd();
    LayoutChanged();
}

void TCustomPanel::LayoutChanged() {
    Realign();
    Invalidate();
}

// Worked out from the panel's bounds and border style, not asked of the window. The one pixel per
// side must agree with the WS_BORDER set in CreateParams: 185 × 41 with bsSingle gives 183 × 39.
TRect TCustomPanel::ClientRect() const {
    const int frame = FBorderStyle == bsSingle ? 1 : 0;
    return Rect(0, 0, std::max(0, Width() - 2 * frame), std::max(0, Height() - 2 * frame));
}

void TCustomPanel::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // A window style set here takes effect when the window is created, which is why SetBorderStyle
    // re-creates an existing one.
    if (FBorderStyle == bsSingle) params.Style |= WS_BORDER;
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
    TCustomControl::AdjustClientRect(rect);
    // The inset must equal the total width of the frames Paint draws, or docked children would
    // cover them or leave a gap. Two bevels of width 2 and a border of 3 give 2 + 2 + 3 = 7 pixels
    // on each side.
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone) inset += FBevelWidth;
    if (FBevelInner != bvNone) inset += FBevelWidth;
    InflateRect(&rect, -inset, -inset);
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
}

void TCustomPanel::WndProc(TMessage& message) {
    TCustomControl::WndProc(message);
    if (message.Msg == WM_SIZE && Assigned(OnResize)) OnResize(this);  // last: it may free the panel
}

void TCustomPanel::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    // Holds r by reference, so each bevel starts where the previous frame ended; the order of the
    // calls below is the order from the outside in.
    auto bevel = [&](TPanelBevel kind) {
        if (kind == bvNone) return;
        const bool raised = kind == bvRaised;
        Frame3D(canvas, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight,
                FBevelWidth);
    };
    bevel(FBevelOuter);
    // One colour for all four sides makes the border a flat band instead of a bevel.
    Frame3D(canvas, r, Color(), Color(), FBorderWidth);
    bevel(FBevelInner);
    FillSolid(canvas, r, Color());
    if (Caption().empty() || r.right <= r.left || r.bottom <= r.top) return;

    // The caption goes straight to the DC, inside SaveDC so the canvas's selections survive.
    HDC dc = canvas.Handle();
    const int saved = SaveDC(dc);
    // Keeps a caption that is too long or too tall from running over the bevels and the border.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, Font()->Handle());
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    SetBkMode(dc, TRANSPARENT);
    const UINT align = FAlignment == taLeftJustify    ? DT_LEFT
                       : FAlignment == taRightJustify ? DT_RIGHT
                                                      : DT_CENTER;
    DrawText(dc, Caption(), &r, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | align);
    // Undoes the clip region, font, text colour and background mode together.
    RestoreDC(dc, saved);
}
