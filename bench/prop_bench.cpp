// Reading a VT_I4 property by name through the property model, against calling its getter
// directly. BM_PropByNameRatio reports how many times slower the access by name is.
#include <benchmark/benchmark.h>

#include <chrono>

#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNumber.h"

namespace {

class CBenchHolder : public CObject, public CPropBase {
 public:
  static CPropStatic m_cStatic;
  LONG m_nValue = 42;

  void GetValue(LONG& nValue, CPropParam*, int&) { nValue = m_nValue; }
  tagPropError SetValue(const LONG& nValue, int) {
    m_nValue = nValue;
    return PROP_OK;
  }
  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    for (DWORD id = 1; id <= 40; ++id) {
      CString strName;
      strName.Format(u"Value%u", id);
      pInfo->AddEntry(
          new CPropEntryVT_I4(&CBenchHolder::GetValue, &CBenchHolder::SetValue, strName, id, PROP_NO_GROUP, 6));
    }
    pInfo->CompleteEntries();
  }
};
CPropStatic CBenchHolder::m_cStatic(u"CBenchHolder");

const CString kName(u"Value17");

LONG Direct(CBenchHolder& holder) {
  LONG nValue = 0;
  int nArg = 1;
  holder.GetValue(nValue, nullptr, nArg);
  return nValue;
}

LONG ByName(CBenchHolder& holder) {
  VARIANT value;
  PropGetByName(&holder, kName, &value);
  return value.lVal;
}

void BM_GetterDirect(benchmark::State& state) {
  CBenchHolder holder;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&holder);
    benchmark::DoNotOptimize(Direct(holder));
  }
}
BENCHMARK(BM_GetterDirect);

void BM_PropGetByName(benchmark::State& state) {
  CBenchHolder holder;
  for (auto _ : state) benchmark::DoNotOptimize(ByName(holder));
}
BENCHMARK(BM_PropGetByName);

// Times both in turn and reports the ratio of their times per call.
void BM_PropByNameRatio(benchmark::State& state) {
  CBenchHolder holder;
  constexpr int kCalls = 10000;
  double dDirect = 0, dByName = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      benchmark::DoNotOptimize(&holder);
      benchmark::DoNotOptimize(Direct(holder));
    }
    auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(ByName(holder));
    auto end = std::chrono::steady_clock::now();
    dDirect += std::chrono::duration<double>(middle - start).count();
    dByName += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = dDirect > 0 ? dByName / dDirect : 0;
}
BENCHMARK(BM_PropByNameRatio)->Iterations(50);

}  // namespace
