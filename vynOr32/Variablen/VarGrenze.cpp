/*
 * Holds a limit of a variable with its threshold, flags, texts, function and optional link to
 * another variable that supplies the limit value. In the configuration application a limit may
 * stand in for the matching limit of its variable's type; GetSource finds that one, and
 * CreateResolvedCopy flattens the result into an independent object. The derived owner class adds
 * a set of flags that travel with copies and records. Records are versioned, and older layouts are
 * converted while loading.
 */
#include "vynor/Variablen/VarGrenze.h"

#include <cmath>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/Variablen/VariablenTexts.h"
#include "VariablenSerialize.h"

IMPLEMENT_SERIAL(CVarGrenze, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CVarGrenzeOwner, CVarGrenze, 0)

namespace {

// The 9 is the highest sub version checked in CVarGrenze::Serialize; a new field needs a higher
// number here and a check of its own there.
constexpr WORD kGrenzeSubVersion = 9;
constexpr WORD kOwnerSubVersion = 2;

// The project whose version tags a limit's record: its own, else the current one.
WORD VersionOf(CProjekt* pProjekt) {
  return variablen::VersionOf(pProjekt != nullptr ? pProjekt : CProjektListe::Get().GetCurrentProjekt());
}

// An old record keeps the variable's id in the limit value; a value that is no id gives none.
DWORD IdFromLimitValue(double dValue) {
  // The negated comparison also catches NaN, and the upper bound keeps the cast within DWORD. So
  // 12.7 gives 12, while -1.0 gives VARIABLE_ID_NONE.
  if (!(dValue >= 0.0) || dValue > 4294967295.0) return VARIABLE_ID_NONE;
  return static_cast<DWORD>(dValue);
}

// Writes zeros when storing and discards what it reads when loading, which keeps the fields behind
// the gap at their place.
void SkipReserved(CArchive& ar, int nBytes) {
  for (int i = 0; i < nBytes; ++i) {
    BYTE by = 0;
    if (ar.IsStoring())
      ar << by;
    else
      ar >> by;
  }
}

}  // namespace

