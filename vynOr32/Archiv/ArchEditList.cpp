/*
 * Draws the revision screen's value table as two owner-drawn list controls, one for the records
 * and one for the titles. A list row stores just a pointer to its record; texts and colours are
 * worked out in DrawItem whenever the row is painted. The list is also the source of the layout:
 * while drawing it turns the view's widths into pixels and passes them to the header, and it
 * forwards horizontal scrolling so that both move together. The header in turn shows by its colour
 * whether the view counts as modified.
 */
#include "vynor/Archiv/ArchEditList.h"

#include <vector>

#include "platform/ui.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchEditView.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArvPrinter.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Text of every row in the control. It is not seen, as DrawItem paints from the record, and being
// the same everywhere it gives LVS_SORTASCENDING nothing to sort by.
constexpr char16_t kRowText[] = u"veni-vedi-vici";
constexpr char16_t kSection[] = u"ARCHEDIT";
constexpr DWORD kDefaultStyle = 0x54810000;
constexpr DWORD kViewTypeBits = 0x00000006;
constexpr DWORD kListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_OWNERDRAWFIXED;
constexpr DWORD kHeaderStyle = 0x40900401;
constexpr int kStockFont = 13;
constexpr int kStatusChars = 8;
constexpr int kValueChars = 256;
constexpr int kTimeChars = 64;
constexpr UINT kRemeasureFlags = 0x216;
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

CString ValueText(double dValue, int nDecimals) {
  std::vector<TCHAR> text(std::max<std::size_t>(kValueChars, QV_FlotostrChars(nDecimals)));
  FunktionFlotostr(dValue, text.data(), nDecimals);
  return text.data();
}

// The first column and the control's own header hidden, full-row selection.
void PrepareColumns(CListCtrl& list, int nWidth) {
  // This one column spans the whole row. The visible columns are painted into it, and its width
  // sets how far the control can scroll sideways.
  list.InsertColumn(0, u"Header 0", LVCFMT_LEFT, nWidth);
  if (CHeaderCtrl* pHeader = list.GetHeaderCtrl()) pHeader->ModifyStyle(0, HDS_HIDDEN);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

// The control takes its window size again as a size change, so it measures its rows again.
void Remeasure(CListCtrl& list) {
  CRect rect;
  list.GetWindowRect(&rect);
  // The size passed is the present one, so the window does not change; without this message a
  // fixed owner-drawn list would keep the row height of its old font.
  WINDOWPOS pos{};
  pos.hwnd = list.GetSafeHwnd();
  pos.cx = rect.Width();
  pos.cy = rect.Height();
  pos.flags = kRemeasureFlags;
  list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// The client area filled with the colour; false when the brush cannot be made (the base erases).
bool Erase(CWnd& wnd, HDC hDC, COLORREF color) {
  HBRUSH hBrush = ::CreateSolidBrush(color);
  if (hBrush == nullptr) return false;
  CRect client;
  wnd.GetClientRect(&client);
  ::FillRect(hDC, &client, hBrush);
  ::DeleteObject(hBrush);
  return true;
}

BOOL ShowsArchiveFileColumn() { return QV_GetPrivateProfileInt(kSection, u"KURZBEZEICHNUNG", 0, nullptr) != 0; }

}  // namespace

// ---- CArchEditList ----

CArchEditList::CArchEditList(CProjekt* pProjekt, CArchEditView* pView, CEleObj* pElement)
    : m_Projekt(pProjekt), m_pView(pView), m_pElement(pElement) {
  m_bArchiveFile = ShowsArchiveFileColumn();
  m_bMilliseconds = QV_GetPrivateProfileInt(kSection, u"MILLISEC", 1, nullptr) != 0;
}

BOOL CArchEditList::Create(const CRect& rect, CWnd* pParent, UINT nId) {
  const auto* pWindow = dynamic_cast<const CEleFenst*>(m_pElement);
  DWORD dwStyle = pWindow != nullptr ? pWindow->m_dwWindowStyle : kDefaultStyle;
  dwStyle &= ~(kViewTypeBits | WS_CHILD);
  dwStyle |= kListStyle | WS_CHILD;
  if (!CListCtrl::Create(dwStyle, rect, pParent, nId)) return FALSE;
  PrepareColumns(*this, 10);
  auto hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (hFont == nullptr) hFont = static_cast<HFONT>(GetStockObject(kStockFont));
  LOGFONT font{};
  if (hFont != nullptr && GetObject(hFont, sizeof(font), &font) != 0 && m_pView != nullptr) m_pView->SetListFont(font);
  return TRUE;
}

// The row's place is provisional until SortRows runs, and the returned index holds only until the
// next insertion, deletion or sort. The row does not own the record, so it must be deleted before
// the record is freed.
int CArchEditList::InsertRecordRow(CWertDat* pRecord) {
  const int nRow = InsertItem(0, kRowText);
  if (nRow < 0) return -1;
  SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pRecord));
  return nRow;
}

