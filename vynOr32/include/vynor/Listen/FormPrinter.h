// CFormPrinter: the print form of the alarm, event and archive printers. It loads a form file of
// the project's custom list folder (ALARM.FRM, BTB.FRM, or for the list printer ALAR_G.FRM and
// BTB_G.FRM first), turns each "@KEYWORD" placeholder into a field as wide as the placeholder
// and the blanks behind it, and builds the printed text of a form section for an entry. The page
// printers cut the form into header, body and footer lines and print them on the default
// printer, page by page.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CEintrag;

// Whether the application's print jobs have reached the project's [DRUCKER] MAXPJ (default 90);
// false without a project or an application.
bool IsPrintJobLimitReached(CProjekt* pProjekt);

class CFormPrinter {
 public:
  // 0 online alarms, 1 online events, 2 list of alarms, 3 list of events, 4 archived values.
  enum Kind : DWORD { kOnlineAlarms = 0, kOnlineEvents = 1, kListAlarms = 2, kListEvents = 3, kArchive = 4 };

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
  virtual int LookupKeyword(const CString& strKeyword) const;
  // The printed text of a form text (a section or a line); null gives an empty text.
  void FormatLine(LPCTSTR pszForm, CString& strOut, CEintrag* pEntry);
  // Appends the field at the '@' and answers how far the caller moves on from it.
  int FormatField(LPCTSTR pszAt, CString& strOut, CEintrag* pEntry);
  // Appends the field at the '@' with the value text, padded or cut to the field's width, and
  // answers how far the caller moves on from the '@'.
  static int AppendField(LPCTSTR pszAt, CString& strOut, const CString& strValue);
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

  // The layout of a page of that many lines (the first and the last two stay free).
  void LayOutPage(int nLinesPerPage);
  int GetLinesPerPage() const { return m_nLinesPerPage; }
  int GetAvailableLines() const { return m_nAvailable; }
  int GetExtraLines() const { return m_nExtraLines; }
  int GetEntriesPerPage() const { return m_nEntriesPerPage; }
  std::size_t GetHeaderLineCount() const { return m_header.size(); }
  std::size_t GetBodyLineCount() const { return m_body.size(); }
  std::size_t GetFooterLineCount() const { return m_footer.size(); }

 protected:
  // Reads the form file of the custom list folder and parses it; false when it is not found,
  // does not open (both logged) or is longer than the limit.
  bool ReadFormFile(const CString& strPath, bool bFound, ULONGLONG nMaxBytes);
  // Cuts the parsed form into header, body and footer lines at its "%%" lines.
  void SplitFormIntoLines();
  // The lines of the text from nBegin to nEnd, each ended by "\r\n" (the rest is dropped);
  // their line ends become terminators.
  void AddLines(std::vector<std::size_t>& lines, std::size_t nBegin, std::size_t nEnd);
  // Parses the form text and appends its lines as the body, the loaded lines staying in place.
  void SetBody(const CString& strLines);
  // Appends lines whose fields already hold their keyword numbers as the body.
  void SetParsedBody(const std::vector<TCHAR>& lines);

  // The default printer, asked for once; the log text tells a missing one.
  bool OpenPrinter(LPCTSTR pszNotFound);
  // Creates the font (scaled to the printer) when one is given and starts the document.
  bool StartDocument(const LOGFONT* pFont, LPCTSTR pszDocName, LPCTSTR pszFailed);
  void EndDocument();
  // Measures the printer font's line height and lays the page out from the printer's height.
  virtual void ComputePageLayout();
  // Draws one printed line on the current line; an empty text draws nothing.
  virtual void DrawLine(const CString& strText);
  void StartPage();
  void EndPage();
  int GetCurrentLine() const { return m_nLine; }
  int GetLineHeight() const { return m_nLineHeight; }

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
  // Offsets of the lines in the form text.
  std::vector<std::size_t> m_header;
  std::vector<std::size_t> m_body;
  std::vector<std::size_t> m_footer;
  int m_nExtraLines = 0;
  int m_nEntriesPerPage = 0;
  std::unique_ptr<CFont> m_pFont;
  int m_nLineHeight = 0;
  HDC m_hPrinter = nullptr;
  HGDIOBJ m_hOldFont = nullptr;

 private:
  // Opens one port name for reading and writing, without sharing.
  static HANDLE OpenLptPort(const CString& strName);
};
