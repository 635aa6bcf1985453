/*
 * Prints a one-off report: a text form is read, its placeholders are replaced by current variable
 * values, and the lines go to the default printer. Print keeps a fixed order: LoadForm sets the
 * form path and m_lines, LoadValueTexts derives a second file from that path, and ScanMarkers
 * finds header and footer in m_lines. PrintLines then walks the lines, with FormatLine expanding
 * them and DrawLine putting them on the page. The page number reaches FormatLine through
 * m_strPageText, which PrintLines refreshes at a page change.
 */
#include "vynor/Listen/MomentanDruck.h"

#include <algorithm>
#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Library.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/W.h"
#include "vynor/App/Printing.h"
#include "vynor/App/Schrift.h"
#include "vynor/Listen/FormPrinter.h"
#include "vynor/Listen/FormatInfo.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/PrintAbort.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr LPCWSTR kSource = u"MomentanDruck";
constexpr LPCWSTR kNotRead = u"0x11";
constexpr LPCWSTR kNoValueText = u"0x13";
// A field at least this much longer than its value is not padded.
constexpr int kMaxPadding = 30;
constexpr int kKeywordSpan = 6;
constexpr int kQuoteSpan = 232;
constexpr int kMaxLimitText = 100;
// The status text's buffer, terminator included.
constexpr int kStatusTextSize = 100;

// A '%' ends a property but not a keyword, because FormatLine takes a second '%' close behind the
// first as the sign of a marker line.
bool EndsProperty(TCHAR ch) {
  return ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'@' || ch == u' ' || ch == u'%';
}
bool EndsKeyword(TCHAR ch) { return ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'@' || ch == u' '; }

CString TimeText(bool bDate) {
  TCHAR szText[64] = {};
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  if (bDate) {
    c_TimeDatum(szText, now);
  } else {
    c_TimeZeit(szText, now);
  }
  return CString(szText) + u" ";
}

// The name of a field: a double quote at either end removed, each on its own.
CString FieldName(CString name) {
  if (!name.IsEmpty() && name[0] == u'"') name = name.Mid(1);
  if (!name.IsEmpty() && name[name.GetLength() - 1] == u'"') name = name.Left(name.GetLength() - 1);
  return name;
}

}  // namespace

CMomentanDruck::CMomentanDruck(CProjekt* pProjekt, CFormatInfo* pInfo) : m_projekt(pProjekt), m_pInfo(pInfo) {}

// Lines keep their '\n', and DrawLine relies on that when it removes the last character. Text
// behind the final '\n' is not stored, so a form without a line end leaves m_lines empty and Print
// aborts the job.
void CMomentanDruck::SetForm(const CString& text) {
  m_lines.clear();
  int nStart = 0;
  for (int nEnd = text.Find(u'\n'); nEnd >= 0; nEnd = text.Find(u'\n', nStart)) {
    m_lines.push_back(text.Mid(nStart, nEnd - nStart + 1));
    nStart = nEnd + 1;
  }
}

void CMomentanDruck::SetValueTexts(const CString& text) { m_strValueTexts = text; }

// Returns the text between the second and third double quote from the match onwards. With the
// entry "T1" "Tank1", a search for T1" starts inside the first pair, so that pair's closing quote
// counts as the first and Tank1 is returned. The third quote must lie within 232 characters of the
// match start; on failure found stays untouched.
BOOL CMomentanDruck::FindQuotedText(const CString& search, CString& found) const {
  const int nAt = m_strValueTexts.Find(search);
  if (nAt < 0 || search.IsEmpty()) return FALSE;
  const int nLast = std::min(nAt + kQuoteSpan, m_strValueTexts.GetLength());
  int nQuotes = 0, nSecond = -1;
  for (int i = nAt; i < nLast; ++i) {
    if (m_strValueTexts[i] != u'"') continue;
    ++nQuotes;
    if (nQuotes == 2) nSecond = i;
    if (nQuotes == 3) {
      found = m_strValueTexts.Mid(nSecond + 1, i - nSecond - 1);
      return TRUE;
    }
  }
  return FALSE;
}

