// tests/quillet/FontComboTest.cpp
// The font name combo: its list, the TrueType mark and indent of its rows, FontName, and the
// reports of the user's choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/Quillet.h"
#include "support/HeadlessApp.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

// Reaches the drawing steps of the combo so a row can be drawn onto a bitmap of the test's own.
class TFontComboProbe {
public:
    static void DrawRow(TFontCombo& combo, TBitmap& target, int index, TRect rect, TOwnerDrawState state) {
        TCanvas& canvas = *combo.Canvas();
        canvas.SetHandle(target.Canvas()->Handle());
        // What the platform prepares before it asks for a row.
        const bool selected = state.Contains(odSelected);
        canvas.Brush()->SetColor(selected ? clHighlight : combo.Color());
        canvas.Font()->Assign(*combo.Font());
        if (selected) canvas.Font()->SetColor(clHighlightText);
        combo.DrawItem(index, rect, state);
        canvas.SetHandle(nullptr);
    }
    static bool IsTrueType(TFontCombo& combo, int index) { return combo.IsTrueType(std::int16_t(index)); }
};

namespace {

const char* const kMark[12] = {
    "AAAAAAAA....", "A..AA..A....", "A..AA..A....", "...ABBBBBBBB", "...AB..BB..B", "...AB..BB..B",
    "...AA..BB...", "...AA..BB...", ".AAAAA.BB...", ".......BB...", ".......BB...", ".....BBBBB..",
};

struct FontComboFixture : ::testing::Test {
    HeadlessApp app;
    TForm& form = app.NewForm(Rect(0, 0, 400, 300));
    TFontCombo* combo = nullptr;
    std::vector<std::string> reports;

    void SetUp() override {
        RegisterQuilletClasses();
        combo = new TFontCombo(&form);
        combo->SetParent(&form);
        combo->SetBounds(8, 8, 145, 24);
        combo->OnFontChange() = [this](TObject*, std::string name) { reports.push_back(name); };
        form.Show();
        app.ProcessMessages();
    }
    int IndexOfTrueType() {
        for (int i = 0; i < combo->Items()->Count(); ++i)
            if (TFontComboProbe::IsTrueType(*combo, i)) return i;
        return -1;
    }
    int IndexOfOther() {
        for (int i = 0; i < combo->Items()->Count(); ++i)
            if (!TFontComboProbe::IsTrueType(*combo, i)) return i;
        return -1;
    }
};

COLORREF At(TBitmap& bitmap, int x, int y) { return ColorToRGB(bitmap.Canvas()->Pixel(x, y)); }

TEST_F(FontComboFixture, ListsTheScreenFontsAlphabeticallyWithTheFirstSelected) {
    TStrings& fonts = *Screen->Fonts();
    ASSERT_GT(fonts.Count(), 1);
    ASSERT_EQ(combo->Items()->Count(), fonts.Count());
    for (int i = 0; i + 1 < combo->Items()->Count(); ++i)
        EXPECT_LE(AnsiCompareText(combo->Items()->Strings(i), combo->Items()->Strings(i + 1)), 0) << i;
    for (int i = 0; i < fonts.Count(); ++i) EXPECT_GE(combo->Items()->IndexOf(fonts[i]), 0) << fonts[i];
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(FontComboFixture, TrueTypeRowsCarryTheMarkInTheRowsBackground) {
    const int index = IndexOfTrueType();
    ASSERT_GE(index, 0) << "no TrueType face installed";
    combo->SetTTColorA(clRed);  // takes effect at the next paint, without one of its own
    combo->SetTTColorB(clBlue);
    struct Case {
        const char* name;
        TOwnerDrawState state;
        TColor back;
    };
    for (const Case& c : {Case{"plain row", {}, clWindow}, Case{"selected row", {odSelected}, clHighlight}}) {
        SCOPED_TRACE(c.name);
        TBitmap row;
        row.SetSize(145, 18);
        TFontComboProbe::DrawRow(*combo, row, index, Rect(0, 0, 145, 18), c.state);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const char cell = kMark[y][x];
                const TColor want = cell == 'A' ? clRed : cell == 'B' ? clBlue : c.back;
                EXPECT_EQ(At(row, x + 2, y + 2), ColorToRGB(want)) << "mark pixel " << x << "," << y;
            }
        // Nothing of the text stands left of x = 16 outside the mark.
        for (int y = 0; y < 18; ++y) {
            EXPECT_EQ(At(row, 0, y), ColorToRGB(c.back));
            EXPECT_EQ(At(row, 15, y), ColorToRGB(c.back));
        }
    }
}

// The text of a row, drawn alone onto a bitmap of the row's background, for comparing.
void TextAlone(TBitmap& expected, TFontCombo& combo, const std::string& text, int x, int width) {
    expected.SetSize(width, 18);
    TCanvas& c = *expected.Canvas();
    c.Brush()->SetColor(combo.Color());
    c.FillRect(Rect(0, 0, width, 18));
    c.Font()->Assign(*combo.Font());
    c.TextOut(x, 0, text);
}

TEST_F(FontComboFixture, ListRowsIndentTheNameAndTheSelectionFieldDoesNot) {
    for (int index : {IndexOfTrueType(), IndexOfOther()}) {
        if (index < 0) continue;
        const std::string name = combo->Items()->Strings(index);
        SCOPED_TRACE(name);
        TBitmap row;
        row.SetSize(145, 18);
        TFontComboProbe::DrawRow(*combo, row, index, Rect(0, 0, 145, 18), {});
        TBitmap want;
        TextAlone(want, *combo, name, 16, 145);
        for (int y = 0; y < 18; ++y)
            for (int x = 16; x < 145; ++x)
                ASSERT_EQ(At(row, x, y), At(want, x, y)) << "list row " << x << "," << y;
        if (!TFontComboProbe::IsTrueType(*combo, index)) {  // no mark: the row's colour stands there
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(At(row, x, y), ColorToRGB(combo->Color())) << "no mark " << x << "," << y;
        }

        // The closed box's field starts at x = 3: the bare name at its left edge, no mark.
        TBitmap field;
        field.SetSize(145, 18);
        TFontComboProbe::DrawRow(*combo, field, index, Rect(3, 0, 120, 18), {});
        TBitmap bare;
        TextAlone(bare, *combo, name, 3, 145);
        for (int y = 0; y < 18; ++y)
            for (int x = 3; x < 120; ++x)
                ASSERT_EQ(At(field, x, y), At(bare, x, y)) << "field " << x << "," << y;
    }
}

// The same mark as the platform paints the open list: on the highlighted row and on its
// neighbour, each in its own background.
TEST_F(FontComboFixture, TheOpenListShowsTheMarkOnTheSelectedRowAndTheOthers) {
    combo->SetFontName("DejaVu Sans");
    const int selected = combo->ItemIndex();
    ASSERT_GE(selected, 0) << "DejaVu Sans is not installed";
    combo->SetFocus();
    app.ProcessMessages();
    app.Key(VK_F4);
    ASSERT_TRUE(combo->DroppedDown());
    // The rows start inside the list's one-pixel border; they are 18 high.
    RECT list;
    GetWindowRect(combo->ListHandle(), &list);
    const POINT origin{list.left + 1, list.top + 1};
    const win::Framebuffer screen = app.Peer().ScreenSnapshot();
    // The highlighted row, found by its colour between the mark and the text.
    const win::Pixel highlight = win::PixelFromColorRef(ColorToRGB(clHighlight));
    int top = -1;
    for (int y = 0; y < 8 * 18 && top < 0; ++y)
        if (screen.At(origin.x + 15, origin.y + y) == highlight) top = y / 18 * 18;
    ASSERT_GE(top, 0) << "no highlighted row";
    const int other = top >= 18 ? -18 : 18;  // a neighbouring row that is on screen
    ASSERT_TRUE(TFontComboProbe::IsTrueType(*combo, selected + other / 18));
    struct Case {
        int rowTop;
        TColor back;
    };
    for (const Case& c : {Case{top, clHighlight}, Case{top + other, clWindow}}) {
        SCOPED_TRACE(c.rowTop);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const char cell = kMark[y][x];
                const TColor want = cell == 'A' ? clGray : cell == 'B' ? clBlack : c.back;
                EXPECT_EQ(screen.At(origin.x + 2 + x, origin.y + c.rowTop + 2 + y),
                          win::PixelFromColorRef(ColorToRGB(want)))
                    << "mark pixel " << x << "," << y;
            }
    }
}