BEGIN_DISPATCH_MAP(CVarGrenze, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CVarGrenze, "Parent", 1, GetParent, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

CVarGrenze::CVarGrenze() { InitAutomationPart(); }

CVarGrenze::CVarGrenze(CProjekt* pProjekt, DWORD dwIdParent, CPropBase* pOwner, BYTE bySimple)
    : m_projekt(pProjekt), m_dwIdParent(dwIdParent), m_pOwner(pOwner), m_bySimple(bySimple), m_function(pProjekt) {
  InitAutomationPart();
}

CVarGrenze::CVarGrenze(const CVarGrenze& other) : QV_VBABaseCmdTarget(), CPropBase() {
  InitAutomationPart();
  CVarGrenze::Assign(other);
}

void CVarGrenze::InitAutomationPart() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

// The owner is known only as a CPropBase, so the cast decides; without an owner, or with one that
// is no variable, the result is null.
LPDISPATCH CVarGrenze::GetParent() {
  auto* pVariable = m_pOwner != nullptr ? dynamic_cast<CVariableBase*>(m_pOwner->GetThis()) : nullptr;
  return pVariable != nullptr ? pVariable->GetIDispatch(TRUE) : nullptr;
}

CVarGrenze& CVarGrenze::operator=(const CVarGrenze& other) {
  CVarGrenze::Assign(other);
  return *this;
}

void CVarGrenze::SetProjekt(CProjekt* pProjekt) {
  if (pProjekt == GetProjekt()) return;
  m_projekt.SetProjekt(pProjekt);
  OnSetProjekt(pProjekt);
}

// Passes the project on to the parts that keep their own reference to it: the function and, if
// present, the linked variable.
void CVarGrenze::OnSetProjekt(CProjekt* pProjekt) {
  m_function.SetProjekt(pProjekt);
  if (m_pVariable) m_pVariable->SetProjekt(pProjekt);
}

void CVarGrenze::Assign(const CVarGrenze& other) {
  if (&other == this) return;
  // The project goes first, while the function and link still hold the old content; both are
  // overwritten further down.
  SetProjekt(other.GetProjekt());
  CPropBase::Assign(&other);
  m_dwIdParent = other.m_dwIdParent;
  m_pOwner = other.m_pOwner;
  m_bySimple = other.m_bySimple;
  m_dwSpare = other.m_dwSpare;
  m_dThreshold = other.m_dThreshold;
  m_bAlarm = other.m_bAlarm;
  m_bAlarmDelete = other.m_bAlarmDelete;
  m_bCel = other.m_bCel;
  m_bInvisible = other.m_bInvisible;
  m_bIsMax = other.m_bIsMax;
  m_bActive = other.m_bActive;
  m_bIsVariable = other.m_bIsVariable;
  m_bAlarmAcknowledge = other.m_bAlarmAcknowledge;
  m_bBlinking = other.m_bBlinking;
  m_bPrint = other.m_bPrint;
  m_bAmlCall = other.m_bAmlCall;
  m_dLimitValue = other.m_dLimitValue;
  m_dwDelay = other.m_dwDelay;
  m_dwColor = other.m_dwColor;
  m_wGroup = other.m_wGroup;
  m_wClass = other.m_wClass;
  m_strText = other.m_strText;
  m_strUser1 = other.m_strUser1;
  m_strUser2 = other.m_strUser2;
  m_strHelpFile = other.m_strHelpFile;
  m_strHelpCapture = other.m_strHelpCapture;
  m_function = other.m_function;
  CopyVariableLink(other.m_pVariable.get());
}

// The link is held by value, so two limits do not share one object. A null source removes it, and
// an existing object is reused instead of replaced.
void CVarGrenze::CopyVariableLink(const CProjektVariable* pSource) {
  if (pSource == nullptr)
    m_pVariable.reset();
  else if (m_pVariable)
    *m_pVariable = *pSource;
  else
    m_pVariable = std::make_unique<CProjektVariable>(*pSource);
}

// Fills the caller's object from the limit that Source picks for the function's flag, which need
// not be this one.
CProjektFunktion& CVarGrenze::GetFunction(CProjektFunktion& result) const {
  result = Source(GetFlagFunction()).m_function;
  return result;
}

// Reads through the getters rather than the members, so the copy holds the effective values and no
// longer depends on where they came from. The result is a plain CVarGrenze even for a
// CVarGrenzeOwner, and the caller has to delete it.
CVarGrenze* CVarGrenze::CreateResolvedCopy() const {
  auto* pCopy = new CVarGrenze(GetProjekt(), m_dwIdParent, m_pOwner, m_bySimple);
  pCopy->SetModCount(GetModifiedCnt());
  pCopy->m_dwSpare = m_dwSpare;
  pCopy->m_dThreshold = GetThresholdValue();
  pCopy->m_bAlarm = GetAlarm();
  pCopy->m_bAlarmDelete = GetAlarmDelete();
  pCopy->m_bCel = GetCel();
  pCopy->m_bInvisible = GetInvisible();
  pCopy->m_bIsMax = GetIsMax();
  pCopy->m_bActive = GetActive();
  pCopy->m_bIsVariable = GetIsVariable();
  pCopy->m_bAlarmAcknowledge = GetAlarmAcknowledge();
  pCopy->m_bBlinking = GetBlinking();
  pCopy->m_bPrint = GetPrint();
  pCopy->m_bAmlCall = GetAML_Call();
  pCopy->CopyVariableLink(GetVariable());
  pCopy->m_dLimitValue = GetLimitValue();
  pCopy->m_dwDelay = GetDelay();
  pCopy->m_dwColor = GetColor();
  pCopy->m_wGroup = GetGroup();
  pCopy->m_strText = GetText();
  pCopy->m_strUser1 = GetUserProperty1();
  pCopy->m_strUser2 = GetUserProperty2();
  GetFunction(pCopy->m_function);
  pCopy->m_wClass = GetClass();
  pCopy->m_strHelpFile = GetHelpFile();
  pCopy->m_strHelpCapture = GetHelpCapture();
  return pCopy;
}

CString CVarGrenze::GetTypeName(BOOL bSingular) const {
  CString name;
  name.LoadString(bSingular ? IDS_VARGRENZE_LIMIT : IDS_VARGRENZE_LIMITS);
  return name;
}

// Returns the limit whose values apply. The type's limit is matched by position: the limit at
// index 2 of the variable takes its values from GetTypeLimit(2). Whenever a step finds nothing,
// the limit itself is the answer, so the reference is valid in all cases.
const CVarGrenze& CVarGrenze::GetSource(BOOL bOwnValue) const {
  if (bOwnValue || m_pOwner == nullptr) return *this;
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_CONFIGURATION) return *this;
  const auto* pVariable = dynamic_cast<const CVarPar*>(m_pOwner->GetThis());
  if (pVariable == nullptr) return *this;
  const int nIndex = pVariable->IndexOfLimit(const_cast<CVarGrenze*>(this));
  if (nIndex < 0) return *this;
  const CVarGrenze* pTypeLimit = pVariable->GetTypeLimit(nIndex);
  return pTypeLimit != nullptr ? *pTypeLimit : *this;
}

