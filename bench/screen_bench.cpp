// A headless screen of 1,000 bench elements (a filled rectangle with a frame and a short text)
// in its screen window: full redraws through DrawAll, and one changed element through
// DrawChanged, drawn alone and as an update area, each against the full redraw of the same run.
#include <benchmark/benchmark.h>

#include "BenchElementScreen.h"

namespace {

using namespace bench_screen;

void BM_FullRedraw(benchmark::State& state) {
  Fixture fixture;
  BenchScreen& screen = fixture.Screen();
  for (auto _ : state) {
    FullRedraw(screen);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ChangedElementAlone(benchmark::State& state) {
  Fixture fixture;
  BenchScreen& screen = fixture.Screen();
  CEleObj* pElement = screen.Middle();
  for (auto _ : state) {
    screen.GetDoc()->AddChangedElement(pElement);
    CClientDC dc(&screen);
    screen.GetDoc()->DrawChanged(screen.Thread(), &dc);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ChangedElementAsUpdateArea(benchmark::State& state) {
  Fixture fixture;
  BenchScreen& screen = fixture.Screen();
  CEleObj* pElement = screen.Middle();
  for (auto _ : state) {
    pElement->Invalidate(FALSE);
    CClientDC dc(&screen);
    screen.GetDoc()->DrawChanged(screen.Thread(), &dc);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangedElementAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedElementAsUpdateArea)->Unit(benchmark::kMicrosecond);
