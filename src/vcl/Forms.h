// src/vcl/Forms.h
// Forms, the application object with its message loop and hints, and the screen object.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Strings.h"

enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize };
using TBorderIcons = TSet<TBorderIcon, 3>;
enum TPosition : std::uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

using TCloseEvent = TEvent<TObject* /*Sender*/, TCloseAction& /*Action*/>;
using TCloseQueryEvent = TEvent<TObject* /*Sender*/, bool& /*CanClose*/>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);  // an empty form, read from no resource
    ~TCustomForm() override;
    const char* ClassName() const override { return "TCustomForm"; }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int h) { FTextHeight = h; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool v) { FKeyPreview = v; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState s) { FWindowState = s; }

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    // Moves the focus to `control` (a control of this form), running DoExit of the control that
    // had it and DoEnter of the new one, parents included, as the platform does.
    bool SetFocusedControl(TWinControl* control);
    void FocusControl(TWinControl* control);
    // `control` (or a control inside it) can no longer hold the focus: it is disabled, hidden,
    // or, with `removing`, leaving the form or being freed.
    void DefocusControl(TWinControl* control, bool removing);
    bool Active() const { return FActive; }

    void Show();
    void Close();              // OnCloseQuery, OnClose; a modal form sets ModalResult, others hide (or free)
    void Release();            // frees the form once the current message is handled
    TModalResult ShowModal();  // a nested loop; other forms take no input meanwhile
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult r) { FModalResult = r; }
    bool Modal() const { return FModal; }

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;

    TCanvas* Canvas() { return FCanvas.get(); }
    void WndProc(TMessage& message) override;
    // The client area: of the window once there is one, else what the frame of BorderStyle leaves.
    TRect ClientRect() const override;
    // The window style of the frame of `style` with `icons`, as CreateParams makes it.
    static void FrameStyle(TFormBorderStyle style, TBorderIcons icons, DWORD& windowStyle, DWORD& exStyle);

protected:
    // Reads the form resource `name` (an RCDATA text form resource) into this form, then scales
    // it when the screen's pixels per inch differ from the stored PixelsPerInch.
    void ReadFormResource(std::string_view name);
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;  // a top-level form shows the application's icon
    void PaintWindow(HDC dc) override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    void Loaded() override;
    virtual void DoCreate();  // fires OnCreate, after the form resource is read
    void ChangeScale(int m, int d) override;

private:
    void ShowingChanged();
    void SetWindowFocus();  // the Windows focus to the active control, or to the form itself
    void CloseModal();
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    int FPixelsPerInch = 96;
    int FTextHeight = 16;
    bool FKeyPreview = false;
    bool FActive = false;
    bool FModal = false;
    bool FReleased = false;         // Release reached the form while it was modal
    bool FReadingResource = false;  // inside ReadFormResource, which shows the form at its end
    TModalResult FModalResult = mrNone;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    int FFocusCount = 0;  // changes whenever the focus moves, so that a nested move ends an older one
    std::unique_ptr<TControlCanvas> FCanvas;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
    const char* ClassName() const override { return "TForm"; }
};

using TMessageEvent = TEvent<TMsg& /*Msg*/, bool& /*Handled*/>;
using TExceptionEvent = TEvent<TObject* /*Sender*/, const std::exception& /*E*/>;

class THintWindow;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // Creates a form of class T with the application as owner; the first becomes the main form.
    template <typename T>
    void CreateForm(T*& reference) {
        reference = new T(this);
        if (FMainForm == nullptr) FMainForm = reference;
    }
    void Run();  // shows the main form, then the message loop until it is closed
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();  // handles what is queued, without waiting
    void HandleMessage();    // handles one message, or waits for one and runs the idle step
    void HandleException(TObject* sender, const std::exception& error);
    void ShowException(const std::exception& error);
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form) { FMainForm = form; }

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);  // fires OnHint when the text changes
    int HintPause() const { return FHintPause; }
    void SetHintPause(int ms);  // also cancels a hint in progress
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor color);  // also recolours the hint window
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    void CancelHint();
    HICON Icon() const { return FIcon; }
    // The application owns its icon: setting another frees the one it had.
    void SetIcon(HICON icon) {
        if (FIcon != nullptr && FIcon != icon) DestroyIcon(FIcon);
        FIcon = icon;
    }

    TNotifyEvent OnHint;
    TMessageEvent OnMessage;  // every message taken from the queue, before it is dispatched
    TExceptionEvent OnException;
    TNotifyEvent OnIdle;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // Modal loops of forms and dialogs take their messages through here, so OnMessage sees them.
    bool ProcessMessage(TMsg& msg);
    void Idle();  // the idle step: the hint search and the hint window
    // Forgets every reference to a control that is being freed (hint, mouse tracking).
    void ControlDestroyed(TControl* control);
    THintWindow* HintWindow() const { return FHintWindow.get(); }  // nullptr until a hint was shown

private:
    void HintMouseMessage(TControl* control, const TMsg& msg);
    void TrackMouse(TControl* control);  // CM_MOUSELEAVE / CM_MOUSEENTER as the mouse moves
    void ActivateHint();
    static void HintTimerProc(HWND, UINT, std::uintptr_t, DWORD);
    TCustomForm* FMainForm = nullptr;
    std::string FTitle;
    std::string FHint;
    int FHintPause = 800;
    TColor FHintColor = 0x0080FFFF;
    bool FShowHint = true;
    bool FTerminated = false;
    HICON FIcon = nullptr;
    TControl* FHintControl = nullptr;
    TControl* FMouseControl = nullptr;
    std::uintptr_t FHintTimer = 0;
    std::unique_ptr<THintWindow> FHintWindow;
    friend class THintWindow;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* owner);
    ~TScreen() override;
    const char* ClassName() const override { return "TScreen"; }
    // Face names of every font family of the screen, in enumeration order.
    TStrings* Fonts();
    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);  // shown at once; crDefault gives each control its own again
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    int FormCount() const { return int(FForms.size()); }
    TCustomForm* Forms(int index) const { return FForms.at(std::size_t(index)); }

private:
    friend class TCustomForm;
    std::unique_ptr<TStrings> FFonts;
    TCursor FCursor = crDefault;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    std::vector<TCustomForm*> FForms;
};

// The one application and screen of the program; tests make them afresh (see tests/support).
extern TApplication* Application;
extern TScreen* Screen;
// Makes a new application and screen, freeing the old ones and their forms. Without a window
// system installed it opens the X display (std::runtime_error naming DISPLAY when there is none).
void InitApplication();
void DoneApplication();

// How ShowException shows an error message. The Dialogs unit installs its error dialog; the
// default writes the message to stderr.
extern std::function<void(const std::string& message)> ShowExceptionHook;

void RegisterFormsClasses();
