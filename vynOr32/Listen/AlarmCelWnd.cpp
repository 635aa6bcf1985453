/*
 * Runs the two list windows, one for alarms and one for events, which show their own copies of the
 * entries that a project reports. A reported entry reaches OnEntryEvent, is tested against the
 * window's filter and ends as a new or changed copy with a queued list action. The alarm window
 * also keeps pointers to its unacknowledged copies for a counter, and hands acknowledge and delete
 * commands to the alarm module in small portions. Messages are processed between two portions, so
 * copies can disappear meanwhile; neither m_batch nor m_unquittiert may keep a pointer to a copy
 * that is gone.
 */
#include "vynor/Listen/AlarmCelWnd.h"

#include <algorithm>

#include "platform/ui.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FunktionTexts.h"

namespace {

// Alarm flags: no acknowledgement needed; list bits: deleted.
constexpr DWORD kOhneQuittierung = 0x80;
// Must be set in an alarm's flags before IsLoeschbar lets it through, in addition to both times.
constexpr DWORD kLoeschbar = 0x100;
constexpr UINT kBedienbar = 2;
// The acknowledge commands (selected, page, all), then the delete commands.
constexpr UINT kQuittierenAuswahl = 10008, kQuittierenSeite = 10009, kQuittierenAlle = 10010;
// The six numbers must stay consecutive and in this order: OnCommand tests the range 10008 to
// 10013, and OnAcknowledgeOrDelete takes everything up to kQuittierenAlle as acknowledging.
constexpr UINT kLoeschenAuswahl = 10011, kLoeschenSeite = 10012, kLoeschenAlle = 10013;
// The name of the alarm's function, running it, and the help of its limit.
constexpr UINT kFunktionName = 10014, kFunktionAusfuehren = 10015, kHilfe = 10033;
// The event list's refresh command and its relative-time check box.
constexpr UINT kNeuAufbauen = 10006, kRelativZeit = 10024;
// Alarms are handed to the module this many at a time.
constexpr size_t kPortion = 2;
constexpr DWORD kGeloescht = ALARM_LISTE_RAUS;
// The alarm list may run the function linked to the alarm.
constexpr DWORD kMitFunktion = ZUSTAND_FUNCTION_BY_ALARM;

// The limit state that raised the alarm; FALSE when its variable has none under its index.
BOOL GrenzwertVon(const CEintrag& alarm, CZustand& zustand) {
  return GetGrenzwertZustand(alarm.GetVariable(), static_cast<LONG>(alarm.m_dwGrenzwert), nullptr, zustand);
}

// The number of the function linked to the alarm's limit; 0 for none.
DWORD FunktionVon(const CEintrag& alarm) {
  CZustand zustand;
  // The state is read only after GrenzwertVon has filled it; without a limit state the answer is
  // 0, which the callers treat as "no function".
  return GrenzwertVon(alarm, zustand) ? zustand.GetFunction().GetFktNr() : 0;
}

// The capacity of the module's entry list, taken to 16 bits; 1 without module or list.
WORD Kapazitaet(CProjekt* pProjekt, BOOL bAlarm) {
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(pProjekt, bAlarm);
  return pModul != nullptr && pModul->GetListe() != nullptr ? pModul->GetListe()->m_wMaxEintraege : 1;
}

// A time of 0 in m_tQuit stands for "not acknowledged yet". Alarms flagged as needing no
// acknowledgement never count as waiting, whatever their time says.
BOOL WartetAufQuittierung(const CAlarm& alarm) { return (alarm.m_dwFlags & kOhneQuittierung) == 0 && alarm.m_tQuit == 0; }

BOOL IsGeloescht(const CAlarm& alarm) { return (alarm.m_dwListenBits & kGeloescht) != 0; }

// Acknowledged, gone, waiting for deletion and not yet deleted.
BOOL IsLoeschbar(const CAlarm& alarm) {
  // An alarm that was acknowledged but is still active has m_tGeht 0 and so is refused, even with
  // the flag set.
  return alarm.m_tQuit != 0 && alarm.m_tGeht != 0 && (alarm.m_dwFlags & kLoeschbar) != 0 && !IsGeloescht(alarm);
}

// The list control for a window element, created in the window; none for another element.
template <class Ctrl>
std::unique_ptr<CAmlCelListCtrl> ListControlFor(CListeView& view, CEleObj* pElement) {
  // An element of another type gives an empty pointer, which both CreateElementWnd methods turn
  // into a null window.
  auto* pFenster = dynamic_cast<CEleFenst*>(pElement);
  if (pFenster == nullptr) return nullptr;
  return std::make_unique<Ctrl>(&view, pFenster);
}

// Shared by both kinds of list. The view belongs to this function until CreateListe succeeds; on
// failure it is deleted here and the caller gets null, on success the caller gets a view that is
// already shown and painted.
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
  // The base class has the first say; only elements it makes no window for are compared with the
  // comment and list ids. An element that matches neither id yields null.
  if (CWnd* pWnd = CListeView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement != nullptr && pElement->GetId() == m_ids.nKommentar) return CreateCommentField(pElement, rect);
  if (pElement == nullptr || pElement->GetId() != m_ids.nListe) return nullptr;
  auto pCtrl = ListControlFor<CAmlListCtrl>(*this, pElement);
  return pCtrl != nullptr ? CreateListControl(std::move(pCtrl), rect) : nullptr;
}

