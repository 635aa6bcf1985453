/*
 * Holds a target picture together with rules that replace variables, functions and names, and
 * applies these rules on request. A variable is tried by id first and then by name pattern, where
 * the values of index variables can be filled into the new name. Rule lists are created with their
 * first rule, so a null list means no rules. The record depends on its version tag: storing and
 * loading walk through the same fields in the same order, and a change to one side needs the
 * matching change to the other.
 */
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

#include <cmath>
#include <memory>

#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/WildcardReplace.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CSubsti, CObject, 0)
IMPLEMENT_SERIAL(CIndexSubsti, CObject, 0)
IMPLEMENT_SERIAL(CALCSubsti, CIndexSubsti, 0)
IMPLEMENT_SERIAL(QV_CBildumschaltung, CObject, 0)

namespace {

WORD ProjektVersion(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// Loading: the project of the archive's context, else the one held.
CProjekt* ContextProjekt(const CArchive& ar, CProjekt* pHeld) {
  // A context that is found wins even if its project is null.
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : pHeld;
}

template <class Owned>
Owned* ReadOwned(CArchive& ar) {
  // The cast is unchecked and relies on the class handed to the archive.
  return static_cast<Owned*>(ar.ReadOwnedObject(Owned::GetThisClass()));
}

// Replaces an owned object by the one read.
template <class Owned>
void Replace(Owned*& pHeld, Owned* pNew) {
  delete pHeld;
  pHeld = pNew;
}

QV_CObList*& Ensure(QV_CObList*& pList) {
  // Creating the list this late lets HasSubstitution and the early returns of the substitution
  // methods test for null alone.
  if (pList == nullptr) pList = new QV_CObList(10);
  return pList;
}

// The variable manager of the variable's own project, else of the current project.
CVarVerw* VarVerwOf(const CVariableBase* pVariable) {
  CProjekt* pProjekt = pVariable->GetProjekt();
  if (pProjekt == nullptr) pProjekt = CProjektListe::Get().GetCurrentProjekt();
  return pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- rules

void CSubsti::Serialize(CArchive& ar) {
  // The project has to be settled first, as the version object built next takes its version from
  // it.
  if (!ar.IsStoring()) m_pProjekt = ContextProjekt(ar, m_pProjekt);
  QV_CVersion version(1, ProjektVersion(m_pProjekt));
  version.SerializeDW(ar);
  if (ar.IsStoring())
    ar << m_dwSource << m_dwDestination;
  else
    ar >> m_dwSource >> m_dwDestination;
}

void CIndexSubsti::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) m_pProjekt = ContextProjekt(ar, m_pProjekt);
  QV_CVersion version(1, ProjektVersion(m_pProjekt));
  version.SerializeDW(ar);
  if (ar.IsStoring())
    ar << m_strSource << m_strDestination;
  else
    ar >> m_strSource >> m_strDestination;
}

void CALCSubsti::Serialize(CArchive& ar) {
  CIndexSubsti::Serialize(ar);
  // Follows the base record with a tag of its own that carries no further fields. It uses
  // Serialize, not SerializeDW as the base does, and loading depends on that difference.
  QV_CVersion version(0, ProjektVersion(GetProjekt()));
  version.Serialize(ar);
}

// ---------------------------------------------------------------- the block

QV_CBildumschaltung::QV_CBildumschaltung(CProjekt* pProjekt, CFktBase* pOwner)
    : m_pProjekt(pProjekt), m_pOwner(pOwner) {}

QV_CBildumschaltung::~QV_CBildumschaltung() {
  delete m_pSubstiVar;
  delete m_pSubstiFkt;
  delete m_pFurtherObject;
  delete m_pIndexVar;
  delete m_pIndexSubstitution;
  delete m_pALCSubstitution;
}

BOOL QV_CBildumschaltung::HasSubstitution() const {
  return m_pSubstiVar != nullptr || m_pSubstiFkt != nullptr || m_pIndexSubstitution != nullptr ||
         m_pALCSubstitution != nullptr;
}

CSubsti* QV_CBildumschaltung::AddSubstiVar(DWORD dwSource, DWORD dwDestination) {
  auto* pRule = new CSubsti(m_pProjekt);
  pRule->SetSource(dwSource);
  pRule->SetDestination(dwDestination);
  Ensure(m_pSubstiVar)->AddTail(pRule);
  return pRule;
}

CSubsti* QV_CBildumschaltung::AddSubstiFkt(DWORD dwSource, DWORD dwDestination) {
  auto* pRule = new CSubsti(m_pProjekt);
  pRule->SetSource(dwSource);
  pRule->SetDestination(dwDestination);
  // Kind 1 marks a function rule; AddSubstiVar leaves the kind at its default.
  pRule->SetKind(1);
  Ensure(m_pSubstiFkt)->AddTail(pRule);
  return pRule;
}

CIndexSubsti* QV_CBildumschaltung::AddIndexSubstitution(const CString& strSource, const CString& strDestination) {
  auto* pRule = new CIndexSubsti(m_pProjekt, strSource, strDestination);
  Ensure(m_pIndexSubstitution)->AddTail(pRule);
  return pRule;
}

CALCSubsti* QV_CBildumschaltung::AddALCSubstitution(const CString& strSource, const CString& strDestination) {
  auto* pRule = new CALCSubsti(m_pProjekt, strSource, strDestination);
  Ensure(m_pALCSubstitution)->AddTail(pRule);
  return pRule;
}

// Takes ownership of pLink whatever the index, so the caller must not delete it even if the index
// is negative.
void QV_CBildumschaltung::SetIndexVar(INT_PTR nIndex, CObject* pLink) {
  if (nIndex < 0) {
    delete pLink;
    return;
  }
  if (m_pIndexVar == nullptr) m_pIndexVar = new QV_CObArray;
  // Index 4 in an array of size 2 grows it to 5. The new slots have to be null, because the old
  // content of the slot is deleted next.
  if (nIndex >= m_pIndexVar->GetSize()) m_pIndexVar->SetSize(nIndex + 1);
  delete m_pIndexVar->GetAt(nIndex);
  m_pIndexVar->SetAt(nIndex, pLink);
}

// ---------------------------------------------------------------- substitution

CString QV_CBildumschaltung::SubstituteALC(const CString& strName) const {
  if (m_pALCSubstitution == nullptr) return strName;
  for (POSITION pos = m_pALCSubstitution->GetHeadPosition(); pos != nullptr;) {
    const auto* pRule = dynamic_cast<const CIndexSubsti*>(m_pALCSubstitution->GetNext(pos));
    // The first rule with exactly this name decides, and its destination is not substituted again.
    if (pRule != nullptr && pRule->GetSource() == strName) return pRule->GetDestination();
  }
  return strName;
}

DWORD QV_CBildumschaltung::SubstituteFunction(DWORD dwFktId) const {
  if (m_pSubstiFkt == nullptr) return dwFktId;
  for (POSITION pos = m_pSubstiFkt->GetHeadPosition(); pos != nullptr;) {
    const auto* pRule = dynamic_cast<const CSubsti*>(m_pSubstiFkt->GetNext(pos));
    // Rules are not chained: with 5 to 7 and 7 to 9, function 5 becomes 7 and not 9.
    if (pRule != nullptr && pRule->GetSource() == dwFktId) return pRule->GetDestination();
  }
  return dwFktId;
}

// Returns the variable itself when no rule applies, so null comes back only for null. Name rules
// are reached only if no id rule names this variable.
CVariableBase* QV_CBildumschaltung::SubstituteVariable(CVariableBase* pVariable) const {
  if (pVariable == nullptr || (m_pSubstiVar == nullptr && m_pIndexSubstitution == nullptr)) return pVariable;
  if (m_pSubstiVar != nullptr) {
    for (POSITION pos = m_pSubstiVar->GetHeadPosition(); pos != nullptr;) {
      const auto* pRule = dynamic_cast<const CSubsti*>(m_pSubstiVar->GetNext(pos));
      if (pRule == nullptr || pRule->GetSource() != pVariable->GetId()) continue;
      // The first rule for the id decides, also when its destination does not exist.
      CVarVerw* pVarVerw = VarVerwOf(pVariable);
      CVariableBase* pDestination = pVarVerw != nullptr ? pVarVerw->GetVariableById(pRule->GetDestination()) : nullptr;
      return pDestination != nullptr ? pDestination : pVariable;
    }
  }
  return SubstituteByName(pVariable);
}

// Unlike the id rules, a matching pattern does not settle the matter: if no variable has the
// resulting name, the next rule is tried on the original name.
CVariableBase* QV_CBildumschaltung::SubstituteByName(CVariableBase* pVariable) const {
  if (m_pIndexSubstitution == nullptr) return pVariable;
  CVarVerw* pVarVerw = VarVerwOf(pVariable);
  if (pVarVerw == nullptr) return pVariable;
  for (POSITION pos = m_pIndexSubstitution->GetHeadPosition(); pos != nullptr;) {
    const auto* pRule = dynamic_cast<const CIndexSubsti*>(m_pIndexSubstitution->GetNext(pos));
    // An empty pattern matches nothing.
    if (pRule == nullptr || pRule->GetSource().IsEmpty()) continue;
    CString name;
    if (!ReplaceWildcardPart(pRule->GetSource(), pRule->GetDestination(), pVariable->GetName(), name,
                             m_bCaseSensitive))
      continue;
    // Expanded after the pattern replacement, so a rule's destination may contain placeholders.
    // The null check is needed because the expansion uses the array unchecked.
    if (m_pIndexVar != nullptr) name = ExpandIndexPlaceholders(name);
    if (CVariableBase* pFound = pVarVerw->FindVariable(name, nullptr, TRUE)) return pFound;
  }
  return pVariable;
}

// "{Xnn}" becomes the value of index variable nn (1-based; its last two characters are read as
// the number); out of range it stays. A "{" not followed by "X" is dropped.
CString QV_CBildumschaltung::ExpandIndexPlaceholders(const CString& strName) const {
  CString result;
  const int nLength = strName.GetLength();
  for (int i = 0; i < nLength;) {
    if (strName[i] != u'{') {
      result += strName[i++];
      continue;
    }
    if (i + 1 >= nLength || strName[i + 1] != u'X') {
      ++i;
      continue;
    }
    int nEnd = i + 1;
    while (nEnd < nLength && strName[nEnd] != u'}') ++nEnd;
    // In "Pump{X02}" the brace is at 4 and nEnd at 8, so "X02" is collected, read as 2, and slot 1
    // is inserted. Two digits are needed: "{X5}" reads "X5" as 0 and stays as it is.
    const CString collected = strName.Mid(i + 1, nEnd - i - 1);
    const int nIndex = _wtoi(collected.Right(2).GetString());
    if (nIndex >= 1 && nIndex <= m_pIndexVar->GetSize())
      result += IndexValueText(nIndex - 1);
    else
      result += u"{" + collected + u"}";
    // Continues behind the closing brace. Without one, nEnd is the length of the name and the loop
    // ends.
    i = nEnd + 1;
  }
  return result;
}

// A text variable's value text, any other value rounded down as an unsigned number; empty when
// the link or the value is missing.
CString QV_CBildumschaltung::IndexValueText(int nIndex) const {
  const auto* pLink = dynamic_cast<const CProjektVariable*>(m_pIndexVar->GetAt(nIndex));
  const auto* pVariable = pLink != nullptr ? dynamic_cast<const CVariableRT*>(pLink->GetVariable()) : nullptr;
  CString text;
  if (pVariable == nullptr || !pVariable->HasValue()) return text;
  if (pVariable->IsStringValue()) {
    pVariable->GetValueText(text, -1);
    return text;
  }
  double dValue = 0.0;
  pVariable->GetValue(dValue, -1);
  // 12.7 becomes "12". The detour through LONGLONG lets a negative value wrap, so -1 becomes
  // "4294967295", where a direct conversion of a negative double to DWORD would be undefined.
  text.Format(u"%u", static_cast<DWORD>(static_cast<LONGLONG>(std::floor(dValue))));
  return text;
}

// ---------------------------------------------------------------- record

void QV_CBildumschaltung::NormaliseProjectName() {
  // The name of the block's own project is kept as empty, so renaming the project leaves no
  // outdated name behind.
  if (!m_strProjectName.IsEmpty() && m_pProjekt != nullptr && m_strProjectName == CString(m_pProjekt->GetName()))
    m_strProjectName.Empty();
}

void QV_CBildumschaltung::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    StoreRecord(ar);
  else
    LoadRecord(ar);
}

