// The revision screen's window, its elements, loading an archive into the list and the filters
// it takes over; the commands that revise and save are in ArchEditCommands.cpp.
#include "vynor/Archiv/ArchEditView.h"

#include "platform/afx_ctl.h"
#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/App/Schrift.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Listen/ListenTexts.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/ZeitFilterCalc.h"
#include "vynor/Users/UserListe.h"
#include "vynor/vynFunctions/FktBild.h"

// Fills a list window with the archive records that pass a filter and keeps the screen's texts and
// command states in step with it. A filter arrives through WM_BILD_SET_FILTER and is stored as the
// screen filter. A second message with wParam 1 copies it to the work filter and starts
// LoadArchive, which computes the period, loads the archive data, describes the filter and fills
// the rows. The filling pumps messages, so m_busy holds the window and blocks command updates
// meanwhile. List notices and changes of user or token lead back to UpdateCommands.
IMPLEMENT_DYNAMIC(CArchEditView, CBildView)

namespace {

constexpr char16_t kSection[] = u"ARCHEDIT";
constexpr UINT kEnabled = 2;
constexpr int kTitleBarHeight = 18;
constexpr int kTabStop = 50;
// Longest short text taken for one status bit; the buffer in ShowFilterText has one more place for
// the terminator.
constexpr int kStatusChars = 9;
// Bits 0 to 30 of a status mask are spelled out in the description; bit 31 gets no text there,
// although Passes does compare it.
constexpr int kStatusMaskBits = 31;
// In seconds: 365 days of 86400 are 31536000. Leap days are not counted, which is enough for the
// end of a default period.
constexpr LONGLONG kYear = 365LL * 86400;

// The width settings, in the order of the screen's widths, with their defaults.
struct WidthKey {
  const char16_t* pszKey;
  int nDefault;
};
// The index here is the index into m_widths, so a new column needs its entry at the same position
// as in the list's column order.
constexpr WidthKey kWidthKeys[kArchEditColumns] = {
    {u"DATUMBREITE", 18}, {u"VARIABLEBREITE", 10}, {u"KENNUNGBREITE", 10}, {u"WERTBREITE", 10},
    {u"EINHEITBREITE", 10}, {u"STATUSBREITE", 15}, {u"ZUSTANDBREITE", 0},
};

CString DateText(LONGLONG moment) {
  TCHAR szText[64] = {};
  c_TimeDatumZeit(szText, moment);
  return szText;
}

// The comparison is exact and respects case. A missing name list counts as no match, so a variable
// filter without names lets nothing through.
bool HasName(const CStringList* pNames, const CString& strName) {
  if (pNames == nullptr) return false;
  for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;)
    if (pNames->GetNext(pos) == strName) return true;
  return false;
}

}  // namespace

CBildView* CreateArchEditView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CArchEditView(pProjekt);
  return ShowCreatedView(pView, pView->CreateArchEdit(pFrame, header, pFunction));
}

// Without a project the widths take their defaults from the table, and the batch size, the forced
// saving and the font keep the values the members start with. The revision right is read once here
// and cached; WM_BILD_USER_CHANGED renews it.
CArchEditView::CArchEditView(CProjekt* pProjekt) : CBildView(pProjekt), m_pWorkFilter(std::make_unique<CFilter>()) {
  for (int n = 0; n < kArchEditColumns; ++n)
    m_widths[n] = pProjekt != nullptr ? pProjekt->GetProfileInt(kSection, kWidthKeys[n].pszKey, kWidthKeys[n].nDefault, 0)
                                      : kWidthKeys[n].nDefault;
  if (pProjekt != nullptr) {
    // Number of inserted rows between two message pumps in FillRows. A small value keeps the
    // program responsive, a large one fills faster.
    m_nBatch = pProjekt->GetProfileInt(kSection, u"MULTITASKING", 10, 0);
    // When set, UpdateCommands offers saving even though nothing was modified.
    m_bForceSave = pProjekt->GetProfileInt(kSection, u"ZWANGSSPEICHERN", 0, 0) != 0;
    m_wFont = static_cast<WORD>(pProjekt->GetProfileInt(kSection, u"ARCHEDITFONT", 0, 0));
  }
  m_bRevisionRight = CheckProjectAction(pProjekt, kRevisionAction, FALSE);
}

// SetUpList has to come second, because it moves and colours the list window and looks up the
// list's element in the document, and both belong to the created screen.
BOOL CArchEditView::CreateArchEdit(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  SetUpList();
  return TRUE;
}