CVariableRT* CMomentanDruck::FindVariable(const CString& name) const {
  CProjekt* pProjekt = m_projekt.GetProjekt();
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (pVerw == nullptr || name.IsEmpty()) return nullptr;
  if (auto* pVariable = dynamic_cast<CVariableRT*>(pVerw->FindVariable(name, nullptr, TRUE))) return pVariable;
  // An alternative name of the value-text file names the variable.
  CString alias;
  if (!FindQuotedText(name + u"\"", alias)) return nullptr;
  return dynamic_cast<CVariableRT*>(pVerw->FindVariable(alias, nullptr, TRUE));
}

// Both outputs are optional, and neither is written when the read fails. A string is taken as it
// is, while a number passes through RawToValue and then the variable's own format.
BOOL CMomentanDruck::ReadValue(CVariableRT* pVariable, CString* pText, W* pValue) {
  W value(pVariable->GetDataType());
  if (!ReadVariableValue(value, *pVariable)) return FALSE;
  if (pText != nullptr) {
    if (pVariable->IsStringValue()) {
      value.GetValue(*pText);
    } else {
      pVariable->FormatValue(*pText, pVariable->RawToValue(value.COleVariantToDouble(0)));
    }
  }
  if (pValue != nullptr) *pValue = value;
  return TRUE;
}

CString CMomentanDruck::StatusText(ULONGLONG ullStatus) const {
  TCHAR szText[kStatusTextSize] = {};
  StatusBitsToText(m_projekt, ullStatus, kStatusTextSize, szText);
  return szText;
}

// A property is given as its word, in upper or lower case, or as its digit, so "wert" and "2" are
// the same. bKnown turns false only when none matches; a failed read leaves it true.
CString CMomentanDruck::FieldValue(CVariableRT* pVariable, const CString& name, const CString& property, bool& bKnown) {
  CProjekt* pProjekt = m_projekt.GetProjekt();
  const auto is = [&](LPCWSTR pszLong, LPCWSTR pszShort) {
    return QV_CompareNoCase(property, pszLong) == 0 || property == pszShort;
  };
  bKnown = true;
  CString text;
  if (is(u"name", u"1")) return pVariable->GetName();
  if (is(u"wert", u"2")) return ReadValue(pVariable, &text, nullptr) ? text : CString(kNotRead);
  if (is(u"einheit", u"3")) return pProjekt != nullptr ? pProjekt->Translate(pVariable->GetUnitText()) : pVariable->GetUnitText();
  if (is(u"define", u"4")) {
    CString found;
    if (!ReadValue(pVariable, &text, nullptr)) return kNoValueText;
    const int nDot = text.Find(u'.');
    // The value text is cut at its first dot: for field T1 with the value "2.00" the lookup is for
    // T1.2. The name is the one written in the form, so an entry is found under it even when the
    // variable came from an alias.
    const CString key = nDot >= 0 ? text.Left(nDot) : text;
    return FindQuotedText(name + u"." + key, found) ? found : CString(kNoValueText);
  }
  if (is(u"text", u"5")) {
    W value;
    auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
    if (pProjektRT == nullptr || !ReadValue(pVariable, nullptr, &value)) return CString();
    BOOL bNotFound = TRUE;
    pProjektRT->GetVarStateLook(0, pVariable, nullptr, &bNotFound, nullptr, &text);
    return bNotFound ? CString() : pProjektRT->Translate(text).Left(kMaxLimitText);
  }
  if (is(u"status", u"6")) {
    W value;
    return ReadValue(pVariable, nullptr, &value) ? StatusText(value.GetStatus()) : CString(kNotRead);
  }
  if (is(u"TAGNR", u"7")) return pProjekt != nullptr ? pProjekt->Translate(pVariable->GetTagname()) : pVariable->GetTagname();
  bKnown = false;
  return CString();
}

