// src/vcl/Shape.cpp
// The shape control: a change of shape, pen or brush repaints it; Paint keeps the whole
// outline, however wide the pen, inside the control.
#include "vcl/Shape.h"

#include <algorithm>

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle.Include(csReplicatable);
    SetBounds(Left(), Top(), 65, 65);
    FPen.OnChange = TNotifyEvent(this, &TShape::StyleChanged);
    FBrush.OnChange = TNotifyEvent(this, &TShape::StyleChanged);
}

TShape::~TShape() {
    FPen.OnChange.Clear();
    FBrush.OnChange.Clear();
}

void TShape::SetShape(TShapeType value) {
    if (value == FShape) return;
    FShape = value;
    Invalidate();
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Pen()->Assign(FPen);
    canvas.Brush()->Assign(FBrush);
    // A pen is centred on the figure's edge, so the figure is inset by half the pen width;
    // a pen of width 0 still draws one pixel.
    const int penWidth = FPen.Width();
    int x = penWidth / 2;
    int y = x;
    int w = Width() - penWidth + 1;
    int h = Height() - penWidth + 1;
    if (penWidth == 0) {
        --w;
        --h;
    }
    const int side = std::min(w, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = side;
        h = side;
    }
    switch (FShape) {
        case stRectangle:
        case stSquare:
            canvas.Rectangle(x, y, x + w, y + h);
            break;
        case stRoundRect:
        case stRoundSquare:
            canvas.RoundRect(x, y, x + w, y + h, side / 4, side / 4);
            break;
        case stEllipse:
        case stCircle:
            canvas.Ellipse(x, y, x + w, y + h);
            break;
    }
}
