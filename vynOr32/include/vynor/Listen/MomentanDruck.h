// CMomentanDruck: the momentary-value report. It prints a report form of "\vynor\custom\lists"
// on the default printer, with each field ('@', a variable name, '.', a property) replaced by
// what the variable gives at that moment: its name, the value read from its driver, its unit,
// a value text of the companion ".qrf" file, its limit text, its status or its identification.
// "%date", "%time" and "%page" print the date, the time and the page number; "%%" markers bound
// a page header, repeated on every page, and a page footer, printed at the bottom of each page.
// With IsCancel a "Print" dialog lets the operator stop it between two lines.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CFormatInfo;
class CVariableRT;
class W;

class CMomentanDruck : public CObject {
 public:
  CMomentanDruck(CProjekt* pProjekt, CFormatInfo* pInfo);
  ~CMomentanDruck() override = default;

  // The whole report; FALSE when it cannot start or the operator cancels while it prints.
  BOOL Print();

  // The report form's lines that end with a line feed (the form is set with SetForm or read by
  // Print), and the companion file's text.
  void SetForm(const CString& text);
  void SetValueTexts(const CString& text);
  // The printed text of a form line (its line feed kept); FALSE for a marker line.
  BOOL FormatLine(const CString& input, CString& output);
  void SetPageText(const CString& text) { m_strPageText = text; }

 private:
  struct Region {
    int nStart = -1;
    int nEnd = -1;
    bool IsDefined() const { return nStart >= 0 && nEnd >= 0; }
  };

  BOOL LoadForm();
  void LoadValueTexts();
  // The text between the second and the third double quote from where the search text first
  // occurs, at most 232 characters on; FALSE when there is none.
  BOOL FindQuotedText(const CString& search, CString& found) const;
  CVariableRT* FindVariable(const CString& name) const;
  // The variable's value read from its driver, as the variable formats it and with its status.
  BOOL ReadValue(CVariableRT* pVariable, CString* pText, W* pValue);
  CString FieldValue(CVariableRT* pVariable, const CString& name, const CString& property, bool& bKnown);
  CString StatusText(ULONGLONG ullStatus) const;
  void ScanMarkers();
  // Prints the lines onto the printer context and ends the document; FALSE when cancelled
  // while printing (the document is left to the caller), TRUE also when cancelled at the end.
  BOOL PrintLines(HDC hDC, int nLineHeight, int nLinesPerPage);
  void DrawLine(HDC hDC, int y, int nLineHeight, const CString& line);

  CProjektPtr m_projekt;
  CFormatInfo* m_pInfo;
  CString m_strFormPath;
  CString m_strValueTexts;
  CString m_strPageText;
  std::vector<CString> m_lines;
  Region m_header;
  Region m_footer;
};
