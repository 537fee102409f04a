// src/vcl/Form.cpp
// TCustomForm: a top-level window with a frame, the focus among its controls, showing, closing,
// the modal loop, and reading itself from a form resource.
#include <algorithm>

#include "vcl/Forms.h"
#include "vcl/stream/TextFormReader.h"
#include "win/peer/Peer.h"

namespace {

// Takes a form from construction to release: its frame, its focus, showing, closing, modal loops
// and reading from a resource. CM_VISIBLECHANGED leads to ShowingChanged, which makes the window,
// fires OnShow and only then puts it on the screen. Focus has two parts: FActiveControl is the
// control chosen, while FFocusedControl marks how far the exit and enter notifications have come.
// Close asks OnCloseQuery and OnClose, but on a modal form it only sets a result that the loop in
// ShowModal acts on. Freeing goes through a posted message, so handlers still running can return
// to a live form.
int MulDiv(int value, int m, int d) { return d == 0 ? value : int((std::int64_t(value) * m) / d); }

// The height of a line of text in `font` on the screen, as a form stores it in TextHeight.
int MeasureTextHeight(const TFont& font) {
    HDC dc = GetDC(nullptr);
    // With a result of 0, ReadFormResource keeps the stored text height and does not scale by
    // text.
    if (dc == nullptr) return 0;
    HGDIOBJ old = SelectObject(dc, font.Handle());
    const SIZE size = GetTextExtent(dc, "0");
    // The old font goes back before the DC is released, so the DC never keeps a font that its
    // owner may delete.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cy;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TControlCanvas>()) {
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    FCanvas->SetControl(this);
    // ShowModal walks this list to find the windows it has to disable; the destructor takes the
    // form out again.
    if (Screen != nullptr) Screen->FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
    Destroying();
    if (Assigned(OnDestroy)) {
        // An exception that left a destructor would end the program, so a failing OnDestroy is
        // reported here and the rest of the cleanup still runs.
        try {
            OnDestroy(this);
        } catch (const std::exception& error) {
            if (Application != nullptr) Application->HandleException(this, error);
        }
    }
    if (Screen != nullptr) {
        std::erase(Screen->FForms, this);
        if (Screen->FActiveForm == this) {
            Screen->FActiveForm = nullptr;
            Screen->FActiveControl = nullptr;
        }
    }
    if (Application != nullptr && Application->MainForm() == this) {
        Application->SetMainForm(nullptr);
        // Nothing is left that could close the program: its loop ends.
        if (!Application->DestroyingNow()) Application->Terminate();
    }
    FActiveControl = nullptr;
    FFocusedControl = nullptr;
    FCanvas->SetControl(nullptr);
}

// Frame ----------------------------------------------------------------------------------------

void TCustomForm::FrameStyle(TFormBorderStyle style, TBorderIcons icons, DWORD& windowStyle, DWORD& exStyle) {
    exStyle = 0;
    // The caller's values are overwritten, not added to. bsNone returns early, so its icons have
    // no effect. For example, bsDialog with all three icons gives WS_CAPTION and WS_SYSMENU with
    // WS_EX_DLGMODALFRAME, because the minimize and maximize boxes go only with bsSingle and
    // bsSizeable.
    switch (style) {
        case bsNone:
            windowStyle = WS_POPUP;
            return;
        case bsSingle:
            windowStyle = WS_CAPTION;
            break;  // a 1-pixel frame
        case bsSizeable:
            windowStyle = WS_CAPTION | WS_THICKFRAME;
            break;
        case bsDialog:
            windowStyle = WS_CAPTION;
            exStyle = WS_EX_DLGMODALFRAME;
            break;
        case bsToolWindow:
            windowStyle = WS_CAPTION;
            exStyle = WS_EX_TOOLWINDOW;
            break;
    }
    if (icons.Contains(biSystemMenu)) windowStyle |= WS_SYSMENU;
    if (style == bsSingle || style == bsSizeable) {
        if (icons.Contains(biMinimize)) windowStyle |= WS_MINIMIZEBOX;
        if (icons.Contains(biMaximize)) windowStyle |= WS_MAXIMIZEBOX;
    }
}

void TCustomForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    // A form placed inside another control keeps the parameters of the base class; the frame is
    // for top-level forms only.
    if (Parent() != nullptr) return;
    DWORD style = 0;
    DWORD ex = 0;
    FrameStyle(FBorderStyle, FBorderIcons, style, ex);
    p.Style = style | WS_CLIPCHILDREN;  // shown by ShowWindow, never on creation
    if (!Enabled()) p.Style |= WS_DISABLED;
    p.ExStyle = ex;
    // A dialog belongs to the window it was opened from, so the window manager keeps it above.
    p.WndParent = FBorderStyle == bsDialog ? GetActiveWindow() : nullptr;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    // Sent from CreateWnd so that a window made again by RecreateWnd gets the icon too. The
    // application keeps ownership of the handle.
    if (Parent() == nullptr && Application != nullptr && Application->Icon() != nullptr)
        SendMessage(Handle(), WM_SETICON, 0, reinterpret_cast<LPARAM>(Application->Icon()));
}

