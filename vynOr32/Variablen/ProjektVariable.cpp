/*
 * Implements links to variables, each made of a variable ID and, for a variable of another
 * project, that project's GUID. Without a stored GUID the link means its owner project. The target
 * is not cached: GetVariable looks it up among the loaded projects on each call, so a link
 * outlasts a deleted variable or a closed project and BuildText can tell the reason. Links are
 * stored in archives in two forms that depend on the version, and in a raw form of fixed size. The
 * rest offers links to the property system and to automation.
 */
#include "vynor/Variablen/ProjektVariable.h"

#include "platform/guid.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/Variablen/VariablenTexts.h"

IMPLEMENT_SERIAL(CProjektVariable, CObject, 0)
IMPLEMENT_SERIAL(CProjektVariableProp, CProjektVariable, 0)

namespace {

constexpr WORD kLinkSubVersion = 3;
// Links of this project version hold the linked project's GUID as 16 bytes, always.
constexpr WORD kPlainGuidVersion = 6010;
// Readers take the flag form from this tag on.
constexpr WORD kFlagFormVersion = 6000;
constexpr WORD kFlagFormSubVersion = 1;

GUID OwnerGuid(const CProjektVariable& link) {
  return link.IsMitProjekt() ? link.GetProjekt()->GetGuid() : QV_CSerialize::NilUuid;
}

// "Plant#Temp" gives "Plant" and "Temp", "Temp" gives an empty first part, and "A#B#C" splits at
// the first hash into "A" and "B#C". Null gives two empty parts.
void SplitAtHash(LPCWSTR pszText, CString& before, CString& after) {
  const CString text(pszText != nullptr ? pszText : u"");
  const int nHash = text.Find(u'#');
  before = nHash < 0 ? CString() : text.Left(nHash);
  after = nHash < 0 ? text : text.Mid(nHash + 1);
}

}  // namespace

CProjektVariable::CProjektVariable(CProjekt* pOwner, DWORD dwId, const GUID* pGuid) : m_link(pOwner), m_dwId(dwId) {
  SetGuid(pGuid);
}

CProjektVariable::CProjektVariable(CProjekt* pOwner, DWORD dwId, const CString& guidText) : m_link(pOwner) {
  CGuid guid;
  guid.SetFromString(guidText);
  const GUID value = guid.GetGuid();
  // The GUID must belong to a loaded project; otherwise neither GUID nor ID is taken over.
  if (FindProjektByGuid(&value) == nullptr) return;
  SetGuid(&value);
  m_dwId = dwId;
}

CProjektVariable::CProjektVariable(CProjekt* pOwner, const CVariableBase* pVariable) : m_link(pOwner) {
  if (pVariable == nullptr) return;
  if (const CProjekt* pProjekt = pVariable->GetProjekt()) {
    const GUID guid = pProjekt->GetGuid();
    SetGuid(&guid);
  }
  m_dwId = pVariable->GetId();
}

// The project named before the "#" is looked up among the loaded projects by name.
CProjektVariable::CProjektVariable(CProjekt* pOwner, LPCWSTR pszText) : m_link(pOwner) {
  CString projektName, variableName;
  SplitAtHash(pszText, projektName, variableName);
  // Equal lengths mean that no hash was cut off, so the name belongs to the owner project. "#Temp"
  // is one longer than "Temp" and leads to a search for a project with an empty name.
  CProjekt* pProjekt = variableName.GetLength() == CString(pszText).GetLength() ? pOwner : FindProjektByName(projektName);
  const CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (pVarVerw != nullptr) SetVariable(pVarVerw->FindVariable(variableName, nullptr, TRUE));
}

// CObject cannot be copied, so its part is default constructed and just the link data is taken
// over.
CProjektVariable::CProjektVariable(const CProjektVariable& other) : CObject() { CopyFrom(other); }

CProjektVariable& CProjektVariable::operator=(const CProjektVariable& other) {
  // The qualified call bypasses overrides, so this operator copies the link part alone.
  CProjektVariable::CopyFrom(other);
  return *this;
}

