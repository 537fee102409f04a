// src/vcl/ComboBox.cpp
// The combo box: its entries, the closed box with its edit or selection field and drop-down
// button, the keys and the mouse, and the order in which a user's choice is reported
// (text, OnClick, Change).
#include <algorithm>

#include "vcl/ComboListPopup.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/StdDraw.h"
#include "vcl/SysUtils.h"
#include "vcl/TextEdit.h"
#include "win/Utf8.h"

// ---------------------------------------------------------------------------------------------
// The entries. They are kept in chunks, so that inserting into a long sorted list moves a few
// hundred pointers rather than every entry after the insertion point.
class TComboBoxStrings final : public TStrings {
public:
    explicit TComboBoxStrings(TCustomComboBox& combo) : FCombo(combo) {}
    const char* ClassName() const override { return "TComboBoxStrings"; }

    // Sorted boxes place each added entry after the ones that compare equal, ignoring case.
    int Add(const std::string& text) override {
        if (!FCombo.Sorted()) {
            const int index = FCount;
            InsertItem(index, Item{ShortString(text), nullptr});
            return index;
        }
        const Place place = SortedPlace(text);
        InsertAt(place, Item{ShortString(text), nullptr});
        return place.index;
    }
    // The platform's combo box inserts where it is told, sorted or not.
    void Insert(int index, const std::string& text) override {
        if (index < 0 || index > FCount)
            throw EListError("List index out of bounds (" + IntToStr(index) + ")");
        InsertItem(index, Item{ShortString(text), nullptr});
    }
    void Delete(int index) override {
        CheckIndex(index);
        auto [chunk, offset] = Locate(index);
        FChunks[chunk].erase(FChunks[chunk].begin() + std::ptrdiff_t(offset));
        // No chunk is ever left empty: SortedPlace reads the last entry of each chunk it looks at,
        // and an empty one has none.
        if (FChunks[chunk].empty()) FChunks.erase(FChunks.begin() + std::ptrdiff_t(chunk));
        --FCount;
        FCombo.ItemDeleted(index);
    }
    void Clear() override {
        FChunks.clear();
        FCount = 0;
        FCombo.ItemsCleared();
    }
    // Puts the entries in order, keeping equal ones as they were.
    void SortAll() {
        std::vector<Item> all;
        all.reserve(std::size_t(FCount));
        for (auto& chunk : FChunks)
            for (auto& item : chunk) all.push_back(std::move(item));
        std::stable_sort(all.begin(), all.end(),
                         [](const Item& a, const Item& b) { return AnsiCompareText(a.text, b.text) < 0; });
        FChunks.clear();
        // Refilled with full chunks of 64, the last with the rest: 150 entries give chunks of 64,
        // 64 and 22.
        for (std::size_t i = 0; i < all.size(); i += kChunk)
            FChunks.emplace_back(
                std::make_move_iterator(all.begin() + std::ptrdiff_t(i)),
                std::make_move_iterator(all.begin() + std::ptrdiff_t(std::min(all.size(), i + kChunk))));
    }

protected:
    std::string Get(int index) const override {
        CheckIndex(index);
        auto [chunk, offset] = Locate(index);
        return FChunks[chunk][offset].text;
    }
    int GetCount() const override { return FCount; }
    void Put(int index, const std::string& text) override {
        CheckIndex(index);
        auto [chunk, offset] = Locate(index);
        FChunks[chunk][offset].text = ShortString(text);
        FCombo.ItemsChanged();
    }
    void* GetObject(int index) const override {
        CheckIndex(index);
        auto [chunk, offset] = Locate(index);
        return FChunks[chunk][offset].object;
    }
    void PutObject(int index, void* object) override {
        CheckIndex(index);
        auto [chunk, offset] = Locate(index);
        FChunks[chunk][offset].object = object;
    }
    void SetUpdateState(bool updating) override {
        // ItemsChanged does nothing while UpdateCount is above zero, so a batch of changes is
        // shown by one refresh at its end.
        if (!updating) FCombo.ItemsChanged();
    }

private:
    struct Item {
        std::string text;
        void* object = nullptr;
    };
    static constexpr std::size_t kChunk = 64;

