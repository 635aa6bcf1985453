#include "vynor/Archiv/ArchivVerw.h"

#include <memory>

#include "../Screens/ModuleFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr WORD kVerwSubVersion = 1;
constexpr DWORD kOptionAutomaticTime = 1u << 5;
// The least bytes of a stored archive: its key's length and its class tag.
constexpr ULONGLONG kMinEntrySize = 3;

}  // namespace

CArchivVerw::CArchivVerw(CProjektRT* pProjekt) : CDateiCompile(pProjekt, u"archiv.cmp", 1, 1), m_pProjekt(pProjekt) {
  m_archive.InitHashTable(17);
  if (pProjekt != nullptr && pProjekt->GetProfileInt(u"ARCHIV", u"ZEIT_AUTOMATISCH", 0, FALSE) != 0)
    m_dwOptionBits |= kOptionAutomaticTime;
}

CArchivVerw::~CArchivVerw() { ReleaseArchives(); }

BOOL CArchivVerw::LoadStore(BOOL bStore) {
  if (!bStore) ReleaseArchives();
  return SerializeModuleFile(*this, bStore, u"archiv.cmp", [this] { ReleaseArchives(); },
                             [this](CArchive& ar) { Serialize(ar); });
}

void CArchivVerw::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CSingleLock lock(&m_mapLock, TRUE);
    ar.WriteCount(static_cast<DWORD_PTR>(m_archive.GetCount()));
    for (POSITION pos = m_archive.GetStartPosition(); pos != nullptr;) {
      CString strName;
      QV_CArchiv* pArchiv = nullptr;
      m_archive.GetNextAssoc(pos, strName, pArchiv);
      ar << strName;
      ar.WriteObject(pArchiv);
    }
  } else {
    const DWORD_PTR nCount = ar.ReadCount();
    ar.RequireBytes(nCount * kMinEntrySize);
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      CString strName;
      ar >> strName;
      std::unique_ptr<CObject> pObject(ar.ReadObject(RUNTIME_CLASS(QV_CArchiv)));
      auto* pArchiv = dynamic_cast<QV_CArchiv*>(pObject.get());
      if (pArchiv == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
      pObject.release();
      CSingleLock lock(&m_mapLock, TRUE);
      QV_CArchiv* pOld = nullptr;
      if (m_archive.Lookup(strName, pOld)) delete pOld;
      m_archive.SetAt(strName, pArchiv);
    }
  }
  CProjekt* pProjekt = nullptr;
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) pProjekt = pContext->GetProjekt();
  QV_CVersion version(kVerwSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
}

void CArchivVerw::AddArchiv(QV_CArchiv* pArchiv) {
  CSingleLock lock(&m_mapLock, TRUE);
  QV_CArchiv* pOld = nullptr;
  if (m_archive.Lookup(pArchiv->m_strShortName, pOld) && pOld != pArchiv) delete pOld;
  m_archive.SetAt(pArchiv->m_strShortName, pArchiv);
}

QV_CArchiv* CArchivVerw::FindArchiv(const CString& strName) const {
  QV_CArchiv* pArchiv = nullptr;
  return LookupUnderLock(strName, pArchiv) ? pArchiv : nullptr;
}

BOOL CArchivVerw::LookupUnderLock(LPCTSTR pszName, QV_CArchiv*& pArchiv) const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.Lookup(pszName, pArchiv);
}

POSITION CArchivVerw::GetStartPosition() const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.GetStartPosition();
}

void CArchivVerw::GetNextArchiv(POSITION& pos, CString& strName, QV_CArchiv*& pArchiv) const {
  CSingleLock lock(&m_mapLock, TRUE);
  m_archive.GetNextAssoc(pos, strName, pArchiv);
}

BOOL CArchivVerw::IsEmpty() const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.IsEmpty();
}

INT_PTR CArchivVerw::GetCount() const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.GetCount();
}

void CArchivVerw::ReleaseArchives() {
  CSingleLock lock(&m_mapLock, TRUE);
  for (POSITION pos = m_archive.GetStartPosition(); pos != nullptr;) {
    CString strName;
    QV_CArchiv* pArchiv = nullptr;
    m_archive.GetNextAssoc(pos, strName, pArchiv);
    delete pArchiv;
  }
  m_archive.RemoveAll();
}