// Puts a copy into the unacknowledged list or takes it out. Both directions may be repeated
// without harm: a copy entered twice is still stored once, so the size of the list can serve as
// the counter, and taking out an absent copy changes nothing.
void CAlarmWnd::Unquittiert(CEintrag& entry, BOOL bDrin) {
  const auto it = std::find(m_unquittiert.begin(), m_unquittiert.end(), &entry);
  if (bDrin && it == m_unquittiert.end()) m_unquittiert.push_back(&entry);
  if (!bDrin && it != m_unquittiert.end()) m_unquittiert.erase(it);
}

void CAlarmWnd::OnEntryDelivered(CEintrag& entry) {
  // Entries that arrive by loading enter the counter here, those that arrive as events enter it in
  // NewAlarm. The cast lets entries of another type pass uncounted.
  if (const auto* pAlarm = dynamic_cast<const CAlarm*>(&entry); pAlarm != nullptr && WartetAufQuittierung(*pAlarm))
    Unquittiert(entry, TRUE);
}

void CAlarmWnd::UpdateCounters() {
  CListeView::UpdateCounters();
  // The base counters are updated even without a document; just the element for the unacknowledged
  // count needs one.
  if (GetDoc() == nullptr) return;
  CString text;
  text.Format(u"%u", static_cast<UINT>(m_unquittiert.size()));
  GetDoc()->SetElementText(10007, text);
}

BOOL CAlarmWnd::MustLeaveList(CEintrag* pEntry) {
  // With a filter the base class decides. Without one an alarm stays until its deleted bit is set,
  // and an entry that is no alarm stays too.
  if (m_pFilter != nullptr) return CListeView::MustLeaveList(pEntry);
  const auto* pAlarm = dynamic_cast<const CAlarm*>(pEntry);
  return pAlarm != nullptr && (pAlarm->m_dwListenBits & kGeloescht) != 0;
}

void CAlarmWnd::UpdateEntryLimit() {
  // A count already chosen is kept only for a filter that reads from files. For example, 500 from
  // files stays 500, while 500 without files is replaced by the capacity of the module's list.
  if (m_pFilter == nullptr || (m_pFilter->GetEntriesCount() != 0 && m_pFilter->IsFromFiles())) return;
  m_pFilter->SetEntriesCount(Kapazitaet(GetProjekt(), TRUE));
}

