// An in-process COM server for the COM tests: a counter class and a singleton class.
#include "com_testserver.h"

#include "platform/com_module.h"

namespace {

class CTestCounter : public vyn::ComObject<CTestCounter, ITestCounter> {
 public:
  STDMETHODIMP Add(LONG delta) override {
    m_value += delta;
    return S_OK;
  }
  STDMETHODIMP GetValue(LONG* value) override {
    if (value == nullptr) return E_POINTER;
    *value = m_value;
    return S_OK;
  }

 private:
  LONG m_value = 0;
};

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
VYN_COM_EXPORT LONG ComTestLiveObjects() { return vyn::ModuleLockCount().load(); }
