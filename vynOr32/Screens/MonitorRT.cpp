#include "vynor/Screens/MonitorRT.h"

#include <algorithm>

#include "platform/ui_display.h"
#include "vynor/MainFrame/SelectListDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Screens/TemplateList.h"

namespace {

constexpr SHORT ASK_OPERATOR = -1;

template <class T>
void Erase(std::vector<T*>& list, T* pItem) {
  list.erase(std::remove(list.begin(), list.end(), pItem), list.end());
}

}  // namespace

CString StoredFrameName(LPCWSTR pszName) {
  CString name(pszName);
  if (name.Left(1) != u"_") name = u"_" + name;
  return name;
}

CMonitorRT::CMonitorRT(const MonitorDef& def, CMonitorRTMap* pMap)
    : nId(def.nId), m_pMap(pMap), m_rcArea(def.rc), m_strName(def.szName), m_bSelectable(def.bSelectable != 0) {}

CSchablonenWnd* CMonitorRT::FindFrame(LPCWSTR pszFrame) const {
  for (CSchablonenWnd* pFrame : m_frames)
    if (pFrame->GetFrameName() == pszFrame) return pFrame;
  return nullptr;
}

CSchablonenWnd* CMonitorRT::FindBildFrame(LPCWSTR pszBild) const {
  const auto it = m_screens.find(CString(pszBild));
  return it == m_screens.end() ? nullptr : it->second;
}

void CMonitorRT::CloseScreen(LPCWSTR pszBild) {
  if (CSchablonenWnd* pFrame = FindBildFrame(pszBild)) pFrame->DestroyWindow();
}

void CMonitorRT::CloseFrame(LPCWSTR pszFrame) {
  if (CSchablonenWnd* pFrame = FindFrame(pszFrame)) pFrame->DestroyWindow();
}

void CMonitorRT::AddFrame(CSchablonenWnd* pFrame, const CString& strBild) {
  m_frames.push_back(pFrame);
  m_screens[strBild] = pFrame;
}

void CMonitorRT::RemoveFrame(CSchablonenWnd* pFrame) {
  if (m_pMap) m_pMap->ForgetFrame(pFrame);
  Erase(m_frames, pFrame);
  for (auto it = m_screens.begin(); it != m_screens.end();) it = it->second == pFrame ? m_screens.erase(it) : ++it;
}

CBildView* CMonitorRT::FindView(CProjekt* pProjekt, LPCWSTR pszBild) const {
  for (CSchablonenWnd* pFrame : m_frames) {
    CBildView* pView = pFrame->GetView();
    if (!pView || !pView->GetDoc()) continue;
    if (pProjekt && pView->GetProjekt() != pProjekt) continue;
    if (pView->GetDoc()->GetBildName() == pszBild) return pView;
  }
  return nullptr;
}

CSchablonenWnd* CMonitorRT::OpenInMonitor(const CBildDoc& header, CProjekt* pProjekt, QV_CBildumschaltung* pParams,
                                          CFktBase* pFunction, const POINT* pPoint, const RECT* pReference) {
  if (!(header.m_ScreenRecord.wOptions & BILD_OPTION_OLD_FILE)) return nullptr;
  const CString strFrame = RecordText(header.m_ScreenRecord.szFourthName);
  if (CSchablonenWnd* pFrame = FindFrame(strFrame)) {
    Erase(m_frames, pFrame);
    return pFrame->OpenBild(header, this, pProjekt, pParams, pFunction, pPoint, pReference);
  }
  CTemplateList* pList = pProjekt ? pProjekt->GetTemplateList() : nullptr;
  BOOL bGlobal = FALSE;
  CSchablonenPrototyp* pPrototyp = pList ? pList->FindFrame(strFrame, bGlobal) : nullptr;
  if (!pPrototyp) return nullptr;
  return (new CSchablonenWnd(pPrototyp))->OpenBild(header, this, pProjekt, pParams, pFunction, pPoint, pReference);
}

void CMonitorRT::ClampRect(CRect& rect, const CProjekt* pProjekt) const {
  LONG nBottom = m_rcArea.bottom;
  if (pProjekt && pProjekt->IsMenuFlag()) nBottom -= GetSystemMetrics(SM_CYMENU);
  if (rect.right > m_rcArea.right) rect.OffsetRect(m_rcArea.right - rect.right, 0);
  if (rect.bottom > nBottom) rect.OffsetRect(0, nBottom - rect.bottom);
  if (rect.left < m_rcArea.left) rect.OffsetRect(m_rcArea.left - rect.left, 0);
  if (rect.top < m_rcArea.top) rect.OffsetRect(0, m_rcArea.top - rect.top);
}

