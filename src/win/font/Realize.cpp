// src/win/font/Realize.cpp
// Turns a LOGFONT into the nearest installed font at a pixel size, with its TEXTMETRIC; measures
// and draws text with it; lists the fonts of a family the way EnumFontFamilies reports them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "win/Utf8.h"
#include "win/font/FaceCache.h"
#include "win/font/FontCatalog.h"
#include "win/font/FontEngine.h"
#include "win/font/LruCache.h"

namespace win::font {

namespace {

// The value Windows headers give SYMBOL_CHARSET; ScalableMetrics reports it for faces with a
// Microsoft symbol character map.
constexpr BYTE kSymbolCharset = 2;
constexpr int kDefaultCellHeight = 16;           // lfHeight 0
// The em size is clamped to this, and ScalableMetrics fits the descent to the requested cell only
// for heights up to it.
constexpr double kLargestEm = 1024;              // bigger requests are drawn at this size
constexpr int kEnumerationEm = 16;               // scalable faces are listed at this size
constexpr std::size_t kRealizedFontLimit = 512;  // more than the families of most systems

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a plain char gives for the
    // bytes of non-ASCII letters.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// Classic font families from the face's own classification where it has one, else from its name.
BYTE FamilyOf(FT_Face face, std::string_view familyName, bool fixedPitch) {
    // Fixed pitch decides before any table is read, so a fixed-pitch face with serifs is still
    // FF_MODERN.
    if (fixedPitch) return FF_MODERN;
    if (face) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // FreeType marks a face that has no usable OS/2 table with version 0xFFFF, so a non-null
        // pointer alone is not enough.
        if (os2 && os2->version != 0xFFFF) {
            // Other serif values of kind 2, such as 0 or 1, decide nothing here and fall through
            // to sFamilyClass, then to the words in the name.
            const int kind = os2->panose[0], serif = os2->panose[1];
            if (kind == 2 && serif >= 11 && serif <= 13) return FF_SWISS;
            if (kind == 2 && serif >= 2 && serif <= 10) return FF_ROMAN;
            if (kind == 3) return FF_SCRIPT;
            if (kind == 4 || kind == 5) return FF_DECORATIVE;
            // The class is in the high byte and the subclass in the low one, so 0x0805 counts as
            // class 8 and gives FF_SWISS.
            switch (os2->sFamilyClass >> 8) {
                case 1:
                case 2:
                case 3:
                case 4:
                case 5:
                case 7:
                    return FF_ROMAN;
                case 8:
                    return FF_SWISS;
                case 10:
                    return FF_SCRIPT;
                case 9:
                case 12:
                    return FF_DECORATIVE;
                default:
                    break;
            }
        }
    }
    // The three word lists are tried in order and the first hit wins. "MS Sans Serif" matches
    // "sans" before "serif" is looked for, and "Century Gothic" matches "gothic" before "century".
    const std::string name = Lower(familyName);
    for (const char* word : {"mono", "courier", "fixed", "typewriter", "terminal", "console"})
        if (Contains(name, word)) return FF_MODERN;
    // "bright" cancels a match in this list, so "Lucida Bright" goes on to the next one and comes
    // out as FF_ROMAN.
    for (const char* word : {"sans", "gothic", "helvetica", "arial", "clean", "lucida"})
        if (Contains(name, word) && !Contains(name, "bright")) return FF_SWISS;
    for (const char* word : {"serif", "roman", "times", "schoolbook", "bookman", "charter", "bright",
                             "century", "palatino", "song", "mincho"})
        if (Contains(name, word)) return FF_ROMAN;
    return FF_DONTCARE;
}

bool HasSymbolCharmap(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return true;
    return false;
}

// Where lines go, in pixels from the baseline (down for the underline, up for the strike-out).
struct Decorations {
    // The defaults serve NullFont as they stand; BuildFont sets the underline and strike-out rows
    // for raster fonts, and ScalableMetrics works out all four values for scalable ones.
    int underlineTop = 1;
    int underlineThickness = 1;
    int strikeTop = 0;  // rows above the baseline to the strike-out's top row
    int strikeThickness = 1;
};

// One realised font. Metrics and line positions are fixed at construction, while glyphs are
// fetched from the shared SizedFace as text is measured or drawn. It is handed out as a pointer to
// const, so the cache and several holders can share one instance.
class Font final : public RealizedFont {
public:
    Font(std::shared_ptr<SizedFace> sized, std::string face, const TEXTMETRIC& metrics,
         const Decorations& lines)
        : FSized(std::move(sized)), FFaceName(std::move(face)), FMetrics(metrics), FLines(lines) {}

    const TEXTMETRIC& Metrics() const override { return FMetrics; }
    const std::string& FaceName() const override { return FFaceName; }

