// The standard-recipe text file: "VER:3;", the name, the write settings and the password level,
// then one line "variable;value;" per value in the measuring range. Writing goes into a
// temporary file that replaces the target only when it is complete.
#include <vector>

#include "platform/text.h"
#include "platform/wstring.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/Rezeptur.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr char16_t kSource[] = u"Rezeptur\\rezeptur_rez";
constexpr char16_t kNotOpened[] = u"Datei läßt sich nicht öffnen";
constexpr UINT kLineChars = 512;

// The text without its last n characters.
CString Cut(const CString& line, int n) { return line.Left(line.GetLength() > n ? line.GetLength() - n : 0); }

}  // namespace

BOOL CRezeptur::FormatValueLine(const CRezeptSW& value, CString& line) const {
  const CVariableRT* pVariable = value.GetVariable();
  if (pVariable == nullptr) return FALSE;
  TCHAR number[QV_FlotostrChars(32)] = {};
  FunktionFlotostr(value.GetSetValue(), number, pVariable->GetDigits());
  line = value.GetVariableText() + u";" + number + u";\r\n";
  return TRUE;
}

BOOL CRezeptur::ExportText(LPCWSTR pszPath) const {
  CProjektRT* pProjekt = GetProjektRT();
  const BOOL bUnicode = pProjekt == nullptr || pProjekt->GetProfileInt(u"DEFAULT", u"ExpTxtUnicode", 1, FALSE) != 0;
  CString text, line;
  text = u"VER:3;\r\n" + m_strName + u";\r\n" + (m_bySyncWrite ? u"TRUE;\r\n" : u"FALSE;\r\n");
  line.Format(u"%u;\r\n%d;\r\n", m_dwSyncWriteTimeout, static_cast<int>(m_wPasswordLevel));
  text += line;
  for (POSITION pos = GetFirstValuePosition(); pos != nullptr;) {
    if (FormatValueLine(*GetNextValue(pos), line)) text += line;
  }
  const std::vector<BYTE> bytes = QV_EncodeTextFile(text, bUnicode);
  if (SaveRemanentFile(pszPath, [&bytes](CArchive& ar) {
        if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
      }))
    return TRUE;
  qv_ErrorLog(kSource, __LINE__, kNotOpened);
  return FALSE;
}

BOOL CRezeptur::ImportValueLine(const CString& line) {
  const int nFirst = line.Find(u';');
  if (nFirst < 0) return FALSE;
  const int nSecond = line.Find(u';', nFirst + 1);
  if (nSecond < 0) return FALSE;
  const CString variableText = line.Left(nFirst);
  const CString valueText = line.Mid(nFirst + 1, nSecond - nFirst - 1);
  const CProjektVariable link(GetProjekt(), variableText);
  auto* pVariable = dynamic_cast<CVariableRT*>(link.GetVariable());
  if (pVariable == nullptr) return FALSE;
  auto* pValue = new CRezeptSW(GetProjekt(), pVariable);
  pValue->SetRawValue(pVariable->ValueToRaw(QV_strtod(valueText, nullptr)));
  pValue->SetType(pVariable->GetDataType());
  if (!AddValue(pValue, FALSE)) delete pValue;
  return TRUE;
}

BOOL CRezeptur::ImportText(LPCWSTR pszPath) {
  QV_CStdioFile file;
  if (!file.Open(pszPath, CFile::modeRead | CFile::typeText, nullptr)) {
    qv_ErrorLog(kSource, __LINE__, kNotOpened);
    return FALSE;
  }
  TCHAR buffer[kLineChars];
  int nIndex = 0, nHeaderLines = 1, nVersion = 0;
  while (file.ReadString(buffer, kLineChars) != nullptr) {
    const CString line = buffer;
    if (line.GetLength() < 2) continue;
    if (nIndex == 0) {
      ++nIndex;
      if (line.Left(4) == u"VER:") {
        nVersion = line.GetLength() > 4 ? line[4] & 0x0F : 0;
        nHeaderLines = nVersion == 2 ? 3 : nVersion == 3 ? 4 : 1;
        continue;
      }
      // Without a version line the first line is the name.
      file.SeekToBegin();
      continue;
    }
    if (nIndex <= nHeaderLines) {
      const CString item = Cut(line, 2);
      switch (nIndex) {
        case 1: m_strName = item; break;
        case 2: m_bySyncWrite = item == u"TRUE" ? 1 : 0; break;
        case 3: m_dwSyncWriteTimeout = static_cast<DWORD>(_wtol(item)); break;
        case 4: m_wPasswordLevel = static_cast<WORD>(_wtol(item)); break;
        default: break;
      }
    } else {
      ImportValueLine(Cut(line, 1));
    }
    ++nIndex;
  }
  file.Close();
  return nIndex > 0;
}
