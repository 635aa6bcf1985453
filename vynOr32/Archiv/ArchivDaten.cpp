/*
 * Holds the files of one archive for a period, fetches them from disk or through the server, thins
 * them by filter and writes changed ones back. Load chooses the way and notes the period;
 * LoadLocal then reads candidate by candidate and lets IsTaken decide, while InsertRecord later
 * accepts only times inside that period. The list m_files owns its files. Loading, saving and
 * server requests can outlast this object, so they watch m_deleteWatch and must touch no member
 * once it reports the deletion. The free functions at the top compute where an archive period
 * ends.
 */
#include "vynor/Archiv/ArchivDaten.h"

#include <algorithm>
#include <memory>

#include "ArchivLog.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/ArvFileList.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Archiv/QV_ArvNetListen.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(CArchivDaten, CObject, 0)

namespace {

constexpr LONGLONG kHour = 3600;
constexpr LONGLONG kDay = 86400;
constexpr DWORD kOptionAutomaticTime = 1u << 5;
// In KB: LoadLocal multiplies it by 1024, so the default limit is 1073741824 bytes.
constexpr INT kDefaultMemoryKB = 1048576;
// The save state after a save its caller marked.
constexpr DWORD kSaveStateMarked = 6;
// The last batches are looked for from the start of this year on.
constexpr int kLastBatchesFromYear = 2000;

// Cut to 32 bits like the times in the archive files, so that both compare directly.
DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

CString LoadText(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

// The open file of an archive is named by its short name alone.
BOOL IsOpenFileName(const CString& strName) { return strName.GetLength() < 7; }

SYSTEMTIME LocalFields(LONGLONG moment) {
  SYSTEMTIME st{};
  dos_ZeitLocalTime(moment, &st);
  return st;
}

LONGLONG MonthStart(int nYear, int nMonth) { return c_timeGet_Date_Time(nullptr, nYear, nMonth, 1, 0, 0, 0); }

// Takes day of month, hour and minute of the start as an offset into the month of t. A start on
// the 3rd at 06:30 gives 2 * 86400 + 6 * 3600 + 30 * 60 = 196200 seconds: the 2nd of May then ends
// on 3 May 06:30, the 10th of May on 3 June 06:30.
DWORD MonthlyEnd(LONGLONG t, LONGLONG start) {
  const SYSTEMTIME s = LocalFields(start);
  const LONGLONG offset = (s.wDay - 1) * kDay + s.wHour * kHour + s.wMinute * 60LL;
  const SYSTEMTIME now = LocalFields(t);
  LONGLONG candidate = MonthStart(now.wYear, now.wMonth) + offset;
  // Strictly later: a moment exactly on the edge still belongs to the period that ends there.
  // December has to roll over into January of the next year.
  if (t > candidate)
    candidate = (now.wMonth == 12 ? MonthStart(now.wYear + 1, 1) : MonthStart(now.wYear, now.wMonth + 1)) + offset;
  return static_cast<DWORD>(candidate);
}

// The offset is the distance of the start from 1 January of its own year. A start on 1 February at
// 00:00 gives 31 * 86400 = 2678400 seconds, so a moment in March ends on 1 February of the next
// year.
DWORD YearlyEnd(LONGLONG t, LONGLONG start) {
  const LONGLONG offset = start - MonthStart(LocalFields(start).wYear, 1);
  const int nYear = LocalFields(t).wYear;
  LONGLONG candidate = MonthStart(nYear, 1) + offset;
  if (t > candidate) candidate = MonthStart(nYear + 1, 1) + offset;
  return static_cast<DWORD>(candidate);
}

// Rounds t up to the next multiple of the cycle counted from the start. The caller must exclude a
// cycle of 0, which would divide by zero here.
DWORD PeriodicEnd(LONGLONG t, DWORD dwCycle, LONGLONG start) {
  SYSTEMTIME st{};
  const int nStartDst = dos_ZeitLocalTime(start, &st);
  const int nTimeDst = dos_ZeitLocalTime(t, &st);
  LONGLONG base = start;
  // If start and t differ in their daylight saving state, the base moves by one hour, so that the
  // period edges keep their local clock time.
  if (nStartDst == 0 && nTimeDst == 1) base -= kHour;
  if (nStartDst == 1 && nTimeDst == 0) base += kHour;
  // The division cuts off, so the result may lie one cycle too early. With base 1000 and cycle
  // 600, t = 2500 gives 1000 + 2 * 600 = 2200, which is before t and is raised by one cycle; t =
  // 2200 stays at 2200.
  LONGLONG end = base + ((t - base) / dwCycle) * dwCycle;
  if (end < t) end = c_TimeErhoehen(end, dwCycle);
  return static_cast<DWORD>(end);
}

}  // namespace

CArchivDaten::CArchivDaten() { m_files.SetElementClass(RUNTIME_CLASS(CArchDat)); }

CArchivDaten::CArchivDaten(CProjektRT* pProjekt) : CArchivDaten() {
  if (pProjekt != nullptr) SetProjekt(pProjekt);
}

CArchivDaten::~CArchivDaten() { Reset(); }

// A null project is allowed and clears the option. m_dwAutomaticTime keeps the masked bit, so it
// is 0 or 32: test it for nonzero, not for 1.
void CArchivDaten::SetProjekt(CProjektRT* pProjekt) {
  m_pProjekt = pProjekt;
  const CArchivVerw* pVerw = pProjekt != nullptr ? pProjekt->GetArchivVerw() : nullptr;
  m_dwAutomaticTime = pVerw != nullptr ? pVerw->GetOptionBits() & kOptionAutomaticTime : 0;
}

// The stream holds the name, a DWORD and, if that is not 0, the list object. Writing always puts
// 1; reading also accepts a stream without a list.
void CArchivDaten::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strArchivName << DWORD{1};
    ar.WriteObject(&m_files);
    return;
  }
  // The project is not in the stream itself but comes from the context of the archive, if it has
  // one.
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar))
    SetProjekt(dynamic_cast<CProjektRT*>(pContext->GetProjekt()));
  DWORD dwList = 0;
  ar >> m_strArchivName >> dwList;
  // The old files go before the new list is read, so an exception further down does not bring them
  // back.
  Reset();
  if (dwList == 0) return;
  std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CObList)));
  auto* pList = dynamic_cast<QV_CObList*>(pObject.get());
  if (pList == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
  // Only data sets are taken: another object refuses the stream.
  while (!pList->IsEmpty()) {
    // The object is owned from the moment it leaves the list, so one of the wrong class is freed
    // when the exception passes. A null entry fails the cast as well.
    std::unique_ptr<CObject> pFile(pList->RemoveHead());
    if (dynamic_cast<CArchDat*>(pFile.get()) == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
    m_files.AddTail(pFile.release());
  }
}

// The deletion is tested first, so nothing more is called for an object already gone.
BOOL CArchivDaten::IsStopped(const CDeleteBool& deleted) const { return deleted || !c_qvtoolsMultitasking(0, 0); }

// The first two characters of the filter title are the archive name. A network client asks the
// server unless CLIENTS_LOAD_LOCAL is set to something other than 0.
BOOL CArchivDaten::Load(CFilter& filter) {
  m_strArchivName = filter.m_strTitel.Left(2);
  if (m_pProjekt != nullptr && m_pProjekt->IsNetClientSide() &&
      m_pProjekt->GetProfileInt(u"ARCHIV", u"CLIENTS_LOAD_LOCAL", 0, FALSE) == 0)
    return LoadFromServer(filter);
  return LoadLocal(filter);
}

// Both steps must get the same filter object: LoadLocal may replace or widen its times, and Filter
// then cuts the records by the changed ones.
BOOL CArchivDaten::LoadAndFilter(CFilter& filter) { return Load(filter) && Filter(filter); }

BOOL CArchivDaten::LoadFromServer(CFilter& filter) {
  // Only one request may be open at a time; a second call during the wait is turned away.
  if (m_bWaiting || m_pProjekt == nullptr || m_pProjekt->GetArchivVerw() == nullptr) return FALSE;
  QV_CListeAnfordern request(m_pProjekt, 0, &filter, archiv_net::RequestingComputer());
  const Request result = AskServer(archiv_net::Message::ListeAnfordern, request, request.m_wListenerId);
  // Without a way to the server the local files answer.
  if (result == Request::NotSent) return LoadLocal(filter);
  // Must come before the assignments below, which would write into a deleted object.
  if (result == Request::Deleted) return FALSE;
  m_strArchivName = filter.m_strTitel.Left(2);
  // The period is noted even if no answer came in time; InsertRecord checks against it.
  m_dwFrom = static_cast<DWORD>(filter.m_FromTime.GetTime());
  m_dwTo = static_cast<DWORD>(filter.m_ToTime.GetTime());
  return result == Request::Answered;
}

// wListenerId refers to a member of the request itself. It must therefore be filled in before
// Send, so that the request carries the id under which the answer is awaited.
CArchivDaten::Request CArchivDaten::AskServer(archiv_net::Message kind, const CObject& request, WORD& wListenerId) {
  wListenerId = AddProjekt(m_pProjekt);
  if (wListenerId == 0) return Request::NotSent;
  if (!archiv_net::Send({kind, m_pProjekt, nullptr, CString(), 0, &request})) {
    // Nobody will answer a request that was not sent, so its registration is taken back at once.
    RemoveProjekt(m_pProjekt, wListenerId);
    return Request::NotSent;
  }
  CDeleteBool deleted(&m_deleteWatch, this);
  m_bWaiting = TRUE;
  const archiv_net::Wait result = archiv_net::WaitForAnswer(*m_pProjekt, wListenerId, deleted);
  // The order matters: m_bWaiting is a member and may be reset only if the object still exists.
  if (deleted) return Request::Deleted;
  m_bWaiting = FALSE;
  return result == archiv_net::Wait::Answered ? Request::Answered : Request::NoAnswer;
}

// Ownership moves file by file and the order is kept; the given list is empty afterwards.
void CArchivDaten::TakeList(QV_CObList& files) {
  Reset();
  while (!files.IsEmpty()) m_files.AddTail(files.RemoveHead());
}

// Files already in the list stay, and the new ones are put in front of them. Reaching the memory
// limit still returns TRUE, with the files read so far.
BOOL CArchivDaten::LoadLocal(CFilter& filter) {
  CDeleteBool deleted(&m_deleteWatch, this);
  if (IsStopped(deleted)) return FALSE;
  m_strArchivName = filter.m_strTitel.Left(2);
  if (m_strArchivName.IsEmpty()) return FALSE;
  const QV_CChargenFilter& batches = filter.GetChargenFilter();
  const BOOL bLastBatches = batches.m_byFilterActive != 0 && batches.m_byLastCharge != 0;
  if (bLastBatches) {
    if (batches.m_dwCount == 0) return FALSE;
    // For the last batches the requested period is replaced in the caller's filter, because the
    // number of batches and not the time ends the search.
    filter.m_FromTime = CTime(kLastBatchesFromYear, 1, 1, 0, 0, 0);
    filter.m_ToTime = CTime::GetCurrentTime();
  }
  m_dwFrom = static_cast<DWORD>(filter.m_FromTime.GetTime());
  m_dwTo = static_cast<DWORD>(filter.m_ToTime.GetTime());
  CArvFileList candidates(m_pProjekt, filter.m_nIsBackup);
  candidates.BuildList(m_strArchivName, m_dwFrom, m_dwTo, filter.m_wTimeSubKind == CFilter::kTimeSubKindNone, nullptr);
  // SPEICHER KB as bytes, in 32 bits as the setting always was.
  const INT nMemoryKB = m_pProjekt != nullptr
                            ? m_pProjekt->GetProfileInt(u"ARCHIV", u"SPEICHER", kDefaultMemoryKB, FALSE)
                            : kDefaultMemoryKB;
  const DWORD dwLimit = static_cast<DWORD>(nMemoryKB) * 1024u;
  CPeriodOptions period{};
  // FALSE also for an archive with cycle 0; IsTaken then goes by the times stored in the files.
  period.bCycle = GetArchivCycle(m_pProjekt, m_strArchivName, period.dwCycle, period.dwCycleStart, period.dwModus);
  DWORD dwTotal = 0;
  DWORD dwBatches = 0;
  for (POSITION pos = candidates.GetHeadPosition(); pos != nullptr;) {
    const CArvHdr* pCandidate = candidates.GetNext(pos);
    if (IsStopped(deleted)) return FALSE;
    auto pFile = std::make_unique<CArchDat>(m_pProjekt, filter.m_nIsBackup);
    const DWORD dwNeed = pFile->GetArchivFileLength(pCandidate->m_strFileName);
    // The length is counted before the file is read, so the limit is checked before the memory is
    // used. With 1000000000 bytes taken, a file of 80000000 passes the default limit of 1073741824
    // and ends the loading.
    dwTotal += dwNeed;
    if (dwTotal >= dwLimit) {
      TellMemoryLimit(pCandidate->m_strFileName);
      return TRUE;
    }
    if (pFile->ReadArchivFile(pCandidate->m_strFileName) != CArchDat::kRead ||
        !IsTaken(*pFile, *pCandidate, period, filter)) {
      // An unreadable or unwanted file gives its share back and does not fail the load.
      dwTotal -= dwNeed;
      continue;
    }
    AddFile(pFile.release());
    // Only files taken count, so the order of the candidate list decides which batches are the
    // last ones.
    if (bLastBatches && ++dwBatches >= batches.m_dwCount) break;
  }
  return TRUE;
}

// Batch name and archive are checked first, then the time. Without batches and without a cycle the
// choice of the candidate list stands.
BOOL CArchivDaten::IsTaken(CArchDat& file, const CArvHdr& candidate, const CPeriodOptions& period, CFilter& filter) {
  const QV_CChargenFilter& batches = filter.GetChargenFilter();
  const BOOL bBatches = batches.m_byFilterActive != 0;
  if (bBatches) {
    if (!batches.MatchArchive(m_strArchivName) || !batches.MatchName(file.GetBatchText())) return FALSE;
    // The open file is the batch still running; the last batches are closed ones.
    if (batches.m_byLastCharge != 0 && candidate.IsCurrentFile()) return FALSE;
  }
  if (period.bCycle) {
    file.SetPeriodTimes(period.dwCycle, period.dwModus, period.dwCycleStart);
    // With batches, a file ending exactly at the start of the period is dropped; without them it
    // is taken. For a period from 1000, an end of 1000 passes only the second test.
    if (bBatches) return file.GetEndTime() > m_dwFrom && file.GetStartTime() <= m_dwTo;
    return file.GetEndTime() >= m_dwFrom && file.GetStartTime() <= m_dwTo;
  }
  if (!bBatches) return TRUE;
  // A file still open ends now.
  const DWORD dwEnd = file.GetEndTime() != 0 ? file.GetEndTime() : Now();
  LONGLONG llFrom = filter.m_FromTime.GetTime();
  LONGLONG llTo = filter.m_ToTime.GetTime();
  // Each batch is measured against the period first asked for, in m_dwFrom and m_dwTo, not against
  // the filter times that earlier batches may have widened.
  if (!batches.MatchTime(m_dwFrom, m_dwTo, file.GetStartTime(), dwEnd, llFrom, llTo)) return FALSE;
  // A batch over an edge widens the period; another batch never narrows it again.
  filter.m_FromTime = CTime(std::min(llFrom, filter.m_FromTime.GetTime()));
  filter.m_ToTime = CTime(std::max(llTo, filter.m_ToTime.GetTime()));
  return TRUE;
}

void CArchivDaten::TellMemoryLimit(const CString& strFile) const {
  // The operator is told only in a project without network; otherwise the load ends silently with
  // what it has.
  if (m_pProjekt == nullptr || m_pProjekt->HasNetwork()) return;
  const CString strText =
      LoadText(IDS_ARCHIV_ARCHIVE) + u" " + strFile.Left(2) + u" " + LoadText(IDS_ARCHIV_INCOMPLETE);
  QV_MessageBox(m_pProjekt, strText, MB_ICONSTOP);
}

// Takes channels and records out of the loaded files in memory. The criteria count only if
// m_nAllEntries is 0, while the time window applies in either case.
BOOL CArchivDaten::Filter(const CFilter& filter) {
  const BOOL bCriteria = filter.m_nAllEntries == 0;
  const CStringList* pSelVars = filter.FindSelVars();
  const DWORD dwFrom = static_cast<DWORD>(filter.m_FromTime.GetTime());
  const DWORD dwTo = static_cast<DWORD>(filter.m_ToTime.GetTime());
  const auto passes = [&](const CKnlDat& channel, const CWertDat& record) {
    if (bCriteria && filter.m_nValue != 0) {
      // Text channels are compared with the mask, others with the value range, whose two limits
      // are included.
      if (channel.m_bText != 0) {
        if (!c_funktionCompString(filter.m_strStrMask, record.GetText())) return false;
      } else if (record.GetValue() < filter.m_dMinValue || record.GetValue() > filter.m_dMaxValue) {
        return false;
      }
    }
    // One mask whose bits are all set is enough. Status 6 passes mask 2, but not mask 9, since 6 &
    // 9 is 0. With no mask selected no record passes.
    if (bCriteria && filter.m_nStatus != 0) {
      const auto dwStatus = static_cast<DWORD>(record.GetStatus());
      bool bMask = false;
      for (int i = 0; i < filter.m_nSelStatCount && i < CFilter::kStatusMasks && !bMask; ++i)
        bMask = (dwStatus & filter.m_SelStates[i]) == filter.m_SelStates[i];
      if (!bMask) return false;
    }
    // The end is excluded: a window from 1000 to 2000 keeps 1999 and drops 2000.
    return dwFrom <= record.GetTime() && record.GetTime() < dwTo;
  };
  for (POSITION filePos = m_files.GetHeadPosition(); filePos != nullptr;) {
    auto* pFile = static_cast<CArchDat*>(m_files.GetNext(filePos));
    // Channels and records are walked from the back, so that a removal does not shift the indexes
    // still to come.
    for (INT_PTR nChannel = pFile->GetChannelCount() - 1; nChannel >= 0; --nChannel) {
      CKnlDat* pChannel = pFile->GetChannel(nChannel);
      if (bCriteria && filter.m_nVar != 0 && pSelVars != nullptr) {
        CString strName;
        pChannel->GetName(strName);
        if (pSelVars->Find(strName) == nullptr) {
          pFile->RemoveChannelAt(nChannel);
          continue;
        }
      }
      for (INT_PTR nRecord = pChannel->GetValueCount() - 1; nRecord >= 0; --nRecord)
        if (!passes(*pChannel, *pChannel->GetValue(nRecord))) pChannel->RemoveValueAt(nRecord);
    }
  }
  return TRUE;
}

// A silent save writes here even on a network client; otherwise the client hands the whole object
// to the server.
int CArchivDaten::Save(BOOL bMark, BOOL bSilent) {
  if (m_pProjekt != nullptr && m_pProjekt->IsNetClientSide() && !bSilent) {
    if (m_bWaiting) return kNotSaved;
    QV_CListeSpeichern request(m_pProjekt, 0, this, archiv_net::RequestingComputer());
    const Request result = AskServer(archiv_net::Message::ListeSpeichern, request, request.m_wListenerId);
    if (result == Request::Answered) return kSaved;
    // The object may be deleted here, so only a constant is returned.
    if (result != Request::NotSent) return kNotSaved;
    // Without a way to the server the files are saved here.
  }
  const CArchivVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetArchivVerw() : nullptr;
  const auto refuse = [&](UINT nText) {
    archiv_log::Record(m_pProjekt, LoadText(nText), m_strArchivName, nullptr, "Archiv\\ARCHDATA", __LINE__);
    return kNotPossible;
  };
  if (pVerw == nullptr) return refuse(IDS_ARCHIV_NOT_INSTANTIATED);
  if (FindArchiv(pVerw, m_strArchivName) == nullptr) return refuse(IDS_ARCHIV_NOT_CONFIGURED);
  m_dwSaveState = 0;
  const int nResult = SaveModified(bSilent);
  // Reading members is still allowed: SaveModified reports kSaved only if the object was not
  // deleted meanwhile.
  if (nResult == kSaved && bMark) m_dwSaveState = kSaveStateMarked;
  return nResult;
}

// kSaved, kNotSaved, or kNotPossible for a file changed on disk (then left as it is).
int CArchivDaten::SaveFile(CArchDat& file) {
  const auto write = [&](BOOL bRunning) {
    // Checked inside the locks taken below, so that the running archive cannot append between this
    // check and the writing.
    if (file.IsChangedOnDisk()) return kNotPossible;
    if (bRunning) file.UpdateRunningArchive();
    return file.WriteArchivFile(file.GetName() + u".ARX") == 0 ? kSaved : kNotSaved;
  };
  // Only the open file can be in use by a running archive; closed files are written without its
  // lock.
  QV_CArchiv* pArchiv = IsOpenFileName(file.GetName()) && m_pProjekt != nullptr
                            ? FindArchiv(m_pProjekt->GetArchivVerw(), file.GetName().Left(2))
                            : nullptr;
  if (pArchiv == nullptr || !pArchiv->IsRunning()) return write(FALSE);
  // The archive's lock first, as its writers take it, then its pair.
  CSingleLock lock(&pArchiv->GetLock(), TRUE);
  CArchivWriteFile* pWriteFile = pArchiv->GetWriteFile();
  if (pWriteFile == nullptr) return write(TRUE);
  int nResult = kNotSaved;
  // WhileHeld closes the archive's own handles before the file is written; the next WriteRecord
  // opens the pair again.
  pWriteFile->WhileHeld([&] { nResult = write(TRUE); });
  return nResult;
}

// Files without changes are skipped. A failed write ends the loop at once and leaves later files
// unsaved, while a file changed on disk ends it only in a silent save.
int CArchivDaten::SaveModified(BOOL bSilent) {
  CDeleteBool deleted(&m_deleteWatch, this);
  for (POSITION pos = m_files.GetHeadPosition(); pos != nullptr;) {
    if (IsStopped(deleted)) return kNotPossible;
    auto* pFile = static_cast<CArchDat*>(m_files.GetNext(pos));
    if (!pFile->IsModified()) continue;
    const int nResult = SaveFile(*pFile);
    if (nResult == kNotSaved) return kNotSaved;
    if (nResult == kSaved) continue;
    pFile->TakeDiskStatus();
    if (m_dwSaveState == kSaveStateMarked) continue;
    if (bSilent) return kNotSaved;
    QV_MessageBox(m_pProjekt, LoadText(IDS_ARCHIV_ARCHIVE_AT) + u" " + pFile->GetName() + u" ! \r" +
                                  LoadText(IDS_ARCHIV_NOT_SAVED));
  }
  // The object can also go away during the last file, after the test in the loop.
  return deleted ? kNotPossible : kSaved;
}

// Without a cycle only the loaded files are searched. With one, the name follows from the period
// end, and a file not loaded yet is read or created and joins the list.
CArchDat* CArchivDaten::FileForTime(DWORD t) {
  DWORD dwCycle = 0;
  DWORD dwCycleStart = 0;
  DWORD dwModus = 0;
  if (!GetArchivCycle(m_pProjekt, m_strArchivName, dwCycle, dwCycleStart, dwModus)) return FindFileByTime(t);
  const DWORD dwEnd = ComputeArchivFileEnd(t, dwCycle, dwCycleStart, dwModus);
  CString strName = m_strArchivName;
  // A period already over has a closed file named by its end; one still running has the short
  // name. With an end of 2000, a present time of 2500 gives the closed name and 1900 the short
  // one. The project is not null here, since GetArchivCycle succeeded.
  if (dwEnd <= Now() || FindArchiv(m_pProjekt->GetArchivVerw(), m_strArchivName) == nullptr)
    BuildClosedArchivFileName(m_strArchivName, dwEnd, strName);
  if (CArchDat* pFile = FindFileByName(strName)) return pFile;
  auto pFile = std::make_unique<CArchDat>(m_pProjekt, 0);
  // Running or not, the file the archive writes now while its period lasts.
  if (!pFile->LoadOrCreate(m_strArchivName, t, TRUE)) return nullptr;
  // Released only after the list has taken it, so an exception while adding does not lose the
  // file.
  AddFile(pFile.get());
  return pFile.release();
}

// Returns null if nothing was stored. The message appears only if no file fits the time; a file
// changed on disk or an unknown channel is refused without one.
CWertDat* CArchivDaten::InsertRecord(const CString& strVariable, INT_PTR nIndex, const CArchivRecord& record) {
  const DWORD t = record.GetTime();
  CArchDat* pFile = t >= m_dwFrom && t <= m_dwTo ? FileForTime(t) : nullptr;
  if (pFile == nullptr) {
    TCHAR szTime[64] = {};
    c_TimeDatumZeit(szTime, t);
    QV_MessageBox(m_pProjekt, LoadText(IDS_ARCHIV_NO_ARCHIVE) + u" " + szTime + u"\r");
    return nullptr;
  }
  if (pFile->IsChangedOnDisk()) return nullptr;
  CKnlDat* pChannel = pFile->FindChannelByName(strVariable, nIndex);
  if (pChannel == nullptr) return nullptr;
  auto* pStored = new CWertDat(m_pProjekt, pChannel, record);
  pChannel->InsertSorted(pStored);
  pChannel->SetChanged(TRUE);
  // SaveModified passes over files without this mark, so the channel mark alone would not get the
  // record saved.
  pFile->SetModified(TRUE);
  return pStored;
}

// At an unchanged time the record is overwritten in place. Otherwise it may belong to another
// file, so callers must go on with the returned pointer and not with the old record.
CWertDat* CArchivDaten::ReplaceRecord(CKnlDat& channel, CWertDat& oldRecord, const CArchivRecord& newRecord) {
  CArchDat* pFile = channel.GetArchDat();
  if (oldRecord.GetTime() == newRecord.GetTime()) {
    oldRecord = newRecord;
    channel.SetChanged(TRUE);
    if (pFile != nullptr) pFile->SetModified(TRUE);
    return &oldRecord;
  }
  CString strName;
  channel.GetName(strName);
  const INT_PTR nIndex = pFile != nullptr ? pFile->FindChannelIndex(&channel) : -1;
  CWertDat* pStored = InsertRecord(strName, nIndex, newRecord);
  // The old record is removed only after the new one is stored, so a refused insert loses nothing.
  if (pStored == nullptr) return nullptr;
  channel.RemoveValue(&oldRecord);
  channel.SetChanged(TRUE);
  if (pFile != nullptr) pFile->SetModified(TRUE);
  return pStored;
}

// Goes to the front, so files loaded one after another stand in reverse order; AppendFile keeps
// the order. Both hand ownership to the list.
void CArchivDaten::AddFile(CArchDat* pFile) { m_files.AddHead(pFile); }

void CArchivDaten::AppendFile(CArchDat* pFile) { m_files.AddTail(pFile); }

// An index outside the list is ignored. Pointers to this file and its channels are invalid
// afterwards.
void CArchivDaten::RemoveFileAt(INT_PTR nIndex) {
  const POSITION pos = m_files.FindIndex(nIndex);
  if (pos == nullptr) return;
  delete m_files.GetAt(pos);
  m_files.RemoveAt(pos);
}

CArchDat* CArchivDaten::GetFile(INT_PTR nIndex) const {
  const POSITION pos = m_files.FindIndex(nIndex);
  return pos != nullptr ? static_cast<CArchDat*>(m_files.GetAt(pos)) : nullptr;
}

void CArchivDaten::Reset() { m_files.Freigeben(); }

CArchDat* CArchivDaten::FindFileByName(const CString& strName) const {
  for (POSITION pos = m_files.GetHeadPosition(); pos != nullptr;) {
    auto* pFile = static_cast<CArchDat*>(m_files.GetNext(pos));
    if (pFile->GetName() == strName) return pFile;
  }
  return nullptr;
}

// The start is excluded and the end included, matching ComputeArchivFileEnd. Of files 1000 to 1600
// and 1600 to 2200 the moment 1600 finds the first. An open file with end 0 is never found.
CArchDat* CArchivDaten::FindFileByTime(DWORD dwTime) const {
  for (POSITION pos = m_files.GetHeadPosition(); pos != nullptr;) {
    auto* pFile = static_cast<CArchDat*>(m_files.GetNext(pos));
    if (pFile->GetStartTime() < dwTime && dwTime <= pFile->GetEndTime()) return pFile;
  }
  return nullptr;
}

// Monthly goes before yearly, and both ignore the length in dwCycle.
DWORD CArchivDaten::ComputeArchivFileEnd(DWORD t, DWORD dwCycle, DWORD dwCycleStart, DWORD dwModus) {
  if ((dwModus & kModusMonthly) != 0) return MonthlyEnd(t, dwCycleStart);
  if ((dwModus & kModusYearly) != 0) return YearlyEnd(t, dwCycleStart);
  // Without a cycle every moment ends its own period.
  if (dwCycle == 0) return t;
  return PeriodicEnd(t, dwCycle, dwCycleStart);
}

QV_CArchiv* CArchivDaten::FindArchiv(const CArchivVerw* pVerw, const CString& strName) {
  return pVerw != nullptr ? pVerw->FindArchiv(strName) : nullptr;
}

// An unknown archive leaves the three outputs untouched, so callers set them beforehand. A cycle
// of 0 fills them but returns FALSE.
BOOL CArchivDaten::GetArchivCycle(CProjektRT* pProjekt, const CString& strArchiv, DWORD& dwCycle,
                                  DWORD& dwCycleStart, DWORD& dwModus) {
  const QV_CArchiv* pArchiv = pProjekt != nullptr ? FindArchiv(pProjekt->GetArchivVerw(), strArchiv) : nullptr;
  if (pArchiv == nullptr) return FALSE;
  dwModus = static_cast<DWORD>(pArchiv->m_nModus);
  dwCycle = pArchiv->m_dwCycle;
  dwCycleStart = pArchiv->m_dwCycleStart;
  return dwCycle != 0;
}
