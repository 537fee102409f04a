// tests/win/FontEngineTest.cpp
// The font engine on its own: the catalogue of installed families, realising LOGFONTs as the
// nearest installed font with Windows-shaped metrics, raster families, and drawing glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "support/BdfFixture.h"
#include "win/font/FontCatalog.h"
#include "win/font/FontEngine.h"

namespace {

using namespace win::font;

// Passes the height through with its sign, which decides its meaning in the engine: negative asks
// for a character height, positive for a cell height and 0 for the default size.
LOGFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL, bool italic = false) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    SetFaceName(lf, face);
    return lf;
}

std::string Lower(std::string s) {
    // The cast matters for names with bytes above 0x7F: where char is signed they would reach
    // tolower as negative values, which is undefined behaviour.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares the exact spelling, unlike FindFamily and Realize, which ignore case. The list is asked
// for again on each call, so a family added or reset during a test is seen at once.
bool IsInstalled(const std::string& family) {
    const auto& all = ScreenFamilies();
    return std::find(all.begin(), all.end(), family) != all.end();
}

// --- The catalogue -------------------------------------------------------------------------

TEST(FontCatalog, ParsesFontsDirLines) {
    // Rows for rejected lines give only the first two members. The rest are zero-initialised and
    // never compared, because the loop moves on before reading them.
    struct Case {
        const char* line;
        bool accepted;
        const char* family;
        int weight;
        bool italic;
        int pixelSize;
        bool fixedPitch;
    };
    // The accepted rows show the mapping: "bold" becomes 700 and "medium" 400, slant "o" means
    // italic, the number after the double hyphen is the pixel size, and spacing "c" rather than
    // "p" means fixed pitch. The rejected rows are a bare alias without a font description, a
    // KOI8-R character set, an outline font whose sizes are all 0, a description with too few
    // fields and an empty line.
    const Case cases[] = {
        {"helvBO14.pcf.gz -adobe-helvetica-bold-o-normal--14-140-75-75-p-82-iso10646-1", true, "Helvetica",
         700, true, 14, false},
        {"ncenR10.pcf.gz -adobe-new century schoolbook-medium-r-normal--10-100-75-75-p-60-iso8859-1", true,
         "New Century Schoolbook", 400, false, 10, false},
        {"6x13.pcf.gz -misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1", true, "Fixed", 400,
         false, 13, true},
        {"cursor.pcf.gz cursor", false},
        {"koi6x13.pcf.gz -misc-fixed-medium-r-normal--13-120-75-75-c-60-koi8-r", false},
        {"n021003l.pfb -urw-nimbus roman no9 l-regular-r-normal--0-0-0-0-p-0-iso8859-1", false},
        {"broken.pcf.gz -too-few-fields", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CatalogFont f;
        int preference = 0;
        ASSERT_EQ(ParseFontsDirLine(c.line, "/fonts", f, preference), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(f.family, c.family);
        EXPECT_EQ(f.weight, c.weight);
        EXPECT_EQ(f.italic, c.italic);
        EXPECT_EQ(f.pixelSize, c.pixelSize);
        EXPECT_EQ(f.fixedPitch, c.fixedPitch);
        EXPECT_EQ(f.format, FontFormat::Raster);
        // The file name at the start of the line is joined to the folder passed in, so the first
        // row has to give /fonts/helvBO14.pcf.gz.
        EXPECT_EQ(std::filesystem::path(f.file).parent_path(), "/fonts");
    }
}

// Several files can offer the same face at the same size, and the preference number ranks them,
// lower being better. Width outweighs character set: a normal-width Latin-1 copy still beats a
// semicondensed Unicode one.
TEST(FontCatalog, PrefersTheUnicodeNormalWidthCopyOfARasterFont) {
    CatalogFont f;
    int unicodeNormal = 0, latinNormal = 0, unicodeNarrow = 0;
    ASSERT_TRUE(ParseFontsDirLine("a.pcf -misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1", "/", f,
                                  unicodeNormal));
    ASSERT_TRUE(ParseFontsDirLine("b.pcf -misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1", "/", f,
                                  latinNormal));
    ASSERT_TRUE(ParseFontsDirLine("c.pcf -misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1",
                                  "/", f, unicodeNarrow));
    EXPECT_LT(unicodeNormal, latinNormal);
    EXPECT_LT(latinNormal, unicodeNarrow);
}

// A letter is raised at the start and after a space or a hyphen. The others are left as they are,
// so the inner capital of "DejaVu" survives.
TEST(FontCatalog, TitleCasesRasterFamilyNames) {
    EXPECT_EQ(TitleCase("helvetica"), "Helvetica");
    EXPECT_EQ(TitleCase("new century schoolbook"), "New Century Schoolbook");
    EXPECT_EQ(TitleCase("DejaVu Sans"), "DejaVu Sans");
    EXPECT_EQ(TitleCase("open-look glyph"), "Open-Look Glyph");
}

TEST(FontCatalog, ScreenFamiliesHaveOneEntryPerFamily) {
    const auto& families = ScreenFamilies();
    // An empty list would let the loop below pass without checking anything, so the test stops
    // here.
    ASSERT_FALSE(families.empty());
    std::set<std::string> seen;
    for (const std::string& name : families)
        EXPECT_TRUE(seen.insert(Lower(name)).second) << "twice: " << name;
    // Most tests in this file ask for DejaVu faces by name, so a machine without them fails here
    // as well as further down.
    EXPECT_TRUE(IsInstalled("DejaVu Sans"));
    EXPECT_TRUE(IsInstalled("DejaVu Sans Mono"));
}

TEST(FontCatalog, RasterFamiliesOfTheXFontFoldersTakePart) {
    if (!std::filesystem::exists("/usr/share/fonts/X11/misc/fonts.dir"))
        GTEST_SKIP() << "no X bitmap fonts here";
    // Looked up in lower case on purpose: the search ignores case, while the name that comes back
    // is the title-cased one.
    const CatalogFamily* fixed = FindFamily("fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->name, "Fixed");
    EXPECT_TRUE(fixed->raster);
    // One key per weight, slant and pixel size. The X folders may hold one size in several widths
    // and character sets, for example two medium upright 13-pixel fonts, and both would give {400,
    // false, 13}. Only one of them may stay in the family.
    std::set<std::tuple<int, bool, int>> styleSizes;
    for (const CatalogFont& f : fixed->fonts) {
        EXPECT_EQ(f.format, FontFormat::Raster);
        EXPECT_TRUE(styleSizes.insert({f.weight, f.italic, f.pixelSize}).second)
            << "size listed twice: " << f.pixelSize;
    }
}

TEST(FontCatalog, AScalableFamilyListsEachStyleOnce) {
    const CatalogFamily* dejavu = FindFamily("DejaVu Sans");
    ASSERT_NE(dejavu, nullptr);
    EXPECT_FALSE(dejavu->raster);
    std::set<std::string> styles;
    for (const CatalogFont& f : dejavu->fonts) EXPECT_TRUE(styles.insert(f.style).second) << f.style;
    // "Book" is the name DejaVu gives its regular style, so looking for "Regular" would fail.
    EXPECT_TRUE(styles.count("Book") && styles.count("Bold")) << "regular and bold styles expected";
}

// --- Realising fonts -----------------------------------------------------------------------

TEST(Realize, TrueTypeFaceHasWindowsShapedMetrics) {
    auto font = Realize(Font("DejaVu Sans", -16));
    const TEXTMETRIC& tm = font->Metrics();
    EXPECT_EQ(font->FaceName(), "DejaVu Sans");
    // The low four bits hold the pitch flags and the high four the family. TMPF_FIXED_PITCH has
    // the reverse of its name's meaning: it is set for variable pitch. The expected value here is
    // 1 + 2 + 4 = 7.
    EXPECT_EQ(tm.tmPitchAndFamily & 0x0F,
              TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE);  // never TMPF_DEVICE
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A height of -16 fixes the character height at 16, and what the cell has beyond that is
    // internal leading: a 19-pixel cell would have 3.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
    EXPECT_GT(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmItalic, 0);
}

TEST(Realize, HeightSignChoosesCellOrCharacterHeight) {
    // Each cell height must be met exactly, so rounding of ascent and descent may not make their
    // sum one pixel too large or too small.
    for (LONG cell : {10, 13, 20, 37}) {
        const TEXTMETRIC& tm = Realize(Font("DejaVu Sans", cell))->Metrics();
        EXPECT_EQ(tm.tmHeight, cell) << "a positive height is the cell height";
    }
    const TEXTMETRIC& em20 = Realize(Font("DejaVu Sans", -20))->Metrics();
    EXPECT_EQ(em20.tmHeight - em20.tmInternalLeading, 20) << "a negative height is the character height";
    // Height 0 leaves the size to the engine. Only a plausible range, 9 to 29 pixels, is required,
    // so the default can change without breaking this test.
    const TEXTMETRIC& byDefault = Realize(Font("DejaVu Sans", 0))->Metrics();
    EXPECT_GT(byDefault.tmHeight, 8);
    EXPECT_LT(byDefault.tmHeight, 30);
}

// The monospaced face must lack bit 0, which leaves 2 + 4 = 6 in the low bits, and the high bits
// must tell modern, roman and swiss faces apart.
TEST(Realize, PitchAndFamilyBitsFollowTheFace) {
    const TEXTMETRIC& mono = Realize(Font("DejaVu Sans Mono", -12))->Metrics();
    EXPECT_EQ(mono.tmPitchAndFamily & 0x0F, TMPF_VECTOR | TMPF_TRUETYPE) << "fixed pitch: bit 0 clear";
    EXPECT_EQ(mono.tmPitchAndFamily & 0xF0, FF_MODERN);
    const TEXTMETRIC& serif = Realize(Font("DejaVu Serif", -12))->Metrics();
    EXPECT_EQ(serif.tmPitchAndFamily & 0xF0, FF_ROMAN);
}

TEST(Realize, OpenTypeCffFaceIsVectorButNotTrueType) {
    const CatalogFamily* family = nullptr;
    // Takes the first scalable family whose leading font is an outline of another kind than
    // TrueType. Calling front() relies on every catalogue family holding at least one font.
    for (const CatalogFamily& f : CatalogFamilies())
        if (!f.raster && f.fonts.front().format == FontFormat::OtherOutline) {
            family = &f;
            break;
        }
    // Which fonts are installed depends on the machine, so finding none is a skip and not a
    // failure.
    if (!family) GTEST_SKIP() << "no outline face other than TrueType installed";
    const TEXTMETRIC& tm = Realize(Font(family->name.c_str(), -12))->Metrics();
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_VECTOR) << family->name;
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_TRUETYPE) << family->name;
}

// Leading spaces are ignored as well as case, and FaceName gives the catalogue's spelling rather
// than the one asked for.
TEST(Realize, FaceNamesMatchWithoutRegardToCase) {
    EXPECT_EQ(Realize(Font("dejavu SANS", -12))->FaceName(), "DejaVu Sans");
    EXPECT_EQ(Realize(Font("  DejaVu Serif", -12))->FaceName(), "DejaVu Serif");
}

// The cache has to treat names that differ only in case as one request, while a height one pixel
// away must give a different font object.
TEST(Realize, CachesTheRealisedFont) {
    auto a = Realize(Font("DejaVu Sans", -14));
    auto b = Realize(Font("DEJAVU SANS", -14));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), Realize(Font("DejaVu Sans", -15)).get());
}

