// tests/vcl/ComboBoxTest.cpp
// The combo box as a user drives it: the order of DropDown, OnClick and Change for picks with
// the mouse and the keys, owner drawing of rows and the selection field, the open list's
// placement and closing, and what survives a change of Sorted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessApp.h"
#include "vcl/Dialogs.h"
#include "vcl/StdCtrls.h"
#include "vcl/TypInfo.h"
#include "vcl/stream/TextFormReader.h"
#include "vcl/stream/TextFormWriter.h"

namespace {

// One call of DrawItem, with the canvas colours as they were on entry. They show what the combo
// box had prepared before any drawing code could change them.
struct Drawn {
    int index;
    TRect rect;
    TOwnerDrawState state;
    TColor brush;
    TColor font;
};

// Logs what the platform calls, in order.
class TRecordingCombo : public TCustomComboBox {
public:
    explicit TRecordingCombo(TComponent* owner) : TCustomComboBox(owner) {
        // Text() is read at the moment of the call, so an entry like "Click:Gamma" also proves
        // that the new text was in place before OnClick ran.
        OnClick = [this](TObject*) { log.push_back("Click:" + Text()); };
    }
    std::vector<std::string> log;
    std::vector<Drawn> drawn;
    int createWnds = 0;
    // Any negative value means unset, since DrawItem tests for zero or more; black, which is 0,
    // would count as a colour.
    TColor paintRows = -1;  // when set, DrawItem fills its rows with this colour instead

protected:
    void Change() override {
        // Logged before the inherited call, so whatever that call sets off comes later in the log.
        log.push_back("Change:" + Text());
        TCustomComboBox::Change();
    }
    void DropDown() override {
        log.push_back("DropDown");
        TCustomComboBox::DropDown();
    }
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override {
        // Recorded before either branch paints, because both may change the brush.
        drawn.push_back({index, rect, state, Canvas()->Brush()->Color(), Canvas()->Font()->Color()});
        if (paintRows >= 0) {
            Canvas()->Brush()->SetColor(paintRows);
            Canvas()->FillRect(rect);
            return;
        }
        TCustomComboBox::DrawItem(index, rect, state);
    }
    void CreateWnd() override {
        // Counts first creations and re-creations alike, so tests compare it with a value taken
        // earlier.
        ++createWnds;
        TCustomComboBox::CreateWnd();
    }
};

using Log = std::vector<std::string>;

// A shown form with two combo boxes: one filled with four entries, and an empty one that can take
// the focus away. The form owns both, so the raw pointers are valid as long as the form is.
struct ComboFixture {
    explicit ComboFixture(TComboBoxStyle style, TRect formBounds = {100, 100, 500, 400}) {
        form = &app.NewForm(formBounds);
        combo = new TRecordingCombo(form);
        combo->SetParent(form);
        combo->SetBounds(10, 10, 145, 25);
        combo->SetStyle(style);
        for (const char* s : {"Alpha", "Beta", "Gamma", "Delta"}) combo->Items()->Add(s);
        other = new TRecordingCombo(form);
        other->SetParent(form);
        other->SetBounds(200, 10, 145, 25);
        form->Show();
        app.ProcessMessages();
    }
    // A point of the open list's row, in screen coordinates.
    TPoint RowPoint(int row) const {
        // The list is a window of its own, so its rectangle is already in screen coordinates. The
        // 1 skips the top border and the half height aims at the middle of the row: with rows of
        // 18 pixels, row 2 lies 1 + 36 + 9 = 46 pixels below the top. Rows count from the first
        // visible one, so in a scrolled list a row is not the index of its entry.
        RECT r;
        GetWindowRect(combo->ListHandle(), &r);
        return TPoint{r.left + 20, r.top + 1 + row * combo->ItemHeight() + combo->ItemHeight() / 2};
    }
    // Injects the button at a place on the screen instead of naming a control, so the press goes
    // wherever capture and windows lead it. Messages are processed between press and release, so
    // that the press has taken effect before the release arrives.
    void ClickAt(TPoint screen) {
        app.MoveMouse(screen);
        app.Peer().InjectButton(win::peer::Button::Left, true);
        app.ProcessMessages();
        app.Peer().InjectButton(win::peer::Button::Left, false);
        app.ProcessMessages();
    }
    void ClickButton() { app.Click(*combo); }
    // Empties the log after the focus has settled, so tests see only the calls that their own
    // input causes.
    void Focus() {
        combo->SetFocus();
        app.ProcessMessages();
        combo->log.clear();
    }
    // Declared before the pointers and constructed before the constructor body runs, which needs
    // it to make the form.
    HeadlessApp app;
    TForm* form = nullptr;
    TRecordingCombo* combo = nullptr;
    TRecordingCombo* other = nullptr;
};

// The middle of the drop-down button in the box's own client coordinates, as Press and Release are
// given them together with the control.
TPoint ButtonPoint(const TCustomComboBox& c) {
    const TRect b = c.ButtonRect();
    return TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

// Styles for the tests whose order of calls must be the same with an edit field, without one, and
// with owner drawing.
const TComboBoxStyle kStyles[] = {csDropDown, csDropDownList, csOwnerDrawFixed};

TEST(ComboBoxCallOrder, MousePickDropsDownThenSetsTextClicksAndChanges) {
    for (TComboBoxStyle style : kStyles) {
        SCOPED_TRACE(int(style));
        ComboFixture f(style);
        f.app.Press(*f.combo, mbLeft, ButtonPoint(*f.combo));
        f.app.Release(*f.combo, mbLeft, ButtonPoint(*f.combo));
        // The release over the button must leave the list open. The row's position is taken from
        // the list's window, so it is computed only after this check.
        ASSERT_TRUE(f.combo->DroppedDown());
        EXPECT_EQ(f.combo->log, Log{"DropDown"});
        f.ClickAt(f.RowPoint(2));
        EXPECT_FALSE(f.combo->DroppedDown());
        // Both calls already carry the new text, and OnClick comes before Change.
        EXPECT_EQ(f.combo->log, (Log{"DropDown", "Click:Gamma", "Change:Gamma"}));
        EXPECT_EQ(f.combo->ItemIndex(), 2);
        EXPECT_EQ(GetCapture(), nullptr) << "the closed list gives the mouse back";
    }
}

TEST(ComboBoxCallOrder, EveryArrowInTheOpenListIsAChange) {
    for (TComboBoxStyle style : kStyles) {
        SCOPED_TRACE(int(style));
        ComboFixture f(style);
        // A selection set from code calls nothing, and Focus empties the log anyway, so the
        // expected calls start with F4. Two steps down from entry 0 then give Beta and Gamma.
        f.combo->SetItemIndex(0);
        f.Focus();
        f.app.Key(VK_F4);
        f.app.Key(VK_DOWN);
        f.app.Key(VK_DOWN);
        EXPECT_TRUE(f.combo->DroppedDown()) << "arrows move the selection but keep the list open";
        f.app.Key(VK_RETURN);
        EXPECT_FALSE(f.combo->DroppedDown());
        // Return adds no entry: the selection was already reported when the arrows moved it.
        EXPECT_EQ(f.combo->log,
                  (Log{"DropDown", "Click:Beta", "Change:Beta", "Click:Gamma", "Change:Gamma"}));
    }
}

// Keys pressed in a closed box, with the selection to start from and the calls and index expected
// afterwards.
struct ClosedKeyCase {
    const char* name;
    TComboBoxStyle style;
    std::vector<int> keys;
    // An index into the fixture's four entries, or -1 for no selection.
    int start;
    Log want;
    int wantIndex;
};
// The cases at both ends expect an empty log, so a key that cannot move the selection must not
// report a change. Page down goes from 0 to 3 in one step and is reported once, not once for each
// entry passed.
const ClosedKeyCase kClosedKeys[] = {
    {"down twice",
     csDropDownList,
     {VK_DOWN, VK_DOWN},
     0,
     {"Click:Beta", "Change:Beta", "Click:Gamma", "Change:Gamma"},
     2},
    {"up at the top changes nothing", csOwnerDrawFixed, {VK_UP}, 0, {}, 0},
    {"down at the bottom changes nothing", csDropDown, {VK_DOWN}, 3, {}, 3},
    {"end then home",
     csDropDownList,
     {VK_END, VK_HOME},
     1,
     {"Click:Delta", "Change:Delta", "Click:Alpha", "Change:Alpha"},
     0},
    {"page down stops at the last", csOwnerDrawFixed, {VK_NEXT}, 0, {"Click:Delta", "Change:Delta"}, 3},
    {"down from no selection takes the first", csDropDown, {VK_DOWN}, -1, {"Click:Alpha", "Change:Alpha"}, 0},
};

TEST(ComboBoxCallOrder, ArrowsInTheClosedBoxChangeTheSelection) {
    for (const ClosedKeyCase& c : kClosedKeys) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so neither the log nor the selection carries over.
        ComboFixture f(c.style);
        f.combo->SetItemIndex(c.start);
        f.Focus();
        for (int key : c.keys) f.app.Key(key);
        EXPECT_FALSE(f.combo->DroppedDown());
        EXPECT_EQ(f.combo->log, c.want);
        EXPECT_EQ(f.combo->ItemIndex(), c.wantIndex);
    }
}

TEST(ComboBoxCallOrder, EveryEditOfTheEditFieldIsAChangeWithoutClick) {
    ComboFixture f(csDropDown);
    f.Focus();
    f.app.Type("ab");
    f.app.Key(VK_BACK);
    f.app.Key(VK_LEFT);
    f.app.Key(VK_DELETE);
    // Typing gives "a" and "ab", and Backspace goes back to "a". Left only moves the caret in
    // front of the letter and logs nothing; Delete then removes the letter, which leaves the empty
    // text of the last entry.
    EXPECT_EQ(f.combo->log, (Log{"Change:a", "Change:ab", "Change:a", "Change:"}));
    f.combo->log.clear();
    f.app.Type("beta");
    EXPECT_EQ(f.combo->ItemIndex(), 1) << "a typed entry selects it, ignoring case";
    // One Change for each of the four letters, and no Click although the last letter completes an
    // entry of the list.
    EXPECT_EQ(f.combo->log.size(), 4u);
}

TEST(ComboBoxEditField, MovingTheCaretScrollsItIntoView) {
    ComboFixture f(csDropDown);
    f.Focus();
    const std::string longText(40, '8');  // much wider than the field
    f.app.Type(longText);
    // Typing left the caret at the end with the text scrolled, so Home has to scroll back to the
    // start and not just move the caret.
    f.app.Key(VK_HOME);
    // The rectangle is relative to the box while the snapshot shows the form, so it is moved by
    // the box's position before cropping.
    RECT field = f.combo->SelectionFieldRect();
    OffsetRect(&field, f.combo->Left(), f.combo->Top());
    const win::Framebuffer afterHome = f.app.Snapshot(*f.form).Crop(field);
    // The same text and caret, set from code, shows the text from its first character.
    f.combo->SetText(longText);
    f.combo->SetSelStart(0);
    EXPECT_EQ(f.app.Snapshot(*f.form).Crop(field), afterHome);
}

TEST(ComboBoxCallOrder, ItemIndexAndTextFromCodeCallNothing) {
    ComboFixture f(csDropDown);
    f.combo->SetItemIndex(1);
    EXPECT_EQ(f.combo->Text(), "Beta");
    f.combo->SetText("gamma");
    // The match ignores case: "gamma" finds the third entry.
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    f.combo->SetText("none of them");
    // Text that matches no entry clears the selection but stays in the field, whereas setting the
    // index to -1 further down clears the text as well.
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_EQ(f.combo->Text(), "none of them");
    f.combo->SetItemIndex(-1);
    EXPECT_EQ(f.combo->Text(), "");
    // Gives a notification that was merely posted the chance to arrive before the log is checked.
    f.app.ProcessMessages();
    EXPECT_TRUE(f.combo->log.empty());
}

TEST(ComboBoxCallOrder, TypedLetterSelectsTheNextEntryStartingWithIt) {
    ComboFixture f(csDropDownList);
    f.combo->Items()->Clear();
    for (const char* s : {"Apple", "banana", "Blueberry", "Cherry"}) f.combo->Items()->Add(s);
    f.Focus();
    f.app.Type("b");
    f.app.Type("B");
    f.app.Type("x");
    // The first "b" finds banana, and "B" goes on from there to Blueberry instead of finding
    // banana again. No entry starts with "x", so the selection stays and nothing is logged.
    EXPECT_EQ(f.combo->log, (Log{"Click:banana", "Change:banana", "Click:Blueberry", "Change:Blueberry"}));
}

TEST(ComboBoxList, EscapeAndClicksElsewhereCloseWithoutAChange) {
    {
        ComboFixture f(csOwnerDrawFixed);
        f.combo->SetItemIndex(0);
        f.Focus();
        f.app.Key(VK_F4);
        f.app.MoveMouse(f.RowPoint(3));  // hovering highlights, but selects nothing
        f.app.Key(VK_ESCAPE);
        EXPECT_FALSE(f.combo->DroppedDown());
        EXPECT_EQ(f.combo->log, Log{"DropDown"});
        EXPECT_EQ(f.combo->ItemIndex(), 0);
        EXPECT_TRUE(f.form->Visible()) << "Escape went to the list, not to the form";
    }
    {
        ComboFixture f(csDropDown);
        f.ClickButton();
        f.app.Press(*f.combo, mbLeft, ButtonPoint(*f.combo));
        f.app.Release(*f.combo, mbLeft, ButtonPoint(*f.combo));
        // The list must be open at this point, or the click elsewhere would prove nothing.
        ASSERT_TRUE(f.combo->DroppedDown());
        // Clear of everything that could take the click: the box and its list end at x = 155 in
        // the form, and the other box ends at y = 35.
        f.ClickAt(f.form->ClientToScreen(TPoint{300, 200}));
        EXPECT_FALSE(f.combo->DroppedDown());
        EXPECT_EQ(GetCapture(), nullptr);
        // How often the list opened does not matter here. With those entries removed, anything
        // left would be a Click or a Change.
        f.combo->log.erase(std::remove(f.combo->log.begin(), f.combo->log.end(), "DropDown"),
                           f.combo->log.end());
        EXPECT_TRUE(f.combo->log.empty());
    }
    {
        ComboFixture f(csDropDownList);
        f.Focus();
        f.app.Key(VK_F4);
        ASSERT_TRUE(f.combo->DroppedDown());
        f.other->SetFocus();
        f.app.ProcessMessages();
        EXPECT_FALSE(f.combo->DroppedDown()) << "losing the focus closes the list";
    }
}

TEST(ComboBoxList, OpensBelowTheBoxOrAboveItNearTheScreensBottom) {
    {
        ComboFixture f(csDropDownList);
        f.combo->SetDroppedDown(true);
        RECT list;
        GetWindowRect(f.combo->ListHandle(), &list);
        // The box's top left corner on the screen, to compare with the list's window rectangle.
        const TPoint origin = f.combo->ClientToScreen(TPoint{0, 0});
        EXPECT_EQ(list.left, origin.x);
        EXPECT_EQ(list.top, origin.y + f.combo->Height());
        EXPECT_EQ(list.right - list.left, f.combo->Width());
        // All four entries fit, so the height is four rows plus one pixel of border at the top and
        // one at the bottom.
        EXPECT_EQ(list.bottom - list.top, 4 * f.combo->ItemHeight() + 2);
    }
    {
        // The form is placed low on the screen, so that a list of many rows does not fit under the
        // box.
        ComboFixture f(csDropDownList, TRect{100, 640, 500, 760});
        // Makes 14 entries in all, more than the eight rows that the list may show at once.
        for (int i = 0; i < 10; ++i) f.combo->Items()->Add("more " + std::to_string(i));
        f.combo->SetDroppedDown(true);
        RECT list;
        GetWindowRect(f.combo->ListHandle(), &list);
        const TPoint origin = f.combo->ClientToScreen(TPoint{0, 0});
        EXPECT_EQ(list.bottom, origin.y) << "no room below: the list stands on the box";
        EXPECT_EQ(list.bottom - list.top, 8 * f.combo->ItemHeight() + 2) << "DropDownCount rows at most";
    }
}

TEST(ComboBoxOwnerDraw, SelectionFieldStartsAtThreeAndListRowsAtZero) {
    ComboFixture f(csOwnerDrawFixed);
    // A known height makes the row positions below plain multiples: 0, 18, 36 and 54.
    f.combo->SetItemHeight(18);
    f.combo->SetItemIndex(1);
    f.Focus();
    // Drops the drawing done for showing and focusing, so the single record expected below comes
    // from this one repaint.
    f.combo->drawn.clear();
    f.combo->Invalidate();
    f.app.ProcessMessages();
    ASSERT_EQ(f.combo->drawn.size(), 1u);
    const Drawn field = f.combo->drawn[0];
    EXPECT_EQ(field.index, 1);
    // Three pixels are left free on every side, and on the right the width of a scroll bar as
    // well, which is the room the button takes.
    EXPECT_EQ(field.rect,
              (TRect{3, 3, f.combo->Width() - 3 - GetSystemMetrics(SM_CXVSCROLL), f.combo->Height() - 3}));
    EXPECT_EQ(field.state, (TOwnerDrawState{odSelected, odFocused})) << "the focused box shows its selection";
    EXPECT_EQ(field.brush, clHighlight);
    EXPECT_EQ(field.font, clHighlightText);

    f.combo->drawn.clear();
    f.app.Key(VK_F4);
    std::vector<Drawn> rows;
    for (const Drawn& d : f.combo->drawn) {
        // The selection field is drawn again along with the list. Its left edge of 3 tells it from
        // the rows, which start at 0.
        if (d.rect.left == 3)
            EXPECT_FALSE(d.state.Contains(odFocused)) << "the list has the focus rectangle while it is open";
        else
            rows.push_back(d);
    }
    // Opening the list draws each row exactly once, in order from the top.
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Drawn& row = rows[std::size_t(i)];
        EXPECT_EQ(row.index, i);
        EXPECT_EQ(row.rect.left, 0);
        EXPECT_EQ(row.rect.top, i * 18);
        EXPECT_EQ(row.rect.bottom - row.rect.top, 18);
        // Entry 1 was selected before the list opened, so that row alone has the highlight colours
        // and both states; the others have the box's own colours.
        const bool highlighted = i == 1;
        EXPECT_EQ(row.state.Contains(odSelected), highlighted) << i;
        EXPECT_EQ(row.state.Contains(odFocused), highlighted) << i;
        EXPECT_EQ(row.brush, highlighted ? clHighlight : f.combo->Color()) << i;
        EXPECT_EQ(row.font, highlighted ? clHighlightText : f.combo->Font()->Color()) << i;
    }
}

