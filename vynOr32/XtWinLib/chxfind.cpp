// The table wrapper's search and replace: the one-call form and the search dialog.
#include "vynor/XtWinLib/chxfind.h"

#include <algorithm>

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Thread.h"
#include "vynor/XtWinLib/XtWinLibTexts.h"
#include "vynor/XtWinLib/chxapi.h"
#include "vynor/XtWinLib/hxentry.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxval.h"

namespace {

constexpr int kCallTextSize = 800;
constexpr int kDialogTextSize = 2000;

struct Block {
  int first[2];
  int last[2];
};

Block WholeTable(CXTableOps& table) { return {{0, 0}, {table.GetCols() - 1, table.GetRows() - 1}}; }

// The block between the selection's anchor and its current cell, corners ordered; a
// coordinate of -1 (whole rows or whole columns selected) spans all columns or rows.
Block SelectedBlock(CXTableOps& table, DWORD anchor, DWORD current) {
  const int a[2] = {HXCellCol(anchor), HXCellRow(anchor)};
  const int c[2] = {HXCellCol(current), HXCellRow(current)};
  const Block whole = WholeTable(table);
  Block block{};
  for (int i = 0; i < 2; ++i) {
    block.first[i] = std::min(a[i], c[i]);
    block.last[i] = std::max(a[i], c[i]);
    if (block.first[i] < 0) {
      block.first[i] = 0;
      block.last[i] = whole.last[i];
    }
  }
  return block;
}

void Anchor(CXTableOps& table, DWORD& anchor, DWORD& current) {
  table.GetAnchor(&anchor);
  table.GetCurrentCell(&current);
}

// The current range's value as text; empty when there is none.
CString ValueText(CXTableOps& table, int size) {
  CString text;
  LPWSTR buffer = text.GetBuffer(size);
  if (table.GetValue(HXV_TEXT, buffer, size) != 0) buffer[0] = 0;
  text.ReleaseBuffer();
  return text;
}

// The new text of a matching text: the replacement for the whole text, or the text with its
// first occurrence of the search text replaced, both parts in their own case. Without
// matchCase the text is compared in upper case and find is in upper case already.
bool ReplaceMatch(const CString& text, const CString& find, const CString& replace, BOOL matchCase, BOOL partial,
                  CString& result) {
  CString seen(text);
  if (!matchCase) seen.MakeUpper();
  if (!partial) {
    if (seen != find) return false;
    result = replace;
    return true;
  }
  const int at = find.IsEmpty() ? -1 : seen.Find(find.GetString());
  if (at < 0) return false;
  result = text.Left(at) + replace + text.Mid(at + find.GetLength());
  return true;
}

bool ParsedNumber(const CString& text, double& number) {
  HXVal value{};
  if (HXParseNumber(text.GetString(), nullptr, &value) != 1) return false;
  number = value.data.number;
  return true;
}

void ShowWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

// What one FindReplace call replaces.
struct Replacement {
  int kind;
  double findNumber;
  double replaceNumber;
  const CString& findText;
  const CString& replaceText;
  BOOL matchCase;
  BOOL partial;
};

void ReplaceInText(CXTableOps& table, const Replacement& r) {
  if (table.GetValueType() != HXV_TEXT) return;
  const CString text = ValueText(table, kCallTextSize);
  CString result;
  if (!text.IsEmpty() && ReplaceMatch(text, r.findText, r.replaceText, r.matchCase, r.partial, result))
    table.SetValue(HXV_TEXT, result.GetString());
}

// A whole number is read as a number too: its value is compared as the double it is.
void ReplaceInNumber(CXTableOps& table, const Replacement& r) {
  if (table.GetValueType() != r.kind) return;
  double value = 0;
  if (table.GetValue(HXV_NUMBER, &value, sizeof value) == 0 && value == r.findNumber)
    table.SetValue(HXV_NUMBER, &r.replaceNumber);
}

void ReplaceInCell(CXTableOps& table, const Replacement& r) {
  switch (r.kind) {
    case HXV_TEXT: ReplaceInText(table, r); break;
    case HXV_NUMBER:
    case HXV_INTEGER: ReplaceInNumber(table, r); break;
    default: break;  // the table holds no formulas: a formula search finds nothing
  }
}

}  // namespace

