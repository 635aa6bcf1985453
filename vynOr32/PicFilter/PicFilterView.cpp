// The frame of the filter screens: creation, the buttons and the exchange of filters with the
// related screens and the source screen.
#include "vynor/PicFilter/PicFilterView.h"

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/PicFilter/PicFilterTexts.h"
#include "vynor/PicFilter/RelatedPictures.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/vynFunctions/FindOpenScreens.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr BYTE kModulScreens = 27;

}  // namespace

CPicFilterView::CPicFilterView(CProjekt* pProjekt) : CBildView(pProjekt) {}

// The controls go before the window does.
CPicFilterView::~CPicFilterView() {
  for (auto& p : m_lists) p.reset();
  for (auto& p : m_dateControls) p.reset();
  for (auto& p : m_upDowns) p.reset();
}

BOOL CPicFilterView::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  CBildViewBusyGuard busy(*this);
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  // A screen opened with the modal option passes this on to its document as the lowest option bit.
  if (GetDoc() != nullptr && (header.wOptions & BILD_OPTION_MODAL) != 0) GetDoc()->m_nOptionWord |= 1;
  // The function that opens the screen names the source screen and its monitor. FillFromSource()
  // and ApplyToRelatedScreens() depend on both; with another function type they keep their initial
  // values.
  if (const auto* pBild = dynamic_cast<const CFktBild*>(pFunction)) {
    m_strSource = pBild->GetSourceScreen();
    m_nSourceMonitor = pBild->GetSourceMonitor();
  }
  // Has to wait until CreateBild() has succeeded, because it looks up the elements in the
  // document.
  BindElements();
  return TRUE;
}

// The reverse of Create(): puts the source screen and the current filter into the function. Fails
// if the function is not a CFktBild or the input cannot be taken over.
BOOL CPicFilterView::GetBildFkt(CFktBase* pFunction) {
  if (!CBildView::GetBildFkt(pFunction)) return FALSE;
  auto* pBild = dynamic_cast<CFktBild*>(pFunction);
  if (pBild == nullptr) return FALSE;
  pBild->SetSourceScreen(m_strSource, m_nSourceMonitor);
  return FillFktFilter(pBild);
}

BOOL CPicFilterView::FillFktFilter(CFktBild* pFunction) {
  // The input must be in the filter object before that is copied.
  if (!TakeOver()) return FALSE;
  CBildFilter* pOwn = GetFilterObject();
  // The new filter gets the same runtime class as the own one, so Assign() works between equal
  // types.
  if (pOwn == nullptr || pFunction == nullptr || !pFunction->CreateFilter(GetProjekt(), pOwn->GetRuntimeClass()))
    return FALSE;
  pFunction->GetFilter()->Assign(pOwn);
  return TRUE;
}

// ---- the buttons ----

void CPicFilterView::OnApply() {
  if (TakeOver()) ApplyToRelatedScreens();
}

void CPicFilterView::OnOK() {
  // Applying the filter runs code of other screens, during which this view may be deleted; the
  // watch is therefore asked before OnClose() touches it.
  CDeleteBool deleted(&m_deleteWatch, this);
  if (!TakeOver()) return;
  ApplyToRelatedScreens();
  if (!deleted) OnClose();
}

void CPicFilterView::OnClose() {
  // Keeps a second close from starting while the window is already being destroyed.
  if (!IsDestroyPending() && GetFrameWnd() != nullptr) CloseFrame();
}

CBildView* CPicFilterView::FindOpenScreen(const CString& strName, SHORT nMonitor) {
  CFindOpenScreens search(strName, nMonitor, GetProjekt());
  if (!search.Collect()) return nullptr;
  for (CBildView* pView = search.First(); pView != nullptr; pView = search.Next())
    if (pView != this) return pView;
  return nullptr;
}

void CPicFilterView::ApplyToRelatedScreens() {
  CRelatedPictures* pRelated = GetRelatedPictures();
  if (pRelated == nullptr) return;
  // -1 searches all monitors. The search is limited to the source's monitor if a source is known
  // and the related screens are not meant for all monitors.
  const SHORT nMonitor = m_strSource.IsEmpty() || pRelated->IsOnAllMonitors() ? -1 : m_nSourceMonitor;
  POSITION pos;
  for (CRelPicItem* pItem = pRelated->GetFirst(pos); pItem != nullptr; pItem = pRelated->GetNext(pos)) {
    CFindOpenScreens search(pItem->GetName(), nMonitor, GetProjekt());
    if (!search.Collect()) continue;
    // One screen may be open several times, and each open view found gets the filter except this
    // one.
    for (CBildView* pView = search.First(); pView != nullptr; pView = search.Next())
      if (pView != this) pView->SetFilter(GetFilterObject());
  }
}

