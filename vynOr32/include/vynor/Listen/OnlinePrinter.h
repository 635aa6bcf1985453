// COnlinePrinter: prints every alarm or event to a line printer on a parallel port as the alarm
// processing records it: the form's header on every page, its body per entry, its footer at
// the end of every page; without a form one plain line per entry.
#pragma once

#include "vynor/Listen/FormPrinter.h"

class CEintrag;

class COnlinePrinter : public CFormPrinter {
 public:
  // Kind 0 for alarms, 1 for events; the time type and the online switch from the settings.
  COnlinePrinter(CProjekt* pProjekt, DWORD dwKind);
  ~COnlinePrinter() override = default;

  bool PrintEntry(CEintrag* pEntry);
  // The line that reports online printing switched on or off.
  void PrintSwitchLine(bool bOn);
  void SetOnline(bool bOnline) { m_bOnline = bOnline; }
  bool IsOnline() const { return m_bOnline; }
  using CFormPrinter::SetPrinterName;
  // Blank lines up to the footer, the footer and a line end; nothing on an empty page.
  int FinishPage(bool bEndDocument);

  bool IsPlainLines() const { return m_bPlainLines; }
  int GetHeaderLines() const { return m_nHeaderLines; }
  int GetBodyLines() const { return m_nBodyLines; }
  int GetFooterLines() const { return m_nFooterLines; }
  int GetAvailableLines() const { return m_nAvailable; }

 private:
  void InitForm();
  void SplitForm();
  // Opens the port; logs and fails without one.
  bool StartOutput();
  // Writes the text in Windows-1252; a failed write asks whether to switch online printing off.
  int WriteLine(const CString& strText);
  bool PrintPlainEntry(CEintrag& entry);
  bool TooManyPrintJobs() const;
  void BeginPage(CEintrag* pEntry);
  bool WriteBytes(const CString& strText);
  void AskAfterFailure();

  LPCTSTR m_pszHeader = nullptr;
  LPCTSTR m_pszBody = nullptr;
  LPCTSTR m_pszFooter = nullptr;
  bool m_bFormInitialised = false;
  bool m_bPlainLines = false;
  bool m_bOnline = true;
  int m_nHeaderLines = 0;
  int m_nBodyLines = 0;
  int m_nFooterLines = 0;
};
