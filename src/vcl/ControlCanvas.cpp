// src/vcl/ControlCanvas.cpp
// TControlCanvas: a canvas on a DC of a control's window, and the registry that gives those
// DCs back when a window goes away.
#include <algorithm>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

namespace {

// Every control canvas that holds a DC from GetDC.
std::vector<TControlCanvas*>& LiveCanvases() {
    static std::vector<TControlCanvas*> canvases;
    return canvases;
}

}  // namespace

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* control) {
    if (control == FControl) return;
    FreeHandle();
    FControl = control;
}

void TControlCanvas::FreeHandle() {
    if (FDeviceContext == nullptr) return;
    if (HandleValue() == FDeviceContext) SetHandle(nullptr);  // pen, brush and font leave it first
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
    std::erase(LiveCanvases(), this);
}

void TControlCanvas::CreateHandle() {
    if (FControl == nullptr) return;  // RequiredState reports that there is nothing to draw on
    // A DC kept while a paint lent the canvas another one is still ours to use.
    if (FDeviceContext == nullptr) {
        HWND window = nullptr;
        const bool windowless = dynamic_cast<TWinControl*>(FControl) == nullptr;
        if (!windowless) {
            window = static_cast<TWinControl*>(FControl)->Handle();
        } else {
            if (FControl->Parent() == nullptr)
                throw EInvalidOperation("Control '" + FControl->Name() + "' has no parent window");
            window = FControl->Parent()->Handle();
        }
        HDC dc = GetDC(window);
        if (dc == nullptr) return;
        if (windowless) {
            SetViewportOrgEx(dc, FControl->Left(), FControl->Top(), nullptr);
            IntersectClipRect(dc, 0, 0, FControl->Width(), FControl->Height());
        }
        FDeviceContext = dc;
        FWindowHandle = window;
        LiveCanvases().push_back(this);
    }
    SetHandleValue(FDeviceContext);
}

void FreeDeviceContexts(HWND window) {
    std::vector<TControlCanvas*> bound;
    for (TControlCanvas* canvas : LiveCanvases())
        if (canvas->FWindowHandle == window) bound.push_back(canvas);
    for (TControlCanvas* canvas : bound) canvas->FreeHandle();
}

void FreeDeviceContexts() {
    const std::vector<TControlCanvas*> all = LiveCanvases();
    for (TControlCanvas* canvas : all) canvas->FreeHandle();
}
