#include "vynor/Users/FunctionAuthPage.h"

#include "UserTextLoad.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

using users_detail::LoadText;

namespace {

constexpr int kFunctionColumnWidth = 240;
constexpr int kNumberColumnWidth = 100;
constexpr int kNameEditId = 1;
// Ends a name edit once the message that took its focus is done.
constexpr UINT WM_NAME_EDIT_END = WM_USER + 1;

int Kind(DWORD_PTR data) { return static_cast<int>(data & 0xFFFF); }
int Level(DWORD_PTR data) { return static_cast<int>((data >> 16) & 0xFFFF); }

// A level outside 0 to 127 (from a damaged file) has no name.
CString LevelNameOf(CProjekt* pProjekt, int nLevel) {
  CString name;
  if (pProjekt != nullptr && nLevel >= 0 && nLevel < PROJEKT_USER_GROUP_COUNT) pProjekt->GetUserGroupName(name, nLevel);
  return name;
}

// Whether the action is offered: "Acknowledge alarm" never, the archive and trend editing not
// on a Windows CE project.
bool IsListed(CProjekt* pProjekt, int nKind) {
  if (nKind == USER_ACTION_ACK_OLD) return false;
  const bool bWinCE = pProjekt != nullptr && pProjekt->GetCEFlag() != 0;
  return !(bWinCE && (nKind == 5 || nKind == 8));
}

int ClientWidth(const CListCtrl& list) {
  CRect client;
  list.GetClientRect(&client);
  return client.Width();
}

}  // namespace

// ---- CFunctionAuthPage ----

BEGIN_MESSAGE_MAP(CFunctionAuthPage, CvynOrPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_FUNCTION_LIST, OnItemChanged)
  ON_BN_CLICKED(IDC_USER_FUNCTION_CHANGE, OnChange)
END_MESSAGE_MAP()

CFunctionAuthPage::CFunctionAuthPage(CProjekt* pProjekt, CUserListe* pListe)
    : CvynOrPage(IDD_USER_FUNCTION_AUTH, pProjekt, u"Function authorizations"), m_Projekt(pProjekt), m_pListe(pListe) {}

CString CFunctionAuthPage::LevelName(int nLevel) const { return LevelNameOf(m_Projekt.GetProjekt(), nLevel); }

BOOL CFunctionAuthPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_USER_FUNCTION_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, LoadText(IDS_USER_FUNCTION_COLUMN), LVCFMT_LEFT, kFunctionColumnWidth);
  m_list.InsertColumn(1, LoadText(IDS_USER_FUNCTION_LEVELS), LVCFMT_LEFT, ClientWidth(m_list) - kFunctionColumnWidth);
  CProjekt* pProjekt = m_Projekt.GetProjekt();
  CUserListe* pLevels = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  for (int nKind = 0; nKind < USER_ACTION_KINDS; ++nKind) {
    if (!IsListed(pProjekt, nKind)) continue;
    const int nLevel = pLevels != nullptr ? pLevels->GetActionLevel(nKind) : 0;
    const int nRow = m_list.InsertItem(m_list.GetItemCount(), LoadText(IDS_USER_ACTION_FIRST + nKind));
    m_list.SetItemText(nRow, 1, LevelName(nLevel));
    m_list.SetItemData(nRow, RowData(nKind, nLevel));
  }
  GetDlgItem(IDC_USER_FUNCTION_CHANGE)->EnableWindow(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CFunctionAuthPage::OnItemChanged(NMHDR*, LRESULT* pResult) {
  GetDlgItem(IDC_USER_FUNCTION_CHANGE)->EnableWindow(m_list.GetSelectedCount() > 0);
  *pResult = 0;
}

void CFunctionAuthPage::OnChange() {
  const int nFirst = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (nFirst < 0) return;
  int nLevel = Level(m_list.GetItemData(nFirst));
  CUserSheet sheet(m_Projekt.GetProjekt(), IDS_USER_SELECT_LEVEL, this);
  CAuthLevelPage page(m_Projekt.GetProjekt(), &nLevel);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK || nLevel < 0) return;
  for (int nRow = nFirst; nRow >= 0; nRow = m_list.GetNextItem(nRow, LVNI_SELECTED)) {
    m_list.SetItemData(nRow, RowData(Kind(m_list.GetItemData(nRow)), nLevel));
    m_list.SetItemText(nRow, 1, LevelName(nLevel));
  }
}

