// tests/quillet/SizeListTest.cpp
// Filling the size list: the standard sizes for a scalable face, the enumerated sizes of a
// raster family (sorted, each once), and the box's text left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/Quillet.h"
#include "support/BdfFixture.h"
#include "support/HeadlessApp.h"
#include "win/font/FontEngine.h"

namespace {

const std::vector<std::string> kStandard = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                            "20", "24", "28", "32", "44", "54", "64", "72"};

// A raster family measuring 9, 10, 12, 14, 17 and 21 (ascent minus descent), some of them in
// several variants.
const char* const kFamily = "Sizelist Fixture";
const std::vector<fixture::BdfFont> kFonts = {
    {"Medium", "R", 13, 11, 2}, {"Medium", "R", 12, 10, 0}, {"Medium", "R", 16, 14, 2},
    {"Medium", "R", 18, 16, 2}, {"Bold", "R", 18, 16, 2},   {"Medium", "I", 18, 16, 2},
    {"Medium", "R", 21, 19, 2}, {"Bold", "R", 21, 19, 2},   {"Medium", "R", 23, 20, 3},
    {"Bold", "R", 27, 24, 3},   {"Medium", "R", 27, 24, 3}, {"Bold", "I", 13, 11, 2},
};

struct SizeListFixture : ::testing::Test {
    HeadlessApp app;
    TForm& form = app.NewForm(Rect(0, 0, 300, 200));
    TSizeCombo* combo = nullptr;
    fixture::TempFolder fonts;

    void SetUp() override {
        RegisterQuilletClasses();
        int n = 0;
        for (const auto& f : kFonts)
            fixture::WriteBdf(fonts.Path() / ("size" + std::to_string(n++) + ".bdf"), kFamily, f);
        win::font::AddFontPath(fonts.Path());
        combo = new TSizeCombo(&form);
        combo->SetParent(&form);
        form.Show();
        app.ProcessMessages();
    }
    void TearDown() override { win::font::ResetAddedFonts(); }
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (int i = 0; i < combo->Items()->Count(); ++i) out.push_back(combo->Items()->Strings(i));
        return out;
    }
};

TEST_F(SizeListFixture, ATrueTypeFaceGetsTheStandardSizesInTableOrder) {
    EXPECT_GE(FontTypeScore(*combo, "DejaVu Sans"), 4);
    FillSizeCombo(*combo, "DejaVu Sans");
    EXPECT_EQ(Entries(), kStandard);
    EXPECT_FALSE(combo->Sorted());
}

TEST_F(SizeListFixture, ARasterFamilyGetsItsSizesSortedAndEachOnce) {
    EXPECT_LT(FontTypeScore(*combo, kFamily), 4);
    FillSizeCombo(*combo, kFamily);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"  9", " 10", " 12", " 14", " 17", " 21"}));
    EXPECT_TRUE(combo->Sorted());
    // And back to a scalable face: unsorted again, in table order.
    FillSizeCombo(*combo, "DejaVu Sans");
    EXPECT_EQ(Entries(), kStandard);
}

TEST_F(SizeListFixture, TheTextInTheBoxStaysAndNothingIsSelected) {
    for (const char* face : {"DejaVu Sans", kFamily, "No Such Face"}) {
        SCOPED_TRACE(face);
        combo->SetFontSize(13);
        std::vector<int> reports;
        combo->OnNewSize() = [&](TObject*, std::int16_t s) { reports.push_back(s); };
        FillSizeCombo(*combo, face);
        EXPECT_EQ(combo->Text(), "13");
        EXPECT_EQ(combo->SavedText(), "13");
        EXPECT_EQ(combo->ItemIndex(), -1);
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(SizeListFixture, AnUnknownFaceGetsTheTableOrNothing) {
    FillSizeCombo(*combo, "No Such Face");
    const auto entries = Entries();
    EXPECT_TRUE(entries.empty() || entries == kStandard);
}

}  // namespace
