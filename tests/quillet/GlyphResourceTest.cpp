// tests/quillet/GlyphResourceTest.cpp
// The bitmaps built into the program: the box buttons' two-cell glyphs in their exact 16-colour
// format, loaded by lower-case name with the transparent light grey at the bottom left, and the
// component-palette pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/HeadlessApp.h"
#include "win/Windows.h"

namespace {

const char* const kGlyphs[] = {"STYLE_BOLD",       "STYLE_ITALIC",     "STYLE_UNDERLINE",
                               "STYLE_STRIKETHRU", "STYLE_LEFT",       "STYLE_CENTER",
                               "STYLE_RIGHT",      "STYLE_FOREGROUND", "STYLE_BACKGROUND"};
const char* const kColourGlyphs[] = {"STYLE_FOREGROUND", "STYLE_BACKGROUND"};
const char* const kPalettePictures[] = {"TFONTCOMBO", "TSIZECOMBO", "TSTYLEBOX",
                                        "TALIGNBOX",  "TCOLORBOX",  "TSTATUSPANEL"};

// The standard 16 colours in colour-table order.
const std::array<COLORREF, 16> kColours = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::string Lower(std::string s) {
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Little-endian fields of a bitmap file, read where they are.
struct Reader {
    std::span<const std::uint8_t> data;
    std::uint32_t U32(std::size_t at) const {
        return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint32_t(data[at + 3]) << 24);
    }
    std::int32_t I32(std::size_t at) const { return std::int32_t(U32(at)); }
    std::uint16_t U16(std::size_t at) const { return std::uint16_t(data[at] | (data[at + 1] << 8)); }
};

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::size_t kPixelsAt = kFileHeader + kInfoHeader + 16 * 4;

// Every header field of a 16-colour, uncompressed, bottom-up bitmap of the given size, and its
// colour table.
void ExpectSixteenColourFile(const char* name, int width, int height) {
    SCOPED_TRACE(name);
    const auto data = FindResourceData(name, RT_BITMAP);
    const std::uint32_t imageSize = std::uint32_t((width * 4 + 31) / 32 * 4 * height);
    ASSERT_EQ(data.size(), kPixelsAt + imageSize);
    const Reader r{data};
    EXPECT_EQ(r.U16(0), 0x4D42);  // "BM"
    EXPECT_EQ(r.U32(2), data.size());
    EXPECT_EQ(r.U32(10), kPixelsAt);
    const std::size_t h = kFileHeader;
    EXPECT_EQ(r.U32(h + 0), kInfoHeader);
    EXPECT_EQ(r.I32(h + 4), width);
    EXPECT_EQ(r.I32(h + 8), height);  // positive: bottom row first
    EXPECT_EQ(r.U16(h + 12), 1);      // planes
    EXPECT_EQ(r.U16(h + 14), 4);      // bits per pixel
    EXPECT_EQ(r.U32(h + 16), 0u);     // no compression
    EXPECT_EQ(r.U32(h + 20), imageSize);
    EXPECT_EQ(r.I32(h + 24), 0);  // resolution
    EXPECT_EQ(r.I32(h + 28), 0);
    EXPECT_EQ(r.U32(h + 32), 0u);   // colours used: all
    EXPECT_EQ(r.U32(h + 36), 16u);  // colours important
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const std::size_t at = h + kInfoHeader + 4 * i;
        EXPECT_EQ(RGB(data[at + 2], data[at + 1], data[at]), kColours[i]) << "colour " << i;
        EXPECT_EQ(data[at + 3], 0) << "colour " << i;
    }
}

// The pixels of a bitmap resource as loaded, read back through a memory DC.
struct Loaded {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // top row first
    COLORREF At(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

Loaded Load(const std::string& name) {
    Loaded out;
    HBITMAP bitmap = LoadBitmap(HInstance, name.c_str());
    if (!bitmap) return out;
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return out;
}

constexpr int kCell = 14;

TEST(GlyphResourceTest, GlyphFilesHaveTheButtonFormat) {
    for (const char* name : kGlyphs) ExpectSixteenColourFile(name, 28, 13);
}

TEST(GlyphResourceTest, GlyphsLoadByLowerCaseNameWithLightGreyAtTheBottomLeft) {
    HeadlessApp app;
    for (const char* name : kGlyphs) {
        SCOPED_TRACE(name);
        const Loaded glyph = Load(Lower(name));
        ASSERT_EQ(glyph.width, 28);
        ASSERT_EQ(glyph.height, 13);
        EXPECT_EQ(glyph.At(0, 12), kLightGrey);  // the transparent colour
        bool differs = false;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < kCell; ++x) differs |= glyph.At(x, y) != glyph.At(x + kCell, y);
        EXPECT_TRUE(differs) << "the disabled cell repeats the up cell";
    }
}

// Apart from the colour glyphs, cell 0 is black on light grey and cell 1 is the same black
// symbol on light grey and white.
TEST(GlyphResourceTest, DisabledCellIsTheSymbolOnACheckerboard) {
    HeadlessApp app;
    for (const char* name : kGlyphs) {
        if (std::string(name) == "STYLE_FOREGROUND" || std::string(name) == "STYLE_BACKGROUND") continue;
        SCOPED_TRACE(name);
        const Loaded glyph = Load(name);
        ASSERT_EQ(glyph.width, 28);
        int black = 0;
        int white = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < kCell; ++x) {
                const COLORREF up = glyph.At(x, y);
                const COLORREF disabled = glyph.At(x + kCell, y);
                ASSERT_TRUE(up == kBlack || up == kLightGrey) << x << "," << y;
                if (up == kBlack) {
                    ++black;
                    EXPECT_EQ(disabled, kBlack) << x << "," << y;
                } else {
                    EXPECT_TRUE(disabled == kLightGrey || disabled == kWhite) << x << "," << y;
                    white += disabled == kWhite;
                }
            }
        EXPECT_GT(black, 0);
        EXPECT_GT(white, 0);
    }
}

