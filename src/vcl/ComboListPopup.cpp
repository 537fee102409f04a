// src/vcl/ComboListPopup.cpp
// The combo box's open list: placement on the screen, hover highlight, picks, the scroll bar and
// the mouse wheel. Everything it shows is painted through the combo box's canvas.
#include "vcl/ComboListPopup.h"

#include <algorithm>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

constexpr const char* kListClass = "VclComboList";

POINT PointOf(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

}  // namespace

TComboListPopup::TComboListPopup(TCustomComboBox& combo) : FCombo(combo) {
    // The static initialiser runs once, when the first popup is constructed; later popups share
    // the registered window class.
    static const bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = &TComboListPopup::WndProc;
        wc.lpszClassName = kListClass;
        return RegisterClass(&wc) != FALSE;
    }();
    (void)registered;
    HWND owner = FCombo.HandleAllocated() ? GetTopLevel(FCombo.Handle()) : nullptr;
    // The window is born hidden and one pixel square, because Open sets the real place and size
    // each time. WS_EX_NOACTIVATE keeps a click on the list from taking activation away from the
    // form.
    FHandle = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kListClass, "", WS_POPUP, 0,
                             0, 1, 1, owner, nullptr, HInstance, nullptr);
    if (FHandle == nullptr) throw EInvalidOperation("the list of a combo box could not be created");
    SetWindowLongPtr(FHandle, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
}

TComboListPopup::~TComboListPopup() {
    if (GetCapture() == FHandle) ReleaseCapture();
    // The pointer is cleared before the window goes, so messages sent during DestroyWindow fall
    // through to DefWindowProc instead of reaching an object that is being destroyed.
    SetWindowLongPtr(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
}

LRESULT TComboListPopup::WndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TComboListPopup*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // Messages sent while CreateWindowEx is still running arrive before the constructor has stored
    // the pointer, so they get default handling.
    if (self == nullptr) return DefWindowProc(window, msg, wp, lp);
    // Counts nested entries: a handler may cause another message to be sent to this window before
    // it returns. Only the outermost call, which brings the count back to zero, may delete the
    // object.
    ++self->FBusy;
    LRESULT result = 0;
    try {
        result = self->Handle(msg, wp, lp);
    } catch (...) {
        --self->FBusy;
        throw;
    }
    // The box let go of us while we were busy (its window was re-created from a handler).
    if (--self->FBusy == 0 && self->FreeWhenIdle) delete self;
    return result;
}

LRESULT TComboListPopup::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the background is already erased, which avoids a flash before Paint fills the
            // window.
            return 1;
        case WM_MOUSEACTIVATE:
            return 3;  // MA_NOACTIVATE
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            MouseDown(PointOf(lp));
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(PointOf(lp), (wp & MK_LBUTTON) != 0);
            return 0;
        case WM_LBUTTONUP:
            MouseUp(PointOf(lp));
            return 0;
        case WM_MOUSEWHEEL:
            // The high word is signed, hence the cast. One notch away from the user is 120, giving
            // -3 * 120 / 120 = -3, three rows up; -240 gives 6 rows down.
            Scroll(-3 * std::int16_t(HIWORD(wp)) / WHEEL_DELTA);
            return 0;
        case WM_CAPTURECHANGED:
            // Someone else took the mouse (a dialog, say): an open list cannot stay behind.
            if (FVisible && reinterpret_cast<HWND>(lp) != FHandle) FCombo.CloseList(false);
            return 0;
        default:
            return DefWindowProc(FHandle, msg, wp, lp);
    }
}

void TComboListPopup::Layout() {
    const int count = FCombo.Items()->Count();
    const int itemHeight = std::max(1, FCombo.ItemHeight());
    // An empty list still shows one blank row. With 20 items and a drop-down count of 8 there are
    // 8 rows and a scroll bar; with 5 items there are 5 rows and none.
    FRows = std::clamp(count, 1, std::max(1, FCombo.DropDownCount()));
    FScrollBar = count > FRows;
    FWidth = std::max<int>(FCombo.Width(), FScrollBar ? GetSystemMetrics(SM_CXVSCROLL) + 8 : 8);
    // The extra 2 is the one-pixel border at top and bottom: 8 rows of 16 make 130.
    FHeight = FRows * itemHeight + 2;
    // Keeps the last page full: 20 items in 8 rows allow a top index of at most 12.
    FTop = std::clamp(FTop, 0, std::max(0, count - FRows));
}