    // Turns an index into a chunk and an offset by walking the chunk sizes: with chunks of 64, 100
    // and 20 entries, index 170 leaves 106, then 6, and so is entry 6 of chunk 2. An index equal
    // to the count gives the chunk past the last, which InsertAt reads as an append; the callers
    // that read, change or delete an entry call CheckIndex first.
    std::pair<std::size_t, std::size_t> Locate(int index) const {
        std::size_t rest = std::size_t(index);
        for (std::size_t c = 0; c < FChunks.size(); ++c) {
            if (rest < FChunks[c].size()) return {c, rest};
            rest -= FChunks[c].size();
        }
        return {FChunks.size(), 0};  // the end
    }
    struct Place {
        std::size_t chunk;
        std::size_t offset;
        int index;
    };
    void InsertItem(int index, Item item) {
        auto [chunk, offset] = Locate(index);
        InsertAt(Place{chunk, offset, index}, std::move(item));
    }
    // Puts the item in and tells the box. A place past the last chunk goes to the end of the last
    // one while that holds fewer than 64 entries, otherwise into a new chunk.
    void InsertAt(Place place, Item item) {
        if (place.chunk == FChunks.size()) {
            if (FChunks.empty() || FChunks.back().size() >= kChunk) FChunks.emplace_back();
            place.chunk = FChunks.size() - 1;
            place.offset = FChunks[place.chunk].size();
        }
        auto& items = FChunks[place.chunk];
        items.insert(items.begin() + std::ptrdiff_t(place.offset), std::move(item));
        // A chunk that reaches 128 entries is split into two of 64, which bounds how many entries
        // one insertion has to shift.
        if (items.size() >= 2 * kChunk) {
            std::vector<Item> tail(std::make_move_iterator(items.begin() + std::ptrdiff_t(kChunk)),
                                   std::make_move_iterator(items.end()));
            items.resize(kChunk);
            FChunks.insert(FChunks.begin() + std::ptrdiff_t(place.chunk) + 1, std::move(tail));
        }
        // The count is raised before the box is told, so that whatever asks the list for it from
        // there gets the new one.
        ++FCount;
        FCombo.ItemInserted(place.index);
    }
    // After the last entry that does not sort behind `text`: the first chunk whose last entry
    // sorts behind it, found by halving, then the place inside that chunk.
    Place SortedPlace(std::string_view text) const {
        // Equal entries count as lying before the place, here with <= 0 and below with
        // upper_bound: adding b to a, b, B, c gives index 3.
        const auto chunk = std::partition_point(
            FChunks.begin(), FChunks.end(),
            [&](const std::vector<Item>& c) { return AnsiCompareText(c.back().text, text) <= 0; });
        int before = 0;
        for (auto c = FChunks.begin(); c != chunk; ++c) before += int(c->size());
        if (chunk == FChunks.end()) return Place{FChunks.size(), 0, before};
        const auto it = std::upper_bound(
            chunk->begin(), chunk->end(), text,
            [](std::string_view t, const Item& i) { return AnsiCompareText(t, i.text) < 0; });
        const std::size_t offset = std::size_t(it - chunk->begin());
        return Place{std::size_t(chunk - FChunks.begin()), offset, before + int(offset)};
    }

    TCustomComboBox& FCombo;
    std::vector<std::vector<Item>> FChunks;
    int FCount = 0;
};

// ---------------------------------------------------------------------------------------------

