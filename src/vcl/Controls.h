// src/vcl/Controls.h
// Controls: bounds, visibility, fonts and colours inherited from the parent, hints, mouse and
// keyboard events, windowed controls with their window created when first needed, docking of
// aligned children, tab order and focus between the controls of a form.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Event.h"
#include "vcl/Graphics.h"
#include "vcl/Types.h"
#include "win/Windows.h"

// The platform's notifications between controls, sent as messages through WndProc.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;   // WParam: key; Result 1 when handled
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;  // WParam: character; Result 1 when it was an accelerator
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;  // WParam: group index; LParam: the button
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;  // WParam: key; Result 1 when the control takes it
constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
constexpr UINT CM_RELEASE = CM_BASE + 33;  // posted to a form that frees itself
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_WININICHANGE = CM_BASE + 37;
constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_GETDATALINK = CM_BASE + 45;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_CANCELMODE = CM_BASE + 51;  // LParam: the control that takes over (or 0)

// One message as a control handles it.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};
using TMsg = MSG;

enum TControlStyleFlag : std::uint8_t {
    csAcceptsControls,  // may be the parent of other controls (in a form designer)
    csCaptureMouse,     // captures the mouse while a button is held on it
    csDesignInteractive,
    csClickEvents,  // a press and release on it is a click
    csFramed,
    csSetCaption,    // copies a new Name into the caption while the caption equals the old name
    csOpaque,        // paints its whole area, so the background is not erased
    csDoubleClicks,  // a second press is a double click, not another press
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
};
using TControlStyle = TSet<TControlStyleFlag, 16>;

enum TControlStateFlag : std::uint8_t {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,
    csCustomPaint,
    csDestroyingHandle,
};
using TControlState = TSet<TControlStateFlag, 10>;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag, 7>;

using TMouseEvent = TEvent<TObject* /*Sender*/, TMouseButton, TShiftState, int /*X*/, int /*Y*/>;
using TMouseMoveEvent = TEvent<TObject* /*Sender*/, TShiftState, int /*X*/, int /*Y*/>;
using TKeyEvent = TEvent<TObject* /*Sender*/, WORD& /*Key*/, TShiftState>;
using TKeyPressEvent = TEvent<TObject* /*Sender*/, char32_t& /*Key*/>;

enum TCursor : std::int16_t {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSize = -5,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
};
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };

