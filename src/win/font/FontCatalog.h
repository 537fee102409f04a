// src/win/font/FontCatalog.h
// The installed families and their fonts: scalable faces from fontconfig, raster faces from the
// X bitmap font folders, and whatever the program added. Built once; names compared without
// regard to case.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace win::font {

enum class FontFormat { TrueType, OtherOutline, Raster };

struct CatalogFont {
    std::string family;
    std::string style;  // as the file names it ("Bold Oblique"); raster: made from weight and slant
    std::string file;
    int index = 0;  // face index within the file
    FontFormat format = FontFormat::TrueType;
    int weight = 400;  // the Windows scale, 100 to 900
    bool italic = false;
    int width = 100;  // fontconfig's width, 100 for normal
    bool fixedPitch = false;
    int pixelSize = 0;  // raster only: the size the font was drawn for
};

struct CatalogFamily {
    std::string name;
    std::vector<CatalogFont> fonts;  // scalable ones first, then raster by style and size
    bool raster = false;             // the family has raster fonts only
};

// Every family: the system's, sorted by name, then the added ones in the order they came.
const std::vector<CatalogFamily>& CatalogFamilies();
// nullptr when no family has that name.
const CatalogFamily* FindFamily(std::string_view name);
// Installed family names that fontconfig would choose for a face that is not installed, or ""
// when it names nothing we have. Loads fontconfig's full configuration the first time; the
// answers for the last kSubstitutionLimit names are remembered.
std::string SubstituteFamily(std::string_view face, int weight, bool italic, bool fixedPitch);
inline constexpr std::size_t kSubstitutionLimit = 1024;
std::size_t SubstitutionsKept();
// Reads the system's fonts again, bypassing what is cached (benchmarks measure this).
void RebuildSystemCatalog();
// Adds a folder's fonts or one font file; returns how many fonts were added.
int AddCatalogPath(const std::filesystem::path& path);
// Forgets every added font; returns the files they came from.
std::vector<std::string> ResetCatalogAdditions();
// Bumped whenever the catalogue changes, so that caches built on it know to start over.
unsigned CatalogGeneration();

// An installed face that has a glyph for c, for text in a face that lacks it; remembered for
// the last kFallbackLimit code points. Empty file when no installed face has it.
struct FallbackFace {
    std::string file;
    int index = 0;
};
inline constexpr std::size_t kFallbackLimit = 4096;
FallbackFace FallbackFor(char32_t c);

// "new century schoolbook" -> "New Century Schoolbook": raster family names are lower case in
// the X font folders; we show them as the other families are shown.
std::string TitleCase(std::string_view name);
// Parses one line of a fonts.dir file ("file XLFD") into a raster font; false for lines that
// do not name a usable raster font (scalable entries, cursor fonts, other encodings).
bool ParseFontsDirLine(std::string_view line, const std::filesystem::path& folder, CatalogFont& out,
                       int& preference);

}  // namespace win::font
