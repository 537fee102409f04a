// src/win/font/FontCatalog.cpp
// Builds the catalogue of installed families from fontconfig's cache and the X bitmap font
// folders, and answers fontconfig's questions (substitutes, fallback faces) when asked.
#include "win/font/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "win/font/FaceCache.h"
#include "win/font/LruCache.h"

#include FT_TRUETYPE_TABLES_H

namespace win::font {

namespace {

// Gathers fonts from fontconfig's listing, the X bitmap folders and paths added at run time into
// one catalogue of families, looked up by lower-case name. The first query builds the system part
// through EnsureBuilt; Merge then combines it with the additions, renews the index and raises the
// generation. Merging replaces the family list, so references and pointers from CatalogFamilies
// and FindFamily must not be held across it. SubstituteFamily runs fontconfig's full matching and
// accepts just names that FindFamily knows, while FallbackFor searches character sets through the
// lighter folder-only configuration. Both remember their answers within a bound.
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The length test comes first, as the subtraction would wrap around for a name shorter than
    // the suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// The font folders and cache folders of the system's configuration, without its matching
// rules: listing fonts needs no more, and parsing every rule file costs several milliseconds
// at start-up. The full configuration is loaded only when a face must be substituted.
std::string FolderOnlyConfig() {
    const char* file = std::getenv("FONTCONFIG_FILE");
    // An empty variable counts as unset. A file that cannot be opened leaves the text empty, which
    // leads to the built-in folders below.
    std::ifstream in(file && *file ? file : "/etc/fonts/fonts.conf");
    std::stringstream text;
    text << in.rdbuf();
    const std::string conf = text.str();
    std::string body;
    for (const std::string_view tag : {"dir", "cachedir"}) {
        // The opening tag is searched for without its closing bracket, because it may carry
        // attributes, as in <dir prefix="xdg">. The character after it then tells such a tag from
        // a longer name.
        const std::string open = "<" + std::string(tag), close = "</" + std::string(tag) + ">";
        for (std::size_t at = conf.find(open); at != std::string::npos; at = conf.find(open, at + 1)) {
            const char after = at + open.size() < conf.size() ? conf[at + open.size()] : '\0';
            if (after != '>' && after != ' ' && after != '\t') continue;  // <dirs>, <cachedirs> ...
            const std::size_t end = conf.find(close, at);
            if (end == std::string::npos) break;
            // Copies the element whole, attributes and closing tag included, so fontconfig itself
            // interprets prefixes and the home folder.
            body.append(conf, at, end + close.size() - at);
        }
    }
    if (body.empty()) {
        body =
            "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir><dir prefix=\"xdg\">fonts</dir>"
            "<dir>~/.fonts</dir><cachedir>/var/cache/fontconfig</cachedir>"
            "<cachedir prefix=\"xdg\">fontconfig</cachedir><cachedir>~/.fontconfig</cachedir>";
    }
    return "<?xml version=\"1.0\"?><fontconfig>" + body + "</fontconfig>";
}

// Made once and kept until exit. It is null when fontconfig could not create a configuration,
// which both users check for.
FcConfig* ListingConfig() {
    static ConfigPtr config = [] {
        ConfigPtr c(FcConfigCreate());
        const std::string xml = FolderOnlyConfig();
        if (c) {
            FcConfigParseAndLoadFromMemory(c.get(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse);
            // Has to follow the parsing: it collects the fonts of the folders named there, and
            // FcFontList would find none without it.
            FcConfigBuildFonts(c.get());
        }
        return c;
    }();
    return config.get();
}

FcConfig* MatchingConfig() {
    static ConfigPtr config(FcInitLoadConfigAndFonts());
    return config.get();
}

// Reads the first value alone, so a font with names in several languages goes by the one listed
// first. The string belongs to the pattern, hence the copy.
std::string PatternString(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}
// The fallback also covers a value of another type, such as the weight range of a variable font.
int PatternInt(FcPattern* p, const char* object, int fallback) {
    int value = 0;
    return FcPatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : fallback;
}

// Several files often hold the same style (an OpenType and two Type 1 copies); the one
// Windows would call TrueType wins, then other outlines.
int FormatRank(std::string_view format) {
    if (format == "TrueType") return 0;
    if (format == "CFF") return 1;
    return 2;
}

// Fills two lists in step: ranks[i] belongs to out[i]. The rank is kept apart because FontFormat
// folds everything but TrueType into one value.
void ListScalableFonts(std::vector<CatalogFont>& out, std::vector<int>& ranks) {
    FcConfig* config = ListingConfig();
    if (!config) return;
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // The listed patterns carry just these properties, so one that is read below must be named
    // here too.
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FILE,
                                          FC_INDEX, FC_SPACING, FC_FONTFORMAT, static_cast<char*>(nullptr)));
    FontSetPtr fonts(FcFontList(config, pattern.get(), objects.get()));
    if (!fonts) return;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* p = fonts->fonts[i];
        CatalogFont f;
        f.family = PatternString(p, FC_FAMILY);
        f.file = PatternString(p, FC_FILE);
        if (f.family.empty() || f.file.empty()) continue;
        f.style = PatternString(p, FC_STYLE);
        f.index = PatternInt(p, FC_INDEX, 0);
        const std::string format = PatternString(p, FC_FONTFORMAT);
        f.format = format == "TrueType" ? FontFormat::TrueType : FontFormat::OtherOutline;
        // Fontconfig counts weights on its own scale, where regular is 80 and bold 200; the
        // catalogue uses 400 and 700.
        f.weight = FcWeightToOpenType(PatternInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR));
        f.italic = PatternInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        f.width = PatternInt(p, FC_WIDTH, FC_WIDTH_NORMAL);
        // Character-cell fonts rank above FC_MONO and count as fixed pitch; dual-width ones rank
        // below and do not.
        f.fixedPitch = PatternInt(p, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
        out.push_back(std::move(f));
        ranks.push_back(FormatRank(format));
    }
}

