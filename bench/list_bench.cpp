// The alarm list control with 10,000 alarms in a headless window of the display's size, against
// the full redraw of the element screen (1,000 elements) in the same run. "BM_ListRepaint"
// repaints the visible rows once per iteration; "BM_ListPageThrough" moves the selection one
// page down (from the top again at the end) and repaints. Both report the list's frames per
// second, the element screen's and their ratio. "BM_AlarmsIntoWindow" stands for 100 ms of an
// open alarm list window receiving 1,000 alarms a second: 100 new alarms reach it as the
// module hands them on, then the module's flush adds their rows and the window repaints;
// "core_share" is the CPU time of a cycle divided by 100 ms, against the element screen's full
// redraw every 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchElementScreen.h"
#include "vynor/Alarme/Eintrag.h"
#include "BenchScreen.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/AlarmCelWnd.h"
#include "vynor/Listen/AmlCelListCtrl.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kAlarms = 10000;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The list window as the control sees it: a project without modules, no filter.
class BenchWindow : public IListenFenster {
 public:
  explicit BenchWindow(CWnd& frame) : m_frame(frame) {}
  CProjekt* GetListProjekt() const override { return const_cast<CProjektRT*>(&m_projekt); }
  QV_CAmlCelListInfo* GetListInfo() const override { return nullptr; }
  BOOL IsRelationTime() const override { return FALSE; }
  BOOL IsAlarmFenster() const override { return TRUE; }
  void OnSelectionChanged(CEintrag*) override {}
  CWnd* GetListWnd() override { return &m_frame; }

 private:
  CWnd& m_frame;
  CProjektRT m_projekt{u"Bench", u"\\bench\\", FALSE};
};

// The element screen and, in a second frame, the list with its alarms, received a second apart.
class ListFixture {
 public:
  ListFixture() : m_window(m_frame) {
    m_frame.CreateEx(0, nullptr, u"list", WS_POPUP | WS_VISIBLE, 0, 0, bench_screen::kWidth, bench_screen::kHeight,
                     nullptr, nullptr);
    m_element.m_dwControlId = 10022;
    m_element.SetForeColor(RGB(0, 0, 0));
    m_element.SetBackColor(RGB(255, 255, 255));
    m_pList = std::make_unique<CAmlListCtrl>(&m_window, &m_element);
    m_pList->Create(CRect(0, 0, bench_screen::kWidth, bench_screen::kHeight), &m_frame);
    for (int i = 0; i < kAlarms; ++i) {
      auto pAlarm = std::make_unique<CAlarm>(nullptr);
      pAlarm->m_Wert.SetTimeSek(static_cast<DWORD>(1700000000 + i));
      pAlarm->SetZustand(ZUSTAND_KOMMT);
      m_pList->InsertEntry(pAlarm.get());
      m_alarms.push_back(std::move(pAlarm));
    }
  }
  ~ListFixture() {
    m_pList.reset();
    m_frame.DestroyWindow();
  }
  CAmlListCtrl& List() { return *m_pList; }
  bench_screen::BenchScreen& Screen() { return m_screen.Screen(); }
  void Repaint() {
    m_pList->Invalidate(FALSE);
    m_pList->UpdateWindow();
  }

 private:
  bench_screen::Fixture m_screen;
  CWnd m_frame;
  BenchWindow m_window;
  CEleFenst m_element;
  std::unique_ptr<CAmlListCtrl> m_pList;
  std::vector<std::unique_ptr<CAlarm>> m_alarms;
};

// The element screen's full redraws for as many frames as the list drew, and the counters.
void Report(benchmark::State& state, ListFixture& fixture, double dListSeconds) {
  const auto nFrames = static_cast<double>(state.iterations());
  const double dStart = WallSeconds();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) bench_screen::FullRedraw(fixture.Screen());
  const double dScreenSeconds = WallSeconds() - dStart;
  const double dListFps = nFrames / dListSeconds, dScreenFps = nFrames / dScreenSeconds;
  state.counters["list_fps"] = dListFps;
  state.counters["screen_fps"] = dScreenFps;
  state.counters["ratio"] = dListFps / dScreenFps;
}

void BM_ListRepaint(benchmark::State& state) {
  ListFixture fixture;
  const double dStart = WallSeconds();
  for (auto _ : state) fixture.Repaint();
  Report(state, fixture, WallSeconds() - dStart);
}