// Expands one form line. FALSE means a marker line, which the caller must neither draw nor count;
// output may then hold the part expanded so far.
BOOL CMomentanDruck::FormatLine(const CString& input, CString& output) {
  output.Empty();
  const int nLength = input.GetLength();
  for (int i = 0; i < nLength; ++i) {
    const TCHAR ch = input[i];
    if (ch == u'\t') {
      output += u"        ";
    } else if (ch == u'\r') {
      output += u' ';
    } else if (ch == u'%') {
      // Six characters behind the '%' are examined, enough for a four-letter keyword and its end
      // mark. The loop goes on after the end mark, since a '%' later in that span still makes the
      // line a marker.
      const int nLast = std::min(i + kKeywordSpan, nLength - 1);
      int nEnd = -1;
      for (int k = i + 1; k <= nLast; ++k) {
        if (input[k] == u'%') return FALSE;  // a marker line
        if (nEnd < 0 && EndsKeyword(input[k])) nEnd = k;
      }
      if (nEnd < 0) continue;  // the '%' alone is dropped
      const CString keyword = input.Mid(i + 1, nEnd - i - 1);
      if (QV_CompareNoCase(keyword, u"date") == 0) {
        output += TimeText(true);
      } else if (QV_CompareNoCase(keyword, u"time") == 0) {
        output += TimeText(false);
      } else if (QV_CompareNoCase(keyword, u"page") == 0) {
        output += m_strPageText;
      }
      // Stepping back one lets the loop handle the end mark itself, so a tab or '@' behind a
      // keyword keeps its effect.
      i = nEnd - 1;
    } else if (ch == u'@') {
      // The name runs to the first '.' outside double quotes, the property to its end mark.
      int nDot = -1;
      bool bQuoted = false;
      // Quotes let a name contain dots: @"A.B".wert is split into A.B and wert.
      for (int k = i + 1; k < nLength && nDot < 0; ++k) {
        if (input[k] == u'"') bQuoted = !bQuoted;
        if (input[k] == u'.' && !bQuoted) nDot = k;
        if (!bQuoted && input[k] == u'\n') break;
      }
      int nEnd = (nDot >= 0 ? nDot : i) + 1;
      while (nEnd < nLength && !EndsProperty(input[nEnd])) ++nEnd;
      const bool bFollowedByAt = nEnd < nLength && input[nEnd] == u'@';
      const CString name = nDot >= 0 ? FieldName(input.Mid(i + 1, nDot - i - 1)) : CString();
      CVariableRT* pVariable = name.IsEmpty() ? nullptr : FindVariable(name);
      if (pVariable != nullptr) {
        bool bKnown = true;
        const CString value = FieldValue(pVariable, name, input.Mid(nDot + 1, nEnd - nDot - 1), bKnown);
        output += value;
        // The value is padded to the width its field has in the form, '@' included, so that later
        // columns stay aligned. @T1.wert takes 8 characters, so the value 12.5 is followed by 4
        // spaces. A longer value shifts the rest to the right.
        const int nPadding = (nEnd - i) - value.GetLength();
        if (bFollowedByAt) {
          output += u' ';
        } else if (nPadding > 0 && nPadding < kMaxPadding) {
          output += CString(u' ', nPadding);
        }
      } else if (bFollowedByAt) {
        output += u' ';
      }
      i = nEnd - 1;
    } else {
      output += ch;
    }
  }
  return TRUE;
}

BOOL CMomentanDruck::LoadForm() {
  CProjekt* pProjekt = m_projekt.GetProjekt();
  const CString& name = m_pInfo->m_strFormatFile;
  const int nSlash = name.ReverseFind(u'\\');
  // Only the file name with its leading backslash is kept; a folder stored in the format is
  // replaced by the lists folder.
  const CString file = nSlash >= 0 ? name.Mid(nSlash) : name;
  if (pProjekt == nullptr || file.IsEmpty()) return FALSE;
  pProjekt->MakeFilePath(m_strFormPath, u"\\vynor\\custom\\lists", file);
  if (m_strFormPath.IsEmpty()) return FALSE;
  CFile form;
  if (!form.Open(m_strFormPath, CFile::modeRead | CFile::shareDenyNone)) {
    qv_ErrorLog(kSource, __LINE__, u"Datei kann nicht geöffnet werden");
    return FALSE;
  }
  const ULONGLONG ullLength = form.GetLength();
  if (ullLength == 0 || ullLength > 0x1000000) return FALSE;
  std::string bytes(static_cast<std::size_t>(ullLength), '\0');
  form.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  form.Close();
  std::vector<TCHAR> wide(bytes.size() + 1, 0);
  c_funktionA2T(wide.data(), bytes.c_str());
  SetForm(CString(wide.data()));
  return TRUE;
}