class TWinControl;
class TCustomForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;  // leaves its parent
    const char* ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);  // EInvalidOperation for itself or its own child

    std::int16_t Left() const { return FLeft; }
    std::int16_t Top() const { return FTop; }
    std::int16_t Width() const { return FWidth; }
    std::int16_t Height() const { return FHeight; }
    void SetLeft(std::int16_t v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(std::int16_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(std::int16_t v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(std::int16_t v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }
    virtual TRect ClientRect() const;  // (0, 0, ClientWidth, ClientHeight)
    int ClientWidth() const { return ClientRect().right; }
    int ClientHeight() const { return ClientRect().bottom; }
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    TPoint ClientOrigin() const;  // screen position of the client area's top-left corner
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const;  // it and every parent are visible (a form: shown)
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);  // sends CM_ENABLEDCHANGED

    const TCaption& Caption() const { return FText; }
    void SetCaption(const std::string& text) { SetText(text); }
    const TCaption& Text() const { return FText; }
    virtual void SetText(const std::string& text);  // cut to 255 bytes; sends CM_TEXTCHANGED on a change

    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    void SetFont(const TFont& font) { FFont.Assign(font); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool value);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint) { FHint = ShortString(hint); }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode mode) { FDragMode = mode; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor cursor) { FDragCursor = cursor; }
    std::int32_t HelpContext() const { return FHelpContext; }
    void SetHelpContext(std::int32_t v) { FHelpContext = v; }

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle style) { FControlStyle = style; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState state) { FControlState = state; }

    void SetName(const std::string& name) override;  // csSetCaption: the caption follows the name

    // Repaints later, from the queue (a windowless control invalidates its part of the parent).
    virtual void Invalidate();
    virtual void Update();  // paints now what is invalid
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    virtual void Click();  // fires OnClick
    virtual void DblClick();
    // Sends a message to the control's WndProc and returns its result.
    LRESULT Perform(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    virtual void WndProc(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    TCustomForm* GetParentForm() const;
    bool IsHintVisibleFor(TPoint) const { return true; }
    // The long part of a hint: the text after the first '|', or all of it.
    static std::string GetLongHint(const std::string& hint);
    static std::string GetShortHint(const std::string& hint);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnDragDrop;  // drag and drop is not supported; the events are kept for resources
    TNotifyEvent OnDragOver;
    TNotifyEvent OnEndDrag;
    TNotifyEvent OnStartDrag;

protected:
    virtual void Paint() {}  // windowless controls draw here (TGraphicControl)
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Changed();
    virtual void Loaded() override;
    virtual void AdjustSize() {}
    // Asks the parent to dock its aligned children again.
    void RequestAlign();
    virtual void VisibleChanging() {}
    virtual void SetZOrder(bool topMost);
    void SendCancelMode(TControl* sender);
    // Scales position, size and (unless the font follows the parent) the font by m / d.
    virtual void ChangeScale(int m, int d);

    TFont FFont;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;

private:
    friend class TWinControl;
    void FontChanged(TObject*);
    void ParentFontChanged();
    void ParentColorChanged();
    void ParentCtl3DChanged();
    void ParentShowHintChanged();
    TWinControl* FParent = nullptr;
    std::int16_t FLeft = 0;
    std::int16_t FTop = 0;
    std::int16_t FWidth = 0;
    std::int16_t FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FParentColor = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TColor FColor = clWindow;
    TCaption FText;
    std::string FHint;
    TCursor FCursor = crDefault;
    TDragMode FDragMode = dmManual;
    TCursor FDragCursor = crDrag;
    std::int32_t FHelpContext = 0;
};

// A control without a window of its own, painted by its parent with a canvas moved to it.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    const char* ClassName() const override { return "TGraphicControl"; }
    TCanvas* Canvas() { return FCanvas.get(); }
    void WndProc(TMessage& message) override;  // WM_PAINT from the parent: Paint with Canvas

protected:
    void Paint() override {}

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

struct TCreateParams {
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    std::string WinClassName = "VclWindow";
    UINT ClassStyle = 0;
};

// A control with a window of its own, made when first needed.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;  // frees its child controls first, then its window
    const char* ClassName() const override { return "TWinControl"; }

    HWND Handle();  // creates the window (and its parents') when there is none
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    void RecreateWnd();  // destroys the window; the next use of Handle makes a new one
    // Finds the control behind a window of this class library; nullptr for other windows.
    static TWinControl* FindControl(HWND window);

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int index) const;  // children in creation order, windowless and windowed
    bool ContainsControl(const TControl* control) const;
    // The windowless or windowed child at a client point (enabled ones only unless told).
    TControl* ControlAtPos(TPoint pos, bool allowDisabled = false) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::int16_t TabOrder() const;
    void SetTabOrder(std::int16_t order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    // Windowed children in tab order, down through the whole tree.
    void GetTabOrderList(std::vector<TWinControl*>& list);
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent);
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    virtual bool CanFocus() const;  // on a form; it and every parent visible and enabled
    bool Focused() const;
    virtual void SetFocus();  // through the parent form, so DoEnter and DoExit run
    void Realign();           // docks the aligned children again
    void DisableAlign();
    void EnableAlign();
    void PaintTo(HDC dc, int x, int y);
    TBrush* Brush() { return &FBrush; }

    void SetBounds(int left, int top, int width, int height) override;
    void SetParent(TWinControl* parent) override;
    TRect ClientRect() const override;  // the window's client area once there is a window
    void ScaleBy(int m, int d);         // the children's positions, sizes and fonts
    void Invalidate() override;
    void Update() override;
    void WndProc(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();  // makes the window from CreateParams, then CreateHandle steps
    virtual void CreateWindowHandle(const TCreateParams& params);
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    virtual void CreateHandle();  // creates the window and shows the children
    virtual void DestroyHandle();
    // Docks the aligned children in `rect` (which it may shrink): top, bottom, left, right, fill.
    // `control` is the child whose docking, size, position or visibility just changed: it goes
    // outermost among those of its kind; the others keep their order by position.
    virtual void AlignControls(TControl* control, TRect& rect);
    virtual void AdjustClientRect(TRect& rect) { (void)rect; }
    virtual void PaintWindow(HDC dc);             // what the window itself paints (TCustomControl: Paint)
    void PaintControls(HDC dc, TControl* first);  // the windowless children, bottom to top
    void PaintHandler(TMessage& message);         // WM_PAINT: BeginPaint, PaintWindow, PaintControls
    virtual void DoEnter();                       // fires OnEnter
    virtual void DoExit();                        // fires OnExit
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    // False when the key went to the form's key preview or a dialog-key handler instead.
    bool DoKeyDown(TMessage& message);
    bool DoKeyPress(TMessage& message);
    bool DoKeyUp(TMessage& message);
    // Does the control want Tab, arrows, Enter or Escape itself (instead of dialog navigation)?
    virtual bool WantsKey(WORD key) const {
        (void)key;
        return false;
    }
    void DefaultWndProc(TMessage& message);  // the window class's own handling: DefWindowProc
    void UpdateBounds();  // takes over the window's rectangle after the window system moved it
    void ShowControl(TControl* control);
    void Loaded() override;  // puts the children read from a resource into their stored tab order
    void ChangeScale(int m, int d) override;
    TCreateParams FCreateParams;

private:
    friend class TControl;
    friend class TCustomForm;
    static LRESULT MainWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
    void UpdateShowing();
    void AlignControl(TControl* control);
    HWND FHandle = nullptr;
    std::vector<TControl*> FControls;    // every child, in creation order
    std::vector<TWinControl*> FTabList;  // windowed children in tab order
    TBrush FBrush;
    bool FTabStop = false;
    std::int16_t FPendingTabOrder = -1;  // TabOrder read from a resource, applied in the parent's Loaded
    int FAlignLevel = 0;
    bool FShowing = false;
};

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    const char* ClassName() const override { return "TCustomControl"; }
    TCanvas* Canvas() { return FCanvas.get(); }

protected:
    virtual void Paint() override {}
    void PaintWindow(HDC dc) override;  // hands dc to Canvas for the duration of Paint

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

// The control under the mouse and the one that holds the mouse, kept by the class library.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
TControl* FindDragTarget(TPoint screenPos, bool allowDisabled);
// The control of this class library under a screen point: windowed, or windowless inside one.
TControl* FindVCLWindow(TPoint screenPos);

// The system cursor that stands for a cursor value (crDefault: the arrow).
HCURSOR CursorHandle(TCursor cursor);
// Shift state of mouse-message key flags, and of the keyboard now (Shift, Ctrl, Alt).
TShiftState MouseShiftState(WPARAM keys);
TShiftState KeyboardShiftState();
// True when `ch` is the accelerator of `caption`: the character after the first '&' that is not
// the last character ("&&" is a literal ampersand), compared without regard to case.
bool IsAccel(char32_t ch, const std::string& caption);

void RegisterControlsClasses();  // the published properties of TControl and its kin