void CProjektVariable::CopyFrom(const CProjektVariable& other) {
  if (&other == this) return;
  m_link.CopyFrom(other.m_link);
  m_dwId = other.m_dwId;
}

BOOL CProjektVariable::IsEqual(const CProjektVariable& other) const {
  return !GuidDiffers(GetGuid(), other.GetGuid()) && m_dwId == other.m_dwId;
}

CVariableBase* CProjektVariable::GetVariable() const {
  if (IsEmpty()) return nullptr;
  const GUID* pStored = GetStoredGuid();
  // A stored GUID takes precedence. If its project is not loaded the result is null; the owner
  // project is not tried with an ID that belongs elsewhere.
  if (pStored != nullptr) return GetVariableOfProjekt(pStored, m_dwId);
  const CVarVerw* pVarVerw = IsMitProjekt() ? GetProjekt()->GetVarVerw() : nullptr;
  return pVarVerw != nullptr ? pVarVerw->GetVariableById(m_dwId) : nullptr;
}

// Needs an owner project and returns FALSE without one, leaving the link unchanged. The old target
// is cleared first, so null empties the link and counts as success.
BOOL CProjektVariable::SetVariable(const CVariableBase* pVariable) {
  if (!IsMitProjekt()) return FALSE;
  SetGuid(nullptr);
  m_dwId = VARIABLE_ID_NONE;
  if (pVariable == nullptr) return TRUE;
  if (const CProjekt* pProjekt = pVariable->GetProjekt()) {
    const GUID guid = pProjekt->GetGuid();
    SetGuid(&guid);
  }
  m_dwId = pVariable->GetId();
  return TRUE;
}

// Returns TRUE even if the text gives the reason why the link does not resolve; GetDisplayText
// passes on whether it did.
BOOL CProjektVariable::GetText(CString& text) const {
  BuildText(text, FALSE);
  return TRUE;
}

BOOL CProjektVariable::GetDisplayText(CString& text) const { return BuildText(text, TRUE); }

// "project#" for another project's variable, then its name or display name; otherwise why
// the link does not resolve. TRUE when it resolved.
BOOL CProjektVariable::BuildText(CString& text, BOOL bDisplayName) const {
  text.Empty();
  const CVariableBase* pVariable = GetVariable();
  if (pVariable == nullptr) {
    // The project is checked first, since without it nothing can be said about the variable. A
    // link that never named a variable leaves the text empty.
    if (GetLinkedProjekt() == nullptr)
      text.LoadString(IDS_PROJEKT_NOT_EXIST);
    else if (m_dwId != VARIABLE_ID_NONE)
      text.LoadString(IDS_VARIABLE_DELETED);
    return FALSE;
  }
  if (GetStoredGuid() != nullptr && pVariable->GetProjekt() != nullptr && pVariable->GetProjekt()->GetName() != nullptr)
    text.AppendFormat(u"%s#", pVariable->GetProjekt()->GetName());
  CString name;
  text += bDisplayName ? pVariable->GetDisplayName(name, -1) : pVariable->GetName();
  return TRUE;
}

void CProjektVariable::GetInfoText(CString& info, CString& linkText) const {
  const CVariableBase* pVariable = GetVariable();
  // An unresolved link leaves both strings as they were. Otherwise linkText is replaced, whereas
  // info is appended to.
  if (GetLinkedProjekt() == nullptr || pVariable == nullptr) return;
  GetText(linkText);
  if (const CBaseType* pType = pVariable->GetDataTyp()) {
    info.AppendFormat(IDS_VARIABLE_INFO_DATATYPE);
    info.AppendFormat(u": %s\n\n", pType->GetName().GetString());
  }
  CString address;
  pVariable->GetAddressText(address);
  info.AppendFormat(IDS_VARIABLE_INFO_ADDRESS);
  info.AppendFormat(u": %s", address.GetString());
}

