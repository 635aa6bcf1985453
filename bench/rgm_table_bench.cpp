// The recipe table's reload: ReloadTable of a group of 500 variables with all eleven columns
// ("0981234675A") in a screen window on the headless display, beside filling the same 5,500
// cells directly through the table engine (a number each, through the interface's range) in the
// same run. Reports both milliseconds and the ratio reload / direct fill, one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchPlant.h"
#include "platform/ui_display.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Screens/BildView.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

constexpr DWORD kVariables = 500;
constexpr int kColumns = 11;

// A screen window whose parameters show every column.
class RecipeScreen : public CBildView {
 public:
  RecipeScreen(CWnd& frame, CProjekt* pProjekt) : CBildView(nullptr), m_filter(pProjekt) {
    m_filter.m_strColOrder = u"0981234675A";
    Create(nullptr, u"Recipes", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &frame, 0);
  }
  CObject* GetFilter() override { return &m_filter; }

 private:
  CRezeptFilter m_filter;
};

// The group "G" over 500 variables with the recipe "R", a value set for each.
CObRezepturenPtr MakeGroup(BenchPlant& plant, CObRezepturenBase& base) {
  CProjektRT& projekt = plant.Projekt();
  CObRezepturenPtr group = base.CreateGroup(u"G", FALSE);
  if (!group) return group;
  for (DWORD dwId = 1; dwId <= kVariables; ++dwId) {
    CVariableRT& variable = plant.AddVariable(dwId, QV_TYPE_REAL);
    auto* pKanal = new CObKanal(&projekt, CProjektVariable(&projekt, &variable), -1);
    pKanal->SetMaxRaw(1000);
    if (!group->AddChannel(pKanal)) return nullptr;
  }
  auto* pRecipe = new CObRezept(&projekt, u"R");
  pRecipe->SetLoaded(TRUE);
  group->AppendRecipe(pRecipe);
  for (DWORD dwId = 1; dwId <= kVariables; ++dwId) {
    auto* pValue = new CObWert(&projekt, nullptr, dwId, -1, CObWert::kModify);
    pValue->SetValue(dwId, FALSE);
    pRecipe->AppendValue(pValue);
  }
  return group;
}

// Milliseconds for a number in each of the cells, one at a time through the engine's interface.
double DirectFillMs(CWnd& parent) {
  CXTable table;
  table.Create(u"Direct", WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, &parent, 2);
  table.SetCols(kColumns);
  table.SetRows(static_cast<int>(kVariables));
  const auto start = std::chrono::steady_clock::now();
  for (int nRow = 0; nRow < static_cast<int>(kVariables); ++nRow)
    for (int nCol = 0; nCol < kColumns; ++nCol) {
      const double dValue = nRow + nCol * 0.5;
      table.SelectCell(nCol, nRow);
      table.SetValue(HXV_NUMBER, &dValue);
    }
  table.Redraw();
  const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  table.DestroyWindow();
  return dMs;
}

void BM_RecipeTableReload(benchmark::State& state) {
  BenchPlant plant("RGMT", "[REZEPTUR]\r\nMULTITASKING=0\r\n");
  CObRezepturenBase base(&plant.Projekt());
  CObRezepturenPtr group = MakeGroup(plant, base);
  if (!group || !vyn::OpenDisplayBackend("headless", 800, 600)) {
    state.SkipWithError("no group or no display");
    return;
  }
  HXTblRegister(GetModuleHandle(nullptr));
  HWidgetStartup();
  CWnd frame;
  frame.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  auto screen = std::make_unique<RecipeScreen>(frame, &plant.Projekt());
  double dReloadMs = 0, dDirectMs = 0;
  for (auto _ : state) {
    CXTableRezept table(&plant.Projekt());
    table.Create(u"Recipe", WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, screen.get(), 1);
    table.SetGroup(group.get());
    table.SetRecipeName(u"R");
    const auto start = std::chrono::steady_clock::now();
    table.ReloadTable();
    dReloadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (table.GetRows() != static_cast<int>(kVariables) || table.GetCols() != kColumns) {
      state.SkipWithError("the table is not whole");
      return;
    }
    table.SetGroup(nullptr);
    table.DestroyWindow();
    dDirectMs = DirectFillMs(*screen);
  }
  screen.reset();
  frame.DestroyWindow();
  state.counters["reload_ms"] = dReloadMs;
  state.counters["direct_fill_ms"] = dDirectMs;
  state.counters["reload_to_direct"] = dDirectMs > 0 ? dReloadMs / dDirectMs : 0;
}
BENCHMARK(BM_RecipeTableReload)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
