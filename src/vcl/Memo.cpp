// src/vcl/Memo.cpp
// The edit controls: TCustomEdit's clipboard verbs, and the multi-line memo with its Lines view,
// caret and selection, keys and mouse, word-wrapped aligned painting and its scroll bar.
#include <algorithm>

#include "vcl/MemoLayout.h"
#include "vcl/StdCtrls.h"
#include "vcl/StdDraw.h"
#include "vcl/TextEdit.h"
#include "win/Utf8.h"

// ---------------------------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    FControlStyle.Include(csOpaque);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::Clear() { SetText(std::string()); }
void TCustomEdit::ClearSelection() { SetSelText(std::string()); }
void TCustomEdit::SelectAll() {
    SetSelStart(0);
    SetSelLength(0x7FFFFFFF);
}
// The clipboard verbs go out as messages, so for a memo these methods and the shortcut keys end in
// the same cases of TCustomMemo::WndProc, with the same read-only checks.
void TCustomEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE); }

void TCustomEdit::Change() {
    if (Assigned(OnChange)) OnChange(this);
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kMarginX = 2;  // between the border and the text, left and right
constexpr int kMarginY = 1;

// Text that comes in from code or the clipboard may break lines in any of the three ways.
std::string NormalizeBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Expects text that uses '\n' alone, as the buffer does; a break that already had its '\r' would
// get a second one. The reserve leaves room for one break per sixteen bytes, and more breaks
// merely make the string grow.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool IsTypedCharacter(char32_t c) {
    // Control characters, such as those that Ctrl with a letter sends, are refused here, so a
    // shortcut already handled in KeyDown leaves no character behind.
    if (c < 0x20 || c == 0x7F) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
    // Ctrl together with Alt passes because that is how AltGr is reported, and many keyboard
    // layouts need it for characters such as @.
    return !(ctrl && !alt);
}

}  // namespace

// Everything the memo keeps besides its properties: the text with caret, selection and undo,
// the layout of the visual lines, and the scrolling.
struct TCustomMemo::State {
    explicit State(TCustomMemo& m) : memo(m) {}
    TCustomMemo& memo;
    TTextBuffer buffer;  // paragraphs separated by '\n'
    TMemoLayout layout;
    bool layoutDirty = true;
    std::string fontKey;
    int layoutWidth = -1;
    bool layoutWrap = true;
    std::vector<std::size_t> paraStarts;
    bool startsDirty = true;
    int top = 0;      // first visual line shown
    int scrollX = 0;  // pixels scrolled off at the left (without word wrap)
    int goalX = -1;   // where Up and Down aim, kept across a run of them
    bool selecting = false;
    stddraw::ScrollPart pressed = stddraw::ScrollPart::None;
    // Pixels from the top of the thumb to the place where it was grabbed; -1 when the thumb is not
    // being dragged, as 0 is a valid grab.
    int thumbGrab = -1;

    const std::string& Text() const { return buffer.Text(); }

    bool HasVScroll() const { return memo.FScrollBars == ssVertical || memo.FScrollBars == ssBoth; }
    RECT Inner() const {
        // The border takes 0, 2 or 1 pixels: none, 3-D or flat. The max calls keep a control
        // smaller than its border from giving a rectangle turned inside out.
        const int b = memo.FBorderStyle == bsNone ? 0 : memo.Ctl3D() ? 2 : 1;
        return RECT{b, b, std::max(b, memo.Width() - b), std::max(b, memo.Height() - b)};
    }
    RECT ScrollBarRect() const {
        const RECT in = Inner();
        return RECT{std::max(in.left, in.right - GetSystemMetrics(SM_CXVSCROLL)), in.top, in.right,
                    in.bottom};
    }
    // The bar comes off before the margins. A memo 185 wide with a 3-D border and a 16-pixel bar
    // has its inside from 2 to 183, the bar from 167, and text from 4 to 165, which leaves 161
    // pixels for wrapping.
    RECT TextRect() const {
        RECT r = Inner();
        if (HasVScroll()) r.right = ScrollBarRect().left;
        r.left += kMarginX;
        r.right = std::max(r.left, r.right - kMarginX);
        r.top += kMarginY;
        return r;
    }
    int TextWidth() const {
        const RECT r = TextRect();
        return std::max(1, int(r.right - r.left));
    }

