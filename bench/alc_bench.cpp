// Line-colouring recolourings per second: a net of 10,000 nodes, 100 radial feeders of 100
// nodes each, whose every tenth node closes a ring back to the node five before it. Each
// iteration opens or closes the first switch of one feeder (as a switch value change marks the
// engine dirty) and recolours the whole net. In the same run, one pass that resets every
// node's line states over the same net is timed; the counters give the recolouring rate and
// the ratio recolouring time / reset time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchPlant.h"
#include "qvtools/W.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"

namespace {

constexpr DWORD kFeeders = 100;
constexpr DWORD kNodesPerFeeder = 100;
constexpr DWORD kRingEvery = 10;
constexpr DWORD kRingSpan = 5;
// The variable that keeps every other switch closed, and those of the feeders' first switches.
constexpr DWORD kClosedVariable = 1;
constexpr DWORD kFirstToggled = 2;

void Show(CVariableRT& variable, double dValue) {
  W value(QV_TYPE_INT, dValue);
  value.SetTimeSek(1000);
  variable.SetValueW(&value);
}

void AddNode(CALCEngine& engine, CProjekt* pProjekt, DWORD dwId) {
  auto* pNode = new CALCNode(pProjekt);
  pNode->SetId(dwId);
  engine.GetNodes().AddTail(pNode);
}

void AddEdge(CALCEngine& engine, CProjekt* pProjekt, LONG nType, DWORD dwNode1, DWORD dwNode2, DWORD dwVariable,
             SHORT nSource = 0) {
  auto* pEdge = new CALCEdge(pProjekt);
  pEdge->m_nType = nType;
  pEdge->m_dwNode1 = dwNode1;
  pEdge->m_dwNode2 = dwNode2;
  pEdge->m_nSourceID = nSource;
  pEdge->m_variable = CProjektVariable(pProjekt, dwVariable, nullptr);
  engine.GetEdges().AddTail(pEdge);
}

// Feeder f's nodes are f * 100 + 1 … f * 100 + 100; its source (number 10 + f % 4) feeds the
// first node, its first switch (toggled) joins the first and second node.
void BuildNet(CALCEngine& engine, CProjekt* pProjekt) {
  for (DWORD f = 0; f < kFeeders; ++f) {
    const DWORD dwBase = f * kNodesPerFeeder;
    for (DWORD n = 1; n <= kNodesPerFeeder; ++n) AddNode(engine, pProjekt, dwBase + n);
    AddEdge(engine, pProjekt, tpALCTypeSource, dwBase + 1, 0, kClosedVariable, static_cast<SHORT>(10 + f % 4));
    for (DWORD n = 1; n < kNodesPerFeeder; ++n)
      AddEdge(engine, pProjekt, tpALCTypeSwitch, dwBase + n, dwBase + n + 1,
              n == 1 ? kFirstToggled + f : kClosedVariable);
    for (DWORD n = kRingEvery; n <= kNodesPerFeeder; n += kRingEvery)
      AddEdge(engine, pProjekt, tpALCTypeSwitch, dwBase + n, dwBase + n - kRingSpan, kClosedVariable);
  }
  engine.BuildIndex();
}

void BM_RecolourAfterOneSwitch(benchmark::State& state) {
  BenchPlant plant("ALCBench");
  CProjektRT* pProjekt = &plant.Projekt();
  std::vector<CVariableRT*> toggled;
  Show(plant.AddVariable(kClosedVariable, QV_TYPE_INT), 1.0);
  for (DWORD f = 0; f < kFeeders; ++f) {
    toggled.push_back(&plant.AddVariable(kFirstToggled + f, QV_TYPE_INT));
    Show(*toggled.back(), 1.0);
  }
  CALCSettings settings(pProjekt);
  settings.AddDefaults();
  for (DWORD s = 10; s < 14; ++s) {
    settings.m_names.Add(u"Feed");
    settings.m_colours.Add(0xFF);
    settings.m_backgrounds.Add(0);
    settings.m_priorities.Add(s);
  }
  CALCEngine engine(pProjekt, &settings, TRUE);
  BuildNet(engine, pProjekt);
  engine.SetDirty();
  if (!engine.Recolour()) state.SkipWithError("the net did not colour");

  size_t nAt = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    CVariableRT& variable = *toggled[nAt % toggled.size()];
    Show(variable, (nAt / toggled.size()) % 2 == 0 ? 0.0 : 1.0);
    ++nAt;
    engine.SetDirty();
    benchmark::DoNotOptimize(engine.Recolour());
  }
  const double dRecolour = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const auto resetStart = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) engine.ResetNodes();
  const double dReset = std::chrono::duration<double>(std::chrono::steady_clock::now() - resetStart).count();

  const double n = static_cast<double>(state.iterations());
  state.counters["recolourings_per_s"] = n / dRecolour;
  state.counters["reset_passes_per_s"] = n / dReset;
  state.counters["ratio"] = dRecolour / dReset;
  engine.Clear();
}

BENCHMARK(BM_RecolourAfterOneSwitch)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
