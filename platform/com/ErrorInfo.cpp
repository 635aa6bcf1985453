// Error information objects and the calling thread's current one.
#include <string>

#include "platform/com_interfaces.h"
#include "platform/com_object.h"
#include "platform/oaidl.h"

namespace {

// Keeps error details as plain strings and numbers behind two interfaces of one object: a creator
// fills it through ICreateErrorInfo, and a reader gets fresh copies through IErrorInfo.
// Separately, each thread has one slot holding a counted reference to its current error.
// SetErrorInfo fills the slot and GetErrorInfo empties it, so an error is read once.
// CreateErrorInfo makes an object but does not put it in the slot.
HRESULT CopyText(const std::u16string& text, BSTR* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A null text becomes an empty string, because constructing std::u16string from a null pointer is
// undefined.
std::u16string TextOf(LPOLESTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

class ErrorInfo : public vyn::ComObject<ErrorInfo, IErrorInfo, ICreateErrorInfo> {
 public:
  STDMETHODIMP GetGUID(GUID* pGUID) override {
    if (pGUID == nullptr) return E_INVALIDARG;
    *pGUID = m_guid;
    return S_OK;
  }
  STDMETHODIMP GetSource(BSTR* pBstrSource) override { return CopyText(m_source, pBstrSource); }
  STDMETHODIMP GetDescription(BSTR* pBstrDescription) override { return CopyText(m_description, pBstrDescription); }
  STDMETHODIMP GetHelpFile(BSTR* pBstrHelpFile) override { return CopyText(m_helpFile, pBstrHelpFile); }
  STDMETHODIMP GetHelpContext(DWORD* pdwHelpContext) override {
    if (pdwHelpContext == nullptr) return E_INVALIDARG;
    *pdwHelpContext = m_helpContext;
    return S_OK;
  }

  STDMETHODIMP SetGUID(REFGUID rguid) override {
    m_guid = rguid;
    return S_OK;
  }
  STDMETHODIMP SetSource(LPOLESTR szSource) override {
    m_source = TextOf(szSource);
    return S_OK;
  }
  STDMETHODIMP SetDescription(LPOLESTR szDescription) override {
    m_description = TextOf(szDescription);
    return S_OK;
  }
  STDMETHODIMP SetHelpFile(LPOLESTR szHelpFile) override {
    m_helpFile = TextOf(szHelpFile);
    return S_OK;
  }
  STDMETHODIMP SetHelpContext(DWORD dwHelpContext) override {
    m_helpContext = dwHelpContext;
    return S_OK;
  }

 private:
  GUID m_guid = GUID_NULL;
  std::u16string m_source;
  std::u16string m_description;
  std::u16string m_helpFile;
  DWORD m_helpContext = 0;
};

// The thread's error information; released when the thread ends.
struct ThreadErrorInfo {
  IErrorInfo* current = nullptr;
  ~ThreadErrorInfo() { vyn::SafeRelease(current); }
};
thread_local ThreadErrorInfo t_errorInfo;

}  // namespace

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  // The new reference is taken before the old one is dropped, so setting the object that is
  // already current cannot destroy it in between.
  if (perrinfo != nullptr) perrinfo->AddRef();
  IErrorInfo* old = t_errorInfo.current;
  t_errorInfo.current = perrinfo;
  vyn::SafeRelease(old);
  return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr || dwReserved != 0) return E_INVALIDARG;
  *pperrinfo = t_errorInfo.current;
  // The slot's reference passes to the caller, so there is no AddRef here; a second call in a row
  // finds the slot empty and returns S_FALSE.
  t_errorInfo.current = nullptr;
  return *pperrinfo != nullptr ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) return E_INVALIDARG;
  ErrorInfo* info = new ErrorInfo;
  *pperrinfo = info;  // the new object's own reference
  return S_OK;
}