    // Brings the visual lines up to date before they are read, and returns early when nothing
    // changed. On a reflow it notes which text was at the top, rebuilds the lines, then turns that
    // text offset back into a line number, since a line number from before the reflow means
    // nothing after it.
    void EnsureLayout() {
        const TFont& font = *memo.Font();
        const std::string key = font.Name() + '|' + std::to_string(font.Height()) + '|' +
                                std::to_string(font.Style().Bits()) + '|' + std::to_string(int(font.Pitch()));
        const int width = TextWidth();
        const bool reflow = key != fontKey || width != layoutWidth || memo.FWordWrap != layoutWrap;
        if (!layoutDirty && !reflow) return;
        // A new font or width moves the text between lines: the text at the top stays at the
        // top, and a caret that was in view stays in view (when the old lines are of this text).
        const auto& old = layout.Lines();
        // An edit since the last layout rules anchoring out, as the old offsets may then point at
        // different text.
        const bool anchored = reflow && !layoutDirty && std::size_t(top) < old.size();
        const std::size_t topText = anchored ? old[std::size_t(top)].start : 0;
        bool caretShown = false;
        if (anchored) {
            const int line = layout.LineOf(buffer.Caret());
            // VisibleLines would call EnsureLayout again while the layout is still stale and never
            // come back; the variant without that call works with the line height at hand.
            caretShown = line >= top && line < top + VisibleLinesNoLayout();
        }
        if (key != fontKey) {
            layout.SetFont(font.Handle());
            fontKey = key;
        }
        layout.Update(Text(), width, memo.FWordWrap);
        layoutWidth = width;
        layoutWrap = memo.FWordWrap;
        layoutDirty = false;
        if (anchored) top = layout.LineOf(topText);
        if (caretShown) {
            const int line = layout.LineOf(buffer.Caret()), visible = VisibleLinesNoLayout();
            if (line >= top + visible) top = line - visible + 1;
            top = std::min(top, line);
        }
        // Comes last because the new layout may have fewer lines than before; it also pulls the
        // top back after a deletion near the end.
        top = std::clamp(top, 0, MaxTop());
    }
    const std::vector<TVisualLine>& Lines() {
        EnsureLayout();
        return layout.Lines();
    }
    int VisibleLines() {
        EnsureLayout();
        const RECT r = TextRect();
        // Counts whole lines: 85 pixels at 16 a line give 5. The result is at least 1, so that
        // paging still moves in a very low control.
        return std::max(1, int(r.bottom - r.top) / layout.LineHeight());
    }
    int MaxTop() { return std::max(0, int(layout.Lines().size()) - VisibleLinesNoLayout()); }
    int VisibleLinesNoLayout() const {
        const RECT r = TextRect();
        return std::max(1, int(r.bottom - r.top) / layout.LineHeight());
    }

    int AlignOffset(const TVisualLine& line) const {
        const int room = TextWidth() - line.width;
        switch (memo.FAlignment) {
            case taRightJustify:
                return std::max(0, room);
            case taCenter:
                return std::max(0, room / 2);
            default:
                return 0;
        }
    }
    // The x of an offset on its visual line, from the text area's left edge (before scrolling).
    int XOf(std::size_t offset) {
        const auto& lines = Lines();
        if (lines.empty()) return 0;
        const TVisualLine& l = lines[std::size_t(layout.LineOf(offset))];
        return AlignOffset(l) + layout.TextWidth(std::string_view(Text()).substr(l.start, offset - l.start));
    }
    std::size_t OffsetAt(int x, int y) {
        const auto& lines = Lines();
        if (lines.empty()) return 0;
        const RECT r = TextRect();
        // Division rounds towards zero, so above the text the count starts one line higher: 5
        // pixels above with 16-pixel lines gives top - 1, and 20 above gives top - 2. Dragging
        // past the edge therefore aims at hidden lines, and ScrollToCaret brings them in.
        const int row =
            y < r.top ? top - 1 + (y - r.top) / layout.LineHeight() : top + (y - r.top) / layout.LineHeight();
        const int line = std::clamp(row, 0, int(lines.size()) - 1);
        const int lx = x - r.left + scrollX - AlignOffset(lines[std::size_t(line)]);
        return layout.OffsetAt(Text(), line, lx);
    }

    void SetTop(int value) {
        EnsureLayout();
        value = std::clamp(value, 0, MaxTop());
        if (value == top) return;
        top = value;
        memo.Invalidate();
    }
    void ScrollToCaret() {
        EnsureLayout();
        const int line = layout.LineOf(buffer.Caret());
        const int visible = VisibleLines();
        if (line < top) SetTop(line);
        if (line >= top + visible) SetTop(line - visible + 1);
        if (!memo.FWordWrap) {
            const int x = XOf(buffer.Caret()), w = TextWidth();
            int scroll = scrollX;
            // Goes a quarter of the width further than needed, so that typing does not scroll at
            // each character: with 100 pixels, a caret at 130 and no scroll yet, the offset
            // becomes 55 and the caret shows at 75. The next line mirrors this at the left edge,
            // where the offset stops at 0.
            if (x - scroll >= w) scroll = x - w + w / 4;
            if (x < scroll) scroll = std::max(0, x - w / 4);
            if (scroll != scrollX) {
                scrollX = scroll;
                memo.Invalidate();
            }
        }
    }

