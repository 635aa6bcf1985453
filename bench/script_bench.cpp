// Calls per second from a script loop into a named item's IDispatch, for each engine, beside
// direct C++ Invoke calls of the same member of the same object in the same run: the counters
// give both rates and the ratio script time / C++ time per call. The third case runs the script
// on a thread of its own, as a thread-mode task runs on its "Script Thread", and calls a
// runtime object (an automation base-class object), whose calls the application's thread
// switch hands to the main thread while the script waits. A fourth case times calls of a
// VBScript class's method against calls of a plain Function, a fifth the calls of VBScript's
// built-ins on a large text or array against the same calls on a small one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

#include "BenchApp.h"
#include "BenchRoot.h"
#include "platform/activscp.h"
#include "platform/com_dispatch.h"
#include "platform/com_object.h"
#include "platform/objbase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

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

// An engine with the item "Item" and the script, connected; FALSE when it does not start. The
// caller releases what was made.
bool StartEngine(const CLSID& clsid, IActiveScriptSite* site, LPCOLESTR script, IActiveScript*& engine,
                 IActiveScriptParse*& parse) {
  return SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                    reinterpret_cast<void**>(&engine))) &&
         SUCCEEDED(engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parse))) &&
         SUCCEEDED(engine->SetScriptSite(site)) && SUCCEEDED(parse->InitNew()) &&
         SUCCEEDED(engine->AddNamedItem(u"Item", SCRIPTITEM_ISVISIBLE)) &&
         SUCCEEDED(parse->ParseScriptText(script, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr)) &&
         SUCCEEDED(engine->SetScriptState(SCRIPTSTATE_CONNECTED));
}

void StopEngine(IActiveScript* engine, IActiveScriptParse* parse) {
  if (parse != nullptr) parse->Release();
  if (engine == nullptr) return;
  engine->Close();
  engine->Release();
}

// One RunCalls(1000) (or another call of 1000 calls); false when it fails or its result is wrong.
bool RunBatch(IActiveScriptParse* parse, LPCOLESTR call = u"RunCalls(1000)") {
  VARIANT result;
  VariantInit(&result);
  bool ok = SUCCEEDED(
      parse->ParseScriptText(call, nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISEXPRESSION, &result, nullptr));
  ok = ok && VariantChangeType(&result, &result, 0, VT_I4) == S_OK && result.lVal == kCallsPerRun + 1;
  VariantClear(&result);
  return ok;
}

void SetCounters(benchmark::State& state, double scripted, double direct) {
  const auto calls = static_cast<double>(state.iterations() * kCallsPerRun);
  state.counters["script_calls_per_s"] = calls / scripted;
  state.counters["cpp_calls_per_s"] = calls / direct;
  state.counters["ratio"] = scripted / direct;
}

// Runs the script's RunCalls(n), which calls Item.Add n times, as often as the library asks.
void ScriptCalls(benchmark::State& state, const CLSID& clsid, LPCOLESTR script) {
  BenchRoot root("vyn-script-bench");
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  auto* item = new BenchItem;
  auto* site = new BenchSite(item->GetUnknown());
  IActiveScript* engine = nullptr;
  IActiveScriptParse* parse = nullptr;
  if (!StartEngine(clsid, site, script, engine, parse)) {
    state.SkipWithError("the engine does not start");
  } else {
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) failed |= !RunBatch(parse);
    const std::chrono::duration<double> scripted = std::chrono::steady_clock::now() - start;
    if (failed) state.SkipWithError("the script's result is wrong");
    SetCounters(state, scripted.count(), DirectSeconds(item, state.iterations() * kCallsPerRun));
  }
  StopEngine(engine, parse);
  site->Release();
  item->Release();
  CoFreeUnusedLibraries();
  CoUninitialize();
}

// The runtime object's Add(a, b) → a + b.
class CBenchTarget : public QV_VBABaseCmdTarget {
 public:
  CBenchTarget() { InitAutomation(0, nullptr); }

 protected:
  DECLARE_DISPATCH_MAP()
  LONG Add(LONG a, LONG b) { return a + b; }
};

