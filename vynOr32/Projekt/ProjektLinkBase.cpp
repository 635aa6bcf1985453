#include "vynor/Projekt/ProjektLinkBase.h"

#include <cstring>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Uuid.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektTexts.h"

IMPLEMENT_DYNAMIC(CProjektLinkBase, CObject)
IMPLEMENT_SERIAL(CArrDWord, CDWordArray, 0)

namespace {

// The first project version whose links carry the flag byte, with the sub-version of that form.
constexpr WORD kFlagFormVersion = 6011;
constexpr WORD kFlagFormSubVersion = 2;
constexpr WORD kLinkSubVersion = 1;

bool IsNilGuid(const GUID& guid) { return !GuidDiffers(guid, QV_CSerialize::NilUuid); }

}  // namespace

GUID ReadGuidBytes(CArchive& ar) {
  BYTE bytes[16];
  ar.RequireBytes(sizeof bytes);
  ar.Read(bytes, sizeof bytes);
  return vyn::GuidFromBytes(bytes);
}

void WriteGuidBytes(CArchive& ar, const GUID& guid) {
  BYTE bytes[16];
  vyn::GuidToBytes(guid, bytes);
  ar.Write(bytes, sizeof bytes);
}

CProjekt* GetProjektByGuid(const GUID* pGuid) {
  if (pGuid == nullptr) return nullptr;
  for (CProjekt* pProjekt : CProjektListe::Get().GetProjekte()) {
    GUID wanted = *pGuid;
    GUID guid = pProjekt->GetGuid();
    RPC_STATUS status;
    if (UuidEqual(&wanted, &guid, &status)) return pProjekt;
  }
  return nullptr;
}

BOOL GuidDiffers(const GUID& a, const GUID& b) {
  BYTE bytesA[16], bytesB[16];
  vyn::GuidToBytes(a, bytesA);
  vyn::GuidToBytes(b, bytesB);
  return memcmp(bytesA, bytesB, sizeof bytesA) != 0;
}

CProjektLinkBase::CProjektLinkBase(CProjekt* pOwner) : m_projekt(pOwner) {}

CProjektLinkBase::CProjektLinkBase(CProjekt* pOwner, CProjekt* pLinked) : m_projekt(pOwner) {
  if (pLinked == nullptr || pLinked == pOwner) return;
  const GUID guid = pLinked->GetGuid();
  SetGuid(&guid);
}

CProjektLinkBase::CProjektLinkBase(CProjekt* pOwner, const GUID& linkedGuid) : m_projekt(pOwner) {
  SetGuid(&linkedGuid);
}

CProjektLinkBase::CProjektLinkBase(const CProjektLinkBase& other) : CObject() { CopyFrom(other); }

void CProjektLinkBase::SetGuid(const GUID* pGuid) {
  const bool bOwn = pGuid == nullptr || IsNilGuid(*pGuid) ||
                    (IsMitProjekt() && !GuidDiffers(*pGuid, GetProjekt()->GetGuid()));
  if (bOwn)
    m_pGuid.reset();
  else if (m_pGuid)
    *m_pGuid = *pGuid;
  else
    m_pGuid = std::make_unique<GUID>(*pGuid);
}

GUID CProjektLinkBase::GetGuid() const {
  if (m_pGuid) return *m_pGuid;
  if (IsMitProjekt()) return GetProjekt()->GetGuid();
  return QV_CSerialize::NilUuid;
}

void CProjektLinkBase::SetProjekt(CProjekt* pProjekt) {
  CProjekt* pOld = GetProjekt();
  if (pProjekt == nullptr || pProjekt == pOld) return;
  m_projekt.SetProjekt(pProjekt);
  if (m_pGuid) {
    if (!GuidDiffers(*m_pGuid, pProjekt->GetGuid())) SetGuid(nullptr);
  } else if (pOld != nullptr) {
    // Keeps pointing to the project it pointed to.
    const GUID guid = pOld->GetGuid();
    SetGuid(&guid);
  }
}

CProjekt* CProjektLinkBase::GetLinkedProjekt() const {
  const GUID guid = GetGuid();
  return GetProjektByGuid(&guid);
}

BOOL CProjektLinkBase::GetLinkText(CString& text) const {
  text.Empty();
  if (!m_pGuid) return FALSE;
  if (const CProjekt* pLinked = GetLinkedProjekt()) {
    if (pLinked->GetName() != nullptr) text = pLinked->GetName();
    text += u'#';
    return FALSE;
  }
  text.LoadString(IDS_PROJEKT_NOT_EXIST);
  return TRUE;
}

void CProjektLinkBase::CopyFrom(const CProjektLinkBase& other) {
  if (&other == this) return;
  if (other.IsMitProjekt()) m_projekt.SetProjekt(other.GetProjekt());
  SetGuid(other.GetStoredGuid());
}

CProjektLinkBase& CProjektLinkBase::operator=(const CProjektLinkBase& other) {
  CopyFrom(other);
  return *this;
}

bool CProjektLinkBase::operator==(const CProjektLinkBase& other) const {
  return !GuidDiffers(GetGuid(), other.GetGuid());
}

void CProjektLinkBase::GetGuidText(CString& text) const {
  text.Empty();
  GUID guid = GetGuid();
  RPC_WSTR pszText = nullptr;
  if (UuidToString(&guid, &pszText) != RPC_S_OK) return;
  text = pszText;
  RpcStringFree(&pszText);
}

void CProjektLinkBase::ProjektNameFromText(LPCWSTR pszText, CString& name) {
  const CString text(pszText != nullptr ? pszText : u"");
  const int nHash = text.Find(u'#');
  name = nHash < 0 ? CString() : text.Left(nHash);
}

// The flag form (a byte, then the GUID when one is stored) for tags that its reader takes as
// such; older tags are followed by the 16 bytes of GetGuid directly.
void CProjektLinkBase::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    QV_CVersion version(kLinkSubVersion, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
    version.Serialize(ar);
    if (!version.IstVersion(kFlagFormVersion, kFlagFormSubVersion)) {
      WriteGuidBytes(ar, GetGuid());
      return;
    }
    ar << static_cast<BYTE>(m_pGuid ? 1 : 0);
    if (m_pGuid) WriteGuidBytes(ar, *m_pGuid);
    return;
  }

  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  if (pContext != nullptr) SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kLinkSubVersion, 0);
  version.Serialize(ar);
  const GUID ownerGuid = IsMitProjekt() ? GetProjekt()->GetGuid() : QV_CSerialize::NilUuid;
  GUID guid = QV_CSerialize::NilUuid;
  BYTE byFlag = 1;
  if (version.IstVersion(kFlagFormVersion, kFlagFormSubVersion)) ar >> byFlag;
  if (byFlag != 0) {
    guid = ReadGuidBytes(ar);
  } else if (pContext != nullptr && GuidDiffers(pContext->GetProjektGuid(), ownerGuid)) {
    // An own-project link of another project's file points to that project.
    guid = pContext->GetProjektGuid();
  }
  SetGuid(&guid);
}

void CArrDWord::Assign(const CArrDWord& other) {
  if (&other == this) return;
  RemoveAll();
  Append(other);
}
