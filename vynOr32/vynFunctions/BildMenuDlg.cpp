/*
 * Fills the menu and action boxes of a dialog and exchanges their choices with the members. The
 * boxes are filled before the base class initialises, so that its data exchange finds entries to
 * select; the enabled state is derived from that selection afterwards. Outside the configuration
 * application the dialog is then rearranged into a plain menu choice, with the action fixed by the
 * caller and shown as the caption.
 */
#include "vynor/vynFunctions/BildMenuDlg.h"

#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/VynMenus/VynMenu.h"
#include "vynor/VynMenus/VynMenuStorage.h"

BEGIN_MESSAGE_MAP(CBildMenuDlg, CVynDlg)
  ON_CBN_SELCHANGE(IDC_BILD_MENU_ACTION, OnActionChanged)
END_MESSAGE_MAP()

namespace {

constexpr int kHideAction = 1;
constexpr int kActions = 4;

// The rectangle is in the dialog's client coordinates, which MoveWindow expects for a child. A
// missing control yields an empty rectangle.
CRect ItemRect(CWnd& dlg, int nId) {
  CRect rect;
  if (CWnd* pItem = dlg.GetDlgItem(nId)) {
    pItem->GetWindowRect(&rect);
    dlg.ScreenToClient(&rect);
  }
  return rect;
}

void MoveItem(CWnd& dlg, int nId, const CRect& rect) {
  if (CWnd* pItem = dlg.GetDlgItem(nId)) pItem->MoveWindow(&rect);
}

}  // namespace

CBildMenuDlg::CBildMenuDlg(CProjekt* pProjekt, CWnd* pParentWnd) : CVynDlg(pProjekt, IDD_BILD_MENU, pParentWnd) {}

void CBildMenuDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_CBString(pDX, IDC_BILD_MENU_NAME, m_strMenuName);
  DDX_CBIndex(pDX, IDC_BILD_MENU_ACTION, m_nAction);
  DDX_Check(pDX, IDC_BILD_MENU_ASK, m_bAsk);
}

BOOL CBildMenuDlg::OnInitDialog() {
  if (CVynMenuStorage* pStorage = m_pProjekt != nullptr ? m_pProjekt->GetMenus() : nullptr) {
    for (INT_PTR n = 0; n < pStorage->GetMenuCount(); ++n) {
      CVynMenu* pMenu = pStorage->GetMenuAt(n);
      if (pMenu != nullptr && pMenu->IsPulldown())
        ::SendDlgItemMessage(m_hWnd, IDC_BILD_MENU_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pMenu->GetName().GetString()));
    }
  }
  // The position of an entry is the action number itself, since DDX_CBIndex exchanges the index;
  // the string IDs must therefore stay consecutive and in action order.
  for (int n = 0; n < kActions; ++n) {
    CString text;
    text.LoadString(IDS_BILD_MENU_ACTION_FIRST + static_cast<UINT>(n));
    ::SendDlgItemMessage(m_hWnd, IDC_BILD_MENU_ACTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  const BOOL bResult = CVynDlg::OnInitDialog();
  OnActionChanged();
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_CONFIGURATION) LayOutForRuntime();
  return bResult;
}

// Without a selection CB_GETCURSEL gives -1, which differs from kHideAction, so both controls stay
// enabled.
void CBildMenuDlg::OnActionChanged() {
  const auto nAction = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_BILD_MENU_ACTION, CB_GETCURSEL, 0, 0));
  for (int nId : {IDC_BILD_MENU_NAME, IDC_BILD_MENU_ASK})
    if (CWnd* pItem = GetDlgItem(nId)) pItem->EnableWindow(nAction != kHideAction);
}

void CBildMenuDlg::LayOutForRuntime() {
  const CRect actionLabel = ItemRect(*this, IDC_BILD_MENU_ACTION_LABEL);
  const CRect actionBox = ItemRect(*this, IDC_BILD_MENU_ACTION);
  const CRect ask = ItemRect(*this, IDC_BILD_MENU_ASK);
  for (int nId : {IDC_BILD_MENU_ACTION, IDC_BILD_MENU_ACTION_LABEL, IDC_BILD_MENU_ASK, IDHELP})
    if (CWnd* pItem = GetDlgItem(nId)) pItem->ShowWindow(SW_HIDE);
  const CRect menuLabel = ItemRect(*this, IDC_BILD_MENU_NAME_LABEL);
  const CRect menuBox = ItemRect(*this, IDC_BILD_MENU_NAME);
  // The menu label and box take over the places of the hidden action controls but keep their own
  // sizes.
  MoveItem(*this, IDC_BILD_MENU_NAME_LABEL, CRect(actionLabel.TopLeft(), menuLabel.Size()));
  MoveItem(*this, IDC_BILD_MENU_NAME, CRect(actionBox.TopLeft(), menuBox.Size()));
  // The buttons below move up and the dialog shrinks by the check box's height.
  for (int nId : {IDOK, IDCANCEL}) {
    CRect rect = ItemRect(*this, nId);
    rect.OffsetRect(0, -ask.Height());
    MoveItem(*this, nId, rect);
  }
  CRect window;
  GetWindowRect(&window);
  // SWP_NOMOVE makes the two zeros irrelevant. With a check box 20 high, a window of 200 becomes
  // 180.
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - ask.Height(), SWP_NOMOVE | SWP_NOZORDER);
  CString caption;
  caption.LoadString(IDS_BILD_MENU_ACTION_FIRST + static_cast<UINT>(m_nAction));
  SetWindowText(caption);
}
