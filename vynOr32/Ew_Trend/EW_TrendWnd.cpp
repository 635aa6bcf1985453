/*
 * Shows a trend diagram in a view window and keeps it current. A diagram arrives as a pointer in
 * WM_BILD_SET_FILTER, is copied, and a follow-up kLoad message connects variables, computes the
 * time range, loads the curves and enables the controls. A timer then posts kTick messages, which
 * scroll the axis and append or reload values when the refresh time is due. m_bBusy ties it
 * together: it is set from creation until a load succeeds and during most commands, and it holds
 * back ticks and further commands. m_bStopped separately halts scrolling, which paging needs.
 */
#include "vynor/Ew_Trend/EW_TrendWnd.h"

#include <cmath>

#include "TrendRecord.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/EwTrendTexts.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/ZeitFilterCalc.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CEW_TrendWnd, CBildView)

BEGIN_MESSAGE_MAP(CEW_TrendWnd, CBildView)
ON_MESSAGE(WM_BILD_SET_FILTER, OnTrendMessage)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_COMMAND(10003, OnZoomMode)
ON_COMMAND(10004, OnZoomBack)
ON_COMMAND(10005, OnResetRange)
ON_COMMAND(10006, OnPageBack)
ON_COMMAND(10007, OnPageForward)
ON_COMMAND(10008, OnStop)
ON_COMMAND(10009, OnResume)
ON_COMMAND(10020, OnToggleCurve)
ON_COMMAND(10021, OnToggleAxis)
ON_COMMAND(10022, OnZoomIn)
ON_COMMAND(10023, OnZoomOut)
ON_COMMAND(10026, OnQuarterPageBack)
ON_COMMAND(10027, OnQuarterPageForward)
ON_COMMAND(10030, OnExport)
END_MESSAGE_MAP()

namespace {

// The trend control elements whose operability the window sets.
const DWORD kControls[] = {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10014, 10015, 10016,
                           10017, 10019, 10020, 10021, 10022, 10023, 10024, 10025, 10026, 10027, 10028, 10030, 10031,
                           10201};
// The right of the user list that the trend's operator commands need.
constexpr int kTrendAction = 8;

// Returns the part before the last separator of either kind, without that separator: "C:\a/b.txt"
// gives "C:\a". A bare file name has no separator, so both searches give -1 and the result is
// empty.
CString Folder(const CString& strPath) {
  const int n = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
  return n < 0 ? CString() : strPath.Left(n);
}

// Brings a folder to one spelling for comparison: "C:/Export/" and "C:\Export" both become
// "C:\Export". Letter case is left to the caller.
CString Normalised(CString strFolder) {
  strFolder.Replace(u'/', u'\\');
  strFolder.TrimRight(u'\\');
  return strFolder;
}

}  // namespace

CEW_TrendWnd::CEW_TrendWnd(CProjekt* pProjekt) : CBildView(pProjekt) {}

// The diagram holds a plain pointer to the drawing window, so it is released before that window is
// destroyed.
CEW_TrendWnd::~CEW_TrendWnd() {
  DisconnectVariables();
  m_pDiagram.reset();
  if (m_pDrawing && m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->DestroyWindow();
}

// Two-step creation: the object is built first, then its window. If the window step fails the
// object is deleted here and the caller gets null, so there is nothing for the caller to release.
CBildView* CEW_TrendWnd::Create(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CEW_TrendWnd(pProjekt);
  if (!pView->CreateTrend(pFrame, header, pFunction)) {
    delete pView;
    return nullptr;
  }
  return pView;
}

BOOL CEW_TrendWnd::CreateTrend(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  m_bStopped = FALSE;
  // Busy from the start: the timer set below may fire before a diagram has been loaded, and
  // OnTimer posts no tick while this is set. The kLoad branch of OnTrendMessage clears it.
  m_bBusy = TRUE;
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  if (m_pDrawing && m_pDrawing->GetSafeHwnd() != nullptr) {
    m_pDrawing->ShowWindow(SW_SHOW);
    m_pDrawing->UpdateWindow();
  }
  EnableControls(FALSE);
  TakeAuthorisation();
  SetTimer(kRefreshTimer, kRefreshMs, nullptr);
  return TRUE;
}

// Caches the right in m_bAuthorised, so SetControlStates doesn't query the user list on each
// update. Without a project or user list the answer is no. The cache must be renewed whenever the
// user changes, which WindowProc does.
void CEW_TrendWnd::TakeAuthorisation() {
  CUserListe* pUsers = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  m_bAuthorised = pUsers != nullptr && pUsers->CheckActionAuthorization(kTrendAction, FALSE);
}

// Sees messages ahead of the message map. Apart from the reload message, which ends here,
// everything still goes on to the base class after the work done here.
LRESULT CEW_TrendWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReloadMessage) return OnReload(wParam, lParam);
  if (message == WM_BILD_LANGUAGE) {
    // The title in the new language, before the elements take theirs.
    if (CBildDoc* pDoc = GetDoc()) pDoc->SetElementText(10011, m_pDiagram ? ExpandTitle(TranslatedName()) : CString());
    if (m_pDrawing && m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(TRUE);
  } else if (message == WM_BILD_UNITS) {
    if (m_pDrawing && m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(TRUE);
  }
  if (message == WM_BILD_USER_CHANGED && m_pDiagram && m_pDrawing) {
    TakeAuthorisation();
    EnableControls(TRUE);
  }
  return CBildView::WindowProc(message, wParam, lParam);
}

// Posts the load so that it runs after the current handler has returned. If posting fails, the
// load is sent directly instead, so the request isn't lost.
LRESULT CEW_TrendWnd::OnReload(WPARAM, LPARAM) {
  if (!PostMessage(WM_BILD_SET_FILTER, kLoad, 0)) SendMessage(WM_BILD_SET_FILTER, kLoad, 0);
  return 0;
}

// The base class gets the first try; the legend and the diagram area are made here when it returns
// nothing. Each object moves into its member after its Create succeeds, so a failed one is
// destroyed on return. The returned pointer is a loan: the members keep ownership.
CWnd* CEW_TrendWnd::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr) return nullptr;
  if (pElement->GetId() == kLegendElement) {
    auto pLegend = std::make_unique<CKurvenListCtrl>(GetProjekt(), pElement);
    if (!pLegend->Create(rect, this)) return nullptr;
    m_pLegend = std::move(pLegend);
    return m_pLegend.get();
  }
  if (pElement->GetId() != kDiagramElement) return nullptr;
  auto pDrawing = std::make_unique<CEW_DiagramWnd>(GetProjekt(), this);
  if (!pDrawing->Create(rect, this, kDiagramElement)) return nullptr;
  m_pDrawing = std::move(pDrawing);
  return m_pDrawing.get();
}

