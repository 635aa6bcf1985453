// The apartment, task memory, the text forms of class identifiers and the ProgID lookups.
#include <cstdlib>
#include <string>

#include "ComInternal.h"
#include "platform/guid.h"
#include "platform/kernel_registry.h"
#include "platform/objbase.h"
#include "platform/wstring.h"

namespace {

// How often the calling thread has entered the apartment.
thread_local int t_apartmentEntries = 0;

LPOLESTR TaskMemString(std::u16string_view text) {
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (out == nullptr) return nullptr;
  text.copy(out, text.size());
  out[text.size()] = u'\0';
  return out;
}

}  // namespace

namespace vyn {

bool InApartment() { return t_apartmentEntries > 0; }

}  // namespace vyn

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD /*dwCoInit*/) {
  if (pvReserved != nullptr) return E_INVALIDARG;
  return t_apartmentEntries++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (t_apartmentEntries > 0) --t_apartmentEntries;
}

HRESULT OleInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
  if (pv != nullptr && cb == 0) {
    std::free(pv);
    return nullptr;
  }
  return std::realloc(pv, cb == 0 ? 1 : cb);
}

void CoTaskMemFree(LPVOID pv) { std::free(pv); }

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (lplpsz == nullptr) return E_INVALIDARG;
  *lplpsz = TaskMemString(vyn::GuidToString(rclsid));
  return *lplpsz != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return StringFromCLSID(rclsid, lplpsz); }

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (lpszProgID == nullptr || lpclsid == nullptr) return E_INVALIDARG;
  std::u16string text;
  if (!vyn::ReadClassesValue(std::u16string(lpszProgID) + u"\\CLSID", text)) return CO_E_CLASSSTRING;
  return SUCCEEDED(CLSIDFromString(text.c_str(), lpclsid)) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (lplpszProgID == nullptr) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  std::u16string text;
  if (!vyn::ReadClassesValue(u"CLSID\\" + vyn::GuidToString(clsid) + u"\\ProgID", text)) return REGDB_E_CLASSNOTREG;
  *lplpszProgID = TaskMemString(text);
  return *lplpszProgID != nullptr ? S_OK : E_OUTOFMEMORY;
}
