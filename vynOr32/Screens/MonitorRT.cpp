#include "vynor/Screens/MonitorRT.h"

#include "platform/ui_display.h"
#include "vynor/Projekt/Projekt.h"

namespace {

constexpr SHORT ASK_OPERATOR = -1;

}  // namespace

CMonitorRT::CMonitorRT(const MonitorDef& def)
    : nId(def.nId), m_rcArea(def.rc), m_strName(def.szName), m_bSelectable(def.bSelectable != 0) {}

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
  for (const MonitorDef& def : admin.m_aMonitors) {
    if (def.nSharesWith != -1) continue;
    m_owned.push_back(std::make_unique<CMonitorRT>(def));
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

CMonitorRT* CMonitorRTMap::AskOperator() const {
  int nChoices = 0;
  for (const auto& entry : m_monitors) nChoices += entry.second->IsSelectable() ? 1 : 0;
  return nChoices < 2 ? FindById(MONITOR_ID_BASE) : nullptr;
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
