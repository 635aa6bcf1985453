// The scheduler storage with 10,000 schedules in 100 equipment groups, each with a time and a
// value: writing and reading its "fpm.cmp" body through an archive on a file, each beside
// writing and reading the same bytes through CFile alone, and the server's commit of a change
// set that holds one changed group. One run each; wall-clock milliseconds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr int kGroups = 100;
constexpr int kSchedulesPerGroup = 100;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A project and its server storage with change set, registered.
struct CPlant {
  CProjektRT projekt{u"P1", u"\\P1\\", FALSE};
  CFpmStorage storage{&projekt, TRUE};
  CPlant() { storage.CreateCollections(); }
  ~CPlant() { projekt.SetScheduler(nullptr); }
};

void Fill(CPlant& plant) {
  CProjekt* pProjekt = &plant.projekt;
  for (int g = 0; g < kGroups; ++g) {
    auto* pGroup = new CTechGroup(pProjekt);
    CString strGroup;
    strGroup.Format(u"G%d", g);
    pGroup->SetName(strGroup);
    for (int i = 0; i < kSchedulesPerGroup; ++i) {
      auto* pFahrplan = new CFahrplan(pProjekt, strGroup);
      CString strName;
      strName.Format(u"S%d", i);
      pFahrplan->SetName(strName, FALSE);
      pGroup->AddFahrplan(pFahrplan, CString());
      auto* pLine = new CFPZeileVar(pProjekt);
      pFahrplan->AddLine(pLine);
      auto* pTime = new CFPUhrzeit(pProjekt, plant.storage.NewObjectId(), CLTime(6 * 3600 + i, -1));
      pFahrplan->AddTime(pTime);
      pFahrplan->CreateValue(*pTime, *pLine);
    }
    plant.storage.GetTechGroups()->AddTail(pGroup);
  }
}

std::string TempPath(const char* pszName) {
  return (std::filesystem::temp_directory_path() / (std::string(pszName) + "." + std::to_string(getpid()))).string();
}

// The body written through an archive on the file; the file's size.
ULONGLONG WriteBody(CFpmStorage& storage, const std::string& path) {
  CFile file(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite);
  {
    CArchive ar(&file, CArchive::store);
    storage.Serialize(ar);
  }
  return file.GetLength();
}

void ReadBody(CFpmStorage& storage, const std::string& path) {
  CFile file(CString(path.c_str()), CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  storage.Serialize(ar);
}

std::vector<BYTE> ReadAll(const std::string& path) {
  CFile file(CString(path.c_str()), CFile::modeRead);
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

void BM_SaveAndLoad(benchmark::State& state) {
  CPlant plant;
  Fill(plant);
  const std::string body = TempPath("fpm_bench_body");
  const std::string plain = TempPath("fpm_bench_plain");
  double dSaveMs = 0, dLoadMs = 0, dWriteMs = 0, dReadMs = 0;
  ULONGLONG nBytes = 0;
  for (auto _ : state) {
    double dStart = NowMs();
    nBytes = WriteBody(plant.storage, body);
    dSaveMs = NowMs() - dStart;

    CPlant read;
    dStart = NowMs();
    ReadBody(read.storage, body);
    dLoadMs = NowMs() - dStart;
    if (read.storage.GetGroupCount() != kGroups) state.SkipWithError("the body did not read back");

    const std::vector<BYTE> bytes = ReadAll(body);
    dStart = NowMs();
    {
      CFile file(CString(plain.c_str()), CFile::modeCreate | CFile::modeWrite);
      file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    dWriteMs = NowMs() - dStart;
    std::vector<BYTE> back(bytes.size());
    dStart = NowMs();
    {
      CFile file(CString(plain.c_str()), CFile::modeRead);
      file.Read(back.data(), static_cast<UINT>(back.size()));
    }
    dReadMs = NowMs() - dStart;
  }
  std::filesystem::remove(body);
  std::filesystem::remove(plain);
  state.counters["bytes"] = static_cast<double>(nBytes);
  state.counters["save_ms"] = dSaveMs;
  state.counters["load_ms"] = dLoadMs;
  state.counters["cfile_write_ms"] = dWriteMs;
  state.counters["cfile_read_ms"] = dReadMs;
  state.counters["save_ratio"] = dWriteMs > 0 ? dSaveMs / dWriteMs : 0.0;
  state.counters["load_ratio"] = dReadMs > 0 ? dLoadMs / dReadMs : 0.0;
}
BENCHMARK(BM_SaveAndLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CommitOneGroup(benchmark::State& state) {
  CPlant plant;
  Fill(plant);
  double dMs = 0;
  for (auto _ : state) {
    CTechGroup* pCopy = plant.storage.GetTechGroup(u"G50", TRUE);
    pCopy->GroupValue = 1;
    plant.storage.MarkTechGroupChanged(pCopy);
    const double dStart = NowMs();
    if (!plant.storage.ApplyChangeSet()) state.SkipWithError("the change set was not applied");
    dMs = NowMs() - dStart;
    plant.storage.DiscardChanges();
  }
  state.counters["commit_ms"] = dMs;
}
BENCHMARK(BM_CommitOneGroup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
