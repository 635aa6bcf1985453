// A time function's record, its scheduling and its description.
#include "vynor/ZeitFkt/ZeitFkt.h"

#include <ctime>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ZeitFkt/ZeitFktTexts.h"
#include "vynor/vynFunctions/FktBase.h"

// Stores a time function, works out when it is due and tells partner projects about it.
// ComputeNext derives the first due moment from the start, the interval and the flags, and Advance
// moves on from the last moment once it has passed. Both keep the result in m_dwNext as seconds in
// a DWORD, where 0 means that nothing is due any more. Advance then sends a status message from a
// server project, and its Execute sets the same moment in the receiver's time function with that
// id.
IMPLEMENT_SERIAL(CZeitFkt, QV_VBABaseCmdTarget, 0)

namespace {

// Has to cover the highest sub-version asked for in Serialize, at present 5 for m_dwID. A new
// field needs a higher number and a condition of its own.
constexpr WORD kZeitFktSubVersion = 5;
constexpr LONGLONG kDay = 86400;
// The weekday search by interval looks this far ahead.
constexpr LONGLONG kIntervalSearchSpan = 691200;
// The network module of the project's own messages.
constexpr WORD kNetModuleProjekt = 8;

SYSTEMTIME LocalTime(LONGLONG moment) {
  SYSTEMTIME st{};
  dos_ZeitLocalTime(moment, &st);
  return st;
}

// 0 = Monday ... 6 = Sunday.
int Weekday(LONGLONG moment) { return (LocalTime(moment).wDayOfWeek + 6) % 7; }

// 0 is excluded because m_dwNext uses it for no execution. The upper bound is the largest DWORD,
// so callers compute in LONGLONG and check before they cast.
bool FitsTime(LONGLONG moment) { return moment > 0 && moment <= 0xFFFFFFFFLL; }

}  // namespace

CZeitFkt::CZeitFkt(CProjekt* pProjekt) : m_projekt(pProjekt), m_function(pProjekt) {
  m_dwStart = static_cast<DWORD>(std::time(nullptr));
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

// The function link keeps a project of its own, so both have to change together.
void CZeitFkt::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  m_function.SetProjekt(pProjekt);
}

// ---- record ----

