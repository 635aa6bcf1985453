#include "vynor/Fahrplan/FPUhrzeit.h"

#include <cmath>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Uuid.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/UserListe.h"

namespace {
constexpr WORD kBaseVersion = 2;
constexpr WORD kTimeVersion = 5;
// Version 1 kept a list of times no longer used: its count, then 24 bytes per entry.
constexpr UINT kObsoleteEntrySize = 24;
// The Julian day number of 30 December 1899, the automation date's day 0.
constexpr LONGLONG kJulianDayOfDate0 = 2415019;
}  // namespace

CFPUhrzeitBase::CFPUhrzeitBase() : Time(CLTime::GetCurrentTime()) {}

CFPUhrzeitBase::CFPUhrzeitBase(CProjekt* pProjekt) : m_pProjekt(pProjekt), Time(CLTime::GetCurrentTime()) {
  UuidCreate(&Guid);
}

CFPUhrzeitBase::CFPUhrzeitBase(CProjekt* pProjekt, const CLTime& time) : m_pProjekt(pProjekt), Time(time), Id(0) {
  UuidCreate(&Guid);
}

// The platform's conversion checks the range and reads a negative date as its whole day and the
// fraction's absolute value as the time of day.
BOOL DateToTime(DATE date, CLTime& time) {
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(date, &st)) return FALSE;
  time = CLTime(st, -1);
  return TRUE;
}

DATE TimeToDate(const CLTime& time) {
  const LONGLONG day = static_cast<LONGLONG>(CLTime::JDay(time.GetYear(), time.GetMonth(), time.GetDay()));
  return static_cast<double>(day - kJulianDayOfDate0) + static_cast<double>(time.GetDayTime()) / 86400.0;
}

LONGLONG NextQuarterHourSeconds(const CLTime& time) {
  const LONGLONG minute = time.GetMinute();
  const LONGLONG quarter = minute % 15 == 0 && minute != 0 ? minute : (minute / 15 + 1) * 15;
  return time.GetHour() * 3600LL + quarter * 60;
}

CLTime GetNextQuarterHour() { return CLTime(NextQuarterHourSeconds(CLTime::GetCurrentTime()) % 86400, -1); }

BOOL CFPUhrzeitBase::SetDate(DATE date) { return DateToTime(date, Time); }

void CFPUhrzeitBase::GetBaseInfoText(CString& strText) const {
  CString strFormat, strInfo;
  strFormat.LoadString(IDS_FPM_TIME_INFO);
  strInfo.Format(strFormat, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(this)), Id,
                 static_cast<LPCWSTR>(Time.Format(u"%X %x")), static_cast<WORD>(Time.GetDST()));
  strText += strInfo;
}

BOOL CFPUhrzeitBase::CheckAuthorization(CWnd* pParent) const {
  CUserListe* pUsers = m_pProjekt != nullptr ? m_pProjekt->GetUserListe() : nullptr;
  CString strComment;
  return pUsers == nullptr || pUsers->Authorize(pParent, Level, FALSE, strComment);
}

BOOL CFPUhrzeitBase::SetLevel(WORD wLevel) {
  const BOOL bChanged = wLevel != Level;
  Level = wLevel;
  return bChanged;
}

