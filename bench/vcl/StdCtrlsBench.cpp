// bench/vcl/StdCtrlsBench.cpp
// The standard controls where users feel their speed: painting an open list of owner-drawn rows
// (target: under 1 ms for 8 rows) and filling a sorted list (target: under 20 ms for 10,000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/HeadlessApp.h"
#include "vcl/StdCtrls.h"

namespace {

// Both benchmarks put a combo box on a form of a headless application, show it and process pending
// messages before timing starts. One then repaints the opened list window; the other clears and
// refills a sorted list.
void BM_PaintOpenOwnerDrawnList(benchmark::State& state) {
    HeadlessApp app;
    TForm& form = app.NewForm({100, 100, 400, 400});
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(18);
    for (int i = 0; i < 8; ++i) combo->Items()->Add("Typeface number " + std::to_string(i));
    combo->SetItemIndex(3);
    form.Show();
    app.ProcessMessages();
    combo->SetDroppedDown(true);
    app.ProcessMessages();
    const HWND list = combo->ListHandle();
    for (auto _ : state) {
        // UpdateWindow paints at once, but only if something is invalid, so each pass must first
        // invalidate the whole list.
        InvalidateRect(list, nullptr, FALSE);
        UpdateWindow(list);
    }
    state.SetLabel("8 rows");
}
BENCHMARK(BM_PaintOpenOwnerDrawnList)->Unit(benchmark::kMicrosecond);

void BM_AddToSortedList(benchmark::State& state) {
    HeadlessApp app;
    TForm& form = app.NewForm({100, 100, 400, 400});
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetSorted(true);
    form.Show();
    app.ProcessMessages();
    std::vector<std::string> names;
    // 10007 is prime, so all 10,000 numbers differ: 1 gives 7919, and 2 gives 15838 - 10007 =
    // 5831.
    for (int i = 0; i < 10000; ++i) names.push_back("Entry " + std::to_string(i * 7919 % 10007));
    // The fixed seed keeps the insertion order the same from run to run.
    std::shuffle(names.begin(), names.end(), std::mt19937(42));
    for (auto _ : state) {
        // Clearing is inside the timed loop, so its cost counts too.
        combo->Items()->Clear();
        for (const std::string& name : names) combo->Items()->Add(name);
        benchmark::DoNotOptimize(combo->Items()->Count());
    }
    state.SetLabel("10000 entries");
}
BENCHMARK(BM_AddToSortedList)->Unit(benchmark::kMillisecond);

}  // namespace
