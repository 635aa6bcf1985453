/*
 * Holds an archive's settings together with the list of its archived variables, and loads or
 * stores them in the layout that fits the project version. Serialize takes the project, then the
 * variables, then the version mark, and hands the remaining fields to StoreFields or LoadFields,
 * which must stay in step. Some option bits in m_dwFlags mirror two status masks; the setters
 * change one side and derive the other from a common table. IsStatusTriggered then tests a status
 * against those masks.
 */
#include "vynor/Archiv/QV_Archiv.h"

#include <memory>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektLinkBase.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(QV_CArchiv, QV_VbaObList, 0)

namespace {

// Highest sub version tested in StoreFields and LoadFields. A new field needs the next number and
// the same test in both.
constexpr WORD kArchivSubVersion = 11;

// The option bits that mirror status bits, and their status masks.
struct FlagMask {
  DWORD flag;
  ULONGLONG mask;
};
// Both derive functions walk this table. The first entry ties one option bit to two status bits,
// 16 and 17. Option bits missing here, such as 0x01 or 0x20, have no status counterpart and are
// left alone by DeriveFlags.
constexpr FlagMask kFlagMasks[] = {{1u << 1, 0x30000}, {1u << 2, 0x40000},   {1u << 3, 0x1000},
                                   {1u << 8, 0x8000000}, {1u << 9, 0x100000}, {1u << 10, 0x20000000}};

// A list of short names separated by blanks holds the name as a whole word.
bool HoldsWholeName(const CString& strList, const CString& strName) {
  CString strPadded = strList;
  strPadded += u" ";
  CString strWord = strName;
  strWord += u" ";
  return strPadded.Find(strWord) >= 0;
}

}  // namespace

QV_CArchiv::QV_CArchiv() {
  SetElementClass(RUNTIME_CLASS(QV_CVarArv));
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

QV_CArchiv::QV_CArchiv(CProjekt* pProjekt) : QV_CArchiv() { TakeProjekt(pProjekt); }

QV_CArchiv::~QV_CArchiv() {
  DeleteAll();
  m_ReplacementHeaders.Freigeben();
}

// Replaces the charge, event and function links with new ones bound to this project, so whatever
// they held is lost. It therefore has to run before their fields are loaded. The project itself is
// not owned.
void QV_CArchiv::TakeProjekt(CProjekt* pProjekt) {
  m_pProjekt = pProjekt;
  m_ChargeVar = CProjektVariable(pProjekt);
  m_EventVar = CProjektVariable(pProjekt);
  m_FktStart = CProjektFunktion(pProjekt);
  m_FktEnd = CProjektFunktion(pProjekt);
}

// Gives null when there is no project or when it is not a runtime project.
CProjektRT* QV_CArchiv::GetProjektRT() const { return dynamic_cast<CProjektRT*>(m_pProjekt); }

BOOL QV_CArchiv::HasStringVariables() const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    // The casts of list elements in this class depend on the list holding nothing but QV_CVarArv
    // objects; SerializeVariables asks for that class when loading.
    const CVariableRT* pVariable = static_cast<QV_CVarArv*>(GetNext(pos))->GetVariable();
    if (pVariable != nullptr && pVariable->IsStringValue()) return TRUE;
  }
  return FALSE;
}

BOOL QV_CArchiv::UsesOwnProjektGuid() const {
  if (m_pProjekt == nullptr) return FALSE;
  const GUID& own = m_pProjekt->GetGuid();
  // A link without a stored GUID does not count as using the project's own one.
  const auto owns = [&own](const CProjektVariable& link) {
    const GUID* pGuid = link.GetStoredGuid();
    return pGuid != nullptr && !GuidDiffers(*pGuid, own);
  };
  if (owns(m_ChargeVar) || owns(m_EventVar)) return TRUE;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (owns(static_cast<QV_CVarArv*>(GetNext(pos))->m_Variable)) return TRUE;
  return FALSE;
}

CArchivWriteFile& QV_CArchiv::CreateWriteFile() {
  // Created on the first call and returned again by later ones. The reference is valid until
  // DeleteWriteFile or the end of the archive.
  if (!m_pWriteFile) m_pWriteFile = std::make_unique<CArchivWriteFile>(GetProjektRT(), *this);
  return *m_pWriteFile;
}

void QV_CArchiv::DeleteWriteFile() { m_pWriteFile.reset(); }

QV_CVarArv* QV_CArchiv::GetVariable(INT_PTR nIndex) const {
  // FindIndex gives null for an index outside the list, so the caller gets null too. It walks from
  // the head, which makes indexed loops slow on long lists.
  const POSITION pos = FindIndex(nIndex);
  return pos != nullptr ? static_cast<QV_CVarArv*>(GetAt(pos)) : nullptr;
}