// Adds a copy of a reported alarm to the list of its project. TRUE means the event is dealt with,
// also when the list is stopped or the filter rejects the alarm; FALSE means that the project has
// no loaded list here.
BOOL CAlarmWnd::NewAlarm(CEintrag& alarm, BOOL bUnquittiert) {
  if (IsStopped()) {
    // While stopped nothing is added; the flag records that changes were missed in the meantime.
    m_bGeaendertGestoppt = TRUE;
    return TRUE;
  }
  if (m_pFilter != nullptr && !alarm.PasstZuFilter(m_pFilter.get(), 1, 1)) return TRUE;
  CListeProjekt* pTeil = m_pProjekte->GetProjektListe(dynamic_cast<CProjektRT*>(alarm.GetProjekt()), FALSE);
  if (pTeil == nullptr || !pTeil->m_bGeladen) return FALSE;
  // The window works on a copy, so the reported alarm itself is never queued or counted. Its
  // action is reset to LISTE_KEINE before LISTE_NEU is queued, so that nothing taken over from the
  // source counts as pending.
  auto* pKopie = new CAlarm(alarm.GetProjekt());
  pKopie->Kopieren(alarm);
  SetAction(*pKopie, LISTE_KEINE);
  pTeil->GetEntries().Anhaengen(pKopie);
  // The test runs on the copy, since the stored pointer must be that of the copy: Unquittiert
  // compares addresses when the alarm is acknowledged later.
  if (bUnquittiert && WartetAufQuittierung(*pKopie)) Unquittiert(*pKopie, TRUE);
  QueueListAction(pKopie, LISTE_NEU);
  return TRUE;
}

BOOL CAlarmWnd::OnEntryEvent(CEintrag* pEntry) {
  // An event the base class has handled must not be handled a second time below.
  if (CListeView::OnEntryEvent(pEntry)) return TRUE;
  if (pEntry == nullptr) return FALSE;
  const BYTE byArt = pEntry->GetZustand();
  // The update path: the copy takes the alarm; none: nothing to do.
  CEintrag* pKopie = FindCopy(*pEntry);
  // Takes the new data into the copy, queues the repaint and returns whether the filter has now
  // thrown the copy out. It dereferences pKopie, so callers test for null first, and after TRUE
  // they leave the copy alone.
  const auto aendern = [&] {
    AssignKeepingAction(*pKopie, *pEntry);
    QueueListAction(pKopie, LISTE_AENDERN);
    return RemoveIfFilteredOut(pKopie);
  };
  // With a filter for cleared alarms a line appears when the alarm clears, not when it is raised.
  // A raise event without a copy therefore changes nothing, and the clear event then adds the line
  // without counting it as unacknowledged.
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
      // The counter entry is taken out here only if the copy is still in the list; once aendern
      // has reported its removal, pKopie may no longer be used.
      if (pKopie != nullptr && !aendern()) Unquittiert(*pKopie, FALSE);
      return TRUE;
    case EINTRAG_GELOESCHT:
      if (pKopie != nullptr) {
        AssignKeepingAction(*pKopie, *pEntry);
        // A deletion that throws the copy out queues no change for it; only a copy that stays is
        // marked as changed.
        if (!RemoveIfFilteredOut(pKopie)) QueueListAction(pKopie, LISTE_AENDERN);
      }
      return TRUE;
    case EINTRAG_NEU_ANGEZEIGT:
      // An alarm shown again may be unknown to this window, for instance after being filtered out
      // earlier; it is then added like a new one, otherwise its copy is updated.
      if (pKopie == nullptr) return NewAlarm(*pEntry, TRUE);
      AssignKeepingAction(*pKopie, *pEntry);
      QueueListAction(pKopie, LISTE_AENDERN);
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- acknowledging and deleting ----

void CAlarmWnd::Add(CSammlung& sammlung, CEintrag& entry) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(entry.GetProjekt());
  // Groups the alarms by project, because RunBatch needs one module and one token check per
  // project. Projects keep the order of their first alarm, and alarms keep their order within the
  // project.
  const auto it = std::find_if(sammlung.begin(), sammlung.end(), [&](const auto& teil) { return teil.first == pProjekt; });
  if (it != sammlung.end()) {
    it->second.push_back(&entry);
  } else {
    sammlung.push_back({pProjekt, {&entry}});
  }
}

