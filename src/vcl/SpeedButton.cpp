// src/vcl/SpeedButton.cpp
// The speed button: the press-and-release rules, the group rules between siblings, and the
// classic 3-D face with a transparent glyph cell and a caption beside it.
#include "vcl/SpeedButton.h"

#include <algorithm>

#include "vcl/Panel.h"  // Frame3D

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    // No csClickEvents: the button decides itself when a release is a click.
    FControlStyle = {csCaptureMouse, csOpaque, csDoubleClicks};
    SetBounds(Left(), Top(), 23, 22);
    // Edits made directly through Glyph() also reach GlyphChanged and repaint the button.
    FGlyph.OnChange = TNotifyEvent(this, &TSpeedButton::GlyphChanged);
}

// The glyph is a member and outlives this body, so its handler is cut off before it could call
// into a button already being destroyed.
TSpeedButton::~TSpeedButton() { FGlyph.OnChange.Clear(); }

void TSpeedButton::SetDown(bool value) {
    // Without a group a request to go down becomes a request to be up, so a click on an ungrouped
    // button that is up changes nothing here and only fires Click.
    if (FGroupIndex == 0) value = false;
    if (value == FDown) return;
    // Past the comparison above, a button that is down can only have been asked to go up. A group
    // that must keep one button down refuses that; the button is released only when another one
    // goes down, through ButtonPressed.
    if (FDown && !FAllowAllUp) return;
    FDown = value;
    Invalidate();
    // FDown is already set, because the siblings read it from the sender. Going up needs no
    // message, since it releases nobody.
    if (FDown) UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(std::int16_t value) {
    if (value == FGroupIndex) return;
    FGroupIndex = value;
    // Sent after the index is stored, so the siblings compare against the new group. If this
    // button is down, a button already down in that group is released, and the whole group takes
    // this button's AllowAllUp.
    UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool value) {
    if (value == FAllowAllUp) return;
    FAllowAllUp = value;
    UpdateExclusive();
}

void TSpeedButton::SetNumGlyphs(int value) {
    // The lower bound also protects the divisions by FNumGlyphs in Paint and DrawGlyph.
    value = std::clamp(value, 1, 4);
    if (value == FNumGlyphs) return;
    FNumGlyphs = value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
    if (value == FLayout) return;
    FLayout = value;
    Invalidate();
}

void TSpeedButton::SetMargin(int value) {
    // Every negative value is stored as -1, which Paint takes as a request to work out the margin
    // itself.
    value = std::max(value, -1);
    if (value == FMargin) return;
    FMargin = value;
    Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
    // As with the margin, -1 stands for a gap that Paint derives from the free room.
    value = std::max(value, -1);
    if (value == FSpacing) return;
    FSpacing = value;
    Invalidate();
}

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

// Sends the message to all controls of the parent, this button included; ButtonPressed sorts out
// the sender and other groups. The cast through uint16_t keeps a negative index from being
// sign-extended in WParam. Without a group or a parent there is nobody to tell.
void TSpeedButton::UpdateExclusive() {
    if (FGroupIndex == 0 || Parent() == nullptr) return;
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->Perform(CM_BUTTONPRESSED,
                                     static_cast<WPARAM>(static_cast<std::uint16_t>(FGroupIndex)),
                                     reinterpret_cast<LPARAM>(this));
}

void TSpeedButton::ButtonPressed(TSpeedButton& sender) {
    if (&sender == this || sender.GroupIndex() != FGroupIndex) return;
    if (sender.Down() && FDown) {
        // Set directly, because SetDown would refuse the release while AllowAllUp is false.
        FDown = false;
        Invalidate();
    }
    // Copied on every message of the group, whether or not a button was released. Writing the
    // field instead of calling SetAllowAllUp keeps the receivers from broadcasting in turn.
    FAllowAllUp = sender.AllowAllUp();
}

void TSpeedButton::WndProc(TMessage& message) {
    TGraphicControl::WndProc(message);
    switch (message.Msg) {
        case CM_BUTTONPRESSED:
            if (message.LParam != 0) ButtonPressed(*reinterpret_cast<TSpeedButton*>(message.LParam));
            break;
        case CM_DIALOGCHAR:  // Alt and the caption's accelerator: what a click would do
            if (IsAccel(char32_t(message.WParam), Caption()) && Enabled() && Showing()) {
                // The key is marked as handled before Click, as nothing of the message or the
                // button may be touched after it.
                message.Result = 1;
                SetDown(!FDown);
                Click();  // last: the handler may free the button's form
            }
            break;
        case CM_ENABLEDCHANGED:  // a button disabled while held forgets the press
        case CM_CANCELMODE:
            if (message.Msg == CM_CANCELMODE || !Enabled()) FDragging = false;
            Invalidate();
            break;
        default:
            break;
    }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    FDragging = true;
    // The press itself landed on the button, so it shows as pressed at once, without waiting for a
    // mouse move.
    FMouseInside = true;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FDragging) return;
    const bool inside = Inside(x, y);
    // Only crossing the edge changes the look, so moves that stay on one side cause no repaint.
    if (inside == FMouseInside) return;
    FMouseInside = inside;
    Invalidate();  // up again outside, pressed again back inside
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !FDragging) return;
    // The press ends before Click runs, so a handler that repaints or opens a dialog does not find
    // the button still held.
    FDragging = false;
    FMouseInside = false;
    Invalidate();
    // Decided by the release point itself, not by FMouseInside, which was just cleared. Releasing
    // outside abandons the press without a click.
    if (!Inside(x, y)) return;
    SetDown(!FDown);  // a down button that may not go all up stays down
    Click();          // last: the handler may free the button's form
}

