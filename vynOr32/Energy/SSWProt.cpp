/*
 * Writes a text report of those project variables whose current value or status meets the
 * conditions in a reference file. Execute first reads the template, which yields the header and
 * the column layout, then turns each reference line into at most one report line and saves the
 * encoded text. The layout passes from ReadTemplate through ReadReference to WriteField, so the
 * template has to come first. Without a template fixed columns apply; without a reference file the
 * report still appears, with a notice in place of the lines.
 */
#include "vynor/Energy/SSWProt.h"

#include <algorithm>
#include <vector>

#include "../Projekt/ProjektPaths.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CSSWProt, CFktBase, 0)

CPropStatic CSSWProt::m_cStatic(u"CSSWProt");

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT kParamTextMissing = 2208;
constexpr UINT kTemplateLineChars = 200;
constexpr UINT kReferenceLineChars = 100;
// The report line, its line break and the end of the text share a buffer of 200 characters.
constexpr int kMaxLineLength = 198;
constexpr int kStateTextChars = 100;
constexpr LPCWSTR kNoReference = u"Keine gültige Referenz-Datei gefunden";
// ReadFieldLine stores the column of entry n at index n and ReportLine fetches it by its Field
// constant, so the order here has to match those constants.
constexpr LPCWSTR kPlaceholders[] = {u"@name", u"@tag", u"@wert", u"@einheit", u"@status"};

const CFktFactoryRows kRows({FKT_TYPE_SWITCHING_PROTOCOL},
                            [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CSSWProt(pProjekt); });

// Reads a text file line by line, each line (or piece of a longer one) without its line feed.
class LineReader {
 public:
  LineReader(const CString& strPath, UINT nMaxChars) : m_buffer(nMaxChars + 1) {
    m_bOpen = !strPath.IsEmpty() &&
              m_file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText, 0, nullptr);
  }
  bool IsOpen() const { return m_bOpen; }
  // FALSE at the end; bBreak tells whether the line ended with its line feed.
  bool Next(CString& line, bool& bBreak) {
    if (m_file.ReadString(m_buffer.data(), static_cast<UINT>(m_buffer.size())) == nullptr) return false;
    line = m_buffer.data();
    bBreak = !line.IsEmpty() && line[line.GetLength() - 1] == u'\n';
    if (bBreak) line.Delete(line.GetLength() - 1);
    if (!line.IsEmpty() && line[line.GetLength() - 1] == u'\r') line.Delete(line.GetLength() - 1);
    return true;
  }

 private:
  QV_CStdioFile m_file;
  std::vector<TCHAR> m_buffer;
  bool m_bOpen = false;
};

// Overwrites the placeholder, character by character, with the text; a text that reaches the
// end of the line ends the line there. TRUE when the line was ended.
bool FillPlaceholder(CString& line, LPCWSTR pszPlaceholder, const CString& strText) {
  const int nPos = line.Find(pszPlaceholder);
  if (nPos < 0) return false;
  // The text takes as many places as it has characters, however long the placeholder is, so what
  // follows keeps its column. In "Datum %date" (11 characters, placeholder at 6) a ten-character
  // text would reach 16, so the line is cut at 6 and the text appended.
  if (nPos + strText.GetLength() >= line.GetLength()) {
    line = line.Left(nPos) + strText;
    return true;
  }
  for (int i = 0; i < strText.GetLength(); ++i) line.SetAt(nPos + i, strText[i]);
  return false;
}

CString TimeText(int (*pfnFormat)(TCHAR*, LONGLONG), LONGLONG now, int nMaxChars) {
  TCHAR buffer[40] = {};
  pfnFormat(buffer, now);
  return CString(buffer).Left(nMaxChars);
}

// The header line with "%date" and "%time" filled in, with its line break.
CString HeaderLine(CString line, bool bBreak) {
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  bool bEnded = FillPlaceholder(line, u"%date", TimeText(c_TimeDatum, now, 20));
  // The call stands before the || so that the time is filled in even when the date has already
  // ended the line.
  bEnded = FillPlaceholder(line, u"%time", TimeText(c_TimeZeit, now, 16)) || bEnded;
  return bBreak || bEnded ? line + u"\n" : line;
}

// Up to five tokens separated by blanks or semicolons.
std::vector<CString> Tokens(const CString& strLine) {
  std::vector<CString> tokens;
  CString token;
  // The loop runs one step past the end and sees a blank there, which closes the last token.
  // Adjacent separators add no empty token, so no position can be left out: "P1;;0x4" gives P1 and
  // 0x4, and 0x4 is then the value condition.
  for (int i = 0; i <= strLine.GetLength() && tokens.size() < 5; ++i) {
    const char16_t c = i < strLine.GetLength() ? strLine[i] : u' ';
    if (c != u' ' && c != u';' && c != u'\t') {
      token += c;
    } else if (!token.IsEmpty()) {
      tokens.push_back(token);
      token.Empty();
    }
  }
  return tokens;
}

