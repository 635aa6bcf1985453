// The reload of a changed variable list of 100,000 variables on the simulation driver, every
// tenth moved to another address, beside a full load of the same project until every variable
// is advised, in the same run. The reload runs on the main thread, which is the one that
// delivers the values: its duration is the longest gap in value delivery that it makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchProjectFolder.h"
#include "platform/objbase.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"

namespace {

constexpr DWORD kVariables = 100000;
constexpr DWORD kMovedEvery = 10;

BenchProjectFolder& Folder() {
  static BenchProjectFolder folder(kVariables);
  return folder;
}

// The project loaded with every variable advised at the plug-in; null when that failed.
CProjektRT* LoadAndAdvise() {
  CProjektListe& app = CProjektListe::Get();
  auto* pProjekt = new CProjektRT(Folder().Demo().name, Folder().Demo().directory, FALSE);
  app.SetStartProjekt(pProjekt);
  app.AddProjekt(pProjekt);
  CString server1, server2;
  const BOOL bLoaded = pProjekt->Load(server1, server2, -1);
  CVerbindungsListe* pListe = pProjekt->GetVerbindungsListe();
  CVerbindung* pSystem = pListe != nullptr ? pListe->FindVerbindung(VERB_KIND_SYSTEM, u"") : nullptr;
  if (bLoaded && pSystem != nullptr && pSystem->Advise(nullptr, TRUE)) return pProjekt;
  return pProjekt->GetVarVerw() != nullptr ? pProjekt : nullptr;
}

void Unload(CProjektRT* pProjekt) {
  CProjektListe& app = CProjektListe::Get();
  pProjekt->SetStopping(1);
  pProjekt->Unload();
  app.RemoveProjekt(pProjekt);
  app.SetStartProjekt(nullptr);
  delete pProjekt;
}

void BM_FullLoadUntilAdvised(benchmark::State& state) {
  if (!Folder().IsWritten() || !Folder().WriteVariables(0)) {
    state.SkipWithError("the project folder could not be written");
    return;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  for (auto _ : state) {
    CProjektRT* pProjekt = LoadAndAdvise();
    state.PauseTiming();
    if (pProjekt == nullptr) state.SkipWithError("the project did not load");
    if (pProjekt != nullptr) Unload(pProjekt);
    state.ResumeTiming();
  }
  CoUninitialize();
}
BENCHMARK(BM_FullLoadUntilAdvised)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each pass writes the other form of the list (every tenth variable moved, or back) and reloads.
void BM_ReloadTenthMoved(benchmark::State& state) {
  if (!Folder().IsWritten() || !Folder().WriteVariables(0)) {
    state.SkipWithError("the project folder could not be written");
    return;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  CProjektRT* pProjekt = LoadAndAdvise();
  if (pProjekt == nullptr) {
    state.SkipWithError("the project did not load");
    CoUninitialize();
    return;
  }
  bool bMoved = false;
  double dLongestMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bMoved = !bMoved;
    const bool bWritten = Folder().WriteVariables(bMoved ? kMovedEvery : 0);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    BOOL bChanged = FALSE;
    const BOOL bReloaded = pProjekt->GetVarVerw()->Reload(bChanged);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    dLongestMs = std::max(dLongestMs, took.count());
    if (!bWritten || !bReloaded || !bChanged) state.SkipWithError("the changed list was not taken over");
  }
  state.counters["longest_gap_ms"] = dLongestMs;
  Unload(pProjekt);
  CoUninitialize();
}
BENCHMARK(BM_ReloadTenthMoved)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
