// Values that cross alarm limits: 10,000 variables with one maximum limit each get their values
// as a driver's send thread makes them (serialised lists of 1,000 values through the advise
// sink), through the limit check into the alarm module. Three loads: values that stay inside
// the limits, values that cross the limit every time (one alarm comes or goes per value) with
// the alarm list in ring mode, and the same crossing with the alarms written to daily files.
// Each is set against the same values into 10,000 variables without limits, in the same run;
// the counters give the values per second with limits and the ratio to those without.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel_paths.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kVariables = 10000;
constexpr DWORD kValuesPerList = 1000;
constexpr BYTE kType = 2;
constexpr double kLimit = 500.0;
// Inside the limit the values alternate between two low values; crossing, between a low and a
// high one.
constexpr double kLow[2] = {100.0, 200.0};
constexpr double kHigh = 900.0;

enum class Load { Inside, Crossing };

// A running project whose alarm module keeps its list in ring mode or writes daily files, with
// its manager, connection list and one driver; variables 1..10,000 have a maximum limit with an
// alarm, 10,001..20,000 none. All are advised by one connection.
class AlarmPlant {
 public:
  explicit AlarmPlant(bool bDailyFiles) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-alarmbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    const std::filesystem::path ini = std::filesystem::path(m_root) / "AML/RT/FILES/vynor/system/project.ini";
    std::filesystem::create_directories(ini.parent_path());
    std::ofstream(ini) << "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef0a1\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n"
                       << "[ALARM]\r\nSAVE_ONLY_STACK=" << (bDailyFiles ? 0 : 1) << "\r\n";
    vyn::SetDeviceRoot(m_root);
    m_pProjekt = std::make_unique<CProjektRT>(u"AML", u"\\AML\\", FALSE);
    BOOL bOut = FALSE;
    m_pProjekt->CheckVersion(FALSE, bOut);
    CProjektListe::Get().SetStartProjekt(m_pProjekt.get());
    m_pVerw = std::make_unique<CVarVerw>(m_pProjekt.get());
    m_pProjekt->SetVarVerw(m_pVerw.get());
    m_pProjekt->SetVerbindungsListe(new CVerbindungsListe(m_pProjekt.get()));
    m_pAlarm = std::make_unique<CDlgAlarm>(m_pProjekt.get());
    m_pAlarm->LadeRingDatei();
    m_pProjekt->SetAlarmModules(m_pAlarm.get(), nullptr);
    m_pProjekt->SetEintragSpeicher(std::make_unique<CEintragSpeicher>(m_pProjekt.get()));
    m_pTrb = new CTrb(m_pProjekt.get(), u"emudrv", u"BENCH");
    m_pTrb->SetDriverId(1);
    m_pVerw->AddTrb(m_pTrb);
    CVarRTArray all;
    for (DWORD dwId = 1; dwId <= 2 * kVariables; ++dwId) all.Add(&MakeVariable(dwId, dwId <= kVariables));
    m_pConnection = CVerbindung::CreateVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"A1", 0,
                                                  nullptr, nullptr);
    m_pConnection->Advise(&all, TRUE);
  }
  ~AlarmPlant() {
    CVerbindungsListe* pListe = m_pProjekt->GetVerbindungsListe();
    m_pProjekt->SetVerbindungsListe(nullptr);
    delete pListe;
    m_pProjekt->SetEintragSpeicher(nullptr);
    m_pProjekt->SetAlarmModules(nullptr, nullptr);
    m_pAlarm.reset();
    m_pProjekt->SetVarVerw(nullptr);
    m_pVerw.reset();
    CProjektListe::Get().SetStartProjekt(nullptr);
    m_pProjekt.reset();
    vyn::SetDeviceRoot("");
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  AlarmPlant(const AlarmPlant&) = delete;
  AlarmPlant& operator=(const AlarmPlant&) = delete;

  // The value lists of a round for the first variable id, in the send thread's bytes.
  static std::vector<std::vector<BYTE>> Round(DWORD dwFirstId, Load load, int nRound) {
    const double dValue = load == Load::Inside ? kLow[nRound & 1] : ((nRound & 1) != 0 ? kHigh : kLow[0]);
    QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
    std::vector<std::vector<BYTE>> lists;
    for (DWORD dwFirst = dwFirstId; dwFirst < dwFirstId + kVariables; dwFirst += kValuesPerList) {
      SL list;
      for (DWORD dwId = dwFirst; dwId < dwFirst + kValuesPerList; ++dwId) {
        auto* pValue = new WS(kType, dwId, nullptr, 0, dValue, 1);
        pValue->SetTimeSek(1000 + nRound);
        list.AddTail(pValue);
      }
      QV_CMemFile file(64 * 1024);
      c_funktionSerializeObjectInFile(&file, &list, &context);
      std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
      file.SeekToBegin();
      file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
      lists.push_back(std::move(bytes));
    }
    return lists;
  }

  void Deliver(const std::vector<std::vector<BYTE>>& lists) {
    CDrvAdviseSink* pSink = m_pTrb->GetAdviseSink();
    for (const std::vector<BYTE>& bytes : lists) {
      QV_CSafeArray array;
      array.CreateOneDim(VT_UI1, static_cast<DWORD>(bytes.size()), bytes.data());
      pSink->Exchange(0, DRIVER_CODE_VALUE_LIST, &array);
    }
  }

  // The alarm of the last limited variable, when it is current.
  BOOL HasAlarm() const {
    auto* pListe = dynamic_cast<CEintragListe*>(m_pAlarm->GetListe());
    return pListe != nullptr && pListe->FindeAlarm(m_pVerw->FindVariableRT(kVariables), 0) != nullptr;
  }
  BOOL IsDelivered(DWORD dwId, int nRound) const {
    const CVariableRT* pVariable = m_pVerw->FindVariableRT(dwId);
    return pVariable != nullptr && pVariable->GetStoredValue().GetTimeSek() == static_cast<DWORD>(1000 + nRound);
  }

 private:
  CVariableRT& MakeVariable(DWORD dwId, bool bLimited) {
    auto* pVariable = new CVariableRT(m_pProjekt.get(), dwId, nullptr, 1, 8);
    CString name;
    name.Format(u"V%u", dwId);
    pVariable->SetName(name);
    pVariable->SetDataType(kType);
    pVariable->SetRangeMax(1000);
    pVariable->SetSignalMax(1000);
    m_pVerw->AddVariable(pVariable);
    if (bLimited) {
      auto* pLimit = new CVarGrenze(m_pProjekt.get(), dwId, pVariable, 0);
      pLimit->SetActive(TRUE);
      pLimit->SetLimitValue(kLimit);
      pLimit->SetIsMax(TRUE);
      pLimit->SetAlarm(TRUE);
      pLimit->SetText(u"High");
      pVariable->AddLimit(pLimit);
    }
    pVariable->SetMatrixState(new CVarMatrixState(pVariable));
    return *pVariable;
  }

  std::string m_root;
  CWinApp m_app{u"alarmbench"};  // its thread is the main thread
  std::unique_ptr<CProjektRT> m_pProjekt;
  std::unique_ptr<CVarVerw> m_pVerw;
  std::unique_ptr<CDlgAlarm> m_pAlarm;
  CTrb* m_pTrb = nullptr;
  CVerbindung* m_pConnection = nullptr;
};

