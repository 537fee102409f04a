// src/win/Windows.h
// The Windows interface that the layers above call by name: windows and messages, GDI, fonts,
// bitmaps, resources and keyboard state. Handles are opaque; an invalid one fails cleanly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Basic types
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HICON__;
using HICON = HICON__*;
struct HMENU__;
using HMENU = HMENU__*;

// The program's own module; resources are looked up in it.
extern HINSTANCE HInstance;

struct POINT {
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16)); }
// Signed coordinates packed in an lParam (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) { return std::int16_t(LOWORD(std::uintptr_t(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return std::int16_t(HIWORD(std::uintptr_t(lp))); }

// ---------------------------------------------------------------------------------------------
// Rectangles
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);  // FALSE (and empty dst) when disjoint
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT p);  // right and bottom edges are outside
BOOL EqualRect(const RECT* a, const RECT* b);

// ---------------------------------------------------------------------------------------------
// Messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;  // lParam: const CREATESTRUCT*
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;       // lParam: client origin in the parent (x, y)
constexpr UINT WM_SIZE = 0x0005;       // wParam: SIZE_RESTORED; lParam: client width, height
constexpr UINT WM_ACTIVATE = 0x0006;   // wParam: WA_INACTIVE / WA_ACTIVE; lParam: the other window
constexpr UINT WM_SETFOCUS = 0x0007;   // wParam: the window that lost the focus (or 0)
constexpr UINT WM_KILLFOCUS = 0x0008;  // wParam: the window that gets the focus (or 0)
constexpr UINT WM_ENABLE = 0x000A;     // wParam: TRUE when enabled
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;  // wParam: HDC; sent from BeginPaint when erasing is due
constexpr UINT WM_SHOWWINDOW = 0x0018;  // wParam: TRUE when shown
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_SETICON = 0x0080;  // lParam: HICON
constexpr UINT WM_KEYDOWN = 0x0100;  // wParam: virtual key; lParam bit 30: previous state, bit 29: Alt
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;        // wParam: one Unicode code point of typed text
constexpr UINT WM_SYSKEYDOWN = 0x0104;  // a key pressed while Alt is held (or F10)
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_TIMER = 0x0113;      // wParam: timer id
constexpr UINT WM_MOUSEMOVE = 0x0200;  // wParam: MK_ flags; lParam: client x, y (signed 16-bit)
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL =
    0x020A;  // HIWORD(wParam): signed delta, WHEEL_DELTA per notch; lParam: screen x, y
constexpr UINT WM_CAPTURECHANGED = 0x0215;  // lParam: the window that gets the capture
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr int WHEEL_DELTA = 120;

// Mouse-key flags in wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;  // milliseconds of the peer clock
    POINT pt;        // cursor position in screen coordinates when the message was queued
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;  // erases the background in DefWindowProc(WM_ERASEBKGND); 0: none
    const char* lpszClassName = nullptr;
};
constexpr UINT CS_DBLCLKS = 0x0008;  // mouse double clicks arrive as WM_xBUTTONDBLCLK

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;  // top-level without frame, placed exactly
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;  // never shown in a task bar
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;  // popups that must not take the focus (lists, hints)

// Frame metrics of the classic look. A top-level window's rectangle includes its frame; its
// client area is what the peer shows. A WS_THICKFRAME window has a 4-pixel frame; a caption
// adds 19 pixels at the top; WS_POPUP windows without WS_CAPTION/WS_THICKFRAME/WS_BORDER have none.
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle);

BOOL RegisterClass(const WNDCLASS* wc);  // FALSE when the name is taken or wc is invalid
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND w);  // destroys children first; WM_DESTROY to the window, then its children
BOOL IsWindow(HWND w);
LRESULT DefWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CallWindowProc(WNDPROC proc, HWND w, UINT msg, WPARAM wp, LPARAM lp);

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_ID = -12;
std::intptr_t GetWindowLongPtr(HWND w, int index);
std::intptr_t SetWindowLongPtr(HWND w, int index, std::intptr_t value);  // returns the old value

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;
BOOL ShowWindow(HWND w, int cmd);        // returns whether it was visible before
BOOL IsWindowVisible(HWND w);            // it and all its ancestors are visible
BOOL EnableWindow(HWND w, BOOL enable);  // returns whether it was disabled before
BOOL IsWindowEnabled(HWND w);

