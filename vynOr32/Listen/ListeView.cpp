/*
 * Keeps a list window of alarm or event entries in step with their projects. A filter message ends
 * in OnSetListFilter, which clears the list and asks the project modules for entries; their answer
 * arrives in OnListe and becomes copies held per project. Later events change these copies and
 * queue an action for them, and FlushChanges carries the queue over to the list control, counters
 * and selection. A copy must leave its project's part, its row and the queue before its reference
 * is released. While its comment is being edited, an entry is kept even if the filter no longer
 * matches it.
 */
#include "vynor/Listen/ListeView.h"

#include <algorithm>

#include "platform/ui.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/ListPrinter.h"
#include "vynor/Listen/ListenTexts.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/ZeitFilterCalc.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr UINT WM_LISTE_TOKEN = WM_USER + 241;
constexpr UINT WM_LISTE_FILTER_DIALOG = WM_USER + 67;
constexpr UINT kAuswahl = LVIS_SELECTED | LVIS_FOCUSED;
// The operable state of an element.
constexpr UINT kBedienbar = 2;
// A comment's room, the terminating zero included.
constexpr int kKommentarLaenge = 80;

// The cast is unchecked, so the lists and the queue read through it must hold nothing but CEintrag
// objects.
CEintrag* AlsEintrag(CObject* pObject) { return static_cast<CEintrag*>(pObject); }

}  // namespace

// ---- CListeProjekt, CListeProjektListe ----

CEintrag* CListeProjekt::FindByKey(const CEintrag& entry) const {
  return FindByKeyText(entry.GetDateiName(), entry.GetOffset());
}

// Both key parts must match. The number is compared first, so the two strings are built only for
// entries whose number already fits, and CString compares their contents, not the pointers. An
// empty list gives null.
CEintrag* CListeProjekt::FindByKeyText(LPCTSTR pszKey, DWORD dwKey) const {
  for (POSITION pos = m_eintraege.GetHeadPosition(); pos != nullptr;) {
    CEintrag* pEintrag = AlsEintrag(m_eintraege.GetNext(pos));
    if (pEintrag->GetOffset() == dwKey && CString(pEintrag->GetDateiName()) == CString(pszKey)) return pEintrag;
  }
  return nullptr;
}

// A missing part is made only with bCreate set and a real project, so a mere search leaves the set
// unchanged. The set owns the part through a unique_ptr, so the returned address stays good when
// further parts are added.
CListeProjekt* CListeProjektListe::GetProjektListe(CProjektRT* pProjekt, BOOL bCreate) {
  for (const auto& pTeil : m_projekte)
    if (pTeil->GetProjekt() == pProjekt) return pTeil.get();
  if (!bCreate || pProjekt == nullptr) return nullptr;
  m_projekte.push_back(std::make_unique<CListeProjekt>(pProjekt, m_pView));
  return m_projekte.back().get();
}

// Copies queued for removal are not counted, because QueueListAction has already taken them out of
// their part.
INT_PTR CListeProjektListe::GetEntryCount() const {
  INT_PTR n = 0;
  for (const auto& pTeil : m_projekte) n += pTeil->GetEntries().GetCount();
  return n;
}

// ---- CListeView ----

IMPLEMENT_DYNAMIC(CListeView, CBildView)

BEGIN_MESSAGE_MAP(CListeView, CBildView)
ON_MESSAGE(WM_BILD_SET_FILTER, OnSetListFilter)
ON_MESSAGE(WM_LISTE_TOKEN, OnTokenChanged)
ON_MESSAGE(WM_LISTE_FILTER_DIALOG, OnOpenFilterDialog)
END_MESSAGE_MAP()

CListeView::CListeView(CProjekt* pProjekt, BOOL bAlarm)
    : CBildView(pProjekt),
      m_pProjekte(std::make_unique<CListeProjektListe>(this)),
      m_bAlarm(bAlarm),
      m_ids(bAlarm ? LISTE_IDS_ALARM : LISTE_IDS_CEL) {}

// The order matters. The view signs off from the modules first; DropQueue then destroys copies
// waiting for removal, which DeleteEntries could no longer find in any part. The control goes
// before the copies its rows refer to, and the parts go last because DeleteEntries still walks
// them.
CListeView::~CListeView() {
  CDlgAllg::FensterEntfernen(this);
  DropQueue();
  m_pKommentarFeld.reset();
  m_pFilter.reset();
  m_pListCtrl.reset();
  m_pProjekte->DeleteEntries();
  m_pProjekte.reset();
}

// Each copy leaves the list before its reference is given up, so the list holds no pointer to a
// released entry. Taking out the head is also what ends the loop.
void CListeProjektListe::DeleteEntries() {
  for (const auto& pTeil : m_projekte) {
    QV_CEintraege& eintraege = pTeil->GetEntries();
    while (!eintraege.IsEmpty()) {
      CEintrag* pEintrag = AlsEintrag(eintraege.GetHead());
      eintraege.Entferne(pEintrag);
      if (m_pView != nullptr) m_pView->DestroyCopy(pEintrag);
    }
  }
}

// Clears the view's own pointers to the copy before giving up one reference, so a later focus
// change cannot reach a released entry. It touches neither the project's part nor the row in the
// control; that is up to the caller. A copy that OnPrint has referenced lives on until printing
// ends.
void CListeView::DestroyCopy(CEintrag* pEntry) {
  if (pEntry == nullptr) return;
  RemoveFromBatch(pEntry);
  OnCopyDestroyed(*pEntry);
  if (pEntry == m_pKommentar) m_pKommentar = nullptr;
  if (pEntry == m_pAufgeschoben) m_pAufgeschoben = nullptr;
  pEntry->ExternalRelease();
}

BOOL CListeView::CreateListe(CWnd* pFrameWnd, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrameWnd, header, pFunction)) return FALSE;
  // Reached only once the window exists. The destructor takes the registration back.
  CDlgAllg::FensterAnmelden(this);
  // A child that does not exist yields a null handle and is skipped.
  for (int nId : {10004, 10005})
    if (HWND hKind = ::GetDlgItem(m_hWnd, nId)) ::DestroyWindow(hKind);
  UpdateModuleStateText();
  return TRUE;
}

