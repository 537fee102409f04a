// tests/vcl/FixtureFormTest.cpp
// The fixture form read from its text form resource, as a program's forms are: docked panels,
// their bevels and the red circle on the screen, speed buttons and the shape driven by
// injected mouse input, Tab through the windowed controls, and a write that reads back the same.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/FixtureForm.h"
#include "support/HeadlessApp.h"
#include "vcl/stream/TextFormReader.h"
#include "vcl/stream/TextFormWriter.h"

namespace {

// These are COLORREF values, with red in the low byte. Snapshot pixels go through
// ColorRefFromPixel before they are compared with them.
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The fixture form on a fresh headless screen, shown and painted.
struct ShownFixture {
    // As a member, the app is constructed before the constructor body runs, so Application and the
    // screen exist when the form is created.
    HeadlessApp app;
    TFixtureForm* form = nullptr;
    ShownFixture() {
        Application->CreateForm(form);
        form->Show();
        app.ProcessMessages();
    }
    // Finds a control by its component name. A wrong name throws with that name in the message, so
    // a slip in a table does not end in a null reference.
    TControl& Control(const char* name) {
        auto* control = dynamic_cast<TControl*>(form->FindComponent(name));
        if (control == nullptr) throw std::logic_error(std::string("no control ") + name);
        return *control;
    }
};

struct BoundsCase {
    const char* control;
    TRect want;  // in its parent's client area
};

TEST(FixtureForm, DockingGivesTheBoundsBeforeAndAfterAResize) {
    ShownFixture f;
    // The frame takes 339 - 331 = 8 pixels of the width and 228 - 201 = 27 of the height. The
    // sizes after the resize below rest on the same two numbers.
    ASSERT_EQ(f.form->ClientRect(), (TRect{0, 0, 331, 201})) << "339 x 228 less the sizeable frame";
    // The body's children dock inside its raised bevel (1) and its border (8).
    const BoundsCase kDesigned[] = {
        {"Toolbar", {0, 0, 331, 41}}, {"Status", {0, 173, 331, 201}},  {"Body", {0, 41, 331, 173}},
        {"Swatch", {9, 9, 74, 123}},  {"Notes", {74, 9, 322, 123}},    {"AlignLeft", {8, 8, 33, 33}},
        {"Bold", {91, 8, 116, 33}},   {"FontName", {124, 8, 269, 33}}, {"FontSize", {276, 8, 323, 33}},
    };
    // Toolbar and Status keep their heights of 41 and 28, and Body gets the rest: 201 - 41 - 28 =
    // 132. Inside Body 9 pixels are lost on each side, so Swatch runs from 9 to 132 - 9 = 123 and
    // Notes ends at 331 - 9 = 322.
    for (const BoundsCase& c : kDesigned) EXPECT_EQ(f.Control(c.control).BoundsRect(), c.want) << c.control;

    f.form->SetBounds(100, 80, 439, 300);  // client 431 x 273
    f.app.ProcessMessages();
    const BoundsCase kResized[] = {
        {"Toolbar", {0, 0, 431, 41}}, {"Status", {0, 245, 431, 273}}, {"Body", {0, 41, 431, 245}},
        {"Swatch", {9, 9, 74, 195}},  {"Notes", {74, 9, 422, 195}},   {"AlignLeft", {8, 8, 33, 33}},
    };
    // Status moves down to 273 - 28 = 245 and Body grows to 204 high, so its children end at 195.
    // Swatch keeps its width of 65 and Notes takes the added 100. AlignLeft is not docked and
    // stays where it was.
    for (const BoundsCase& c : kResized) EXPECT_EQ(f.Control(c.control).BoundsRect(), c.want) << c.control;
}

struct PixelCase {
    const char* what;
    const char* control;
    TPoint at;  // in the control's client area
    COLORREF want;
};
// The toolbar is 331 x 41 and the status panel 28 high, so x 330, y 40 and y 27 are their last
// column and rows. The swatch is 65 x 114 and its circle 65 across, centred: it starts about 24
// pixels down, which leaves y 10 above it and 2, 26 in a corner.
const PixelCase kPixels[] = {
    {"raised toolbar: highlight on top", "Toolbar", {165, 0}, kWhite},
    {"raised toolbar: highlight at the left", "Toolbar", {0, 20}, kWhite},
    {"raised toolbar: highlight in the top-left corner", "Toolbar", {0, 0}, kWhite},
    {"raised toolbar: shadow at the bottom", "Toolbar", {165, 40}, kShadow},
    {"raised toolbar: shadow at the right", "Toolbar", {330, 20}, kShadow},
    {"raised toolbar: shadow in the top-right corner", "Toolbar", {330, 0}, kShadow},
    {"raised toolbar: its face inside", "Toolbar", {120, 20}, kFace},
    {"lowered status: shadow on top", "Status", {100, 0}, kShadow},
    {"lowered status: highlight at the bottom", "Status", {100, 27}, kWhite},
    {"body: its border in the panel's colour", "Body", {4, 60}, kFace},
    {"the circle is filled red", "Swatch", {32, 56}, kRed},
    {"the circle's black outline at its left", "Swatch", {0, 56}, kBlack},
    {"the panel's colour in the shape's corner", "Swatch", {2, 26}, kFace},
    {"the panel's colour above the circle", "Swatch", {32, 10}, kFace},
};

TEST(FixtureForm, PaintsBevelsAndTheRedCircleInThePanelsColour) {
    ShownFixture f;
    const win::Framebuffer shot = f.app.Snapshot(*f.form);
    ASSERT_EQ(shot.Width(), 331);
    ASSERT_EQ(shot.Height(), 201);
    // The snapshot holds the client area alone, while ClientToScreen gives screen points, so the
    // client origin is taken off again. The status panel's row 27 becomes 173 + 27 = 200, the last
    // row of the picture.
    const TPoint origin = f.form->ClientOrigin();
    for (const PixelCase& c : kPixels) {
        const TPoint screen = f.Control(c.control).ClientToScreen(c.at);
        EXPECT_EQ(win::ColorRefFromPixel(shot.At(screen.x - origin.x, screen.y - origin.y)), c.want)
            << c.what;
    }
}

// One run of clicks on a fresh form, which starts with AlignLeft down and the other three up. The
// log is compared whole, so a missing or an extra click event fails too.
struct ClickCase {
    const char* name;
    std::vector<const char*> clicks;  // buttons clicked with the left button, in order
    std::array<bool, 4> wantDown;     // AlignLeft, AlignCenter, AlignRight, Bold
    std::vector<std::string> wantLog;
};
// The rows cover both kinds of group. The Align buttons share one that always keeps a button down,
// while Bold may go up again: two clicks on it end where they began but log two events.
const ClickCase kClickCases[] = {
    {"clicking the down one keeps it down",
     {"AlignLeft"},
     {true, false, false, false},
     {"click AlignLeft down"}},
    {"another of the group takes over",
     {"AlignRight"},
     {false, false, true, false},
     {"click AlignRight down"}},
    {"the toggle goes down and up again",
     {"Bold", "Bold"},
     {true, false, false, false},
     {"click Bold down", "click Bold up"}},
    {"the two groups do not touch each other",
     {"AlignCenter", "Bold", "AlignRight"},
     {false, false, true, true},
     {"click AlignCenter down", "click Bold down", "click AlignRight down"}},
};

TEST(FixtureForm, SpeedButtonClicksFollowTheGroupRulesAndCallTheBoundMethod) {
    for (const ClickCase& c : kClickCases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so each row begins with the stored Down states and an empty
        // log.
        ShownFixture f;
        for (const char* name : c.clicks) f.app.Click(f.Control(name));
        TFixtureForm& form = *f.form;
        EXPECT_EQ((std::array<bool, 4>{form.AlignLeft->Down(), form.AlignCenter->Down(),
                                       form.AlignRight->Down(), form.Bold->Down()}),
                  c.wantDown);
        EXPECT_EQ(form.log, c.wantLog);
    }
}

TEST(FixtureForm, OnlyALeftClickCompletedOnTheButtonCounts) {
    ShownFixture f;
    TSpeedButton& right = *f.form->AlignRight;
    // Taken before any input, as the picture that the last check must get back exactly.
    const win::Framebuffer before = f.app.Snapshot(*f.form);
    // A whole click with the right button comes first. If it had any effect, the state, the log or
    // the last picture would show it.
    f.app.Click(right, mbRight);
    f.app.Press(right);
    // BoundsRect is in the toolbar's coordinates. It serves as a rectangle in the snapshot only
    // because the toolbar sits at 0, 0 of the client area.
    EXPECT_NE(f.app.Snapshot(*f.form).Crop(right.BoundsRect()), before.Crop(right.BoundsRect()))
        << "pressed, it is drawn down";
    // The point is relative to the button, so x = -20 lies to the left of it. The release still
    // has to reach the button, which must come up without counting a click.
    f.app.Release(right, mbLeft, TPoint{-20, 40});  // dragged off before letting go
    EXPECT_FALSE(right.Down());
    EXPECT_TRUE(f.form->AlignLeft->Down());
    EXPECT_TRUE(f.form->log.empty()) << ::testing::PrintToString(f.form->log);
    EXPECT_EQ(f.app.Snapshot(*f.form), before) << "up again, and nothing else changed";
}

TEST(FixtureForm, MouseDownOnTheShapeCallsItsMethodWithButtonAndPoint) {
    ShownFixture f;
    f.app.Press(*f.form->Swatch, mbRight, TPoint{20, 40});
    f.app.Release(*f.form->Swatch, mbRight, TPoint{20, 40});
    // The circle ends about 89 pixels down, so y 100 is below it. The whole rectangle of the
    // control takes the mouse, not just the figure drawn in it.
    f.app.Press(*f.form->Swatch, mbLeft, TPoint{3, 100});  // outside the circle, inside the control
    f.app.Release(*f.form->Swatch, mbLeft, TPoint{3, 100});
    // Two entries for two presses: the releases add none. The points are in the shape's own
    // coordinates, not the form's.
    EXPECT_EQ(f.form->log, (std::vector<std::string>{"mouse down Swatch right +ssRight 20,40",
                                                     "mouse down Swatch left 3,100"}));
}

TEST(FixtureForm, TabMovesTheFocusThroughTheWindowedControlsInTabOrder) {
    ShownFixture f;
    TFixtureForm& form = *f.form;
    // Names the control that has the focus and checks it against the window focus as well. If the
    // two disagree the name gets a suffix, so a comparison fails and says why.
    auto focused = [&]() -> std::string {
        for (TWinControl* c : std::vector<TWinControl*>{form.Notes, form.FontName, form.FontSize})
            if (c->Focused()) return c->Name() + (GetFocus() == c->Handle() ? "" : " (not the window focus)");
        return "none";
    };
    EXPECT_EQ(focused(), "Notes") << "the stored ActiveControl";
    // Kept so that the end of the test can show that no Tab character was inserted while the memo
    // had the focus.
    const std::string notes = form.Notes->GetText();
    std::vector<std::string> order;
    // Three presses for three controls: the last one has to wrap round to Notes, where the test
    // began.
    for (int i = 0; i < 3; ++i) {
        f.app.Key(VK_TAB);
        order.push_back(focused());
    }
    // Body (TabOrder 0) before Toolbar (1); in the toolbar FontName (0) before FontSize (1),
    // though FontSize was read first.
    EXPECT_EQ(order, (std::vector<std::string>{"FontName", "FontSize", "Notes"}));
    // Shift stays down around the whole Tab press, which turns the direction: from Notes back to
    // FontSize, the last stop before it.
    f.app.KeyDown(VK_SHIFT);
    f.app.Key(VK_TAB);
    f.app.KeyUp(VK_SHIFT);
    EXPECT_EQ(focused(), "FontSize");
    EXPECT_EQ(form.ActiveControl(), form.FontSize);
    EXPECT_EQ(form.Notes->GetText(), notes) << "the memo does not take Tab";
}

TEST(FixtureForm, AltAndTheAcceleratorClicksTheSpeedButton) {
    ShownFixture f;
    // Alt is held until both the key and its character have been sent, as both must arrive as
    // system keys.
    f.app.KeyDown(VK_MENU);
    f.app.KeyDown('B');
    f.app.Type("b");  // a keyboard's key gives its character too: WM_SYSCHAR while Alt is down
    f.app.KeyUp('B');
    f.app.KeyUp(VK_MENU);
    EXPECT_TRUE(f.form->Bold->Down());
    // One entry exactly: the key and its character together make a single click. A second one
    // would also put the toggle up again.
    EXPECT_EQ(f.form->log, (std::vector<std::string>{"click Bold down"}));
}

// Each component the root owns as "Name: Class in Parent", in the root's order.
std::vector<std::string> Tree(const TComponent& root) {
    // Owner and parent are different relations: the root owns every component listed, while the
    // parent is the control it sits in. A component that is not a control has no parent and is
    // given as in nothing.
    std::vector<std::string> tree;
    for (int i = 0; i < root.ComponentCount(); ++i) {
        const TComponent* c = root.Components(i);
        const auto* control = dynamic_cast<const TControl*>(c);
        const TComponent* parent = control != nullptr ? control->Parent() : nullptr;
        const bool parentIsRoot = parent == &root;
        tree.push_back(c->Name() + ": " + c->ClassName() + " in " +
                       (parent == nullptr ? "nothing"
                        : parentIsRoot    ? "the root"
                                          : parent->Name()));
    }
    return tree;
}

TEST(FixtureFormStream, WrittenWithoutDefaultsAndReadBackTheSame) {
    HeadlessApp app;
    TFixtureForm* form = nullptr;
    Application->CreateForm(form);
    const std::string written = WriteComponentRes(*form);

    // Most fragments carry their value, because the property itself may be stored with another
    // one: BevelOuter = bvRaised must be absent while bvLowered is kept below. Pen. and ParentFont
    // must not occur at all.
    for (const char* left : {"Visible = True", "Enabled = True", "BevelWidth = 1", "BevelOuter = bvRaised",
                             "AllowAllUp = False", "Down = False", "GroupIndex = 0", "NumGlyphs = 1",
                             "Margin = -1", "Spacing = 4", "Shape = stRectangle", "Pen.", "ParentFont",
                             "Caption = ''", "Tag = 0", "WordWrap = True", "Cursor = crDefault"})
        EXPECT_EQ(written.find(left), std::string::npos) << left << " in\n" << written;
    // Values that differ from the defaults have to be there, along with the form's class, the
    // reference to the active control and the event handlers, which are stored by method name.
    for (const char* kept :
         {"object FixtureForm: TFixtureForm", "ActiveControl = Notes", "BevelOuter = bvLowered",
          "BorderWidth = 8", "Shape = stCircle", "Brush.Color = clRed", "Down = True", "AllowAllUp = True",
          "GroupIndex = 2", "OnClick = ButtonClick", "OnMouseDown = ShapeMouseDown", "'Notes'",
          "Text = 'System'"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " not in\n" << written;

    form->SetName("Original");  // the next read takes the name
    // Application is the owner, so the test does not delete the form. Its controls come from the
    // text just written.
    auto* again = new TFixtureForm(Application, TFixtureForm::Empty{});
    ReadComponentRes(*again, written);
    // The text was written before the rename, so it still holds the first name.
    EXPECT_EQ(again->Name(), "FixtureForm");
    // Compares names, classes, parents and order, so a control read into the wrong panel shows up
    // here by name.
    EXPECT_EQ(Tree(*again), Tree(*form));
    EXPECT_EQ(WriteComponentRes(*again), written) << "every published value the same";

    // Fields and events belong to the form that read them.
    ASSERT_NE(again->AlignRight, nullptr);
    // Both forms have a component of this name, so each field must be bound to the form's own one
    // and not to the first one found.
    EXPECT_NE(again->AlignRight, form->AlignRight);
    EXPECT_EQ(again->ActiveControl(), again->Notes);
    again->Show();
    app.Click(*again->AlignRight);
    // The click is logged by the new form alone. The first form keeps an empty log and its
    // AlignLeft down, so neither the handler nor the button group is shared.
    EXPECT_EQ(again->log, (std::vector<std::string>{"click AlignRight down"}));
    EXPECT_TRUE(form->log.empty());
    EXPECT_TRUE(form->AlignLeft->Down());
}

}  // namespace