// Splits the area of the list element between the column header and the list. The header is
// created even if the screen has no list; everything after that needs the list window.
void CArchEditView::SetUpList() {
  m_pHeader = std::make_unique<CArchEditHeader>(this);
  if (m_pHeader->GetSafeHwnd() != nullptr) m_pHeader->ShowWindow(SW_SHOW);
  if (m_pList == nullptr || m_pList->GetSafeHwnd() == nullptr) return;
  if (CBildDoc* pDoc = GetDoc()) {
    if (CEleObj* pElement = pDoc->FindElementById(AE_ID_LIST)) {
      // The list's present colour is the starting value, so it stays in force if the element
      // supplies no other.
      COLORREF text = 0, back = m_pList->GetBackColor();
      pElement->GetWindowColors(text, back);
      m_pList->SetBackColor(back);
    }
  }
  CRect rect;
  m_pList->GetWindowRect(&rect);
  ScreenToClient(&rect);
  // The list gives up its top strip and keeps its bottom edge. With an element at top 100 and 400
  // high, the header covers 100 to 118, and the list starts at 119 with a height of 381, ending at
  // 500 as before.
  m_pList->MoveWindow(rect.left, rect.top + kTitleBarHeight + 1, rect.Width(), rect.bottom - rect.top - kTitleBarHeight - 1,
                      TRUE);
  if (m_pHeader->GetSafeHwnd() != nullptr) {
    m_pHeader->MoveWindow(rect.left, rect.top, rect.Width(), kTitleBarHeight, TRUE);
    m_pHeader->InsertItem(0, u"");
  }
  // The list stays disabled until FillRows has put rows into it.
  m_pList->EnableWindow(FALSE);
  CSchriften* pFonts = GetProjekt() != nullptr ? GetProjekt()->GetSchriften() : nullptr;
  const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(m_wFont) : nullptr;
  if (hFont != nullptr) {
    m_pList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
    m_pList->Invalidate();
    // The row height depends on the font, so the rows are measured again after WM_SETFONT.
    m_pList->RemeasureRows();
    if (m_pHeader->GetSafeHwnd() != nullptr) m_pHeader->Invalidate();
    GetObject(hFont, sizeof(m_listFont), &m_listFont);
  }
}

// The base class gets the first try; just the list element that it leaves without a window is made
// here. The view owns the list through m_pList, and the caller receives a plain pointer. If
// creation fails m_pList is emptied again, so that the null checks elsewhere see that there is no
// list.
CWnd* CArchEditView::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr || pElement->GetId() != AE_ID_LIST) return nullptr;
  m_pList = std::make_unique<CArchEditList>(GetProjekt(), this, pElement);
  if (!m_pList->Create(rect, this, AE_ID_LIST)) {
    m_pList.reset();
    return nullptr;
  }
  return m_pList.get();
}

// ---- the filters ----

CObject* CArchEditView::GetFilter() { return m_pScreenFilter.get(); }

// The project the filter belongs to, which supplies the archives and the token. It is null before
// the first filter and when the filter's project is no runtime project. Settings, fonts and
// translations come from GetProjekt() instead.
CProjektRT* CArchEditView::FilterProjekt() const {
  return m_pScreenFilter != nullptr ? dynamic_cast<CProjektRT*>(m_pScreenFilter->GetProjekt()) : nullptr;
}

// Copies the screen filter field by field into the work filter, which loading may then change
// without touching what GetFilter hands out. m_FromTime and m_ToTime are left out because
// ComputePeriod derives them. A filter field missing from this list has no effect on loading. The
// caller must have checked that m_pScreenFilter exists.
BOOL CArchEditView::CopyScreenFilter() {
  const QV_CArchEditFilter& from = *m_pScreenFilter;
  CFilter& to = *m_pWorkFilter;
  to.m_nAllEntries = from.m_nAllEntries;
  to.m_nValue = from.m_nValue;
  to.m_nStatus = from.m_nStatus;
  to.m_nVar = from.m_nVar;
  to.m_nOpenEnd = from.m_nOpenEnd;
  to.m_nTime = from.m_nTime;
  to.m_strTitel = from.m_strTitel;
  to.m_strName = from.m_strName;
  to.m_dMinValue = from.m_dMinValue;
  to.m_dMaxValue = from.m_dMaxValue;
  to.m_nSelStatCount = from.m_nSelStatCount;
  for (int i = 0; i < CFilter::kStatusMasks; ++i) to.m_SelStates[i] = from.m_SelStates[i];
  to.m_nFormat = from.m_nFormat;
  to.m_nIsFilterRT = from.m_nIsFilterRT;
  to.m_nIsBackup = from.m_nIsBackup;
  to.m_strStrMask = from.m_strStrMask;
  to.m_TimeFilter.Assign(&from.m_TimeFilter);
  CStringList& names = to.GetSelVars();
  // Names of the previous filter would otherwise stay and widen the selection.
  names.RemoveAll();
  if (const CStringList* pNames = from.FindSelVars())
    for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;) names.AddTail(pNames->GetNext(pos));
  return TRUE;
}

