#include "vynor/Archiv/ArvPrinter.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/App/Vynor.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr char16_t kQuelle[] = u"ArvPrinter";
constexpr char16_t kNichtAnsprechbar[] =
    u"der Drucker für den Ausdruck eines offenen oder geschlossenen Protokolls kann nicht angesprochen werden";
constexpr ULONGLONG kMaxFormBytes = 0xFFFFFF;
constexpr int kStatusChars = 9;
constexpr int kTimeChars = 64;
constexpr int kLimitChars = 100;

struct KeywordName {
  const char16_t* pszName;
  int nKeyword;
};

constexpr KeywordName kKeywords[] = {
    {u"KANALNAME", CArvPrinter::kKanalName},     {u"ANWENDUNG", CArvPrinter::kAnwendung},
    {u"SEITE", CArvPrinter::kSeite},             {u"AMELDUNG", CArvPrinter::kAMeldung},
    {u"HEADDATZEIT", CArvPrinter::kHeadDatZeit}, {u"HEADDATUM", CArvPrinter::kHeadDatum},
    {u"HEADZEIT", CArvPrinter::kHeadZeit},       {u"DATZEIT", CArvPrinter::kDatZeit},
    {u"WERT", CArvPrinter::kWert},               {u"EINHEIT", CArvPrinter::kEinheit},
    {u"STATUS", CArvPrinter::kStatus},           {u"ARCHIVNAME", CArvPrinter::kArchivName},
};

CString TimeText(int (*pfnText)(TCHAR*, LONGLONG), LONGLONG moment) {
  TCHAR szText[kTimeChars] = {};
  pfnText(szText, moment);
  return szText;
}

CVariableRT* ValueVariable(const CWertDat* pValue) {
  CKnlDat* pKanal = pValue != nullptr ? pValue->GetKanal() : nullptr;
  return pKanal != nullptr ? dynamic_cast<CVariableRT*>(pKanal->GetVariable()) : nullptr;
}

// "@" and the keyword's number, then blanks: a field as wide as the blanks and the two.
void AppendCodedField(std::vector<TCHAR>& line, int nKeyword, int nBlanks) {
  line.push_back(u'@');
  line.push_back(static_cast<TCHAR>(nKeyword));
  line.insert(line.end(), static_cast<std::size_t>(nBlanks), u' ');
}

}  // namespace

BOOL IsListedStatusBit(int nBit) {
  return !(nBit == 21 || nBit == 22 || nBit == 26 || nBit == 28 || nBit == 30 || nBit == 31 ||
           (nBit >= 32 && nBit <= 37) || nBit == 40 || nBit == 41);
}

CArvPrinter::CArvPrinter(CProjekt* pProjekt) : CFormPrinter(pProjekt, kArchive) {
  m_bMilliseconds = CVynor::GetIniInt(u"ARCHEDIT", u"MILLISEC", 0) != 0;
}

CArvPrinter::~CArvPrinter() = default;

int CArvPrinter::LookupKeyword(const CString& strKeyword) const {
  for (const KeywordName& name : kKeywords)
    if (strKeyword.CompareNoCase(name.pszName) == 0) return name.nKeyword;
  return 0;
}

bool CArvPrinter::LoadArvForm() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CString strPath;
  const bool bFound = pProjekt != nullptr && pProjekt->FindCustomFile(u"ARV_G.FRM", u"\\vynor\\custom\\lists", &strPath);
  m_bFormMissing = !ReadFormFile(strPath, bFound, kMaxFormBytes);
  if (m_bFormMissing) m_formText.clear();
  SplitFormIntoLines();
  return !m_bFormMissing;
}

void CArvPrinter::BuildDefaultBody() {
  std::vector<TCHAR> line;
  AppendCodedField(line, kDatZeit, 17);
  AppendCodedField(line, kKanalName, 31);
  AppendCodedField(line, kWert, 12);
  AppendCodedField(line, kEinheit, 12);
  AppendCodedField(line, kAMeldung, 27);
  AppendCodedField(line, kStatus, 0);
  line.push_back(u'\r');
  line.push_back(u'\n');
  line.push_back(0);
  SetParsedBody(line);
}

CString CArvPrinter::StatusTexts(CProjekt* pProjekt, ULONGLONG nStatus, int nChars) {
  CString strText;
  if (pProjekt == nullptr) return strText;
  std::vector<TCHAR> shortText(static_cast<std::size_t>(nChars) + 1);
  for (int nBit = 0; nBit < 64; ++nBit) {
    if ((nStatus & (1ULL << nBit)) == 0 || !IsListedStatusBit(nBit)) continue;
    shortText[0] = 0;
    if (pProjekt->GetStatusBitText(shortText.data(), nChars + 1, nBit, FALSE) < 0) shortText[0] = 0;
    strText += shortText.data();
    strText += u' ';
  }
  return strText;
}

