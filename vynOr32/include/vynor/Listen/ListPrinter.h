// CListPrinter: prints a list of alarm or event entries on the default printer, page by page,
// laid out by the list's print form (ALAR_G.FRM or ALARM.FRM, BTB_G.FRM or BTB.FRM): the form's
// text before its first "%%" line is the header of every page, the text up to the next "%%"
// line the lines printed for each entry, the rest the footer. A form without body lines prints
// the identification, the times and the message text.
#pragma once

#include <vector>

#include "platform/afx_gdi.h"
#include "vynor/Listen/FormPrinter.h"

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

  // Loads and parses the form and cuts it into header, body and footer lines.
  bool LoadListForm();
  // Replaces the body by the two lines of the built-in form.
  void BuildDefaultForm();

 private:
  void PrintLines(const std::vector<std::size_t>& lines, CEintrag* pEntry);
};
