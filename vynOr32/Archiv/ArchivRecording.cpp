// How values reach a running archive and when they become records: each new value of an
// archived variable, the cycle points of the archive thread, event records and snapshots.
#include <cmath>
#include <vector>

#include "ArchivLog.h"
#include "platform/framework.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/WP_WS.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivPeriod.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "qvtools/W.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr ULONGLONG kStatusNotUpdated = 0x100;
// Given to variables that had no value yet when an event record is written.
constexpr ULONGLONG kStatusEventDefault = 0x20000000;
// With this bit, OnNewValue uses the first value after the start to fill the record without
// writing it.
constexpr DWORD kFlagFirstValueNotWritten = 1u << 7;
// WriteSnapshot goes ahead when at least one of these two bits is set.
constexpr DWORD kFlagSnapshotAtStart = 1u << 5;
constexpr DWORD kFlagSnapshotAtStop = 1u << 6;

// Whether the caller stores the variables' values: the main thread, or any without application.
bool StoresValues() { return AfxGetApp() == nullptr || IsMainThread(nullptr); }

// 100 seconds and 250 milliseconds give 100.25.
double RecordTime(const CArchivRecord& record) { return record.GetTime() + record.GetMilliseconds() / 1000.0; }

// dwContext is the archive pointer that ConnectVariables handed over, so the connection must be
// removed before the archive goes.
void OnConnectionValue(DWORD_PTR dwContext, CVariableRT* pVariable) {
  if (pVariable != nullptr) reinterpret_cast<QV_CArchiv*>(dwContext)->OnNewValue(pVariable, FALSE, FALSE, nullptr);
}

}  // namespace

CArchivVerw* QV_CArchiv::GetVerw() const { return m_pProjekt != nullptr ? m_pProjekt->GetArchivVerw() : nullptr; }

// A month has no fixed length, so the step depends on t and has to be asked for again after each
// point. The result can be 0, which callers must check before they loop.
DWORD QV_CArchiv::GetCycleStep(DWORD t) const {
  return IsMonthlyCycle() ? c_TimeMonatsSek(nullptr, t) : m_dwTimeGap;
}

// Changes the list as well as connecting it: the event variable is put in front and entries
// without a running variable are deleted. Positions shift and pointers end, so a variable map
// built before this is no longer valid.
void QV_CArchiv::ConnectVariables() {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt != nullptr && pProjekt->GetVerbindungsListe() != nullptr && m_pConnection == nullptr)
    m_pConnection = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_ARCHIVE, m_strShortName,
                                                  reinterpret_cast<DWORD_PTR>(this), OnConnectionValue, nullptr);
  if (auto* pCharge = dynamic_cast<CVariableRT*>(m_ChargeVar.GetVariable()); pCharge != nullptr && m_pConnection)
    m_pConnection->AddVariable(pCharge);
  if (IsEvent()) {
    if (auto* pEvent = dynamic_cast<CVariableRT*>(m_EventVar.GetVariable())) {
      auto* pVariable = new QV_CVarArv(m_pProjekt);
      pVariable->m_Variable = m_EventVar;
      // The event variable takes position 0. OnNewValue, WriteEventRecords and ProcessValueList
      // rely on that.
      AddHead(pVariable);
      if (m_pConnection != nullptr) m_pConnection->AddVariable(pEvent);
    }
  }
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on before the entry is removed, so its own position has to be kept.
    const POSITION here = pos;
    auto* pVariable = static_cast<QV_CVarArv*>(GetNext(pos));
    CVariableRT* pRunning = pVariable->GetVariable();
    if (pRunning == nullptr) {
      RemoveAt(here);
      delete pVariable;
      continue;
    }
    // Entries with a short name of their own are not connected; WriteCyclePoint and
    // WriteEventRecords leave them out too.
    if (pVariable->m_strShortName.IsEmpty() && m_pConnection != nullptr) m_pConnection->AddVariable(pRunning);
  }
}

// Clearing the pointer lets ConnectVariables create a connection again.
void QV_CArchiv::DisconnectVariables() {
  CProjektRT* pProjekt = GetProjektRT();
  if (m_pConnection == nullptr || pProjekt == nullptr) return;
  CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_ARCHIVE, m_strShortName);
  m_pConnection = nullptr;
}

