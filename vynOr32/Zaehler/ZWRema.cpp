#include "vynor/Zaehler/ZWRema.h"

#include <algorithm>

#include "../Screens/ModuleFile.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CZwRemaData, CObject, 0)
IMPLEMENT_SERIAL(CZWRema, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CZWRemaMap, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

constexpr char16_t kSourceFile[] = u".\\ZWRema.cpp";
constexpr char16_t kFileName[] = u"zaehlvw.cmp";
constexpr WORD kDataSubVersion = 1;
constexpr WORD kGroupSubVersion = 3;
constexpr WORD kMapSubVersion = 1;
// The least bytes of a stored group: its class or object tag.
constexpr ULONGLONG kMinGroupSize = 2;

WORD ContextVersion(const CArchive& ar, CProjekt* pProjekt) {
  const WORD wVersion = QV_CSerialize::ProjektVersion(ar);
  if (wVersion != 0) return wVersion;
  return pProjekt != nullptr ? pProjekt->GetVersion() : 0;
}

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

// A flag as one byte: 1 or 0, any other value reads as TRUE.
void ExchangeByteFlag(CArchive& ar, BOOL& bFlag) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(bFlag ? 1 : 0);
  } else {
    BYTE by = 0;
    ar >> by;
    bFlag = by != 0;
  }
}

template <class T>
void Exchange(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

// The older form's flags: a 32-bit number, TRUE only when it is 1.
void ExchangeFlag32(CArchive& ar, BOOL& bFlag) {
  LONG n = bFlag ? 1 : 0;
  Exchange(ar, n);
  bFlag = n == 1;
}

// The older form's links: the bare id of a variable of the group's own project.
void ExchangeBareId(CArchive& ar, CProjektVariable& link, CProjekt* pProjekt) {
  DWORD dwId = link.GetId();
  Exchange(ar, dwId);
  if (ar.IsStoring()) return;
  link.SetGuid(nullptr);
  link.SetId(dwId);
  link.SetProjekt(pProjekt);
}

}  // namespace

// The compiled module file behind the container; its load loads the container.
class CZaehlDatei : public CDateiCompile {
 public:
  CZaehlDatei(CProjekt* pProjekt, CZWRemaMap& map) : CDateiCompile(pProjekt, kFileName, 0, 1), m_map(map) {}
  BOOL Compile(BOOL bStore) override { return m_map.Load(bStore); }

 private:
  CZWRemaMap& m_map;
};

// ---- CZwRemaData ----

CZwRemaData::CZwRemaData(CProjekt* pProjekt)
    : m_QueryPV(pProjekt), m_TariffPV(pProjekt), m_TriggerPV(pProjekt), m_projekt(pProjekt) {}

CZwRemaData::CZwRemaData(const CZwRemaData& other) : CObject(), m_projekt(other.m_projekt) { Assign(other); }

CZwRemaData& CZwRemaData::operator=(const CZwRemaData& other) {
  Assign(other);
  return *this;
}

void CZwRemaData::Assign(const CZwRemaData& other) {
  m_strName = other.m_strName;
  m_dwNumber = other.m_dwNumber;
  m_dwCycleTime = other.m_dwCycleTime;
  m_bInputAbs = other.m_bInputAbs;
  m_bOutputAbs = other.m_bOutputAbs;
  m_bOutputRel = other.m_bOutputRel;
  m_dwMaxCount = other.m_dwMaxCount;
  m_QueryPV = other.m_QueryPV;
  m_dwTimeout = other.m_dwTimeout;
  m_nNAHandling = other.m_nNAHandling;
  m_nOVHandling = other.m_nOVHandling;
  m_TariffPV = other.m_TariffPV;
  m_TriggerPV = other.m_TriggerPV;
  m_bReserved = other.m_bReserved;
  m_dwOffset = other.m_dwOffset;
}

BOOL CZwRemaData::IsEqual(const CZwRemaData& other) const {
  return m_dwCycleTime == other.m_dwCycleTime && m_bInputAbs == other.m_bInputAbs &&
         m_bOutputAbs == other.m_bOutputAbs && m_bOutputRel == other.m_bOutputRel &&
         m_dwMaxCount == other.m_dwMaxCount && m_QueryPV.IsEqual(other.m_QueryPV) &&
         m_dwTimeout == other.m_dwTimeout && m_nNAHandling == other.m_nNAHandling &&
         m_nOVHandling == other.m_nOVHandling && m_TariffPV.IsEqual(other.m_TariffPV) &&
         m_TriggerPV.IsEqual(other.m_TriggerPV) && m_bReserved == other.m_bReserved &&
         m_dwOffset == other.m_dwOffset;
}

