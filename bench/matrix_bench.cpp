// Values per second through the state holders of 10,000 variables on one shared reaction matrix
// of each kind (numeric with 8 states, multi-bit with 16 mapped bits, string with wildcards),
// beside 10,000 variables on private limit-value matrices with one limit in the same run: the
// counters give both rates and the ratio shared time / limit-value time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "BenchPlant.h"
#include "qvtools/W.h"
#include "vynor/ReaMa/ReaMaMulti.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VarGrenze.h"

namespace {

constexpr int kVariables = 10000;
constexpr DWORD kRema = 1;

CReaZustand* AddState(CReaMa& matrix) {
  auto* pState = new CReaZustand;
  matrix.AddState(pState);
  return pState;
}

CReaMa* NumericMatrix() {
  auto* pMatrix = new CReaMaAna;
  for (int i = 0; i < 8; ++i) {
    CReaZustand* pState = AddState(*pMatrix);
    pState->m_dwCheckArt = REA_CHECK_RANGE;
    pState->m_dReaAlarm = i * 100.0;
    pState->m_dReaAlarmBis = i * 100.0 + 99.0;
    pState->m_dHysterese = 1.0;
  }
  pMatrix->AfterLoad();
  return pMatrix;
}

CReaMa* MultiBitMatrix() {
  auto* pMatrix = new CReaMaMultiBin;
  pMatrix->m_byBitCount = 16;
  for (int i = 0; i < 16; ++i) {
    pMatrix->m_valueBits[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
    pMatrix->m_statusBits[static_cast<std::size_t>(i)] = static_cast<BYTE>(32 + i);
  }
  for (DWORD dwBits = 0; dwBits < 4; ++dwBits) {
    CReaZustand* pState = AddState(*pMatrix);
    pState->m_dwReaStatusExt = dwBits;
    pState->m_dwReaStatusMaskeExt = 3;
  }
  return pMatrix;
}

CReaMa* StringMatrix() {
  auto* pMatrix = new CReaMaString;
  for (const char16_t* pszPattern : {u"AB*", u"C?D*", u"*X", u"E*"}) {
    CReaZustand* pState = AddState(*pMatrix);
    pState->m_dwCheckArt = REA_CHECK_EQUAL;
    pState->m_strReaStringValue = pszPattern;
    pState->m_bWildcards = TRUE;
  }
  return pMatrix;
}

// The variables of a plant on the shared matrix, or each with one maximum limit at 500.
std::vector<CVarMatrixState*> Holders(BenchPlant& plant, BYTE byType, BOOL bShared) {
  std::vector<CVarMatrixState*> holders;
  for (int i = 0; i < kVariables; ++i) {
    CVariableRT& variable = plant.AddVariable(static_cast<DWORD>(i + 1), byType);
    if (bShared) {
      variable.SetRema(kRema);
      variable.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
    } else {
      auto* pLimit = new CVarGrenze(&plant.Projekt(), variable.GetId(), &variable, 0);
      pLimit->SetActive(TRUE);
      pLimit->SetIsMax(TRUE);
      pLimit->SetLimitValue(500);
      variable.AddLimit(pLimit);
    }
    variable.GetMatrixState()->AttachMatrix(&variable);
    holders.push_back(variable.GetMatrixState());
  }
  return holders;
}

// One value through the next holder; each round of the holders takes the next value, so that
// states change.
int Step(const std::vector<CVarMatrixState*>& holders, const std::vector<W>& values, std::size_t nAt) {
  const W& value = values[(nAt + nAt / holders.size()) % values.size()];
  return holders[nAt % holders.size()]->OnValue(value, TRUE) != 0 ? 1 : 0;
}

// Seconds for n values through the holders.
double Run(const std::vector<CVarMatrixState*>& holders, const std::vector<W>& values, benchmark::IterationCount n,
           int& nReported) {
  const auto start = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < n; ++i) nReported += Step(holders, values, static_cast<std::size_t>(i));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MatrixKind(benchmark::State& state, const std::function<CReaMa*()>& make, BYTE byType, std::vector<W> values) {
  double dShared = 0.0;
  int nReported = 0;
  {
    BenchPlant plant("MatrixBench");
    CReaMa* pMatrix = make();
    pMatrix->SetId(kRema);
    plant.Verw().GetReaMap().Insert(pMatrix);
    const std::vector<CVarMatrixState*> holders = Holders(plant, byType, TRUE);
    if (holders.front()->GetMatrix() != pMatrix) {
      state.SkipWithError("the variables are not on the shared matrix");
      return;
    }
    std::size_t nAt = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) nReported += Step(holders, values, nAt++);
    dShared = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double dLimit = 0.0;
  {
    BenchPlant plant("LimitBench");
    const std::vector<CVarMatrixState*> holders = Holders(plant, QV_TYPE_REAL, FALSE);
    std::vector<W> numbers;
    for (double d : {100.0, 600.0, 300.0, 900.0}) numbers.emplace_back(QV_TYPE_REAL, d);
    for (W& value : numbers) value.SetTimeSek(1000);
    dLimit = Run(holders, numbers, state.iterations(), nReported);
  }
  benchmark::DoNotOptimize(nReported);
  const double n = static_cast<double>(state.iterations());
  state.counters["shared_values_per_s"] = n / dShared;
  state.counters["limit_values_per_s"] = n / dLimit;
  state.counters["ratio"] = dShared / dLimit;
}

std::vector<W> Numbers(BYTE byType, std::initializer_list<double> list) {
  std::vector<W> values;
  for (double d : list) {
    values.emplace_back(byType, d);
    values.back().SetTimeSek(1000);
  }
  return values;
}

void BM_NumericMatrix(benchmark::State& state) {
  MatrixKind(state, NumericMatrix, QV_TYPE_REAL, Numbers(QV_TYPE_REAL, {50, 250, 450, 799, 120}));
}

void BM_MultiBitMatrix(benchmark::State& state) {
  MatrixKind(state, MultiBitMatrix, QV_TYPE_UINT, Numbers(QV_TYPE_UINT, {0, 1, 2, 3, 0x8001}));
}

void BM_StringMatrix(benchmark::State& state) {
  std::vector<W> values;
  for (const char16_t* pszText : {u"ABC", u"CXD1", u"12X", u"EVE", u"none"}) {
    values.emplace_back(QV_TYPE_WSTRING, pszText);
    values.back().SetTimeSek(1000);
  }
  MatrixKind(state, StringMatrix, QV_TYPE_WSTRING, values);
}

}  // namespace

BENCHMARK(BM_NumericMatrix)->Iterations(200000);
BENCHMARK(BM_MultiBitMatrix)->Iterations(200000);
BENCHMARK(BM_StringMatrix)->Iterations(200000);
