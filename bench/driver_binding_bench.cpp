// Value lists as a driver's send thread makes them (serialised lists of 1,000 values), handed to
// the advise sink's Exchange on the main thread and delivered into 100,000 advised variables,
// against a plain store of the same decoded values into an array by channel number, in the same
// run. It reports the values per second on one core and the share of a core that 100,000
// variables updated every 100 ms (10^6 values per second) would take.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/kernel_paths.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kVariables = 100000;
constexpr DWORD kValuesPerList = 1000;
constexpr double kTargetRate = 1e6;  // 100,000 variables every 100 ms

// A running project with its manager, its connection list, one driver and every variable
// advised by one connection; the value lists in the send thread's bytes, two rounds that
// alternate so that every value changes.
class Binding {
 public:
  Binding() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-bindbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    vyn::SetDeviceRoot(m_root);
    m_pProjekt = std::make_unique<CProjektRT>(u"BIND", u"\\BIND\\", FALSE);
    CProjektListe::Get().SetStartProjekt(m_pProjekt.get());
    m_pVerw = std::make_unique<CVarVerw>(m_pProjekt.get());
    m_pProjekt->SetVarVerw(m_pVerw.get());
    m_pProjekt->SetVerbindungsListe(new CVerbindungsListe(m_pProjekt.get()));
    m_pTrb = new CTrb(m_pProjekt.get(), u"emudrv", u"BENCH");
    m_pTrb->SetDriverId(1);
    m_pVerw->AddTrb(m_pTrb);
    CVarRTArray all;
    for (DWORD dwId = 1; dwId <= kVariables; ++dwId) {
      auto* pVariable = new CVariableRT(m_pProjekt.get(), dwId, nullptr, 1, 8);
      CString name;
      name.Format(u"V%u", dwId);
      pVariable->SetName(name);
      pVariable->SetDataType(2);
      m_pVerw->AddVariable(pVariable);
      all.Add(pVariable);
    }
    // The driver has no plug-in here: the advise command is not sent, the variables are advised.
    m_pConnection = CVerbindung::CreateVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"B1", 0,
                                                  nullptr, nullptr);
    m_pConnection->Advise(&all, TRUE);
    for (int r = 0; r < 2; ++r) MakeRound(r);
  }
  ~Binding() {
    CVerbindungsListe* pListe = m_pProjekt->GetVerbindungsListe();
    m_pProjekt->SetVerbindungsListe(nullptr);
    delete pListe;
    m_pProjekt->SetVarVerw(nullptr);
    m_pVerw.reset();
    CProjektListe::Get().SetStartProjekt(nullptr);
    m_pProjekt.reset();
    vyn::SetDeviceRoot("");
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }

  // Every list of the round through the sink.
  void Deliver(int nRound) {
    CDrvAdviseSink* pSink = m_pTrb->GetAdviseSink();
    for (const std::vector<BYTE>& bytes : m_lists[nRound & 1]) {
      QV_CSafeArray array;
      array.CreateOneDim(VT_UI1, static_cast<DWORD>(bytes.size()), bytes.data());
      pSink->Exchange(0, DRIVER_CODE_VALUE_LIST, &array);
    }
  }
  // The same values, decoded, into an array by channel number.
  void PlainStore(int nRound, std::vector<W>& target) const {
    for (const auto& pList : m_decoded[nRound & 1])
      for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        const auto* pValue = static_cast<const WS*>(pList->GetNext(pos));
        target[pValue->GetKanalNummer()] = *pValue;
      }
  }
  BOOL IsDelivered(int nRound) const {
    const CVariableRT* pLast = m_pVerw->FindVariableRT(kVariables);
    return pLast != nullptr && pLast->GetStoredValue().GetTimeSek() == static_cast<DWORD>(1000 + (nRound & 1));
  }

 private:
  void MakeRound(int nRound) {
    QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
    for (DWORD dwFirst = 1; dwFirst <= kVariables; dwFirst += kValuesPerList) {
      auto pList = std::make_unique<SL>();
      for (DWORD dwId = dwFirst; dwId < dwFirst + kValuesPerList && dwId <= kVariables; ++dwId) {
        auto* pValue = new WS(2, dwId, nullptr, 0, static_cast<double>((dwId + nRound) % 60000), 1);
        pValue->SetTimeSek(1000 + nRound);
        pList->AddTail(pValue);
      }
      QV_CMemFile file(64 * 1024);
      c_funktionSerializeObjectInFile(&file, pList.get(), &context);
      std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
      file.SeekToBegin();
      file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
      m_lists[nRound].push_back(std::move(bytes));
      m_decoded[nRound].push_back(std::move(pList));
    }
  }

  std::string m_root;
  CWinApp m_app{u"bindbench"};  // its thread is the main thread
  std::unique_ptr<CProjektRT> m_pProjekt;
  std::unique_ptr<CVarVerw> m_pVerw;
  CTrb* m_pTrb = nullptr;
  CVerbindung* m_pConnection = nullptr;
  std::vector<std::vector<BYTE>> m_lists[2];
  std::vector<std::unique_ptr<SL>> m_decoded[2];
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

void BM_SinkIntoVariables(benchmark::State& state) {
  Binding& binding = TheBinding();
  int nRound = 0;
  for (auto _ : state) binding.Deliver(nRound++);
  if (!binding.IsDelivered(nRound - 1)) state.SkipWithError("the values did not reach the variables");
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_SinkIntoVariables)->Unit(benchmark::kMillisecond);

void BM_PlainStoreByChannel(benchmark::State& state) {
  Binding& binding = TheBinding();
  std::vector<W> target(kVariables + 1);
  int nRound = 0;
  for (auto _ : state) {
    binding.PlainStore(nRound++, target);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_PlainStoreByChannel)->Unit(benchmark::kMillisecond);

// Both in turn in the same run: values per second through the sink, the share of a core for
// 10^6 values per second, and the ratio to the plain store.
void BM_BindingRatio(benchmark::State& state) {
  Binding& binding = TheBinding();
  std::vector<W> target(kVariables + 1);
  double dSink = 0, dPlain = 0;
  int nRound = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    binding.Deliver(nRound);
    const auto middle = std::chrono::steady_clock::now();
    binding.PlainStore(nRound++, target);
    benchmark::DoNotOptimize(target.data());
    const auto end = std::chrono::steady_clock::now();
    dSink += std::chrono::duration<double>(middle - start).count();
    dPlain += std::chrono::duration<double>(end - middle).count();
  }
  const double dRate = dSink > 0 ? state.iterations() * static_cast<double>(kVariables) / dSink : 0;
  state.counters["values_per_second"] = dRate;
  state.counters["core_share_at_1e6"] = dRate > 0 ? kTargetRate / dRate : 0;
  state.counters["ratio_to_plain"] = dPlain > 0 ? dSink / dPlain : 0;
}
BENCHMARK(BM_BindingRatio)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
