// src/win/Fonts.cpp
// The font calls of the interface: creating fonts, reading the metrics of the selected one and
// enumerating the installed families. The work is done by the font engine.
#include <cstring>

#include "win/Utf8.h"
#include "win/Windows.h"
#include "win/font/FontEngine.h"
#include "win/gdi/DeviceContext.h"
#include "win/gdi/GdiObjects.h"

void SetFaceName(LOGFONT& lf, std::string_view face) {
    const std::string_view cut =
        win::CutUtf8(face.substr(0, std::min(face.find('\0'), face.size())), LF_FACESIZE - 1);
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, cut.data(), cut.size());
}

namespace win::gdi {

const font::RealizedFont& FontObject::Realized() const {
    if (!realized) realized = font::Realize(logFont);
    return *realized;
}

const font::RealizedFont& DeviceContext::Font() const {
    if (const FontObject* selected = AsFont(font)) return selected->Realized();
    if (const FontObject* system = AsFont(GetStockObject(SYSTEM_FONT))) return system->Realized();
    static const std::shared_ptr<const font::RealizedFont> fallback = [] {
        LOGFONT lf;
        SetFaceName(lf, "System");
        return font::Realize(lf);
    }();
    return *fallback;
}

}  // namespace win::gdi

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    win::gdi::FontObject font;
    font.logFont = *lf;
    // A name that fills the field without a terminator is cut, never read past.
    const char* end = static_cast<const char*>(std::memchr(lf->lfFaceName, 0, LF_FACESIZE));
    SetFaceName(font.logFont,
                std::string_view(lf->lfFaceName, end ? std::size_t(end - lf->lfFaceName) : LF_FACESIZE));
    return win::gdi::NewObject(std::move(font));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
    const win::gdi::DeviceContext* d = win::gdi::FromHandle(dc);
    if (!d || !tm) return FALSE;
    *tm = d->Font().Metrics();
    return TRUE;
}

int GetTextFace(HDC dc, int size, char* name) {
    const win::gdi::DeviceContext* d = win::gdi::FromHandle(dc);
    if (!d) return 0;
    const std::string& face = d->Font().FaceName();
    if (!name) return int(face.size()) + 1;
    if (size <= 0) return 0;
    const std::string_view cut = win::CutUtf8(face, std::size_t(size) - 1);
    std::memcpy(name, cut.data(), cut.size());
    name[cut.size()] = '\0';
    return int(cut.size()) + 1;
}

namespace {

int Enumerate(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data) {
    if (!win::gdi::FromHandle(dc) || !proc) return 0;
    int last = 0;
    auto visit = [&](const win::font::EnumeratedFont& f) {
        last = proc(&f.logFont, &f.metrics, f.fontType, data);
        return last != 0;
    };
    // The face field of a LOGFONT holds 31 bytes; longer names are cut as CreateFontIndirect cuts them.
    if (family)
        win::font::EnumerateFamily(win::CutUtf8(family, LF_FACESIZE - 1), visit);
    else
        win::font::EnumerateFamilies(visit);
    return last;
}

}  // namespace

int EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data) {
    return Enumerate(dc, family, proc, data);
}

int EnumFonts(HDC dc, const char* face, FONTENUMPROC proc, LPARAM data) {
    return Enumerate(dc, face, proc, data);
}