    // Repaints the visual lines from one to another; cheaper than the whole text after a caret move.
    void InvalidateLines(int from, int to) {
        // Asking for Handle would create the window, and a window that does not exist has nothing
        // to repaint.
        if (!memo.HandleAllocated()) return;
        if (from > to) std::swap(from, to);
        const RECT t = TextRect();
        const int lh = layout.LineHeight();
        RECT r{Inner().left, t.top + (from - top) * lh, t.right + kMarginX, t.top + (to - top + 1) * lh};
        r.top = std::max(r.top, Inner().top);
        r.bottom = std::min(r.bottom, Inner().bottom);
        if (r.bottom > r.top) InvalidateRect(memo.Handle(), &r, FALSE);
    }
    // After a move of the caret or the selection (no text changed).
    void SelectionMoved(std::size_t oldStart, std::size_t oldEnd) {
        EnsureLayout();
        const int before = top;
        ScrollToCaret();
        if (top != before) return;  // already repainted whole
        const int a = std::min(layout.LineOf(oldStart), layout.LineOf(buffer.SelStart()));
        const int b = std::max(layout.LineOf(oldEnd), layout.LineOf(buffer.SelEnd()));
        InvalidateLines(a, b);
    }

    // Leaves scrolling and repainting to the caller. Resetting goalX ends a run of Up and Down,
    // since the remembered x belonged to the old lines.
    void TextChanged() {
        layoutDirty = true;
        startsDirty = true;
        goalX = -1;
    }
    // After an edit by the user.
    void UserEdited() {
        // The order counts: the layout has to be marked stale before ScrollToCaret measures, and
        // Modified is set before Change so that an OnChange handler already sees it.
        TextChanged();
        ScrollToCaret();
        memo.Invalidate();
        memo.SetModified(true);
        memo.Change();
    }
    // After a change from code (SetText, Lines): the platform reports those too.
    void CodeChanged() {
        TextChanged();
        memo.Invalidate();
        // Silent inside an update batch of Lines and while the memo is loading; SetUpdateState
        // calls this again when the batch ends.
        if (memo.FLines->UpdateCount() == 0 && !memo.Loading()) memo.Change();
    }
    // Replaces [start, end) from code: no undo, the caret keeps its place in the text.
    void CodeReplace(std::size_t start, std::size_t end, std::string_view text) {
        // Carries a position across the edit: behind the replaced part it shifts by the change in
        // length, inside it falls back to the start, and before it stays. Replacing 5 to 8 with 10
        // bytes takes 9 to 16, 6 to 5 and 3 to 3. A caret right at an insertion point ends up
        // after the new text.
        auto shift = [&](std::size_t p) {
            if (p >= end) return p - (end - start) + text.size();
            return p > start ? start : p;
        };
        const std::size_t anchor = shift(buffer.Anchor()), caret = shift(buffer.Caret());
        // Lifts the limit that Insert takes from MaxLength, which holds for the user's edits and
        // not for code; Insert sets it again before each of its own.
        buffer.SetMaxLength(0);
        buffer.SetSelection(start, end);
        buffer.ReplaceSelection(text);
        buffer.ClearUndo();
        // Text read from a resource leaves the caret at the start, as text set in one piece does.
        if (memo.Loading())
            buffer.SetSelection(0, 0);
        else
            buffer.SetSelection(anchor, caret);
        CodeChanged();
    }

    const std::vector<std::size_t>& ParagraphStarts() {
        if (startsDirty) {
            // The first entry is 0 even for empty text, so the list is never empty, and back() in
            // LineCount and the search in CaretPos rely on that.
            paraStarts.assign(1, 0);
            const std::string& t = Text();
            for (std::size_t i = 0; i < t.size(); ++i)
                if (t[i] == '\n') paraStarts.push_back(i + 1);
            startsDirty = false;
        }
        return paraStarts;
    }
    // Lines as the platform counts them: a final empty line (after a last line break) is none.
    int LineCount() {
        const auto& starts = ParagraphStarts();
        // The text a, LF, b counts 2 lines; a, LF counts 1, and empty text counts 0, because in
        // both the last start lies at the end of the text.
        const int n = int(starts.size());
        return starts.back() == Text().size() ? n - 1 : n;
    }
    std::size_t ParagraphEnd(int index) {
        const auto& starts = ParagraphStarts();
        return std::size_t(index) + 1 < starts.size() ? starts[std::size_t(index) + 1] - 1 : Text().size();
    }