void CFunctionAuthPage::OnOK() {
  CProjekt* pProjekt = m_Projekt.GetProjekt();
  if (CUserListe* pLevels = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr) {
    for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
      const DWORD_PTR data = m_list.GetItemData(nRow);
      pLevels->SetActionLevel(Kind(data), Level(data));
    }
    pLevels->Save();
  }
  if (m_pListe != nullptr) m_pListe->ReportUserEvent(12, nullptr, nullptr, nullptr, nullptr);
  CvynOrPage::OnOK();
}

// ---- CNameListCtrl ----

IMPLEMENT_DYNAMIC(CNameListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CNameListCtrl, CListCtrl)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY_REFLECT_EX(LVN_KEYDOWN, OnKeyDownNotify)
  ON_MESSAGE(WM_HSCROLL, OnScroll)
  ON_MESSAGE(WM_VSCROLL, OnScroll)
END_MESSAGE_MAP()

CNameEdit* CNameListCtrl::EditSubLabel(int nRow) {
  if (!EnsureVisible(nRow, TRUE)) return nullptr;
  const int nSelected = GetNextItem(-1, LVNI_SELECTED);
  if (nSelected != nRow) {
    if (nSelected >= 0) SetItemState(nSelected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  m_nEditRow = nRow;
  CRect rect;
  GetSubItemRect(nRow, 1, LVIR_BOUNDS, rect);
  const CString text = GetItemText(nRow, 1);
  auto* pEdit = new CNameEdit(m_Projekt.GetProjekt(), this, nRow, text);
  if (!pEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rect, this, kNameEditId)) {
    delete pEdit;
    return nullptr;
  }
  pEdit->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
  pEdit->SetWindowText(text);
  pEdit->SetSel(0, -1);
  pEdit->ShowWindow(SW_SHOW);
  pEdit->SetFocus();
  return pEdit;
}

int CNameListCtrl::HitTestEx(CPoint point, int* pColumn) const {
  if (pColumn != nullptr) *pColumn = -1;
  if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return -1;
  const int nTop = GetTopIndex();
  const int nEnd = std::min(nTop + GetCountPerPage(), GetItemCount() - 1);
  const int nColumns = GetHeaderCtrl() != nullptr ? GetHeaderCtrl()->GetItemCount() : 0;
  for (int nRow = nTop; nRow <= nEnd; ++nRow) {
    CRect rect;
    GetItemRect(nRow, &rect, LVIR_BOUNDS);
    if (!rect.PtInRect(point)) continue;
    int x = rect.left;
    for (int nColumn = 0; nColumn < nColumns; ++nColumn) {
      const int nWidth = GetColumnWidth(nColumn);
      if (point.x >= x && point.x <= x + nWidth) {
        if (pColumn != nullptr) *pColumn = nColumn;
        return nRow;
      }
      x += nWidth;
    }
  }
  return -1;
}

void CNameListCtrl::CommitName(int nRow, const CString& text) {
  SetItemText(nRow, 1, text);
  if (CProjekt* pProjekt = m_Projekt.GetProjekt())
    pProjekt->SetUserGroupName(static_cast<int>(GetItemData(nRow)), text);
}

void CNameListCtrl::OnLButtonDblClk(UINT nFlags, POINT point) {
  CPoint at(point);
  // A double click without a position happened where the last message was.
  if (at.x == -1 && at.y == -1) {
    const DWORD dwPos = ::GetMessagePos();
    at = CPoint(static_cast<SHORT>(LOWORD(dwPos)), static_cast<SHORT>(HIWORD(dwPos)));
    ScreenToClient(&at);
  }
  int nColumn = -1;
  const int nRow = HitTestEx(at, &nColumn);
  if (nRow >= 0 && nColumn == 0) {
    EditSubLabel(nRow);
    return;
  }
  CListCtrl::OnLButtonDblClk(nFlags, point);
}

void CNameListCtrl::OnLButtonDown(UINT nFlags, POINT point) {
  const int nMarked = GetSelectionMark();
  CListCtrl::OnLButtonDown(nFlags, point);
  int nColumn = -1;
  const int nRow = HitTestEx(CPoint(point), &nColumn);
  if (nRow >= 0 && nColumn > 0 && nRow == nMarked) EditSubLabel(nRow);
}

BOOL CNameListCtrl::OnKeyDownNotify(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pKey = reinterpret_cast<const NMLVKEYDOWN*>(pNotify);
  const int nSelected = GetNextItem(-1, LVNI_SELECTED);
  if (pKey->wVKey != VK_F2 || nSelected < 0) return FALSE;
  EditSubLabel(nSelected);
  *pResult = 1;
  return TRUE;
}

LRESULT CNameListCtrl::OnScroll(WPARAM, LPARAM) {
  if (::GetFocus() != m_hWnd) SetFocus();
  return Default();
}

// ---- CNameEdit ----

BEGIN_MESSAGE_MAP(CNameEdit, CEditKbd)
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_NAME_EDIT_END, OnEndEdit)
END_MESSAGE_MAP()