namespace {

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The popup may be busy with one of its own messages when the box lets go of it (a handler of
// a pick re-created the box's window); it then frees itself once that message is handled.
void DisposePopup(std::unique_ptr<TComboListPopup>& popup) {
    if (!popup) return;
    popup->Close();
    if (popup->Busy()) {
        popup->FreeWhenIdle = true;
        (void)popup.release();
    } else {
        popup.reset();
    }
}

// Measures with the font on a DC of the screen, so that no window is needed.
class TMeasure {
public:
    explicit TMeasure(const TFont& font) : FDC(GetDC(nullptr)), FOld(SelectObject(FDC, font.Handle())) {}
    ~TMeasure() {
        SelectObject(FDC, FOld);
        ReleaseDC(nullptr, FDC);
    }
    TMeasure(const TMeasure&) = delete;
    TMeasure& operator=(const TMeasure&) = delete;
    int Width(std::string_view text) const { return text.empty() ? 0 : int(GetTextExtent(FDC, text).cx); }
    int Height() const {
        TEXTMETRIC tm;
        GetTextMetrics(FDC, &tm);
        return int(tm.tmHeight);
    }

private:
    // Declared before FOld, whose initialiser selects the font into this DC; members are
    // initialised in the order of declaration.
    HDC FDC;
    HGDIOBJ FOld;
};

char32_t FoldAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Decodes the first UTF-8 character, or gives 0 for an empty text. The lead byte loses its length
// bits and each following byte adds six bits: for the bytes C3 A9, C3 leaves 3, and 3 × 64 + 41 is
// 233, the code point of é.
char32_t FirstCodePoint(std::string_view s) {
    if (s.empty()) return 0;
    const auto b = static_cast<unsigned char>(s[0]);
    const std::size_t n = utf8::Next(s, 0);
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

// Typed text ignores control characters and keys pressed with Ctrl (but not AltGr, which is
// Ctrl+Alt on the platform).
bool IsTypedCharacter(char32_t c) {
    if (c < 0x20 || c == 0x7F) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
    return !(ctrl && !alt);
}

// The scroll of an edit field that keeps its caret in view.
int ScrollToCaret(const TFont& font, const TTextBuffer& edit, const TRect& field, int scroll) {
    TMeasure measure(font);
    const int caretX = measure.Width(std::string_view(edit.Text()).substr(0, edit.Caret()));
    const int visible = std::max(1, int(field.right - field.left) - 3);
    // With 97 pixels visible and the caret at 150, a scroll of 0 becomes 53, which puts the caret
    // at the right end of the view.
    if (caretX - scroll > visible) scroll = caretX - visible;
    // A caret left of the view pulls the scroll back to it: a caret at 20 with a scroll of 53
    // gives 20.
    return std::min(scroll, caretX);
}

// The field has a single line, so pasted text is cut at its first line break, CR or LF; text that
// starts with one becomes empty.
std::string FirstLine(std::string text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner),
      FItems(std::make_unique<TComboBoxStrings>(*this)),
      FCanvas(std::make_unique<TControlCanvas>()),
      FEdit(std::make_unique<TTextBuffer>()) {
    FCanvas->SetControl(this);
    // The open list takes the mouse when a press opens it; the box must not hold it then.
    FControlStyle.Exclude(csCaptureMouse);
    // OnClick reports a change of the selection, not a press on the box.
    FControlStyle.Exclude(csClickEvents);
    FControlStyle.Include(csOpaque);
    FEdit->SetMaxLength(kMaxShortString);
    SetBounds(Left(), Top(), 145, 25);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomComboBox::~TCustomComboBox() {
    DisposePopup(FPopup);
    FCanvas.reset();  // its DC belongs to our window, which goes after us
}

// ---- properties -----------------------------------------------------------------------------

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
    if (style == FStyle) return;
    CloseList(false);
    FStyle = style;
    if (HandleAllocated()) RecreateWnd();
    Invalidate();
}

void TCustomComboBox::SetItems(const TStrings& items) { FItems->Assign(items); }

// Selects from code, so neither Click nor Change is called. An index out of range counts as -1,
// which clears the text as well.
void TCustomComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems->Count()) index = -1;
    FItemIndex = index;
    const std::string text = index >= 0 ? FItems->Strings(index) : std::string();
    // The inherited SetText is called because our own looks the index up by text, and with two
    // entries of the same text it could settle on the other one.
    TWinControl::SetText(text);
    FEdit->SetText(text);
    if (Focused()) FEdit->SetSelection(0, FEdit->Text().size());
    FEditScroll = 0;
    if (DroppedDown()) FPopup->SetHighlight(index);
    Invalidate();
}

void TCustomComboBox::SetSorted(bool sorted) {
    if (sorted == FSorted) return;
    FSorted = sorted;
    if (sorted) {
        // Sorting moves the entries, so the selected one is remembered by its text and looked up
        // afterwards.
        const std::string selected = FItemIndex >= 0 ? FItems->Strings(FItemIndex) : std::string();
        static_cast<TComboBoxStrings&>(*FItems).SortAll();
        if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(selected);
    }
    // The platform makes a new window for a new sort order; the entries and the text are ours
    // and stay, and CreateWnd runs again.
    if (HandleAllocated()) {
        CloseList(false);
        RecreateWnd();
    }
    Invalidate();
}

void TCustomComboBox::SetItemHeight(int height) {
    if (height <= 0 || height == FItemHeight) return;
    FItemHeight = height;
    ItemsChanged();
}

void TCustomComboBox::SetDropDownCount(int count) { FDropDownCount = std::max(1, count); }

// Zero or less means no limit of the box's own, and then kMaxShortString applies; a larger limit
// is cut down to it too.
void TCustomComboBox::SetMaxLength(int length) {
    FMaxLength = std::max(0, length);
    FEdit->SetMaxLength(FMaxLength > 0 ? std::min<std::size_t>(std::size_t(FMaxLength), kMaxShortString)
                                       : kMaxShortString);
}

bool TCustomComboBox::DroppedDown() const { return FPopup && FPopup->Visible(); }

void TCustomComboBox::SetDroppedDown(bool open) {
    if (open)
        OpenList(false);
    else
        CloseList(false);
}

HWND TCustomComboBox::ListHandle() const { return DroppedDown() ? FPopup->Handle() : nullptr; }

void TCustomComboBox::SetText(const std::string& text) {
    // Entries are stored through ShortString too, so the text must be cut the same way before it
    // is compared with them.
    const std::string value = ShortString(text);
    FItemIndex = FItems->IndexOf(value);
    TWinControl::SetText(value);
    FEdit->SetText(value);
    FEditScroll = 0;
    if (DroppedDown()) FPopup->SetHighlight(FItemIndex);
    Invalidate();
}

int TCustomComboBox::SelStart() const { return int(FEdit->SelStart()); }
int TCustomComboBox::SelLength() const { return int(FEdit->SelEnd() - FEdit->SelStart()); }
std::string TCustomComboBox::SelText() const { return FEdit->SelText(); }

// Also drops the selection, as start and end become the same, so SelLength has to be set after
// SelStart. Offsets are counted in bytes of the UTF-8 text.
void TCustomComboBox::SetSelStart(int start) {
    const std::size_t at = std::size_t(std::max(0, start));
    FEdit->SetSelection(at, at);
    Invalidate();
}

void TCustomComboBox::SetSelLength(int length) {
    const std::size_t start = FEdit->SelStart();
    FEdit->SetSelection(start, start + std::size_t(std::max(0, length)));
    Invalidate();
}

void TCustomComboBox::SelectAll() {
    FEdit->SetSelection(0, FEdit->Text().size());
    Invalidate();
}

// At the default 145 by 25 with a scroll bar width of 16, the field is 3, 3, 126, 22 and
// ButtonRect is 127, 2, 143, 23, so a single column of pixels parts them.
TRect TCustomComboBox::SelectionFieldRect() const {
    return TRect{3, 3, Width() - 3 - ButtonWidth(), Height() - 3};
}

TRect TCustomComboBox::ButtonRect() const {
    return TRect{Width() - 2 - ButtonWidth(), 2, Width() - 2, Height() - 2};
}

// ---- the entries changed ----------------------------------------------------------------------

void TCustomComboBox::ItemsChanged() {
    if (FItems->UpdateCount() > 0) return;
    if (FPopup) FPopup->ItemsChanged();
    Invalidate();
}

// An entry that goes in at or before the selected one pushes it down: with 3 selected, inserting
// at 3 selects 4 and inserting at 4 changes nothing. No selection, -1, is below every index and
// stays. The indexes move during a batch update too, as only ItemsChanged waits for its end.
void TCustomComboBox::ItemInserted(int index) {
    if (FItemIndex >= index) ++FItemIndex;
    if (DroppedDown() && FPopup->Highlight() >= index) FPopup->SetHighlight(FPopup->Highlight() + 1);
    ItemsChanged();
}

void TCustomComboBox::ItemDeleted(int index) {
    if (FItemIndex == index)
        FItemIndex = -1;  // the text stays, as the platform's box keeps it
    else if (FItemIndex > index)
        --FItemIndex;
    if (DroppedDown()) {
        const int h = FPopup->Highlight();
        // With 5 highlighted, deleting 2 gives 4, deleting 5 gives -1, and deleting 7 leaves 5.
        FPopup->SetHighlight(h == index ? -1 : h > index ? h - 1 : h);
    }
    ItemsChanged();
}

void TCustomComboBox::ItemsCleared() {
    FItemIndex = -1;
    if (DroppedDown()) FPopup->SetHighlight(-1);
    ItemsChanged();
}

// ---- window ------------------------------------------------------------------------------------

void TCustomComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // Without this class style the window gets no WM_LBUTTONDBLCLK, on which WndProc selects the
    // whole text.
    params.ClassStyle |= CS_DBLCLKS;
}