TEST(Realize, MissingFacesAreSubstitutedByInstalledOnes) {
    struct Case {
        const char* face;
        bool sans;  // must come out as a sans face
    };
    // A false flag means the family bits are not checked, not that the result must be something
    // other than sans. Only the two names of Windows interface fonts are held to a sans face.
    const Case cases[] = {
        {"No Such Face At All", false},
        {"System", true},
        {"MS Sans Serif", true},
        {"Arial", false},
        {"Courier New", false},
        {"Times New Roman", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        auto font = Realize(Font(c.face, -13));
        // The reported name has to be that of the substitute in its listed spelling, because
        // IsInstalled compares exactly. Returning the missing name that was asked for would fail.
        EXPECT_TRUE(IsInstalled(font->FaceName())) << font->FaceName();
        EXPECT_GT(font->Metrics().tmHeight, 0);
        EXPECT_GT(font->TextWidth("Hello"), 0);
        if (c.sans) {
            EXPECT_EQ(font->Metrics().tmPitchAndFamily & 0xF0, FF_SWISS) << font->FaceName();
        }
    }
}

TEST(Realize, BoldAndItalicUseTheFacesOrMakeThemUp) {
    auto regular = Realize(Font("DejaVu Sans", -16));
    auto bold = Realize(Font("DejaVu Sans", -16, FW_BOLD));
    auto italic = Realize(Font("DejaVu Sans", -16, FW_NORMAL, true));
    EXPECT_EQ(bold->Metrics().tmWeight, FW_BOLD);
    // Compares advance widths, so a bold request quietly answered with the regular face would be
    // caught even if its metrics claimed FW_BOLD.
    EXPECT_GT(bold->TextWidth("Bold text"), regular->TextWidth("Bold text"));
    EXPECT_EQ(italic->Metrics().tmItalic, 1);
    // A family without a bold face is emboldened: DejaVu Sans Mono has one, DejaVu Math none.
    if (FindFamily("DejaVu Math TeX Gyre")) {
        auto plain = Realize(Font("DejaVu Math TeX Gyre", -16));
        auto made = Realize(Font("DejaVu Math TeX Gyre", -16, FW_BOLD, true));
        EXPECT_EQ(made->Metrics().tmWeight, FW_BOLD);
        EXPECT_EQ(made->Metrics().tmItalic, 1);
        // Made-up bold must widen the advances as well as thicken the strokes. Layout that
        // measures with TextWidth would otherwise leave too little room.
        EXPECT_GT(made->TextWidth("Made up"), plain->TextWidth("Made up"));
    }
}

TEST(Realize, UnderlineAndStrikeOutAreReported) {
    LOGFONT lf = Font("DejaVu Sans", -12);
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const TEXTMETRIC& tm = Realize(lf)->Metrics();
    EXPECT_EQ(tm.tmUnderlined, 1);
    EXPECT_EQ(tm.tmStruckOut, 1);
}

TEST(Realize, ExtremeHeightsStaySane) {
    // The smallest LONG is the awkward case: its positive counterpart does not fit in a LONG, so
    // simply negating it to get a character height would overflow. The other values check that
    // tiny and huge requests still end in a usable cell.
    for (LONG h : {LONG(1), LONG(-1), LONG(100000), LONG(-100000), std::numeric_limits<LONG>::min(),
                   std::numeric_limits<LONG>::max()}) {
        auto font = Realize(Font("DejaVu Sans", h));
        EXPECT_GT(font->Metrics().tmHeight, 0) << h;
    }
}

TEST(Realize, MeasuresBadUtf8AsReplacementCharacters) {
    auto font = Realize(Font("DejaVu Sans", -12));
    EXPECT_EQ(font->TextWidth(""), 0);
    // 0xFF can't occur in UTF-8, so it measures as U+FFFD, whose encoding is EF BF BD.
    EXPECT_EQ(font->TextWidth("\xFF"), font->TextWidth("\xEF\xBF\xBD"));
    // 0xC3 opens a two-byte sequence that the string ends before completing. It counts as one
    // replacement character, and the "a" before it is kept.
    EXPECT_EQ(font->TextWidth("a\xC3"), font->TextWidth("a\xEF\xBF\xBD"));
    EXPECT_LT(font->TextWidth("ab"), font->TextWidth("abc"));
}

// --- Raster families -----------------------------------------------------------------------

class RasterFamily : public ::testing::Test {
protected:
    // The files are written before the folder is added, so the family is there whenever the
    // catalogue reads the path.
    void SetUp() override {
        fixture::WriteRasterFamily(FFolder.Path());
        AddFontPath(FFolder.Path());
    }
    // Added fonts are state shared by the whole process. Without the reset the fixture family
    // would show up in later tests. This runs before FFolder is destroyed, so the catalogue lets
    // go of the path first.
    void TearDown() override { ResetAddedFonts(); }

private:
    // GoogleTest builds a new fixture object for each test, so each one gets its own folder.
    fixture::TempFolder FFolder;
};

TEST_F(RasterFamily, EnumeratesEachSizeOfEachStyleWithItsCell) {
    std::vector<EnumeratedFont> seen;
    // The name is given in another case on purpose, while the records must carry the fixture's own
    // spelling.
    EnumerateFamily("quillet FIXTURE", [&](const EnumeratedFont& f) {
        seen.push_back(f);
        return true;
    });
    // An equal count together with a match for each expected font below rules out both missing and
    // surplus sizes.
    ASSERT_EQ(seen.size(), fixture::kRasterFonts.size());
    for (const fixture::BdfFont& want : fixture::kRasterFonts) {
        SCOPED_TRACE(want.weight + " " + std::to_string(want.pixelSize));
        const bool bold = want.weight == "Bold";
        // Searches by weight class and cell height together, since height alone might not tell a
        // bold font from a medium one. The order of enumeration is left open.
        auto it = std::find_if(seen.begin(), seen.end(), [&](const EnumeratedFont& f) {
            return (f.metrics.tmWeight >= 600) == bold && f.metrics.tmHeight == want.ascent + want.descent;
        });
        ASSERT_NE(it, seen.end());
        EXPECT_EQ(it->fontType, RASTER_FONTTYPE);
        EXPECT_EQ(it->metrics.tmAscent, want.ascent);
        EXPECT_EQ(it->metrics.tmDescent, want.descent);
        EXPECT_EQ(it->metrics.tmInternalLeading, want.ascent + want.descent - want.pixelSize);
        EXPECT_EQ(it->metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE | TMPF_DEVICE), 0);
        EXPECT_EQ(it->metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH) << "variable pitch";
        EXPECT_STREQ(it->logFont.lfFaceName, fixture::kRasterFamily);
        // The record carries the cell height as a positive number, so passing it back to Realize
        // asks for this same size.
        EXPECT_EQ(it->logFont.lfHeight, want.ascent + want.descent);
    }
}

