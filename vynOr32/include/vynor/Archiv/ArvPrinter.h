// CArvPrinter: prints a list of archived values on the default printer, laid out by the print
// form ARV_G.FRM of the project's custom list folder: the header on every page, the body for
// each value, the footer at the end of every page. Without a body in the form one built-in
// line per value is printed (time, variable, value, unit, limit text, status).
#pragma once

#include <vector>

#include "vynor/Listen/FormPrinter.h"

class CArchivRecord;
class CVariableRT;
class CWertDat;

// Whether status lists show the bit: all but 21, 22, 26, 28, 30 to 37, 40 and 41.
BOOL IsListedStatusBit(int nBit);

class CArvPrinter : public CFormPrinter {
 public:
  // The keyword numbers of the archive form.
  enum Keyword : int {
    kKanalName = 1, kAnwendung, kSeite, kAMeldung, kHeadDatZeit, kHeadDatum, kHeadZeit,
    kDatZeit, kWert, kEinheit, kStatus, kArchivName,
  };

  explicit CArvPrinter(CProjekt* pProjekt);
  ~CArvPrinter() override;

  // Prints the values in their order, in the font (scaled to the printer) when one is given,
  // into the document "Archiv"; failures are logged. An empty list prints nothing.
  void Print(const std::vector<CWertDat*>& values, const LOGFONT* pFont);

  int LookupKeyword(const CString& strKeyword) const override;
  // Loads ARV_G.FRM and cuts it into its parts; false (form missing) when it cannot be read.
  bool LoadArvForm();
  // Uses the built-in line as the body.
  void BuildDefaultBody();
  // The printed text of a form line for the value (none: the fields of the value are empty).
  void FormatArvLine(LPCTSTR pszForm, CString& strOut, const CWertDat* pValue) const;
  // The text of a keyword's field for the value.
  CString FieldText(int nKeyword, const CWertDat* pValue) const;
  // The form text of the body's line.
  LPCTSTR GetBodyLine(std::size_t nLine) const { return m_formText.data() + m_body[nLine]; }

  bool IsFormMissing() const { return m_bFormMissing; }

  // The project's short texts of the set status bits that archive printouts and lists show,
  // each cut to nChars characters and followed by a blank.
  static CString StatusTexts(CProjekt* pProjekt, ULONGLONG nStatus, int nChars);
  // The text of the limit state that an archived value of the variable lies in, translated
  // through the project (at most 100 characters): the variable's present value with the
  // record's status and the record's value in the raw signal range, as the limit evaluation
  // would see it, without evaluating it. Empty without variable, for a string variable or a
  // text record, and when the value lies in no state or in a variable limit's.
  static CString LimitText(CVariableRT* pVariable, const CArchivRecord& record, CProjekt* pProjekt);
  bool GetMilliseconds() const { return m_bMilliseconds; }

 private:
  void PrintLines(const std::vector<std::size_t>& lines, const CWertDat* pValue);

  bool m_bFormMissing = false;
  bool m_bMilliseconds = false;
};
