// src/vcl/WinControl.cpp
// TWinControl and TCustomControl: the window made when first needed, the window procedure that
// hands messages to the control, painting with the windowless children, mouse routing to them,
// the keyboard, tab order and focus.
#include <algorithm>
#include <iostream>

#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "win/peer/Peer.h"

namespace {

// Ties a control object to a Windows window and runs its life, messages, painting, focus and keys.
// CreateWindowEx carries the object's pointer to MainWndProc, which stores it in the window's user
// data and from then on passes messages to WndProc. WndProc sends mouse input to windowless
// children by position, and turns the other messages into painting, layout, key handling or
// notices to the children. A window is made after its parent's and destroyed after its children's.
// FHandle is null whenever no window exists, so methods check it before they call Windows.
constexpr const char* kWindowClass = "VclWindow";

// While windows are destroyed or made again, the Windows focus passes through the form on its
// own; that is no focus change between controls and must run no DoEnter or DoExit.
int gFocusQuiet = 0;
// A counter and not a flag, because the scopes nest: RecreateWnd holds one while
// DestroyWindowHandle opens another. The destructor also restores the count when an exception
// leaves the scope. Copying is barred since a copy would decrement without having incremented.
struct QuietFocus {
    QuietFocus() { ++gFocusQuiet; }
    ~QuietFocus() { --gFocusQuiet; }
    QuietFocus(const QuietFocus&) = delete;
    QuietFocus& operator=(const QuietFocus&) = delete;
};

// The character that a dialog key handled by the form also typed (Tab, Enter, Escape): the
// queue made it before we saw the key, and no control should receive it.
WPARAM gSwallowChar = 0;

// The range ends at the middle button's double click, so wheel messages fall outside it and take
// the default branch of WndProc.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

void EnsureWindowClass(WNDPROC proc) {
    WNDCLASS wc;
    // Without CS_DBLCLKS Windows would send a second button press in place of WM_LBUTTONDBLCLK,
    // which WndProc handles.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);  // FALSE once it is registered: nothing to do then
}

void ReportException(TObject* sender, const std::exception& error) {
    if (Application != nullptr)
        Application->HandleException(sender, error);
    else
        std::cerr << error.what() << '\n';
}

}  // namespace

void ForgetCaptureControl(const TWinControl* holder);  // Control.cpp

// Window procedure -----------------------------------------------------------------------------

LRESULT TWinControl::MainWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // Messages sent before WM_CREATE find no pointer in the user data and go to DefWindowProc
    // below. WM_CREATE brings the pointer that CreateWindowHandle passed as the last argument of
    // CreateWindowEx.
    if (control == nullptr && msg == WM_CREATE && lp != 0) {
        control = static_cast<TWinControl*>(reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams);
        if (control != nullptr) {
            SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(control));
            control->FHandle = window;  // so that WM_SIZE on creation finds the control complete
        }
    }
    if (control == nullptr) return DefWindowProc(window, msg, wp, lp);
    TMessage m{msg, wp, lp, 0};
    // Errors of handlers end at the message that raised them, as on the platform; a loop that
    // would wait with no input scripted is a test's failure and goes on up.
    try {
        control->WndProc(m);
    } catch (const win::peer::IdleWithoutInput&) {
        throw;
    } catch (const std::exception& error) {
        ReportException(control, error);
    }
    // Cuts both links once the handlers have seen WM_DESTROY, so later messages to the dying
    // window go to DefWindowProc. This also covers windows that Windows destroys without a call of
    // DestroyWindowHandle. FHandle is cleared only if it still names this window.
    if (msg == WM_DESTROY &&
        GetWindowLongPtr(window, GWLP_USERDATA) == reinterpret_cast<std::intptr_t>(control)) {
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        if (control->FHandle == window) control->FHandle = nullptr;
    }
    return m.Result;
}

