// Read cycles of 80 four-byte variables of one controller on the loopback ADS test server: one
// sum read (0xF080) per cycle against 80 single reads per cycle, in one run. The ratio of the
// two cycle rates is what the drivers' sum reads gain.
#include <benchmark/benchmark.h>

#include <vector>

#include "AdsTestServer.h"

namespace {

constexpr AmsNetId kPlc = {{5, 1, 2, 3, 1, 1}};
constexpr AmsNetId kLocal = {{10, 0, 0, 7, 1, 1}};
constexpr ULONG kVariables = 80;
constexpr ULONG kGroup = 0x4020;

// One server for both benchmarks, routed as the controller.
vyn::adstest::AdsTestServer& Server() {
  static vyn::adstest::AdsTestServer server;
  static const bool bReady = [] {
    server.SetMemory(kGroup, std::vector<BYTE>(4 * kVariables, 0x11));
    AdsSetLocalNetId(&kLocal);
    AdsAddRoute(&kPlc, "127.0.0.1", server.Port());
    AdsPortOpen();
    return true;
  }();
  (void)bReady;
  return server;
}

void BM_SingleReads(benchmark::State& state) {
  Server();
  AmsAddr addr{kPlc, 851};
  std::vector<BYTE> value(4);
  for (auto _ : state) {
    for (ULONG i = 0; i < kVariables; ++i)
      if (AdsSyncReadReq(&addr, kGroup, 4 * i, 4, value.data()) != 0) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel("cycles of 80 single reads");
}

void BM_SumRead(benchmark::State& state) {
  Server();
  AmsAddr addr{kPlc, 851};
  std::vector<BYTE> entries(12 * kVariables);
  for (ULONG i = 0; i < kVariables; ++i) {
    const ULONG fields[3] = {kGroup, 4 * i, 4};
    for (int b = 0; b < 12; ++b) entries[12 * i + b] = static_cast<BYTE>(fields[b / 4] >> (8 * (b % 4)));
  }
  std::vector<BYTE> answer(8 * kVariables);
  for (auto _ : state) {
    if (AdsSyncReadWriteReq(&addr, 0xF080, kVariables, static_cast<ULONG>(answer.size()), answer.data(),
                            static_cast<ULONG>(entries.size()), entries.data()) != 0)
      state.SkipWithError("sum read failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel("cycles of one sum read of 80");
}

BENCHMARK(BM_SingleReads)->UseRealTime();
BENCHMARK(BM_SumRead)->UseRealTime();

}  // namespace
