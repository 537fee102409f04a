// src/vcl/SpeedButton.h
// A button without a window of its own, with a glyph of up to four cells and an optional
// caption. Buttons under one parent that share a non-zero group index act as one set.
#pragma once
#include <cstdint>

#include "vcl/Controls.h"
#include "vcl/Event.h"
#include "vcl/Graphics.h"

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);  // 23 × 22, up, no group, one glyph cell
    ~TSpeedButton() override;
    const char* ClassName() const override { return "TSpeedButton"; }

    // Setting Down never clicks. A grouped button put down releases the others of its group
    // under the same parent; a down button whose AllowAllUp is false cannot be put up; a
    // button without a group is never down.
    bool Down() const { return FDown; }
    void SetDown(bool value);
    // A new group index or AllowAllUp is taken over by the other buttons of the group.
    std::int16_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(std::int16_t value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);

    // The glyph holds NumGlyphs cells side by side: up, disabled, pressed, down. Its
    // bottom-left pixel's colour is transparent. Glyph()->SetHandle hands a bitmap over.
    TBitmap* Glyph() { return &FGlyph; }
    void SetGlyph(const TBitmap& glyph) { FGlyph.Assign(glyph); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);  // kept within 1 to 4
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    // Margin -1 centres glyph and caption together; Spacing is the gap between them.
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);

    // Click (TControl's) only fires OnClick: a user's click has set Down before it.
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;  // reads the state, changes none
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;  // may Click()

private:
    enum class TState { Up, Disabled, Pressed, Exclusive };  // also the glyph cell, in order
    TState State() const;
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    void UpdateExclusive();  // tells the group's other buttons under our parent
    void ButtonPressed(TSpeedButton& sender);
    void GlyphChanged(TObject*);
    void DrawFace(TCanvas& canvas, TState state);
    void DrawGlyph(HDC dc, int x, int y, TState state);
    void DrawCaption(HDC dc, const TRect& r, TState state);

    TBitmap FGlyph;
    std::int16_t FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    bool FDragging = false;     // the left button went down on us and is still held
    bool FMouseInside = false;  // while dragging: the mouse is over us
};