TRect TCustomForm::ClientRect() const {
    if (HandleAllocated() || Parent() != nullptr) return TWinControl::ClientRect();
    DWORD style = 0;
    DWORD ex = 0;
    FrameStyle(FBorderStyle, FBorderIcons, style, ex);
    // Adjusting an empty rectangle yields the frame alone, with left and top negative. If it came
    // back as -3, -22, 3, 3, a form of 320 by 240 would have a client area of 314 by 215. A form
    // smaller than its frame gives 0, not a negative size.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, ex);
    return TRect{0, 0, std::max<LONG>(0, Width() - (frame.right - frame.left)),
                 std::max<LONG>(0, Height() - (frame.bottom - frame.top))};
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    // CreateParams reads the border style only when a window is made, so a change needs a new
    // window.
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    if (icons == FBorderIcons) return;
    FBorderIcons = icons;
    RecreateWnd();
}

void TCustomForm::SetPosition(TPosition position) { FPosition = position; }

// Focus ----------------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == FActiveControl) return;
    // Null is accepted and clears the choice. While loading, CanFocus is not asked, since a
    // control may not be ready for the focus until the whole form is read.
    if (control != nullptr &&
        (control == this || control->GetParentForm() != this || (!Loading() && !control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = control;
    // On an inactive form the choice is only remembered; WM_ACTIVATE applies it later.
    if (!Loading() && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
    if (control != nullptr && control != this && (control->GetParentForm() != this || !control->CanFocus()))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // Naming the form itself is allowed here, unlike in SetActiveControl, and is stored as null,
    // which SetWindowFocus takes to mean the form's own window.
    FActiveControl = control == this ? nullptr : control;
    if (FActive)
        SetWindowFocus();
    else if (HandleAllocated() && IsWindowVisible(Handle()) && IsWindowEnabled(Handle()))
        SetActiveWindow(Handle());  // the activation puts the focus on the active control
}

void TCustomForm::SetWindowFocus() {
    if (!HandleAllocated()) return;
    HWND target = Handle();
    // A control that was disabled or hidden since it was chosen is passed over, and the form's
    // window takes the focus instead.
    if (FActiveControl != nullptr && FActiveControl->CanFocus()) target = FActiveControl->Handle();
    if (GetFocus() != target) ::SetFocus(target);
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
    if (control == nullptr) control = this;
    // Each call takes a new number. When a handler below moves the focus again, FFocusCount no
    // longer matches, and this call returns false without sending more notifications.
    const int count = ++FFocusCount;
    FActiveControl = control != this ? control : nullptr;
    if (Screen != nullptr) {
        Screen->FActiveControl = control;
        Screen->FActiveForm = this;
    }
    if (FFocusedControl == nullptr) FFocusedControl = this;
    // Out of the controls that lose the focus chain, then into those that gain it. A handler
    // that moves the focus again (or opens a dialog that does) ends this walk; the newer one
    // finishes the job from where this one stood.
    while (FFocusedControl != nullptr && !FFocusedControl->ContainsControl(control)) {
        TWinControl* leaving = FFocusedControl;
        // The mark moves to the parent before CM_EXIT is sent, so a nested call from the handler
        // starts at the right place and does not send the same exit twice.
        FFocusedControl = leaving->Parent();
        leaving->Perform(CM_EXIT);
        if (count != FFocusCount) return false;
    }
    while (FFocusedControl != nullptr && FFocusedControl != control) {
        // Climbs from the target to the child just below the mark, so outer controls are entered
        // before inner ones. Moving from an edit in panel A to an edit in panel B sends exit to
        // the first edit and panel A, then enter to panel B and the second edit.
        TWinControl* entering = control;
        while (entering->Parent() != FFocusedControl) entering = entering->Parent();
        FFocusedControl = entering;
        entering->Perform(CM_ENTER);
        if (count != FFocusCount) return false;
    }
    return true;
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    if (control == nullptr || control == this) return;
    // The mark steps out to the parent without CM_EXIT, as a control that is going away must not
    // stay referenced.
    if (removing && FFocusedControl != nullptr && control->ContainsControl(FFocusedControl))
        FFocusedControl = control->Parent();
    if (Screen != nullptr && Screen->FActiveControl != nullptr &&
        control->ContainsControl(Screen->FActiveControl))
        Screen->FActiveControl = nullptr;
    if (FActiveControl != nullptr && control->ContainsControl(FActiveControl)) {
        FActiveControl = nullptr;
        // FActiveControl is null by now, so this puts the focus on the form's own window.
        if (FActive && !Loading() && !DestroyingNow()) SetWindowFocus();
    }
}

// Showing and closing ----------------------------------------------------------------------------

void TCustomForm::Show() {
    SetVisible(true);
    // Brings a form that is already on the screen to the top, without moving or resizing it.
    if (HandleAllocated() && IsWindowVisible(Handle()))
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TCustomForm::ShowingChanged() {
    if (Loading()) return;  // a stored Visible = True shows the form once it is read
    if (Parent() != nullptr) {
        UpdateShowing();
        return;
    }
    if (Visible()) {
        // Runs at each showing, so a form the user has moved is centred again. A form 320 wide on
        // a screen 1024 wide gets a left edge of 352.
        if (FPosition == poScreenCenter && Screen != nullptr)
            SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
        Handle();  // the window and those of every visible control on it
        DoShow();
        if (!Visible() || !HandleAllocated()) return;  // OnShow hid the form again
        ShowWindow(Handle(), SW_SHOW);
    } else if (HandleAllocated() && IsWindowVisible(Handle())) {
        DoHide();
        // OnHide may have destroyed the window, so the handle is checked again.
        if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    }
}

void TCustomForm::Close() {
    // No events fire here: the loop in ShowModal sees the result and calls CloseModal, which asks
    // the handlers once.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    bool canClose = true;
    if (Assigned(OnCloseQuery)) OnCloseQuery(this, canClose);
    if (!canClose) return;
    TCloseAction action = caHide;
    if (Assigned(OnClose)) OnClose(this, action);
    if (action == caNone) return;
    // Any action but caNone on the main form ends the program, whatever the handler chose.
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
        case caHide:
            Hide();
            break;
        case caMinimize:
            FWindowState = wsMinimized;
            break;
        case caFree:
            Release();
            break;
        case caNone:
            break;
    }
}

// Posted rather than deleted at once, because the caller is often an event handler of this very
// form.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CloseModal() {
    bool canClose = true;
    if (Assigned(OnCloseQuery)) OnCloseQuery(this, canClose);
    if (!canClose) {
        // Going back to mrNone keeps the loop in ShowModal running, so the form stays open.
        FModalResult = mrNone;
        return;
    }
    TCloseAction action = caHide;
    if (Assigned(OnClose)) OnClose(this, action);
    // With caFree the posted message is normally handled after ShowModal has returned, when FModal
    // is false and the form can be deleted.
    if (action == caNone)
        FModalResult = mrNone;
    else if (action == caFree)
        Release();
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    if (Application == nullptr) throw EInvalidOperation("ShowModal needs the application object");
    // A control holding the mouse capture would go on receiving mouse messages although its form
    // is about to be disabled.
    if (GetCapture() != nullptr) ReleaseCapture();
    Application->CancelHint();

    // Whatever way the loop ends (a result, the application ending, an error), the other forms
    // take input again and the one that was active gets the focus back.
    struct Restore {
        TCustomForm& form;
        // Taken when the guard is constructed, before any window is disabled and before this form
        // becomes active.
        HWND previous = GetActiveWindow();
        std::vector<HWND> disabled;
        ~Restore() {
            // This destructor may run while an exception is unwinding, so nothing may escape it;
            // if the regular way of hiding fails, the window is hidden directly.
            try {
                form.SetVisible(false);
            } catch (...) {
                if (form.HandleAllocated()) ShowWindow(form.Handle(), SW_HIDE);
            }
            form.FModal = false;
            // The other windows are enabled before the previous one is activated, since a disabled
            // window cannot take input. Some may have been destroyed during the loop, hence
            // IsWindow.
            for (HWND w : disabled)
                if (IsWindow(w)) EnableWindow(w, TRUE);
            if (previous != nullptr && IsWindow(previous) && IsWindowVisible(previous))
                SetActiveWindow(previous);
        }
    } restore{*this};
    if (Screen != nullptr)
        for (TCustomForm* f : Screen->FForms)
            if (f != this && f->HandleAllocated() && IsWindowVisible(f->Handle()) &&
                IsWindowEnabled(f->Handle())) {
                EnableWindow(f->Handle(), FALSE);
                // Only windows disabled by this call are recorded. A nested ShowModal therefore
                // leaves those that the outer one disabled as they are.
                restore.disabled.push_back(f->Handle());
            }
    FModal = true;
    FModalResult = mrNone;
    Show();
    // A result set while the form was being shown, for instance in OnShow, is dropped here.
    FModalResult = mrNone;
    while (FModalResult == mrNone) {
        // Checked before HandleMessage, which may wait for a message.
        if (Application->Terminated()) {
            FModalResult = mrCancel;
            break;
        }
        Application->HandleMessage();
        if (Application->Terminated())
            FModalResult = mrCancel;
        else if (FModalResult != mrNone && !FReleased)
            CloseModal();
    }
    return FModalResult;
}

// Messages -------------------------------------------------------------------------------------

void TCustomForm::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_ACTIVATE:
            if (LOWORD(m.WParam) != WA_INACTIVE) {
                // Set before Activate runs, so a FocusControl call in OnActivate moves the focus
                // directly.
                FActive = true;
                if (Screen != nullptr) Screen->FActiveForm = this;
                // The first control in tab order when none was chosen, as the platform does.
                if (FActiveControl == nullptr) FActiveControl = FindNextControl(nullptr, true, true, false);
                Activate();
                SetWindowFocus();
            } else {
                FActive = false;
                Deactivate();
            }
            return;
        case WM_CLOSE:
            Close();
            return;
        case CM_RELEASE:
            if (FModal) {
                // The modal loop still reads this form: end it, and free the form after it.
                FReleased = true;
                if (FModalResult == mrNone) FModalResult = mrCancel;
                // The message goes round once more: the result just set ends the loop, CloseModal
                // is skipped because of FReleased, the guard clears FModal, and the next
                // CM_RELEASE deletes the form.
                PostMessage(Handle(), CM_RELEASE, 0, 0);
                return;
            }
            delete this;
            return;  // nothing touches the form after this
        case CM_VISIBLECHANGED:
            ShowingChanged();
            return;
        case CM_DIALOGKEY:
            // GetKeyState is negative while a key is down, so Tab with Ctrl or Alt goes on to the
            // base class. Shift held makes the search run backwards.
            if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                m.Result = 1;
                return;
            }
            break;
        case WM_SIZE:
            TWinControl::WndProc(m);
            if (Assigned(OnResize)) OnResize(this);
            return;
        default:
            break;
    }
    TWinControl::WndProc(m);
}

