// tests/win/FontTestSupport.h
// A headless window layer with a memory DC to draw text into, and the raster fixture family
// installed for the length of a test.
#pragma once
#include <gtest/gtest.h>

#include "support/BdfFixture.h"
#include "win/System.h"
#include "win/Windows.h"
#include "win/font/FontEngine.h"

namespace fonttest {

inline LOGFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    SetFaceName(lf, face);
    return lf;
}

class TextDc : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 60;

    void SetUp() override {
        win::InstallPeer(win::peer::MakeHeadlessPeer());
        fixture::WriteRasterFamily(FFolder.Path());
        win::font::AddFontPath(FFolder.Path());
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        ASSERT_NE(bitmap, nullptr);
        SelectObject(dc, bitmap);
        Clear();
    }
    void TearDown() override {
        if (selectedFont) DeleteObject(SelectObject(dc, previousFont));
        DeleteDC(dc);
        DeleteObject(bitmap);
        win::font::ResetAddedFonts();
        win::ShutdownPeer();
    }

    void Clear() {
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Selects a new font into the DC; the previous one comes back and is deleted at the end.
    void Use(const LOGFONT& lf) {
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        if (selectedFont)
            DeleteObject(old);
        else
            previousFont = old;
        selectedFont = font;
    }
    TEXTMETRIC Metrics() {
        TEXTMETRIC tm;
        EXPECT_TRUE(GetTextMetrics(dc, &tm));
        return tm;
    }
    // Pixels that are not white, inside or outside a rectangle.
    int Ink(const RECT& r, bool inside = true) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (in == inside && GetPixel(dc, x, y) != RGB(255, 255, 255)) ++n;
            }
        return n;
    }
    int Count(COLORREF color) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += GetPixel(dc, x, y) == color;
        return n;
    }
    // The bounding box of the ink; empty when nothing was drawn.
    RECT InkBox() {
        RECT box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1),
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.left < box.right ? box : RECT{};
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT selectedFont = nullptr;
    HGDIOBJ previousFont = nullptr;

private:
    fixture::TempFolder FFolder;
};

}  // namespace fonttest
