// src/vcl/Control.cpp
// TControl and TGraphicControl: bounds, properties that follow the parent, the mouse messages
// every control understands, and the control that holds the mouse.
#include <algorithm>

#include "vcl/Controls.h"
#include "vcl/Forms.h"

namespace {
// Keeps a control's position, look and mouse handling consistent with its parent and with the
// window system. Setters store a value and, when it changed, report it through Perform, which runs
// the virtual WndProc at once; there the change becomes a repaint or the message an event call.
// Values that follow the parent are copied down by the Parent...Changed methods. Windowless
// controls have no window to capture the mouse or receive paint messages, so the capture is shared
// between the parent's window and gCaptureControl, and TGraphicControl paints on a DC that its
// parent lends it.
TControl* gCaptureControl = nullptr;  // a windowless control holding the mouse through its parent

// Multiplies in 64 bits so the product cannot overflow an int, then truncates towards zero: 5 * 3
// / 2 gives 7. A zero divisor leaves the value as it is.
int MulDiv(int value, int m, int d) { return d == 0 ? value : int((std::int64_t(value) * m) / d); }
}  // namespace

// Shared helpers ------------------------------------------------------------------------------

HCURSOR CursorHandle(TCursor cursor) {
    // The handles are shared system cursors, so callers must not destroy them. Values without a
    // case of their own, such as crDrag or crSize, end up as the arrow.
    switch (cursor) {
        case crIBeam:
            return LoadCursor(nullptr, IDC_IBEAM);
        case crHourGlass:
        case crSQLWait:
            return LoadCursor(nullptr, IDC_WAIT);
        case crCross:
            return LoadCursor(nullptr, IDC_CROSS);
        case crSizeWE:
        case crHSplit:
            return LoadCursor(nullptr, IDC_SIZEWE);
        case crSizeNS:
        case crVSplit:
            return LoadCursor(nullptr, IDC_SIZENS);
        default:
            return LoadCursor(nullptr, IDC_ARROW);
    }
}

// The flags of a mouse message have no bit for Alt, so that key is read from the keyboard state
// instead.
TShiftState MouseShiftState(WPARAM keys) {
    TShiftState s;
    if (keys & MK_SHIFT) s.Include(ssShift);
    if (keys & MK_CONTROL) s.Include(ssCtrl);
    if (keys & MK_LBUTTON) s.Include(ssLeft);
    if (keys & MK_RBUTTON) s.Include(ssRight);
    if (keys & MK_MBUTTON) s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

TShiftState KeyboardShiftState() {
    TShiftState s;
    // GetKeyState sets the high bit of its 16-bit result while a key is down, which makes the
    // value negative.
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

// Only the first single '&' decides. In "Save && E&xit" the pair is skipped and both 'x' and 'X'
// match. The loop stops one short of the end, so caption[i + 1] exists and a trailing '&' marks
// nothing.
bool IsAccel(char32_t ch, const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;  // a literal ampersand
            continue;
        }
        const auto accel = static_cast<unsigned char>(caption[i + 1]);
        auto lower = [](char32_t c) { return c < 128 ? char32_t(std::tolower(int(c))) : c; };
        // Only ASCII accelerators can match; a byte of 128 or above after the '&' gives false,
        // whatever ch is.
        return accel < 128 && lower(ch) == lower(char32_t(accel));
    }
    return false;
}

// Windows knows only which window has the capture. The windowless control is returned only while
// its own parent is that window; otherwise the answer is the windowed control itself, or nullptr
// when the capture is elsewhere or nowhere.
TControl* GetCaptureControl() {
    TWinControl* holder = TWinControl::FindControl(GetCapture());
    if (holder != nullptr && gCaptureControl != nullptr && gCaptureControl->Parent() == holder)
        return gCaptureControl;
    return holder;
}

// Passing nullptr just ends the present capture. A windowed control captures with its own window,
// a windowless one through its parent's, and a windowless control without a parent gets no
// capture.
void SetCaptureControl(TControl* control) {
    if (GetCapture() != nullptr) ReleaseCapture();
    gCaptureControl = nullptr;
    if (control == nullptr) return;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        SetCapture(windowed->Handle());
        return;
    }
    if (control->Parent() == nullptr) return;
    // Set after the parent's handle exists: making it may send messages that end a capture.
    HWND parent = control->Parent()->Handle();
    SetCapture(parent);
    gCaptureControl = control;
}