TEST_F(FontComboFixture, FontNameSelectsIgnoringCaseAndFiresNothing) {
    const std::string name = combo->Items()->Strings(combo->Items()->Count() - 1);
    combo->SetFontName(LowerCase(name));
    EXPECT_EQ(combo->ItemIndex(), combo->Items()->Count() - 1);
    EXPECT_EQ(combo->FontName(), name);
    combo->SetFontName("No Such Face At All");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->FontName(), "");
    EXPECT_TRUE(reports.empty());
}

TEST_F(FontComboFixture, ArrowKeysReportEachNewName) {
    combo->SetFocus();
    app.ProcessMessages();
    app.Key(VK_DOWN);
    app.Key(VK_DOWN);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], combo->Items()->Strings(1));
    EXPECT_EQ(reports[1], combo->Items()->Strings(2));
}

TEST_F(FontComboFixture, PickingWithTheMouseReportsTheName) {
    app.Click(*combo);  // opens the list
    app.ProcessMessages();
    ASSERT_TRUE(combo->DroppedDown());
    // The second row of the open list, just below the box.
    const TPoint origin = combo->ClientToScreen(Point(0, combo->Height()));
    app.MoveMouse(Point(origin.x + 20, origin.y + 18 + 9));
    app.Peer().InjectButton(win::peer::Button::Left, true);
    app.Peer().InjectButton(win::peer::Button::Left, false);
    app.ProcessMessages();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], combo->Items()->Strings(1));
    EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(FontComboFixture, RecreatingTheWindowSelectsTheFirstNameSilently) {
    combo->SetItemIndex(3);
    combo->RecreateWnd();
    combo->HandleNeeded();
    app.ProcessMessages();
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Items()->Count(), Screen->Fonts()->Count());
    EXPECT_TRUE(reports.empty());
}

TEST_F(FontComboFixture, TheCombosNeverAskTheirOwnerToDrawOrMeasure) {
    auto* sizes = new TSizeCombo(&form);
    sizes->SetParent(&form);
    sizes->SetTop(40);
    FillSizeCombo(*sizes, "DejaVu Sans");
    int asked = 0;
    for (TCustomComboBox* box :
         {static_cast<TCustomComboBox*>(combo), static_cast<TCustomComboBox*>(sizes)}) {
        box->OnDrawItem = [&](TWinControl*, int, TRect, TOwnerDrawState) { ++asked; };
        box->OnMeasureItem = [&](TWinControl*, int, int&) { ++asked; };
        box->SetFocus();
        app.ProcessMessages();
        app.Key(VK_F4);  // the open list paints its rows
        ASSERT_TRUE(box->DroppedDown());
        app.Key(VK_ESCAPE);
    }
    EXPECT_EQ(asked, 0);
}

}  // namespace
