// tests/vcl/AlignTest.cpp
// Docking of aligned children: the order of the kinds, the ranking inside a kind, the child
// that just changed, hidden children, and the area a derived box gives its children.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/HeadlessApp.h"

namespace {

// Lays out docked children in a parent and compares their rectangles with expected ones. The table
// cases share one path: the children are added while alignment is off, a single pass docks them,
// an optional change triggers another layout, and the results are compared in creation order. The
// remaining tests cover an overridden AlignControls and a form that is shown and then resized.
// Docking needs a window, so results are only checked after the form is shown, apart from one
// check that nothing moves earlier.
class TBlock : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

// A box that keeps a margin free, as a panel keeps its border.
class TFramedBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Free space per side, applied through AdjustClientRect.
    int margin = 0;
    // Also taken off per side, but inside AlignControls, so the two ways of shrinking the area can
    // be tested apart.
    int shrinkInAlignControls = 0;

protected:
    // Negative amounts shrink: a margin of 8 turns 0,0,400,200 into 8,8,392,192.
    void AdjustClientRect(TRect& r) override { InflateRect(&r, -margin, -margin); }
    void AlignControls(TControl* control, TRect& r) override {
        // Has to precede the inherited call, which docks the children into whatever r holds by
        // then.
        InflateRect(&r, -shrinkInAlignControls, -shrinkInAlignControls);
        TCustomControl::AlignControls(control, r);
    }
};

// The starting bounds matter twice: the size across the docked edge is kept as thickness, and the
// position ranks children of the same kind.
struct Child {
    TAlign align;
    TRect bounds;  // before docking: left, top, right, bottom
    bool visible = true;
};

// The rectangles in want follow the order of children, not the order of docking.
struct AlignCase {
    const char* name;
    std::vector<Child> children;
    std::function<void(std::vector<TControl*>&)> change;  // after the first layout, or none
    std::vector<TRect> want;
    int margin = 0;
};

TRect R(int l, int t, int r, int b) { return TRect{l, t, r, b}; }

// The box is 400 by 200. The first case lists its children in reverse docking order, so only the
// kind can produce the result: top 10 and bottom 15 leave 10 to 185, then left 20 and right 30
// leave 20 to 370 for the fill. For the rights, widths 60, 40, 40 and 40 put the left edges at
// 340, 300, 260 and 220. A hidden child keeps the rectangle it had: its starting one if it was
// never docked, its docked one if it was hidden later.
const AlignCase kCases[] = {
    {"each kind once, in the order top, bottom, left, right, fill",
     {{alClient, R(0, 0, 10, 10)},
      {alRight, R(0, 0, 30, 10)},
      {alLeft, R(0, 0, 20, 10)},
      {alBottom, R(0, 0, 10, 15)},
      {alTop, R(0, 0, 10, 10)}},
     nullptr,
     {R(20, 10, 370, 185), R(370, 10, 400, 185), R(0, 10, 20, 185), R(0, 185, 400, 200), R(0, 0, 400, 10)}},
    {"tops ranked by their top edge",
     {{alTop, R(0, 50, 10, 60)}, {alTop, R(0, 5, 10, 25)}, {alTop, R(0, 20, 10, 50)}},
     nullptr,
     {R(0, 50, 400, 60), R(0, 0, 400, 20), R(0, 20, 400, 50)}},
    {"equal tops keep the creation order",
     {{alTop, R(0, 0, 10, 10)}, {alTop, R(0, 0, 10, 20)}},
     nullptr,
     {R(0, 0, 400, 10), R(0, 10, 400, 30)}},
    {"bottoms ranked by bottom edge, lowest outermost",
     {{alBottom, R(0, 100, 10, 110)}, {alBottom, R(0, 150, 10, 170)}},
     nullptr,
     {R(0, 170, 400, 180), R(0, 180, 400, 200)}},
    {"lefts ranked by left edge",
     {{alLeft, R(50, 0, 60, 10)}, {alLeft, R(5, 0, 35, 10)}},
     nullptr,
     {R(30, 0, 40, 200), R(0, 0, 30, 200)}},
    {"rights ranked by right edge, equal edges in creation order (the status panel's start)",
     {{alClient, R(0, 0, 10, 10)},
      {alRight, R(0, 0, 60, 10)},
      {alRight, R(0, 0, 40, 10)},
      {alRight, R(0, 0, 40, 10)},
      {alRight, R(0, 0, 40, 10)}},
     nullptr,
     {R(0, 0, 220, 200), R(340, 0, 400, 200), R(300, 0, 340, 200), R(260, 0, 300, 200), R(220, 0, 260, 200)}},
    {"the child that just took its docking goes outermost",
     {{alTop, R(0, 0, 10, 10)}, {alNone, R(0, 100, 10, 120)}},
     [](std::vector<TControl*>& c) { c[1]->SetAlign(alTop); },
     {R(0, 20, 400, 30), R(0, 0, 400, 20)}},
    {"a right child that just changed size goes outermost",
     {{alRight, R(0, 0, 40, 10)}, {alRight, R(0, 0, 30, 10)}},
     [](std::vector<TControl*>& c) { c[1]->SetWidth(35); },
     {R(325, 0, 365, 200), R(365, 0, 400, 200)}},
    {"hidden children take no space and the fill grows into it",
     {{alTop, R(0, 0, 10, 10)}, {alTop, R(0, 20, 10, 40), false}, {alClient, R(0, 0, 10, 10)}},
     nullptr,
     {R(0, 0, 400, 10), R(0, 20, 10, 40), R(0, 10, 400, 200)}},
    {"hiding a docked child gives its space back",
     {{alLeft, R(0, 0, 50, 10)}, {alClient, R(0, 0, 10, 10)}},
     [](std::vector<TControl*>& c) { c[0]->SetVisible(false); },
     {R(0, 0, 50, 200), R(0, 0, 400, 200)}},
    {"the box's own margin (AdjustClientRect)",
     {{alTop, R(0, 0, 10, 10)}, {alClient, R(0, 0, 10, 10)}},
     nullptr,
     {R(8, 8, 392, 18), R(8, 18, 392, 192)},
     8},
};