// Takes over the time part of a time filter or a list filter and keeps the archive, values, states
// and variables of the present screen filter. It needs such a filter to start from. TRUE means
// that the filter was handed on, not that the archive was loaded, since loading follows in a
// posted message.
BOOL CArchEditView::SetFilter(CObject* pFilter) {
  CBildViewBusyGuard guard(*this);
  if (m_pScreenFilter == nullptr) return FALSE;
  const auto* pTime = dynamic_cast<const CPicTimeFilter*>(pFilter);
  const auto* pList = dynamic_cast<const CPicAmlCelFilter*>(pFilter);
  if (pTime == nullptr && pList == nullptr) return FALSE;
  QV_CArchEditFilter copy(*m_pScreenFilter);
  if (pTime != nullptr)
    copy.m_TimeFilter.Assign(&pTime->GetZeitFilter());
  else
    CPicTimeFilter::TransferZeitFilter(pList->GetTimeFilter(), copy.m_TimeFilter);
  // This must be sent and not posted: the copy lives on this stack frame, and OnApplyFilter makes
  // its own copy before the call returns.
  SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&copy));
  return TRUE;
}

// The counterpart of SetFilter: writes the screen's time filter into the given filter and leaves
// its other fields alone. Other filter classes are refused with FALSE.
BOOL CArchEditView::GetFilterInto(CObject* pFilter) {
  if (m_pScreenFilter == nullptr) return FALSE;
  if (auto* pTime = dynamic_cast<CPicTimeFilter*>(pFilter))
    return CPicTimeFilter::TransferZeitFilter(m_pScreenFilter->m_TimeFilter, pTime->GetZeitFilter());
  if (auto* pList = dynamic_cast<CPicAmlCelFilter*>(pFilter))
    return CPicTimeFilter::TransferZeitFilter(m_pScreenFilter->m_TimeFilter, pList->GetTimeFilter());
  return FALSE;
}

// Lets a screen-switching function carry this screen's present filter along, so that running it
// later can restore the same view. Without a screen filter the function keeps the newly created
// one.
BOOL CArchEditView::GetBildFkt(CFktBase* pFunction) {
  CBildView::GetBildFkt(pFunction);
  auto* pSwitch = dynamic_cast<CFktBild*>(pFunction);
  if (pSwitch == nullptr || !pSwitch->CreateFilter(GetProjekt(), RUNTIME_CLASS(QV_CArchEditFilter))) return TRUE;
  if (m_pScreenFilter != nullptr) pSwitch->GetFilter()->Assign(m_pScreenFilter.get());
  return TRUE;
}

// Works in steps told apart by the parameters. Both zero just refreshes the commands. A filter
// address in lParam with wParam 0 replaces the screen filter by a copy, or by a default one if the
// object is of another class, and queues step 1. wParam 1 copies the screen filter to the work
// filter and loads, returning 1 on success.
LRESULT CArchEditView::OnApplyFilter(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0 && lParam == 0) {
    UpdateCommands();
    return 0;
  }
  if (m_pList == nullptr) return 0;
  if (wParam == 1) {
    if (m_pScreenFilter == nullptr) return 0;
    CopyScreenFilter();
    return LoadArchive() ? 1 : 0;
  }
  const auto* pGiven = dynamic_cast<const QV_CArchEditFilter*>(reinterpret_cast<CObject*>(lParam));
  m_pScreenFilter = pGiven != nullptr ? std::make_unique<QV_CArchEditFilter>(*pGiven)
                                      : std::make_unique<QV_CArchEditFilter>(GetProjekt());
  // Posting lets the sender's call return before the long loading starts. If the queue refuses the
  // message, the loading runs at once. Step 1 does not read lParam, so the sender's filter may be
  // gone by then.
  if (!PostMessage(WM_BILD_SET_FILTER, 1, lParam)) SendMessage(WM_BILD_SET_FILTER, 1, lParam);
  return 0;
}

// ---- loading ----