// The same variable can be archived more than once, so each key has a list in archive order.
// OnNewValue takes its first entry, RememberValue all of them. nPosition is the index under which
// the records are written.
void QV_CArchiv::BuildVariableMap() {
  CSingleLock lock(&m_mapLock, TRUE);
  m_variableMap.clear();
  m_variableMap.reserve(static_cast<std::size_t>(GetCount()));
  int nPosition = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr; ++nPosition) {
    auto* pVariable = static_cast<QV_CVarArv*>(GetNext(pos));
    m_variableMap[pVariable->GetVariable()].push_back({nPosition, pVariable, static_cast<signed char>(pVariable->m_nCalculation)});
  }
}

// The map is keyed by the variables' addresses, so it must be built again once the entries have
// forgotten theirs.
void QV_CArchiv::ReinitVariables() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) static_cast<QV_CVarArv*>(GetNext(pos))->ForgetVariable();
  BuildVariableMap();
}

BOOL QV_CArchiv::WritesOnArrival(const QV_CVarArv& variable, double dOldValue, const CString& strOldText,
                                 double dOldTime, ULONGLONG nOldStatus) const {
  const CArchivRecord& record = variable.m_Record;
  const ULONGLONG nStatus = record.GetStatus();
  if (nStatus == nOldStatus) {
    if (record.IsText() ? record.GetText() != strOldText : record.GetValue() != dOldValue) return TRUE;
    return !IsDblEqual(RecordTime(record), dOldTime);
  }
  // A change of the not-updated bit alone is no new value.
  return ((nStatus ^ nOldStatus) & kStatusNotUpdated) == 0;
}

// Takes a value into the variable's record and writes what the archive's kind asks for: event
// records when the event begins, or a single record in a spontaneous archive. Cyclic archives get
// their points from CyclicTick. The result is TRUE on each path, also for an unknown variable.
BOOL QV_CArchiv::OnNewValue(CVariableRT* pVariable, BOOL bSubstitute, BOOL bSnapshot, const double* pdTime) {
  // Comes before the standby test, so a standby too keeps the latest values for its calculations.
  RememberValue(pVariable);
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt != nullptr && (pProjekt->IsNetStandby() || pProjekt->IsVariableConnectionHold())) return TRUE;
  // Due cycle points are written before the record takes the new value. If a value arrives at
  // 12:00:05 while the point 12:00:00 is still open, that point gets the value that was valid
  // before.
  CyclicTick(static_cast<DWORD>(CTime::GetCurrentTime().GetTime()), TRUE);
  // The archive thread writes the same records (a text among them): the update holds the
  // archive's lock as the cyclic writer does.
  CSingleLock archivLock(&m_lock, TRUE);
  int nPosition = 0;
  QV_CVarArv* pArchived = nullptr;
  {
    // The map lock is held for the lookup alone, inside the archive's lock.
    CSingleLock lock(&m_mapLock, TRUE);
    const auto found = m_variableMap.find(pVariable);
    if (found != m_variableMap.end() && !found->second.empty()) {
      nPosition = found->second.front().nPosition;
      pArchived = found->second.front().pVariable;
    }
  }
  if (pArchived == nullptr) {
    const CString strName = pVariable != nullptr ? CString(pVariable->GetName()) : CString();
    archiv_log::Record(m_pProjekt, u"Archive don't known the variable!", m_strShortName,
                       pVariable != nullptr ? &strName : nullptr, "Archiv\\ARCHIV", __LINE__);
    CloseFile();
    return TRUE;
  }
  CArchivRecord& record = pArchived->m_Record;
  DWORD dwPreviousEvent = 0;
  // Time 0 means that no event value has come yet, which counts as event 0.
  if (nPosition == 0 && IsEvent() && record.GetTime() != 0)
    dwPreviousEvent = static_cast<DWORD>(record.GetValue()) & 0xFFFF;
  double dOldValue = record.GetValue();
  // Old value and text are copied because SetValueFromVariable overwrites the record they are
  // compared with.
  CString strOldText = record.GetText();
  // For a substitute, the variable's current value takes the place of the record's old one in the
  // comparison.
  if (bSubstitute && pVariable != nullptr) {
    if (pVariable->IsStringValue())
      pVariable->GetValueText(strOldText, 0);
    else
      pVariable->GetValue(dOldValue, 0);
  }
  const double dOldTime = RecordTime(record);
  const ULONGLONG nOldStatus = record.GetStatus();
  const BYTE bArrivedBefore = pArchived->m_bValueArrived;
  pArchived->SetValueFromVariable(pVariable, pdTime);
  // A snapshot does not count as an arrived value, so the next real one is still treated as the
  // first.
  if (bSnapshot) pArchived->m_bValueArrived = bArrivedBefore;

  if (pProjekt == nullptr || pProjekt->IsArchivingServer()) {
    if (!bSnapshot && bArrivedBefore == 0 && (GetFlags() & kFlagFirstValueNotWritten) != 0) {
      // The first value after the start only fills the record.
    } else if (IsEvent() && nPosition == 0) {
      // Records are written when the event goes from 0 to another value: 0 to 1 writes, 1 to 2
      // does not.
      if (dwPreviousEvent == 0 && record.GetValue() != 0.0) WriteEventRecords();
      // Time 0 would read as no event yet the next time, so it is replaced by the smallest valid
      // one.
      if (record.GetTime() == 0) record.SetTime(1);
    } else if (IsSpontaneous() && record.GetTime() >= m_dwBeginTime &&
               WritesOnArrival(*pArchived, dOldValue, strOldText, dOldTime, nOldStatus)) {
      if (m_pWriteFile) {
        m_pWriteFile->WriteRecord(*pArchived, static_cast<WORD>(nPosition), bSubstitute);
        // Keeps the time of the last record, from which CheckPeriodEnd works out the end of the
        // period.
        m_dwLastCycleTime = record.GetTime();
      }
    }
  }
  CloseFile();
  return TRUE;
}

