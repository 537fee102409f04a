// src/vcl/Button.cpp
// The push button: classic raised face, pressed while held, a thick frame when it is the
// default, the dotted focus rectangle around its caption.
#include "vcl/Button.h"

#include "vcl/StdDraw.h"

// Turns mouse, keyboard and dialog-key input into Click, while SetPressed keeps the pushed-in look
// and repaints when that look changes. A left press takes the capture, moves switch the look as
// the pointer leaves and re-enters, and the release clicks if the button still looks pressed.
// Space works by the same down-then-up pattern, whereas Enter clicks at once. Click runs the
// inherited handler before it hands the modal result to the form.
TButton::TButton(TComponent* owner) : TWinControl(owner) {
    FControlStyle.Exclude(csSetCaption);
    FControlStyle.Include(csOpaque);
    // We hold the mouse ourselves while pressed, and click on the release over us.
    FControlStyle.Exclude(csCaptureMouse);
    FControlStyle.Exclude(csClickEvents);
    SetBounds(Left(), Top(), 75, 25);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clBtnFace);
}

void TButton::SetDefault(bool value) {
    if (value == FDefault) return;
    FDefault = value;
    Invalidate();
}

void TButton::Click() {
    TCustomForm* form = GetParentForm();
    // Read before the handler runs, so that nothing after the inherited Click touches a member of
    // the button.
    const TModalResult result = FModalResult;
    TWinControl::Click();
    if (form != nullptr && result != mrNone) form->SetModalResult(result);
}

void TButton::SetPressed(bool pressed) {
    if (pressed == FPressed) return;
    FPressed = pressed;
    Invalidate();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    if (!Focused() && CanFocus()) SetFocus();
    FMouseHeld = true;
    SetCapture(Handle());
    SetPressed(true);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
    TWinControl::MouseMove(shift, x, y);
    if (FMouseHeld) SetPressed(x >= 0 && y >= 0 && x < Width() && y < Height());
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Taken before the state below is cleared; a press that was dragged off the face has FPressed
    // false and so gives no click.
    const bool click = FMouseHeld && button == mbLeft && FPressed;
    if (FMouseHeld && button == mbLeft) {
        FMouseHeld = false;
        if (GetCapture() == Handle()) ReleaseCapture();
        SetPressed(false);
    }
    TWinControl::MouseUp(button, shift, x, y);
    // Comes last, when the capture and the pressed look are already gone, so a handler that opens
    // a dialog finds the button at rest.
    if (click) Click();
}

void TButton::KeyDown(WORD& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (key == VK_SPACE) {
        FSpaceHeld = true;
        SetPressed(true);
        key = 0;
    } else if (key == VK_RETURN) {
        key = 0;
        Click();
    }
}

void TButton::KeyUp(WORD& key, TShiftState shift) {
    TWinControl::KeyUp(key, shift);
    // FSpaceHeld is false when the focus was lost with Space down, so a release that comes later
    // does not click.
    if (key == VK_SPACE && FSpaceHeld) {
        FSpaceHeld = false;
        SetPressed(false);
        key = 0;
        Click();
    }
}

void TButton::WndProc(TMessage& message) {
    switch (message.Msg) {
        case CM_DIALOGKEY:
            // Enter and Escape that no control took: the default and the cancel button's.
            if (((message.WParam == VK_RETURN && FDefault) || (message.WParam == VK_ESCAPE && FCancel)) &&
                CanFocus()) {
                Click();
                message.Result = 1;
                return;
            }
            break;
        case WM_KILLFOCUS:
            FSpaceHeld = false;
            SetPressed(false);
            break;
        case WM_SETFOCUS:
        case CM_TEXTCHANGED:
        case CM_ENABLEDCHANGED:
            Invalidate();
            break;
        default:
            break;
    }
    TWinControl::WndProc(message);
}

void TButton::PaintWindow(HDC dc) {
    RECT r{0, 0, Width(), Height()};
    const bool thick = FDefault || Focused();
    if (thick) {
        stddraw::Frame(dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    stddraw::ButtonFace(dc, r, FPressed);
    const int offset = FPressed ? 1 : 0;
    // With the thick frame a 75 by 25 button has r at 1, 1, 74, 24, so the text box is 3, 3, 72,
    // 22, and 4, 4, 73, 23 while pressed: it moves by a pixel and keeps its size.
    RECT text{r.left + 2 + offset, r.top + 2 + offset, r.right - 2 + offset, r.bottom - 2 + offset};
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(dc, Caption(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    if (Focused()) {
        RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}
