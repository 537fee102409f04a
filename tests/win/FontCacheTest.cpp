// tests/win/FontCacheTest.cpp
// The font caches stay within their bounds however many sizes and names a program asks for,
// and what they drop is rebuilt to the same pixels; a font in use outlives its cache entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "win/Utf8.h"

namespace {

using fonttest::Font;
using fonttest::TextDc;

class FontCache : public TextDc {
protected:
    std::vector<COLORREF> Pixels() {
        std::vector<COLORREF> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
    // Creates, selects, measures, draws and deletes one font, as a control painting a row does.
    void Touch(const LOGFONT& lf, std::string_view text) {
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        TextOut(dc, 0, 0, text);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    static void ExpectWithinBounds(const win::font::FontCacheStats& s) {
        EXPECT_LE(s.realizedFonts, s.realizedFontLimit);
        EXPECT_LE(s.sizedFaces, s.sizedFaceLimit);
        // Every live size is kept by the size cache or by a realised font (or the fixture's).
        EXPECT_LE(s.liveSizedFaces, s.sizedFaceLimit + s.realizedFontLimit + 4);
        EXPECT_LE(s.glyphBytes, s.glyphByteLimit);
        EXPECT_LE(s.largestSizeGlyphBytes, s.glyphBytesPerSizeLimit);
        EXPECT_LE(s.substitutions, s.substitutionLimit);
    }
    // Every character from U+0021 to U+017F that DejaVu Sans draws: more than one size keeps
    // at 80 pixels.
    static std::string ManyCharacters() {
        std::string text;
        for (char32_t c = 0x21; c < 0x180; ++c)
            if (c < 0x7F || c > 0xA0) win::AppendUtf8(text, c);
        return text;
    }
};

TEST_F(FontCache, ManySizesStayWithinTheBounds) {
    for (LONG h = 1; h <= 700; ++h) Touch(Font("DejaVu Sans", (h % 2) ? -h : h), "Hg");
    const win::font::FontCacheStats s = win::font::CacheStats();
    EXPECT_EQ(s.realizedFonts, s.realizedFontLimit);  // 700 sizes filled it
    ExpectWithinBounds(s);
}

TEST_F(FontCache, ManyGlyphsAtManySizesStayWithinTheByteBudgets) {
    // One size past its own budget ...
    Touch(Font("DejaVu Sans", -80), ManyCharacters());
    ExpectWithinBounds(win::font::CacheStats());
    // ... and sizes that keep about half a megabyte each, past the overall one together.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::size_t most = 0;
    for (LONG h = 100; h <= 200; ++h) {
        Touch(Font("DejaVu Sans", -h), letters);
        const win::font::FontCacheStats s = win::font::CacheStats();
        ExpectWithinBounds(s);
        most = std::max(most, s.glyphBytes);
    }
    EXPECT_GT(most, win::font::CacheStats().glyphByteLimit / 2);  // the budget was reached
}

TEST_F(FontCache, MadeUpNamesStayWithinTheBound) {
    const std::size_t limit = win::font::CacheStats().substitutionLimit;
    for (std::size_t i = 0; i < limit + 20; ++i)
        Touch(Font(("No Such Face " + std::to_string(i)).c_str(), -12), "a");
    const win::font::FontCacheStats s = win::font::CacheStats();
    EXPECT_EQ(s.substitutions, s.substitutionLimit);
    ExpectWithinBounds(s);
}

// Glyphs dropped for the budget, and bitmaps too big to keep, come back the same.
TEST_F(FontCache, WhatIsDroppedDrawsAndMeasuresTheSame) {
    struct Case {
        const char* name;
        LONG height;
        const char* text;
    };
    const Case cases[] = {
        {"glyphs dropped with the rest of their size", -80, "AVAWAY To"},
        {"bitmaps too big to keep", -400, "W"},
    };
    const std::string many = ManyCharacters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(Font("DejaVu Sans", c.height));
        Clear();
        TextOut(dc, -3, -2, c.text);
        const std::vector<COLORREF> first = Pixels();
        const SIZE extent = GetTextExtent(dc, c.text);
        TextOut(dc, 0, 0, many);  // past this size's budget: its glyphs are dropped
        Clear();
        TextOut(dc, -3, -2, c.text);
        EXPECT_EQ(Pixels(), first);
        EXPECT_EQ(GetTextExtent(dc, c.text), extent);
        EXPECT_LE(win::font::CacheStats().largestSizeGlyphBytes,
                  win::font::CacheStats().glyphBytesPerSizeLimit);
    }
}

// A selected font keeps its realised font and face size alive when newer sizes push them out.
TEST_F(FontCache, AFontInUseOutlivesItsCacheEntries) {
    Use(Font("DejaVu Sans", -17));
    const TEXTMETRIC before = Metrics();
    Clear();
    TextOut(dc, 2, 2, "Keep me");
    const std::vector<COLORREF> first = Pixels();

    HDC other = CreateCompatibleDC(nullptr);
    for (LONG h = 1; h <= 600; ++h) {
        const LOGFONT lf = Font("DejaVu Sans", -(h + 17));
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(other, font);
        GetTextExtent(other, "Keep me");
        SelectObject(other, old);
        DeleteObject(font);
    }
    DeleteDC(other);

    const TEXTMETRIC after = Metrics();
    EXPECT_EQ(after.tmHeight, before.tmHeight);
    EXPECT_EQ(after.tmAveCharWidth, before.tmAveCharWidth);
    Clear();
    TextOut(dc, 2, 2, "Keep me");
    EXPECT_EQ(Pixels(), first);
}

}  // namespace