// Called by OnNewValue before each new value. Archives with a source short name do not follow the
// clock and return at once.
void QV_CArchiv::CyclicTick(DWORD dwNow, BOOL bClose) {
  if (!m_bRunning || IsEmpty() || !IsCyclic() || !m_strSourceShortName.IsEmpty()) return;
  CSingleLock lock(&m_lock, TRUE);
  // Tested under the lock, because another thread may have written the due points while this one
  // waited.
  if (m_dwLastCycleTime >= dwNow) return;
  WriteCycles(dwNow);
  if (bClose) CloseFile();
}

void QV_CArchiv::WriteCyclePoint(DWORD t) {
  // Every record of the point has the same time: its daylight-saving state is looked up once.
  const bool bStandardTime = IsStandardTime(t);
  WORD nPosition = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr; ++nPosition) {
    auto* pVariable = static_cast<QV_CVarArv*>(GetNext(pos));
    // Skipped entries still count in nPosition, so the indices agree with those in the variable
    // map.
    if (!pVariable->m_strShortName.IsEmpty()) continue;
    pVariable->m_Record.SetTime(t);
    SetDstStatus(pVariable->m_Record, bStandardTime);
    if (m_pWriteFile && !m_pWriteFile->WriteRecord(*pVariable, nPosition, FALSE)) {
      CString strLink;
      pVariable->m_Variable.GetText(strLink);
      CString strText;
      strText.Format(u"Cannot write archivrecord %u,%hu to %s for %s. ", static_cast<unsigned>(t),
                     pVariable->m_Record.GetMilliseconds(), m_strShortName.GetString(), strLink.GetString());
      qv_ErrorLog(u"Archiv\\ARCHIV", __LINE__, strText);
    }
  }
  // Moves on even after a failed write: the failure is logged and the point is not tried again.
  m_dwLastCycleTime = t;
}