void CVarGrenze::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) {
    if (CProjekt* pProjekt = variablen::ContextProjekt(ar)) {
      SetProjekt(pProjekt);
      // SetProjekt returns early when the project is unchanged, so the function is given it here
      // in any case.
      m_function.SetProjekt(pProjekt);
    }
  }
  QV_CVersion version(kGrenzeSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (version.IstVersion(6000, 5)) CPropBase::Serialize(ar);
  if (ar.IsStoring())
    ar << m_dThreshold;
  else
    ar >> m_dThreshold;
  // Has to run before the variable link: it loads m_bIsVariable, which decides whether a link
  // follows, and m_dLimitValue, from which old records take the id.
  if (version.IstVersion(0, 2)) SerializeSettings(ar, version);
  if (m_bIsVariable) SerializeVariableLink(ar, version);
  const bool bStoring = ar.IsStoring();
  if (version.IstVersion(6000, 4)) {
    if (bStoring)
      ar << m_strHelpFile << m_strHelpCapture;
    else
      ar >> m_strHelpFile >> m_strHelpCapture;
  }
  if (version.IstVersion(6000, 5)) {
    if (bStoring)
      ar << m_dwIdParent;
    else
      ar >> m_dwIdParent;
  }
  if (version.IstVersion(6200, 8)) {
    if (bStoring)
      ar << m_strUser1 << m_strUser2;
    else
      ar >> m_strUser1 >> m_strUser2;
  } else if (!bStoring) {
    // Records without these texts load as empty, so a reused object does not keep its former ones.
    m_strUser1.Empty();
    m_strUser2.Empty();
  }
  if (version.IstVersion(6203, 9)) {
    if (bStoring)
      ar << m_dwSpare << m_bySimple;
    else
      ar >> m_dwSpare >> m_bySimple;
  } else if (!bStoring) {
    m_dwSpare = 0;
    m_bySimple = 0;
  }
}