BEGIN_DISPATCH_MAP(CBenchTarget, QV_VBABaseCmdTarget)
DISP_FUNCTION_ID(CBenchTarget, "Add", kAdd, Add, VT_I4, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

// The script's engine on a thread of its own, which runs one RunCalls(1000) per request while
// the main thread serves the calls handed to it.
class CScriptThread {
 public:
  CScriptThread(const CLSID& clsid, IActiveScriptSite* site, LPCOLESTR script)
      : m_thread([this, clsid, site, script] { Run(clsid, site, script); }) {
    while (m_state == kStarting) std::this_thread::yield();
  }
  ~CScriptThread() {
    m_stop = true;
    m_thread.join();
  }
  CScriptThread(const CScriptThread&) = delete;
  CScriptThread& operator=(const CScriptThread&) = delete;

  bool Started() const { return m_state == kRunning; }
  // One batch, the main thread dispatching its messages until it is done.
  bool RunBatch() {
    const int nDone = m_done;
    ++m_requested;
    for (MSG msg; m_done == nDone;)
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    return m_ok;
  }

 private:
  enum State { kStarting, kRunning, kFailed };
  void Run(const CLSID& clsid, IActiveScriptSite* site, LPCOLESTR script) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IActiveScript* engine = nullptr;
    IActiveScriptParse* parse = nullptr;
    m_state = StartEngine(clsid, site, script, engine, parse) ? kRunning : kFailed;
    for (int nServed = 0; m_state == kRunning && !m_stop;) {
      if (m_requested == nServed) {
        std::this_thread::yield();
        continue;
      }
      ++nServed;
      m_ok = m_ok && ::RunBatch(parse);
      ++m_done;
    }
    StopEngine(engine, parse);
    CoUninitialize();
  }

  std::atomic<State> m_state{kStarting};
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_ok{true};
  std::atomic<int> m_requested{0};
  std::atomic<int> m_done{0};
  std::thread m_thread;
};

// The script on its thread calls the runtime object; the direct C++ Invoke of the same object
// runs on the main thread.
void ThreadTaskCalls(benchmark::State& state, const CLSID& clsid, LPCOLESTR script) {
  BenchRoot root("vyn-script-bench");
  CNoLogServer noLogServer;
  CBenchApp app;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  CBenchTarget target;
  auto* site = new BenchSite(target.GetIDispatch(FALSE));
  if (app.GetThreadSwitch() == nullptr) {
    state.SkipWithError("no thread switch");
  } else {
    CScriptThread thread(clsid, site, script);
    if (!thread.Started()) {
      state.SkipWithError("the engine does not start");
    } else {
      bool failed = false;
      const auto start = std::chrono::steady_clock::now();
      for (auto _ : state) failed |= !thread.RunBatch();
      const std::chrono::duration<double> scripted = std::chrono::steady_clock::now() - start;
      if (failed) state.SkipWithError("the script's result is wrong");
      SetCounters(state, scripted.count(), DirectSeconds(target.GetIDispatch(FALSE), state.iterations() * kCallsPerRun));
    }
  }
  site->Release();
  CoFreeUnusedLibraries();
  CoUninitialize();
}

constexpr char16_t kJScriptRunCalls[] =
    u"function RunCalls(n) { var s = 0; for (var i = 1; i <= n; i++) s = Item.Add(i, 1); return s; }";

void BM_JScriptCalls(benchmark::State& state) { ScriptCalls(state, CLSID_JScript, kJScriptRunCalls); }

void BM_VBScriptCalls(benchmark::State& state) {
  ScriptCalls(state, CLSID_VBScript,
              u"Function RunCalls(n)\n  Dim i, s\n  For i = 1 To n\n    s = Item.Add(i, 1)\n  Next\n"
              u"  RunCalls = s\nEnd Function");
}

// The times of two batches of a VBScript script, run in turn in each iteration, and the calls
// each made in all.
struct PairedBatches {
  std::chrono::duration<double> first{0};
  std::chrono::duration<double> second{0};
  double calls = 0;
};

// Runs the batches of the script over the benchmark's iterations; false (the state told why)
// when the engine does not start or a batch fails.
bool TimePairedBatches(benchmark::State& state, const char16_t* script, const char16_t* first, const char16_t* second,
                       PairedBatches& times) {
  BenchRoot root("vyn-script-bench");
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  auto* item = new BenchItem;
  auto* site = new BenchSite(item->GetUnknown());
  IActiveScript* engine = nullptr;
  IActiveScriptParse* parse = nullptr;
  bool ok = StartEngine(CLSID_VBScript, site, script, engine, parse);
  if (!ok) {
    state.SkipWithError("the engine does not start");
  } else {
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      ok &= RunBatch(parse, first);
      auto middle = std::chrono::steady_clock::now();
      ok &= RunBatch(parse, second);
      times.first += middle - start;
      times.second += std::chrono::steady_clock::now() - middle;
    }
    if (!ok) state.SkipWithError("the script's result is wrong");
    times.calls = static_cast<double>(state.iterations() * kCallsPerRun);
  }
  StopEngine(engine, parse);
  site->Release();
  item->Release();
  CoFreeUnusedLibraries();
  CoUninitialize();
  return ok;
}

