/*
 * Lets the user set up a list's columns: title, width, style, visibility and order. The page owns
 * the CColumnEntry objects, and each row of the column list holds an array of cells pointing to
 * its entry. A cell is edited in a child control that sends LVN_ENDLABELEDIT to the page, which
 * changes the entry and rebuilds the preview. m_strListCode holds the codes of the shown columns
 * in order; it must be set before entries are added, and entries must be added before OnInitDialog
 * makes the rows. On OK the codes are read back from the preview and the entries save themselves.
 */
#include "vynor/Listen/ColumnPage.h"

#include <algorithm>
#include <vector>

#include "platform/ui.h"
#include "qvtools/QV_String.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// The column list's columns: text, alignment, width in pixels.
struct ListColumn {
  UINT nTextId;
  int nFormat;
  int nWidth;
};
constexpr ListColumn kListColumns[] = {{IDS_COLUMN_TYPE, LVCFMT_LEFT, 175},
                                       {IDS_COLUMN_DESCRIPTION, LVCFMT_LEFT, 160},
                                       {IDS_COLUMN_WIDTH, LVCFMT_CENTER, 105},
                                       {IDS_COLUMN_DISPLAY, LVCFMT_LEFT, 80}};
// Indexes into kListColumns that also serve as subitem numbers, so they must follow the order of
// that table. Column 0 holds the name and is not edited.
constexpr int kTitleColumn = 1;
constexpr int kWidthColumn = 2;
constexpr int kStyleColumn = 3;
// Buffer size for a header's text. A longer column name would come back cut, and FindEntryByName
// would not find it.
constexpr int kHeaderText = 256;
// The drop mark's red and the cursors of a drag inside and outside the rows.
constexpr COLORREF kDropMark = RGB(255, 0, 0);
constexpr WORD kArrowCursor = 32512;
constexpr WORD kNoDropCursor = 32648;

CString LanguageText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// A number as the cells take it: the leading decimal digits as an unsigned number in 32 bits,
// so "-5" gives -5, and 0 without leading digits.
LONG CellNumber(const CString& text) {
  const CString trimmed = CString(text).TrimLeft();
  int i = 0;
  const bool bNegative = i < trimmed.GetLength() && trimmed[i] == u'-';
  if (bNegative || (i < trimmed.GetLength() && trimmed[i] == u'+')) ++i;
  // Unsigned, so too many digits wrap around instead of overflowing: "4294967297" gives 1.
  DWORD dwValue = 0;
  for (; i < trimmed.GetLength() && trimmed[i] >= u'0' && trimmed[i] <= u'9'; ++i)
    dwValue = dwValue * 10 + static_cast<DWORD>(trimmed[i] - u'0');
  return static_cast<LONG>(bNegative ? 0u - dwValue : dwValue);
}

// The font of one window given to another.
void TakeFont(CWnd& target, CWnd& source) { target.SendMessage(WM_SETFONT, source.SendMessage(WM_GETFONT), TRUE); }

CString Decimal(LONG nValue) {
  CString text;
  text.Format(u"%d", nValue);
  return text;
}