    int TextWidth(std::string_view utf8) const override {
        // Without a face the width is counted in bytes, not characters: a two-byte UTF-8 letter
        // counts twice.
        if (!FSized) return int(utf8.size()) * FMetrics.tmAveCharWidth;
        int width = 0;
        char32_t previous = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            const char32_t c = NextCodePoint(utf8, i);
            // Draw moves its pen by the same sum. The two must stay in step, or measured widths
            // would no longer match the drawn text and its underline.
            width += FSized->Kerning(previous, c) + FSized->Advance(c);
            previous = c;
        }
        return width;
    }

    void Draw(Framebuffer& target, const RECT& clipIn, int x, int y, std::string_view utf8,
              Pixel color) const override {
        const RECT clip = ClipTo(target, clipIn);
        // An empty clip ends the call before any glyph is looked up; the underline and strike-out
        // could not show either.
        if (clip.left >= clip.right || clip.top >= clip.bottom) return;
        const int baseline = y + FMetrics.tmAscent;
        int pen = x;
        if (FSized) {
            char32_t previous = 0;
            for (std::size_t i = 0; i < utf8.size();) {
                const char32_t c = NextCodePoint(utf8, i);
                pen += FSized->Kerning(previous, c);
                // Used before the next glyph is asked for: the cache may drop it then. Glyphs
                // outside the clip are not drawn, so big ones need not be rendered again.
                const Glyph& m = FSized->Metrics(c);
                // Everything needed from m, the advance included, is copied here, because the
                // GlyphFor call below may invalidate the reference.
                const int left = pen + m.left, top = baseline - m.top, advance = m.advance;
                // Edges are half-open: a glyph whose right edge equals clip.left, or whose left
                // edge equals clip.right, has no pixel inside.
                if (left < clip.right && left + m.width > clip.left && top < clip.bottom &&
                    top + m.height > clip.top) {
                    const Glyph& g = FSized->GlyphFor(c);
                    Blit(target, clip, left, top, g, color);
                }
                // The pen moves for clipped glyphs too, so the glyphs after them land in the right
                // place and the lines below get the full text width.
                pen += advance;
                previous = c;
            }
        } else {
            // With no face, only the width is needed, so that underline and strike-out still get
            // their length.
            pen += TextWidth(utf8);
        }
        // The lines come after the glyphs and so lie over them. DrawUnderline does its own
        // clipping, which is why it is given clipIn.
        if (FMetrics.tmUnderlined) DrawUnderline(target, clipIn, x, y, pen - x, color);
        if (FMetrics.tmStruckOut)
            FillRows(target, clip, x, pen, baseline - FLines.strikeTop, FLines.strikeThickness, color);
    }