// Catches up on all points since the last one. With the last at 12:00:00, a step of 60 and now
// 12:03:10, it writes 12:01, 12:02 and 12:03. FALSE means that nothing was due or that a point
// still has to wait for its offset.
BOOL QV_CArchiv::WriteCycles(DWORD dwNow) {
  DWORD dwStep = GetCycleStep(m_dwLastCycleTime);
  // Without a recording step no cycle point ever falls due.
  if (dwStep == 0) return FALSE;
  auto t = static_cast<DWORD>(c_TimeErhoehen(m_dwLastCycleTime, dwStep));
  if (dwNow < t) return FALSE;
  DWORD dwLimit = dwNow;
  if (IsPeriodArchive()) {
    const DWORD dwPeriodEnd =
        archiv_period::NextPeriodStart(m_dwBeginTime, dwNow, m_dwCycle, static_cast<DWORD>(m_nModus));
    // The limit is the second before the first point after the period's end: with an end at
    // 13:00:00 and a step of 60 it is 13:00:59, so the point 13:00:00 is still written and
    // 13:01:00 is not.
    const auto dwLast = static_cast<DWORD>(c_TimeErhoehen(dwPeriodEnd, dwStep) - 1);
    if (dwLast < dwNow) dwLimit = dwLast;
  }
  CProjektRT* pProjekt = GetProjektRT();
  while (t <= dwLimit) {
    // A point waits until the offset has passed: with an offset of 10, the point 12:03:00 is
    // written from 12:03:10 on.
    if (dwLimit < t + m_dwOffset) return FALSE;
    if (pProjekt == nullptr || pProjekt->IsArchivingServer()) {
      WriteCyclePoint(t);
      SendValuesToStandby(t, CString(), 0);
    }
    // The length of the next month depends on the point just reached.
    if (IsMonthlyCycle()) dwStep = GetCycleStep(t);
    const auto next = static_cast<DWORD>(c_TimeErhoehen(t, dwStep));
    // Ends the loop if adding the step wraps round or gives no later time.
    if (next <= t) break;
    t = next;
  }
  CloseFile();
  return TRUE;
}

// Sends the current records to the partner of a redundant project. strSource selects the entries
// by their short name, empty for the archive's own variables, and nFirst leaves out the positions
// before it: event records use 1, as position 0 is the event itself.
void QV_CArchiv::SendValuesToStandby(DWORD dwTime, const CString& strSource, WORD nFirst) {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr || !pProjekt->IsRedundant()) return;
  QV_CArchWerteSB message(pProjekt, m_strShortName, dwTime);
  WORD nPosition = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr; ++nPosition) {
    const auto* pVariable = static_cast<const QV_CVarArv*>(GetNext(pos));
    if (nPosition >= nFirst && pVariable->m_strShortName == strSource) message.Add(*pVariable, nPosition);
  }
  archiv_net::Send({archiv_net::Message::ArchWerteSB, pProjekt, this, m_strShortName, dwTime, &message});
}

void QV_CArchiv::CloseFile() {
  if (m_pWriteFile) m_pWriteFile->CloseAndNotify();
}

// Writes one record for each of the archive's own variables after the event variable, normally
// with the event's time. The list must have the event variable at its head.
BOOL QV_CArchiv::WriteEventRecords() {
  if (IsEmpty()) return FALSE;
  const CArchivRecord& event = static_cast<QV_CVarArv*>(GetHead())->m_Record;
  const DWORD dwSeconds = event.GetTime();
  const WORD wMilliseconds = event.GetMilliseconds();
  CProjektRT* pProjekt = GetProjektRT();
  const BOOL bArchiving = pProjekt == nullptr || pProjekt->IsArchivingServer();
  POSITION pos = GetHeadPosition();
  // Steps over the event variable, which is why the positions start at 1.
  GetNext(pos);
  for (WORD nPosition = 1; pos != nullptr; ++nPosition) {
    auto* pVariable = static_cast<QV_CVarArv*>(GetNext(pos));
    CArchivRecord& record = pVariable->m_Record;
    // A variable that has had no value yet takes the running variable's current one and is marked
    // by the default status.
    if (record.GetTime() == 0) {
      record.SetFromVariable(pVariable->GetVariable(), 0);
      record.SetStatus(kStatusEventDefault);
    }
    // With bit 0x08 the variables keep their own times. A record whose time is still 0 gets the
    // event's time even then.
    if ((m_nCyclic & 0x08) == 0 || record.GetTime() == 0) {
      record.SetTime(dwSeconds);
      record.SetMilliseconds(wMilliseconds);
      SetDstStatus(record);
    }
    if (pVariable->m_strShortName.IsEmpty() && bArchiving && m_pWriteFile)
      m_pWriteFile->WriteRecord(*pVariable, nPosition, FALSE);
  }
  SendValuesToStandby(dwSeconds, CString(), 1);
  CloseFile();
  m_dwLastCycleTime = dwSeconds;
  return TRUE;
}