TEST(ComboBoxOwnerDraw, NoEntryIsOnlyFilledAndTheCanvasDrawsIntoTheList) {
    ComboFixture f(csOwnerDrawFixed);
    f.combo->SetItemIndex(-1);
    f.combo->drawn.clear();
    f.combo->Invalidate();
    f.app.ProcessMessages();
    EXPECT_TRUE(f.combo->drawn.empty()) << "a field without an entry is not drawn by DrawItem";

    // Set before the list opens, so its first painting already uses the colour.
    f.combo->paintRows = clRed;
    f.combo->SetDroppedDown(true);
    f.app.ProcessMessages();
    RECT list;
    GetWindowRect(f.combo->ListHandle(), &list);
    const win::Framebuffer screen = f.app.Peer().ScreenSnapshot();
    // Looks at row 2, past the one pixel of border and three pixels into the row. The screen gives
    // red as 0xFF0000, with red in the high byte.
    EXPECT_EQ(screen.At(list.left + 30, list.top + 1 + 2 * f.combo->ItemHeight() + 3), 0xFF0000u)
        << "a row painted on Canvas() shows in the open list";
    EXPECT_EQ(screen.At(list.left, list.top + 5), 0x000000u) << "the list's border";
}

TEST(ComboBoxOwnerDraw, WheelScrollsTheOpenList) {
    ComboFixture f(csOwnerDrawFixed);
    // With the fixture's four this makes 20 entries, more than the list shows at once, so there is
    // something to scroll.
    for (int i = 0; i < 16; ++i) f.combo->Items()->Add("extra " + std::to_string(i));
    f.Focus();
    f.app.Key(VK_F4);
    f.app.MoveMouse(f.RowPoint(2));
    f.combo->drawn.clear();
    // One notch of the wheel is injected as a press and release of a button.
    f.app.Peer().InjectButton(win::peer::Button::WheelDown, true);
    f.app.Peer().InjectButton(win::peer::Button::WheelDown, false);
    f.app.ProcessMessages();
    ASSERT_FALSE(f.combo->drawn.empty());
    // Starts above any index in the list, so the minimum becomes the first visible row. Nothing is
    // selected, so the selection field adds no record of its own. One notch moves the top from row
    // 0 to row 3.
    int first = 1000;
    for (const Drawn& d : f.combo->drawn) first = std::min(first, d.index);
    EXPECT_EQ(first, 3);
    EXPECT_TRUE(f.combo->log == Log{"DropDown"}) << "scrolling is no change";
}