    // Offsets as callers see them count each line break as two bytes ("\r\n").
    int ToExternal(std::size_t offset) const {
        const std::string& t = Text();
        offset = std::min(offset, t.size());
        return int(offset + std::size_t(std::count(t.begin(), t.begin() + std::ptrdiff_t(offset), '\n')));
    }
    std::size_t ToInternal(int external) const {
        const std::string& t = Text();
        std::size_t i = 0;
        long e = 0;
        while (i < t.size() && e < external) {
            e += t[i] == '\n' ? 2 : 1;
            ++i;
        }
        // For a, LF, b the caller sees four bytes. An external 3 maps to offset 2, while 2 falls
        // between CR and LF: the loop has then gone past the break with e at 3, and this steps
        // back to offset 1.
        if (e > external && i > 0 && t[i - 1] == '\n') --i;  // inside a "\r\n": before it
        return utf8::Floor(t, i);
    }

    void Move(std::size_t to, bool extend, bool keepGoal = false) {
        const std::size_t s = buffer.SelStart(), e = buffer.SelEnd();
        buffer.MoveCaret(to, extend);
        if (!keepGoal) goalX = -1;
        SelectionMoved(s, e);
    }
    void MoveVertical(int lines, bool extend) {
        const auto& vl = Lines();
        if (vl.empty()) return;
        const int line = layout.LineOf(buffer.Caret());
        const int x = goalX >= 0 ? goalX : XOf(buffer.Caret());
        const int target = std::clamp(line + lines, 0, int(vl.size()) - 1);
        const std::size_t to = layout.OffsetAt(Text(), target, x - AlignOffset(vl[std::size_t(target)]));
        Move(to, extend, true);
        goalX = x;
    }
    std::size_t LineHome() {
        const auto& vl = Lines();
        return vl.empty() ? 0 : vl[std::size_t(layout.LineOf(buffer.Caret()))].start;
    }
    std::size_t LineEnd() {
        const auto& vl = Lines();
        if (vl.empty()) return 0;
        const TVisualLine& l = vl[std::size_t(layout.LineOf(buffer.Caret()))];
        // Where word wrap ended the line, its end is also where the next line starts, and LineOf
        // could place the caret down there; stepping back one character keeps End on the line
        // where it was pressed.
        return l.lastOfParagraph ? l.end : utf8::Prev(Text(), l.end);
    }

    stddraw::VScroll ScrollInfo() {
        stddraw::VScroll s;
        s.bar = ScrollBarRect();
        s.count = int(Lines().size());
        s.page = VisibleLines();
        s.top = top;
        return s;
    }

    bool Editable() const { return !memo.ReadOnly(); }
    void Insert(std::string_view text, bool typing) {
        // Typing, paste, cut and clear all come through here, which gives them the same read-only
        // check, length limit and notification. The limit is set each time because edits from code
        // reset it to 0.
        if (!Editable()) return;
        buffer.SetMaxLength(std::size_t(std::max(0, memo.MaxLength())));
        if (buffer.ReplaceSelection(text, typing)) UserEdited();
    }
};

// ---------------------------------------------------------------------------------------------
// Lines: the text seen as a list of strings.

class TMemoLines final : public TStrings {
public:
    explicit TMemoLines(TCustomMemo& memo) : FMemo(memo) {}
    const char* ClassName() const override { return "TMemoStrings"; }

