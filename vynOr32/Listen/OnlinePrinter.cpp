/*
 * Prints alarm or event entries one by one, writing straight to a port and building pages by
 * counting lines. The first output calls InitForm, which loads the form and has SplitForm cut it
 * into header, body and footer. PrintEntry then begins a page when needed, writes the body for the
 * entry and closes the page once it is full. The methods share m_nLine, where 0 means that no page
 * is open. If the form cannot be loaded, entries are printed as plain lines without pages.
 */
#include "vynor/Listen/OnlinePrinter.h"

#include <atomic>
#include <string>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kSysVarOnlinePrinting = 51;
constexpr UINT IDS_ONLINE_STOP = 2033;
constexpr UINT IDS_ONLINE_CONTINUE = 2034;
constexpr int kTimeTextChars = 64;

// One write of any online printer at a time: a second one, from the question's message loop,
// is dropped.
std::atomic<bool> s_bWriting{false};

// Line ends in a section: taken as 1 below 2, an empty section 0.
int CountLines(LPCTSTR pszSection) {
  if (pszSection == nullptr || *pszSection == 0) return 0;
  int n = 0;
  for (LPCTSTR p = pszSection; p[0] != 0; ++p)
    if (p[0] == u'\r' && p[1] == u'\n') ++n;
  return n < 2 ? 1 : n;
}

// The project's online printer: made for the kind the project prints online; at the end its
// last page is finished before it goes.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  COnlinePrinterEntry& printer = modules.onlinePrinter;
  printer.pfnCreate = [](CProjektRT& projekt) {
    return new COnlinePrinter(&projekt, projekt.IsOnlinePrintAlarms() ? CFormPrinter::kOnlineAlarms
                                                                      : CFormPrinter::kOnlineEvents);
  };
  printer.pfnDelete = [](COnlinePrinter* pPrinter) {
    pPrinter->FinishPage(true);
    delete pPrinter;
  };
});

}  // namespace

COnlinePrinter::COnlinePrinter(CProjekt* pProjekt, DWORD dwKind) : CFormPrinter(pProjekt, dwKind) {
  if (pProjekt == nullptr) return;
  SetTimeType(static_cast<DWORD>(pProjekt->GetProfileInt(dwKind == kOnlineAlarms ? u"ALARM" : u"BTB", u"ZEIT_TYP", 6, FALSE)));
  m_bOnline = pProjekt->GetProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", 1, FALSE) != 0;
}

void COnlinePrinter::InitForm() {
  m_bFormInitialised = true;
  const bool bLoaded = LoadForm();
  if (bLoaded) SplitForm();
  m_nLinesPerPage = GetProjekt() != nullptr ? GetProjekt()->GetProfileInt(u"FRM_PRNT", u"LINES", 0, FALSE) : 0;
  // A printer port knows no page height: with LINES 0 every entry makes its own page.
  if (m_nLinesPerPage == 0) OpenPort();
  m_nLine = 0;
  m_nAvailable = m_nLinesPerPage - m_nFooterLines;
  if (!bLoaded) m_bPlainLines = true;
}

// The section pointers point into the form text itself, where a cut writes a zero over the "%%".
// That buffer must not be resized or reloaded while they are in use. Without a mark the whole text
// is the header.
void COnlinePrinter::SplitForm() {
  std::vector<TCHAR>& text = GetFormText();
  if (text.empty()) return;
  TCHAR* pText = text.data();
  m_pszHeader = pText;
  auto cutAtMark = [](TCHAR* pFrom) -> TCHAR* {
    const std::u16string_view view(pFrom);
    const std::size_t nMark = view.find(u"%%");
    if (nMark == std::u16string_view::npos) return nullptr;
    TCHAR* pMark = pFrom + nMark;
    const std::size_t nLineEnd = view.find(u"\r\n", nMark);
    *pMark = 0;
    // Without a line end behind the mark, the result points at the zero just written, so the next
    // section is empty.
    return nLineEnd == std::u16string_view::npos ? pMark + std::char_traits<TCHAR>::length(pMark) : pFrom + nLineEnd + 2;
  };
  TCHAR* pBody = cutAtMark(pText);
  if (pBody != nullptr) {
    m_pszBody = pBody;
    TCHAR* pFooter = cutAtMark(pBody);
    if (pFooter != nullptr) m_pszFooter = pFooter;
  }
  // The extra line is the break that BeginPage writes ahead of the header; for the footer it is
  // the one FinishPage appends. It also makes m_nLine non-zero as soon as a page begins.
  m_nHeaderLines = CountLines(m_pszHeader) + 1;
  m_nBodyLines = CountLines(m_pszBody);
  m_nFooterLines = m_pszFooter != nullptr ? CountLines(m_pszFooter) + 1 : 0;
}

bool COnlinePrinter::TooManyPrintJobs() const { return IsPrintJobLimitReached(GetProjekt()); }

bool COnlinePrinter::StartOutput() {
  if (OpenPort() && GetPort() != INVALID_HANDLE_VALUE) return true;
  qv_ErrorLog(u"OnlinePrinter", __LINE__,
              u"der Drucker für den Ausdruck eines offenen oder geschlossenen Protokolls kann nicht angesprochen werden");
  return false;
}

