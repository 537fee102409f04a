// src/vcl/Panel.h
// The panel: a windowed container with an outer bevel, a border in its own colour, an inner
// bevel and a one-line caption, drawn in the classic 3-D look; and the bevel helper it draws with.
#pragma once
#include <cstdint>

#include "vcl/Controls.h"
#include "vcl/Event.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"

// Draws `width` nested one-pixel frames inside `rect`, the top and left sides in `topLeft`, the
// bottom and right sides (with the top-right and bottom-left corners) in `bottomRight`, and
// shrinks `rect` by what it drew.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width);

class TCustomPanel : public TCustomControl {
public:
    // 185 × 41, raised outer bevel, no inner bevel, bevel width 1, no border, clBtnFace.
    explicit TCustomPanel(TComponent* owner);
    ~TCustomPanel() override;
    const char* ClassName() const override { return "TCustomPanel"; }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel value);
    TBorderWidth BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBorderWidth value);  // at least 1
    TBorderWidth BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth value);  // at least 0
    // bsSingle gives the window a one-pixel black frame outside the client area; other
    // values than bsNone and bsSingle raise EInvalidOperation.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool Locked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }

    TRect ClientRect() const override;  // inside the window's frame
    void WndProc(TMessage& message) override;

    TNotifyEvent OnResize;

protected:
    void CreateParams(TCreateParams& params) override;
    // Docking happens inside the bevels and the border.
    void AdjustClientRect(TRect& rect) override;
    void Paint() override;

private:
    void LayoutChanged();  // re-docks the children and repaints
    TAlignment FAlignment = taCenter;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    TBorderWidth FBevelWidth = 1;
    TBorderWidth FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FLocked = false;
};

class TPanel : public TCustomPanel {
public:
    explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
    const char* ClassName() const override { return "TPanel"; }
};
