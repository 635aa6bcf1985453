// Loading a project of 100,000 variables on the simulation driver, written by the demo project
// writer: from the project's Load until every variable is advised at the plug-in, beside reading
// the same files' bytes into memory. The peak resident set of the process is reported with it, and
// the wall time of the start's pauses apart.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "demo/ProjectFolderWriter.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_threads.h"
#include "platform/objbase.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kVariables = 100000;
constexpr WORD kMerker = 8;
// The variable manager's start sleeps 1 ms after every this many variables.
constexpr DWORD kVariablesPerPause = 102;

// The wall time of the pauses the start makes: their count times one 1 ms sleep as this machine
// sleeps it now. The main thread spends no processor time in them.
double PauseMs() {
  constexpr int kSamples = 50;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSamples; ++i) Sleep(1);
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kSamples * (kVariables / kVariablesPerPause);
}

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A device root of its own with the project folder, made once for every run of the program.
class ProjectFolder {
 public:
  ProjectFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-loadbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    vyn::SetDeviceRoot(m_root);
    m_demo.name = u"BIG";
    m_demo.directory = u"\\BIG\\";
    m_demo.guid = u"11223344-5566-7788-99aa-bbccddeef0b1";
    CDemoDriver driver;
    driver.dwId = 1;
    driver.fileName = u"emudrv";
    driver.name = u"LOADBENCH";
    driver.wKind = 4;
    m_demo.drivers = {driver};
    for (DWORD dwId = 1; dwId <= kVariables; ++dwId) {
      auto pVariable = std::make_shared<CVariableRT>(nullptr, dwId, nullptr, 1, kMerker);
      CString name;
      name.Format(u"Var%06u", dwId);
      pVariable->SetName(name);
      pVariable->SetDataType(2);
      pVariable->SetAdvised(TRUE);  // joins the project's own connection at the start
      const CAddressInfo address(0, 0, 2 * (dwId % 4000), 0, nullptr);
      pVariable->SetAddressInfo(&address);
      m_demo.variables.push_back(pVariable);
    }
    m_bWritten = WriteProjectFolder(m_demo);
    m_demo.variables.clear();
  }
  ~ProjectFolder() {
    vyn::SetDeviceRoot("");
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  bool IsWritten() const { return m_bWritten; }
  const CDemoProject& Demo() const { return m_demo; }
  std::string SystemFolder() const { return m_root + "/BIG/RT/FILES/vynor/system"; }

 private:
  std::string m_root;
  CDemoProject m_demo;
  bool m_bWritten = false;
};

ProjectFolder& Folder() {
  static ProjectFolder folder;
  return folder;
}

// With bAdvise, the project's own connection advises every variable at the plug-in after the
// load; without, the load ends with the variables waiting in their connection.
void LoadProject(benchmark::State& state, bool bAdvise) {
  ProjectFolder& folder = Folder();
  if (!folder.IsWritten()) {
    state.SkipWithError("the project folder could not be written");
    return;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  CProjektListe& app = CProjektListe::Get();
  for (auto _ : state) {
    auto* pProjekt = new CProjektRT(folder.Demo().name, folder.Demo().directory, FALSE);
    app.SetStartProjekt(pProjekt);
    app.AddProjekt(pProjekt);
    CString server1, server2;
    const BOOL bLoaded = pProjekt->Load(server1, server2, -1);
    CVerbindungsListe* pListe = pProjekt->GetVerbindungsListe();
    CVerbindung* pSystem = pListe != nullptr ? pListe->FindVerbindung(VERB_KIND_SYSTEM, u"") : nullptr;
    const BOOL bAdvised = pSystem != nullptr && (!bAdvise || pSystem->Advise(nullptr, TRUE));
    state.PauseTiming();
    if (!bLoaded || !bAdvised) state.SkipWithError("the project did not load or advise");
    CTrbAdviseListe* pAdvised = pSystem != nullptr ? pSystem->GetAdviseListe(1) : nullptr;
    const INT_PTR nCount = pAdvised == nullptr ? 0 : bAdvise ? pAdvised->GetCount() : pAdvised->GetToAdvise().GetCount();
    state.counters[bAdvise ? "advised" : "waiting"] = static_cast<double>(nCount);
    pProjekt->SetStopping(1);
    pProjekt->Unload();
    app.RemoveProjekt(pProjekt);
    app.SetStartProjekt(nullptr);
    delete pProjekt;
    state.ResumeTiming();
  }
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  state.counters["pause_ms"] = PauseMs();
  CoUninitialize();
}
void BM_LoadUntilAdvised(benchmark::State& state) { LoadProject(state, true); }
BENCHMARK(BM_LoadUntilAdvised)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LoadOnly(benchmark::State& state) { LoadProject(state, false); }
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same files' bytes into memory: the floor of any load.
void BM_ReadFilesOnly(benchmark::State& state) {
  ProjectFolder& folder = Folder();
  std::size_t nBytes = 0;
  for (auto _ : state) {
    nBytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.SystemFolder())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
      nBytes += bytes.size();
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.counters["bytes"] = static_cast<double>(nBytes);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_ReadFilesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