// Collects the selected lines, all or nothing: one entry that is not ready, or whose project lacks
// the token, discards the whole collection with a beep. The caller then runs an empty batch, which
// does nothing.
CAlarmWnd::CSammlung CAlarmWnd::CollectSelected() {
  CSammlung sammlung;
  for (int n = m_pListCtrl->GetNextItem(-1, LVNI_SELECTED); n >= 0; n = m_pListCtrl->GetNextItem(n, LVNI_SELECTED)) {
    auto* pEintrag = reinterpret_cast<CEintrag*>(m_pListCtrl->GetItemData(n));
    if (pEintrag == nullptr) continue;
    auto* pProjekt = dynamic_cast<CProjektRT*>(pEintrag->GetProjekt());
    // The project must be tested for null before its token is asked for, so the order of the three
    // conditions matters.
    if (!pEintrag->IsBereit() || pProjekt == nullptr || !pProjekt->CheckToken(0)) {
      MessageBeep(MB_ICONASTERISK);
      return {};
    }
    Add(sammlung, *pEintrag);
  }
  return sammlung;
}

CAlarmWnd::CSammlung CAlarmWnd::CollectVisible() {
  CSammlung sammlung;
  const int nOben = m_pListCtrl->GetTopIndex();
  CRect zeile, client;
  // The height of a line is taken from the top line, so an empty list or an invalid top index has
  // to leave first.
  if (m_pListCtrl->GetItemCount() == 0 || nOben < 0 || !m_pListCtrl->GetItemRect(nOben, &zeile, LVIR_BOUNDS)) return sammlung;
  m_pListCtrl->GetClientRect(&client);
  const int nProSeite = zeile.Height() > 0 ? client.Height() / zeile.Height() : 0;
  for (int n = nOben; n < nOben + nProSeite && n < m_pListCtrl->GetItemCount(); ++n) {
    auto* pEintrag = reinterpret_cast<CEintrag*>(m_pListCtrl->GetItemData(n));
    if (pEintrag == nullptr) break;
    Add(sammlung, *pEintrag);
  }
  return sammlung;
}

CAlarmWnd::CSammlung CAlarmWnd::CollectAll() {
  CSammlung sammlung;
  // Takes the copies held for all projects of this window, whether or not they are scrolled into
  // view.
  m_pProjekte->ForEachEntry([&](CEintrag& eintrag) { Add(sammlung, eintrag); });
  return sammlung;
}

void CAlarmWnd::OnAcknowledgeOrDelete(UINT nId) {
  // A second command while a batch is running is refused, since the user can click again whenever
  // messages are processed between two portions.
  if (m_pListCtrl == nullptr || IsBatchRunning()) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  CSammlung sammlung = nId == kQuittierenAuswahl || nId == kLoeschenAuswahl ? CollectSelected()
                       : nId == kQuittierenSeite || nId == kLoeschenSeite   ? CollectVisible()
                                                                            : CollectAll();
  // Page and all take in whatever is listed, so for deletion the alarms that may not be deleted
  // yet are sorted out first. A selection is passed on as it is.
  if (nId == kLoeschenSeite || nId == kLoeschenAlle) {
    for (auto& [pProjekt, alarme] : sammlung) {
      std::erase_if(alarme, [](CEintrag* pEintrag) {
        const auto* pAlarm = dynamic_cast<const CAlarm*>(pEintrag);
        return pAlarm == nullptr || !IsLoeschbar(*pAlarm);
      });
    }
  }
  // The number alone tells the action: 10009 acknowledges, 10012 deletes.
  RunBatch(std::move(sammlung), nId <= kQuittierenAlle);
}