TEST(Align, DocksAsThePlatformDoes) {
    for (const AlignCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop so that a case ends with its application, form and children
        // freed before the next one starts; only one HeadlessApp may exist at a time.
        HeadlessApp app;
        TForm& form = app.NewForm({0, 0, 500, 300});
        auto* box = new TFramedBox(&form);
        box->margin = c.margin;
        box->SetBounds(0, 0, 400, 200);
        box->SetParent(&form);
        form.Show();
        // With alignment on, adding a child would dock it as the one that just changed, and that
        // child goes outermost, which would hide the ranking under test.
        box->DisableAlign();
        std::vector<TControl*> children;
        for (const Child& wanted : c.children) {
            auto* child = new TBlock(&form);
            child->SetBoundsRect(wanted.bounds);
            child->SetAlign(wanted.align);
            child->SetVisible(wanted.visible);
            child->SetParent(box);
            children.push_back(child);
        }
        box->EnableAlign();  // one pass in which nothing has just changed
        // An empty function, given as nullptr in the table, tests false. The change runs with
        // alignment on, so the child it touches counts as just changed.
        if (c.change) c.change(children);
        // Guards the indexing of want below.
        ASSERT_EQ(children.size(), c.want.size());
        for (std::size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->BoundsRect(), c.want[i]) << "child " << i;
    }
}

TEST(Align, OverriddenAlignControlsShrinksTheArea) {
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 500, 300});
    auto* box = new TFramedBox(&form);
    // Two units per side of the 100 by 50 box leave 2,2,98,48 for the fill.
    box->shrinkInAlignControls = 2;
    box->SetBounds(0, 0, 100, 50);
    box->SetParent(&form);
    auto* fill = new TBlock(&form);
    fill->SetAlign(alClient);
    fill->SetParent(box);
    form.Show();
    EXPECT_EQ(fill->BoundsRect(), R(2, 2, 98, 48));
}

TEST(Align, FollowsTheParentsSizeAndWaitsForAWindow) {
    HeadlessApp app;
    // This is the outer size; the frame and caption take 8 from the width and 27 from the height,
    // leaving a client area of 531 by 301.
    TForm& form = app.NewForm({0, 0, 539, 328});
    auto* top = new TFramedBox(&form);
    top->SetBounds(0, 0, 10, 41);
    top->SetAlign(alTop);
    top->SetParent(&form);
    auto* fill = new TFramedBox(&form);
    fill->SetAlign(alClient);
    fill->SetParent(&form);
    EXPECT_EQ(top->Width(), 10) << "no docking before the form has a window";
    form.Show();
    EXPECT_EQ(top->BoundsRect(), R(0, 0, 531, 41));
    EXPECT_EQ(fill->BoundsRect(), R(0, 41, 531, 301));
    // Client coordinates start at 0,0 whatever the position in the parent; the height is 301 - 41
    // = 260.
    EXPECT_EQ(fill->ClientRect(), R(0, 0, 531, 260)) << "the fill's own window";
    // The new client area is 339 - 8 = 331 by 228 - 27 = 201. No messages are processed before the
    // check, so the docking must be finished when SetBounds returns.
    form.SetBounds(0, 0, 339, 228);
    EXPECT_EQ(fill->BoundsRect(), R(0, 41, 331, 201));
}

}  // namespace
