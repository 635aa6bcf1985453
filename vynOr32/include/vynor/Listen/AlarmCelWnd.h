// The two list screen windows: CAlarmWnd (screen type 2, the alarm message list) shows the
// alarms of the alarm module and counts those awaiting acknowledgement; CCelWnd (screen type 4,
// the chronological event list) shows the events of the event module.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "vynor/Listen/ListeView.h"

inline constexpr WORD BILD_TYPE_ALARMLISTE = 2;
inline constexpr WORD BILD_TYPE_CELLISTE = 4;
// The question which entry is selected, and the blink step of the acknowledgement marker.
inline constexpr UINT WM_LISTE_AUSWAHL = WM_USER + 236;
inline constexpr UINT WM_LISTE_BLINKEN = WM_USER + 101;

class CAlarmWnd : public CListeView {
  DECLARE_DYNAMIC(CAlarmWnd)

 public:
  explicit CAlarmWnd(CProjekt* pProjekt) : CListeView(pProjekt, TRUE) {}
  ~CAlarmWnd() override;

  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  LPCWSTR GetFilterKey() override { return u"alarm"; }
  void UpdateCounters() override;
  BOOL MustLeaveList(CEintrag* pEntry) override;
  void UpdateEntryLimit() override;
  BOOL OnEntryEvent(CEintrag* pEntry) override;

  void OnSelectionChanged(CEintrag* pEntry) override;
  void RemoveFromBatch(CEintrag* pEntry) override;

  // The alarm copies that await acknowledgement.
  const std::vector<CEintrag*>& GetUnquittierte() const { return m_unquittiert; }
  LRESULT OnBlink(WPARAM wParam, LPARAM lParam);

  // The alarms of the window by project, in the order of the project parts.
  using CSammlung = std::vector<std::pair<CProjektRT*, std::deque<CEintrag*>>>;
  // Commands 10008 to 10013: acknowledge or delete the selected alarms, those of the visible
  // page or all of them (deleting page and all only those that may be deleted).
  void OnAcknowledgeOrDelete(UINT nId);
  // Hands the collection to the modules two alarms at a time, letting messages run between;
  // refused (with a beep) while a run is in progress.
  void RunBatch(CSammlung sammlung, BOOL bQuittieren);
  BOOL IsBatchRunning() const { return !m_batch.empty(); }
  // Command 10015: the function linked to the selected alarm, opening at the pointer.
  void OnRunAlarmFunction();
  // Command 10033: the help of the limit that raised the selected alarm.
  void OnAlarmHelp();

 protected:
  std::unique_ptr<QV_CAmlCelFilter> NewFilter() const override;
  void OnEntryDelivered(CEintrag& entry) override;
  void OnCopyDestroyed(CEintrag& entry) override { Unquittiert(entry, FALSE); }
  LRESULT OnSelectedQuestion(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // A new alarm copy at the end of its project's part, queued to be added; FALSE when the
  // part is not loaded.
  BOOL NewAlarm(CEintrag& alarm, BOOL bUnquittiert);
  void Unquittiert(CEintrag& entry, BOOL bDrin);
  // The selected rows' alarms; empty, with a beep, when one is not available or its project
  // refuses the operating token.
  CSammlung CollectSelected();
  CSammlung CollectVisible();
  CSammlung CollectAll();
  static void Add(CSammlung& sammlung, CEintrag& entry);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  std::vector<CEintrag*> m_unquittiert;
  CSammlung m_batch;
};

class CCelWnd : public CListeView {
  DECLARE_DYNAMIC(CCelWnd)

 public:
  explicit CCelWnd(CProjekt* pProjekt) : CListeView(pProjekt, FALSE) {}

  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  LPCWSTR GetFilterKey() override { return u"cel"; }
  void UpdateEntryLimit() override;
  BOOL OnEntryEvent(CEintrag* pEntry) override;
  // The refill also sets the relative-time check box from the filter.
  LRESULT OnSetListFilter(WPARAM wParam, LPARAM lParam) override;
  // Command 10024: the check box decides whether the rows show relative times.
  void OnRelativeTimeCheck();

 protected:
  std::unique_ptr<QV_CAmlCelFilter> NewFilter() const override;
  LRESULT OnSelectedQuestion(WPARAM wParam, LPARAM lParam);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()
};

// The creation functions of screen types 2 and 4: the window made, shown and updated; null
// when the screen cannot be loaded.
CBildView* CreateAlarmListScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
CBildView* CreateCelListScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
