// Archiving 32-bit values and strings into a memory file and reading them back, beside a
// plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int kValues = 1000000;
constexpr int kStrings = 100000;

void ArchiveDwords(benchmark::State& state) {
  for (auto _ : state) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      for (DWORD i = 0; i < kValues; ++i) ar << i;
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    DWORD sum = 0, v;
    for (int i = 0; i < kValues; ++i) {
      ar >> v;
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kValues * sizeof(DWORD) * 2);
}
BENCHMARK(ArchiveDwords)->Unit(benchmark::kMillisecond);

void ArchiveStrings(benchmark::State& state) {
  const CString text(_T("Process value 0042 of line A"));
  std::size_t bytes = 0;
  for (auto _ : state) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      for (int i = 0; i < kStrings; ++i) ar << text;
    }
    bytes = static_cast<std::size_t>(file.GetLength());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CString read;
    for (int i = 0; i < kStrings; ++i) ar >> read;
    benchmark::DoNotOptimize(read.GetLength());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes * 2));
}
BENCHMARK(ArchiveStrings)->Unit(benchmark::kMillisecond);

// The same number of bytes as ArchiveDwords, copied there and back.
void MemcpyDwords(benchmark::State& state) {
  std::vector<DWORD> source(kValues), target(kValues), back(kValues);
  for (DWORD i = 0; i < kValues; ++i) source[i] = i;
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kValues * sizeof(DWORD));
    std::memcpy(back.data(), target.data(), kValues * sizeof(DWORD));
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kValues * sizeof(DWORD) * 2);
}
BENCHMARK(MemcpyDwords)->Unit(benchmark::kMillisecond);

}  // namespace