// Passes the current values through OnNewValue as a snapshot, all with one time.
BOOL QV_CArchiv::WriteSnapshot(double dTime) {
  if (!IsSpontaneous() || (GetFlags() & (kFlagSnapshotAtStart | kFlagSnapshotAtStop)) == 0) return FALSE;
  double t = dTime;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const double dRecord = RecordTime(static_cast<QV_CVarArv*>(GetNext(pos))->m_Record);
    // Moves the time past the newest record, so the snapshot sorts after it and counts as a
    // change: a record at 100.500 and a dTime of 100.400 give 100.502.
    if (dRecord >= t) t = dRecord + 0.002;
  }
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* pVariable = static_cast<QV_CVarArv*>(GetNext(pos));
    CVariableRT* pRunning = pVariable->GetVariable();
    // Entries with a calculation are left out. A stored time of 0 means the variable has had no
    // value, and it is then passed as a substitute.
    if (pVariable->m_nCalculation == 0 && pRunning != nullptr)
      OnNewValue(pRunning, pRunning->GetStoredValue().GetTimeSek() == 0, TRUE, &t);
  }
  return TRUE;
}

void QV_CArchiv::ResetVariables() {
  // Other threads do not read the variables; they use the value that RememberValue stored last.
  const bool bOwner = StoresValues();
  CSingleLock lock(&m_lock, TRUE);
  POSITION pos = GetHeadPosition();
  // The event variable at the head has no calculation to restart.
  if (IsEvent() && pos != nullptr) GetNext(pos);
  while (pos != nullptr) {
    auto* pVariable = static_cast<QV_CVarArv*>(GetNext(pos));
    if (CVariableRT* pRunning = pVariable->GetVariable(); bOwner && pRunning != nullptr) {
      // Set first, so that a GetValue that stores nothing leaves 0 and not the former value.
      pVariable->m_dLatestValue = 0.0;
      pRunning->GetValue(pVariable->m_dLatestValue, 0);
    }
    pVariable->m_BerVar.Reset(pVariable->m_dLatestValue);
  }
}

// Stores the value for each entry of the variable, so that ResetVariables can use it on a thread
// that may not read the variable itself.
void QV_CArchiv::RememberValue(CVariableRT* pVariable) {
  if (pVariable == nullptr || !StoresValues()) return;
  double dValue = 0.0;
  pVariable->GetValue(dValue, 0);
  CSingleLock archivLock(&m_lock, TRUE);
  // Taken after m_lock, as in OnNewValue. The opposite order could block two threads against each
  // other.
  CSingleLock lock(&m_mapLock, TRUE);
  const auto found = m_variableMap.find(pVariable);
  if (found == m_variableMap.end()) return;
  for (const CArvMapping& mapping : found->second) mapping.pVariable->m_dLatestValue = dValue;
}

// Time 0 makes OnNewValue take the previous event as 0, so the next nonzero value starts an event
// again.
void QV_CArchiv::ResetEventVariable() {
  if (IsEvent() && !IsEmpty()) static_cast<QV_CVarArv*>(GetHead())->m_Record.SetTime(0);
}

// The next value of each variable counts as the first one again, which matters with
// kFlagFirstValueNotWritten and in ProcessValueList.
void QV_CArchiv::ClearValuesArrived() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) static_cast<QV_CVarArv*>(GetNext(pos))->m_bValueArrived = 0;
}

// When nothing is found the result is null and nPosition is the number of entries, so the pointer
// must be tested before the position is used.
QV_CVarArv* QV_CArchiv::FindArchivedVariable(const CProjektVariable& link, int& nPosition) const {
  nPosition = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr; ++nPosition) {
    auto* pVariable = static_cast<QV_CVarArv*>(GetNext(pos));
    if (pVariable->m_Variable.IsEqual(link)) return pVariable;
  }
  return nullptr;
}

// The end is reckoned from the last record's time, not from dwNow, and one call ends at most one
// period.
void QV_CArchiv::CheckPeriodEnd(DWORD dwNow) {
  if (m_dwCycle == 0 || !IsPeriodArchive()) return;
  const DWORD t =
      archiv_period::NextPeriodStart(m_dwBeginTime, m_dwLastCycleTime, m_dwCycle, static_cast<DWORD>(m_nModus));
  if (t >= dwNow) return;
  // EndPeriod runs before the new begin is set, so it still finds the old period's times in the
  // archive.
  EndPeriod(t);
  m_dwBeginTime = t;
  m_dwLastCycleTime = t;
}