void QV_CBildumschaltung::StoreRecord(CArchive& ar) {
  // A tag of version 0 with sub-version 1 is kept, so such a record is written as it was read.
  if (m_version.GetVersion() != 0 || m_version.GetSubVersion() != 1)
    m_version.InitVersion(CLASS_VERSION, ProjektVersion(m_pProjekt));
  // The conditions below test this same tag. With the kept tag of version 0 and sub-version 1 none
  // of them holds, and the record ends after the two rule lists.
  m_version.Serialize(ar);
  NormaliseProjectName();
  ar << m_strProjectName << m_strPicture;
  if (m_version.IstVersion(6000, 5)) ar << m_strMenuName;
  ar << static_cast<WORD>(m_nMonitor) << m_wFlags;
  ar.WriteObject(m_pSubstiVar);
  ar.WriteObject(m_pSubstiFkt);
  if (m_version.IstVersion(0, 2)) ar << m_dwWndType;
  if (m_version.IstVersion(0, 4)) ar.WriteObject(m_pFurtherObject);
  if (m_version.IstVersion(6203, 6)) {
    ar.WriteObject(m_pIndexVar);
    WriteIndexSubstitution(ar);
    ar << static_cast<LONG>(m_bCaseSensitive);
  }
  if (m_version.IstVersion(6500, 7)) {
    // This list is written in place and not as an object, so a byte in front has to tell whether
    // it follows.
    ar << static_cast<BYTE>(m_pALCSubstitution != nullptr ? 1 : 0);
    if (m_pALCSubstitution != nullptr) m_pALCSubstitution->Serialize(ar);
  }
}