// A status mask: 0x for hexadecimal, a leading 0 for octal, else decimal.
DWORD Mask(const CString& strToken) { return static_cast<DWORD>(wcstoul(strToken.GetString(), nullptr, 0)); }

// The value condition: =c, !c, <c, >c, or a bare c meaning "not c".
bool PassesCondition(const CString& strToken, double x) {
  const char16_t prefix = strToken[0];
  const bool bPrefixed = prefix == u'=' || prefix == u'!' || prefix == u'<' || prefix == u'>';
  const double c = wcstod(strToken.GetString() + (bPrefixed ? 1 : 0), nullptr);
  // A bare number is treated like !: with "5" the value 4 passes and 5 does not.
  switch (bPrefixed ? prefix : u'!') {
    case u'=': return x == c;
    case u'<': return x < c;
    case u'>': return x > c;
    default: return x != c;
  }
}

// The value the report tests and shows: the stored one once it has a time stamp, else one
// read at once through the variable's connection.
W CurrentValue(CVariableRT& variable, double& x) {
  W value(variable.GetStoredValue());
  // Stays 0 when nothing is stored and the read fails; the condition is then tested against 0.
  x = 0.0;
  if (variable.HasValue()) {
    variable.GetValue(x, 0);
  } else if (variable.GetValueW(value) && value.GetArrayValue(0) != nullptr) {
    x = variable.RawToValue(c_funktionVariantToDouble(value.GetArrayValue(0)));
  }
  return value;
}

}  // namespace

void CSSWProt::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_strProtocolFile << m_strReferenceFile << m_strTemplateFile;
  else
    ar >> m_strProtocolFile >> m_strReferenceFile >> m_strTemplateFile;
}

void CSSWProt::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CSSWProt*>(pSource))
    SetFiles(pOther->m_strProtocolFile, pOther->m_strReferenceFile, pOther->m_strTemplateFile);
}

void CSSWProt::SetFiles(const CString& strProtocol, const CString& strReference, const CString& strTemplate) {
  m_strProtocolFile = strProtocol;
  m_strReferenceFile = strReference;
  m_strTemplateFile = strTemplate;
  // GetParamText builds its text only while the cache is empty, so without this the old names
  // would stay.
  InvalidateParamText();
}

BOOL CSSWProt::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    if (!m_strProtocolFile.IsEmpty() && !m_strReferenceFile.IsEmpty())
      cache = m_strReferenceFile + u"," + m_strTemplateFile + u"," + m_strProtocolFile;
    else
      cache.LoadString(kParamTextMissing);
  }
  strText = cache;
  return TRUE;
}

// Returns FALSE for an unset protocol name, no project or a refused path, otherwise the result of
// saving. Trouble with the template or reference file does not stop the report.
BOOL CSSWProt::Execute(HWND, FKT_QUEUE_ENTRY*) {
  if (m_strProtocolFile.IsEmpty() || GetProjekt() == nullptr) return FALSE;
  const CString strProtocol = ProjectFile(m_strProtocolFile);
  if (strProtocol.IsEmpty()) return FALSE;
  CString report;
  Layout layout;
  ReadTemplate(report, layout);
  ReadReference(report, layout);
  report.Replace(u"\n", u"\r\n");
  const std::vector<BYTE> bytes = QV_EncodeTextFile(report, TRUE);
  return SaveRemanentFile(strProtocol, [&](CArchive& ar) { ar.Write(bytes.data(), static_cast<UINT>(bytes.size())); });
}

// An empty result stands for an unset or a refused name, and LineReader treats it as a file that
// did not open. The project is used without a check; Execute makes sure beforehand that there is
// one.
CString CSSWProt::ProjectFile(const CString& strName) const {
  if (strName.IsEmpty()) return CString();
  if (!IsRelativeBelow(strName)) {
    qv_ErrorLog(u"SSWProt", __LINE__, CString(u"File outside the project folder refused: ") + strName);
    return CString();
  }
  return WithBackslash(GetProjekt()->GetPath()) + strName;
}

void CSSWProt::ReadTemplate(CString& report, Layout& layout) const {
  // These defaults stay when the template can't be opened or has no field line. Each column starts
  // where the one before ends; the last has 100 places from 90, hence the length 190.
  layout.columns = {Column{0, 30}, Column{30, 30}, Column{60, 20}, Column{80, 10}, Column{90, 100}};
  layout.nLength = 190;
  layout.strPattern = CString(u' ', layout.nLength) + u"\n";
  LineReader reader(ProjectFile(m_strTemplateFile), kTemplateLineChars);
  if (!reader.IsOpen()) return;
  // 0 before the header, 1 in it, 2 between header and field part, 3 looking for the field line
  int nPart = 0;
  CString line;
  bool bBreak = false;
  while (reader.Next(line, bBreak)) {
    const bool bMarker = line.Find(u"%%") >= 0;
    // Tested before the marker, so here a line with both @ and %% is taken as the field line.
    if (nPart == 3 && line.Find(u'@') >= 0) {
      ReadFieldLine(line, layout);
      return;
    }
    if (bMarker) {
      if (nPart == 3) return;
      ++nPart;
    } else if (nPart == 1) {
      report += HeaderLine(line, bBreak);
    }
  }
}