// Takes a list of driver values that carry their own times. Cyclic archives take all values and
// then write the due points, event archives watch for the event's start, and the others write
// value by value.
void QV_CArchiv::ProcessValueList(const CObList& values, DWORD dwNow) {
  if (!m_bRunning) return;
  // Holds pointers only: the objects still belong to the list and must live until the call ends.
  // Entries of another type are left out.
  std::vector<const WS*> copy;
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;)
    if (const auto* pValue = dynamic_cast<const WS*>(values.GetNext(pos))) copy.push_back(pValue);
  const auto find = [this](const WS& value, int& nPosition) {
    return FindArchivedVariable(CProjektVariable(m_pProjekt, value.GetKanalNummer(), nullptr), nPosition);
  };
  CSingleLock lock(&m_lock, TRUE);
  if (IsCyclic()) {
    if (dwNow <= m_dwLastCycleTime) return;
    for (const WS* pValue : copy) {
      int nPosition = 0;
      // A value from after dwNow must not enter the points written below.
      if (pValue->GetTimeSek() > dwNow) continue;
      if (QV_CVarArv* pVariable = find(*pValue, nPosition)) pVariable->SetValueFromDriverValue(*pValue);
    }
    DWORD dwStep = GetCycleStep(m_dwLastCycleTime);
    auto t = static_cast<DWORD>(c_TimeErhoehen(m_dwLastCycleTime, dwStep));
    // WriteCyclePoint sets the last cycle time to t, so the last test also ends the loop when a
    // step brings no later time. A step of 0 writes nothing.
    while (dwStep != 0 && t <= dwNow && t > m_dwLastCycleTime) {
      WriteCyclePoint(t);
      if (IsMonthlyCycle()) dwStep = GetCycleStep(t);
      t = static_cast<DWORD>(c_TimeErhoehen(t, dwStep));
    }
    CloseFile();
    // t is now the first point that was not written, so a period is ended once the next point lies
    // beyond its end.
    CheckPeriodEnd(t);
    return;
  }
  // Here the period is checked before the values are handled, so that they fall into the new one.
  CheckPeriodEnd(dwNow);
  if (IsEvent()) {
    if (IsEmpty()) return;
    const CArchivRecord& event = static_cast<QV_CVarArv*>(GetHead())->m_Record;
    DWORD dwEvent = event.GetTime() != 0 ? static_cast<DWORD>(event.GetValue()) : 0;
    for (const WS* pValue : copy) {
      int nPosition = 0;
      QV_CVarArv* pVariable = find(*pValue, nPosition);
      if (pVariable == nullptr) continue;
      // The order in the list counts: a value that stands after the event's start is not yet in
      // the event records written for it.
      pVariable->SetValueFromDriverValue(*pValue);
      if (nPosition != 0) continue;
      const auto dwNew = static_cast<DWORD>(pVariable->m_Record.GetValue());
      // dwEvent follows the event through the list: 0, 1, 1, 0, 2 writes at the first 1 and at the
      // 2, provided that their times are later than the last record's.
      if (m_dwLastCycleTime < pVariable->m_Record.GetTime() && dwEvent == 0 && dwNew != 0) {
        WriteEventRecords();
        m_dwLastCycleTime = pVariable->m_Record.GetTime();
      }
      dwEvent = dwNew;
    }
    return;
  }
  for (const WS* pValue : copy) {
    int nPosition = 0;
    QV_CVarArv* pVariable = find(*pValue, nPosition);
    if (pVariable == nullptr || !pVariable->m_strShortName.IsEmpty()) continue;
    const BYTE bArrivedBefore = pVariable->m_bValueArrived;
    // The first value after a start fills the record without being written, here whatever the
    // archive's flags say.
    if (pVariable->SetValueFromDriverValue(*pValue) && m_pWriteFile && bArrivedBefore != 0) {
      m_pWriteFile->WriteRecord(*pVariable, static_cast<WORD>(nPosition), FALSE);
      m_dwLastCycleTime = pVariable->m_Record.GetTime();
    }
  }
  CloseFile();
}