    void Insert(int index, const std::string& text) override {
        auto& st = *FMemo.FState;
        const int count = st.LineCount();
        if (index < 0 || index > count)
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
        const std::string line = NormalizeBreaks(text);
        const auto& starts = st.ParagraphStarts();
        // Holds also for the index just past the last line when the text ends with a break: the
        // empty paragraph there has a start but is not counted. With a, LF, inserting b at 1
        // writes at offset 2 and gives a, LF, b, LF. Empty text takes index 0 the same way.
        if (std::size_t(index) < starts.size() && (index < count || starts.back() == st.Text().size())) {
            const std::size_t at = starts[std::size_t(index)];
            st.CodeReplace(at, at, line + '\n');
        } else {
            // After a last line that has no line break yet.
            const std::size_t at = st.Text().size();
            // From a alone, inserting b at 1 also gives a, LF, b, LF: the first break ends the old
            // last line.
            st.CodeReplace(at, at, '\n' + line + '\n');
        }
    }
    void Delete(int index) override {
        CheckIndex(index);
        auto& st = *FMemo.FState;
        const std::size_t start = st.ParagraphStarts()[std::size_t(index)];
        std::size_t end = st.ParagraphEnd(index);
        // Taking the break lets the next line move up. The last line may have none; the break
        // before it then stays, and the count still falls by one, as LineCount ignores a final
        // empty line.
        if (end < st.Text().size()) ++end;  // with its line break
        st.CodeReplace(start, end, {});
    }
    void Clear() override {
        auto& st = *FMemo.FState;
        st.CodeReplace(0, st.Text().size(), {});
        st.top = 0;
    }

protected:
    std::string Get(int index) const override {
        CheckIndex(index);
        auto& st = *FMemo.FState;
        const std::size_t start = st.ParagraphStarts()[std::size_t(index)];
        return st.Text().substr(start, st.ParagraphEnd(index) - start);
    }
    int GetCount() const override { return FMemo.FState->LineCount(); }
    void Put(int index, const std::string& text) override {
        CheckIndex(index);
        auto& st = *FMemo.FState;
        const std::size_t start = st.ParagraphStarts()[std::size_t(index)];
        st.CodeReplace(start, st.ParagraphEnd(index), NormalizeBreaks(text));
    }
    void SetUpdateState(bool updating) override {
        // Edits in the batch marked the layout stale but sent no Change, so the end of the batch
        // reports them together.
        if (!updating) FMemo.FState->CodeChanged();
    }

private:
    TCustomMemo& FMemo;
};

// ---------------------------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner)
    : TCustomEdit(owner),
      FState(std::make_unique<State>(*this)),
      FLines(std::make_unique<TMemoLines>(*this)) {
    SetBounds(Left(), Top(), 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(const TStrings& lines) { FLines->Assign(lines); }

void TCustomMemo::SetAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();  // the lines stay as they are; only where they start moves
}

void TCustomMemo::SetScrollBars(TScrollStyle style) {
    if (style == FScrollBars) return;
    FScrollBars = style;
    FState->layoutDirty = true;
    Invalidate();
}

void TCustomMemo::SetWordWrap(bool wrap) {
    if (wrap == FWordWrap) return;
    FWordWrap = wrap;
    // ScrollToCaret leaves scrollX alone under word wrap, so an offset left over from unwrapped
    // text would keep the lines shifted.
    FState->scrollX = 0;
    FState->layoutDirty = true;
    Invalidate();
}

void TCustomMemo::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    FState->layoutDirty = true;
    Invalidate();
}

void TCustomMemo::SetHideSelection(bool value) {
    if (value == FHideSelection) return;
    FHideSelection = value;
    Invalidate();
}

std::string TCustomMemo::GetText() const { return WithCrLf(FState->Text()); }

void TCustomMemo::SetText(const std::string& text) {
    State& st = *FState;
    st.buffer.SetText(NormalizeBreaks(text));
    st.buffer.SetSelection(0, 0);
    st.top = 0;
    st.scrollX = 0;
    st.CodeChanged();
}

int TCustomMemo::SelStart() const { return FState->ToExternal(FState->buffer.SelStart()); }
int TCustomMemo::SelLength() const {
    // The difference of two external offsets, not of buffer offsets, so a break in the selection
    // counts 2: all of a, LF, b has length 4.
    return FState->ToExternal(FState->buffer.SelEnd()) - FState->ToExternal(FState->buffer.SelStart());
}
std::string TCustomMemo::SelText() const { return WithCrLf(FState->buffer.SelText()); }

void TCustomMemo::SetSelStart(int start) {
    const std::size_t at = FState->ToInternal(std::max(0, start));
    FState->Move(at, false);
}

void TCustomMemo::SetSelLength(int length) {
    State& st = *FState;
    const std::size_t start = st.buffer.SelStart();
    // The sum is made in the caller's counting and then converted: in a, LF, b, start 0 and length
    // 3 take a and the whole break, which is buffer offsets 0 to 2.
    const std::size_t end = st.ToInternal(st.ToExternal(start) + std::max(0, length));
    const std::size_t s = st.buffer.SelStart(), e = st.buffer.SelEnd();
    st.buffer.SetSelection(start, end);
    st.SelectionMoved(s, e);
}

void TCustomMemo::SetSelText(const std::string& text) {
    State& st = *FState;
    // Code may replace text in a read-only memo and go past MaxLength. Unlike UserEdited, this
    // leaves Modified alone.
    st.buffer.SetMaxLength(0);
    if (st.buffer.ReplaceSelection(NormalizeBreaks(text))) {
        st.TextChanged();
        st.ScrollToCaret();
        Invalidate();
        Change();
    }
}

