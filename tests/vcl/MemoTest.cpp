// tests/vcl/MemoTest.cpp
// The memo as a user types into it: lines, caret and selection, the clipboard, undo, word wrap,
// alignment and font changes that keep the text, Unicode input and the scroll bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessApp.h"
#include "vcl/StdCtrls.h"

namespace {

// Types, clicks and scrolls in a real TMemo on a shown form and compares its text, caret,
// selection and top line with what a user would expect. Each test builds a MemoFixture, which
// gives the memo the focus and counts its OnChange calls; keys and mouse then go in through
// HeadlessApp and results are read from the memo. SelStart counts bytes of the UTF-8 text, Lines
// counts paragraphs, and TopLine and VisualLineCount count rows after wrapping.
struct MemoFixture {
    explicit MemoFixture(TRect memoBounds = {8, 8, 308, 208}) {
        form = &app.NewForm({100, 100, 500, 400});
        memo = new TMemo(form);
        memo->SetParent(form);
        memo->SetBoundsRect(memoBounds);
        memo->OnChange = [this](TObject*) { ++changes; };
        form->Show();
        // Follows Show, since the focus goes to a window that is on screen; typed keys reach the
        // memo through it.
        memo->SetFocus();
        app.ProcessMessages();
    }
    // Holds the modifier down around one key and lets it go again, so that text typed afterwards
    // is plain.
    void Chord(int modifier, int key) {
        app.KeyDown(modifier);
        app.Key(key);
        app.KeyUp(modifier);
    }
    HeadlessApp app;
    TForm* form = nullptr;
    TMemo* memo = nullptr;
    int changes = 0;
};

std::vector<std::string> LinesOf(TMemo& memo) { return memo.Lines()->ToVector(); }

TEST(MemoTyping, TextReturnsAndBackspaceShowInLines) {
    MemoFixture f;
    f.app.Type("Hello");
    f.app.Key(VK_RETURN);
    f.app.Type("World!");
    f.app.Key(VK_BACK);
    EXPECT_EQ(LinesOf(*f.memo), (std::vector<std::string>{"Hello", "World"}));
    EXPECT_EQ(f.memo->GetText(), "Hello\r\nWorld");
    // Five letters, the Return, six characters and the Backspace make 13 calls of OnChange.
    EXPECT_EQ(f.changes, 5 + 1 + 6 + 1) << "every edit is a change";
    // Column first, then line, both counted from 0: after five letters on the second line.
    EXPECT_EQ(f.memo->CaretPos(), (TPoint{5, 1}));
    EXPECT_TRUE(f.memo->Modified());
}

TEST(MemoTyping, UnicodeTextIsKeptWholeAndStepsByCharacter) {
    MemoFixture f;
    // The bytes are 1 + 2 + 3 + 1 + 3 + 1 + 4 = 15, so stepping left over the emoji puts SelStart
    // at 11.
    const std::string text = "h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9F\x98\x80";  // é, a check mark, an emoji
    f.app.Type(text);
    EXPECT_EQ(f.memo->GetText(), text);
    f.app.Key(VK_LEFT);
    EXPECT_EQ(f.memo->SelStart(), int(text.size()) - 4) << "one step over the 4-byte character";
    // The first Backspace takes the space before the emoji, the second the whole 3-byte check
    // mark.
    f.app.Key(VK_BACK);
    f.app.Key(VK_BACK);
    EXPECT_EQ(f.memo->GetText(), "h\xC3\xA9llo \xF0\x9F\x98\x80");
    f.app.Key(VK_HOME);
    f.app.Key(VK_RIGHT);
    f.app.Key(VK_RIGHT);
    EXPECT_EQ(f.memo->SelStart(), 3) << "past h and the 2-byte é";
}

TEST(MemoEditing, SelectionCutAndPasteRoundTrip) {
    MemoFixture f;
    f.app.Type("one two");
    f.app.KeyDown(VK_SHIFT);
    // With Shift held, Home extends the selection from the end of the text back to the start of
    // the line.
    f.app.Key(VK_HOME);
    f.app.KeyUp(VK_SHIFT);
    EXPECT_EQ(f.memo->SelText(), "one two");
    f.Chord(VK_CONTROL, 'X');
    EXPECT_EQ(f.memo->GetText(), "");
    EXPECT_EQ(GetClipboardText(), "one two");
    f.Chord(VK_CONTROL, 'V');
    f.app.Key(VK_RETURN);
    f.Chord(VK_CONTROL, 'V');
    EXPECT_EQ(LinesOf(*f.memo), (std::vector<std::string>{"one two", "one two"}));
    // The caret stands after the second "one two", so "a" joins that line and "b" starts the
    // third.
    SetClipboardText("a\r\nb");
    f.Chord(VK_CONTROL, 'V');
    EXPECT_EQ(f.memo->Lines()->Count(), 3) << "pasted line breaks make lines";
    f.Chord(VK_CONTROL, 'A');
    f.Chord(VK_CONTROL, 'C');
    EXPECT_EQ(GetClipboardText(), "one two\r\none twoa\r\nb");
}

TEST(MemoEditing, UndoRevertsTheLastChangeAndRedoesIt) {
    MemoFixture f;
    f.app.Type("abc");
    f.app.Key(VK_RETURN);
    f.app.Type("def");
    // The Return ended the first run of typing, so only "def" goes and the line break stays.
    f.Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(f.memo->GetText(), "abc\r\n") << "the typed run is one change";
    f.Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(f.memo->GetText(), "abc\r\ndef") << "undo again puts it back";
    // The message takes the same path as Ctrl+Z, and as the third undo in a row it removes "def"
    // again.
    f.memo->Perform(WM_UNDO);
    EXPECT_EQ(f.memo->GetText(), "abc\r\n");
}

TEST(MemoEditing, MouseDragSelects) {
    MemoFixture f;
    f.memo->Lines()->Add("first line");
    f.memo->Lines()->Add("second line");
    f.app.ProcessMessages();
    f.app.Press(*f.memo, mbLeft, TPoint{4, 4});
    // Past the end of the text but still in the first row, so the selection stops at the line's
    // end without its break.
    f.app.MoveMouseTo(*f.memo, TPoint{250, 4});
    f.app.Release(*f.memo, mbLeft, TPoint{250, 4});
    EXPECT_EQ(f.memo->SelStart(), 0);
    EXPECT_EQ(f.memo->SelText(), "first line");
}

TEST(MemoLines, ListOperationsEditTheText) {
    MemoFixture f;
    TStrings& lines = *f.memo->Lines();
    lines.Add("b");
    lines.Insert(0, "a");
    lines.Add("c");
    // Add ends its line with a break, yet the empty rest after the last break does not count as a
    // line in the list.
    EXPECT_EQ(f.memo->GetText(), "a\r\nb\r\nc\r\n");
    lines.SetStrings(1, "B");
    lines.Delete(2);
    EXPECT_EQ(LinesOf(*f.memo), (std::vector<std::string>{"a", "B"}));
    f.memo->SetText("x\ny");  // no final break: still two lines
    EXPECT_EQ(lines.Count(), 2);
    // The text has no final break here, so Add has to put one in first; otherwise "y" and "z"
    // would share a line.
    lines.Add("z");
    EXPECT_EQ(LinesOf(*f.memo), (std::vector<std::string>{"x", "y", "z"}));
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(f.memo->GetText(), "");
}

TEST(MemoLayout, WordWrapBreaksAtWordsToTheWidth) {
    MemoFixture f(TRect{8, 8, 108, 208});
    f.memo->SetText("aaa bbb ccc ddd eee fff ggg hhh iii jjj");
    // Wrapping adds rows on screen but no breaks to the text, so the list still has one line.
    EXPECT_EQ(f.memo->Lines()->Count(), 1);
    const int wrapped = f.memo->VisualLineCount();
    EXPECT_GT(wrapped, 2);
    f.memo->SetWordWrap(false);
    EXPECT_EQ(f.memo->VisualLineCount(), 1);
    f.memo->SetWordWrap(true);
    f.memo->SetWidth(300);
    EXPECT_LT(f.memo->VisualLineCount(), wrapped) << "a wider memo wraps less";
}

// Where the first ink of the text's first row is, from the left of the memo.
int FirstInkX(HeadlessApp& app, TForm& form, TMemo& memo) {
    const win::Framebuffer shot = app.Snapshot(form);
    // A colour may be a system colour, so it is resolved to RGB before it is compared with pixels.
    const win::Pixel paper = win::PixelFromColorRef(ColorToRGB(memo.Color()));
    // Goes column by column, so the first hit is the leftmost ink. The 3 pixels skipped at the
    // sides and top keep the memo's edge from counting; 15 rows are searched.
    for (int x = memo.Left() + 3; x < memo.Left() + memo.Width() - 3; ++x)
        for (int y = memo.Top() + 3; y < memo.Top() + 18; ++y)
            if (shot.At(x, y) != paper) return x - memo.Left();
    return -1;
}

TEST(MemoLayout, AlignmentFontAndColoursKeepTextAndCaret) {
    MemoFixture f;
    f.app.Type("typed");
    // Puts the caret between "y" and "p"; it has to survive the colour, alignment and font changes
    // below until "X" is typed there.
    f.memo->SetSelStart(2);
    f.memo->SetColor(clMaroon);
    f.memo->Font()->SetColor(clYellow);
    const int left = FirstInkX(f.app, *f.form, *f.memo);
    f.memo->SetAlignment(taRightJustify);
    const int right = FirstInkX(f.app, *f.form, *f.memo);
    f.memo->SetAlignment(taCenter);
    const int centre = FirstInkX(f.app, *f.form, *f.memo);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
    f.memo->Font()->SetStyle(TFontStyles{fsBold});
    f.memo->Font()->SetSize(16);
    f.app.ProcessMessages();
    EXPECT_EQ(f.memo->GetText(), "typed");
    EXPECT_EQ(f.memo->SelStart(), 2);
    f.app.Type("X");
    EXPECT_EQ(f.memo->GetText(), "tyXped") << "typing goes on at the caret";
}

TEST(MemoScrolling, WheelArrowsAndTheCaretMoveTheView) {
    MemoFixture f;
    f.memo->SetScrollBars(ssVertical);
    // Must be paired with EndUpdate, which closes the batch of sixty additions.
    f.memo->Lines()->BeginUpdate();
    for (int i = 0; i < 60; ++i) f.memo->Lines()->Add("line " + std::to_string(i));
    f.memo->Lines()->EndUpdate();
    f.app.ProcessMessages();
    EXPECT_EQ(f.memo->TopLine(), 0);
    f.app.MoveMouseTo(*f.memo);
    // One notch of the wheel, sent as a button press, moves the view three lines, from 0 to 3.
    f.app.Peer().InjectButton(win::peer::Button::WheelDown, true);
    f.app.ProcessMessages();
    EXPECT_EQ(f.memo->TopLine(), 3);
    // The scroll bar's lower arrow: one line per click.
    const int barX = f.memo->Width() - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2;
    // barX is the middle of the bar: in from the right by the 2-pixel border and half the bar's
    // width. Height - 8 falls on the arrow, and the click takes the view from 3 to 4.
    f.app.Press(*f.memo, mbLeft, TPoint{barX, f.memo->Height() - 8});
    f.app.Release(*f.memo, mbLeft, TPoint{barX, f.memo->Height() - 8});
    EXPECT_EQ(f.memo->TopLine(), 4);
    f.Chord(VK_CONTROL, VK_END);
    EXPECT_GT(f.memo->TopLine(), 40) << "the view follows the caret to the end";
    f.Chord(VK_CONTROL, VK_HOME);
    EXPECT_EQ(f.memo->TopLine(), 0);
    EXPECT_EQ(f.memo->SelStart(), 0);
}

TEST(MemoScrolling, ADoubleClickOnTheScrollBarIsTwoClicks) {
    MemoFixture f;
    f.memo->SetScrollBars(ssVertical);
    for (int i = 0; i < 60; ++i) f.memo->Lines()->Add("line " + std::to_string(i));
    // Adding lines may have moved the caret or view, so both go to the top first; the checks below
    // count from 0.
    f.Chord(VK_CONTROL, VK_HOME);
    const TPoint arrow{f.memo->Width() - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2, f.memo->Height() - 8};
    // No time is advanced between the two clicks, so the second press can arrive as a double
    // click; it must still scroll one line.
    for (int click = 0; click < 2; ++click) {
        f.app.Press(*f.memo, mbLeft, arrow);
        f.app.Release(*f.memo, mbLeft, arrow);
    }
    EXPECT_EQ(f.memo->TopLine(), 2);
    EXPECT_EQ(f.memo->SelStart(), 0) << "the text under the bar is not selected";
    EXPECT_EQ(f.memo->SelLength(), 0);
}

// Lines of the memo's font, as the memo fits them in its height.
int RowsShown(TMemo& memo) {
    HDC dc = GetDC(nullptr);
    // The old font is kept so that it can be selected back before the DC is released, as GDI
    // requires.
    HGDIOBJ old = SelectObject(dc, memo.Font()->Handle());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Takes off the 2-pixel border at top and bottom and one pixel more; the division drops a
    // partly shown row. With a height of 200 and a font 16 high, 195 / 16 gives 12 rows.
    return (memo.Height() - 2 * 2 - 1) / int(tm.tmHeight);
}

TEST(MemoScrolling, AFontChangeKeepsTheTopTextAndACaretInView) {
    // Sixty paragraphs of one width, so that each wraps into the same number of lines.
    MemoFixture f(TRect{8, 8, 158, 208});
    f.memo->SetScrollBars(ssVertical);
    f.memo->Lines()->BeginUpdate();
    // Counting from 10 to 69 gives each number two digits, so the paragraphs are equally long.
    for (int i = 10; i < 70; ++i) f.memo->Lines()->Add("line " + std::to_string(i) + " of sixty");
    f.memo->Lines()->EndUpdate();
    f.app.ProcessMessages();
    // Rows per paragraph, leaving out the empty last row: 121 rows would give 120 / 60 = 2. The
    // check inside makes sure that the division is exact.
    auto perParagraph = [&] {
        EXPECT_EQ((f.memo->VisualLineCount() - 1) % 60, 0) << "and the empty line after the last break";
        return (f.memo->VisualLineCount() - 1) / 60;
    };
    const int before = perParagraph();

    // Scrolled away from the caret: the paragraph at the top stays there.
    f.Chord(VK_CONTROL, VK_HOME);
    f.app.MoveMouseTo(*f.memo);
    for (int turn = 0; turn < 10; ++turn) {
        f.app.Peer().InjectButton(win::peer::Button::WheelDown, true);
        f.app.ProcessMessages();
    }
    // The top row must be the first of a paragraph, or topParagraph * after would not name the row
    // expected later.
    ASSERT_EQ(f.memo->TopLine() % before, 0);
    const int topParagraph = f.memo->TopLine() / before;
    f.memo->Font()->SetSize(f.memo->Font()->Size() * 2);
    f.app.ProcessMessages();
    const int after = perParagraph();
    ASSERT_GT(after, before) << "the larger font must wrap more";
    // Were a paragraph to grow from 2 rows to 4, a top line of 30 would be paragraph 15 and must
    // become 60.
    EXPECT_EQ(f.memo->TopLine(), topParagraph * after);
    // The caret is still at the start, out of view, and the font change must not scroll back to
    // it.
    EXPECT_EQ(f.memo->SelStart(), 0);

    // A caret in view stays in view, though the lines above it grow.
    f.memo->Font()->SetSize(f.memo->Font()->Size() / 2);
    // Back at the first font size, the caret goes to the start of a paragraph well down the text,
    // which brings it into view.
    f.memo->SetSelStart(int(f.memo->GetText().find("line 40 ")));
    const int caretLine = f.memo->CaretPos().y * perParagraph();
    // The caret has to be in view before the font grows; otherwise the checks afterwards would
    // prove nothing.
    ASSERT_GE(caretLine, f.memo->TopLine());
    ASSERT_LT(caretLine, f.memo->TopLine() + RowsShown(*f.memo));
    f.memo->Font()->SetSize(f.memo->Font()->Size() * 2);
    f.app.ProcessMessages();
    const int caretLineNow = f.memo->CaretPos().y * perParagraph();
    EXPECT_GE(caretLineNow, f.memo->TopLine());
    EXPECT_LT(caretLineNow, f.memo->TopLine() + RowsShown(*f.memo));
}

TEST(MemoKeys, TabAndReturnFollowWantTabsAndWantReturns) {
    MemoFixture f;
    // The memo now takes Tab as text instead of leaving it to move the focus.
    f.memo->SetWantTabs(true);
    f.app.Type("a");
    f.app.Key(VK_TAB);
    EXPECT_EQ(f.memo->GetText(), "a\t");
    // With this off, Return no longer puts a line break in the text.
    f.memo->SetWantReturns(false);
    f.app.Key(VK_RETURN);
    EXPECT_EQ(f.memo->GetText(), "a\t");
    f.memo->SetReadOnly(true);
    f.app.Type("b");
    f.app.Key(VK_BACK);
    EXPECT_EQ(f.memo->GetText(), "a\t");
}

}  // namespace
