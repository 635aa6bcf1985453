/*
 * Ties an element to one project variable: the base class holds the link, and the code here adds a
 * cached CVariableRT pointer, a value with its limits, and the name and tag texts. A link comes
 * from a constructor, a copy, a legacy record, an archive or a text search, after which the cache
 * is refreshed through the base class or set from the variable given. GetVariableRT reads the
 * cache first and asks the base class when it is empty. The texts outlive a failed lookup, so a
 * link without its variable still carries them.
 */
#include "vynor/Dynele32/DynEleVar.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CDynEleVar, CProjektVariable, 0)

CPropStatic CDynEleVar::m_cStatic(u"CDynEleVar");

namespace {

constexpr WORD kSubVersion = 1;

// Display texts and flags of the three properties.
constexpr DWORD kProjectVarText = 23935;
constexpr DWORD kSymVarNameText = 23936;
constexpr DWORD kSymVarTagNrText = 23937;
constexpr DWORD kPropFlags = 6;

// The cast gives null both for a null argument and for a variable that is not a CVariableRT, so
// callers treat null as "no runtime variable".
CVariableRT* AsRuntime(const CVariableBase* pVariable) {
  // The link caches the variable it names; it never changes it through the cache itself.
  return const_cast<CVariableRT*>(dynamic_cast<const CVariableRT*>(pVariable));
}

// A little-endian field of the record; 0 when it does not lie wholly inside it.
DWORD RecordDword(const BYTE* pRecord, UINT nLength, UINT nOffset) {
  // The length is tested first because nLength - 4 is unsigned and would wrap for shorter records.
  // In a record of 10 bytes, offset 6 is the last one read; offset 7 gives 0.
  if (pRecord == nullptr || nLength < 4 || nOffset > nLength - 4) return 0;
  return static_cast<DWORD>(pRecord[nOffset]) | static_cast<DWORD>(pRecord[nOffset + 1]) << 8 |
         static_cast<DWORD>(pRecord[nOffset + 2]) << 16 | static_cast<DWORD>(pRecord[nOffset + 3]) << 24;
}

BYTE RecordByte(const BYTE* pRecord, UINT nLength, UINT nOffset) {
  return pRecord != nullptr && nOffset < nLength ? pRecord[nOffset] : 0;
}

}  // namespace

CDynEleVar::CDynEleVar() = default;

CDynEleVar::CDynEleVar(CProjekt* pProjekt) : CProjektVariable(pProjekt) {}

CDynEleVar::CDynEleVar(CProjekt* pProjekt, LPCWSTR pszName) : CProjektVariable(pProjekt, pszName) {}

CDynEleVar::CDynEleVar(CProjekt* pProjekt, CVariableRT* pVariable) : CProjektVariable(pProjekt, pVariable) {
  SetLink(*this);
}

CDynEleVar::CDynEleVar(CProjekt* pProjekt, DWORD dwId, const GUID* pGuid) : CProjektVariable(pProjekt, dwId, pGuid) {
  SetLink(*this);
}

CDynEleVar::CDynEleVar(const CDynEleVar& other) : CProjektVariable(), CPropBase() { CopyFrom(other); }

CDynEleVar::CDynEleVar(const CProjektVariable& other) { CopyFrom(other); }

// The base class resolves the link from the id in the record. The two texts passed in remain only
// if that fails; otherwise ReadLegacyRecord replaces them with the variable's own.
CDynEleVar::CDynEleVar(CProjekt* pProjekt, const BYTE* pRecord, UINT nLength, LPCWSTR pszName, LPCWSTR pszTagName)
    : CProjektVariable(pProjekt, RecordDword(pRecord, nLength, DynEleVarRecord::VariableId), nullptr) {
  if (pszName != nullptr) m_strName = pszName;
  if (pszTagName != nullptr) m_strTagName = pszTagName;
  ReadLegacyRecord(pRecord, nLength);
}