// The end-of-label-edit notification of a cell to the list's parent.
void SendCellResult(CListCtrl* pList, int nRow, int nColumn, const CString* pText) {
  CWnd* pParent = pList != nullptr ? pList->GetParent() : nullptr;
  if (pParent == nullptr) return;
  // A copy, because pszText needs a writable buffer. It only has to live until SendMessage
  // returns, as the parent handles the notification within that call.
  CString text = pText != nullptr ? *pText : CString();
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = pList->GetSafeHwnd();
  info.hdr.idFrom = static_cast<UINT_PTR>(pList->GetDlgCtrlID());
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = nRow;
  info.item.iSubItem = nColumn;
  // A null text tells the parent that the edit was cancelled; an emptied cell sends an empty
  // string instead.
  info.item.pszText = pText != nullptr ? text.GetBuffer() : nullptr;
  pParent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

// ---- CColumnEntry ----

CColumnEntry::CColumnEntry(CProjekt* pProjekt, UINT nTextId, CString* pTitle, LONG* pWidth, TCHAR code)
    : m_projekt(pProjekt), m_pWidthTarget(pWidth), m_nTextId(nTextId), m_pTitleTarget(pTitle), m_code(code) {
  // The caller's title and width are copied here and written back only by Save, so both variables
  // must live until then.
  if (pTitle != nullptr) m_strTitle = *pTitle;
  m_strInitialTitle = m_strTitle;
  // Without a target the width is -1, which the preview treats like 0 as an automatic width.
  m_nWidth = pWidth != nullptr ? *pWidth : -1;
  m_nInitialWidth = m_nWidth;
}

CColumnEntry::CColumnEntry(CProjekt* pProjekt, UINT nTextId, const CString& section, const CString& titleKey,
                           const CString& widthKey, int nDefaultWidth, TCHAR code)
    : m_projekt(pProjekt),
      m_nTextId(nTextId),
      m_code(code),
      m_strSection(section),
      m_strTitleKey(titleKey),
      m_strWidthKey(widthKey) {
  m_nWidth = nDefaultWidth;
  if (CProjekt* pOwner = m_projekt.GetProjekt()) {
    pOwner->GetProfileString(m_strTitle, section, titleKey, u"", FALSE);
    m_nWidth = pOwner->GetProfileInt(section, widthKey, nDefaultWidth, FALSE);
  }
  // Taken before the name fills an empty title, so that a name put in here counts as a change and
  // Save writes it to the profile.
  m_strInitialTitle = m_strTitle;
  if (m_strTitle.IsEmpty()) m_strTitle = GetName();
  m_nInitialWidth = m_nWidth;
}

// With a target the style comes from the caller's variable and Save writes it back there. Without
// one it comes from the profile under the title key plus "_STYLE", with 1 as the default.
void CColumnEntry::InitStyle(LONG* pStyle) {
  if (pStyle != nullptr) {
    m_pStyleTarget = pStyle;
    m_nStyle = *pStyle;
    return;
  }
  CProjekt* pProjekt = m_projekt.GetProjekt();
  m_nStyle = pProjekt != nullptr ? pProjekt->GetProfileInt(m_strSection, m_strTitleKey + u"_STYLE", 1, FALSE) : 1;
}

CString CColumnEntry::GetName() const { return LanguageText(m_nTextId); }

// Not const, because an empty title is replaced for good by the column's name, and Save then
// stores that name.
const CString& CColumnEntry::GetTitle() {
  if (m_strTitle.IsEmpty()) m_strTitle = GetName();
  return m_strTitle;
}

// Styles other than 0 and 1, such as -1 for a column without a style, give an empty text.
CString CColumnEntry::GetStyleText() const {
  if (m_nStyle == 0) return LanguageText(IDS_COLUMN_STYLE_GRAPHICS);
  if (m_nStyle == 1) return LanguageText(IDS_COLUMN_STYLE_CIRCLE);
  return CString();
}

void CColumnEntry::Save() {
  // One title or width target is enough to make this an entry bound to variables: the values go
  // there, changed or not, and the profile is left alone.
  if (m_pTitleTarget != nullptr || m_pWidthTarget != nullptr) {
    if (m_pTitleTarget != nullptr) *m_pTitleTarget = m_strTitle;
    if (m_pWidthTarget != nullptr) *m_pWidthTarget = m_nWidth;
    if (m_pStyleTarget != nullptr) *m_pStyleTarget = m_nStyle;
    return;
  }
  CProjekt* pProjekt = m_projekt.GetProjekt();
  if (pProjekt == nullptr) return;
  if (QV_CompareNoCase(m_strTitle, m_strInitialTitle) != 0)
    pProjekt->WriteProfileString(m_strSection, m_strTitleKey, m_strTitle, FALSE);
  if (m_nWidth != m_nInitialWidth) pProjekt->WriteProfileInt(m_strSection, m_strWidthKey, m_nWidth, FALSE);
  if (m_nStyle != -1 && m_nStyle != m_nInitialStyle)
    pProjekt->WriteProfileInt(m_strSection, m_strTitleKey + u"_STYLE", m_nStyle, FALSE);
}

// ---- CColumnListCtrl ----

BEGIN_MESSAGE_MAP(CColumnListCtrl, CListCtrl)
ON_MESSAGE(WM_HSCROLL, OnScrollMessage)
ON_MESSAGE(WM_VSCROLL, OnScrollMessage)
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

int CColumnListCtrl::InsertEntryRow(int nRow, const CString& name, CColumnEntry* pEntry) {
  if (nRow < 0) return -1;
  const int nIndex = InsertItem(nRow, name);
  if (nIndex < 0) return -1;
  // The cell array gets its size from the header, so the list's columns must be inserted before
  // the first row.
  const int nColumns = GetHeaderCtrl() != nullptr ? GetHeaderCtrl()->GetItemCount() : 0;
  // The row owns this array through its item data; DeleteEntryRow, OnDestroy and the page's
  // MoveRow free it. The entry it points to belongs to the page.
  auto* pCells = new ColumnCell[static_cast<std::size_t>(std::max(nColumns, 1))];
  for (int i = 0; i < nColumns; ++i) pCells[i] = {pEntry, 1, 0, COLUMN_CELL_TEXT, 1};
  if (nColumns > kStyleColumn) {
    pCells[kStyleColumn].dwEditKind = COLUMN_CELL_LIST;
    // A negative style means that the column has none, so its cell stays empty and cannot be
    // edited.
    if (pEntry->GetStyle() < 0) {
      pCells[kStyleColumn].dwEditable = 0;
      SetItemText(nIndex, kStyleColumn, u"");
    } else {
      SetItemText(nIndex, kStyleColumn, pEntry->GetStyleText());
    }
  }
  SetItemText(nIndex, kTitleColumn, pEntry->GetTitle());
  SetItemText(nIndex, kWidthColumn, Decimal(pEntry->GetWidth()));
  // Must come before SetItemData. The check sends LVN_ITEMCHANGED to the page, which ignores rows
  // without cells; with the cells in place, filling the list would look like a click by the user.
  SetCheck(nIndex, pEntry->IsShown());
  SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pCells));
  return nIndex;
}

void CColumnListCtrl::DeleteEntryRow(int nRow) {
  // Fetched first, because the item data is gone once the row is deleted.
  ColumnCell* pCells = GetCells(nRow);
  DeleteItem(nRow);
  delete[] pCells;
}