// Position: child windows in parent client coordinates, top-level windows in screen coordinates.
BOOL MoveWindow(HWND w, int x, int y, int width, int height, BOOL repaint);
extern const HWND HWND_TOP;
extern const HWND HWND_BOTTOM;
extern const HWND HWND_TOPMOST;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
BOOL SetWindowPos(HWND w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND w, RECT* r);  // screen coordinates, frame included
BOOL GetClientRect(HWND w, RECT* r);  // (0, 0, width, height)
BOOL ClientToScreen(HWND w, POINT* p);
BOOL ScreenToClient(HWND w, POINT* p);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);  // 0 = the screen
HWND GetParent(HWND w);
HWND SetParent(HWND child, HWND newParent);
constexpr UINT GW_HWNDFIRST = 0;  // first sibling in z-order (topmost)
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;  // the sibling below
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;  // topmost child
HWND GetWindow(HWND w, UINT cmd);
HWND GetTopLevel(HWND w);  // the top-level ancestor (itself when top-level)
// The deepest visible window under a screen point; disabled windows count (they get no input).
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);  // the parent itself when no child is there
BOOL IsChild(HWND parent, HWND w);

int SetWindowText(HWND w, const char* utf8);
int GetWindowText(HWND w, char* buffer, int size);
std::string GetWindowTextString(HWND w);

// Painting. Invalid areas are kept per window; WM_PAINT is generated by GetMessage/PeekMessage
// when no other message is queued, for parents before children and siblings bottom to top.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;  // client coordinates of the area to paint
};
BOOL InvalidateRect(HWND w, const RECT* r, BOOL erase);  // r = nullptr: the whole client area
BOOL ValidateRect(HWND w, const RECT* r);
BOOL GetUpdateRect(HWND w, RECT* r, BOOL erase);
HDC BeginPaint(HWND w, PAINTSTRUCT* ps);  // clipped to the update area; sends WM_ERASEBKGND when due
BOOL EndPaint(HWND w, const PAINTSTRUCT* ps);
BOOL UpdateWindow(HWND w);  // paints the window and its children now if they have invalid areas
// Writes the changed parts of top-level windows to the peer. Called by the message functions
// before they wait; callable directly to show a frame now.
void FlushWindows();

// Input focus, capture, activation.
HWND SetFocus(HWND w);  // returns the previous focus; WM_KILLFOCUS to the old, then WM_SETFOCUS to the new
HWND GetFocus();
HWND SetCapture(HWND w);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetActiveWindow(HWND w);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND w);

// Message queue. One queue for the one thread.
BOOL GetMessage(MSG* msg, HWND w, UINT filterMin, UINT filterMax);  // FALSE on WM_QUIT
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
BOOL PeekMessage(MSG* msg, HWND w, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);    // nothing to do: typed text arrives as WM_CHAR already
LRESULT DispatchMessage(const MSG* msg);  // also runs a timer's callback for WM_TIMER
BOOL PostMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();    // waits for input; see the headless peer for what happens when none can come
DWORD GetTickCount();  // milliseconds of the peer clock
DWORD GetMessageTime();
BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(int x, int y);

using TIMERPROC = void (*)(HWND, UINT, std::uintptr_t, DWORD);
std::uintptr_t SetTimer(HWND w, std::uintptr_t id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND w, std::uintptr_t id);

// Keyboard.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;  // Caps Lock
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // Page Up
constexpr int VK_NEXT = 0x22;   // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr int VK_F1 = 0x70;
constexpr int VK_F4 = 0x73;
constexpr int VK_F10 = 0x79;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// Fills 256 bytes by virtual-key code: bit 7 while the key is down, bit 0 the toggle state of
// Num Lock, Caps Lock and Scroll Lock, read from the peer at every call.
BOOL GetKeyboardState(BYTE* keys);
std::int16_t GetKeyState(int vk);  // high bit: down; bit 0: toggled

// System metrics and colours.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
int GetSystemMetrics(int index);
UINT GetDoubleClickTime();

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_COUNT = 25;
COLORREF GetSysColor(int index);     // the classic Windows 3.1 scheme; 0 for an unknown index
HBRUSH GetSysColorBrush(int index);  // a stock brush; DeleteObject ignores it

// Cursors.
extern const char* const IDC_ARROW;
extern const char* const IDC_IBEAM;
extern const char* const IDC_WAIT;
extern const char* const IDC_CROSS;
extern const char* const IDC_SIZEWE;
extern const char* const IDC_SIZENS;
HCURSOR LoadCursor(HINSTANCE instance, const char* name);  // instance 0: the system cursors above
HCURSOR SetCursor(HCURSOR c);  // shown at once on the real screen; returns the previous one

// Clipboard, UTF-8 text only (the CLIPBOARD selection on X11).
BOOL SetClipboardText(std::string_view utf8);
std::string GetClipboardText();  // empty when the clipboard holds no text

// ---------------------------------------------------------------------------------------------
// GDI
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;