// Rounds of values into the limited and then into the plain variables, timed apart: the values
// per second with limits and the ratio of their time to the plain variables' time.
void RunLoad(benchmark::State& state, bool bDailyFiles, Load load) {
  AlarmPlant plant(bDailyFiles);
  std::vector<std::vector<BYTE>> limited[2], plain[2];
  for (int r = 0; r < 2; ++r) {
    limited[r] = AlarmPlant::Round(1, load, r);
    plain[r] = AlarmPlant::Round(kVariables + 1, load, r);
  }
  // The first values make the first evaluation; the measured rounds change state every time.
  plant.Deliver(limited[0]);
  plant.Deliver(plain[0]);
  double dLimited = 0, dPlain = 0;
  int nRound = 1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    plant.Deliver(limited[nRound & 1]);
    const auto middle = std::chrono::steady_clock::now();
    plant.Deliver(plain[nRound & 1]);
    const auto end = std::chrono::steady_clock::now();
    dLimited += std::chrono::duration<double>(middle - start).count();
    dPlain += std::chrono::duration<double>(end - middle).count();
    if (!plant.IsDelivered(kVariables, nRound & 1) || !plant.IsDelivered(2 * kVariables, nRound & 1))
      state.SkipWithError("the values did not reach the variables");
    if (load == Load::Crossing && plant.HasAlarm() != ((nRound & 1) != 0))
      state.SkipWithError("the alarms did not follow the values");
    ++nRound;
  }
  state.counters["values_per_second"] = dLimited > 0 ? state.iterations() * static_cast<double>(kVariables) / dLimited : 0;
  state.counters["ratio_to_no_limits"] = dPlain > 0 ? dLimited / dPlain : 0;
}

void BM_InsideTheLimits(benchmark::State& state) { RunLoad(state, false, Load::Inside); }
BENCHMARK(BM_InsideTheLimits)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CrossingRingMode(benchmark::State& state) { RunLoad(state, false, Load::Crossing); }
BENCHMARK(BM_CrossingRingMode)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CrossingDailyFiles(benchmark::State& state) { RunLoad(state, true, Load::Crossing); }
BENCHMARK(BM_CrossingDailyFiles)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