CObject* CListeView::GetFilter() { return m_pFilter.get(); }

// A list can span several projects, so a project also belongs to it when the filter names it. The
// comparison is by name, and an empty or missing name list leaves just the base class's answer.
BOOL CListeView::IsOfProject(CProjekt* pProjekt) {
  if (CBildView::IsOfProject(pProjekt)) return TRUE;
  const CStringList* pNamen = m_pFilter != nullptr ? m_pFilter->GetProjectNames() : nullptr;
  if (pProjekt == nullptr || pNamen == nullptr) return FALSE;
  for (POSITION pos = pNamen->GetHeadPosition(); pos != nullptr;)
    if (pNamen->GetNext(pos) == CString(pProjekt->GetName())) return TRUE;
  return FALSE;
}

// Hands the current filter to a screen function. The function creates a filter of the same runtime
// class, which then receives a copy, so later changes in the view do not reach it. The result is
// TRUE even when there is no filter to hand over.
BOOL CListeView::GetBildFkt(CFktBase* pFunction) {
  CBildView::GetBildFkt(pFunction);
  auto* pBild = dynamic_cast<CFktBild*>(pFunction);
  if (m_pFilter == nullptr || pBild == nullptr || !pBild->CreateFilter(GetProjekt(), m_pFilter->GetRuntimeClass()))
    return TRUE;
  if (auto* pKopie = dynamic_cast<QV_CAmlCelFilter*>(pBild->GetFilter())) {
    pKopie->Assign(m_pFilter.get());
    pKopie->SetFilterRT(false);
  }
  return TRUE;
}

// Takes a time filter or a list filter and lays it over a copy of the current one, so conditions
// the given filter does not carry stay as they were. A default filter is created even if the call
// then fails on a null or foreign object.
BOOL CListeView::SetFilter(CObject* pFilter) {
  if (m_pFilter == nullptr) m_pFilter = NewFilter();
  if (pFilter == nullptr) return FALSE;
  CBildViewBusyGuard busy(*this);
  const auto* pTime = dynamic_cast<const CPicTimeFilter*>(pFilter);
  const auto* pList = dynamic_cast<const CPicAmlCelFilter*>(pFilter);
  if (pTime == nullptr && pList == nullptr) return FALSE;
  std::unique_ptr<QV_CAmlCelFilter> pKopie(static_cast<QV_CAmlCelFilter*>(m_pFilter->GetRuntimeClass()->CreateObject()));
  pKopie->Assign(m_pFilter.get());
  if (pTime != nullptr)
    pKopie->TakeTimeFilter(*pTime);
  else
    pKopie->TakeOver(*pList);
  // SendMessage returns after OnSetListFilter has made its own copy, so the local one may be
  // destroyed on return.
  SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(pKopie.get()));
  return TRUE;
}

// The way back from SetFilter: the caller's object type decides whether just the time or the whole
// list filter is written. Null or another type gives FALSE.
BOOL CListeView::GetFilterInto(CObject* pFilter) {
  if (m_pFilter == nullptr) return FALSE;
  if (auto* pTime = dynamic_cast<CPicTimeFilter*>(pFilter)) return m_pFilter->PassTimeTo(*pTime);
  auto* pList = dynamic_cast<CPicAmlCelFilter*>(pFilter);
  return pList != nullptr && m_pFilter->PassTo(*pList);
}

QV_CAmlCelListInfo* CListeView::GetListInfo() const { return m_pFilter != nullptr ? m_pFilter->GetListInfo() : nullptr; }

BOOL CListeView::IsRelationTime() const { return m_pFilter != nullptr && m_pFilter->IsRelationTime(); }

// The stop state lives in the filter, not in the view, so a replaced filter brings its own state
// with it.
BOOL CListeView::IsStopped() const { return m_pFilter != nullptr && m_pFilter->IsFilterExp(); }

CEintrag* CListeView::GetEinzigeAuswahl() const {
  return m_pListCtrl != nullptr ? m_pListCtrl->GetSelectedEntry() : nullptr;
}

// Searches only the part of the entry's own project and does not create one, so an entry from a
// project outside the list gives null.
CEintrag* CListeView::FindCopy(const CEintrag& entry) {
  CListeProjekt* pTeil = m_pProjekte->GetProjektListe(dynamic_cast<CProjektRT*>(entry.GetProjekt()), FALSE);
  return pTeil != nullptr ? pTeil->FindByKey(entry) : nullptr;
}

CEintrag* CListeView::FindEntryByKey(CProjektRT* pProjekt, LPCTSTR pszKey, DWORD dwKey) {
  CListeProjekt* pTeil = m_pProjekte->GetProjektListe(pProjekt, FALSE);
  return pTeil != nullptr ? pTeil->FindByKeyText(pszKey, dwKey) : nullptr;
}

// The pending action is stored with the copy. It is read before and written back after the
// copying, so a copy still queued as new is not turned into something else by the entry's data.
void CListeView::AssignKeepingAction(CEintrag& copy, const CEintrag& entry) {
  const BYTE byAktion = ActionOf(copy);
  copy.Kopieren(entry);
  SetAction(copy, byAktion);
}

// ---- the change queue ----

