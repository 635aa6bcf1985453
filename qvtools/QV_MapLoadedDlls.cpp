#include "qvtools/QV_MapLoadedDlls.h"

#include <string>

#include "platform/text.h"

QV_CMapLoadedDlls::~QV_CMapLoadedDlls() {
  for (auto* pPair = PGetFirstAssoc(); pPair != nullptr; pPair = PGetNextAssoc(pPair))
    if (pPair->value) FreeLibrary(pPair->value);
  RemoveAll();
}

FARPROC QV_CMapLoadedDlls::LadeFunktionAusDll(LPCTSTR lpszDll, LPCTSTR lpszFunktion) {
  HMODULE hModule = nullptr;
  if (!Lookup(lpszDll, hModule)) {
    hModule = LoadLibrary(lpszDll);
    if (hModule == nullptr) return nullptr;
  }
  const std::string name = vyn::Utf16ToAnsi(vyn::WideView(lpszFunktion));
  return GetProcAddress(hModule, name.c_str());
}
