/*
 * Lets the user pick a palette by name and, in the configuration application, whether to ask at
 * runtime. The names come from the dialog's project and then the global project, and must be
 * listed before the base initialises the controls.
 */
#include "vynor/vynFunctions/PaletteSwitchDlg.h"

#include <set>

#include "vynor/MainFrame/QV_Palettes.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

void AddNames(HWND hDlg, CProjekt* pProjekt, std::set<CString>& listed) {
  QV_CPalettes* pPalettes = pProjekt != nullptr ? pProjekt->GetPalettes() : nullptr;
  if (pPalettes == nullptr) return;
  for (INT_PTR n = 0; QV_CPalette* pPalette = pPalettes->GetPaletteAt(n); ++n) {
    // The set is shared by both calls, so a name found in both projects appears once, at its first
    // position.
    if (!listed.insert(pPalette->GetName()).second) continue;
    ::SendDlgItemMessage(hDlg, IDC_PALETTE_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pPalette->GetName().GetString()));
  }
}

}  // namespace

CPaletteSwitchDlg::CPaletteSwitchDlg(CProjekt* pProjekt, const CString& strPaletteName, BOOL bIsDialogRT)
    : CVynDlg(pProjekt, IDD_PALETTE_SWITCH, nullptr), m_strPaletteName(strPaletteName), m_bIsDialogRT(bIsDialogRT) {}

void CPaletteSwitchDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_CBString(pDX, IDC_PALETTE_NAME, m_strPaletteName);
  DDX_Check(pDX, IDC_PALETTE_SHOW_AT_RUNTIME, m_bIsDialogRT);
}

BOOL CPaletteSwitchDlg::OnInitDialog() {
  std::set<CString> listed;
  // The list before the base's data exchange, which selects the name.
  AddNames(m_hWnd, m_pProjekt, listed);
  AddNames(m_hWnd, CProjektListe::Get().GetGlobalProjekt(), listed);
  const BOOL bResult = CVynDlg::OnInitDialog();
  // Outside the configuration the check box is hidden, yet it still takes part in the data
  // exchange and keeps its value.
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_CONFIGURATION)
    if (CWnd* pCheck = GetDlgItem(IDC_PALETTE_SHOW_AT_RUNTIME)) pCheck->ShowWindow(SW_HIDE);
  return bResult;
}
