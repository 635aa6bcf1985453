// CFormPrinter: the print form of the alarm and event printers. It loads a form file of the
// project's custom list folder (ALARM.FRM, BTB.FRM, or for the list printer ALAR_G.FRM and
// BTB_G.FRM first), turns each "@KEYWORD" placeholder into a field as wide as the placeholder
// and the blanks behind it, and builds the printed text of a form section for an entry.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CEintrag;

// Whether the application's print jobs have reached the project's [DRUCKER] MAXPJ (default 90);
// false without a project or an application.
bool IsPrintJobLimitReached(CProjekt* pProjekt);

class CFormPrinter {
 public:
  // 0 online alarms, 1 online events, 2 list of alarms, 3 list of events.
  enum Kind : DWORD { kOnlineAlarms = 0, kOnlineEvents = 1, kListAlarms = 2, kListEvents = 3 };

  CFormPrinter(CProjekt* pProjekt, DWORD dwKind);
  virtual ~CFormPrinter();
  CFormPrinter(const CFormPrinter&) = delete;
  CFormPrinter& operator=(const CFormPrinter&) = delete;

  // Finds, reads and parses the kind's form file; false without form (logged when missing).
  bool LoadForm();
  // Replaces the placeholders of the loaded text by their keyword numbers (unknown ones,
  // logged, by blanks).
  void ParseForm();
  // The keyword's number, 0 when it is unknown or not valid for the kind.
  int LookupKeyword(const CString& strKeyword) const;
  // The printed text of a form text (a section or a line); null gives an empty text.
  void FormatLine(LPCTSTR pszForm, CString& strOut, CEintrag* pEntry);
  // Appends the field at the '@' and answers how far the caller moves on from it.
  int FormatField(LPCTSTR pszAt, CString& strOut, CEintrag* pEntry);
  // The keyword's value for the entry (none: header and footer).
  void FormatValue(int nKeyword, CString& strOut, CEintrag* pEntry);
  // A time under the time type: 8 blanks for 0 (12 with milliseconds), else the time text and,
  // with bit 0 and milliseconds up to 1000, "." and three digits.
  void FormatTime(CString& strOut, DWORD dwSeconds, WORD wMilliseconds) const;

  bool IsAlarmForm() const { return m_dwKind == kOnlineAlarms || m_dwKind == kListAlarms; }
  bool ShowsAcknowledgements() const { return m_bShowsAcknowledgements; }
  // The parsed form text; empty without form.
  std::vector<TCHAR>& GetFormText() { return m_formText; }
  const CString& GetPrinterName() const { return m_strPrinterName; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  void SetTimeType(DWORD dwTimeType) { m_dwTimeType = dwTimeType; }
  DWORD GetTimeType() const { return m_dwTimeType; }
  int GetPageNumber() const { return m_nPage; }
  void SetPageNumber(int nPage) { m_nPage = nPage; }

 protected:
  // The port of the online printer: the printer name, or when it does not begin with "LPT"
  // (or names no port LPT1: to LPT9:), the first of LPT1: to LPT9: that opens.
  bool OpenPort();
  bool ClosePort();
  bool SetPrinterName(const CString& strName);
  HANDLE GetPort() const { return m_hPort; }

  CProjektPtr m_projekt;
  DWORD m_dwKind;
  std::vector<TCHAR> m_formText;
  HANDLE m_hPort = INVALID_HANDLE_VALUE;
  bool m_bOpenAttempted = false;
  bool m_bShowsAcknowledgements;
  int m_nLinesPerPage = 0;
  int m_nLine = 0;
  int m_nPage = 0;
  int m_nAvailable = 0;
  DWORD m_dwTimeType = 0;
  CString m_strPrinterName;

 private:
  // Opens one port name for reading and writing, without sharing.
  static HANDLE OpenLptPort(const CString& strName);
};