    void DrawUnderline(Framebuffer& target, const RECT& clipIn, int x, int y, int width,
                       Pixel color) const override {
        // tmUnderlined is not tested here: a caller such as DrawText may want the line under a
        // single character of a font that is not underlined.
        const RECT clip = ClipTo(target, clipIn);
        FillRows(target, clip, x, x + width, y + FMetrics.tmAscent + FLines.underlineTop,
                 FLines.underlineThickness, color);
    }

private:
    // Intersects the rectangle with the framebuffer. When they do not overlap, the result can have
    // left past right or top past bottom; Draw tests for that, and the loops in FillRows then run
    // zero times.
    static RECT ClipTo(const Framebuffer& target, const RECT& r) {
        return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0),
                    std::min<LONG>(r.right, target.Width()), std::min<LONG>(r.bottom, target.Height())};
    }

    static void FillRows(Framebuffer& target, const RECT& clip, int left, int right, int top, int rows,
                         Pixel color) {
        const int x0 = std::max<int>(left, clip.left), x1 = std::min<int>(right, clip.right);
        const int y0 = std::max<int>(top, clip.top), y1 = std::min<int>(top + rows, clip.bottom);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) target.At(x, y) = color;
    }

    // Per channel (s * a + d * (255 - a)) / 255, rounded, without a division or a branch: red
    // and blue side by side in one word, green alone. a = 0 keeps d and a = 255 gives s exactly.
    static Pixel Blend(Pixel s, Pixel d, unsigned a) {
        const unsigned na = 255 - a;
        // Each product sum, with its rounding term of 128, is at most 255 * 255 + 128 = 65153,
        // which fits 16 bits, so blue never carries into red.
        unsigned rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na + 0x00800080u;
        // Adding the high byte back before the shift turns division by 256 into rounded division
        // by 255. For s = 255, d = 0, a = 128: 32640 + 128 = 32768, plus 128 is 32896, and shifted
        // right by 8 gives 128.
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        unsigned g = ((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na + 128u;
        g = (g + (g >> 8)) >> 8;
        // Only the three colour channels are put together; the top byte of the result is zero,
        // whatever s and d held there.
        return rb | (g << 8);
    }

    static void Blit(Framebuffer& target, const RECT& clip, int left, int top, const Glyph& g, Pixel color) {
        // Limits the glyph box to the clip. With left = -3, width 8 and a clip starting at 0, x
        // runs from 0 to 5 and the mask is read from its column 3 on.
        const int x0 = std::max<int>(left, clip.left), x1 = std::min<int>(left + g.width, clip.right);
        const int y0 = std::max<int>(top, clip.top), y1 = std::min<int>(top + g.height, clip.bottom);
        for (int y = y0; y < y1; ++y) {
            // Distinct pointers, so the compiler may blend several pixels at once.
            const std::uint8_t* __restrict mask =
                g.coverage.data() + std::size_t(y - top) * g.width + (x0 - left);
            // Both buffers are indexed as rows without padding: g.width bytes per mask row,
            // target.Width() pixels per framebuffer row.
            Pixel* __restrict row = target.Data() + std::size_t(y) * target.Width() + x0;
            const int n = x1 - x0;
            if (g.binary) {
                // Each pixel is written, with its own value where the mask is empty, so the loop
                // body stays free of a conditional store.
                for (int i = 0; i < n; ++i) row[i] = mask[i] ? color : row[i];
            } else {
                for (int i = 0; i < n; ++i) row[i] = Blend(color, row[i], mask[i]);
            }
        }
    }

    std::shared_ptr<SizedFace> FSized;  // null only when no font at all is installed
    std::string FFaceName;
    TEXTMETRIC FMetrics;
    Decorations FLines;
};

// How far a font is from what was asked for; the lowest wins.
int StyleDistance(const CatalogFont& f, int weight, bool italic) {
    // The penalties form ranks. Weights differ by at most 900, so a wrong slant (2500) outweighs
    // any weight, and an abnormal width (4000) outweighs both together. Asked for 700 upright, a
    // regular 400 scores 300 and a bold italic 2500, so the regular one wins and is emboldened
    // later.
    return std::abs(f.weight - weight) + (f.italic != italic ? 2500 : 0) + (f.width != 100 ? 4000 : 0);
}

int WantedWeight(const LOGFONT& lf) {
    // Zero, which means "don't care", and negative weights become FW_NORMAL; weights above 1000
    // are cut to 1000.
    return lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
}

TEXTMETRIC BaseMetrics(const LOGFONT& lf, const CatalogFont& font, bool emboldened, bool slanted) {
    TEXTMETRIC tm;
    // A font made bold reports at least FW_BOLD: a request for 600 reports 700, one for 900
    // reports 900. Otherwise the weight is the font's own, not the one asked for.
    tm.tmWeight = emboldened ? std::max(FW_BOLD, WantedWeight(lf)) : font.weight;
    tm.tmItalic = (font.italic || slanted) ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = ANSI_CHARSET;
    return tm;
}

// A raster font's metrics come from its cell; the same for listing and for realising.
TEXTMETRIC RasterMetrics(const LOGFONT& lf, const CatalogFont& font, const RasterCell& cell, bool emboldened,
                         bool slanted) {
    // lf gives only the weight and the line flags here. Its height is not used, since a raster
    // font is drawn at its own size whatever was asked.
    TEXTMETRIC tm = BaseMetrics(lf, font, emboldened, slanted);
    tm.tmAscent = cell.ascent;
    tm.tmDescent = cell.descent;
    tm.tmHeight = cell.ascent + cell.descent;
    // A cell of 16 rows for a font drawn at 13 pixels has 3 rows of internal leading.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize);
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = cell.averageWidth + (emboldened ? 1 : 0);
    tm.tmMaxCharWidth = std::max(cell.maxWidth, cell.averageWidth) + (emboldened ? 1 : 0);
    // In Windows a set TMPF_FIXED_PITCH bit means variable pitch, despite its name, so it is set
    // when the font is not fixed. The family comes from the name alone, as no face is passed.
    tm.tmPitchAndFamily =
        BYTE((font.fixedPitch ? 0 : TMPF_FIXED_PITCH) | FamilyOf(nullptr, font.family, font.fixedPitch));
    return tm;
}

// What ScalableMetrics works out in one pass: the metrics, the line positions, and the em size in
// 26.6 fixed point (64 is one pixel) that BuildFont needs to ask for the sized face.
struct Scalable {
    TEXTMETRIC metrics;
    Decorations lines;
    FT_F26Dot6 emSize = 64;
};

// Windows measures TrueType cells by the OS/2 table's win ascent and descent; faces without
// one by their ascender and descender, or their bounding box.
Scalable ScalableMetrics(const LOGFONT& lf, const CatalogFont& font, FT_Face face, bool emboldened,
                         bool slanted) {
    Scalable s;
    TEXTMETRIC& tm = s.metrics;
    tm = BaseMetrics(lf, font, emboldened, slanted);
    // The fallback keeps the divisions by upem valid for faces that state no em size.
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool haveOs2 = os2 && os2->version != 0xFFFF;
    double ascentUnits = 0, descentUnits = 0;
    if (haveOs2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent, descentUnits = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
        ascentUnits = face->ascender, descentUnits = -face->descender;
    } else {
        ascentUnits = double(face->bbox.yMax), descentUnits = double(-face->bbox.yMin);
    }
    // The last resort when none of the three sources gives a positive cell: four fifths of the em
    // above the baseline, one fifth below.
    if (ascentUnits + descentUnits <= 0) ascentUnits = upem * 0.8, descentUnits = upem * 0.2;

    // Held in 64 bits so that negating the lowest 32-bit height cannot overflow.
    const std::int64_t height = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
    // A negative height is the em size itself; a positive one is the whole cell and is scaled down
    // to an em. With upem 2048, ascent 1900 and descent 500, a height of 16 gives 16 * 2048 /
    // 2400, about 13.65.
    double em = height < 0 ? double(-height) : double(height) * upem / (ascentUnits + descentUnits);
    em = std::clamp(em, 1.0, kLargestEm);
    const double scale = em / upem;
    tm.tmAscent = LONG(std::lround(ascentUnits * scale));
    tm.tmDescent = LONG(std::lround(descentUnits * scale));
    // Rounding both parts separately can miss the cell asked for: 12.5 and 3.5 would become 13 and
    // 4, a cell of 17. The descent takes what the ascent leaves, here 3, and never goes below
    // zero.
    if (height > 0 && height <= kLargestEm) tm.tmDescent = std::max<LONG>(0, LONG(height) - tm.tmAscent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - LONG(std::lround(em)));
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        // The line gap counts only as far as the win cell has not already used it up. A gap of 100
        // with a win cell of 2400 units and an hhea height of 2350 leaves 50. Descender is
        // negative below the baseline, hence the subtraction.
        const double gap =
            hhea->Line_Gap - ((ascentUnits + descentUnits) - (hhea->Ascender - hhea->Descender));
        tm.tmExternalLeading = std::max<LONG>(0, LONG(std::lround(gap * scale)));
    }
    // Rounded to 1/64 pixel rather than to whole pixels: an em of 13.65 becomes 874, so the glyphs
    // keep the proportion of the cell.
    s.emSize = FT_F26Dot6(std::lround(em * 64));

    // Extra width for emboldened glyphs, one pixel for every 24 of the em and at least one: em 16
    // gives 1, em 48 gives 2.
    const int bold = emboldened ? std::max(1, int(std::lround(em / 24))) : 0;
    // Without a usable average in the OS/2 table the field is left alone, and BuildFont fills it
    // from the advance of "x".
    if (haveOs2 && os2->xAvgCharWidth > 0)
        tm.tmAveCharWidth = LONG(std::lround(os2->xAvgCharWidth * scale)) + bold;
    tm.tmMaxCharWidth = LONG(std::lround(face->max_advance_width * scale)) + bold;

    const char* format = FT_Get_Font_Format(face);
    const bool trueType = format && std::string_view(format) == "TrueType";
    const bool fixed = font.fixedPitch || FT_IS_FIXED_WIDTH(face);
    tm.tmPitchAndFamily = BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | (trueType ? TMPF_TRUETYPE : 0) |
                               FamilyOf(face, font.family, fixed));
    if (HasSymbolCharmap(face)) tm.tmCharSet = kSymbolCharset;

    Decorations& d = s.lines;
    d.underlineThickness = std::max(1, int(std::lround(face->underline_thickness * scale)));
    // FreeType gives the centre of the underline, negative below the baseline, so the sign is
    // turned to count downwards. A position of 0 is taken as not stated.
    const int underlineCentre =
        face->underline_position != 0 ? int(std::lround(-face->underline_position * scale)) : 1;
    d.underlineTop = std::max(1, underlineCentre - d.underlineThickness / 2);
    // Moves the line up to stay inside the cell, where a repaint of the text covers it. With
    // descent 3, top 2 and thickness 2 the top becomes 1; a line thicker than the descent starts
    // at the baseline.
    if (d.underlineTop + d.underlineThickness > tm.tmDescent)
        d.underlineTop = std::max(0, int(tm.tmDescent) - d.underlineThickness);
    d.strikeThickness = d.underlineThickness;
    const double strikeUnits = haveOs2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.26;
    // Half the thickness is added because FillRows counts downwards from the top row, which
    // centres the stroke on the position.
    d.strikeTop = int(std::lround(strikeUnits * scale)) + d.strikeThickness / 2;
    return s;
}

