// The S7-GRAPH source file reader.
#include "vynor/Graph7/Graph7File.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Graph7Reading.h"

using graph7::BeginsWith;
using graph7::Contains;

namespace {

constexpr LPCTSTR kNumPragma = u"(*$_NUM";
constexpr LPCTSTR kPragmaEnd = u"*)";
constexpr LPCTSTR kJumpPragma = u"(*$";
constexpr LPCTSTR kInitialStepName = u"Graph7-Initialisierung";
// An instance data block numbers its steps in 16 bits; a higher number cannot be a step of it
// and would only make the step table huge.
constexpr LONG kHighestStepNumber = 0xFFFF;
constexpr LONG kUnknownName = -1;
constexpr LONG kBeyondTable = -2;

// The text between the end of the keyword and the number pragma, trimmed.
CString NameBeforePragma(const CString& strLine, int nKeywordLength) {
  const int nPragma = strLine.Find(kNumPragma);
  return strLine.Mid(nKeywordLength, nPragma - nKeywordLength).Trim();
}

// The text after the first of the two keywords found, up to nEnd (or the line's end when nEnd
// lies before it), trimmed; FALSE when neither keyword is in the line.
BOOL TextAfter(const CString& strLine, LPCTSTR pszKeyword, LPCTSTR pszOtherKeyword, int nEnd, CString& strText) {
  int nBegin = strLine.Find(pszKeyword);
  int nKeywordLength = CString(pszKeyword).GetLength();
  if (nBegin < 0) {
    nBegin = strLine.Find(pszOtherKeyword);
    nKeywordLength = CString(pszOtherKeyword).GetLength();
  }
  if (nBegin < 0) return FALSE;
  nBegin += nKeywordLength;
  if (nEnd < nBegin) nEnd = strLine.GetLength();
  strText = strLine.Mid(nBegin, nEnd - nBegin).Trim();
  return TRUE;
}

// The names of a list, split at every "," and blank.
std::vector<CString> SplitNames(const CString& strList) {
  std::vector<CString> names;
  int nPos = 0;
  for (CString strName = strList.Tokenize(u", ", nPos); nPos >= 0; strName = strList.Tokenize(u", ", nPos))
    names.push_back(strName);
  return names;
}

// Size in bytes of a declared type, by how the type is written.
LONG TypeSize(const CString& strType) {
  if (BeginsWith(strType, u"Bool")) return 1;
  if (BeginsWith(strType, u"INT") || BeginsWith(strType, u"WORD")) return 2;
  if (BeginsWith(strType, u"DWORD") || BeginsWith(strType, u"TIME")) return 4;
  return 0;
}

LONG RoundUpToEven(LONG nOffset) { return nOffset + (nOffset & 1); }

}  // namespace

CGraph7Transition::CGraph7Transition(const CGraph7Transition& other)
    : nNumber(other.nNumber), strName(other.strName), strCondition(other.strCondition), byJump(other.byJump) {
  targets.Copy(other.targets);
}

CGraph7Step::~CGraph7Step() {
  for (INT_PTR i = 0; i < m_transitions.GetSize(); ++i) delete m_transitions[i];
}

BOOL CGraph7File::ReadString(CString& rString) {
  while (CStdioFile::ReadString(rString)) {
    rString.Trim();
    if (!rString.IsEmpty()) return TRUE;
  }
  return FALSE;
}

LONG CGraph7File::GetNumberPragma(const CString& strLine) {
  const int nPragma = strLine.Find(kNumPragma);
  if (nPragma < 0) return -1;
  const int nStart = nPragma + CString(kNumPragma).GetLength();
  if (strLine.Find(kPragmaEnd, nStart) < 0) return -1;
  int i = nStart;
  while (i < strLine.GetLength() && strLine[i] == u' ') ++i;
  const bool bNegative = i < strLine.GetLength() && strLine[i] == u'-';
  if (i < strLine.GetLength() && (strLine[i] == u'-' || strLine[i] == u'+')) ++i;
  LONGLONG nValue = 0;
  for (; i < strLine.GetLength() && strLine[i] >= u'0' && strLine[i] <= u'9'; ++i)
    nValue = std::min<LONGLONG>(nValue * 10 + (strLine[i] - u'0'), 0x7FFFFFFF);
  return static_cast<LONG>(bNegative ? -nValue : nValue);
}