void TComboListPopup::Open(int highlight) {
    Layout();
    const TPoint origin = FCombo.ClientToScreen(TPoint{0, 0});
    const int screenHeight = Screen != nullptr ? Screen->Height() : GetSystemMetrics(SM_CYSCREEN);
    int y = origin.y + FCombo.Height();
    // Flips above the box only if the list fits there. On a screen 1080 high, a box at 1000 with
    // height 20 and a list of 130 would end at 1150, so the list opens at 870. If neither side has
    // room it stays below.
    if (y + FHeight > screenHeight && origin.y - FHeight >= 0) y = origin.y - FHeight;
    FHighlight = -1;
    FTop = 0;
    // Needs FRows from Layout and the reset top index. With 8 rows, highlight 10 scrolls the top
    // to 3, so the row appears last.
    SetHighlight(highlight);
    FTracking = false;
    FPressed = stddraw::ScrollPart::None;
    FThumbGrab = -1;
    SetWindowPos(FHandle, HWND_TOPMOST, origin.x, y, FWidth, FHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FVisible = true;
    InvalidateRect(FHandle, nullptr, FALSE);
    // Capture brings in mouse messages from outside the window too, which is how MouseDown learns
    // of a press elsewhere.
    SetCapture(FHandle);
}

void TComboListPopup::Close() {
    if (!FVisible) return;
    // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED at once
    // and that handler would otherwise ask the box to close the list again.
    FVisible = false;
    FTracking = false;
    FThumbGrab = -1;
    FPressed = stddraw::ScrollPart::None;
    ShowWindow(FHandle, SW_HIDE);
    if (GetCapture() == FHandle) ReleaseCapture();
}

void TComboListPopup::ItemsChanged() {
    if (!FVisible) return;
    Layout();
    const int count = FCombo.Items()->Count();
    // When the list has become empty this yields -1, meaning no highlight.
    if (FHighlight >= count) FHighlight = count - 1;
    RECT r;
    GetWindowRect(FHandle, &r);
    SetWindowPos(FHandle, nullptr, r.left, r.top, FWidth, FHeight, SWP_NOACTIVATE | SWP_NOZORDER);
    InvalidateRect(FHandle, nullptr, FALSE);
}

void TComboListPopup::SetHighlight(int index) {
    const int count = FCombo.Items()->Count();
    // -1 is a valid index and clears the highlight; others are clamped to the items present.
    index = count == 0 ? -1 : std::clamp(index, -1, count - 1);
    if (index != FHighlight) {
        InvalidateRow(FHighlight);
        FHighlight = index;
        InvalidateRow(FHighlight);
    }
    if (FHighlight >= 0) {
        if (FHighlight < FTop) SetTopIndex(FHighlight);
        if (FHighlight >= FTop + FRows) SetTopIndex(FHighlight - FRows + 1);
    }
}

void TComboListPopup::SetTopIndex(int top) {
    top = std::clamp(top, 0, std::max(0, FCombo.Items()->Count() - FRows));
    if (top == FTop) return;
    FTop = top;
    InvalidateRect(FHandle, nullptr, FALSE);
}

RECT TComboListPopup::ClientArea() const { return RECT{1, 1, FWidth - 1, FHeight - 1}; }

// The result is relative to the inside of the border, so callers working in window coordinates
// must add 1 to both axes. With top 3 and height 16, row 5 spans 32 to 48.
TRect TComboListPopup::RowRect(int index) const {
    const int itemHeight = FCombo.ItemHeight();
    const int right = FWidth - 2 - (FScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int y = (index - FTop) * itemHeight;
    return TRect{0, y, right, y + itemHeight};
}

// Takes window coordinates and returns -1 for the border, the scroll bar and blank space. With top
// 3 and height 16, y = 40 gives 3 + 39 / 16 = 5.
int TComboListPopup::RowAt(POINT p) const {
    const RECT area = ClientArea();
    const TRect row0 = RowRect(FTop);
    if (p.x < area.left || p.x >= area.left + row0.right || p.y < area.top || p.y >= area.bottom) return -1;
    const int index = FTop + (p.y - area.top) / std::max(1, FCombo.ItemHeight());
    return index < FCombo.Items()->Count() && index < FTop + FRows ? index : -1;
}

void TComboListPopup::InvalidateRow(int index) {
    if (index < FTop || index >= FTop + FRows || !FVisible) return;
    RECT r = RowRect(index);
    OffsetRect(&r, 1, 1);
    InvalidateRect(FHandle, &r, FALSE);
}

stddraw::VScroll TComboListPopup::ScrollInfo() const {
    stddraw::VScroll s;
    const RECT area = ClientArea();
    s.bar = RECT{area.right - GetSystemMetrics(SM_CXVSCROLL), area.top, area.right, area.bottom};
    s.count = FCombo.Items()->Count();
    s.page = FRows;
    s.top = FTop;
    return s;
}

void TComboListPopup::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FHandle, &ps);
    stddraw::Frame(dc, RECT{0, 0, FWidth, FHeight}, GetSysColor(COLOR_WINDOWFRAME),
                   GetSysColor(COLOR_WINDOWFRAME));
    if (FScrollBar) stddraw::PaintScroll(dc, ScrollInfo(), FPressed);
    const int saved = SaveDC(dc);
    // Rows are drawn in the list's own coordinates, which begin inside the border.
    SetViewportOrgEx(dc, 1, 1, nullptr);
    const TRect first = RowRect(FTop);
    // The clip keeps long row content off the scroll bar and border. It is set after the origin
    // moves, so it is in row coordinates; RestoreDC undoes both.
    IntersectClipRect(dc, 0, 0, first.right, FHeight - 2);
    FCombo.PaintListRows(dc, *this);
    RestoreDC(dc, saved);
    EndPaint(FHandle, &ps);
}