TWinControl* TWinControl::FindControl(HWND window) {
    // User data means a control only in windows that run MainWndProc; in other windows it could
    // hold anything, so the window procedure is compared before the pointer is read.
    if (window == nullptr || !IsWindow(window) ||
        GetWindowLongPtr(window, GWLP_WNDPROC) != reinterpret_cast<std::intptr_t>(&TWinControl::MainWndProc))
        return nullptr;
    return reinterpret_cast<TWinControl*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

// Life -----------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { FBrush.SetColor(Color()); }

TWinControl::~TWinControl() {
    // The form lets go of this control while FParent still leads to it, then the children go, and
    // this window is destroyed last.
    Destroying();
    if (FParent != nullptr)
        if (TCustomForm* form = GetParentForm(); form != nullptr && form != this)
            form->DefocusControl(this, true);
    // Children go first, the last first, whoever owns them; each leaves its owner on its way.
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        // Removing before deleting clears the child's FParent, so its destructor skips its own
        // DefocusControl; RemoveControl has already done that. It also shortens FControls, which
        // lets the loop end.
        RemoveControl(child);
        delete child;
    }
    DestroyHandle();
}

HWND TWinControl::Handle() {
    if (FHandle == nullptr) {
        // Making the parent's window also makes those of its visible children, perhaps this one,
        // hence the second test of FHandle. A hidden control is passed over there and gets its
        // window from the CreateHandle call below.
        if (FParent != nullptr) FParent->Handle();
        if (FHandle == nullptr) CreateHandle();
    }
    return FHandle;
}

void TWinControl::CreateParams(TCreateParams& p) {
    p = TCreateParams{};
    p.Caption = Text();
    p.X = Left();
    p.Y = Top();
    p.Width = Width();
    p.Height = Height();
    if (FParent != nullptr) {
        p.Style = WS_CHILD | WS_CLIPSIBLINGS;
        // Reads the field and not Handle(), so no parent window is made here; CreateWnd rejects
        // the null that can result.
        p.WndParent = FParent->FHandle;
        if (Visible()) p.Style |= WS_VISIBLE;
    } else {
        // A window without a parent starts without WS_VISIBLE, even if Visible() is true.
        // UpdateShowing and RecreateWnd show it with ShowWindow afterwards.
        p.Style = WS_POPUP;
    }
    if (!Enabled()) p.Style |= WS_DISABLED;
    if (FTabStop) p.Style |= WS_TABSTOP;
    p.ClassStyle = CS_DBLCLKS;
}

void TWinControl::CreateWnd() {
    CreateParams(FCreateParams);
    if (FParent != nullptr && FCreateParams.WndParent == nullptr)
        throw EInvalidOperation(std::string("control ") + Name() + " has a parent without a window");
    CreateWindowHandle(FCreateParams);
    if (FHandle == nullptr) throw EInvalidOperation(std::string("Error creating window for ") + Name());
}

void TWinControl::CreateWindowHandle(const TCreateParams& p) {
    EnsureWindowClass(&TWinControl::MainWndProc);
    // The trailing this is what MainWndProc picks up in WM_CREATE. FHandle is therefore set before
    // this call returns, and handlers that run during creation can already use it.
    const HWND window = CreateWindowEx(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X,
                                       p.Y, p.Width, p.Height, p.WndParent, nullptr, HInstance, this);
    if (window != nullptr) FHandle = window;
}

void TWinControl::CreateHandle() {
    if (FHandle != nullptr) return;
    CreateWnd();
    // The window may have gone again while it was being set up (a handler freed it).
    if (FHandle == nullptr) return;
    // Children follow because each needs this window as its parent. Hidden ones wait until
    // UpdateShowing or Handle() asks for them. The loop runs over a copy, since handlers called
    // during creation may change FControls.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->Visible() && !w->HandleAllocated())
            w->CreateHandle();
}