BOOL CGraph7File::GetCondition(const CString& strLine, CString& strCondition) {
  if (!Contains(strLine, u"CONDITION")) return FALSE;
  const int nAssign = strLine.Find(u":=");
  if (nAssign < 0) return FALSE;
  strCondition = strLine.Mid(nAssign + 2).Trim();
  return TRUE;
}

BOOL CGraph7File::ParseChain(CGraph7StepArray& steps) {
  if (steps.GetSize() > 0) delete steps[0];
  steps.SetAtGrow(0, new CGraph7Step(0, kInitialStepName));
  return graph7::ReadTextFile(*this, m_strPath, FALSE, [&] {
    CString strLine;
    while (ReadString(strLine))
      if (!ParseStep(strLine, steps)) ParseTransition(strLine, steps);
    return TRUE;
  });
}

BOOL CGraph7File::ParseStep(const CString& strLine, CGraph7StepArray& steps) {
  int nKeywordLength = 0;
  if (BeginsWith(strLine, u"STEP"))
    nKeywordLength = 4;
  else if (BeginsWith(strLine, u"INITIAL_STEP"))
    nKeywordLength = 12;
  else
    return FALSE;
  const LONG nNumber = GetNumberPragma(strLine);
  if (nNumber < 0 || nNumber > kHighestStepNumber) return FALSE;
  auto pStep = std::make_unique<CGraph7Step>(nNumber, NameBeforePragma(strLine, nKeywordLength));

  enum class Part { kNone, kInterlock, kSupervision } part = Part::kNone;
  CString strBlockLine;
  CString strCondition;
  while (ReadString(strBlockLine) && !Contains(strBlockLine, u"END_STEP")) {
    if (BeginsWith(strBlockLine, u"INTERLOCK"))
      part = Part::kInterlock;
    else if (BeginsWith(strBlockLine, u"SUPERVISION"))
      part = Part::kSupervision;
    else if (!GetCondition(strBlockLine, strCondition))
      continue;
    else if (part == Part::kInterlock)
      pStep->SetInterlock(strCondition);
    else if (part == Part::kSupervision)
      pStep->SetSupervision(strCondition);
  }
  m_stepNumbers.SetAt(pStep->GetName(), nNumber);
  if (nNumber < steps.GetSize()) delete steps[nNumber];
  steps.SetAtGrow(nNumber, pStep.release());
  return TRUE;
}

LONG CGraph7File::StepNumberOf(const CString& strName, const CGraph7StepArray& steps) const {
  LONG nNumber = 0;
  if (!m_stepNumbers.Lookup(strName, nNumber)) return kUnknownName;
  if (nNumber >= steps.GetSize() || steps[nNumber] == nullptr) return kBeyondTable;
  return nNumber;
}

void CGraph7File::ReadTransitionBlock(CGraph7Transition& transition) {
  CString strLine;
  CString strCondition;
  while (ReadString(strLine) && !Contains(strLine, u"END_TRANSITION"))
    if (GetCondition(strLine, strCondition)) transition.strCondition = strCondition;
}

BOOL CGraph7File::ParseTransition(const CString& strLine, CGraph7StepArray& steps) {
  if (!BeginsWith(strLine, u"TRANSITION")) return TRUE;
  const LONG nNumber = GetNumberPragma(strLine);
  if (nNumber < 0) return FALSE;
  const CString strName = NameBeforePragma(strLine, 10);

  CString strFromLine;
  CString strFrom;
  if (!ReadString(strFromLine) || !TextAfter(strFromLine, u"FROM (", u"FROM ", strFromLine.ReverseFind(u')'), strFrom))
    return FALSE;
  const bool bJoin = Contains(strFrom, u",");
  const LONG nSingle = bJoin ? 0 : StepNumberOf(strFrom, steps);
  if (nSingle < 0) return FALSE;

  auto pTransition = std::make_unique<CGraph7Transition>(nNumber, strName);
  CString strToLine;
  if (!ReadString(strToLine) || !ParseTargets(strToLine, pTransition.get(), steps)) return FALSE;
  ReadTransitionBlock(*pTransition);
  if (!bJoin) {
    steps[nSingle]->GetTransitions().Add(pTransition.release());
    return TRUE;
  }
  // The joining transition of a simultaneous branch: each predecessor gets its own copy.
  for (const CString& strPredecessor : SplitNames(strFrom)) {
    const LONG nStep = StepNumberOf(strPredecessor, steps);
    if (nStep == kUnknownName) continue;
    if (nStep == kBeyondTable) return FALSE;
    steps[nStep]->GetTransitions().Add(new CGraph7Transition(*pTransition));
  }
  return TRUE;
}

