// The scheduler screen on the headless display: refilling its tree with 1,000 schedules in
// "Diz_Light", the root expanded, keeping its state; and rebuilding the week table of a
// schedule whose seven days hold 96 on/off pairs each. Each beside filling the same nodes into a
// plain tree control and the same cells into a plain grid. One run each; wall-clock ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/afx_gridctrl.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace {

constexpr int kSchedules = 1000;
constexpr int kPairsPerDay = 96;
constexpr int kDays = 7;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct CScreen {
  CScreen() {
    vyn::OpenDisplayBackend("headless", 1024, 768);
    projekt.SetScheduler(&storage);
    projekt.SetUserListe(&users);
    storage.GetSettings(FALSE)->InitRootRights();
    frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr);
    pWnd = new CFahrplanWnd(&projekt);
    pWnd->Create(nullptr, u"Scheduler", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), &frame);
  }
  ~CScreen() {
    pWnd->DestroyWindow();
    frame.DestroyWindow();
    projekt.SetUserListe(nullptr);
    projekt.SetScheduler(nullptr);
    vyn::CloseDisplay();
  }
  CTechGroup& Group() { return *storage.GetTechGroup(u"Diz_Light", TRUE); }

  CProjektRT projekt{u"P1", u"\\P1\\", FALSE};
  CUserListe users{&projekt};
  CFpmBaseStorage storage{&projekt};
  CWnd frame;
  CFahrplanWnd* pWnd = nullptr;
};

void BM_RefillTree(benchmark::State& state) {
  CScreen screen;
  for (int i = 0; i < kSchedules; ++i) {
    auto* pFahrplan = new CFahrplan(&screen.projekt, u"Diz_Light");
    CString strName;
    strName.Format(u"S%04d", i);
    pFahrplan->SetName(strName, FALSE);
    screen.Group().AddFahrplan(pFahrplan, CString());
  }
  CFPMTreeAuswahl& tree = *screen.pWnd->GetTreePane();
  tree.Expand(tree.GetRootItem(), TVE_EXPAND);
  CTreeCtrl plain;
  plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 700), &screen.frame, 7);
  double dRefillMs = 0;
  double dPlainMs = 0;
  for (auto _ : state) {
    double dStart = NowMs();
    if (!screen.pWnd->RefillTree(&screen.storage)) state.SkipWithError("the tree was not refilled");
    dRefillMs = NowMs() - dStart;
    int nShown = 0;
    for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h != nullptr; h = tree.GetNextSiblingItem(h)) ++nShown;
    if (nShown != kSchedules) state.SkipWithError("the refill lost nodes");
    dStart = NowMs();
    plain.DeleteAllItems();
    const HTREEITEM hRoot = plain.InsertItem(u"Scheduler", 0, 0);
    for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h != nullptr; h = tree.GetNextSiblingItem(h)) {
      const HTREEITEM hNode = plain.InsertItem(tree.GetItemText(h), 3, 3, hRoot);
      plain.InsertItem(u"...", 2, 2, hNode);
    }
    plain.Expand(hRoot, TVE_EXPAND);
    dPlainMs = NowMs() - dStart;
  }
  plain.DestroyWindow();
  state.counters["refill_ms"] = dRefillMs;
  state.counters["plain_tree_ms"] = dPlainMs;
  state.counters["ratio"] = dPlainMs > 0 ? dRefillMs / dPlainMs : 0.0;
}
BENCHMARK(BM_RefillTree)->Iterations(1)->Unit(benchmark::kMillisecond);

// A pair of 5 minutes starting every quarter hour, on each day.
CFahrplan* Week(CScreen& screen) {
  auto* pWeek = new CFahrplan(&screen.projekt, u"Diz_Light");
  pWeek->SetName(u"W", FALSE);
  screen.Group().AddFahrplan(pWeek, CString());
  for (int d = 0; d < kDays; ++d) {
    auto* pDay = new CFahrplan(&screen.projekt, u"Diz_Light.W");
    CString strName;
    strName.Format(u"D%d", d);
    pDay->SetName(strName, FALSE);
    pWeek->AddSubSchedule(pDay);
    for (int p = 0; p < kPairsPerDay; ++p) {
      auto* pOn = new CFPUhrzeit(&screen.projekt, 0, CLTime(1970, 1, 1, p / 4, p % 4 * 15, 0));
      auto* pOff = new CFPUhrzeit(&screen.projekt, 0, CLTime(1970, 1, 1, p / 4, p % 4 * 15 + 5, 0));
      pDay->AddTime(pOn);
      pDay->AddTime(pOff);
      pOn->PartnerGuid = pOff->Guid;
      pOff->PartnerGuid = pOn->Guid;
      pOff->PairEnd = 1;
    }
  }
  return pWeek;
}

void BM_RebuildWeek(benchmark::State& state) {
  CScreen screen;
  CFahrplan* pWeek = Week(screen);
  CDizLightTable& table = *screen.pWnd->GetTablePane();
  CGridCtrl plain;
  plain.Create(CRect(0, 0, 700, 400), &screen.frame, 8);
  double dRebuildMs = 0;
  double dPlainMs = 0;
  for (auto _ : state) {
    double dStart = NowMs();
    table.ShowSchedule(pWeek, 2, 1);
    dRebuildMs = NowMs() - dStart;
    if (table.GetRowCount() != kDays + 1) state.SkipWithError("the table lost rows");
    dStart = NowMs();
    plain.SetRedraw(FALSE);
    plain.DeleteAllItems();
    plain.SetColumnCount(CDizLightTable::kTimeColumns + 1);
    plain.SetFixedColumnCount(1);
    plain.SetRowCount(kDays + 1);
    plain.SetFixedRowCount(1);
    for (int nRow = 1; nRow <= kDays; ++nRow) {
      plain.SetItemText(nRow, 0, table.GetItemText(nRow, 0));
      for (int nCol = 1; nCol <= CDizLightTable::kTimeColumns; ++nCol) plain.SetItemBkColour(nRow, nCol, RGB(0, 0, 255));
    }
    plain.AutoSize(GVS_BOTH);
    plain.SetRedraw(TRUE);
    dPlainMs = NowMs() - dStart;
  }
  plain.DestroyWindow();
  state.counters["rebuild_ms"] = dRebuildMs;
  state.counters["plain_grid_ms"] = dPlainMs;
  state.counters["ratio"] = dPlainMs > 0 ? dRebuildMs / dPlainMs : 0.0;
}
BENCHMARK(BM_RebuildWeek)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