void TWinControl::DestroyHandle() {
    if (FHandle == nullptr) return;
    // Destroying this window would take the child windows with it, but going through each child
    // first lets it release its own device contexts in DestroyWindowHandle.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }  // the text stays in the control

void TWinControl::DestroyWindowHandle() {
    if (FHandle == nullptr) return;
    const HWND window = FHandle;
    FreeDeviceContexts(window);
    // DestroyWindow sends its messages before it returns, and Windows may move the focus
    // meanwhile; the scope keeps WM_SETFOCUS from reaching the form.
    QuietFocus quiet;
    DestroyWindow(window);
    FHandle = nullptr;
}

void TWinControl::RecreateWnd() {
    if (FHandle == nullptr) return;
    // Must be read before the window goes, since Focused() compares against FHandle.
    const bool hadFocus = Focused();
    QuietFocus quiet;
    DestroyHandle();
    // A child needs a visible state and a parent that has a window; otherwise it stays without one
    // until UpdateShowing or Handle() makes it.
    const bool wanted = FParent != nullptr ? FParent->HandleAllocated() && Visible() : Visible();
    if (!wanted) return;
    CreateHandle();
    if (FParent == nullptr && FHandle != nullptr) ShowWindow(FHandle, SW_SHOWNA);
    // Still within the quiet scope, so the control gets the Windows focus back without the form
    // treating it as a change of control.
    if (hadFocus && FHandle != nullptr) ::SetFocus(FHandle);
}

void TWinControl::UpdateShowing() {
    if (FHandle == nullptr) {
        // A child whose parent has no window is left alone; the parent's CreateHandle will make it
        // later.
        if (Visible() && (FParent == nullptr || FParent->HandleAllocated())) CreateHandle();
        if (FHandle == nullptr) return;
        if (FParent != nullptr) return;  // a child window is made visible already
    }
    if (Visible()) {
        ShowWindow(FHandle, SW_SHOWNA);
    } else {
        if (FParent != nullptr)
            if (TCustomForm* form = GetParentForm()) form->DefocusControl(this, false);
        ShowWindow(FHandle, SW_HIDE);
    }
}

// Children -------------------------------------------------------------------------------------

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
    return FControls[std::size_t(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
    while (control != nullptr && control != this) control = control->Parent();
    return control != nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled) const {
    // The position is in this control's client coordinates, the same system as the children's
    // bounds. Both searches run from the back because PaintControls draws from the front, so the
    // last child added lies on top.
    auto hit = [&](const TControl* c) {
        const TRect r = c->BoundsRect();
        return c->Visible() && (allowDisabled || c->Enabled()) && PtInRect(&r, pos);
    };
    // Windows lie above every windowless control of the same parent.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (dynamic_cast<const TWinControl*>(*it) != nullptr && hit(*it)) return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (dynamic_cast<const TWinControl*>(*it) == nullptr && hit(*it)) return *it;
    return nullptr;
}

void TWinControl::InsertControl(TControl* control) {
    // Only a control already here is turned away. One that still has another parent is not taken
    // out of that parent's lists, so the caller must do that first.
    if (control == nullptr || control->FParent == this) return;
    FControls.push_back(control);
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed != nullptr) FTabList.push_back(windowed);
    // Set before the notices below, whose handlers may need the new parent to take over its
    // colour, font, hint and 3D settings.
    control->FParent = this;
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
    control->Perform(CM_PARENTCTL3DCHANGED);
    if (windowed != nullptr) {
        // Without a window here nothing is made yet; CreateHandle picks up the visible children
        // when this window comes.
        if (HandleAllocated()) windowed->UpdateShowing();
    } else {
        control->Invalidate();
    }
    AlignControl(control);
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end()) return;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        // Focus and window go while the control is still listed and has its parent. In the other
        // branch Invalidate also needs FParent, as a windowless control is drawn in its parent's
        // window.
        if (TCustomForm* form = GetParentForm()) form->DefocusControl(windowed, true);
        windowed->DestroyHandle();
        std::erase(FTabList, windowed);
    } else {
        control->Invalidate();
    }
    // Searched again because the calls above can run handlers that change FControls, which would
    // make the earlier iterator invalid.
    FControls.erase(std::find(FControls.begin(), FControls.end(), control));
    control->FParent = nullptr;
    Realign();
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    // The window cannot follow to another parent's window; a new one is made there when needed.
    if (HandleAllocated()) DestroyHandle();
    TControl::SetParent(parent);
}

void TWinControl::ShowControl(TControl* control) {
    if (control != nullptr) control->SetVisible(true);
}

// Bounds ---------------------------------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    // The fields are stored before SetWindowPos, which sends WM_SIZE and WM_MOVE before it
    // returns. Their handlers realign the children, who must find the new size.
    FLeft = std::int16_t(left);
    FTop = std::int16_t(top);
    FWidth = std::int16_t(width);
    FHeight = std::int16_t(height);
    if (HandleAllocated())
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RequestAlign();
}

