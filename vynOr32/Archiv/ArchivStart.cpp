// What an archive does when it is prepared and started, how its open file is taken up again
// after a restart (the missed period closed, replacement files for periods missed whole, the
// gaps of the current period filled), and its start and end functions.
#include <memory>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Archiv/ActiveArchives.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivFileLimit.h"
#include "vynor/Archiv/ArchivFollowUp.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivPeriod.h"
#include "vynor/Archiv/ArvFileList.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

using namespace archiv_period;

constexpr DWORD kFlagReplacementArchives = 1u << 4;
constexpr DWORD kFlagSnapshotAtStart = 1u << 5;
constexpr DWORD kFormatFileLimit = 1u << 0;

DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

}  // namespace

// Applies to archives with both the period and the aligned bit set; with either one missing it
// returns FALSE and changes nothing, and PrepareRun then begins at the present moment. The begin
// is the start of the period that holds now minus the offset, so shortly after a boundary the
// earlier period still counts as current.
BOOL QV_CArchiv::AlignFirstStart(DWORD dwNow) {
  if ((m_nModus & (kModusPeriodArchive | kModusAligned)) != (kModusPeriodArchive | kModusAligned)) return FALSE;
  m_dwBeginTime = m_dwCycleStart;
  // Monthly and yearly archives count in calendar steps, so the cycle is set to 1 step here rather
  // than kept as a length in seconds.
  if ((m_nModus & (kModusMonthly | kModusYearly)) != 0) m_dwCycle = 1;
  m_dwBeginTime = CurrentPeriodStart(m_dwCycleStart, dwNow - m_dwOffset, m_dwCycle, static_cast<DWORD>(m_nModus));
  m_dwLastCycleTime = m_dwBeginTime;
  return TRUE;
}

// Settles begin and last cycle time before the file is opened, because PrepareArchiveData closes
// missed periods and fills gaps relative to m_dwBeginTime. With bAdvise FALSE the connection is
// left alone and StartRecording advises it later.
BOOL QV_CArchiv::PrepareRun(BOOL bAdvise) {
  const DWORD dwNow = Now();
  m_dwLastCycleTime = dwNow;
  if (!m_bStartedOnce) {
    if (!AlignFirstStart(dwNow)) m_dwBeginTime = dwNow;
  } else if (m_dwCycle == 0 || !IsPeriodArchive()) {
    m_dwBeginTime = dwNow;
  } else {
    // A later start carries on from the previous begin, so the period boundaries stay on the
    // raster of the first start.
    m_dwBeginTime = CurrentPeriodStart(m_dwBeginTime, m_dwLastCycleTime - m_dwOffset, m_dwCycle,
                                       static_cast<DWORD>(m_nModus));
    // Going back to the period's begin leaves the whole period open for filling; FillCycleGaps
    // moves this time forward to the last point due.
    m_dwLastCycleTime = m_dwBeginTime;
  }
  if (IsCyclic())
    m_dwLastCycleTime = static_cast<DWORD>(
        c_TimeRunden(nullptr, m_dwLastCycleTime, IsMonthlyCycle() ? QV_TIME_STEP_MONTH : m_dwTimeGap));
  ResetEventVariable();
  ResetVariables();
  CProjektRT* pProjekt = GetProjektRT();
  // A file that is still open is kept. In that case the redundant partner is told here; otherwise
  // OpenArchiveFile sends its own message once the data is prepared.
  if (!m_pWriteFile)
    OpenArchiveFile(dwNow);
  else if (!IsPeriodArchive() && pProjekt != nullptr && pProjekt->IsRedundant())
    archiv_net::Send({archiv_net::Message::ArvStart, pProjekt, this, m_strShortName});
  if (!m_bStartedOnce && m_pConnection != nullptr && bAdvise && (pProjekt == nullptr || !pProjekt->IsNetStandby()))
    m_pConnection->Advise(nullptr, TRUE);
  return TRUE;
}

