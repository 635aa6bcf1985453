// CListPrinter: prints a list of alarm or event entries on the default printer, page by page,
// laid out by the list's print form (ALAR_G.FRM or ALARM.FRM, BTB_G.FRM or BTB.FRM): the form's
// text before its first "%%" line is the header of every page, the text up to the next "%%"
// line the lines printed for each entry, the rest the footer. A form without body lines prints
// the identification, the times and the message text.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_gdi.h"
#include "vynor/Listen/FormPrinter.h"
#include "vynor/Projekt/ProjektListener.h"

class CEintrag;

class CListPrinter : public CFormPrinter {
 public:
  // Kind 2 (alarm list) or 3 (event list); the time type is the list's ZEIT_TYP setting.
  CListPrinter(CProjekt* pProjekt, DWORD dwKind);
  ~CListPrinter() override;

  // Prints the entries in their order, in the font (scaled to the printer) when one is given;
  // failures are logged. An empty list prints nothing.
  void PrintList(const std::vector<CEintrag*>& entries, const LOGFONT* pFont);
  // The font of the project's font list under the number; null (the printer's default font)
  // for number 0 or a number the list does not hold.
  static const LOGFONT* ListFont(CProjekt* pProjekt, WORD wFont);

  // The layout of a page of that many lines (the first and the last two stay free).
  void LayOutPage(int nLinesPerPage);
  int GetLinesPerPage() const { return m_nLinesPerPage; }
  int GetAvailableLines() const { return m_nAvailable; }
  int GetExtraLines() const { return m_nExtraLines; }
  int GetEntriesPerPage() const { return m_nEntriesPerPage; }
  std::size_t GetHeaderLineCount() const { return m_header.size(); }
  std::size_t GetBodyLineCount() const { return m_body.size(); }
  std::size_t GetFooterLineCount() const { return m_footer.size(); }

  // Loads and parses the form and cuts it into header, body and footer lines.
  bool LoadListForm();
  // Replaces the body by the two lines of the built-in form.
  void BuildDefaultForm();

 protected:
  // Measures the printer font's line height and lays the page out from the printer's height.
  virtual void ComputePageLayout();
  // Draws one printed line on the current line; an empty text draws nothing.
  virtual void DrawLine(const CString& strText);
  int GetCurrentLine() const { return m_nLine; }
  int GetLineHeight() const { return m_nLineHeight; }

 private:
  bool OpenPrinter();
  bool StartDocument(const LOGFONT* pFont);
  void EndDocument();
  void SplitFormIntoLines();
  // The lines of the text from nBegin to nEnd, each ended by "\r\n" (the rest is dropped);
  // their line ends become terminators.
  void AddLines(std::vector<std::size_t>& lines, std::size_t nBegin, std::size_t nEnd);
  void PrintLines(const std::vector<std::size_t>& lines, CEintrag* pEntry);
  void StartPage();
  void EndPage();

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
};

// Prints each list a module hands it as an alarm or event list, in the font of the font
// number (0: the printer's default font).
class CAmlPrintListener : public CProjektListener {
 public:
  CAmlPrintListener(CProjekt* pProjekt, WORD wFont, bool bAlarm) : m_pProjekt(pProjekt), m_wFont(wFont), m_bAlarm(bAlarm) {}

  BOOL OnListe(QV_CEintraege* pListe) override;

 private:
  CProjekt* m_pProjekt;
  WORD m_wFont;
  bool m_bAlarm;
};
