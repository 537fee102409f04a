// src/vcl/Shape.h
// A windowless figure: rectangle, square, rounded ones, ellipse or circle, outlined with its
// pen and filled with its brush.
#pragma once
#include <cstdint>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

enum TShapeType : std::uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* owner);  // 65 × 65, a rectangle, black 1-pixel pen, white brush
    ~TShape() override;
    const char* ClassName() const override { return "TShape"; }

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType value);  // repaints only on a real change
    TPen* Pen() { return &FPen; }
    void SetPen(const TPen& pen) { FPen.Assign(pen); }
    TBrush* Brush() { return &FBrush; }
    void SetBrush(const TBrush& brush) { FBrush.Assign(brush); }

protected:
    void Paint() override;

private:
    void StyleChanged(TObject*);
    TShapeType FShape = stRectangle;
    TPen FPen;
    TBrush FBrush;
};