void QV_CBildumschaltung::LoadRecord(CArchive& ar) {
  // Set before anything else is read, since the project name is compared with this project at the
  // end.
  m_pProjekt = ContextProjekt(ar, m_pProjekt);
  m_version.Serialize(ar);
  ar >> m_strProjectName >> m_strPicture;
  if (m_version.IstVersion(6000, 5)) ar >> m_strMenuName;
  WORD wMonitor = 0;
  ar >> wMonitor >> m_wFlags;
  // The monitor is stored as a WORD; the cast brings negative numbers back, so 65535 becomes -1
  // again.
  m_nMonitor = static_cast<SHORT>(wMonitor);
  Replace(m_pSubstiVar, ReadOwned<QV_CObList>(ar));
  Replace(m_pSubstiFkt, ReadOwned<QV_CObList>(ar));
  if (m_version.IstVersion(0, 2)) ar >> m_dwWndType;
  // Present only in records of sub-version 3 and 4. It has to be read to reach the fields behind
  // it.
  if (m_version.IstVersion(0, 3) && m_version.GetSubVersion() < 5) ar >> m_dwObsolete;
  if (m_version.IstVersion(0, 4)) Replace(m_pFurtherObject, ar.ReadOwnedObject(nullptr));
  if (m_version.IstVersion(6203, 6)) {
    Replace(m_pIndexVar, ReadOwned<QV_CObArray>(ar));
    ReadIndexSubstitution(ar);
    LONG nCaseSensitive = 0;
    ar >> nCaseSensitive;
    m_bCaseSensitive = nCaseSensitive;
  }
  if (m_version.IstVersion(6500, 7)) {
    BYTE byALC = 0;
    ar >> byALC;
    if (byALC == 1) {
      Replace(m_pALCSubstitution, new QV_CObList(10));
      m_pALCSubstitution->Serialize(ar);
    }
  }
  NormaliseProjectName();
}

