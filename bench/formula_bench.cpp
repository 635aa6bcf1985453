// Evaluations per second of one formula through the math driver's engine (CalcFormel), beside
// the same expression compiled as C++ in the same run: the counters give both rates and the
// ratio engine time / C++ time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "vynor/Sy_Ma32/MatheOb.h"

namespace {

// The inputs are read through a volatile pointer so that the C++ form is computed every time.
double g_x[4] = {3.5, 12.0, 4.0, -81.0};

double NativeFormula() {
  volatile double* x = g_x;
  return x[0] * 2.5 + x[1] / (x[2] + 1) - std::sqrt(std::fabs(x[3]));
}

// Seconds for n evaluations of the C++ form.
double NativeSeconds(benchmark::IterationCount n) {
  double dSum = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < n; ++i) dSum += NativeFormula();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  benchmark::DoNotOptimize(dSum);
  return elapsed.count();
}

void BM_Formula(benchmark::State& state) {
  CMatheOb ob;
  const double* values[4] = {&g_x[0], &g_x[1], &g_x[2], &g_x[3]};
  UINT nSlot = 0;
  DWORD dwCode = 0;
  if (!ob.CompileFormel(u"X1*2.5+X2/(X3+1)-SQRT(ABS(X4))", 4, nullptr, values, &nSlot, &dwCode)) {
    state.SkipWithError("the formula does not compile");
    return;
  }
  double dSum = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DWORD dwError = 0;
    dSum += ob.CalcFormel(nSlot, &dwError);
  }
  const std::chrono::duration<double> engine = std::chrono::steady_clock::now() - start;
  benchmark::DoNotOptimize(dSum);
  if (dSum != dSum || NativeFormula() != ob.CalcFormel(nSlot, &dwCode)) state.SkipWithError("results differ");

  const double dNative = NativeSeconds(state.iterations());
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_evals_per_s"] = n / engine.count();
  state.counters["cpp_evals_per_s"] = n / dNative;
  state.counters["ratio"] = engine.count() / dNative;
}

}  // namespace

BENCHMARK(BM_Formula);
