// The period editor of the filter screens: the kind list, the date and time part lists, the
// calendars, pickers and up-down controls, the rules that enable them per kind, the check of
// the period and its conversion to and from the time filter.
#include <algorithm>

#include "platform/afx_time.h"
#include "platform/ui.h"
#include "qvtools/QV_LTime.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/PicFilter/PicFilterTexts.h"
#include "vynor/PicFilter/PicFilterView.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/PicFilter/RelatedPictures.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"

namespace {

// Entry 0 of both year lists, so a list index turns into a year by adding it: index 18 is 2008.
constexpr int kFirstYear = 1990;
// The year in which the recurring kinds are checked and stored (a leap year, so 29 February
// is a valid yearly day).
constexpr WORD kTemplateYear = 2008;
constexpr UINT kOperable = 2;
// The kind list plus six parts for each of the two ends, 1 + 6 + 6. List() indexes by id, so these
// ids have to follow one another from PF_ID_KIND.
constexpr UINT kListCount = 13;

// The from block ends where the to block begins. PartOf() works for both because they lie six ids
// apart: PF_ID_TO_DAY + 1 gives 7 % 6 = 1, the month.
bool IsFromPart(UINT nId) { return nId >= PF_ID_FROM_DAY && nId < PF_ID_TO_DAY; }
bool IsToPart(UINT nId) { return nId >= PF_ID_TO_DAY && nId <= PF_ID_TO_DAY + 5; }
// 0 day, 1 month, 2 year, 3 hour, 4 minute, 5 second.
int PartOf(UINT nId) { return static_cast<int>((nId - PF_ID_FROM_DAY) % 6); }

LONGLONG Now() { return CTime::GetCurrentTime().GetTime(); }

// A local date-time; false when it has no time value.
bool ToTime(const SYSTEMTIME& st, LONGLONG& t) {
  // CTime throws an MFC exception for a date it cannot hold; callers get false instead and can
  // treat it as invalid input.
  try {
    t = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond).GetTime();
    return true;
  } catch (CException* e) {
    // An MFC exception caught by pointer has to be released with Delete().
    e->Delete();
    return false;
  }
}

// The counterpart of ToTime(): local date and time fields for a count of seconds.
SYSTEMTIME ToSystemTime(LONGLONG t) {
  SYSTEMTIME st{};
  CTime(t).GetAsSystemTime(st);
  st.wMilliseconds = 0;
  return st;
}

}  // namespace

// Ten years ahead of today: in 2025 the year lists run from 1990 to 2035, which is 46 entries.
int CPicFilterView::LastYear() { return CTime::GetCurrentTime().GetYear() + 10; }

// Null for an id outside the lists and for a list whose element the screen lacks, so a screen may
// leave lists out.
CComboBox* CPicFilterView::List(UINT nId) const {
  return nId >= PF_ID_KIND && nId < PF_ID_KIND + kListCount ? m_lists[nId - PF_ID_KIND].get() : nullptr;
}

// The kind lives in the filter object, not in the view. A newly picked kind therefore counts at
// once, while the dates wait in m_stFrom and m_stTo until TakeOverPeriod(). Without a filter the
// kind is kNone.
WORD CPicFilterView::Kind() {
  const QV_CZeitFilter* pFilter = GetZeitFilter();
  return pFilter != nullptr ? pFilter->m_wTimeFormat : static_cast<WORD>(QV_CZeitFilter::kNone);
}

// Maps a part id to its field, so that ReadList() writes and ShowPeriod() reads through the same
// table. Needs a part id; whatever is not a from part lands in m_stTo.
WORD* CPicFilterView::FieldOf(UINT nId) {
  SYSTEMTIME& st = IsFromPart(nId) ? m_stFrom : m_stTo;
  WORD* fields[] = {&st.wDay, &st.wMonth, &st.wYear, &st.wHour, &st.wMinute, &st.wSecond};
  return fields[PartOf(nId)];
}

// The value of a list's entry 0; value = index + base. The from day depends on the kind: index 14
// is the 15th of a month, but 14 days for kRelative, where the list counts days from 0.
int CPicFilterView::BaseOf(UINT nId) {
  switch (PartOf(nId)) {
    case 0: return nId == PF_ID_FROM_DAY && Kind() == QV_CZeitFilter::kRelative ? 0 : 1;
    case 1: return 1;
    case 2: return kFirstYear;
    default: return 0;
  }
}

