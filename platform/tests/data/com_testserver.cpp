// An in-process COM server for the COM tests: a counter class with a custom interface, a
// dispatch interface and two event points, a singleton class, and a type library.
#include "com_testserver.h"

#include "platform/com_connection.h"
#include "platform/com_dispatch.h"
#include "platform/com_module.h"

namespace {

class CTestCounter : public vyn::ComObject<CTestCounter, ITestCounter, vyn::DispatchImpl<CTestCounter>,
                                           vyn::ConnectionPointContainerImpl<CTestCounter>> {
 public:
  CTestCounter() {
    AddConnectionPoint(IID_ITestEvents);
    AddConnectionPoint(DIID_DTestEvents);
  }

  static const vyn::DispInterface& DispatchTable();

  STDMETHODIMP Add(LONG delta) override {
    m_value += delta;
    Changed();
    return S_OK;
  }
  STDMETHODIMP GetValue(LONG* value) override {
    if (value == nullptr) return E_POINTER;
    *value = m_value;
    return S_OK;
  }

 private:
  HRESULT DispAdd(vyn::DispCall& call) {
    Add(V_I4(&call.Arg(0)));
    call.Result().vt = VT_I4;
    V_I4(&call.Result()) = m_value;
    return S_OK;
  }
  HRESULT DispValue(vyn::DispCall& call) {
    if (call.Kind() == DISPATCH_PROPERTYPUT) {
      m_value = V_I4(&call.Arg(0));
      Changed();
    } else {
      call.Result().vt = VT_I4;
      V_I4(&call.Result()) = m_value;
    }
    return S_OK;
  }
  HRESULT DispFail(vyn::DispCall& call) { return call.Fail(E_ACCESSDENIED, u"counter is locked"); }

  void Changed() {
    GetConnectionPoint(IID_ITestEvents)->Fire<ITestEvents>([&](ITestEvents* sink) { return sink->Changed(m_value); });
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = m_value;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    GetConnectionPoint(DIID_DTestEvents)->FireInvoke(1, &params);
  }

  LONG m_value = 0;
};

const vyn::DispInterface& CTestCounter::DispatchTable() {
  static const vyn::DispInterface table(
      DIID_DTestCounter, u"DTestCounter",
      {
          {1, u"Add", DISPATCH_METHOD, VT_I4, {{u"delta", VT_I4}}, vyn::DispBind(&CTestCounter::DispAdd)},
          {2,
           u"Value",
           DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT,
           VT_I4,
           {},
           vyn::DispBind(&CTestCounter::DispValue)},
          {3, u"Fail", DISPATCH_METHOD, VT_EMPTY, {}, vyn::DispBind(&CTestCounter::DispFail)},
      });
  return table;
}

const vyn::TypeLibDesc& TestLibrary() {
  static const vyn::TypeLibDesc desc{LIBID_ComTest,
                                     u"ComTestLib",
                                     u"ComTest 1.0 Type Library",
                                     1,
                                     0,
                                     0,
                                     {&CTestCounter::DispatchTable()},
                                     {{&CLSID_TestCounter, u"TestCounter", u"Test Counter", &CTestCounter::DispatchTable()}}};
  return desc;
}

vyn::ComModule g_module({
    {&CLSID_TestCounter, &vyn::CreateComObject<CTestCounter>, u"Test Counter", u"ComTest.Counter.1", u"ComTest.Counter",
     u"Both"},
    {&CLSID_TestSingleton, &vyn::CreateComObject<CTestCounter>, u"Test Singleton", nullptr, nullptr, u"Free",
     vyn::ComClass::Singleton},
});

}  // namespace

VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return g_module.GetClassObject(rclsid, riid, ppv);
}
VYN_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
VYN_COM_EXPORT HRESULT DllRegisterServer() { return g_module.RegisterServer(); }
VYN_COM_EXPORT HRESULT DllUnregisterServer() { return g_module.UnregisterServer(); }
VYN_EXPORT_TYPE_LIBRARY(TestLibrary())
VYN_COM_EXPORT LONG ComTestLiveObjects() { return vyn::ModuleLockCount().load(); }
