// Translation of screen texts through the project: 1,000 element texts, each with two marked
// words, through CProjekt::Translate on a string table of 5,000 entries, beside copying the
// same texts in the same run; the counters give both rates and the ratio translate / copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel_paths.h"
#include "vynor/App/TextListe.h"
#include "vynor/Projekt/Projekt.h"

namespace {

constexpr int kEntries = 5000;
constexpr int kTexts = 1000;

// A device root with the project's VYNORSTR.TXT of kEntries lines, removed at the end.
class BenchTable {
 public:
  BenchTable() : m_dir(std::filesystem::temp_directory_path() / ("vyntranslatebench_" + std::to_string(::getpid()))) {
    const std::filesystem::path languages = m_dir / "bench/RT/FILES/vynor/custom/languages";
    std::filesystem::create_directories(languages);
    std::ofstream out(languages / "VYNORSTR.TXT", std::ios::binary);
    for (int i = 0; i < kEntries; ++i) out << "Text" << i << "|Translation " << i << "\r\n";
    out.close();
    vyn::SetDeviceRoot(m_dir.string());
    m_pProjekt = std::make_unique<CProjekt>(u"Bench", u"\\bench\\", FALSE);
    m_pProjekt->SetStringTable(new CTextListe(m_pProjekt.get(), u""));
  }
  ~BenchTable() {
    m_pProjekt->SetStringTable(nullptr);
    m_pProjekt.reset();
    vyn::SetDeviceRoot("");
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  CProjekt& Projekt() { return *m_pProjekt; }

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<CProjekt> m_pProjekt;
};

std::vector<CString> ElementTexts() {
  std::vector<CString> texts;
  for (int i = 0; i < kTexts; ++i) {
    CString text;
    text.Format(u"Pump @Text%d@ at @Text%d@ bar", (i * 7) % kEntries, (i * 13 + 1) % kEntries);
    texts.push_back(text);
  }
  return texts;
}

void BM_Translate(benchmark::State& state) {
  BenchTable table;
  const std::vector<CString> texts = ElementTexts();
  const std::vector<CString>* volatile pTexts = &texts;
  CString expected;
  expected.Format(u"Pump Translation %d at Translation %d bar", 0, 1);
  if (table.Projekt().Translate(texts[0]) != expected) {
    state.SkipWithError("the texts are not translated");
    return;
  }
  std::vector<CString> out(kTexts);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    for (int i = 0; i < kTexts; ++i) table.Projekt().Translate((*pTexts)[i], out[i]);
  const std::chrono::duration<double> translate = std::chrono::steady_clock::now() - start;
  benchmark::DoNotOptimize(out.data());

  const auto copyStart = std::chrono::steady_clock::now();
  for (benchmark::IterationCount n = 0; n < state.iterations(); ++n)
    for (int i = 0; i < kTexts; ++i) out[i] = CString((*pTexts)[i].GetString());
  const std::chrono::duration<double> copy = std::chrono::steady_clock::now() - copyStart;
  benchmark::DoNotOptimize(out.data());

  const double nTexts = static_cast<double>(state.iterations()) * kTexts;
  state.counters["translated_texts_per_s"] = nTexts / translate.count();
  state.counters["copied_texts_per_s"] = nTexts / copy.count();
  state.counters["ratio"] = translate.count() / copy.count();
}

}  // namespace

BENCHMARK(BM_Translate);
