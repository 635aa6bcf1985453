#include "vynor/Archiv/ArvFileList.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_String.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_ArvNetListen.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(CArvHdr, CObject, 0)

namespace {

// The period lengths by which a range is measured against the most periods that are named.
constexpr DWORD kMonthSeconds = 2592000;
constexpr DWORD kYearSeconds = 31104000;
constexpr DWORD kMostPeriods = 300;

DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// What RequestFromServer gives when no request went out.
constexpr int kNotSent = -1;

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

int CArvFileList::BuildList(const CString& strShortName, DWORD dwBegin, DWORD dwEnd, BOOL bForceScan,
                            LPCWSTR pszPattern, LPCWSTR pszFolder) {
  if (!bForceScan && BuildFromPeriods(strShortName, dwBegin, dwEnd)) return static_cast<int>(m_list.GetCount());
  const CArvFileQuery query(strShortName, dwBegin, dwEnd, pszPattern);
  if (pszFolder == nullptr && m_pProjekt != nullptr && m_pProjekt->IsNetClientSide() &&
      m_pProjekt->GetProfileInt(u"ARCHIV", u"CLIENTS_LOAD_LOCAL", 0, FALSE) == 0) {
    if (m_bWaiting || m_pProjekt->GetArchivVerw() == nullptr) return 0;
    const int nReceived = RequestFromServer(query);
    if (nReceived != kNotSent) return nReceived;
  }
  return ScanFolder(query, pszFolder);
}

int CArvFileList::ScanFolder(const CArvFileQuery& query, LPCWSTR pszFolder) {
  m_list.Freigeben();
  // The folder of the archive files of this project and kind.
  const CString strFolder =
      pszFolder != nullptr ? CString(pszFolder) : CArchivFile(m_pProjekt, m_wKind != 0, CString(), TRUE).GetFolder();
  WIN32_FIND_DATAW found{};
  const HANDLE hFind = FindFirstFile(strFolder + query.m_strShortName.Left(2) + u"*.ARX", &found);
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

int CArvFileList::RequestFromServer(const CArvFileQuery& query) {
  const WORD wId = AddProjekt(m_pProjekt);
  if (wId == 0) return kNotSent;
  QV_CNamenAnfordern request(m_pProjekt, wId, m_wKind, archiv_net::RequestingComputer(), query);
  if (!archiv_net::Send({archiv_net::Message::NamenAnfordern, m_pProjekt, nullptr, CString(), 0, &request})) {
    RemoveProjekt(m_pProjekt, wId);
    return kNotSent;
  }
  CDeleteBool deleted(&m_deleteWatch, this);
  m_bWaiting = TRUE;
  const archiv_net::Wait result = archiv_net::WaitForAnswer(*m_pProjekt, wId, deleted);
  if (deleted) return 0;
  m_bWaiting = FALSE;
  return result == archiv_net::Wait::Answered ? static_cast<int>(m_list.GetCount()) : 0;
}

void CArvFileList::SetList(QV_CObList& headers) {
  m_list.Freigeben();
  while (!headers.IsEmpty()) m_list.AddTail(headers.RemoveHead());
}

void CArvFileList::DetachList(QV_CObList& headers) {
  while (!m_list.IsEmpty()) headers.AddTail(m_list.RemoveHead());
}

// Each closed file is named by the end of its period: from the period that holds begin to the
// one that holds end, then the open file.
BOOL CArvFileList::BuildFromPeriods(const CString& strShortName, DWORD dwBegin, DWORD dwEnd) {
  if (m_pProjekt == nullptr || m_pProjekt->GetProfileInt(u"ARCHEDIT", u"ONLY_ARV_VERSION_1", 0, FALSE) == 0)
    return FALSE;
  DWORD dwCycle = 0;
  DWORD dwCycleStart = 0;
  DWORD dwModus = 0;
  if (!CArchivDaten::GetArchivCycle(m_pProjekt, strShortName, dwCycle, dwCycleStart, dwModus)) return FALSE;
  DWORD dwPeriod = dwCycle;
  if ((dwModus & CArchivDaten::kModusMonthly) != 0) dwPeriod = kMonthSeconds;
  if ((dwModus & CArchivDaten::kModusYearly) != 0) dwPeriod = kYearSeconds;
  // A range back to front counts as a long one, as its unsigned difference is.
  if ((dwEnd - dwBegin) / dwPeriod > kMostPeriods) return FALSE;
  m_list.Freigeben();
  const DWORD dwLast = CArchivDaten::ComputeArchivFileEnd(dwEnd, dwCycle, dwCycleStart, dwModus);
  for (DWORD t = CArchivDaten::ComputeArchivFileEnd(dwBegin, dwCycle, dwCycleStart, dwModus);;) {
    CString strName;
    BuildClosedArchivFileName(strShortName, t, strName);
    m_list.AddTail(new CArvHdr(strName, CString(), 0, t));
    const DWORD dwNext = CArchivDaten::ComputeArchivFileEnd(t + 1, dwCycle, dwCycleStart, dwModus);
    if (t >= dwLast || dwNext <= t) break;
    t = dwNext;
  }
  m_list.AddTail(new CArvHdr(strShortName));
  SortNewestFirst();
  return TRUE;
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
