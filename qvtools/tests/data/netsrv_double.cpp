// The tests' network service object: one object per process under NetSrv's class
// identifier; it records advises, sends and switches and keeps the sink of the last advise.
#include <mutex>
#include <utility>

#include "NetSrvDouble.h"
#include "platform/com_module.h"
#include "platform/kernel.h"
#include "platform/oleauto.h"
#include "platform/safearray.h"

namespace {

// Links the COM object, which reports calls through the On... methods, with the test, which reads
// and sets through the interface. Each method takes m_lock, because the two sides may run on
// different threads. Calls into the sink are made after the lock is released: the mutex is not
// recursive, and a sink that called back into the service would block itself.
class CRecord final : public NetSrvDoubleRecord {
 public:
  void Reset() override;
  std::vector<NetSrvAdvise> Advises() override;
  std::vector<NetSrvSent> Sent() override;
  std::vector<NetSrvSwitch> Switches() override;
  int Unadvised() override;
  int Closed() override;
  void SetAdviseResult(HRESULT hr) override;
  void SetSwitchAnswer(const std::u16string& answer) override;
  void SetSwitchDelay(DWORD dwDelay) override;
  HRESULT Deliver(const std::u16string& quelle, const std::u16string& projekt, const std::u16string& ziel,
                  ULONG dwType, const std::vector<BYTE>& data, UCHAR cPrio) override;
  void SetSendResult(HRESULT hr) override;

  // The service object's side.
  HRESULT OnAdvise(const NetSrvAdvise& advise, IUnknown* pSink, ULONG* pdwCookie);
  void OnUnadvise();
  // What SendeDaten answers; a message it refuses is not recorded.
  HRESULT OnSent(NetSrvSent sent);
  std::u16string OnSwitch(const NetSrvSwitch& request);
  void OnClose();

 private:
  std::mutex m_lock;
  std::vector<NetSrvAdvise> m_advises;
  std::vector<NetSrvSent> m_sent;
  std::vector<NetSrvSwitch> m_switches;
  int m_nUnadvised = 0;
  int m_nClosed = 0;
  HRESULT m_hrAdvise = S_OK;
  HRESULT m_hrSend = S_OK;
  // Empty means that SwitchServer hands the request back.
  std::u16string m_switchAnswer;
  DWORD m_dwSwitchDelay = 0;
  // Holds one reference. A successful advise replaces it; OnUnadvise and Reset take it out and
  // release it.
  INetSrv* m_pSink = nullptr;
};

// Separate from the COM object, so the record does not depend on how long that object lives.
CRecord g_record;

// A null pointer, another variant type and a null BSTR all become empty text, so the record does
// not tell them apart from an empty string.
std::u16string Text(const VARIANT* pVar) {
  if (pVar == nullptr || pVar->vt != VT_BSTR || pVar->bstrVal == nullptr) return {};
  return std::u16string(pVar->bstrVal);
}

// Accepts only a byte array held directly in the variant; anything else gives no bytes. The size
// is the upper bound plus one, for arrays that start at index 0: bound 3 means 4 bytes, and an
// empty array has bound -1.
std::vector<BYTE> ArrayBytes(const VARIANT* pVar) {
  std::vector<BYTE> bytes;
  if (pVar == nullptr || pVar->vt != (VT_ARRAY | VT_UI1) || pVar->parray == nullptr) return bytes;
  LONG lUpper = -1;
  SafeArrayGetUBound(pVar->parray, 1, &lUpper);
  void* pData = nullptr;
  if (lUpper >= 0 && SUCCEEDED(SafeArrayAccessData(pVar->parray, &pData))) {
    bytes.assign(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + lUpper + 1);
    SafeArrayUnaccessData(pVar->parray);
  }
  return bytes;
}

// Only unpacks the variants and passes the call to g_record. The IDispatch part answers E_NOTIMPL,
// so callers must use the interface's own methods.
class CNetSrvDouble : public vyn::ComObject<CNetSrvDouble, INetSrv> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  STDMETHODIMP SendeDaten(VARIANT* pvQuellComputer, VARIANT* pvProjektname, VARIANT* pvComputername, ULONG dwType,
                          VARIANT* bvData, UCHAR cPrio) override {
    return g_record.OnSent(
        {Text(pvQuellComputer), Text(pvProjektname), Text(pvComputername), dwType, ArrayBytes(bvData), cPrio});
  }
  STDMETHODIMP AdviseProjekt(VARIANT* pvProjektname, VARIANT* pvComputername, VARIANT* pvServer1, VARIANT* pvServer2,
                             UCHAR bKnotenServer, IUnknown* pUnkSink, ULONG* pdwCookie, UCHAR cTyp) override {
    return g_record.OnAdvise(
        {Text(pvProjektname), Text(pvComputername), Text(pvServer1), Text(pvServer2), bKnotenServer, cTyp}, pUnkSink,
        pdwCookie);
  }
  // The cookie is ignored, since the record keeps a single sink.
  STDMETHODIMP UnadviseProjekt(ULONG) override {
    g_record.OnUnadvise();
    return S_OK;
  }
  STDMETHODIMP ServerClose() override {
    g_record.OnClose();
    return S_OK;
  }
  STDMETHODIMP SwitchServer(VARIANT* pvProjektname, VARIANT* pvServerAktiv) override {
    // pvServerAktiv is both input and output. Its text must be copied before VariantClear frees
    // the caller's string below.
    const std::u16string answer = g_record.OnSwitch({Text(pvProjektname), Text(pvServerAktiv)});
    VariantClear(pvServerAktiv);
    pvServerAktiv->vt = VT_BSTR;
    pvServerAktiv->bstrVal = SysAllocString(answer.c_str());
    return S_OK;
  }
};

