// tests/win/FontTest.cpp
// The font calls of the interface: CreateFontIndirect with SelectObject and GetTextMetrics,
// GetTextFace after substitution, face-name cutting, and EnumFontFamilies over scalable and
// raster families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win/FontTestSupport.h"

namespace {

using fonttest::Font;
using fonttest::TextDc;

TEST(SetFaceName, CutsAt31BytesOnACharacterBoundary) {
    struct Case {
        const char* name;
        std::string face;
        std::string want;
    };
    const std::string e = "\xC3\xA9";         // é, two bytes
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    // The field holds 31 bytes and a terminator. Thirty letters and a two-byte character make 32
    // bytes, and a plain cut at 31 would keep half of that character, so it is dropped whole.
    // Eleven three-byte characters make 33 bytes, of which ten characters, 30 bytes, remain.
    const Case cases[] = {
        {"short", "Arial", "Arial"},
        {"exactly 31", std::string(31, 'a'), std::string(31, 'a')},
        {"long ascii", std::string(300, 'b'), std::string(31, 'b')},
        {"two-byte at the edge", std::string(30, 'c') + e, std::string(30, 'c')},
        {"three-byte characters", euro + euro + euro + euro + euro + euro + euro + euro + euro + euro + euro,
         euro + euro + euro + euro + euro + euro + euro + euro + euro + euro},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONT lf;
        // Filling the field with 'x' first makes a missing terminator visible. The last byte is
        // checked for short names too, so it has to be cleared whatever the length.
        std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);
        SetFaceName(lf, c.face);
        EXPECT_EQ(std::string(lf.lfFaceName), c.want);
        EXPECT_EQ(lf.lfFaceName[LF_FACESIZE - 1], '\0');
    }
}

TEST_F(TextDc, TrueTypeFaceReportsVectorAndTrueTypeBits) {
    // The record the font name combo measures every face with.
    LOGFONT lf = Font("DejaVu Sans", 10);
    // A width is requested along with the height, and the cell height must still come out as
    // exactly 10.
    lf.lfWidth = 10;
    Use(lf);
    const TEXTMETRIC tm = Metrics();
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_VECTOR);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_DEVICE);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "variable pitch sets bit 0";
    EXPECT_EQ(tm.tmHeight, 10);
}

TEST_F(TextDc, RasterFaceReportsNoVectorBits) {
    Use(Font(fixture::kRasterFamily, 10));
    const TEXTMETRIC tm = Metrics();
    // Of the four low bits only bit 0 remains, which stands for variable pitch, so this also rules
    // out the vector, TrueType and device bits.
    EXPECT_EQ(tm.tmPitchAndFamily & 0x0F, TMPF_FIXED_PITCH);
    char face[LF_FACESIZE];
    GetTextFace(dc, sizeof face, face);
    EXPECT_STREQ(face, fixture::kRasterFamily);
}

TEST_F(TextDc, MissingFaceIsSubstitutedByAnInstalledFamily) {
    Use(Font("Quite Certainly Not Installed", -13));
    char face[LF_FACESIZE] = {};
    // The count includes the terminator, so a result of 1 would mean an empty name.
    EXPECT_GT(GetTextFace(dc, sizeof face, face), 1);
    const auto& installed = win::font::ScreenFamilies();
    EXPECT_NE(std::find(installed.begin(), installed.end(), face), installed.end()) << face;
    EXPECT_GT(Metrics().tmHeight, 0);
}

TEST_F(TextDc, GetTextFaceCutsToTheBuffer) {
    Use(Font("DejaVu Sans", -12));
    // Without a buffer the call returns the size needed: 11 characters and the terminator, 12 in
    // all.
    EXPECT_EQ(GetTextFace(dc, 0, nullptr), int(std::strlen("DejaVu Sans")) + 1);
    char small[4];
    // Four bytes hold three characters and the terminator, and the result is the number of bytes
    // written, not the full length.
    EXPECT_EQ(GetTextFace(dc, sizeof small, small), 4);
    EXPECT_STREQ(small, "Dej");
    // A zero size with a real buffer is not a query for the length, so it gives 0, unlike the call
    // with a null buffer.
    EXPECT_EQ(GetTextFace(dc, 0, small), 0);
    EXPECT_EQ(GetTextFace(nullptr, sizeof small, small), 0);
}