void CPicFilterView::OnRefresh() {
  CRelatedPictures* pRelated = GetRelatedPictures();
  POSITION pos;
  // The filter is fetched from the first related screen alone, even if there are more.
  CRelPicItem* pFirst = pRelated != nullptr ? pRelated->GetFirst(pos) : nullptr;
  if (pFirst == nullptr) return;
  const SHORT nMonitor = !m_strSource.IsEmpty() && pRelated->IsCallerDefined() ? m_nSourceMonitor : -1;
  CFindOpenScreens search(pFirst->GetName(), nMonitor, GetProjekt());
  CBildView* pFound = search.Collect() ? search.First() : nullptr;
  if (pFound == nullptr || pFound == this) return;
  // The refresh continues whether or not this succeeds, since the input is about to be replaced.
  TakeOver();
  // The other screen fills a copy, so a failed fetch leaves the own filter object as it was.
  std::unique_ptr<CBildFilter> pCopy(static_cast<CBildFilter*>(GetFilterObject()->GetRuntimeClass()->CreateObject()));
  pCopy->Assign(GetFilterObject());
  if (pFound->GetFilterInto(pCopy.get())) {
    // Cleared before the filter is set, so that a button update during that step already sees the
    // new state.
    m_bSourceFillFailed = FALSE;
    // SendMessage() returns after WindowProc() has handled the message, so pCopy is still alive
    // while it is being used there.
    SendMessage(FILTERSCREEN_SETFILTER, 1, reinterpret_cast<LPARAM>(pCopy.get()));
    return;
  }
  LogFilterProblem(__LINE__, IDS_ZF_REFRESH_FEHLER, {ScreenName(), ScreenCaption(), ScreenName(pFound), ScreenCaption(pFound)});
}

BOOL CPicFilterView::FillFromSource() {
  CRelatedPictures* pRelated = GetRelatedPictures();
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // TRUE also means that there is nothing to fetch: the related screens are fixed, or the project
  // is just being reloaded.
  if (pRelated == nullptr || !pRelated->IsCallerDefined() || (pProjekt != nullptr && pProjekt->IsReloading()))
    return TRUE;
  if (m_strSource.IsEmpty()) {
    LogFilterProblem(__LINE__, IDS_ZF_QUELLE_FEHLT, {ScreenName(), ScreenCaption()});
    return FALSE;
  }
  // Makes the source a related screen, so that Apply and Refresh reach it. This happens before the
  // search and holds even if the source is not open.
  pRelated->AddRelatedPicture(m_strSource);
  CBildView* pSource = FindOpenScreen(m_strSource, m_nSourceMonitor);
  if (pSource == nullptr) {
    LogFilterProblem(__LINE__, IDS_ZF_QUELLE_WEG, {m_strSource, ScreenName(), ScreenCaption()});
    return FALSE;
  }
  if (pSource->GetFilterInto(GetFilterObject())) return TRUE;
  // This failure alone sets the flag, the two above do not. UpdateButtons() then keeps Apply, OK
  // and Refresh disabled.
  m_bSourceFillFailed = TRUE;
  LogFilterProblem(__LINE__, IDS_ZF_FUELLEN_FEHLER, {ScreenName(pSource), ScreenCaption(pSource), ScreenName(), ScreenCaption()});
  return FALSE;
}

void CPicFilterView::UpdateButtons() {
  if (GetDoc() == nullptr) return;
  CRelatedPictures* pRelated = GetRelatedPictures();
  // Related screens defined by the caller are of use once the source is known; fixed ones need no
  // source.
  const BOOL bAllowed =
      pRelated != nullptr && (!pRelated->IsCallerDefined() || !m_strSource.IsEmpty()) && !m_bSourceFillFailed;
  // The input is checked last, and not at all if applying is ruled out anyway.
  const BOOL bValid = bAllowed && IsInputValid();
  EnableElement(PF_ID_APPLY, bValid);
  EnableElement(PF_ID_OK, bValid);
  // Valid input is not required here, because a refresh replaces it; at least one related screen
  // is.
  EnableElement(PF_ID_REFRESH, !m_bSourceFillFailed && pRelated != nullptr && pRelated->GetCount() > 0);
}

// ---- messages ----