void CEW_TrendWnd::SetDrawingWnd(std::unique_ptr<CEW_DiagramWnd> pDrawing) {
  m_pDrawing = std::move(pDrawing);
  if (m_pDiagram && m_pDrawing) m_pDiagram->SetDrawingWnd(m_pDrawing.get());
}

// Applies a new time filter without touching the shown diagram: a copy gets the filter and then
// takes the same route as a diagram from outside. Filters of other types, or a call before a
// diagram exists, return FALSE.
BOOL CEW_TrendWnd::SetFilter(CObject* pFilter) {
  if (!m_pDiagram) return FALSE;
  const QV_CZeitFilter* pSource = nullptr;
  if (const auto* pTime = dynamic_cast<const CPicTimeFilter*>(pFilter))
    pSource = &pTime->GetZeitFilter();
  else if (const auto* pList = dynamic_cast<const CPicAmlCelFilter*>(pFilter))
    pSource = &pList->GetTimeFilter();
  if (pSource == nullptr) return FALSE;
  CDiagram copy(m_pDiagram->GetProjekt());
  copy.Assign(m_pDiagram.get());
  if (CZeitAchse* pAxis = copy.GetZeitAchse(); pAxis != nullptr && pAxis->GetZeitFilter(0) != nullptr)
    CPicTimeFilter::TransferZeitFilter(*pSource, *pAxis->GetZeitFilter(0));
  // This must be sent, not posted: the message carries the address of a local object, and
  // OnTrendMessage makes its own copy before the call returns. A posted message would arrive after
  // the object is gone.
  SendMessage(WM_BILD_SET_FILTER, kLock, reinterpret_cast<LPARAM>(&copy));
  return TRUE;
}

// The counterpart of SetFilter: writes the time axis's first filter into the caller's filter
// object, converting according to its type. FALSE means there was no source or the type isn't
// supported.
BOOL CEW_TrendWnd::GetFilterInto(CObject* pFilter) {
  const CZeitAchse* pAxis = m_pDiagram ? m_pDiagram->GetZeitAchse() : nullptr;
  const QV_CZeitFilter* pSource = pAxis != nullptr ? pAxis->GetZeitFilter(0) : nullptr;
  if (pSource == nullptr) return FALSE;
  if (auto* pTime = dynamic_cast<CPicTimeFilter*>(pFilter))
    return CPicTimeFilter::TransferZeitFilter(*pSource, pTime->GetZeitFilter());
  if (auto* pList = dynamic_cast<CPicAmlCelFilter*>(pFilter)) return pList->TakeOverTimeFilter(*pSource);
  return FALSE;
}

// Replaces the current diagram by a copy of the given one; null or an object of another type gives
// an empty diagram. The legend is emptied first because its rows stand for curves of the diagram
// being replaced. The caller keeps ownership of what it passed.
void CEW_TrendWnd::TakeDiagram(const CObject* pFilter) {
  if (m_pLegend && m_pLegend->GetSafeHwnd() != nullptr) m_pLegend->DeleteAllItems();
  const auto* pSource = dynamic_cast<const CDiagram*>(pFilter);
  m_pDiagram = pSource != nullptr ? std::make_unique<CDiagram>(pSource) : std::make_unique<CDiagram>(GetProjekt());
  if (m_pDrawing) m_pDiagram->SetDrawingWnd(m_pDrawing.get());
}

// Dispatches on wParam. kLock with a zero lParam just disables the controls, whereas kLock with a
// pointer falls through to the end and hands over a new diagram. kLoad and kTick are the two later
// stages, and both need the drawing window.
LRESULT CEW_TrendWnd::OnTrendMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam == kLock && lParam == 0) {
    EnableControls(FALSE);
    return 0;
  }
  if (!m_pDrawing) return 0;
  if (wParam == kLoad) {
    CBusyMark mark(this);
    EnableControls(FALSE);
    if (m_pDiagram) {
      // The history and array sources need their variables connected before loading. A result of
      // -1 means this window was deleted during the connection, so no member may be used
      // afterwards.
      if ((m_pDiagram->m_nDataSource == CDiagram::kHistory || m_pDiagram->m_nDataSource == CDiagram::kArray) &&
          ConnectVariables() == -1)
        return 0;
      if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->EnableWindow(TRUE);
      // On failure the method leaves before the controls are enabled and before m_bBusy is
      // cleared, so a window that has not yet loaded anything gets no refresh ticks.
      if (LoadTrend() == -1) {
        if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
        return 0;
      }
      // A diagram with a refresh rate of 0 has nothing to update, so it starts out stopped; this
      // also makes paging available in SetControlStates.
      m_bStopped = m_pDiagram->m_fRefreshRate == 0.0f;
    }
    EnableControls(TRUE);
    m_bBusy = FALSE;
    return 0;
  }
  if (wParam == kTick) {
    // Guards against nesting: if a refresh dispatches messages, another kTick can arrive before
    // the first has finished, and it is dropped here.
    if (!m_bTick) {
      m_bTick = TRUE;
      OnRefreshTick(static_cast<DWORD>(CTime::GetCurrentTime().GetTime()));
      m_bTick = FALSE;
    }
    return 1;
  }
  TakeDiagram(reinterpret_cast<const CObject*>(lParam));
  if (!PostMessage(WM_BILD_SET_FILTER, kLoad, 0)) SendMessage(WM_BILD_SET_FILTER, kLoad, 0);
  return 0;
}