// Realises one catalogue font; falls back to nothing drawn (but sane metrics) when the file
// cannot be read.
std::shared_ptr<const Font> BuildFont(const LOGFONT& lf, const CatalogFont& font, bool emboldened,
                                      bool slanted) {
    SizeRequest request;
    request.emboldened = emboldened;
    request.slanted = slanted;
    if (font.format == FontFormat::Raster) {
        auto sized = SizedCachedFace(font.file, font.index, request);
        // Null tells the caller that the file could not be used: RealizeUncached then takes
        // NullFont, and Enumerated reports zero metrics.
        if (!sized) return nullptr;
        TEXTMETRIC tm = RasterMetrics(lf, font, RasterCellOf(sized->Face()), emboldened, slanted);
        if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = sized->Advance('x');
        Decorations d;
        // With fewer than two rows below the baseline, the underline goes on the baseline row
        // itself so that it stays in the cell.
        d.underlineTop = tm.tmDescent >= 2 ? 1 : 0;
        d.strikeTop = std::max<int>(1, tm.tmAscent / 3);
        return std::make_shared<Font>(std::move(sized), font.family, tm, d);
    }
    // Scalable fonts need two steps: the unsized face supplies the design units from which the em
    // size is worked out, and only then can the face at that size be requested.
    auto face = OpenCachedFace(font.file, font.index);
    if (!face) return nullptr;
    Scalable s = ScalableMetrics(lf, font, face->Face(), emboldened, slanted);
    request.emSize = s.emSize;
    auto sized = SizedCachedFace(font.file, font.index, request);
    if (!sized) return nullptr;
    if (s.metrics.tmAveCharWidth <= 0) s.metrics.tmAveCharWidth = sized->Advance('x');
    // Keeps the maximum width from falling below the average, which may just have come from the
    // advance of "x" or from the OS/2 table.
    if (s.metrics.tmMaxCharWidth < s.metrics.tmAveCharWidth)
        s.metrics.tmMaxCharWidth = s.metrics.tmAveCharWidth;
    return std::make_shared<Font>(std::move(sized), font.family, s.metrics, s.lines);
}