// Without a selection the field keeps its old value and FALSE is returned; TakeOverPeriod() takes
// that as invalid input.
BOOL CPicFilterView::ReadList(UINT nId) {
  CComboBox* pList = List(nId);
  const int nSel = pList != nullptr ? pList->GetCurSel() : CB_ERR;
  if (nSel < 0) return FALSE;
  *FieldOf(nId) = static_cast<WORD>(nSel + BaseOf(nId));
  return TRUE;
}

// A value the list does not hold clears the selection instead of picking a neighbour: the year
// 1985 gives index -5 and leaves the list empty. ReadList() then fails until the user chooses an
// entry.
void CPicFilterView::SelectIndex(UINT nId, int nIndex) {
  if (CComboBox* pList = List(nId)) pList->SetCurSel(nIndex >= 0 && nIndex < pList->GetCount() ? nIndex : -1);
}

// The "@" is put in front for Translate(). Without a project it is cut off again and the plain
// resource text is returned.
CString CPicFilterView::Translated(UINT nId) const {
  CString text;
  text.LoadString(nId);
  text = u"@" + text;
  return GetProjekt() != nullptr ? GetProjekt()->Translate(text) : text.Mid(1);
}

// Returns an empty text for an unknown kind, since GetKindText() then leaves the string alone.
// This text is not translated, unlike the entries of the kind list.
CString CPicFilterView::KindName(WORD wKind) const {
  CString text;
  CPicTimeFilter::GetKindText(wKind, text);
  return text;
}

// ---- binding and filling ----

void CPicFilterView::BindElements() {
  for (UINT n = 0; n < kListCount; ++n) {
    CEleObj* pElement = GetDoc() != nullptr ? GetDoc()->FindElementById(PF_ID_KIND + n) : nullptr;
    if (pElement == nullptr) continue;
    // The object is made even if the element has no window yet. A non-null list can therefore lack
    // a window, which is why the fill methods also test GetSafeHwnd().
    m_lists[n] = std::make_unique<CComboBoxKbd>(GetProjekt(), 0);
    if (HWND hWnd = pElement->GetWindowHandle()) m_lists[n]->SubclassWindow(hWnd);
  }
  FillKindList();
  FillMonthLists();
  // The day lists are left out here because their length depends on the kind, month and year;
  // RefreshDayLists() fills them.
  for (UINT nId : {PF_ID_FROM_DAY + 2, PF_ID_TO_DAY + 2}) FillNumberList(List(nId), kFirstYear, LastYear());
  for (UINT nId : {PF_ID_FROM_DAY + 3, PF_ID_TO_DAY + 3}) FillNumberList(List(nId), 0, 23);
  for (UINT nId : {PF_ID_FROM_DAY + 4, PF_ID_FROM_DAY + 5, PF_ID_TO_DAY + 4, PF_ID_TO_DAY + 5})
    FillNumberList(List(nId), 0, 59);
}

void CPicFilterView::FillNumberList(CComboBox* pList, int nMin, int nMax) {
  if (pList == nullptr || pList->GetSafeHwnd() == nullptr) return;
  CString first, last, minText, maxText;
  minText.Format(u"%d", nMin);
  maxText.Format(u"%d", nMax);
  // Count, first and last entry are enough to recognise a run of consecutive numbers, so a list
  // that already fits is not rebuilt. Going from 1..30 to 1..31 changes the count and forces a
  // refill.
  const int nCount = pList->GetCount();
  if (nCount > 0) {
    pList->GetLBText(0, first);
    pList->GetLBText(nCount - 1, last);
  }
  const int nSel = pList->GetCurSel();
  if (nSel >= 0 && nCount == nMax - nMin + 1 && first == minText && last == maxText) return;
  pList->ResetContent();
  for (int n = nMin; n <= nMax; ++n) {
    CString text;
    text.Format(u"%d", n);
    pList->AddString(text);
  }
  // ResetContent() dropped the selection, so it is restored by index, and an index past the new
  // end goes to entry 0. In RefreshDayLists() ShowPeriod() then selects by the stored day, so day
  // 31 in a list of 30 ends up unselected, not as the 1st.
  if (nSel >= 0) pList->SetCurSel(nSel < pList->GetCount() ? nSel : 0);
}

