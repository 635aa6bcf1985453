#include "vynor/Archiv/ArvFileList.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_String.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(CArvHdr, CObject, 0)

namespace {

DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

}  // namespace

CArvFileQuery::CArvFileQuery(const CString& strShortName, DWORD dwBegin, DWORD dwEnd, LPCWSTR pszPattern)
    : m_strShortName(strShortName), m_dwBegin(dwBegin), m_dwEnd(dwEnd) {
  if (pszPattern != nullptr) m_strPattern = pszPattern;
  m_strPattern.MakeUpper();
  BuildFileName();
}

void CArvFileQuery::BuildFileName() {
  BuildClosedArchivFileName(m_strShortName, m_dwBegin, m_strFileName);
  m_strFileName += u".ARX";
}

void CArvFileQuery::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strShortName << m_dwBegin << m_dwEnd << m_strPattern;
    return;
  }
  ar >> m_strShortName >> m_dwBegin >> m_dwEnd >> m_strPattern;
  BuildFileName();
}

BOOL CArvFileQuery::IsAfterBegin(const CString& strFileName) const {
  if (strFileName.GetLength() < 7 || m_strShortName.Left(1) == u"*") return TRUE;
  DWORD dwFile = 0;
  DWORD dwBegin = 0;
  if (!ParseArchivFileStem(strFileName.Mid(2), dwFile) || !ParseArchivFileStem(m_strFileName.Mid(2), dwBegin))
    return TRUE;
  return dwFile >= dwBegin;
}

void CArvHdr::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_dwBegin << m_dwEnd << m_strFileName << m_strLabel;
  else
    ar >> m_dwBegin >> m_dwEnd >> m_strFileName >> m_strLabel;
}

BOOL CArvHdr::ReadHeader(CProjektRT* pProjekt, const CString& strFolder) {
  CArchivFile file(pProjekt, FALSE, strFolder + m_strFileName, TRUE);
  CString strLabel;
  if (!file.GetTimes(m_dwBegin, m_dwEnd, &strLabel)) return FALSE;
  m_strLabel = strLabel;
  if (m_dwEnd == 0) m_dwEnd = Now();
  return TRUE;
}

BOOL CArvHdr::MatchRange(DWORD dwFrom, DWORD dwTo, const CString& strPattern) const {
  if (m_dwBegin > dwTo || dwFrom > m_dwEnd) return FALSE;
  if (strPattern == u"*") return TRUE;
  CString strLabel = m_strLabel;
  strLabel.MakeUpper();
  CString strUpperPattern = strPattern;
  strUpperPattern.MakeUpper();
  return c_funktionCompString(strUpperPattern, strLabel);
}

BOOL CArvHdr::Match(const CArvFileQuery& query) const {
  return MatchRange(query.m_dwBegin, query.m_dwEnd, query.m_strPattern);
}

int CArvFileList::BuildList(const CString& strShortName, DWORD dwBegin, DWORD dwEnd, LPCWSTR pszPattern,
                            LPCWSTR pszFolder) {
  m_list.Freigeben();
  const CArvFileQuery query(strShortName, dwBegin, dwEnd, pszPattern);
  // The folder of the archive files of this project and kind.
  const CString strFolder =
      pszFolder != nullptr ? CString(pszFolder) : CArchivFile(m_pProjekt, m_wKind != 0, CString(), TRUE).GetFolder();
  WIN32_FIND_DATAW found{};
  const HANDLE hFind = FindFirstFile(strFolder + strShortName.Left(2) + u"*.ARX", &found);
  if (hFind == INVALID_HANDLE_VALUE) return 0;
  const CArchivVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetArchivVerw() : nullptr;
  do {
    // Files waiting for their evacuation are not shown.
    if (pVerw != nullptr && pVerw->IsQueuedForEvacuation(CString(found.cFileName))) continue;
    auto pHeader = std::make_unique<CArvHdr>(QV_FileSystem::GetBaseFileName(CString(found.cFileName)));
    if (!query.IsAfterBegin(pHeader->m_strFileName)) continue;
    if (pHeader->ReadHeader(m_pProjekt, strFolder) && pHeader->Match(query)) m_list.AddTail(pHeader.release());
  } while (FindNextFile(hFind, &found));
  FindClose(hFind);
  SortNewestFirst();
  return static_cast<int>(m_list.GetCount());
}

// By the end of each file, the open file counting as now; a key of 0 first, then the latest
// end to the earliest.
void CArvFileList::SortNewestFirst() {
  const DWORD dwNow = Now();
  std::vector<std::pair<DWORD, CArvHdr*>> keyed;
  while (!m_list.IsEmpty()) {
    auto* pHeader = static_cast<CArvHdr*>(m_list.RemoveHead());
    keyed.emplace_back(pHeader->IsCurrentFile() ? dwNow : pHeader->m_dwEnd, pHeader);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if ((a.first == 0) != (b.first == 0)) return a.first == 0;
    return a.first > b.first;
  });
  for (const auto& entry : keyed) m_list.AddTail(entry.second);
}
