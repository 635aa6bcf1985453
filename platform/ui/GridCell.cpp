// The grid kit's cells: drawing, measuring and editing (CGridCellBase), the kept attributes
// (CGridCell), and the date-time, check box and numeric cells.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GridCtrlPrivate.h"
#include "platform/afx_exception.h"
#include "platform/kernel_locale.h"
#include "platform/ui_commctrl.h"
#include "platform/ui_display.h"
#include "platform/wstring.h"

// Draws, measures and edits the cells of a grid and turns typed text into times, dates and numbers
// by the user's locale. An attribute that a cell leaves unset is looked up in the grid's default
// cell, then in the system colours or the grid's font. Draw and GetCellExtent share one layout
// (margin, image, margin, text), so a change to one needs the same change in the other. A
// date-time cell keeps a time and derives its text from it, while a numeric cell keeps just the
// text and parses it on request. Editors and check box toggles go through the owning grid.
IMPLEMENT_DYNAMIC(CGridCellBase, CObject)
IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)
IMPLEMENT_DYNCREATE(CGridCellDateTime, CGridCell)
IMPLEMENT_DYNCREATE(CGridCellCheck, CGridCell)
IMPLEMENT_DYNCREATE(CGridCellNumeric, CGridCell)

namespace {

// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in the
// text from becoming an underline.
constexpr DWORD kDefaultFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr int kCheckSize = 13;

std::u16string LocaleText(LCTYPE item) {
  // The buffer starts zeroed, so a lookup that writes nothing gives an empty string.
  char16_t buffer[80] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 80);
  return buffer;
}

// The runs of digits in a text, in order.
std::vector<int> NumberGroups(const std::u16string& text) {
  std::vector<int> groups;
  // -1 means that no run is open, which tells "no digits yet" from a run whose value is 0. "9:05"
  // gives {9, 5}.
  int value = -1;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      value = (value < 0 ? 0 : value) * 10 + (c - u'0');
      // The cap stops long digit runs before the next multiplication could overflow an int. The
      // empty result then fails the callers' checks on the number of groups.
      if (value > 100000) return {};
    } else if (value >= 0) {
      groups.push_back(value);
      value = -1;
    }
  }
  if (value >= 0) groups.push_back(value);
  return groups;
}

// The order in which the fields named by the letters appear in a locale picture: for each
// letter its rank, -1 when the picture lacks it.
std::vector<int> FieldOrder(const std::u16string& picture, const std::u16string& letters) {
  // Sorting by position turns places in the picture into ranks. For "M/d/yyyy" and the letters
  // "dMy", d is at 2, M at 0 and y at 4, so the ranks are {1, 0, 2}. A repeated letter counts at
  // its first place.
  std::vector<std::pair<size_t, size_t>> found;  // position, letter index
  for (size_t i = 0; i < letters.size(); ++i) {
    const size_t at = picture.find(letters[i]);
    if (at != std::u16string::npos) found.emplace_back(at, i);
  }
  std::sort(found.begin(), found.end());
  std::vector<int> rank(letters.size(), -1);
  for (size_t r = 0; r < found.size(); ++r) rank[found[r].second] = static_cast<int>(r);
  return rank;
}

// Whether the text holds the part, case ignored.
bool Contains(const std::u16string& text, const std::u16string& part) {
  // A locale may have no AM or PM text; an empty part must count as absent.
  if (part.empty()) return false;
  CString upper(text.c_str()), key(part.c_str());
  return upper.MakeUpper().Find(key.MakeUpper()) >= 0;
}

// The month must be 1 to 12, because it indexes the table unchecked. February has 29 days in 2000
// but 28 in 1900.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// ---- CGridCellBase ----

CGridCellBase* CGridCellBase::GetDefaultCell() const {
  if (!m_pGrid) return nullptr;
  // The two fixed flags pick which of the grid's default cells applies: plain, fixed row, fixed
  // column or both.
  const DWORD state = GetState();
  return m_pGrid->GetDefaultCell((state & GVIS_FIXEDROW) != 0, (state & GVIS_FIXEDCOL) != 0);
}

BOOL CGridCellBase::IsEditing() const {
  if (!m_pGrid || !m_pGrid->IsEditing()) return FALSE;
  // A cell does not know its own row and column, so it compares itself with the cell the grid has
  // under edit.
  const CCellID edited = m_pGrid->m_edit->cell;
  return m_pGrid->GetCell(edited.row, edited.col) == this;
}