TEST(ComboBoxItems, SortedKeepsTextAndEntriesAcrossANewWindow) {
    ComboFixture f(csDropDown);
    f.combo->Items()->Clear();
    EXPECT_EQ(f.combo->Text(), "") << "no text yet";
    // Matches no entry, so the text cannot be restored from a selected item: it has to survive
    // Clear and the new windows as text.
    f.combo->SetText("kept");
    for (const char* s : {"pear", "Apple", "fig", "apple"}) f.combo->Items()->Add(s);
    f.combo->Items()->Clear();
    EXPECT_EQ(f.combo->Text(), "kept") << "Clear empties the list only";
    for (const char* s : {"pear", "Apple", "fig", "apple"}) f.combo->Items()->Add(s);
    // Taken just before the change, since showing the form has already created a window.
    const int before = f.combo->createWnds;
    f.combo->SetSorted(true);
    f.app.ProcessMessages();
    EXPECT_EQ(f.combo->createWnds, before + 1) << "a new sort order makes a new window";
    // "Apple" and "apple" are equal when case is ignored, and they keep the order in which they
    // were added.
    EXPECT_EQ(f.combo->Items()->ToVector(), (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
    EXPECT_EQ(f.combo->Text(), "kept");
    // Goes behind the two apples and before "fig", hence index 2.
    EXPECT_EQ(f.combo->Items()->Add("BANANA"), 2) << "sorted insertion ignores case";
    f.combo->SetSorted(false);
    // Five entries are in the list by now, so appending gives index 5, although "aardvark" would
    // sort first.
    EXPECT_EQ(f.combo->Items()->Add("aardvark"), 5) << "unsorted: at the end";
    EXPECT_TRUE(f.combo->log.empty());
}

// A box whose DoExit shows a dialog, as the size combo does for a size out of range.
class TDialogOnExit : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
    // Stays -1 until the dialog has returned, so mrOk also proves that DoExit ran.
    int result = -1;

protected:
    void DoExit() override {
        // Runs a modal loop in the middle of the focus change. The inherited DoExit is called only
        // after the dialog is closed.
        result = MessageDlg("out of range", mtError, TMsgDlgButtons{mbOK}, 0);
        TCustomComboBox::DoExit();
    }
};

TEST(ComboBoxList, ClosingOnFocusLossLeavesADialogInDoExitWorking) {
    HeadlessApp app;
    TForm& form = app.NewForm({100, 100, 500, 400});
    auto* box = new TDialogOnExit(&form);
    box->SetParent(&form);
    box->Items()->Add("1");
    box->Items()->Add("2");
    auto* next = new TComboBox(&form);
    next->SetParent(&form);
    next->SetLeft(200);
    form.Show();
    box->SetFocus();
    app.ProcessMessages();
    app.Key(VK_F4);
    ASSERT_TRUE(box->DroppedDown());
    bool pressed = false;
    // Registered before Tab is pressed, because that call comes back only after the dialog is
    // answered. The flag limits this to one Return, since a second could reach a control after the
    // dialog has closed.
    app.WhenIdle([&] {
        if (pressed) return;
        pressed = true;
        app.Peer().InjectKey(VK_RETURN, true);
        app.Peer().InjectKey(VK_RETURN, false);
    });
    app.Key(VK_TAB);
    EXPECT_EQ(box->result, mrOk);
    EXPECT_FALSE(box->DroppedDown());
    // The dialog took the focus for a while, yet the change that Tab began still ends at the next
    // box.
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

namespace {

TEST(ComboBoxList, F4AndAltArrowsOpenAndClose) {
    struct Case {
        const char* name;
        int modifier;  // 0: none
        int open, close;
    };
    const Case cases[] = {{"F4 both ways", 0, VK_F4, VK_F4}, {"Alt+Down, Alt+Up", VK_MENU, VK_DOWN, VK_UP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboFixture f(csDropDown);
        f.combo->SetItemIndex(1);
        f.Focus();
        // Holds the modifier down around the key, so the arrow arrives while Alt is pressed; with
        // 0 the key is sent alone.
        auto chord = [&](int key) {
            if (c.modifier) f.app.KeyDown(c.modifier);
            f.app.Key(key);
            if (c.modifier) f.app.KeyUp(c.modifier);
        };
        chord(c.open);
        EXPECT_TRUE(f.combo->DroppedDown());
        chord(c.close);
        EXPECT_FALSE(f.combo->DroppedDown());
        EXPECT_EQ(f.combo->log, Log{"DropDown"}) << "opening and closing change nothing";
        EXPECT_EQ(f.combo->ItemIndex(), 1);
    }
}

TEST(StdCtrlsResources, ComboAndMemoReadFromAResourceAndWriteBackTheSame) {
    HeadlessApp app;
    // The resource names its classes as text, so they are registered before it is read.
    RegisterStandardClasses();
    // Covers what is easily lost on the way: an empty line, a trailing blank in 'third ', and a
    // Text that has to find its entry in a sorted list.
    const char* text =
        "object Form1: TForm\n"
        "  object ComboBox1: TComboBox\n"
        "    Style = csDropDownList\n"
        "    Items.Strings = (\n"
        "      'one'\n"
        "      'two')\n"
        "    Sorted = True\n"
        "    Text = 'two'\n"
        "  end\n"
        "  object Memo1: TMemo\n"
        "    Alignment = taCenter\n"
        "    Lines.Strings = (\n"
        "      'first'\n"
        "      ''\n"
        "      'third ')\n"
        "    ScrollBars = ssVertical\n"
        "  end\n"
        "end\n";
    // Has no owner because it lives on the stack, where its scope ends it.
    TForm form(nullptr);
    ReadComponentRes(form, text);
    auto* combo = dynamic_cast<TComboBox*>(form.FindComponent("ComboBox1"));
    auto* memo = dynamic_cast<TMemo*>(form.FindComponent("Memo1"));
    // The cast gives null for a missing component as well as for one of another class, and the
    // assertions stop the test before either pointer is used.
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_EQ(combo->ItemIndex(), 1);
    // Neither this nor ParentColor is in the text, so these are the values the control has by
    // itself.
    EXPECT_TRUE(combo->TabStop());
    EXPECT_FALSE(combo->ParentColor());
    EXPECT_EQ(memo->Lines()->ToVector(), (std::vector<std::string>{"first", "", "third "}));
    EXPECT_EQ(memo->Alignment(), taCenter);
    EXPECT_EQ(memo->SelStart(), 0) << "the caret starts at the top of text read in";
    const std::string written = WriteComponentRes(form);
    TForm again(nullptr);
    ReadComponentRes(again, written);
    // Compares the second writing with the first, not with the text above, so the order and layout
    // chosen by the writer are free as long as they are stable.
    EXPECT_EQ(WriteComponentRes(again), written);
    EXPECT_EQ(written.find("TabStop"), std::string::npos) << "defaults are left out:\n" << written;
    EXPECT_EQ(written.find("WordWrap"), std::string::npos) << written;
}

}  // namespace
