// tests/vcl/ShapeTest.cpp
// The shape: its figures on screen, a shape setter that repaints only on a change, and mouse
// presses of every button.
#include <gtest/gtest.h>

#include <vector>

#include "support/HeadlessApp.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

// Draws a TShape on a yellow panel and reads single pixels of a snapshot to check outline, fill
// and placement, then counts paints and sends mouse presses. AddSwatch builds the same small scene
// for the tests that need one, and ColorAt reads its pixels in the shape's own coordinates. Yellow
// marks places the figure leaves free, black its outline and red its fill. Except in the repaint
// test, shapes are set up before the form is shown.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Counts the calls of Paint and then lets TShape draw, so the same class serves the pixel tests
// and the repaint test.
class CountingShape : public TShape {
public:
    using TShape::TShape;
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        TShape::Paint();
    }
};

// A 17 × 17 red swatch on a yellow panel, as the colour grid has them.
struct Swatch {
    TPanel* panel;
    CountingShape* shape;
};
Swatch AddSwatch(TForm& form, TShapeType type) {
    auto* panel = new TPanel(&form);
    panel->SetBounds(0, 0, 60, 40);
    panel->SetColor(clYellow);
    // With no bevel and no caption, the panel is plain yellow around the shape.
    panel->SetBevelOuter(bvNone);
    panel->SetCaption("");
    panel->SetParent(&form);
    auto* shape = new CountingShape(&form);
    // 17 is odd, so there is an exact middle pixel: the shape runs from 0 to 16 with its centre at
    // 8.
    shape->SetBounds(8, 8, 17, 17);
    shape->Brush()->SetColor(clRed);
    shape->SetShape(type);
    shape->SetParent(panel);
    return {panel, shape};
}

// Goes through screen coordinates to the form's client area, where the snapshot begins. Points
// outside the control work too: x = -1 reads the panel beside the shape.
COLORREF ColorAt(const win::Framebuffer& image, TForm& form, TControl& control, int x, int y) {
    const TPoint screen = control.ClientToScreen(TPoint{x, y});
    const TPoint origin = form.ClientOrigin();
    return win::ColorRefFromPixel(image.At(screen.x - origin.x, screen.y - origin.y));
}

TEST(ShapePaint, SquareAndCircleOfASwatch) {
    struct Case {
        TShapeType type;
        COLORREF wantCorner, wantEdgeMiddle, wantCentre;
    };
    // In bounds as wide as they are high, a square looks the same as a rectangle and a circle the
    // same as an ellipse.
    const Case cases[] = {
        {stRectangle, kBlack, kBlack, kRed},
        {stSquare, kBlack, kBlack, kRed},
        {stCircle, RGB(255, 255, 0), kBlack, kRed},  // the panel shows in the corners
        {stEllipse, RGB(255, 255, 0), kBlack, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 100, 60});
        Swatch s = AddSwatch(form, c.type);
        form.Show();
        const win::Framebuffer image = app.Snapshot(form);
        EXPECT_EQ(ColorAt(image, form, *s.shape, 0, 0), c.wantCorner);
        EXPECT_EQ(ColorAt(image, form, *s.shape, 16, 16), c.wantCorner);
        EXPECT_EQ(ColorAt(image, form, *s.shape, 8, 0), c.wantEdgeMiddle);
        EXPECT_EQ(ColorAt(image, form, *s.shape, 0, 8), c.wantEdgeMiddle);
        EXPECT_EQ(ColorAt(image, form, *s.shape, 8, 8), c.wantCentre);
    }
}

// A square in a wide shape is the largest centred one.
TEST(ShapePaint, SquareIsCentredInAWideShape) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 100, 60});
    Swatch s = AddSwatch(form, stSquare);
    s.shape->SetBounds(4, 4, 41, 21);  // a 21 × 21 square from x = 10
    form.Show();
    const win::Framebuffer image = app.Snapshot(form);
    // (41 - 21) / 2 = 10, so the square covers columns 10 to 30. Columns 9 and 31, just outside
    // it, must show the panel.
    EXPECT_EQ(ColorAt(image, form, *s.shape, 9, 10), RGB(255, 255, 0));
    EXPECT_EQ(ColorAt(image, form, *s.shape, 10, 10), kBlack);
    EXPECT_EQ(ColorAt(image, form, *s.shape, 30, 10), kBlack);
    EXPECT_EQ(ColorAt(image, form, *s.shape, 31, 10), RGB(255, 255, 0));
    EXPECT_EQ(ColorAt(image, form, *s.shape, 20, 10), kRed);
}

