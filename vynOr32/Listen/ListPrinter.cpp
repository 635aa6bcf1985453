#include "vynor/Listen/ListPrinter.h"

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_GdiRecords.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/Printing.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/App/Schrift.h"

namespace {

constexpr char16_t kQuelle[] = u"ListPrinter";
constexpr char16_t kNichtAnsprechbar[] =
    u"der Drucker für den Ausdruck eines offenen oder geschlossenen Protokolls kann nicht angesprochen werden";
// Where a printed line begins, in device units.
constexpr int kLinkerRand = 10;

// The placeholder padded with blanks to the width of its field.
CString Feld(LPCWSTR pszPlatzhalter, int nBreite) {
  CString feld(pszPlatzhalter);
  while (feld.GetLength() < nBreite) feld += u' ';
  return feld;
}

}  // namespace

CListPrinter::CListPrinter(CProjekt* pProjekt, DWORD dwKind) : CFormPrinter(pProjekt, dwKind) {
  if (pProjekt != nullptr)
    m_dwTimeType = static_cast<DWORD>(pProjekt->GetProfileInt(dwKind == kListAlarms ? u"ALARM" : u"BTB", u"ZEIT_TYP", 6, FALSE));
}

CListPrinter::~CListPrinter() {
  m_pFont.reset();
  if (m_hPrinter != nullptr) DeleteDC(m_hPrinter);
}

// ---- the form ----

bool CListPrinter::LoadListForm() {
  if (!LoadForm()) return false;
  SplitFormIntoLines();
  return true;
}

void CListPrinter::SplitFormIntoLines() {
  m_header.clear();
  m_body.clear();
  m_footer.clear();
  const std::vector<TCHAR>& text = m_formText;
  const std::size_t nEnde = text.empty() ? 0 : text.size() - 1;
  const auto finde = [&](const char16_t* pszMuster, std::size_t nAb) {
    for (std::size_t i = nAb; i + 1 < nEnde; ++i)
      if (text[i] == pszMuster[0] && text[i + 1] == pszMuster[1]) return i;
    return nEnde;
  };
  // Behind the line end of the line that holds the position.
  const auto naechsteZeile = [&](std::size_t nPos) {
    const std::size_t n = finde(u"\r\n", nPos);
    return n < nEnde ? n + 2 : nEnde;
  };
  const std::size_t nErstes = finde(u"%%", 0);
  if (nErstes == nEnde) return;
  const std::size_t nRumpf = naechsteZeile(nErstes);
  const std::size_t nZweites = finde(u"%%", nRumpf);
  const std::size_t nFuss = naechsteZeile(nZweites);
  AddLines(m_header, 0, nErstes);
  AddLines(m_body, nRumpf, nZweites);
  AddLines(m_footer, nFuss, nEnde);
}

void CListPrinter::AddLines(std::vector<std::size_t>& lines, std::size_t nBegin, std::size_t nEnd) {
  std::size_t nZeile = nBegin;
  for (std::size_t i = nBegin; i < nEnd && i + 1 < m_formText.size(); ++i) {
    // A '\r' right behind an '@' is a keyword's number, no line end.
    if (m_formText[i] != u'\r' || m_formText[i + 1] != u'\n' || (i > 0 && m_formText[i - 1] == u'@')) continue;
    m_formText[i] = 0;
    lines.push_back(nZeile);
    nZeile = i + 2;
    ++i;
  }
}

void CListPrinter::BuildDefaultForm() {
  CString zeilen;
  if (m_dwKind == kListAlarms)
    zeilen = Feld(u"@TAGNR", 25) + Feld(u"@DATZEITKOMMT", 25) + Feld(u"@DATZEITGEHT", 25) + Feld(u"@DATZEITOK", 27);
  else
    zeilen = Feld(u"@TAGNR", 25) + Feld(u"@DATZEITKOMMT", 27);
  zeilen += u"\r\n" + Feld(u"@AMELDUNG", 44) + u"\r\n";
  // Parsed on its own and appended, so that the header and footer lines stay where they are.
  std::vector<TCHAR> geladen;
  geladen.swap(m_formText);
  m_formText.assign(zeilen.GetString(), zeilen.GetString() + zeilen.GetLength());
  m_formText.push_back(0);
  ParseForm();
  std::vector<TCHAR> rumpf;
  rumpf.swap(m_formText);
  m_formText.swap(geladen);
  if (m_formText.empty()) m_formText.push_back(0);
  const std::size_t nAnfang = m_formText.size();
  m_formText.insert(m_formText.end(), rumpf.begin(), rumpf.end());
  m_body.clear();
  AddLines(m_body, nAnfang, m_formText.size() - 1);
}

// ---- the printer ----

