/*
 * Describes one request for files by folder, local path, name pattern and, optionally, the class
 * of their entries, and carries it through an archive.
 */
#include "vynor/Netz/NetAbgleichDaten.h"

#include "qvtools/QV_BackupFile.h"

IMPLEMENT_SERIAL(QV_CNetAbgleichDaten, CObject, 0)

QV_CNetAbgleichDaten::QV_CNetAbgleichDaten(LPCWSTR pszFolder, LPCWSTR pszLocalPath, LPCWSTR pszPattern,
                                           CRuntimeClass* pEntryClass)
    : m_strFolder(pszFolder ? pszFolder : u""),
      m_strLocalPath(pszLocalPath ? pszLocalPath : u""),
      m_strPattern(pszPattern ? pszPattern : u""),
      m_pEntryClass(pEntryClass) {}

void QV_CNetAbgleichDaten::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strFolder << m_strLocalPath << m_strPattern << m_nMode << static_cast<BYTE>(m_pEntryClass ? 1 : 0);
    if (m_pEntryClass) ar.WriteClass(m_pEntryClass);
    return;
  }
  // Tells whether a class follows in the record; with 0 nothing more may be read.
  BYTE bClass = 0;
  ar >> m_strFolder >> m_strLocalPath >> m_strPattern >> m_nMode >> bClass;
  // Only a kind of file entry can be named.
  m_pEntryClass = bClass ? ar.ReadClass(RUNTIME_CLASS(QV_CBackupFile)) : nullptr;
}
