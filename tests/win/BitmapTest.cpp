// tests/win/BitmapTest.cpp
// Device-independent bitmaps built byte by byte here, decoded, and read back pixel by pixel;
// bitmap resources found by name without regard to case.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win/Resources.h"
#include "win/Windows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of v, low byte first, as DIB headers store them. The buffer must already
// reach at + 2 bytes, since nothing here grows it.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A BITMAPINFOHEADER DIB. `pixels` is top row first: palette indexes up to 8 bits, COLORREFs above.
Bytes MakeDib(int width, int bpp, const std::vector<std::vector<std::uint32_t>>& pixels,
              const std::vector<COLORREF>& palette, bool topDown) {
    const int height = int(pixels.size());
    // Rows are padded to whole 32-bit units. Five pixels at 24 bits are 120 bits, so (120 + 31) /
    // 32 gives 4 units, or 16 bytes, the last of them padding; at 1 bit the same width takes 4
    // bytes.
    const std::size_t stride = ((std::size_t(width) * bpp + 31) / 32) * 4;
    // The zero fill matters: header fields not set below, such as the compression, read as 0, and
    // the packed pixels are merged in with |=, which needs clear bits.
    Bytes b(40 + palette.size() * 4 + stride * std::size_t(height), 0);
    Put32(b, 0, 40);
    Put32(b, 4, std::uint32_t(width));
    // A negative height marks rows stored from the top. The cast keeps the two's complement
    // pattern, so -2 is written as 0xFFFFFFFE.
    Put32(b, 8, std::uint32_t(topDown ? -height : height));
    Put16(b, 12, 1);
    Put16(b, 14, std::uint32_t(bpp));
    Put32(b, 32, std::uint32_t(palette.size()));
    std::size_t at = 40;
    for (COLORREF c : palette) {
        // Table entries run blue, green, red, then a zero byte, the reverse of the order in a
        // COLORREF. The comma operator sequences the increments from left to right.
        b[at++] = GetBValue(c), b[at++] = GetGValue(c), b[at++] = GetRValue(c), b[at++] = 0;
    }
    for (int row = 0; row < height; ++row) {
        // Here row counts in storage order and y in picture order. With two rows stored bottom-up,
        // stored row 0 takes picture row 1.
        const int y = topDown ? row : height - 1 - row;
        std::uint8_t* line = &b[at + stride * std::size_t(row)];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixels[std::size_t(y)][std::size_t(x)];
            if (bpp <= 8) {
                const int bit = x * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 into
                // the upper half and x = 1 shifts by 8 - 4 - 4 = 0 into the lower; at 1 bit, x = 0
                // shifts by 7. An index too large for the depth would spill into its neighbour.
                line[bit / 8] |= std::uint8_t(v << (8 - bpp - bit % 8));
            } else {
                std::uint8_t* p = line + std::size_t(x) * std::size_t(bpp / 8);
                p[0] = GetBValue(v), p[1] = GetGValue(v), p[2] = GetRValue(v);
            }
        }
    }
    return b;
}

// Puts the 14-byte file header in front of a DIB. paletteBytes must match the colour table inside
// dib, because the pixel offset at byte 10 is worked out from it: four colours give 14 + 40 + 16 =
// 70.
Bytes WithFileHeader(const Bytes& dib, std::size_t paletteBytes) {
    Bytes file(14, 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 2, std::uint32_t(14 + dib.size()));
    Put32(file, 10, std::uint32_t(14 + 40 + paletteBytes));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<std::vector<COLORREF>> ReadBack(HBITMAP bmp) {
    BITMAP info;
    // A handle that is no bitmap yields no rows, so the caller's comparison fails and the unfilled
    // info is never used.
    if (GetObject(bmp, sizeof info, &info) != int(sizeof info)) return {};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    std::vector<std::vector<COLORREF>> rows(std::size_t(info.bmHeight));
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) rows[std::size_t(y)].push_back(GetPixel(dc, x, y));
    // The bitmap has to leave the DC before the caller deletes it, because a selected object is
    // not freed at once.
    SelectObject(dc, old);
    DeleteDC(dc);
    return rows;
}

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 128, 0), kBlue = RGB(0, 0, 255),
               kGrey = RGB(128, 128, 128);

