#include "vynor/Variablen/ProjektVariable.h"

#include "platform/guid.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CProjektVariable, CObject, 0)

namespace {

constexpr WORD kLinkSubVersion = 3;
// Links of this project version hold the linked project's GUID as 16 bytes, always.
constexpr WORD kPlainGuidVersion = 6010;
// Readers take the flag form from this tag on.
constexpr WORD kFlagFormVersion = 6000;
constexpr WORD kFlagFormSubVersion = 1;

GUID ReadGuid(CArchive& ar) {
  BYTE bytes[16];
  ar.RequireBytes(sizeof bytes);
  ar.Read(bytes, sizeof bytes);
  return vyn::GuidFromBytes(bytes);
}

void WriteGuid(CArchive& ar, const GUID& guid) {
  BYTE bytes[16];
  vyn::GuidToBytes(guid, bytes);
  ar.Write(bytes, sizeof bytes);
}

GUID OwnerGuid(const CProjektVariable& link) {
  return link.IsMitProjekt() ? link.GetProjekt()->GetGuid() : QV_CSerialize::NilUuid;
}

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
  if (FindProjektByGuid(&value) == nullptr) return;
  SetGuid(&value);
  m_dwId = dwId;
}

CProjektVariable::CProjektVariable(const CProjektVariable& other) : CObject() { CopyFrom(other); }

CProjektVariable& CProjektVariable::operator=(const CProjektVariable& other) {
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

CProjektVariable* CProjektVariable::Clone() const {
  auto* pCopy = static_cast<CProjektVariable*>(GetRuntimeClass()->CreateObject());
  pCopy->CopyFrom(*this);
  return pCopy;
}

void CProjektVariable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    QV_CVersion version(kLinkSubVersion, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
    version.Serialize(ar);
    if (version.GetVersion() == kPlainGuidVersion) {
      // A link without owner and without stored GUID writes the nil GUID.
      WriteGuid(ar, GetGuid());
    } else {
      ar << static_cast<BYTE>(GetStoredGuid() != nullptr ? 1 : 0);
      if (GetStoredGuid() != nullptr) WriteGuid(ar, *GetStoredGuid());
    }
    ar << m_dwId;
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kLinkSubVersion, 0);
  version.Serialize(ar);
  LoadGuidPart(ar, version.GetVersion(), version.IstVersion(kFlagFormVersion, kFlagFormSubVersion));
  ar >> m_dwId;
}

// The owner's own GUID and the nil GUID both come out as no stored GUID through SetGuid.
void CProjektVariable::LoadGuidPart(CArchive& ar, WORD wVersion, BOOL bFlagForm) {
  if (wVersion == kPlainGuidVersion || !bFlagForm) {
    const GUID guid = ReadGuid(ar);
    SetGuid(&guid);
    return;
  }
  BYTE byFlag = 0;
  ar >> byFlag;
  GUID guid = QV_CSerialize::NilUuid;
  if (byFlag == 1) {
    guid = ReadGuid(ar);
  } else if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) {
    // A link without GUID written into another project's file names the project that wrote it.
    if (GuidDiffers(pContext->GetProjektGuid(), OwnerGuid(*this))) guid = pContext->GetProjektGuid();
  }
  SetGuid(&guid);
}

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
    if (file.Read(bytes, RAW_SIZE) != RAW_SIZE) AfxThrowArchiveException(CArchiveException::endOfFile);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  SetGuid(nullptr);
  const GUID ownerGuid = vyn::GuidFromBytes(bytes);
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