// Hands the collected alarms to their modules, project by project. The collection moves into the
// member m_batch rather than staying local, so that RemoveFromBatch can reach the alarms still
// waiting when a copy is removed during message processing.
void CAlarmWnd::RunBatch(CSammlung sammlung, BOOL bQuittieren) {
  // Replacing m_batch now would pull the data away from the loop of an outer call that is still
  // waiting in its message processing.
  if (IsBatchRunning()) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  CBildViewBusyGuard guard(*this);
  m_batch = std::move(sammlung);
  for (size_t i = 0; i < m_batch.size(); ++i) {
    CProjektRT* pProjekt = m_batch[i].first;
    // A project without token is skipped with a beep; the other projects are still worked through.
    if (pProjekt == nullptr || !pProjekt->CheckToken(0)) {
      MessageBeep(MB_ICONHAND);
      continue;
    }
    auto* pModul = dynamic_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(pProjekt, TRUE));
    if (pModul == nullptr) continue;
    // A flush during the message processing takes removed copies out of the batch first.
    while (i < m_batch.size() && !m_batch[i].second.empty()) {
      // Fetched anew for each portion, because message processing may have changed the batch since
      // the last one. Five alarms go out as 2, 2 and 1.
      std::deque<CEintrag*>& alarme = m_batch[i].second;
      CEintragVerweise teil;
      for (size_t n = 0; n < kPortion && !alarme.empty(); ++n) {
        teil.AddTail(alarme.front());
        // Taken out of the queue before the module is called, so the loop advances even if the
        // module does nothing with the portion or the delete right is missing.
        alarme.pop_front();
      }
      if (bQuittieren) {
        pModul->QuittiereListe(teil, ALARM_AKTION_QUITTIEREN);
      } else if (pModul->m_bRechtLoeschen) {
        pModul->LoescheListe(teil);
      }
      // A false result ends the whole batch, including the projects not yet reached.
      if (!c_qvtoolsMultitasking(0, 0)) {
        m_batch.clear();
        return;
      }
    }
  }
  m_batch.clear();
}

void CAlarmWnd::RemoveFromBatch(CEintrag* pEntry) {
  // A project whose queue becomes empty keeps its place in m_batch; erasing it would shift the
  // index that RunBatch is using.
  for (auto& [pProjekt, alarme] : m_batch) std::erase(alarme, pEntry);
}

BOOL CAlarmWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  // A high word of 0 comes from a menu or a button click. Other notifications with the same
  // numbers go on to the base class.
  if (nId >= kQuittierenAuswahl && nId <= kLoeschenAlle && (HIWORD(wParam) == 0 || HIWORD(wParam) == BN_CLICKED)) {
    OnAcknowledgeOrDelete(nId);
    return TRUE;
  }
  if (HIWORD(wParam) == 0 || HIWORD(wParam) == BN_CLICKED) {
    if (nId == kFunktionAusfuehren) {
      OnRunAlarmFunction();
      return TRUE;
    }
    if (nId == kHilfe) {
      OnAlarmHelp();
      return TRUE;
    }
  }
  return CListeView::OnCommand(wParam, lParam);
}

void CAlarmWnd::OnSelectionChanged(CEintrag* pEntry) {
  if (m_pListCtrl == nullptr) return;
  CListeView::OnSelectionChanged(pEntry);
  if (GetDoc() == nullptr) return;
  // With no entry selected, the window's own project supplies token and rights for the buttons.
  auto* pProjekt = dynamic_cast<CProjektRT*>(pEntry != nullptr ? pEntry->GetProjekt() : GetProjekt());
  const BOOL bToken = pProjekt != nullptr && pProjekt->CheckToken(0);
  const auto* pModul = dynamic_cast<const CDlgAlarm*>(CDlgAllg::ModulFuer(pProjekt, TRUE));
  const BOOL bQuittieren = pModul != nullptr && pModul->m_bRecht11, bLoeschen = pModul != nullptr && pModul->m_bRechtLoeschen;
  const auto* pAlarm = dynamic_cast<CAlarm*>(pEntry);
  // Once this is TRUE, pAlarm is not null; the conditions below rely on it and test bBereit before
  // they dereference pAlarm.
  const BOOL bBereit = pAlarm != nullptr && pEntry->IsBereit();
  const BOOL bMehrere = m_pListCtrl->GetSelectedCount() > 1;
  const size_t nProjekte = CProjektListe::Get().GetProjekte().size();
  // With several projects the token of one says nothing about the others, so it is left to
  // RunBatch, which checks each project. With a single project the missing token already disables
  // the buttons.
  const BOOL bSeiteAlle = (nProjekte > 1 || (nProjekte == 1 && bToken)) && bQuittieren && m_pProjekte->GetEntryCount() > 0;
  CBildDoc& doc = *GetDoc();
  // With several lines selected only the right counts here, as CollectSelected checks the
  // individual alarms on the click. A single alarm must be ready, waiting for acknowledgement and
  // not deleted.
  doc.SetElementState(kQuittierenAuswahl, kBedienbar,
                      (bMehrere && bQuittieren) || (bToken && bBereit && bQuittieren && pAlarm->m_tQuit == 0 &&
                                                    (pAlarm->m_dwFlags & kOhneQuittierung) == 0 && !IsGeloescht(*pAlarm)));
  doc.SetElementState(kLoeschenAuswahl, kBedienbar,
                      (bMehrere && bLoeschen) || (bToken && bBereit && bLoeschen && IsLoeschbar(*pAlarm)));
  for (UINT nId : {kQuittierenSeite, kQuittierenAlle, kLoeschenSeite, kLoeschenAlle}) doc.SetElementState(nId, kBedienbar, bSeiteAlle);
  const DWORD dwFunktion = bBereit ? FunktionVon(*pAlarm) : 0;
  // Needs both the alarm's flag and a linked function; either one alone leaves the button
  // disabled.
  doc.SetElementState(kFunktionAusfuehren, kBedienbar, bBereit && (pAlarm->m_dwFlags & kMitFunktion) != 0 && dwFunktion != 0);
  // Stays empty without an entry, so the text of the previous selection is cleared.
  CString name;
  if (pEntry != nullptr && pProjekt != nullptr && pProjekt->GetFktListe() != nullptr)
    pProjekt->GetFktListe()->GetFktName(dwFunktion, name);
  else if (pEntry != nullptr)
    name.LoadString(IDS_FUNKTION_NOT_LINKED);
  doc.SetElementText(kFunktionName, name);
}