// The capture moved to another window: a windowless control of `holder` no longer holds it.
void ForgetCaptureControl(const TWinControl* holder) {
    // The parent check matters: a notice about some other window must not drop a capture that is
    // still valid.
    if (gCaptureControl != nullptr && gCaptureControl->Parent() == holder) gCaptureControl = nullptr;
}

// Finds the windowed control from the window under the point, then looks for a windowless child at
// that point. Returns nullptr over windows that do not belong to this library.
TControl* FindDragTarget(TPoint screenPos, bool allowDisabled) {
    HWND window = WindowFromPoint(screenPos);
    TWinControl* control = nullptr;
    // A window this library does not know may sit inside one it does, so the search climbs until a
    // parent is recognised or there are none left.
    while (window != nullptr && (control = TWinControl::FindControl(window)) == nullptr)
        window = GetParent(window);
    if (control == nullptr) return nullptr;
    TControl* result = control;
    // Down through windowless children (windowed ones have windows of their own, found above).
    for (;;) {
        auto* container = dynamic_cast<TWinControl*>(result);
        if (container == nullptr) break;
        TControl* child = container->ControlAtPos(container->ScreenToClient(screenPos), allowDisabled);
        // A windowed child found here ends the search with its container as the result. A
        // windowless child becomes the result, and the next pass stops because it cannot contain
        // others.
        if (child == nullptr || dynamic_cast<TWinControl*>(child) != nullptr) break;
        result = child;
    }
    return result;
}

TControl* FindVCLWindow(TPoint screenPos) { return FindDragTarget(screenPos, true); }

// TControl -------------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Hooks the font so that changes made directly through Font() also reach the control.
    FFont.OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
    Destroying();
    // Unhooked first, so that no font change can call back into a control that is being torn down.
    FFont.OnChange.Clear();
    if (gCaptureControl == this) {
        // Cleared before the release, because ReleaseCapture sends a message at once and its
        // handlers must not find this control through the pointer.
        gCaptureControl = nullptr;
        if (GetCapture() != nullptr) ReleaseCapture();
    }
    if (Application != nullptr) Application->ControlDestroyed(this);
    if (FParent != nullptr) FParent->RemoveControl(this);
}

// Walks up from the new parent before touching anything, so a refused move throws with the control
// still in its old place. Passing nullptr only takes it out of its parent.
void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    for (const TControl* p = parent; p != nullptr; p = p->FParent)
        if (p == this) throw EInvalidOperation("a control cannot be placed inside itself or its own child");
    if (FParent != nullptr) FParent->RemoveControl(this);
    if (parent != nullptr) parent->InsertControl(this);
}

// Unchanged bounds cause neither a repaint nor a new docking request. Sizes below zero become 0,
// and values are stored in 16 bits, so callers must stay within that range.
void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    Invalidate();  // where it was
    FLeft = std::int16_t(left);
    FTop = std::int16_t(top);
    FWidth = std::int16_t(std::max(0, width));
    FHeight = std::int16_t(std::max(0, height));
    Invalidate();  // where it is now
    RequestAlign();
}

TRect TControl::ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

// The difference between outer and client width is the frame, which is kept: with width 200 and
// client width 192, asking for 300 sets the width to 308.
void TControl::SetClientWidth(int w) { SetWidth(std::int16_t(w + FWidth - ClientWidth())); }
void TControl::SetClientHeight(int h) { SetHeight(std::int16_t(h + FHeight - ClientHeight())); }