// The name-pattern rules as texts "Source;Destination" in a string list; none as a null object.
void QV_CBildumschaltung::WriteIndexSubstitution(CArchive& ar) const {
  if (m_pIndexSubstitution == nullptr) {
    ar.WriteObject(nullptr);
    return;
  }
  CStringList texts(10);
  for (POSITION pos = m_pIndexSubstitution->GetHeadPosition(); pos != nullptr;) {
    const auto* pRule = dynamic_cast<const CIndexSubsti*>(m_pIndexSubstitution->GetNext(pos));
    if (pRule != nullptr) texts.AddTail(pRule->GetSource() + u";" + pRule->GetDestination());
  }
  ar.WriteObject(&texts);
}

// Texts without ";" or beginning with it are dropped.
void QV_CBildumschaltung::ReadIndexSubstitution(CArchive& ar) {
  // The old rules go first, because AddIndexSubstitution appends; a null object in the archive
  // thus leaves no rules.
  Replace(m_pIndexSubstitution, static_cast<QV_CObList*>(nullptr));
  std::unique_ptr<CStringList> pTexts(ReadOwned<CStringList>(ar));
  if (pTexts == nullptr) return;
  for (POSITION pos = pTexts->GetHeadPosition(); pos != nullptr;) {
    const CString& text = pTexts->GetNext(pos);
    const int nAt = text.Find(u';');
    // Splits at the first semicolon: "Pump*;Tank*" gives source "Pump*" and destination "Tank*",
    // and "a;b;c" gives "a" and "b;c". A source must therefore not contain a semicolon.
    if (nAt >= 1) AddIndexSubstitution(text.Left(nAt), text.Mid(nAt + 1));
  }
}

// Without a project the context carries the nil GUID and version 0. The caller owns the result.
std::unique_ptr<QV_CSerialize> MakeProjektContext(CProjekt* pProjekt) {
  const GUID guid = pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid;
  return std::make_unique<QV_CSerialize>(pProjekt, guid, ProjektVersion(pProjekt));
}

void QV_CBildumschaltung::CopyFrom(const QV_CBildumschaltung& other) {
  if (&other == this) return;
  // The context belongs to this block's project, not to the source's. It is a temporary that lives
  // until the call returns.
  c_funktionKopiereObjectDirekt(const_cast<QV_CBildumschaltung*>(&other), this, MakeProjektContext(m_pProjekt).get());
}
