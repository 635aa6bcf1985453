// CRtStatistik::CountValue calls per second, on one and on four threads sharing one record,
// beside the same loop around a bare CRITICAL_SECTION: the difference is what counting costs
// beyond its lock.
#include <benchmark/benchmark.h>

#include "vynor/Sy_Ma32/RtStatistik.h"

namespace {

CRtStatistik g_stat;
// The bare lock, made once for every run.
struct BareSection {
  BareSection() { InitializeCriticalSection(&section); }
  ~BareSection() { DeleteCriticalSection(&section); }
  CRITICAL_SECTION section;
} g_bare;
DWORD g_dwCounted = 0;

void BM_CountValue(benchmark::State& state) {
  for (auto _ : state) g_stat.CountValue(3);
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareCriticalSection(benchmark::State& state) {
  for (auto _ : state) {
    EnterCriticalSection(&g_bare.section);
    benchmark::DoNotOptimize(++g_dwCounted);
    LeaveCriticalSection(&g_bare.section);
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CountValue)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_BareCriticalSection)->Threads(1)->Threads(4)->UseRealTime();