// Six solid lines on every second row, each placed as its alignment says; the lengths of the
// flush ones alternate. Catches a glyph decoded mirrored or with its pixel pairs swapped.
TEST(GlyphResourceTest, AlignmentGlyphsShowSixPlacedLines) {
    HeadlessApp app;
    enum class Place { Left, Centre, Right };
    const struct {
        const char* name;
        Place place;
    } cases[] = {{"STYLE_LEFT", Place::Left}, {"STYLE_CENTER", Place::Centre}, {"STYLE_RIGHT", Place::Right}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded glyph = Load(c.name);
        ASSERT_EQ(glyph.width, 28);
        std::vector<std::pair<int, int>> lines;  // first and last column of each row's line
        std::vector<int> rows;
        for (int y = 0; y < 13; ++y) {
            int first = -1;
            int last = -1;
            for (int x = 0; x < kCell; ++x)
                if (glyph.At(x, y) == kBlack) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 0) continue;
            if (!rows.empty()) {
                EXPECT_EQ(y, rows.back() + 2) << "lines on every second row";
            }
            rows.push_back(y);
            for (int x = first; x <= last; ++x) EXPECT_EQ(glyph.At(x, y), kBlack) << x << "," << y;
            lines.push_back({first, last});
        }
        ASSERT_EQ(lines.size(), 6u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto [first, last] = lines[i];
            switch (c.place) {
                case Place::Left:
                    EXPECT_EQ(first, lines[0].first);
                    break;
                case Place::Right:
                    EXPECT_EQ(last, lines[0].second);
                    break;
                case Place::Centre:
                    EXPECT_EQ(first + last, kCell - 1);
                    break;
            }
            if (i > 0 && c.place != Place::Centre) {
                const int length = last - first;
                const int before = lines[i - 1].second - lines[i - 1].first;
                EXPECT_NE(length, before) << "line " << i;
                if (i > 1) {
                    EXPECT_EQ(length, lines[i - 2].second - lines[i - 2].first) << "line " << i;
                }
            }
        }
    }
}

// The colour glyphs show all four patch colours in both cells, and red text lines only in the
// foreground glyph's page.
TEST(GlyphResourceTest, ColourGlyphsShowThePatchesInBothCells) {
    HeadlessApp app;
    for (const char* name : kColourGlyphs) {
        SCOPED_TRACE(name);
        const Loaded glyph = Load(name);
        ASSERT_EQ(glyph.width, 28);
        for (int cell = 0; cell < 2; ++cell) {
            for (COLORREF patch : {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0)}) {
                int count = 0;
                for (int y = 0; y < 13; ++y)
                    for (int x = 0; x < kCell; ++x) count += glyph.At(x + cell * kCell, y) == patch;
                EXPECT_GE(count, 4) << "cell " << cell << " colour " << std::hex << patch;
            }
        }
        int redOutsidePatches = 0;  // the patch square takes the lower right, from column 6, row 5
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < kCell; ++x)
                redOutsidePatches += (x < 6 || y < 5) && glyph.At(x, y) == RGB(255, 0, 0);
        EXPECT_EQ(redOutsidePatches > 0, std::string(name) == "STYLE_FOREGROUND");
    }
}

TEST(GlyphResourceTest, PalettePicturesAreSixteenColour24By24) {
    HeadlessApp app;
    for (const char* name : kPalettePictures) {
        ExpectSixteenColourFile(name, 24, 24);
        const Loaded picture = Load(name);
        EXPECT_EQ(picture.width, 24) << name;
        EXPECT_EQ(picture.height, 24) << name;
    }
}

}  // namespace