int XlfdWeight(std::string_view name) {
    static const std::pair<std::string_view, int> kWeights[] = {
        {"thin", 100},      {"extralight", 200}, {"ultralight", 200}, {"light", 300},
        {"book", 400},      {"regular", 400},    {"normal", 400},     {"medium", 400},
        {"demibold", 600},  {"demi", 600},       {"semibold", 600},   {"bold", 700},
        {"extrabold", 800}, {"ultrabold", 800},  {"heavy", 900},      {"black", 900},
    };
    const std::string lower = Lower(name);
    for (const auto& [n, w] : kWeights)
        if (lower == n) return w;
    // Unknown and empty names count as regular.
    return 400;
}

std::string RasterStyle(int weight, bool italic) {
    if (weight >= 600) return italic ? "Bold Italic" : "Bold";
    return italic ? "Italic" : "Regular";
}

// Compares whole endings, since the extension of a compressed font alone would be just ".gz".
bool IsRasterFile(std::string_view name) {
    const std::string lower = Lower(name);
    return EndsWith(lower, ".pcf") || EndsWith(lower, ".pcf.gz") || EndsWith(lower, ".bdf") ||
           EndsWith(lower, ".bdf.gz");
}
bool IsScalableFile(std::string_view name) {
    const std::string lower = Lower(name);
    return EndsWith(lower, ".ttf") || EndsWith(lower, ".otf") || EndsWith(lower, ".ttc") ||
           EndsWith(lower, ".otc") || EndsWith(lower, ".pfb") || EndsWith(lower, ".t1");
}

// Raster fonts by family: the same font turns up under several encodings, widths and
// foundries; one per style and size is kept, the one `preference` ranks best (lowest).
struct RasterKey {
    std::string family;
    int weight;
    bool italic;
    int pixelSize;
    // Compares in the order of declaration, so the map runs by family, weight, slant and size.
    auto operator<=>(const RasterKey&) const = default;
};