void CPicFilterView::FillDayList(UINT nId, WORD wKind, int nYear, int nMonth) {
  // For kRelative the from day is a number of days, so month lengths play no part.
  if (wKind == QV_CZeitFilter::kRelative && nId == PF_ID_FROM_DAY) {
    FillNumberList(List(nId), 0, 1095);
    return;
  }
  // Just the absolute kind has a real year. The others use the leap year, so February offers 29
  // days. The maximum keeps at least entry 1 in the list.
  const int nDays = CLTime::DayWithinMonth(wKind == QV_CZeitFilter::kAbsolute ? nYear : kTemplateYear, nMonth);
  FillNumberList(List(nId), 1, std::max(nDays, 1));
}

void CPicFilterView::FillMonthLists() {
  for (UINT nId : {PF_ID_FROM_DAY + 1, PF_ID_TO_DAY + 1}) {
    CComboBox* pList = List(nId);
    if (pList == nullptr || pList->GetSafeHwnd() == nullptr) continue;
    // The index survives the refill, so a language change alters the names but not the chosen
    // month. The names must stay in calendar order because the index is the value.
    const int nSel = pList->GetCurSel();
    pList->ResetContent();
    for (UINT n = 0; n < 12; ++n) pList->AddString(Translated(IDS_MONAT_JANUAR + n));
    pList->SetCurSel(nSel);
  }
}

void CPicFilterView::FillKindList() {
  CComboBox* pList = List(PF_ID_KIND);
  if (pList == nullptr || pList->GetSafeHwnd() == nullptr) return;
  pList->ResetContent();
  for (WORD wKind : CPicTimeFilter::kKinds) {
    // The kind travels as item data, so here the position of an entry carries no meaning, unlike
    // in the number and month lists. No selection is set; that is left to ShowPeriod().
    const int nIndex = pList->AddString(Translated(CPicTimeFilter::GetKindTextId(wKind)));
    pList->SetItemData(nIndex, wKind);
  }
}

// ---- showing ----

void CPicFilterView::ShowPeriod() {
  const WORD wKind = Kind();
  // The entry is found by its text, so the text must be built exactly as in FillKindList().
  // Selecting from code sends no CBN_SELCHANGE, so this does not lead back into OnListSelChange().
  if (CComboBox* pKinds = List(PF_ID_KIND)) pKinds->SelectString(-1, Translated(CPicTimeFilter::GetKindTextId(wKind)));
  for (UINT nId = PF_ID_FROM_DAY; nId <= PF_ID_TO_DAY + 5; ++nId) SelectIndex(nId, *FieldOf(nId) - BaseOf(nId));
  if (GetDoc() != nullptr) GetDoc()->SetElementText(PF_ID_KIND_TEXT, KindName(wKind));
  auto setTime = [&](UINT nId, const SYSTEMTIME& st) {
    CWnd* pControl = m_dateControls[nId - PF_ID_FROM_CALENDAR].get();
    if (pControl == nullptr || pControl->GetSafeHwnd() == nullptr) return;
    const bool bCalendar = nId == PF_ID_FROM_CALENDAR || nId == PF_ID_TO_CALENDAR;
    // The two control classes take the same SYSTEMTIME but differ in message and wParam: a date
    // picker needs GDT_VALID to show a date, a calendar expects 0.
    pControl->SendMessage(bCalendar ? MCM_SETCURSEL : DTM_SETSYSTEMTIME, bCalendar ? 0 : GDT_VALID,
                          reinterpret_cast<LPARAM>(&st));
  };
  for (UINT nId : {PF_ID_FROM_TIME_PICKER, PF_ID_FROM_CALENDAR, PF_ID_FROM_PICKER}) setTime(nId, m_stFrom);
  for (UINT nId : {PF_ID_TO_TIME_PICKER, PF_ID_TO_CALENDAR, PF_ID_TO_PICKER}) setTime(nId, m_stTo);
}

void CPicFilterView::EnableElement(UINT nId, BOOL bEnable) {
  if (GetDoc() != nullptr) GetDoc()->SetElementState(nId, kOperable, bEnable);
}

