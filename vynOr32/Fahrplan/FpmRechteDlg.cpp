/*
 * Lets a user edit five right levels of an item and checks them before the dialog closes.
 * ExchangeRights copies the levels from a rights record into m_levels and m_loaded, and later
 * writes changed ones back. In between, DoDataExchange moves m_levels to and from the edits, and
 * OnOK measures changed levels against the active user's masks. The index into kControls,
 * m_levels, m_loaded and the disabled array is the same Level value, so their order has to agree.
 */
#include "vynor/Fahrplan/FpmRechteDlg.h"

#include "FpmLog.h"
#include "platform/afx_cmnctrl.h"
#include "vynor/Fahrplan/FpmPageTexts.h"
#include "vynor/Fahrplan/FpmRights.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/UserListe.h"

namespace {

// Per level in the template's order: its label, edit, spin, caption text and record field.
struct LevelControls {
  int nLabel;
  int nEdit;
  int nSpin;
  UINT nName;
  // A member pointer lets ExchangeRights reach the field of any CBaseRights in a loop over the
  // levels.
  SHORT CBaseRights::*pField;
};

constexpr LevelControls kControls[CFpmRechteDlg::kLevelCount] = {
    {IDC_FPM_LABEL_1, IDC_FPM_FIELD_1, IDC_FPM_SPIN_1, IDS_FPM_RIGHT_DISPLAY, &CBaseRights::DisplayLevel},
    {IDC_FPM_LABEL_2, IDC_FPM_FIELD_2, IDC_FPM_SPIN_2, IDS_FPM_RIGHT_CREATE, &CBaseRights::CreateLevel},
    {IDC_FPM_LABEL_3, IDC_FPM_FIELD_3, IDC_FPM_SPIN_3, IDS_FPM_RIGHT_CHANGE, &CBaseRights::ChangeLevel},
    {IDC_FPM_LABEL_4, IDC_FPM_FIELD_4, IDC_FPM_SPIN_4, IDS_FPM_RIGHT_RENAME, &CBaseRights::RenameLevel},
    {IDC_FPM_LABEL_5, IDC_FPM_FIELD_5, IDC_FPM_SPIN_5, IDS_FPM_RIGHT_DELETE, &CBaseRights::DeleteLevel},
};

// Order of the held check in OnOK. The first failing level is the one reported, so this order
// decides which message appears when several fail.
constexpr CFpmRechteDlg::Level kHeldOrder[] = {CFpmRechteDlg::kCreate, CFpmRechteDlg::kDisplay, CFpmRechteDlg::kChange,
                                               CFpmRechteDlg::kRename, CFpmRechteDlg::kDelete};
constexpr CFpmRechteDlg::Level kZeroOrder[] = {CFpmRechteDlg::kDisplay, CFpmRechteDlg::kChange, CFpmRechteDlg::kRename,
                                               CFpmRechteDlg::kDelete, CFpmRechteDlg::kCreate};

}  // namespace

CFpmRechteDlg::CFpmRechteDlg(CWnd* pParent, CProjekt* pProjekt, DWORD dwItemKind, BOOL bFixed)
    : CVynDlg(pProjekt, IDD_FPM_RIGHTS, pParent), m_pProjekt(pProjekt), m_dwItemKind(dwItemKind), m_bFixed(bFixed) {}

// Loading also fills m_loaded, the state OnOK falls back to. Saving writes just the fields that
// differ and sets m_bChanged for them, so an untouched record stays unmarked.
void CFpmRechteDlg::ExchangeRights(CBaseRights& rights, BOOL bLoad) {
  for (int n = 0; n < kLevelCount; ++n) {
    SHORT& field = rights.*kControls[n].pField;
    if (bLoad) {
      m_levels[n] = m_loaded[n] = field;
    } else if (field != m_levels[n]) {
      field = m_levels[n];
      m_bChanged = TRUE;
    }
  }
}

void CFpmRechteDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  for (int n = 0; n < kLevelCount; ++n) {
    DDX_Text(pDX, kControls[n].nEdit, m_levels[n]);
    // Levels up to 31 fall into the first of the four masks that TestRightBit gets in OnOK.
    DDV_MinMaxShort(pDX, m_levels[n], 0, 31);
  }
}

// Only the low word of the item kind counts, and an unknown kind disables nothing. A fixed item
// loses rename and delete. Otherwise kind 3 loses create and rename, kind 7 loses create alone,
// and kind 2 keeps all five.
std::array<bool, CFpmRechteDlg::kLevelCount> CFpmRechteDlg::DisabledLevels() const {
  std::array<bool, kLevelCount> disabled{};
  const WORD wKind = LOWORD(m_dwItemKind);
  const bool bKnown = wKind == 2 || wKind == 3 || wKind == 4 || (wKind >= 6 && wKind <= 8);
  if (!bKnown) return disabled;
  if (m_bFixed) {
    disabled[kRename] = disabled[kDelete] = true;
  } else if (wKind != 2) {
    disabled[kCreate] = true;
    disabled[kRename] = wKind == 3 || wKind == 4;
  }
  return disabled;
}

BOOL CFpmRechteDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  const std::array<bool, kLevelCount> disabled = DisabledLevels();
  for (int n = 0; n < kLevelCount; ++n) {
    SendDlgItemMessage(kControls[n].nSpin, UDM_SETRANGE32, 0, 31);
    for (int nId : {kControls[n].nLabel, kControls[n].nEdit})
      if (CWnd* pControl = GetDlgItem(nId)) pControl->EnableWindow(!disabled[n]);
  }
  return TRUE;
}

void CFpmRechteDlg::Refuse(UINT nText, Level level, UINT nType) {
  MessageBox(fpm_log::Text(nText), fpm_log::Text(kControls[level].nName), nType);
}

// A refused level leaves the dialog open. The held check runs over the five levels before the zero
// check, so a changed level of 0 meets the second message only if its bit is held.
void CFpmRechteDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const CUserListe* pUsers = m_pProjekt != nullptr ? m_pProjekt->GetUserListe() : nullptr;
  const CUserRightsMasks masks = pUsers != nullptr ? pUsers->GetActiveUserRights() : CUserRightsMasks{};
  for (Level level : kHeldOrder) {
    if (IsLevelChanged(level) && !TestRightBit(masks[0], masks[1], masks[2], masks[3], m_levels[level])) {
      Refuse(IDS_FPM_RIGHTS_NOT_HELD, level, MB_ICONINFORMATION);
      return;
    }
  }
  for (Level level : kZeroOrder) {
    if (IsLevelChanged(level) && m_levels[level] == 0) {
      Refuse(IDS_FPM_RIGHTS_NOT_ZERO, level, MB_ICONEXCLAMATION);
      // Just the refused level returns to its loaded value; the other edits keep what the user
      // typed.
      m_levels[level] = m_loaded[level];
      UpdateData(FALSE);
      return;
    }
  }
  EndDialog(IDOK);
}
