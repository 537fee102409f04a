// src/vcl/ComboListPopup.h
// The open list of a combo box: a borderless top-level window below the box (above it when the
// screen has no room below) that holds the mouse capture while it is shown. It paints its rows
// through the combo box, so owner-drawn rows land here, and reports picks back to the box.
#pragma once
#include "vcl/StdDraw.h"
#include "vcl/Types.h"
#include "win/Windows.h"

class TCustomComboBox;

class TComboListPopup {
public:
    explicit TComboListPopup(TCustomComboBox& combo);
    ~TComboListPopup();
    TComboListPopup(const TComboListPopup&) = delete;
    TComboListPopup& operator=(const TComboListPopup&) = delete;

    HWND Handle() const { return FHandle; }
    bool Visible() const { return FVisible; }
    // Places the list at the box, shows it without activation and takes the capture.
    void Open(int highlight);
    void Close();  // hides it and gives the capture back; safe from inside its own messages
    int Highlight() const { return FHighlight; }
    void SetHighlight(int index);  // also scrolls it into view
    int TopIndex() const { return FTop; }
    void SetTopIndex(int top);
    void Scroll(int rows) { SetTopIndex(FTop + rows); }
    int VisibleRows() const { return FRows; }
    // The entries changed: size and scroll range follow, the rows repaint.
    void ItemsChanged();
    // A row's rectangle in the list's client area, which begins inside the 1-pixel border.
    TRect RowRect(int index) const;
    int RowAt(POINT listClient) const;  // -1 off the rows
    // True while a message of its own is being handled: the combo box then defers freeing it.
    bool Busy() const { return FBusy > 0; }
    bool FreeWhenIdle = false;

private:
    static LRESULT WndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    void Layout();
    void Paint();
    void MouseDown(POINT p);
    void MouseMove(POINT p, bool buttonDown);
    void MouseUp(POINT p);
    stddraw::VScroll ScrollInfo() const;
    RECT ClientArea() const;  // the rows and the scroll bar, inside the border
    void InvalidateRow(int index);

    TCustomComboBox& FCombo;
    HWND FHandle = nullptr;
    bool FVisible = false;
    int FHighlight = -1;
    int FTop = 0;
    int FRows = 1;
    int FWidth = 0;
    int FHeight = 0;
    bool FScrollBar = false;
    bool FTracking = false;  // the button went down on the rows and is still held
    stddraw::ScrollPart FPressed = stddraw::ScrollPart::None;
    int FThumbGrab = -1;  // where in the thumb it was grabbed, while dragged
    int FBusy = 0;
};
