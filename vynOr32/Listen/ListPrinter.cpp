/*
 * Prints a list of alarms or events page by page with the form handling of CFormPrinter. PrintList
 * loads the form, opens printer and document, computes the layout and then runs through the
 * entries, repeating header and footer on each page. m_nLine links these steps: 0 means that no
 * page is open.
 */
#include "vynor/Listen/ListPrinter.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/App/Schrift.h"

namespace {

constexpr char16_t kQuelle[] = u"ListPrinter";
constexpr char16_t kNichtAnsprechbar[] =
    u"der Drucker für den Ausdruck eines offenen oder geschlossenen Protokolls kann nicht angesprochen werden";

// The placeholder padded with blanks to the width of its field.
CString Feld(LPCWSTR pszPlatzhalter, int nBreite) {
  CString feld(pszPlatzhalter);
  while (feld.GetLength() < nBreite) feld += u' ';
  return feld;
}

}  // namespace

CListPrinter::CListPrinter(CProjekt* pProjekt, DWORD dwKind) : CFormPrinter(pProjekt, dwKind) {
  // The default 6 has bit 2 set and bit 1 clear, so times print without milliseconds.
  if (pProjekt != nullptr)
    m_dwTimeType = static_cast<DWORD>(pProjekt->GetProfileInt(dwKind == kListAlarms ? u"ALARM" : u"BTB", u"ZEIT_TYP", 6, FALSE));
}

CListPrinter::~CListPrinter() = default;

// ---- the form ----

bool CListPrinter::LoadListForm() {
  if (!LoadForm()) return false;
  SplitFormIntoLines();
  return true;
}

// Replaces only the body; a loaded header and footer remain. The padding gives each value its
// room, and the final "\r\n" is needed because AddLines drops an unclosed line.
void CListPrinter::BuildDefaultForm() {
  CString zeilen;
  if (m_dwKind == kListAlarms)
    zeilen = Feld(u"@TAGNR", 25) + Feld(u"@DATZEITKOMMT", 25) + Feld(u"@DATZEITGEHT", 25) + Feld(u"@DATZEITOK", 27);
  else
    zeilen = Feld(u"@TAGNR", 25) + Feld(u"@DATZEITKOMMT", 27);
  zeilen += u"\r\n" + Feld(u"@AMELDUNG", 44) + u"\r\n";
  SetBody(zeilen);
}

// ---- the pages ----

void CListPrinter::PrintLines(const std::vector<std::size_t>& lines, CEintrag* pEntry) {
  for (std::size_t nZeile : lines) {
    CString text;
    FormatLine(m_formText.data() + nZeile, text, pEntry);
    DrawLine(text);
    ++m_nLine;
  }
}

void CListPrinter::PrintList(const std::vector<CEintrag*>& entries, const LOGFONT* pFont) {
  if (entries.empty()) return;
  LoadListForm();
  if (!OpenPrinter(u"Alarmdrucker nicht gefunden oder kann nicht inititalisert werden.") ||
      !StartDocument(pFont, m_dwKind == kListAlarms ? u"Alarm" : u"Cel", u"Alarmdrucker kann nicht inititalisert werden (StartDoc).")) {
    qv_ErrorLog(kQuelle, __LINE__, kNichtAnsprechbar);
    return;
  }
  // Covers a form that could not be loaded as well as one without body lines, and has to precede
  // the layout, which counts them.
  if (m_body.empty()) BuildDefaultForm();
  ComputePageLayout();
  const int nFussAb = m_nLinesPerPage - (static_cast<int>(m_footer.size()) + 1);
  for (CEintrag* pEntry : entries) {
    if (pEntry == nullptr) continue;
    if (m_nLine == 0) {
      StartPage();
      PrintLines(m_header, nullptr);
    }
    PrintLines(m_body, pEntry);
    // m_nExtraLines moves the footer down to the same line on every full page: in a 64-line layout
    // with 60 available and 1 extra, it starts at 61, which equals nFussAb.
    if (m_nLine >= m_nAvailable) {
      m_nLine += m_nExtraLines;
      PrintLines(m_footer, nullptr);
      m_nLine = 0;
      EndPage();
    }
    // The application is ending: nothing more is printed.
    if (!c_qvtoolsMultitasking(0, 0)) return;
  }
  // The last page is only partly filled, so the footer is placed directly at its fixed line.
  if (m_nLine != 0) {
    m_nLine = nFussAb;
    PrintLines(m_footer, nullptr);
    EndPage();
    m_nLine = 0;
  }
  EndDocument();
}

const LOGFONT* CListPrinter::ListFont(CProjekt* pProjekt, WORD wFont) {
  CSchriften* pSchriften = pProjekt != nullptr ? pProjekt->GetSchriften() : nullptr;
  return wFont != 0 && pSchriften != nullptr ? pSchriften->GetLogFont(wFont) : nullptr;
}
