/*
 * Gives a project's data types their identity, checks, copying and storage. CBaseType holds the
 * id, the name and two visibility flags. CSimpleType adds a parameter object, which is given the
 * data type code, and a set of groups. CProjektType is a reference that keeps a project and a type
 * id and asks the project's variable management for the type on each call. When loading, a type
 * takes its project from the archive first, because the version record read next is built from it,
 * and then reads its fields. Copying likewise sets the project before the id and the name.
 */
#include "vynor/Variablen/BaseType.h"

#include <algorithm>

#include "VarParProps.h"
#include "VariablenSerialize.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Treiber/PrimPropObj.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariablenTexts.h"

using variablen::ContextProjekt;
using variablen::ExchangeFlag;
using variablen::VersionOf;

IMPLEMENT_SERIAL(CBaseType, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CSimpleType, CBaseType, 0)
IMPLEMENT_SERIAL(CProjektType, QV_VBABaseCmdTarget, 0)

namespace {

// Each Serialize below puts its own number into its version record and tests it with IstVersion. A
// new stored field needs a higher number and a matching test, or older archives are read out of
// step.
constexpr WORD kBaseTypeSubVersion = 3;
constexpr WORD kSimpleTypeSubVersion = 4;
constexpr WORD kProjektTypeSubVersion = 1;
// The categories and errors of the type checks.
constexpr auto kTypeCategory = static_cast<CCompileError::Category>(3);
constexpr auto kErrorNoName = static_cast<CCompileError::CompErrors>(1);
constexpr auto kErrorNoParamName = static_cast<CCompileError::CompErrors>(2);

// Allocates the entry and leaves it to the list, which stores the bare pointer; nothing here
// deletes it.
void AddError(CCompileErrorList& errors, CCompileError::CompErrors error, UINT nText, DWORD dwId) {
  auto* pError = new CCompileError;
  pError->DefMsg(kTypeCategory, error, static_cast<DWORD>(nText), dwId);
  errors.AddTail(pError);
}

}  // namespace

