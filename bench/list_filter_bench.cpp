// The list filter on a full alarm list: 10,000 current alarms copied for a list window through
// KopiereGefiltert, through a filter whose every selection is set (and passes) and, in the same
// run, without filter. The counters give the entries per second of both and the ratio of the
// filtered copy's time to the plain one's. The export of the same 10,000 alarms into a text file
// is timed against writing the very lines of that file raw; its counters give the lines per
// second of both and the ratio of the export's time to the raw write's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "BenchPlant.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "platform/kernel.h"
#include "vynor/Listen/AmlCelExport.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/ReaMa/VarMatrixState.h"

namespace {

constexpr DWORD kAlarms = 10000;
constexpr WORD kGroup = 0;
constexpr WORD kClass = 0;

// A project whose alarm module holds 10,000 current alarms, one per variable, each also
// written to the daily file (an entry the filter passes has its record).
class ListPlant {
 public:
  ListPlant() : m_plant("LST", "[ALARM]\r\nSAVE_ONLY_STACK=0\r\n") {
    CProjektRT& projekt = m_plant.Projekt();
    m_pAlarm = std::make_unique<CDlgAlarm>(&projekt);
    m_pAlarm->LadeRingDatei();
    projekt.SetAlarmModules(m_pAlarm.get(), nullptr);
    projekt.SetEintragSpeicher(std::make_unique<CEintragSpeicher>(&projekt));
    CEintragListe& liste = Liste();
    liste.m_wMaxEintraege = 65535;
    for (DWORD dwId = 1; dwId <= kAlarms; ++dwId) {
      CVariableRT& variable = m_plant.AddVariable(dwId, 2);
      variable.SetMatrixState(new CVarMatrixState(&variable));
      liste.Melde(&variable, static_cast<DWORD>(MATRIX_STATE_NONE), 2000 + dwId / 1000, static_cast<WORD>(dwId % 1000));
    }
  }
  ~ListPlant() {
    m_plant.Projekt().SetEintragSpeicher(nullptr);
    m_plant.Projekt().SetAlarmModules(nullptr, nullptr);
  }
  ListPlant(const ListPlant&) = delete;
  ListPlant& operator=(const ListPlant&) = delete;

  CEintragListe& Liste() const { return *dynamic_cast<CEintragListe*>(m_pAlarm->GetListe()); }
  CProjektRT& Projekt() { return m_plant.Projekt(); }
  BenchPlant& Plant() { return m_plant; }

 private:
  BenchPlant m_plant;
  std::unique_ptr<CDlgAlarm> m_pAlarm;
};

// Every selection set, each one letting all 10,000 alarms pass.
void SetEverySelection(QV_CAmlFilter& filter) {
  filter.SetVarFilter(u"X*,V*");
  filter.SetFilterTitel(u"*");
  filter.SetAcknowledged(true);
  filter.SetAscentOnly(true);
  filter.SetIncTime(0);
  filter.SetMSeconds(1);
  filter.GetGroups().SetSize(3);
  filter.GetGroups()[0] = 2;
  filter.GetGroups()[1] = 9;
  filter.GetGroups()[2] = kGroup;
  filter.GetClasses().SetSize(2);
  filter.GetClasses()[0] = 1;
  filter.GetClasses()[1] = kClass;
  filter.ProvideProjectNames().AddTail(u"Other");
  filter.ProvideProjectNames().AddTail(u"LST");
  filter.GetTextFilter().m_byIsFilterActive = 1;
  filter.GetTextFilter().m_byIsSubFind = 1;
  filter.GetTextFilter().m_dwCondition = CTextFilter::kWholeText;
  filter.GetStatusFilter().m_ullStatusMask = 0;
  filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kAbsolute;
  filter.GetTimeFilter().m_dwARVTime1 = 1000;
  filter.GetTimeFilter().m_dwARVTime2 = 100000;
}

void BM_CopyThroughEverySelection(benchmark::State& state) {
  ListPlant plant;
  QV_CAmlFilter filter(&plant.Projekt());
  SetEverySelection(filter);
  // The whole-text condition takes the alarms' text, which is the same for all of them.
  CString strText;
  if (auto* pFirst = dynamic_cast<CEintrag*>(plant.Liste().GetHead())) pFirst->GetText(strText, nullptr, TRUE, TRUE);
  filter.GetTextFilter().m_strExpression = strText;
  double dFiltered = 0, dPlain = 0;
  for (auto _ : state) {
    QV_CEintraege gefiltert(&plant.Projekt()), alle(&plant.Projekt());
    const auto start = std::chrono::steady_clock::now();
    plant.Liste().KopiereGefiltert(gefiltert, &filter);
    const auto middle = std::chrono::steady_clock::now();
    plant.Liste().KopiereGefiltert(alle, nullptr);
    const auto end = std::chrono::steady_clock::now();
    dFiltered += std::chrono::duration<double>(middle - start).count();
    dPlain += std::chrono::duration<double>(end - middle).count();
    if (gefiltert.GetCount() != kAlarms || alle.GetCount() != kAlarms) state.SkipWithError("the copy lost alarms");
  }
  const double dEntries = static_cast<double>(state.iterations()) * kAlarms;
  state.counters["filtered_entries_per_second"] = dFiltered > 0 ? dEntries / dFiltered : 0;
  state.counters["plain_entries_per_second"] = dPlain > 0 ? dEntries / dPlain : 0;
  state.counters["ratio_to_no_filter"] = dPlain > 0 ? dFiltered / dPlain : 0;
}
BENCHMARK(BM_CopyThroughEverySelection)->Iterations(20)->Unit(benchmark::kMillisecond);

// The bytes of a device file.
std::string ReadDeviceFile(const CString& strPath) {
  std::ifstream in(vyn::MapPath(strPath.GetString()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ExportAgainstRawLines(benchmark::State& state) {
  ListPlant plant;
  QV_CEintraege alarms(&plant.Projekt());
  plant.Liste().KopiereGefiltert(alarms, nullptr);
  const CString strExport = u"\\LST\\BENCH.TXT", strRaw = u"\\LST\\RAW.TXT";
  double dExport = 0, dRaw = 0;
  std::string lines;
  for (auto _ : state) {
    ::DeleteFile(strExport);
    const auto start = std::chrono::steady_clock::now();
    const bool bWritten = ExportAmlText(&plant.Projekt(), alarms, strExport, false);
    const auto middle = std::chrono::steady_clock::now();
    if (lines.empty()) lines = ReadDeviceFile(strExport);
    const auto rawStart = std::chrono::steady_clock::now();
    {
      std::ofstream raw(vyn::MapPath(strRaw.GetString()), std::ios::binary | std::ios::trunc);
      raw.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    }
    const auto end = std::chrono::steady_clock::now();
    dExport += std::chrono::duration<double>(middle - start).count();
    dRaw += std::chrono::duration<double>(end - rawStart).count();
    if (!bWritten || alarms.GetCount() != kAlarms || ReadDeviceFile(strRaw) != lines)
      state.SkipWithError("the export and the raw lines differ");
  }
  const double dLines = static_cast<double>(state.iterations()) * kAlarms;
  state.counters["export_lines_per_second"] = dExport > 0 ? dLines / dExport : 0;
  state.counters["raw_lines_per_second"] = dRaw > 0 ? dLines / dRaw : 0;
  state.counters["ratio_to_raw"] = dRaw > 0 ? dExport / dRaw : 0;
}
BENCHMARK(BM_ExportAgainstRawLines)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