void CMonitorRTMap::Init(const CMonitorAdmin& admin) {
  m_monitors.clear();
  m_owned.clear();
  m_virtualScreens = admin.m_aVirtualScreens;
  m_choice.m_strChoiceCancelText = admin.m_strChoiceCancelText;
  m_choice.m_bChoiceCancelTextOn = admin.m_bChoiceCancelTextOn;
  m_choice.m_nChoiceTimeout = admin.m_nChoiceTimeout;
  m_choice.m_bChoiceTimeoutOn = admin.m_bChoiceTimeoutOn;
  m_choice.m_nChoiceCancelOption = admin.m_nChoiceCancelOption;
  for (const MonitorDef& def : admin.m_aMonitors) {
    if (def.nSharesWith != -1) continue;
    m_owned.push_back(std::make_unique<CMonitorRT>(def, this));
    m_monitors[def.nId] = m_owned.back().get();
  }
  for (const MonitorDef& def : admin.m_aMonitors) {
    if (def.nSharesWith == -1) continue;
    if (CMonitorRT* pShared = FindById(def.nSharesWith)) m_monitors[def.nId] = pShared;
  }
}

CMonitorRT* CMonitorRTMap::FindById(SHORT nId) const {
  const auto it = m_monitors.find(nId);
  return it == m_monitors.end() ? nullptr : it->second;
}

CMonitorRT* CMonitorRTMap::ById(SHORT nId) const {
  CMonitorRT* pMonitor = FindById(nId);
  return pMonitor ? pMonitor : FindById(MONITOR_ID_BASE);
}

CMonitorRT* CMonitorRTMap::GetMonitor(SHORT n) const {
  if (n < 0) return nullptr;
  if (n >= MONITOR_ID_BASE) return ById(n);
  if (m_virtualScreens.empty()) return ById(MONITOR_ID_BASE);
  const size_t nIndex = static_cast<size_t>(n) < m_virtualScreens.size() ? static_cast<size_t>(n) : 0;
  const SHORT nMonitor = m_virtualScreens[nIndex].nMonitor;
  if (nMonitor == ASK_OPERATOR) return AskOperator();
  // A virtual screen names a monitor by identifier; a smaller number there is no index to
  // follow again (two virtual screens naming each other would never end).
  return ById(nMonitor);
}

// The timed choice list over the main window offers every selectable entry (a sharer under its
// own identifier with the name of the monitor it uses); none when the operator cancels or the
// time runs out. With fewer than two entries there is nothing to choose: the first monitor.
CMonitorRT* CMonitorRTMap::AskOperator() const {
  CSelectListDlg choice(CProjektListe::Get().GetCurrentProjekt(), AfxGetMainWnd());
  int nChoices = 0;
  for (const auto& [nId, pMonitor] : m_monitors) {
    if (!pMonitor->IsSelectable()) continue;
    choice.AddItem(pMonitor->GetName(), nId);
    ++nChoices;
  }
  if (nChoices < 2) return FindById(MONITOR_ID_BASE);
  choice.SetLastItem(m_choice.m_bChoiceCancelTextOn != 0 ? m_choice.m_strChoiceCancelText : CString(), -1,
                     m_choice.m_bChoiceTimeoutOn != 0 ? m_choice.m_nChoiceTimeout : 0,
                     m_choice.m_nChoiceCancelOption != 0);
  const LONG nChosen = choice.GetSelection();
  return nChosen < 0 ? nullptr : FindById(static_cast<SHORT>(nChosen));
}

void CMonitorRTMap::SetVirtualScreenMonitor(DWORD dwValue) {
  const SHORT nIndex = static_cast<SHORT>(LOWORD(dwValue));
  const SHORT nMonitor = static_cast<SHORT>(HIWORD(dwValue));
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_virtualScreens.size()) return;
  if (nMonitor != ASK_OPERATOR && !FindById(nMonitor)) return;
  m_virtualScreens[static_cast<size_t>(nIndex)].nMonitor = nMonitor;
}

CMonitorRTMap& GetMonitorRTMap() {
  static CMonitorRTMap map;
  return map;
}
