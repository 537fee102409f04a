// src/vcl/StdCtrls.h
// The standard controls that the toolbar and the demo are made of: the combo box in its styles,
// with an edit field or owner-drawn rows and a drop-down list, and the multi-line memo.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Strings.h"

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TOwnerDrawStateFlag : std::uint8_t { odSelected, odGrayed, odDisabled, odChecked, odFocused };
using TOwnerDrawState = TSet<TOwnerDrawStateFlag, 5>;

using TDrawItemEvent = TEvent<TWinControl* /*Control*/, int /*Index*/, TRect /*Rect*/, TOwnerDrawState>;
using TMeasureItemEvent = TEvent<TWinControl* /*Control*/, int /*Index*/, int& /*Height*/>;

enum TComboBoxStyle : std::uint8_t {
    csDropDown,           // an edit field and a drop-down list
    csSimple,             // an edit field and a list that is always shown
    csDropDownList,       // a selection field without editing, and a drop-down list
    csOwnerDrawFixed,     // like csDropDownList, with fixed-height rows drawn by DrawItem
    csOwnerDrawVariable,  // like csOwnerDrawFixed, with rows measured by MeasureItem
};

class TComboListPopup;  // the open list, a borderless window below (or above) the box
class TTextBuffer;      // the edit field's text, caret, selection and undo

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* owner);  // 145 × 25, TabStop, csDropDown, white
    ~TCustomComboBox() override;
    const char* ClassName() const override { return "TCustomComboBox"; }

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);  // re-creates the window, keeping text and entries
    // The entries. Clear empties the list but keeps the text shown in the box.
    TStrings* Items() { return FItems.get(); }
    void SetItems(const TStrings& items);
    int ItemIndex() const { return FItemIndex; }
    // Selects an entry from code (-1: none) and shows its text; calls no Change.
    void SetItemIndex(int index);
    bool Sorted() const { return FSorted; }
    // Re-creates the window, as the platform does; the text and the entries stay.
    void SetSorted(bool sorted);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int count);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    bool DroppedDown() const;
    void SetDroppedDown(bool open);
    // Setting the text from code calls no Change; with an edit field it selects the entry that
    // equals it (ignoring case), as the platform's combo box does.
    void SetText(const std::string& text) override;
    // The edit field's selection, in bytes of the text (csDropDown and csSimple).
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int start);
    void SetSelLength(int length);
    std::string SelText() const;
    void SelectAll();
    TCanvas* Canvas() { return FCanvas.get(); }
    void WndProc(TMessage& message) override;
    // The open list's window while the list is shown (else nullptr), for tests and benchmarks.
    HWND ListHandle() const;
    // Where the selection field of the closed box is: (3, 3, Width - 3 - button, Height - 3).
    TRect SelectionFieldRect() const;
    TRect ButtonRect() const;  // the drop-down button at the right

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    // After the user changed the selection (mouse or keys, open list or closed box) the text is
    // set to the entry, OnClick fires, then Change; every edit of the text in the edit field
    // calls Change too. Fires OnChange.
    virtual void Change();
    virtual void DropDown();  // before the list opens; fires OnDropDown
    virtual void CloseUp() {}
    // Draws a row of the list, or the selection field of the closed box (its rectangle begins at
    // x = 3; list rows begin at x = 0). The canvas is prepared: the control's font, a brush of
    // its colour, highlight colours on a selected row; the focus rectangle follows afterwards.
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);
    void CreateWnd() override;
    void CreateParams(TCreateParams& params) override;
    void PaintWindow(HDC dc) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    bool WantsKey(WORD key) const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoExit() override;
    void DestroyWnd() override;