void CEW_TrendWnd::OnTimer(UINT_PTR nIDEvent) {
  // The refresh runs as a posted message, never inside another handler.
  if (nIDEvent == kRefreshTimer) {
    if (!m_bBusy) PostMessage(WM_BILD_SET_FILTER, kTick, 0);
    return;
  }
  CBildView::OnTimer(nIDEvent);
}

// Creates the connection once and reuses it on later loads, then adds the variable of each curve
// that has one. With no connection available it still returns 1, so loading goes on; -1 is kept
// for a window deleted meanwhile.
int CEW_TrendWnd::ConnectVariables() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (m_pVerbindung == nullptr && pProjekt != nullptr && pProjekt->GetVerbindungsListe() != nullptr) {
    // The object's own address makes the name different for each trend window alive at the same
    // time. DisconnectVariables needs the same string to find the connection again.
    m_strVerbindung.Format(u"ETM_%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(this)));
    m_pVerbindung = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL, m_strVerbindung,
                                                  reinterpret_cast<DWORD_PTR>(this), nullptr, GetSafeHwnd());
  }
  if (m_pVerbindung == nullptr) {
    m_bConnecting = FALSE;
    return 1;
  }
  for (INT_PTR i = 0; const CKurve* pKurve = m_pDiagram ? m_pDiagram->GetKurve(i) : nullptr; ++i)
    if (auto* pVariable = pKurve->GetKanal() ? dynamic_cast<CVariableRT*>(pKurve->GetKanal()->GetVariable()) : nullptr)
      m_pVerbindung->AddVariable(pVariable);
  m_bConnecting = TRUE;
  // Advising may dispatch messages, and with them the window's end.
  CDeleteBool deleted(&m_deleteWatch, this);
  m_pVerbindung->Advise(nullptr, TRUE);
  // Nothing below may touch a member once this is true, not even to reset m_bConnecting.
  if (deleted) return -1;
  m_bConnecting = FALSE;
  return 1;
}

// Does nothing while ConnectVariables is still inside Advise, as removing the connection then
// would pull it from under the running call. Clearing the pointer makes a second call harmless,
// which matters because both OnDestroy and the destructor come here.
void CEW_TrendWnd::DisconnectVariables() {
  if (m_bConnecting || m_pVerbindung == nullptr) return;
  if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt()); pProjekt != nullptr && pProjekt->GetVerbindungsListe())
    CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL, m_strVerbindung);
  m_pVerbindung = nullptr;
}

void CEW_TrendWnd::OnDestroy() {
  // Set first so that a tick handled during the teardown finds the window busy and leaves the
  // curves alone.
  m_bBusy = TRUE;
  if (m_pDiagram && (m_pDiagram->m_nDataSource == CDiagram::kHistory || m_pDiagram->m_nDataSource == CDiagram::kArray))
    DisconnectVariables();
  KillTimer(kRefreshTimer);
  CBildView::OnDestroy();
}

void CEW_TrendWnd::OnSize(UINT nType, int cx, int cy) {
  CBildView::OnSize(nType, cx, cy);
  if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) MoveWindow(0, 0, cx, cy, TRUE);
}

// Sets a cursor and remembers the one it replaced, for OnSetCursor to restore later. The wait
// cursor is not remembered, or it would be brought back after the work is done.
void CEW_TrendWnd::ShowKeeping(HCURSOR hCursor) {
  const HCURSOR hPrevious = ::SetCursor(hCursor);
  if (hPrevious != nullptr && hPrevious != ::LoadCursor(nullptr, IDC_WAIT)) m_hCursor = hPrevious;
}

// While work is counted in m_nBusyCount the wait cursor is forced, and TRUE stops further cursor
// handling. Otherwise the remembered cursor comes back.
BOOL CEW_TrendWnd::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_nBusyCount > 0) {
    ShowKeeping(::LoadCursor(nullptr, IDC_WAIT));
    return TRUE;
  }
  ::SetCursor(m_hCursor);
  return FALSE;
}

void CEW_TrendWnd::EnableControls(BOOL bEnable) {
  // Enabling is reduced to disabling when the diagram or drawing window is absent.
  // SetControlStates relies on this and dereferences both without a check.
  if (CBildDoc* pDoc = GetDoc()) SetControlStates(*pDoc, bEnable && m_pDiagram && m_pDrawing);
  ShowKeeping(::LoadCursor(nullptr, IDC_ARROW));
}

// Disabling switches off the whole list. Enabling works out each control from the present state,
// so it has to run again after a change to m_bStopped, m_bZoomed or the user's right.
void CEW_TrendWnd::SetControlStates(CBildDoc& doc, BOOL bEnable) {
  if (!bEnable) {
    for (DWORD dwId : kControls) doc.SetElementState(dwId, 2, FALSE);
    return;
  }
  const BOOL bAuthorised = m_bAuthorised;
  const BOOL bRows = LegendHasRows();
  const CZeitAchse* pAxis = m_pDiagram->GetZeitAchse();
  // Paging moves the time window by hand, so it is offered while scrolling is stopped, on a
  // diagram with a time axis and outside trigger mode.
  const BOOL bPaging = m_bStopped && pAxis != nullptr && !m_pDiagram->IsTriggerMode();
  const BOOL bRefresh = m_pDiagram->m_fRefreshRate != 0.0f;
  const BOOL bZoom = m_pDrawing->GetZoomSwitch();
  for (DWORD dwId : kControls) {
    BOOL bOn = TRUE;
    switch (dwId) {
      case 10001: case 10017: case 10002: case 10028: bOn = bAuthorised; break;
      case 10003: case 10022: bOn = bZoom; break;
      case 10004: bOn = m_bZoomed; break;
      case 10006: case 10007: case 10026: case 10027: bOn = bPaging; break;
      // Resume and stop exclude each other through m_bStopped, and with a refresh rate of 0 both
      // are off.
      case 10009: bOn = m_bStopped && bRefresh; break;
      case 10008: bOn = !m_bStopped && bRefresh; break;
      case 10019: bOn = bRows; break;
      case 10020: case 10021: bOn = bAuthorised && bRows; break;
      case 10024: case 10025: bOn = FALSE; break;
      default: break;
    }
    doc.SetElementState(dwId, 2, bOn);
  }
}

// ---- commands ----