// When nothing at all is installed: metrics of a plausible 16-pixel cell, text measured by
// its length, nothing drawn but the lines.
std::shared_ptr<const Font> NullFont(const LOGFONT& lf) {
    TEXTMETRIC tm;
    const std::int64_t height =
        lf.lfHeight == 0 ? kDefaultCellHeight : std::min<std::int64_t>(std::llabs(lf.lfHeight), 1024);
    tm.tmHeight = LONG(height);
    // Height 16 gives ascent 12, descent 4 and an average width of 8. Taking the descent as the
    // remainder makes the two always add up to the height.
    tm.tmAscent = LONG(height * 4 / 5);
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmAveCharWidth = std::max<LONG>(1, LONG(height / 2));
    tm.tmMaxCharWidth = tm.tmAveCharWidth;
    tm.tmWeight = WantedWeight(lf);
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmPitchAndFamily = TMPF_FIXED_PITCH | FF_SWISS;
    return std::make_shared<Font>(nullptr, std::string(), tm, Decorations{});
}

enum class Generic { Sans, Serif, Mono };

// Picks the first installed name from the list for that kind, then from the sans list, then the
// first family with scalable fonts, then any family. The result is null only when the catalogue is
// empty.
const CatalogFamily* GenericFamily(Generic kind) {
    static const char* const kSans[] = {"DejaVu Sans", "Liberation Sans", "Arimo",    "Noto Sans",
                                        "Nimbus Sans", "FreeSans",        "Helvetica"};
    static const char* const kSerif[] = {"DejaVu Serif", "Liberation Serif", "Tinos", "Noto Serif",
                                         "Nimbus Roman", "FreeSerif",        "Times"};
    static const char* const kMono[] = {"DejaVu Sans Mono", "Liberation Mono", "Cousine", "Noto Sans Mono",
                                        "Nimbus Mono PS",   "FreeMono",        "Courier"};
    auto first = [](const auto& names) -> const CatalogFamily* {
        for (const char* name : names)
            if (const CatalogFamily* f = FindFamily(name)) return f;
        return nullptr;
    };
    const CatalogFamily* found = kind == Generic::Serif  ? first(kSerif)
                                 : kind == Generic::Mono ? first(kMono)
                                                         : first(kSans);
    if (!found) found = first(kSans);
    if (found) return found;
    const auto& all = CatalogFamilies();
    for (const CatalogFamily& f : all)
        if (!f.raster) return &f;
    return all.empty() ? nullptr : &all.front();
}

