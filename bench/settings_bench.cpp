// Lookups in a 5 MB project.ini through the settings engine, beside the same lookup in a plain
// std::unordered_map in the same run: the counters give both rates and the ratio engine time /
// map time. BM_SettingsLookup reads an unchanged file (kept parsed); BM_SettingsLookupChanged
// gives the file a new time before each lookup, so that every lookup reads and parses it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "platform/text.h"
#include "qvtools/QV_Profile.h"

namespace {

constexpr int kSections = 200;
constexpr int kKeysPerSection = 800;

// A project.ini of about 5 MB in a fresh temporary folder, and the same entries in a map.
struct BigProjectIni {
  BigProjectIni() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "settings_bench_XXXXXX").string();
    folder = mkdtemp(tmpl.data());
    path = folder + "/project.ini";
    std::string text;
    for (int s = 0; s < kSections; ++s) {
      const std::string section = "SECTION_" + std::to_string(s);
      text += "[" + section + "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k) {
        const std::string key = "Entry" + std::to_string(k);
        const std::string value = "value of entry " + std::to_string(s * kKeysPerSection + k);
        text += key + "=" + value + "\r\n";
        map[section + "\n" + key] = value;
      }
    }
    std::ofstream(path, std::ios::binary) << text;
    bytes = text.size();
    widePath = vyn::Utf8ToUtf16(path);
  }
  ~BigProjectIni() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Gives the file a new modification time (one second later each time).
  void Touch() {
    ++seconds;
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }

  std::string folder;
  std::string path;
  std::u16string widePath;
  std::size_t bytes = 0;
  time_t seconds = 1700000000;
  std::unordered_map<std::string, std::string> map;
};

BigProjectIni& Ini() {
  static BigProjectIni ini;
  return ini;
}

// Seconds for n lookups of the entry in the map.
double MapSeconds(benchmark::IterationCount n, const std::string& section, const std::string& key,
                  const std::string& expected) {
  const auto& map = Ini().map;
  const std::string name = section + "\n" + key;
  std::size_t found = 0;
  const auto start = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < n; ++i) {
    const auto it = map.find(name);
    found += it != map.end() && it->second.size() == expected.size();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  benchmark::DoNotOptimize(found);
  return elapsed.count();
}

void Lookup(benchmark::State& state, bool bChangeEachTime) {
  BigProjectIni& ini = Ini();
  const int nSection = static_cast<int>(state.range(0));
  const std::string section = "SECTION_" + std::to_string(nSection);
  const std::string key = "Entry" + std::to_string(kKeysPerSection - 1);
  const std::string expected = "value of entry " + std::to_string(nSection * kKeysPerSection + kKeysPerSection - 1);
  const std::u16string wideSection = vyn::Utf8ToUtf16(section);
  const std::u16string wideKey = vyn::Utf8ToUtf16(key);
  char16_t buffer[256];
  QV_GetPrivateProfileString(wideSection.c_str(), wideKey.c_str(), u"", buffer, 256, ini.widePath.c_str());
  if (vyn::Utf16ToUtf8(buffer) != expected) {
    state.SkipWithError("the engine does not find the entry");
    return;
  }
  std::chrono::duration<double> engine{0};
  for (auto _ : state) {
    if (bChangeEachTime) {
      state.PauseTiming();
      ini.Touch();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        QV_GetPrivateProfileString(wideSection.c_str(), wideKey.c_str(), u"", buffer, 256, ini.widePath.c_str()));
    engine += std::chrono::steady_clock::now() - start;
  }
  const double dMap = MapSeconds(state.iterations(), section, key, expected);
  const double n = static_cast<double>(state.iterations());
  state.counters["file_MB"] = static_cast<double>(ini.bytes) / 1e6;
  state.counters["engine_lookups_per_s"] = n / engine.count();
  state.counters["map_lookups_per_s"] = n / dMap;
  state.counters["ratio"] = engine.count() / dMap;
}

void BM_SettingsLookup(benchmark::State& state) { Lookup(state, false); }
void BM_SettingsLookupChanged(benchmark::State& state) { Lookup(state, true); }

}  // namespace

// The first and the last section of the file.
BENCHMARK(BM_SettingsLookup)->Arg(0)->Arg(kSections - 1);
BENCHMARK(BM_SettingsLookupChanged)->Arg(0)->Arg(kSections - 1)->Unit(benchmark::kMillisecond);
