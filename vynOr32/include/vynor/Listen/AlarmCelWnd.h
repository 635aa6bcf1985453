// The two list screen windows: CAlarmWnd (screen type 2, the alarm message list) shows the
// alarms of the alarm module and counts those awaiting acknowledgement; CCelWnd (screen type 4,
// the chronological event list) shows the events of the event module.
#pragma once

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

  // The alarm copies that await acknowledgement.
  const std::vector<CEintrag*>& GetUnquittierte() const { return m_unquittiert; }
  LRESULT OnBlink(WPARAM wParam, LPARAM lParam);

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

  std::vector<CEintrag*> m_unquittiert;
};

class CCelWnd : public CListeView {
  DECLARE_DYNAMIC(CCelWnd)

 public:
  explicit CCelWnd(CProjekt* pProjekt) : CListeView(pProjekt, FALSE) {}

  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  LPCWSTR GetFilterKey() override { return u"cel"; }
  void UpdateEntryLimit() override;
  BOOL OnEntryEvent(CEintrag* pEntry) override;

 protected:
  std::unique_ptr<QV_CAmlCelFilter> NewFilter() const override;
  LRESULT OnSelectedQuestion(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

// The creation functions of screen types 2 and 4: the window made, shown and updated; null
// when the screen cannot be loaded.
CBildView* CreateAlarmListScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
CBildView* CreateCelListScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