void TCustomComboBox::CreateWnd() { TWinControl::CreateWnd(); }

void TCustomComboBox::DestroyWnd() {
    // The list belongs to the window's top level; a new window gets a new list.
    DisposePopup(FPopup);
    FButtonPressed = false;
    // The canvas's DC belongs to the window and must be given back before the window is destroyed.
    FCanvas->FreeHandle();
    TWinControl::DestroyWnd();
}

// ---- the user's choice ---------------------------------------------------------------------------

void TCustomComboBox::Change() {
    if (Assigned(OnChange)) OnChange(this);
}

void TCustomComboBox::DropDown() {
    if (Assigned(OnDropDown)) OnDropDown(this);
}

// Where a user's choice of an entry ends up, whether it comes from the keys, a typed letter or the
// list. Index and texts are set before Click and Change, so both handlers already read the new
// choice. The index must be a valid one.
void TCustomComboBox::SelectByUser(int index) {
    FItemIndex = index;
    const std::string text = FItems->Strings(index);
    TWinControl::SetText(text);
    FEdit->SetText(text);
    if (HasEditField()) FEdit->SetSelection(0, text.size());
    FEditScroll = 0;
    if (DroppedDown()) FPopup->SetHighlight(index);
    Invalidate();
    Click();
    Change();
}