void CEW_TrendWnd::Locked(int (CEW_DiagramWnd::*pStep)(), BOOL bUnlockOnFailure) {
  // Common frame for the drawing steps passed as a member pointer: lock, run, unlock. A command
  // arriving while another is running is ignored.
  if (!m_pDiagram || !m_pDrawing || m_bBusy) return;
  CBusyMark mark(this);
  m_bBusy = TRUE;
  EnableControls(FALSE);
  // With bUnlockOnFailure FALSE, a step returning -1 leaves the controls disabled and m_bBusy set.
  // Ticks and most commands then stay blocked until something such as a completed kLoad clears the
  // flag.
  if (((*m_pDrawing).*pStep)() == -1 && !bUnlockOnFailure) return;
  EnableControls(TRUE);
  m_bBusy = FALSE;
}

void CEW_TrendWnd::OnZoomBack() {
  if (!m_pDiagram || !m_pDrawing || m_bBusy) return;
  CBusyMark mark(this);
  m_bBusy = TRUE;
  EnableControls(FALSE);
  const int r = m_pDrawing->ZoomBack();
  // A positive result means zoom steps remain. At 0 the view is back at its starting range, so
  // live updating resumes if the diagram has a refresh rate; a negative result leaves m_bStopped
  // as it was.
  m_bZoomed = r > 0;
  if (r == 0) m_bStopped = m_pDiagram->m_fRefreshRate == 0.0f;
  EnableControls(TRUE);
  m_bBusy = FALSE;
}

void CEW_TrendWnd::OnResetRange() { Locked(&CEW_DiagramWnd::ResetZoom, FALSE); }

