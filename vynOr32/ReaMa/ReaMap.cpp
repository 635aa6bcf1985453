#include "vynor/ReaMa/ReaMap.h"

#include <memory>

#include "../Screens/ModuleFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/ReaMaTexts.h"

IMPLEMENT_SERIAL(CReaMap, QV_VBABaseCmdTarget, VERSIONABLE_SCHEMA | 7)

namespace {

constexpr WORD kReaMapSubVersion = 3;
// Stored schemas up to this one, read as an object, carry no tag.
constexpr UINT kUntaggedSchema = 3;
// Data of these sub-versions carries the matrix ids only in the file itself.
constexpr WORD kIdsEverywhereSubVersion = 2;
// The layout from which the next id follows outside the file.
constexpr WORD kNextIdVersion = 6210;
constexpr WORD kNextIdSubVersion = 3;
// The least bytes of a stored matrix: its class or object tag.
constexpr ULONGLONG kMinMatrixSize = 2;

// Sets the flag while it lives, however the block ends.
class CFlagScope {
 public:
  explicit CFlagScope(BOOL& bFlag) : m_bFlag(bFlag) { m_bFlag = TRUE; }
  ~CFlagScope() { m_bFlag = FALSE; }
  CFlagScope(const CFlagScope&) = delete;
  CFlagScope& operator=(const CFlagScope&) = delete;

 private:
  BOOL& m_bFlag;
};

}  // namespace

CReaMap::CReaMap(CProjekt* pProjekt) : m_pProjekt(pProjekt), m_file(*this, pProjekt) { InitAutomation(0, nullptr); }

BOOL CReaMap::LoadFile(int nMode) {
  SetReaMaDefaultIndex(CVynor::GetIniInt(u"DEFAULT", u"REMA_DEFAULTINDEX", 0));
  m_file.SetProjekt(m_pProjekt);
  // The manager's own reading empties it; a damaged file keeps what was read whole.
  return SerializeModuleFile(m_file, nMode != 0, REAMAP_FILE_NAME, [] {}, [this](CArchive& ar) { SerializeFile(ar); });
}

void CReaMap::SerializeFile(CArchive& ar) {
  CFlagScope inFile(m_bFileLoad);
  Serialize(ar);
}

BOOL CReaMap::IsFileChanged() { return m_file.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR); }

void CReaMap::TakeOverStates(const CReaMap& old) {
  for (CReaMa* pMatrix : m_order)
    if (const CReaMa* pOld = old.GetById(pMatrix->GetId()); pOld != nullptr) pMatrix->AssignStates(*pOld);
}

void CReaMap::Serialize(CArchive& ar) {
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext != nullptr && ar.IsLoading())
    m_pProjekt = pContext->GetProjekt();
  QV_CVersion version(kReaMapSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    version.Serialize(ar);
    ar << static_cast<LONG>(m_byId.size());
    for (const auto& [dwId, pMatrix] : m_byId) {
      ar.WriteObject(pMatrix);
      ar << dwId;
    }
    if (!m_bFileLoad && version.IstVersion(kNextIdVersion, kNextIdSubVersion)) ar << m_dwNextId;
    return;
  }
  const UINT nSchema = ar.GetObjectSchema();
  if (nSchema == static_cast<UINT>(-1) || nSchema > kUntaggedSchema) version.Serialize(ar);
  DeleteAll();
  LONG nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  const BOOL bIds = m_bFileLoad || version.GetSubVersion() >= kIdsEverywhereSubVersion;
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * (kMinMatrixSize + (bIds ? sizeof(DWORD) : 0)));
  const BOOL bNextId = !m_bFileLoad && version.IstVersion(kNextIdVersion, kNextIdSubVersion);
  // The matrices are taken once the record is read: a refused matrix is deleted, and while the
  // archive still reads, a new object could come to the address of a deleted one, which the
  // archive would take for an object read twice. Those read before a failure stay.
  std::vector<ModuleObjectPtr<CReaMa>> read;
  read.reserve(static_cast<std::size_t>(nCount));
  try {
    for (LONG i = 0; i < nCount; ++i) {
      std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(nullptr));
      auto* pMatrix = dynamic_cast<CReaMa*>(pObject.get());
      if (pMatrix == nullptr) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
      DWORD dwId = 0;
      if (bIds) ar >> dwId;
      pMatrix->SetId(dwId);
      pObject.release();
      read.emplace_back(pMatrix);
    }
    if (bNextId) ar >> m_dwNextId;
  } catch (CException*) {
    TakeMatrices(read);
    throw;
  }
  TakeMatrices(read);
  if (!bNextId) m_dwNextId = HighestId();
}

void CReaMap::TakeMatrices(std::vector<ModuleObjectPtr<CReaMa>>& read) {
  for (ModuleObjectPtr<CReaMa>& pMatrix : read)
    if (Add(pMatrix.get())) pMatrix.release();
  read.clear();
}

DWORD CReaMap::HighestId() const { return m_byId.empty() ? 0 : m_byId.rbegin()->first; }

BOOL CReaMap::Add(CReaMa* pMatrix) {
  if (pMatrix == nullptr) return FALSE;
  if (pMatrix->GetId() == 0) pMatrix->SetId(HighestId() + 1);
  return Insert(pMatrix);
}