void CAlarmWnd::OnRunAlarmFunction() {
  CEintrag* pAlarm = m_pListCtrl != nullptr ? m_pListCtrl->GetSelectedEntry() : nullptr;
  const DWORD dwFunktion = pAlarm != nullptr ? FunktionVon(*pAlarm) : 0;
  // A missing alarm also gives 0, so this first test protects the access to pAlarm behind it.
  if (dwFunktion == 0 || pAlarm->GetProjekt() == nullptr) return;
  // Preset so that the position is defined even if the cursor cannot be read.
  POINT punkt{0, 0};
  GetCursorPos(&punkt);
  FktAusfuehren(pAlarm->GetProjekt()->GetFktListe(), dwFunktion, GetMonitor(), &punkt);
}

void CAlarmWnd::OnAlarmHelp() {
  CEintrag* pAlarm = m_pListCtrl != nullptr ? m_pListCtrl->GetSelectedEntry() : nullptr;
  auto* pProjekt = pAlarm != nullptr ? dynamic_cast<CProjektRT*>(pAlarm->GetProjekt()) : nullptr;
  CZustand zustand;
  // The order carries the checks: a project implies an alarm, and GrenzwertVon fills the state
  // before its help file is read.
  if (pProjekt == nullptr || !GrenzwertVon(*pAlarm, zustand) || zustand.GetHelpFile().IsEmpty()) return;
  CHelpViewer* pHilfe = pProjekt->GetHelpViewer();
  if (pHilfe == nullptr) return;
  // -1 means that the topic has no number; it is then looked up by its name.
  const LONG nThema = zustand.GetHelpTopicId();
  if (nThema != -1)
    pHilfe->ShowContext(zustand.GetHelpFile(), nThema);
  else
    pHilfe->ShowPage(zustand.GetHelpFile(), zustand.GetHelpTopic());
}

LRESULT CAlarmWnd::OnSelectedQuestion(WPARAM wParam, LPARAM) {
  // The answer is an object of this program: another program gets none.
  if (wParam != 0 || m_pListCtrl == nullptr || vyn::IsMessageFromOtherProgram()) return 0;
  return reinterpret_cast<LRESULT>(m_pListCtrl->GetSelectedEntry());
}