// Returns the row under the point and sets nColumn, or returns -1. Outside report view there are
// no subitems, so the column stays 0.
int CColumnListCtrl::HitTestCell(CPoint point, int& nColumn) const {
  nColumn = 0;
  if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return HitTest(point, nullptr);
  // GetCountPerPage counts only rows that fit completely, so the range takes one more for a row
  // cut off at the bottom: top row 5 with 10 per page checks rows 5 to 15.
  const int nLast = std::min(GetTopIndex() + GetCountPerPage(), GetItemCount() - 1);
  const int nColumns = GetHeaderCtrl() != nullptr ? GetHeaderCtrl()->GetItemCount() : 0;
  for (int nRow = GetTopIndex(); nRow <= nLast; ++nRow) {
    CRect bounds;
    if (!GetItemRect(nRow, &bounds, LVIR_BOUNDS) || !bounds.PtInRect(point)) continue;
    // Negative when the list is scrolled to the right, which puts the columns where they are seen:
    // with widths 175 and 160 and a scroll of 50 pixels, column 1 covers x from 125 to 284.
    int nLeft = bounds.left;
    for (int i = 0; i < nColumns; ++i) {
      const int nWidth = GetColumnWidth(i);
      if (point.x >= nLeft && point.x < nLeft + nWidth) {
        nColumn = i;
        return nRow;
      }
      nLeft += nWidth;
    }
  }
  return -1;
}

void CColumnListCtrl::EditSubItem(int nRow, int nColumn) {
  if (!EnsureVisible(nRow, FALSE)) return;
  const int nColumns = GetHeaderCtrl() != nullptr ? GetHeaderCtrl()->GetItemCount() : 0;
  // A column dragged almost shut has no room for an editor.
  if (nColumn >= nColumns || GetColumnWidth(nColumn) < 5) return;
  CRect row;
  GetItemRect(nRow, &row, LVIR_BOUNDS);
  int nOffset = row.left;
  for (int i = 0; i < nColumn; ++i) nOffset += GetColumnWidth(i);
  CRect client;
  GetClientRect(&client);
  // Brings a column that starts outside the window to the left edge. An offset of -50 scrolls by
  // -50 and becomes 0.
  if (nOffset < 0 || nOffset > client.right) {
    const int nShift = nOffset;
    Scroll(CSize(nShift, 0));
    nOffset -= nShift;
  }
  const int nSelected = GetNextItem(-1, LVNI_SELECTED);
  if (nSelected != nRow) {
    if (nSelected >= 0) SetItemState(nSelected, 0, LVIS_SELECTED);
    SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  CRect place(nOffset + 3, row.top, 0, row.bottom - 3);
  place.right = std::min(place.left + GetColumnWidth(nColumn) - 3, static_cast<int>(client.right));
  const ColumnCell* pCells = GetCells(nRow);
  // Checked only after the selection has moved, so a click into a locked cell still selects its
  // row.
  if (pCells == nullptr || pCells[nColumn].dwEnabled == 0 || pCells[nColumn].dwEditable == 0) return;
  if (pCells[nColumn].dwEditKind == COLUMN_CELL_LIST) {
    // No pointer to the editor is kept. It is deleted here only if Create fails; once created it
    // closes itself when it loses the focus.
    auto* pCombo = new CColumnCellCombo(nRow, nColumn);
    CRect dropped = place;
    // A combo box's height includes its drop-down list, so the extra 80 pixels are the room for
    // the choices.
    dropped.bottom += 80;
    if (!pCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, dropped, this, IDC_COLUMN_CELL)) {
      delete pCombo;
      return;
    }
    TakeFont(*pCombo, *this);
    // The order of the strings is the style number, 0 for graphics and 1 for circle, because the
    // combo box sends back the selected index.
    pCombo->AddString(LanguageText(IDS_COLUMN_STYLE_GRAPHICS));
    pCombo->AddString(LanguageText(IDS_COLUMN_STYLE_CIRCLE));
    pCombo->SetCurSel(pCells[nColumn].pEntry->GetStyle());
    pCombo->SetFocus();
    return;
  }
  // The new edit takes the focus in OnCreate, still inside Create. An editor that was open until
  // then loses it there, sends its text and closes.
  auto* pEdit = new CColumnCellEdit(this, nRow, nColumn, GetItemText(nRow, nColumn), GetProjekt());
  if (!pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, place, this, IDC_COLUMN_CELL)) delete pEdit;
}

LRESULT CColumnListCtrl::OnScrollMessage(WPARAM, LPARAM) {
  // Taking the focus ends an open cell editor before the list scrolls away beneath it.
  if (::GetFocus() != GetSafeHwnd()) SetFocus();
  return Default();
}

void CColumnListCtrl::OnLButtonDown(UINT, CPoint point) {
  // The list handles the click first, so selection and check box are up to date before an editor
  // opens.
  Default();
  int nColumn = 0;
  const int nRow = HitTestCell(point, nColumn);
  // Column 0 carries the check box and the fixed name, so a click there opens no editor.
  if (nRow < 0 || nColumn < 1) return;
  m_nEditedRow = nRow;
  EditSubItem(nRow, nColumn);
}

void CColumnListCtrl::OnDestroy() {
  // The cells are freed while the rows still exist, and the item data is set to 0 so that no later
  // call finds a freed array.
  for (int i = 0; i < GetItemCount(); ++i) {
    delete[] GetCells(i);
    SetItemData(i, 0);
  }
  CListCtrl::OnDestroy();
}

// ---- CColumnCellEdit ----

BEGIN_MESSAGE_MAP(CColumnCellEdit, CEditKbd)
ON_WM_KILLFOCUS()
ON_WM_CHAR()
ON_WM_CREATE()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CColumnCellEdit::CColumnCellEdit(CColumnListCtrl* pList, int nRow, int nColumn, const CString& text,
                                 CProjekt* pProjekt)
    : CEditKbd(pProjekt, 8192), m_pList(pList), m_nRow(nRow), m_nColumn(nColumn), m_strInitial(text) {}

