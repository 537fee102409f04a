// src/win/font/FontEngine.h
// What GDI asks of the font machinery: realise a LOGFONT as the nearest installed font, measure
// and draw UTF-8 text with it, and list the installed families and their fonts. Faces and glyphs
// are cached, so drawing a line of text never opens a file.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/Surface.h"
#include "win/Windows.h"

namespace win::font {

// One installed family and one of its fonts, as the enumeration reports it.
struct EnumeratedFont {
    LOGFONT logFont;
    TEXTMETRIC metrics;
    int fontType = 0;  // RASTER_FONTTYPE, TRUETYPE_FONTTYPE or 0 for other scalable faces
};

class RealizedFont {
public:
    virtual ~RealizedFont() = default;
    virtual const TEXTMETRIC& Metrics() const = 0;
    virtual const std::string& FaceName() const = 0;  // the family actually used
    // Advance width of the text in pixels, kerning included where the face has it.
    virtual int TextWidth(std::string_view utf8) const = 0;
    // Draws the text with the top of its cell at y, clipped to `clip` (device coordinates of
    // `target`); underline and strike-out as the LOGFONT asked.
    virtual void Draw(Framebuffer& target, const RECT& clip, int x, int y, std::string_view utf8,
                      Pixel color) const = 0;
    // Draws this font's underline below `width` pixels of text whose cell top is at y; DrawText
    // uses it for the character after an "&".
    virtual void DrawUnderline(Framebuffer& target, const RECT& clip, int x, int y, int width,
                               Pixel color) const = 0;
};

// The nearest installed font; a face that is not installed is substituted. Never null.
std::shared_ptr<const RealizedFont> Realize(const LOGFONT& lf);

// Face names of every installed family, one entry each, in the catalogue's order.
const std::vector<std::string>& ScreenFamilies();
// Every font of one family (name compared without regard to case): once per style of a scalable
// face, once per style and size of a raster face. Stops when `visit` returns false.
void EnumerateFamily(std::string_view family, const std::function<bool(const EnumeratedFont&)>& visit);
// The first font of each family.
void EnumerateFamilies(const std::function<bool(const EnumeratedFont&)>& visit);

// What the font caches hold now and the bounds they keep to; tests check the one against the other.
struct FontCacheStats {
    std::size_t realizedFonts = 0, realizedFontLimit = 0;  // LOGFONTs realised recently
    std::size_t sizedFaces = 0, sizedFaceLimit = 0;        // faces at one size kept for reuse
    std::size_t liveSizedFaces = 0;                        // kept, or held by a font in use
    std::size_t glyphBytes = 0, glyphByteLimit = 0;        // rendered glyphs of every live size
    std::size_t largestSizeGlyphBytes = 0, glyphBytesPerSizeLimit = 0;
    std::size_t substitutions = 0, substitutionLimit = 0;  // face names not installed
};
FontCacheStats CacheStats();

// Adds the fonts of a folder or a single file (BDF, PCF, TrueType, OpenType) to the catalogue,
// after what the system has; tests use it for raster fixtures.
void AddFontPath(const std::filesystem::path& path);
// Forgets every added path and the realised fonts (the system catalogue stays cached).
void ResetAddedFonts();

}  // namespace win::font
