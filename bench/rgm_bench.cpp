// Loading a recipe group of 500 variables and 200 recipes: the group with the recipes' header
// sections only (what listing the recipes costs), then the values of every recipe. Reports
// both times and the ratio of the header-only load to the full one, in one run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchPlant.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"

namespace {

constexpr DWORD kVariables = 500;
constexpr int kRecipes = 200;

// The group "G" with a value for every variable in every recipe, stored.
bool StoreGroup(BenchPlant& plant) {
  CProjektRT& projekt = plant.Projekt();
  CObRezepturenBase base(&projekt);
  CObRezepturenPtr group = base.CreateGroup(u"G", FALSE);
  if (!group) return false;
  for (DWORD dwId = 1; dwId <= kVariables; ++dwId) {
    plant.AddVariable(dwId, QV_TYPE_REAL);
    if (!group->AddChannel(new CObKanal(&projekt, CProjektVariable(&projekt, dwId, nullptr), -1))) return false;
  }
  for (int i = 0; i < kRecipes; ++i) {
    CString name;
    name.Format(u"R%d", i);
    auto* pRecipe = new CObRezept(&projekt, name);
    pRecipe->SetLoaded(TRUE);
    pRecipe->SetModified(TRUE);
    group->AppendRecipe(pRecipe);
    for (DWORD dwId = 1; dwId <= kVariables; ++dwId) {
      auto* pValue = new CObWert(&projekt, nullptr, dwId, -1, CObWert::kModify);
      pValue->SetValue(i + dwId, FALSE);
      pRecipe->AppendValue(pValue);
    }
  }
  return base.SaveGroup(*group, FALSE, FALSE) != FALSE;
}

void BM_RecipeGroupLoad(benchmark::State& state) {
  BenchPlant plant("RGM", "[REZEPTUR]\r\nMULTITASKING=0\r\n");
  if (!StoreGroup(plant)) {
    state.SkipWithError("the group could not be stored");
    return;
  }
  double dHeaderMs = 0, dFullMs = 0;
  for (auto _ : state) {
    CObRezepturenBase base(&plant.Projekt());
    const auto start = std::chrono::steady_clock::now();
    CObRezepturenPtr group = base.LoadGroup(u"G", FALSE);
    const auto headers = std::chrono::steady_clock::now();
    if (!group || group->GetRecipeCount() != kRecipes || group->GetVariableCount() != kVariables) {
      state.SkipWithError("the group did not load whole");
      return;
    }
    group->LoadAllRecipes(FALSE, FALSE, FALSE);
    const auto full = std::chrono::steady_clock::now();
    const auto* pLast = static_cast<const CObRezept*>(group->GetRecipes().GetTail());
    if (pLast->GetValueCount() != static_cast<INT_PTR>(kVariables)) {
      state.SkipWithError("the values did not load");
      return;
    }
    dHeaderMs = std::chrono::duration<double, std::milli>(headers - start).count();
    dFullMs = std::chrono::duration<double, std::milli>(full - start).count();
    benchmark::DoNotOptimize(pLast);
  }
  state.counters["header_only_ms"] = dHeaderMs;
  state.counters["full_ms"] = dFullMs;
  state.counters["header_to_full"] = dFullMs > 0 ? dHeaderMs / dFullMs : 0;
}
BENCHMARK(BM_RecipeGroupLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