void CPicFilterView::UpdatePeriodElements() {
  if (GetDoc() == nullptr) return;
  const CRelatedPictures* pRelated = GetRelatedPictures();
  // Nothing can be edited without a filter, or while the caller is to define the related screens
  // and no source screen is known.
  const BOOL en = GetZeitFilter() != nullptr && !(pRelated != nullptr && pRelated->IsCallerDefined() && m_strSource.IsEmpty());
  const WORD k = Kind();
  // The kind decides which parts count. Absolute uses both ends in full, yearly uses day, month
  // and time, monthly uses day and time, daily just the time, and relative a day count and time.
  // The to side is operable for the absolute kind alone.
  const BOOL abs = en && k == QV_CZeitFilter::kAbsolute, dm = en && k == QV_CZeitFilter::kYearly;
  const BOOL d = en && k == QV_CZeitFilter::kMonthly, rel = en && k == QV_CZeitFilter::kRelative;
  const BOOL any = en && k != QV_CZeitFilter::kNone;
  auto enable = [&](UINT nId, BOOL b) {
    EnableElement(nId, b);
    // List elements have a second element at a fixed id offset that shares their state; the
    // calendars, pickers and up-downs have none here.
    if (nId <= PF_ID_TO_DAY + 5) EnableElement(nId + PF_ID_COMPANION, b);
  };
  enable(PF_ID_KIND, en);
  enable(PF_ID_FROM_DAY + 2, abs);
  enable(PF_ID_FROM_DAY + 1, abs || dm);
  enable(PF_ID_FROM_DAY, rel || abs || dm || d);
  for (UINT nId = PF_ID_FROM_DAY + 3; nId <= PF_ID_FROM_DAY + 5; ++nId) enable(nId, any);
  for (UINT nId = PF_ID_TO_DAY; nId <= PF_ID_TO_DAY + 5; ++nId) enable(nId, abs);
  EnableElement(PF_ID_FROM_UPDOWN, any);
  EnableElement(PF_ID_TO_UPDOWN, abs);
  for (UINT nId = PF_ID_FROM_CALENDAR; nId <= PF_ID_CALENDAR_LABEL_B; ++nId)
    if (nId <= PF_ID_TO_TIME_PICKER || nId >= PF_ID_CALENDAR_LABEL_A) EnableElement(nId, abs);
  UpdateButtons();
}

void CPicFilterView::SyncElementVisibility() {
  // Runs for documents that have no kind element; there, visibility follows the enabled state of
  // the child windows.
  if (GetDoc() == nullptr || GetDoc()->FindElementById(PF_ID_KIND) != nullptr) return;
  for (UINT nId = PF_ID_KIND; nId <= PF_ID_TO_UPDOWN; ++nId) {
    if (nId == PF_ID_TO_UPDOWN) continue;
    const HWND hChild = ::GetDlgItem(m_hWnd, static_cast<int>(nId));
    GetDoc()->ShowElementById(nId, hChild != nullptr && ::IsWindowEnabled(hChild));
  }
  // The up-down follows the to lists, so it has to wait until the loop above has shown or hidden
  // them.
  BOOL bToShown = FALSE;
  for (UINT nId = PF_ID_TO_DAY; nId <= PF_ID_TO_DAY + 5; ++nId) {
    const HWND hChild = ::GetDlgItem(m_hWnd, static_cast<int>(nId));
    bToShown = bToShown || (hChild != nullptr && ::IsWindowVisible(hChild));
  }
  GetDoc()->ShowElementById(PF_ID_TO_UPDOWN, bToShown);
}

void CPicFilterView::SetDefaultBuddy(UINT nUpDown, UINT nFirst) {
  CSpinButtonCtrl* pUpDown = m_upDowns[nUpDown - PF_ID_FROM_UPDOWN].get();
  if (pUpDown == nullptr || pUpDown->GetSafeHwnd() == nullptr) return;
  // Prefers minute, then second, then hour, and takes the first list that exists. Day, month and
  // year serve as a fallback and must also be visible.
  for (UINT nPart : {4u, 5u, 3u}) {
    if (CComboBox* pList = List(nFirst + nPart)) {
      pUpDown->SetBuddy(pList);
      return;
    }
  }
  for (UINT nPart : {0u, 1u, 2u}) {
    CComboBox* pList = List(nFirst + nPart);
    if (pList != nullptr && pList->GetSafeHwnd() != nullptr && pList->IsWindowVisible()) {
      pUpDown->SetBuddy(pList);
      return;
    }
  }
}

