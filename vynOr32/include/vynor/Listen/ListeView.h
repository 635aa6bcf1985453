// CListeView: the screen window of the alarm and event list screens. It keeps its own copies of
// the entries of the alarm or event module of one or more running projects (one CListeProjekt
// per project), restricted by its list filter, and shows them as the rows of its list control.
// The module tells the window of every new or changed entry; the window turns each into a
// pending row action in its change queue and applies the queue when the module asks it to
// flush. CAlarmWnd and CCelWnd add what the two kinds differ in.
#pragma once

#include <memory>

#include "qvtools/QV_ObList.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Listen/AmlCelListCtrl.h"
#include "vynor/Projekt/ProjektListener.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"

class CEintrag;
class CListeView;
class QV_CAmlCelFilter;
class CVynorEdit;

// The pending row action in the upper three bits of a queued copy's kind byte.
enum ListeAktion : BYTE { LISTE_KEINE = 0, LISTE_NEU = 1, LISTE_AENDERN = 2, LISTE_ENTFERNEN = 3 };

// The event kinds of the entries the windows handle.
inline constexpr BYTE EINTRAG_KOMMT = 1;
inline constexpr BYTE EINTRAG_GEHT = 2;
inline constexpr BYTE EINTRAG_QUITTIERT = 3;
inline constexpr BYTE EINTRAG_GELOESCHT = 4;
inline constexpr BYTE EINTRAG_GEAENDERT = 8;
inline constexpr BYTE EINTRAG_KOMMENTAR = 13;
inline constexpr BYTE EINTRAG_NEU_ANGEZEIGT = 14;

// The elements of the list screens, by role: the alarm list's id and the event list's.
struct CListeIds {
  UINT nFilterText, nFilterDialog, nKommentar, nStopNext, nSchliessen, nListe, nDrucken, nDruckenWeiter;
  UINT nZeileZurueck, nZeileVor, nSeiteZurueck, nSeiteVor, nRechts, nLinks, nSeiteRechts, nSeiteLinks;
};
inline constexpr UINT LISTE_ID_ZUSTAND = 10001;
inline constexpr UINT LISTE_ID_ANZAHL = 10003;
inline constexpr CListeIds LISTE_IDS_ALARM = {10016, 10017, 10019, 10020, 10021, 10022, 10023, 10028,
                                              10024, 10025, 10026, 10027, 10029, 10030, 10031, 10032};
inline constexpr CListeIds LISTE_IDS_CEL = {10007, 10008, 10010, 10011, 10012, 10013, 10014, 10019,
                                            10015, 10016, 10017, 10018, 10020, 10021, 10022, 10023};

// One project's part of the window's entry copies, oldest delivery first. The list holds a
// reference of each copy; a copy unlinks itself when it goes.
class CListeProjekt {
 public:
  CListeProjekt(CProjektRT* pProjekt, CListeView* pView) : m_pProjekt(pProjekt), m_pView(pView), m_eintraege(pProjekt) {}
  CListeProjekt(const CListeProjekt&) = delete;
  CListeProjekt& operator=(const CListeProjekt&) = delete;
  // The list's references go with it; the caller destroys the copies first.
  ~CListeProjekt() { m_eintraege.RemoveAll(); }

  // The first copy with the key (file name and record offset) of the entry, or none.
  CEintrag* FindByKey(const CEintrag& entry) const;
  CEintrag* FindByKeyText(LPCTSTR pszKey, DWORD dwKey) const;

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  QV_CEintraege& GetEntries() { return m_eintraege; }
  const QV_CEintraege& GetEntries() const { return m_eintraege; }

  BYTE m_bGeladen = 0;

 private:
  CProjektRT* m_pProjekt;
  CListeView* m_pView;
  QV_CEintraege m_eintraege;
};

// The window's project parts in order; deleting a part destroys its list, not its copies.
class CListeProjektListe {
 public:
  explicit CListeProjektListe(CListeView* pView) : m_pView(pView) {}

