// Library names mapped to loaded library handles; the map frees every handle it holds when
// it goes.
#pragma once

#include "platform/framework.h"
#include "platform/kernel_module.h"

class QV_CMapLoadedDlls : public CMap<CString, LPCTSTR, HMODULE, HMODULE> {
 public:
  explicit QV_CMapLoadedDlls(int nBlockSize = 10) : CMap(nBlockSize) {}
  ~QV_CMapLoadedDlls() override;

  // The exported function of the library: the handle held in the map under the library's
  // name, else the library loaded afresh (and not entered in the map). Null when the
  // library cannot be loaded or does not export the function.
  virtual FARPROC LadeFunktionAusDll(LPCTSTR lpszDll, LPCTSTR lpszFunktion);
};