TEST_F(TextDc, SelectingAFontBackRestoresItsMetrics) {
    const TEXTMETRIC before = Metrics();  // the stock font
    LOGFONT lf = Font("DejaVu Sans", -30);
    HFONT big = CreateFontIndirect(&lf);
    // Selects by hand instead of through Use, so the fixture's selectedFont stays null and
    // TearDown leaves this font to the test.
    HGDIOBJ old = SelectObject(dc, big);
    ASSERT_NE(old, nullptr);
    EXPECT_GT(Metrics().tmHeight, before.tmHeight);
    // The old font goes back in first, so the new one is no longer selected when it is deleted.
    SelectObject(dc, old);
    EXPECT_EQ(Metrics().tmHeight, before.tmHeight);
    EXPECT_TRUE(DeleteObject(big));
}

TEST_F(TextDc, BadArgumentsFailCleanly) {
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    TEXTMETRIC tm;
    EXPECT_FALSE(GetTextMetrics(nullptr, &tm));
    EXPECT_FALSE(GetTextMetrics(dc, nullptr));
    // These handle values were never handed out, so the calls must recognise unknown handles and
    // fail instead of following them as pointers.
    EXPECT_FALSE(GetTextMetrics(reinterpret_cast<HDC>(0x12345), &tm));
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x777)), nullptr);

    // A face field without a terminator is cut, never read past.
    LOGFONT lf;
    // Fills all 32 bytes and leaves no terminator. Reading the record back has to give 31 letters,
    // the last byte having made way for the terminator.
    std::memset(lf.lfFaceName, 'a', sizeof lf.lfFaceName);
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    LOGFONT back;
    ASSERT_GT(GetObject(font, sizeof back, &back), 0);
    EXPECT_EQ(std::string(back.lfFaceName), std::string(31, 'a'));
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT_GT(Metrics().tmHeight, 0);
    SelectObject(dc, old);
    DeleteObject(font);
}

// --- EnumFontFamilies ----------------------------------------------------------------------

struct Seen {
    // Records are stored by value, so they can be examined after the enumeration has returned,
    // whatever becomes of the pointers the callback was given.
    LOGFONT lf;
    TEXTMETRIC tm;
    int type;
};

// The LPARAM carries the address of the caller's vector, so it must point to exactly that type.
// Returning 1 continues the enumeration, and the last return value becomes the result of the whole
// call.
int Collect(const LOGFONT* lf, const TEXTMETRIC* tm, int type, LPARAM data) {
    reinterpret_cast<std::vector<Seen>*>(data)->push_back({*lf, *tm, type});
    return 1;
}

// The first call returns 7, to show that any nonzero value continues and not just 1. The second
// returns 0, which ends the enumeration and becomes its result.
int StopAfterTwo(const LOGFONT*, const TEXTMETRIC*, int, LPARAM data) {
    int& calls = *reinterpret_cast<int*>(data);
    return ++calls < 2 ? 7 : 0;
}

TEST_F(TextDc, EnumeratesEachSizeOfEachRasterStyle) {
    std::vector<Seen> seen;
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(EnumFontFamilies(screen, fixture::kRasterFamily, Collect, LPARAM(&seen)), 1);
    // Released before the first ASSERT, so an early exit from the test can't leave the screen DC
    // behind.
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(seen.size(), fixture::kRasterFonts.size());
    std::set<std::pair<bool, int>> reported;  // (bold, cell height)
    for (const Seen& s : seen) {
        EXPECT_EQ(s.type, RASTER_FONTTYPE);
        reported.insert({s.tm.tmWeight >= 600, s.tm.tmHeight});
        const auto want =
            std::find_if(fixture::kRasterFonts.begin(), fixture::kRasterFonts.end(), [&](const auto& f) {
                // Within one weight class the ascent identifies the font, so the remaining metrics
                // can be compared with that entry.
                return (f.weight == "Bold") == (s.tm.tmWeight >= 600) && f.ascent == s.tm.tmAscent;
            });
        ASSERT_NE(want, fixture::kRasterFonts.end()) << "ascent " << s.tm.tmAscent;
        EXPECT_EQ(s.tm.tmDescent, want->descent);
        EXPECT_EQ(s.lf.lfHeight, s.tm.tmHeight);
    }
    EXPECT_EQ(reported.size(), fixture::kRasterFonts.size()) << "no size reported twice";

    // What the size list makes of them: ascent minus descent, each size once.
    std::set<int> sizes;
    for (const Seen& s : seen) sizes.insert(s.tm.tmAscent - s.tm.tmDescent);
    EXPECT_EQ(sizes, (std::set<int>{5, 8, 9, 10, 13}));
}

