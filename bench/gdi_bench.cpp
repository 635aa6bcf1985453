// Drawing speed: full-screen (800 x 600) redraws of 1,000 screen elements into a memory
// context, each a filled rectangle with a frame, a line and a short text; plus each kind alone.
#include <benchmark/benchmark.h>

#include "BenchGdiElements.h"

namespace {

using namespace bench_gdi;

void BM_FullScreenRedraw(benchmark::State& state) {
  Screen screen;
  const std::vector<Element> elements = makeElements();
  const std::vector<HBRUSH> brushes = makeBrushes(elements);
  for (auto _ : state) drawAll(screen, elements, brushes);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  freeBrushes(screen.dc, brushes);
}
BENCHMARK(BM_FullScreenRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RectanglesOnly(benchmark::State& state) {
  Screen screen;
  const std::vector<Element> elements = makeElements();
  const std::vector<HBRUSH> brushes = makeBrushes(elements);
  for (auto _ : state) {
    screen.Clear();
    drawRectangles(screen.dc, elements, brushes);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  freeBrushes(screen.dc, brushes);
}
BENCHMARK(BM_RectanglesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinesOnly(benchmark::State& state) {
  Screen screen;
  const std::vector<Element> elements = makeElements();
  for (auto _ : state) {
    screen.Clear();
    drawLines(screen.dc, elements);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LinesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextsOnly(benchmark::State& state) {
  Screen screen;
  const std::vector<Element> elements = makeElements();
  for (auto _ : state) {
    screen.Clear();
    drawTexts(screen.dc, elements);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