  CListeProjekt* GetProjektListe(CProjektRT* pProjekt, BOOL bCreate);
  INT_PTR GetEntryCount() const;
  // Every copy of every project, each released (taken out of a running batch first).
  void DeleteEntries();
  void RemoveAll() { m_projekte.clear(); }
  template <class F>
  void ForEachEntry(F f) const {
    for (const auto& pProjekt : m_projekte)
      for (POSITION pos = pProjekt->GetEntries().GetHeadPosition(); pos != nullptr;)
        f(*static_cast<CEintrag*>(pProjekt->GetEntries().GetNext(pos)));
  }
  const std::vector<std::unique_ptr<CListeProjekt>>& GetProjekte() const { return m_projekte; }

 private:
  CListeView* m_pView;
  std::vector<std::unique_ptr<CListeProjekt>> m_projekte;
};

class CListeView : public CBildView, public CProjektListener, public CEintragFenster, public IListenFenster {
  DECLARE_DYNAMIC(CListeView)

 public:
  CListeView(CProjekt* pProjekt, BOOL bAlarm);
  ~CListeView() override;

  // The screen as every screen window makes it; then the window joins the open list windows
  // of its kind and the elements 10004 and 10005 go.
  virtual BOOL CreateListe(CWnd* pFrameWnd, const TemplateRecord& header, CFktBase* pFunction);

  CObject* GetFilter() override;
  BOOL IsOfProject(CProjekt* pProjekt) override;
  // A screen switch made from this screen carries a copy of the list filter, not editable at
  // run time.
  BOOL GetBildFkt(CFktBase* pFunction) override;
  // A filter screen's period (a screen time filter) or list criteria (a screen list filter)
  // into a copy of the list filter, which the window then takes as a new filter.
  BOOL SetFilter(CObject* pFilter) override;
  // The list filter's period into a screen time filter, or its criteria and period into a
  // screen list filter; FALSE for anything else and without a list filter.
  BOOL GetFilterInto(CObject* pFilter) override;

  // Row machinery.
  virtual BOOL RemoveIfFilteredOut(CEintrag* pEntry);
  virtual void UpdateCounters();
  virtual BOOL MustLeaveList(CEintrag* pEntry);
  virtual void UpdateEntryLimit() {}
  CEintrag* FindEntryByKey(CProjektRT* pProjekt, LPCTSTR pszKey, DWORD dwKey);
  // TRUE when the event was handled: kinds 8 (changed) and 13 (comment changed) here.
  virtual BOOL OnEntryEvent(CEintrag* pEntry);
  virtual BOOL ApplyListAction(CEintrag* pEntry, BYTE byAction);
  virtual void FlushChanges();
  void QueueListAction(CEintrag* pEntry, BYTE byAction);
  void EnforceEntryLimit();
  void ExpireRelativeTime();
  void ClearList();
  void RefillListControl();
  void UpdateModuleStateText();
  void OnProjectEntriesChanged(CProjekt* pProjekt);
  // The filter (mode 0 or 1, of this kind or none) and the refill (mode 2).
  virtual LRESULT OnSetListFilter(WPARAM wParam, LPARAM lParam);
  void OnStopNext();
  void UpdateStopNextText();
  // Edits a copy of the list filter in the filter sheet; a confirmed change becomes the list's
  // filter. Opened by message (bByMessage) in a popup frame, the copy is taken even when the
  // sheet is cancelled.
  void RunFilterDialog(BOOL bByMessage);
  LRESULT OnOpenFilterDialog(WPARAM wParam, LPARAM lParam);
  // Prints every entry of the list in the list's font, the commands that change the list
  // disabled meanwhile.
  void OnPrint();
  void UpdateFilterText();
  // The filter text of the filter for now (seconds since 1970), without translation.
  static CString FilterText(const QV_CAmlCelFilter& filter, CProjekt* pProjekt);

  void SelectPreviousRow();
  void SelectNextRow();
  void SelectPreviousPage();
  void SelectNextPage();
  void ScrollRight();
  void ScrollLeft();
  void ScrollPageRight();
  void ScrollPageLeft();

  // The list control asks.
  CProjekt* GetListProjekt() const override { return GetProjekt(); }
  QV_CAmlCelListInfo* GetListInfo() const override;
  BOOL IsRelationTime() const override;
  void OnSelectionChanged(CEintrag* pEntry) override;
  CWnd* GetListWnd() override { return const_cast<CListeView*>(this); }