void CEW_TrendWnd::InvalidateViews() {
  if (m_pDrawing && m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
  if (m_pLegend && m_pLegend->GetSafeHwnd() != nullptr) m_pLegend->Invalidate(FALSE);
}

void CEW_TrendWnd::OnToggleCurve() {
  if (!m_pDiagram || !m_pDrawing || m_bBusy) return;
  CBusyMark mark(this);
  m_bBusy = TRUE;
  CKurve* pKurve = m_pLegend ? m_pLegend->GetCurve(m_pLegend->GetSelectedRow()) : nullptr;
  if (pKurve == nullptr) {
    m_bBusy = FALSE;
    return;
  }
  pKurve->m_bIsShow = !pKurve->m_bIsShow;
  // LoadCurveData frees the data of hidden curves, so showing one again needs a reload. Hiding a
  // curve on a time axis needs just a new layout, while an XY diagram is reloaded either way.
  if ((m_pDiagram->m_bXAxis || pKurve->m_bIsShow) && LoadData() == -1) return;
  if (m_pDrawing->LayoutDiagram(m_pDiagram.get()) == -1) return;
  InvalidateViews();
  m_bBusy = FALSE;
}

void CEW_TrendWnd::OnToggleAxis() {
  if (!m_pDiagram || !m_pDrawing) return;
  CKurve* pKurve = m_pLegend ? m_pLegend->GetCurve(m_pLegend->GetSelectedRow()) : nullptr;
  if (pKurve == nullptr) return;
  pKurve->m_bHasYAxis = !pKurve->m_bHasYAxis;
  InvalidateViews();
}

void CEW_TrendWnd::OnZoomMode() {
  CBusyMark mark(this);
  if (m_pDrawing) m_pDrawing->SetZoomMode(TRUE);
}

// First half of a pair with EndBandZoom: the window stays busy between the two, so no refresh can
// shift the axis during the zoom.
void CEW_TrendWnd::BeginBandZoom() {
  m_bBusy = TRUE;
  EnableControls(FALSE);
  m_bZoomed = TRUE;
}

void CEW_TrendWnd::EndBandZoom() {
  m_bBusy = FALSE;
  // Zooming stops the scrolling, otherwise the next refresh would move the chosen section away.
  m_bStopped = TRUE;
  EnableControls(TRUE);
}

void CEW_TrendWnd::OnPageBack() { Locked(&CEW_DiagramWnd::PageBack, FALSE); }
void CEW_TrendWnd::OnPageForward() { Locked(&CEW_DiagramWnd::PageForward, FALSE); }
void CEW_TrendWnd::OnQuarterPageBack() { Locked(&CEW_DiagramWnd::QuarterPageBack, FALSE); }
void CEW_TrendWnd::OnQuarterPageForward() { Locked(&CEW_DiagramWnd::QuarterPageForward, FALSE); }

void CEW_TrendWnd::OnZoomIn() {
  if (!m_pDiagram || !m_pDrawing || m_bBusy) return;
  CBusyMark mark(this);
  m_bBusy = TRUE;
  EnableControls(FALSE);
  // Redraws when the drawing reports a change. Unlike the steps run through Locked, the unlock
  // below happens whatever the result.
  if (m_pDrawing->ZoomIn() && m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
  EnableControls(TRUE);
  m_bBusy = FALSE;
}

void CEW_TrendWnd::OnZoomOut() {
  if (!m_pDiagram || !m_pDrawing || m_bBusy) return;
  CBusyMark mark(this);
  m_bBusy = TRUE;
  EnableControls(FALSE);
  if (m_pDrawing->ZoomOut() && m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
  EnableControls(TRUE);
  m_bBusy = FALSE;
}

void CEW_TrendWnd::OnStop() {
  if (!m_pDiagram || !m_pDrawing) return;
  m_bStopped = TRUE;
  EnableControls(TRUE);
}

void CEW_TrendWnd::OnResume() {
  if (!m_pDiagram || !m_pDrawing) return;
  CBusyMark mark(this);
  EnableControls(FALSE);
  if (!m_pDiagram->m_bXAxis) {
    // The time passed since the window was due to move. With a top of 10800, no delay and a
    // current time of 11100, the axis is moved on by 300 seconds before the data are loaded for
    // the new range.
    const double dShift = static_cast<double>(CTime::GetCurrentTime().GetTime()) - GetDueTime();
    if (dShift > 0) m_pDiagram->ScrollenZeitAchse(dShift);
  }
  if (LoadData() == -1) {
    // The trend is still stopped at this point, so enabling the controls lets the user try to
    // resume again.
    EnableControls(TRUE);
    return;
  }
  if (m_pDiagram->PrepKurven(m_pDrawing->GetCurveRect()) == -1) return;
  if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
  // Cleared after loading and preparation have succeeded, so refreshes don't start on a window
  // without its data.
  m_bStopped = FALSE;
  EnableControls(TRUE);
}

// ---- loading ----

namespace {

// The range of scale 0 becomes the axis's home range, its division the home division.
void TakeHomeRange(CAchse& axis) {
  CAchsenScala& s0 = *axis.GetScala(0);
  s0.m_dHomeBottom = s0.m_dScaleBotton;
  s0.m_dHomeTop = s0.m_dScaleTop;
  axis.m_nOldMainDiv = axis.m_nMainDiv;
}

}  // namespace

// Prepares axes, data, title and legend for a newly taken diagram. -1 is a failure; a diagram
// without a name returns 0, so the caller still enables the controls.
int CEW_TrendWnd::LoadTrend() {
  CBusyMark mark(this);
  if (!m_pDiagram || m_pDiagram->m_strName.IsEmpty()) return 0;
  m_pDiagram->Entferne2Kurven();
  m_pDiagram->m_dwMemoryCounter = 0;
  if (m_pDiagram->m_bXAxis) {
    CXAchse* pX = m_pDiagram->GetXAchse();
    if (pX == nullptr) return -1;
    // The home range is taken before the logarithmic range is calculated, so it keeps the range as
    // configured. The Y axes below follow the same order.
    TakeHomeRange(*pX);
    if (pX->m_bIsLog) pX->CalcLogRange();
    return LoadXData();
  }
  // Computes scale 0 and loads the curves. It has to come before the time axis's home range is
  // taken, which copies scale 0.
  if (SetTimeRange(FALSE) == -1) return -1;
  m_dwNextRefresh = NextRefreshTime(static_cast<DWORD>(CTime::GetCurrentTime().GetTime()), m_pDiagram->m_fRefreshRate);
  TakeHomeRange(*m_pDiagram->GetZeitAchse());
  for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i) {
    CYAchse* pAchse = pKurve->GetYAchse();
    if (pAchse == nullptr) continue;
    TakeHomeRange(*pAchse);
    if (pKurve->m_bIsShow && pAchse->m_bIsLog) pAchse->CalcLogRange();
  }
  m_pDiagram->Erzeuge2Kurven();
  if (UpdateTitle() == -1) return -1;
  // The legend is filled last, once the curves have been loaded and laid out.
  if (m_pLegend) m_pLegend->FillCurves(*m_pDiagram);
  return 1;
}

CString CEW_TrendWnd::TranslatedName() const {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return pProjekt != nullptr ? pProjekt->Translate(m_pDiagram->m_strName) : m_pDiagram->m_strName;
}

// Needs the archives loaded, because ExpandTitle takes file names from them. The layout follows,
// and its failure is passed on as -1.
int CEW_TrendWnd::UpdateTitle() {
  if (CBildDoc* pDoc = GetDoc()) pDoc->SetElementText(10011, ExpandTitle(TranslatedName()));
  if (m_pDrawing->LayoutDiagram(m_pDiagram.get()) == -1) return -1;
  if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
  return 1;
}

// Replaces the first "%C%", in either case, by the file names behind the visible curves: "Trend
// %c%" with files A and B can become "Trend A; B". The search runs on an upper-case copy, but the
// cut is made in the original text, so its case is kept.
CString CEW_TrendWnd::ExpandTitle(const CString& strText) const {
  CString strUpper = strText;
  strUpper.MakeUpper();
  const int nAt = strUpper.Find(u"%C%");
  if (nAt < 0 || !m_pDiagram) return strText;
  // The map serves as a set: a file shared by several curves is listed once. Its order is that of
  // the map's hashing, not of the curves.
  CMapStringToPtr names;
  for (INT_PTR i = 0; const CKurve* pKurve = m_pDiagram->GetKurve(i); ++i) {
    const CArchivDaten* pDaten = pKurve->GetYAchse() != nullptr ? pKurve->GetYAchse()->GetArchivDaten() : nullptr;
    if (!pKurve->m_bIsShow || pDaten == nullptr) continue;
    for (INT_PTR n = 0; n < pDaten->GetFileCount(); ++n) names.SetAt(pDaten->GetFile(n)->GetName(), nullptr);
  }
  CString strNames;
  for (POSITION pos = names.GetStartPosition(); pos != nullptr;) {
    CString strName;
    void* pUnused = nullptr;
    names.GetNextAssoc(pos, strName, pUnused);
    if (!strNames.IsEmpty()) strNames += u"; ";
    strNames += strName;
  }
  return strText.Left(nAt) + strNames + strText.Mid(nAt + 3);
}

// Gives the first multiple of the rate strictly after now: at a rate of 30, 100 gives 120 and 120
// gives 150. Fractions are cut off, so 2.9 counts as 2. Rates below one second return now, as
// OnRefreshTick counts timer ticks for them.
DWORD CEW_TrendWnd::NextRefreshTime(DWORD now, float fRefreshRate) {
  if (fRefreshRate < 1.0f) return now;
  const ULONGLONG r = static_cast<ULONGLONG>(fRefreshRate);
  // In 64 bits, so that the multiple after the last one below 2^32 does not wrap to 0.
  const ULONGLONG next = (now / r + 1) * r;
  return next > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(next);
}

// Turns the axis's filter into scale limits in seconds and then loads the curves for them, so the
// result is that of LoadCurveData.
int CEW_TrendWnd::SetTimeRange(BOOL bReset) {
  CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  QV_CZeitFilter& filter = *axis.GetZeitFilter(0);
  CAchsenScala& s0 = *axis.GetScala(0);
  const double now = static_cast<double>(CTime::GetCurrentTime().GetTime());
  if (bReset) return ResetTimeRange(now);
  // With this flag set, GetDueTime adds no extra window length and LoadCurveData doesn't fit the
  // axis to a batch.
  if (filter.m_wBoxType == 9 || filter.m_wBoxType == 10) axis.m_nIsFilterRT = 1;
  DWORD dwFrom = 0, dwTo = 0;
  z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &filter, axis.m_nIsFilterRT, 0, 0, nullptr);
  s0.m_dScaleBotton = dwFrom;
  s0.m_dScaleTop = dwTo;
  // A window of no length shows the last hour: nothing divides by its span.
  if (s0.m_dScaleTop == 0.0 && s0.m_dScaleBotton == 0.0) s0.m_dScaleTop = now;
  // Two examples: limits of 5000 and 5000 become 1400 to 5000; box type 0 with both limits 0
  // becomes the hour up to now.
  if (s0.m_dScaleTop == s0.m_dScaleBotton || (filter.m_wBoxType == 0 && dwTo == 0 && dwFrom == 0))
    s0.m_dScaleBotton = s0.m_dScaleTop - 3600.0;
  if (filter.m_wBoxType != 0) {
    if (axis.m_nOverlap != 0 && axis.GetScala(1) != nullptr) {
      axis.GetScala(1)->m_dScaleBotton = s0.m_dScaleBotton;
      axis.GetScala(1)->m_dScaleTop = s0.m_dScaleTop;
    }
    // The extra second takes in the last second of a box: limits of 0 and 86399 become 0 and
    // 86400. Box types 9 and 10 keep the calculated end.
    if (filter.m_wBoxType != 9 && filter.m_wBoxType != 10)
      for (INT_PTR i = 0; i < axis.GetScalaCount(); ++i) axis.GetScala(i)->m_dScaleTop += 1.0;
  }
  // A span of zero or less would be useless as a reference length, so the previous value stays.
  if (s0.GetDiff() > 0.0) axis.m_dOldDiff = s0.GetDiff();
  return LoadCurveData();
}

int CEW_TrendWnd::ResetTimeRange(double now) {
  CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  const WORD wBoxType = axis.GetZeitFilter(0)->m_wBoxType;
  axis.CalcTimeRangesAt(static_cast<LONGLONG>(now));
  CAchsenScala& s0 = *axis.GetScala(0);
  // No window of no length: the last hour, or the hour before an end.
  if (s0.m_dScaleTop == 0.0 && s0.m_dScaleBotton == 0.0) s0.m_dScaleTop = now;
  if (s0.m_dScaleTop == s0.m_dScaleBotton) s0.m_dScaleBotton = s0.m_dScaleTop - 3600.0;
  if (wBoxType != 0 && wBoxType != 9 && wBoxType != 10) {
    s0.m_dScaleTop += 1.0;
    if (axis.m_nOverlap != 0 && axis.GetScala(1) != nullptr) axis.GetScala(1)->m_dScaleTop += 1.0;
  }
  if (s0.GetDiff() > 0.0) axis.m_dOldDiff = s0.GetDiff();
  return LoadCurveData();
}

// Loads the visible curves from the archive or the online source, according to m_nDataSource. -1
// aborts at the first failure; -3 means that no curve delivered anything, which callers here treat
// as an empty but valid diagram.
int CEW_TrendWnd::LoadCurveData() {
  // A nested call, possible if loading dispatches messages, returns at once so that it can't free
  // archives the outer call is filling.
  if (m_bLoading) return 0;
  CBusyMark mark(this);
  m_bLoading = TRUE;
  bool bFound = false;
  // The archives of the previous range go before new ones are read.
  m_pDiagram->ArchiveFrei();
  const CAchsenScala& s0 = *m_pDiagram->GetZeitAchse()->GetScala(0);
  for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i) {
    CYAchse* pAchse = pKurve->GetYAchse();
    if (pAchse == nullptr || pKurve->GetKanal() == nullptr) continue;
    if (!pKurve->m_bIsShow) {
      pAchse->GetSegments().Freigeben();
      continue;
    }
    pKurve->SetChargeText();
    int r = 0;
    if (m_pDiagram->m_nDataSource == CDiagram::kArchiv)
      r = pAchse->LoadArchive(*pKurve->GetKanal(), pKurve->m_nIndex);
    else
      r = pAchse->StartOnline(GetSafeHwnd(), pKurve->GetKanal(), ew_trend::ToSeconds(s0.m_dScaleBotton),
                              ew_trend::ToSeconds(s0.m_dScaleTop), m_pDiagram.get());
    if (r == -1) {
      m_bLoading = FALSE;
      return -1;
    }
    if (r != -3) bFound = true;
  }
  CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  const QV_CZeitFilter& filter = *axis.GetZeitFilter(0);
  // Both adjustments work on loaded data, so they follow the loop.
  if (filter.m_wBoxType == kBatchBox && axis.m_nIsFilterRT == 0 && filter.m_ChargenFilter.m_byFilterActive != 0)
    FitToLoadedBatch();
  else if (filter.m_wBoxType == CDiagram::kTriggerBox)
    axis.TriggerRange();
  m_pDiagram->m_dwMemoryCounter = 0;
  m_bLoading = FALSE;
  return bFound ? 0 : -3;
}