void CArchEditView::ComputePeriod(DWORD& dwBegin, DWORD& dwEnd) {
  dwBegin = dwEnd = 0;
  z_ZeitFilterCalcTimeNow(&dwBegin, &dwEnd, &m_pWorkFilter->m_TimeFilter, m_pWorkFilter->m_nIsFilterRT, 1, 0, nullptr);
  // No limits at all means from 1 January 2000 to 365 days after now.
  if (dwBegin == 0 && dwEnd == 0) {
    dwBegin = static_cast<DWORD>(c_timeGet_Date_Time(nullptr, 2000, 1, 1, 0, 0, 0));
    dwEnd = static_cast<DWORD>(CTime::GetCurrentTime().GetTime() + kYear);
  }
  m_pWorkFilter->m_nOpenEnd = dwEnd == 0 ? 1 : 0;
  m_pWorkFilter->m_FromTime = CTime(static_cast<LONGLONG>(dwBegin));
  m_pWorkFilter->m_ToTime = CTime(static_cast<LONGLONG>(dwEnd));
}

// Replaces the shown archive by the one named in the work filter. FALSE means that there is no
// runtime project, that the data could not be loaded, or that the filling was broken off because
// the window or the program is ending.
BOOL CArchEditView::LoadArchive() {
  CBildViewBusyGuard guard(*this);
  CProjektRT* pProjekt = FilterProjekt();
  if (pProjekt == nullptr) return FALSE;
  DisableCommands();
  // WM_MOUSEMOVE sets this cursor again on each move for as long as it is not null, so the paths
  // that leave the window in use must reset it.
  m_hCursor = LoadCursor(nullptr, IDC_WAIT);
  m_strTitle = m_pWorkFilter->m_strTitel;
  m_nRowCount = 0;
  // The rows go before the archive data, because they were inserted from pointers to records held
  // there.
  m_pList->DeleteAllItems();
  m_pList->SendMessage(WM_SETREDRAW, FALSE);
  FreeArchiveData();
  SetText(AE_ID_TITLE, m_strTitle + u" " + Translated(IDS_ARCHEDIT_READ));
  m_pArchivDaten = std::make_unique<CArchivDaten>(pProjekt);
  SetText(AE_ID_ROW_COUNT, CString());
  SetText(AE_ID_BIT18_COUNT, CString());
  ClearDescription();
  DWORD dwBegin = 0, dwEnd = 0;
  ComputePeriod(dwBegin, dwEnd);
  // A failed load leaves an empty list without archive data; redrawing, commands and cursor are
  // restored here because FillRows will not run.
  if (!m_pArchivDaten->Load(*m_pWorkFilter)) {
    FreeArchiveData();
    m_pList->SendMessage(WM_SETREDRAW, TRUE);
    UpdateCommands();
    m_hCursor = nullptr;
    return FALSE;
  }
  m_pList->SetSortMode(m_pWorkFilter->m_nFormat);
  ShowFilterText();
  // The window outlives the message pump of the filling (the guard defers its destruction);
  // when it went meanwhile nothing of it is touched but the counter.
  m_busy.AddUse();
  const BOOL bFilled = FillRows();
  m_busy.ReleaseOne();
  // The window may be on its way out, so neither commands nor cursor are touched after this.
  if (!bFilled) return FALSE;
  UpdateCommands();
  m_hCursor = nullptr;
  return bFilled;
}

// Tests one record against the work filter. The conditions are joined by AND, and with
// m_nAllEntries set the period alone decides. bWithVar FALSE skips the name test for callers that
// have already checked the channel, as FillRows does.
BOOL CArchEditView::Passes(const CKnlDat& channel, const CWertDat& record, DWORD dwBegin, DWORD dwEnd,
                           BOOL bWithVar) const {
  const CFilter& filter = *m_pWorkFilter;
  if (filter.m_nAllEntries == 0) {
    if (bWithVar && filter.m_nVar != 0) {
      CString strName;
      channel.GetName(strName);
      if (!HasName(filter.FindSelVars(), strName)) return FALSE;
    }
    if (filter.m_nValue != 0) {
      // Texts are compared with the mask, numbers with the range, whose two limits both belong to
      // it.
      if (channel.m_bText || record.IsText()) {
        if (!c_funktionCompString(filter.m_strStrMask, record.GetText())) return FALSE;
      } else if (record.GetValue() < filter.m_dMinValue || record.GetValue() > filter.m_dMaxValue) {
        return FALSE;
      }
    }
    if (filter.m_nStatus != 0) {
      const DWORD dwStatus = static_cast<DWORD>(record.GetStatus() & 0xFFFFFFFFu);
      bool bMatch = false;
      // One mask is enough, but all its bits must be set in the record. With the mask 0x5 a status
      // of 0x7 passes, since 0x7 & 0x5 is 0x5, while 0x4 fails. A status filter with no masks lets
      // nothing through.
      for (int i = 0; i < filter.m_nSelStatCount && i < CFilter::kStatusMasks && !bMatch; ++i)
        bMatch = (dwStatus & filter.m_SelStates[i]) == filter.m_SelStates[i];
      if (!bMatch) return FALSE;
    }
  }
  // Both ends of the period are included.
  return dwBegin <= record.GetTime() && record.GetTime() <= dwEnd;
}

