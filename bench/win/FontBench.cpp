// bench/win/FontBench.cpp
// Speed of the font machinery as the controls use it: drawing a line of text into a memory DC,
// the measure round trip of the font name combo, and building the screen font list.
#include <benchmark/benchmark.h>

#include "win/System.h"
#include "win/Windows.h"
#include "win/font/FontCatalog.h"
#include "win/font/FontEngine.h"

namespace {

constexpr const char* kLine = "The quick brown fox jumps over the lazy d";  // 40 characters with the space

LOGFONT Face(const char* name, LONG height) {
    LOGFONT lf;
    lf.lfHeight = height;
    SetFaceName(lf, name);
    return lf;
}

// A headless window layer with a memory DC that has a bitmap to draw on.
class MemoryDc {
public:
    MemoryDc() {
        win::InstallPeer(win::peer::MakeHeadlessPeer());
        FDc = CreateCompatibleDC(nullptr);
        FBitmap = CreateCompatibleBitmap(FDc, 400, 40);
        SelectObject(FDc, FBitmap);
    }
    ~MemoryDc() {
        DeleteDC(FDc);
        DeleteObject(FBitmap);
        win::ShutdownPeer();
    }
    HDC Dc() const { return FDc; }

private:
    HDC FDc = nullptr;
    HBITMAP FBitmap = nullptr;
};

void TextOutLine(benchmark::State& state, const char* face, LONG height) {
    MemoryDc memory;
    const LOGFONT lf = Face(face, height);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(memory.Dc(), font);
    SetBkMode(memory.Dc(), TRANSPARENT);
    SetTextColor(memory.Dc(), RGB(0, 0, 128));
    TextOut(memory.Dc(), 0, 0, kLine, 40);  // glyphs rendered once, as a program's first paint does
    for (auto _ : state) benchmark::DoNotOptimize(TextOut(memory.Dc(), 2, 10, kLine, 40));
    state.SetItemsProcessed(state.iterations() * 40);
    state.SetLabel("glyphs");
    DeleteObject(SelectObject(memory.Dc(), old));
}

void BM_TextOut40_TrueType(benchmark::State& state) { TextOutLine(state, "DejaVu Sans", -13); }
BENCHMARK(BM_TextOut40_TrueType);

void BM_TextOut40_Opaque(benchmark::State& state) {
    MemoryDc memory;
    const LOGFONT lf = Face("DejaVu Sans", -13);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(memory.Dc(), font);
    SetBkMode(memory.Dc(), OPAQUE);
    TextOut(memory.Dc(), 0, 0, kLine, 40);
    for (auto _ : state) benchmark::DoNotOptimize(TextOut(memory.Dc(), 2, 10, kLine, 40));
    state.SetItemsProcessed(state.iterations() * 40);
    DeleteObject(SelectObject(memory.Dc(), old));
}
BENCHMARK(BM_TextOut40_Opaque);

void BM_TextOut40_Raster(benchmark::State& state) { TextOutLine(state, "Helvetica", -12); }
BENCHMARK(BM_TextOut40_Raster);

void BM_TextExtent40(benchmark::State& state) {
    MemoryDc memory;
    const LOGFONT lf = Face("DejaVu Sans", -13);
    HGDIOBJ old = SelectObject(memory.Dc(), CreateFontIndirect(&lf));
    for (auto _ : state) benchmark::DoNotOptimize(GetTextExtent(memory.Dc(), kLine));
    state.SetItemsProcessed(state.iterations() * 40);
    DeleteObject(SelectObject(memory.Dc(), old));
}
BENCHMARK(BM_TextExtent40);

// What the font name combo does for every row it paints: create, select, measure, deselect, delete.
void BM_MeasureRoundTrip(benchmark::State& state) {
    MemoryDc memory;
    LOGFONT lf = Face("DejaVu Sans", 10);
    lf.lfWidth = 10;
    TEXTMETRIC tm;
    for (auto _ : state) {
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(memory.Dc(), font);
        GetTextMetrics(memory.Dc(), &tm);
        SelectObject(memory.Dc(), old);
        DeleteObject(font);
        benchmark::DoNotOptimize(tm.tmPitchAndFamily);
    }
}
BENCHMARK(BM_MeasureRoundTrip);

// The same over every installed family, as a full paint of the open list does.
void BM_MeasureRoundTripEveryFamily(benchmark::State& state) {
    MemoryDc memory;
    const std::vector<std::string> families = win::font::ScreenFamilies();
    TEXTMETRIC tm;
    for (auto _ : state) {
        for (const std::string& name : families) {
            LOGFONT lf = Face(name.c_str(), 10);
            HFONT font = CreateFontIndirect(&lf);
            HGDIOBJ old = SelectObject(memory.Dc(), font);
            GetTextMetrics(memory.Dc(), &tm);
            SelectObject(memory.Dc(), old);
            DeleteObject(font);
            benchmark::DoNotOptimize(tm.tmPitchAndFamily);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(families.size()));
}
BENCHMARK(BM_MeasureRoundTripEveryFamily);

// Building the catalogue from fontconfig's cache and the X bitmap font folders, bypassing
// what the first build cached.
void BM_ScreenFontListBuild(benchmark::State& state) {
    for (auto _ : state) {
        win::font::RebuildSystemCatalog();
        benchmark::DoNotOptimize(win::font::ScreenFamilies().size());
    }
    state.counters["families"] = double(win::font::ScreenFamilies().size());
}
BENCHMARK(BM_ScreenFontListBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
