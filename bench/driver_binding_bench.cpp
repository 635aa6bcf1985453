// Value lists as a driver's send thread makes them (serialised lists of 1,000 values, in the
// arrays that the driver hands over, made beforehand), handed to the advise sink's Exchange on the
// main thread and delivered into 100,000 advised variables, against a plain store of the same
// decoded values into an array by channel number, in the same run. It reports the values per
// second on one core and the share of a core that 100,000 variables updated every 100 ms (10^6
// values per second) would take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchPlant.h"
#include "qvtools/WP_WS.h"

namespace {

constexpr DWORD kVariables = 100000;
constexpr DWORD kValuesPerList = 1000;
constexpr double kTargetRate = 1e6;  // 100,000 variables every 100 ms
constexpr WORD kListVersion = 6500;  // as BenchPlant::Bytes stores the lists

// A running project with every variable advised by one connection; the value lists in the
// send thread's bytes, two rounds that alternate so that every value changes.
class Binding {
 public:
  Binding() {
    // The project's version is the one its drivers write their lists in.
    m_plant.Projekt().SetVersion(kListVersion);
    CVarRTArray all;
    for (DWORD dwId = 1; dwId <= kVariables; ++dwId) all.Add(&m_plant.AddVariable(dwId, 2));
    m_plant.Advise(all);
    for (int r = 0; r < 2; ++r) MakeRound(r);
  }

  // Every list of the round through the sink.
  void Deliver(int nRound) { m_plant.Deliver(m_lists[nRound & 1]); }
  // The same values, decoded, into an array by channel number.
  void PlainStore(int nRound, std::vector<W>& target) const {
    for (const auto& pList : m_decoded[nRound & 1])
      for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        const auto* pValue = static_cast<const WS*>(pList->GetNext(pos));
        target[pValue->GetKanalNummer()] = *pValue;
      }
  }
  BOOL IsDelivered(int nRound) const {
    const CVariableRT* pLast = m_plant.Verw().FindVariableRT(kVariables);
    return pLast != nullptr && pLast->GetStoredValue().GetTimeSek() == static_cast<DWORD>(1000 + (nRound & 1));
  }

 private:
  void MakeRound(int nRound) {
    for (DWORD dwFirst = 1; dwFirst <= kVariables; dwFirst += kValuesPerList) {
      auto pList = std::make_unique<SL>();
      for (DWORD dwId = dwFirst; dwId < dwFirst + kValuesPerList && dwId <= kVariables; ++dwId) {
        auto* pValue = new WS(2, dwId, nullptr, 0, static_cast<double>((dwId + nRound) % 60000), 1);
        pValue->SetTimeSek(1000 + nRound);
        pList->AddTail(pValue);
      }
      m_lists[nRound].push_back(BenchPlant::SafeArray(BenchPlant::Bytes(*pList)));
      m_decoded[nRound].push_back(std::move(pList));
    }
  }

  BenchPlant m_plant{"BIND"};
  std::vector<std::unique_ptr<QV_CSafeArray>> m_lists[2];
  std::vector<std::unique_ptr<SL>> m_decoded[2];
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

void BM_SinkIntoVariables(benchmark::State& state) {
  Binding& binding = TheBinding();
  int nRound = 0;
  for (auto _ : state) binding.Deliver(nRound++);
  if (!binding.IsDelivered(nRound - 1)) state.SkipWithError("the values did not reach the variables");
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_SinkIntoVariables)->Unit(benchmark::kMillisecond);

void BM_PlainStoreByChannel(benchmark::State& state) {
  Binding& binding = TheBinding();
  std::vector<W> target(kVariables + 1);
  int nRound = 0;
  for (auto _ : state) {
    binding.PlainStore(nRound++, target);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_PlainStoreByChannel)->Unit(benchmark::kMillisecond);

// Both in turn in the same run: values per second through the sink, the share of a core for
// 10^6 values per second, and the ratio to the plain store.
void BM_BindingRatio(benchmark::State& state) {
  Binding& binding = TheBinding();
  std::vector<W> target(kVariables + 1);
  double dSink = 0, dPlain = 0;
  int nRound = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    binding.Deliver(nRound);
    const auto middle = std::chrono::steady_clock::now();
    binding.PlainStore(nRound++, target);
    benchmark::DoNotOptimize(target.data());
    const auto end = std::chrono::steady_clock::now();
    dSink += std::chrono::duration<double>(middle - start).count();
    dPlain += std::chrono::duration<double>(end - middle).count();
  }
  const double dRate = dSink > 0 ? state.iterations() * static_cast<double>(kVariables) / dSink : 0;
  state.counters["values_per_second"] = dRate;
  state.counters["core_share_at_1e6"] = dRate > 0 ? kTargetRate / dRate : 0;
  state.counters["ratio_to_plain"] = dPlain > 0 ? dSink / dPlain : 0;
}
BENCHMARK(BM_BindingRatio)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