// Handles waiting messages during the filling. FALSE tells the caller to stop, because the program
// is ending or this window is waiting to be destroyed.
BOOL CArchEditView::Pump() {
  const BOOL bRunning = c_qvtoolsMultitasking(0, 0);
  return bRunning && !IsDestroyPending();
}

// Walks files, channels and records and inserts a row for each record that passes. It returns
// FALSE just when Pump says stop. A row that cannot be inserted ends the filling with a message
// but still returns TRUE, leaving the rows so far usable, though unsorted and without the bit 18
// count.
BOOL CArchEditView::FillRows() {
  m_nBit18Count = m_nRowCount = 0;
  SetText(AE_ID_TITLE, m_strTitle);
  m_pList->SendMessage(WM_SETREDRAW, FALSE);
  m_pList->DeleteAllItems();
  int nBatch = 0;
  const DWORD dwBegin = static_cast<DWORD>(m_pWorkFilter->m_FromTime.GetTime());
  const DWORD dwEnd = static_cast<DWORD>(m_pWorkFilter->m_ToTime.GetTime());
  const QV_CObList& files = m_pArchivDaten->GetFiles();
  for (POSITION filePos = files.GetHeadPosition(); filePos != nullptr;) {
    const auto* pFile = static_cast<const CArchDat*>(files.GetNext(filePos));
    for (INT_PTR nChannel = 0; nChannel < pFile->GetChannelCount(); ++nChannel) {
      const CKnlDat* pChannel = pFile->GetChannel(nChannel);
      if (pChannel == nullptr || pChannel->GetVariable() == nullptr) continue;
      // Checking the name once per channel spares the lookup for each of its records; Passes is
      // therefore called with FALSE.
      if (m_pWorkFilter->m_nAllEntries == 0 && m_pWorkFilter->m_nVar != 0) {
        CString strName;
        pChannel->GetName(strName);
        if (!HasName(m_pWorkFilter->FindSelVars(), strName)) continue;
      }
      for (POSITION pos = pChannel->GetFirstValue(); pos != nullptr;) {
        CWertDat* pRecord = pChannel->GetNextValue(pos);
        if (!Passes(*pChannel, *pRecord, dwBegin, dwEnd, FALSE)) continue;
        if (pRecord->GetStatus() & kBit18) ++m_nBit18Count;
        if (m_pList->InsertRecordRow(pRecord) < 0) {
          SetCount(AE_ID_ROW_COUNT, m_nRowCount);
          m_pList->SendMessage(WM_SETREDRAW, TRUE);
          m_pList->Invalidate();
          const CString strText = Translated(IDS_ARCHIV_ARCHIVE_AT) + u" " + m_strTitle + u" " +
                                  Translated(IDS_ARCHEDIT_INCOMPLETE);
          Ask(strText, MB_OK | MB_ICONERROR);
          m_pList->EnableWindow(TRUE);
          return TRUE;
        }
        ++m_nRowCount;
        // Counts inserted rows, not examined records. With a batch of 10 and 25 matching rows,
        // messages are pumped and the count is shown after rows 10 and 20, and the final 25 is
        // shown after the loop.
        if (++nBatch >= m_nBatch) {
          if (!Pump()) return FALSE;
          SetCount(AE_ID_ROW_COUNT, m_nRowCount);
          nBatch = 0;
        }
      }
    }
  }
  // Sorting once at the end uses the mode that LoadArchive set from the filter.
  m_pList->SortRows();
  SetCount(AE_ID_ROW_COUNT, m_nRowCount);
  SetCount(AE_ID_BIT18_COUNT, m_nBit18Count);
  if (m_nRowCount > 0) {
    m_pList->EnableWindow(TRUE);
    m_pList->SetFocus();
  }
  m_pList->SendMessage(WM_SETREDRAW, TRUE);
  m_pList->Invalidate();
  return TRUE;
}

void CArchEditView::FreeArchiveData() { m_pArchivDaten.reset(); }

// ---- the description ----