BOOL QV_CArchiv::IsStatusTriggered(ULONGLONG nStatus) const {
  constexpr ULONGLONG kBits16And17 = 0x30000;
  // Bits 16 and 17 count as one condition: if either is set, both are treated as set.
  if ((nStatus & kBits16And17) != 0) nStatus |= kBits16And17;
  // The inverted XOR has a 1 where status and m_nStateF agree, and m_nStateActiveF picks the bits
  // that matter. With both masks at 0x30000, status 0x10000 is widened to 0x30000 and triggers,
  // while status 0 does not. An active bit that is 0 in m_nStateF triggers when the status bit is
  // clear. Without active bits nothing triggers.
  return (~(nStatus ^ m_nStateF) & m_nStateActiveF) != 0;
}

void QV_CArchiv::SetFlags(DWORD dwFlags) {
  m_dwFlags = dwFlags;
  DeriveStateMasks();
}

// DeriveFlags looks at both masks, so the option bits are final once both setters have run; their
// order does not matter.
void QV_CArchiv::SetStateF(ULONGLONG nState) {
  m_nStateF = nState;
  DeriveFlags();
}

void QV_CArchiv::SetStateActiveF(ULONGLONG nState) {
  m_nStateActiveF = nState;
  DeriveFlags();
}

void QV_CArchiv::DeriveStateMasks() {
  // The masks are rebuilt from zero, so mask bits that have no entry in the table are dropped.
  m_nStateF = 0;
  m_nStateActiveF = 0;
  for (const FlagMask& entry : kFlagMasks) {
    if ((m_dwFlags & entry.flag) == 0) continue;
    m_nStateF |= entry.mask;
    m_nStateActiveF |= entry.mask;
  }
}

void QV_CArchiv::DeriveFlags() {
  for (const FlagMask& entry : kFlagMasks) {
    // One shared bit is enough to set the option. Masks of 0x10000 set option bit 1, but deriving
    // the masks back from it gives 0x30000.
    if ((m_nStateF & m_nStateActiveF & entry.mask) != 0)
      m_dwFlags |= entry.flag;
    else
      m_dwFlags &= ~entry.flag;
  }
}

// Files older than the option bits take them from four settings of section ARCHIV.
void QV_CArchiv::LoadLegacyFlags() {
  m_dwFlags = 0;
  if (m_pProjekt == nullptr) return;
  CString strText;
  m_pProjekt->GetProfileString(strText, u"ARCHIV", u"NUR_HANDWERT", u"", FALSE);
  // Needs the short name, so LoadFields must have read it already. 0x08 is in the mirror table and
  // later yields status mask 0x1000; 0x01 is not.
  if (!m_strShortName.IsEmpty() && strText.Find(m_strShortName) >= 0) m_dwFlags |= 0x01 | 0x08;
  if (m_pProjekt->GetProfileInt(u"ARCHIV", u"MIN_MAX_ENDE_ZEIT", 0, FALSE) != 0) m_dwFlags |= 0x80000000u;
  m_pProjekt->GetProfileString(strText, u"ARCHIV", u"SPONTAN_ABBILDSTART", u"", FALSE);
  if (HoldsWholeName(strText, m_strShortName)) m_dwFlags |= 0x20;
  m_pProjekt->GetProfileString(strText, u"ARCHIV", u"SPONTAN_ABBILDSTOP", u"", FALSE);
  if (HoldsWholeName(strText, m_strShortName)) m_dwFlags |= 0x40;
}

// The element count, then each archived variable with its class.
void QV_CArchiv::SerializeVariables(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) ar.WriteObject(GetNext(pos));
    return;
  }
  // Loading replaces the current variables instead of adding to them.
  DeleteAll();
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
    CObject* pObject = ar.ReadOwnedObject(RUNTIME_CLASS(QV_CVarArv));
    // A null entry is rejected here, because loops over the list use its elements without a null
    // test.
    if (pObject == nullptr) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    AddTail(pObject);
  }
}

void QV_CArchiv::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) TakeProjekt(pContext->GetProjekt());
  }
  // The variables stand ahead of the version mark in the archive, so they are read before this
  // archive's own sub version is known.
  SerializeVariables(ar);
  QV_CVersion version(kArchivSubVersion, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    StoreFields(ar, version);
  else
    LoadFields(ar, version);
}

