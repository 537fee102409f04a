// src/quillet/SizeList.cpp
// Filling a size combo's list for one face: the standard sizes for a scalable face, or the
// sizes that the system enumerates for the family, sorted and each once.
#include <array>
#include <string>

#include "quillet/MeasuringFont.h"
#include "quillet/SizeCombo.h"
#include "vcl/SysUtils.h"
#include "win/Windows.h"

namespace {

const std::array<const char*, 16> StandardSizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                                   "20", "24", "28", "32", "44", "54", "64", "72"};
constexpr std::uint16_t PitchMask = 0x000F;

// A size entry: right-aligned in three characters, so alphabetical order is numeric order.
std::string SizeEntry(std::int16_t size) {
    std::string text = IntToStr(size);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    return text;
}

int AddRasterSize(const LOGFONT*, const TEXTMETRIC* metrics, int, LPARAM data) {
    auto* items = reinterpret_cast<TStrings*>(data);
    const auto size = static_cast<std::int16_t>(static_cast<std::int16_t>(metrics->tmAscent) -
                                                static_cast<std::int16_t>(metrics->tmDescent));
    items->Add(SizeEntry(size));
    return 1;
}

}  // namespace

std::int16_t FontTypeScore(TSizeCombo& sizeCombo, const std::string& fontName) {
    const LOGFONT lf = MeasuringFont(fontName);
    HFONT font = CreateFontIndirect(&lf);
    HDC dc = sizeCombo.FMeasureCanvas->Handle();
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    std::int16_t score = 0;
    const BYTE flags = tm.tmPitchAndFamily & static_cast<BYTE>(PitchMask & 0xFF);
    if (flags & TMPF_DEVICE) score += 1;
    if (flags & TMPF_FIXED_PITCH) score += 2;
    if (flags & TMPF_VECTOR) score += 3;
    if (flags & TMPF_TRUETYPE) score += 4;
    SelectObject(dc, previous);
    DeleteObject(font);
    return score;
}

void FillSizeCombo(TSizeCombo& sizeCombo, const std::string& fontName) {
    TStrings& items = *sizeCombo.Items();
    items.Clear();
    sizeCombo.SetSorted(false);
    if (FontTypeScore(sizeCombo, fontName) >= 4) {
        for (const char* size : StandardSizes) items.Add(size);
        return;
    }
    sizeCombo.SetSorted(true);
    HDC dc = GetDC(nullptr);
    auto callback = MakeProcInstance(&AddRasterSize, HInstance);
    LOGFONT face = MeasuringFont(fontName);  // the family name, cut to the face field
    EnumFontFamilies(dc, face.lfFaceName, callback, reinterpret_cast<LPARAM>(sizeCombo.Items()));
    FreeProcInstance(callback);
    ReleaseDC(nullptr, dc);
    // Sorted entries put copies side by side; walk until a whole walk deletes nothing.
    bool deleted = true;
    while (deleted) {
        deleted = false;
        for (int i = 0; i + 1 < items.Count(); ++i) {
            if (items.Strings(i) == items.Strings(i + 1)) {
                items.Delete(i);
                deleted = true;
            }
        }
    }
}