void CFPUhrzeitBase::TakeProjektFrom(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  m_pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

void CFPUhrzeitBase::ReadGuid(CArchive& ar, GUID& guid) {
  if (ar.Read(&guid, sizeof guid) != sizeof guid) AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CFPUhrzeitBase::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kBaseVersion << Time << Id << Level;
    ar.Write(&Guid, sizeof Guid);
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion >> Time >> Id >> Level;
  if (wVersion >= 2) {
    ReadGuid(ar, Guid);
  } else {
    UuidCreate(&Guid);
  }
}

IMPLEMENT_SERIAL(CFPUhrzeit, CObject, 0)

CFPUhrzeit::CFPUhrzeit() = default;

CFPUhrzeit::CFPUhrzeit(CProjekt* pProjekt) : CFPUhrzeitBase(pProjekt) {}

CFPUhrzeit::CFPUhrzeit(CProjekt* pProjekt, DWORD dwId, const CLTime& time) : CFPUhrzeitBase(pProjekt, time) {
  Id = dwId;
}

CFPUhrzeit::CFPUhrzeit(const CFPUhrzeit& other) : CFPUhrzeitBase(other.m_pProjekt) {
  Assign(other);
  UuidCreate(&Guid);
}

void CFPUhrzeit::Assign(const CFPUhrzeit& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  Id = other.Id;
  Time = other.Time;
  Level = other.Level;
  Type = other.Type;
  EventId = other.EventId;
  UserEventId = other.UserEventId;
  Offset = other.Offset;
  Reserve = other.Reserve;
  Guid = other.Guid;
  PairEnd = other.PairEnd;
  PartnerGuid = other.PartnerGuid;
}

BOOL CFPUhrzeit::SetEventId(WORD wNumber) {
  if (wNumber >= 21) {
    EventId = kUserEvent;
    UserEventId = static_cast<WORD>(wNumber - 20);
  } else {
    EventId = wNumber;
  }
  return TRUE;
}

BOOL CFPUhrzeit::SetType(WORD wType) {
  Type = wType;
  return TRUE;
}

BOOL CFPUhrzeit::SetOffset(double dSeconds) {
  Offset = CTimeSpan(static_cast<LONGLONG>(dSeconds));
  return TRUE;
}

BOOL CFPUhrzeit::CheckOffset(double dSeconds, CString& strMessage) const {
  if (std::fabs(dSeconds) > 86399.0) {
    strMessage.LoadString(IDS_FPM_TIME_IN_OTHER_SPAN);
    return FALSE;
  }
  if (Type == kRelative && EventId == kUserEvent && dSeconds < 0) {
    strMessage.LoadString(IDS_FPM_NEGATIVE_USER_EVENT_OFFSET);
    return FALSE;
  }
  return TRUE;
}

void CFPUhrzeit::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kTimeVersion << Id << Level << Time << Type << EventId << Offset.GetTimeSpan() << UserEventId << Reserve;
    ar.Write(&Guid, sizeof Guid);
    ar << PairEnd;
    ar.Write(&PartnerGuid, sizeof PartnerGuid);
    m_attached.Serialize(ar);
    return;
  }
  TakeProjektFrom(ar);
  WORD wVersion = 0;
  ar >> wVersion >> Id >> Level;
  if (wVersion >= 2) {
    ar >> Time;
  } else {
    CTime old;
    QV_OldCTimeSerialize(ar, old);
    Time = CLTime(old);
  }
  if (wVersion >= 1) {
    LONGLONG llOffset = 0;
    ar >> Type >> EventId >> llOffset >> UserEventId;
    Offset = CTimeSpan(llOffset);
  }
  if (wVersion >= 3) ar >> Reserve;
  if (wVersion >= 4) {
    ReadGuid(ar, Guid);
  } else {
    UuidCreate(&Guid);
  }
  if (wVersion >= 5) {
    ar >> PairEnd;
    ReadGuid(ar, PartnerGuid);
  }
  m_attached.Freigeben();
  m_attached.Serialize(ar);
  if (wVersion == 1) {
    const DWORD_PTR nCount = ar.ReadCount();
    BYTE entry[kObsoleteEntrySize];
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      if (ar.Read(entry, sizeof entry) != sizeof entry) AfxThrowArchiveException(CArchiveException::endOfFile);
    }
  }
}

IMPLEMENT_SERIAL(CPRZeiten, CObject, 0)

namespace {
constexpr WORD kProfileTimeVersion = 1;
}  // namespace

CPRZeiten::CPRZeiten() : EndTime(CTime::GetCurrentTime()) {}

void CPRZeiten::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kProfileTimeVersion << Id << Level << Time;
    QV_OldCTimeSerialize(ar, EndTime);
    return;
  }
  TakeProjektFrom(ar);
  WORD wVersion = 0;
  ar >> wVersion >> Id >> Level;
  if (wVersion >= 1) {
    ar >> Time;
  } else {
    CTime old;
    QV_OldCTimeSerialize(ar, old);
    Time = CLTime(old);
  }
  QV_OldCTimeSerialize(ar, EndTime);
}