// A column runs from its placeholder to the next @, whatever follows that, or is one character
// wide when there is none. With @name at 0, @wert at 8 and a lone @ at 18, the name gets width 8,
// the value width 10 and the line length 19. Absent placeholders get width 0; if none is found,
// the pattern is a bare line feed.
void CSSWProt::ReadFieldLine(const CString& strLine, Layout& layout) {
  layout.nLength = 0;
  for (int n = 0; n < kFieldCount; ++n) {
    Column& column = layout.columns[static_cast<std::size_t>(n)];
    const int nPos = strLine.Find(kPlaceholders[n]);
    if (nPos < 0) {
      column.nWidth = 0;
      continue;
    }
    const int nNext = strLine.Find(u'@', nPos + 1);
    column = Column{nPos, nNext >= 0 ? nNext - nPos : 1};
    layout.nLength = std::max(layout.nLength, nPos + column.nWidth + 1);
  }
  layout.nLength = std::min(layout.nLength, kMaxLineLength);
  CString pattern = strLine.Left(layout.nLength);
  pattern.Replace(u'@', u' ');
  while (pattern.GetLength() < layout.nLength) pattern += u' ';
  // When no @ follows the last placeholder, its second character is still in the pattern: "@name
  // @wert" gives length 8 with the w at index 7, which is blanked here.
  if (layout.nLength > 0) pattern.SetAt(layout.nLength - 1, u' ');
  layout.strPattern = pattern + u"\n";
}

void CSSWProt::ReadReference(CString& report, const Layout& layout) const {
  LineReader reader(ProjectFile(m_strReferenceFile), kReferenceLineChars);
  if (!reader.IsOpen()) {
    report += kNoReference;
    return;
  }
  CString line;
  bool bBreak = false;
  while (reader.Next(line, bBreak)) report += ReportLine(line, layout);
}

// The tokens are variable name, value condition, forcing mask, suppressing mask and a mask that
// lifts the forcing. With "P1 =0 0x10 0x1 0x2", status 0x11 gives no line, as suppressing is
// tested first; status 0x10 gives one whatever the value is; status 0x12 gives one only if the
// value is 0. An empty result means no line, as for blank lines and variables not found.
CString CSSWProt::ReportLine(const CString& strLine, const Layout& layout) const {
  const std::vector<CString> tokens = Tokens(strLine);
  CVarVerw* pVerw = GetProjekt()->GetVarVerw();
  if (tokens.empty() || pVerw == nullptr) return CString();
  auto* pVariable = dynamic_cast<CVariableRT*>(pVerw->FindVariable(tokens[0], nullptr, TRUE));
  if (pVariable == nullptr) return CString();
  double x = 0.0;
  const W value = CurrentValue(*pVariable, x);
  const DWORD s = static_cast<DWORD>(value.GetStatus());
  if (tokens.size() > 3 && (s & Mask(tokens[3])) != 0) return CString();
  bool bForced = tokens.size() > 2 && (s & Mask(tokens[2])) != 0;
  if (bForced && tokens.size() > 4 && (s & Mask(tokens[4])) != 0) bForced = false;
  if (!bForced && tokens.size() > 1 && !PassesCondition(tokens[1], x)) return CString();

  CString line = layout.strPattern;
  auto column = [&](Field field) -> const Column& { return layout.columns[static_cast<std::size_t>(field)]; };
  WriteField(line, column(kName), pVariable->GetName());
  WriteField(line, column(kTag), pVariable->GetTagname());
  if (column(kValue).nWidth != 0) {
    const CVarMatrixState* pStates = pVariable->GetMatrixState();
    CString strText = pStates != nullptr ? pStates->QueryStateText(value, kStateTextChars) : CString();
    CString strUnit = u" ";
    if (strText.IsEmpty()) {
      std::vector<TCHAR> buffer(QV_FlotostrChars(pVariable->GetDigits()));
      FunktionFlotostr(x, buffer.data(), pVariable->GetDigits());
      strText = buffer.data();
      strUnit = pVariable->GetUnit();
    }
    WriteField(line, column(kValue), strText);
    WriteField(line, column(kUnit), strUnit);
  }
  // The empty text blanks the column, which clears what the pattern still holds of @status.
  WriteField(line, column(kStatus), CString());
  return line;
}

void CSSWProt::WriteField(CString& line, const Column& column, const CString& strText) {
  // The last character of the line is its line feed and must survive. With start 30 and width 30,
  // a text of five characters fills 30 to 34 and blanks fill 35 to 59.
  const int nEnd = std::min(column.nStart + column.nWidth, line.GetLength() - 1);
  for (int i = column.nStart; i < nEnd; ++i) {
    const int nChar = i - column.nStart;
    line.SetAt(i, nChar < strText.GetLength() ? strText[nChar] : u' ');
  }
}
