// Storing changing driver values into 10,000 run-time variables (scaled INT and REAL ones and
// one 16-element array) with SetValueW, against copying the same values into an array of W.
// BM_SetValueWRatio reports how many times slower the store is than the plain copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kVariables = 10000;
constexpr int kArrayElements = 16;

// The variables, and two rounds of values that alternate so that every store changes the value.
struct Fixture {
  std::vector<std::unique_ptr<CVariableRT>> variables;
  std::vector<W> rounds[2];

  Fixture() {
    for (int n = 0; n < kVariables; ++n) {
      const bool bArray = n == kVariables - 1;
      const BYTE byType = bArray || n % 2 == 1 ? 5 : 1;
      auto pVariable = std::make_unique<CVariableRT>();
      pVariable->SetDataType(byType);
      pVariable->SetRangeMax(100);
      pVariable->SetSignalMax(bArray ? 1000 : 27648);
      if (bArray) pVariable->SetArraySizeOld(kArrayElements);
      for (int r = 0; r < 2; ++r) {
        W value(byType);
        if (bArray) {
          value.bCreateArray(kArrayElements);
          for (int i = 0; i < kArrayElements; ++i) value.SetWert(static_cast<double>(i + r), false, i);
        } else {
          value.SetWert(static_cast<double>(n % 27648 + r), false, 0);
        }
        value.SetTimeSek(1000 + r);
        rounds[r].push_back(value);
      }
      variables.push_back(std::move(pVariable));
    }
  }

  void Store(int nRound) {
    const std::vector<W>& values = rounds[nRound & 1];
    for (int n = 0; n < kVariables; ++n) variables[n]->SetValueW(&values[n]);
  }
};

void Copy(const std::vector<W>& values, std::vector<W>& target) {
  for (int n = 0; n < kVariables; ++n) target[n] = values[n];
}

void BM_SetValueW(benchmark::State& state) {
  Fixture fixture;
  int nRound = 0;
  for (auto _ : state) fixture.Store(nRound++);
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_SetValueW)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
  Fixture fixture;
  std::vector<W> target(kVariables);
  int nRound = 0;
  for (auto _ : state) {
    Copy(fixture.rounds[nRound++ & 1], target);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// Times both in turn in the same run and reports the ratio of their times.
void BM_SetValueWRatio(benchmark::State& state) {
  Fixture fixture;
  std::vector<W> target(kVariables);
  double dStore = 0, dCopy = 0;
  int nRound = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    fixture.Store(nRound);
    const auto middle = std::chrono::steady_clock::now();
    Copy(fixture.rounds[nRound++ & 1], target);
    benchmark::DoNotOptimize(target.data());
    const auto end = std::chrono::steady_clock::now();
    dStore += std::chrono::duration<double>(middle - start).count();
    dCopy += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = dCopy > 0 ? dStore / dCopy : 0;
  state.counters["stores_per_second"] = dStore > 0 ? state.iterations() * kVariables / dStore : 0;
}
BENCHMARK(BM_SetValueWRatio)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