void COnlinePrinter::BeginPage(CEintrag* pEntry) {
  SetPageNumber(GetPageNumber() + 1);
  WriteLine(u"\r\n");
  CString strHeader;
  FormatLine(m_pszHeader, strHeader, pEntry);
  WriteLine(strHeader);
  m_nLine += m_nHeaderLines;
}

// TRUE also covers entries left out on purpose, with online printing off or in state 3 when
// acknowledgements are not shown.
bool COnlinePrinter::PrintEntry(CEintrag* pEntry) {
  if (!m_bFormInitialised) InitForm();
  if (pEntry == nullptr) return false;
  if (!m_bOnline) return true;
  if (TooManyPrintJobs()) return false;
  if (m_bPlainLines) return PrintPlainEntry(*pEntry);
  if (!ShowsAcknowledgements() && pEntry->GetZustand() == 3) return true;
  if (!StartOutput()) return false;
  // With 57 lines available and m_nLine at 55, a body of 2 lines still fits and the full page is
  // closed below; a body of 3 goes to a new page.
  if (m_nLine + m_nBodyLines > m_nAvailable) FinishPage(false);
  if (m_nLine == 0) BeginPage(pEntry);
  CString strBody;
  FormatLine(m_pszBody, strBody, pEntry);
  WriteLine(strBody);
  m_nLine += m_nBodyLines;
  if (m_nLine == m_nAvailable) FinishPage(false);
  return true;
}

int COnlinePrinter::FinishPage(bool) {
  if (m_nLine == 0) return 1;
  CString strText;
  for (int i = m_nLinesPerPage - m_nLine - m_nFooterLines; i > 0; --i) strText += u"\r\n";
  CString strFooter;
  FormatLine(m_pszFooter, strFooter, nullptr);
  WriteLine(strText + strFooter + u"\r\n");
  m_nLine = 0;
  return 1;
}

// m_bOnline is not consulted, so the line can be printed whichever way the switch stands.
void COnlinePrinter::PrintSwitchLine(bool bOn) {
  if (TooManyPrintJobs()) return;
  if (!m_bFormInitialised) InitForm();
  if (!StartOutput()) return;
  if (m_nLine == 0) BeginPage(nullptr);
  TCHAR szNow[kTimeTextChars] = {};
  c_TimeDatumZeit(szNow, CTime::GetCurrentTime().GetTime());
  CString strText;
  strText.LoadString(bOn ? IDS_ONLINE_CONTINUE : IDS_ONLINE_STOP);
  WriteLine(CString(szNow) + u": " + strText + u"\r\n");
  m_nLine += 1;
  if (m_nLine == m_nAvailable) FinishPage(false);
}

bool COnlinePrinter::PrintPlainEntry(CEintrag& entry) {
  if (!StartOutput()) return false;
  CString strLine;
  CVariableRT* pVariable = entry.GetVariable();
  if (pVariable != nullptr) strLine = pVariable->GetTagname();
  CString strTime;
  FormatTime(strTime, entry.GetZeitSek(), entry.GetZeitMs());
  strLine += u"\t>> " + strTime;
  if (auto* pAlarm = dynamic_cast<CAlarm*>(&entry); pAlarm != nullptr && m_dwKind == kOnlineAlarms) {
    FormatTime(strTime, pAlarm->m_tGeht, pAlarm->m_wMsGeht);
    strLine += u"\t<< " + strTime;
    FormatTime(strTime, pAlarm->m_tQuit, 2000);
    strLine += u"\t-- " + strTime;
  }
  strLine += u"\t\n\t";
  if (pVariable != nullptr) {
    CString strLimit;
    entry.GetText(strLimit, nullptr, FALSE, TRUE);
    strLine += strLimit.Left(80);
  }
  strLine += u"\n";
  if (!WriteBytes(strLine)) AskAfterFailure();
  return true;
}

// Success compares byte counts after the conversion, since one character may take several bytes. A
// partial write counts as a failure.
bool COnlinePrinter::WriteBytes(const CString& strText) {
  const CStringA bytes(strText);
  DWORD dwWritten = 0;
  return WriteFile(GetPort(), bytes.GetString(), static_cast<DWORD>(bytes.GetLength()), &dwWritten, nullptr) &&
         dwWritten == static_cast<DWORD>(bytes.GetLength());
}

// Yes turns online printing off and sets the system variable to 0; any other answer keeps it on
// and sets 1.
void COnlinePrinter::AskAfterFailure() {
  const int nAnswer = QV_MessageBox(GetProjekt(), u"Printing Error!\r\nDeactivate Online Printing?", MB_YESNO | MB_ICONEXCLAMATION);
  SetOnline(nAnswer != IDYES);
  if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt())) pProjekt->SystemWertSetzen(kSysVarOnlinePrinting, nAnswer == IDYES ? 0 : 1);
}

int COnlinePrinter::WriteLine(const CString& strText) {
  if (GetPort() == INVALID_HANDLE_VALUE || strText.IsEmpty()) return 0;
  // exchange tests and sets the flag in one step. Every exit below this line must clear it, or
  // later calls of WriteLine would write nothing.
  if (s_bWriting.exchange(true)) return 0;
  if (TooManyPrintJobs()) {
    s_bWriting = false;
    return 0;
  }
  if (!WriteBytes(strText)) AskAfterFailure();
  s_bWriting = false;
  return 1;
}