// A control with a window asks the system. Others add their position to the parent's client
// origin, recursively: a parent origin of (100, 50) and a control at (10, 20) give (110, 70).
TPoint TControl::ClientOrigin() const {
    if (const auto* windowed = dynamic_cast<const TWinControl*>(this); windowed && windowed->FHandle) {
        TPoint p{0, 0};
        ::ClientToScreen(windowed->FHandle, &p);
        return p;
    }
    if (FParent == nullptr) {
        // A form without its window yet: inside the frame it will have.
        if (const auto* form = dynamic_cast<const TCustomForm*>(this)) {
            DWORD style = 0;
            DWORD ex = 0;
            TCustomForm::FrameStyle(form->BorderStyle(), form->BorderIcons(), style, ex);
            RECT frame{0, 0, 0, 0};
            AdjustWindowRectEx(&frame, style, FALSE, ex);
            // Growing an empty rectangle by the frame leaves left and top at zero or below, so
            // subtracting moves inwards: FLeft 100 and frame.left -4 give 104.
            return TPoint{FLeft - frame.left, FTop - frame.top};
        }
        return TPoint{FLeft, FTop};
    }
    const TPoint p = FParent->ClientOrigin();
    return TPoint{p.x + FLeft, p.y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const {
    const TPoint o = ClientOrigin();
    return TPoint{p.x + o.x, p.y + o.y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    const TPoint o = ClientOrigin();
    return TPoint{p.x - o.x, p.y - o.y};
}

void TControl::SetAlign(TAlign align) {
    if (align == FAlign) return;
    FAlign = align;
    RequestAlign();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    // Runs while FVisible still has its old value; the message after it finds the new one.
    VisibleChanging();
    FVisible = visible;
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
    RequestAlign();
}

// The loop checks each control below the topmost one. The topmost is checked last and must also
// have a window that the system shows, so a control without a form on screen is not showing.
bool TControl::Showing() const {
    const TControl* c = this;
    for (; c->FParent != nullptr; c = c->FParent)
        if (!c->FVisible) return false;
    const auto* top = dynamic_cast<const TWinControl*>(c);
    return c->FVisible && top != nullptr && top->HandleAllocated() && IsWindowVisible(top->FHandle);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::string& text) {
    // Cut before comparing, so setting the same overlong text twice sends CM_TEXTCHANGED only
    // once.
    std::string value = ShortString(text);
    if (value == FText) return;
    FText = std::move(value);
    Perform(CM_TEXTCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (value == FParentFont) return;
    // The flag goes up before the copy, since ParentFontChanged does nothing while it is off.
    // Turning it off keeps the present font.
    FParentFont = value;
    if (value) ParentFontChanged();
}

void TControl::SetColor(TColor color) {
    if (color != FColor) {
        FColor = color;
        Perform(CM_COLORCHANGED);
    }
    // Setting a colour makes it the control's own, even when it equals the present one. SetCtl3D
    // and SetShowHint treat their flags the same way.
    FParentColor = false;
}

void TControl::SetParentColor(bool value) {
    if (value == FParentColor) return;
    FParentColor = value;
    if (value) ParentColorChanged();
}

void TControl::SetCtl3D(bool value) {
    if (value != FCtl3D) {
        FCtl3D = value;
        Perform(CM_CTL3DCHANGED);
    }
    FParentCtl3D = false;
}

void TControl::SetParentCtl3D(bool value) {
    if (value == FParentCtl3D) return;
    FParentCtl3D = value;
    if (value) ParentCtl3DChanged();
}

void TControl::SetShowHint(bool value) {
    if (value != FShowHint) {
        FShowHint = value;
        Perform(CM_SHOWHINTCHANGED);
    }
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool value) {
    if (value == FParentShowHint) return;
    FParentShowHint = value;
    if (value) ParentShowHintChanged();
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == FCursor) return;
    FCursor = cursor;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetName(const std::string& name) {
    // Has to be decided before the name changes, since it compares the old name with the caption.
    // While the control or its owner is loading, the caption is left alone.
    const bool follow = FControlStyle.Contains(csSetCaption) && !Loading() && Name() == FText &&
                        (Owner() == nullptr || !Owner()->Loading());
    TComponent::SetName(name);
    if (follow) SetText(name);
}

void TControl::Invalidate() {
    if (FParent == nullptr || !FParent->HandleAllocated() || !FVisible) return;
    const TRect r = BoundsRect();
    // An opaque control covers its whole area, so erasing the background first would only flicker.
    InvalidateRect(FParent->FHandle, &r, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TControl::Update() {
    if (FParent != nullptr) FParent->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// The list is painted from first to last, so the end is the top. The order also determines the
// indexes of Controls().
void TControl::SetZOrder(bool topMost) {
    if (FParent == nullptr) return;
    auto& list = FParent->FControls;
    std::erase(list, this);
    list.insert(topMost ? list.end() : list.begin(), this);
    Invalidate();
}

void TControl::Click() {
    if (Assigned(OnClick)) OnClick(this);
}

void TControl::DblClick() {
    if (Assigned(OnDblClick)) OnDblClick(this);
}

// Calls WndProc directly rather than through the queue, so the handlers have finished on return.
// Result is 0 unless one of them sets it.
LRESULT TControl::Perform(UINT msg, WPARAM wp, LPARAM lp) {
    TMessage m{msg, wp, lp, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& m) {
    if (!FControlStyle.Contains(csDoubleClicks) &&
        (m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_MBUTTONDBLCLK))
        m.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    // The coordinates are signed: while the mouse is captured, it can be left of or above the
    // control.
    const int x = GET_X_LPARAM(m.LParam);
    const int y = GET_Y_LPARAM(m.LParam);
    const TShiftState shift = MouseShiftState(m.WParam);
    switch (m.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (FControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
            // Only a first press arms a click. The release that ends a double click therefore
            // fires no second OnClick.
            if (m.Msg == WM_LBUTTONDOWN && FControlStyle.Contains(csClickEvents))
                FControlState.Include(csClicked);
            if (m.Msg == WM_LBUTTONDBLCLK && FControlStyle.Contains(csClickEvents)) DblClick();
            MouseDown(mbLeft, m.Msg == WM_LBUTTONDBLCLK ? shift + ssDouble : shift, x, y);
            return;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            MouseDown(mbRight, m.Msg == WM_RBUTTONDBLCLK ? shift + ssDouble : shift, x, y);
            return;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            MouseDown(mbMiddle, m.Msg == WM_MBUTTONDBLCLK ? shift + ssDouble : shift, x, y);
            return;
        case WM_LBUTTONUP: {
            // The capture is given up before Click runs, so a handler that opens a window or
            // captures the mouse itself is not hindered.
            if (FControlStyle.Contains(csCaptureMouse) && GetCaptureControl() == this)
                SetCaptureControl(nullptr);
            const bool clicked = FControlState.Contains(csClicked);
            FControlState.Exclude(csClicked);
            if (clicked) {
                // Releasing outside the control cancels the click, though MouseUp still runs.
                const TRect r = ClientRect();
                if (PtInRect(&r, TPoint{x, y})) Click();  // may free us: nothing after it but MouseUp
            }
            MouseUp(mbLeft, shift, x, y);
            return;
        }
        case WM_RBUTTONUP:
            MouseUp(mbRight, shift, x, y);
            return;
        case WM_MBUTTONUP:
            MouseUp(mbMiddle, shift, x, y);
            return;
        case WM_MOUSEMOVE:
            MouseMove(shift, x, y);
            return;
        case CM_ENABLEDCHANGED:
        case CM_FONTCHANGED:
        case CM_COLORCHANGED:
        case CM_TEXTCHANGED:
        case CM_CTL3DCHANGED:
            Invalidate();
            return;
        case CM_VISIBLECHANGED:
            // Invalidate skips hidden controls, but the area it covered must repaint.
            if (FParent != nullptr && FParent->HandleAllocated()) {
                const TRect r = BoundsRect();
                InvalidateRect(FParent->FHandle, &r, TRUE);
            }
            return;
        case CM_PARENTFONTCHANGED:
            ParentFontChanged();
            return;
        case CM_PARENTCOLORCHANGED:
            ParentColorChanged();
            return;
        case CM_PARENTCTL3DCHANGED:
            ParentCtl3DChanged();
            return;
        case CM_PARENTSHOWHINTCHANGED:
            ParentShowHintChanged();
            return;
        case CM_HITTEST:
            // By default each point counts as part of the control; a derived class can handle the
            // message to answer otherwise.
            m.Result = 1;
            return;
        default:
            DefaultHandler(m);
            return;
    }
}

void TControl::DefaultHandler(TMessage& m) { (void)m; }

// Climbs to the topmost control and returns nullptr when that is not a form, as for a control not
// yet placed on one.
TCustomForm* TControl::GetParentForm() const {
    const TControl* c = this;
    while (c->FParent != nullptr) c = c->FParent;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// "Save|Saves the file" gives "Saves the file" here and "Save" from GetShortHint. Without a '|'
// both return the whole hint.
std::string TControl::GetLongHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string TControl::GetShortHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (Assigned(OnMouseDown)) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (Assigned(OnMouseMove)) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (Assigned(OnMouseUp)) OnMouseUp(this, button, shift, x, y);
}

void TControl::Changed() {}

void TControl::Loaded() {
    TComponent::Loaded();
    // The parent's properties were complete before ours were read; take them over again now
    // that the Parent... flags stand as the resource says.
    if (FParent != nullptr) {
        ParentCtl3DChanged();
        ParentColorChanged();
        ParentFontChanged();
        ParentShowHintChanged();
    }
}

void TControl::RequestAlign() {
    if (FParent != nullptr) FParent->AlignControl(this);
}

void TControl::SendCancelMode(TControl* sender) {
    if (TCustomForm* form = GetParentForm())
        form->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
}

void TControl::ChangeScale(int m, int d) {
    if (m == d) return;
    // Scales both edges and takes the difference, so that neighbours still touch. At 3 / 2, left 5
    // and width 5 become left 7 and width 15 - 7 = 8, ending where a neighbour at 10 now starts;
    // scaling the width alone would give 7 and leave a gap.
    SetBounds(MulDiv(FLeft, m, d), MulDiv(FTop, m, d), MulDiv(FLeft + FWidth, m, d) - MulDiv(FLeft, m, d),
              MulDiv(FTop + FHeight, m, d) - MulDiv(FTop, m, d));
    // A font that follows the parent is left out, as it takes its size from the parent's font.
    if (!FParentFont) {
        FFont.SetHeight(std::int16_t(MulDiv(FFont.Height(), m, d)));
        FParentFont = false;
    }
}

// Called by the font itself on a change. It counts as the control's own font from then on, unless
// ParentFontChanged, which also gets here through Assign, restores the flag.
void TControl::FontChanged(TObject*) {
    FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::ParentFontChanged() {
    if (!FParentFont || FParent == nullptr) return;
    FFont.Assign(FParent->FFont);
    FParentFont = true;  // Assign went through FontChanged, which turned it off
}

void TControl::ParentColorChanged() {
    if (!FParentColor || FParent == nullptr) return;
    SetColor(FParent->FColor);
    // SetColor has just cleared the flag; without this line the control would follow its parent
    // only once. The two methods below do the same for their flags.
    FParentColor = true;
}

void TControl::ParentCtl3DChanged() {
    if (!FParentCtl3D || FParent == nullptr) return;
    SetCtl3D(FParent->FCtl3D);
    FParentCtl3D = true;
}

void TControl::ParentShowHintChanged() {
    if (!FParentShowHint || FParent == nullptr) return;
    SetShowHint(FParent->FShowHint);
    FParentShowHint = true;
}

// TGraphicControl ------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    // Lets the canvas get a DC by itself when something draws outside a paint message.
    FCanvas->SetControl(this);
}

// Releases a DC the canvas may still hold and cuts its link to the control before the base class
// is torn down.
TGraphicControl::~TGraphicControl() { FCanvas->SetControl(nullptr); }

void TGraphicControl::WndProc(TMessage& m) {
    if (m.Msg == WM_PAINT && m.WParam != 0) {
        // The parent hands us its DC, moved to our origin and clipped to us.
        FCanvas->SetHandle(reinterpret_cast<HDC>(m.WParam));
        // The DC belongs to the parent and is valid only during this message, so the canvas must
        // let go of it even when Paint throws. The exception then travels on to the parent.
        try {
            Paint();
        } catch (...) {
            FCanvas->SetHandle(nullptr);
            throw;
        }
        FCanvas->SetHandle(nullptr);
        return;
    }
    TControl::WndProc(m);
}
