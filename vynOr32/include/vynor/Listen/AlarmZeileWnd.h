// CAlarmZeileWnd: the alarm status line, a small top-most popup "Status" that shows one
// active alarm of the running projects as a line of text, or a warning while the alarm
// module's list has reached one of its three fill levels. The alarm module keeps it and hands
// it every alarm event; a right double-click acknowledges the alarm or dismisses the warning.
#pragma once

#include <memory>

#include "platform/afx_wnd.h"
#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CAlarm;
class CDlgAlarm;
class CProjektRT;

// The user action of acknowledging through the status line.
inline constexpr int ALARM_AKTION_STATUSZEILE = 10;

class CAlarmZeileWnd : public CWnd {
 public:
  explicit CAlarmZeileWnd(CProjektRT* pProjekt);
  ~CAlarmZeileWnd() override;

  // Registers the class and creates the hidden window, placed by the settings.
  BOOL Erzeuge(CWnd* pParent);
  // An alarm event of the alarm module: TRUE, FALSE without window or alarm.
  BOOL OnEntryEvent(CAlarm* pAlarm);
  // Looks for the alarm to show (the oldest or newest unacknowledged one); without follow-up
  // only when forced. Then the fill levels and the visibility.
  void SelectAlarm(BOOL bForce);
  // Forgets the shown alarm and hides the line.
  void Clear();
  // 0: reads its settings again and looks for its alarm; 1: forgets the shown alarm and looks
  // for it again, follow-up or not.
  void Refresh(int nFlag);
  // The fill-level warning, else the shown alarm's line, else empty.
  CString GetText() const;

  const CAlarm* GetShownAlarm() const { return m_pAlarm.get(); }
  // Whether the line moves on to the next alarm by itself (setting NACHSCHIEBEN).
  BOOL IsNachschieben() const { return m_bNachschieben; }
  CProjektRT* GetProjekt() const;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override {}
  void OnPaint();
  LRESULT OnRButtonDblClk(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadSettings();
  // TRUE when a warning was raised or cleared.
  BOOL CheckFillLevels();
  void UpdateCursor();
  // 0 to 2: the first fill level whose warning stands; 3: none.
  int GetState() const;
  CDlgAlarm* GetModul() const;
  HFONT GetFont() const;
  void Zeige(const CAlarm& alarm);
  void NimmWeg();
  BOOL IstGezeigt(const CAlarm& alarm) const;
  BOOL Beep() const;

  CProjektPtr m_projekt;
  std::unique_ptr<CAlarm> m_pAlarm;
  BOOL m_bAeltester = TRUE;
  BOOL m_bNachschieben = TRUE;
  LONG m_nLetzteAnzahl = 0;
  DWORD m_dwSchrift = 0;
  BOOL m_abStufe[3] = {};
};
