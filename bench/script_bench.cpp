// Calls per second from a script loop into a named item's IDispatch, for each engine, beside
// direct C++ Invoke calls of the same member of the same object in the same run: the counters
// give both rates and the ratio script time / C++ time per call.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchRoot.h"
#include "platform/activscp.h"
#include "platform/com_dispatch.h"
#include "platform/com_object.h"
#include "platform/objbase.h"

namespace {

// {5C1F0A10-0000-4000-8000-0000000000B1}
constexpr IID DIID_BenchItem = {0x5C1F0A10, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xB1}};
constexpr DISPID kAdd = 1;
constexpr LONG kCallsPerRun = 1000;  // the n of RunCalls(1000)

// The item's one member: Add(a, b) → a + b.
class BenchItem : public vyn::ComObject<BenchItem, vyn::DispatchImpl<BenchItem>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(
        DIID_BenchItem, u"IBenchItem",
        {{kAdd, u"Add", DISPATCH_METHOD, VT_I4, {{u"a", VT_I4}, {u"b", VT_I4}}, vyn::DispBind(&BenchItem::Add)}});
    return table;
  }

 private:
  HRESULT Add(vyn::DispCall& call) {
    call.Result().vt = VT_I4;
    call.Result().lVal = call.Arg(0).lVal + call.Arg(1).lVal;
    return S_OK;
  }
};

// Gives the engine the item "Item".
class BenchSite : public vyn::ComObject<BenchSite, IActiveScriptSite> {
 public:
  explicit BenchSite(IUnknown* item) : m_item(item) {}
  STDMETHODIMP GetLCID(LCID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetItemInfo(LPCOLESTR, DWORD dwReturnMask, IUnknown** ppiunkItem, ITypeInfo** ppti) override {
    if ((dwReturnMask & SCRIPTINFO_ITYPEINFO) != 0 && ppti != nullptr) *ppti = nullptr;
    if ((dwReturnMask & SCRIPTINFO_IUNKNOWN) == 0 || ppiunkItem == nullptr) return E_INVALIDARG;
    *ppiunkItem = m_item;
    m_item->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
  STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return S_OK; }
  STDMETHODIMP OnScriptError(IActiveScriptError*) override { return S_OK; }
  STDMETHODIMP OnEnterScript() override { return S_OK; }
  STDMETHODIMP OnLeaveScript() override { return S_OK; }

 private:
  IUnknown* m_item;  // held by the benchmark
};

// Seconds for n direct calls of Add through Invoke.
double DirectSeconds(IDispatch* item, benchmark::IterationCount n) {
  LONG sum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (benchmark::IterationCount i = 0; i < n; ++i) {
    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = 1;
    args[1].vt = VT_I4;
    args[1].lVal = static_cast<LONG>(i);
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    item->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    sum += result.lVal;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  benchmark::DoNotOptimize(sum);
  return elapsed.count();
}

// Runs the script's RunCalls(n), which calls Item.Add n times, as often as the library asks.
void ScriptCalls(benchmark::State& state, const CLSID& clsid, LPCOLESTR script) {
  BenchRoot root("vyn-script-bench");
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  auto* item = new BenchItem;
  auto* site = new BenchSite(item->GetUnknown());
  IActiveScript* engine = nullptr;
  IActiveScriptParse* parse = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                              reinterpret_cast<void**>(&engine))) ||
      FAILED(engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parse))) ||
      FAILED(engine->SetScriptSite(site)) || FAILED(parse->InitNew()) ||
      FAILED(engine->AddNamedItem(u"Item", SCRIPTITEM_ISVISIBLE)) ||
      FAILED(parse->ParseScriptText(script, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr)) ||
      FAILED(engine->SetScriptState(SCRIPTSTATE_CONNECTED))) {
    state.SkipWithError("the engine does not start");
  } else {
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      VARIANT result;
      VariantInit(&result);
      failed |= FAILED(parse->ParseScriptText(u"RunCalls(1000)", nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION,
                                             &result, nullptr));
      failed |= VariantChangeType(&result, &result, 0, VT_I4) != S_OK || result.lVal != kCallsPerRun + 1;
      VariantClear(&result);
    }
    const std::chrono::duration<double> scripted = std::chrono::steady_clock::now() - start;
    if (failed) state.SkipWithError("the script's result is wrong");
    const benchmark::IterationCount calls = state.iterations() * kCallsPerRun;
    const double direct = DirectSeconds(item, calls);
    state.counters["script_calls_per_s"] = static_cast<double>(calls) / scripted.count();
    state.counters["cpp_calls_per_s"] = static_cast<double>(calls) / direct;
    state.counters["ratio"] = scripted.count() / direct;
  }
  if (parse != nullptr) parse->Release();
  if (engine != nullptr) {
    engine->Close();
    engine->Release();
  }
  site->Release();
  item->Release();
  CoFreeUnusedLibraries();
  CoUninitialize();
}

void BM_JScriptCalls(benchmark::State& state) {
  ScriptCalls(state, CLSID_JScript,
              u"function RunCalls(n) { var s = 0; for (var i = 1; i <= n; i++) s = Item.Add(i, 1); return s; }");
}

void BM_VBScriptCalls(benchmark::State& state) {
  ScriptCalls(state, CLSID_VBScript,
              u"Function RunCalls(n)\n  Dim i, s\n  For i = 1 To n\n    s = Item.Add(i, 1)\n  Next\n"
              u"  RunCalls = s\nEnd Function");
}

}  // namespace

BENCHMARK(BM_JScriptCalls);
BENCHMARK(BM_VBScriptCalls);
