// A property read through IDispatch::Invoke against the direct C++ read of the same value, and
// the same Invoke from a worker thread, which the application's thread switch hands to the
// main thread while the worker waits, against the main thread's own Invoke. The ratios are
// BM_DispatchRead / BM_DirectRead and BM_DispatchReadFromWorker / BM_DispatchRead.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "BenchApp.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

namespace {

constexpr DISPID kValueId = 1;
constexpr int kWorkerCalls = 200;

class CBenchObject : public QV_VBABaseCmdTarget {
 public:
  CBenchObject() { InitAutomation(0, nullptr); }
  LONG GetValue() { return m_nValue; }

 protected:
  DECLARE_DISPATCH_MAP()

 private:
  LONG m_nValue = 42;
};

BEGIN_DISPATCH_MAP(CBenchObject, QV_VBABaseCmdTarget)
DISP_PROPERTY_EX_ID(CBenchObject, "Value", kValueId, GetValue, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

LONG ReadThroughDispatch(IDispatch* pDispatch) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  pDispatch->Invoke(kValueId, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  return result.lVal;
}

void Drain() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

void BM_DirectRead(benchmark::State& state) {
  CBenchObject object;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&object);
    benchmark::DoNotOptimize(object.GetValue());
  }
}
BENCHMARK(BM_DirectRead);

void BM_DispatchRead(benchmark::State& state) {
  CBenchObject object;
  IDispatch* pDispatch = object.GetIDispatch(FALSE);
  for (auto _ : state) benchmark::DoNotOptimize(ReadThroughDispatch(pDispatch));
}
BENCHMARK(BM_DispatchRead);

// Each iteration: a worker makes kWorkerCalls reads while the main thread serves the switch.
void BM_DispatchReadFromWorker(benchmark::State& state) {
  CNoLogServer noLogServer;
  CBenchApp app;
  if (app.GetThreadSwitch() == nullptr) {
    state.SkipWithError("no thread switch");
    return;
  }
  CBenchObject object;
  IDispatch* pDispatch = object.GetIDispatch(FALSE);
  for (auto _ : state) {
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
      for (int i = 0; i < kWorkerCalls; ++i) benchmark::DoNotOptimize(ReadThroughDispatch(pDispatch));
      bDone = true;
    });
    while (!bDone) Drain();
    worker.join();
  }
  state.SetItemsProcessed(state.iterations() * kWorkerCalls);
}
BENCHMARK(BM_DispatchReadFromWorker)->UseRealTime();

}  // namespace
