#include "vynor/Sy_Ma32/InternVarVerw.h"

#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/MathVariable.h"

namespace {
constexpr UINT kHashSize = 17;
constexpr INT_PTR kBlockSize = 10;
}  // namespace

CInternVarVerw::CInternVarVerw(CProjektRT* pProjekt) : m_pProjekt(pProjekt), m_objects(kBlockSize) {
  m_objects.InitHashTable(kHashSize);
  Laden();
}

CInternVarVerw::~CInternVarVerw() {
  Speichern(nullptr);
  DeleteInternVarObjects(m_objects);
}

CInternVarOb* CInternVarVerw::GetObjekt(DWORD dwVarId) const {
  CInternVarOb* pOb = nullptr;
  return m_objects.Lookup(dwVarId, pOb) ? pOb : nullptr;
}

CString CInternVarVerw::GetDateiPfad(LPCWSTR pszFolder) const {
  CString strPath;
  if (pszFolder != nullptr) {
    strPath = pszFolder;
  } else if (m_pProjekt != nullptr) {
    CProjektRT::GetDataPath(m_pProjekt, FALSE, strPath, FALSE);
  }
  return strPath + kFileName;
}

int CInternVarVerw::Speichern(LPCWSTR pszFolder) {
  return SaveRemanentFile(GetDateiPfad(pszFolder), [this](CArchive& ar) { SchreibeAbbild(ar, 0); }) ? 1 : 0;
}

int CInternVarVerw::Laden() {
  return LoadRemanentFile(GetDateiPfad(nullptr), [this](CArchive& ar) { LeseAbbild(ar, 0); }) ==
                 RemanentLoad::kLoaded
             ? 1
             : 0;
}

bool CInternVarVerw::IsLocalVariable(DWORD dwVarId) const {
  CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
  const auto* pVariable = pVarVerw ? dynamic_cast<CInterneVariableRT*>(pVarVerw->GetVariableById(dwVarId)) : nullptr;
  return pVariable != nullptr && pVariable->IsLocal();
}

void CInternVarVerw::SchreibeAbbild(CArchive& ar, int nCause) {
  QV_CSerialize context(&ar, m_pProjekt, m_pProjekt ? m_pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                        m_pProjekt ? m_pProjekt->GetVersion() : 0);
  if (nCause != kCauseLocalOnly) {
    SerializeInternVarMap(ar, m_objects);
    return;
  }
  CInternVarMap local(kBlockSize);  // not owning
  local.InitHashTable(kHashSize);
  for (POSITION pos = m_objects.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pOb = nullptr;
    m_objects.GetNextAssoc(pos, dwId, pOb);
    if (IsLocalVariable(dwId)) local[dwId] = pOb;
  }
  SerializeInternVarMap(ar, local);
}

void CInternVarVerw::Take(DWORD dwVarId, CInternVarOb* pLoaded) {
  CInternVarOb* pExisting = GetObjekt(dwVarId);
  if (pExisting == nullptr) {
    m_objects[dwVarId] = pLoaded;
    return;
  }
  pExisting->Assign(*pLoaded);
  delete pLoaded;
}

void CInternVarVerw::LeseAbbild(CArchive& ar, int nCause) {
  QV_CSerialize context(&ar, m_pProjekt, m_pProjekt ? m_pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                        m_pProjekt ? m_pProjekt->GetVersion() : 0);
  CInternVarMap loaded(kBlockSize);
  loaded.InitHashTable(kHashSize);
  SerializeInternVarMap(ar, loaded);  // a damaged stream throws before anything is taken
  for (POSITION pos = loaded.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CInternVarOb* pOb = nullptr;
    loaded.GetNextAssoc(pos, dwId, pOb);
    if (nCause == kCauseLocalOnly && !IsLocalVariable(dwId)) {
      delete pOb;
      continue;
    }
    Take(dwId, pOb);
  }
}