LRESULT CAlarmWnd::OnBlink(WPARAM wParam, LPARAM) {
  auto* pCtrl = static_cast<CAmlListCtrl*>(m_pListCtrl.get());
  // A marker colour of -1 switches blinking off, so no phase is stored and nothing is repainted.
  if (pCtrl == nullptr || pCtrl->m_nMarkerFarbe == -1) return 0;
  pCtrl->m_bBlinkPhase = wParam != 0 ? 1 : 0;
  const int nOben = pCtrl->GetTopIndex();
  // The last line counts as included, which also covers a partly visible line at the bottom. Top
  // 10, 20 per page and 25 lines give 24; an empty list gives -1 and the loop does not run.
  const int nBis = std::min(nOben + pCtrl->GetCountPerPage(), pCtrl->GetItemCount() - 1);
  for (int n = std::max(nOben, 0); n <= nBis; ++n) {
    const auto* pAlarm = dynamic_cast<const CAlarm*>(reinterpret_cast<CEintrag*>(pCtrl->GetItemData(n)));
    if (pAlarm == nullptr || pAlarm->m_bBlink == 0) continue;
    CRect label;
    // Only the label is repainted, and only for blinking alarms, which keeps the regular phase
    // changes cheap.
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
  if (pElement != nullptr && pElement->GetId() == m_ids.nKommentar) return CreateCommentField(pElement, rect);
  if (pElement == nullptr || pElement->GetId() != m_ids.nListe) return nullptr;
  auto pCtrl = ListControlFor<CCelListCtrl>(*this, pElement);
  return pCtrl != nullptr ? CreateListControl(std::move(pCtrl), rect) : nullptr;
}

void CCelWnd::UpdateEntryLimit() {
  // Any count already set is kept here, with or without files; only 0 is replaced by the capacity
  // of the event module's list.
  if (m_pFilter == nullptr || m_pFilter->GetEntriesCount() != 0) return;
  m_pFilter->SetEntriesCount(Kapazitaet(GetProjekt(), FALSE));
}

BOOL CCelWnd::OnEntryEvent(CEintrag* pEntry) {
  if (CListeView::OnEntryEvent(pEntry)) return TRUE;
  if (pEntry == nullptr) return FALSE;
  const BYTE byArt = pEntry->GetZustand();
  // Event entries are only ever added here: no copy is looked up and changed as in the alarm
  // window. Other kinds are reported as not handled.
  if (byArt != EINTRAG_KOMMT && byArt != 15 && byArt != 16) return FALSE;
  if (IsStopped()) {
    m_bGeaendertGestoppt = TRUE;
    return TRUE;
  }
  // A rejected entry counts as handled and gives TRUE, while a project without a loaded list gives
  // FALSE, as in NewAlarm.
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

LRESULT CCelWnd::OnSetListFilter(WPARAM wParam, LPARAM lParam) {
  // Brings the check box in line with the filter before the base class continues, since the box
  // lies outside the filter and would keep its old state.
  if (wParam == 2 && m_pFilter != nullptr) {
    if (HWND hBox = ::GetDlgItem(m_hWnd, kRelativZeit))
      ::SendMessage(hBox, BM_SETCHECK, m_pFilter->IsRelationTime() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return CListeView::OnSetListFilter(wParam, lParam);
}

void CCelWnd::OnRelativeTimeCheck() {
  const HWND hBox = ::GetDlgItem(m_hWnd, kRelativZeit);
  if (m_pFilter != nullptr && hBox != nullptr)
    m_pFilter->SetRelationTime(::SendMessage(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED);
  if (m_pListCtrl == nullptr) return;
  // The entries stay as they are; a repaint is enough to show their times in the other form.
  m_pListCtrl->Invalidate(TRUE);
  m_pListCtrl->UpdateWindow();
}

BOOL CCelWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == 0 || HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kNeuAufbauen) {
      RefillListControl();
      return TRUE;
    }
    if (LOWORD(wParam) == kRelativZeit) {
      OnRelativeTimeCheck();
      return TRUE;
    }
  }
  return CListeView::OnCommand(wParam, lParam);
}

LRESULT CCelWnd::OnSelectedQuestion(WPARAM wParam, LPARAM) {
  // This window answers to 1 and the alarm window to 0, so the asking side gets an entry of the
  // kind it expects or nothing.
  if (wParam != 1 || m_pListCtrl == nullptr || vyn::IsMessageFromOtherProgram()) return 0;
  return reinterpret_cast<LRESULT>(m_pListCtrl->GetSelectedEntry());
}