// Needs a resolved variable, since the numbers in the record are converted through it; without one
// it leaves the members as they are. A string variable gets its texts only.
void CDynEleVar::ReadLegacyRecord(const BYTE* pRecord, UINT nLength) {
  m_pVariable = AsRuntime(CProjektVariable::GetVariable());
  if (m_pVariable == nullptr) return;
  if (!m_pVariable->IsStringValue()) {
    const DWORD dwValue = RecordDword(pRecord, nLength, DynEleVarRecord::Value);
    // The same four bytes hold either the bit pattern of a float or a raw number, and the flag
    // decides which conversion applies.
    if (RecordByte(pRecord, nLength, DynEleVarRecord::Flags) & DynEleVarRecord::FLAG_FLOAT_VALUE)
      m_dValue = m_pVariable->ValueToRaw(static_cast<double>(std::bit_cast<float>(dwValue)));
    else
      m_dValue = m_pVariable->RawToDouble(dwValue);
    const DWORD dwRawMin = RecordDword(pRecord, nLength, DynEleVarRecord::RawMinimum);
    const DWORD dwRawMax = RecordDword(pRecord, nLength, DynEleVarRecord::RawMaximum);
    // A bit is limited to 0 and 1 whatever the record holds. Otherwise equal raw limits count as
    // not set and the variable's own range applies; this includes a record too short for them, as
    // both then read as 0.
    if (m_pVariable->IsBit()) {
      m_dMin = 0.0;
      m_dMax = 1.0;
    } else if (dwRawMin != dwRawMax) {
      m_dMin = m_pVariable->RawToDouble(dwRawMin);
      m_dMax = m_pVariable->RawToDouble(dwRawMax);
    } else {
      m_dMin = m_pVariable->GetRangeMin();
      m_dMax = m_pVariable->GetRangeMax();
    }
  }
  m_strName = m_pVariable->GetName();
  m_strTagName = m_pVariable->GetTagname();
}

void CDynEleVar::CopyFrom(const CProjektVariable& other) {
  if (&other == this) return;
  CProjektVariable::CopyFrom(other);
  // SetLink combines the old limits with those of the new variable. For a CDynEleVar source the
  // assignments below replace that result with the source's own cache, value and limits; for a
  // plain CProjektVariable it stands.
  SetLink(*this);
  const auto* pElement = dynamic_cast<const CDynEleVar*>(&other);
  if (pElement == nullptr) return;
  m_strName = pElement->m_strName;
  m_strTagName = pElement->m_strTagName;
  m_pVariable = pElement->m_pVariable;
  m_dValue = pElement->m_dValue;
  m_dMin = pElement->m_dMin;
  m_dMax = pElement->m_dMax;
}

BOOL CDynEleVar::IsEqual(const CProjektVariable& other) const {
  // Copying first lets a plain CProjektVariable be compared as well. The cached value and limits
  // are not compared here.
  const CDynEleVar copy(other);
  return CProjektVariable::IsEqual(copy) && m_strName == copy.m_strName && m_strTagName == copy.m_strTagName;
}

CVariableBase* CDynEleVar::GetVariable() const { return GetVariableRT(); }

CVariableRT* CDynEleVar::GetVariableRT() const {
  // A result found through the base class is not stored, so an empty cache means a new lookup on
  // each call.
  return m_pVariable != nullptr ? m_pVariable : AsRuntime(CProjektVariable::GetVariable());
}

BOOL CDynEleVar::SetVariable(const CVariableBase* pVariable) {
  // If the base class refuses the variable, cache and texts stay as they were. Passing null clears
  // the cache but keeps the texts.
  if (!CProjektVariable::SetVariable(pVariable)) return FALSE;
  m_pVariable = AsRuntime(pVariable);
  if (pVariable != nullptr) {
    RebuildText(m_strName, NameKind::Name);
    RebuildText(m_strTagName, NameKind::TagName);
  }
  return TRUE;
}

// Takes over the link of source and resolves it again. The constructors pass the object itself, to
// fill cache and limits after the base class has set the link.
void CDynEleVar::SetLink(const CProjektVariable& source) {
  CProjektVariable::CopyFrom(source);
  const CVariableRT* pBefore = m_pVariable;
  const double dMinBefore = m_dMin, dMaxBefore = m_dMax;
  m_pVariable = AsRuntime(CProjektVariable::GetVariable());
  if (m_pVariable != nullptr) {
    m_dMin = m_pVariable->GetValueMin();
    m_dMax = m_pVariable->GetValueMax();
    // Limits held for an earlier variable can only be narrowed by the new one: 0 to 50 against 10
    // to 100 gives 10 to 50, and a value of 60 then becomes 10.
    if (pBefore != nullptr) {
      m_dMin = std::max(dMinBefore, m_dMin);
      m_dMax = std::min(dMaxBefore, m_dMax);
    }
    // A value outside the limits, on either side, restarts at the minimum.
    if (pBefore == nullptr || m_dValue < m_dMin || m_dValue > m_dMax) m_dValue = m_dMin;
    return;
  }
  // Without a variable there is no range to keep, but the texts of another element are still taken
  // over so that the name is not lost.
  m_dValue = m_dMin = m_dMax = 0.0;
  if (const auto* pElement = dynamic_cast<const CDynEleVar*>(&source); pElement != nullptr && pElement != this) {
    m_strName = pElement->m_strName;
    m_strTagName = pElement->m_strTagName;
  }
}