LRESULT CPicFilterView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answers 1 when a filter was passed on and 0 for a null pointer. OnRefresh() sends wParam 1,
  // which reaches SetFilterObject() as true.
  if (message == FILTERSCREEN_SETFILTER) {
    if (lParam == 0) return 0;
    SetFilterObject(reinterpret_cast<CBildFilter*>(lParam), wParam == 1);
    return 1;
  }
  // Does not return, so the base class also handles the language message.
  if (message == WM_BILD_LANGUAGE) OnLanguageSwitch();
  return CBildView::WindowProc(message, wParam, lParam);
}

BOOL CPicFilterView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam), nCode = HIWORD(wParam);
  CDeleteBool deleted(&m_deleteWatch, this);
  if (nId >= PF_ID_KIND && nId <= PF_ID_TO_UPDOWN && (nCode == CBN_SELCHANGE || nCode == CBN_SETFOCUS)) {
    // Steps of the up-down arrive here too, through the message OnDeltaPos() sends.
    if (nCode == CBN_SELCHANGE)
      OnListSelChange(nId);
    else
      OnListSetFocus(nId);
    return TRUE;
  }
  if (nCode == BN_CLICKED && nId >= PF_ID_APPLY && nId <= PF_ID_REFRESH) {
    // The view counts as busy until the button's work is done.
    CBildViewBusyGuard busy(*this);
    switch (nId) {
      case PF_ID_APPLY: OnApply(); break;
      case PF_ID_CLOSE: OnClose(); break;
      case PF_ID_OK: OnOK(); break;
      default: OnRefresh(); break;
    }
    return TRUE;
  }
  return CBildView::OnCommand(wParam, lParam);
}

BOOL CPicFilterView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
  if (pHeader == nullptr) return CBildView::OnNotify(wParam, lParam, pResult);
  const UINT nId = static_cast<UINT>(pHeader->idFrom);
  CDeleteBool deleted(&m_deleteWatch, this);
  if (pHeader->code == UDN_DELTAPOS && (nId == PF_ID_FROM_UPDOWN || nId == PF_ID_TO_UPDOWN)) {
    OnDeltaPos(nId, *reinterpret_cast<NMUPDOWN*>(lParam));
    // A nonzero result stops the up-down from moving its own position; the selection of the list
    // is the real position.
    if (pResult != nullptr) *pResult = 1;
    return TRUE;
  }
  if ((pHeader->code == DTN_DATETIMECHANGE || pHeader->code == MCN_SELCHANGE) && nId >= PF_ID_FROM_CALENDAR &&
      nId <= PF_ID_TO_TIME_PICKER) {
    OnPeriodControlChanged(nId, pHeader);
    return TRUE;
  }
  return CBildView::OnNotify(wParam, lParam, pResult);
}

// ---- diagnosis ----

CString CPicFilterView::ScreenName(CBildView* pView) {
  // Empty without a view or document, so messages can be built in any state.
  return pView != nullptr && pView->GetDoc() != nullptr ? pView->GetDoc()->GetBildName() : CString();
}

CString CPicFilterView::ScreenCaption(CBildView* pView) {
  CString caption;
  if (pView != nullptr && pView->GetSafeHwnd() != nullptr) pView->GetWindowText(caption);
  return caption;
}

CString CPicFilterView::ScreenName() const { return ScreenName(const_cast<CPicFilterView*>(this)); }
CString CPicFilterView::ScreenCaption() const { return ScreenCaption(const_cast<CPicFilterView*>(this)); }

// nLine is the __LINE__ of the caller, so the record points to the place where the problem arose.
void CPicFilterView::LogFilterProblem(int nLine, UINT nTextId, std::initializer_list<CString> args) const {
  CLogRec* pRec = qv_NewLogRecord(kModulScreens, LOG_ERROR);
  if (pRec == nullptr) return;
  CString pattern;
  pattern.LoadString(nTextId);
  // The %s fill in order; the text itself is never a format.
  CString text;
  auto next = args.begin();
  // Inserted texts are not scanned again, so a screen name containing %s stays as it is. A
  // placeholder without an argument is dropped: "A %s B %s" with the single argument x gives "A x
  // B ". Any other % is copied.
  for (int i = 0; i < pattern.GetLength(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.GetLength() && pattern[i + 1] == u's') {
      if (next != args.end()) text += *next++;
      // Skips the s; the loop itself steps over the %.
      ++i;
      continue;
    }
    text += pattern[i];
  }
  const CProjekt* pProjekt = GetProjekt();
  pRec->AddField(CLogField::CreateLogField(WORD{8}, pProjekt ? CString(pProjekt->GetName()) : CString(), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, text, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, ".\\PicFilter", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}