CString CArchEditView::TimeLine() const {
  const QV_CZeitFilter& time = m_pWorkFilter->m_TimeFilter;
  const CString strBegin = DateText(m_pWorkFilter->m_FromTime.GetTime());
  const CString strEnd = DateText(m_pWorkFilter->m_ToTime.GetTime());
  // For relative filters m_dwARVTime1 is a length in seconds, so 90000 reads as 1 day and
  // 01:00:00. For absolute ones the same field is a moment and goes through DateText.
  const CString strSpan = CTimeSpan(static_cast<LONGLONG>(time.m_dwARVTime1)).Format(u"%D  %H:%M:%S");
  const CString strPeriod = u" : " + strBegin + u" - " + strEnd;
  static constexpr UINT kBoxTexts[] = {IDS_ARCHEDIT_ONE_DAY,    IDS_ARCHEDIT_ONE_WEEK,  IDS_ARCHEDIT_TWO_WEEKS,
                                       IDS_ARCHEDIT_ONE_MONTH,  IDS_ARCHEDIT_ONE_YEAR,  IDS_ARCHEDIT_15_MINUTES,
                                       IDS_ARCHEDIT_30_MINUTES, IDS_ARCHEDIT_60_MINUTES};
  const WORD wType = time.m_wBoxType;
  if (wType == 0) {
    switch (time.m_wTimeFormat) {
      case QV_CZeitFilter::kRelative: return Translated(IDS_ARCHEDIT_RELATIVE) + u" : " + strSpan;
      case QV_CZeitFilter::kAbsolute:
        return Translated(IDS_ARCHEDIT_ABSOLUTE) + u" : " + DateText(time.m_dwARVTime1) + u" - " +
               DateText(time.m_dwARVTime2);
      case QV_CZeitFilter::kDaily: return Translated(IDS_ARCHEDIT_DAILY) + u" : " + strBegin;
      case QV_CZeitFilter::kMonthly: return Translated(IDS_ARCHEDIT_MONTHLY) + u" : " + strBegin;
      case QV_CZeitFilter::kYearly: return Translated(IDS_ARCHEDIT_YEARLY) + u" : " + strBegin;
      default: return CString();
    }
  }
  // Types 1 to 8 index the table one lower: type 3 takes kBoxTexts[2], two weeks. The order of the
  // table must therefore follow the box types.
  if (wType <= 8) return Translated(kBoxTexts[wType - 1]) + strPeriod;
  if (wType == 9) return Translated(IDS_ARCHEDIT_RELATIVE_KIND) + u" : " + strSpan;
  if (wType == 10) return Translated(IDS_ARCHEDIT_ABSOLUTE_KIND) + strPeriod;
  if (wType == 11) return Translated(IDS_ARCHEDIT_BATCHES) + strPeriod;
  return strPeriod;
}

// Rebuilds the description from the work filter, then shows whether the archive is running if the
// screen has an element for that. The first line of the status and variable groups carries the
// title; further lines start with the tab alone, so the entries stand below one another.
void CArchEditView::ShowFilterText() {
  const HWND hBox = DescriptionBox();
  if (hBox == nullptr) return;
  int nTabStop = kTabStop;
  ::SendMessage(hBox, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&nTabStop));
  ClearDescription();
  const CFilter& filter = *m_pWorkFilter;
  if (filter.m_nAllEntries == 0) {
    if (filter.m_nStatus != 0) {
      for (int i = 0; i < filter.m_nSelStatCount && i < CFilter::kStatusMasks; ++i) {
        CString strLine = i == 0 ? Translated(IDS_ARCHEDIT_TITLE_STATUS) : CString();
        strLine += u"\t:";
        for (int nBit = 0; nBit < kStatusMaskBits; ++nBit) {
          if ((filter.m_SelStates[i] & (1u << nBit)) == 0 || GetProjekt() == nullptr) continue;
          TCHAR szShort[kStatusChars + 1] = {};
          if (GetProjekt()->GetStatusBitText(szShort, kStatusChars + 1, nBit, FALSE) >= 0) strLine += szShort;
        }
        AddDescriptionLine(strLine);
      }
    }
    if (filter.m_nVar != 0) {
      if (const CStringList* pNames = filter.FindSelVars()) {
        bool bFirst = true;
        for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr; bFirst = false)
          AddDescriptionLine((bFirst ? Translated(IDS_ARCHEDIT_TITLE_VARIABLE) : CString()) + u"\t:" + pNames->GetNext(pos));
      }
    }
    if (filter.m_nValue != 0) {
      TCHAR szValue[QV_FlotostrChars(2)] = {};
      FunktionFlotostr(filter.m_dMinValue, szValue, 2);
      AddDescriptionLine(Translated(IDS_ARCHEDIT_MIN_VALUE) + szValue);
      FunktionFlotostr(filter.m_dMaxValue, szValue, 2);
      AddDescriptionLine(Translated(IDS_ARCHEDIT_MAX_VALUE) + szValue);
    }
  }
  const CString strTime = TimeLine();
  if (!strTime.IsEmpty()) AddDescriptionLine(strTime);
  if (GetDoc() == nullptr || GetDoc()->FindElementById(AE_ID_ACTIVE) == nullptr) return;
  BOOL bActive = FALSE;
  CProjektRT* pProjekt = FilterProjekt();
  // An archive that the administration does not find, or a filter without a runtime project, is
  // shown as inactive.
  if (CArchivVerw* pVerw = pProjekt != nullptr ? pProjekt->GetArchivVerw() : nullptr) {
    QV_CArchiv* pArchiv = nullptr;
    if (pVerw->LookupUnderLock(m_pWorkFilter->m_strTitel, pArchiv) && pArchiv != nullptr) bActive = pArchiv->IsRunning();
  }
  SetText(AE_ID_ACTIVE, Translated(bActive ? IDS_LISTE_AKTIV : IDS_LISTE_INAKTIV));
}