BOOL CXTableOps::FindReplace(double findNumber, double replaceNumber, CString& findText, const CString& replaceText,
                          int kind, BOOL matchCase, BOOL selectionOnly, BOOL partial) {
  DWORD anchor = 0, current = 0;
  Anchor(*this, anchor, current);
  const Block block = selectionOnly ? SelectedBlock(*this, anchor, current) : WholeTable(*this);
  if (!matchCase && (kind == HXV_TEXT || kind == HXV_FORMULA)) findText.MakeUpper();
  const Replacement r{kind, findNumber, replaceNumber, findText, replaceText, matchCase, partial};
  for (int row = block.first[1]; row <= block.last[1]; ++row) {
    ShowWaitCursor();
    // Lets pending messages run; the application may be ending.
    if (!c_qvtoolsMultitasking(0, 0)) return FALSE;
    for (int col = block.first[0]; col <= block.last[0]; ++col) {
      ShowWaitCursor();
      SelectCell(col, row);
      ReplaceInCell(*this, r);
    }
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CXTableOps::DoFindReplaceDialog() {
  CXTableFindDlg dialog(this);
  dialog.DoModal(0);
  return TRUE;
}

// ---- the dialog ----

int CXTableFindDlg::s_nReplaced = 0;

BEGIN_MESSAGE_MAP(CXTableFindDlg, CVynDlg)
  ON_BN_CLICKED(IDC_XTFIND_NEXT, OnFindNext)
  ON_BN_CLICKED(IDC_XTFIND_REPLACE, OnReplace)
  ON_BN_CLICKED(IDC_XTFIND_REPLACE_ALL, OnReplaceAll)
END_MESSAGE_MAP()

CXTableFindDlg::CXTableFindDlg(CXTableOps* table)
    : CVynDlg(nullptr, IDD_XTABLE_FIND, table->GetTableWnd()), m_pTable(table) {}

void CXTableFindDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_XTFIND_PARTIAL, m_bPartial);
  DDX_Check(pDX, IDC_XTFIND_UNUSED, m_bUnused);
  DDX_Check(pDX, IDC_XTFIND_MATCH_CASE, m_bMatchCase);
  DDX_Text(pDX, IDC_XTFIND_TEXT, m_strFind);
  DDX_Text(pDX, IDC_XTFIND_REPLACE_TEXT, m_strReplace);
  DDX_CBIndex(pDX, IDC_XTFIND_KIND, m_nKind);
}

BOOL CXTableFindDlg::OnInitDialog() {
  if (HWND unused = ::GetDlgItem(m_hWnd, IDC_XTFIND_UNUSED)) ::ShowWindow(unused, SW_HIDE);
  HWND list = ::GetDlgItem(m_hWnd, IDC_XTFIND_KIND);
  const UINT names[3] = {IDS_XTFIND_FORMULA, IDS_XTFIND_NUMBER, IDS_XTFIND_TEXT};
  for (int kind = 0; kind < 3; ++kind) {
    CString name;
    name.LoadString(names[kind]);
    const LRESULT at = ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    ::SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(at), kind);
  }
  DWORD anchor = 0, current = 0;
  Anchor(*m_pTable, anchor, current);
  const Block block = anchor == current ? WholeTable(*m_pTable) : SelectedBlock(*m_pTable, anchor, current);
  m_nFirstCol = m_nCol = block.first[0];
  m_nFirstRow = m_nRow = block.first[1];
  m_nLastCol = block.last[0];
  m_nLastRow = block.last[1];
  m_pTable->GoToCell(m_nFirstCol, m_nFirstRow, FALSE);
  return CVynDlg::OnInitDialog();
}