void TCustomMemo::Undo() {
    if (FState->buffer.Undo()) FState->UserEdited();
}

bool TCustomMemo::CanUndo() const { return FState->buffer.CanUndo(); }

TPoint TCustomMemo::CaretPos() const {
    const auto& starts = FState->ParagraphStarts();
    const std::size_t caret = FState->buffer.Caret();
    // Finds the first paragraph that starts after the caret; the one before it holds the caret.
    // The column counts buffer bytes from that paragraph's start and the line counts paragraphs,
    // so word wrap affects neither.
    const auto it = std::upper_bound(starts.begin(), starts.end(), caret);
    const int line = int(it - starts.begin()) - 1;
    return TPoint{LONG(caret - starts[std::size_t(line)]), line};
}

int TCustomMemo::TopLine() const {
    FState->EnsureLayout();
    return FState->top;
}

int TCustomMemo::VisualLineCount() const { return int(FState->Lines().size()); }

void TCustomMemo::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // Without this class style Windows sends a second plain button press in place of
    // WM_LBUTTONDBLCLK, and WndProc could not select a word.
    params.ClassStyle |= CS_DBLCLKS;
}

bool TCustomMemo::WantsKey(WORD key) const {
    switch (key) {
        case VK_TAB:
            return FWantTabs;
        case VK_RETURN:
            return FWantReturns;
        default:
            return IsNavigationKey(key);
    }
}

void TCustomMemo::KeyDown(WORD& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
    State& st = *FState;
    const bool ctrl = shift.Contains(ssCtrl), extend = shift.Contains(ssShift);
    const std::string& text = st.Text();
    const std::size_t caret = st.buffer.Caret();
    switch (key) {
        case VK_LEFT:
            if (!extend && !ctrl && st.buffer.HasSelection())
                st.Move(st.buffer.SelStart(), false);
            else
                st.Move(ctrl ? WordLeft(text, caret) : utf8::Prev(text, caret), extend);
            break;
        case VK_RIGHT:
            if (!extend && !ctrl && st.buffer.HasSelection())
                st.Move(st.buffer.SelEnd(), false);
            else
                st.Move(ctrl ? WordRight(text, caret) : utf8::Next(text, caret), extend);
            break;
        case VK_UP:
            st.MoveVertical(-1, extend);
            break;
        case VK_DOWN:
            st.MoveVertical(1, extend);
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            // One line less than a page, so a line of the old view stays in sight: 10 visible
            // lines move by 9. Moving the view and the caret by the same count keeps a visible
            // caret on its row until an end of the text is reached.
            const int page = std::max(1, st.VisibleLines() - 1) * (key == VK_PRIOR ? -1 : 1);
            st.SetTop(st.top + page);
            st.MoveVertical(page, extend);
            break;
        }
        case VK_HOME:
            st.Move(ctrl ? 0 : st.LineHome(), extend);
            break;
        case VK_END:
            st.Move(ctrl ? text.size() : st.LineEnd(), extend);
            break;
        case VK_DELETE:
            if (extend)
                Perform(WM_CUT);
            else if (st.Editable() && st.buffer.DeleteForward())
                st.UserEdited();
            break;
        case VK_INSERT:
            if (ctrl)
                Perform(WM_COPY);
            else if (extend)
                Perform(WM_PASTE);
            else
                return;
            break;
        default:
            if (!ctrl) return;
            switch (key) {
                case 'A': {
                    const std::size_t s = st.buffer.SelStart(), e = st.buffer.SelEnd();
                    st.buffer.SetSelection(0, text.size());
                    st.SelectionMoved(s, e);
                    break;
                }
                case 'C':
                    Perform(WM_COPY);
                    break;
                case 'X':
                    Perform(WM_CUT);
                    break;
                case 'V':
                    Perform(WM_PASTE);
                    break;
                case 'Z':
                    Perform(WM_UNDO);
                    break;
                default:
                    return;
            }
    }
    // Marks the key as used; the early returns above leave it set for keys the memo does not
    // handle.
    key = 0;
}

void TCustomMemo::KeyPress(char32_t& key) {
    TWinControl::KeyPress(key);
    if (key == 0) return;
    State& st = *FState;
    switch (key) {
        case 8:
            if (st.Editable() && st.buffer.DeleteBackward()) st.UserEdited();
            return;
        case 13:
            if (FWantReturns) st.Insert("\n", false);
            return;
        case 9:
            if (FWantTabs) st.Insert("\t", true);
            return;
        default:
            break;
    }
    if (!IsTypedCharacter(key)) return;
    std::string typed;
    win::AppendUtf8(typed, key);
    st.Insert(typed, true);
}

void TCustomMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (!Focused() && CanFocus()) {
        SetFocus();
        // The focus may not have arrived, for example when a handler moved it elsewhere, and the
        // click must then start neither a selection nor a capture.
        if (!Focused()) return;
    }
    State& st = *FState;
    if (st.HasVScroll()) {
        const stddraw::VScroll s = st.ScrollInfo();
        const stddraw::ScrollPart part = stddraw::HitScroll(s, POINT{x, y});
        if (PtInRect(&s.bar, POINT{x, y})) {
            switch (part) {
                case stddraw::ScrollPart::LineUp:
                    st.SetTop(st.top - 1);
                    break;
                case stddraw::ScrollPart::LineDown:
                    st.SetTop(st.top + 1);
                    break;
                case stddraw::ScrollPart::PageUp:
                    st.SetTop(st.top - s.page);
                    break;
                case stddraw::ScrollPart::PageDown:
                    st.SetTop(st.top + s.page);
                    break;
                case stddraw::ScrollPart::Thumb:
                    // Kept so that the thumb does not jump under the mouse: MouseMove subtracts it
                    // from y and passes the wanted top of the thumb to TopForThumb.
                    st.thumbGrab = y - stddraw::ThumbRect(s).top;
                    break;
                case stddraw::ScrollPart::None:
                    break;
            }
            st.pressed = part == stddraw::ScrollPart::Thumb ? stddraw::ScrollPart::None : part;
            SetCapture(Handle());
            Invalidate();
            return;
        }
    }
    st.Move(st.OffsetAt(x, y), shift.Contains(ssShift));
    st.selecting = true;
    SetCapture(Handle());
}

void TCustomMemo::MouseMove(TShiftState shift, int x, int y) {
    TWinControl::MouseMove(shift, x, y);
    State& st = *FState;
    if (st.thumbGrab >= 0) {
        st.SetTop(stddraw::TopForThumb(st.ScrollInfo(), y - st.thumbGrab));
        return;
    }
    if (st.selecting) st.Move(st.OffsetAt(x, y), true);
}

void TCustomMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    State& st = *FState;
    if (button == mbLeft && (st.selecting || st.thumbGrab >= 0 || st.pressed != stddraw::ScrollPart::None)) {
        st.selecting = false;
        st.thumbGrab = -1;
        if (st.pressed != stddraw::ScrollPart::None) {
            st.pressed = stddraw::ScrollPart::None;
            Invalidate();
        }
        if (GetCapture() == Handle()) ReleaseCapture();
    }
    TWinControl::MouseUp(button, shift, x, y);
}

void TCustomMemo::WndProc(TMessage& message) {
    State& st = *FState;
    switch (message.Msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (message.Msg == WM_KILLFOCUS) st.selecting = false;
            Invalidate();  // the caret, and the selection that hides without the focus
            break;
        case WM_SIZE:
        case CM_FONTCHANGED:
        case CM_COLORCHANGED:
            Invalidate();  // the layout follows the width and the font when it is next used
            break;
        case WM_MOUSEWHEEL:
            // One notch of 120 moves 3 lines, and a positive delta means away from the user, thus
            // towards the start of the text. The cast brings back the sign, which HIWORD alone
            // loses.
            st.SetTop(st.top - 3 * std::int16_t(HIWORD(message.WParam)) / WHEEL_DELTA);
            message.Result = 0;
            return;
        case WM_LBUTTONDBLCLK: {
            // On the scroll bar a double click is one more click on it.
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            const RECT bar = st.ScrollBarRect();
            if (st.HasVScroll() && PtInRect(&bar, p)) break;
            const std::size_t at = st.OffsetAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            const std::string& t = st.Text();
            std::size_t a = at, b = at;
            // Blanks, tabs and line breaks end a word here, so punctuation is selected along with
            // it. A double click between two blanks finds no word on either side and leaves an
            // empty selection.
            auto word = [&](std::size_t i) { return t[i] != ' ' && t[i] != '\t' && t[i] != '\n'; };
            while (a > 0 && word(a - 1)) --a;
            while (b < t.size() && word(b)) ++b;
            const std::size_t s = st.buffer.SelStart(), e = st.buffer.SelEnd();
            st.buffer.SetSelection(a, b);
            st.SelectionMoved(s, e);
            message.Result = 0;
            return;
        }
        case WM_COPY:
            if (st.buffer.HasSelection()) SetClipboardText(WithCrLf(st.buffer.SelText()));
            return;
        case WM_CUT:
            if (st.buffer.HasSelection() && st.Editable()) {
                SetClipboardText(WithCrLf(st.buffer.SelText()));
                st.Insert({}, false);
            }
            return;
        case WM_CLEAR:
            if (st.buffer.HasSelection()) st.Insert({}, false);
            return;
        case WM_PASTE: {
            std::string text = NormalizeBreaks(GetClipboardText());
            // Without returns the control takes the first line of the clipboard text; when there
            // is no break, find gives npos and substr keeps everything.
            if (!FWantReturns && !text.empty()) text = text.substr(0, text.find('\n'));
            if (!text.empty()) st.Insert(text, false);
            return;
        }
        case WM_UNDO:
            if (st.Editable()) Undo();
            return;
        default:
            break;
    }
    TCustomEdit::WndProc(message);
}

