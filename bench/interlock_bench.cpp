// Interlocking checks per second: 10,000 writable variables, each with a command group whose
// set-value action has four conditions on four variables of its own. Each check feeds the
// group's four values through OnValues, then checks and writes the set value through
// CheckInterlocking; in the same run 10,000 variables without command group take the same
// write. The counters give both rates and the ratio group time / plain time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchPlant.h"
#include "qvtools/W.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

constexpr int kGroups = 10000;
constexpr int kConditions = 4;
// Destroyed checks are deleted by the main frame's timer; the benchmark ticks as often.
constexpr int kChecksPerTick = 100;

struct Group {
  CVariableRT* pTarget = nullptr;
  std::vector<CVariableRT*> sources;
  std::unique_ptr<CVerrieg> pVerrieg;
};

CVariableRT& Writable(BenchPlant& plant, DWORD dwId) {
  CVariableRT& variable = plant.AddVariable(dwId, QV_TYPE_REAL);
  variable.SetFlag(VARPAR_IN_OUT, TRUE);
  return variable;
}

// A command group on the target whose set-value action's conditions read bit 0 of each source;
// the sources show 0, so every condition is evaluated and the action is free.
void MakeGroup(BenchPlant& plant, Group& group, DWORD dwFirstId) {
  CProjektRT* pProjekt = &plant.Projekt();
  group.pTarget = &Writable(plant, dwFirstId);
  group.pVerrieg = std::make_unique<CVerrieg>(pProjekt, FALSE);
  CBefPara* pAction = group.pVerrieg->AddAction();
  pAction->m_variable = CProjektVariable(pProjekt, group.pTarget);
  pAction->m_byType = BEF_SETPOINT;
  pAction->m_byDirection = BEF_DIR_NONE;
  for (int n = 0; n < kConditions; ++n) {
    CVariableRT& source = plant.AddVariable(dwFirstId + 1 + static_cast<DWORD>(n), QV_TYPE_INT);
    W value(QV_TYPE_INT, 0.0);
    source.SetValueW(&value);
    group.sources.push_back(&source);
    group.pVerrieg->AddVariable()->m_link = CProjektVariable(pProjekt, &source);
    CString formula;
    formula.Format(u"X%02d.00", n + 1);
    CVerBed* pCondition = pAction->AddCondition();
    pCondition->SetFormula(formula);
    pCondition->m_nNumber = n;
  }
  group.pVerrieg->PrepareSnapshots();
  for (int n = 0; n < kConditions; ++n) group.pVerrieg->GetSnapshots().ElementAt(n).m_pVar = group.sources[static_cast<size_t>(n)];
  group.pTarget->SetLocking(1);
  group.pTarget->SetInterlock(group.pVerrieg.get());
}

template <class F>
double Timed(benchmark::IterationCount n, F&& check) {
  const auto start = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < n; ++i) {
    check(static_cast<size_t>(i));
    if (i % kChecksPerTick == 0) CVerriegCheck::TimerTick();
  }
  CVerriegCheck::TimerTick();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_InterlockingCheck(benchmark::State& state) {
  const BYTE byOldKind = CProjektListe::Get().GetApplicationKind();
  CProjektListe::Get().SetApplicationKind(2);
  int nWritten = 0;
  double dGroups = 0.0;
  {
    BenchPlant plant("InterlockBench");
    std::vector<Group> groups(kGroups);
    for (int i = 0; i < kGroups; ++i) MakeGroup(plant, groups[static_cast<size_t>(i)], static_cast<DWORD>(i * 8 + 1));
    std::size_t nAt = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      Group& group = groups[nAt % groups.size()];
      for (CVariableRT* pSource : group.sources) group.pVerrieg->OnValues(pSource);
      nWritten += CheckInterlocking(1, group.pTarget, 42.0, nullptr);
      if (++nAt % kChecksPerTick == 0) CVerriegCheck::TimerTick();
    }
    CVerriegCheck::TimerTick();
    dGroups = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (nWritten != static_cast<int>(state.iterations())) state.SkipWithError("a check refused its set value");
    for (Group& group : groups) group.pTarget->SetInterlock(nullptr);
  }
  double dPlain = 0.0;
  {
    BenchPlant plant("PlainBench");
    std::vector<CVariableRT*> targets;
    for (int i = 0; i < kGroups; ++i) targets.push_back(&Writable(plant, static_cast<DWORD>(i + 1)));
    dPlain = Timed(state.iterations(),
                   [&](size_t n) { nWritten += CheckInterlocking(1, targets[n % targets.size()], 42.0, nullptr); });
  }
  CProjektListe::Get().SetApplicationKind(byOldKind);
  benchmark::DoNotOptimize(nWritten);
  const double n = static_cast<double>(state.iterations());
  state.counters["group_checks_per_s"] = n / dGroups;
  state.counters["plain_checks_per_s"] = n / dPlain;
  state.counters["ratio"] = dGroups / dPlain;
}

BENCHMARK(BM_InterlockingCheck)->Unit(benchmark::kMicrosecond)->Iterations(100000);

}  // namespace