// A wide pen is honoured and the outline stays centred in the control, whichever way the
// device centres the pen on the figure's edge.
TEST(ShapePaint, WidePenOutlineIsCentred) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 100, 60});
    Swatch s = AddSwatch(form, stRectangle);
    s.shape->Pen()->SetWidth(3);
    form.Show();
    const win::Framebuffer image = app.Snapshot(form);
    int penColumns = 0;
    // Compares each column with its mirror image, 0 with 16 and 7 with 9. Black is counted only
    // left of the middle, so 3 means that the pen's full width lies inside the control on that
    // side.
    for (int x = 0; x < 17; ++x) {
        EXPECT_EQ(ColorAt(image, form, *s.shape, x, 8), ColorAt(image, form, *s.shape, 16 - x, 8)) << x;
        if (x < 8 && ColorAt(image, form, *s.shape, x, 8) == kBlack) ++penColumns;
    }
    EXPECT_EQ(penColumns, 3);
    EXPECT_EQ(ColorAt(image, form, *s.shape, 8, 8), kRed);
    EXPECT_EQ(ColorAt(image, form, *s.shape, -1, 8), RGB(255, 255, 0)) << "nothing outside the control";
}

TEST(ShapePaint, ShapeSetterRepaintsOnlyOnAChange) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 100, 60});
    Swatch s = AddSwatch(form, stSquare);
    form.Show();
    // Handles the first painting before the counting starts.
    app.ProcessMessages();
    struct Step {
        TShapeType set;
        bool wantPaint;
    };
    // Each step starts from the shape the last one left, so the second stCircle is no change
    // though the first was.
    const Step steps[] = {{stSquare, false}, {stCircle, true}, {stCircle, false}, {stRectangle, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.set));
        s.shape->paints = 0;
        s.shape->SetShape(step.set);
        app.ProcessMessages();
        EXPECT_EQ(s.shape->paints > 0, step.wantPaint);
    }
    // Pen and brush changes repaint too.
    s.shape->paints = 0;
    // The change is made on the brush object, not through a setter of the shape, so the shape has
    // to notice it and repaint.
    s.shape->Brush()->SetColor(clBlue);
    app.ProcessMessages();
    EXPECT_GT(s.shape->paints, 0);
    s.shape->paints = 0;
    s.shape->Pen()->SetColor(clRed);
    app.ProcessMessages();
    EXPECT_GT(s.shape->paints, 0);
}

TEST(ShapeMouse, EveryButtonPressReachesOnMouseDown) {
    // A new app and list for each button, so the list can hold only that button's press.
    for (TMouseButton button : {mbLeft, mbRight, mbMiddle}) {
        SCOPED_TRACE(int(button));
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 100, 60});
        Swatch s = AddSwatch(form, stRectangle);
        std::vector<TMouseButton> presses;
        s.shape->OnMouseDown = [&](TObject* sender, TMouseButton b, TShiftState, int, int) {
            EXPECT_EQ(sender, s.shape);
            presses.push_back(b);
        };
        form.Show();
        app.Press(*s.shape, button, TPoint{8, 8});
        app.Release(*s.shape, button, TPoint{8, 8});
        // Exactly one entry: the release must not count as a second press.
        EXPECT_EQ(presses, std::vector<TMouseButton>{button});
    }
}

TEST(ShapeDefaults, AsThePlatformHasThem) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 100, 60});
    // Without a parent or bounds, so the values read are the constructor's own.
    auto* shape = new TShape(&form);
    EXPECT_EQ(shape->Width(), 65);
    EXPECT_EQ(shape->Height(), 65);
    EXPECT_EQ(shape->Shape(), stRectangle);
    EXPECT_EQ(shape->Pen()->Color(), clBlack);
    EXPECT_EQ(shape->Pen()->Width(), 1);
    EXPECT_EQ(shape->Brush()->Color(), clWhite);
    EXPECT_EQ(shape->Brush()->Style(), bsSolid);
}

}  // namespace