BOOL CGraph7File::ParseTargets(const CString& strLine, CGraph7Transition* pTransition, const CGraph7StepArray& steps) {
  if (pTransition == nullptr || strLine.IsEmpty()) return FALSE;
  const int nJump = strLine.Find(kJumpPragma);
  const bool bJump = nJump >= 0;
  CString strTo;
  if (!TextAfter(strLine, u"TO (", u"TO ", bJump ? nJump : strLine.ReverseFind(u')'), strTo)) return FALSE;
  if (!Contains(strTo, u",")) {
    const LONG nStep = StepNumberOf(strTo, steps);
    if (nStep == kUnknownName) return bJump ? TRUE : FALSE;
    if (nStep == kBeyondTable) return FALSE;
    pTransition->targets.Add(nStep);
    pTransition->byJump = bJump ? 1 : 0;
    return TRUE;
  }
  for (const CString& strSuccessor : SplitNames(strTo)) {
    const LONG nStep = StepNumberOf(strSuccessor, steps);
    if (nStep == kUnknownName) continue;
    if (nStep == kBeyondTable) return FALSE;
    pTransition->targets.Add(nStep);
  }
  return TRUE;
}

LONG CGraph7File::ReadDeclarations(CMapStringToPtr* pAddresses) {
  if (pAddresses == nullptr) return 0;
  return graph7::ReadTextFile(*this, m_strPath, LONG{0}, [&] {
    LONG nByte = 0;
    LONG nBit = 0;
    CString strPreviousType;
    CString strLine;
    while (ReadString(strLine)) {
      if (!BeginsWith(strLine, u"VAR_INPUT") && !BeginsWith(strLine, u"VAR_OUTPUT")) continue;
      while (ReadString(strLine) && !BeginsWith(strLine, u"END_VAR")) {
        int nPos = 0;
        const CString strName = strLine.Tokenize(u" \t:=", nPos);
        const CString strType = nPos >= 0 ? strLine.Tokenize(u" \t:=", nPos) : CString();
        if (!strPreviousType.IsEmpty()) {
          if (BeginsWith(strType, u"Bool") && BeginsWith(strPreviousType, u"Bool")) {
            if (++nBit > 7) {
              nBit = 0;
              ++nByte;
            }
          } else {
            nBit = 0;
            nByte = RoundUpToEven(nByte + TypeSize(strPreviousType));
          }
        }
        void* pOld = nullptr;
        if (pAddresses->Lookup(strName, pOld)) delete static_cast<CGraph7Address*>(pOld);
        pAddresses->SetAt(strName, new CGraph7Address{nByte, nBit});
        strPreviousType = strType;
      }
    }
    return RoundUpToEven(nByte + TypeSize(strPreviousType));
  });
}

BOOL CGraph7File::ReadBlockName(CString& strName) {
  return graph7::ReadTextFile(*this, m_strPath, FALSE, [&] {
    CString strLine;
    while (ReadString(strLine)) {
      if (!BeginsWith(strLine, u"FUNCTION_BLOCK")) continue;
      strName = strLine.Mid(14).Trim(u" \t\"");
      return TRUE;
    }
    return FALSE;
  });
}

LONG CGraph7File::ReadCmpSet(CMapStringToString* pSettings) {
  if (pSettings == nullptr) return 0;
  return graph7::ReadTextFile(*this, m_strPath, LONG{0}, [&] {
    CString strLine;
    bool bFound = false;
    while (!bFound && ReadString(strLine)) bFound = BeginsWith(strLine, u"(*$_CMPSET");
    LONG nCount = 0;
    while (ReadString(strLine) && !BeginsWith(strLine, u"*)")) {
      const int nColon = strLine.Find(u':');
      if (nColon < 0) continue;
      pSettings->SetAt(strLine.Left(nColon).Trim(), strLine.Mid(nColon + 1).Trim());
      ++nCount;
    }
    return nCount;
  });
}