CWertDat* CArchEditList::GetRecord(int nRow) const {
  return nRow < 0 || nRow >= GetItemCount() ? nullptr : reinterpret_cast<CWertDat*>(GetItemData(nRow));
}

// The control passes the item data of two rows, that is their record pointers, to CompareRows; the
// list itself goes along as the third argument to supply the sort mode.
void CArchEditList::SortRows() { SortItems(&CArchEditList::CompareRows, reinterpret_cast<DWORD_PTR>(this)); }

void CArchEditList::DeselectAll() {
  for (int nRow = GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = GetNextItem(nRow, LVNI_SELECTED))
    SetItemState(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void CArchEditList::RemeasureRows() { Remeasure(*this); }

// ---- row texts ----

CString CArchEditList::VariableText(const CKnlDat& channel) {
  CString strText;
  channel.m_Variable.GetText(strText);
  if (channel.m_nCalculation != 0) strText += CKnlDat::GetCalcSuffix(channel.m_nCalculation);
  return strText;
}

CString CArchEditList::TimeText(const CWertDat& record) const {
  TCHAR szTime[kTimeChars] = {};
  c_TimeDatumZeit(szTime, record.GetTime());
  CString strText(szTime);
  if (m_bMilliseconds) {
    CString strFraction;
    // 250 ms give 0.250, and the last four characters, .250, are appended; 7 ms give .007.
    strFraction.Format(u"%.3f", record.GetMilliseconds() / 1000.0);
    strText += strFraction.Right(4);
  }
  return strText;
}

CString CArchEditList::StatusText(ULONGLONG nStatus) const {
  return CArvPrinter::StatusTexts(m_Projekt.GetProjekt(), nStatus, kStatusChars);
}

// Builds the texts of a row from the record, its channel and the channel's variable. Missing parts
// are tolerated: without a variable, unit and state show a question mark, the ident column stays
// empty and a number appears unconverted with two decimals; without a channel, the variable column
// is empty too.
CArchEditRowTexts CArchEditList::RowTexts(const CWertDat& record) const {
  CArchEditRowTexts texts;
  const CKnlDat* pChannel = record.GetKanal();
  auto* pVariable = pChannel != nullptr ? dynamic_cast<CVariableRT*>(pChannel->GetVariable()) : nullptr;
  CProjekt* pProjekt = m_Projekt.GetProjekt();
  if (pVariable == nullptr) {
    texts.columns[kColUnit] = u"?";
    texts.columns[kColState] = u"?";
    texts.columns[kColValue] = record.IsText() ? record.GetText() : ValueText(record.GetValue(), 2);
  } else {
    CProjekt* pOwner = pVariable->GetProjekt() != nullptr ? pVariable->GetProjekt() : pProjekt;
    texts.columns[kColUnit] = pOwner != nullptr ? pOwner->Translate(pVariable->GetUnitText()) : pVariable->GetUnitText();
    texts.columns[kColValue] = record.IsText() ? record.GetText()
                                               : ValueText(pVariable->ToSecondaryUnit(record.GetValue()),
                                                           pVariable->GetDecimals());
    texts.columns[kColState] = CArvPrinter::LimitText(pVariable, record, pOwner);
    CString strIdent;
    pVariable->GetDisplayName(strIdent, 2);
    texts.columns[kColIdent] = pOwner != nullptr ? pOwner->Translate(strIdent) : strIdent;
  }
  if (pChannel != nullptr) texts.columns[kColVariable] = VariableText(*pChannel);
  texts.columns[kColDate] = TimeText(record);
  texts.columns[kColStatus] = StatusText(record.GetStatus());
  if (m_bArchiveFile && pChannel != nullptr && pChannel->GetArchDat() != nullptr)
    texts.strFile = pChannel->GetArchDat()->GetName();
  return texts;
}

// The first matching bit decides, so the order of the tests is a ranking: a status with bits 12
// and 18 gives blue, one with 18 and 20 gives red. With none of the tested bits the row is light
// grey.
COLORREF CArchEditList::RowTextColor(DWORD dwStatus) {
  const auto set = [dwStatus](int nBit) { return (dwStatus & (1u << nBit)) != 0; };
  if (set(12)) return RGB(0, 0, 255);
  if (set(18)) return RGB(255, 0, 0);
  if (set(27)) return RGB(0, 255, 0);
  if (set(16) || set(17)) return RGB(0, 0, 0);
  if (set(20)) return RGB(128, 128, 128);
  if (set(24)) return RGB(255, 0, 255);
  return RGB(192, 192, 192);
}

// GetTime 1000 with 250 ms gives 1000.25. With milliseconds switched off, records with the same
// GetTime count as simultaneous, just as TimeText then shows them alike.
double CArchEditList::SortTime(const CWertDat& record) const {
  double dTime = static_cast<double>(record.GetTime());
  if (m_bMilliseconds) dTime += record.GetMilliseconds() / 1000.0;
  return dTime;
}

int CALLBACK CArchEditList::CompareRows(LPARAM lRecord1, LPARAM lRecord2, LPARAM lList) {
  const auto* pList = reinterpret_cast<const CArchEditList*>(lList);
  const auto* pFirst = reinterpret_cast<const CWertDat*>(lRecord1);
  const auto* pSecond = reinterpret_cast<const CWertDat*>(lRecord2);
  if (pList == nullptr || pFirst == nullptr || pSecond == nullptr) return 0;
  const int nMode = pList->m_nSortMode;
  if (nMode >= kSortNone) return 1;
  if (nMode < 0) return 0;
  CString strFirst, strSecond;
  if (pFirst->GetKanal() != nullptr) pFirst->GetKanal()->m_Variable.GetText(strFirst);
  if (pSecond->GetKanal() != nullptr) pSecond->GetKanal()->m_Variable.GetText(strSecond);
  const double dFirst = pList->SortTime(*pFirst);
  const double dSecond = pList->SortTime(*pSecond);
  // The time mode compares times and falls back on the names; the other order compares names and
  // falls back on the times. Records of variables A and B at the same time give -1 in time mode,
  // as the names decide.
  const int nNames = lstrcmpW(strFirst, strSecond);
  if (nMode == kSortTime) {
    if (dFirst < dSecond) return -1;
    if (dFirst > dSecond) return 1;
    return nNames < 1 ? -1 : 1;
  }
  if (nNames < 0) return -1;
  if (nNames > 0) return 1;
  return dFirst <= dSecond ? -1 : 1;
}

// ---- drawing ----

void CArchEditList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CClientDC dc(this);
  auto hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // A fresh DC carries the system font, so the control's own font is selected for measuring and
  // put back afterwards. A text height of 16 gives rows of 18 pixels.
  HGDIOBJ hOld = hFont != nullptr ? ::SelectObject(dc.GetSafeHdc(), hFont) : nullptr;
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
}

// Paints a row in one pass: the cells in kArchEditDrawOrder, then the archive file in the rest of
// the row. It also keeps the header in step, handing it pixel widths before the item action is
// looked at and widening its column when needed.
void CArchEditList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
  const auto* pRecord = reinterpret_cast<const CWertDat*>(item.itemData);
  if (static_cast<int>(item.itemID) < 0 || pRecord == nullptr || m_pView == nullptr) return;
  const HDC hDC = item.hDC;
  TEXTMETRIC metrics{};
  ::GetTextMetrics(hDC, &metrics);
  // Widths are set in characters: an average width of 6 makes 8 pixels per character, and a width
  // of 20 then becomes 160 pixels.
  const int cw = metrics.tmAveCharWidth + 2;
  const CArchEditRowTexts texts = RowTexts(*pRecord);
  const ArchEditWidths& widths = m_pView->GetWidths();
  CArchEditHeader* pHeader = m_pView->GetHeader();
  if (pHeader != nullptr)
    for (int nColumn = 0; nColumn < kArchEditColumns; ++nColumn)
      pHeader->SetPixelWidth(static_cast<ArchEditColumn>(nColumn), widths[nColumn] * cw);
  // A change of selection alters the colours of the entire row, so the row is invalidated and
  // painted by a later ODA_DRAWENTIRE.
  if (item.itemAction == ODA_SELECT) {
    InvalidateRect(&item.rcItem, TRUE);
    return;
  }
  if (item.itemAction != ODA_DRAWENTIRE && item.itemAction != ODA_FOCUS) return;
  const BOOL bSelected = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF back = bSelected ? ::GetSysColor(COLOR_HIGHLIGHT) : GetRGBValue(m_Projekt.GetProjekt(), m_dwBackColor);
  const COLORREF text = bSelected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : RowTextColor(static_cast<DWORD>(pRecord->GetStatus() & 0xFFFFFFFFu));
  const COLORREF oldBack = ::SetBkColor(hDC, back);
  const COLORREF oldText = ::SetTextColor(hDC, text);
  const CRect row(item.rcItem);
  int x = row.left;
  for (ArchEditColumn nColumn : kArchEditDrawOrder) {
    if (widths[nColumn] == 0) continue;
    const CRect cell(x, row.top, x + widths[nColumn] * cw, row.bottom);
    const CString& strText = texts.columns[nColumn];
    ::ExtTextOut(hDC, x, row.top, ETO_CLIPPED | ETO_OPAQUE, &cell, strText.GetString(),
                 static_cast<UINT>(strText.GetLength()), nullptr);
    x = cell.right;
  }
  // The maximum keeps the rectangle from turning negative when the columns reach past the right
  // edge.
  const CRect fileCell(x, row.top, std::max(x, static_cast<int>(row.right)), row.bottom);
  ::ExtTextOut(hDC, x, row.top, ETO_CLIPPED | ETO_OPAQUE, &fileCell, texts.strFile.GetString(),
               static_cast<UINT>(texts.strFile.GetLength()), nullptr);
  // The columns plus one more status width as room for the file name: 400 pixels of columns with a
  // status width of 8 at 8 pixels need 464. The control's column grows but is not shrunk here.
  const int nNeeded = (x - row.left) + widths[kColStatus] * cw;
  if (GetColumnWidth(0) < nNeeded) {
    SetColumnWidth(0, nNeeded);
    if (pHeader != nullptr && pHeader->GetSafeHwnd() != nullptr) {
      pHeader->SetColumnWidth(0, nNeeded);
      pHeader->RemeasureRows();
    }
  }
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(hDC, &row);
  ::SetBkColor(hDC, oldBack);
  ::SetTextColor(hDC, oldText);
}