TRect TWinControl::ClientRect() const {
    if (FHandle == nullptr) return TControl::ClientRect();
    TRect r;
    GetClientRect(FHandle, &r);
    return r;
}

void TWinControl::UpdateBounds() {
    if (FHandle == nullptr) return;
    TRect r;
    GetWindowRect(FHandle, &r);
    // GetWindowRect answers in screen coordinates, while a child's Left and Top count from its
    // parent's client area. With the parent's client origin at 100 and the window at 130, Left
    // becomes 30. The fields are written directly, since SetBounds would move the window again.
    if (FParent != nullptr && FParent->HandleAllocated()) {
        TPoint origin{0, 0};
        ::ClientToScreen(FParent->FHandle, &origin);
        OffsetRect(&r, -origin.x, -origin.y);
    }
    FLeft = std::int16_t(r.left);
    FTop = std::int16_t(r.top);
    FWidth = std::int16_t(r.right - r.left);
    FHeight = std::int16_t(r.bottom - r.top);
}

void TWinControl::ScaleBy(int m, int d) {
    if (m == d || d == 0) return;
    // Scales the children but not this control; ChangeScale does both. Alignment is held off so
    // that no child is realigned between two others being scaled.
    DisableAlign();
    for (TControl* c : std::vector<TControl*>(FControls)) c->ChangeScale(m, d);
    EnableAlign();
}

void TWinControl::ChangeScale(int m, int d) {
    DisableAlign();
    TControl::ChangeScale(m, d);
    for (TControl* c : std::vector<TControl*>(FControls)) c->ChangeScale(m, d);
    EnableAlign();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Tab orders read from the resource: a control may name a place taken only later.
    std::stable_sort(FTabList.begin(), FTabList.end(), [](const TWinControl* a, const TWinControl* b) {
        // A control with no order read counts as 0x7FFF and goes to the end, where the stable sort
        // keeps insertion order. Orders 2, none, 0 for A, B, C give C, A, B.
        const int ka = a->FPendingTabOrder < 0 ? 0x7FFF : a->FPendingTabOrder;
        const int kb = b->FPendingTabOrder < 0 ? 0x7FFF : b->FPendingTabOrder;
        return ka < kb;
    });
    // From here on the place in FTabList alone is the tab order.
    for (TWinControl* c : FTabList) c->FPendingTabOrder = -1;
}

// Painting -------------------------------------------------------------------------------------