BOOL CColumnCellEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    // These keys, and any key pressed with Ctrl, go straight to the edit. Otherwise the dialog
    // would take Enter, Escape and Tab for its own buttons and focus moves.
    if (nKey == VK_RETURN || nKey == VK_DELETE || nKey == VK_ESCAPE || nKey == VK_TAB || nKey == VK_UP ||
        nKey == VK_DOWN || GetKeyState(VK_CONTROL) < 0) {
      ::TranslateMessage(pMsg);
      ::DispatchMessage(pMsg);
      return TRUE;
    }
  }
  return CEditKbd::PreTranslateMessage(pMsg);
}

void CColumnCellEdit::EndEdit() {
  CString text;
  GetWindowText(text);
  SendCellResult(m_pList, m_nRow, m_nColumn, m_bCancelled ? nullptr : &text);
}

int CColumnCellEdit::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  // The list must be valid here, as the edit takes its font so that the text looks the same as in
  // the cell.
  TakeFont(*this, *m_pList);
  SetWindowText(m_strInitial);
  SetFocus();
  SetSel(0, -1);
  return 0;
}

LRESULT CColumnCellEdit::OnGetDlgCode(WPARAM, LPARAM) { return Default() | DLGC_WANTARROWS | DLGC_WANTTAB; }

// EndEdit reads the text from the window, so it has to run before DestroyWindow.
void CColumnCellEdit::OnKillFocus(CWnd*) {
  CEditKbd::OnKillFocus();
  Default();
  EndEdit();
  DestroyWindow();
}

void CColumnCellEdit::MoveTo(int nRow, int nColumn) {
  // A row outside the list is ignored and the editor stays where it is. Otherwise the editor
  // opened by EditSubItem takes the focus, which destroys this window, so callers must return at
  // once without touching it.
  if (nRow < 0 || nRow >= m_pList->GetItemCount()) return;
  m_pList->EditSubItem(nRow, nColumn);
}

void CColumnCellEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  const int nLastRow = m_pList->GetItemCount() - 1;
  const int nLastColumn = (m_pList->GetHeaderCtrl() != nullptr ? m_pList->GetHeaderCtrl()->GetItemCount() : 1) - 1;
  const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
  const int nPage = m_pList->GetCountPerPage();
  switch (nChar) {
    case VK_RETURN:
      // On the last row MoveTo does nothing and this call alone delivers the text. On other rows
      // the loss of focus sends it a second time, with the same result.
      EndEdit();
      MoveTo(m_nRow + 1, m_nColumn);
      return;
    case VK_ESCAPE:
      // Must be set before the focus moves, because SetFocus runs OnKillFocus at once and EndEdit
      // checks the flag there.
      m_bCancelled = TRUE;
      m_pList->SetFocus();
      return;
    case VK_TAB:
      // Steps through the cells and skips column 0. With 3 as the last column, Tab in row 2,
      // column 3 goes to row 3, column 1, and Shift+Tab in row 2, column 1 goes to row 1, column
      // 3.
      if (GetKeyState(VK_SHIFT) < 0) {
        if (m_nColumn > 1) {
          MoveTo(m_nRow, m_nColumn - 1);
        } else if (m_nRow > 0) {
          MoveTo(m_nRow - 1, nLastColumn);
        }
      } else if (m_nColumn < nLastColumn) {
        MoveTo(m_nRow, m_nColumn + 1);
      } else {
        MoveTo(m_nRow + 1, 1);
      }
      return;
    case VK_UP:
      if (m_nRow > 0) MoveTo(m_nRow - 1, m_nColumn);
      return;
    case VK_DOWN:
      MoveTo(m_nRow + 1, m_nColumn);
      return;
    case VK_PRIOR:
      // Clamped to the list's ends: Page Up in row 4 with 10 rows per page goes to row 0.
      MoveTo(std::max(m_nRow - nPage, 0), m_nColumn);
      return;
    case VK_NEXT:
      MoveTo(std::min(m_nRow + nPage, nLastRow), m_nColumn);
      return;
    case VK_HOME:
    case VK_END:
      // Without Ctrl, Home and End move the caret within the text.
      if (bCtrl) {
        MoveTo(nChar == VK_HOME ? 0 : nLastRow, m_nColumn);
        return;
      }
      break;
    default:
      break;
  }
  Default();
}

void CColumnCellEdit::OnChar(UINT nChar, UINT, UINT) {
  // Enter, Escape and Tab did their work as keys.
  if (nChar == u'\r' || nChar == 27 || nChar == u'\t') return;
  Default();
  // Runs after Default, because it measures the text with the new character in it.
  FitText();
}

// Widens the edit to its text, up to the list's right edge, and does not shrink it again.
void CColumnCellEdit::FitText() {
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  // A new device context has the system's font, so the edit's own font must be selected for the
  // measured width to be right.
  const HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
  const int nText = dc.GetTextExtent(text).cx + 6;
  if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
  CRect place;
  GetWindowRect(&place);
  // MoveWindow expects a child's position in the client coordinates of its parent, the list.
  m_pList->ScreenToClient(&place);
  if (nText <= place.Width()) return;
  CRect client;
  m_pList->GetClientRect(&client);
  // With the left edge at 180, 200 pixels needed and the list ending at 320, the right edge
  // becomes 320, not 380.
  place.right = std::min(place.left + nText, static_cast<int>(client.right));
  MoveWindow(&place);
}

// ---- CColumnCellCombo ----

BEGIN_MESSAGE_MAP(CColumnCellCombo, CComboBox)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CColumnCellCombo::EndEdit() {
  // The selected index travels as text, and the page turns it back into a number with CellNumber.
  // Without a selection it is "-1", which arrives as style -1.
  const CString text = Decimal(GetCurSel());
  SendCellResult(static_cast<CListCtrl*>(GetParent()), m_nRow, m_nColumn, &text);
}