void TCustomComboBox::OpenList(bool byMouse) {
    if (DroppedDown() || !Showing() || !Enabled()) return;
    FButtonPressed = byMouse;
    DropDown();
    // The handler may have hidden, disabled or re-created us.
    if (!Showing() || !Enabled()) {
        FButtonPressed = false;
        return;
    }
    // Made after DropDown, since a handler that re-creates the window makes DestroyWnd dispose of
    // the popup.
    if (!FPopup) FPopup = std::make_unique<TComboListPopup>(*this);
    int highlight = FItemIndex;
    if (HasEditField()) {
        // FItemIndex does not follow entries added after the text was typed, for instance by a
        // DropDown handler, so the text is looked up again.
        const int match = FItems->IndexOf(Text());
        if (match >= 0) highlight = match;
    }
    FPopup->Open(highlight);
    Invalidate();
}

// Only Enter passes true and takes the highlighted entry. The arrow keys select at once while the
// list is open, so Escape closes it but does not bring the earlier choice back.
void TCustomComboBox::CloseList(bool takeHighlight) {
    FButtonPressed = false;
    if (!DroppedDown()) return;
    const int highlight = FPopup->Highlight();
    FPopup->Close();
    Invalidate();
    CloseUp();
    if (takeHighlight && highlight >= 0 && (highlight != FItemIndex || Text() != FItems->Strings(highlight)))
        SelectByUser(highlight);
}

void TCustomComboBox::PickFromList(int index) {
    CloseList(false);
    // The index is checked after the list has closed, because code run by CloseUp may have changed
    // the entries. Picking the entry that is already shown closes the list and reports nothing.
    if (index >= 0 && index < FItems->Count() && (index != FItemIndex || Text() != FItems->Strings(index)))
        SelectByUser(index);
}

void TCustomComboBox::ButtonReleased() {
    if (!FButtonPressed) return;
    FButtonPressed = false;
    Invalidate();
}

// With toEnd only the sign of delta counts. Otherwise the target is held inside the list: from 8
// in a list of 10, a page of 7 gives 9, not 15. With nothing current, any step selects entry 0, Up
// included.
void TCustomComboBox::MoveSelection(int delta, bool toEnd) {
    const int count = FItems->Count();
    if (count == 0) return;
    // While the list is open the steps count from its highlight, which can differ from the
    // selected entry.
    const int current = DroppedDown() ? FPopup->Highlight() : FItemIndex;
    int target;
    if (toEnd)
        target = delta < 0 ? 0 : count - 1;
    else if (current < 0)
        target = 0;
    else
        target = std::clamp(current + delta, 0, count - 1);
    if (target == FItemIndex && Text() == FItems->Strings(target)) {
        if (DroppedDown()) FPopup->SetHighlight(target);
        return;
    }
    SelectByUser(target);
}

void TCustomComboBox::SelectByLetter(char32_t letter) {
    const int count = FItems->Count();
    if (count == 0) return;
    const char32_t wanted = FoldAscii(letter);
    const int current = DroppedDown() ? FPopup->Highlight() : FItemIndex;
    // Starts after the current entry and wraps, coming to the current one last: from 3 in a list
    // of 5 it tries 4, 0, 1, 2 and 3. With nothing current, -1 + 1 starts it at 0.
    for (int step = 1; step <= count; ++step) {
        const int i = ((current < 0 ? -1 : current) + step) % count;
        if (FoldAscii(FirstCodePoint(FItems->Strings(i))) == wanted) {
            if (i != FItemIndex) SelectByUser(i);
            return;
        }
    }
}

// PaintItem has set the canvas's font and colours before this. An assigned handler has to paint
// the whole row, background included, as nothing here fills it first.
void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (Assigned(OnDrawItem)) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    FCanvas->FillRect(rect);
    if (index >= 0) FCanvas->TextOut(rect.left + 2, rect.top, FItems->Strings(index));
}

void TCustomComboBox::MeasureItem(int index, int& height) {
    if (Assigned(OnMeasureItem)) OnMeasureItem(this, index, height);
}

// ---- keys ---------------------------------------------------------------------------------------

bool TCustomComboBox::WantsKey(WORD key) const {
    if (IsNavigationKey(key)) return true;
    return (key == VK_RETURN || key == VK_ESCAPE) && DroppedDown();  // closing the list, not the dialog
}