void ReadFontsDir(const std::filesystem::path& folder,
                  std::map<RasterKey, std::pair<CatalogFont, int>>& out) {
    std::ifstream in(folder / "fonts.dir");
    if (!in) return;
    std::string line;
    std::getline(in, line);  // the count
    CatalogFont font;
    int preference = 0;
    while (std::getline(in, line)) {
        if (!ParseFontsDirLine(line, folder, font, preference)) continue;
        RasterKey key{Lower(font.family), font.weight, font.italic, font.pixelSize};
        auto it = out.find(key);
        // A later font replaces an earlier one only with a strictly lower preference; on a tie the
        // first one read stays.
        if (it == out.end())
            out.emplace(std::move(key), std::make_pair(font, preference));
        else if (preference < it->second.second)
            it->second = {font, preference};
    }
}

// The order counts: where the same style and pixel size appears in two folders with equal
// preference, the earlier folder wins.
const std::filesystem::path kBitmapFolders[] = {
    "/usr/share/fonts/X11/misc",
    "/usr/share/fonts/X11/75dpi",
    "/usr/share/fonts/X11/100dpi",
};

// Sorted for lookup and for the order of enumeration: normal widths first, then by weight and
// slant; raster fonts after the scalable ones, by style and then size.
void SortFonts(std::vector<CatalogFont>& fonts) {
    // The sort is stable, so fonts that compare equal keep their order of arrival, and system
    // fonts stay ahead of added ones.
    std::stable_sort(fonts.begin(), fonts.end(), [](const CatalogFont& a, const CatalogFont& b) {
        const bool ar = a.format == FontFormat::Raster, br = b.format == FontFormat::Raster;
        // False sorts before true, which puts outlines before raster fonts and width 100 before
        // the rest: widths 75, 100, 125 come out as 100, 75, 125.
        return std::tuple(ar, a.width != 100, a.width, a.weight, a.italic, a.pixelSize) <
               std::tuple(br, b.width != 100, b.width, b.weight, b.italic, b.pixelSize);
    });
}

std::vector<CatalogFamily> BuildSystemFamilies() {
    std::vector<CatalogFont> scalable;
    std::vector<int> ranks;
    ListScalableFonts(scalable, ranks);

    std::map<std::string, CatalogFamily> byName;                                        // lower-case name
    std::map<std::pair<std::string, std::string>, std::pair<std::size_t, int>> styles;  // -> font, rank
    for (std::size_t i = 0; i < scalable.size(); ++i) {
        CatalogFont& f = scalable[i];
        CatalogFamily& family = byName[Lower(f.family)];
        // The spelling met first names the family, though fonts with other capitals join it.
        if (family.name.empty()) family.name = f.family;
        auto key = std::make_pair(Lower(f.family), Lower(f.style));
        auto it = styles.find(key);
        if (it == styles.end()) {
            // The font's place is noted before it is appended, so it is the size at that moment.
            // If a CFF file (rank 1) took place 0 and a TrueType one (rank 0) of the same style
            // follows, the latter overwrites place 0 and the family does not grow.
            styles.emplace(key, std::make_pair(family.fonts.size(), ranks[i]));
            family.fonts.push_back(std::move(f));
        } else if (ranks[i] < it->second.second) {
            family.fonts[it->second.first] = std::move(f);
            it->second.second = ranks[i];
        }
    }

    std::map<RasterKey, std::pair<CatalogFont, int>> raster;
    for (const auto& folder : kBitmapFolders) ReadFontsDir(folder, raster);
    for (auto& [key, entry] : raster) {
        // The key's family is already in lower case, so bitmap sizes join an outline family of the
        // same name.
        CatalogFamily& family = byName[key.family];
        if (family.name.empty()) family.name = entry.first.family;
        family.fonts.push_back(std::move(entry.first));
    }

    std::vector<CatalogFamily> families;
    families.reserve(byName.size());
    for (auto& [lower, family] : byName) {
        SortFonts(family.fonts);
        // Relies on the sort just done: with outlines in front, a raster font comes first only if
        // the family has nothing else. The list is not empty, because a name enters the map
        // together with its first font.
        family.raster = family.fonts.front().format == FontFormat::Raster;
        families.push_back(std::move(family));
    }
    return families;  // std::map kept them sorted by lower-case name
}

