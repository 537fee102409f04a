// tests/win/IconTest.cpp
// Icons from .ico resources: a DIB image with its AND mask reaches the window through
// WM_SETICON, and malformed directories and images give no icon.
#include <gtest/gtest.h>

#include <vector>

#include "WinFixture.h"
#include "win/Resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A size × size 24-bit image, all `colour`, with the top-left pixel masked out.
Bytes IconDib(int size, std::uint32_t bgr) {
    Bytes b;
    Put(b, 40, 4), Put(b, std::uint32_t(size), 4), Put(b, std::uint32_t(size * 2), 4), Put(b, 1, 2),
        Put(b, 24, 2);
    Put(b, 0, 4), Put(b, 0, 4), Put(b, 0, 4), Put(b, 0, 4), Put(b, 0, 4), Put(b, 0, 4);
    const int stride = ((size * 24 + 31) / 32) * 4, maskStride = ((size + 31) / 32) * 4;
    for (int row = 0; row < size; ++row) {
        for (int x = 0; x < size; ++x) Put(b, bgr, 3);
        for (int pad = size * 3; pad < stride; ++pad) b.push_back(0);
    }
    for (int row = 0; row < size; ++row)  // bottom-up: the last row is the top
        for (int i = 0; i < maskStride; ++i) b.push_back(row == size - 1 && i == 0 ? 0x80 : 0);
    return b;
}

Bytes Ico(const std::vector<Bytes>& images) {
    Bytes b;
    Put(b, 0, 2), Put(b, 1, 2), Put(b, std::uint32_t(images.size()), 2);
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (const Bytes& img : images) {
        Put(b, 0, 4), Put(b, 1, 2), Put(b, 24, 2), Put(b, std::uint32_t(img.size()), 4), Put(b, offset, 4);
        offset += std::uint32_t(img.size());
    }
    for (const Bytes& img : images) b.insert(b.end(), img.begin(), img.end());
    return b;
}

class Icons : public wintest::WinTest {};

TEST_F(Icons, LoadsTheIconAndHandsItToTheWindow) {
    static const Bytes ico = Ico({IconDib(16, 0x0000FF), IconDib(32, 0xFF0000)});
    win::RegisterResource("MainIcon", "ICON", ico);
    HICON icon = LoadIcon(HInstance, "MAINICON");
    ASSERT_NE(icon, nullptr);
    HWND w = Top({0, 0, 50, 50}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(SendMessage(w, WM_SETICON, 0, LPARAM(icon)), 0);
    EXPECT_EQ(SendMessage(w, WM_SETICON, 0, 0), LPARAM(icon));  // the previous one comes back
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    win::UnregisterResource("MainIcon", "ICON");
}

TEST_F(Icons, MalformedIconsGiveNone) {
    const Bytes good = Ico({IconDib(16, 0x00FF00)});
    static std::vector<Bytes> bad;
    bad = {
        {},
        Bytes(good.begin(), good.begin() + 5),
        Bytes(good.begin(), good.end() - 1),  // the mask cut short
        [&] {
            Bytes b = good;
            b[2] = 2;  // a cursor, not an icon
            return b;
        }(),
        [&] {
            Bytes b = good;
            b[18] = 0xFF, b[19] = 0xFF, b[20] = 0xFF;  // an image offset past the end
            return b;
        }(),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        win::RegisterResource("BadIcon", "ICON", bad[i]);
        EXPECT_EQ(LoadIcon(HInstance, "BadIcon"), nullptr) << "case " << i;
    }
    win::UnregisterResource("BadIcon", "ICON");
    EXPECT_EQ(LoadIcon(HInstance, "NoSuchIcon"), nullptr);
    EXPECT_EQ(LoadIcon(HInstance, nullptr), nullptr);
}

}  // namespace