// Second half of a start prepared with StartArchive(..., FALSE). FirstStart sets m_bStartedOnce,
// so its snapshot and start function are not repeated by a later call.
void QV_CArchiv::StartRecording() {
  m_bRunning = TRUE;
  if (!m_bStartedOnce) FirstStart();
  CProjektRT* pProjekt = GetProjektRT();
  if (m_pConnection != nullptr && (pProjekt == nullptr || !pProjekt->IsNetStandby())) m_pConnection->Advise(nullptr, TRUE);
}

void QV_CArchiv::FirstStart() {
  if (IsSpontaneous() && (GetFlags() & kFlagSnapshotAtStart) != 0) {
    // A spontaneous archive with the start flag gets a snapshot when no channel of its stored file
    // has a value, or when the file can't be loaded or created. The search ends at the first
    // channel with values.
    CArchDat data(GetProjektRT(), 0);
    BOOL bRecords = FALSE;
    if (data.LoadOrCreate(m_strShortName, Now(), TRUE))
      for (INT_PTR i = 0; i < data.GetChannelCount() && !bRecords; ++i)
        bRecords = data.GetChannel(i)->GetValueCount() != 0;
    if (!bRecords) WriteSnapshot(Now());
  }
  active_archives::UpdateActiveArchive(this, TRUE);
  RunArchivFunction(TRUE);
  m_bStartedOnce = TRUE;
}

// Takes the archive's file up again without a new start: neither FirstStart nor Advise runs. Both
// state flags are cleared while the file is reopened and then put back, so a caller finds the
// running state as it was.
BOOL QV_CArchiv::Restart() {
  // The write file has to go first, since OpenArchiveFile returns at once while one exists.
  DeleteWriteFile();
  const BOOL bStartedOnce = m_bStartedOnce;
  const BOOL bRunning = m_bRunning;
  m_bStartedOnce = FALSE;
  m_bRunning = FALSE;
  ResetEventVariable();
  ResetVariables();
  OpenArchiveFile(Now());
  m_bStartedOnce = bStartedOnce;
  m_bRunning = bRunning;
  return TRUE;
}

void QV_CArchiv::OpenArchiveFile(DWORD dwNow) {
  if (m_pWriteFile) return;
  CreateWriteFile();
  CProjektRT* pProjekt = GetProjektRT();
  if (PrepareArchiveData(dwNow) && !IsPeriodArchive() && pProjekt != nullptr && pProjekt->IsRedundant())
    archiv_net::Send({archiv_net::Message::ArvStartInit, pProjekt, this, m_strShortName});
}

// Brings the open file up to the present: read or set up the data, close what was missed, fill the
// current period, write everything back. FALSE means that this station does not archive or that
// the data could not be prepared; no start message is sent then.
BOOL QV_CArchiv::PrepareArchiveData(DWORD dwNow) {
  CProjektRT* pProjekt = GetProjektRT();
  // Archiving is done without a project, on the archiving server, or on a standby that is a
  // redundant data server with a configured standby of 0.
  const BOOL bArchives = pProjekt == nullptr || pProjekt->IsArchivingServer() ||
                         (pProjekt->IsNetStandby() && pProjekt->IsRedundantDataServer() &&
                          pProjekt->GetConfiguredStandby() == 0);
  // A period end cut short by the last shutdown is completed before the open file is read, as the
  // data loaded below must reflect the finished switch.
  if (!bArchives || !m_pWriteFile || !m_pWriteFile->FinishInterruptedPeriodEnd()) return FALSE;
  CArchDat data(pProjekt, 0);
  const CString& strName = m_strShortName;
  const int nRead = data.ReadArchivFile(strName);
  if (nRead == CArchDat::kRead) {
    data.AdaptToArchive(*this);
  } else {
    // A damaged open file is kept aside; the archive goes on with a new pair.
    if (nRead == CArchDat::kDamaged) m_pWriteFile->MoveDamagedPair();
    if (!data.InitFromArchive(*this)) return FALSE;
  }
  if ((m_nModus & (kModusPeriodArchive | kModusAligned)) == (kModusPeriodArchive | kModusAligned)) {
    // The order matters: the end of the last recorded period is where the replacement files begin,
    // and they reach up to m_dwBeginTime, where FillCycleGaps takes over.
    const DWORD dwLastEnd = RecoverLastPeriod(data, strName);
    if ((GetFlags() & kFlagReplacementArchives) != 0) CreateReplacementArchives(data, dwLastEnd, m_dwBeginTime);
    FillCycleGaps(data, dwNow);
  }
  data.SetName(strName);
  data.SetEndTime(0);
  data.WriteArchivFile(strName);
  return TRUE;
}