void TCustomMemo::PaintWindow(HDC dc) {
    State& st = *FState;
    st.EnsureLayout();
    const RECT all{0, 0, Width(), Height()};
    if (FBorderStyle != bsNone) {
        if (Ctl3D())
            stddraw::SunkenBorder(dc, all);
        else
            stddraw::Frame(dc, all, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    }
    RECT inner = st.Inner();
    // Keeps the background fill and the clip off the scroll bar, so that long unwrapped lines
    // cannot draw over it.
    if (st.HasVScroll()) inner.right = st.ScrollBarRect().left;
    stddraw::FillSolid(dc, inner, ColorToRGB(Color()));
    if (st.HasVScroll()) stddraw::PaintScroll(dc, st.ScrollInfo(), st.pressed);

    const RECT text = st.TextRect();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = ColorToRGB(Enabled() ? Font()->Color() : clGrayText);
    const bool showSelection = Focused() || !FHideSelection;
    const std::size_t selStart = st.buffer.SelStart(), selEnd = st.buffer.SelEnd();
    const auto& lines = st.layout.Lines();
    const int lh = st.layout.LineHeight();
    RECT clip;
    GetClipBox(dc, &clip);
    const std::string_view all_text = st.Text();
    for (int i = st.top; i < int(lines.size()); ++i) {
        const int y = text.top + (i - st.top) * lh;
        if (y >= inner.bottom) break;
        if (y + lh <= clip.top || y >= clip.bottom) continue;
        const TVisualLine& line = lines[std::size_t(i)];
        const int x = text.left + st.AlignOffset(line) - st.scrollX;
        const std::string_view shown = all_text.substr(line.start, line.end - line.start);
        SetTextColor(dc, ink);
        TextOut(dc, x, y, shown);
        // The whole line is drawn plain first and the selected part over it. The test uses <= at
        // the line's end so that a selection starting right at the break still shows: a and b are
        // then equal, and what is filled is the 4 pixels added for the break.
        if (showSelection && selEnd > selStart && selStart <= line.end && selEnd > line.start) {
            const std::size_t a = std::max(selStart, line.start), b = std::min(selEnd, line.end);
            const int x0 = x + st.layout.TextWidth(shown.substr(0, a - line.start));
            int x1 = x + st.layout.TextWidth(shown.substr(0, b - line.start));
            if (selEnd > line.end && line.lastOfParagraph) x1 += 4;  // the selected line break
            stddraw::FillSolid(dc, RECT{x0, y, x1, y + lh}, ColorToRGB(clHighlight));
            SetTextColor(dc, ColorToRGB(clHighlightText));
            TextOut(dc, x0, y, shown.substr(a - line.start, b - a));
        }
    }
    if (Focused()) {
        const int line = st.layout.LineOf(st.buffer.Caret());
        const int y = text.top + (line - st.top) * lh;
        const int x = text.left + st.XOf(st.buffer.Caret()) - st.scrollX;
        // The caret is part of the painted picture, a 1-pixel bar in the text colour, so moving it
        // needs a repaint of its old and new lines, which SelectionMoved asks for.
        if (y + lh > inner.top && y < inner.bottom) stddraw::FillSolid(dc, RECT{x, y, x + 1, y + lh}, ink);
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

TEdit::TEdit(TComponent* owner) : TCustomMemo(owner) {
    // Single-line editing is the memo with two switches off. Without returns, Enter adds nothing
    // and a paste stops at the first break; without word wrap, long text scrolls sideways with the
    // caret.
    SetWantReturns(false);
    SetWordWrap(false);
    SetBounds(Left(), Top(), 121, 25);
}