void CPicFilterView::RefreshPeriod() {
  // The view may be gone after the update, so no member may be touched before the watch is asked.
  CDeleteBool deleted(&m_deleteWatch, this);
  UpdatePeriodElements();
  if (!deleted) RefreshDayLists();
}

void CPicFilterView::RefreshDayLists() {
  if (GetDoc() == nullptr || GetZeitFilter() == nullptr) return;
  FillDayList(PF_ID_FROM_DAY, Kind(), m_stFrom.wYear, m_stFrom.wMonth);
  FillDayList(PF_ID_TO_DAY, Kind(), m_stTo.wYear, m_stTo.wMonth);
  GetDoc()->SetElementText(PF_ID_KIND_TEXT, KindName(Kind()));
  // Comes last because refilling disturbs the selections; it sets them again from m_stFrom and
  // m_stTo.
  ShowPeriod();
}

void CPicFilterView::RefreshAll() {
  // The order matters: values can be selected once the day lists are filled, visibility follows
  // the enabled state, and the choice of a buddy looks at visibility.
  RefreshDayLists();
  UpdatePeriodElements();
  SyncElementVisibility();
  ShowPeriod();
  SetDefaultBuddy(PF_ID_FROM_UPDOWN, PF_ID_FROM_DAY);
  SetDefaultBuddy(PF_ID_TO_UPDOWN, PF_ID_TO_DAY);
}

// ---- the controls ----

CWnd* CPicFilterView::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr) return nullptr;
  const UINT nId = pElement->GetId();
  // The mask removes the top bit, WS_POPUP, which cannot be combined with WS_CHILD.
  const DWORD dwStyle = (dwSetting & 0x7FFFFFFF) | WS_CHILD | WS_CLIPSIBLINGS;
  if (nId >= PF_ID_FROM_CALENDAR && nId <= PF_ID_TO_TIME_PICKER) {
    const bool bCalendar = nId == PF_ID_FROM_CALENDAR || nId == PF_ID_TO_CALENDAR;
    auto pControl = std::make_unique<CWnd>();
    if (!pControl->CreateEx(0, bCalendar ? MONTHCAL_CLASS : DATETIMEPICK_CLASS, u"", dwStyle, rect, this, nId))
      return nullptr;
    // The view keeps ownership and hands out a plain pointer. If creation fails, the slot stays as
    // it was and the unique_ptr frees the object.
    m_dateControls[nId - PF_ID_FROM_CALENDAR] = std::move(pControl);
    return m_dateControls[nId - PF_ID_FROM_CALENDAR].get();
  }
  if (nId != PF_ID_FROM_UPDOWN && nId != PF_ID_TO_UPDOWN) return nullptr;
  auto pUpDown = std::make_unique<CSpinButtonCtrl>();
  if (!pUpDown->Create(dwStyle, rect, this, nId)) return nullptr;
  if (const auto* pWindow = dynamic_cast<const CEleFenst*>(pElement))
    pUpDown->ModifyStyleEx(0, pWindow->m_dwExStyle);
  m_upDowns[nId - PF_ID_FROM_UPDOWN] = std::move(pUpDown);
  return m_upDowns[nId - PF_ID_FROM_UPDOWN].get();
}

void CPicFilterView::OnListSelChange(UINT nId) {
  QV_CZeitFilter* pFilter = GetZeitFilter();
  CComboBox* pList = List(nId);
  if (pList != nullptr && pList->GetCurSel() >= 0) {
    // A kind goes straight into the filter, any other part into m_stFrom or m_stTo.
    if (nId == PF_ID_KIND && pFilter != nullptr)
      pFilter->m_wTimeFormat = static_cast<WORD>(pList->GetItemData(pList->GetCurSel()));
    else if (nId != PF_ID_KIND)
      ReadList(nId);
  }
  CDeleteBool deleted(&m_deleteWatch, this);
  RefreshPeriod();
  if (deleted) return;
  // The refresh may have rebuilt the day lists, so both days are read back from what is now
  // selected. A list without a selection leaves its day unchanged.
  ReadList(PF_ID_FROM_DAY);
  ReadList(PF_ID_TO_DAY);
  RefreshPeriod();
}

