// The alarm list control with 10,000 alarms in a headless window of the display's size, against
// the full redraw of the element screen (1,000 elements) in the same run. "BM_ListRepaint"
// repaints the visible rows once per iteration; "BM_ListPageThrough" moves the selection one
// page down (from the top again at the end) and repaints. Both report the list's frames per
// second, the element screen's and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchElementScreen.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/AmlCelListCtrl.h"
#include "vynor/Projekt/ProjektRT.h"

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

}  // namespace

BENCHMARK(BM_ListRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPageThrough)->Unit(benchmark::kMillisecond);