// ---- messages ----

void CArchEditList::OnHScroll(WPARAM wParam, LPARAM lParam) {
  CArchEditHeader* pHeader = m_pView != nullptr ? m_pView->GetHeader() : nullptr;
  if (pHeader == nullptr || pHeader->GetSafeHwnd() == nullptr) return;
  const int nCode = LOWORD(wParam);
  if (nCode == SB_THUMBPOSITION || nCode == SB_THUMBTRACK) {
    const int nNew = static_cast<short>(HIWORD(wParam));
    pHeader->Scroll(CSize(nNew - ::GetScrollPos(GetSafeHwnd(), SB_HORZ), 0));
    ::SetScrollPos(pHeader->GetSafeHwnd(), SB_HORZ, nNew, TRUE);
  } else {
    pHeader->SendMessage(WM_HSCROLL, wParam, lParam);
  }
}

LRESULT CArchEditList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      if (Erase(*this, reinterpret_cast<HDC>(wParam), GetRGBValue(m_Projekt.GetProjekt(), m_dwBackColor))) return TRUE;
      break;
    case WM_HSCROLL:
      OnHScroll(wParam, lParam);
      break;
    case WM_KEYDOWN: {
      // The base class scrolls the list on these keys; sending them to the header as well keeps
      // the titles above their columns.
      CArchEditHeader* pHeader = m_pView != nullptr ? m_pView->GetHeader() : nullptr;
      if ((wParam == VK_LEFT || wParam == VK_RIGHT) && pHeader != nullptr && pHeader->GetSafeHwnd() != nullptr)
        pHeader->SendMessage(WM_KEYDOWN, wParam, lParam);
      break;
    }
    case WM_LBUTTONDBLCLK: {
      if (m_pView == nullptr) break;
      CBildViewBusyGuard guard(*m_pView);
      // Without the revision right, rows or a selection the double click ends here and the base
      // class does not see it.
      if (!m_pView->HasRevisionRight() || GetItemCount() == 0 || GetSelectedCount() == 0) return 0;
      break;
    }
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// ---- CArchEditHeader ----

