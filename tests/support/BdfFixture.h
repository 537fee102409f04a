// tests/support/BdfFixture.h
// Writes a small raster font family as BDF files (a text format) into a fresh folder, so font
// tests have raster faces whose sizes and cells they know.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fixture {

struct BdfFont {
    std::string weight;  // "Medium" or "Bold"
    std::string slant;   // "R" or "I"
    int pixelSize;
    int ascent;
    int descent;
};

// Every printable ASCII character is a solid block (pixelSize / 2 wide, ascent - 1 high, on the
// baseline) so drawn text is easy to look for.
inline void WriteBdf(const std::filesystem::path& file, const std::string& family, const BdfFont& f) {
    const int w = std::max(1, f.pixelSize / 2);
    const int h = std::max(1, f.ascent - 1);
    std::ofstream out(file);
    out << "STARTFONT 2.1\n";
    out << "FONT -test-" << family << "-" << f.weight << "-" << f.slant << "-normal--" << f.pixelSize << "-"
        << f.pixelSize * 10 << "-75-75-p-" << w * 10 << "-iso10646-1\n";
    out << "SIZE " << f.pixelSize << " 75 75\n";
    out << "FONTBOUNDINGBOX " << w + 1 << " " << f.ascent + f.descent << " 0 " << -f.descent << "\n";
    out << "STARTPROPERTIES 9\n";
    out << "FAMILY_NAME \"" << family << "\"\n";
    out << "WEIGHT_NAME \"" << f.weight << "\"\n";
    out << "SLANT \"" << f.slant << "\"\n";
    out << "SPACING \"P\"\n";
    out << "PIXEL_SIZE " << f.pixelSize << "\n";
    out << "FONT_ASCENT " << f.ascent << "\n";
    out << "FONT_DESCENT " << f.descent << "\n";
    out << "CHARSET_REGISTRY \"ISO10646\"\n";
    out << "CHARSET_ENCODING \"1\"\n";
    out << "ENDPROPERTIES\n";
    out << "CHARS 95\n";
    const int bytesPerRow = (w + 7) / 8;
    for (int c = 0x20; c <= 0x7E; ++c) {
        out << "STARTCHAR c" << c << "\nENCODING " << c << "\nSWIDTH 500 0\nDWIDTH " << w + 1 << " 0\n";
        if (c == ' ') {
            out << "BBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n";
            continue;
        }
        out << "BBX " << w << " " << h << " 0 0\nBITMAP\n";
        for (int y = 0; y < h; ++y) {
            for (int b = 0; b < bytesPerRow; ++b) {
                const int bits = std::min(8, w - b * 8);
                const unsigned value = (0xFFu << (8 - bits)) & 0xFFu;
                const char* hex = "0123456789ABCDEF";
                out << hex[value >> 4] << hex[value & 15];
            }
            out << "\n";
        }
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
}

// A folder that is removed with the fixture.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        FPath = std::filesystem::temp_directory_path() / ("quillet-fonts-" + std::to_string(seed()));
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// The raster family the font tests use: two styles with different sets of sizes, each size
// with its own ascent and descent.
inline const char* const kRasterFamily = "Quillet Fixture";
inline const std::vector<BdfFont> kRasterFonts = {
    {"Medium", "R", 8, 7, 2}, {"Medium", "R", 12, 11, 3}, {"Medium", "R", 16, 14, 4},
    {"Bold", "R", 12, 12, 3}, {"Bold", "R", 20, 18, 5},
};

inline void WriteRasterFamily(const std::filesystem::path& folder) {
    int n = 0;
    for (const BdfFont& f : kRasterFonts)
        WriteBdf(folder / ("fixture" + std::to_string(n++) + ".bdf"), kRasterFamily, f);
}

}  // namespace fixture