private:
    friend class TComboListPopup;
    friend class TComboBoxStrings;
    void ItemsChanged();
    void ItemInserted(int index);
    void ItemDeleted(int index);
    void ItemsCleared();
    void SelectByUser(int index);  // text, OnClick, then Change
    bool HasEditField() const { return FStyle == csDropDown || FStyle == csSimple; }
    bool IsOwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    void OpenList(bool byMouse);
    void CloseList(bool takeHighlight);  // hides the list; with takeHighlight, picks its row
    void PickFromList(int index);
    void ButtonReleased();
    void MoveSelection(int delta, bool toEnd);  // arrows, pages, Home and End
    void SelectByLetter(char32_t letter);
    void EditChanged();  // the user edited the text: it goes to Text, then Change
    bool EditKey(WORD key, TShiftState shift);
    void EditChar(char32_t c);
    void PaintListRows(HDC dc, TComboListPopup& list);
    // Prepares the canvas for one row or the selection field, draws it, then its focus rectangle.
    void PaintItem(int index, const TRect& rect, bool selected, bool focused);
    void PaintEditField(HDC dc, const TRect& field);
    int EditTextX() const;
    int EditOffsetAt(int x);
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<TControlCanvas> FCanvas;
    std::unique_ptr<TComboListPopup> FPopup;  // made at the first opening, hidden when closed
    std::unique_ptr<TTextBuffer> FEdit;       // the edit field's text, caret, selection, undo
    TComboBoxStyle FStyle = csDropDown;
    int FItemIndex = -1;
    bool FSorted = false;
    int FItemHeight = 16;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    int FEditScroll = 0;          // pixels of the text scrolled off at the left of the edit field
    bool FButtonPressed = false;  // the list is being opened with the mouse on the button
    bool FSelecting = false;      // the mouse is selecting text in the edit field
};

// The combo box with everything published.
class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
    const char* ClassName() const override { return "TComboBox"; }
    using TCustomComboBox::Change;
    using TCustomComboBox::DrawItem;
};

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;
    const char* ClassName() const override { return "TCustomEdit"; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = length; }
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    virtual int SelStart() const = 0;
    virtual void SetSelStart(int start) = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelLength(int length) = 0;
    virtual std::string SelText() const = 0;
    virtual void SetSelText(const std::string& text) = 0;
    virtual void Clear();
    virtual void ClearSelection();
    virtual void SelectAll();
    virtual void CutToClipboard();
    virtual void CopyToClipboard();
    virtual void PasteFromClipboard();
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    TNotifyEvent OnChange;

protected:
    virtual void Change();  // fires OnChange

private:
    bool FReadOnly = false;
    int FMaxLength = 0;
    bool FModified = false;
};

class TMemoLines;

// Multi-line text with a caret, selection, clipboard, undo of the last change, vertical scroll
// bar, word wrap and alignment. Changing font, colours or alignment keeps the text and the caret.
class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* owner);  // 185 × 89, white, TabStop
    ~TCustomMemo() override;
    const char* ClassName() const override { return "TCustomMemo"; }
    TStrings* Lines() { return FLines.get(); }
    void SetLines(const TStrings& lines);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool v) { FWantTabs = v; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);  // bsSingle (sunken with Ctl3D) or bsNone
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    // The whole text, lines joined by "\r\n" as the platform's memo has it.
    std::string GetText() const;
    void SetText(const std::string& text) override;
    // Positions count bytes of the UTF-8 text, never splitting a character.
    int SelStart() const override;
    void SetSelStart(int start) override;
    int SelLength() const override;
    void SetSelLength(int length) override;
    std::string SelText() const override;
    void SetSelText(const std::string& text) override;
    void Undo() override;
    bool CanUndo() const override;
    TPoint CaretPos() const;      // line and byte column
    int TopLine() const;          // the first visual line shown
    int VisualLineCount() const;  // lines as shown, after word wrap
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void PaintWindow(HDC dc) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    bool WantsKey(WORD key) const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TMemoLines;
    struct State;
    std::unique_ptr<State> FState;  // text, caret, selection, undo, scrolling, layout cache
    std::unique_ptr<TStrings> FLines;
    TAlignment FAlignment = taLeftJustify;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
    TBorderStyle FBorderStyle = bsSingle;
    bool FHideSelection = true;
};

class TMemo : public TCustomMemo {
public:
    using TCustomMemo::TCustomMemo;
    const char* ClassName() const override { return "TMemo"; }
};

class TEdit : public TCustomMemo {
public:
    explicit TEdit(TComponent* owner);  // one line: no returns, no wrap
    const char* ClassName() const override { return "TEdit"; }
};

void RegisterStdCtrlsClasses();
