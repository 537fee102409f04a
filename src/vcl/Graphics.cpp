// src/vcl/Graphics.cpp
// Fonts, pens and brushes: their attributes, their GDI handles, and their published properties.
#include "vcl/Graphics.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "vcl/SysUtils.h"
#include "vcl/TypInfo.h"

namespace {

// A face name fits the 31 bytes of LOGFONT's face field, cut before a UTF-8 continuation byte.
std::string FitFaceName(const std::string& name) {
    constexpr std::size_t kMax = LF_FACESIZE - 1;
    if (name.size() <= kMax) return name;
    // The byte at the cut decides: if it continues a character, the cut moves back to that
    // character's first byte and the whole character is dropped. A 33-byte name with a two-byte
    // character at offsets 30 and 31 is cut at 30, not 31.
    std::size_t end = kMax;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
// Scaling can leave the 16-bit range even when the input fits, as with 30000 points at 96 pixels
// per inch.
std::int16_t ClampToInt16(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

// Deletes a detached handle when the notification is over, even if a handler throws.
struct TDeleteLater {
    HGDIOBJ handle;
    ~TDeleteLater() {
        if (handle != nullptr) DeleteObject(handle);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGraphicsObject

TGraphicsObject::~TGraphicsObject() = default;  // each kind frees its own handle

// The destructor of old runs once OnChange has returned or thrown, which puts the deletion last.
// The setters store the new attribute before they call this, since a handler may ask for Handle,
// and that builds the new object from the fields as they stand.
void TGraphicsObject::Changed() {
    TDeleteLater old{TakeHandle()};
    if (Assigned(OnChange)) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TFont

TFont::TFont() = default;

// The handle has to go here and not in the base destructor: by then the TFont part is gone and a
// virtual call would no longer reach TFont::TakeHandle. TPen and TBrush do the same.
TFont::~TFont() { FreeHandle(); }

// Writes the fields directly and calls Changed once, so the owner gets one OnChange where five
// setters could send five. Assigning an equal font, or the font itself, keeps the handle and sends
// nothing. FPixelsPerInch is not copied: the pixel height carries over, and Size is then worked
// out at the target's own resolution.
void TFont::Assign(const TPersistent& source) {
    const auto* font = dynamic_cast<const TFont*>(&source);
    if (font == nullptr) return TPersistent::Assign(source);
    if (Equals(*font)) return;
    FName = font->FName;
    FHeight = font->FHeight;
    FStyle = font->FStyle;
    FColor = font->FColor;
    FPitch = font->FPitch;
    Changed();
}

void TFont::SetName(const std::string& name) {
    std::string fitted = FitFaceName(name);
    // Compared after the cut, so setting the same overlong name a second time counts as no change.
    if (fitted == FName) return;
    FName = std::move(fitted);
    Changed();
}

// MulDiv rounds to the nearest whole number: a height of -13 at 96 pixels per inch is 9.75 points
// and reads as 10. A positive height gives a negative size.
std::int16_t TFont::Size() const { return ClampToInt16(-MulDiv(FHeight, 72, FPixelsPerInch)); }

// The size itself is not stored. It becomes a negative height: 10 points at 96 pixels per inch is
// 13.33 and gives -13. A later SetPixelsPerInch leaves that height alone and changes what Size
// returns.
void TFont::SetSize(std::int16_t points) { SetHeight(ClampToInt16(-MulDiv(points, FPixelsPerInch, 72))); }

void TFont::SetHeight(std::int16_t pixels) {
    if (pixels == FHeight) return;
    FHeight = pixels;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

// The colour is no part of the LOGFONT built in Handle, yet it goes through Changed so that the
// owner hears of it; the font handle is remade as a side effect.
void TFont::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == FPitch) return;
    FPitch = pitch;
    Changed();
}

// Const because the handle is a cache in a mutable field. The result is good until the next
// attribute change, so ask again instead of keeping it. After a failed creation the field is still
// null and the next call tries again.
HFONT TFont::Handle() const {
    if (FHandle == nullptr) {
        LOGFONT lf;
        lf.lfHeight = FHeight;
        lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
        lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
        lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfPitchAndFamily = FPitch == fpFixed      ? FIXED_PITCH
                              : FPitch == fpVariable ? VARIABLE_PITCH
                                                     : DEFAULT_PITCH;
        SetFaceName(lf, FName);
        FHandle = CreateFontIndirect(&lf);
    }
    return FHandle;
}

bool TFont::Equals(const TFont& other) const {
    return FName == other.FName && FHeight == other.FHeight && FStyle == other.FStyle &&
           FColor == other.FColor && FPitch == other.FPitch;
}

void TFont::FreeHandle() {
    if (HGDIOBJ h = TakeHandle()) DeleteObject(h);
}

HGDIOBJ TFont::TakeHandle() { return std::exchange(FHandle, nullptr); }

// ---------------------------------------------------------------------------------------------
// TPen

TPen::~TPen() { FreeHandle(); }

void TPen::Assign(const TPersistent& source) {
    const auto* pen = dynamic_cast<const TPen*>(&source);
    if (pen == nullptr) return TPersistent::Assign(source);
    if (FColor == pen->FColor && FStyle == pen->FStyle && FWidth == pen->FWidth && FMode == pen->FMode)
        return;
    FColor = pen->FColor;
    FStyle = pen->FStyle;
    FWidth = pen->FWidth;
    FMode = pen->FMode;
    Changed();
}

void TPen::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

// Zero and negative widths are stored and read back as given; Handle raises them to 1 for GDI.
void TPen::SetWidth(std::int16_t width) {
    if (width == FWidth) return;
    FWidth = width;
    Changed();
}

void TPen::SetMode(TPenMode mode) {
    if (mode == FMode) return;
    FMode = mode;
    Changed();
}

HPEN TPen::Handle() const {
    if (FHandle == nullptr) {
        // The GDI here knows solid, dashed, dotted and null pens: the mixed dash styles draw
        // dashed and an inside-frame pen draws solid. FIXME: pmNot and pmXor draw as pmCopy, since
        // the DCs have no raster operation for lines; nothing in the program draws with them.
        int style = PS_SOLID;
        switch (FStyle) {
            case psDash:
            case psDashDot:
            case psDashDotDot:
                style = PS_DASH;
                break;
            case psDot:
                style = PS_DOT;
                break;
            case psClear:
                style = PS_NULL;
                break;
            case psSolid:
            case psInsideFrame:
                style = PS_SOLID;
                break;
        }
        FHandle = CreatePen(style, std::max<int>(FWidth, 1), ColorToRGB(FColor));
    }
    return FHandle;
}

void TPen::FreeHandle() {
    if (HGDIOBJ h = TakeHandle()) DeleteObject(h);
}

HGDIOBJ TPen::TakeHandle() { return std::exchange(FHandle, nullptr); }

// ---------------------------------------------------------------------------------------------
// TBrush

TBrush::~TBrush() { FreeHandle(); }

void TBrush::Assign(const TPersistent& source) {
    const auto* brush = dynamic_cast<const TBrush*>(&source);
    if (brush == nullptr) return TPersistent::Assign(source);
    if (FColor == brush->FColor && FStyle == brush->FStyle) return;
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
}

// A clear brush given the colour it already has still changes, because it turns solid: the early
// return needs both the same colour and a solid style. Code that wants bsClear has to set it after
// the colour.
void TBrush::SetColor(TColor color) {
    if (color == FColor && FStyle == bsSolid) return;
    FColor = color;
    FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

HBRUSH TBrush::Handle() const {
    if (FHandle == nullptr) {
        LOGBRUSH lb;
        lb.lbStyle = FStyle == bsClear ? BS_NULL : BS_SOLID;
        lb.lbColor = ColorToRGB(FColor);
        FHandle = CreateBrushIndirect(&lb);
    }
    return FHandle;
}

void TBrush::FreeHandle() {
    if (HGDIOBJ h = TakeHandle()) DeleteObject(h);
}

HGDIOBJ TBrush::TakeHandle() { return std::exchange(FHandle, nullptr); }

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterGraphicsClasses() {
    const TEnumNames<TFontStyle> styleNames = {{fsBold, "fsBold"},
                                               {fsItalic, "fsItalic"},
                                               {fsUnderline, "fsUnderline"},
                                               {fsStrikeOut, "fsStrikeOut"}};
    const TEnumNames<TFontPitch> pitchNames = {
        {fpDefault, "fpDefault"}, {fpVariable, "fpVariable"}, {fpFixed, "fpFixed"}};
    // A control whose font is its own always stores colour, height and name, so these have no default.
    TClassBuilder<TFont>("TFont", "TPersistent")
        .Color("Color", &TFont::Color, &TFont::SetColor)
        .Int("Height", &TFont::Height, &TFont::SetHeight)
        .String("Name", &TFont::Name, &TFont::SetName, std::nullopt)
        .Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, pitchNames, std::optional<TFontPitch>(fpDefault))
        // Read from resources that give the size in points; the height is what is written.
        .Custom({"Size",
                 [](TPersistent& o, const TPropValue& v, TReadContext&) {
                     // Checked before the cast below, which would wrap 40000 to -25536.
                     if (v.kind != TPropValue::Kind::Integer ||
                         v.integer < std::numeric_limits<std::int16_t>::min() ||
                         v.integer > std::numeric_limits<std::int16_t>::max())
                         throw EPropertyError("property Size needs a whole number of points");
                     // Goes through SetSize, so the points become a height at the font's own
                     // pixels per inch. Size and Height write the same field, and whichever is
                     // applied last wins.
                     static_cast<TFont&>(o).SetSize(static_cast<std::int16_t>(v.integer));
                 },
                 [](const TPersistent&) -> std::optional<TPropValue> { return std::nullopt; },
                 {}})
        .Set<TFontStyle, 4>("Style", &TFont::Style, &TFont::SetStyle, styleNames, TFontStyles{})
        .Register();

    const TEnumNames<TPenMode> modeNames = {{pmCopy, "pmCopy"}, {pmNot, "pmNot"}, {pmXor, "pmXor"}};
    const TEnumNames<TPenStyle> penStyleNames = {{psSolid, "psSolid"},
                                                 {psDash, "psDash"},
                                                 {psDot, "psDot"},
                                                 {psDashDot, "psDashDot"},
                                                 {psDashDotDot, "psDashDotDot"},
                                                 {psClear, "psClear"},
                                                 {psInsideFrame, "psInsideFrame"}};
    // These defaults repeat the initial values of TPen's fields. A property at its default may be
    // left out of a resource and then keeps its initial value, so the two have to stay the same.
    TClassBuilder<TPen>("TPen", "TPersistent")
        .Color("Color", &TPen::Color, &TPen::SetColor, clBlack)
        .Enum("Mode", &TPen::Mode, &TPen::SetMode, modeNames, std::optional<TPenMode>(pmCopy))
        .Enum("Style", &TPen::Style, &TPen::SetStyle, penStyleNames, std::optional<TPenStyle>(psSolid))
        .Int("Width", &TPen::Width, &TPen::SetWidth, 1)
        .Register();

    const TEnumNames<TBrushStyle> brushStyleNames = {{bsSolid, "bsSolid"}, {bsClear, "bsClear"}};
    // The order matters when a clear brush is read: SetColor makes the brush solid, so Style has
    // to be applied after Color for bsClear to last.
    TClassBuilder<TBrush>("TBrush", "TPersistent")
        .Color("Color", &TBrush::Color, &TBrush::SetColor, clWhite)
        .Enum("Style", &TBrush::Style, &TBrush::SetStyle, brushStyleNames,
              std::optional<TBrushStyle>(bsSolid))
        .Register();
}