struct Catalog {
    std::vector<CatalogFamily> system;
    bool systemBuilt = false;
    std::vector<CatalogFont> added;
    std::vector<CatalogFamily> merged;
    std::unordered_map<std::string, std::size_t> index;  // lower-case name -> merged
    // Starts above the zero that SubstituteFamily begins with, so its first call sees a change.
    unsigned generation = 1;

    // Starts over from the system families each time, so additions that were cleared disappear
    // without being hunted down.
    void Merge() {
        merged = system;
        index.clear();
        for (std::size_t i = 0; i < merged.size(); ++i) index.emplace(Lower(merged[i].name), i);
        std::vector<std::size_t> touched;
        for (const CatalogFont& f : added) {
            const std::string key = Lower(f.family);
            auto it = index.find(key);
            if (it == index.end()) {
                // Records the position the new family is about to take; the push below must follow
                // at once. Positions are stored rather than pointers, because growing the vector
                // moves its elements. New families go after the system ones, outside their sorted
                // order.
                it = index.emplace(key, merged.size()).first;
                merged.push_back(CatalogFamily{f.family, {}, false});
            }
            merged[it->second].fonts.push_back(f);
            touched.push_back(it->second);
        }
        // Just the families that gained a font need sorting again. One that gained several is
        // listed repeatedly and sorted again with the same result.
        for (std::size_t i : touched) {
            SortFonts(merged[i].fonts);
            merged[i].raster = merged[i].fonts.front().format == FontFormat::Raster;
        }
        ++generation;
    }
    void EnsureBuilt() {
        // A flag and not a test for emptiness, so a system without fonts is not scanned on each
        // query.
        if (systemBuilt) return;
        system = BuildSystemFamilies();
        systemBuilt = true;
        Merge();
    }
};

Catalog& TheCatalog() {
    static Catalog catalog;
    return catalog;
}

CatalogFont ScalableFromFace(FT_Face face, const std::string& file, int index) {
    CatalogFont f;
    // Some faces carry no family name; the file name without its extension serves then.
    f.family = face->family_name ? face->family_name : std::filesystem::path(file).stem().string();
    f.style = face->style_name ? face->style_name : "Regular";
    f.file = file;
    f.index = index;
    const char* format = FT_Get_Font_Format(face);
    f.format =
        format && std::string_view(format) == "TrueType" ? FontFormat::TrueType : FontFormat::OtherOutline;
    f.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. When the table is missing or its
    // weight lies outside 100 to 1000, the bold flag's 700 or 400 stands.
    if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 100 && os2->usWeightClass <= 1000)
        f.weight = os2->usWeightClass;
    f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    f.fixedPitch = FT_IS_FIXED_WIDTH(face);
    return f;
}

CatalogFont RasterFromFace(FT_Face face, const std::string& file) {
    const RasterProperties props = ReadRasterProperties(face);
    CatalogFont f;
    std::string family = props.family;
    if (family.empty() && face->family_name) family = face->family_name;
    if (family.empty()) family = std::filesystem::path(file).stem().string();
    f.family = TitleCase(family);
    f.file = file;
    f.format = FontFormat::Raster;
    // The font's own weight name goes before FreeType's bold flag, and XlfdWeight makes it
    // comparable with the fonts read from fonts.dir.
    f.weight = props.weightName.empty() ? ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400)
                                        : XlfdWeight(props.weightName);
    const std::string slant = Lower(props.slant);
    // A stated slant other than "r" counts as italic; the style flag decides when none is stated.
    f.italic = slant.empty() ? (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 : slant != "r";
    f.style = RasterStyle(f.weight, f.italic);
    const std::string spacing = Lower(props.spacing);
    f.fixedPitch = spacing.empty() ? FT_IS_FIXED_WIDTH(face) : (spacing == "m" || spacing == "c");
    f.pixelSize = props.pixelSize;
    // The strike's y_ppem is 26.6 fixed point, rounded to the nearest pixel: 832 gives (832 + 32)
    // >> 6 = 13.
    if (f.pixelSize <= 0 && face->num_fixed_sizes > 0)
        f.pixelSize = int((face->available_sizes[0].y_ppem + 32) >> 6);
    return f;
}