vyn::ComModule g_module({
    {&CLSID_NetSrv, &vyn::CreateComObject<CNetSrvDouble>, u"NetSrv Class", nullptr, nullptr, u"Both",
     vyn::ComClass::Singleton},
});

void CRecord::Reset() {
  INetSrv* pSink = nullptr;
  {
    const std::lock_guard lock(m_lock);
    m_advises.clear();
    m_sent.clear();
    m_switches.clear();
    m_nUnadvised = m_nClosed = 0;
    m_hrAdvise = S_OK;
    m_hrSend = S_OK;
    m_switchAnswer.clear();
    m_dwSwitchDelay = 0;
    // Taken out under the lock, so no other thread can find the pointer once its reference is
    // about to go.
    pSink = std::exchange(m_pSink, nullptr);
  }
  // Outside the lock, because the last Release runs the sink's destructor, which may call the
  // service again.
  if (pSink) pSink->Release();
}

// Returns a copy made under the lock, as Sent and Switches do, so the test can go through it while
// further calls arrive.
std::vector<NetSrvAdvise> CRecord::Advises() {
  const std::lock_guard lock(m_lock);
  return m_advises;
}
std::vector<NetSrvSent> CRecord::Sent() {
  const std::lock_guard lock(m_lock);
  return m_sent;
}
std::vector<NetSrvSwitch> CRecord::Switches() {
  const std::lock_guard lock(m_lock);
  return m_switches;
}
int CRecord::Unadvised() {
  const std::lock_guard lock(m_lock);
  return m_nUnadvised;
}
int CRecord::Closed() {
  const std::lock_guard lock(m_lock);
  return m_nClosed;
}
void CRecord::SetAdviseResult(HRESULT hr) {
  const std::lock_guard lock(m_lock);
  m_hrAdvise = hr;
}
void CRecord::SetSendResult(HRESULT hr) {
  const std::lock_guard lock(m_lock);
  m_hrSend = hr;
}
void CRecord::SetSwitchAnswer(const std::u16string& answer) {
  const std::lock_guard lock(m_lock);
  m_switchAnswer = answer;
}
void CRecord::SetSwitchDelay(DWORD dwDelay) {
  const std::lock_guard lock(m_lock);
  m_dwSwitchDelay = dwDelay;
}