void TCustomComboBox::KeyDown(WORD& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // A handler that used the key has set it to 0; the cases below do the same to mark it as used.
    if (key == 0) return;
    const bool dropped = DroppedDown();
    // A page is one row less than the drop-down count, so that a row of the old page can stay in
    // view: 8 gives a step of 7, and 1 still gives 1.
    const int page = std::max(1, FDropDownCount - 1);
    const bool list = !HasEditField();
    switch (key) {
        case VK_F4:
            // Alt+F4 belongs to the system, which closes the window, so it passes untouched.
            if (shift.Contains(ssAlt)) return;
            dropped ? CloseList(false) : OpenList(false);
            key = 0;
            return;
        case VK_ESCAPE:
            if (dropped) {
                CloseList(false);
                key = 0;
            }
            return;
        case VK_RETURN:
            if (dropped) {
                CloseList(true);
                key = 0;
            }
            return;
        case VK_UP:
        case VK_DOWN:
            if (shift.Contains(ssAlt)) {
                dropped ? CloseList(false) : OpenList(false);
            } else {
                MoveSelection(key == VK_UP ? -1 : 1, false);
            }
            key = 0;
            return;
        case VK_PRIOR:
        case VK_NEXT:
            MoveSelection(key == VK_PRIOR ? -page : page, false);
            key = 0;
            return;
        case VK_LEFT:
        case VK_RIGHT:
            // Without an edit field Left and Right move the selection; with one they break out of
            // the switch and reach EditKey.
            if (list) {
                MoveSelection(key == VK_LEFT ? -1 : 1, false);
                key = 0;
                return;
            }
            break;
        case VK_HOME:
        case VK_END:
            if (list) {
                MoveSelection(key == VK_HOME ? -1 : 1, true);
                key = 0;
                return;
            }
            break;
        default:
            break;
    }
    if (!list && EditKey(key, shift)) key = 0;
}

void TCustomComboBox::KeyPress(char32_t& key) {
    TWinControl::KeyPress(key);
    if (key == 0) return;
    if (!HasEditField()) {
        if (IsTypedCharacter(key)) SelectByLetter(key);
        return;
    }
    if (key == 8) {
        if (FEdit->DeleteBackward()) EditChanged();
        return;
    }
    if (!IsTypedCharacter(key)) return;
    std::string typed;
    win::AppendUtf8(typed, key);
    if (FEdit->ReplaceSelection(typed, true)) EditChanged();
}

// True means the key was used, even if nothing changed, and KeyDown then sets it to 0. Cut, copy,
// paste and undo go through Perform, so a key and a message sent from elsewhere take the same path
// in WndProc.
bool TCustomComboBox::EditKey(WORD key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl), extend = shift.Contains(ssShift);
    const std::string& text = FEdit->Text();
    auto move = [&](std::size_t to) {
        FEdit->MoveCaret(to, extend);
        FEditScroll = ScrollToCaret(*Font(), *FEdit, SelectionFieldRect(), FEditScroll);
        Invalidate();
    };
    switch (key) {
        case VK_LEFT:
            // A plain Left with a selection goes to its start and drops it instead of moving one
            // character; Right does the same with the end.
            if (!extend && FEdit->HasSelection() && !ctrl)
                move(FEdit->SelStart());
            else
                move(ctrl ? WordLeft(text, FEdit->Caret()) : utf8::Prev(text, FEdit->Caret()));
            return true;
        case VK_RIGHT:
            if (!extend && FEdit->HasSelection() && !ctrl)
                move(FEdit->SelEnd());
            else
                move(ctrl ? WordRight(text, FEdit->Caret()) : utf8::Next(text, FEdit->Caret()));
            return true;
        case VK_HOME:
            move(0);
            return true;
        case VK_END:
            move(text.size());
            return true;
        case VK_DELETE:
            if (extend) {
                Perform(WM_CUT);
            } else if (FEdit->DeleteForward()) {
                EditChanged();
            }
            return true;
        case VK_INSERT:
            if (ctrl) Perform(WM_COPY);
            if (extend) Perform(WM_PASTE);
            return ctrl || extend;
        default:
            break;
    }
    if (!ctrl) return false;
    switch (key) {
        case 'A':
            SelectAll();
            return true;
        case 'C':
            Perform(WM_COPY);
            return true;
        case 'X':
            Perform(WM_CUT);
            return true;
        case 'V':
            Perform(WM_PASTE);
            return true;
        case 'Z':
            Perform(WM_UNDO);
            return true;
        default:
            return false;
    }
}

void TCustomComboBox::EditChanged() {
    // Our own SetText would write the text into FEdit again and set the scroll to 0, in the middle
    // of the user's typing.
    TWinControl::SetText(FEdit->Text());
    FItemIndex = FItems->IndexOf(FEdit->Text());
    FEditScroll = ScrollToCaret(*Font(), *FEdit, SelectionFieldRect(), FEditScroll);
    Invalidate();
    // Typing sends Change without Click, even where the new text happens to match an entry and so
    // alters FItemIndex.
    Change();
}

// ---- mouse ---------------------------------------------------------------------------------------