// Any loss of focus takes over the choice; unlike the edit, the combo box has no cancel.
void CColumnCellCombo::OnKillFocus(CWnd*) {
  Default();
  EndEdit();
  DestroyWindow();
}

// ---- CColumnPage ----

IMPLEMENT_DYNAMIC(CColumnPage, CvynOrPage)

BEGIN_MESSAGE_MAP(CColumnPage, CvynOrPage)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_COLUMN_LIST, OnEndLabelEdit)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_COLUMN_LIST, OnItemChanged)
ON_NOTIFY(HDN_ENDTRACKW, 0, OnEndTrackPreview)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_BN_CLICKED(IDC_COLUMN_UP, OnMoveUp)
ON_BN_CLICKED(IDC_COLUMN_DOWN, OnMoveDown)
ON_NOTIFY(LVN_BEGINDRAG, IDC_COLUMN_LIST, OnBeginDrag)
END_MESSAGE_MAP()

CColumnPage::CColumnPage(CProjekt* pProjekt, UINT nIDTemplate)
    : CvynOrPage(nIDTemplate, pProjekt, static_cast<LPCTSTR>(nullptr)), m_projekt(pProjekt), m_columnList(pProjekt) {}

CColumnPage::~CColumnPage() {
  // The list holds bare pointers and does not delete them, so the page has to. The cells only
  // refer to these entries.
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;)
    delete static_cast<CColumnEntry*>(m_entries.GetNext(pos));
}

CColumnEntry* CColumnPage::AddEntry(UINT nTextId, CString* pTitle, LONG* pWidth, TCHAR code) {
  auto* pEntry = new CColumnEntry(m_projekt.GetProjekt(), nTextId, pTitle, pWidth, code);
  // Whether the column starts as shown depends on its code being in m_strListCode at this moment.
  pEntry->SetShown(IsEntryInCode(pEntry));
  m_entries.AddTail(pEntry);
  return pEntry;
}

CColumnEntry* CColumnPage::AddEntryFromSettings(UINT nTextId, CString section, CString titleKey, CString widthKey,
                                                int nDefaultWidth, TCHAR code) {
  auto* pEntry = new CColumnEntry(m_projekt.GetProjekt(), nTextId, section, titleKey, widthKey, nDefaultWidth, code);
  pEntry->SetShown(IsEntryInCode(pEntry));
  m_entries.AddTail(pEntry);
  return pEntry;
}

CColumnEntry* CColumnPage::FindEntryByCode(TCHAR code) const {
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
    auto* pEntry = static_cast<CColumnEntry*>(m_entries.GetNext(pos));
    if (pEntry->GetCode() == code) return pEntry;
  }
  return nullptr;
}

// A header in the preview carries nothing but its text, so the name is the way back from a column
// to its entry. Names must differ, as the first match wins.
CColumnEntry* CColumnPage::FindEntryByName(const CString& name) const {
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
    auto* pEntry = static_cast<CColumnEntry*>(m_entries.GetNext(pos));
    if (pEntry->GetName() == name) return pEntry;
  }
  return nullptr;
}

BOOL CColumnPage::IsEntryInCode(const CColumnEntry* pEntry) const { return m_strListCode.Find(pEntry->GetCode()) >= 0; }

void CColumnPage::SetEntryShown(CColumnEntry* pEntry, BOOL bShown, CColumnEntry* pPrevious) {
  // Nothing to do if the code already says so; this also keeps a code from being inserted twice.
  if (IsEntryInCode(pEntry) == (bShown != FALSE)) return;
  if (!bShown) {
    m_strListCode.Remove(pEntry->GetCode());
    return;
  }
  // With "013", showing '2' behind '1' gives "0123". If the previous entry is null or not shown
  // itself, the new code goes to the front.
  const int nPrevious = pPrevious != nullptr ? m_strListCode.Find(pPrevious->GetCode()) : -1;
  if (nPrevious >= 0) {
    m_strListCode.Insert(nPrevious + 1, pEntry->GetCode());
  } else {
    m_strListCode.Insert(0, pEntry->GetCode());
  }
}

int CColumnPage::GetAvgCharWidth() {
  CClientDC dc(&m_preview);
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  return metrics.tmAveCharWidth;
}

// Entries hold widths in average characters while the header works in pixels. The division drops
// the rest: 100 pixels at 7 per character give 14.
int CColumnPage::PixelsToChars(int nPixels) {
  const int nAverage = GetAvgCharWidth();
  return nAverage != 0 ? nPixels / nAverage : 0;
}

void CColumnPage::RefreshPreview() {
  const int nAverage = GetAvgCharWidth();
  // Drawing is off while the columns are exchanged, so the steps in between do not flicker.
  m_preview.SendMessage(WM_SETREDRAW, FALSE);
  for (int i = 0; i < m_strListCode.GetLength(); ++i) {
    CColumnEntry* pEntry = FindEntryByCode(m_strListCode[i]);
    if (pEntry == nullptr) continue;
    // The new columns go in before the old ones and push them to the end, where the loop below
    // deletes them. With 3 old and 2 new columns there are 5 for a moment, then 2.
    m_preview.InsertColumn(i, pEntry->GetName(), LVCFMT_LEFT);
    int nChars = pEntry->GetWidth();
    // A width of 0 or less means automatic and is worked out for this column's code.
    if (nChars <= 0) nChars = GetAutoWidth(pEntry->GetCode());
    if (nChars > 0) m_preview.SetColumnWidth(i, nChars * nAverage);
  }
  CHeaderCtrl* pHeader = m_preview.GetHeaderCtrl();
  while (pHeader != nullptr && pHeader->GetItemCount() > m_strListCode.GetLength())
    m_preview.DeleteColumn(pHeader->GetItemCount() - 1);
  m_preview.SendMessage(WM_SETREDRAW, TRUE);
}