// Calls of a method of a VBScript class against calls of a plain Function of the same script:
// the counters give both rates and the ratio method time / Function time per call.
void BM_VBScriptClassMethodCalls(benchmark::State& state) {
  constexpr char16_t kScript[] =
      u"Class Adder\n  Public Function Add(a, b)\n    Add = a + b\n  End Function\nEnd Class\n"
      u"Function Add(a, b)\n  Add = a + b\nEnd Function\n"
      u"Function RunMethodCalls(n)\n  Dim i, s, o\n  Set o = New Adder\n  For i = 1 To n\n    s = o.Add(i, 1)\n"
      u"  Next\n  RunMethodCalls = s\nEnd Function\n"
      u"Function RunFunctionCalls(n)\n  Dim i, s\n  For i = 1 To n\n    s = Add(i, 1)\n  Next\n"
      u"  RunFunctionCalls = s\nEnd Function";
  PairedBatches times;
  if (!TimePairedBatches(state, kScript, u"RunMethodCalls(1000)", u"RunFunctionCalls(1000)", times)) return;
  state.counters["method_calls_per_s"] = times.calls / times.first.count();
  state.counters["function_calls_per_s"] = times.calls / times.second.count();
  state.counters["ratio"] = times.first.count() / times.second.count();
}

// Built-in calls of a script, each on a text (t) and an array (a) that it only reads.
constexpr const char16_t* kBuiltinCalls[] = {
    u"Len(t)",         u"Left(t, 1)",        u"Right(t, 1)",        u"Asc(t)",      u"Mid(t, i Mod 40 + 1, 1)",
    u"InStr(t, \"b\")", u"InStrRev(t, \"b\")", u"StrComp(t, \"c\")", u"TypeName(t)", u"IsEmpty(t)",
    u"IsNull(t)",      u"IsArray(t)",        u"VarType(t)",         u"UBound(a)",   u"LBound(a)",
    u"IsArray(a)",     u"VarType(a)",        u"TypeName(a)",        u"IsEmpty(a)",
};

// A script whose RunCalls(n, t, a) makes the call n times, with a text of 40 and one of 400,000
// characters (each "b", then "a"s, then "b") and an array of 1 and one of 400,001 elements.
std::u16string BuiltinScript(const char16_t* call) {
  return u"Dim smallText, largeText, smallArray(0), largeArray(400000)\n"
         u"smallText = \"b\" & String(38, \"a\") & \"b\"\n"
         u"largeText = \"b\" & String(399998, \"a\") & \"b\"\n"
         u"Function RunCalls(n, t, a)\n  Dim i, r\n  For i = 1 To n\n    r = " +
         std::u16string(call) + u"\n  Next\n  RunCalls = n + 1\nEnd Function";
}

// One built-in call (the argument indexes kBuiltinCalls) on the small and on the large text or
// array: the counters give the time per call of each and the ratio large / small.
void BM_VBScriptBuiltinArgumentSize(benchmark::State& state) {
  const char16_t* call = kBuiltinCalls[state.range(0)];
  state.SetLabel(std::string(call, call + std::char_traits<char16_t>::length(call)));
  const std::u16string script = BuiltinScript(call);
  PairedBatches times;
  if (!TimePairedBatches(state, script.c_str(), u"RunCalls(1000, smallText, smallArray)",
                         u"RunCalls(1000, largeText, largeArray)", times))
    return;
  state.counters["small_us_per_call"] = times.first.count() * 1e6 / times.calls;
  state.counters["large_us_per_call"] = times.second.count() * 1e6 / times.calls;
  state.counters["ratio"] = times.second.count() / times.first.count();
}

// A thread-mode JScript task calling a runtime object.
void BM_JScriptThreadTaskCalls(benchmark::State& state) { ThreadTaskCalls(state, CLSID_JScript, kJScriptRunCalls); }

}  // namespace

BENCHMARK(BM_JScriptCalls);
BENCHMARK(BM_VBScriptCalls);
BENCHMARK(BM_VBScriptClassMethodCalls);
BENCHMARK(BM_VBScriptBuiltinArgumentSize)->DenseRange(0, std::size(kBuiltinCalls) - 1);
BENCHMARK(BM_JScriptThreadTaskCalls)->UseRealTime();