CNameEdit::CNameEdit(CProjekt* pProjekt, CNameListCtrl* pList, int nRow, const CString& text)
    : CEditKbd(pProjekt, 0), m_Projekt(pProjekt), m_strText(text), m_nRow(nRow), m_pList(pList) {}

// Enter and Escape come to the edit instead of the dialog's buttons.
LRESULT CNameEdit::OnGetDlgCode(WPARAM, LPARAM) { return Default() | DLGC_WANTALLKEYS; }

void CNameEdit::EditOther(int nRow) {
  CNameListCtrl* pList = m_pList;
  pList->SetFocus();
  pList->EditSubLabel(nRow);
}

void CNameEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const int nLast = m_pList->GetItemCount() - 1;
  const bool bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  switch (nChar) {
    case VK_RETURN:
    case VK_ESCAPE:
      m_byCancelled = nChar == VK_ESCAPE ? 1 : 0;
      m_pList->SetFocus();
      return;
    case VK_HOME:
    case VK_END:
      if (!bCtrl) break;
      return EditOther(nChar == VK_HOME ? 0 : nLast);
    case VK_UP:
      if (m_nRow >= 1) EditOther(m_nRow - 1);
      return;
    case VK_DOWN:
      if (m_nRow < nLast) EditOther(m_nRow + 1);
      return;
    default:
      break;
  }
  CEditKbd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CNameEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const int nPage = m_pList->GetCountPerPage();
  if (nChar == VK_PRIOR) return EditOther(std::max(m_nRow - nPage, 0));
  if (nChar == VK_NEXT) return EditOther(std::min(m_nRow + nPage, m_pList->GetItemCount() - 1));
  CEditKbd::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CNameEdit::OnKillFocus(CWnd* pNewWnd) {
  GetWindowText(m_strText);
  CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
  if (!m_strText.IsEmpty() && m_byCancelled == 0 && dynamic_cast<CNameListCtrl*>(pParent) == m_pList &&
      ::IsWindow(m_pList->m_hWnd))
    m_pList->CommitName(m_nRow, m_strText);
  CEditKbd::OnKillFocus();
  CEdit::OnKillFocus(pNewWnd);
  // The window goes once the message that moved the focus is done; the object with it.
  ShowWindow(SW_HIDE);
  PostMessage(WM_NAME_EDIT_END);
}