// The comparison is case sensitive, and of several loaded projects with one name the first in the
// list wins.
CProjekt* CProjektVariable::FindProjektByName(const CString& name) {
  for (CProjekt* pProjekt : CProjektListe::Get().GetProjekte())
    if (pProjekt->GetName() != nullptr && name == pProjekt->GetName()) return pProjekt;
  return nullptr;
}

CVariableBase* CProjektVariable::GetVariableOfProjekt(const GUID* pGuid, DWORD dwId) {
  if (pGuid == nullptr || dwId == VARIABLE_ID_NONE) return nullptr;
  const CProjekt* pProjekt = FindProjektByGuid(pGuid);
  const CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVarVerw != nullptr ? pVarVerw->GetVariableById(dwId) : nullptr;
}

CProjektVariable* CProjektVariable::Clone() const {
  // Creates the dynamic class and fills it through the virtual CopyFrom, so a CProjektVariableProp
  // keeps its property part. The copy belongs to the caller.
  auto* pCopy = static_cast<CProjektVariable*>(GetRuntimeClass()->CreateObject());
  pCopy->CopyFrom(*this);
  return pCopy;
}

void CProjektVariable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    QV_CVersion version(kLinkSubVersion, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
    version.Serialize(ar);
    // The plain GUID stands where the loader reads it: at 6010 and before the flag form.
    if (version.GetVersion() == kPlainGuidVersion || !version.IstVersion(kFlagFormVersion, kFlagFormSubVersion)) {
      // A link without owner and without stored GUID writes the nil GUID.
      WriteGuidBytes(ar, GetGuid());
    } else {
      ar << static_cast<BYTE>(GetStoredGuid() != nullptr ? 1 : 0);
      if (GetStoredGuid() != nullptr) WriteGuidBytes(ar, *GetStoredGuid());
    }
    ar << m_dwId;
    return;
  }
  // The owner has to be known before the GUID is loaded, because the GUID is judged against it.
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  // The version starts at 0 and is taken from the record, which decides the form of the GUID part.
  QV_CVersion version(kLinkSubVersion, 0);
  version.Serialize(ar);
  LoadGuidPart(ar, version.GetVersion(), version.IstVersion(kFlagFormVersion, kFlagFormSubVersion));
  ar >> m_dwId;
}

// The owner's own GUID and the nil GUID both come out as no stored GUID through SetGuid.
void CProjektVariable::LoadGuidPart(CArchive& ar, WORD wVersion, BOOL bFlagForm) {
  // Must stay the same condition as in the storing branch of Serialize, or the ID would be read
  // from the wrong place.
  if (wVersion == kPlainGuidVersion || !bFlagForm) {
    const GUID guid = ReadGuidBytes(ar);
    SetGuid(&guid);
    return;
  }
  BYTE byFlag = 0;
  ar >> byFlag;
  // Stays nil, and so ends as no stored GUID, unless one of the branches below finds another
  // project.
  GUID guid = QV_CSerialize::NilUuid;
  if (byFlag == 1) {
    guid = ReadGuidBytes(ar);
  } else if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) {
    // A link without GUID written into another project's file names the project that wrote it.
    if (GuidDiffers(pContext->GetProjektGuid(), OwnerGuid(*this))) guid = pContext->GetProjektGuid();
  }
  SetGuid(&guid);
}

