// src/vcl/Application.cpp
// The application object: the message loop shared by the main and the modal loops, the idle
// step that works out the current hint, hint windows, and the default handling of errors.
#include <iostream>

#include "vcl/Forms.h"
#include "vcl/HintWindow.h"
#include "win/System.h"
#include "win/peer/Peer.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

std::function<void(const std::string& message)> ShowExceptionHook = [](const std::string& message) {
    std::cerr << message << '\n';
};

namespace {

std::unique_ptr<TApplication>& TheApplication() {
    static std::unique_ptr<TApplication> application;
    return application;
}
std::unique_ptr<TScreen>& TheScreen() {
    static std::unique_ptr<TScreen> screen;
    return screen;
}

// The hint of a control, or of the nearest parent that has one.
std::string HintOf(const TControl* control) {
    for (; control != nullptr; control = control->Parent())
        if (!control->Hint().empty()) return control->Hint();
    return {};
}

bool EndsHint(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
           msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK ||
           msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_MOUSEWHEEL;
}

}  // namespace

namespace {
bool gStartedPeer = false;  // the window system is ours to shut down with the application
}  // namespace

void InitApplication() {
    DoneApplication();
    // A program runs on the real display; tests install their headless screen beforehand.
    if (!win::HasPeer()) {
        win::InstallPeer(win::peer::MakeX11Peer());
        gStartedPeer = true;
    }
    TheScreen() = std::make_unique<TScreen>(nullptr);
    Screen = TheScreen().get();
    TheApplication() = std::make_unique<TApplication>(nullptr);
    Application = TheApplication().get();
}

void DoneApplication() {
    // The forms go with the application, and tell the screen as they go.
    TheApplication().reset();
    Application = nullptr;
    TheScreen().reset();
    Screen = nullptr;
    if (gStartedPeer) {
        gStartedPeer = false;
        win::ShutdownPeer();
    }
}

// The program's icon is its icon resource "MAINICON", when it has one.
TApplication::TApplication(TComponent* owner) : TComponent(owner), FIcon(LoadIcon(HInstance, "MAINICON")) {}

TApplication::~TApplication() {
    Destroying();
    CancelHint();
    // The forms first, while everything they tell us on their way can still be heard.
    DestroyComponents();
    FHintWindow.reset();
    FMainForm = nullptr;
    if (FIcon != nullptr) DestroyIcon(FIcon);
}

// The loop -------------------------------------------------------------------------------------

void TApplication::Run() {
    if (FMainForm == nullptr) return;
    FMainForm->Show();
    while (!FTerminated) {
        // Errors of the idle step (OnHint, OnIdle) are shown like those of handlers; the
        // program goes on.
        try {
            HandleMessage();
        } catch (const win::peer::IdleWithoutInput&) {
            throw;
        } catch (const std::exception& error) {
            HandleException(this, error);
        }
    }
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::ProcessMessages() {
    TMsg msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::HandleMessage() {
    TMsg msg;
    if (ProcessMessage(msg)) return;
    Idle();
    if (!FTerminated) WaitMessage();
}

bool TApplication::ProcessMessage(TMsg& msg) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    try {
        bool handled = false;
        if (Assigned(OnMessage)) OnMessage(msg, handled);
        if (!handled) {
            if (EndsHint(msg.message)) CancelHint();
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            if (msg.message == WM_MOUSEMOVE) {
                TControl* control = FindVCLWindow(msg.pt);
                TrackMouse(control);
                HintMouseMessage(control, msg);
            }
        }
    } catch (const win::peer::IdleWithoutInput&) {
        throw;
    } catch (const std::exception& error) {
        HandleException(this, error);
    }
    return true;
}

void TApplication::Idle() {
    TPoint p;
    TControl* control = GetCursorPos(&p) ? FindVCLWindow(p) : nullptr;
    TrackMouse(control);
    SetHint(TControl::GetLongHint(HintOf(control)));
    if (Assigned(OnIdle)) OnIdle(this);
}

void TApplication::HandleException(TObject* sender, const std::exception& error) {
    if (Assigned(OnException))
        OnException(sender, error);
    else
        ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
    std::string message = error.what();
    if (!message.empty() && message.back() != '.') message += '.';
    if (ShowExceptionHook) ShowExceptionHook(message);
}

void TApplication::ControlDestroyed(TControl* control) {
    if (FMouseControl == control) FMouseControl = nullptr;
    if (FHintControl == control) CancelHint();
    if (FHintControl == control) FHintControl = nullptr;
    if (FMainForm == control) FMainForm = nullptr;
}

void TApplication::TrackMouse(TControl* control) {
    if (control == FMouseControl) return;
    TControl* left = FMouseControl;
    FMouseControl = control;
    if (left != nullptr) left->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(left));
    if (control != nullptr && FMouseControl == control)
        control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(control));
}

// Hints ----------------------------------------------------------------------------------------

void TApplication::SetHint(const std::string& hint) {
    if (hint == FHint) return;
    FHint = hint;
    if (Assigned(OnHint)) OnHint(this);
}

void TApplication::SetHintPause(int ms) {
    FHintPause = ms;
    CancelHint();
}

void TApplication::SetHintColor(TColor color) {
    FHintColor = color;
    if (FHintWindow) FHintWindow->SetColor(color);
}

void TApplication::SetShowHint(bool value) {
    if (value == FShowHint) return;
    FShowHint = value;
    if (!value) CancelHint();
}

void TApplication::CancelHint() {
    if (FHintTimer != 0) {
        KillTimer(nullptr, FHintTimer);
        FHintTimer = 0;
    }
    if (FHintWindow) FHintWindow->ReleaseHandle();
    FHintControl = nullptr;
}

void TApplication::HintMouseMessage(TControl* control, const TMsg&) {
    if (control == FHintControl) return;
    CancelHint();
    FHintControl = control;
    if (control == nullptr || !FShowHint || !control->ShowHint()) return;
    if (TControl::GetShortHint(HintOf(control)).empty()) return;
    FHintTimer = SetTimer(nullptr, 0, UINT(std::max(0, FHintPause)), &TApplication::HintTimerProc);
}

void TApplication::HintTimerProc(HWND, UINT, std::uintptr_t, DWORD) {
    if (Application != nullptr) Application->ActivateHint();
}

void TApplication::ActivateHint() {
    if (FHintTimer != 0) {
        KillTimer(nullptr, FHintTimer);
        FHintTimer = 0;
    }
    if (FHintControl == nullptr || !FShowHint) return;
    TPoint p;
    if (!GetCursorPos(&p) || FindVCLWindow(p) != FHintControl) return;
    const std::string text = TControl::GetShortHint(HintOf(FHintControl));
    if (text.empty()) return;
    if (!FHintWindow) {
        FHintWindow = std::make_unique<THintWindow>(nullptr);
        FHintWindow->SetColor(FHintColor);
    }
    TRect r = FHintWindow->CalcHintRect(text);
    // Below the cursor, clear of the arrow.
    OffsetRect(&r, p.x, p.y + 20);
    FHintWindow->ActivateHint(r, text);
}