// The order of the tests sets the priority: a disabled button looks disabled even when down, and a
// down button keeps its latched look while it is pressed.
TSpeedButton::TState TSpeedButton::State() const {
    if (!Enabled()) return TState::Disabled;
    if (FDown) return TState::Exclusive;
    if (FDragging && FMouseInside) return TState::Pressed;
    return TState::Up;
}

void TSpeedButton::Paint() {
    const TState state = State();
    TCanvas& canvas = *Canvas();
    DrawFace(canvas, state);

    HDC dc = canvas.Handle();
    const int saved = SaveDC(dc);
    SelectObject(dc, Font()->Handle());
    // The bitmap's width is shared equally among the cells: 64 pixels with four cells give 16
    // each.
    const int cellWidth = FGlyph.Empty() ? 0 : FGlyph.Width() / FNumGlyphs;
    const int cellHeight = FGlyph.Empty() ? 0 : FGlyph.Height();
    SIZE text{0, 0};
    if (!Caption().empty()) {
        RECT measured{0, 0, 0, 0};
        DrawText(dc, Caption(), &measured, DT_CALCRECT | DT_SINGLELINE);  // "&&" counts once
        text = SIZE{measured.right - measured.left, measured.bottom - measured.top};
    }

    // Glyph and caption are placed along the layout's axis: the margin before the first,
    // the spacing between them, both centred across the axis.
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    // From here on lengths run along the layout's axis, so one calculation serves all four
    // layouts; x and y are told apart again only when drawing.
    const int room = horizontal ? Width() : Height();
    const int glyphLength = horizontal ? cellWidth : cellHeight;
    const int textLength = horizontal ? int(text.cx) : int(text.cy);
    // A gap is needed only when both parts exist. With room 100, glyph 16, text 40 and both
    // settings at -1, the free 44 pixels are split in three and the gap is 14. With a margin of 10
    // the remaining 34 are halved, giving 17.
    int spacing = 0;
    if (glyphLength > 0 && textLength > 0) {
        if (FSpacing >= 0)
            spacing = FSpacing;
        else if (FMargin < 0)
            spacing = (room - glyphLength - textLength) / 3;
        else
            spacing = (room - FMargin - glyphLength - textLength) / 2;
    }
    int margin = FMargin;
    // An automatic gap is reused as the margin, so the free room is spread evenly. Otherwise the
    // pair is centred: a 16-pixel glyph alone in a width of 23 starts at (23 - 16 + 1) / 2 = 4.
    if (margin < 0)
        margin = FSpacing < 0 && spacing > 0 ? spacing : (room - glyphLength - spacing - textLength + 1) / 2;
    const bool glyphFirst = FLayout == blGlyphLeft || FLayout == blGlyphTop;
    // With the glyph last, the margin counts from the far edge: room 100, margin 10, glyph 16, gap
    // 4 and text 40 put the glyph at 74 and the text at 30.
    const int glyphAt = glyphFirst ? margin : room - margin - glyphLength;
    const int textAt = glyphFirst ? margin + glyphLength + spacing : glyphAt - spacing - textLength;
    const int across = horizontal ? Height() : Width();
    const int glyphAcross = ((across - (horizontal ? cellHeight : cellWidth)) + 1) / 2;
    const int textAcross = ((across - (horizontal ? int(text.cy) : int(text.cx))) + 1) / 2;

    // Content moves one pixel right and down with the sunken face, so it seems to go in with it.
    const int shift = state == TState::Pressed || state == TState::Exclusive ? 1 : 0;
    if (cellWidth > 0 && cellHeight > 0) {
        const int gx = (horizontal ? glyphAt : glyphAcross) + shift;
        const int gy = (horizontal ? glyphAcross : glyphAt) + shift;
        DrawGlyph(dc, gx, gy, state);
    }
    if (textLength > 0) {
        const int tx = (horizontal ? textAt : textAcross) + shift;
        const int ty = (horizontal ? textAcross : textAt) + shift;
        DrawCaption(dc, Rect(tx, ty, tx + text.cx, ty + text.cy), state);
    }
    RestoreDC(dc, saved);
}