// Fixed layout: bytes 0 to 15 hold the owner's GUID, 16 to 31 the stored GUID or nil, 32 to 35 the
// ID with its lowest byte first. The ID 0x01020304 is written as 04 03 02 01.
BOOL CProjektVariable::WriteRaw(CFile& file) const {
  BYTE bytes[RAW_SIZE] = {};
  vyn::GuidToBytes(OwnerGuid(*this), bytes);
  vyn::GuidToBytes(GetStoredGuid() != nullptr ? *GetStoredGuid() : QV_CSerialize::NilUuid, bytes + 16);
  for (int i = 0; i < 4; ++i) bytes[32 + i] = static_cast<BYTE>(m_dwId >> (8 * i));
  try {
    file.Write(bytes, RAW_SIZE);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CProjektVariable::ReadRaw(CFile& file) {
  BYTE bytes[RAW_SIZE] = {};
  try {
    // A short read is turned into an exception so that it takes the same way out as a file error,
    // before the link has been changed.
    if (file.Read(bytes, RAW_SIZE) != RAW_SIZE) AfxThrowArchiveException(CArchiveException::endOfFile);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // The old GUID goes before the owner changes, and the new one is set after it, since SetGuid
  // compares with the owner in force.
  SetGuid(nullptr);
  const GUID ownerGuid = vyn::GuidFromBytes(bytes);
  // If the written owner is not loaded, the link keeps the owner it has.
  if (CProjekt* pOwner = FindProjektByGuid(&ownerGuid)) SetProjekt(pOwner);
  const GUID storedGuid = vyn::GuidFromBytes(bytes + 16);
  SetGuid(&storedGuid);
  m_dwId = static_cast<DWORD>(bytes[32]) | static_cast<DWORD>(bytes[33]) << 8 | static_cast<DWORD>(bytes[34]) << 16 |
           static_cast<DWORD>(bytes[35]) << 24;
  return TRUE;
}

void CProjektVariable::GetProjektPart(LPCWSTR pszText, CString& part) {
  CString rest;
  SplitAtHash(pszText, part, rest);
}

void CProjektVariable::GetVariablePart(LPCWSTR pszText, CString& part) {
  CString before;
  SplitAtHash(pszText, before, part);
}

void CProjektVariableProp::CopyFrom(const CProjektVariable& other) {
  if (&other == this) return;
  CProjektVariable::CopyFrom(other);
  // The property part is copied only if the source has one; a plain link leaves it as it is.
  if (const auto* pProp = dynamic_cast<const CProjektVariableProp*>(&other)) CPropBase::Assign(pProp);
}

void CProjektVariableProp::Serialize(CArchive& ar) {
  if (const QV_CSerialize* pContext = ar.IsStoring() ? nullptr : QV_CSerialize::FromArchive(ar))
    SetProjekt(pContext->GetProjekt());
  // The record is nested: this class's own version comes first, then the complete link record with
  // a version of its own.
  QV_CVersion version(1, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  CProjektVariable::Serialize(ar);
}

CPropStatic CProjektVariableProp::m_cStatic(u"CProjektVariableProp");

namespace {
// The display text of "Title"; the language library holds none under it.
constexpr DWORD kTitleText = 23873;
constexpr DWORD kTitleFlags = 6;
}  // namespace

void CProjektVariableProp::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&CProjektVariableProp::GetTitle, &CProjektVariableProp::SetTitle, u"Title",
                                            kTitleText, PROP_NO_GROUP, kTitleFlags));
  pInfo->CompleteEntries();
}

tagPropError CProjektVariableProp::SetTitle(const CProjektVariable& link, int) {
  *this = CProjektVariableProp(link);
  return PROP_OK;
}

// Goes the way back from an automation object to a link by comparing its pointer with that of each
// variable in the project. The link is left unchanged when none matches.
bool CProjektVariableLinkTraits::FromDispatch(CProjekt* pProjekt, IDispatch* pDispatch, CProjektVariable& link) {
  const CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return false;
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = pVarVerw->GetFirstVariable(pos); pVariable != nullptr;
       pVariable = pVarVerw->GetNextVariable(pos)) {
    // FALSE asks for the pointer without adding a reference, as it is merely compared.
    if (pVariable->GetIDispatch(FALSE) != pDispatch) continue;
    link = CProjektVariable(pProjekt, pVariable);
    return true;
  }
  return false;
}

IDispatch* CProjektVariableLinkTraits::Dispatch(const CProjektVariable& link) {
  CVariableBase* pVariable = link.GetVariable();
  // TRUE adds a reference, which the receiver has to release.
  return pVariable != nullptr ? pVariable->GetIDispatch(TRUE) : nullptr;
}
