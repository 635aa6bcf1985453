/*
 * Collects open screen views and keeps them marked busy while a caller walks through them. Collect
 * sends this object to the main window, whose handlers can add views through AddView; First starts
 * the walk and Next continues it until null. The holds last until the next Collect, ReleaseAll or
 * destruction.
 */
#include "vynor/vynFunctions/FindOpenScreens.h"

#include "vynor/Screens/BildView.h"

CFindOpenScreens::CFindOpenScreens(LPCWSTR pszName, SHORT nMonitor, CProjekt* pProjekt)
    : m_strName(pszName != nullptr ? pszName : u""), m_nMonitor(nMonitor), m_pProjekt(pProjekt) {}

CFindOpenScreens::~CFindOpenScreens() { ReleaseAll(); }

BOOL CFindOpenScreens::Collect() {
  ReleaseAll();
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr || pMain->GetSafeHwnd() == nullptr) return FALSE;
  return pMain->SendMessage(WM_FIND_OPEN_SCREENS, 0, reinterpret_cast<LPARAM>(this)) != 0;
}

CBildView* CFindOpenScreens::First() {
  m_posNext = m_views.GetHeadPosition();
  return Next();
}

CBildView* CFindOpenScreens::Next() {
  if (m_posNext == nullptr) return nullptr;
  return static_cast<CBildView*>(m_views.GetNext(m_posNext));
}

void CFindOpenScreens::AddView(CBildView* pView) {
  if (pView == nullptr) return;
  // One guard per listed view; ReleaseAll drops list and guards together.
  m_holds.push_back(std::make_unique<CBildViewBusyGuard>(*pView));
  m_views.AddTail(pView);
}

void CFindOpenScreens::ReleaseAll() {
  m_views.RemoveAll();
  m_posNext = nullptr;
  m_holds.clear();
}

// The position belongs to the caller here, so several walks can run side by side.
CBildView* CBildSuchAnfrage::GetErstesBild(POSITION& pos) const {
  pos = m_views.GetHeadPosition();
  return GetNaechstesBild(pos);
}

CBildView* CBildSuchAnfrage::GetNaechstesBild(POSITION& pos) const {
  if (pos == nullptr) return nullptr;
  return static_cast<CBildView*>(m_views.GetNext(pos));
}