void CPicFilterView::OnListSetFocus(UINT nId) {
  const bool bFrom = IsFromPart(nId);
  if (!bFrom && !IsToPart(nId)) return;
  CSpinButtonCtrl* pUpDown = m_upDowns[bFrom ? 0 : 1].get();
  if (pUpDown == nullptr || pUpDown->GetSafeHwnd() == nullptr) return;
  // The up-down acts on the list of its side that last had the focus.
  pUpDown->SetBuddy(List(nId));
  if (PartOf(nId) == 1 || PartOf(nId) == 2) {
    const SYSTEMTIME& st = bFrom ? m_stFrom : m_stTo;
    FillDayList(bFrom ? PF_ID_FROM_DAY : PF_ID_TO_DAY, Kind(), st.wYear, st.wMonth);
  }
}

void CPicFilterView::OnDeltaPos(UINT nUpDown, const NMUPDOWN& change) {
  CSpinButtonCtrl* pUpDown = m_upDowns[nUpDown - PF_ID_FROM_UPDOWN].get();
  CWnd* pBuddy = pUpDown != nullptr ? pUpDown->GetBuddy() : nullptr;
  auto* pList = pBuddy != nullptr ? List(static_cast<UINT>(pBuddy->GetDlgCtrlID())) : nullptr;
  if (pList == nullptr || pList->GetCurSel() < 0) return;
  // The delta is subtracted: at index 5 an iDelta of -1 selects entry 6. At either end nothing
  // happens; the selection does not wrap round.
  const int nNew = pList->GetCurSel() - change.iDelta;
  if (nNew < 0 || nNew >= pList->GetCount()) return;
  pList->SetCurSel(nNew);
  // SetCurSel() sends no notification, so CBN_SELCHANGE is sent by hand and the step takes the
  // same path as a choice by the user.
  SendMessage(WM_COMMAND, MAKEWPARAM(pList->GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->m_hWnd));
}

void CPicFilterView::OnPeriodControlChanged(UINT nId, NMHDR* pHeader) {
  const bool bFrom = nId == PF_ID_FROM_CALENDAR || nId == PF_ID_FROM_PICKER || nId == PF_ID_FROM_TIME_PICKER;
  SYSTEMTIME& st = bFrom ? m_stFrom : m_stTo;
  if (pHeader->code == DTN_DATETIMECHANGE) {
    const auto* pChange = reinterpret_cast<const NMDATETIMECHANGE*>(pHeader);
    // This notification counts for the pickers alone, and without a valid date the old value
    // stays. The calendars report through MCN_SELCHANGE in the branch below.
    if (pChange->dwFlags != GDT_VALID || nId == PF_ID_FROM_CALENDAR || nId == PF_ID_TO_CALENDAR) return;
    st = pChange->st;
  } else {
    if (nId != PF_ID_FROM_CALENDAR && nId != PF_ID_TO_CALENDAR) return;
    st = reinterpret_cast<const NMSELCHANGE*>(pHeader)->stSelStart;
  }
  // Carries the new value over to the lists and the other controls of the same side.
  RefreshPeriod();
}

void CPicFilterView::OnLanguageSwitch() {
  // The refill leaves the kind list without a selection, so ShowPeriod() has to follow.
  FillKindList();
  FillMonthLists();
  ShowPeriod();
}

// ---- the period ----