void CXTableFindDlg::OnFindNext() {
  UpdateData(TRUE);
  const auto data = ::SendDlgItemMessage(m_hWnd, IDC_XTFIND_KIND, CB_GETITEMDATA, static_cast<WPARAM>(m_nKind), 0);
  Search search{static_cast<int>(data), 0, 0};
  if (m_strFind.IsEmpty()) {
    MessageBeep(0);
    return;
  }
  if (!m_bMatchCase) m_strFind.MakeUpper();
  if (search.kind == 1) {
    if (!ParsedNumber(m_strFind, search.findNumber)) {
      MessageBeep(0);
      return;
    }
    if (!ParsedNumber(m_strReplace, search.replaceNumber)) search.replaceNumber = 0;
  }
  const int startRow = m_nRow;
  for (int row = startRow; row <= m_nLastRow; ++row) {
    for (int col = row == startRow ? m_nCol : m_nFirstCol; col <= m_nLastCol; ++col) {
      m_pTable->SelectCell(col, row);
      if (!Visit(search, col, row) || m_bReplaceAll) continue;
      MovePast(col, row);
      m_pTable->GoToCell(col, row, FALSE);
      return;
    }
  }
  m_nCol = m_nFirstCol;
  m_nRow = m_nFirstRow;
  MessageBeep(0);
}

// The position steps back one cell in reading order, onto the match that find next selected,
// which is then replaced; at the block's first cell it stays.
void CXTableFindDlg::OnReplace() {
  if (m_nCol > m_nFirstCol) {
    --m_nCol;
  } else if (m_nRow > m_nFirstRow) {
    --m_nRow;
    m_nCol = m_nLastCol;
  }
  m_bReplace = TRUE;
  OnFindNext();
  m_bReplace = FALSE;
  OnFindNext();
}

void CXTableFindDlg::OnReplaceAll() {
  s_nReplaced = 0;
  m_nCol = m_nFirstCol;
  m_nRow = m_nFirstRow;
  m_bReplaceAll = TRUE;
  OnFindNext();
  m_bReplaceAll = FALSE;
  CString count;
  count.Format(u"%i", s_nReplaced);
  CString text;
  text.Format(IDS_XTFIND_REPLACED, count.GetString());
  QV_MessageBox(nullptr, text.GetString(), MB_OK, 0, this);
}

void CXTableFindDlg::OnCancel() {
  if (m_nFirstCol != 0 || m_nFirstRow != 0) {
    m_pTable->GoToCell(m_nFirstCol, m_nFirstRow, FALSE);
    m_pTable->GoToCell(m_nLastCol, m_nLastRow, TRUE);
  }
  CVynDlg::OnCancel();
}

bool CXTableFindDlg::Visit(const Search& search, int col, int row) {
  switch (search.kind) {
    case 1: return VisitNumber(search, col, row);
    case 2: return VisitText(col, row);
    default: return false;  // the table holds no formulas: the formula kind finds nothing
  }
}

bool CXTableFindDlg::VisitNumber(const Search& search, int col, int row) {
  const int type = m_pTable->GetValueType();
  if (type != HXV_NUMBER && type != HXV_INTEGER) return false;
  double value = 0;
  if (m_pTable->GetValue(HXV_NUMBER, &value, sizeof value) != 0 || value != search.findNumber) return false;
  if ((m_bReplaceAll || m_bReplace) && m_pTable->SetValue(HXV_NUMBER, &search.replaceNumber) == 0) Counted(col, row);
  return true;
}

// A text cell takes part when its text is not empty.
bool CXTableFindDlg::VisitText(int col, int row) {
  if (m_pTable->GetValueType() != HXV_TEXT) return false;
  const CString text = ValueText(*m_pTable, kDialogTextSize);
  CString result;
  if (text.IsEmpty() || !Replaced(text, result)) return false;
  if ((m_bReplaceAll || m_bReplace) && m_pTable->SetValue(HXV_TEXT, result.GetString()) == 0) Counted(col, row);
  return true;
}

bool CXTableFindDlg::Replaced(const CString& text, CString& result) const {
  return ReplaceMatch(text, m_strFind, m_strReplace, m_bMatchCase, m_bPartial, result);
}

void CXTableFindDlg::Counted(int col, int row) {
  ++s_nReplaced;
  m_pTable->RedrawCell(static_cast<short>(col), static_cast<short>(row));
}

void CXTableFindDlg::MovePast(int col, int row) {
  if (col < m_nLastCol) {
    m_nCol = col + 1;
    m_nRow = row;
  } else {
    m_nCol = m_nFirstCol;
    m_nRow = row + 1;
  }
}
