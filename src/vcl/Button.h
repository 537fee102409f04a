// src/vcl/Button.h
// A push button: a click sets its form's ModalResult to its own; Enter and Space press it when
// it has the focus; the form's Enter goes to the Default button and Escape to the Cancel one.
#pragma once
#include "vcl/Forms.h"

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);  // 75 × 25, TabStop
    const char* ClassName() const override { return "TButton"; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    void Click() override;  // OnClick, then the form's ModalResult
    void WndProc(TMessage& message) override;

protected:
    void PaintWindow(HDC dc) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    bool WantsKey(WORD key) const override { return key == VK_RETURN; }

private:
    void SetPressed(bool pressed);
    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
    bool FPressed = false;    // drawn pushed in
    bool FMouseHeld = false;  // the mouse went down on us and is still held
    bool FSpaceHeld = false;
};