// Plays the service's part when a message arrives. It builds the variants, calls the sink on the
// caller's thread and returns the sink's own result.
HRESULT CRecord::Deliver(const std::u16string& quelle, const std::u16string& projekt,
                                    const std::u16string& ziel, ULONG dwType, const std::vector<BYTE>& data,
                                    UCHAR cPrio) {
  INetSrv* pSink = nullptr;
  {
    const std::lock_guard lock(m_lock);
    pSink = m_pSink;
    // The extra reference keeps the sink alive during the call, even if an unadvise or Reset on
    // another thread drops the stored one.
    if (pSink) pSink->AddRef();
  }
  if (pSink == nullptr) return E_FAIL;
  VARIANT vQuelle, vProjekt, vZiel, vData;
  vQuelle.vt = vProjekt.vt = vZiel.vt = VT_BSTR;
  vQuelle.bstrVal = SysAllocString(quelle.c_str());
  vProjekt.bstrVal = SysAllocString(projekt.c_str());
  vZiel.bstrVal = SysAllocString(ziel.c_str());
  vData.vt = VT_ARRAY | VT_UI1;
  vData.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(data.size()));
  void* pBytes = nullptr;
  // An empty message still goes out as a valid array of length 0; only the copying is left out.
  if (!data.empty() && SUCCEEDED(SafeArrayAccessData(vData.parray, &pBytes))) {
    std::copy(data.begin(), data.end(), static_cast<BYTE*>(pBytes));
    SafeArrayUnaccessData(vData.parray);
  }
  const HRESULT hr = pSink->SendeDaten(&vQuelle, &vProjekt, &vZiel, dwType, &vData, cPrio);
  // The strings and the array belong to this method and are freed here, so the sink must have
  // copied whatever it wants to keep.
  VariantClear(&vQuelle);
  VariantClear(&vProjekt);
  VariantClear(&vZiel);
  VariantClear(&vData);
  pSink->Release();
  return hr;
}

// The advise is recorded even when the set result refuses it. The cookie is the number of advises
// so far, so after one refusal the next success gets 2; Reset starts the count again.
HRESULT CRecord::OnAdvise(const NetSrvAdvise& advise, IUnknown* pSink, ULONG* pdwCookie) {
  INetSrv* pNew = nullptr;
  // Gives the reference that m_pSink will hold. With no sink, or one without INetSrv, pNew stays
  // null, and after a successful advise Deliver answers E_FAIL.
  if (pSink) pSink->QueryInterface(IID_INetSrv, reinterpret_cast<void**>(&pNew));
  INetSrv* pOld = nullptr;
  HRESULT hr;
  {
    const std::lock_guard lock(m_lock);
    m_advises.push_back(advise);
    hr = m_hrAdvise;
    if (SUCCEEDED(hr)) {
      // The new reference moves into the member, and clearing pNew keeps the release below from
      // dropping it. After a refusal pNew is still set and is released there, while the earlier
      // sink stays in place.
      pOld = std::exchange(m_pSink, pNew);
      pNew = nullptr;
      *pdwCookie = static_cast<ULONG>(m_advises.size());
    }
  }
  if (pOld) pOld->Release();
  if (pNew) pNew->Release();
  return hr;
}

// Counts the call even when no sink is held.
void CRecord::OnUnadvise() {
  INetSrv* pSink = nullptr;
  {
    const std::lock_guard lock(m_lock);
    ++m_nUnadvised;
    pSink = std::exchange(m_pSink, nullptr);
  }
  if (pSink) pSink->Release();
}

// The decision to record and the returned result come from the same locked read, so a
// SetSendResult in between cannot make them differ.
HRESULT CRecord::OnSent(NetSrvSent sent) {
  const std::lock_guard lock(m_lock);
  if (SUCCEEDED(m_hrSend)) m_sent.push_back(std::move(sent));
  return m_hrSend;
}

// Delay and answer are both fixed when the request arrives; changing them during the wait affects
// only later requests.
std::u16string CRecord::OnSwitch(const NetSrvSwitch& request) {
  DWORD dwDelay;
  std::u16string answer;
  {
    const std::lock_guard lock(m_lock);
    m_switches.push_back(request);
    dwDelay = m_dwSwitchDelay;
    answer = m_switchAnswer.empty() ? request.request : m_switchAnswer;
  }
  // Waits without the lock, so the test can already see the request in Switches while the caller
  // is still blocked.
  if (dwDelay) Sleep(dwDelay);
  return answer;
}

void CRecord::OnClose() {
  const std::lock_guard lock(m_lock);
  ++m_nClosed;
}

}  // namespace

VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, void** p) { return g_module.GetClassObject(c, i, p); }
VYN_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
VYN_COM_EXPORT HRESULT DllRegisterServer() { return g_module.RegisterServer(); }
VYN_COM_EXPORT HRESULT DllUnregisterServer() { return g_module.UnregisterServer(); }
// The record stays the property of this library; the caller must not delete it, nor use it once
// the library is unloaded.
VYN_COM_EXPORT NetSrvDoubleRecord* NetSrvDoubleGetRecord() { return &g_record; }