HDC GetDC(HWND w);  // w = 0: the screen (a DC that measures but draws nowhere visible)
int ReleaseDC(HWND w, HDC dc);
HDC CreateCompatibleDC(HDC dc);  // a memory DC with a 1 × 1 bitmap selected
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);          // saved < 0: relative to the newest
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);  // returns the previous object of that kind, 0 on failure
BOOL DeleteObject(HGDIOBJ obj);             // FALSE for an invalid handle; stock objects are never freed
int GetObjectType(HGDIOBJ obj);             // 0 for an invalid handle
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int which);

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
HPEN CreatePen(int style, int width, COLORREF color);  // width 0 or 1: one pixel
HBRUSH CreateSolidBrush(COLORREF color);
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth;  // x: the width; y unused
    COLORREF lopnColor = 0;
};

COLORREF SetTextColor(HDC dc, COLORREF c);  // return the previous value
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// Coordinates are logical; the viewport origin moves them (used to paint windowless controls).
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* org);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);

// Clipping is one rectangle per DC (the window's visible area, the paint area and what the
// caller intersects), enough for everything drawn here.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);  // logical coordinates
int GetClipBox(HDC dc, RECT* r);                                          // logical coordinates

BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);                                 // paints up to but not including (x, y)
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);  // pen outline, brush inside
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);  // right and bottom edges excluded
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
BOOL DrawFocusRect(HDC dc, const RECT* r);  // dotted, by inversion: drawing it twice removes it
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the surface
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);  // with the selected brush
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
// Copies every source pixel except those of the transparent colour.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                    COLORREF transparent);

// Bitmaps.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);  // filled black
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
int GetObject(HGDIOBJ obj, int size, void* out);  // BITMAP for bitmaps, LOGFONT for fonts, LOGPEN/LOGBRUSH
// Device-independent bitmaps (1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down, no
// compression) as a BITMAPINFOHEADER, colour table and pixels. 0 for malformed or truncated data.
HBITMAP CreateBitmapFromDib(std::span<const std::uint8_t> dib);
// A bitmap resource of the program, by name without regard to case; 0 when missing or malformed.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);

// Icons: an icon resource (.ico data holding DIB or PNG images), 0 when missing or malformed.
HICON LoadIcon(HINSTANCE instance, const char* name);
BOOL DestroyIcon(HICON icon);

// ---------------------------------------------------------------------------------------------
// Fonts
constexpr int LF_FACESIZE = 32;
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

struct LOGFONT {
    LONG lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: a default size
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // UTF-8, zero-terminated, at most 31 bytes
};
// Copies a face name into lfFaceName, cut to 31 bytes without splitting a UTF-8 character.
void SetFaceName(LOGFONT& lf, std::string_view face);

constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for a variable-pitch font, as Windows has it
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

struct TEXTMETRIC {
    LONG tmHeight = 0;  // ascent + descent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    char tmFirstChar = 0x20;
    char tmLastChar = char(0x7E);
    char tmDefaultChar = '?';
    char tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = ANSI_CHARSET;
};

HFONT CreateFontIndirect(const LOGFONT* lf);  // 0 for a null pointer
// Fills from the font selected in dc, realised as the nearest installed font.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
// Real face name of the font selected in dc (after substitution).
int GetTextFace(HDC dc, int size, char* name);

constexpr int RASTER_FONTTYPE = 0x0001;
constexpr int DEVICE_FONTTYPE = 0x0002;
constexpr int TRUETYPE_FONTTYPE = 0x0004;
using FONTENUMPROC = int (*)(const LOGFONT* lf, const TEXTMETRIC* tm, int fontType, LPARAM data);
// family = nullptr: once per family (the first font of each). Otherwise once per style of a
// scalable face, once per style and bitmap size of a raster face. Stops when the callback returns 0.
int EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data);
int EnumFonts(HDC dc, const char* face, FONTENUMPROC proc, LPARAM data);

// Text is UTF-8; count is in bytes, -1 for zero-terminated. Drawn with the top of the character
// cell at y. The text colour, and in OPAQUE mode the background colour behind the cell.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL TextOut(HDC dc, int x, int y, std::string_view text);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
SIZE GetTextExtent(HDC dc, std::string_view text);
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, std::string_view text);
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;  // otherwise "&x" underlines x and "&&" is one "&"
// Returns the height of the text drawn; with DT_CALCRECT only measures into r.
int DrawText(HDC dc, std::string_view text, RECT* r, UINT format);

// Kernel: an enumeration callback is callable as it is.
template <typename F>
F MakeProcInstance(F proc, HINSTANCE) {
    return proc;
}
template <typename F>
void FreeProcInstance(F) {}

// ---------------------------------------------------------------------------------------------
// Resources built into the program: found by name (without regard to case) and type.
extern const char* const RT_BITMAP;  // "BITMAP"
extern const char* const RT_RCDATA;  // "RCDATA": form resources
extern const char* const RT_ICON;    // "ICON"
std::span<const std::uint8_t> FindResourceData(std::string_view name, std::string_view type);