// Needs m_strFormPath from LoadForm. The file is optional: if it cannot be opened the texts stay
// empty, and aliases and "define" texts are not found.
void CMomentanDruck::LoadValueTexts() {
  m_strValueTexts.Empty();
  CString path = m_strFormPath;
  const int nDot = path.Find(u'.');
  if (nDot >= 0) {
    if (path.GetLength() - nDot - 1 < 3) return;
    path = path.Left(nDot + 1) + u"qrf" + path.Mid(nDot + 4);
  }
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return;
  const ULONGLONG ullLength = std::min<ULONGLONG>(file.GetLength(), 0x1000000);
  // The content is taken as 16-bit characters. An odd last byte is dropped, and the extra zero
  // element ends the string.
  std::vector<TCHAR> text(static_cast<std::size_t>(ullLength / 2) + 1, 0);
  file.Read(text.data(), static_cast<UINT>(ullLength / 2 * 2));
  m_strValueTexts = CString(text.data());
}

void CMomentanDruck::ScanMarkers() {
  m_header = Region();
  m_footer = Region();
  int nMarker = 0;
  for (int nLine = 0; nLine < static_cast<int>(m_lines.size()); ++nLine) {
    for (int nAt = m_lines[nLine].Find(u"%%"); nAt >= 0; nAt = m_lines[nLine].Find(u"%%", nAt + 2)) {
      ++nMarker;
      const int nNext = nLine + 1;
      if (nMarker == 1) m_header.nStart = nNext;
      if (nMarker == 2) m_header.nEnd = nNext;
      if (nMarker == 5) m_footer.nStart = nNext;
      if (nMarker == 6) m_footer.nEnd = nNext;
    }
  }
}

void CMomentanDruck::DrawLine(HDC hDC, int y, int nLineHeight, const CString& line) {
  // The lower bound of 0 covers the empty lines that PrintLines draws once the body is used up.
  const CString shown = line.Left(std::max(line.GetLength() - 1, 0));
  ::TextOut(hDC, 0, y * nLineHeight, shown, shown.GetLength());
}

// nPos walks the form, i counts passes and y is the row on the page, from 1 to L. Header and
// footer are printed by jumping nPos into their region and back to nSaved. That one variable
// serves both, so the footer must be left before a page break enters the header. FALSE means
// cancelled midway, and the caller then has to abort the document.
BOOL CMomentanDruck::PrintLines(HDC hDC, int nLineHeight, int L) {
  const int N = static_cast<int>(m_lines.size());
  const int nEndOfLines = N;
  int y = 1, nPage = 1, nPos = 0, nSaved = 0;
  bool bInHeader = false, bInFooter = false, bEnds = false, bContent = false;
  const auto pageText = [&] { m_strPageText.Format(u"%d", nPage); };
  pageText();
  for (int i = 0; i < N; ++i) {
    bContent = true;
    if (!AbortPump()) return FALSE;
    CString input, output;
    if (nPos < N) input = m_lines[static_cast<std::size_t>(nPos++)];
    // The marker line before the footer has just been read, so the body is over; later passes find
    // no line and draw empty rows.
    if (m_footer.IsDefined() && nPos == m_footer.nStart) nPos = nEndOfLines;
    if (bInHeader && nPos == m_header.nEnd) {
      nPos = nSaved;
      bInHeader = false;
    }
    // Repeated header lines do not count as passes; otherwise they would use up passes the body
    // needs.
    if (bInHeader) --i;
    if (FormatLine(input, output)) {
      DrawLine(hDC, y, nLineHeight, output);
    } else {
      --y;
      --i;
    }
    if (m_footer.IsDefined() && i + 1 == N) {
      nSaved = nPos, nPos = m_footer.nStart, bInFooter = true;
      // Six more passes are granted for the closing footer, and y moves down to at least L - 5 so
      // that it starts near the foot of the page. bEnds makes the next page overflow end the loop.
      i -= 6;
      bEnds = true;
      y = std::max(y, L - 5);
    }
    // With L = 60 this first holds once row 55 is drawn, so the footer starts at row 56.
    if (y > L - 6 && !bInFooter && m_footer.IsDefined()) nSaved = nPos, nPos = m_footer.nStart, bInFooter = true;
    if (bInFooter && nPos == m_footer.nEnd) {
      nPos = nSaved;
      bInFooter = false;
      // Lifting y beyond L forces the page change below even when the footer leaves rows unused.
      if (y <= L) y = L + 5;
    }
    ++y;
    if (y > L) {
      if (bEnds) break;
      y = 1;
      const bool bEnded = ::EndPage(hDC) > 0;
      ++nPage;
      ::StartPage(hDC);
      pageText();
      bContent = false;
      if (m_header.IsDefined()) nSaved = nPos, nPos = m_header.nStart, bInHeader = true;
      if (!bEnded) break;
    }
  }
  if (!AbortPump()) {
    ::AbortDoc(hDC);
    return TRUE;
  }
  if (bContent) ::EndPage(hDC);
  ::EndDoc(hDC);
  return TRUE;
}