TEST(Dib, DecodesEveryDepthBottomUpAndTopDown) {
    const std::vector<COLORREF> colours = {kRed, kGreen, kBlue, kGrey};
    // A width of 5 leaves padding at the end of a row at each tested depth, and the two rows
    // differ, so a wrong stride or a flipped picture shows up.
    const std::vector<std::vector<std::uint32_t>> indexes = {{0, 1, 2, 3, 1}, {3, 2, 1, 0, 0}};
    for (int bpp : {1, 4, 8, 24}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bpp << " bpp, " << (topDown ? "top-down" : "bottom-up"));
            // The 4 and 8 bit cases carry only four colours, fewer than 16 or 256, so the decoder
            // must take the table size from the header to find where the pixels start.
            const std::size_t n = bpp == 1 ? 2 : bpp == 24 ? 0 : colours.size();
            std::vector<COLORREF> palette(colours.begin(), colours.begin() + std::ptrdiff_t(n));
            std::vector<std::vector<std::uint32_t>> pixels = indexes;
            std::vector<std::vector<COLORREF>> want(2);
            for (std::size_t y = 0; y < 2; ++y)
                for (std::uint32_t& v : pixels[y]) {
                    // One bit holds only indexes 0 and 1, so 2 becomes red and 3 becomes green,
                    // both in the input and in the expected picture.
                    if (bpp == 1) v %= 2;
                    want[y].push_back(colours[v]);
                    // At 24 bits the input holds colours, not indexes. This must follow the line
                    // that fills want, which still needs v as an index.
                    if (bpp == 24) v = colours[v];
                }
            const Bytes dib = MakeDib(5, bpp, pixels, palette, topDown);
            HBITMAP bmp = CreateBitmapFromDib(dib);
            ASSERT_NE(bmp, nullptr);
            EXPECT_EQ(ReadBack(bmp), want);
            DeleteObject(bmp);
            // The same through a file header.
            HBITMAP fromFile = CreateBitmapFromDib(WithFileHeader(dib, palette.size() * 4));
            ASSERT_NE(fromFile, nullptr);
            EXPECT_EQ(ReadBack(fromFile), want);
            DeleteObject(fromFile);
        }
    }
}

TEST(Dib, ThirtyTwoBitsAndAFullSixteenColourTable) {
    Bytes dib = MakeDib(2, 24, {{kRed, kBlue}}, {}, false);
    HBITMAP bmp = CreateBitmapFromDib(dib);
    ASSERT_NE(bmp, nullptr);
    DeleteObject(bmp);
    // 32 bits: B, G, R, unused.
    Bytes b32(40 + 8, 0);
    Put32(b32, 0, 40), Put32(b32, 4, 2), Put32(b32, 8, 1), Put16(b32, 12, 1), Put16(b32, 14, 32);
    // Stored low byte first, 0x00FF8040 becomes 40 80 FF 00: blue 0x40, green 0x80, red 0xFF. The
    // second pixel sets only the fourth byte, which must not affect its colour, so it reads as
    // black.
    Put32(b32, 40, 0x00FF8040), Put32(b32, 44, 0xFF000000);
    HBITMAP bmp32 = CreateBitmapFromDib(b32);
    ASSERT_NE(bmp32, nullptr);
    EXPECT_EQ(ReadBack(bmp32), (std::vector<std::vector<COLORREF>>{{RGB(0xFF, 0x80, 0x40), RGB(0, 0, 0)}}));
    DeleteObject(bmp32);
    // clrUsed 0 means the whole table of 2^bpp entries.
    std::vector<COLORREF> sixteen(16, kGrey);
    sixteen[15] = kBlue;
    Bytes dib4 = MakeDib(1, 4, {{15}}, sixteen, false);
    // Only the count is cleared; the 16 entries stay in place. Index 15 reads blue only if the
    // decoder assumes the full table, both for the colour and for the start of the pixels.
    Put32(dib4, 32, 0);
    HBITMAP bmp4 = CreateBitmapFromDib(dib4);
    ASSERT_NE(bmp4, nullptr);
    EXPECT_EQ(ReadBack(bmp4)[0][0], kBlue);
    DeleteObject(bmp4);
}