TEST_F(RasterFamily, IsListedOnceAsARasterFamily) {
    EXPECT_TRUE(IsInstalled(fixture::kRasterFamily));
    const CatalogFamily* f = FindFamily(fixture::kRasterFamily);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->raster);
}

TEST_F(RasterFamily, RealisesTheNearestSize) {
    struct Case {
        LONG height;
        int wantAscent;
    };
    // Negative heights are compared with the character height and positive ones with the cell
    // height. Raster fonts are not scaled, so requests past either end stop at the last font: -40
    // gets the largest medium font, with ascent 14, and 1 the smallest, with ascent 7. A request
    // of -9 falls to the same font as -8.
    const Case cases[] = {
        {-12, 11}, {-8, 7}, {-9, 7}, {-15, 14}, {-40, 14}, {14, 11}, {18, 14}, {1, 7},
    };
    for (const Case& c : cases) {
        auto font = Realize(Font(fixture::kRasterFamily, c.height));
        EXPECT_EQ(font->FaceName(), fixture::kRasterFamily);
        EXPECT_EQ(font->Metrics().tmAscent, c.wantAscent) << "height " << c.height;
        EXPECT_EQ(font->Metrics().tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), 0);
    }
    EXPECT_EQ(Realize(Font(fixture::kRasterFamily, -20, FW_BOLD))->Metrics().tmAscent, 18);
}