// Returns the end of the period that the newest record belongs to, or 0 when there are no records.
// If that period is over, its gaps are filled, its file is closed and data is emptied for the next
// one.
DWORD QV_CArchiv::RecoverLastPeriod(CArchDat& data, const CString& strName) {
  DWORD dwLast = 0;
  // The last record of the first channel that has values stands for the whole file.
  for (INT_PTR i = 0; i < data.GetChannelCount() && dwLast == 0; ++i) {
    const CKnlDat* pChannel = data.GetChannel(i);
    if (pChannel->GetValueCount() != 0) dwLast = pChannel->GetValue(pChannel->GetValueCount() - 1)->GetTime();
  }
  if (dwLast == 0) return 0;
  const auto dwModus = static_cast<DWORD>(m_nModus);
  DWORD dwPeriodEnd = data.GetStartTime() + m_dwCycle;
  if ((dwModus & (kModusMonthly | kModusYearly)) != 0) {
    // Months and years differ in length, so their end is taken from the calendar instead of adding
    // the cycle to the start time.
    const DWORD dwStart = CurrentPeriodStart(m_dwCycleStart, dwLast, m_dwCycle, dwModus);
    dwPeriodEnd = NextPeriodStart(dwStart, dwStart, m_dwCycle, dwModus);
  }
  // The comparison is done in signed 64 bits so that the subtraction cannot wrap. With a begin of
  // 86400 and an offset of 600 the limit is 85800: a last record at 85000 closes the period, one
  // at 86000 leaves it open.
  if (static_cast<LONGLONG>(dwLast) < static_cast<LONGLONG>(m_dwBeginTime) - m_dwOffset) {
    data.FillGaps(*this, dwLast, dwPeriodEnd);
    data.SetEndTime(0);
    // EndPeriod gets just the end time and works on the file, so the filled records must be
    // written before it runs and may be cleared only afterwards.
    data.WriteArchivFile(strName);
    EndPeriod(dwPeriodEnd);
    data.ClearRecords();
    CString strClosed;
    BuildClosedArchivFileName(strName, dwPeriodEnd, strClosed);
    // The list owns the header until PassReplacementFiles takes it out for the follow-up archives.
    if (m_pWriteFile) m_ReplacementHeaders.AddTail(new CArvHdr(strClosed, CString(), data.GetStartTime(), dwPeriodEnd));
  }
  return dwPeriodEnd;
}

// Writes one closed file for each period missed whole. With periods of 86400 seconds, a last end
// of 86400 and a begin of 345600, files ending at 172800, 259200 and 345600 result; the next end,
// 432000, lies past the begin and stops the loop.
void QV_CArchiv::CreateReplacementArchives(CArchDat& data, DWORD dwLastEnd, DWORD dwBegin) {
  if (dwLastEnd == 0) return;
  const auto dwModus = static_cast<DWORD>(m_nModus);
  CArchDat copy(data);
  DWORD dwEnd = NextPeriodStart(dwLastEnd, dwLastEnd, m_dwCycle, dwModus);
  // The second condition ends the loop when the next period start does not advance, for instance
  // after an overflow.
  while (dwEnd <= dwBegin && dwEnd > dwLastEnd) {
    copy.ClearRecords();
    CString strClosed;
    BuildClosedArchivFileName(m_strShortName, dwEnd, strClosed);
    const auto t0 = static_cast<DWORD>(
        c_TimeRunden(nullptr, dwLastEnd, IsMonthlyCycle() ? QV_TIME_STEP_MONTH : m_dwTimeGap));
    copy.SetStartTime(dwLastEnd);
    copy.SetEndTime(dwEnd);
    copy.FillGaps(*this, t0, dwEnd);
    copy.SetName(m_strShortName);
    // Each replacement is written under the open name and then closed by FinishFile, which must
    // happen before the next round writes to the same name.
    copy.WriteArchivFile(m_strShortName);
    m_ReplacementHeaders.AddTail(new CArvHdr(strClosed, CString(), dwLastEnd, dwEnd));
    if (m_pWriteFile) m_pWriteFile->FinishFile(dwEnd);
    dwLastEnd = dwEnd;
    dwEnd = NextPeriodStart(dwLastEnd, dwLastEnd, m_dwCycle, dwModus);
  }
}