TEST_F(TextDc, EnumeratesEachStyleOfAScalableFamily) {
    std::vector<Seen> seen;
    EXPECT_EQ(EnumFontFamilies(dc, "DejaVu Sans Mono", Collect, LPARAM(&seen)), 1);
    ASSERT_GE(seen.size(), 2u);
    std::set<std::pair<LONG, BYTE>> styles;
    for (const Seen& s : seen) {
        EXPECT_EQ(s.type, TRUETYPE_FONTTYPE);
        EXPECT_STREQ(s.lf.lfFaceName, "DejaVu Sans Mono");
        // Weight and slant together identify a style here, so a family with two styles that share
        // both would fail.
        EXPECT_TRUE(styles.insert({s.tm.tmWeight, s.tm.tmItalic}).second) << "a style reported twice";
    }
}

TEST_F(TextDc, EnumerationStopsWhenTheCallbackSaysSo) {
    int calls = 0;
    EXPECT_EQ(EnumFontFamilies(dc, fixture::kRasterFamily, StopAfterTwo, LPARAM(&calls)), 0);
    EXPECT_EQ(calls, 2);
    // The counter has to start again at 0, or the callback would stop on its first call. The run
    // below goes over families and needs at least two of them.
    calls = 0;
    EXPECT_EQ(EnumFonts(dc, nullptr, StopAfterTwo, LPARAM(&calls)), 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(TextDc, EnumeratingWithoutAFamilyGivesEachFamilyOnce) {
    std::vector<Seen> seen;
    EXPECT_EQ(EnumFontFamilies(dc, nullptr, Collect, LPARAM(&seen)), 1);
    std::set<std::string> names;
    for (const Seen& s : seen) {
        std::string name = s.lf.lfFaceName;
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(name).second) << s.lf.lfFaceName;
    }
    EXPECT_TRUE(names.count("dejavu sans"));
    // The fixture family was added in SetUp, so its presence shows that added folders join the
    // full list.
    EXPECT_TRUE(names.count("quillet fixture"));
}

// A result of 0 also stands for a callback that stopped, so the empty vector is what proves that
// it was never called. In the last case the 15-letter family name and 40 letters "z" are cut to 31
// bytes, which still leaves 16 of the "z" and matches nothing.
TEST_F(TextDc, NothingToEnumerateGivesZero) {
    std::vector<Seen> seen;
    EXPECT_EQ(EnumFontFamilies(dc, "No Such Family", Collect, LPARAM(&seen)), 0);
    EXPECT_EQ(EnumFontFamilies(dc, "", Collect, LPARAM(&seen)), 0);
    EXPECT_EQ(EnumFontFamilies(dc, "DejaVu Sans", nullptr, 0), 0);
    EXPECT_EQ(EnumFontFamilies(nullptr, "DejaVu Sans", Collect, LPARAM(&seen)), 0);
    EXPECT_TRUE(seen.empty());
    // A name longer than the face field is cut to it first, as CreateFontIndirect cuts it.
    EXPECT_EQ(EnumFontFamilies(dc, (std::string(fixture::kRasterFamily) + std::string(40, 'z')).c_str(),
                               Collect, LPARAM(&seen)),
              0);
}

}  // namespace