Generic GenericFromPitch(const LOGFONT& lf) {
    // The low two bits hold the pitch and the high four the family. Fixed pitch is tested first,
    // so FIXED_PITCH with FF_ROMAN gives Mono.
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
        return Generic::Mono;
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return Generic::Serif;
    return Generic::Sans;
}

// Names Windows programs ask for that stand for a kind of face rather than a face; fontconfig
// is not needed to answer them, which keeps its full configuration out of start-up.
bool GenericByName(std::string_view lowerName, Generic& kind) {
    // The names must be lower case, as the caller passes a lowered name. `kind` is written only on
    // a match, so otherwise the caller's guess from the pitch survives.
    static const std::pair<std::string_view, Generic> kNames[] = {
        {"system", Generic::Sans},         {"ms sans serif", Generic::Sans}, {"ms shell dlg", Generic::Sans},
        {"ms shell dlg 2", Generic::Sans}, {"sans-serif", Generic::Sans},    {"sans", Generic::Sans},
        {"ms serif", Generic::Serif},      {"serif", Generic::Serif},        {"monospace", Generic::Mono},
        {"mono", Generic::Mono},           {"fixedsys", Generic::Mono},      {"terminal", Generic::Mono},
    };
    for (const auto& [name, k] : kNames)
        if (lowerName == name) return kind = k, true;
    return false;
}

// Goes from the cheapest and most exact answer to the loosest: the installed family, the names
// that stand for a kind, fontconfig's substitute, then the generic family. An installed family
// called "Terminal" therefore wins over the entry of that name in the table.
const CatalogFamily* ResolveFamily(const LOGFONT& lf, std::string_view face) {
    if (!face.empty())
        if (const CatalogFamily* f = FindFamily(face)) return f;
    Generic kind = GenericFromPitch(lf);
    if (face.empty() || GenericByName(Lower(face), kind)) return GenericFamily(kind);
    const std::string substitute = SubstituteFamily(face, WantedWeight(lf), lf.lfItalic != 0,
                                                    (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH);
    if (!substitute.empty())
        if (const CatalogFamily* f = FindFamily(substitute)) return f;
    return GenericFamily(kind);
}

std::shared_ptr<const Font> RealizeUncached(const LOGFONT& lf, std::string_view face) {
    const CatalogFamily* family = ResolveFamily(lf, face);
    if (!family || family->fonts.empty()) return NullFont(lf);
    const int weight = WantedWeight(lf);
    const bool italic = lf.lfItalic != 0;
    const bool scalable = !family->raster;

    const CatalogFont* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const CatalogFont& f : family->fonts) {
        // A family with scalable fonts can hold raster ones as well; they are passed over, since
        // they could not be drawn at the requested size.
        if (scalable && f.format == FontFormat::Raster) continue;
        const int d = StyleDistance(f, weight, italic);
        // The strict comparison keeps the earlier font when two are equally far.
        if (d < bestDistance) best = &f, bestDistance = d;
    }
    if (!scalable) {
        // Among the sizes of that style, the nearest to the height asked for; the smaller on a tie.
        const std::int64_t height = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
        std::vector<const CatalogFont*> sizes;  // ascending: the catalogue sorts them so
        for (const CatalogFont& f : family->fonts)
            if (f.weight == best->weight && f.italic == best->italic) sizes.push_back(&f);
        if (height > 0) {
            // A cell is never smaller than its pixel size and grows with it, so only the two
            // largest sizes up to the cell asked for and the next one up can be nearest; the
            // others need not be opened to read their cells.
            const auto above = std::find_if(sizes.begin(), sizes.end(),
                                            [&](const CatalogFont* f) { return f->pixelSize > height; });
            // With sizes 10, 12, 14, 18 and 24 and a height of 16, `above` points at 18 and `from`
            // at 12, so only 12, 14 and 18 have their cells read.
            const auto from = above - std::min<std::ptrdiff_t>(2, above - sizes.begin());
            // The range is copied into a new vector first, because both iterators point into the
            // one being replaced.
            sizes = std::vector<const CatalogFont*>(from, above == sizes.end() ? above : above + 1);
        }
        const CatalogFont* nearest = nullptr;
        std::int64_t nearestGap = std::numeric_limits<std::int64_t>::max();
        for (const CatalogFont* candidate : sizes) {
            const CatalogFont& f = *candidate;
            std::int64_t size = f.pixelSize;
            if (height > 0) {
                const RasterCell& cell = RasterCellOf(f.file);
                if (cell.ascent + cell.descent == 0) continue;  // unreadable
                size = cell.ascent + cell.descent;
            }
            // Like is compared with like: a positive height against the cell height, a negative
            // one against the pixel size. Because the sizes ascend, the strict test below settles
            // a tie for the smaller: 12 and 16 are equally near 14, and 12 is kept.
            const std::int64_t gap = std::llabs(size - std::llabs(height));
            if (gap < nearestGap) nearest = &f, nearestGap = gap;
        }
        // If no cell could be read, the style match found first stays, and BuildFont settles
        // whether it can be used.
        if (nearest) best = nearest;
    }
    // Boldness is imitated only across the 600 line: a request for 700 emboldens a 400 font but
    // not a 600 one.
    const bool emboldened = weight >= 600 && best->weight < 600;
    const bool slanted = italic && !best->italic;
    auto font = BuildFont(lf, *best, emboldened, slanted);
    return font ? font : NullFont(lf);
}

