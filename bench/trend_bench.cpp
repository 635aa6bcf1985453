// The extended trend: a diagram of 8 curves over 100,000 points each, prepared and drawn into an
// 800 × 600 bitmap (frames per second), and the 100 ms refresh of 8 online curves of a value
// history diagram (its CPU share of the 100 ms), each against the full redraw of a screen of
// 1,000 elements (screen_bench's) in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "BenchElementScreen.h"
#include "BenchScreen.h"
#include "BenchPlant.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/EW_TrendWnd.h"

namespace {

constexpr int kCurves = 8;
constexpr DWORD kPoints = 100000;
constexpr DWORD kStart = 1782892800;

// A plant with 8 variables and a diagram with one curve on each, over [kStart, kStart + span].
class TrendFixture {
 public:
  explicit TrendFixture(DWORD dwPoints) : m_plant("TB"), m_diagram(&m_plant.Projekt(), u"Bench") {
    CZeitAchse& axis = *m_diagram.GetZeitAchse();
    axis.GetScala(0)->m_dScaleBotton = kStart;
    axis.GetScala(0)->m_dScaleTop = kStart + kPoints;
    for (int n = 0; n < kCurves; ++n) {
      CVariableRT& variable = m_plant.AddVariable(static_cast<DWORD>(n + 1), 8);
      auto pKurve = std::make_unique<CKurve>(&m_diagram);
      auto pKanal = std::make_unique<CKanal>(&m_plant.Projekt());
      pKanal->m_ArchKanal.m_Variable = CProjektVariable(&m_plant.Projekt(), &variable);
      pKurve->SetKanal(std::move(pKanal));
      CYAchse& yAxis = *pKurve->GetYAchse();
      yAxis.GetScala(0)->m_dScaleBotton = -100;
      yAxis.GetScala(0)->m_dScaleTop = 100;
      if (dwPoints > 0) Fill(*pKurve, variable, dwPoints, n);
      m_diagram.AddKurve(std::move(pKurve));
    }
  }
  CDiagram& Diagram() { return m_diagram; }
  BenchPlant& Plant() { return m_plant; }

 private:
  void Fill(CKurve& kurve, CVariableRT& variable, DWORD dwPoints, int n) {
    auto* pBlock = new CArchDat(&m_plant.Projekt(), 0);
    pBlock->SetStartTime(kStart);
    pBlock->SetEndTime(kStart + dwPoints);
    CKnlRecord entry(&m_plant.Projekt());
    entry.m_Variable = CProjektVariable(&m_plant.Projekt(), &variable);
    auto* pChannel = new CKnlDat(pBlock, entry);
    for (DWORD i = 0; i < dwPoints; ++i)
      pChannel->AddValue(CArchivRecord(90.0 * std::sin(i / 700.0 + n), 0, kStart + i, 0));
    pBlock->AddChannel(pChannel);
    kurve.GetYAchse()->GetArchivDaten()->AppendFile(pBlock);
  }

  BenchPlant m_plant;
  CDiagram m_diagram;
};

// A memory bitmap of the screen's size to draw into.
class Canvas {
 public:
  Canvas() {
    m_hScreen = GetDC(nullptr);
    m_dc.Attach(CreateCompatibleDC(m_hScreen));
    m_hBitmap = CreateCompatibleBitmap(m_hScreen, bench_screen::kWidth, bench_screen::kHeight);
    m_hOld = SelectObject(m_dc.GetSafeHdc(), m_hBitmap);
  }
  ~Canvas() {
    SelectObject(m_dc.GetSafeHdc(), m_hOld);
    DeleteObject(m_hBitmap);
    DeleteDC(m_dc.Detach());
    ReleaseDC(nullptr, m_hScreen);
  }
  CDC& dc() { return m_dc; }

 private:
  HDC m_hScreen = nullptr;
  CDC m_dc;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOld = nullptr;
};

void BM_TrendFrame(benchmark::State& state) {
  bench_screen::Fixture screen;
  TrendFixture trend(kPoints);
  CEW_DiagramWnd wnd(&trend.Plant().Projekt());
  Canvas canvas;
  const RECT rc{0, 0, bench_screen::kWidth, bench_screen::kHeight};
  for (auto _ : state) {
    if (wnd.LayoutDiagram(&trend.Diagram(), rc) != 1) state.SkipWithError("the curves were not prepared");
    wnd.DrawDiagram(canvas.dc());
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["points"] = kCurves * kPoints;
}

// The CPU that one refresh tick of 8 online curves takes, as a share of its 100 ms period.
void BM_TrendRefresh(benchmark::State& state) {
  bench_screen::Fixture screen;
  TrendFixture trend(0);
  trend.Diagram().m_nDataSource = CDiagram::kHistory;
  trend.Diagram().m_fRefreshRate = 1.0f;
  CEW_TrendWnd wnd(&trend.Plant().Projekt());
  wnd.SetDrawingWnd(std::make_unique<CEW_DiagramWnd>(&trend.Plant().Projekt()));
  wnd.GetDrawingWnd()->LayoutDiagram(nullptr, RECT{0, 0, bench_screen::kWidth, bench_screen::kHeight});
  wnd.TakeDiagram(&trend.Diagram());
  wnd.GetDrawingWnd()->LayoutDiagram(wnd.GetDiagram(), RECT{0, 0, bench_screen::kWidth, bench_screen::kHeight});
  CZeitAchse& axis = *wnd.GetDiagram()->GetZeitAchse();
  const DWORD now = static_cast<DWORD>(std::time(nullptr));
  axis.GetScala(0)->m_dScaleBotton = now - 3600.0;
  axis.GetScala(0)->m_dScaleTop = now + 1e9;  // never due: values are appended, the range stays
  DWORD t = now - 3000;
  const double dStart = CpuSeconds();
  for (auto _ : state) {
    if (wnd.RefreshCurves(t++, 0) != 1) state.SkipWithError("the refresh failed");
  }
  const double dCpu = CpuSeconds() - dStart;
  const double dPerTick = dCpu / static_cast<double>(state.iterations());
  state.counters["cpu_share_of_100ms_percent"] = dPerTick / 0.1 * 100.0;
  state.counters["us_per_tick"] = dPerTick * 1e6;
}

void BM_ScreenFullRedraw(benchmark::State& state) {
  bench_screen::Fixture fixture;
  bench_screen::BenchScreen& screen = fixture.Screen();
  for (auto _ : state) bench_screen::FullRedraw(screen);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_TrendFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenFullRedraw)->Unit(benchmark::kMillisecond);
