// src/win/font/FaceCache.cpp
// FreeType faces and rendered glyphs, kept so that drawing text never opens a file.
#include "win/font/FaceCache.h"

#include FT_BDF_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <unordered_set>

#include "win/font/FontCatalog.h"
#include "win/font/LruCache.h"

namespace win::font {

// Turns a font file, a size and a character into coverage masks, advances and kerning, remembering
// the results at several levels. SizedCachedFace wraps an open face in a SizedFace, whose GlyphFor
// and Metrics render through Fresh on a miss and store through Keep. Keep charges a glyph to its
// own face and to the ledger that links the live sized faces, and drops glyphs when either budget
// would be exceeded. Sized faces of one file share a single FT_Face, so a size must be made active
// before glyphs are loaded at it. The caches and the ledger are plain statics without locks, so
// calls must not overlap across threads.
struct Library {
    FT_Library library = nullptr;
    Library() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~Library() {
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// Open faces hold copies of this pointer, so at exit the library outlasts the static here for as
// long as a face still needs it.
std::shared_ptr<Library> TheLibrary() {
    static const std::shared_ptr<Library> library = std::make_shared<Library>();
    return library;
}

// The newline ends the path part, which lets ForgetFacesOf match a whole path by prefix.
std::string FaceKey(const std::string& file, int index) { return file + '\n' + std::to_string(index); }

std::unordered_map<std::string, std::shared_ptr<OpenFace>>& OpenFaces() {
    static std::unordered_map<std::string, std::shared_ptr<OpenFace>> faces;
    return faces;
}

struct SizedKey {
    std::string file;
    int index;
    FT_F26Dot6 emSize;
    bool emboldened;
    bool slanted;
    bool operator==(const SizedKey&) const = default;
};
struct SizedKeyHash {
    std::size_t operator()(const SizedKey& k) const {
        return std::hash<std::string>()(k.file) ^ (std::size_t(k.index) << 1) ^ (std::size_t(k.emSize) << 8) ^
               (std::size_t(k.emboldened) << 3) ^ (std::size_t(k.slanted) << 4);
    }
};
using SizedCache = LruCache<SizedKey, std::shared_ptr<SizedFace>, SizedKeyHash>;
// The limit bounds what is kept for reuse, not what is alive: a face pushed out of here lives on
// while someone else holds its pointer.
SizedCache& SizedFaces() {
    static SizedCache faces(kSizedFaceLimit);
    return faces;
}

// Every live sized face, on a list through the faces themselves, and what their glyphs hold.
// Trivially destructible, so that faces which other statics free at exit still find it.
struct Ledger {
    SizedFace* first = nullptr;
    std::size_t faces = 0;
    std::size_t bytes = 0;
    std::uint64_t clock = 0;  // ticks on every glyph asked for; orders faces by their last use
};
// Constant initialisation makes the ledger usable before dynamic initialisers of other statics
// have run.
constinit Ledger gLedger;

// What a kept glyph costs: its bitmap, its entry and a map node's bookkeeping.
std::size_t CostOf(const Glyph& g) { return sizeof(Glyph) + g.coverage.capacity() + 32; }

// Leaves out just the coverage, so the entry is cheap to keep; `dropped` tells GlyphFor that the
// bitmap must come from the scratch glyph.
Glyph MetricsOnly(const Glyph& g) {
    Glyph m;
    m.left = g.left;
    m.top = g.top;
    m.width = g.width;
    m.height = g.height;
    m.advance = g.advance;
    m.index = g.index;
    m.binary = g.binary;
    m.dropped = true;
    return m;
}

// A missing property, one of another type and a null atom all come back as an empty string.
std::string BdfString(FT_Face face, const char* name) {
    BDF_PropertyRec property{};
    if (FT_Get_BDF_Property(face, name, &property) != 0) return {};
    if (property.type == BDF_PROPERTY_TYPE_ATOM && property.u.atom) return property.u.atom;
    return {};
}
int BdfInt(FT_Face face, const char* name) {
    BDF_PropertyRec property{};
    if (FT_Get_BDF_Property(face, name, &property) != 0) return 0;
    if (property.type == BDF_PROPERTY_TYPE_INTEGER) return int(property.u.integer);
    if (property.type == BDF_PROPERTY_TYPE_CARDINAL) return int(property.u.cardinal);
    return 0;
}

// Copies FreeType's bitmap into a coverage mask, whatever its pixel mode.
void CopyCoverage(const FT_Bitmap& bitmap, Glyph& g) {
    g.width = int(bitmap.width);
    g.height = int(bitmap.rows);
    g.coverage.assign(std::size_t(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        // The pitch is the signed byte step to the next row down and may include padding, so rows
        // are found by it and not by the width.
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        std::uint8_t* out = g.coverage.data() + std::size_t(y) * g.width;
        for (int x = 0; x < g.width; ++x) {
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    // Pixels are packed eight to a byte, leftmost in the highest bit: x = 10 reads
                    // byte 1 with mask 0x80 >> 2 = 0x20.
                    out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    // Stretches fewer grey levels to the full range: with 5 levels, a value of 2
                    // becomes 2 * 255 / 4 = 127.
                    out[x] = bitmap.num_grays == 256 ? row[x]
                                                     : std::uint8_t(row[x] * 255 / (bitmap.num_grays - 1));
                    break;
                case FT_PIXEL_MODE_BGRA:
                    // The fourth byte of a BGRA pixel is its alpha; the colours are discarded,
                    // since a glyph holds coverage alone.
                    out[x] = row[x * 4 + 3];
                    break;
                default:
                    out[x] = row[x] ? 255 : 0;
                    break;
            }
        }
    }
}

// Raster faces have no outlines to thicken: each row is smeared one pixel to the right, the
// way Windows makes bold from a raster font.
void SmearRight(Glyph& g) {
    // A glyph without pixels, such as a space, returns here and so keeps its advance unwidened.
    if (g.width == 0) return;
    Glyph wide = g;
    wide.width = g.width + 1;
    wide.coverage.assign(std::size_t(wide.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < wide.width; ++x) {
            // An output pixel is the stronger of the source pixel and its left neighbour, so a row
            // 0 255 0 becomes 0 255 255 0. The two range checks cover the added last column and
            // the missing neighbour of the first.
            const std::uint8_t here = x < g.width ? g.coverage[std::size_t(y) * g.width + x] : 0;
            const std::uint8_t left = x > 0 ? g.coverage[std::size_t(y) * g.width + x - 1] : 0;
            wide.coverage[std::size_t(y) * wide.width + x] = std::max(here, left);
        }
    wide.advance = g.advance + 1;
    g = std::move(wide);
}

// Shears a raster glyph by a quarter pixel per row, about the baseline.
void Shear(Glyph& g) {
    if (g.width == 0 || g.height == 0) return;
    // Divides by four rounding down on both sides of the baseline; plain integer division would
    // round negative values towards zero. With top = 10, row 0 moves by 10 / 4 = 2 and row 12, two
    // below the baseline, by -((2 + 3) / 4) = -1.
    auto shift = [&](int row) {
        const int above = g.top - row;  // rows above the baseline move right
        return above >= 0 ? above / 4 : -((-above + 3) / 4);
    };
    // The shift falls steadily from the top row to the bottom one, so the first and last rows give
    // its extremes. Shifts of 2 and -1 widen the mask by 3 columns and move its left edge by -1.
    const int minShift = std::min(shift(0), shift(g.height - 1));
    const int maxShift = std::max(shift(0), shift(g.height - 1));
    Glyph out = g;
    out.width = g.width + (maxShift - minShift);
    out.left = g.left + minShift;
    out.coverage.assign(std::size_t(out.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        // Counting from the smallest shift keeps dx between 0 and the added width, so the writes
        // below stay inside the row.
        const int dx = shift(y) - minShift;
        for (int x = 0; x < g.width; ++x)
            out.coverage[std::size_t(y) * out.width + x + dx] = g.coverage[std::size_t(y) * g.width + x];
    }
    g = std::move(out);
}

}  // namespace

// The body runs before the members are destroyed, so FLibrary still holds the library while the
// face is closed.
OpenFace::~OpenFace() {
    if (FFace) FT_Done_Face(FFace);
}

std::shared_ptr<OpenFace> OpenUncachedFace(const std::string& file, int index) {
    std::shared_ptr<Library> library = TheLibrary();
    if (!library->library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library->library, file.c_str(), index, &face) != 0 || !face) return nullptr;
    return std::make_shared<OpenFace>(std::move(library), face);
}

std::shared_ptr<OpenFace> OpenCachedFace(const std::string& file, int index) {
    auto& faces = OpenFaces();
    const std::string key = FaceKey(file, index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    auto face = OpenUncachedFace(file, index);
    faces.emplace(key, face);  // a failure is remembered too, so a bad file is tried once
    return face;
}

// A face without BDF properties gives zeros and empty strings, so RasterCellOf and RasterFromFace
// have other sources to turn to.
RasterProperties ReadRasterProperties(FT_Face face) {
    RasterProperties p;
    p.family = BdfString(face, "FAMILY_NAME");
    p.weightName = BdfString(face, "WEIGHT_NAME");
    p.slant = BdfString(face, "SLANT");
    p.spacing = BdfString(face, "SPACING");
    p.pixelSize = BdfInt(face, "PIXEL_SIZE");
    p.ascent = BdfInt(face, "FONT_ASCENT");
    p.descent = BdfInt(face, "FONT_DESCENT");
    p.averageWidth = BdfInt(face, "AVERAGE_WIDTH");
    return p;
}

RasterCell RasterCellOf(FT_Face face) {
    RasterCell cell;
    const RasterProperties props = ReadRasterProperties(face);
    cell.ascent = props.ascent;
    cell.descent = props.descent;
    // The strike's metrics step in when both properties are zero; a face that states just one of
    // them keeps it. The metrics are 26.6 fixed point and are rounded up, so 769 (just over 12
    // pixels) gives 13. FreeType's descender is negative below the baseline, hence the sign
    // change.
    if (cell.ascent == 0 && cell.descent == 0 && face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);
        cell.ascent = int((face->size->metrics.ascender + 63) >> 6);
        cell.descent = int((-face->size->metrics.descender + 63) >> 6);
        if (cell.ascent + cell.descent == 0) cell.ascent = face->available_sizes[0].height;
    }
    // Rounds tenths of a pixel to whole pixels: 75 gives 8 and 74 gives 7. If that leaves nothing,
    // the advance of the letter x is measured instead.
    cell.averageWidth = (props.averageWidth + 5) / 10;
    if (cell.averageWidth <= 0 && face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);
        if (FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0)
            cell.averageWidth = int((face->glyph->advance.x + 32) >> 6);
    }
    cell.maxWidth = std::max<int>(face->max_advance_width, cell.averageWidth);
    return cell;
}

// The result is kept even when the file could not be opened. References stay good as more files
// are added, because an unordered_map does not move its elements.
const RasterCell& RasterCellOf(const std::string& file) {
    static std::unordered_map<std::string, RasterCell> cells;
    if (auto it = cells.find(file); it != cells.end()) return it->second;
    RasterCell cell;
    // A face that realisation already opened is read in place; otherwise the file is opened
    // just for this and closed again, so listing sizes holds no files open.
    std::shared_ptr<OpenFace> face;
    if (auto it = OpenFaces().find(FaceKey(file, 0)); it != OpenFaces().end()) face = it->second;
    if (!face) face = OpenUncachedFace(file, 0);
    if (face) cell = RasterCellOf(face->Face());
    return cells.emplace(file, cell).first->second;
}

void ForgetFacesOf(const std::vector<std::string>& files) {
    const std::unordered_set<std::string> set(files.begin(), files.end());
    SizedFaces().EraseIf(
        [&](const SizedKey& key, const std::shared_ptr<SizedFace>&) { return set.count(key.file) != 0; });
    auto& open = OpenFaces();
    // Matching the path together with its newline catches each face index of the file, yet not a
    // longer path: "a.pcf" matches "a.pcf\n0" but not "a.pcf.gz\n0".
    for (const std::string& file : files)
        for (auto it = open.begin(); it != open.end();)
            it = it->first.compare(0, file.size() + 1, file + '\n') == 0 ? open.erase(it) : std::next(it);
}

SizedFace::SizedFace(std::shared_ptr<OpenFace> face, const SizeRequest& request)
    : FFace(std::move(face)), FRequest(request) {
    FT_Face f = FFace->Face();
    FRaster = !FT_IS_SCALABLE(f);
    FHasKerning = FT_HAS_KERNING(f) && !FRaster;
    // With an FT_Size of its own, this face can share the FT_Face with other sizes without
    // rescaling it at each switch.
    if (FT_New_Size(f, &FSize) != 0) FSize = nullptr;
    // FreeType sets the size on whichever size object is active, so ours must be active before the
    // calls below.
    Activate();
    if (FRaster) {
        if (f->num_fixed_sizes > 0) FT_Select_Size(f, 0);
    } else {
        // At 72 dpi a point is a pixel, so an emSize of 768 means 12 pixels. The floor of 64 keeps
        // the em at one pixel or more, even for a zero or negative request.
        FT_Set_Char_Size(f, 0, std::max<FT_F26Dot6>(request.emSize, 64), 72, 72);
    }
    FNext = gLedger.first;
    if (FNext) FNext->FPrevious = this;
    gLedger.first = this;
    ++gLedger.faces;
}

// DropGlyphs gives this face's bytes back to the ledger before the face leaves the list. FSize is
// freed while the FFace member still keeps its FT_Face open.
SizedFace::~SizedFace() {
    DropGlyphs();
    if (FPrevious) FPrevious->FNext = FNext;
    if (FNext) FNext->FPrevious = FPrevious;
    if (gLedger.first == this) gLedger.first = FNext;
    --gLedger.faces;
    if (FSize) FT_Done_Size(FSize);
}

// Ends the life of references handed out by GlyphFor and Metrics. The kerning table stays, as it
// is not counted in FBytes.
void SizedFace::DropGlyphs() {
    for (std::optional<Glyph>& g : FLatin) g.reset();
    std::unordered_map<char32_t, Glyph>().swap(FOthers);  // its buckets too
    FScratch = Glyph();
    FScratchFor.reset();
    gLedger.bytes -= FBytes;
    FBytes = 0;
}

void SizedFace::TrimOthers(const SizedFace* asking, std::size_t wanted) {
    std::vector<SizedFace*> others;
    for (SizedFace* f = gLedger.first; f; f = f->FNext)
        if (f != asking && f->FBytes > 0) others.push_back(f);
    std::sort(others.begin(), others.end(),
              [](const SizedFace* a, const SizedFace* b) { return a->FLastUse < b->FLastUse; });
    // Down to half the budget, so that trimming comes seldom rather than with every new glyph.
    for (SizedFace* f : others) {
        // Counts the bytes about to be added: with the budget of 32 MiB, faces are emptied, oldest
        // use first, until the total including them is at most 16 MiB.
        if (gLedger.bytes + wanted <= kGlyphBytesOverall / 2) break;
        f->DropGlyphs();
    }
}

void SizedFace::Activate() {
    if (FSize) FT_Activate_Size(FSize);
}

Glyph SizedFace::Render(FT_UInt index) {
    // Another sized face of the same file may have been active since the last call.
    Activate();
    Glyph g;
    g.index = index;
    FT_Face face = FFace->Face();
    const FT_Int32 flags =
        FRaster ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : (FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT);
    // On failure the caller gets an empty glyph with zero advance, which Keep then stores like
    // another, so the load is not repeated at once.
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // Outlines are slanted and thickened before they are rasterised; bitmaps have no outline, and
    // raster faces get Shear and SmearRight afterwards.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (FRequest.slanted) FT_GlyphSlot_Oblique(slot);
        if (FRequest.emboldened) FT_GlyphSlot_Embolden(slot);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FRaster ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_LIGHT) != 0)
        return g;
    g.advance = int((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    CopyCoverage(slot->bitmap, g);
    if (FRaster) {
        if (FRequest.slanted) Shear(g);
        if (FRequest.emboldened) SmearRight(g);
    }
    g.binary =
        std::all_of(g.coverage.begin(), g.coverage.end(), [](std::uint8_t a) { return a == 0 || a == 255; });
    return g;
}

Glyph SizedFace::RenderFallback(char32_t c) {
    const FallbackFace fallback = FallbackFor(c);
    if (!fallback.file.empty()) {
        SizeRequest request = FRequest;
        // A raster face does not use its own emSize, so the fallback is sized by the strike's
        // y_ppem, which is in 26.6 pixels as well.
        if (FRaster)
            request.emSize =
                FFace->Face()->num_fixed_sizes > 0 ? FFace->Face()->available_sizes[0].y_ppem : 0;
        auto other = SizedCachedFace(fallback.file, fallback.index, request);
        if (other && other.get() != this) {
            const FT_UInt index = FT_Get_Char_Index(other->Face(), c);
            if (index != 0) {
                Glyph g = other->Render(index);
                // The index belongs to the other face; zero stops KerningOfGlyphs from looking it
                // up in this one.
                g.index = 0;
                return g;
            }
        }
    }
    return Render(0);  // the face's own missing-glyph shape
}

Glyph SizedFace::Fresh(char32_t c) {
    const FT_UInt index = FT_Get_Char_Index(FFace->Face(), c);
    // Control characters are shown as the face's missing glyph, never looked for elsewhere.
    return index != 0 || c < 0x20 ? Render(index) : RenderFallback(c);
}

// Expects a character that is not kept yet, or its cost would be counted twice; Metrics calls it
// after a miss. The face's own budget is checked first, because DropGlyphs also lowers the overall
// total. References to this face's earlier glyphs may die here.
const Glyph& SizedFace::Keep(char32_t c, Glyph g) {
    const std::size_t cost = CostOf(g);
    if (FBytes + cost > kGlyphBytesPerSize) DropGlyphs();
    if (gLedger.bytes + cost > kGlyphBytesOverall) TrimOthers(this, cost);
    FBytes += cost;
    gLedger.bytes += cost;
    if (c < FLatin.size()) return FLatin[c].emplace(std::move(g));
    return FOthers.insert_or_assign(c, std::move(g)).first->second;
}

const Glyph& SizedFace::Metrics(char32_t c) {
    FLastUse = ++gLedger.clock;
    if (c < FLatin.size()) {
        if (FLatin[c]) return *FLatin[c];
    } else if (auto it = FOthers.find(c); it != FOthers.end()) {
        return it->second;
    }
    Glyph g = Fresh(c);
    // The limit is 32768 bytes: a mask of 181 by 181 (32761) is kept whole, one of 182 by 182
    // (33124) is not.
    if (g.coverage.size() <= kLargestKeptBitmap) return Keep(c, std::move(g));
    // Big glyphs keep only their metrics; the bitmap just made waits in the scratch glyph.
    const Glyph& kept = Keep(c, MetricsOnly(g));
    // Filled after Keep, which may call DropGlyphs and so clear the scratch glyph.
    FScratch = std::move(g);
    FScratchFor = c;
    return kept;
}

const Glyph& SizedFace::GlyphFor(char32_t c) {
    const Glyph& kept = Metrics(c);
    if (!kept.dropped) return kept;
    // Right after a first meeting Metrics has already filled the scratch glyph, so a big glyph is
    // not rendered twice, and drawing it repeatedly reuses it.
    if (FScratchFor != c) {
        FScratch = Fresh(c);
        FScratchFor = c;
    }
    return FScratch;
}

FT_UInt SizedFace::IndexOf(char32_t c) const {
    if (c < FLatin.size() && FLatin[c]) return FLatin[c]->index;
    return FT_Get_Char_Index(FFace->Face(), c);
}

int SizedFace::KerningOfGlyphs(FT_UInt left, FT_UInt right) const {
    if (left == 0 || right == 0) return 0;
    // Unscaled and scaled here: no need to make this face's size the active one.
    FT_Vector delta{};
    FT_Face face = FFace->Face();
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0 || face->units_per_EM == 0)
        return 0;
    // Scales font units to pixels: a delta of -100 at an em of 1024 (16 pixels) with 2048 units
    // per em is about -0.78. Adding half away from zero before the cut to int makes that -1.
    const double pixels = double(delta.x) * double(FRequest.emSize) / 64.0 / face->units_per_EM;
    return int(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}

int SizedFace::Kerning(char32_t left, char32_t right) {
    if (!FHasKerning || left == 0) return 0;
    if (left < 128 && right < 128) {
        // The table takes 16 KiB, so it is made when the first ASCII pair is asked for. The pair
        // of codes 65 and 86 sits at 65 * 128 + 86 = 8406.
        if (FAsciiKerning.empty()) FAsciiKerning.assign(128 * 128, kUnknownKerning);
        std::int8_t& known = FAsciiKerning[left * 128 + right];
        // Clamping to -127 keeps real values apart from the marker -128 and within an int8_t.
        if (known == kUnknownKerning)
            known = std::int8_t(std::clamp(KerningOfGlyphs(IndexOf(left), IndexOf(right)), -127, 127));
        return known;
    }
    return KerningOfGlyphs(IndexOf(left), IndexOf(right));
}

std::shared_ptr<SizedFace> SizedCachedFace(const std::string& file, int index, const SizeRequest& request) {
    SizedCache& faces = SizedFaces();
    SizedKey key{file, index, request.emSize, request.emboldened, request.slanted};
    if (std::shared_ptr<SizedFace>* kept = faces.Find(key)) return *kept;
    std::shared_ptr<OpenFace> face = OpenCachedFace(file, index);
    std::shared_ptr<SizedFace> sized = face ? std::make_shared<SizedFace>(std::move(face), request) : nullptr;
    // A null face is remembered as well, so callers must check the result.
    faces.Insert(std::move(key), sized);
    return sized;
}

FaceCacheStats FaceStats() {
    FaceCacheStats stats;
    stats.cachedSizedFaces = SizedFaces().Size();
    stats.liveSizedFaces = gLedger.faces;
    stats.glyphBytes = gLedger.bytes;
    // Walks the live faces rather than the cache, so faces held just by their users count too.
    for (const SizedFace* f = gLedger.first; f; f = f->FNext)
        stats.largestSizeGlyphBytes = std::max(stats.largestSizeGlyphBytes, f->FBytes);
    return stats;
}

}  // namespace win::font