void CZeitFkt::Serialize(CArchive& ar) {
  // The project has to be known before the function link is read further down, which is given the
  // same project.
  if (ar.IsLoading()) {
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    if (pContext != nullptr && pContext->GetProjekt() != nullptr) SetProjekt(pContext->GetProjekt());
  }
  // The tag stands at the front of the record, and the conditions below ask this object which
  // fields the record has. Loading and storing must use the same conditions in the same order.
  QV_CVersion version(kZeitFktSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  const BOOL bLinkRecord = version.IstVersion(6200, 3);
  if (ar.IsStoring()) {
    ar << m_dwStart << m_dwInterval;
    if (bLinkRecord)
      m_function.Serialize(ar);
    else
      ar << m_function.GetFktNr();
    ar << m_wFlags << m_strName;
    if (version.IstVersion(6500, 5)) ar << m_dwID;
  } else {
    ar >> m_dwStart >> m_dwInterval;
    m_function.SetProjekt(GetProjekt());
    if (bLinkRecord) {
      m_function.Serialize(ar);
    } else {
      // Records before 6200.3 hold just the function number instead of a whole link.
      DWORD dwFktNr = 0;
      ar >> dwFktNr;
      m_function.SetFktNr(dwFktNr);
    }
    ar >> m_wFlags >> m_strName;
    if (version.IstVersion(6500, 5)) ar >> m_dwID;
  }
  if (version.IstVersion(6000, 2)) CPropBase::Serialize(ar);
  if (version.IstVersion(6500, 4)) m_pSystemModelGroup->Serialize(ar);
}

// m_dwID is not among the copied fields, so the target keeps its own. The system model group link
// is built anew from its identity, as each object owns its own.
void CZeitFkt::Assign(const CZeitFkt& other) {
  if (&other == this) return;
  SetProjekt(other.GetProjekt());
  SetModCount(other.GetModCount());
  m_strName = other.m_strName;
  m_dwStart = other.m_dwStart;
  m_dwInterval = other.m_dwInterval;
  m_function = other.m_function;
  m_dwNext = other.m_dwNext;
  m_wFlags = other.m_wFlags;
  m_pSystemModelGroup = std::make_unique<CSystemModelGroupLink>(other.m_pSystemModelGroup->GetIdentity());
}

// ---- flags ----

BOOL CZeitFkt::IsDaySelected(int nDay) const {
  // The seven day flags are adjacent bits from Monday upwards, so day 2 is ZEITFKT_MONDAY << 2.
  // The range check keeps the shift from reaching other flags.
  return nDay >= 0 && nDay <= 6 && (m_wFlags & (ZEITFKT_MONDAY << nDay)) != 0;
}

void CZeitFkt::SetDaySelected(int nDay, BOOL bSelected) {
  if (nDay < 0 || nDay > 6) return;
  const WORD wBit = static_cast<WORD>(ZEITFKT_MONDAY << nDay);
  m_wFlags = bSelected ? (m_wFlags | wBit) : (m_wFlags & ~wBit);
}

// Two flags encode the four types: single date alone is once, cycled alone is cyclic, both
// together are within a day, neither is daily.
LONG CZeitFkt::GetType() const {
  const bool bSingle = (m_wFlags & ZEITFKT_SINGLE_DATE) != 0, bCycled = (m_wFlags & ZEITFKT_CYCLED) != 0;
  if (bSingle) return bCycled ? ZEITFKT_TYPE_WITHIN_DAY : ZEITFKT_TYPE_ONCE;
  return bCycled ? ZEITFKT_TYPE_CYCLIC : ZEITFKT_TYPE_DAILY;
}

// Replaces only the two type flags, so days, activity and the monthly and yearly flags stay. An
// unknown type changes nothing.
void CZeitFkt::SetType(LONG nType) {
  WORD wBits = 0;
  switch (nType) {
    case ZEITFKT_TYPE_ONCE: wBits = ZEITFKT_SINGLE_DATE; break;
    case ZEITFKT_TYPE_WITHIN_DAY: wBits = ZEITFKT_SINGLE_DATE | ZEITFKT_CYCLED; break;
    case ZEITFKT_TYPE_DAILY: wBits = 0; break;
    case ZEITFKT_TYPE_CYCLIC: wBits = ZEITFKT_CYCLED; break;
    default: return;
  }
  m_wFlags = static_cast<WORD>((m_wFlags & ~(ZEITFKT_SINGLE_DATE | ZEITFKT_CYCLED)) | wBits);
}

// ---- scheduling ----

DWORD CZeitFkt::FirstSelectedDay(DWORD dwFrom) const {
  // Starts with the day of dwFrom itself. From a Wednesday with only Monday selected, the hit
  // comes at k = 5. With no day selected, the result is seven days after dwFrom.
  for (LONGLONG k = 0; k < 8; ++k) {
    const LONGLONG candidate = dwFrom + k * kDay;
    if (IsDaySelected(Weekday(candidate))) return FitsTime(candidate) ? static_cast<DWORD>(candidate) : 0;
  }
  const LONGLONG last = dwFrom + 7 * kDay;
  return FitsTime(last) ? static_cast<DWORD>(last) : 0;
}

DWORD CZeitFkt::FirstSelectedByInterval(DWORD dwFrom) const {
  // With interval 0 there is no other candidate than the time itself.
  if (m_dwInterval == 0) return dwFrom;
  // The span is eight days, so a daily interval gives 8 candidates and a weekly one gives 1. Above
  // eight days there are none, and dwFrom is used whatever its weekday. If no candidate falls on a
  // selected day, the last one tried is taken.
  const LONGLONG nCandidates = kIntervalSearchSpan / m_dwInterval;
  LONGLONG candidate = dwFrom;
  for (LONGLONG k = 0; k < nCandidates; ++k) {
    candidate = dwFrom + k * static_cast<LONGLONG>(m_dwInterval);
    if (IsDaySelected(Weekday(candidate))) break;
  }
  return FitsTime(candidate) ? static_cast<DWORD>(candidate) : 0;
}

// Walks from the start in calendar steps, as months and years have no fixed length in seconds. A
// start at or after dwNow is returned as it is, and dwTime is written only on success.
BOOL CZeitFkt::StepCalendarUntil(DWORD dwStep, DWORD dwNow, DWORD& dwTime) const {
  LONGLONG t = m_dwStart;
  while (t < dwNow) {
    const LONGLONG next = c_TimeErhoehen(t, dwStep);
    // A step that does not move on (outside the calendar) ends the schedule.
    if (next <= t || !FitsTime(next)) return FALSE;
    t = next;
  }
  dwTime = static_cast<DWORD>(t);
  return TRUE;
}

BOOL CZeitFkt::ComputeDaily(DWORD dwNow) {
  const SYSTEMTIME start = LocalTime(m_dwStart), now = LocalTime(dwNow);
  LONGLONG t = m_dwStart;
  if (m_dwStart < dwNow) {
    // Puts the start's time of day on today's date. If that yields 0, the start itself stays in
    // use.
    const LONGLONG today =
        c_timeGet_Date_Time(nullptr, now.wYear, now.wMonth, now.wDay, start.wHour, start.wMinute, start.wSecond);
    if (today != 0) t = today;
  }
  // Seconds are not compared: a time of day within the current minute is still today.
  const SYSTEMTIME at = LocalTime(t);
  // With a start time of 08:15:10 and now 08:15:40, today's moment is kept although it lies 30
  // seconds back. From 08:16 on it moves to the next day.
  if (at.wHour < now.wHour || (at.wHour == now.wHour && at.wMinute < now.wMinute)) t += kDay;
  if (!FitsTime(t)) return FALSE;
  m_dwNext = FirstSelectedDay(static_cast<DWORD>(t));
  return TRUE;
}

BOOL CZeitFkt::ComputeByInterval(DWORD dwNow) {
  const LONGLONG interval = m_dwInterval;
  LONGLONG t = m_dwStart;
  // Whole-hour intervals above one hour are added step by step and stop at a moment equal to
  // dwNow. The others are computed in one go and land after it: start 1000, interval 100 and now
  // 1250 give 1000 + 100 * 3 = 1300.
  if (interval % 3600 == 0 && interval > 3600) {
    while (t < dwNow) t += interval;
  } else if (t < dwNow) {
    // Without an interval a past start can never come round again, so the time function is
    // switched off. This also has to stand before the division below.
    if (interval == 0) {
      m_wFlags &= ~ZEITFKT_ACTIVE;
      return FALSE;
    }
    t += interval * ((dwNow - t) / interval + 1);
  }
  if (!FitsTime(t)) return FALSE;
  m_dwNext = FirstSelectedByInterval(static_cast<DWORD>(t));
  return TRUE;
}

// On FALSE m_dwNext keeps its earlier value, so the caller has to look at the result first.
BOOL CZeitFkt::ComputeNext(DWORD dwNow) {
  if (!IsActive()) return FALSE;
  switch (GetType()) {
    case ZEITFKT_TYPE_ONCE:
      // A start equal to dwNow is still due.
      if (m_dwStart < dwNow) return FALSE;
      m_dwNext = m_dwStart;
      return TRUE;
    case ZEITFKT_TYPE_WITHIN_DAY: {
      // With interval 0 only the start itself is left.
      if (m_dwInterval == 0) {
        if (m_dwStart < dwNow) return FALSE;
        m_dwNext = m_dwStart;
        return TRUE;
      }
      // Repeats only on the start's own day. A start at 22:00 with 90 minutes gives 23:30, and the
      // step to 01:00 ends the schedule.
      const WORD wStartDay = LocalTime(m_dwStart).wDay;
      LONGLONG t = m_dwStart;
      while (t < dwNow) {
        t = c_TimeErhoehen(t, m_dwInterval);
        if (LocalTime(t).wDay != wStartDay || !FitsTime(t)) return FALSE;
      }
      m_dwNext = static_cast<DWORD>(t);
      return TRUE;
    }
    case ZEITFKT_TYPE_DAILY: return ComputeDaily(dwNow);
    default: break;
  }
  if (m_wFlags & (ZEITFKT_MONTHLY | ZEITFKT_YEARLY)) {
    // If both flags are set, monthly wins, here as in Advance.
    const DWORD dwStep = (m_wFlags & ZEITFKT_MONTHLY) ? QV_TIME_STEP_MONTH : QV_TIME_STEP_YEAR;
    DWORD dwTime = 0;
    if (!StepCalendarUntil(dwStep, dwNow, dwTime)) return FALSE;
    m_dwNext = dwTime;
    return TRUE;
  }
  return ComputeByInterval(dwNow);
}

// Goes on from the last moment and not from the start. A result on another day than the start
// gives 0.
void CZeitFkt::AdvanceWithinDay(DWORD dwNow) {
  if (m_dwInterval == 0) {
    m_dwNext = 0;
    return;
  }
  LONGLONG n = m_dwNext;
  while (n <= dwNow) n = c_TimeErhoehen(n, m_dwInterval);
  m_dwNext = FitsTime(n) && LocalTime(n).wDay == LocalTime(m_dwStart).wDay ? static_cast<DWORD>(n) : 0;
}

void CZeitFkt::AdvanceByInterval(DWORD dwNow) {
  if (m_dwInterval == 0) {
    m_dwNext = 0;
    return;
  }
  LONGLONG n = m_dwNext;
  while (n <= dwNow) n += m_dwInterval;
  m_dwNext = FitsTime(n) ? FirstSelectedByInterval(static_cast<DWORD>(n)) : 0;
}

// The loops behind this run while the moment is <= dwNow, so one due exactly now is not chosen
// again. The status goes out even if the schedule has ended, which tells the partners the 0.
int CZeitFkt::Advance(DWORD dwNow) {
  switch (GetType()) {
    case ZEITFKT_TYPE_ONCE: m_dwNext = 0; break;
    case ZEITFKT_TYPE_WITHIN_DAY: AdvanceWithinDay(dwNow); break;
    case ZEITFKT_TYPE_DAILY: {
      LONGLONG n = m_dwNext;
      while (n <= dwNow) n += kDay;
      m_dwNext = FitsTime(n) ? FirstSelectedDay(static_cast<DWORD>(n)) : 0;
      break;
    }
    default:
      if (m_wFlags & (ZEITFKT_MONTHLY | ZEITFKT_YEARLY)) {
        // Takes a single calendar step from the last moment. A step that does not move on ends the
        // schedule with 0.
        const LONGLONG n =
            c_TimeErhoehen(m_dwNext, (m_wFlags & ZEITFKT_MONTHLY) ? QV_TIME_STEP_MONTH : QV_TIME_STEP_YEAR);
        m_dwNext = n > m_dwNext && FitsTime(n) ? static_cast<DWORD>(n) : 0;
      } else {
        AdvanceByInterval(dwNow);
      }
      break;
  }
  SendStatus();
  return 1;
}

void CZeitFkt::SendStatus() {
  // The cast gives null for a missing project or one that is not a CProjektRT, and then nothing is
  // sent. Only a server reports.
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || !pProjekt->IsServer()) return;
  // The send serialises the message; it stays the caller's.
  QV_CZeitFktStatus status(m_dwID, m_dwNext);
  status.SetProjekt(pProjekt);
  pProjekt->SendeAnPartner(kNetModuleProjekt, &status, 1, 0);
}