void BM_ListPageThrough(benchmark::State& state) {
  ListFixture fixture;
  CAmlListCtrl& list = fixture.List();
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  const double dStart = WallSeconds();
  for (auto _ : state) {
    if (list.GetNextItem(-1, LVNI_SELECTED) == kAlarms - 1) {
      list.SetItemState(kAlarms - 1, 0, LVIS_SELECTED | LVIS_FOCUSED);
      list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      list.EnsureVisible(0, FALSE);
    }
    list.SelectNextPage();
    fixture.Repaint();
  }
  Report(state, fixture, WallSeconds() - dStart);
}

// An open alarm list window of a project with one variable, its filter set and its (empty)
// list delivered; the alarms come a millisecond apart.
class WindowFixture {
 public:
  WindowFixture() {
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_DINT, u"DINT", QV_TYPE_DINT, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    m_pVariable = new CVariableRT(&m_projekt, 1, static_cast<CSimpleType*>(m_verw.GetType(QV_TYPE_DINT)), 0, 0);
    m_pVariable->SetName(u"Ramp");
    m_verw.AddVariable(m_pVariable);
    m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, bench_screen::kWidth, bench_screen::kHeight,
                     nullptr, nullptr);
    m_pView = new CAlarmWnd(&m_projekt);
    m_pView->Create(nullptr, u"alarms", WS_CHILD | WS_VISIBLE, CRect(0, 0, bench_screen::kWidth, bench_screen::kHeight),
                    &m_frame, 0);
    m_element.m_dwControlId = 10022;
    m_element.SetForeColor(RGB(0, 0, 0));
    m_element.SetBackColor(RGB(255, 255, 255));
    m_pView->CreateElementWnd(0, &m_element, CRect(0, 0, bench_screen::kWidth, bench_screen::kHeight));
    m_pView->OnSetListFilter(0, 0);
    m_pView->GetProjektListen().GetProjektListe(&m_projekt, TRUE);
    QV_CEintraege leer(&m_projekt);
    m_pView->OnListe(&leer);
  }
  ~WindowFixture() {
    m_pView->DestroyWindow();
    m_frame.DestroyWindow();
    m_projekt.SetVarVerw(nullptr);
  }
  // 100 alarms come and the window flushes and repaints.
  void Cycle() {
    for (int i = 0; i < 100; ++i) {
      CAlarm alarm(&m_projekt);
      alarm.SetVariable(m_pVariable);
      alarm.SetDateiNameText(u"A261228.AML");
      alarm.SetOffset(++m_dwOffset);
      alarm.SetZustand(ZUSTAND_KOMMT);
      alarm.m_Wert.SetTimeSek(static_cast<DWORD>(time(nullptr)));
      alarm.m_Wert.SetTimeMilliSek(static_cast<WORD>(m_dwOffset % 1000));
      m_pView->OnEntryEvent(&alarm);
    }
    m_pView->FlushChanges();
    m_pView->GetListCtrl()->UpdateWindow();
  }
  bench_screen::BenchScreen& Screen() { return m_screen.Screen(); }
  INT_PTR Rows() { return m_pView->GetProjektListen().GetEntryCount(); }

 private:
  bench_screen::Fixture m_screen;
  CProjektRT m_projekt{u"Bench", u"\\bench\\", FALSE};
  CVarVerw m_verw{&m_projekt};
  CVariableRT* m_pVariable = nullptr;
  CWnd m_frame;
  CAlarmWnd* m_pView = nullptr;
  CEleFenst m_element;
  DWORD m_dwOffset = 0;
};

void BM_AlarmsIntoWindow(benchmark::State& state) {
  WindowFixture fixture;
  const double dStart = CpuSeconds();
  for (auto _ : state) fixture.Cycle();
  const double dWindow = (CpuSeconds() - dStart) / static_cast<double>(state.iterations());
  const double dScreenStart = CpuSeconds();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) bench_screen::FullRedraw(fixture.Screen());
  const double dScreen = (CpuSeconds() - dScreenStart) / static_cast<double>(state.iterations());
  state.counters["core_share"] = dWindow / 0.1;
  state.counters["screen_core_share"] = dScreen / 0.1;
  state.counters["ratio"] = dWindow / dScreen;
  state.counters["rows"] = static_cast<double>(fixture.Rows());
}

}  // namespace

BENCHMARK(BM_AlarmsIntoWindow)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ListRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPageThrough)->Unit(benchmark::kMillisecond);