TEST_F(RasterFamily, EmboldensAStyleItLacks) {
    // Bold has no 8-pixel font: the nearest bold size is taken, not the medium 8.
    auto bold = Realize(Font(fixture::kRasterFamily, -12, FW_BOLD));
    auto medium = Realize(Font(fixture::kRasterFamily, -12));
    // The ascents show which font was chosen: 12 belongs to the bold font and 11 to the medium one
    // at the same requested size.
    EXPECT_EQ(bold->Metrics().tmAscent, 12);
    EXPECT_EQ(medium->Metrics().tmAscent, 11);
    // The metrics must report the slant that was asked for even though the engine has to make it
    // from an upright font.
    auto italic = Realize(Font(fixture::kRasterFamily, -12, FW_NORMAL, true));
    EXPECT_EQ(italic->Metrics().tmItalic, 1);
}

TEST_F(RasterFamily, DrawsSolidPixelsOnly) {
    auto font = Realize(Font(fixture::kRasterFamily, -12));
    win::Framebuffer fb(60, 20, 0xFFFFFF);
    font->Draw(fb, RECT{0, 0, 60, 20}, 2, 2, "HI", 0x123456);
    int ink = 0;
    for (int y = 0; y < fb.Height(); ++y)
        for (int x = 0; x < fb.Width(); ++x) {
            const win::Pixel p = fb.At(x, y);
            // Raster glyphs are drawn without blending, so a pixel is either the untouched
            // background or exactly the text colour.
            EXPECT_TRUE(p == 0xFFFFFF || p == 0x123456) << x << "," << y;
            ink += p == 0x123456;
        }
    // Two 6 x 10 blocks standing on the baseline (ascent 11 below the cell top).
    EXPECT_EQ(ink, 2 * 6 * 10);
    // The cell starts at y = 2, so with ascent 11 the baseline lies at 2 + 11 = 13. A block 10
    // rows high fills rows 3 to 12, which leaves rows 2 and 13 white.
    EXPECT_EQ(fb.At(2, 3), win::Pixel(0x123456));
    EXPECT_EQ(fb.At(2, 2), win::Pixel(0xFFFFFF));
    EXPECT_EQ(fb.At(2, 12), win::Pixel(0x123456));
    EXPECT_EQ(fb.At(2, 13), win::Pixel(0xFFFFFF));
}

