// The reference file of exceptional states: per line a variable name, a value condition and
// three status masks, separated by blanks and semicolons. A line whose rule finds its variable
// exceptional becomes a row of the state list.
#include <array>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_StdioFile.h"
#include "vynor/Energy/ZustandView.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr char16_t kSource[] = u"..\\vynOr32\\Energy\\ZUSTANDREFERENCE";
// The text file is read in pieces of at most this many characters.
constexpr UINT kReadLength = 100;
constexpr int kFields = 5;

bool IsSeparator(char16_t c) { return c == u' ' || c == u';' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The fields of a line, in order; fewer than five when the line holds fewer.
int SplitFields(const char16_t* pszLine, std::array<CString, kFields>& fields) {
  int nCount = 0;
  const char16_t* p = pszLine;
  while (nCount < kFields) {
    while (*p != 0 && IsSeparator(*p)) ++p;
    if (*p == 0) break;
    const char16_t* pStart = p;
    while (*p != 0 && !IsSeparator(*p)) ++p;
    fields[static_cast<std::size_t>(nCount++)] = CString(pStart, static_cast<int>(p - pStart));
  }
  return nCount;
}

// The longest leading number, 0 when there is none; the base by its prefix (0x, 0, decimal).
DWORD MaskOf(const CString& field) { return static_cast<DWORD>(wcstoul(field.GetString(), nullptr, 0)); }

// Whether the value is exceptional by the condition: "=" v, "!" v, "<" v, ">" v, or v alone
// (not equal).
bool ValueIsExceptional(const CString& condition, double dValue) {
  const char16_t cOperator = condition.IsEmpty() ? 0 : condition[0];
  const bool bOperator = cOperator == u'=' || cOperator == u'!' || cOperator == u'<' || cOperator == u'>';
  const double dLimit = wcstod(condition.GetString() + (bOperator ? 1 : 0), nullptr);
  switch (cOperator) {
    case u'=':
      return dValue == dLimit;
    case u'<':
      return dValue < dLimit;
    case u'>':
      return dValue > dLimit;
    default:
      return dValue != dLimit;
  }
}

}  // namespace

BOOL ZustReferenceStaysInFolder(const CString& name) {
  if (name.IsEmpty() || name[0] == u'\\' || name[0] == u'/' || name.Find(u':') >= 0) return FALSE;
  CString rest = name;
  rest.Replace(u'/', u'\\');
  int nStart = 0;
  while (nStart <= rest.GetLength()) {
    int nEnd = rest.Find(u'\\', nStart);
    if (nEnd < 0) nEnd = rest.GetLength();
    if (rest.Mid(nStart, nEnd - nStart) == u"..") return FALSE;
    nStart = nEnd + 1;
  }
  return TRUE;
}

void ZustLogRefusedReference(const CString& name) {
  qv_ErrorLog(kSource, __LINE__, u"Reference file outside the project folder refused: " + name);
}

void CZustandView::ReadReferenceFile(const CString& strPath) {
  CProjekt* pProjekt = GetProjekt();
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (pVerw == nullptr) return;
  QV_CStdioFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::typeText, nullptr)) return;
  char16_t szLine[kReadLength + 1] = {};
  while (file.ReadString(szLine, kReadLength) != nullptr) {
    std::array<CString, kFields> fields;
    const int nFields = SplitFields(szLine, fields);
    if (nFields == 0) continue;
    auto* pVariable = dynamic_cast<CVariableRT*>(pVerw->FindVariable(fields[0], nullptr, TRUE));
    const W* pValue = FindValue(pVariable);
    if (pValue == nullptr) continue;
    double dValue = 0.0;
    pVariable->GetScaledValue(dValue, 0);
    const DWORD dwStatus = static_cast<DWORD>(pValue->GetStatus());
    if (nFields >= 4 && (dwStatus & MaskOf(fields[3])) != 0) continue;
    bool bStatus = nFields >= 3 && (dwStatus & MaskOf(fields[2])) != 0;
    if (bStatus && nFields >= 5 && (dwStatus & MaskOf(fields[4])) != 0) bStatus = false;
    if (!bStatus && nFields >= 2 && !ValueIsExceptional(fields[1], dValue)) continue;
    AddRow(*pVariable, *pValue);
  }
}