void CColumnPage::BuildCodeFromPreview() {
  m_strListCode.Empty();
  CHeaderCtrl* pHeader = m_preview.GetHeaderCtrl();
  const int nCount = pHeader != nullptr ? pHeader->GetItemCount() : 0;
  std::vector<int> order(static_cast<std::size_t>(std::max(nCount, 1)));
  // The user can drag the preview's headers, so their shown order counts, not their index. Headers
  // A, B, C with the order 2, 0, 1 give the codes of C, A, B.
  if (pHeader == nullptr || !pHeader->GetOrderArray(order.data(), nCount)) return;
  for (int i = 0; i < nCount; ++i) {
    TCHAR szText[kHeaderText] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = szText;
    item.cchTextMax = kHeaderText - 1;
    pHeader->GetItem(order[static_cast<std::size_t>(i)], &item);
    if (const CColumnEntry* pEntry = FindEntryByName(szText)) m_strListCode += pEntry->GetCode();
  }
}

void CColumnPage::SaveEntries() {
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;)
    static_cast<CColumnEntry*>(m_entries.GetNext(pos))->Save();
}

void CColumnPage::UpdateEntryRow(CColumnEntry* pEntry) {
  // The row is looked up by its entry, because rows move and have no fixed relation to the entry
  // list.
  for (int nRow = 0; nRow < m_columnList.GetItemCount(); ++nRow) {
    const ColumnCell* pCells = m_columnList.GetCells(nRow);
    if (pCells == nullptr || pCells->pEntry != pEntry) continue;
    m_columnList.SetItemText(nRow, kTitleColumn, pEntry->GetTitle());
    m_columnList.SetItemText(nRow, kWidthColumn, Decimal(pEntry->GetWidth()));
    m_columnList.SetItemText(nRow, kStyleColumn, pEntry->GetStyleText());
    m_columnList.EnsureVisible(nRow, FALSE);
  }
}

CString CColumnPage::Shown(const CString& text) const {
  CProjekt* pProjekt = m_projekt.GetProjekt();
  if (!IsRuntimeApplication() || pProjekt == nullptr) return text;
  return pProjekt->Translate(u"@" + text);
}

void CColumnPage::DoDataExchange(CDataExchange* pDX) {
  // The controls are attached in this exchange, which the base class's OnInitDialog runs; before
  // that, neither list may be used.
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COLUMN_LIST, m_columnList);
  DDX_Control(pDX, IDC_COLUMN_PREVIEW, m_preview);
}

BOOL CColumnPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_columnList.SetExtendedStyle(m_columnList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  for (int i = 0; i < static_cast<int>(std::size(kListColumns)); ++i)
    m_columnList.InsertColumn(i, Shown(LanguageText(kListColumns[i].nTextId)), kListColumns[i].nFormat,
                              kListColumns[i].nWidth);
  // The entries into row order: those the order names, then the rest as they stand.
  const CString order = m_strFullOrder.IsEmpty() ? m_strListCode : m_strFullOrder;
  // The pointers only change lists here, so no entry is copied or deleted. Entries A, B, C, D with
  // the order "CA" become C, A, B, D.
  CPtrList ordered(10);
  for (int i = 0; i < order.GetLength(); ++i) {
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
      // GetNext moves pos on, so the entry's own position must be kept for RemoveAt.
      const POSITION at = pos;
      auto* pEntry = static_cast<CColumnEntry*>(m_entries.GetNext(pos));
      if (pEntry->GetCode() != order[i]) continue;
      ordered.AddTail(pEntry);
      m_entries.RemoveAt(at);
      break;
    }
  }
  while (!m_entries.IsEmpty()) ordered.AddTail(m_entries.RemoveHead());
  m_entries.AddTail(&ordered);
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
    auto* pEntry = static_cast<CColumnEntry*>(m_entries.GetNext(pos));
    m_columnList.InsertEntryRow(m_columnList.GetItemCount(), Shown(pEntry->GetName()), pEntry);
  }
  RefreshPreview();
  return TRUE;
}

void CColumnPage::OnOK() {
  CvynOrPage::OnOK();
  // Dragging a header in the preview changes no code at that time, so the final order is read
  // here.
  BuildCodeFromPreview();
  SaveEntries();
}

void CColumnPage::OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  const auto* pInfo = reinterpret_cast<const NMLVDISPINFO*>(pNotify);
  const int nRow = pInfo->item.iItem, nColumn = pInfo->item.iSubItem;
  // The notification carries a row number that may no longer exist, so it is checked before the
  // cells are fetched.
  const ColumnCell* pCells = nRow >= 0 && nRow < m_columnList.GetItemCount() ? m_columnList.GetCells(nRow) : nullptr;
  const int nColumns = m_columnList.GetHeaderCtrl()->GetItemCount();
  // A cancelled edit has a null text and leaves the entry alone.
  if (pInfo->item.pszText != nullptr && pCells != nullptr && nColumn >= 0 && nColumn < nColumns &&
      pCells[nColumn].pEntry != nullptr) {
    CColumnEntry* pEntry = pCells[nColumn].pEntry;
    const CString text = pInfo->item.pszText;
    if (nColumn == kTitleColumn) {
      pEntry->SetTitle(text);
      m_columnList.SetItemText(nRow, nColumn, text);
    } else if (nColumn == kWidthColumn) {
      pEntry->SetWidth(CellNumber(text));
      m_columnList.SetItemText(nRow, nColumn, text);
    } else if (nColumn == kStyleColumn) {
      pEntry->SetStyle(CellNumber(text));
      m_columnList.SetItemText(nRow, nColumn, pEntry->GetStyleText());
    }
  }
  RefreshPreview();
}

