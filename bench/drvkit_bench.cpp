// The road of driver values to the runtime: SetValueFromRaw, the update pass, the send queue,
// one block and code 0x5010 into a sink that reads the list back; beside it a plain copy of
// the same WS records. Both report values per second; their ratio is the framework's cost.
#include <benchmark/benchmark.h>

#include <atomic>

#include "DrvTestRuntime.h"
#include "TestDriver.h"

namespace {

constexpr DWORD kChannels = 1000;

// The runtime's sink: reads every value list back and counts its values.
class ReadingSink : public vyn::ComObject<ReadingSink, vyn::DispatchImpl<ReadingSink, IDriverServer>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(IID_IDriverServer, u"IDriverServer", {});
    return table;
  }
  STDMETHODIMP Exchange(LONG, LONG code, VARIANT* data) override {
    if (code == DRIVER_CODE_VALUE_LIST) m_nValues += drvtest::ValueList(drvtest::VariantBytes(*data)).size();
    return S_OK;
  }
  std::atomic<size_t> m_nValues{0};
};

void DriverToSink(benchmark::State& state) {
  drvtest::TestApp app;
  drvtest::TestDriver driver(2, 32);
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  auto* pSink = new ReadingSink;
  IConnectionPointContainer* pContainer = nullptr;
  pServer->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer));
  IConnectionPoint* pPoint = nullptr;
  pContainer->FindConnectionPoint(IID_IDriverServer, &pPoint);
  DWORD dwCookie = 0;
  pPoint->Advise(pSink->GetUnknown(), &dwCookie);
  std::vector<DWORD> offsets(kChannels);
  for (DWORD i = 0; i < kChannels; ++i) offsets[i] = i;
  driver.AdviseWords(dwCookie, offsets);
  driver.UpdateCycle();
  driver.SendCycle(nullptr);
  std::vector<WS*> channels;
  for (DWORD i = 1; i <= kChannels; ++i) channels.push_back(driver.FindChannel(i));
  WORD wValue = 1000;
  for (auto _ : state) {
    ++wValue;
    {
      CSingleLock lock(&driver.ChannelSection(), TRUE);
      for (WS* pValue : channels) driver.SetValueFromRaw(&wValue, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE);
    }
    driver.UpdatePass();
    driver.SendCycle(nullptr);
  }
  state.counters["values_per_second"] =
      benchmark::Counter(static_cast<double>(pSink->m_nValues.load()), benchmark::Counter::kIsRate);
  pPoint->Unadvise(dwCookie);
  pPoint->Release();
  pContainer->Release();
  pServer->Release();
  pSink->Release();
  app.SetDriverObject(nullptr, FALSE);
}
BENCHMARK(DriverToSink)->Unit(benchmark::kMillisecond);

void PlainCopy(benchmark::State& state) {
  CAddressInfo address(4, 0, 0, 0, nullptr);
  std::vector<WS> values;
  for (DWORD i = 0; i < kChannels; ++i) values.emplace_back(QV_TYPE_UINT, i + 1, &address, drvtest::kArea, 1.0, 1);
  std::vector<WS> copies(kChannels);
  size_t nCopied = 0;
  for (auto _ : state) {
    for (DWORD i = 0; i < kChannels; ++i) copies[i] = values[i];
    nCopied += kChannels;
    benchmark::DoNotOptimize(copies.data());
  }
  state.counters["values_per_second"] = benchmark::Counter(static_cast<double>(nCopied), benchmark::Counter::kIsRate);
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
