// src/vcl/Screen.cpp
// The screen object: its size, its fonts and the cursor shown over the whole application.
#include "vcl/Forms.h"

namespace {
int AddFaceName(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
    auto* list = reinterpret_cast<TStrings*>(data);
    list->Add(lf->lfFaceName);
    return 1;
}
}  // namespace

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

TScreen::~TScreen() = default;

TStrings* TScreen::Fonts() {
    if (!FFonts) {
        auto fonts = std::make_unique<TStringList>();
        HDC dc = GetDC(nullptr);
        EnumFontFamilies(dc, nullptr, &AddFaceName, reinterpret_cast<LPARAM>(fonts.get()));
        ReleaseDC(nullptr, dc);
        FFonts = std::move(fonts);
    }
    return FFonts.get();
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

void TScreen::SetCursor(TCursor cursor) {
    FCursor = cursor;
    if (cursor != crDefault) {
        ::SetCursor(CursorHandle(cursor));
        return;
    }
    // Each control's own cursor again: the one under the mouse now.
    TPoint p;
    TControl* control = GetCursorPos(&p) ? FindVCLWindow(p) : nullptr;
    ::SetCursor(CursorHandle(control != nullptr ? control->Cursor() : crDefault));
}