int TCustomComboBox::EditTextX() const { return int(SelectionFieldRect().left) + 1 - FEditScroll; }

// Finds the character boundary nearest to x by measuring each prefix of the text. With boundaries
// at 0, 7, 14 and 21 pixels and a target of 10, the distances are 10, 3, 4 and 11, so the offset
// after the first character wins; on a tie the earlier one stays.
int TCustomComboBox::EditOffsetAt(int x) {
    const std::string& text = FEdit->Text();
    TMeasure measure(*Font());
    const int target = x - EditTextX();
    std::size_t best = 0;
    int bestDistance = std::abs(target);
    for (std::size_t i = utf8::Next(text, 0); i <= text.size() && !text.empty(); i = utf8::Next(text, i)) {
        const int d = std::abs(measure.Width(std::string_view(text).substr(0, i)) - target);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        // Ends here, since a step from the end of the text need not move on and the loop might
        // then not finish.
        if (i == text.size()) break;
    }
    return int(best);
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (!Focused() && CanFocus()) {
        SetFocus();
        // Leaving another control may have shown a dialog that kept the focus elsewhere.
        if (!Focused()) return;
    }
    const TRect b = ButtonRect();
    const bool onButton = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
    if (onButton || !HasEditField()) {
        if (DroppedDown())
            CloseList(false);
        else
            OpenList(true);
        return;
    }
    FEdit->MoveCaret(std::size_t(EditOffsetAt(x)), shift.Contains(ssShift));
    FSelecting = true;
    // The capture keeps the moves coming when the pointer leaves the box, so that a selection can
    // be dragged past its edges.
    SetCapture(Handle());
    Invalidate();
}

void TCustomComboBox::MouseMove(TShiftState shift, int x, int y) {
    TWinControl::MouseMove(shift, x, y);
    if (!FSelecting) return;
    FEdit->MoveCaret(std::size_t(EditOffsetAt(x)), true);
    FEditScroll = ScrollToCaret(*Font(), *FEdit, SelectionFieldRect(), FEditScroll);
    Invalidate();
}

void TCustomComboBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FSelecting && button == mbLeft) {
        FSelecting = false;
        if (GetCapture() == Handle()) ReleaseCapture();
    }
    TWinControl::MouseUp(button, shift, x, y);
}

void TCustomComboBox::DoExit() {
    // Closed before OnExit and before any DoExit of a derived box, which may show a dialog.
    CloseList(false);
    TWinControl::DoExit();
}

void TCustomComboBox::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_KILLFOCUS:
            CloseList(false);
            FSelecting = false;
            Invalidate();
            break;
        case WM_SETFOCUS:
            if (HasEditField()) FEdit->SetSelection(0, FEdit->Text().size());
            Invalidate();
            break;
        case WM_MOUSEWHEEL:
            if (DroppedDown()) {
                // The wheel distance is the signed high word, 120 to a notch and positive away
                // from the user, hence the cast and the minus: one notch up gives -360 / 120 = -3,
                // half a notch -1.
                FPopup->Scroll(-3 * std::int16_t(HIWORD(message.WParam)) / WHEEL_DELTA);
                message.Result = 0;
                return;
            }
            break;
        case WM_LBUTTONDBLCLK:
            if (HasEditField()) {
                const TRect b = ButtonRect();
                const int x = GET_X_LPARAM(message.LParam);
                if (x < b.left) {
                    SelectAll();
                    message.Result = 0;
                    return;
                }
            }
            break;
        case WM_COPY:
            if (HasEditField() && FEdit->HasSelection()) SetClipboardText(FEdit->SelText());
            return;
        case WM_CUT:
            if (HasEditField() && FEdit->HasSelection()) {
                // Copied before ReplaceSelection, which removes the text that SelText returns.
                SetClipboardText(FEdit->SelText());
                if (FEdit->ReplaceSelection({})) EditChanged();
            }
            return;
        case WM_PASTE:
            if (HasEditField() && FEdit->ReplaceSelection(FirstLine(GetClipboardText()))) EditChanged();
            return;
        case WM_UNDO:
            if (HasEditField() && FEdit->Undo()) EditChanged();
            return;
        default:
            break;
    }
    TWinControl::WndProc(message);
}

// ---- painting ------------------------------------------------------------------------------------