int CEW_TrendWnd::LoadData() {
  if (m_pDiagram->m_bXAxis) return LoadXData();
  return LoadCurveData();
}

// Narrows the time axis to the earliest and latest record found in the loaded files. The first and
// last record of each channel are enough as long as the records come in time order.
void CEW_TrendWnd::FitToLoadedBatch() {
  double dMin = 2147483647.0, dMax = 0.0;
  if (const CPtrList* pList = m_pDiagram->GetListeArchive(0)) {
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      const auto* pDaten = static_cast<const CArchivDaten*>(pList->GetNext(pos));
      for (INT_PTR nFile = 0; nFile < pDaten->GetFileCount(); ++nFile) {
        const CArchDat* pFile = pDaten->GetFile(nFile);
        for (INT_PTR nChannel = 0; nChannel < pFile->GetChannelCount(); ++nChannel) {
          // The times of the first and the last record, from the records as read.
          bool bAny = false;
          DWORD dwFirst = 0, dwLast = 0;
          pFile->GetChannel(nChannel)->VisitRecords([&](const CArchivRecord& record) {
            if (!bAny) dwFirst = record.GetTime();
            bAny = true;
            dwLast = record.GetTime();
          });
          if (!bAny) continue;
          dMin = std::min(dMin, static_cast<double>(dwFirst));
          dMax = std::max(dMax, static_cast<double>(dwLast));
        }
      }
    }
  }
  // Keeps the span positive: a single record at 5000 gives 5000 to 5001. With no records at all,
  // the starting values give a one-second window at 2147483647.
  if (dMin >= dMax) dMax = dMin + 1.0;
  CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  CAchsenScala& s0 = *axis.GetScala(0);
  s0.m_dScaleBotton = dMin;
  s0.m_dScaleTop = dMax;
  axis.m_dOldDiff = s0.GetDiff();
}