// Walks the raster of the current period for each channel, keeps the points present and adds the
// missing ones. An archive that is not cyclic has no raster, so it just loses the records from
// before the begin.
void QV_CArchiv::FillCycleGaps(CArchDat& data, DWORD dwNow) {
  data.SetStartTime(m_dwBeginTime);
  if (!IsCyclic()) {
    for (INT_PTR i = 0; i < data.GetChannelCount(); ++i) {
      CKnlDat* pChannel = data.GetChannel(i);
      // Running backwards keeps the indexes still to be visited valid while records are removed.
      for (INT_PTR n = pChannel->GetValueCount() - 1; n >= 0; --n)
        if (pChannel->GetValue(n)->GetTime() < m_dwBeginTime) pChannel->RemoveValueAt(n);
    }
    return;
  }
  POSITION posVariable = GetHeadPosition();
  // Channels and variables are matched by position, so both lists must have the same order.
  for (INT_PTR i = 0; i < data.GetChannelCount() && posVariable != nullptr; ++i) {
    CKnlDat* pChannel = data.GetChannel(i);
    CArchivRecord point;
    point.SetFromVariable(static_cast<QV_CVarArv*>(GetNext(posVariable))->GetVariable(), 0);
    DWORD dwStep = GetCycleStep(m_dwBeginTime);
    // A step of 0 would not move along the raster, so the channel is left as it is.
    if (dwStep == 0) continue;
    DWORD dwLastPoint = m_dwBeginTime;
    POSITION cursor = pChannel->GetFirstValue();
    // The first point lies one step after the begin, and a point is due once its offset has
    // passed. Begin 0, step 60, offset 10 and now 200 give 60, 120 and 180; 240 is not due yet.
    // The second condition ends the loop if t stops growing.
    for (auto t = static_cast<DWORD>(c_TimeErhoehen(m_dwBeginTime, dwStep));
         static_cast<LONGLONG>(t) + m_dwOffset <= dwNow && t > dwLastPoint;) {
      // Records off the raster are passed; a point present is kept; a missing one is added.
      while (cursor != nullptr) {
        // GetNextValue moves the position it is given, so a copy is used and cursor stays on the
        // first record at or after t.
        POSITION next = cursor;
        const CWertDat* pRecord = pChannel->GetNextValue(next);
        if (pRecord->GetTime() >= t) break;
        cursor = next;
      }
      POSITION at = cursor;
      const CWertDat* pAt = at != nullptr ? pChannel->GetNextValue(at) : nullptr;
      if (pAt != nullptr && pAt->GetTime() == t) {
        cursor = at;
      } else {
        // The added record carries the variable's value with the substitute status. Inserting it
        // before cursor keeps the channel sorted by time, on which this walk depends.
        point.SetTime(t);
        point.SetStatus(CArchivRecord::kStatusSubstitute);
        SetDstStatus(point);
        if (cursor == nullptr)
          pChannel->AddValue(point);
        else
          pChannel->InsertValueBefore(point, cursor);
      }
      dwLastPoint = t;
      m_dwLastCycleTime = t;
      // The step to the next monthly point depends on the month just reached, so it is worked out
      // again for each point.
      if (IsMonthlyCycle()) dwStep = GetCycleStep(t);
      t = static_cast<DWORD>(c_TimeErhoehen(t, dwStep));
    }
    // Records after the last point due (a clock that went back) do not belong to the file.
    while (pChannel->GetValueCount() != 0 &&
           pChannel->GetValue(pChannel->GetValueCount() - 1)->GetTime() > dwLastPoint)
      pChannel->RemoveValueAt(pChannel->GetValueCount() - 1);
  }
}