BOOL CPicFilterView::CheckPeriod(LONGLONG* pFrom, LONGLONG* pTo) {
  const WORD k = Kind();
  LONGLONG from = 0, to = 0;
  switch (k) {
    // No period means nothing to check. pFrom and pTo stay unwritten, so the caller must
    // initialise them.
    case QV_CZeitFilter::kNone: return TRUE;
    case QV_CZeitFilter::kAbsolute:
      // The start must lie strictly before the end; equal times are rejected as an empty period.
      if (m_stFrom.wDay < 1 || m_stFrom.wDay > 31 || !ToTime(m_stFrom, from) || !ToTime(m_stTo, to) || from >= to)
        return FALSE;
      break;
    case QV_CZeitFilter::kRelative: {
      // Here m_stFrom holds a length, not a date: 1 day, 2 hours and 30 minutes give 86400 + 7200
      // + 1800 = 95400 seconds.
      const LONGLONG length = m_stFrom.wDay * 86400LL + m_stFrom.wHour * 3600LL + m_stFrom.wMinute * 60LL + m_stFrom.wSecond;
      if (length == 0) return FALSE;
      to = Now();
      from = to - length;
      break;
    }
    case QV_CZeitFilter::kDaily:
    case QV_CZeitFilter::kMonthly:
    case QV_CZeitFilter::kYearly: {
      // Works on a copy, so the year and month the user chose are still there when the kind is
      // changed back.
      SYSTEMTIME st = m_stFrom;
      st.wYear = kTemplateYear;
      // January has 31 days, so every day of a month passes for the monthly kind. Yearly keeps its
      // month: 29 February is accepted, 30 February is not.
      if (k != QV_CZeitFilter::kYearly) st.wMonth = 1;
      if (st.wDay < 1 || st.wDay > CLTime::DayWithinMonth(st.wYear, st.wMonth) || !ToTime(st, from)) return FALSE;
      to = from;
      break;
    }
    default: return FALSE;
  }
  if (pFrom != nullptr) *pFrom = from;
  if (pTo != nullptr) *pTo = to;
  return TRUE;
}

BOOL CPicFilterView::TakeOverPeriod() {
  QV_CZeitFilter* pFilter = GetZeitFilter();
  if (pFilter == nullptr) return FALSE;
  BOOL bRead = TRUE;
  const UINT order[] = {PF_ID_FROM_DAY + 2, PF_ID_TO_DAY + 2, PF_ID_FROM_DAY + 1, PF_ID_TO_DAY + 1,
                        PF_ID_FROM_DAY,     PF_ID_TO_DAY,     PF_ID_FROM_DAY + 3, PF_ID_TO_DAY + 3,
                        PF_ID_FROM_DAY + 4, PF_ID_TO_DAY + 4, PF_ID_FROM_DAY + 5, PF_ID_TO_DAY + 5};
  for (UINT nId : order) {
    // A missing list is no error, its field keeps the value it has. With no period, the from day
    // may also be without a selection.
    if (List(nId) == nullptr || (nId == PF_ID_FROM_DAY && Kind() == QV_CZeitFilter::kNone)) continue;
    // The loop goes on after a failure, so the remaining fields still take over what the lists
    // show.
    if (!ReadList(nId)) bRead = FALSE;
  }
  LONGLONG from = 0, to = 0;
  // On failure the times stored in the filter stay as they were.
  if (!bRead || !CheckPeriod(&from, &to)) return FALSE;
  return CPicTimeFilter::WriteZeitFilter(*pFilter, Kind(), from, to) ? TRUE : FALSE;
}

void CPicFilterView::FillFromZeitFilter() {
  QV_CZeitFilter* pFilter = GetZeitFilter();
  if (pFilter == nullptr) return;
  WORD wKind;
  LONGLONG from = 0, to = 0;
  CPicTimeFilter::ReadZeitFilter(*pFilter, wKind, from, to);
  // An unknown kind was read as kNone; writing it back makes Kind() agree with what is shown.
  pFilter->m_wTimeFormat = wKind;
  m_stFrom = ToSystemTime(from);
  m_stTo = ToSystemTime(to);
  // Turns the start into the length that CheckPeriod() expects. 95400 seconds become 1 day, 9000 /
  // 3600 = 2 hours, 1800 / 60 = 30 minutes and 0 seconds.
  if (wKind == QV_CZeitFilter::kRelative) {
    const LONGLONG length = to - from;
    m_stFrom.wDay = static_cast<WORD>(length / 86400);
    m_stFrom.wHour = static_cast<WORD>(length % 86400 / 3600);
    m_stFrom.wMinute = static_cast<WORD>(length % 3600 / 60);
    m_stFrom.wSecond = static_cast<WORD>(length % 60);
  }
  RefreshAll();
}
