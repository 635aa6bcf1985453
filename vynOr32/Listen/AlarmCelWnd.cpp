#include "vynor/Listen/AlarmCelWnd.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Screens/BildDoc.h"

namespace {

// Alarm flags: no acknowledgement needed; list bits: deleted.
constexpr DWORD kOhneQuittierung = 0x80;
constexpr DWORD kGeloescht = ALARM_LISTE_RAUS;

// The capacity of the module's entry list, taken to 16 bits; 1 without module or list.
WORD Kapazitaet(CProjekt* pProjekt, BOOL bAlarm) {
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(pProjekt, bAlarm);
  return pModul != nullptr && pModul->GetListe() != nullptr ? pModul->GetListe()->m_wMaxEintraege : 1;
}

BOOL WartetAufQuittierung(const CAlarm& alarm) { return (alarm.m_dwFlags & kOhneQuittierung) == 0 && alarm.m_tQuit == 0; }

// The list control for a window element, created in the window; none for another element.
template <class Ctrl>
std::unique_ptr<CAmlCelListCtrl> ListControlFor(CListeView& view, CEleObj* pElement) {
  auto* pFenster = dynamic_cast<CEleFenst*>(pElement);
  if (pFenster == nullptr) return nullptr;
  return std::make_unique<Ctrl>(&view, pFenster);
}

template <class View>
CBildView* CreateListScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new View(pProjekt);
  if (!pView->CreateListe(pFrame, header, pFunction)) {
    delete pView;
    return nullptr;
  }
  pView->ShowWindow(SW_SHOW);
  pView->UpdateWindow();
  return pView;
}

}  // namespace

CBildView* CreateAlarmListScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  return CreateListScreen<CAlarmWnd>(pFrame, header, pProjekt, pFunction);
}

CBildView* CreateCelListScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  return CreateListScreen<CCelWnd>(pFrame, header, pProjekt, pFunction);
}

// ---- CAlarmWnd ----

IMPLEMENT_DYNAMIC(CAlarmWnd, CListeView)

BEGIN_MESSAGE_MAP(CAlarmWnd, CListeView)
ON_MESSAGE(WM_LISTE_AUSWAHL, OnSelectedQuestion)
ON_MESSAGE(WM_LISTE_BLINKEN, OnBlink)
END_MESSAGE_MAP()

CAlarmWnd::~CAlarmWnd() { m_unquittiert.clear(); }

std::unique_ptr<QV_CAmlCelFilter> CAlarmWnd::NewFilter() const { return std::make_unique<QV_CAmlFilter>(GetProjekt()); }

CWnd* CAlarmWnd::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CListeView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr || pElement->GetId() != m_ids.nListe) return nullptr;
  auto pCtrl = ListControlFor<CAmlListCtrl>(*this, pElement);
  return pCtrl != nullptr ? CreateListControl(std::move(pCtrl), rect) : nullptr;
}

void CAlarmWnd::Unquittiert(CEintrag& entry, BOOL bDrin) {
  const auto it = std::find(m_unquittiert.begin(), m_unquittiert.end(), &entry);
  if (bDrin && it == m_unquittiert.end()) m_unquittiert.push_back(&entry);
  if (!bDrin && it != m_unquittiert.end()) m_unquittiert.erase(it);
}

void CAlarmWnd::OnEntryDelivered(CEintrag& entry) {
  if (const auto* pAlarm = dynamic_cast<const CAlarm*>(&entry); pAlarm != nullptr && WartetAufQuittierung(*pAlarm))
    Unquittiert(entry, TRUE);
}

void CAlarmWnd::UpdateCounters() {
  CListeView::UpdateCounters();
  if (GetDoc() == nullptr) return;
  CString text;
  text.Format(u"%u", static_cast<UINT>(m_unquittiert.size()));
  GetDoc()->SetElementText(10007, text);
}

BOOL CAlarmWnd::MustLeaveList(CEintrag* pEntry) {
  if (m_pFilter != nullptr) return CListeView::MustLeaveList(pEntry);
  const auto* pAlarm = dynamic_cast<const CAlarm*>(pEntry);
  return pAlarm != nullptr && (pAlarm->m_dwListenBits & kGeloescht) != 0;
}

void CAlarmWnd::UpdateEntryLimit() {
  if (m_pFilter == nullptr || (m_pFilter->GetEntriesCount() != 0 && m_pFilter->IsFromFiles())) return;
  m_pFilter->SetEntriesCount(Kapazitaet(GetProjekt(), TRUE));
}

BOOL CAlarmWnd::NewAlarm(CEintrag& alarm, BOOL bUnquittiert) {
  if (IsStopped()) {
    m_bGeaendertGestoppt = TRUE;
    return TRUE;
  }
  if (m_pFilter != nullptr && !alarm.PasstZuFilter(m_pFilter.get(), 1, 1)) return TRUE;
  CListeProjekt* pTeil = m_pProjekte->GetProjektListe(dynamic_cast<CProjektRT*>(alarm.GetProjekt()), FALSE);
  if (pTeil == nullptr || !pTeil->m_bGeladen) return FALSE;
  auto* pKopie = new CAlarm(alarm.GetProjekt());
  pKopie->Kopieren(alarm);
  SetAction(*pKopie, LISTE_KEINE);
  pTeil->GetEntries().Anhaengen(pKopie);
  if (bUnquittiert && WartetAufQuittierung(*pKopie)) Unquittiert(*pKopie, TRUE);
  QueueListAction(pKopie, LISTE_NEU);
  return TRUE;
}