// Hands the queued closed files to the follow-up archives in the order they were queued. Each
// header is used up even if its file can't be read; without follow-up archives or the flag the
// queue stays untouched.
BOOL QV_CArchiv::PassReplacementFiles() {
  if (m_FollowUpArchives.IsEmpty() || (GetFlags() & kFlagReplacementArchives) == 0) return TRUE;
  while (!m_ReplacementHeaders.IsEmpty()) {
    std::unique_ptr<CObject> pObject(m_ReplacementHeaders.RemoveHead());
    const auto* pHeader = dynamic_cast<const CArvHdr*>(pObject.get());
    if (pHeader == nullptr) continue;
    CArchDat file(GetProjektRT(), 0);
    if (file.ReadArchivFile(pHeader->m_strFileName) == CArchDat::kRead && file.GetChannelCount() != 0)
      archiv_followup::PassPeriod(*this, file, pHeader->m_dwEnd);
  }
  return TRUE;
}

BOOL QV_CArchiv::RunArchivFunction(BOOL bStart) {
  const CProjektFunktion function = bStart ? m_FktStart : m_FktEnd;
  if (function.GetFktNr() == 0) return FALSE;
  CProjekt* pProjekt = function.GetProjekt();
  if (pProjekt == nullptr) {
    qv_ErrorLog(u"Archiv\\ARCHIV", __LINE__, u"Projekt für Archiv - Start/Ende Funktion nicht geladen.");
    return FALSE;
  }
  return FktAusfuehren(pProjekt->GetFktListe(), function.GetFktNr());
}

// The file limit and the redundancy message come after a successful switch only; dwEnd is at the
// same time the begin of the next period.
BOOL QV_CArchiv::EndPeriod(DWORD dwEnd) {
  CArchivWriteFile& file = CreateWriteFile();
  if (!file.FinishFile(dwEnd)) return FALSE;
  AfterFileSwitch(dwEnd);
  return TRUE;
}

int QV_CArchiv::AfterFileSwitch(DWORD dwBegin) {
  // With the file limit set, the result of LimitFiles is returned and no begin time is sent.
  if ((m_dwFileFormat & kFormatFileLimit) != 0) return archiv_limit::LimitFiles(*this);
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt != nullptr && pProjekt->IsRedundant())
    archiv_net::Send({archiv_net::Message::ArchivBegZeitSB, pProjekt, this, m_strShortName, dwBegin});
  return 0;
}

// Moves a closed file to the export folder. The source is deleted after the copy was written with
// result 0, so a failed write leaves it in place.
BOOL QV_CArchiv::ExportArchivFile(const CString& strName) {
  if (strName.GetLength() < 15) return FALSE;
  CProjektRT* pProjekt = GetProjektRT();
  CArchDat data(pProjekt, 0);
  if (data.ReadArchivFile(strName) != CArchDat::kRead) return FALSE;
  CString strFolder;
  if (pProjekt != nullptr) pProjekt->GetConfiguredPath(strFolder, u"EXPORTARV", nullptr, TRUE);
  QV_FileSystem::MakePath(strFolder);
  const CString strTarget = QV_FileSystem::AppendWildcard(strFolder, strName);
  if (data.WriteArchivFile(strTarget) != 0) return FALSE;
  data.DeleteArchivFile(strName);
  if (archiv_net::IsRedundantServer(pProjekt))
    archiv_net::Send({archiv_net::Message::ExportFileSB, pProjekt, this, strTarget});
  return TRUE;
}
