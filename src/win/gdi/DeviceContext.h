// src/win/gdi/DeviceContext.h
// The state behind an HDC and the surface it draws on: a window's part of its top-level
// framebuffer, a memory DC's selected bitmap, or nothing for the screen DC (which measures).
#pragma once
#include "win/Surface.h"
#include "win/Windows.h"
#include "win/gdi/GdiObjects.h"

namespace win::gdi {

class DeviceContext {
public:
    virtual ~DeviceContext() = default;
    // Where drawing lands; nullptr when the DC draws nowhere (the screen DC, a hidden window).
    virtual Framebuffer* Surface() = 0;
    // The clip rectangle in device coordinates of Surface(), never outside it.
    virtual RECT DeviceClip() const = 0;
    // Logical to device coordinates (viewport origin and the window's place in its framebuffer).
    virtual POINT ToDevice(int x, int y) const = 0;
    // Marks a device rectangle as changed, so the peer is shown it at the next flush.
    virtual void Touched(const RECT& device) = 0;

    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT penPosition;

    // The selected font, realised (the stock system font when none was selected).
    const font::RealizedFont& Font() const;
};

DeviceContext* FromHandle(HDC dc);  // nullptr when the handle is invalid

}  // namespace win::gdi