BOOL CAlarmWnd::OnEntryEvent(CEintrag* pEntry) {
  if (CListeView::OnEntryEvent(pEntry)) return TRUE;
  if (pEntry == nullptr) return FALSE;
  const BYTE byArt = pEntry->GetZustand();
  // The update path: the copy takes the alarm; none: nothing to do.
  CEintrag* pKopie = FindCopy(*pEntry);
  const auto aendern = [&] {
    AssignKeepingAction(*pKopie, *pEntry);
    QueueListAction(pKopie, LISTE_AENDERN);
    return RemoveIfFilteredOut(pKopie);
  };
  if (m_pFilter != nullptr && m_pFilter->IsGoneOnly()) {
    if (byArt == EINTRAG_GEHT) return NewAlarm(*pEntry, FALSE);
    if (byArt != EINTRAG_KOMMT && byArt != EINTRAG_QUITTIERT && byArt != EINTRAG_GELOESCHT && byArt != EINTRAG_NEU_ANGEZEIGT)
      return FALSE;
    if (pKopie != nullptr) aendern();
    return TRUE;
  }
  switch (byArt) {
    case EINTRAG_KOMMT:
      return NewAlarm(*pEntry, TRUE);
    case EINTRAG_GEHT:
      if (pKopie != nullptr) aendern();
      return TRUE;
    case EINTRAG_QUITTIERT:
      if (pKopie != nullptr && !aendern()) Unquittiert(*pKopie, FALSE);
      return TRUE;
    case EINTRAG_GELOESCHT:
      if (pKopie != nullptr) {
        AssignKeepingAction(*pKopie, *pEntry);
        if (!RemoveIfFilteredOut(pKopie)) QueueListAction(pKopie, LISTE_AENDERN);
      }
      return TRUE;
    case EINTRAG_NEU_ANGEZEIGT:
      if (pKopie == nullptr) return NewAlarm(*pEntry, TRUE);
      AssignKeepingAction(*pKopie, *pEntry);
      QueueListAction(pKopie, LISTE_AENDERN);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CAlarmWnd::OnSelectedQuestion(WPARAM wParam, LPARAM) {
  // The answer is an object of this program: another program gets none.
  if (wParam != 0 || m_pListCtrl == nullptr || vyn::IsMessageFromOtherProgram()) return 0;
  return reinterpret_cast<LRESULT>(m_pListCtrl->GetSelectedEntry());
}

LRESULT CAlarmWnd::OnBlink(WPARAM wParam, LPARAM) {
  auto* pCtrl = static_cast<CAmlListCtrl*>(m_pListCtrl.get());
  if (pCtrl == nullptr || pCtrl->m_nMarkerFarbe == -1) return 0;
  pCtrl->m_bBlinkPhase = wParam != 0 ? 1 : 0;
  const int nOben = pCtrl->GetTopIndex();
  const int nBis = std::min(nOben + pCtrl->GetCountPerPage(), pCtrl->GetItemCount() - 1);
  for (int n = std::max(nOben, 0); n <= nBis; ++n) {
    const auto* pAlarm = dynamic_cast<const CAlarm*>(reinterpret_cast<CEintrag*>(pCtrl->GetItemData(n)));
    if (pAlarm == nullptr || pAlarm->m_bBlink == 0) continue;
    CRect label;
    if (pCtrl->GetItemRect(n, &label, LVIR_LABEL)) pCtrl->InvalidateRect(&label, TRUE);
  }
  return 0;
}

// ---- CCelWnd ----

IMPLEMENT_DYNAMIC(CCelWnd, CListeView)

BEGIN_MESSAGE_MAP(CCelWnd, CListeView)
ON_MESSAGE(WM_LISTE_AUSWAHL, OnSelectedQuestion)
END_MESSAGE_MAP()

std::unique_ptr<QV_CAmlCelFilter> CCelWnd::NewFilter() const { return std::make_unique<QV_CCelFilter>(GetProjekt()); }

CWnd* CCelWnd::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CListeView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr || pElement->GetId() != m_ids.nListe) return nullptr;
  auto pCtrl = ListControlFor<CCelListCtrl>(*this, pElement);
  return pCtrl != nullptr ? CreateListControl(std::move(pCtrl), rect) : nullptr;
}

void CCelWnd::UpdateEntryLimit() {
  if (m_pFilter == nullptr || m_pFilter->GetEntriesCount() != 0) return;
  m_pFilter->SetEntriesCount(Kapazitaet(GetProjekt(), FALSE));
}

BOOL CCelWnd::OnEntryEvent(CEintrag* pEntry) {
  if (CListeView::OnEntryEvent(pEntry)) return TRUE;
  if (pEntry == nullptr) return FALSE;
  const BYTE byArt = pEntry->GetZustand();
  if (byArt != EINTRAG_KOMMT && byArt != 15 && byArt != 16) return FALSE;
  if (IsStopped()) {
    m_bGeaendertGestoppt = TRUE;
    return TRUE;
  }
  if (m_pFilter != nullptr && !pEntry->PasstZuFilter(m_pFilter.get(), 1, 1)) return TRUE;
  CListeProjekt* pTeil = m_pProjekte->GetProjektListe(dynamic_cast<CProjektRT*>(pEntry->GetProjekt()), FALSE);
  if (pTeil == nullptr || !pTeil->m_bGeladen) return FALSE;
  auto* pKopie = new CCel(pEntry->GetProjekt());
  pKopie->Kopieren(*pEntry);
  SetAction(*pKopie, LISTE_KEINE);
  pTeil->GetEntries().Anhaengen(pKopie);
  QueueListAction(pKopie, LISTE_NEU);
  return TRUE;
}

LRESULT CCelWnd::OnSelectedQuestion(WPARAM wParam, LPARAM) {
  if (wParam != 1 || m_pListCtrl == nullptr || vyn::IsMessageFromOtherProgram()) return 0;
  return reinterpret_cast<LRESULT>(m_pListCtrl->GetSelectedEntry());
}