// ---- refresh ----

double CEW_TrendWnd::GetDueTime() const {
  const CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  const CAchsenScala& s0 = *axis.GetScala(0);
  const QV_CZeitFilter& filter = *axis.GetZeitFilter(0);
  // The moment from which the window has to move: its end plus the delay, so an end of 10800 and a
  // delay of 5 give 10805.
  double dDue = m_pDiagram->m_dwDelayRefresh + s0.m_dScaleTop;
  if (filter.m_wTimeFormat == QV_CZeitFilter::kBox && filter.m_wBoxType != 9 && filter.m_wBoxType != 10 &&
      filter.m_dwARVTime1 == QV_CZeitFilter::kPreviousBox && axis.m_nIsFilterRT == 0)
    dDue += s0.GetDiff();
  return dDue;
}

// Decides whether this tick leads to a refresh. Rates below one second count timer ticks; longer
// ones compare the clock with m_dwNextRefresh. A rate of 0 refreshes nothing.
int CEW_TrendWnd::OnRefreshTick(DWORD now) {
  if (!m_pDiagram || !m_pDrawing) return 0;
  m_dwNow = now;
  const float fRate = m_pDiagram->m_fRefreshRate;
  if (fRate == 0.0f) return 0;
  if (fRate < 1.0f) {
    const DWORD dwInterval = static_cast<DWORD>(fRate * 1000.0f);
    // The wait is measured in whole timer periods. If the period were 100 ms, a rate of 0.5 would
    // refresh at every fifth tick: the counter is reset and then raised below, so the tick after a
    // refresh already sees 1.
    if (m_dwTicks * kRefreshMs >= dwInterval) {
      _timeb tb{};
      dos_Zeit_ftime(&tb);
      if (RefreshCurves(now, tb.millitm) == -1) return -1;
      m_dwTicks = 0;
    }
    ++m_dwTicks;
    return 0;
  }
  // Unsigned arithmetic in 64 bits across the delay.
  const LONGLONG due = static_cast<LONGLONG>(now) - m_pDiagram->m_dwDelayRefresh;
  // The delay shifts the whole schedule: with a next time of 120 and a delay of 10, the refresh
  // runs at 130. A clock value below the delay makes due negative, so nothing is due.
  if (due >= m_dwNextRefresh) {
    const LONGLONG r = std::max<LONGLONG>(static_cast<LONGLONG>(fRate), 1);
    LONGLONG next = m_dwNextRefresh;
    while (due >= next) next += r;
    // Missed times collapse into one refresh: with a rate of 30, a next time of 120 and due at
    // 185, next moves to 210. It is stored before refreshing, so a failed refresh is not repeated
    // at the next tick.
    m_dwNextRefresh = static_cast<DWORD>(std::min<LONGLONG>(next, 0xFFFFFFFFll));
    if (RefreshCurves(now, 0) == -1) return -1;
  }
  return 0;
}

// Performs one refresh. The history source trims and appends single values; other sources scroll
// the axis and load the range anew. A stopped history trend is just prepared and repainted.
int CEW_TrendWnd::RefreshCurves(DWORD now, UINT nMilliseconds) {
  // Being busy counts as success: the refresh is skipped, and -1 is kept for real failures.
  if (m_bBusy) return 1;
  m_bBusy = TRUE;
  if (!m_bStopped) {
    if (m_pDiagram->m_nDataSource == CDiagram::kHistory) {
      if (!m_pDiagram->m_bXAxis) {
        // The left edge of the window is the limit for trimming, so a continuously running trend
        // doesn't pile up values it no longer shows.
        const DWORD dwBottom = ew_trend::ToSeconds(m_pDiagram->GetZeitAchse()->GetScala(0)->m_dScaleBotton);
        for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i)
          if (pKurve->m_bIsShow && pKurve->GetKanal() != nullptr)
            pKurve->GetYAchse()->TrimData(dwBottom, *pKurve->GetKanal());
      }
      if (AppendOnlineValues(now, nMilliseconds) == -1) {
        m_bBusy = FALSE;
        return -1;
      }
    } else {
      CBusyMark mark(this);
      // An XY diagram cannot be loaded: it stays busy.
      if (m_pDiagram->m_bXAxis) return LoadXData();
      // Seconds the window lags behind: now 10807 with 250 ms against a due time of 10805 gives
      // 2.25. GetDueTime returns a double, so an earlier now gives a negative shift, not an
      // unsigned wrap.
      const double dShift = now - GetDueTime() + nMilliseconds / 1000.0;
      if (dShift > 0) m_pDiagram->ScrollenZeitAchse(dShift);
      if (LoadCurveData() == -1 || m_pDiagram->PrepKurven(m_pDrawing->GetCurveRect()) == -1) {
        m_bBusy = FALSE;
        return -1;
      }
      if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
    }
  } else if (m_pDiagram->m_nDataSource == CDiagram::kHistory) {
    m_pDiagram->PrepKurven(m_pDrawing->GetCurveRect());
    if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
  }
  m_bBusy = FALSE;
  return 1;
}