TEST_F(RasterFamily, IsGoneAfterReset) {
    // TearDown resets once more afterwards, so a reset with nothing added has to work too.
    ResetAddedFonts();
    EXPECT_FALSE(IsInstalled(fixture::kRasterFamily));
    int calls = 0;
    // The comma expression counts the call and then returns true, which asks for the enumeration
    // to go on.
    EnumerateFamily(fixture::kRasterFamily, [&](const EnumeratedFont&) { return ++calls, true; });
    EXPECT_EQ(calls, 0);
}

TEST(Enumerate, UnknownFamilyEnumeratesNothing) {
    int calls = 0;
    EnumerateFamily("No Such Family", [&](const EnumeratedFont&) { return ++calls, true; });
    EXPECT_EQ(calls, 0);
}

TEST(Enumerate, ScalableFamilyOncePerStyleUntilTheVisitorStops) {
    const CatalogFamily* dejavu = FindFamily("DejaVu Sans");
    ASSERT_NE(dejavu, nullptr);
    std::vector<EnumeratedFont> all;
    EnumerateFamily("DejaVu Sans", [&](const EnumeratedFont& f) { return all.push_back(f), true; });
    EXPECT_EQ(all.size(), dejavu->fonts.size());
    for (const EnumeratedFont& f : all) {
        EXPECT_EQ(f.fontType, TRUETYPE_FONTTYPE);
        EXPECT_TRUE(f.metrics.tmPitchAndFamily & TMPF_TRUETYPE);
        EXPECT_STREQ(f.logFont.lfFaceName, "DejaVu Sans");
    }
    int calls = 0;
    // The visitor returns true on the first call (1 < 2) and false on the second, so exactly two
    // calls show that the stop is obeyed. This needs a family with at least two styles.
    EnumerateFamily("DejaVu Sans", [&](const EnumeratedFont&) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
}

TEST(Enumerate, FamiliesOnceEach) {
    std::set<std::string> names;
    EnumerateFamilies([&](const EnumeratedFont& f) {
        EXPECT_TRUE(names.insert(Lower(f.logFont.lfFaceName)).second) << f.logFont.lfFaceName;
        return true;
    });
    EXPECT_TRUE(names.count("dejavu sans"));
    // Together with the check for duplicates, the equal count means that each listed family is
    // reported by one record.
    EXPECT_EQ(names.size(), ScreenFamilies().size());
}

// --- Drawing -------------------------------------------------------------------------------

int CountNot(const win::Framebuffer& fb, win::Pixel background, const RECT& inside, bool wantInside) {
    int n = 0;
    for (int y = 0; y < fb.Height(); ++y)
        for (int x = 0; x < fb.Width(); ++x) {
            // The right and bottom edges are outside, as usual for a RECT: {10, 5, 50, 25} covers
            // x from 10 to 49 and y from 5 to 24.
            const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
            if (in == wantInside && fb.At(x, y) != background) ++n;
        }
    return n;
}

TEST(Draw, AntialiasedTextStaysInsideTheClip) {
    auto font = Realize(Font("DejaVu Sans", -16));
    win::Framebuffer fb(120, 40, 0xFFFFFF);
    const RECT clip{10, 5, 50, 25};
    // The text starts at 0,0, left of and above the clip, so glyphs have to be cut at the edges
    // and not merely left out.
    font->Draw(fb, clip, 0, 0, "Wide text here", 0x000000);
    EXPECT_GT(CountNot(fb, 0xFFFFFF, clip, true), 20);
    EXPECT_EQ(CountNot(fb, 0xFFFFFF, clip, false), 0);
    // Full black shows that stroke centres reach the text colour, and any value between black and
    // white shows that edges are blended.
    bool solid = false, blended = false;
    for (int y = 0; y < fb.Height(); ++y)
        for (int x = 0; x < fb.Width(); ++x) {
            const win::Pixel p = fb.At(x, y);
            solid |= p == 0;
            blended |= p != 0 && p != 0xFFFFFF;
        }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(blended) << "grey edges expected from antialiasing";
}

TEST(Draw, ClipOutsideTheSurfaceIsHarmless) {
    auto font = Realize(Font("DejaVu Sans", -16));
    win::Framebuffer fb(20, 10, 0xFFFFFF);
    // Three awkward targets: a clip far larger than the surface with a negative origin, a clip
    // whose right and bottom lie before its left and top, and a surface without a size. The test
    // passes if none of the calls crashes.
    font->Draw(fb, RECT{-100, -100, 1000, 1000}, -5, -8, "Text", 0);
    font->Draw(fb, RECT{5, 5, 2, 2}, 0, 0, "Text", 0);
    win::Framebuffer empty;
    font->Draw(empty, RECT{0, 0, 10, 10}, 0, 0, "Text", 0);
    SUCCEED();
}

TEST(Draw, UnderlineSpansTheText) {
    LOGFONT lf = Font("DejaVu Sans", -16);
    lf.lfUnderline = 1;
    auto font = Realize(lf);
    win::Framebuffer fb(100, 30, 0xFFFFFF);
    // The two spaces are the point: glyphs leave these columns blank, so a row can be black across
    // the whole width only where a line was drawn.
    font->Draw(fb, RECT{0, 0, 100, 30}, 0, 0, "a  b", 0);
    const int width = font->TextWidth("a  b");
    int fullRows = 0;
    // Row tmAscent is the first below the baseline, so the search covers just the descent part of
    // the cell.
    for (int y = font->Metrics().tmAscent; y < font->Metrics().tmHeight; ++y) {
        bool full = true;
        for (int x = 0; x < width; ++x) full &= fb.At(x, y) == 0;
        fullRows += full;
    }
    EXPECT_GE(fullRows, 1) << "a line under the spaces too";
}

TEST(Draw, CharactersTheFaceLacksStillDraw) {
    auto font = Realize(Font("DejaVu Sans", -16));
    win::Framebuffer fb(40, 30, 0xFFFFFF);
    font->Draw(fb, RECT{0, 0, 40, 30}, 0, 0, "\xE4\xB8\xAD", 0);  // U+4E2D, in no DejaVu face
    // The character has to leave some ink and also take up width, so a missing glyph can neither
    // vanish nor collapse onto its neighbour.
    EXPECT_GT(CountNot(fb, 0xFFFFFF, RECT{0, 0, 40, 30}, true), 0)
        << "a fallback glyph or a missing-glyph box";
    EXPECT_GT(font->TextWidth("\xE4\xB8\xAD"), 0);
}

}  // namespace