void TCustomComboBox::PaintItem(int index, const TRect& rect, bool selected, bool focused) {
    TCanvas& canvas = *FCanvas;
    if (!canvas.Font()->Equals(*Font())) canvas.Font()->Assign(*Font());
    canvas.Brush()->SetColor(selected ? clHighlight : Color());
    canvas.Font()->SetColor(selected ? clHighlightText : Font()->Color());
    // Covers the box with nothing selected and the rows below the last entry, for which
    // PaintListRows passes -1. An owner-draw handler is therefore not called from here with an
    // index outside the list.
    if (index < 0 || index >= FItems->Count()) {
        canvas.FillRect(rect);
    } else if (IsOwnerDraw()) {
        TOwnerDrawState state;
        if (selected) state.Include(odSelected);
        if (focused) state.Include(odFocused);
        if (!Enabled()) state.Include(odDisabled);
        DrawItem(index, rect, state);
    } else {
        canvas.FillRect(rect);
        const int y = rect.top + (rect.bottom - rect.top - canvas.TextHeight("Wg")) / 2;
        canvas.TextOut(rect.left + 2, y, FItems->Strings(index));
    }
    if (focused) canvas.DrawFocusRect(rect);
}

void TCustomComboBox::PaintListRows(HDC dc, TComboListPopup& list) {
    RECT clip;
    GetClipBox(dc, &clip);
    FCanvas->SetHandle(dc);
    const int count = FItems->Count();
    for (int i = list.TopIndex(); i < list.TopIndex() + list.VisibleRows(); ++i) {
        const TRect row = list.RowRect(i);
        // Rows wholly outside the area to repaint are skipped; one that only touches its edge is
        // outside, as bottom edges are exclusive.
        if (row.bottom <= clip.top || row.top >= clip.bottom) continue;
        const bool highlighted = i == list.Highlight() && i < count;
        PaintItem(i < count ? i : -1, row, highlighted, highlighted);
    }
    // Giving up the handle selects the DC's own pen, brush and font back before the caller goes on
    // with it.
    FCanvas->SetHandle(nullptr);
}

void TCustomComboBox::PaintEditField(HDC dc, const TRect& field) {
    const std::string& text = FEdit->Text();
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    const int y = field.top + (field.bottom - field.top - int(tm.tmHeight)) / 2;
    const int x = EditTextX();
    const bool focused = Focused();
    // Without the focus both are 0 and the selection is not painted, though FEdit still holds it.
    const std::size_t selStart = focused ? FEdit->SelStart() : 0, selEnd = focused ? FEdit->SelEnd() : 0;
    auto widthTo = [&](std::size_t i) {
        return int(GetTextExtent(dc, std::string_view(text).substr(0, i)).cx);
    };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
    TextOut(dc, x, y, text);
    // The whole text is painted first and the selected part again on top of its bar. With x at 4
    // and widths of 7 and 21 up to its two ends, the bar runs from 11 to 25.
    if (selEnd > selStart) {
        const int x0 = x + widthTo(selStart), x1 = x + widthTo(selEnd);
        stddraw::FillSolid(dc, RECT{x0, y, x1, y + LONG(tm.tmHeight)}, ColorToRGB(clHighlight));
        SetTextColor(dc, ColorToRGB(clHighlightText));
        TextOut(dc, x0, y, std::string_view(text).substr(selStart, selEnd - selStart));
    }
    // The caret is a bar one pixel wide that we paint ourselves, which is why moving it has to be
    // followed by Invalidate.
    if (focused) {
        const int cx = x + widthTo(FEdit->Caret());
        stddraw::FillSolid(dc, RECT{cx, y, cx + 1, y + LONG(tm.tmHeight)}, ColorToRGB(Font()->Color()));
    }
    SelectObject(dc, oldFont);
}

void TCustomComboBox::PaintWindow(HDC dc) {
    const RECT all{0, 0, Width(), Height()};
    RECT inner = all;
    if (Ctl3D())
        inner = stddraw::SunkenBorder(dc, all);
    else {
        stddraw::Frame(dc, all, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        inner = RECT{1, 1, all.right - 1, all.bottom - 1};
    }
    stddraw::FillSolid(dc, inner, ColorToRGB(Enabled() ? Color() : clBtnFace));
    const TRect button = ButtonRect();
    stddraw::ButtonFace(dc, button, FButtonPressed);
    stddraw::DownArrow(dc, button, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT),
                       FButtonPressed ? 1 : 0);

    const TRect field = SelectionFieldRect();
    const int saved = SaveDC(dc);
    // Scrolled text may start left of the field and end right of it; the clip keeps it off the
    // border and the button. RestoreDC takes the clip away again.
    IntersectClipRect(dc, field.left, field.top, field.right, field.bottom);
    if (HasEditField()) {
        PaintEditField(dc, field);
    } else {
        // While the list is open the highlight is shown there and not in the field as well.
        const bool focused = Focused() && !DroppedDown();
        FCanvas->SetHandle(dc);
        PaintItem(FItemIndex, field, focused, focused);
        FCanvas->SetHandle(nullptr);
    }
    RestoreDC(dc, saved);
}