CArchEditHeader::CArchEditHeader(CArchEditView* pView) : m_pView(pView) {
  // The window is made here at once. If that fails the object has no handle, which the list checks
  // with GetSafeHwnd before sending it messages.
  if (!CListCtrl::Create(kHeaderStyle, CRect(0, 0, 10, 10), pView, kId)) return;
  PrepareColumns(*this, 1000);
}

void CArchEditHeader::RemeasureRows() { Remeasure(*this); }

void CArchEditHeader::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
  if (item.itemAction != ODA_DRAWENTIRE || m_pView == nullptr) return;
  const HDC hDC = item.hDC;
  // Kept in the member because WM_ERASEBKGND also uses it. The colour changes at the next drawing,
  // so a change of the modified flag needs an InvalidateHeader.
  m_color = m_pView->IsModified() ? kRed : kCyan;
  const COLORREF oldText = ::SetTextColor(hDC, RGB(0, 0, 0));
  const COLORREF oldBack = ::SetBkColor(hDC, m_color);
  // Indexed by ArchEditColumn, so the titles must stay in the order of that enum, not in drawing
  // order.
  static constexpr UINT kTitles[kArchEditColumns] = {IDS_ARCHEDIT_TITLE_DATE, IDS_ARCHEDIT_TITLE_VARIABLE,
                                                     IDS_ARCHEDIT_TITLE_IDENT, IDS_ARCHEDIT_TITLE_VALUE,
                                                     IDS_ARCHEDIT_TITLE_UNIT,  IDS_ARCHEDIT_TITLE_STATUS,
                                                     IDS_ARCHEDIT_TITLE_STATE};
  CProjekt* pProjekt = m_pView->GetProjekt();
  const auto title = [pProjekt](UINT nId) {
    CString strText;
    strText.LoadString(nId);
    return pProjekt != nullptr ? pProjekt->Translate(strText) : strText;
  };
  const CRect row(item.rcItem);
  int x = row.left;
  for (ArchEditColumn nColumn : kArchEditDrawOrder) {
    // m_widths holds pixels, set by the list through SetPixelWidth while it draws; the same order
    // and widths put each title over its column.
    if (m_widths[nColumn] == 0) continue;
    const CRect cell(x, row.top, x + m_widths[nColumn], row.bottom);
    const CString strTitle = title(kTitles[nColumn]);
    ::ExtTextOut(hDC, x, row.top, ETO_CLIPPED | ETO_OPAQUE, &cell, strTitle.GetString(),
                 static_cast<UINT>(strTitle.GetLength()), nullptr);
    x = cell.right;
  }
  const CString strLast = ShowsArchiveFileColumn() ? title(IDS_ARCHIV_ARCHIVE_AT) : CString();
  const CRect lastCell(x, row.top, std::max(x, static_cast<int>(row.right)), row.bottom);
  ::ExtTextOut(hDC, x, row.top, ETO_CLIPPED | ETO_OPAQUE, &lastCell, strLast.GetString(),
               static_cast<UINT>(strLast.GetLength()), nullptr);
  ::SetTextColor(hDC, oldText);
  ::SetBkColor(hDC, oldBack);
}

LRESULT CArchEditHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      if (Erase(*this, reinterpret_cast<HDC>(wParam), m_color)) return TRUE;
      break;
    // Swallowed so that a click can neither select nor focus the header's row.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return 0;
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}