void CListeView::QueueListAction(CEintrag* pEntry, BYTE byAction) {
  // A copy stands in the queue at most once, and a second action is merged with the waiting one.
  // Removal is final. New followed by change stays new, and new followed by removal becomes
  // removal, for which the flush finds no row and just destroys the copy.
  BYTE byAlt = LISTE_KEINE;
  {
    CSingleLock lock(m_queue, TRUE);
    if (m_queue.Find(pEntry) == nullptr) {
      m_queue.AddTail(pEntry);
      SetAction(*pEntry, LISTE_KEINE);
    } else {
      byAlt = ActionOf(*pEntry);
    }
  }
  if (byAlt == LISTE_ENTFERNEN) return;
  // A copy on its way out leaves its project's part now, so that counts and searches no
  // longer see it.
  if (byAction == LISTE_ENTFERNEN && pEntry->GetListe() != nullptr) pEntry->GetListe()->Entferne(pEntry);
  // The row does not exist yet, and inserting it will show the changed data anyway. Turning the
  // action into a change would lose the insertion.
  if (byAlt == LISTE_NEU && byAction == LISTE_AENDERN) return;
  SetAction(*pEntry, byAction);
}

// Empties the queue without touching the control. Copies marked for removal have already left
// their part, so they must be destroyed here or nobody would release them; the others still belong
// to their part.
void CListeView::DropQueue() {
  CSingleLock lock(m_queue, TRUE);
  while (!m_queue.IsEmpty()) {
    CEintrag* pEintrag = AlsEintrag(m_queue.RemoveHead());
    const BYTE byAktion = ActionOf(*pEintrag);
    SetAction(*pEintrag, LISTE_KEINE);
    if (byAktion == LISTE_ENTFERNEN) DestroyCopy(pEintrag);
  }
}

// Without a filter nothing has to leave.
BOOL CListeView::MustLeaveList(CEintrag* pEntry) {
  return m_pFilter != nullptr && pEntry != nullptr && !pEntry->PasstZuFilter(m_pFilter.get(), 1, 1);
}

// The entry whose comment is being edited is put aside, and OnCommentFocus tries again when the
// field loses the focus. One slot is enough, since only m_pKommentar can get there. FALSE then
// tells the caller that the entry stays and still needs its redraw.
BOOL CListeView::RemoveIfFilteredOut(CEintrag* pEntry) {
  if (!MustLeaveList(pEntry)) return FALSE;
  if (pEntry == m_pKommentar) {
    m_pAufgeschoben = pEntry;
    return FALSE;
  }
  QueueListAction(pEntry, LISTE_ENTFERNEN);
  return TRUE;
}

