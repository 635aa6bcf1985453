// Value lists as a driver's send thread makes them, delivered through the advise sink into
// 10,000 variables that are each the source of an allocation (every value is copied into its
// target through the variable connections), or each a member of a counter group whose reading
// window is open (every reading is checked before it is stored), against the same delivery
// after the allocation table or the group has gone, in the same run. Each reports both rates
// and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchPlant.h"
#include "qvtools/WP_WS.h"
#include "vynor/Zaehler/ZWRema.h"
#include "vynor/Zuweisung/Zuweisung.h"

namespace {

constexpr DWORD kSources = 10000;
constexpr DWORD kValuesPerList = 1000;

// Two rounds of value lists for variables 1..10,000 that alternate so that every value changes;
// the values carry the status when it is not 0.
using Rounds = std::vector<std::vector<BYTE>>[2];
void MakeRounds(Rounds& rounds, ULONGLONG ullStatus) {
  for (int nRound = 0; nRound < 2; ++nRound) {
    for (DWORD dwFirst = 1; dwFirst <= kSources; dwFirst += kValuesPerList) {
      SL list;
      for (DWORD dwId = dwFirst; dwId < dwFirst + kValuesPerList && dwId <= kSources; ++dwId) {
        auto* pValue = new WS(2, dwId, nullptr, 0, static_cast<double>((dwId + nRound) % 60000), 1);
        pValue->SetTimeSek(1000 + nRound);
        if (ullStatus != 0) pValue->SetStatus(ullStatus);
        list.AddTail(pValue);
      }
      rounds[nRound].push_back(BenchPlant::Bytes(list));
    }
  }
}

BOOL IsDelivered(const BenchPlant& plant, int nRound) {
  const CVariableRT* pLast = plant.Verw().FindVariableRT(kSources);
  return pLast != nullptr && pLast->GetStoredValue().GetTimeSek() == static_cast<DWORD>(1000 + (nRound & 1));
}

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
    MakeRounds(m_lists, 0);
  }
  ~Allocations() { m_list.RemoveAll(); }

  void Deliver(int nRound) { m_plant.Deliver(m_lists[nRound & 1]); }
  // Stops and deletes the table: the sources keep only the screen's connection.
  void Remove() { m_list.RemoveAll(); }
  bool IsBuilt() const { return m_list.GetEvaluation() != nullptr && m_list.GetEvaluation()->GetItemCount() >= kSources; }
  BOOL IsDelivered(int nRound) const { return ::IsDelivered(m_plant, nRound); }

 private:
  BenchPlant m_plant{"ALLOC"};
  CZuweisListe m_list{&m_plant.Projekt()};
  Rounds m_lists;
};

// Members 1..10,000 of counter group 1 (absolute readings, no limit reached), advised by a
// screen connection; the group's window is open and the readings carry SPONT.
class CounterMembers {
 public:
  CounterMembers() {
    CVarRTArray members;
    for (DWORD dwId = 1; dwId <= kSources; ++dwId) {
      CVariableRT& member = m_plant.AddVariable(dwId, 2);
      member.SetCounterGroup(1);
      member.SetMaxGradient(0xFFFFFFFF);
      members.Add(&member);
    }
    m_plant.Advise(members);
    CZWRemaMap& groups = *m_plant.Verw().GetCounterGroups();
    auto* pGroup = new CZWRema(&m_plant.Projekt());
    pGroup->GetData().m_dwNumber = 1;
    pGroup->GetData().m_bInputAbs = TRUE;
    groups.AddGroup(pGroup);
    for (int i = 0; i < members.GetSize(); ++i) groups.RegisterVariable(*members.GetAt(i));
    pGroup->SetQueryActive(TRUE);
    MakeRounds(m_lists, 0x20000);
  }

  void Deliver(int nRound) { m_plant.Deliver(m_lists[nRound & 1]); }
  // The group goes: its members' readings pass unchecked.
  void Remove() { m_plant.Verw().GetCounterGroups()->RemoveAll(); }
  bool IsBuilt() const {
    const CZWRema* pGroup = m_plant.Verw().GetCounterGroups()->FindByNumber(1);
    return pGroup != nullptr && pGroup->IsQueryActive();
  }
  BOOL IsDelivered(int nRound) const { return ::IsDelivered(m_plant, nRound); }

 private:
  BenchPlant m_plant{"COUNTERS"};
  Rounds m_lists;
};

// The iterations deliver with the allocations or the group; then they go and the same number
// of rounds is delivered without them.
template <class Setup>
void MeasureWithAndWithout(benchmark::State& state, const char* pszWith) {
  Setup setup;
  if (!setup.IsBuilt()) {
    state.SkipWithError("the allocation table or the counter group was not built");
    return;
  }
  int nRound = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) setup.Deliver(nRound++);
  const double dWith = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const BOOL bDeliveredWith = setup.IsDelivered(nRound - 1);
  setup.Remove();
  const auto resumed = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) setup.Deliver(nRound++);
  const double dWithout = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
  if (!bDeliveredWith || !setup.IsDelivered(nRound - 1)) state.SkipWithError("the values did not reach the variables");
  const double n = static_cast<double>(state.iterations()) * kSources;
  state.counters[pszWith] = dWith > 0 ? n / dWith : 0;
  state.counters["without_values_per_s"] = dWithout > 0 ? n / dWithout : 0;
  state.counters["ratio"] = dWithout > 0 ? dWith / dWithout : 0;
}

void BM_AllocationSources(benchmark::State& state) {
  MeasureWithAndWithout<Allocations>(state, "with_allocations_values_per_s");
}
BENCHMARK(BM_AllocationSources)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_CounterGroupMembers(benchmark::State& state) {
  MeasureWithAndWithout<CounterMembers>(state, "with_counter_checks_values_per_s");
}
BENCHMARK(BM_CounterGroupMembers)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
