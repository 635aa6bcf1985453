// The widget library's number formatting and list indexing beside their plain C++ forms in the
// same run: HDoubleToText with "#,##0.00" over 100,000 values against snprintf("%.2f"), and an
// index loop over a 10,000-node HLList against a walk of std::list. The counters give both
// rates and the ratio library time / C++ time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <list>
#include <vector>

#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HLList.h"

namespace {

constexpr int kValues = 100000;
constexpr int kNodes = 10000;

std::vector<double> Values() {
  std::vector<double> values(kValues);
  for (int i = 0; i < kValues; ++i) values[i] = (i - kValues / 2) * 1.37 + i % 100 * 0.001;
  return values;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FormatNumbers(benchmark::State& state) {
  const std::vector<double> values = Values();
  volatile const double* in = values.data();
  WCHAR text[32];
  char plain[32];
  // Both forms must agree where the format has no thousands separator to write.
  HDoubleToText(1234.5, u"#,##0.00", text, 32, FALSE);
  std::snprintf(plain, sizeof plain, "%.2f", 1234.5);
  for (int i = 0; plain[i] || text[i]; ++i)
    if (static_cast<WCHAR>(plain[i]) != text[i]) {
      state.SkipWithError("the texts differ");
      return;
    }
  double library = 0, native = 0;
  std::size_t length = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kValues; ++i) length += HDoubleToText(in[i], u"#,##0.00", text, 32, FALSE);
    library += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kValues; ++i) length += std::snprintf(plain, sizeof plain, "%.2f", in[i]);
    native += Seconds(start);
  }
  benchmark::DoNotOptimize(length);
  const double n = static_cast<double>(state.iterations()) * kValues;
  state.counters["library_per_s"] = n / library;
  state.counters["snprintf_per_s"] = n / native;
  state.counters["ratio"] = library / native;
}

void BM_ListIndexLoop(benchmark::State& state) {
  HLList* list = HLListCreate(sizeof(int), nullptr, nullptr, nullptr, nullptr, nullptr, FALSE);
  std::list<int> plain;
  for (int i = 0; i < kNodes; ++i) {
    HLListAppend(list, &i);
    plain.push_back(i);
  }
  double library = 0, native = 0;
  long long sumLibrary = 0, sumPlain = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kNodes; ++i) sumLibrary += *static_cast<int*>(HLListGet(list, i));
    library += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int v : plain) sumPlain += v;
    native += Seconds(start);
  }
  HLListDestroy(list);
  if (sumLibrary != sumPlain) state.SkipWithError("the sums differ");
  benchmark::DoNotOptimize(sumLibrary);
  const double n = static_cast<double>(state.iterations()) * kNodes;
  state.counters["library_nodes_per_s"] = n / library;
  state.counters["std_list_nodes_per_s"] = n / native;
  state.counters["ratio"] = library / native;
}

}  // namespace

BENCHMARK(BM_FormatNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListIndexLoop)->Unit(benchmark::kMicrosecond);