// Automation clients may bind to the numbers, so an existing id must stay with its member. The
// three properties reject writes through SetNotSupported.
BEGIN_DISPATCH_MAP(CBaseType, QV_VBABaseCmdTarget)
DISP_PROPERTY_EX_ID(CBaseType, "Parent", 1, DispGetParent, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX_ID(CBaseType, "Name", 2, DispGetName, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX_ID(CBaseType, "Id", 3, DispGetId, SetNotSupported, VT_I4)
DISP_FUNCTION_ID(CBaseType, "IsAllowed", 4, DispIsAllowed, VT_BOOL, VTS_DISPATCH VTS_I2)
DISP_FUNCTION_ID(CBaseType, "IsSimple", 5, DispIsSimple, VT_BOOL, VTS_NONE)
DISP_FUNCTION_ID(CBaseType, "GetDataType", 6, DispGetDataType, VT_I4, VTS_NONE)
DISP_FUNCTION_ID(CBaseType, "SubItemCount", 7, DispSubItemCount, VT_I4, VTS_NONE)
DISP_FUNCTION_ID(CBaseType, "SubItem", 8, DispSubItem, VT_DISPATCH, VTS_I4)
END_DISPATCH_MAP()

CBaseType::CBaseType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName)
    : m_projekt(pProjekt), m_dwId(dwId), m_strName(pszName) {
  InitAutomation(0, nullptr);
}

// The project answers no automation object in this runtime yet.
LPDISPATCH CBaseType::DispGetParent() { return nullptr; }

BOOL CBaseType::IsAllowedForDriver(const CTrb*, WORD) const { return FALSE; }

// Maps the automation object back to a driver of this type's own project. Without a project, a
// variable management or a matching driver the answer is FALSE.
BOOL CBaseType::DispIsAllowed(LPDISPATCH pDriver, SHORT nObjType) {
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  const CTrb* pTrb = pVarVerw != nullptr ? pVarVerw->FindTrbByDispatch(pDriver) : nullptr;
  return pTrb != nullptr && IsAllowedForDriver(pTrb, static_cast<WORD>(nObjType));
}

void CBaseType::SetProjekt(CProjekt* pProjekt) {
  // The early return keeps OnSetProjekt from running when nothing changes. Otherwise the member is
  // set first, so that the hook already sees the new project.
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

// A source without a project yields the current project instead. The description is not copied
// here; CSimpleType::Assign does that for its own kind.
void CBaseType::Assign(const CBaseType& other) {
  if (&other == this) return;
  SetProjekt(other.GetProjekt() != nullptr ? other.GetProjekt() : CProjektListe::Get().GetCurrentProjekt());
  m_dwId = other.m_dwId;
  m_strName = other.m_strName;
  m_byInvisible = other.m_byInvisible;
  m_byHidden = other.m_byHidden;
}

// The result tells whether the other type is a different one: TRUE means that nothing was copied,
// FALSE that the names matched and the contents were taken over, including the id.
BOOL CBaseType::AssignSameType(const CBaseType& other) {
  if (!IsSameType(&other)) return TRUE;
  Assign(other);
  return FALSE;
}

BOOL CBaseType::IsSameType(const CBaseType* pOther) const {
  return pOther != nullptr && pOther->m_strName == m_strName;
}

// Hands out a reference by id, not a pointer, so it is resolved anew at each use.
CProjektType CBaseType::MakeTypeRef() const {
  CProjekt* pProjekt = GetProjekt() != nullptr ? GetProjekt() : CProjektListe::Get().GetCurrentProjekt();
  return CProjektType(pProjekt, m_dwId);
}

// Indexes arrive counted from one, and 0 marks an unused second or third dimension. With bOneBased
// FALSE, base "A", member "B" and indexes 2, 3, 0 give "A[1,2].B".
void CBaseType::FormatMemberName(CString& out, LPCWSTR pszBase, LPCWSTR pszMember, UINT nIndex1, UINT nIndex2,
                                 UINT nIndex3, BOOL bIsArray, BOOL bOneBased) {
  const UINT nShift = bOneBased ? 0 : 1;
  // With the shift an unused index of 0 wraps to 4294967295. For the second and third index this
  // is not printed, since the branches below test the unshifted values.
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
  // The project must be known before the version record is built, since VersionOf reads it from
  // there. An archive without a project leaves the present one in place.
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kBaseTypeSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwId << m_strName;
  else
    ar >> m_dwId >> m_strName;
  ExchangeFlag(ar, m_byInvisible);
  // If the test fails, the flag is not exchanged and m_byHidden keeps the value it had.
  if (version.IstVersion(6221, 3)) ExchangeFlag(ar, m_byHidden);
}

CSimpleType::CSimpleType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName, BYTE byDataType, BOOL bSystemType)
    : CBaseType(pProjekt, dwId, pszName), m_param(pProjekt, FALSE), m_bySystemType(bSystemType ? 1 : 0) {
  // The name is held twice, in the base and in the parameter. ValidCompile therefore checks both.
  m_param.SetDataType(byDataType);
  m_param.SetName(pszName);
  SetPropHolder(this);
}

BOOL CSimpleType::IsAllowedForDriver(const CTrb* pTrb, WORD wObjType) const {
  return pTrb != nullptr && pTrb->GetPrimObj(wObjType, GetDataType()) != nullptr;
}

namespace {

// A string type's alignment: it starts on a byte.
constexpr DWORD kByteStart = 65535;
constexpr WORD kPrimStatus = 5;
constexpr WORD kPrimAccessWrite = 2;
constexpr WORD kPrimCountSpare5 = 0x8000;

}  // namespace

// On entry dwByte and dwBit give the first free position; on return they give the member's aligned
// start, and the end values give the position just behind it. Packed, with 8-bit units, 8-bit
// alignment and 16 bits of data, a start of 0/3 moves to 1/0 and the end is 3/0.
BOOL CSimpleType::CalcMemberPosition(const CPrimPropObj& objType, BOOL bPacked, DWORD dwStringLength, DWORD& dwByte,
                                     DWORD& dwBit, DWORD& dwEndByte, DWORD& dwEndBit) const {
  const BYTE byType = GetDataType();
  const bool bString = m_param.IsStringValue() != 0;
  // A length passed by the caller wins over the one kept in the parameter; for anything but a
  // string the size is asked with length 0.
  const DWORD dwLength = dwStringLength != 0 ? dwStringLength : m_param.GetSpareWord();
  const DWORD dwSize = CDrvPrimObj::GetDataSizeInBit(byType, bString ? dwLength : 0);
  // An unknown code has no alignment and a driver without one counts in bytes, so that
  // neither divides by zero.
  const DWORD dwAlign = std::max<DWORD>(CDrvPrimObj::GetAligmentInBit(byType), 1);
  // The "byte" counters count driver units: a driver alignment of 2 makes a unit of 16 bits, so 32
  // bits of data advance the counter by two.
  const DWORD dwUnit = objType.GetPrimObj().GetAlignment() != 0 ? objType.GetPrimObj().GetAlignment() * 8 : 8;
  DWORD dwEnd = dwSize;
  if (dwAlign == kByteStart) {
    if (dwBit != 0) {
      ++dwByte;
      dwBit = 0;
    }
  } else if (bPacked) {
    // Rounds up to a multiple of the alignment, so 3 becomes 8 for an alignment of 8. In a 16-bit
    // unit the member then stays in the same unit; in an 8-bit unit it moves to the next.
    dwBit = (dwBit + dwAlign - 1) / dwAlign * dwAlign;
    if (dwBit >= dwUnit) {
      ++dwByte;
      dwBit %= dwUnit;
    }
    if (bString && dwBit != 0) {
      ++dwByte;
      dwBit = 0;
    }
    dwEnd = dwBit + dwSize;
  } else {
    if (dwBit % dwAlign != 0) dwBit += dwAlign;
    if (dwBit >= dwUnit) {
      ++dwByte;
      dwBit = 0;
    }
  }
  dwEndBit = dwEnd % dwUnit;
  dwEndByte = dwByte + dwEnd / dwUnit;
  return TRUE;
}

BOOL CSimpleType::FillPrimObj(CPrimPropObj& objType) const {
  CDrvPrimObj& prim = objType.GetPrimObj();
  prim.SetPrimName(GetName());
  prim.SetStatus(kPrimStatus);
  prim.SetAccess(m_param.GetFlag(VARPAR_IN_OUT) != 0 ? kPrimAccessWrite : 0);
  prim.SetCount(m_param.GetFlag(VARPAR_SPARE_FLAG5) != 0 ? kPrimCountSpare5 : 0);
  prim.SetDatatyp(GetDataType());
  return TRUE;
}

BOOL CSimpleType::ValidCompile(CCompileErrorList& errors) {
  // Both checks run, so a type that lacks both names reports two errors.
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
  // The base part comes before the parameter and the groups, so a change of project is finished
  // before they are copied. A source that is not a simple type supplies the base part alone.
  CBaseType::Assign(other);
  if (pSimple == nullptr) return;
  m_param.Assign(pSimple->m_param);
  m_groups.CopyFrom(pSimple->m_groups);
}

BOOL CSimpleType::IsSameType(const CBaseType* pOther) const {
  // The base check rejects a null pointer, so it must stay on the left.
  return CBaseType::IsSameType(pOther) && pOther->GetDataType() == GetDataType();
}

// Equal name, data type and modification count mean that the stored type is kept; a difference in
// one of them is enough to replace it.
BOOL CSimpleType::IsReplacedBy(const CBaseType& fresh) const {
  const auto* pSimple = dynamic_cast<const CSimpleType*>(&fresh);
  return pSimple == nullptr || !IsSameType(pSimple) || pSimple->GetModCount() != GetModCount();
}

void CSimpleType::Serialize(CArchive& ar) {
  // Set here already, because this version record precedes the base part. When the base then finds
  // the same project, SetProjekt returns at once and the hook does not run twice.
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

// Null when the project or its variable management is absent. IsSimple and IsComplex then both
// answer FALSE, so one being FALSE does not prove the other.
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

// ---- property accessors of both kinds of type ----

tagPropError CBaseType::SetInvisibleProp(const bool& value, int) {
  SetInvisible(value);
  return PROP_OK;
}

tagPropError CBaseType::SetHiddenProp(const bool& value, int) {
  SetHidden(value);
  return PROP_OK;
}

tagPropError CBaseType::SetDescriptionProp(const CString& value, int) {
  SetDescription(value);
  return PROP_OK;
}

const CString& CBaseType::GetDescriptionOrDefault(UINT nDefaultId) {
  // The default is stored, not just returned: once it is in place, later calls return it whatever
  // id they pass.
  if (m_strDescription.IsEmpty()) m_strDescription = varpar_props::TextOf(nDefaultId);
  return m_strDescription;
}
