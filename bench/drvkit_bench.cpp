// The road of driver values to the runtime: SetValueFromRaw, the update pass, the send queue,
// one block and code 0x5010 into a sink that reads the list back; beside it a plain copy of
// the same WS records. Both report values per second; their ratio is the framework's cost.
// The road's figure comes whole and for the plug-in's side alone, without the sink's reading
// (the runtime's work).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "DrvTestRuntime.h"
#include "TestDriver.h"

namespace {

constexpr DWORD kChannels = 1000;

// The runtime's sink: reads every value list back into its objects, as the runtime does, and
// counts its values.
class ReadingSink : public vyn::ComObject<ReadingSink, vyn::DispatchImpl<ReadingSink, IDriverServer>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(IID_IDriverServer, u"IDriverServer", {});
    return table;
  }
  STDMETHODIMP Exchange(LONG, LONG code, VARIANT* data) override {
    if (code != DRIVER_CODE_VALUE_LIST || data->vt != (VT_ARRAY | VT_UI1)) return S_OK;
    const auto start = std::chrono::steady_clock::now();
    Read(*data);
    m_dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return S_OK;
  }
  std::atomic<size_t> m_nValues{0};
  double m_dSeconds = 0;  // in the sink's reading

 private:
  void Read(VARIANT& data) {
    void* pBytes = nullptr;
    if (FAILED(SafeArrayAccessData(data.parray, &pBytes))) return;
    CMemFile file(static_cast<BYTE*>(pBytes), data.parray->rgsabound[0].cElements);
    QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
    std::unique_ptr<CObject> list(c_funktionSerializeFileInObject(&file, &context));
    SafeArrayUnaccessData(data.parray);
    if (auto* pList = dynamic_cast<SL*>(list.get())) m_nValues += static_cast<size_t>(pList->GetCount());
  }
};

void DriverToSink(benchmark::State& state) {
  drvtest::TestApp app;
  drvtest::TestDriver driver(2, 32);
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  auto advised = std::make_unique<drvtest::AdvisedSinkT<ReadingSink>>(pServer->GetUnknown());
  ReadingSink* pSink = &advised->Sink();
  const DWORD dwCookie = advised->Cookie();
  std::vector<DWORD> offsets(kChannels);
  for (DWORD i = 0; i < kChannels; ++i) offsets[i] = i;
  driver.AdviseWords(dwCookie, offsets);
  driver.UpdateCycle();
  driver.SendCycle(nullptr);
  std::vector<WS*> channels;
  for (DWORD i = 1; i <= kChannels; ++i) channels.push_back(driver.FindChannel(i));
  WORD wValue = 1000;
  pSink->m_dSeconds = 0;
  double dSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ++wValue;
    {
      CSingleLock lock(&driver.ChannelSection(), TRUE);
      for (WS* pValue : channels) driver.SetValueFromRaw(&wValue, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE);
    }
    driver.UpdatePass();
    driver.SendCycle(nullptr);
    dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double nValues = static_cast<double>(state.iterations()) * kChannels;
  state.counters["values_per_second"] = nValues / dSeconds;
  // The plug-in's side alone: the time in the sink's reading taken off.
  state.counters["plugin_values_per_second"] = nValues / (dSeconds - pSink->m_dSeconds);
  if (pSink->m_nValues.load() < nValues) state.SkipWithError("values did not reach the sink");
  advised.reset();
  pServer->Release();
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