// ---- texts ----

void CZeitFkt::GetTypeName(CString& strText, BOOL bPlural) {
  strText.LoadString(bPlural ? IDS_ZEITFKT_NAME_PLURAL : IDS_ZEITFKT_NAME);
}

// Appends to strText without clearing it.
void CZeitFkt::Dump(CString& strText) const {
  CFktBase* pFunction = m_function.GetFunction();
  CString typeText;
  // The type values double as string resource ids, so they cannot be renumbered without the texts.
  typeText.LoadString(static_cast<UINT>(GetType()));
  const SYSTEMTIME st = LocalTime(m_dwStart);
  CString date;
  date.Format(u"%u.%u.%u-%u:%u:%u", st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute, st.wSecond);
  CString line;
  // Monthly and Yearly print the masked flag itself, so a set flag shows its bit value and not 1.
  // A function that cannot be found appears as ERROR after its number.
  line.Format(u"Name: %s, Function: %d-%s, Active: %d, Type: %s,Date-Time: %s, Intervall: %d, Monthly: %d, Yearly: %d ",
              static_cast<LPCWSTR>(m_strName), static_cast<int>(m_function.GetFktNr()),
              pFunction != nullptr ? static_cast<LPCWSTR>(pFunction->GetName()) : u"ERROR",
              IsActive() ? 1 : 0, static_cast<LPCWSTR>(typeText), static_cast<LPCWSTR>(date),
              static_cast<int>(m_dwInterval), m_wFlags & ZEITFKT_MONTHLY, m_wFlags & ZEITFKT_YEARLY);
  strText += line;
  for (int nDay = 0; nDay < 7; ++nDay) {
    CString dayText, part;
    // Relies on the seven day names having consecutive ids from Monday on.
    dayText.LoadString(IDS_ZEITFKT_MONDAY + nDay);
    part.Format(u"%s: %d", static_cast<LPCWSTR>(dayText), IsDaySelected(nDay) ? 1 : 0);
    strText += part;
  }
}

// ---- status message ----

IMPLEMENT_SERIAL(QV_CZeitFktStatus, QV_CNetSys, 0)

void QV_CZeitFktStatus::Serialize(CArchive& ar) {
  QV_CNetSys::Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwID << m_dwNext;
  else
    ar >> m_dwID >> m_dwNext;
}

// Runs at the receiver and takes the sender's moment as it is, without computing it again. Returns
// 0 if the project, its module or the id is missing.
BOOL QV_CZeitFktStatus::Execute(CProjektRT* pProjekt) {
  CZeitFktVerw* pVerw = pProjekt != nullptr ? pProjekt->GetTimeFunctionModule() : nullptr;
  CZeitFkt* pTimeFunction = pVerw != nullptr ? pVerw->FindById(m_dwID) : nullptr;
  if (pTimeFunction == nullptr) return 0;
  pTimeFunction->SetNextExecution(m_dwNext);
  return 1;
}