TEST(Dib, MalformedOrTruncatedDataGivesNoBitmap) {
    const Bytes good = MakeDib(5, 8, {{0, 1, 2, 3, 1}, {3, 2, 1, 0, 0}}, {kRed, kGreen, kBlue, kGrey}, false);
    // Shows that the unmodified bytes decode, so each case below fails because of its own change.
    ASSERT_NE(CreateBitmapFromDib(good), nullptr);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Works on a copy, so the changes do not add up from one case to the next.
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // The good data is 40 bytes of header, 16 of colours and two rows of 8, 72 in all, so 45 bytes
    // end inside the second colour. A picture of 30000 by 30000 would need 900 million bytes of
    // pixels, and 0x80000000 as a signed height has no positive counterpart in 32 bits.
    const Case cases[] = {
        {"empty", {}},
        {"three bytes", {40, 0, 0}},
        {"header cut short", Bytes(good.begin(), good.begin() + 20)},
        {"pixels one byte short", Bytes(good.begin(), good.end() - 1)},
        {"colour table cut", Bytes(good.begin(), good.begin() + 45)},
        {"header size 39", with([](Bytes& b) { Put32(b, 0, 39); })},
        {"header size past the data", with([](Bytes& b) { Put32(b, 0, 4000); })},
        {"width 0", with([](Bytes& b) { Put32(b, 4, 0); })},
        {"negative width", with([](Bytes& b) { Put32(b, 4, std::uint32_t(-5)); })},
        {"height 0", with([](Bytes& b) { Put32(b, 8, 0); })},
        {"two planes", with([](Bytes& b) { Put16(b, 12, 2); })},
        {"16 bits per pixel", with([](Bytes& b) { Put16(b, 14, 16); })},
        {"7 bits per pixel", with([](Bytes& b) { Put16(b, 14, 7); })},
        {"run-length compressed", with([](Bytes& b) { Put32(b, 16, 1); })},
        {"more colours than 8 bits hold", with([](Bytes& b) { Put32(b, 32, 300); })},
        {"huge size, no pixels", with([](Bytes& b) { Put32(b, 4, 30000), Put32(b, 8, 30000); })},
        {"most negative height", with([](Bytes& b) { Put32(b, 8, 0x80000000u); })},
        {"file header alone", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
        {"file header, short", {'B', 'M', 1, 2, 3}},
        {"file header pointing past the end",
         [&] {
             Bytes f = WithFileHeader(good, 16);
             // The file is only 14 + 72 = 86 bytes long, so this pixel offset lies far outside it.
             Put32(f, 10, 100000);
             return f;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(CreateBitmapFromDib(c.bytes), nullptr) << c.name;
}

TEST(LoadBitmap, FindsResourcesWithoutRegardToCase) {
    // The buffers are static, so they outlive both registrations whether or not the registry keeps
    // a copy.
    static const Bytes file =
        WithFileHeader(MakeDib(2, 4, {{1, 0}}, std::vector<COLORREF>{kRed, kBlue}, false), 2 * 4);
    // The single row takes 4 bytes. Cutting 3 leaves the byte that holds both pixels, yet the row
    // is incomplete and the bitmap must still be refused.
    static const Bytes broken(file.begin(), file.end() - 3);
    win::RegisterResource("Style_Bold", "BITMAP", file);
    win::RegisterResource("STYLE_BROKEN", "bitmap", broken);
    for (const char* name : {"STYLE_BOLD", "style_bold", "Style_Bold"}) {
        HBITMAP bmp = LoadBitmap(HInstance, name);
        ASSERT_NE(bmp, nullptr) << name;
        EXPECT_EQ(ReadBack(bmp), (std::vector<std::vector<COLORREF>>{{kBlue, kRed}}));
        DeleteObject(bmp);
    }
    EXPECT_EQ(LoadBitmap(HInstance, "STYLE_MISSING"), nullptr);
    // This one is registered, but its data does not decode; the caller sees the same null as for a
    // missing name.
    EXPECT_EQ(LoadBitmap(HInstance, "STYLE_BROKEN"), nullptr);
    EXPECT_EQ(LoadBitmap(HInstance, nullptr), nullptr);
    EXPECT_TRUE(FindResourceData("style_bold", "Bitmap").size() == file.size());
    EXPECT_TRUE(FindResourceData("style_bold", "RCDATA").empty());  // the type counts too
    // Removal ignores case as well, and it keeps these names from leaking into other tests in the
    // same process.
    win::UnregisterResource("style_bold", "BITMAP");
    win::UnregisterResource("style_broken", "BITMAP");
    EXPECT_EQ(LoadBitmap(HInstance, "STYLE_BOLD"), nullptr);
}

TEST(CreateBitmap, ReadsMonochromeRowsAlignedToSixteenBits) {
    // Each row takes two bytes here, not the four of a DIB row. 0xA0 starts with bits 101 and 0x40
    // with 010; a set bit reads back white and a clear one black.
    const std::uint8_t bits[] = {0xA0, 0x00, 0x40, 0x00};  // 3 × 2: 101 / 010
    HBITMAP bmp = CreateBitmap(3, 2, 1, 1, bits);
    ASSERT_NE(bmp, nullptr);
    const COLORREF w = RGB(255, 255, 255), k = 0;
    EXPECT_EQ(ReadBack(bmp), (std::vector<std::vector<COLORREF>>{{w, k, w}, {k, w, k}}));
    DeleteObject(bmp);
    EXPECT_EQ(CreateBitmap(3, 2, 2, 1, bits), nullptr);
    EXPECT_EQ(CreateBitmap(-3, 2, 1, 1, bits), nullptr);
}

}  // namespace
