// bench/quillet/QuilletBench.cpp
// The font combos' costs: refilling the font list, painting eight rows of the open list (each
// row measures its face), and filling the size list for a scalable and for a raster face.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "quillet/Quillet.h"
#include "support/BdfFixture.h"
#include "support/HeadlessApp.h"
#include "vcl/Forms.h"
#include "win/font/FontEngine.h"

// Times the combos' work on a shown form. Each benchmark builds a Demo before its timed loop, so
// window creation stays out of the figures, and then repeats one operation. The probe forwards to
// the font combo's own refill and row drawing, which lets the loops call them directly instead of
// going through an open list.
class TFontComboProbe {
public:
    static void Refill(TFontCombo& combo) { combo.RefillFontList(); }
    static void DrawRow(TFontCombo& combo, int index, TRect rect) {
        TCanvas& canvas = *combo.Canvas();
        // DrawItem fills the row with whatever brush the canvas holds and reuses that colour
        // behind the TrueType mark, so it is set before every row.
        canvas.Brush()->SetColor(combo.Color());
        combo.DrawItem(index, rect, {});
    }
};

namespace {

struct Demo {
    HeadlessApp app;
    // Must stay below app: members are initialised in declaration order, and this one calls app.
    TForm& form = app.NewForm(Rect(0, 0, 400, 300));
    TFontCombo* fonts = nullptr;
    TSizeCombo* sizes = nullptr;
    Demo() {
        RegisterQuilletClasses();
        fonts = new TFontCombo(&form);
        fonts->SetParent(&form);
        sizes = new TSizeCombo(&form);
        sizes->SetParent(&form);
        sizes->SetTop(40);
        form.Show();
        app.ProcessMessages();
    }
};

void BM_RefillFontList(benchmark::State& state) {
    Demo demo;
    for (auto _ : state) TFontComboProbe::Refill(*demo.fonts);
    state.counters["faces"] = demo.fonts->Items()->Count();
}
BENCHMARK(BM_RefillFontList)->Unit(benchmark::kMicrosecond);

void BM_PaintEightFontRows(benchmark::State& state) {
    Demo demo;
    TBitmap target;
    target.SetSize(145, 8 * 18);
    TCanvas& canvas = *demo.fonts->Canvas();
    // Rows are painted into the bitmap, whose 144 pixels of height hold eight rows of 18; the last
    // spans 126 to 144.
    canvas.SetHandle(target.Canvas()->Handle());
    const int count = std::min(8, demo.fonts->Items()->Count());
    for (auto _ : state)
        for (int i = 0; i < count; ++i)
            TFontComboProbe::DrawRow(*demo.fonts, i, Rect(0, i * 18, 145, i * 18 + 18));
    // target is destroyed before demo, so the combo's canvas must drop the borrowed handle first.
    canvas.SetHandle(nullptr);
}
BENCHMARK(BM_PaintEightFontRows)->Unit(benchmark::kMicrosecond);

void BM_FillSizeComboTrueType(benchmark::State& state) {
    Demo demo;
    for (auto _ : state) FillSizeCombo(*demo.sizes, "DejaVu Sans");
}
BENCHMARK(BM_FillSizeComboTrueType)->Unit(benchmark::kMicrosecond);

void BM_FillSizeComboRaster(benchmark::State& state) {
    fixture::TempFolder folder;
    fixture::WriteRasterFamily(folder.Path());
    Demo demo;
    win::font::AddFontPath(folder.Path());
    for (auto _ : state) FillSizeCombo(*demo.sizes, fixture::kRasterFamily);
    state.counters["entries"] = demo.sizes->Items()->Count();
    win::font::ResetAddedFonts();
}
BENCHMARK(BM_FillSizeComboRaster)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