// The fields of a LOGFONT that decide the realised font. The width, angles and precisions are
// not honoured, so they do not take part.
struct FontKey {
    LONG height = 0;
    LONG weight = 0;
    BYTE italic = 0, underline = 0, strikeOut = 0, pitchAndFamily = 0;
    // The bytes after the name must stay zero, as the defaulted comparison looks at the whole
    // array and not just up to the terminator.
    std::array<char, LF_FACESIZE> face{};
    bool operator==(const FontKey&) const = default;
};
struct FontKeyHash {
    std::size_t operator()(const FontKey& k) const {
        std::size_t h = 1469598103934665603ull;
        auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        mix(std::uint32_t(k.height));
        mix(std::uint32_t(k.weight));
        // Packs the four one-byte fields into one word, each in its own byte, so that they are
        // mixed in a single step without overlapping.
        mix(k.italic | (k.underline << 8) | (k.strikeOut << 16) | (std::uint32_t(k.pitchAndFamily) << 24));
        for (char c : k.face) {
            // Stopping at the first zero is consistent with equality, since keys filled by Realize
            // hold only zeros after it.
            if (!c) break;
            mix(static_cast<unsigned char>(c));
        }
        return h;
    }
};

// Fonts in use stay alive through the GDI objects that hold them; the cache only spares
// realising the recent ones again.
struct RealizedCache {
    LruCache<FontKey, std::shared_ptr<const Font>, FontKeyHash> fonts{kRealizedFontLimit};
    unsigned generation = 0;
};
RealizedCache& TheRealizedCache() {
    static RealizedCache cache;
    return cache;
}

std::string_view FaceOf(const LOGFONT& lf) {
    // The search is bounded because lfFaceName may fill its array without a terminator; the length
    // is then limited to LF_FACESIZE - 1.
    const char* end = static_cast<const char*>(std::memchr(lf.lfFaceName, 0, LF_FACESIZE));
    const std::size_t length = end ? std::size_t(end - lf.lfFaceName) : LF_FACESIZE - 1;
    std::string_view face = CutUtf8(std::string_view(lf.lfFaceName, length), LF_FACESIZE - 1);
    while (!face.empty() && face.back() == ' ') face.remove_suffix(1);
    while (!face.empty() && face.front() == ' ') face.remove_prefix(1);
    // The view points into lf, which must outlive it. It is never longer than LF_FACESIZE - 1
    // bytes, so Realize can copy it into the key and still leave a final zero.
    return face;
}

EnumeratedFont Enumerated(const CatalogFont& font) {
    EnumeratedFont e;
    LOGFONT lf;
    // Asking for the font's own weight and slant keeps the listing to what the file holds, with
    // nothing emboldened or slanted.
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic ? 1 : 0;
    if (font.format == FontFormat::Raster) {
        const RasterCell& cell = RasterCellOf(font.file);
        if (cell.ascent + cell.descent == 0) return e;  // unreadable: metrics stay zero
        e.metrics = RasterMetrics(lf, font, cell, false, false);
        e.fontType = RASTER_FONTTYPE;
    } else {
        // Negative, so that it sets the em and not the cell. BuildFont is called directly, so
        // listing fonts does not push recent entries out of the realised-font cache.
        lf.lfHeight = -kEnumerationEm;
        auto realized = BuildFont(lf, font, false, false);
        if (!realized) return e;
        e.metrics = realized->Metrics();
        e.fontType = font.format == FontFormat::TrueType ? TRUETYPE_FONTTYPE : 0;
    }
    const TEXTMETRIC& tm = e.metrics;
    // The cell height goes back as a positive lfHeight, which Realize reads as a cell height too,
    // so a LOGFONT from the listing asks for the same size again.
    e.logFont.lfHeight = tm.tmHeight;
    e.logFont.lfWidth = tm.tmAveCharWidth;
    e.logFont.lfWeight = tm.tmWeight;
    e.logFont.lfItalic = tm.tmItalic;
    e.logFont.lfCharSet = tm.tmCharSet;
    // The TMPF_FIXED_PITCH bit means variable pitch when set, so it is turned round here into the
    // LOGFONT's pitch values; the family bits are carried over as they are.
    e.logFont.lfPitchAndFamily =
        BYTE(((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH) |
             (tm.tmPitchAndFamily & 0xF0));
    SetFaceName(e.logFont, font.family);
    return e;
}

}  // namespace

