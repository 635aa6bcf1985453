/*
 * Keeps the number of closed files of an archive within its limit by listing them from the folder,
 * sorting them and taking the surplus from the head of the list.
 */
#include "vynor/Archiv/ArchivFileLimit.h"

#include "platform/kernel.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/QV_Archiv.h"

namespace archiv_limit {

namespace {

constexpr DWORD kFormatExport = 1u << 11;
constexpr DWORD kFormatKeep = (1u << 4) | (1u << 5) | (1u << 9);

}  // namespace

void CollectClosedFiles(CProjektRT* pProjekt, const CString& strShortName, CStringList& names) {
  names.RemoveAll();
  const CString strFolder = CArchivFile(pProjekt, FALSE, CString(), TRUE).GetFolder();
  WIN32_FIND_DATAW found{};
  const HANDLE hFind = FindFirstFile(strFolder + strShortName.Left(2) + u"*.ARX", &found);
  if (hFind == INVALID_HANDLE_VALUE) return;
  do {
    const CString strName(found.cFileName);
    // A dot in third place, as in "AB.ARX", marks the open file, which must not be counted or
    // removed.
    if (strName.GetLength() > 2 && strName[2] != u'.') names.AddTail(strName);
  } while (FindNextFile(hFind, &found));
  FindClose(hFind);
  // LimitFiles takes names from the head, so this order decides which files go first.
  QV_FileSystem::Sort(&names, FALSE);
}

int LimitFiles(QV_CArchiv& archiv) {
  // A count of zero means no limit.
  if (archiv.m_wCount == 0) return 1;
  CStringList names;
  CollectClosedFiles(archiv.GetProjektRT(), archiv.m_strShortName, names);
  while (names.GetCount() > archiv.m_wCount) {
    // The name leaves the list whatever happens to its file, so the loop ends even when the file
    // is kept. With a limit of 3 and five names, two are handled.
    const CString strName = names.RemoveHead();
    if ((archiv.m_dwFileFormat & kFormatExport) != 0)
      archiv.ExportArchivFile(strName);
    else if ((archiv.m_dwFileFormat & kFormatKeep) == 0)
      CArchDat(archiv.GetProjektRT(), 0).DeleteArchivFile(strName);
  }
  return 1;
}

}  // namespace archiv_limit
