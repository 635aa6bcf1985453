// CAmlCelColumnPage: the column page of the alarm message list and the chronological event
// list, with every column those lists offer, the table options (sort order, grid, alternating
// row colours) and what the time columns show. It works on a column format, or without one on
// the settings sections ALARM and BTB.
#pragma once

#include "vynor/Listen/ColumnPage.h"

class QV_CAmlCelListInfo;

class CAmlCelColumnPage : public CColumnPage {
 public:
  CAmlCelColumnPage(CProjekt* pProjekt, QV_CAmlCelListInfo* pFormat, BOOL bAlarmList);

  BOOL OnInitDialog() override;
  // The entries, then the codes and options into the column format or the settings.
  void OnOK() override;
  // The widest text of the time columns ('3', '4', '5', 'A', 'H') plus 3; -1 for the others.
  int GetAutoWidth(TCHAR code) override;

  BOOL IsShowDate() const { return m_bShowDate; }
  BOOL IsShowTime() const { return m_bShowTime; }
  BOOL IsShowMilliseconds() const { return m_bShowMilliseconds; }
  UINT GetHelpNumber() const { return m_nIDHelp; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnTimeDisplayOption();
  DECLARE_MESSAGE_MAP()

 private:
  void AddFormatEntries();
  void AddSettingsEntries();
  void ReadSettings();
  void WriteSettings();
  LPCWSTR Section() const { return m_bAlarmList ? u"ALARM" : u"BTB"; }

  QV_CAmlCelListInfo* m_pFormat;
  BOOL m_bAlarmList;
  BOOL m_bShowDate = FALSE;
  BOOL m_bShowTime = FALSE;
  BOOL m_bShowMilliseconds = FALSE;
  BOOL m_bShowGrid = FALSE;
  BOOL m_bInitialShowGrid = FALSE;
  BOOL m_bOptionalColors = FALSE;
  BOOL m_bInitialOptionalColors = FALSE;
  BOOL m_bSortDescending = FALSE;
  BOOL m_bInitialSortDescending = FALSE;
  DWORD m_dwColor1 = 0;
  DWORD m_dwInitialColor1 = 0;
  DWORD m_dwColor2 = 0;
  DWORD m_dwInitialColor2 = 0;
};
