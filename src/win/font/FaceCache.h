// src/win/font/FaceCache.h
// FreeType faces, opened once per file and kept, and faces set to one pixel size with their
// rendered glyphs, so that measuring and drawing text never opens a file again. Sized faces and
// their glyphs are kept within fixed bounds, so that ever new sizes cannot grow them without end.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_SIZES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace win::font {

struct Library;  // the one FT_Library, freed after the last face that uses it

// An open FreeType face. Shared: sized faces keep it (and the library) alive.
class OpenFace {
public:
    OpenFace(std::shared_ptr<Library> library, FT_Face face) : FLibrary(std::move(library)), FFace(face) {}
    ~OpenFace();
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
    FT_Face Face() const { return FFace; }

private:
    std::shared_ptr<Library> FLibrary;
    FT_Face FFace;
};

// The face of a file, opened on first request and kept; nullptr when FreeType cannot read it.
std::shared_ptr<OpenFace> OpenCachedFace(const std::string& file, int index);
// Opens a face for a one-off look (properties of a file being added); not cached.
std::shared_ptr<OpenFace> OpenUncachedFace(const std::string& file, int index);

// What the BDF/PCF properties of a raster face say (missing ones are 0 or empty).
struct RasterProperties {
    std::string family;
    std::string weightName;
    std::string slant;
    std::string spacing;
    int pixelSize = 0;
    int ascent = 0;
    int descent = 0;
    int averageWidth = 0;  // tenths of a pixel, as AVERAGE_WIDTH holds it
};
RasterProperties ReadRasterProperties(FT_Face face);

// The cell of a raster font file, for listing its sizes without keeping the file open; read
// once per file. Zero ascent and descent when the file cannot be read.
struct RasterCell {
    int ascent = 0;
    int descent = 0;
    int averageWidth = 0;  // pixels
    int maxWidth = 0;
};
const RasterCell& RasterCellOf(const std::string& file);
// The ascent and descent of a raster face: its properties, or its strike's metrics without them.
RasterCell RasterCellOf(FT_Face face);

// Drops the open faces and sized faces of these files (added fonts that were forgotten), so a
// new file at the same path is read afresh. Realised fonts still using them keep them alive.
void ForgetFacesOf(const std::vector<std::string>& files);

// A coverage mask, 0 (nothing) to 255 (solid), and where it sits relative to the pen.
struct Glyph {
    int left = 0;  // from the pen position to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0;       // pixels
    FT_UInt index = 0;     // glyph index in its face, for kerning; 0 for a glyph of a fallback face
    bool binary = false;   // coverage is only 0 or 255 (raster faces): no blending needed
    bool dropped = false;  // a cached entry whose bitmap was too big to keep: metrics only
    std::vector<std::uint8_t> coverage;  // width * height, unless dropped
};

// What the sized faces may keep. Past a face's budget its glyphs are dropped and rendered again
// as they are asked for; past the overall one, the least recently used faces drop theirs.
inline constexpr std::size_t kSizedFaceLimit = 256;           // sized faces kept for reuse
inline constexpr std::size_t kGlyphBytesPerSize = 1u << 20;   // glyphs of one sized face
inline constexpr std::size_t kGlyphBytesOverall = 32u << 20;  // of every live sized face
inline constexpr std::size_t kLargestKeptBitmap = 32u << 10;  // bigger bitmaps are drawn afresh

struct FaceCacheStats {
    std::size_t cachedSizedFaces = 0;  // kept for reuse
    std::size_t liveSizedFaces = 0;    // kept, or held by a realised font
    std::size_t glyphBytes = 0;        // the glyphs every live sized face keeps
    std::size_t largestSizeGlyphBytes = 0;
};
FaceCacheStats FaceStats();

// How a face is drawn at one size: the size itself and the styles it lacks and we make up.
struct SizeRequest {
    FT_F26Dot6 emSize = 0;    // scalable faces: the em in 26.6 pixels; raster faces: unused
    bool emboldened = false;  // no bold face: thicken the strokes
    bool slanted = false;     // no italic face: shear
};

class SizedFace {
public:
    SizedFace(std::shared_ptr<OpenFace> face, const SizeRequest& request);
    ~SizedFace();
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;

    FT_Face Face() const { return FFace->Face(); }
    bool IsRaster() const { return FRaster; }
    const SizeRequest& Request() const { return FRequest; }
    // The glyph of a code point with its bitmap; from a fallback face, or the face's
    // missing-glyph shape, when this face has none. The reference is good only until the next
    // GlyphFor, Metrics or Advance call on any sized face: keeping within budget drops glyphs.
    const Glyph& GlyphFor(char32_t c);
    // The kept entry of a code point's glyph: its metrics always, its bitmap unless `dropped`.
    // Renders nothing once the glyph was met; good for as long as a GlyphFor reference.
    const Glyph& Metrics(char32_t c);
    int Advance(char32_t c) { return Metrics(c).advance; }
    // Kerning between two characters drawn with this face, in whole pixels (0 when either
    // glyph comes from a fallback face). Pairs of ASCII characters are remembered.
    int Kerning(char32_t left, char32_t right);
    bool HasKerning() const { return FHasKerning; }

    // Renders one glyph of this face by index (not cached here).
    Glyph Render(FT_UInt index);

private:
    friend FaceCacheStats FaceStats();
    // Drops the glyphs of the least recently used other faces until `wanted` more bytes fit.
    static void TrimOthers(const SizedFace* asking, std::size_t wanted);
    void DropGlyphs();  // they are rendered again when next asked for
    void Activate();
    Glyph RenderFallback(char32_t c);
    Glyph Fresh(char32_t c);                 // rendered now, from this face or a fallback
    const Glyph& Keep(char32_t c, Glyph g);  // within this face's and the overall budget
    FT_UInt IndexOf(char32_t c) const;

    std::shared_ptr<OpenFace> FFace;
    SizeRequest FRequest;
    FT_Size FSize = nullptr;
    bool FRaster = false;
    bool FHasKerning = false;
    int KerningOfGlyphs(FT_UInt left, FT_UInt right) const;

    std::array<std::optional<Glyph>, 256> FLatin;  // the common case, without hashing
    static constexpr std::int8_t kUnknownKerning = -128;
    std::vector<std::int8_t> FAsciiKerning;  // 128 x 128, filled as pairs are met
    std::unordered_map<char32_t, Glyph> FOthers;
    Glyph FScratch;  // a glyph whose bitmap is not kept, as last drawn
    std::optional<char32_t> FScratchFor;
    std::size_t FBytes = 0;          // what FLatin and FOthers hold
    std::uint64_t FLastUse = 0;      // on the ledger's clock
    SizedFace* FPrevious = nullptr;  // every live sized face is on the ledger's list
    SizedFace* FNext = nullptr;
};

// The sized face for a file at one size and synthesis; shared by every realised font that uses it.
std::shared_ptr<SizedFace> SizedCachedFace(const std::string& file, int index, const SizeRequest& request);

}  // namespace win::font