// Adds a notice at the top of the description if the deleted file belongs to the loaded archive.
// The first two characters must equal the archive's name, ignoring case, before the file itself is
// looked up. The loaded records and rows stay as they are.
void CArchEditView::OnArchiveFileDeleted(LPCWSTR pszName) {
  if (pszName == nullptr || m_pArchivDaten == nullptr) return;
  const CString strName(pszName);
  if (strName.Left(2).CompareNoCase(m_pArchivDaten->GetArchivName()) != 0) return;
  // The file's name without its extension names the loaded file (file names here are longer
  // than eight characters).
  const int nDot = strName.Find(u'.');
  if (m_pArchivDaten->FindFileByName(nDot >= 0 ? strName.Left(nDot) : strName) == nullptr) return;
  AddDescriptionLine(Translated(IDS_ARCHEDIT_FILE_DELETED) + u" [" + strName + u"]", TRUE);
}

// ---- the elements ----

BOOL CArchEditView::IsBackup() const { return m_pWorkFilter->m_nIsBackup != 0; }

// Needs the cached revision right and, when the filter has a runtime project, that project's token
// as well.
BOOL CArchEditView::IsEditingAllowed() const {
  if (!m_bRevisionRight) return FALSE;
  CProjektRT* pProjekt = FilterProjekt();
  return pProjekt == nullptr || pProjekt->CheckToken(0);
}

void CArchEditView::UpdateCommands() {
  // Filling the list raises item notices and pumps messages; without this check they would switch
  // the commands on again in the middle of FillRows.
  if (m_busy.IsUsed()) return;
  const int nRows = m_pList != nullptr ? m_pList->GetItemCount() : 0;
  const int nSelected = m_pList != nullptr ? static_cast<int>(m_pList->GetSelectedCount()) : 0;
  const BOOL bEdit = IsEditingAllowed();
  const BOOL bLive = !IsBackup();
  const BOOL bLoaded = m_pArchivDaten != nullptr;
  const BOOL bSelect = m_pList != nullptr && nRows > 0 && bEdit && bLive;
  SetState(AE_ID_CLOSE_ARCHIVE, bLoaded && bLive);
  SetState(AE_ID_SELECT_ARCHIVE, TRUE);
  SetState(AE_ID_SELECT_VALUES, bSelect);
  SetState(AE_ID_SELECTED_CMD, m_pList != nullptr && nSelected > 0 && bEdit && bLive);
  SetState(AE_ID_DELETE, m_pList != nullptr && nSelected > 0 && bEdit && bLive);
  // Unlike the commands for selected values this one also works with nothing selected, but not
  // with several rows, and it needs a loaded archive.
  SetState(AE_ID_SINGLE_CMD, m_pList != nullptr && bEdit && nSelected <= 1 && bLoaded && bLive);
  SetState(AE_ID_SAVE_MARK, bEdit && (m_bModified || m_bForceSave) && bLive);
  SetState(AE_ID_SELECT_VALUES, bSelect);
  SetState(AE_ID_FREE_1, TRUE);
  SetState(AE_ID_FREE_3, TRUE);
  SetState(AE_ID_FREE_2, TRUE);
}

// Must name the same elements as UpdateCommands, which is what switches them on again; an element
// listed just here would stay off after loading.
void CArchEditView::DisableCommands() {
  for (UINT nId : {AE_ID_CLOSE_ARCHIVE, AE_ID_SELECT_ARCHIVE, AE_ID_SELECT_VALUES, AE_ID_SELECTED_CMD, AE_ID_DELETE,
                   AE_ID_SINGLE_CMD, AE_ID_SAVE_MARK, AE_ID_FREE_1, AE_ID_FREE_3, AE_ID_FREE_2})
    SetState(nId, FALSE);
}