BOOL CReaMap::Insert(CReaMa* pMatrix) {
  if (pMatrix == nullptr || m_byId.count(pMatrix->GetId()) != 0 || m_byName.count(pMatrix->GetName()) != 0)
    return FALSE;
  m_byId.emplace(pMatrix->GetId(), pMatrix);
  m_byName.emplace(pMatrix->GetName(), pMatrix);
  m_order.push_back(pMatrix);
  pMatrix->SetManager(this);
  return TRUE;
}

BOOL CReaMap::AddWithNewId(CReaMa* pMatrix) {
  if (pMatrix == nullptr) return FALSE;
  pMatrix->SetId(NextId());
  if (m_byName.count(pMatrix->GetName()) != 0) {
    CString name = pMatrix->GetName();
    MakeCopyName(name);
    pMatrix->RenameTo(name, FALSE);
  }
  return Insert(pMatrix);
}

BOOL CReaMap::AddList(std::vector<CReaMa*>& list) {
  BOOL bResult = TRUE;
  std::vector<CReaMa*> matrices;
  matrices.swap(list);
  for (CReaMa* pMatrix : matrices)
    if (!AddWithNewId(pMatrix)) bResult = FALSE;
  return bResult;
}

int CReaMap::GetList(std::vector<CReaMa*>& list) const {
  list = m_order;
  return GetCount();
}

CReaMa* CReaMap::GetById(DWORD dwId) const {
  const auto found = m_byId.find(dwId);
  return found != m_byId.end() ? found->second : nullptr;
}

CReaMa* CReaMap::GetByName(const CString& name) const {
  const auto found = m_byName.find(name);
  return found != m_byName.end() ? found->second : nullptr;
}

CReaMa* CReaMap::FindByName(const CString& name) const {
  for (const auto& [dwId, pMatrix] : m_byId)
    if (pMatrix->GetName() == name) return pMatrix;
  return nullptr;
}

BOOL CReaMap::GetNameById(DWORD dwId, char16_t* pszBuffer, int nSize) const {
  const CReaMa* pMatrix = GetById(dwId);
  return pMatrix != nullptr && SafeWcsCopy(pszBuffer, pMatrix->GetName().GetString(), nSize) != nullptr;
}

CReaMa* CReaMap::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_order[static_cast<std::size_t>(nIndex)] : nullptr;
}

POSITION CReaMap::GetStartPosition() const { return m_byId.empty() ? nullptr : PositionOf(m_byId.begin()->first); }

CReaMa* CReaMap::GetNext(POSITION& pos) const {
  if (pos == nullptr) return nullptr;
  const auto dwId = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pos) - 1);
  auto found = m_byId.lower_bound(dwId);
  if (found == m_byId.end()) {
    pos = nullptr;
    return nullptr;
  }
  CReaMa* pMatrix = found->second;
  ++found;
  pos = found != m_byId.end() ? PositionOf(found->first) : nullptr;
  return pMatrix;
}

BOOL CReaMap::Rename(const CString& oldName, const CString& newName) {
  const auto found = m_byName.find(oldName);
  if (found == m_byName.end()) return FALSE;
  CReaMa* pMatrix = found->second;
  m_byName.erase(found);
  m_byName[newName] = pMatrix;
  return TRUE;
}

BOOL CReaMap::RemoveById(DWORD dwId) {
  const auto found = m_byId.find(dwId);
  if (found == m_byId.end()) return FALSE;
  CReaMa* pMatrix = found->second;
  m_byId.erase(found);
  for (auto it = m_byName.begin(); it != m_byName.end(); ++it)
    if (it->second == pMatrix) {
      m_byName.erase(it);
      break;
    }
  std::erase(m_order, pMatrix);
  pMatrix->SetManager(nullptr);
  return TRUE;
}

BOOL CReaMap::DeleteById(DWORD dwId) {
  CReaMa* pMatrix = GetById(dwId);
  if (!RemoveById(dwId)) return FALSE;
  // A script may hold the matrix: it outlives the manager's list as a matrix without module.
  pMatrix->ReleaseModule();
  return TRUE;
}

void CReaMap::RemoveAll() {
  for (CReaMa* pMatrix : m_order) pMatrix->SetManager(nullptr);
  m_byId.clear();
  m_byName.clear();
  m_order.clear();
}

void CReaMap::DeleteAll() {
  std::vector<CReaMa*> matrices;
  for (const auto& [dwId, pMatrix] : m_byId) matrices.push_back(pMatrix);
  RemoveAll();
  for (CReaMa* pMatrix : matrices) pMatrix->ReleaseModule();
}

void CReaMap::DetachModule() {
  DeleteAll();
  m_pProjekt = nullptr;
  m_file.SetProjekt(nullptr);
}

void CReaMap::MakeDefaultName(CString& name) const {
  for (int n = 0;; ++n) {
    name.Format(u"Rema_%d", n);
    if (m_byName.count(name) == 0) return;
  }
}

void CReaMap::MakeCopyName(CString& name) const {
  const CString original = name;
  CString format;
  if (!format.LoadString(IDS_REAMA_COPY_NAME)) format = u"Copy %d of %s";
  for (int n = 0;; ++n) {
    name.Format(format.GetString(), n, original.GetString());
    if (m_byName.count(name) == 0) return;
  }
}
