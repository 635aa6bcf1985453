// Value lists as a driver's send thread makes them, delivered through the advise sink into
// 10,000 variables that are each the source of an allocation (every value is copied into its
// target through the variable connections), against the same delivery after the allocation
// table has been stopped, in the same run. It reports both rates and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchPlant.h"
#include "qvtools/WP_WS.h"
#include "vynor/Zuweisung/Zuweisung.h"

namespace {

constexpr DWORD kSources = 10000;
constexpr DWORD kValuesPerList = 1000;

// Sources 1..10,000 advised by a screen connection, targets 10,001..20,000, one allocation per
// pair, and two rounds of value lists that alternate so that every value changes.
class Allocations {
 public:
  Allocations() {
    CVarRTArray sources;
    for (DWORD dwId = 1; dwId <= kSources; ++dwId) {
      sources.Add(&m_plant.AddVariable(dwId, 2));
      m_plant.AddVariable(kSources + dwId, 2);
    }
    m_plant.Advise(sources);
    for (DWORD dwId = 1; dwId <= kSources; ++dwId) {
      auto* pEntry = new CZuweisSW(&m_plant.Projekt());
      CString name;
      name.Format(u"A%u", dwId);
      pEntry->StoreName(name);
      pEntry->StoreID(dwId);
      const CProjektVariable source(&m_plant.Projekt(), dwId, nullptr), target(&m_plant.Projekt(), kSources + dwId, nullptr);
      pEntry->SetSource(&source);
      pEntry->SetTarget(&target);
      m_list.Add(pEntry);
    }
    m_list.CreateEvaluation();
    m_list.StartEvaluation();
    for (int r = 0; r < 2; ++r) MakeRound(r);
  }
  ~Allocations() { m_list.RemoveAll(); }

  void Deliver(int nRound) { m_plant.Deliver(m_lists[nRound & 1]); }
  // Stops and deletes the table: the sources keep only the screen's connection.
  void RemoveAllocations() { m_list.RemoveAll(); }
  bool IsBuilt() const { return m_list.GetEvaluation() != nullptr && m_list.GetEvaluation()->GetItemCount() >= kSources; }
  BOOL IsDelivered(int nRound) const {
    const CVariableRT* pLast = m_plant.Verw().FindVariableRT(kSources);
    return pLast != nullptr && pLast->GetStoredValue().GetTimeSek() == static_cast<DWORD>(1000 + (nRound & 1));
  }

 private:
  void MakeRound(int nRound) {
    for (DWORD dwFirst = 1; dwFirst <= kSources; dwFirst += kValuesPerList) {
      SL list;
      for (DWORD dwId = dwFirst; dwId < dwFirst + kValuesPerList && dwId <= kSources; ++dwId) {
        auto* pValue = new WS(2, dwId, nullptr, 0, static_cast<double>((dwId + nRound) % 60000), 1);
        pValue->SetTimeSek(1000 + nRound);
        list.AddTail(pValue);
      }
      m_lists[nRound].push_back(BenchPlant::Bytes(list));
    }
  }

  BenchPlant m_plant{"ALLOC"};
  CZuweisListe m_list{&m_plant.Projekt()};
  std::vector<std::vector<BYTE>> m_lists[2];
};

// The iterations deliver with the allocations; then the table goes and the same number of
// rounds is delivered without it.
void BM_AllocationSources(benchmark::State& state) {
  Allocations allocations;
  if (!allocations.IsBuilt()) {
    state.SkipWithError("the allocation table was not built");
    return;
  }
  int nRound = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) allocations.Deliver(nRound++);
  const double dWith = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  allocations.RemoveAllocations();
  const auto resumed = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) allocations.Deliver(nRound++);
  const double dWithout = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
  if (!allocations.IsDelivered(nRound - 1)) state.SkipWithError("the values did not reach the variables");
  const double n = static_cast<double>(state.iterations()) * kSources;
  state.counters["with_allocations_values_per_s"] = dWith > 0 ? n / dWith : 0;
  state.counters["without_values_per_s"] = dWithout > 0 ? n / dWithout : 0;
  state.counters["ratio"] = dWithout > 0 ? dWith / dWithout : 0;
}
BENCHMARK(BM_AllocationSources)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