// Project versions before 6500 carry two obsolete texts and an obsolete word.
void QV_CArchiv::StoreFields(CArchive& ar, const QV_CVersion& version) {
  const BOOL bObsolete = !version.IstVersion(6500, 10);
  const CString strObsolete;
  const DWORD dwObsolete = 0;
  ar << m_strShortName << m_strLongName;
  // Empty placeholders keep the later fields at the positions that this layout expects.
  if (bObsolete) ar << strObsolete << strObsolete;
  ar << m_dwFileFormat << m_strFormat << m_dwTimeGap << m_dwOffset << m_nCyclic << m_wCount << m_dwBeginTime;
  if (bObsolete) ar << dwObsolete;
  ar << m_dwLastIndex;
  if (version.IstVersion(6200, 6)) {
    m_FktStart.Serialize(ar);
    m_FktEnd.Serialize(ar);
  } else {
    // The older layout has room for the bare function numbers only.
    ar << m_FktStart.GetFktNr() << m_FktEnd.GetFktNr();
  }
  ar << m_nModus << m_dwCycleStart << m_dwCycle << m_strDataSource << m_strSourceShortName;
  m_LinkedArchives.Serialize(ar);
  m_FollowUpArchives.Serialize(ar);
  ar << m_dwFlags;
  m_ReplacementHeaders.Serialize(ar);
  m_ChargeVar.Serialize(ar);
  m_EventVar.Serialize(ar);
  ar << static_cast<BYTE>(m_bUnicode ? 1 : 0);
  if (version.IstVersion(6200, 7)) ar << static_cast<BYTE>(m_bIsChargeIdx ? 1 : 0);
  if (version.IstVersion(6200, 8)) ar << static_cast<BYTE>(m_bAuslUnicode ? 1 : 0);
  // Without the masks a reader has just m_dwFlags to derive them from, so a mask of 0x10000 comes
  // back as 0x30000.
  if (version.IstVersion(6500, 9)) ar << m_nStateF << m_nStateActiveF;
  if (version.IstVersion(6500, 11)) m_SystemModelGroups.Serialize(ar);
}

// Older layouts lack later fields; what they lack is reset or derived.
void QV_CArchiv::LoadFields(CArchive& ar, const QV_CVersion& version) {
  const BOOL bObsolete = !version.IstVersion(6500, 10);
  CString strObsolete;
  DWORD dwObsolete = 0;
  ar >> m_strShortName >> m_strLongName;
  if (bObsolete) ar >> strObsolete >> strObsolete;
  ar >> m_dwFileFormat >> m_strFormat >> m_dwTimeGap >> m_dwOffset >> m_nCyclic >> m_wCount;
  // From sub version 5 on, charge and event are full links near the end. Before that they are
  // plain ids on either side of the begin time, which is why the two reads below are apart.
  const BOOL bLinks = version.IstVersion(0, 5);
  DWORD dwChargeId = 0;
  DWORD dwEventId = 0;
  if (!bLinks) ar >> dwChargeId;
  ar >> m_dwBeginTime;
  if (bObsolete) ar >> dwObsolete;
  if (!bLinks) ar >> dwEventId;
  m_ChargeVar.SetId(dwChargeId);
  m_EventVar.SetId(dwEventId);
  // The oldest layout ends here; reading on would run into data that belongs to something else.
  if (!version.IstVersion(0, 2)) return;

  ar >> m_dwLastIndex;
  if (version.IstVersion(6200, 6)) {
    m_FktStart.Serialize(ar);
    m_FktEnd.Serialize(ar);
  } else {
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    ar >> dwStart >> dwEnd;
    m_FktStart.SetFktNr(dwStart);
    m_FktEnd.SetFktNr(dwEnd);
  }
  ar >> m_nModus >> m_dwCycleStart >> m_dwCycle >> m_strDataSource >> m_strSourceShortName;
  // An archive with a source archive uses no offset of its own, so the value just read is
  // discarded.
  if (!m_strSourceShortName.IsEmpty()) m_dwOffset = 0;
  // Both lists are emptied first, so that nothing from an earlier load mixes with what is read
  // now.
  m_LinkedArchives.RemoveAll();
  m_FollowUpArchives.RemoveAll();
  m_LinkedArchives.Serialize(ar);
  m_FollowUpArchives.Serialize(ar);
  if (version.IstVersion(0, 3))
    ar >> m_dwFlags;
  else
    LoadLegacyFlags();
  // Released even if the layout has no headers, so none are left from before.
  m_ReplacementHeaders.Freigeben();
  if (version.IstVersion(0, 4)) m_ReplacementHeaders.Serialize(ar);
  if (bLinks) {
    m_ChargeVar.Serialize(ar);
    m_EventVar.Serialize(ar);
    BYTE bUnicode = 0;
    ar >> bUnicode;
    m_bUnicode = bUnicode != 0;
  }
  BYTE bByte = 0;
  if (version.IstVersion(6200, 7)) {
    ar >> bByte;
    m_bIsChargeIdx = bByte != 0;
  }
  if (version.IstVersion(6200, 8)) {
    ar >> bByte;
    m_bAuslUnicode = bByte != 0;
  } else {
    // Falls back to m_bUnicode, which is why that flag has to be read further up.
    m_bAuslUnicode = m_bUnicode;
  }
  if (version.IstVersion(6500, 9))
    ar >> m_nStateF >> m_nStateActiveF;
  else
    DeriveStateMasks();
  // The variables were loaded before the fields, so an empty list here means there is nothing for
  // an index to refer to.
  if (IsEmpty()) m_dwLastIndex = 0;
  m_SystemModelGroups.DeleteAll();
  if (version.IstVersion(6500, 11)) m_SystemModelGroups.Serialize(ar);
}