// Returns how many fonts were appended; a file of another kind, or one FreeType cannot read, adds
// 0. Faces are opened uncached, so the files are closed again once their properties are copied.
int AddFile(const std::filesystem::path& path, std::vector<CatalogFont>& out) {
    const std::string name = path.filename().string();
    const std::string file = path.string();
    if (IsRasterFile(name)) {
        auto face = OpenUncachedFace(file, 0);
        if (!face || !FT_HAS_FIXED_SIZES(face->Face())) return 0;
        out.push_back(RasterFromFace(face->Face(), file));
        return 1;
    }
    if (!IsScalableFile(name)) return 0;
    // Face 0 is opened first because it also tells how many faces a collection holds; the loop
    // then uses it again rather than reopening it.
    auto first = OpenUncachedFace(file, 0);
    if (!first) return 0;
    const long count = first->Face()->num_faces;
    int added = 0;
    for (long i = 0; i < count; ++i) {
        auto face = i == 0 ? first : OpenUncachedFace(file, int(i));
        // A face that fails is passed over, and the remaining ones in the collection still get
        // their turn.
        if (!face || !FT_IS_SCALABLE(face->Face())) continue;
        out.push_back(ScalableFromFace(face->Face(), file, int(i)));
        ++added;
    }
    return added;
}

// Which families a fallback glyph is looked for in first: the common text faces, so that a
// missing character looks like its neighbours where it can.
const char* const kFallbackPreference[] = {"DejaVu Sans", "Noto Sans", "Liberation Sans", "FreeSans"};

}  // namespace