void TSpeedButton::DrawFace(TCanvas& canvas, TState state) {
    TRect r = ClientRect();
    // Frame3D shrinks r, so the second call draws its ring inside the first. Swapping light and
    // dark between the two branches makes the face look sunken or raised.
    if (state == TState::Pressed || state == TState::Exclusive) {
        Frame3D(canvas, r, cl3DDkShadow, clBtnHighlight, 1);
        Frame3D(canvas, r, clBtnShadow, clBtnFace, 1);
    } else {
        Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow, 1);
        Frame3D(canvas, r, clBtnFace, clBtnShadow, 1);
    }
    if (r.right <= r.left || r.bottom <= r.top) return;
    canvas.Brush()->SetColor(clBtnFace);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(r);
    if (state != TState::Exclusive) return;
    // A latched button shows a light checkerboard of face and highlight.
    HDC dc = canvas.Handle();
    const COLORREF light = ColorToRGB(clBtnHighlight);
    // Lights the pixels whose x + y is odd. With r.left at 2, row 2 starts at x = 3 and row 3 at x
    // = 2, so neighbouring rows are offset by one.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + ((r.left + y + 1) & 1); x < r.right; x += 2) ::SetPixel(dc, x, y, light);
}

void TSpeedButton::DrawGlyph(HDC dc, int x, int y, TState state) {
    const int cellWidth = FGlyph.Width() / FNumGlyphs;
    const int cellHeight = FGlyph.Height();
    HDC source = FGlyph.Canvas()->Handle();
    const COLORREF transparent = ColorToRGB(FGlyph.TransparentColor());
    int cell = static_cast<int>(state);
    // A glyph with too few cells falls back to the first: with two cells, disabled uses cell 1,
    // while pressed and down use cell 0.
    if (cell >= FNumGlyphs) cell = 0;
    if (state == TState::Disabled && FNumGlyphs == 1) {
        // No cell of its own: the shape of cell 0, embossed in highlight and shadow.
        const COLORREF light = ColorToRGB(clBtnHighlight);
        const COLORREF dark = ColorToRGB(clBtnShadow);
        // The light copy goes first, one pixel right and down; the dark copy is then drawn over it
        // at the true position, leaving a light edge.
        for (int pass = 0; pass < 2; ++pass)
            for (int sy = 0; sy < cellHeight; ++sy)
                for (int sx = 0; sx < cellWidth; ++sx)
                    if (::GetPixel(source, sx, sy) != transparent)
                        ::SetPixel(dc, x + sx + 1 - pass, y + sy + 1 - pass, pass == 0 ? light : dark);
        return;
    }
    // Cells lie side by side, so cell 2 of a 16-pixel-wide set is copied from x = 32.
    TransparentBlt(dc, x, y, cellWidth, cellHeight, source, cell * cellWidth, 0, cellWidth, cellHeight,
                   transparent);
}

void TSpeedButton::DrawCaption(HDC dc, const TRect& r, TState state) {
    SetBkMode(dc, TRANSPARENT);
    TRect box = r;
    if (state == TState::Disabled) {
        // The same emboss as the glyph's: a highlight copy one pixel right and down, then the
        // shadow text over it at the measured place. DT_NOCLIP lets the moved copy reach past the
        // tightly measured box.
        OffsetRect(&box, 1, 1);
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        DrawText(dc, Caption(), &box, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
        box = r;
        SetTextColor(dc, ColorToRGB(clBtnShadow));
    } else {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
    }
    DrawText(dc, Caption(), &box, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
}
