#include "vynor/App/Printing.h"

#include "platform/afx_time.h"
#include "platform/ui_print.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The size of the print dialog's record on the device.
constexpr DWORD kPrintDlgSize = 68;
// The interlocking-checked write of a value.
constexpr WORD kWriteMode = 1;

HDC DefaultPrinter() {
  PRINTDLG pd = {};
  pd.cbStruct = kPrintDlgSize;
  pd.dwFlags = PD_RETURNDEFAULTDC;
  return PrintDlg(&pd) ? pd.hdc : nullptr;
}

CProjektRT* StartProjekt() {
  CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetStartProjekt() : nullptr;
}

// The variable that the project setting of section "systemdrv" names; null when the name is
// empty or no variable has it.
CVariableRT* SettingVariable(CProjektRT& projekt, LPCWSTR pszKey, LPCWSTR pszDefault) {
  CString name;
  projekt.GetProfileString(name, u"systemdrv", pszKey, pszDefault, FALSE);
  if (name.IsEmpty() || projekt.GetVarVerw() == nullptr) return nullptr;
  return dynamic_cast<CVariableRT*>(projekt.GetVarVerw()->FindVariable(name, nullptr, FALSE));
}

}  // namespace

HDC GetDefaultPrinterDC(LPCWSTR, VYN_PRINTRUN*) {
  try {
    return DefaultPrinter();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

HDC GetDefaultPrinterDC(const CStringArray&, int, VYN_PRINTRUN*) { return DefaultPrinter(); }

void InitPrintRun(VYN_PRINTRUN& run) { run = VYN_PRINTRUN(); }

void EndPrintRun(const VYN_PRINTRUN& run) {
  if (run.dwHandOver == 0 || run.dwPrinterBound == 0) return;
  CProjektRT* pProjekt = StartProjekt();
  const COnlinePrinterEntry& printer = GetProjektModules().onlinePrinter;
  if (pProjekt != nullptr && pProjekt->GetOnlinePrinter() != nullptr && printer.pfnSetStatus)
    printer.pfnSetStatus(*pProjekt->GetOnlinePrinter(), run.dwStatus);
}

void CPrintJobSupervisor::SetJobCount(DWORD dwCount) {
  if (!m_bActive) return;
  if (dwCount < m_dwJobCount || dwCount == 1) m_llOldestJob = CTime::GetCurrentTime().GetTime();
  m_dwJobCount = dwCount;
}

BOOL CPrintJobSupervisor::Initialise() {
  CProjektRT* pProjekt = StartProjekt();
  if (pProjekt == nullptr) return FALSE;
  m_pCountVariable = SettingVariable(*pProjekt, u"Printjobs", u"PRINTJOBS");
  m_pAgeVariable = SettingVariable(*pProjekt, u"PrintTimeOut", u"PRINTTIMEOUT");
  m_bInitialised = TRUE;
  if (m_pCountVariable == nullptr && m_pAgeVariable == nullptr) m_bActive = FALSE;
  return TRUE;
}

void CPrintJobSupervisor::OnTimer() {
  if (!m_bActive || (!m_bInitialised && !Initialise()) || !m_bActive) return;
  const LONGLONG llAge = m_dwJobCount != 0 ? CTime::GetCurrentTime().GetTime() - m_llOldestJob : 0;
  if (llAge != m_llPublishedAge) {
    m_llPublishedAge = llAge;
    if (m_pAgeVariable != nullptr)
      CheckVerriegelung(kWriteMode, m_pAgeVariable, static_cast<double>(static_cast<float>(llAge)), nullptr);
  }
  if (m_dwJobCount != m_dwPublishedCount) {
    m_dwPublishedCount = m_dwJobCount;
    if (m_pCountVariable != nullptr)
      CheckVerriegelung(kWriteMode, m_pCountVariable, static_cast<double>(static_cast<float>(m_dwJobCount)), nullptr);
  }
}