// Raises a to z at the start and after a space or hyphen, leaving other characters alone: "new
// century-book" becomes "New Century-Book".
std::string TitleCase(std::string_view name) {
    std::string out(name);
    bool wordStart = true;
    for (char& c : out) {
        if (wordStart && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        wordStart = c == ' ' || c == '-';
    }
    return out;
}

// Reads a line such as "7x13.pcf.gz -misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1".
// When it returns false, `out` and `preference` are left as they were, because they are written
// after the last check.
bool ParseFontsDirLine(std::string_view line, const std::filesystem::path& folder, CatalogFont& out,
                       int& preference) {
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return false;
    const std::string_view file = line.substr(0, space);
    std::string_view xlfd = line.substr(space);
    while (!xlfd.empty() && (xlfd.front() == ' ' || xlfd.front() == '\t')) xlfd.remove_prefix(1);
    // A file with Windows line ends leaves a carriage return here, which would otherwise become
    // part of the encoding field.
    while (!xlfd.empty() && (xlfd.back() == ' ' || xlfd.back() == '\r' || xlfd.back() == '\t'))
        xlfd.remove_suffix(1);
    if (xlfd.empty() || xlfd.front() != '-' || !IsRasterFile(file)) return false;

    std::vector<std::string_view> fields;
    // Starts behind the leading dash, which would otherwise yield an empty first field and shift
    // the rest by one. Empty fields in between are kept, as their position carries the meaning.
    std::size_t start = 1;
    while (true) {
        const std::size_t dash = xlfd.find('-', start);
        fields.push_back(
            xlfd.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    // foundry family weight slant setwidth adstyle pixels points resx resy spacing average registry encoding
    if (fields.size() != 14) return false;
    // Names of scalable fonts have 0 here; they are refused along with fields that do not start
    // with a number.
    int pixels = 0;
    const std::string_view pixelField = fields[6];
    if (std::from_chars(pixelField.data(), pixelField.data() + pixelField.size(), pixels).ec != std::errc() ||
        pixels <= 0)
        return false;
    const std::string charset = Lower(std::string(fields[12]) + "-" + std::string(fields[13]));
    // Only these two map straight to Unicode in FreeType; the text we draw is Unicode.
    if (charset != "iso10646-1" && charset != "iso8859-1") return false;
    const std::string family(fields[1]);
    if (family.empty() || family.find('$') != std::string::npos) return false;

    // The caller passes the same object for line after line, so values from the previous one are
    // cleared first.
    out = CatalogFont{};
    out.family = TitleCase(family);
    out.file = (folder / std::string(file)).string();
    out.format = FontFormat::Raster;
    out.weight = XlfdWeight(fields[2]);
    const std::string slant = Lower(fields[3]);
    out.italic = slant == "i" || slant == "o" || slant == "ri" || slant == "ro";
    out.style = RasterStyle(out.weight, out.italic);
    const std::string spacing = Lower(fields[10]);
    out.fixedPitch = spacing == "m" || spacing == "c";
    out.pixelSize = pixels;
    // The steps 8, 4 and 1 rank width above added style above encoding. A normal-width iso8859-1
    // font without added style scores 1 and beats an iso10646-1 font of another width, which
    // scores at least 8.
    preference = (Lower(fields[4]) == "normal" ? 0 : 8) + (fields[5].empty() ? 0 : 4) +
                 (charset == "iso10646-1" ? 0 : 1);
    return true;
}

const std::vector<CatalogFamily>& CatalogFamilies() {
    Catalog& c = TheCatalog();
    c.EnsureBuilt();
    return c.merged;
}

// Returns null for an unknown name. The pointer leads into the merged list and is good until the
// next Merge.
const CatalogFamily* FindFamily(std::string_view name) {
    Catalog& c = TheCatalog();
    c.EnsureBuilt();
    auto it = c.index.find(Lower(name));
    return it == c.index.end() ? nullptr : &c.merged[it->second];
}

namespace {

struct SubstitutionKey {
    std::string face;  // lower case
    // Weight counts just as bold or not, split at 600, so requests for 400 and 500 share one
    // answer.
    bool bold, italic, fixedPitch;
    bool operator==(const SubstitutionKey&) const = default;
};
struct SubstitutionKeyHash {
    std::size_t operator()(const SubstitutionKey& k) const {
        return std::hash<std::string>()(k.face) ^ (std::size_t(k.bold) << 1) ^ (std::size_t(k.italic) << 2) ^
               (std::size_t(k.fixedPitch) << 3);
    }
};
// Names a program asks for are few; the bound keeps made-up ones from piling up without end.
LruCache<SubstitutionKey, std::string, SubstitutionKeyHash>& Substitutions() {
    static LruCache<SubstitutionKey, std::string, SubstitutionKeyHash> remembered(kSubstitutionLimit);
    return remembered;
}

}  // namespace

std::size_t SubstitutionsKept() { return Substitutions().Size(); }

std::string SubstituteFamily(std::string_view face, int weight, bool italic, bool fixedPitch) {
    auto& remembered = Substitutions();
    static unsigned rememberedGeneration = 0;
    // Answers name catalogue families, so a change of the catalogue makes them stale and they are
    // dropped together.
    if (rememberedGeneration != CatalogGeneration()) {
        remembered.Clear();
        rememberedGeneration = CatalogGeneration();
    }
    SubstitutionKey key{Lower(face), weight >= 600, italic, fixedPitch};
    // An empty string is a valid remembered answer, meaning that no substitute was found; it
    // spares a repeated search.
    if (const std::string* known = remembered.Find(key)) return *known;

    std::string found;
    FcConfig* config = MatchingConfig();
    if (config) {
        PatternPtr pattern(FcPatternCreate());
        const std::string name(face);
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        if (fixedPitch) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
        // The configuration's rules go first and the defaults then fill what is still unset;
        // fontconfig expects both before sorting.
        FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        // The sorted list, not just the best match: the best may be a face that the catalogue
        // leaves out (a bitmap font where the system rejects none).
        FontSetPtr sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
        for (int i = 0; sorted && i < sorted->nfont && found.empty(); ++i) {
            const std::string family = PatternString(sorted->fonts[i], FC_FAMILY);
            // Takes the first family in fontconfig's order that the catalogue knows and that has
            // outlines, and returns the catalogue's spelling of its name.
            if (const CatalogFamily* f = FindFamily(family); f && !f->raster) found = f->name;
        }
    }
    remembered.Insert(std::move(key), found);
    return found;
}

void RebuildSystemCatalog() {
    Catalog& c = TheCatalog();
    c.system = BuildSystemFamilies();
    // Keeps EnsureBuilt from building a second time. Fonts added earlier survive, since Merge puts
    // them back on top.
    c.systemBuilt = true;
    c.Merge();
}

// Throws std::invalid_argument when the path does not exist; a path that exists but holds no
// usable font returns 0.
int AddCatalogPath(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw std::invalid_argument("AddFontPath: no such file or folder: " + path.string());
    Catalog& c = TheCatalog();
    // Without this, a Merge below could publish the added fonts without the system's.
    c.EnsureBuilt();
    int added = 0;
    if (std::filesystem::is_directory(path, error)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
            if (entry.is_regular_file(error)) files.push_back(entry.path());
        // Folder iteration has no fixed order; sorting makes the outcome of equal styles the same
        // on each run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) added += AddFile(file, c.added);
    } else {
        added = AddFile(path, c.added);
    }
    // With nothing added, the generation and references into the catalogue stay as they are.
    if (added > 0) c.Merge();
    return added;
}

// Returns the files of the removed fonts so that their faces can be forgotten too. A collection
// appears once for each of its faces. With no additions nothing is merged and the generation
// stands.
std::vector<std::string> ResetCatalogAdditions() {
    Catalog& c = TheCatalog();
    std::vector<std::string> files;
    if (c.added.empty()) return files;
    for (const CatalogFont& f : c.added) files.push_back(f.file);
    c.added.clear();
    c.Merge();
    return files;
}

unsigned CatalogGeneration() { return TheCatalog().generation; }

FallbackFace FallbackFor(char32_t c) {
    static LruCache<char32_t, FallbackFace> remembered(kFallbackLimit);
    if (const FallbackFace* known = remembered.Find(c)) return *known;

    // The character sets of every outline font, read once on the first missing glyph.
    static FontSetPtr fonts = [] {
        FcConfig* config = ListingConfig();
        if (!config) return FontSetPtr();
        PatternPtr pattern(FcPatternCreate());
        FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
        ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_CHARSET, FC_SLANT, FC_WEIGHT,
                                              static_cast<char*>(nullptr)));
        return FontSetPtr(FcFontList(config, pattern.get(), objects.get()));
    }();
    // Stays without a file when no font has the character; RenderFallback then draws the
    // missing-glyph shape.
    FallbackFace found;
    int bestRank = 1 << 30;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* p = fonts->fonts[i];
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) != FcResultMatch || !FcCharSetHasChar(charset, c))
            continue;
        const std::string family = PatternString(p, FC_FAMILY);
        // Families outside the list share the rank after its last entry, 4. The rank is then
        // multiplied by 4, with 2 added for a slant and 1 for another weight: bold DejaVu Sans
        // gets 1, regular Noto Sans 4, a regular face of an unlisted family 16. So style decides
        // within a family's rank and cannot outweigh it.
        int rank = int(std::size(kFallbackPreference));
        for (std::size_t k = 0; k < std::size(kFallbackPreference); ++k)
            if (family == kFallbackPreference[k]) rank = int(k);
        // Upright regular faces before the others of a family.
        rank = rank * 4 + (PatternInt(p, FC_SLANT, 0) != FC_SLANT_ROMAN ? 2 : 0) +
               (PatternInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR) != FC_WEIGHT_REGULAR ? 1 : 0);
        // Strictly lower, so among equals the font listed first is used.
        if (rank < bestRank) {
            bestRank = rank;
            found = FallbackFace{PatternString(p, FC_FILE), PatternInt(p, FC_INDEX, 0)};
        }
    }
    return remembered.Insert(c, std::move(found));
}

}  // namespace win::font
