// SPDX-License-Identifier: MIT
// Cost of drawing the wing picture at the window's scales: the program draws it at start-up on any
// screen denser than 96 dpi, so at 192 dpi (26/12) it must stay well inside the start-up budget.
#include "art/WingArt.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

wingart::ScaleRatio TextHeight(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), 12};
}

void DrawWingAt(benchmark::State& state) {
    const wingart::ScaleRatio scale = TextHeight(state);
    for (auto _ : state) {
        wingart::IndexedPicture picture = wingart::DrawWing(scale);
        benchmark::DoNotOptimize(picture.index.data());
    }
    state.counters["pixels"] =
        static_cast<double>(wingart::ScaleEdge(wingart::PictureWidth, scale)) *
        wingart::ScaleEdge(wingart::PictureHeight, scale);
}

// Text heights 12, 15, 20 and 26: 96, 120, 144 and 192 dpi.
BENCHMARK(DrawWingAt)
    ->Arg(12)
    ->Arg(15)
    ->Arg(20)
    ->Arg(26)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

#if defined(__GLIBC__)
// As at start-up, where the memory the picture needs is new to the process: the allocator hands
// its free pages back between runs, so each run pays for first touching its memory again.
void DrawWingColdAt(benchmark::State& state) {
    const wingart::ScaleRatio scale = TextHeight(state);
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        wingart::IndexedPicture picture = wingart::DrawWing(scale);
        benchmark::DoNotOptimize(picture.index.data());
    }
}

BENCHMARK(DrawWingColdAt)
    ->Arg(12)
    ->Arg(26)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
#endif

// What the program does with it: the picture as an image to turn into a pixmap.
void DrawWingImage192Dpi(benchmark::State& state) {
    for (auto _ : state) {
        QImage image = wingart::ToImage(wingart::DrawWing({26, 12}), wingart::WingPalette);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(DrawWingImage192Dpi)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
