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

// Each type bit weighs in on its own: variable pitch 2, vector 3, TrueType 4 (no device faces
// here). The family bits above them never count.
TEST_F(SizeListFixture, TheScoreAddsTheWeightsOfTheTypeBits) {
    struct Case {
        const char* face;
        std::int16_t score;
    };
    for (const Case& c : {Case{"DejaVu Sans", 2 + 3 + 4}, Case{"DejaVu Sans Mono", 3 + 4},
                          Case{"Nimbus Roman", 2 + 3}, Case{"Nimbus Mono PS", 3}, Case{kFamily, 2}})
        EXPECT_EQ(FontTypeScore(*combo, c.face), c.score) << c.face;
}

TEST_F(SizeListFixture, AVectorFaceOfFixedPitchIsEnumeratedAndAVariableOneIsNot) {
    FillSizeCombo(*combo, "Nimbus Roman");
    EXPECT_EQ(Entries(), kStandard);
    FillSizeCombo(*combo, "Nimbus Mono PS");
    EXPECT_TRUE(combo->Sorted());
    EXPECT_NE(Entries(), kStandard);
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

TEST_F(SizeListFixture, APickedEnumeratedEntryBecomesTheTextAsItIs) {
    FillSizeCombo(*combo, kFamily);
    std::vector<int> reports;
    combo->OnNewSize() = [&](TObject*, std::int16_t s) { reports.push_back(s); };
    combo->SetFocus();
    app.ProcessMessages();
    app.Key(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    RECT list;
    GetWindowRect(combo->ListHandle(), &list);
    // The first row, "  9": the blanks stay in the box, the conversion skips them.
    app.MoveMouse(Point(list.left + 20, list.top + 1 + combo->ItemHeight() / 2));
    app.Peer().InjectButton(win::peer::Button::Left, true);
    app.Peer().InjectButton(win::peer::Button::Left, false);
    app.ProcessMessages();
    EXPECT_EQ(combo->Text(), "  9");
    EXPECT_EQ(reports, (std::vector<int>{9}));
}

// An entry that is no size (ascent equal to descent gives 0) is listed, but picking it reports
// nothing; leaving then puts the last size back with the range message and reports that one.
TEST_F(SizeListFixture, PickingAnEntryOutsideTheRangeReportsOnlyTheRestoredSize) {
    fixture::TempFolder more;
    fixture::WriteBdf(more.Path() / "zero.bdf", "Sizelist Zero", {"Medium", "R", 6, 3, 3});
    fixture::WriteBdf(more.Path() / "nine.bdf", "Sizelist Zero", {"Medium", "R", 13, 11, 2});
    win::font::AddFontPath(more.Path());
    auto* other = new TMemo(&form);
    other->SetParent(&form);
    other->SetTop(60);
    FillSizeCombo(*combo, "Sizelist Zero");
    ASSERT_EQ(Entries(), (std::vector<std::string>{"  0", "  9"}));
    std::vector<int> reports;
    combo->OnNewSize() = [&](TObject*, std::int16_t s) { reports.push_back(s); };
    combo->SetFocus();
    app.ProcessMessages();
    app.Key(VK_F4);
    RECT list;
    GetWindowRect(combo->ListHandle(), &list);
    app.MoveMouse(Point(list.left + 20, list.top + 1 + combo->ItemHeight() / 2));
    app.Peer().InjectButton(win::peer::Button::Left, true);
    app.Peer().InjectButton(win::peer::Button::Left, false);
    app.ProcessMessages();
    EXPECT_EQ(combo->Text(), "  0");
    EXPECT_TRUE(reports.empty());
    int messages = 0;
    app.WhenIdle([&] {
        if (Screen->ActiveForm() != &form) {
            ++messages;
            app.Key(VK_RETURN);
        }
    });
    other->SetFocus();
    app.ProcessMessages();
    app.WhenIdle(nullptr);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(combo->Text(), "10");
    EXPECT_EQ(reports, (std::vector<int>{10}));
}

TEST_F(SizeListFixture, AnUnknownFaceGetsTheTableOrNothing) {
    FillSizeCombo(*combo, "No Such Face");
    const auto entries = Entries();
    EXPECT_TRUE(entries.empty() || entries == kStandard);
}

}  // namespace
