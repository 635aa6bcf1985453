#include "vynor/Variablen/BaseType.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariablenTexts.h"
#include "VariablenSerialize.h"

using variablen::ContextProjekt;
using variablen::ExchangeFlag;
using variablen::VersionOf;

IMPLEMENT_SERIAL(CBaseType, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CSimpleType, CBaseType, 0)
IMPLEMENT_SERIAL(CProjektType, CObject, 0)

namespace {

constexpr WORD kBaseTypeSubVersion = 3;
constexpr WORD kSimpleTypeSubVersion = 4;
constexpr WORD kProjektTypeSubVersion = 1;
// The categories and errors of the type checks.
constexpr auto kTypeCategory = static_cast<CCompileError::Category>(3);
constexpr auto kErrorNoName = static_cast<CCompileError::CompErrors>(1);
constexpr auto kErrorNoParamName = static_cast<CCompileError::CompErrors>(2);

void AddError(CCompileErrorList& errors, CCompileError::CompErrors error, UINT nText, DWORD dwId) {
  auto* pError = new CCompileError;
  pError->DefMsg(kTypeCategory, error, static_cast<DWORD>(nText), dwId);
  errors.AddTail(pError);
}

}  // namespace

CBaseType::CBaseType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName)
    : m_projekt(pProjekt), m_dwId(dwId), m_strName(pszName) {
  InitAutomation(0, nullptr);
}

void CBaseType::SetProjekt(CProjekt* pProjekt) {
  if (pProjekt == GetProjekt()) return;
  m_projekt.SetProjekt(pProjekt);
  OnSetProjekt(pProjekt);
}

BOOL CBaseType::ValidCompile(CCompileErrorList& errors) {
  if (!m_strName.IsEmpty()) return TRUE;
  AddError(errors, kErrorNoName, IDS_BASETYPE_NO_NAME, m_dwId);
  return FALSE;
}

void CBaseType::Info(CString& text) { text.AppendFormat(u"Type-ID:%u name:%s", m_dwId, m_strName.GetString()); }

void CBaseType::Assign(const CBaseType& other) {
  if (&other == this) return;
  SetProjekt(other.GetProjekt() != nullptr ? other.GetProjekt() : CProjektListe::Get().GetCurrentProjekt());
  m_dwId = other.m_dwId;
  m_strName = other.m_strName;
  m_byInvisible = other.m_byInvisible;
  m_byHidden = other.m_byHidden;
}

BOOL CBaseType::AssignSameType(const CBaseType& other) {
  if (!IsSameType(&other)) return TRUE;
  Assign(other);
  return FALSE;
}

BOOL CBaseType::IsSameType(const CBaseType* pOther) const {
  return pOther != nullptr && pOther->m_strName == m_strName;
}

CProjektType CBaseType::MakeTypeRef() const {
  CProjekt* pProjekt = GetProjekt() != nullptr ? GetProjekt() : CProjektListe::Get().GetCurrentProjekt();
  return CProjektType(pProjekt, m_dwId);
}

void CBaseType::FormatMemberName(CString& out, LPCWSTR pszBase, LPCWSTR pszMember, UINT nIndex1, UINT nIndex2,
                                 UINT nIndex3, BOOL bIsArray, BOOL bOneBased) {
  const UINT nShift = bOneBased ? 0 : 1;
  const UINT n1 = nIndex1 - nShift, n2 = nIndex2 - nShift, n3 = nIndex3 - nShift;
  const bool bMember = pszMember != nullptr && *pszMember != 0;
  if (!bIsArray) {
    if (bMember)
      out.Format(u"%s.%s", pszBase, pszMember);
    else
      out = pszBase;
    return;
  }
  if (nIndex3 != 0)
    out.Format(u"%s[%u,%u,%u]", pszBase, n1, n2, n3);
  else if (nIndex2 != 0)
    out.Format(u"%s[%u,%u]", pszBase, n1, n2);
  else
    out.Format(u"%s[%u]", pszBase, n1);
  if (bMember) out.AppendFormat(u".%s", pszMember);
}

void CBaseType::FormatOwnMemberName(CString& out, LPCWSTR pszBase) const {
  FormatMemberName(out, pszBase, m_strName, 0, 0, 0, FALSE, TRUE);
}

void CBaseType::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kBaseTypeSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwId << m_strName;
  else
    ar >> m_dwId >> m_strName;
  ExchangeFlag(ar, m_byInvisible);
  if (version.IstVersion(6221, 3)) ExchangeFlag(ar, m_byHidden);
}

CSimpleType::CSimpleType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName, BYTE byDataType, BOOL bSystemType)
    : CBaseType(pProjekt, dwId, pszName), m_param(pProjekt, FALSE), m_bySystemType(bSystemType ? 1 : 0) {
  m_param.SetDataType(byDataType);
  m_param.SetName(pszName);
}

BOOL CSimpleType::ValidCompile(CCompileErrorList& errors) {
  BOOL bValid = CBaseType::ValidCompile(errors);
  if (m_param.GetName().IsEmpty()) {
    AddError(errors, kErrorNoParamName, IDS_SIMPLETYPE_NO_NAME, GetId());
    bValid = FALSE;
  }
  return bValid;
}

void CSimpleType::Info(CString& text) {
  CString base;
  CBaseType::Info(base);
  text.AppendFormat(u"simple type %s IEC-Type:%u name:%s gw's:%u ", base.GetString(),
                    static_cast<UINT>(GetDataType()), m_param.GetName().GetString(),
                    static_cast<UINT>(m_param.GetLimitList().GetCount()));
  CString mod;
  FormatModCount(mod);
  text += mod;
}

void CSimpleType::Assign(const CBaseType& other) {
  if (&other == this) return;
  const auto* pSimple = dynamic_cast<const CSimpleType*>(&other);
  if (pSimple != nullptr) {
    m_bySystemType = pSimple->m_bySystemType;
    SetDescription(pSimple->GetDescription());
  }
  CBaseType::Assign(other);
  if (pSimple == nullptr) return;
  m_param.Assign(pSimple->m_param);
  m_groups.CopyFrom(pSimple->m_groups);
}

BOOL CSimpleType::IsSameType(const CBaseType* pOther) const {
  return CBaseType::IsSameType(pOther) && pOther->GetDataType() == GetDataType();
}

void CSimpleType::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kSimpleTypeSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  ExchangeFlag(ar, m_bySystemType);
  CBaseType::Serialize(ar);
  m_param.Serialize(ar);
  CPropBase::Serialize(ar);
  if (version.IstVersion(6500, 4)) m_groups.Serialize(ar);
}

void CProjektType::Assign(const CProjektType& other) {
  if (&other == this) return;
  CPropBase::Assign(&other);
  m_projekt = other.m_projekt;
  m_dwId = other.m_dwId;
}

void CProjektType::Info(CString& text) {
  text.AppendFormat(u"typeid:%u ", m_dwId);
  CString mod;
  FormatModCount(mod);
  text += mod;
}

CBaseType* CProjektType::GetType() const {
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  return pVarVerw != nullptr ? pVarVerw->GetType(m_dwId) : nullptr;
}

BOOL CProjektType::IsSimple() const {
  const CBaseType* pType = GetType();
  return pType != nullptr && pType->IsSimple();
}

BOOL CProjektType::IsComplex() const {
  const CBaseType* pType = GetType();
  return pType != nullptr && pType->IsComplex();
}

void CProjektType::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kProjektTypeSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (version.IstVersion(0, 1)) CPropBase::Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwId;
  else
    ar >> m_dwId;
}