// The owning grid is not copied. Derived cells call this first and then add their own value.
void CGridCellBase::CopyFrom(const CGridCellBase& cell) {
  SetText(cell.GetText());
  SetImage(cell.GetImage());
  SetData(cell.GetData());
  SetFormat(cell.GetFormat());
  SetTextClr(cell.GetTextClr());
  SetBackClr(cell.GetBackClr());
  SetFont(cell.GetFont());
  SetMargin(cell.GetMargin());
  SetState(cell.GetState());
}

COLORREF CGridCellBase::EffectiveTextClr() const {
  if (GetTextClr() != CLR_DEFAULT) return GetTextClr();
  const CGridCellBase* def = GetDefaultCell();
  // A default cell may find itself here; the test against this skips asking it twice.
  if (def && def != this && def->GetTextClr() != CLR_DEFAULT) return def->GetTextClr();
  return GetSysColor(IsFixed() ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
}

COLORREF CGridCellBase::EffectiveBackClr() const {
  if (GetBackClr() != CLR_DEFAULT) return GetBackClr();
  const CGridCellBase* def = GetDefaultCell();
  if (def && def != this && def->GetBackClr() != CLR_DEFAULT) return def->GetBackClr();
  return GetSysColor(IsFixed() ? COLOR_BTNFACE : COLOR_WINDOW);
}

// Tries the cell's own font, the default cell's, then the one the grid reports; FontOr receives a
// null handle when there is no grid. The callers here select the result at once and do not keep
// it.
CFont* CGridCellBase::EffectiveFont() const {
  if (GetFontObject()) return GetFontObject();
  const CGridCellBase* def = GetDefaultCell();
  if (def && def != this && def->GetFontObject()) return def->GetFontObject();
  HFONT gridFont = m_pGrid ? reinterpret_cast<HFONT>(m_pGrid->SendMessage(WM_GETFONT)) : nullptr;
  return CFont::FromHandle(vyn::itemview::FontOr(gridFont));
}

BOOL CGridCellBase::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
  CGridCtrl* grid = GetGrid();
  if (!grid || !pDC || rect.Width() <= 0 || rect.Height() <= 0) return FALSE;
  // Font, colours and background mode change below. RestoreDC puts them back, so the next cell
  // starts from the same context, and the early return above must stay before this call.
  const int saved = pDC->SaveDC();
  COLORREF text = EffectiveTextClr();
  COLORREF back = EffectiveBackClr();
  const bool highlighted = IsSelected() && !IsFixed();
  if (highlighted) {
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    back = GetSysColor(COLOR_HIGHLIGHT);
  }
  // Text is drawn transparently, so a highlighted cell needs its fill even when the caller asked
  // for no erasing.
  if (bEraseBkgnd || highlighted) pDC->FillSolidRect(rect, back);
  if (IsFixed()) {
    // The headings of the focus cell's row and column look pressed while the grid tracks it.
    const CCellID focus = grid->GetFocusCell();
    const bool tracked = grid->GetTrackFocusCell() && focus.IsValid() &&
                         (((GetState() & GVIS_FIXEDROW) && nCol == focus.col) ||
                          ((GetState() & GVIS_FIXEDCOL) && nRow == focus.row));
    CRect edge = rect;
    DrawEdge(pDC->GetSafeHdc(), &edge, tracked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  CRect inner = rect;
  const int margin = static_cast<int>(GetMargin());
  inner.DeflateRect(margin, 0);
  CImageList* images = grid->GetImageList();
  if (images && GetImage() >= 0 && GetImage() < images->GetImageCount()) {
    IMAGEINFO info{};
    images->GetImageInfo(GetImage(), &info);
    const CRect image(info.rcImage);
    // Centres the image vertically: a 16 pixel image in a 20 pixel high cell starts 2 pixels below
    // the top.
    const CPoint at(inner.left, inner.top + (inner.Height() - image.Height()) / 2);
    images->Draw(pDC, GetImage(), at, ILD_TRANSPARENT);
    inner.left += image.Width() + margin;
  }
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(text);
  pDC->SelectObject(EffectiveFont());
  pDC->DrawText(GetText(), -1, inner, GetFormat());
  if (IsFocused() && !IsFixed() && grid->GetFrameFocusCell()) {
    CRect frame = rect;
    frame.DeflateRect(1, 1);
    pDC->DrawFocusRect(frame);
  }
  pDC->RestoreDC(saved);
  return TRUE;
}

CSize CGridCellBase::GetTextExtent(LPCTSTR szText, CDC* pDC) {
  if (!pDC) return CSize();
  // Empty text is measured as a space, so that it still has the height of a line; the width
  // returned for it is 0.
  const std::u16string text = szText && *szText ? szText : u" ";
  const int saved = pDC->SaveDC();
  pDC->SelectObject(EffectiveFont());
  CRect r(0, 0, 0, 0);
  // Only flags that suit an unwrapped measurement are kept. DT_WORDBREAK would wrap at each word,
  // because the rectangle starts with no width.
  const UINT keep = GetFormat() & (DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  pDC->DrawText(text.c_str(), static_cast<int>(text.size()), r, keep | DT_CALCRECT);
  pDC->RestoreDC(saved);
  return CSize(szText && *szText ? r.Width() : 0, r.Height());
}

CSize CGridCellBase::GetCellExtent(CDC* pDC) {
  CSize size = GetTextExtent(GetText(), pDC);
  const int margin = static_cast<int>(GetMargin());
  size.cx += 2 * margin;
  size.cy += 2 * margin;
  CImageList* images = GetGrid() ? GetGrid()->GetImageList() : nullptr;
  if (images && GetImage() >= 0 && GetImage() < images->GetImageCount()) {
    IMAGEINFO info{};
    images->GetImageInfo(GetImage(), &info);
    // With margin 3, text of 40 x 13 and an image of 16 x 16, the width is 40 + 6 + 16 + 3 = 65
    // and the height is the larger of 19 and 22.
    size.cx += (info.rcImage.right - info.rcImage.left) + margin;
    size.cy = std::max<LONG>(size.cy, info.rcImage.bottom - info.rcImage.top + 2 * margin);
  }
  return size;
}

BOOL CGridCellBase::Edit(int nRow, int nCol, CRect rect, CPoint /*point*/, UINT /*nID*/, UINT nChar) {
  if (!m_pGrid) return FALSE;
  return m_pGrid->BeginTextEditor(nRow, nCol, rect, GetText(), nChar);
}

// Plain cells take any text; the date-time and numeric cells override this with their parsers.
BOOL CGridCellBase::ValidateEdit(LPCTSTR /*szText*/) { return TRUE; }

void CGridCellBase::OnClick(CPoint /*pointCellRelative*/) {}

void CGridCellBase::OnDblClick(CPoint /*pointCellRelative*/) {}

// ---- CGridCell ----

CGridCell::CGridCell() : m_nFormat(kDefaultFormat), m_nMargin(3) {}

CGridCell::~CGridCell() = default;

void CGridCell::SetFont(const LOGFONT* plf) {
  // Both members are cleared first, so a null plf removes the cell's font. If the font cannot be
  // created, the LOGFONT copy stays while m_pFont is null.
  m_pFont.reset();
  m_plfFont.reset();
  if (!plf) return;
  m_plfFont = std::make_unique<LOGFONT>(*plf);
  auto font = std::make_unique<CFont>();
  if (font->CreateFontIndirect(plf)) m_pFont = std::move(font);
}

// ---- CGridCellDateTime ----

CGridCellDateTime::CGridCellDateTime() : CGridCellDateTime(DTS_TIMEFORMAT) {}

// m_cTime must be set before Init runs, because Init formats it.
CGridCellDateTime::CGridCellDateTime(DWORD dwStyle) : m_cTime(CTime::GetCurrentTime()) { Init(dwStyle); }

void CGridCellDateTime::Init(DWORD dwStyle) {
  m_dwStyle = dwStyle;
  SetTime(m_cTime);
}

void CGridCellDateTime::SetTime(CTime time) {
  m_cTime = time;
  SYSTEMTIME st{};
  time.GetAsSystemTime(st);
  char16_t buffer[80] = {};
  // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so the whole value is
  // compared, not just tested for non-zero.
  if ((m_dwStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, 80);
  else
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 80);
  // The base version is called on purpose: this class's SetText would parse the text and call
  // SetTime again without end.
  CGridCell::SetText(buffer);
}

void CGridCellDateTime::SetText(LPCTSTR szText) {
  CTime time;
  // Text that does not parse leaves both the time and the shown text as they were.
  if (Parse(szText, time)) SetTime(time);
}

BOOL CGridCellDateTime::ValidateEdit(LPCTSTR szText) {
  CTime time;
  return Parse(szText, time);
}

void CGridCellDateTime::CopyFrom(const CGridCellBase& cell) {
  CGridCell::CopyFrom(cell);
  if (const auto* other = dynamic_cast<const CGridCellDateTime*>(&cell)) {
    // The style comes first, because SetTime uses it to choose between time and date format. From
    // another kind of cell only the base attributes are taken.
    m_dwStyle = other->m_dwStyle;
    SetTime(other->m_cTime);
  }
}

BOOL CGridCellDateTime::Parse(LPCTSTR szText, CTime& time) const {
  SYSTEMTIME st{};
  // Starting from the kept time lets a time cell keep its date and a date cell its time of day.
  // The output is written only on success.
  m_cTime.GetAsSystemTime(st);
  const bool timeOfDay = (m_dwStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
  if (!(timeOfDay ? ParseTime(szText, st) : ParseDate(szText, st))) return FALSE;
  try {
    time = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CGridCellDateTime::ParseTime(LPCTSTR szText, SYSTEMTIME& st) {
  const std::u16string text = szText ? szText : u"";
  const std::vector<int> groups = NumberGroups(text);
  // Seconds may be left out; a field without a group reads as 0.
  if (groups.size() < 2 || groups.size() > 3) return FALSE;
  const std::u16string picture = LocaleText(LOCALE_STIMEFORMAT);
  std::vector<int> rank = FieldOrder(picture, u"hms");
  const int hourRank = rank[0] >= 0 ? rank[0] : FieldOrder(picture, u"Hms")[0];
  if (hourRank < 0 || rank[1] < 0) return FALSE;
  auto field = [&](int r) { return r >= 0 && r < static_cast<int>(groups.size()) ? groups[r] : 0; };
  int hour = field(hourRank);
  const int minute = field(rank[1]);
  const int second = field(rank[2]);
  if (picture.find(u't') != std::u16string::npos) {
    const bool pm = Contains(text, LocaleText(LOCALE_S2359));
    const bool am = Contains(text, LocaleText(LOCALE_S1159));
    // Checked before the conversion, since a 12-hour clock runs from 1 to 12. Then 3 PM becomes
    // 15, 12 PM stays 12 and 12 AM becomes 0.
    if ((pm || am) && (hour < 1 || hour > 12)) return FALSE;
    if (pm && hour < 12) hour += 12;
    if (am && hour == 12) hour = 0;
  }
  // st is written only after this last check, so a rejected text leaves it untouched.
  if (hour > 23 || minute > 59 || second > 59) return FALSE;
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = 0;
  return TRUE;
}

BOOL CGridCellDateTime::ParseDate(LPCTSTR szText, SYSTEMTIME& st) {
  const std::vector<int> groups = NumberGroups(szText ? szText : u"");
  if (groups.size() != 3) return FALSE;
  const std::vector<int> rank = FieldOrder(LocaleText(LOCALE_SSHORTDATE), u"dMy");
  if (rank[0] < 0 || rank[1] < 0 || rank[2] < 0) return FALSE;
  // With the picture "M/d/yyyy", "3/14/24" gives the groups {3, 14, 24}, so the day is groups[1] =
  // 14 and the month groups[0] = 3.
  const int day = groups[rank[0]];
  const int month = groups[rank[1]];
  int year = groups[rank[2]];
  // Two-digit years pivot at 70: 69 becomes 2069 and 70 becomes 1970.
  if (year < 100) year += year < 70 ? 2000 : 1900;
  // The month tests must stay ahead of DaysInMonth, which relies on them.
  if (year < 1970 || year > 3000 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return FALSE;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  return TRUE;
}

// ---- CGridCellCheck ----

BOOL CGridCellCheck::SetCheck(BOOL bChecked) {
  // Returns the earlier state and stores exactly TRUE or FALSE. Nothing is repainted here.
  const BOOL old = m_bChecked;
  m_bChecked = bChecked ? TRUE : FALSE;
  return old;
}

CRect CGridCellCheck::GetCheckPlacement(const CRect& cellRect) const {
  // Draw and OnClick both use this placement, so the clickable area matches the picture. A cell 20
  // high with margin 3 gets a box of 13 at left 3, top 3; lower cells shrink the box.
  const int size = std::min<int>(kCheckSize, cellRect.Height());
  const int left = cellRect.left + static_cast<int>(GetMargin());
  const int top = cellRect.top + (cellRect.Height() - size) / 2;
  return CRect(left, top, left + size, top + size);
}

BOOL CGridCellCheck::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
  // The base draws background and text right of the box, then the box goes over the gap.
  const CRect box = GetCheckPlacement(rect);
  CRect textRect = rect;
  textRect.left = box.right;
  // The base fills only textRect, so the strip under the box needs its own fill in the matching
  // colour.
  if (bEraseBkgnd || IsSelected()) {
    CRect gap = rect;
    gap.right = box.right;
    pDC->FillSolidRect(gap, IsSelected() && !IsFixed() ? GetSysColor(COLOR_HIGHLIGHT) : EffectiveBackClr());
  }
  const BOOL drawn = CGridCell::Draw(pDC, nRow, nCol, textRect, bEraseBkgnd);
  vyn::itemview::DrawCheckBox(pDC->GetSafeHdc(), box, m_bChecked != FALSE);
  return drawn;
}

CSize CGridCellCheck::GetCellExtent(CDC* pDC) {
  CSize size = CGridCell::GetCellExtent(pDC);
  // Room for the box and the margin before it; the base size already holds the margins around the
  // text.
  size.cx += kCheckSize + static_cast<int>(GetMargin());
  size.cy = std::max<LONG>(size.cy, kCheckSize + 2);
  return size;
}

void CGridCellCheck::OnClick(CPoint pointCellRelative) {
  CGridCtrl* grid = GetGrid();
  if (!grid) return;
  const CCellID focus = grid->GetFocusCell();
  CRect cell;
  // The click brings no row or column, so the focus cell supplies them, provided it is this very
  // cell.
  if (grid->GetCell(focus.row, focus.col) != this || !grid->GetCellRect(focus, &cell)) return;
  // The point is relative to the cell, so the box is placed in a rectangle that starts at (0, 0).
  CRect box = GetCheckPlacement(CRect(0, 0, cell.Width(), cell.Height()));
  if (box.PtInRect(pointCellRelative)) grid->EditCell(focus.row, focus.col);
}

BOOL CGridCellCheck::Edit(int nRow, int nCol, CRect /*rect*/, CPoint /*point*/, UINT /*nID*/, UINT nChar) {
  // Zero means no typed character. Only that or a space toggles the box; other keys are refused.
  if (nChar != 0 && nChar != u' ') return FALSE;
  CGridCtrl* grid = GetGrid();
  return grid && grid->ToggleCheck(nRow, nCol);
}

void CGridCellCheck::CopyFrom(const CGridCellBase& cell) {
  CGridCell::CopyFrom(cell);
  if (const auto* other = dynamic_cast<const CGridCellCheck*>(&cell)) m_bChecked = other->m_bChecked;
}

// ---- CGridCellNumeric ----

BOOL CGridCellNumeric::ValidateEdit(LPCTSTR szText) {
  double value = 0;
  return ParseNumber(szText, value);
}

BOOL CGridCellNumeric::GetNumber(double& dValue) const { return ParseNumber(GetText(), dValue); }

void CGridCellNumeric::SetNumber(double dValue) {
  CString text;
  // %g keeps six significant digits, so 1234567 is stored as 1.23457e+06 and GetNumber then
  // returns 1234570.
  text.Format(u"%g", dValue);
  SetText(text);
}

BOOL CGridCellNumeric::ParseNumber(LPCTSTR szText, double& dValue) {
  // On failure the caller gets 0 along with FALSE.
  dValue = 0;
  std::u16string text = szText ? szText : u"";
  const size_t first = text.find_first_not_of(u" \t");
  const size_t last = text.find_last_not_of(u" \t");
  if (first == std::u16string::npos) return FALSE;
  text = text.substr(first, last - first + 1);
  // The locale's decimal separator reads as a point.
  const std::u16string separator = LocaleText(LOCALE_SDECIMAL);
  // With a comma as separator, "3,5" reads as 3.5, and "3.5" still works. With a point, "1,000" is
  // refused by the character check below.
  if (separator.size() == 1 && separator[0] != u'.') std::replace(text.begin(), text.end(), separator[0], u'.');
  // Only the characters of a plain decimal number: no hexadecimal, infinity or NaN.
  for (char16_t c : text)
    if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return FALSE;
  char16_t* end = nullptr;
  const double value = wcstod(text.c_str(), &end);
  // The whole text must be consumed, which refuses "1-2", and the value must be finite, which
  // refuses "1e999".
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return FALSE;
  dValue = value;
  return TRUE;
}
