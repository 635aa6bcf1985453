// The test server used as the runtime uses a plug-in: registered, created, called through its
// custom interface and through IDispatch by name, firing events into sinks of this program
// through connection points, unregistered and unloaded once its objects are gone.
#include <gtest/gtest.h>

#include <vector>

#include "com_test_env.h"
#include "data/com_testserver.h"
#include "platform/com_connection.h"
#include "platform/com_dispatch.h"
#include "platform/kernel_module.h"

namespace {

// Drives a counter object from the plug-in library and checks that a change made by a direct call
// or by a late-bound Invoke reaches both a typed sink and an IDispatch sink. The class is
// registered first so that it can be created; advising a sink then yields the cookie needed to
// disconnect it. The sinks live on the heap, with one reference held by the test and one by the
// connection point while advised. All references have to be dropped before CoFreeUnusedLibraries,
// or the library stays loaded.
constexpr const char16_t* kServer = u"comtestserver.dll";

// Loads the library just for this call and gives its reference back, so registration alone does
// not keep it in memory. A library that cannot be loaded yields CO_E_DLLNOTFOUND, a missing export
// E_FAIL.
HRESULT CallServerExport(const char* name) {
  HMODULE module = LoadLibraryW(kServer);
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  // GetProcAddress knows nothing of the real signature, so the export must take no arguments and
  // return an HRESULT for this cast to hold.
  auto entry = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  const HRESULT hr = entry != nullptr ? entry() : E_FAIL;
  FreeLibrary(module);
  return hr;
}

// Records each value in the order it arrives, so the test can compare the whole history of events.
class EventSink : public vyn::ComObject<EventSink, ITestEvents> {
 public:
  STDMETHODIMP Changed(LONG value) override {
    values.push_back(value);
    return S_OK;
  }
  std::vector<LONG> values;
};

class DispatchSink : public vyn::ComObject<DispatchSink, vyn::DispatchImpl<DispatchSink, DTestEvents>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    // Built once, on the first call. The table ties dispatch id 1 to OnChanged, so an event fired
    // with that id ends up there.
    static const vyn::DispInterface table(
        DIID_DTestEvents, u"DTestEvents",
        {{1, u"Changed", DISPATCH_METHOD, VT_EMPTY, {{u"value", VT_I4}}, vyn::DispBind(&DispatchSink::OnChanged)}});
    return table;
  }
  HRESULT OnChanged(vyn::DispCall& call) {
    // Reads the LONG member directly, which relies on the table declaring this argument as VT_I4;
    // change both together.
    values.push_back(V_I4(&call.Arg(0)));
    return S_OK;
  }
  std::vector<LONG> values;
};

// Advises the sink on the object's point for iid; returns the cookie (0 on failure).
DWORD Advise(IUnknown* object, const IID& iid, IUnknown* sink) {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) return 0;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  if (SUCCEEDED(container->FindConnectionPoint(iid, &point))) {
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    // The connection outlives this pointer: the object keeps its point, and Unadvise looks it up
    // again.
    point->Release();
  }
  container->Release();
  return cookie;
}

// Cookies are numbered per point, so iid must be the one the sink was advised with; the same
// number may belong to another sink elsewhere. The first call that fails decides the result.
HRESULT Unadvise(IUnknown* object, const IID& iid, DWORD cookie) {
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  IConnectionPoint* point = nullptr;
  hr = container->FindConnectionPoint(iid, &point);
  if (SUCCEEDED(hr)) {
    hr = point->Unadvise(cookie);
    point->Release();
  }
  container->Release();
  return hr;
}

class ComPluginTest : public ComTestEnv {};