BOOL CMomentanDruck::Print() {
  if (m_pInfo == nullptr) return FALSE;
  CProjekt* pProjekt = m_projekt.GetProjekt();
  if (IsPrintJobLimitReached(pProjekt)) {
    qv_ErrorLog(kSource, __LINE__, u"die Anzahl der möglichen Druckjobs ist überschritten");
    return FALSE;
  }
  if (!LoadForm()) return FALSE;
  LoadValueTexts();
  ScanMarkers();
  VYN_PRINTRUN run;
  InitPrintRun(run);
  const HDC hDC = GetDefaultPrinterDC(u"WERTE", &run);
  if (hDC == nullptr) return FALSE;
  // Declared outside the block because the font stays selected in the printer DC and must exist
  // until that DC is deleted.
  std::unique_ptr<CFont> pFont;
  CSchriften* pFonts = pProjekt->GetSchriften();
  if (const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(static_cast<WORD>(m_pInfo->m_dwFont)) : nullptr) {
    LOGFONT log{};
    ::GetObject(hFont, sizeof(LOGFONT), &log);
    const HDC hScreen = ::GetDC(nullptr);
    // The size is in screen pixels and is scaled by the ratio of resolutions: a height of -13 at
    // 96 dpi becomes -81 at 600 dpi.
    log.lfHeight = static_cast<LONG>(static_cast<double>(log.lfHeight) * ::GetDeviceCaps(hDC, LOGPIXELSY) /
                                     ::GetDeviceCaps(hScreen, LOGPIXELSY));
    log.lfWidth = static_cast<LONG>(static_cast<double>(log.lfWidth) * ::GetDeviceCaps(hDC, LOGPIXELSX) /
                                    ::GetDeviceCaps(hScreen, LOGPIXELSX));
    ::ReleaseDC(nullptr, hScreen);
    pFont = std::make_unique<CFont>();
    if (!pFont->CreateFontIndirect(&log)) {
      ::DeleteDC(hDC);
      return FALSE;
    }
    ::SelectObject(hDC, pFont->GetSafeHandle());
  }
  TEXTMETRIC metrics{};
  ::GetTextMetrics(hDC, &metrics);
  const int nLineHeight = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
  // One row fewer than fits, because rows are drawn from y = 1 and the top one stays free. With
  // VERTRES 6600 and a line height of 100, L is 65 and row 65 ends exactly at 6600.
  const int L = ::GetDeviceCaps(hDC, VERTRES) / nLineHeight - 1;
  if (m_pInfo->m_bIsCancel) {
    if (!OpenAbortDialog(nullptr, c_FunktionLangInst())) {
      ::DeleteDC(hDC);
      return FALSE;
    }
    ::ShowWindow(GetAbortDialog(), SW_SHOW);
  }
  DOCINFO info{};
  info.cbSize = sizeof(info);
  info.lpszDocName = u"Liste";
  BOOL bPrinted = FALSE;
  if (!AbortPump() || ::StartDoc(hDC, &info) <= 0) {
    qv_ErrorLog(kSource, __LINE__, u"Wertedrucker kann nicht inititalisert werden (StartDoc).");
  } else if (m_lines.empty()) {
    ::AbortDoc(hDC);
  } else {
    ::StartPage(hDC);
    bPrinted = PrintLines(hDC, nLineHeight, L);
    // A report cancelled while it prints is not ended.
    if (!bPrinted) ::AbortDoc(hDC);
  }
  CloseAbortDialog();
  ::DeleteDC(hDC);
  EndPrintRun(run);
  return bPrinted;
}
