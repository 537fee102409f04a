// tests/vcl/FormTest.cpp
// Forms: the outer size with its frame, the modal loop, closing, keys that go to the form, and
// forms read from text form resources.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/HeadlessApp.h"
#include "vcl/Panel.h"
#include "vcl/TypInfo.h"
#include "win/Resources.h"

namespace {

// Each case keeps the outer rectangle at 539 × 328 and varies only the border. A sizeable frame
// takes 8 pixels of width and 27 of height (539 - 531, 328 - 301), a single border 2 and 21, and
// bsNone nothing.
TEST(FormFrame, OuterSizeLeavesTheClientAreaOfItsFrame) {
    struct Case {
        TFormBorderStyle style;
        TRect client;
    };
    const Case cases[] = {
        {bsSizeable, {0, 0, 531, 301}},
        {bsNone, {0, 0, 539, 328}},
        {bsSingle, {0, 0, 537, 307}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        HeadlessApp app;
        TForm& form = app.NewForm({196, 102, 196 + 539, 102 + 328});
        form.SetBorderStyle(c.style);
        // The client size has to be right without a window handle too, and must not shift once
        // Show creates the window, or a layout made beforehand would be wrong.
        EXPECT_EQ(form.ClientRect(), c.client) << "before the window exists";
        form.Show();
        EXPECT_EQ(form.ClientRect(), c.client);
        TRect outer;
        GetWindowRect(form.Handle(), &outer);
        EXPECT_EQ(outer, (TRect{196, 102, 196 + 539, 102 + 328}));
        const TPoint origin = form.ClientOrigin();
        // The frame is equally thick left and right, so half the width difference is the left
        // border: 196 + 8 / 2 = 200 for bsSizeable, 197 for bsSingle and 196 for bsNone.
        EXPECT_EQ(origin.x, 196 + (539 - c.client.right) / 2);
    }
}

// No idle callback is set, so the headless wait throws out of ShowModal. The modal state has to be
// undone on that path as well: main enabled and active again, the dialog hidden and no longer
// modal.
TEST(FormModal, WithNothingScriptedTheWaitThrowsAndTheOtherFormsTakeInputAgain) {
    HeadlessApp app;
    TForm& main = app.NewForm({0, 0, 300, 200});
    main.Show();
    TForm& dialog = app.NewForm({50, 50, 200, 150});
    EXPECT_THROW(dialog.ShowModal(), win::peer::IdleWithoutInput);
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    EXPECT_FALSE(dialog.Visible());
    EXPECT_FALSE(dialog.Modal());
    EXPECT_EQ(GetActiveWindow(), main.Handle());
}

TEST(FormModal, ReturnsOnceClosedWithOtherFormsDisabledMeanwhile) {
    HeadlessApp app;
    TForm& main = app.NewForm({0, 0, 300, 200});
    main.Show();
    TForm& dialog = app.NewForm({50, 50, 200, 150});
    // Starts as true so that the later EXPECT_FALSE also fails if the idle callback never ran.
    bool mainEnabledDuringLoop = true;
    int closes = 0;
    dialog.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    // The callback runs from inside ShowModal once the loop has no input left, which is the one
    // point where the test can look at the disabled main form and then end the loop.
    app.WhenIdle([&] {
        mainEnabledDuringLoop = IsWindowEnabled(main.Handle()) != FALSE;
        dialog.Close();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_FALSE(mainEnabledDuringLoop);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    EXPECT_FALSE(IsWindowVisible(dialog.Handle()));

    // The second run ends through a modal result instead of Close, so mrOk must come back; a
    // result left over from the first run would show up as mrCancel.
    app.WhenIdle([&] { dialog.SetModalResult(mrOk); });
    EXPECT_EQ(dialog.ShowModal(), mrOk) << "a form can be shown modally again";
}

TEST(FormModal, ACloseThatIsRefusedKeepsTheLoopGoing) {
    HeadlessApp app;
    TForm& dialog = app.NewForm({50, 50, 200, 150});
    int asked = 0;
    // The first query counts to 1 and refuses, the second counts to 2 and agrees. After the
    // refusal the loop must go idle again, so that the callback sets mrOk a second time; otherwise
    // ShowModal would not return.
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    app.WhenIdle([&] { dialog.SetModalResult(mrOk); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
}

TEST(FormModal, ReleasedWhileModalEndsTheLoopAndIsFreedAfterIt) {
    HeadlessApp app;
    TForm& main = app.NewForm({0, 0, 300, 200});
    main.Show();
    TForm& dialog = app.NewForm({50, 50, 200, 150});
    int closes = 0;
    dialog.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    bool released = false;
    app.WhenIdle([&] {
        // std::exchange yields the old flag, false on the first call and true afterwards, so
        // Release is called once however often the loop goes idle.
        if (!std::exchange(released, true)) dialog.Release();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(closes, 0) << "a released form is not asked to close";
    EXPECT_EQ(Screen->FormCount(), 2) << "still there while ShowModal returns";
    app.WhenIdle(nullptr);
    // The freeing is deferred to message processing: the count drops from 2 to 1 here, not inside
    // ShowModal, which was still running on the dialog. The dialog reference is dangling from here
    // on.
    app.ProcessMessages();
    EXPECT_EQ(Screen->FormCount(), 1);
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
}

TEST(FormKeys, AltLetterAsksTheControlsForTheirAccelerator) {
    class TAccel : public TCustomControl {
    public:
        using TCustomControl::TCustomControl;
        int hits = 0;
        void WndProc(TMessage& m) override {
            // WParam carries the typed character and the caption holds the marked letter, so "B"
            // matches "&Bold". A match sets Result to 1 and skips the base class; all other
            // messages must still reach it, or the control would stop working.
            if (m.Msg == CM_DIALOGCHAR && IsAccel(char32_t(m.WParam), Caption())) {
                ++hits;
                m.Result = 1;
                return;
            }
            TCustomControl::WndProc(m);
        }
    };
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    // The panel sits between the form and the accelerator control, so the question has to travel
    // down through nested parents to be answered.
    auto* panel = new TCustomPanel(&form);
    panel->SetParent(&form);
    auto* accel = new TAccel(&form);
    accel->SetCaption("&Bold");
    accel->SetParent(panel);
    form.Show();
    app.KeyDown(VK_MENU);
    app.Type("B");  // with Alt held, the text arrives as WM_SYSCHAR
    app.KeyUp(VK_MENU);
    app.Type("b");  // without Alt: typed text, no accelerator
    EXPECT_EQ(accel->hits, 1);
}

TEST(FormKeys, KeyPreviewSeesKeysFirst) {
    class TField : public TCustomControl {
    public:
        // The tab stop lets the field take the focus when the form is shown; the keys have to
        // arrive at a focused control for its own handler to log them.
        explicit TField(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    };
    HeadlessApp app;
    TForm& form = app.NewForm({0, 0, 300, 200});
    auto* field = new TField(&form);
    field->SetParent(&form);
    std::vector<std::string> log;
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        log.push_back("form " + std::to_string(key));
        // Setting the key to 0 swallows it. 'X' is logged by the form as 88 first and then never
        // reaches the field, whereas 'A' (65) passes through both handlers in that order.
        if (key == 'X') key = 0;
    };
    field->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        log.push_back("field " + std::to_string(key));
    };
    form.Show();
    app.Key('A');
    app.Key('X');
    EXPECT_EQ(log, (std::vector<std::string>{"form 65", "field 65", "form 88"}));
}

// A form read from a resource of its own, as the program's forms are.
class TDockForm : public TForm {
public:
    // The resource is read in this constructor's body, not in TForm's: only by then does ClassName
    // resolve to the override, and the nullptr initialisers below have already run, so they can't
    // wipe out the pointers that reading sets.
    TDockForm(TComponent* owner, std::string_view resource) : TForm(owner) { ReadFormResource(resource); }
    const char* ClassName() const override { return "TDockForm"; }
    // These three are filled by name from the objects in the resource, through the Field entries
    // in RegisterDockForm. One whose object is absent from the resource stays null.
    TCustomPanel* Top = nullptr;
    TCustomPanel* Fill = nullptr;
    TCustomPanel* Bottom = nullptr;
    int shows = 0;
    void FormShow(TObject*) { ++shows; }
};

// The stored panel heights add up to the client height, 41 + 232 + 28 = 301, inside an outer
// height of 328. Fill comes first in the text although it lies in the middle, so the docking can't
// depend on the order of the objects.
constexpr char kDockForm[] = R"(object DockForm: TDockForm
  Left = 196
  Top = 102
  Width = 539
  Height = 328
  Caption = 'Docking'
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 16
  OnShow = FormShow
  object Fill: TPanel
    Left = 0
    Top = 41
    Width = 531
    Height = 232
    Align = alClient
    BevelOuter = bvNone
    BorderWidth = 8
    Caption = 'Fill'
    TabOrder = 0
  end
  object Top: TPanel
    Left = 0
    Top = 0
    Width = 531
    Height = 41
    Align = alTop
    TabOrder = 1
  end
  object Bottom: TPanel
    Left = 0
    Top = 273
    Width = 531
    Height = 28
    Align = alBottom
    TabOrder = 2
  end
end
)";

// Has to run before a TDockForm is constructed, since reading looks up the class, its fields and
// FormShow by name. The resource is registered in capitals but asked for as "TDockForm", so the
// lookup must not depend on case.
void RegisterDockForm() {
    TClassBuilder<TDockForm>("TDockForm", "TForm")
        .Field("Top", &TDockForm::Top)
        .Field("Fill", &TDockForm::Fill)
        .Field("Bottom", &TDockForm::Bottom)
        .Method("FormShow", &TDockForm::FormShow)
        .Register();
    win::RegisterResource(
        "TDOCKFORM", "RCDATA",
        std::span(reinterpret_cast<const std::uint8_t*>(kDockForm), std::strlen(kDockForm)));
}

TEST(FormResource, PanelsDockedTopFillAndBottomLayOutInTheClientArea) {
    HeadlessApp app;
    RegisterDockForm();
    // Declared after app and therefore destroyed before it, while the headless window system is
    // still there.
    TDockForm form(Application, "TDockForm");
    ASSERT_NE(form.Top, nullptr);
    EXPECT_EQ(form.Caption(), "Docking");
    EXPECT_EQ(form.Fill->Parent(), &form);
    form.Show();
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(form.ClientRect(), (TRect{0, 0, 531, 301}));
    EXPECT_EQ(form.Top->BoundsRect(), (TRect{0, 0, 531, 41}));
    EXPECT_EQ(form.Fill->BoundsRect(), (TRect{0, 41, 531, 273}));
    EXPECT_EQ(form.Bottom->BoundsRect(), (TRect{0, 273, 531, 301}));
    EXPECT_EQ(form.Fill->TabOrder(), 0);
    EXPECT_EQ(form.Bottom->TabOrder(), 2);
    EXPECT_EQ(form.Font()->Height(), -13);
    EXPECT_EQ(form.Fill->Font()->Name(), "System") << "the panels follow the form's font";
}

TEST(FormResource, AnotherResolutionScalesByTheTextHeight) {
    HeadlessApp app;
    RegisterDockForm();
    // The same class read from a second resource, which has only the Top panel; Fill and Bottom
    // stay null here and must not be used.
    static constexpr char kScaled[] = R"(object DockForm: TDockForm
  Width = 539
  Height = 328
  Font.Height = -26
  Font.Name = 'System'
  PixelsPerInch = 192
  TextHeight = 32
  object Top: TPanel
    Left = 10
    Top = 0
    Width = 200
    Height = 40
  end
end
)";
    win::RegisterResource("TSCALEDFORM", "RCDATA",
                          std::span(reinterpret_cast<const std::uint8_t*>(kScaled), std::strlen(kScaled)));
    {
        TDockForm form(Application, "TScaledForm");
        EXPECT_EQ(form.PixelsPerInch(), 96);
        EXPECT_EQ(form.Font()->Height(), -13) << "the same points at 96 pixels per inch";
        const int th = form.TextHeight();
        ASSERT_GT(th, 0);
        EXPECT_EQ(form.Top->Left(), 10 * th / 32);
        // Scaling the edges and subtracting can differ from scaling the width. With a text height
        // of 15, the edges 10 and 210 become 4 and 98, a width of 94, while 200 * 15 / 32 gives
        // 93.
        EXPECT_EQ(form.Top->Width(), 210 * th / 32 - 10 * th / 32) << "both edges scale";
    }
    TDockForm same(Application, "TDockForm");  // at 96 nothing changes
    EXPECT_EQ(same.TextHeight(), 16);
    EXPECT_EQ(same.Top->Width(), 531);
}

// Loaded and the event handlers have no other way to reach the test's local vector. It must point
// to one before a TShownForm is read, because they dereference it unchecked.
std::vector<std::string>* gOrder = nullptr;

class TLoadProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    const char* ClassName() const override { return "TLoadProbe"; }

protected:
    void Loaded() override {
        TCustomControl::Loaded();
        gOrder->push_back("loaded " + Name());
    }
};

class TShownForm : public TForm {
public:
    explicit TShownForm(TComponent* owner) : TForm(owner) { ReadFormResource("TShownForm"); }
    const char* ClassName() const override { return "TShownForm"; }
    void FormCreate(TObject*) { gOrder->push_back("create"); }
    // Records whether the window already exists when OnShow fires, so a show that comes too early
    // gives a different log entry.
    void FormShow(TObject*) { gOrder->push_back(HandleAllocated() ? "show" : "show without a window"); }
};

TEST(FormResource, AStoredVisibleFormShowsAfterEveryLoadedAndOnCreate) {
    HeadlessApp app;
    // Visible is stored ahead of the events and the probe. Applied as soon as it is read, it would
    // show the form before OnCreate was bound and the probe loaded, so it has to wait until
    // reading is done.
    static constexpr char kShown[] = R"(object ShownForm: TShownForm
  Width = 200
  Height = 100
  Visible = True
  OnCreate = FormCreate
  OnShow = FormShow
  object Probe: TLoadProbe
    Width = 50
    Height = 20
  end
end
)";
    // The reader has to create the probe itself from its class name, hence Creatable; the form is
    // constructed directly by the test.
    TClassBuilder<TLoadProbe>("TLoadProbe", "TCustomControl").Creatable().Register();
    TClassBuilder<TShownForm>("TShownForm", "TForm")
        .Method("FormCreate", &TShownForm::FormCreate)
        .Method("FormShow", &TShownForm::FormShow)
        .Register();
    win::RegisterResource("TSHOWNFORM", "RCDATA",
                          std::span(reinterpret_cast<const std::uint8_t*>(kShown), std::strlen(kShown)));
    std::vector<std::string> order;
    gOrder = &order;
    TShownForm form(Application);
    gOrder = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"loaded Probe", "create", "show"}));
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

TEST(FormResource, ErrorsPropagateAndLeaveNothingOnScreen) {
    HeadlessApp app;
    RegisterDockForm();
    // alSideways is no alignment, so reading fails when the form and its panel already exist and
    // there is something to clean up.
    static constexpr char kBroken[] =
        "object DockForm: TDockForm\n  object Top: TPanel\n    Align = alSideways\n  end\nend\n";
    win::RegisterResource("TBROKENFORM", "RCDATA",
                          std::span(reinterpret_cast<const std::uint8_t*>(kBroken), std::strlen(kBroken)));
    // When a constructor throws, ~TDockForm doesn't run, only the destructors of the finished base
    // and members. TForm therefore has to remove the half-read form and its panel from Application
    // and Screen by itself.
    EXPECT_THROW(TDockForm(Application, "TBrokenForm"), EReadError);
    EXPECT_THROW(TDockForm(Application, "TNoSuchForm"), EResNotFound);
    EXPECT_TRUE(app.Peer().Windows().empty());
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Screen->FormCount(), 0);
}

}  // namespace
