// src/vcl/HintWindow.cpp
// The hint window: measured from its text, placed on the screen, painted with a frame.
#include "vcl/HintWindow.h"

#include <algorithm>

#include "vcl/Forms.h"

namespace {
constexpr int kMarginX = 3;  // frame and space on each side of the text
constexpr int kMarginY = 2;
}  // namespace

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetColor(0x0080FFFF);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    Font()->SetColor(clBlack);
}

// The styles are assigned, not added to, which drops those the base class chose; the base call
// still counts for the other fields.
void THintWindow::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    p.Style = WS_POPUP;
    p.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
}

TRect THintWindow::CalcHintRect(const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    TRect r{0, 0, 0, 0};
    // DT_NOPREFIX keeps an ampersand as text, to match TextOut in Paint. The margins are then
    // added on both sides: text of 50 by 13 gives 56 by 17.
    DrawText(dc, text, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return TRect{0, 0, r.right + 2 * kMarginX, r.bottom + 2 * kMarginY};
}

void THintWindow::ActivateHint(TRect r, const std::string& text) {
    SetText(text);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On an 800-pixel screen a 100-pixel hint at 750 moves to 700. The outer max wins for a hint
    // wider than the screen, which then starts at 0.
    const int left = std::max(0, std::min<int>(r.left, screenWidth - width));
    const int top = std::max(0, std::min<int>(r.top, screenHeight - height));
    SetBounds(left, top, width, height);
    SetVisible(true);
    Invalidate();
}

void THintWindow::ReleaseHandle() { SetVisible(false); }

void THintWindow::Paint() {
    TCanvas& c = *Canvas();
    const TRect r = ClientRect();
    c.Brush()->SetColor(Color());
    c.FillRect(r);
    c.Brush()->SetColor(clBlack);
    c.FrameRect(r);
    c.Font()->Assign(*Font());
    // Must follow the last SetColor, which makes the brush solid again.
    c.Brush()->SetStyle(bsClear);
    c.TextOut(kMarginX, kMarginY, Text());
}