void CZwRemaData::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  m_QueryPV.SetProjekt(pProjekt);
  m_TariffPV.SetProjekt(pProjekt);
  m_TriggerPV.SetProjekt(pProjekt);
}

void CZwRemaData::Serialize(CArchive& ar) {
  QV_CVersion version(kDataSubVersion, ContextVersion(ar, GetProjekt()));
  version.Serialize(ar);
  if (!version.IstVersion(6000, 1)) return;
  Exchange(ar, m_dwNumber);
  Exchange(ar, m_strName);
  Exchange(ar, m_dwCycleTime);
  ExchangeByteFlag(ar, m_bInputAbs);
  ExchangeByteFlag(ar, m_bOutputAbs);
  ExchangeByteFlag(ar, m_bOutputRel);
  Exchange(ar, m_dwMaxCount);
  m_QueryPV.Serialize(ar);
  Exchange(ar, m_dwTimeout);
  Exchange(ar, m_nNAHandling);
  Exchange(ar, m_nOVHandling);
  m_TariffPV.Serialize(ar);
  m_TriggerPV.Serialize(ar);
  ExchangeByteFlag(ar, m_bReserved);
  Exchange(ar, m_dwOffset);
}

// ---- CZWRema ----

CZWRema* CZWRema::Clone() const {
  auto* pClone = new CZWRema(m_data.GetProjekt());
  pClone->m_data.Assign(m_data);
  pClone->m_dwNextQuery = m_dwNextQuery;
  return pClone;
}

void CZWRema::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ContextProjekt(ar)) m_data.SetProjekt(pProjekt);
  QV_CVersion version(kGroupSubVersion, ContextVersion(ar, m_data.GetProjekt()));
  version.Serialize(ar);
  if (version.IstVersion(6000, 3))
    m_data.Serialize(ar);
  else
    LoadOldForm(ar, version);
}

void CZWRema::LoadOldForm(CArchive& ar, const QV_CVersion& version) {
  CProjekt* pProjekt = m_data.GetProjekt();
  Exchange(ar, m_data.m_dwNumber);
  Exchange(ar, m_data.m_strName);
  Exchange(ar, m_data.m_dwCycleTime);
  ExchangeFlag32(ar, m_data.m_bInputAbs);
  ExchangeFlag32(ar, m_data.m_bOutputAbs);
  ExchangeFlag32(ar, m_data.m_bOutputRel);
  Exchange(ar, m_data.m_dwMaxCount);
  ExchangeBareId(ar, m_data.m_QueryPV, pProjekt);
  Exchange(ar, m_data.m_dwTimeout);
  Exchange(ar, m_data.m_nNAHandling);
  Exchange(ar, m_data.m_nOVHandling);
  ExchangeBareId(ar, m_data.m_TariffPV, pProjekt);
  ExchangeBareId(ar, m_data.m_TriggerPV, pProjekt);
  ExchangeFlag32(ar, m_data.m_bReserved);
  if (version.IstVersion(0, 2)) Exchange(ar, m_data.m_dwOffset);
}

// ---- CZWRemaMap ----

CZWRemaMap::CZWRemaMap() = default;

CZWRemaMap::CZWRemaMap(CProjekt* pProjekt)
    : m_projekt(pProjekt), m_pFile(std::make_unique<CZaehlDatei>(pProjekt, *this)) {}

CZWRemaMap::~CZWRemaMap() { RemoveAll(); }

BOOL CZWRemaMap::Load(BOOL bStore) {
  if (!m_pFile) m_pFile = std::make_unique<CZaehlDatei>(GetProjekt(), *this);
  return SerializeModuleFile(*m_pFile, bStore, kFileName, [this] { RemoveAll(); },
                             [this](CArchive& ar) { Serialize(ar); });
}

BOOL CZWRemaMap::IsFileChanged() { return m_pFile && m_pFile->IsFileChanged(DATEI_COMPILE_SYSTEM_DIR); }

BOOL CZWRemaMap::AddGroup(CZWRema* pGroup) {
  return AddGroup(pGroup, static_cast<LONGLONG>(CTime::GetCurrentTime().GetTime()));
}