CString CArvPrinter::LimitText(CVariableRT* pVariable, const CArchivRecord& record, CProjekt* pProjekt) {
  if (pVariable == nullptr || pVariable->IsStringValue() || record.IsText() || pVariable->GetMatrixState() == nullptr)
    return CString();
  W value(pVariable->GetStoredValue());
  value.SetStatus(record.GetStatus());
  value.SetWert(pVariable->ValueToRaw(record.GetValue()));
  const CString strText = pVariable->GetMatrixState()->QueryStateText(value, kLimitChars);
  return pProjekt != nullptr && !strText.IsEmpty() ? pProjekt->Translate(strText) : strText;
}

CString CArvPrinter::FieldText(int nKeyword, const CWertDat* pValue) const {
  CProjekt* pProjekt = GetProjekt();
  CVariableRT* pVariable = ValueVariable(pValue);
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  CString strText;
  switch (nKeyword) {
    case kKanalName:
      if (pVariable != nullptr) strText = pVariable->GetName();
      break;
    case kAnwendung:
      if (pProjekt != nullptr) strText = pProjekt->GetName();
      break;
    case kSeite: strText.Format(u"%u", static_cast<UINT>(m_nPage)); break;
    case kHeadDatZeit: strText = TimeText(c_TimeDatumZeit, now); break;
    case kHeadDatum: strText = TimeText(c_TimeDatum, now); break;
    case kHeadZeit: strText = TimeText(c_TimeZeit, now); break;
    case kDatZeit:
      if (pValue != nullptr) strText = TimeText(c_TimeDatumZeit, pValue->GetTime());
      break;
    case kWert:
      if (pVariable == nullptr) break;
      if (pValue->IsText()) {
        strText = pValue->GetText();
      } else {
        const int nDecimals = pVariable->GetDecimals();
        std::vector<TCHAR> text(QV_FlotostrChars(nDecimals));
        FunktionFlotostr(pVariable->ToSecondaryUnit(pValue->GetValue()), text.data(), nDecimals);
        strText = text.data();
      }
      break;
    case kEinheit:
      if (pVariable != nullptr) {
        CProjekt* pOwner = pValue->GetProjekt() != nullptr ? pValue->GetProjekt() : pProjekt;
        strText = pOwner != nullptr ? pOwner->Translate(pVariable->GetUnitText()) : pVariable->GetUnitText();
      }
      break;
    case kStatus:
      if (pValue != nullptr) strText = StatusTexts(pProjekt, pValue->GetStatus(), kStatusChars);
      break;
    case kArchivName:
      if (pValue != nullptr && pValue->GetKanal() != nullptr && pValue->GetKanal()->GetArchDat() != nullptr)
        strText = pValue->GetKanal()->GetArchDat()->GetName();
      break;
    case kAMeldung:
      if (pValue != nullptr) strText = LimitText(pVariable, *pValue, pValue->GetProjekt() != nullptr ? pValue->GetProjekt() : pProjekt);
      break;
    default:
      break;
  }
  return strText;
}

void CArvPrinter::FormatArvLine(LPCTSTR pszForm, CString& strOut, const CWertDat* pValue) const {
  strOut.Empty();
  if (pszForm == nullptr) return;
  // The line's end counts for the width of a field that reaches it, as in the form file; it is
  // not printed.
  CString strLine(pszForm);
  const int nEnd = strLine.GetLength();
  strLine += u'\r';
  for (int i = 0; i < nEnd;) {
    LPCTSTR p = strLine.GetString() + i;
    if (*p != u'@') {
      strOut += *p;
      ++i;
      continue;
    }
    i += AppendField(p, strOut, p[1] != u'\r' ? FieldText(p[1], pValue) : CString());
  }
}

void CArvPrinter::PrintLines(const std::vector<std::size_t>& lines, const CWertDat* pValue) {
  for (std::size_t nZeile : lines) {
    CString text;
    FormatArvLine(m_formText.data() + nZeile, text, pValue);
    DrawLine(text);
    ++m_nLine;
  }
}

void CArvPrinter::Print(const std::vector<CWertDat*>& values, const LOGFONT* pFont) {
  if (values.empty()) return;
  LoadArvForm();
  if (m_body.empty()) BuildDefaultBody();
  if (!OpenPrinter(u"Listendrucker nicht gefunden oder kann nicht inititalisert werden.") ||
      !StartDocument(pFont, u"Archiv", u"Listendrucker kann nicht inititalisert werden (StartDoc).")) {
    qv_ErrorLog(kQuelle, __LINE__, kNichtAnsprechbar);
    return;
  }
  ComputePageLayout();
  for (const CWertDat* pValue : values) {
    if (pValue == nullptr) continue;
    if (m_nLine == 0) {
      StartPage();
      PrintLines(m_header, pValue);
    }
    PrintLines(m_body, pValue);
    if (m_nLine >= m_nAvailable) {
      m_nLine += m_nExtraLines;
      PrintLines(m_footer, pValue);
      m_nLine = 0;
      EndPage();
    }
    // The application is ending: the document is closed with what was printed.
    if (!c_qvtoolsMultitasking(0, 0)) break;
  }
  if (m_nLine != 0) {
    m_nLine = m_nLinesPerPage - (static_cast<int>(m_footer.size()) + 1);
    PrintLines(m_footer, nullptr);
    EndPage();
    m_nLine = 0;
  }
  EndDocument();
}