void CColumnPage::OnItemChanged(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  const auto* pView = reinterpret_cast<const NMLISTVIEW*>(pNotify);
  if (pView->uOldState == 0 && pView->uNewState == 0) return;
  // The state image number sits above bit 12: 1 is unchecked, 2 checked, 0 no image. So 0x2000
  // gives 1, while 0x1000 and 0 both give 0.
  const auto checkOf = [](UINT nState) { return std::max(static_cast<int>((nState & LVIS_STATEIMAGEMASK) >> 12) - 1, 0); };
  const int nOld = checkOf(pView->uOldState), nNew = checkOf(pView->uNewState);
  const ColumnCell* pCells = m_columnList.GetCells(pView->iItem);
  // Drops changes of selection or focus, and rows still being inserted, which have no cells yet.
  if (nOld == nNew || pCells == nullptr || pCells->pEntry == nullptr) return;
  pCells->pEntry->SetShown(nNew);
  CColumnEntry* pPrevious = nullptr;
  // The nearest shown row above is the column's left neighbour, so the new code lands in the order
  // of the rows.
  for (int nRow = pView->iItem - 1; nRow >= 0 && pPrevious == nullptr; --nRow) {
    const ColumnCell* pAbove = m_columnList.GetCells(nRow);
    if (pAbove != nullptr && pAbove->pEntry != nullptr && pAbove->pEntry->IsShown()) pPrevious = pAbove->pEntry;
  }
  // With no shown row above, row 0 is hidden or is the changed row itself. Its code is then not in
  // m_strListCode, and SetEntryShown puts the new one in front.
  if (pPrevious == nullptr && m_columnList.GetCells(0) != nullptr) pPrevious = m_columnList.GetCells(0)->pEntry;
  SetEntryShown(pCells->pEntry, nNew, pPrevious);
  RefreshPreview();
}

void CColumnPage::OnEndTrackPreview(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  const auto* pHeader = reinterpret_cast<const NMHEADER*>(pNotify);
  // Control id 0 does not tell whose header sent this, so the header's parent is compared with the
  // preview.
  if (::GetParent(pHeader->hdr.hwndFrom) != m_preview.GetSafeHwnd() || pHeader->pitem == nullptr) return;
  TCHAR szText[kHeaderText] = {};
  HDITEM item{};
  item.mask = HDI_TEXT;
  item.pszText = szText;
  item.cchTextMax = kHeaderText - 1;
  ::SendMessage(pHeader->hdr.hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(pHeader->iItem), reinterpret_cast<LPARAM>(&item));
  CColumnEntry* pEntry = FindEntryByName(szText);
  if (pEntry == nullptr) return;
  pEntry->SetWidth(PixelsToChars(pHeader->pitem->cxy));
  UpdateEntryRow(pEntry);
}

// nTo counts after the row has been taken out: moving C in A, B, C, D from 2 to 3 gives A, B, D,
// C. The new row gets fresh cells, and its check comes from the entry.
int CColumnPage::MoveRow(int nFrom, int nTo, BOOL bSelect) {
  ColumnCell* pCells = m_columnList.GetCells(nFrom);
  CColumnEntry* pEntry = pCells != nullptr ? pCells->pEntry : nullptr;
  const CString name = m_columnList.GetItemText(nFrom, 0);
  // Takes the cells off the row first, so that nothing reaches them through it during the
  // deletion; they are freed at the end.
  m_columnList.SetItemData(nFrom, 0);
  m_columnList.DeleteItem(nFrom);
  int nRow = -1;
  if (pEntry != nullptr) nRow = m_columnList.InsertEntryRow(nTo, name, pEntry);
  if (nRow >= 0 && bSelect) m_columnList.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
  delete[] pCells;
  return nRow;
}

// Sets both strings from the rows: A checked, B unchecked and C checked give the full order "ABC"
// and the list code "AC". An order dragged in the preview is replaced by this.
void CColumnPage::BuildCodesFromRows() {
  m_strFullOrder.Empty();
  m_strListCode.Empty();
  for (int nRow = 0; nRow < m_columnList.GetItemCount(); ++nRow) {
    const ColumnCell* pCells = m_columnList.GetCells(nRow);
    if (pCells == nullptr || pCells->pEntry == nullptr) continue;
    m_strFullOrder += pCells->pEntry->GetCode();
    if (m_columnList.GetCheck(nRow)) m_strListCode += pCells->pEntry->GetCode();
  }
}

void CColumnPage::OnMoveUp() {
  // Runs from the top so that a selected block keeps its order: rows 2 and 3 go to 1 and 2. Row 0
  // has nowhere to go.
  for (int nRow = 1; nRow < m_columnList.GetItemCount(); ++nRow)
    if (m_columnList.GetItemState(nRow, LVIS_SELECTED) != 0) MoveRow(nRow, nRow - 1, TRUE);
  BuildCodesFromRows();
  RefreshPreview();
}

