#include "vynor/App/SharedRoutines.h"

#include <map>
#include <mutex>

#include "platform/ui_gdiobj.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"

namespace {

struct SystemFontNesting {
  DWORD dwCount = 0;
  HGDIOBJ hSaved = nullptr;
};

std::mutex g_nestingLock;
std::map<HDC, SystemFontNesting> g_nesting;

void PutLE(BYTE* p, ULONGLONG value, int nBytes) {
  for (int i = 0; i < nBytes; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

ULONGLONG GetLE(const BYTE* p, int nBytes) {
  ULONGLONG value = 0;
  for (int i = 0; i < nBytes; ++i) value |= static_cast<ULONGLONG>(p[i]) << (8 * i);
  return value;
}

}  // namespace

BOOL SelectSystemFontNested(HDC hDC, BOOL bSelect) {
  std::lock_guard<std::mutex> lock(g_nestingLock);
  if (bSelect) {
    SystemFontNesting& nesting = g_nesting[hDC];
    if (nesting.dwCount == 0)
      if (HGDIOBJ hSystem = GetStockObject(SYSTEM_FONT)) nesting.hSaved = SelectObject(hDC, hSystem);
    ++nesting.dwCount;
    return TRUE;
  }
  auto it = g_nesting.find(hDC);
  if (it == g_nesting.end()) return TRUE;
  if (--it->second.dwCount == 0) {
    if (it->second.hSaved) SelectObject(hDC, it->second.hSaved);
    g_nesting.erase(it);
  }
  return TRUE;
}

BOOL PackHDRecord(BOOL bPack, BYTE* pRecord, HD_ENTRY& entry) {
  if (bPack) {
    PutLE(pRecord, entry.dwFirst, 4);
    for (int i = 0; i < 8; ++i) pRecord[4 + i] = entry.value[i];
    PutLE(pRecord + 12, entry.dwSeconds, 4);
    PutLE(pRecord + 16, entry.wMilliseconds, 2);
    PutLE(pRecord + 18, entry.qwStatus & 0xFFFFFFFF, 4);
    PutLE(pRecord + 22, entry.wLast, 2);
    return TRUE;
  }
  entry.dwFirst = static_cast<DWORD>(GetLE(pRecord, 4));
  for (int i = 0; i < 8; ++i) entry.value[i] = pRecord[4 + i];
  entry.dwSeconds = static_cast<DWORD>(GetLE(pRecord + 12, 4));
  entry.wMilliseconds = static_cast<WORD>(GetLE(pRecord + 16, 2));
  entry.qwStatus = GetLE(pRecord + 18, 4);
  entry.wLast = static_cast<WORD>(GetLE(pRecord + 22, 2));
  return TRUE;
}

CProjektRT* GetHolderProjekt2(const CProjektPtr& link) { return dynamic_cast<CProjektRT*>(link.GetProjekt()); }

CBildView* CreateStandardScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CBildView(pProjekt);
  if (pView->CreateBild(pFrame, header, pFunction)) return pView;
  delete pView;
  return nullptr;
}