int CEW_TrendWnd::AppendOnlineValues(DWORD now, UINT nMilliseconds) {
  // Reads the present value of each visible curve. If the time window has to move, all curves are
  // prepared again and the whole drawing is repainted; otherwise just the new piece is prepared
  // and the curve area is repainted.
  const float fRate = m_pDiagram->m_fRefreshRate;
  const auto append = [&](DWORD t) {
    for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i)
      if (pKurve->m_bIsShow && pKurve->GetKanal() != nullptr)
        pKurve->GetYAchse()->AddValue(*pKurve->GetKanal(), t, fRate, nMilliseconds);
  };
  // Before 1970 less the delay there is no time: it stays at 0.
  const DWORD t = now > m_pDiagram->m_dwDelayRefresh ? now - m_pDiagram->m_dwDelayRefresh : 0;
  // On an XY diagram the X value is added before the curve values, under the same time stamp.
  if (m_pDiagram->m_bXAxis) {
    if (CXAchse* pX = m_pDiagram->GetXAchse(); pX != nullptr && pX->GetXKanal() != nullptr)
      pX->AddValue(*pX->GetXKanal(), t, fRate, nMilliseconds);
  } else if (const double dShift = now - GetDueTime() + nMilliseconds / 1000.0; dShift > 0) {
    m_pDiagram->ScrollenZeitAchse(dShift);
    append(now);
    if (m_pDiagram->PrepKurven(m_pDrawing->GetCurveRect()) == -1) return -1;
    if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->Invalidate(FALSE);
    return 1;
  }
  append(t);
  m_pDiagram->PrepKurvenOnline(m_pDrawing->GetCurveRect(), t, nMilliseconds);
  // Axes and labels haven't changed on this path, so repainting is limited to the area rectangle.
  if (m_pDrawing->GetSafeHwnd() != nullptr) m_pDrawing->InvalidateRect(&m_pDrawing->GetAreaRect(), FALSE);
  return 1;
}

// ---- export ----

CString CEW_TrendWnd::FormatExportLine(const CString& strVariable, const CString& strIdent, double dValue,
                                       const CString& strUnit, ULONGLONG nStatus, DWORD dwSeconds, UINT nMilliseconds) {
  CString line;
  // Tab-separated fields, one record per line. The 64-bit status is printed as two 32-bit halves,
  // upper first, giving 16 hex digits: 0x100000002 becomes 0000000100000002. A value of 1.5 is
  // written as 1.50000000.
  line.Format(u"%s\t%s\t%08.8f\t%s\t%08x%08x\t%u\t%u\n", strVariable.GetString(), strIdent.GetString(), dValue,
              strUnit.GetString(), static_cast<UINT>(nStatus >> 32), static_cast<UINT>(nStatus & 0xFFFFFFFFu), dwSeconds,
              nMilliseconds);
  return line;
}

// Accepts a path whose folder equals the export folder and whose file name is usable. The
// comparison works on the text alone: "c:/export/a.txt" matches the folder "C:\Export\", while
// "C:\Export\..\a.txt" does not, and neither does a subfolder.
BOOL CEW_TrendWnd::IsExportName(const CString& strFolder, const CString& strPath) {
  const int n = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
  // Without a separator n is -1, so the whole string is taken as the name.
  const CString strName = strPath.Mid(n + 1);
  if (strName.IsEmpty() || strName == u"." || strName == u".." || strName.FindOneOf(u":*?\"<>|") >= 0) return FALSE;
  for (int i = 0; i < strName.GetLength(); ++i)
    if (strName[i] < 0x20) return FALSE;
  return Normalised(Folder(strPath)).CompareNoCase(Normalised(strFolder)) == 0;
}

// Without a project the result is empty. The full path from the file dialog then can't match it in
// IsExportName, and OnExport refuses the export.
CString CEW_TrendWnd::ExportFolder() const {
  CString strFolder;
  if (const CProjekt* pProjekt = GetProjekt()) pProjekt->GetConfiguredPath(strFolder, u"EXPORTPFAD", nullptr, TRUE);
  return strFolder;
}

// Writes one line for each value record of the diagram. An MFC exception from opening or writing
// is shown to the user and turned into FALSE; lines already written may remain in the file.
BOOL CEW_TrendWnd::WriteExport(const CString& strPath) {
  if (!m_pDiagram) return FALSE;
  try {
    QV_CStdioFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText, 0);
    CObList records;
    m_pDiagram->PrepData(&records);
    for (POSITION pos = records.GetHeadPosition(); pos != nullptr;) {
      const auto* pRecord = dynamic_cast<const CWertDat*>(records.GetNext(pos));
      if (pRecord == nullptr) continue;
      CString strVariable, strIdent, strUnit;
      if (const CKnlDat* pChannel = pRecord->GetKanal()) pChannel->GetName(strVariable);
      const CProjektVariable link(GetProjekt(), strVariable.GetString());
      if (const auto* pVariable = dynamic_cast<const CVariableRT*>(link.GetVariable())) {
        strIdent = pVariable->GetTagname();
        strUnit = pVariable->GetUnit();
      }
      // A dash keeps the column filled when the variable isn't found or has no text.
      if (strIdent.IsEmpty()) strIdent = u"-";
      if (strUnit.IsEmpty()) strUnit = u"-";
      file.WriteString(FormatExportLine(strVariable, strIdent, pRecord->GetValue(), strUnit, pRecord->GetStatus(),
                                        pRecord->GetTime(), pRecord->GetMilliseconds()));
    }
    file.Close();
  } catch (CException* e) {
    TCHAR szMessage[1024] = {};
    e->GetErrorMessage(szMessage, 1024);
    // MFC exceptions caught by pointer have to be released with Delete, after the message text has
    // been fetched.
    e->Delete();
    QV_MessageBox(GetProjekt(), szMessage);
    return FALSE;
  }
  return TRUE;
}

// The dialog suggests a name in the export folder but lets the user browse elsewhere, so the
// chosen path is checked afterwards. The result of WriteExport isn't needed here, as it reports
// its own failures.
void CEW_TrendWnd::OnExport() {
  if (!m_pDiagram) return;
  CString strFilter;
  strFilter.LoadString(IDS_EW_TREND_EXPORT_FILTER);
  const CString strFolder = ExportFolder();
  CvynOrFileDialog dialog(GetProjekt(), FALSE, u"txt", strFolder + u"export.txt", 6, strFilter, this);
  if (dialog.DoModal() != IDOK) return;
  const CString strPath = dialog.GetPathName();
  // The export stays in its folder: a name reaching elsewhere is refused.
  if (!IsExportName(strFolder, strPath)) {
    qv_ErrorLog(u"Ew_Trend\\EXPORT", __LINE__, u"export refused outside the export folder: " + strPath);
    return;
  }
  BeginWaitCursor();
  WriteExport(strPath);
  EndWaitCursor();
}