void CVarGrenze::SerializeSettings(CArchive& ar, const QV_CVersion& version) {
  // The order of the pointers is the order of the flags in the record; m_bAmlCall follows apart
  // from them, between reserved bytes.
  for (BOOL* pFlag : {&m_bAlarm, &m_bAlarmDelete, &m_bCel, &m_bInvisible, &m_bIsMax, &m_bActive, &m_bIsVariable,
                      &m_bAlarmAcknowledge, &m_bBlinking, &m_bPrint})
    variablen::ExchangeFlag(ar, *pFlag);
  SkipReserved(ar, 1);
  variablen::ExchangeFlag(ar, m_bAmlCall);
  SkipReserved(ar, 3);
  if (ar.IsStoring())
    ar << m_dLimitValue << m_dwDelay << m_dwColor << m_wGroup << m_strText;
  else
    ar >> m_dLimitValue >> m_dwDelay >> m_dwColor >> m_wGroup >> m_strText;
  // Newer records contain the whole function, older ones just its number.
  if (version.IstVersion(6200, 7)) {
    m_function.Serialize(ar);
  } else if (ar.IsStoring()) {
    ar << m_function.GetFktNr();
  } else {
    DWORD dwFktNr = 0;
    ar >> dwFktNr;
    m_function.SetFktNr(dwFktNr);
  }
  if (ar.IsStoring())
    ar << m_wClass;
  else
    ar >> m_wClass;
}

// A presence byte; a present link's record, or in old records the id in the limit value.
void CVarGrenze::SerializeVariableLink(CArchive& ar, const QV_CVersion& version) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_pVariable ? 1 : 0);
    if (m_pVariable) m_pVariable->Serialize(ar);
    return;
  }
  BYTE byPresent = 0;
  ar >> byPresent;
  if (byPresent != 1) return;
  // The link must exist before it can read its record or take an id.
  if (!m_pVariable) m_pVariable = std::make_unique<CProjektVariable>(variablen::ContextProjekt(ar));
  // Without a record of its own the link is rebuilt from the limit value: 12.0 read by
  // SerializeSettings becomes id 12.
  if (version.IstVersion(0, 3))
    m_pVariable->Serialize(ar);
  else
    m_pVariable->SetId(IdFromLimitValue(m_dLimitValue));
}

CVarGrenzeOwner::CVarGrenzeOwner(CProjekt* pProjekt, DWORD dwIdParent, CPropBase* pOwner)
    : CVarGrenze(pProjekt, dwIdParent, pOwner, 0) {
  // A new limit starts with all flags set.
  for (BOOL& bFlag : m_flags) bFlag = TRUE;
}

CVarGrenzeOwner::CVarGrenzeOwner(const CVarGrenzeOwner& other) : CVarGrenze() { CVarGrenzeOwner::Assign(other); }

void CVarGrenzeOwner::Assign(const CVarGrenze& other) {
  if (&other == this) return;
  CVarGrenze::Assign(other);
  // The source may be a plain CVarGrenze, which has no such flags; the present ones then stay as
  // they are.
  if (const auto* pOwner = dynamic_cast<const CVarGrenzeOwner*>(&other))
    std::copy(std::begin(pOwner->m_flags), std::end(pOwner->m_flags), std::begin(m_flags));
}

// Adds the source's count to its own, so a change to either limit shows up: 3 here and 4 in the
// type's limit give 7. When the limit is its own source, the count enters once.
DWORD CVarGrenzeOwner::GetModifiedCnt() const {
  const CVarGrenze& source = GetSource(FALSE);
  return &source == this ? GetModCount() : GetModCount() + source.GetModCount();
}

void CVarGrenzeOwner::Serialize(CArchive& ar) {
  // The project is needed before the tag below, ahead of the base class setting it again.
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : variablen::ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kOwnerSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  // The base part brings its own version tag, so the two sub versions can rise independently.
  CVarGrenze::Serialize(ar);
  if (!version.IstVersion(0, 2)) return;
  // A flag takes a DWORD in the record, unlike the base class's settings; it is written as 0 or 1,
  // and anything other than 0 loads as set.
  for (BOOL& bFlag : m_flags) {
    if (ar.IsStoring()) {
      ar << static_cast<DWORD>(bFlag ? 1 : 0);
    } else {
      DWORD dwFlag = 0;
      ar >> dwFlag;
      bFlag = dwFlag != 0;
    }
  }
}