TEST_F(ComPluginTest, PluginRoundTrip) {
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
  ITestCounter* counter = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                             reinterpret_cast<void**>(&counter)),
            S_OK);

  auto* sink = new EventSink;
  auto* dispatchSink = new DispatchSink;
  const DWORD cookie = Advise(counter, IID_ITestEvents, sink);
  const DWORD dispatchCookie = Advise(counter, DIID_DTestEvents, dispatchSink);
  EXPECT_EQ(cookie, 1u);
  EXPECT_EQ(dispatchCookie, 1u);  // cookies count per point

  // The custom interface.
  EXPECT_EQ(counter->Add(7), S_OK);

  // IDispatch by name.
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  // The odd spelling shows that names are matched without regard to case.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"aDD")};
  DISPID add = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &add), S_OK);
  EXPECT_EQ(add, 1);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocString(u"5");  // converted to the declared VT_I4
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  // The text "5" is converted to the number 5 and added to the 7 already counted, hence 12.
  ASSERT_EQ(dispatch->Invoke(add, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  // Invoke does not take over its arguments, so the string is still the caller's to free.
  VariantClear(&arg);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 12);

  // Property put by name, with the named argument.
  names[0] = const_cast<LPOLESTR>(u"value");
  DISPID value = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &value), S_OK);
  VARIANT newValue;
  VariantInit(&newValue);
  newValue.vt = VT_I2;
  newValue.iVal = 100;
  // A property put passes the new value as a named argument with this reserved id, which is why
  // the parameters below count one argument and one named argument.
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS put{&newValue, &putId, 1, 1};
  ASSERT_EQ(dispatch->Invoke(value, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  LONG current = 0;
  EXPECT_EQ(counter->GetValue(&current), S_OK);
  EXPECT_EQ(current, 100);

  // A failure carried back in EXCEPINFO.
  EXCEPINFO excep{};
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Called by its id, without a name lookup. The method's own error does not come back as the
  // return value: Invoke answers DISP_E_EXCEPTION and puts E_ACCESSDENIED in scode.
  EXPECT_EQ(dispatch->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &excep, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, E_ACCESSDENIED);
  EXPECT_EQ(std::u16string(excep.bstrDescription), u"counter is locked");
  EXPECT_EQ(std::u16string(excep.bstrSource), u"DTestCounter");
  // The strings in EXCEPINFO belong to the caller.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  dispatch->Release();

  // Both sinks saw every change.
  EXPECT_EQ(sink->values, (std::vector<LONG>{7, 12, 100}));
  // The 7 came from the direct Add, the 12 from the invoked one and the 100 from the property put.
  EXPECT_EQ(dispatchSink->values, (std::vector<LONG>{7, 12, 100}));

  // Unadvised sinks hear no more; a second Unadvise of the cookie is refused.
  EXPECT_EQ(Unadvise(counter, IID_ITestEvents, cookie), S_OK);
  EXPECT_EQ(Unadvise(counter, IID_ITestEvents, cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(counter->Add(1), S_OK);
  // The Add above raised the counter from 100 to 101, which only the sink still advised received.
  EXPECT_EQ(sink->values.size(), 3u);
  EXPECT_EQ(dispatchSink->values.back(), 101);

  // The object releases the still advised dispatch sink when it goes.
  EXPECT_EQ(dispatchSink->AddRef(), 3u);  // ours, the point's, this one
  dispatchSink->Release();
  // This is the last reference to the counter. Its end also drops the point's reference to the
  // dispatch sink, so the next Release reaches 0; in the opposite order it would return 1.
  EXPECT_EQ(counter->Release(), 0u);
  EXPECT_EQ(dispatchSink->Release(), 0u);
  EXPECT_EQ(sink->Release(), 0u);

  ASSERT_EQ(CallServerExport("DllUnregisterServer"), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandleW(kServer), nullptr);
}

TEST_F(ComPluginTest, ConnectionPointsAnswerTheirContainerAndEnumerate) {
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
  IConnectionPointContainer* container = nullptr;
  // Asks for the container interface at creation, so container is the only reference to the object
  // at this point.
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IConnectionPointContainer,
                             reinterpret_cast<void**>(&container)),
            S_OK);
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
  // A failed lookup must leave null in the output pointer.
  EXPECT_EQ(point, nullptr);
  ASSERT_EQ(container->FindConnectionPoint(IID_ITestEvents, &point), S_OK);
  IID iid{};
  EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_ITestEvents);
  IConnectionPointContainer* back = nullptr;
  ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back, container);
  back->Release();

  // A sink without the point's interface cannot connect.
  auto* wrongSink = new DispatchSink;
  // Starts at 99 so that the check below proves a refused Advise writes 0.
  DWORD cookie = 99;
  EXPECT_EQ(point->Advise(wrongSink, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  // Reaching 0 here shows that the refused Advise kept no reference to the sink.
  EXPECT_EQ(wrongSink->Release(), 0u);

  auto* first = new EventSink;
  auto* second = new EventSink;
  DWORD cookies[2] = {};
  ASSERT_EQ(point->Advise(first, &cookies[0]), S_OK);
  ASSERT_EQ(point->Advise(second, &cookies[1]), S_OK);
  EXPECT_EQ(cookies[0], 1u);
  EXPECT_EQ(cookies[1], 2u);

  IEnumConnections* connections = nullptr;
  ASSERT_EQ(point->EnumConnections(&connections), S_OK);
  CONNECTDATA data[3] = {};
  ULONG fetched = 0;
  // Three are asked for and two exist, so the answer is S_FALSE and only the first fetched entries
  // are filled.
  EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, 1u);
  EXPECT_EQ(data[1].dwCookie, 2u);
  EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(first));
  // Next hands out each sink with a reference of its own, which the caller has to release.
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
  EXPECT_EQ(connections->Reset(), S_OK);
  EXPECT_EQ(connections->Skip(1), S_OK);
  IEnumConnections* clone = nullptr;
  // The clone takes over the position, not just the list: after Reset and Skip(1) its next entry
  // is the second connection.
  ASSERT_EQ(connections->Clone(&clone), S_OK);
  EXPECT_EQ(clone->Next(1, data, nullptr), S_OK);
  EXPECT_EQ(data[0].dwCookie, 2u);
  data[0].pUnk->Release();
  clone->Release();
  connections->Release();

  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* found[3] = {};
  EXPECT_EQ(points->Next(3, found, &fetched), S_FALSE);
  // One point for ITestEvents and one for DTestEvents.
  EXPECT_EQ(fetched, 2u);
  for (ULONG i = 0; i < fetched; ++i) found[i]->Release();
  points->Release();

  // Gives back the point's reference to first, which lets its Release below return 0.
  EXPECT_EQ(point->Unadvise(cookies[0]), S_OK);
  EXPECT_EQ(point->Unadvise(7), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(first->Release(), 0u);
  point->Release();
  EXPECT_EQ(container->Release(), 0u);
  // Never unadvised: the dying object let go of it, so the test's reference is the last.
  EXPECT_EQ(second->Release(), 0u);
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandleW(kServer), nullptr);
}

}  // namespace
