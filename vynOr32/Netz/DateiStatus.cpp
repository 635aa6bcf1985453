/*
 * Objects that network peers exchange about files and the standby comparison. One takes the name
 * and times of a data file in SetFile, carries them through Serialize and stamps them on the
 * receiver's file of the same name in Execute. The other tells the receiver whether a comparison
 * begins or has ended.
 */
#include "vynor/Netz/DateiStatus.h"

#include "../Projekt/ProjektPaths.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_LTime.h"
#include "qvtools/QV_Version.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(QV_CDateiStatus, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CDateiAbgleich, QV_CNetSys, 0)

namespace {

constexpr WORD kDateiStatusSubVersion = 1;

CString DataFile(CProjektRT* pProjekt, const CString& name) {
  CString path;
  CProjektRT::GetDataPath(pProjekt, FALSE, path, FALSE);
  return path + name;
}

}  // namespace

QV_CDateiStatus::QV_CDateiStatus(CProjektRT* pProjekt, LPCWSTR pszFileName) : QV_CNetSys(pProjekt) {
  SetFile(pszFileName);
}

void QV_CDateiStatus::Serialize(CArchive& ar) {
  const CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(kDateiStatusSubVersion, pProjekt ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_strFileName;
  else
    ar >> m_strFileName;
  // The same two calls store and load, so their order is the record's layout.
  QV_OldCTimeSerialize(ar, m_created);
  QV_OldCTimeSerialize(ar, m_modified);
}

void QV_CDateiStatus::Assign(const QV_CNetSys* pOther) {
  QV_CNetSys::Assign(pOther);
  // An object of another class passes on only what the base copies.
  if (const auto* pStatus = dynamic_cast<const QV_CDateiStatus*>(pOther); pStatus && pStatus != this) {
    m_strFileName = pStatus->m_strFileName;
    m_created = pStatus->m_created;
    m_modified = pStatus->m_modified;
  }
}

BOOL QV_CDateiStatus::SetFile(LPCWSTR pszFileName) {
  // The name is kept even when the result is FALSE; the times then stay as they were.
  m_strFileName = pszFileName ? pszFileName : u"";
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CFileStatus status;
  if (pProjekt == nullptr || !QV_FileSystem::GetStatus(DataFile(pProjekt, m_strFileName), status)) return FALSE;
  m_created = status.m_ctime;
  m_modified = status.m_mtime;
  return TRUE;
}

// Returns TRUE also when nothing was stamped, be it a refused name, a missing file or a failed
// write.
BOOL QV_CDateiStatus::Execute(CProjektRT* pProjekt) {
  // A peer names only files of the data folder.
  if (pProjekt == nullptr || !IsRelativeBelow(m_strFileName)) return TRUE;
  const CString path = DataFile(pProjekt, m_strFileName);
  CFileStatus status;
  if (!QV_FileSystem::GetStatus(path, status)) return TRUE;
  // The status was read from the file first, so apart from these two times it is written back as
  // found.
  status.m_ctime = m_created;
  status.m_mtime = m_modified;
  try {
    QV_FileSystem::SetStatus(path, status);
  } catch (CFileException* e) {
    e->Delete();
    NetLogF(LOG_ERROR, __LINE__, u"QV_CDateiStatus::Execute(): cannot stamp %s", path.GetString());
  }
  return TRUE;
}

void QV_CDateiAbgleich::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_nBegin;
  else
    ar >> m_nBegin;
}

BOOL QV_CDateiAbgleich::Execute(CProjektRT* pProjekt) {
  QV_CNetSystem* pNetSystem = pProjekt ? pProjekt->GetNetSystem() : nullptr;
  if (pNetSystem == nullptr) return FALSE;
  pNetSystem->SetConnectionStatus(m_nBegin ? QV_CNetSystem::kStandbyComparing : QV_CNetSystem::kStandbyRunning);
  // Only the end of a comparison restarts, and only after the status has been set.
  if (!m_nBegin) CProjektRT::RestartAfterStandbyLeft(pProjekt);
  return TRUE;
}