  // The module tells.
  void EintragGeaendert(CEintrag* pEintrag) override { OnEntryEvent(pEintrag); }
  void ListeGeaendert() override { FlushChanges(); }
  void ZustandAktualisieren() override { UpdateModuleStateText(); }
  void NeuLaden() override { ExpireRelativeTime(); }
  void NeuFuellen(int nModus) override { OnSetListFilter(static_cast<WPARAM>(nModus), 0); }
  BOOL VerbindeProjekt() override;
  void Neuzeichnen() override {}
  BOOL HatListenFeld() const override { return m_pListCtrl != nullptr; }
  CEintrag* GetEinzigeAuswahl() const override;
  void AuswahlAktualisieren(CEintrag* pEintrag) override { OnSelectionChanged(pEintrag); }
  BOOL IsAlarmFenster() const override { return m_bAlarm; }
  // Receives the module's entries for a project part; TRUE: the sender keeps the (emptied)
  // list.
  BOOL OnListe(QV_CEintraege* pListe) override;

  // A copy goes: out of a running batch, then released.
  void DestroyCopy(CEintrag* pEntry);
  // A copy leaves the acknowledge or delete run in progress; nothing while none runs.
  virtual void RemoveFromBatch(CEintrag*) {}

  QV_CAmlCelFilter* GetListFilter() const { return m_pFilter.get(); }
  CAmlCelListCtrl* GetListCtrl() const { return m_pListCtrl.get(); }
  CListeProjektListe& GetProjektListen() { return *m_pProjekte; }
  CVynorEdit* GetCommentField() const { return m_pKommentarFeld.get(); }
  CEintrag* GetCommentEntry() const { return m_pKommentar; }
  const CListeIds& GetIds() const { return m_ids; }
  BOOL IsStopped() const;

 protected:
  // The copy of the entry in its project's part; none when there is none.
  CEintrag* FindCopy(const CEintrag& entry);
  // A new filter of the window's kind for its project.
  virtual std::unique_ptr<QV_CAmlCelFilter> NewFilter() const = 0;
  CAmlCelListCtrl* CreateListControl(std::unique_ptr<CAmlCelListCtrl> pCtrl, const CRect& rect);
  // The edit field of the comment element.
  CWnd* CreateCommentField(CEleObj* pElement, const CRect& rect);
  // The comment field got (the selected entry becomes the comment entry) or lost the focus
  // (its text becomes the entry's comment, which the module applies).
  void OnCommentFocus(BOOL bGot);
  // The delivered entries move to the end of the project part, which counts as loaded; each
  // moved entry is handed to the subclass.
  void DeliverEntries(CListeProjekt& projekt, QV_CEintraege& liste);
  virtual void OnEntryDelivered(CEintrag&) {}
  // A copy is about to be destroyed.
  virtual void OnCopyDestroyed(CEintrag&) {}
  // The kind's event: TRUE when handled. The row copies' action bits stay through a copy.
  static void AssignKeepingAction(CEintrag& copy, const CEintrag& entry);
  static BYTE ActionOf(const CEintrag& entry) { return static_cast<BYTE>(entry.m_byZustand >> 5); }
  static void SetAction(CEintrag& entry, BYTE byAction) {
    entry.m_byZustand = static_cast<BYTE>((entry.m_byZustand & 0x1F) | (byAction << 5));
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnTokenChanged(WPARAM wParam, LPARAM lParam);
  // The language switch: the filter text and the column titles anew and a refill, before the
  // screen's own handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLanguageSwitch();

  CEintrag* m_pKommentar = nullptr;
  CEintrag* m_pAufgeschoben = nullptr;
  QV_CObListSync m_queue;
  std::unique_ptr<QV_CAmlCelFilter> m_pFilter;
  BOOL m_bGeaendertGestoppt = FALSE;
  BOOL m_bNeuesteWaehlen = FALSE;
  BOOL m_bZeichnenAus = FALSE;
  std::unique_ptr<CVynorEdit> m_pKommentarFeld;
  std::unique_ptr<CListeProjektListe> m_pProjekte;
  std::unique_ptr<CAmlCelListCtrl> m_pListCtrl;
  BOOL m_bAlarm;
  const CListeIds& m_ids;

  DECLARE_MESSAGE_MAP()

 private:
  void Scroll(UINT nCode);
  void OnFilterCommand() { RunFilterDialog(FALSE); }
  void RefillFrom(CProjektRT* pProjekt);
  // Queued copies that were waiting for their removal go with the queue.
  void DropQueue();
};