void CArchEditView::SetState(UINT nId, BOOL bOn) {
  if (GetDoc() != nullptr) GetDoc()->SetElementState(nId, kEnabled, bOn);
}

void CArchEditView::SetText(UINT nId, const CString& strText) {
  if (GetDoc() != nullptr) GetDoc()->SetElementText(nId, strText);
}

void CArchEditView::SetCount(UINT nId, int nValue) {
  CString strText;
  strText.Format(u"%d", nValue);
  SetText(nId, strText);
}

HWND CArchEditView::DescriptionBox() const {
  return m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, AE_ID_DESCRIPTION) : nullptr;
}

void CArchEditView::ClearDescription() {
  if (const HWND hBox = DescriptionBox()) ::SendMessage(hBox, LB_RESETCONTENT, 0, 0);
}

// bFirst puts the line at index 0, above the filter's description, instead of at the end.
void CArchEditView::AddDescriptionLine(const CString& strLine, BOOL bFirst) {
  if (const HWND hBox = DescriptionBox())
    ::SendMessage(hBox, bFirst ? LB_INSERTSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strLine.GetString()));
}

CString CArchEditView::Translated(UINT nId) const {
  CString strText;
  strText.LoadString(nId);
  return GetProjekt() != nullptr ? GetProjekt()->Translate(strText) : strText;
}

int CArchEditView::Ask(const CString& strText, UINT nType) { return QV_MessageBox(GetProjekt(), strText, nType); }

void CArchEditView::InvalidateHeader() {
  if (m_pHeader != nullptr && m_pHeader->GetSafeHwnd() != nullptr) m_pHeader->Invalidate();
}

// ---- messages ----

LRESULT CArchEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BILD_SET_FILTER:
      // An address from another program means nothing here.
      return vyn::IsMessageFromOtherProgram() ? 0 : OnApplyFilter(wParam, lParam);
    case WM_MOUSEMOVE:
      if (m_hCursor != nullptr) {
        ::SetCursor(m_hCursor);
        // The base class does not see mouse moves while the wait cursor is on.
        return 0;
      }
      break;
    case WM_BILD_USER_CHANGED:
      m_bRevisionRight = CheckProjectAction(GetProjekt(), kRevisionAction, FALSE);
      UpdateCommands();
      break;
    case WM_BILD_TOKEN_CHANGED:
      if (m_pScreenFilter != nullptr && FilterProjekt() != nullptr &&
          reinterpret_cast<CProjekt*>(lParam) == m_pScreenFilter->GetProjekt())
        UpdateCommands();
      return 0;
    case WM_BILD_ARCHIVE_FILE_DELETED:
      // The name is read only from a notice of this program.
      if (!vyn::IsMessageFromOtherProgram()) OnArchiveFileDeleted(reinterpret_cast<LPCWSTR>(lParam));
      return 0;
    case WM_BILD_LANGUAGE: {
      // A new language or unit needs a repaint here, not a new load.
      Invalidate();
      if (m_pList != nullptr) m_pList->Invalidate();
      InvalidateHeader();
      break;
    }
    case WM_BILD_UNITS:
      if (m_pList != nullptr) m_pList->Invalidate();
      break;
    default:
      break;
  }
  return CBildView::WindowProc(message, wParam, lParam);
}

// Commands without a case here, such as AE_ID_SAVE_MARK, go on to the base class.
BOOL CArchEditView::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case AE_ID_SELECT_ARCHIVE: OnSelectArchive(); return TRUE;
    case AE_ID_SELECT_VALUES: OnSelectValues(); return TRUE;
    case AE_ID_COLUMNS: OnColumns(); return TRUE;
    case AE_ID_CLOSE_ARCHIVE: OnCloseArchive(); return TRUE;
    case AE_ID_PRINT: OnPrint(); return TRUE;
    case AE_ID_DELETE: OnDeleteValues(); return TRUE;
    default: return CBildView::OnCommand(wParam, lParam);
  }
}

BOOL CArchEditView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
  // A changed row can mean a changed selection, on which several commands depend. While FillRows
  // runs, UpdateCommands ignores these notices.
  if (pHeader != nullptr && pHeader->idFrom == AE_ID_LIST && pHeader->code == LVN_ITEMCHANGED) {
    *pResult = 0;
    UpdateCommands();
    return TRUE;
  }
  return CBildView::OnNotify(wParam, lParam, pResult);
}