void CDynEleVar::RebuildText(CString& text, NameKind kind) const {
  const CVariableRT* pVariable = GetVariableRT();
  if (pVariable == nullptr) return;
  text.Empty();
  // Only a link with a stored GUID gets the project prefix: variable "Temp" in project "Anlage"
  // becomes "Anlage#Temp", the form that SetVariableByText splits again. Without a variable the
  // old text has already been left alone above.
  if (GetStoredGuid() != nullptr && pVariable->GetProjekt() != nullptr && pVariable->GetProjekt()->GetName() != nullptr)
    text.AppendFormat(u"%s#", pVariable->GetProjekt()->GetName());
  text += kind == NameKind::Name ? pVariable->GetName() : pVariable->GetTagname();
}

void CDynEleVar::SetVariableByName(LPCWSTR pszText, BOOL bFast) {
  // Stored before the search, because SetVariable(nullptr) rebuilds no text: a name that is not
  // found stays readable.
  m_strName = pszText != nullptr ? pszText : u"";
  SetVariableByText(pszText, NameKind::Name, bFast);
}

void CDynEleVar::SetVariableByTagName(LPCWSTR pszText) { SetVariableByText(pszText, NameKind::TagName, TRUE); }

// Text before a '#' selects the project; without one the link's own project is searched. Empty
// text, or a name that is not found, removes the link. bFast reaches only the search by name.
void CDynEleVar::SetVariableByText(LPCWSTR pszText, NameKind kind, BOOL bFast) {
  const CString text(pszText != nullptr ? pszText : u"");
  if (text.IsEmpty()) {
    SetVariable(nullptr);
    return;
  }
  CProjekt* pProjekt = GetProjekt();
  CString name = text;
  if (text.Find(u'#') >= 0) {
    CString projektName;
    GetProjektPart(text, projektName);
    GetVariablePart(text, name);
    pProjekt = FindProjektByName(projektName);
    if (pProjekt == nullptr) return;
  }
  const CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  CVariableBase* pFound = nullptr;
  if (pVarVerw != nullptr)
    pFound = kind == NameKind::Name ? pVarVerw->FindVariable(name, nullptr, bFast)
                                    : pVarVerw->FindVariableByTagName(name, nullptr);
  SetVariable(pFound);
}

void CDynEleVar::Serialize(CArchive& ar) {
  // On loading, the project has to be set first, because the version tag below is built from the
  // project's version.
  if (!ar.IsStoring())
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kSubVersion, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  CProjektVariable::Serialize(ar);
  if (ar.IsStoring()) {
    // The order of these five fields is the archive format and must match the reading line below.
    ar << m_strName << m_strTagName << m_dValue << m_dMin << m_dMax;
    return;
  }
  ar >> m_strName >> m_strTagName >> m_dValue >> m_dMin >> m_dMax;
  // A link into another project is resolved on each use: that project may come and go.
  m_pVariable = GetStoredGuid() == nullptr ? AsRuntime(CProjektVariable::GetVariable()) : nullptr;
}

void CDynEleVar::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&CDynEleVar::GetProjectVarProp, &CDynEleVar::SetProjectVarProp,
                                            u"ProjectVar", kProjectVarText, PROP_NO_GROUP, kPropFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&CDynEleVar::GetNameProp, &CDynEleVar::SetNameProp, u"SymVarName",
                                        kSymVarNameText, PROP_NO_GROUP, kPropFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&CDynEleVar::GetTagNameProp, &CDynEleVar::SetTagNameProp, u"SymVarTagNr",
                                        kSymVarTagNrText, PROP_NO_GROUP, kPropFlags));
  pInfo->CompleteEntries();
}