void CColumnPage::OnMoveDown() {
  // Runs from the bottom; going down, the loop would meet the row it has just moved and carry it
  // on to the end.
  for (int nRow = m_columnList.GetItemCount() - 2; nRow >= 0; --nRow)
    if (m_columnList.GetItemState(nRow, LVIS_SELECTED) != 0) MoveRow(nRow, nRow + 1, TRUE);
  BuildCodesFromRows();
  RefreshPreview();
}

void CColumnPage::OnBeginDrag(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  const auto* pView = reinterpret_cast<const NMLISTVIEW*>(pNotify);
  // Only a drag that starts in the first column moves rows.
  if (pView->iSubItem != 0) return;
  CPoint origin(0, 0);
  m_pDragImage.reset(m_columnList.CreateDragImage(pView->iItem, &origin));
  if (m_pDragImage != nullptr) {
    m_pDragImage->BeginDrag(0, CPoint(0, 0));
    CImageList::DragEnter(GetDesktopWindow(), pView->ptAction);
  }
  m_bDragging = TRUE;
  // With the capture, mouse moves and the button's release come to the page even while the mouse
  // is over the list.
  SetCapture();
}

int CColumnPage::DropRowAt(CPoint point) {
  CPoint inList = point;
  MapWindowPoints(&m_columnList, &inList, 1);
  const int nRow = m_columnList.HitTest(inList, nullptr);
  // A point on no row gives the row count, which means a drop behind the last row.
  return nRow >= 0 ? nRow : m_columnList.GetItemCount();
}

void CColumnPage::ShowDropMark(int nRow) {
  const int nCount = m_columnList.GetItemCount();
  if (nRow < 0 || nCount == 0) return;
  CRect row;
  m_columnList.GetItemRect(std::min(nRow, nCount - 1), &row, LVIR_BOUNDS);
  // A drop behind the last row has no row of its own, so the line goes on the last row's bottom
  // edge: with 5 rows, drop row 5 is drawn below row 4.
  const int nY = nRow >= nCount ? row.bottom - 1 : row.top;
  CClientDC dc(&m_columnList);
  CPen red(PS_SOLID, 1, kDropMark);
  CPen* pOld = dc.SelectObject(&red);
  dc.MoveTo(row.left + 2, nY);
  dc.LineTo(row.right - 2, nY);
  // The pen must leave the device context before it is destroyed.
  dc.SelectObject(pOld);
}

void CColumnPage::HideDropMark(int nRow) {
  const int nCount = m_columnList.GetItemCount();
  if (nRow < 0 || nCount == 0) return;
  // Uses the same limit as ShowDropMark, so that the row redrawn is the one carrying the line.
  const int nShown = std::min(nRow, nCount - 1);
  m_columnList.RedrawItems(nShown, nShown);
  m_columnList.UpdateWindow();
}

void CColumnPage::OnMouseMove(UINT, CPoint point) {
  if (m_bDragging) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CImageList::DragMove(screen);
    // The drag image is hidden while the list below is redrawn, or it would leave traces; it is
    // shown again at the end.
    CImageList::DragShowNolock(FALSE);
    CPoint inList = point;
    MapWindowPoints(&m_columnList, &inList, 1);
    CRect area, header;
    m_columnList.GetClientRect(&area);
    if (CHeaderCtrl* pHeader = m_columnList.GetHeaderCtrl()) pHeader->GetClientRect(&header);
    // The header covers the top of the client area, so that strip does not count as rows.
    area.top += header.Height() + 2;
    if (area.PtInRect(inList)) {
      if (m_bOutside) {
        ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(kArrowCursor)));
        m_bOutside = FALSE;
      }
      // Within 6 pixels of the upper or lower edge the list scrolls. The line is wiped first, as
      // scrolling would carry it along.
      if (inList.y > area.bottom - 6) {
        HideDropMark(m_nDropRow);
        m_columnList.Scroll(CSize(0, 15));
      } else if (inList.y < area.top + 6) {
        HideDropMark(m_nDropRow);
        m_columnList.Scroll(CSize(0, -15));
      }
      // Worked out after scrolling, because another row may now be under the mouse.
      const int nDrop = DropRowAt(point);
      if (nDrop != m_nDropRow) HideDropMark(m_nDropRow);
      m_nDropRow = nDrop;
      ShowDropMark(m_nDropRow);
    } else if (!m_bOutside) {
      HideDropMark(m_nDropRow);
      ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(kNoDropCursor)));
      m_bOutside = TRUE;
    }
    CImageList::DragShowNolock(TRUE);
  }
  Default();
}

void CColumnPage::OnLButtonUp(UINT, CPoint point) {
  if (m_bDragging) {
    ReleaseCapture();
    // Needs the old drop row, so it comes before m_nDropRow is set again below.
    HideDropMark(m_nDropRow);
    m_bDragging = FALSE;
    CImageList::DragLeave(GetDesktopWindow());
    CImageList::EndDrag();
    m_pDragImage.reset();
    if (!m_bOutside) {
      m_nDropRow = DropRowAt(point);
      // A moved row is no longer selected, so each turn takes the next one still to move.
      for (int nRow = m_columnList.GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
           nRow = m_columnList.GetNextItem(-1, LVNI_SELECTED)) {
        // Taking out a row above the target shifts the target up by one. In A, B, C, D, E with B
        // and D dropped at 4, B goes to 3, then D goes from 2 to 3, giving A, C, B, D, E.
        if (nRow < m_nDropRow) --m_nDropRow;
        MoveRow(nRow, m_nDropRow, FALSE);
        ++m_nDropRow;
      }
      BuildCodesFromRows();
      RefreshPreview();
    }
    // A drop outside the rows moves nothing; the flag is reset for the next drag.
    m_bOutside = FALSE;
  }
  Default();
}