// Brings a changed entry into the list's copy. TRUE means the state was dealt with, even if the
// list holds no such copy; null and other states give FALSE.
BOOL CListeView::OnEntryEvent(CEintrag* pEntry) {
  if (pEntry == nullptr) return FALSE;
  switch (pEntry->GetZustand()) {
    case EINTRAG_GEAENDERT: {
      if (m_pFilter == nullptr || m_pFilter->IsFromFiles()) return TRUE;
      // While stopped, a change is merely noted. OnStopNext refills the whole list later, so the
      // single changes need not be kept.
      if (IsStopped()) {
        m_bGeaendertGestoppt = TRUE;
        return TRUE;
      }
      if (CEintrag* pKopie = FindCopy(*pEntry)) {
        AssignKeepingAction(*pKopie, *pEntry);
        // The new data may no longer fit the filter. Either the copy is queued for removal, or it
        // stays and its row is queued for a redraw.
        if (!RemoveIfFilteredOut(pKopie)) QueueListAction(pKopie, LISTE_AENDERN);
      }
      return TRUE;
    }
    // Unlike a change, a comment is taken over in a stopped list and in one read from files, and
    // it is not tested against the filter.
    case EINTRAG_KOMMENTAR:
      if (CEintrag* pKopie = FindCopy(*pEntry)) {
        // The event can carry the list's own copy, which already holds the comment.
        if (pKopie != pEntry) AssignKeepingAction(*pKopie, *pEntry);
        QueueListAction(pKopie, LISTE_AENDERN);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Carries out one action on the control. It runs after the copy has been taken from the queue, so
// the queue count means the actions still to come. Without a control nothing is done and FALSE
// comes back.
BOOL CListeView::ApplyListAction(CEintrag* pEntry, BYTE byAction) {
  if (m_pListCtrl == nullptr) return FALSE;
  // Stops drawing only if at least two more actions wait: with three queued, the first sees a
  // count of 2 and switches drawing off; with two queued, it sees 1 and leaves it on. FlushChanges
  // switches it on again.
  const auto zeichnenAus = [&] {
    if (m_bZeichnenAus || m_queue.GetCount() <= 1) return;
    m_pListCtrl->SendMessage(WM_SETREDRAW, FALSE);
    m_bZeichnenAus = TRUE;
  };
  switch (byAction) {
    case LISTE_NEU:
      m_pListCtrl->InsertEntry(pEntry);
      // A stopped list gets the row, but its selection does not follow.
      if (IsStopped()) return TRUE;
      // With a comment being edited, the newest row is not requested, so the selection does not
      // jump away under the field.
      if (m_pKommentar == nullptr) {
        zeichnenAus();
        m_bNeuesteWaehlen = TRUE;
      }
      return TRUE;
    case LISTE_AENDERN: {
      const int nZeile = m_pListCtrl->FindEntry(pEntry);
      if (nZeile >= 0 && m_pListCtrl->GetSafeHwnd() != nullptr) m_pListCtrl->RedrawItems(nZeile, nZeile);
      return TRUE;
    }
    case LISTE_ENTFERNEN: {
      // A copy that came and went within one flush has no row. It still has to be destroyed below.
      const int nZeile = m_pListCtrl->FindEntry(pEntry);
      if (nZeile >= 0) {
        zeichnenAus();
        m_pListCtrl->DeleteItem(nZeile);
      }
      // Comes after the row is deleted, because the row refers to the copy.
      DestroyCopy(pEntry);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Applies the waiting actions in queue order and then repairs the selection. The limit is enforced
// first, so the removals it queues are part of the same pass. The selection is noted before the
// rows change, since the decision to follow the newest entry depends on where the user stood.
void CListeView::FlushChanges() {
  if (m_pFilter != nullptr) EnforceEntryLimit();
  if (m_queue.IsEmpty()) return;
  BOOL bAmNeuesten = FALSE, bAbsteigend = FALSE;
  int nErste = -1;
  if (m_pListCtrl != nullptr) {
    const QV_CAmlCelListInfo* pInfo = GetListInfo();
    bAbsteigend = pInfo != nullptr && pInfo->m_bSortDescending;
    nErste = m_pListCtrl->GetNextItem(-1, LVNI_SELECTED);
    const int nAnzahl = m_pListCtrl->GetItemCount();
    // Tells whether the user stood on the newest entry. Ascending, the first selected row must be
    // the last one, as row 4 of 5. An empty ascending list counts too, because -1 equals 0 - 1.
    // Descending, row 0 must be the sole selection.
    bAmNeuesten = (!bAbsteigend && nErste == nAnzahl - 1) ||
                  (bAbsteigend && nAnzahl > 0 && m_pListCtrl->GetSelectedCount() == 1 && nErste == 0);
    CSingleLock lock(m_queue, TRUE);
    while (!m_queue.IsEmpty()) {
      CEintrag* pEintrag = AlsEintrag(m_queue.RemoveHead());
      const BYTE byAktion = ActionOf(*pEintrag);
      // Read and reset before applying, because a removal releases the copy.
      SetAction(*pEintrag, LISTE_KEINE);
      ApplyListAction(pEintrag, byAktion);
    }
    // Switching drawing on does not repaint what was missed, so the whole control is invalidated
    // as well.
    if (m_bZeichnenAus) {
      m_pListCtrl->SendMessage(WM_SETREDRAW, TRUE);
      m_pListCtrl->Invalidate(TRUE);
      m_bZeichnenAus = FALSE;
    }
  }
  UpdateCounters();
  if (m_pListCtrl == nullptr) return;
  if (bAmNeuesten && m_bNeuesteWaehlen) {
    if (bAbsteigend) {
      // Rows inserted above move the old selection down, so it is cleared row by row before the
      // top row is selected. Otherwise both would stay selected.
      for (int n = m_pListCtrl->GetNextItem(-1, LVNI_SELECTED); n >= 0; n = m_pListCtrl->GetNextItem(n, LVNI_SELECTED))
        m_pListCtrl->SetItemState(n, 0, kAuswahl);
      m_pListCtrl->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    } else {
      m_pListCtrl->SelectLastRow();
      m_bNeuesteWaehlen = FALSE;
    }
    OnSelectionChanged(m_pListCtrl->GetSelectedEntry());
    return;
  }
  CEintrag* pAuswahl = m_pListCtrl->GetSelectedEntry();
  const int nAnzahl = m_pListCtrl->GetItemCount();
  // The selected row was removed. The row that moved into its place is taken, or the last one if
  // there is none: after deleting row 2 of 6, row 2 is selected again; after deleting row 4 of 5,
  // four rows remain and row 3 is taken.
  if (pAuswahl == nullptr && nAnzahl > 0) {
    const int nZeile = nErste < 0 || nErste >= nAnzahl ? nAnzahl - 1 : nErste;
    m_pListCtrl->SetItemState(nZeile, kAuswahl, kAuswahl);
    pAuswahl = m_pListCtrl->GetSelectedEntry();
  }
  const int nSichtbar = m_pListCtrl->GetNextItem(-1, LVNI_SELECTED);
  if (nSichtbar >= 0) m_pListCtrl->EnsureVisible(nSichtbar, FALSE);
  OnSelectionChanged(pAuswahl);
}

// Applies to lists read from files with a limit other than zero. Each round queues one entry for
// removal; QueueListAction takes it out of its part at once, so the count falls and the loop ends.
// With a limit of 100 and 103 entries, three rounds run. Only the first usable entry of each part
// is compared, so the order within a part decides which goes first.
void CListeView::EnforceEntryLimit() {
  if (m_pFilter == nullptr || m_pFilter->IsReadAll() || m_pFilter->GetEntriesCount() == 0 || !m_pFilter->IsFromFiles())
    return;
  CZeile* pZeile = m_pListCtrl != nullptr ? m_pListCtrl->GetZeile() : nullptr;
  while (m_pProjekte->GetEntryCount() > m_pFilter->GetEntriesCount()) {
    CEintrag* pGewaehlt = nullptr;
    for (const auto& pTeil : m_pProjekte->GetProjekte()) {
      QV_CEintraege& eintraege = pTeil->GetEntries();
      POSITION pos = eintraege.GetHeadPosition();
      CEintrag* pKandidat = pos != nullptr ? AlsEintrag(eintraege.GetNext(pos)) : nullptr;
      // The entry being commented is passed over for the one behind it. If nothing else is left in
      // any part, the limit stays exceeded for now.
      if (pKandidat != nullptr && pKandidat == m_pKommentar) pKandidat = pos != nullptr ? AlsEintrag(eintraege.GetAt(pos)) : nullptr;
      if (pKandidat == nullptr) continue;
      // Without a control there is no comparison, and the first candidate found goes.
      if (pGewaehlt == nullptr || (pZeile != nullptr && pZeile->Compare(*pKandidat, *pGewaehlt, 0) < 0)) pGewaehlt = pKandidat;
    }
    if (pGewaehlt == nullptr) return;
    QueueListAction(pGewaehlt, LISTE_ENTFERNEN);
  }
}

// Takes out entries that have aged beyond a relative time range. Other time formats are left
// alone.
void CListeView::ExpireRelativeTime() {
  if (m_pFilter == nullptr || m_pListCtrl == nullptr) return;
  const QV_CZeitFilter& zeit = m_pFilter->GetTimeFilter();
  if (zeit.m_wTimeFormat != QV_CZeitFilter::kRelative) return;
  // Signed 64-bit arithmetic keeps the limit from wrapping round when the range is larger than the
  // current time. At time 1000000 with a range of 3600 the limit is 996400, and an entry of
  // exactly that second stays.
  const LONGLONG grenze = static_cast<LONGLONG>(time(nullptr)) - zeit.m_dwARVTime1;
  // Collected first, because removing an entry changes the very lists that ForEachEntry is
  // walking.
  std::vector<CEintrag*> alte;
  m_pProjekte->ForEachEntry([&](CEintrag& eintrag) {
    if (static_cast<LONGLONG>(eintrag.GetZeitSek()) < grenze) alte.push_back(&eintrag);
  });
  for (CEintrag* pEintrag : alte) RemoveIfFilteredOut(pEintrag);
  FlushChanges();
}

// ---- filling ----

void CListeView::ClearList() {
  // The queue goes first: copies marked for removal are no longer in any part and would be missed
  // by DeleteEntries.
  DropQueue();
  // The loop below relies on RemoveProjekt taking the head out of this same list.
  const CPtrList& projekte = GetProjekte();
  while (!projekte.IsEmpty()) RemoveProjekt(static_cast<CProjektRT*>(projekte.GetHead()), 0);
  if (m_pListCtrl != nullptr) {
    m_pListCtrl->DeleteAllItems();
    // Leaves one empty row whose parameter is 0, so it refers to no entry. RefillListControl
    // deletes it before the real rows come.
    m_pListCtrl->InsertItem(LVIF_TEXT | LVIF_PARAM, m_pListCtrl->GetItemCount(), u"", 0, 0, 0, 0);
    m_pListCtrl->SendMessage(WM_SETREDRAW, TRUE);
  }
  // The rows are gone by now, so no row refers to the copies being released.
  m_pProjekte->DeleteEntries();
  m_pProjekte->RemoveAll();
}

// Builds all rows anew from the copies. The insertion order does not matter, since everything is
// sorted afterwards with the control itself passed to the comparison. Drawing is off in between,
// so the rows do not appear one by one.
void CListeView::RefillListControl() {
  if (m_pListCtrl == nullptr) return;
  m_pListCtrl->DeleteAllItems();
  m_pListCtrl->SendMessage(WM_SETREDRAW, FALSE);
  m_pProjekte->ForEachEntry([&](CEintrag& eintrag) { m_pListCtrl->InsertEntry(&eintrag); });
  m_pListCtrl->SortItems(&CAmlCelListCtrl::CompareEntries, reinterpret_cast<DWORD_PTR>(m_pListCtrl.get()));
  m_pListCtrl->SendMessage(WM_SETREDRAW, TRUE);
  m_pListCtrl->Invalidate(TRUE);
  m_pListCtrl->SelectLastRow();
  UpdateCounters();
}

void CListeView::RefillFrom(CProjektRT* pProjekt) {
  if (pProjekt == nullptr) return;
  // The part must exist before the request, because OnListe drops a delivery for a project without
  // one.
  m_pProjekte->GetProjektListe(pProjekt, TRUE);
  if (CDlgAllg* pModul = CDlgAllg::ModulFuer(pProjekt, m_bAlarm)) pModul->ListeAnfordern(this, m_pFilter.get());
}

// Receives the entries asked for in RefillFrom. A null list or one for a project that has since
// left the view is ignored, but still counts as handled.
BOOL CListeView::OnListe(QV_CEintraege* pListe) {
  CProjektRT* pProjekt = pListe != nullptr ? dynamic_cast<CProjektRT*>(pListe->GetProjekt()) : nullptr;
  CListeProjekt* pTeil = m_pProjekte->GetProjektListe(pProjekt, FALSE);
  if (pTeil == nullptr) return TRUE;
  DeliverEntries(*pTeil, *pListe);
  UpdateCounters();
  RefillListControl();
  UpdateStopNextText();
  return TRUE;
}

// Moves the entries instead of copying them: each leaves the delivered list before it joins the
// part, and the delivered list ends up empty. The action is reset so that nothing old counts as
// pending.
void CListeView::DeliverEntries(CListeProjekt& projekt, QV_CEintraege& liste) {
  projekt.m_bGeladen = 1;
  while (!liste.IsEmpty()) {
    CEintrag* pEintrag = AlsEintrag(liste.GetHead());
    liste.Entferne(pEintrag);
    SetAction(*pEintrag, LISTE_KEINE);
    projekt.GetEntries().Anhaengen(pEintrag);
    OnEntryDelivered(*pEintrag);
  }
}

// The texts are renewed before the base class gets the same message.
LRESULT CListeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BILD_LANGUAGE) OnLanguageSwitch();
  return CBildView::WindowProc(message, wParam, lParam);
}

void CListeView::OnLanguageSwitch() {
  // A title whose first "@" is its second character waits for the refill's filter text.
  if (m_pFilter != nullptr && m_pFilter->GetFilterTitel().Find(u'@') != 1) UpdateFilterText();
  if (m_pListCtrl == nullptr) return;
  m_pListCtrl->UpdateColumnTitles();
  // The value 2 keeps the filter and rebuilds the filter text and the list.
  OnSetListFilter(2, 0);
}

// wParam chooses the step. 0 without a filter sets up the defaults; 0 or 1 with one takes over a
// copy; both then go on with 2, which clears and refills the list under the filter now set. Other
// combinations change nothing. The result is 0 in every case.
LRESULT CListeView::OnSetListFilter(WPARAM wParam, LPARAM lParam) {
  const auto* pGegeben = dynamic_cast<const QV_CAmlCelFilter*>(reinterpret_cast<CObject*>(lParam));
  if (wParam == 0 && pGegeben == nullptr) {
    m_pFilter = NewFilter();
    m_pFilter->SetAML(m_bAlarm);
    m_pFilter->InitDefaults(m_bAlarm);
    if (m_pListCtrl != nullptr) m_pListCtrl->LoadSettings();
    return OnSetListFilter(2, 0);
  }
  if ((wParam == 0 || wParam == 1) && pGegeben != nullptr) {
    if (m_pFilter != nullptr) {
      const CPtrList& projekte = GetProjekte();
      while (!projekte.IsEmpty()) RemoveProjekt(static_cast<CProjektRT*>(projekte.GetHead()), 0);
    }
    // The previous filter is destroyed here before Assign reads the given one, so the given filter
    // must be a separate object, not the view's own.
    m_pFilter = NewFilter();
    m_pFilter->Assign(pGegeben);
    if (m_pListCtrl != nullptr) m_pListCtrl->LoadSettings();
    UpdateEntryLimit();
    return OnSetListFilter(2, 0);
  }
  if (wParam != 2) return 0;
  UpdateFilterText();
  ClearList();
  if (m_pFilter == nullptr) return 0;
  const CStringList* pNamen = m_pFilter->GetProjectNames();
  // A filter that names no projects means the view's own project.
  if (pNamen == nullptr || pNamen->IsEmpty()) {
    RefillFrom(dynamic_cast<CProjektRT*>(GetProjekt()));
    return 0;
  }
  // The names are matched against the open projects. A name without an open project adds nothing
  // to the list.
  for (POSITION pos = pNamen->GetHeadPosition(); pos != nullptr;) {
    const CString& name = pNamen->GetNext(pos);
    for (CProjekt* pProjekt : CProjektListe::Get().GetProjekte())
      if (name == CString(pProjekt->GetName())) RefillFrom(dynamic_cast<CProjektRT*>(pProjekt));
  }
  return 0;
}

// ---- texts and elements ----

void CListeView::UpdateCounters() {
  if (GetDoc() == nullptr) return;
  CString text;
  text.Format(u"%u", static_cast<UINT>(m_pProjekte->GetEntryCount()));
  GetDoc()->SetElementText(LISTE_ID_ANZAHL, text);
}

// A missing module is shown as inactive.
void CListeView::UpdateModuleStateText() {
  if (GetDoc() == nullptr) return;
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(GetProjekt(), m_bAlarm);
  CString text;
  text.LoadString(pModul != nullptr && pModul->m_bAktiv ? IDS_LISTE_AKTIV : IDS_LISTE_INAKTIV);
  GetDoc()->SetElementText(LISTE_ID_ZUSTAND, text);
}

// The button names what the next click does: continue while stopped, stop while running.
void CListeView::UpdateStopNextText() {
  if (GetDoc() == nullptr) return;
  CString text;
  text.LoadString(IsStopped() ? IDS_LISTE_WEITER : IDS_LISTE_STOP);
  if (GetProjekt() != nullptr) text = GetProjekt()->Translate(text);
  GetDoc()->SetElementText(m_ids.nStopNext, text);
}

void CListeView::UpdateFilterText() {
  if (GetDoc() == nullptr) return;
  GetDoc()->SetElementText(m_ids.nFilterText, m_pFilter != nullptr ? FilterText(*m_pFilter, GetProjekt()) : CString());
}

// Toggles the stop state. Going on again refills the list if changes came in meanwhile, as they
// were noted but not applied, and then moves to the last row.
void CListeView::OnStopNext() {
  if (m_pListCtrl == nullptr || m_pFilter == nullptr) return;
  m_pFilter->SetFilterExp(!m_pFilter->IsFilterExp());
  UpdateStopNextText();
  if (IsStopped()) return;
  if (m_bGeaendertGestoppt) {
    OnSetListFilter(2, 0);
    m_bGeaendertGestoppt = FALSE;
  }
  m_pListCtrl->SelectLastRow();
}

// The rows are redrawn only if the project has a part in this list, while the comment field and
// buttons are brought up to date for whatever is selected.
void CListeView::OnProjectEntriesChanged(CProjekt* pProjekt) {
  if (m_pListCtrl == nullptr) return;
  if (m_pProjekte->GetProjektListe(dynamic_cast<CProjektRT*>(pProjekt), FALSE) != nullptr) m_pListCtrl->Invalidate(TRUE);
  if (CEintrag* pAuswahl = m_pListCtrl->GetSelectedEntry()) OnSelectionChanged(pAuswahl);
}

BOOL CListeView::VerbindeProjekt() {
  OnProjectEntriesChanged(GetProjekt());
  return FALSE;
}

void CListeView::OnSelectionChanged(CEintrag* pEntry) {
  if (m_pListCtrl == nullptr) return;
  // An entry whose text starts with a character with low byte 1 takes no comment.
  const BOOL bKommentierbar = pEntry != nullptr && pEntry->IsBereit() && LOBYTE(pEntry->m_szText[0]) != 1;
  if (m_pKommentarFeld != nullptr && m_pKommentarFeld->GetSafeHwnd() != nullptr) {
    // The limit is 79 characters, which leaves room for the terminating zero in the entry's 80.
    m_pKommentarFeld->SendMessage(EM_LIMITTEXT, kKommentarLaenge - 1, 0);
    if (GetDoc() != nullptr)
      GetDoc()->SetElementState(m_ids.nKommentar, kBedienbar, bKommentierbar && m_pListCtrl->GetSelectedCount() == 1);
    if (!bKommentierbar) {
      m_pKommentarFeld->SetWindowText(u"");
    } else if (m_pKommentar == nullptr) {
      m_pKommentarFeld->SetWindowText(CString(pEntry->m_szText));
    }
  }
  if (GetDoc() == nullptr) return;
  const BOOL bEintraege = m_pProjekte->GetEntryCount() > 0;
  GetDoc()->SetElementState(m_ids.nDrucken, kBedienbar, bEintraege);
  GetDoc()->SetElementState(m_ids.nDruckenWeiter, kBedienbar, bEintraege);
}

// lParam carries the project. The field depends on the selected entry, so other projects are
// ignored.
LRESULT CListeView::OnTokenChanged(WPARAM, LPARAM lParam) {
  if (m_pListCtrl == nullptr) return 0;
  CEintrag* pAuswahl = m_pListCtrl->GetSelectedEntry();
  if (pAuswahl != nullptr && reinterpret_cast<CProjekt*>(lParam) == pAuswahl->GetProjekt()) OnSelectionChanged(pAuswahl);
  return 0;
}

// ---- commands ----

CWnd* CListeView::CreateCommentField(CEleObj* pElement, const CRect& rect) {
  // Works only for an element that carries window styles. The field becomes a member after its
  // window exists, so a failed creation leaves the member as it was.
  auto* pFenster = dynamic_cast<CEleFenst*>(pElement);
  if (pFenster == nullptr) return nullptr;
  pFenster->m_dwExStyle |= WS_EX_CLIENTEDGE;
  auto pFeld = std::make_unique<CVynorEdit>(GetProjekt(), pElement);
  CString text;
  pElement->GetWindowText(text);
  if (GetProjekt() != nullptr) text = GetProjekt()->Translate(text);
  if (!pFeld->CreateEx(pFenster->m_dwExStyle, u"EDIT", text, pFenster->m_dwWindowStyle | WS_CHILD | WS_CLIPSIBLINGS, rect,
                       this, m_ids.nKommentar))
    return nullptr;
  m_pKommentarFeld = std::move(pFeld);
  return m_pKommentarFeld.get();
}

void CListeView::OnCommentFocus(BOOL bGot) {
  if (bGot) {
    // The entry is remembered at this moment, so the text goes to it even if another row is
    // selected before the focus leaves.
    m_pKommentar = m_pListCtrl != nullptr ? m_pListCtrl->GetSelectedEntry() : nullptr;
    return;
  }
  if (m_pKommentar == nullptr || m_pKommentarFeld == nullptr || m_pKommentarFeld->GetSafeHwnd() == nullptr) return;
  CEintrag* pEintrag = m_pKommentar;
  pEintrag->SetZustand(EINTRAG_KOMMENTAR);
  CString text;
  m_pKommentarFeld->GetWindowText(text);
  // 100 typed characters are cut to 79, and the zero lands at index 79, the last place.
  const int nLaenge = std::min(text.GetLength(), kKommentarLaenge - 1);
  std::copy_n(text.GetString(), nLaenge, pEintrag->m_szText);
  pEintrag->m_szText[nLaenge] = 0;
  // There is no network: the comment is applied locally.
  if (CDlgAllg* pModul = CDlgAllg::ModulFuer(pEintrag->GetProjekt(), m_bAlarm)) {
    pModul->EintragGeaendert(pEintrag);
    pModul->EintragGeaendert(nullptr);
  }
  // Must be cleared before the postponed removal, or RemoveIfFilteredOut would put the same entry
  // aside again.
  m_pKommentar = nullptr;
  if (m_pAufgeschoben != nullptr) {
    CEintrag* pRaus = m_pAufgeschoben;
    m_pAufgeschoben = nullptr;
    RemoveIfFilteredOut(pRaus);
  }
}

// Ownership comes in with the parameter. If the window cannot be created, the control is destroyed
// on return and the view keeps its previous one.
CAmlCelListCtrl* CListeView::CreateListControl(std::unique_ptr<CAmlCelListCtrl> pCtrl, const CRect& rect) {
  if (!pCtrl->Create(rect, this)) return nullptr;
  m_pListCtrl = std::move(pCtrl);
  return m_pListCtrl.get();
}

void CListeView::SelectPreviousRow() {
  if (m_pListCtrl != nullptr) m_pListCtrl->SelectPreviousRow();
}
void CListeView::SelectNextRow() {
  if (m_pListCtrl != nullptr) m_pListCtrl->SelectNextRow();
}
void CListeView::SelectPreviousPage() {
  if (m_pListCtrl != nullptr) m_pListCtrl->SelectPreviousPage();
}
void CListeView::SelectNextPage() {
  if (m_pListCtrl != nullptr) m_pListCtrl->SelectNextPage();
}
void CListeView::Scroll(UINT nCode) {
  if (m_pListCtrl != nullptr) m_pListCtrl->SendMessage(WM_HSCROLL, nCode, 0);
}
void CListeView::ScrollRight() { Scroll(SB_LINERIGHT); }
void CListeView::ScrollLeft() { Scroll(SB_LINELEFT); }
void CListeView::ScrollPageRight() { Scroll(SB_PAGERIGHT); }
void CListeView::ScrollPageLeft() { Scroll(SB_PAGELEFT); }

BOOL CListeView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  // The focus notifications are handled first, since the click test further down does not let them
  // through.
  if (nId == m_ids.nKommentar && (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS)) {
    OnCommentFocus(HIWORD(wParam) == EN_SETFOCUS);
    return TRUE;
  }
  // Built on each call because the element ids differ between alarm and event lists.
  const std::pair<UINT, void (CListeView::*)()> befehle[] = {
      {m_ids.nStopNext, &CListeView::OnStopNext},           {m_ids.nSchliessen, &CListeView::CloseFrame},
      {m_ids.nFilterDialog, &CListeView::OnFilterCommand},   {m_ids.nDrucken, &CListeView::OnPrint},
      {m_ids.nZeileZurueck, &CListeView::SelectPreviousRow}, {m_ids.nZeileVor, &CListeView::SelectNextRow},
      {m_ids.nSeiteZurueck, &CListeView::SelectPreviousPage}, {m_ids.nSeiteVor, &CListeView::SelectNextPage},
      {m_ids.nRechts, &CListeView::ScrollRight},            {m_ids.nLinks, &CListeView::ScrollLeft},
      {m_ids.nSeiteRechts, &CListeView::ScrollPageRight},   {m_ids.nSeiteLinks, &CListeView::ScrollPageLeft},
  };
  // Accelerators carry 1 in the high word and therefore go to the base class.
  if (HIWORD(wParam) == 0 || HIWORD(wParam) == BN_CLICKED) {
    for (const auto& [nBefehl, pfn] : befehle) {
      if (nBefehl != nId) continue;
      (this->*pfn)();
      return TRUE;
    }
  }
  return CBildView::OnCommand(wParam, lParam);
}

// ---- the filter dialog ----

LRESULT CListeView::OnOpenFilterDialog(WPARAM, LPARAM) {
  RunFilterDialog(TRUE);
  return 0;
}

// Lets the user edit a copy, so cancelling leaves the active filter alone. When opened by message,
// the filter is applied even if unchanged, provided the frame still exists.
void CListeView::RunFilterDialog(BOOL bByMessage) {
  if (m_pFilter == nullptr) return;
  CFktBild funktion;
  if (!funktion.CreateFilter(GetProjekt(), m_pFilter->GetRuntimeClass())) return;
  auto* pKopie = static_cast<QV_CAmlCelFilter*>(funktion.GetFilter());
  pKopie->Assign(m_pFilter.get());
  CvynOrSheet sheet(GetProjekt(), IDS_FILTER_CAPTION, this);
  // Kept in a local variable because the view, and its member with it, may be gone when Input
  // returns. Until the cell is checked, no member may be touched.
  DWORD* pZelle = m_pDestroyedCell;
  m_bInModal = TRUE;
  const BOOL bGeaendert = pKopie->Input(&sheet, &funktion);
  // The window went while the sheet ran: the cell is the caller's, the result is dropped.
  if (*pZelle != 0) {
    delete pZelle;
    return;
  }
  if (bGeaendert || (bByMessage && GetFrameWnd() != nullptr))
    SendMessage(WM_BILD_SET_FILTER, 1, reinterpret_cast<LPARAM>(pKopie));
  m_bInModal = FALSE;
}

// ---- printing ----

void CListeView::OnPrint() {
  // These buttons are switched off while printing, so neither a second print nor a filter change
  // can be started from them. Afterwards the print buttons come back only if there are entries.
  const UINT befehle[] = {m_ids.nDrucken, m_ids.nDruckenWeiter, m_ids.nStopNext, m_ids.nFilterDialog};
  const auto bedienbar = [&](BOOL bDrucken, BOOL bAndere) {
    if (GetDoc() == nullptr) return;
    for (UINT nId : befehle)
      GetDoc()->SetElementState(nId, kBedienbar, nId == m_ids.nDrucken || nId == m_ids.nDruckenWeiter ? bDrucken : bAndere);
  };
  bedienbar(FALSE, FALSE);
  // The window stays while the printer lets messages run; the copies stay even when a flush
  // takes them out of the list meanwhile.
  CBildViewBusyGuard guard(*this);
  m_bInModal = TRUE;
  std::vector<CEintrag*> eintraege;
  m_pProjekte->ForEachEntry([&](CEintrag& eintrag) {
    // The matching release follows once the printer is done.
    eintrag.ExternalAddRef();
    eintraege.push_back(&eintrag);
  });
  const WORD wSchrift = m_pListCtrl != nullptr ? m_pListCtrl->GetFontNumber() : 0;
  {
    // The inner block destroys the printer before the references to the copies are given up.
    CListPrinter drucker(GetProjekt(), m_bAlarm ? CFormPrinter::kListAlarms : CFormPrinter::kListEvents);
    drucker.PrintList(eintraege, CListPrinter::ListFont(GetProjekt(), wSchrift));
  }
  for (CEintrag* pEintrag : eintraege) pEintrag->ExternalRelease();
  m_bInModal = FALSE;
  // Counted anew, since the list may have changed while messages ran.
  bedienbar(m_pProjekte->GetEntryCount() > 0, TRUE);
}

// ---- the filter text ----

CString CListeView::FilterText(const QV_CAmlCelFilter& filter, CProjekt* pProjekt) {
  // Builds the text from optional parts. An acknowledged filter with variable A*, title T and a
  // relative range of 90061 seconds gives nq[A*]-[T]-[T,Rel:1d,1h,1m,1s].
  CString text;
  if (filter.IsAcknowledged()) text += u"nq";
  const CString titel = pProjekt != nullptr ? pProjekt->Translate(filter.GetFilterTitel()) : filter.GetFilterTitel();
  text += u"[" + filter.GetVarFilter() + u"]-[" + titel + u"]";
  DWORD dwVon = 0, dwBis = 0;
  // The time part is left out if the calculation fails or yields neither a start nor an end.
  if (z_ZeitFilterCalcTimeNow(&dwVon, &dwBis, &filter.GetTimeFilter(), filter.IsFilterRT() ? 1 : 0, 1, 0, nullptr) != 0 &&
      (dwVon != 0 || dwBis != 0)) {
    const auto teile = [](DWORD d, LPCWSTR pszFormat) {
      CString teil;
      teil.Format(pszFormat, static_cast<int>(d / 86400), static_cast<int>((d / 3600) % 24),
                  static_cast<int>((d / 60) % 60), static_cast<int>(d % 60));
      return teil;
    };
    if (filter.GetTimeFilter().m_wTimeFormat == QV_CZeitFilter::kRelative) {
      text += u"-[T,Rel:" + teile(filter.GetTimeFilter().m_dwARVTime1, u"%dd,%dh,%dm,%ds]");
    } else if (dwVon != 0 && dwBis != 0) {
      const auto zeit = [](DWORD dwSek) {
        TCHAR datum[64] = {}, uhr[64] = {};
        c_TimeDatum(datum, dwSek);
        c_TimeZeit(uhr, dwSek);
        return CString(datum) + u" " + CString(uhr);
      };
      text += u"-[" + zeit(dwVon) + u"]-[" + zeit(dwBis) + u"]";
    } else if (dwVon != 0) {
      // With a start but no end, 93784 becomes [1.2:3:4]: day, hour, minute and second.
      text += teile(dwVon, u"[%i.%i:%i:%i]");
    }
  }
  // For groups, classes and areas the first value decides; a zero there counts as no restriction.
  if (filter.GetGroups().GetSize() > 0 && filter.GetGroups()[0] != 0) text += u"-[Grp]";
  if (filter.GetClasses().GetSize() > 0 && filter.GetClasses()[0] != 0) text += u"-[Cls]";
  if (filter.GetAreas().GetSize() > 0 && filter.GetAreas()[0] != 0) text += u"-[Area]";
  if (filter.GetTextFilter().m_byIsFilterActive != 0) text += u"-[Txt]";
  return text;
}
