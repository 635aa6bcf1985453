// Recording an archive on real files: one cycle point of 10,000 variables written through the
// cyclic writer (CyclicTick: the pair opened, one 24-byte record per variable appended, the pair
// closed), beside the same records appended by one write() each to a file held open, in the same
// run; and the load of a day's file (10 variables, one record a second, 20.7 MB) through
// ReadArchivFile beside one read() of the same file, and the first walk of the loaded records,
// which makes them into record objects. The counters give values/s, load times and the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRoot.h"
#include "platform/kernel_paths.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"

namespace {

constexpr int kVariables = 10000;
constexpr int kDayVariables = 10;
constexpr DWORD kDaySeconds = 86400;

std::unique_ptr<QV_CArchiv> MakeArchiv(int nVariables) {
  auto pArchiv = std::make_unique<QV_CArchiv>();
  pArchiv->m_strShortName = u"BR";
  pArchiv->m_nCyclic = 0x01;
  pArchiv->m_dwTimeGap = 1;
  for (int i = 0; i < nVariables; ++i) {
    auto* pVariable = new QV_CVarArv;
    pVariable->m_Record = CArchivRecord(static_cast<double>(i), 0x1, 0, 0);
    pArchiv->AddTail(pVariable);
  }
  pArchiv->SetRunning(TRUE);
  return pArchiv;
}

// Seconds for n cycles of plain writes of the records of one cycle point.
double PlainSeconds(const std::string& path, benchmark::IterationCount n) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (fd < 0) return 0.0;
  unsigned char record[24] = {};
  const auto start = std::chrono::steady_clock::now();
  for (benchmark::IterationCount c = 0; c < n; ++c)
    for (int i = 0; i < kVariables; ++i) {
      const double dValue = i;
      std::memcpy(record + 8, &dValue, sizeof dValue);
      if (write(fd, record, sizeof record) != static_cast<ssize_t>(sizeof record)) break;
    }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  close(fd);
  return elapsed.count();
}

void BM_CyclicTick(benchmark::State& state) {
  BenchRoot root("vyn-archiv-bench");
  std::unique_ptr<QV_CArchiv> pArchiv = MakeArchiv(kVariables);
  // The pair lies in the root; the archive's write file is given that folder.
  pArchiv->m_strShortName = u"\\\\BR";
  pArchiv->CreateWriteFile();
  DWORD t = 1000000;
  pArchiv->m_dwLastCycleTime = t;
  benchmark::IterationCount nCycles = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    pArchiv->CyclicTick(++t, TRUE);
    ++nCycles;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double dPlain = PlainSeconds(root.At("plain.bin"), nCycles);
  std::error_code error;
  const auto nBytes = std::filesystem::file_size(root.At("BR.ARX"), error);
  if (error || nBytes < static_cast<std::uintmax_t>(nCycles) * kVariables * 24 || dPlain <= 0.0) {
    state.SkipWithError("the records did not reach the file");
    return;
  }
  const double dValues = static_cast<double>(nCycles) * kVariables;
  state.counters["values/s"] = dValues / elapsed.count();
  state.counters["plain values/s"] = dValues / dPlain;
  state.counters["ratio"] = dPlain / elapsed.count();
}
BENCHMARK(BM_CyclicTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadDayFile(benchmark::State& state) {
  BenchRoot root("vyn-archiv-bench");
  {
    std::unique_ptr<QV_CArchiv> pArchiv = MakeArchiv(kDayVariables);
    CArchDat day(nullptr, 0);
    day.InitFromArchive(*pArchiv);
    day.SetName(u"DY");
    for (int i = 0; i < kDayVariables; ++i)
      for (DWORD t = 1; t <= kDaySeconds; ++t) day.GetChannel(i)->AddValue(CArchivRecord(i + t * 0.5, 0x1, t, 0));
    if (day.WriteArchivFile(u"\\\\DY") != 0) {
      state.SkipWithError("the day's file was not written");
      return;
    }
  }
  const std::string path = root.At("DY.ARX");
  // The plain read goes into memory touched once before: what the load leaves in the heap
  // would otherwise decide whether the read also pays for fresh pages.
  std::vector<char> bytes(std::filesystem::file_size(path));
  double dPlain = 0.0;
  double dLoad = 0.0;
  double dWalk = 0.0;
  benchmark::IterationCount n = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    CArchDat file(nullptr, 0);
    if (file.ReadArchivFile(u"\\\\DY") != CArchDat::kRead || file.GetChannel(0)->GetValueCount() != kDaySeconds) {
      state.SkipWithError("the day's file did not load");
      return;
    }
    dLoad += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t nRead = read(fd, bytes.data(), bytes.size());
    close(fd);
    benchmark::DoNotOptimize(nRead);
    dPlain += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    double dSum = 0.0;
    for (int i = 0; i < kDayVariables; ++i)
      for (POSITION pos = file.GetChannel(i)->GetFirstValue(); pos != nullptr;)
        dSum += file.GetChannel(i)->GetNextValue(pos)->GetValue();
    benchmark::DoNotOptimize(dSum);
    dWalk += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++n;
  }
  state.counters["load ms"] = 1000.0 * dLoad / static_cast<double>(n);
  state.counters["read() ms"] = 1000.0 * dPlain / static_cast<double>(n);
  state.counters["first walk ms"] = 1000.0 * dWalk / static_cast<double>(n);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ReadDayFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
