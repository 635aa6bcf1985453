#include "vynor/Screens/MonitorZuordnenDlg.h"

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Screens/ScreensTexts.h"

namespace {

// A virtual screen that no monitor entry matched opens on the first real monitor.
constexpr SHORT kFirstMonitor = 256;

int SelectByData(CComboBox& combo, DWORD_PTR data) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetItemData(i) == data) return combo.SetCurSel(i);
  return CB_ERR;
}

DWORD_PTR Data(SHORT n) { return static_cast<DWORD_PTR>(static_cast<WORD>(n)); }

}  // namespace

BEGIN_MESSAGE_MAP(CMonitorZuordnenDlg, CVynDlg)
ON_BN_CLICKED(IDC_MZ_NO_MONITOR, OnNoMonitor)
ON_BN_CLICKED(IDC_MZ_WITH_MONITOR, OnWithMonitor)
ON_CBN_SELCHANGE(IDC_MZ_VIRTUAL_SCREEN, OnVirtualScreenChanged)
END_MESSAGE_MAP()

CMonitorZuordnenDlg::CMonitorZuordnenDlg(CWnd* pParentWnd) : CVynDlg(nullptr, IDD_MONITOR_ZUORDNEN, pParentWnd) {}

CComboBox* CMonitorZuordnenDlg::Combo(int nId) {
  CComboBox& combo = nId == IDC_MZ_VIRTUAL_SCREEN ? m_screens : m_monitors;
  return combo.GetSafeHwnd() != nullptr ? &combo : nullptr;
}

void CMonitorZuordnenDlg::TakeVirtualScreenName() {
  const auto& screens = m_pConfig->m_aVirtualScreens;
  if (m_vs.nIndex >= 0 && static_cast<std::size_t>(m_vs.nIndex) < screens.size())
    SetMonitorName(m_vs.szName, screens[static_cast<std::size_t>(m_vs.nIndex)].szName);
  else
    m_vs.nIndex = -1;
}

BOOL CMonitorZuordnenDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  if (m_pConfig == nullptr) m_pConfig = &GetMonitorAdmin();
  if (m_vs.nIndex == -1 && !m_pConfig->m_aVirtualScreens.empty()) m_vs = m_pConfig->m_aVirtualScreens.front();
  if (GetDlgItem(IDC_MZ_VIRTUAL_SCREEN) != nullptr) m_screens.SubclassDlgItem(IDC_MZ_VIRTUAL_SCREEN, this);
  if (GetDlgItem(IDC_MZ_MONITOR) != nullptr) m_monitors.SubclassDlgItem(IDC_MZ_MONITOR, this);
  CComboBox* pScreens = Combo(IDC_MZ_VIRTUAL_SCREEN);
  CComboBox* pMonitors = Combo(IDC_MZ_MONITOR);
  if (pScreens == nullptr || pMonitors == nullptr) return TRUE;
  for (const VirtualScreenDef& screen : m_pConfig->m_aVirtualScreens)
    pScreens->SetItemData(pScreens->AddString(screen.szName), Data(screen.nIndex));
  SelectByData(*pScreens, Data(m_vs.nIndex));
  TakeVirtualScreenName();
  pScreens->EnableWindow(m_bVirtualScreenEditable);
  for (const MonitorDef& monitor : m_pConfig->m_aMonitors)
    pMonitors->SetItemData(pMonitors->AddString(monitor.szName), Data(monitor.nId));
  const bool bMatched = SelectByData(*pMonitors, Data(m_vs.nMonitor)) != CB_ERR;
  const bool bWithMonitor = m_vs.nMonitor != -1;
  if (bWithMonitor && !bMatched) m_vs.nMonitor = kFirstMonitor;
  CheckRadioButton(IDC_MZ_NO_MONITOR, IDC_MZ_WITH_MONITOR, bWithMonitor ? IDC_MZ_WITH_MONITOR : IDC_MZ_NO_MONITOR);
  pMonitors->EnableWindow(bWithMonitor);
  return TRUE;
}

void CMonitorZuordnenDlg::OnNoMonitor() {
  if (CComboBox* pMonitors = Combo(IDC_MZ_MONITOR)) pMonitors->EnableWindow(FALSE);
}

void CMonitorZuordnenDlg::OnWithMonitor() {
  CComboBox* pMonitors = Combo(IDC_MZ_MONITOR);
  if (pMonitors == nullptr) return;
  pMonitors->EnableWindow(TRUE);
  if (pMonitors->GetCurSel() < 0 && pMonitors->GetCount() > 0) pMonitors->SetCurSel(0);
}

void CMonitorZuordnenDlg::OnVirtualScreenChanged() {
  CComboBox* pScreens = Combo(IDC_MZ_VIRTUAL_SCREEN);
  if (pScreens == nullptr || pScreens->GetCurSel() < 0) return;
  m_vs.nIndex = static_cast<SHORT>(pScreens->GetItemData(pScreens->GetCurSel()));
  TakeVirtualScreenName();
}

void CMonitorZuordnenDlg::OnOK() {
  if (m_vs.nIndex == -1) {
    QV_MessageBox(nullptr, IDS_MZ_CHOOSE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CComboBox* pMonitors = Combo(IDC_MZ_MONITOR);
  if (IsDlgButtonChecked(IDC_MZ_NO_MONITOR) == BST_CHECKED) {
    m_vs.nMonitor = -1;
  } else {
    const int nSel = pMonitors != nullptr ? pMonitors->GetCurSel() : CB_ERR;
    m_vs.nMonitor = nSel >= 0 ? static_cast<SHORT>(pMonitors->GetItemData(nSel)) : kFirstMonitor;
  }
  EndDialog(IDOK);
}