LRESULT CNameEdit::OnEndEdit(WPARAM, LPARAM) {
  DestroyWindow();
  return 0;
}

void CNameEdit::PostNcDestroy() { delete this; }

// ---- CAuthLevelPage ----

BEGIN_MESSAGE_MAP(CAuthLevelPage, CvynOrPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_LEVELS_LIST, OnItemChanged)
  ON_BN_CLICKED(IDC_USER_LEVELS_RENAME, OnRename)
END_MESSAGE_MAP()

CAuthLevelPage::CAuthLevelPage(CProjekt* pProjekt, int* pLevel)
    : CvynOrPage(IDD_USER_LEVELS, pProjekt, IDS_USER_PROP_LEVEL),
      m_Projekt(pProjekt),
      m_pLevel(pLevel),
      m_nInitialLevel(pLevel != nullptr ? *pLevel : -1),
      m_pList(pLevel != nullptr ? std::make_unique<CListCtrl>() : std::make_unique<CNameListCtrl>(pProjekt)) {}

CAuthLevelPage::~CAuthLevelPage() = default;

BOOL CAuthLevelPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  if (m_pLevel != nullptr) GetDlgItem(IDC_USER_LEVELS_RENAME)->ShowWindow(SW_HIDE);
  CListCtrl& list = *m_pList;
  list.SubclassDlgItem(IDC_USER_LEVELS_LIST, this);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, LoadText(IDS_USER_LEVELS_NUMBER), LVCFMT_LEFT, kNumberColumnWidth);
  list.InsertColumn(1, LoadText(IDS_USER_LEVELS_NAME), LVCFMT_LEFT,
                    ClientWidth(list) - kNumberColumnWidth - ::GetSystemMetrics(SM_CXVSCROLL));
  for (int nLevel = PROJEKT_USER_GROUP_COUNT - 1; nLevel >= 0; --nLevel) {
    CString number;
    number.Format(u"%d", nLevel);
    list.InsertItem(0, number);
    list.SetItemText(0, 1, LevelNameOf(m_Projekt.GetProjekt(), nLevel));
    list.SetItemData(0, static_cast<DWORD_PTR>(nLevel));
  }
  if (m_nInitialLevel >= 0 && m_nInitialLevel < PROJEKT_USER_GROUP_COUNT) {
    list.SetItemState(m_nInitialLevel, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(m_nInitialLevel);
    list.EnsureVisible(m_nInitialLevel, FALSE);
  }
  if (m_pLevel == nullptr) GetDlgItem(IDC_USER_LEVELS_RENAME)->EnableWindow(list.GetSelectedCount() > 0);
  UpdateData(FALSE);
  return TRUE;
}

void CAuthLevelPage::OnItemChanged(NMHDR*, LRESULT* pResult) {
  if (m_pLevel == nullptr) GetDlgItem(IDC_USER_LEVELS_RENAME)->EnableWindow(m_pList->GetSelectedCount() > 0);
  *pResult = 0;
}

void CAuthLevelPage::OnRename() {
  const int nRow = m_pList->GetNextItem(-1, LVNI_SELECTED);
  auto* pNames = dynamic_cast<CNameListCtrl*>(m_pList.get());
  if (nRow >= 0 && pNames != nullptr) pNames->EditSubLabel(nRow);
}

void CAuthLevelPage::OnOK() {
  if (m_pLevel != nullptr) {
    // The marked row counts only while it is selected: nothing selected picks nothing.
    const int nRow = m_pList->GetSelectionMark();
    const bool bPicked = nRow >= 0 && (m_pList->GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    *m_pLevel = bPicked ? static_cast<int>(m_pList->GetItemData(nRow)) : -1;
  }
  CvynOrPage::OnOK();
}