void TComboListPopup::MouseDown(POINT p) {
    const RECT bounds{0, 0, FWidth, FHeight};
    if (!PtInRect(&bounds, p)) {
        // A press anywhere else closes the list and goes no further, as the platform's lists do.
        FCombo.CloseList(false);
        return;
    }
    if (FScrollBar) {
        const stddraw::VScroll s = ScrollInfo();
        const stddraw::ScrollPart part = stddraw::HitScroll(s, p);
        switch (part) {
            case stddraw::ScrollPart::LineUp:
                Scroll(-1);
                break;
            case stddraw::ScrollPart::LineDown:
                Scroll(1);
                break;
            case stddraw::ScrollPart::PageUp:
                Scroll(-FRows);
                break;
            case stddraw::ScrollPart::PageDown:
                Scroll(FRows);
                break;
            case stddraw::ScrollPart::Thumb:
                // Remembers where inside the thumb it was gripped, so it does not jump. Gripped at
                // 46 with its top at 40, the offset is 6, and moving to 66 asks for a thumb top of
                // 60.
                FThumbGrab = p.y - stddraw::ThumbRect(s).top;
                break;
            case stddraw::ScrollPart::None:
                break;
        }
        if (part != stddraw::ScrollPart::None) {
            // A thumb drag is tracked by FThumbGrab alone; FPressed holds just the arrow or page
            // part to draw as pressed.
            FPressed = part == stddraw::ScrollPart::Thumb ? stddraw::ScrollPart::None : part;
            InvalidateRect(FHandle, &s.bar, FALSE);
            return;
        }
    }
    const int row = RowAt(p);
    if (row >= 0) {
        FTracking = true;
        SetHighlight(row);
    }
}

void TComboListPopup::MouseMove(POINT p, bool buttonDown) {
    if (FThumbGrab >= 0 && buttonDown) {
        SetTopIndex(stddraw::TopForThumb(ScrollInfo(), p.y - FThumbGrab));
        return;
    }
    const int row = RowAt(p);
    // Off the rows the last highlight stays.
    if (row >= 0) SetHighlight(row);
}

void TComboListPopup::MouseUp(POINT p) {
    FCombo.ButtonReleased();
    // A release that ends a scroll gesture picks nothing, even with the pointer over a row by
    // then.
    if (FPressed != stddraw::ScrollPart::None || FThumbGrab >= 0) {
        FPressed = stddraw::ScrollPart::None;
        FThumbGrab = -1;
        InvalidateRect(FHandle, nullptr, FALSE);
        return;
    }
    const int row = RowAt(p);
    // A release on a row picks it: after a click on the row, or after dragging from the button.
    if (row >= 0) {
        FTracking = false;
        FCombo.PickFromList(row);  // closes the list; nothing of ours is touched afterwards
        return;
    }
    // Released off the rows, the list stays open.
    FTracking = false;
}