void TCustomForm::PaintWindow(HDC dc) {
    // The canvas borrows the DC for the length of OnPaint only. It is taken away on the error path
    // too, so later drawing cannot use a DC that is no longer valid.
    FCanvas->SetHandle(dc);
    try {
        if (Assigned(OnPaint)) OnPaint(this);
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        throw;
    }
    FCanvas->SetHandle(nullptr);
}

void TCustomForm::DoShow() {
    if (Assigned(OnShow)) OnShow(this);
}

void TCustomForm::DoHide() {
    if (Assigned(OnHide)) OnHide(this);
}

void TCustomForm::Activate() {
    if (Assigned(OnActivate)) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (Assigned(OnDeactivate)) OnDeactivate(this);
}

void TCustomForm::DoCreate() {
    if (Assigned(OnCreate)) OnCreate(this);
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    // ReadFormResource shows the form itself once every component is loaded and OnCreate ran.
    if (Visible() && !FReadingResource) ShowingChanged();
}

// Resources and scaling ------------------------------------------------------------------------

void TCustomForm::ReadFormResource(std::string_view name) {
    FReadingResource = true;
    try {
        ReadComponentResource(*this, name);
    } catch (...) {
        FReadingResource = false;
        DestroyHandle();  // nothing of a half-read form stays on the screen
        throw;
    }
    FReadingResource = false;
    const int screenPpi = Screen != nullptr ? Screen->PixelsPerInch() : 96;
    if (FPixelsPerInch > 0 && FPixelsPerInch != screenPpi) {
        // Points stay points; positions follow the text, measured as the platform measures it.
        FFont.SetHeight(std::int16_t(MulDiv(FFont.Height(), screenPpi, FPixelsPerInch)));
        SetParentFont(false);
        // Measured after the font has its new height. A stored TextHeight of 20 and a measured 16
        // turn a client width of 400 into 320; equal heights change nothing. Without a stored
        // height the ratio of the pixels per inch is used.
        const int textHeight = MeasureTextHeight(FFont);
        if (FTextHeight > 0 && textHeight > 0 && textHeight != FTextHeight)
            ChangeScale(textHeight, FTextHeight);
        else if (FTextHeight <= 0)
            ChangeScale(screenPpi, FPixelsPerInch);
        // The stored values now describe the scaled layout, so the same scaling is not applied
        // twice.
        FPixelsPerInch = screenPpi;
        if (textHeight > 0) FTextHeight = textHeight;
    }
    // OnCreate sees the final sizes and can still change Visible before the form is shown.
    DoCreate();
    if (Visible()) ShowingChanged();  // a stored Visible = True
}

void TCustomForm::ChangeScale(int m, int d) {
    if (m == d || d == 0) return;
    // Read before ScaleBy, which may change the form's bounds. The client size is scaled instead
    // of the outer size because the window frame does not grow with the text.
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    ScaleBy(m, d);
    SetClientWidth(MulDiv(clientWidth, m, d));
    SetClientHeight(MulDiv(clientHeight, m, d));
}