bool CListPrinter::OpenPrinter() {
  if (m_bOpenAttempted || m_hPrinter != nullptr) return true;
  m_bOpenAttempted = true;
  m_hPrinter = GetDefaultPrinterDC(u"ListDrucker", nullptr);
  if (m_hPrinter != nullptr) return true;
  qv_ErrorLog(kQuelle, __LINE__, u"Alarmdrucker nicht gefunden oder kann nicht inititalisert werden.");
  return false;
}

bool CListPrinter::StartDocument(const LOGFONT* pFont) {
  if (m_hPrinter == nullptr) return false;
  if (pFont != nullptr) {
    LOGFONT skaliert = *pFont;
    HDC hBildschirm = GetDC(nullptr);
    c_FunktionCreatLogfontPrinter(&skaliert, hBildschirm, m_hPrinter);
    ReleaseDC(nullptr, hBildschirm);
    m_pFont = std::make_unique<CFont>();
    if (!m_pFont->CreateFontIndirect(&skaliert)) m_pFont.reset();
  }
  DOCINFO info{};
  info.cbSize = sizeof(info);
  info.lpszDocName = m_dwKind == kListAlarms ? u"Alarm" : u"Cel";
  if (::StartDoc(m_hPrinter, &info) >= 1) return true;
  qv_ErrorLog(kQuelle, __LINE__, u"Alarmdrucker kann nicht inititalisert werden (StartDoc).");
  return false;
}

void CListPrinter::EndDocument() {
  if (m_hPrinter != nullptr) ::EndDoc(m_hPrinter);
}

// ---- the pages ----

void CListPrinter::ComputePageLayout() {
  HGDIOBJ hAlt = m_pFont != nullptr ? SelectObject(m_hPrinter, *m_pFont) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(m_hPrinter, &tm);
  if (hAlt != nullptr) SelectObject(m_hPrinter, hAlt);
  m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
  LayOutPage(m_nLineHeight > 0 ? GetDeviceCaps(m_hPrinter, VERTRES) / m_nLineHeight - 2 : 0);
}

void CListPrinter::LayOutPage(int nLinesPerPage) {
  m_nLinesPerPage = nLinesPerPage;
  const int nKopf = static_cast<int>(m_header.size()) + 1;
  const int nFuss = static_cast<int>(m_footer.size()) + 1;
  const int nRaum = m_nLinesPerPage - nKopf - nFuss;
  const int nRumpf = static_cast<int>(m_body.size());
  m_nEntriesPerPage = nRumpf > 0 ? nRaum / nRumpf : 0;
  m_nAvailable = m_nEntriesPerPage * nRumpf + nKopf;
  m_nExtraLines = nRumpf > 0 ? nRaum % nRumpf : 0;
}

void CListPrinter::StartPage() {
  ::StartPage(m_hPrinter);
  if (m_pFont != nullptr) m_hOldFont = SelectObject(m_hPrinter, *m_pFont);
  ++m_nPage;
  // The first line of a page stays empty.
  ++m_nLine;
}

void CListPrinter::EndPage() {
  if (m_hOldFont != nullptr) {
    SelectObject(m_hPrinter, m_hOldFont);
    m_hOldFont = nullptr;
  }
  ::EndPage(m_hPrinter);
}

void CListPrinter::PrintLines(const std::vector<std::size_t>& lines, CEintrag* pEntry) {
  for (std::size_t nZeile : lines) {
    CString text;
    FormatLine(m_formText.data() + nZeile, text, pEntry);
    DrawLine(text);
    ++m_nLine;
  }
}

void CListPrinter::DrawLine(const CString& strText) {
  if (strText.IsEmpty()) return;
  ExtTextOut(m_hPrinter, kLinkerRand, m_nLineHeight * m_nLine, 0, nullptr, strText, static_cast<UINT>(strText.GetLength()),
             nullptr);
}

void CListPrinter::PrintList(const std::vector<CEintrag*>& entries, const LOGFONT* pFont) {
  if (entries.empty()) return;
  LoadListForm();
  if (!OpenPrinter() || !StartDocument(pFont)) {
    qv_ErrorLog(kQuelle, __LINE__, kNichtAnsprechbar);
    return;
  }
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
    if (m_nLine >= m_nAvailable) {
      m_nLine += m_nExtraLines;
      PrintLines(m_footer, nullptr);
      m_nLine = 0;
      EndPage();
    }
    // The application is ending: nothing more is printed.
    if (!c_qvtoolsMultitasking(0, 0)) return;
  }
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

// ---- CAmlPrintListener ----

BOOL CAmlPrintListener::OnListe(QV_CEintraege* pListe) {
  if (pListe == nullptr) return TRUE;
  std::vector<CEintrag*> entries;
  for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;)
    if (auto* pEntry = dynamic_cast<CEintrag*>(pListe->GetNext(pos))) entries.push_back(pEntry);
  CListPrinter printer(m_pProjekt, m_bAlarm ? CFormPrinter::kListAlarms : CFormPrinter::kListEvents);
  printer.PrintList(entries, CListPrinter::ListFont(m_pProjekt, m_wFont));
  return TRUE;
}