std::shared_ptr<const RealizedFont> Realize(const LOGFONT& lf) {
    RealizedCache& cache = TheRealizedCache();
    CatalogFamilies();  // builds the catalogue before its generation is read
    // Fonts chosen from an earlier catalogue may no longer be the nearest, so all are dropped.
    // Holders of such a font keep it alive through their own pointer.
    if (cache.generation != CatalogGeneration()) {
        cache.fonts.Clear();
        cache.generation = CatalogGeneration();
    }
    const std::string_view face = FaceOf(lf);
    FontKey key;
    key.height = lf.lfHeight;
    // Values that lead to the same font are made equal before the lookup: weights 0 and 400 share
    // an entry, as do all non-zero italic flags and names that differ only in ASCII case.
    key.weight = WantedWeight(lf);
    key.italic = lf.lfItalic != 0;
    key.underline = lf.lfUnderline != 0;
    key.strikeOut = lf.lfStrikeOut != 0;
    key.pitchAndFamily = lf.lfPitchAndFamily;
    for (std::size_t i = 0; i < face.size(); ++i)
        key.face[i] = char(std::tolower(static_cast<unsigned char>(face[i])));
    // The shared pointer is returned by copy, because the address Find gives is good only until
    // the cache next changes.
    if (const std::shared_ptr<const Font>* kept = cache.fonts.Find(key)) return *kept;
    auto font = RealizeUncached(lf, face);
    cache.fonts.Insert(key, font);
    return font;
}

FontCacheStats CacheStats() {
    const FaceCacheStats faces = FaceStats();
    FontCacheStats s;
    s.realizedFonts = TheRealizedCache().fonts.Size();
    s.realizedFontLimit = kRealizedFontLimit;
    s.sizedFaces = faces.cachedSizedFaces;
    s.sizedFaceLimit = kSizedFaceLimit;
    s.liveSizedFaces = faces.liveSizedFaces;
    s.glyphBytes = faces.glyphBytes;
    s.glyphByteLimit = kGlyphBytesOverall;
    s.largestSizeGlyphBytes = faces.largestSizeGlyphBytes;
    s.glyphBytesPerSizeLimit = kGlyphBytesPerSize;
    s.substitutions = SubstitutionsKept();
    s.substitutionLimit = kSubstitutionLimit;
    return s;
}

const std::vector<std::string>& ScreenFamilies() {
    static std::vector<std::string> names;
    static unsigned generation = 0;
    const auto& families = CatalogFamilies();
    // The names are copied again only after the catalogue has changed. Callers hold a reference to
    // this one vector, so its contents can change under them at a later call.
    if (generation != CatalogGeneration()) {
        names.clear();
        names.reserve(families.size());
        for (const CatalogFamily& f : families) names.push_back(f.name);
        generation = CatalogGeneration();
    }
    return names;
}

void EnumerateFamily(std::string_view family, const std::function<bool(const EnumeratedFont&)>& visit) {
    const CatalogFamily* f = FindFamily(family);
    if (!f) return;
    const std::vector<CatalogFont> fonts = f->fonts;  // the visitor may add fonts
    for (const CatalogFont& font : fonts) {
        const EnumeratedFont e = Enumerated(font);
        // A zero height is how Enumerated marks a font it could not read; such fonts are skipped
        // without calling the visitor.
        if (e.metrics.tmHeight == 0) continue;
        if (!visit(e)) return;
    }
}

void EnumerateFamilies(const std::function<bool(const EnumeratedFont&)>& visit) {
    // A copy, because the visitor may add fonts and so change the catalogue while this loop runs.
    const std::vector<CatalogFamily> families = CatalogFamilies();
    for (const CatalogFamily& f : families) {
        for (const CatalogFont& font : f.fonts) {
            const EnumeratedFont e = Enumerated(font);
            if (e.metrics.tmHeight == 0) continue;  // try the family's next font
            if (!visit(e)) return;
            // One font stands for the family, so the loop ends at the first that can be read; a
            // family with none is not reported.
            break;
        }
    }
}

// The realised fonts are not cleared here: Realize does that itself when it sees a new catalogue
// generation. The count of added fonts is dropped.
void AddFontPath(const std::filesystem::path& path) { AddCatalogPath(path); }

void ResetAddedFonts() {
    // The cached fonts go first, since they hold sized faces of the added files. The catalogue
    // then returns the names of those files, and the face cache forgets just those, so the
    // system's faces stay cached.
    TheRealizedCache().fonts.Clear();
    ForgetFacesOf(ResetCatalogAdditions());
}

}  // namespace win::font