BOOL CZWRemaMap::AddGroup(CZWRema* pGroup, LONGLONG llNow) {
  std::unique_ptr<CZWRema> pOwned(pGroup);
  CZwRemaData& data = pGroup->GetData();
  if (data.m_dwCycleTime == 0) {
    qv_ErrorLog(kSourceFile, __LINE__,
                CString(u"Counter group ") + data.m_strName + u" left out: its cycle time is 0");
    return FALSE;
  }
  if (data.m_dwNumber == 0) data.m_dwNumber = m_groups.empty() ? 1 : m_groups.rbegin()->first + 1;
  const LONGLONG llCycle = data.m_dwCycleTime;
  pGroup->m_dwNextQuery = static_cast<DWORD>(llNow / llCycle * llCycle + data.m_dwOffset);
  data.m_dwTimeout = std::min(data.m_dwTimeout, data.m_dwCycleTime);
  std::unique_ptr<CZWRema>& slot = m_groups[data.m_dwNumber];
  if (slot) std::erase(m_index, slot.get());
  slot = std::move(pOwned);
  m_index.push_back(pGroup);
  return TRUE;
}

CZWRema* CZWRemaMap::FindByNumber(DWORD dwNumber) const {
  const auto found = m_groups.find(dwNumber);
  return found != m_groups.end() ? found->second.get() : nullptr;
}

BOOL CZWRemaMap::GetNameByNumber(DWORD dwNumber, LPWSTR pszBuffer, int nChars) const {
  const CZWRema* pGroup = FindByNumber(dwNumber);
  if (pGroup == nullptr || pszBuffer == nullptr || nChars <= 0) return FALSE;
  const CString& name = pGroup->GetData().m_strName;
  const int nCopy = std::min(name.GetLength(), nChars - 1);
  std::copy_n(name.GetString(), nCopy, pszBuffer);
  pszBuffer[nCopy] = 0;
  return TRUE;
}

DWORD CZWRemaMap::FindNumberByName(LPCWSTR pszName) const {
  for (const CZWRema* pGroup : m_index)
    if (pGroup->GetData().m_strName == pszName) return pGroup->GetData().m_dwNumber;
  return 0;
}

CZWRema* CZWRemaMap::GetAt(INT_PTR nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_index[static_cast<size_t>(nIndex)] : nullptr;
}

void CZWRemaMap::RemoveAll() {
  m_index.clear();
  m_groups.clear();
}

BOOL CZWRemaMap::IsChanged(const CZWRemaMap* pOld) const {
  if (pOld == nullptr || !m_pFile || !pOld->m_pFile) return TRUE;
  return m_pFile->StampDiffers(*pOld->m_pFile);
}

void CZWRemaMap::CopyStamp(const CZWRemaMap& other) {
  if (m_pFile && other.m_pFile) m_pFile->CopyStamp(*other.m_pFile);
}

void CZWRemaMap::CopyState(const CZWRemaMap& old) {
  for (auto& [dwNumber, pGroup] : m_groups) {
    const CZWRema* pOld = old.FindByNumber(dwNumber);
    if (pOld == nullptr) continue;
    pGroup->m_dwNextQuery = pOld->m_dwNextQuery;
    pGroup->m_bQueryActive = pOld->m_bQueryActive;
  }
}

void CZWRemaMap::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ContextProjekt(ar)) m_projekt.SetProjekt(pProjekt);
  QV_CVersion version(kMapSubVersion, ContextVersion(ar, GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_groups.size());
    for (const auto& [dwNumber, pGroup] : m_groups) ar.WriteObject(pGroup.get());
    return;
  }
  if (!m_pFile) m_pFile = std::make_unique<CZaehlDatei>(GetProjekt(), *this);
  RemoveAll();
  LONG nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinGroupSize);
  for (LONG i = 0; i < nCount; ++i) {
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(nullptr));
    if (dynamic_cast<CZWRema*>(pObject.get()) == nullptr)
      AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    AddGroup(static_cast<CZWRema*>(pObject.release()));
  }
  RebuildIndex();
}

void CZWRemaMap::RebuildIndex() {
  m_index.clear();
  m_index.reserve(m_groups.size());
  for (const auto& [dwNumber, pGroup] : m_groups) m_index.push_back(pGroup.get());
}