void TWinControl::Invalidate() {
    if (FHandle != nullptr) InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update() {
    if (FHandle != nullptr) UpdateWindow(FHandle);
}

// The plain version leaves the drawing to the default window procedure; TCustomControl calls Paint
// instead.
void TWinControl::PaintWindow(HDC dc) {
    TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    DefaultHandler(m);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
    auto it = FControls.begin();
    // Drawing starts at the given child and goes on to those above it; if it is not in the list,
    // nothing is drawn.
    if (first != nullptr) it = std::find(FControls.begin(), FControls.end(), first);
    TRect clip;
    GetClipBox(dc, &clip);
    for (; it != FControls.end(); ++it) {
        TControl* c = *it;
        if (dynamic_cast<TWinControl*>(c) != nullptr || !c->Visible()) continue;
        const TRect bounds = c->BoundsRect();
        TRect overlap;
        if (!IntersectRect(&overlap, &bounds, &clip)) continue;
        // Each child draws as if its top left corner were 0, 0 and cannot draw past its bounds.
        // The state is restored on both ways out, or the next child would be shifted by this one's
        // position.
        const int saved = SaveDC(dc);
        OffsetViewportOrgEx(dc, c->Left(), c->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        try {
            c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
    }
}

void TWinControl::PaintHandler(TMessage& m) {
    // A device context in WParam comes from the caller, who also releases it, so BeginPaint and
    // EndPaint are left out.
    if (m.WParam != 0) {
        const HDC dc = reinterpret_cast<HDC>(m.WParam);
        PaintWindow(dc);
        PaintControls(dc, nullptr);
        return;
    }
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(FHandle, &ps);
    if (dc == nullptr) return;
    // Kept because a paint handler may destroy or remake the window, changing FHandle, while
    // EndPaint must get the window that BeginPaint had.
    const HWND window = FHandle;
    try {
        PaintWindow(dc);
        PaintControls(dc, nullptr);
    } catch (...) {
        EndPaint(window, &ps);
        throw;
    }
    EndPaint(window, &ps);
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
    const int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, x, y, nullptr);
    IntersectClipRect(dc, 0, 0, Width(), Height());
    // No WM_ERASEBKGND arrives for a foreign device context, so the background is filled here.
    if (!FControlStyle.Contains(csOpaque)) {
        const TRect r = ClientRect();
        FillRect(dc, &r, FBrush.Handle());
    }
    PaintWindow(dc);
    PaintControls(dc, nullptr);
    // PaintControls skips windowed children, so they are drawn here, last and thus on top. Offsets
    // add up through the recursion: a child at 5 in a control painted at 10 lands at 15.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->Visible())
            w->PaintTo(dc, w->Left(), w->Top());
    RestoreDC(dc, saved);
}

// Tab order and focus --------------------------------------------------------------------------

std::int16_t TWinControl::TabOrder() const {
    if (FParent == nullptr) return -1;
    // While loading, siblings may still be missing, so the order that was read is reported and not
    // the present place.
    if (Loading() && FPendingTabOrder >= 0) return FPendingTabOrder;
    const auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? std::int16_t(-1) : std::int16_t(it - list.begin());
}

void TWinControl::SetTabOrder(std::int16_t order) {
    if (Loading()) FPendingTabOrder = order;
    if (FParent == nullptr) return;
    auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The control is already out of the list, so order is its final place. From A, B, C, giving A
    // order 1 yields B, A, C; 9 is clamped to 2 and yields B, C, A, as does a negative order.
    const auto place = std::clamp<int>(order < 0 ? int(list.size()) : order, 0, int(list.size()));
    list.insert(list.begin() + place, this);
}

void TWinControl::SetTabStop(bool value) {
    if (value == FTabStop) return;
    FTabStop = value;
    Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
    // Each control comes just before its own descendants, so tabbing goes through a container's
    // contents before its next sibling.
    for (TWinControl* c : FTabList) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = int(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    // When current is not in the list, the start is chosen so that the first step lands on the
    // first entry going forward, or the last going back.
    const int start = found != list.end() ? int(found - list.begin()) : goForward ? count - 1 : 0;
    int i = start;
    do {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = list[std::size_t(i)];
        if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // With tab stops checked, controls at any depth qualify; without, only direct children do.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

bool TWinControl::CanFocus() const {
    const TCustomForm* form = GetParentForm();
    if (form == nullptr) return false;
    // One hidden or disabled ancestor is enough to refuse. The walk stops before the form, whose
    // own state is not checked.
    for (const TControl* c = this; c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const { return FHandle != nullptr && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
    if (TCustomForm* form = GetParentForm())
        form->FocusControl(this);
    else if (Visible() && Enabled())
        ::SetFocus(Handle());
}

void TWinControl::DoEnter() {
    if (Assigned(OnEnter)) OnEnter(this);
}

void TWinControl::DoExit() {
    if (Assigned(OnExit)) OnExit(this);
}

// Keyboard -------------------------------------------------------------------------------------

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (Assigned(OnKeyDown)) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (Assigned(OnKeyUp)) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
    if (Assigned(OnKeyPress)) OnKeyPress(this, key);
}

bool TWinControl::DoKeyDown(TMessage& m) {
    WORD key = WORD(m.WParam);
    const TShiftState shift = KeyboardShiftState();
    TCustomForm* form = GetParentForm();
    if (form != nullptr && form != this && form->KeyPreview()) {
        static_cast<TWinControl*>(form)->KeyDown(key, shift);
        // The form's handler gets the key by reference and drops it by setting it to 0; this
        // control then never sees it.
        if (key == 0) return false;
    }
    if (form != nullptr && m.Msg == WM_KEYDOWN && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) &&
        !WantsKey(key)) {
        // The character of the key is in the queue already, addressed to this window. It is
        // marked before the form acts, since the focus change may open a dialog whose loop
        // takes that character first.
        gSwallowChar = key == VK_TAB ? 9 : key == VK_RETURN ? 13 : 27;
        // If the form takes the key, the mark stays for the WM_CHAR still to come. If not, it is
        // cleared below and the character is delivered as usual.
        if (form->Perform(CM_DIALOGKEY, key, m.LParam) != 0) return false;
        gSwallowChar = 0;
    }
    KeyDown(key, shift);
    // Hands a key changed by a handler on to DefaultWndProc, which WndProc calls for the system
    // key messages.
    m.WParam = key;
    return true;
}

bool TWinControl::DoKeyPress(TMessage& m) {
    char32_t ch = char32_t(m.WParam);
    TCustomForm* form = GetParentForm();
    if (form != nullptr && form != this && form->KeyPreview()) {
        static_cast<TWinControl*>(form)->KeyPress(ch);
        if (ch == 0) return false;
    }
    KeyPress(ch);
    m.WParam = ch;
    return true;
}

bool TWinControl::DoKeyUp(TMessage& m) {
    WORD key = WORD(m.WParam);
    const TShiftState shift = KeyboardShiftState();
    TCustomForm* form = GetParentForm();
    if (form != nullptr && form != this && form->KeyPreview()) {
        static_cast<TWinControl*>(form)->KeyUp(key, shift);
        if (key == 0) return false;
    }
    KeyUp(key, shift);
    m.WParam = key;
    return true;
}

// Messages -------------------------------------------------------------------------------------

void TWinControl::DefaultWndProc(TMessage& m) {
    if (FHandle != nullptr) m.Result = DefWindowProc(FHandle, m.Msg, m.WParam, m.LParam);
}

void TWinControl::DefaultHandler(TMessage& m) {
    // Messages from CM_BASE upward are the library's own and mean nothing to DefWindowProc.
    if (m.Msg < CM_BASE) DefaultWndProc(m);
}

void TWinControl::WndProc(TMessage& m) {
    if (IsMouseMessage(m.Msg)) {
        // To the windowless child that holds the mouse, or the one under it.
        TControl* target = nullptr;
        // During capture the position is ignored, so a windowless child keeps getting the mouse
        // after the pointer leaves it. If this control is the holder itself, target stays null and
        // it handles the message.
        if (FHandle != nullptr && GetCapture() == FHandle) {
            if (TControl* holder = GetCaptureControl(); holder != this) target = holder;
        } else {
            TControl* c = ControlAtPos(TPoint{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}, false);
            if (c != nullptr && dynamic_cast<TWinControl*>(c) == nullptr) target = c;
        }
        if (target != nullptr) {
            // The child expects positions from its own corner: the mouse at 50, 30 over a child at
            // 40, 20 arrives as 10, 10. During capture they can be negative.
            m.Result = target->Perform(
                m.Msg, m.WParam,
                MAKELPARAM(GET_X_LPARAM(m.LParam) - target->Left(), GET_Y_LPARAM(m.LParam) - target->Top()));
            return;
        }
        // The focus moves before the click is handled, so the mouse handlers run with this control
        // already focused.
        if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && FTabStop && !Focused() && CanFocus()) {
            const HWND window = FHandle;
            SetFocus();
            if (!IsWindow(window) || FindControl(window) != this) return;  // the focus change freed us
        }
        TControl::WndProc(m);
        return;
    }
    switch (m.Msg) {
        case WM_PAINT:
            PaintHandler(m);
            return;
        case WM_ERASEBKGND:
            if (!FControlStyle.Contains(csOpaque)) {
                TRect r;
                GetClipBox(reinterpret_cast<HDC>(m.WParam), &r);
                FillRect(reinterpret_cast<HDC>(m.WParam), &r, FBrush.Handle());
            }
            // Nonzero tells Windows the background is dealt with, also for opaque controls, which
            // cover it themselves.
            m.Result = 1;
            return;
        case WM_SIZE:
            // The stored size must be current before the children are aligned to it.
            UpdateBounds();
            Realign();
            return;
        case WM_MOVE:
            UpdateBounds();
            return;
        case WM_SETFOCUS:
            if (gFocusQuiet == 0)
                if (TCustomForm* form = GetParentForm()) form->SetFocusedControl(this);
            return;
        case WM_KILLFOCUS:
            // Losing the Windows focus does nothing here; DoExit is reached through CM_EXIT.
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // A mark left by an earlier key must not swallow the character of this one.
            gSwallowChar = 0;
            // Only the system variant goes on to Windows, which needs it for keys such as Alt+F4.
            if (!DoKeyDown(m) || m.Msg == WM_KEYDOWN) return;
            DefaultWndProc(m);
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (!DoKeyUp(m) || m.Msg == WM_KEYUP) return;
            DefaultWndProc(m);
            return;
        case WM_CHAR:
            if (gSwallowChar != 0 && m.WParam == gSwallowChar) {
                gSwallowChar = 0;
                return;
            }
            DoKeyPress(m);
            return;
        case WM_SYSCHAR:
            if (TCustomForm* form = GetParentForm())
                if (form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) return;
            DefaultWndProc(m);
            return;
        case WM_SETCURSOR: {
            // A cursor set for the whole screen wins, then that of the windowless child under the
            // pointer, even a disabled one, then this control's own. The message carries no
            // position, so the pointer is asked for it.
            TCursor cursor = Screen != nullptr ? Screen->Cursor() : crDefault;
            if (cursor == crDefault) {
                TPoint p;
                GetCursorPos(&p);
                TControl* c = ControlAtPos(ScreenToClient(p), true);
                cursor = c != nullptr && dynamic_cast<TWinControl*>(c) == nullptr ? c->Cursor() : Cursor();
            }
            ::SetCursor(CursorHandle(cursor));
            m.Result = TRUE;
            return;
        }
        case WM_CAPTURECHANGED:
            // LParam names the window that gains the capture; if it is this one, the holder stays.
            if (reinterpret_cast<HWND>(m.LParam) != FHandle) ForgetCaptureControl(this);
            return;
        case WM_CLOSE:
            DefaultWndProc(m);
            return;
        case CM_ENTER:
            DoEnter();
            return;
        case CM_EXIT:
            DoExit();
            return;
        case CM_ENABLEDCHANGED:
            if (!Enabled() && FParent != nullptr)
                if (TCustomForm* form = GetParentForm()) form->DefocusControl(this, false);
            if (FHandle != nullptr) EnableWindow(FHandle, Enabled() ? TRUE : FALSE);
            Invalidate();
            return;
        case CM_VISIBLECHANGED:
            UpdateShowing();
            return;
        case CM_TEXTCHANGED:
            if (FHandle != nullptr) SetWindowText(FHandle, Text().c_str());
            Invalidate();
            return;
        case CM_COLORCHANGED:
            // The brush is updated before repainting, as WM_ERASEBKGND fills with it. The children
            // are told through a copy of the list, since their handlers may change it.
            FBrush.SetColor(Color());
            Invalidate();
            for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTCOLORCHANGED);
            return;
        case CM_FONTCHANGED:
            Invalidate();
            for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTFONTCHANGED);
            return;
        case CM_CTL3DCHANGED:
            Invalidate();
            for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTCTL3DCHANGED);
            return;
        case CM_SHOWHINTCHANGED:
            for (TControl* c : std::vector<TControl*>(FControls)) c->Perform(CM_PARENTSHOWHINTCHANGED);
            return;
        case CM_DIALOGKEY:
        case CM_DIALOGCHAR:
            // Asks the children in turn, until one takes it.
            for (TControl* c : std::vector<TControl*>(FControls)) {
                // Hidden children and all they contain are passed over. A windowed child that
                // leaves the message to this method asks its own children the same way.
                if (!c->Visible()) continue;
                m.Result = c->Perform(m.Msg, m.WParam, m.LParam);
                if (m.Result != 0) return;
            }
            return;
        default:
            TControl::WndProc(m);
            return;
    }
}

// TCustomControl -------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    FCanvas->SetControl(this);
}

// Breaks the canvas's link to the control before the canvas member itself is destroyed.
TCustomControl::~TCustomControl() { FCanvas->SetControl(nullptr); }

void TCustomControl::PaintWindow(HDC dc) {
    // The canvas borrows the device context only while Paint runs. It is taken away again on both
    // ways out, because the context is no longer valid once PaintHandler has called EndPaint.
    FCanvas->SetHandle(dc);
    try {
        Paint();
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        throw;
    }
    FCanvas->SetHandle(nullptr);
}
