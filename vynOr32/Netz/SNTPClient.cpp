/*
 * Synchronises the clock by SNTP with a packet that travels as a serialised object. The client
 * stamps it with InitRequest, the server adds its times with AnswerRequest, and back at the client
 * AdjustClock works out the offset and sets the system time. CNtpTime carries the stamps as 64-bit
 * values, whole seconds since 1900 in the upper half and the binary fraction in the lower, and
 * converts them to and from SYSTEMTIME and network byte order.
 */
#include "vynor/Netz/SNTPClient.h"

#include <array>
#include <cmath>
#include <cstring>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SysOp.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CSNTPClient, CObject, 0)

namespace {

// 1 / 4294967295 and 1000 / 4294967295: fractions turn into seconds and milliseconds by these.
constexpr double kFractionToSeconds = 2.3283064370807974e-10;
constexpr double kFractionToMs = 2.3283064370807974e-7;
constexpr double kSecondsToFraction = 4294967295.0;
// The day number of 1900-01-01 by the rule below.
constexpr LONGLONG kDay1900 = 2415021;
constexpr double kLongestTrip = 10.0;

// The day number of a date (Algorithm 199 of the Communications of the ACM).
LONGLONG DayNumber(LONGLONG year, LONGLONG month, LONGLONG day) {
  // Years are counted from March, which puts the leap day at the end. 1900-01-01 becomes month 10
  // of 1899, and 657436 + 36159 + 306 + 1 + 1721119 gives 2415021, the value of kDay1900.
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    --year;
  }
  const LONGLONG c = year / 100;
  const LONGLONG y = year - 100 * c;
  return 146097 * c / 4 + 1461 * y / 4 + (153 * month + 2) / 5 + day + 1721119;
}

// The date of a day number, the inverse of DayNumber.
void DateOf(LONGLONG dayNumber, LONGLONG& year, LONGLONG& month, LONGLONG& day) {
  LONGLONG j = dayNumber - 1721119;
  year = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * year;
  LONGLONG d = j / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  month = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * month;
  day = (d + 5) / 5;
  year = 100 * year + j;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    ++year;
  }
}

// Built once, on the first call. Entries are scaled by 2 to the 32nd, so 500 ms gives 2147483648.
const std::array<DWORD, 1000>& MsFractions() {
  static const std::array<DWORD, 1000> table = [] {
    std::array<DWORD, 1000> t{};
    for (std::size_t n = 0; n < t.size(); ++n)
      t[n] = static_cast<DWORD>(std::llround(static_cast<double>(n) * 4294967296.0 / 1000.0));
    return t;
  }();
  return table;
}

// Expects a value that is not negative; operator+ handles the sign. 1.5 gives 1 in the upper half
// and 2147483647 in the lower.
ULONGLONG SecondsAsValue(double dSeconds) {
  const double whole = std::floor(dSeconds);
  const auto fraction = static_cast<ULONGLONG>((dSeconds - whole) * kSecondsToFraction);
  return (static_cast<ULONGLONG>(whole) << 32) + fraction;
}

}  // namespace

// ---- CNtpTime ----

CNtpTime::CNtpTime(const SYSTEMTIME& utc) {
  const LONGLONG days = DayNumber(utc.wYear, utc.wMonth, utc.wDay) - kDay1900;
  const LONGLONG seconds = ((days * 24 + utc.wHour) * 60 + utc.wMinute) * 60 + utc.wSecond;
  m_value = (static_cast<ULONGLONG>(seconds) << 32) | MsToFraction(utc.wMilliseconds);
}

// The wire order is most significant byte first, whatever the processor's own order is.
CNtpTime CNtpTime::FromWire(const BYTE* pBytes) {
  ULONGLONG value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | pBytes[i];
  return CNtpTime(value);
}

void CNtpTime::ToWire(BYTE* pBytes) const {
  for (int i = 0; i < 8; ++i) pBytes[i] = static_cast<BYTE>(m_value >> (56 - 8 * i));
}

SYSTEMTIME CNtpTime::ToSystemTime() const {
  const DWORD dwSeconds = GetSeconds();
  const LONGLONG days = dwSeconds / 86400;
  LONGLONG year = 0, month = 0, day = 0;
  DateOf(days + kDay1900, year, month, day);
  SYSTEMTIME utc{};
  utc.wYear = static_cast<WORD>(year);
  utc.wMonth = static_cast<WORD>(month);
  utc.wDay = static_cast<WORD>(day);
  // The added 1 makes Sunday 0, as SYSTEMTIME wants: day 0, 1900-01-01, gives 2415022 % 7 = 1, a
  // Monday.
  utc.wDayOfWeek = static_cast<WORD>((days + kDay1900 + 1) % 7);
  utc.wHour = static_cast<WORD>(dwSeconds / 3600 % 24);
  utc.wMinute = static_cast<WORD>(dwSeconds / 60 % 60);
  utc.wSecond = static_cast<WORD>(dwSeconds % 60);
  utc.wMilliseconds = FractionToMs(GetFraction());
  return utc;
}

CNtpTime CNtpTime::Now() {
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  return CNtpTime(utc);
}

DWORD CNtpTime::MsToFraction(WORD wMilliseconds) { return MsFractions()[wMilliseconds % 1000]; }

WORD CNtpTime::FractionToMs(DWORD dwFraction) { return static_cast<WORD>(dwFraction * kFractionToMs + 0.5); }

double CNtpTime::operator-(const CNtpTime& other) const {
  // The values are unsigned, so the smaller is always taken from the larger and the sign is put on
  // afterwards.
  if (m_value < other.m_value) return -(other - *this);
  const CNtpTime d(m_value - other.m_value);
  return d.GetSeconds() + d.GetFraction() * kFractionToSeconds;
}

CNtpTime CNtpTime::operator+(double dSeconds) const {
  return CNtpTime(dSeconds >= 0 ? m_value + SecondsAsValue(dSeconds) : m_value - SecondsAsValue(-dSeconds));
}

// ---- CSNTPClient ----

CSNTPClient::CSNTPClient(const CSNTPClient* pSource) {
  if (pSource) std::memcpy(m_packet, pSource->m_packet, sizeof m_packet);
}

void CSNTPClient::Serialize(CArchive& ar) {
  QV_CVersion version(1, QV_CSerialize::ProjektVersion(ar));
  version.SerializeDW(ar);
  if (ar.IsStoring())
    ar.Write(m_packet, sizeof m_packet);
  else if (ar.Read(m_packet, sizeof m_packet) != sizeof m_packet)
    AfxThrowArchiveException(CArchiveException::endOfFile);
}

BOOL CSNTPClient::InitRequest() {
  std::memset(m_packet, 0, sizeof m_packet);
  m_packet[0] = 27;
  SetTime(kTransmit, CNtpTime::Now());
  return TRUE;
}

BOOL CSNTPClient::AnswerRequest() {
  SetTime(kReceive, CNtpTime::Now());
  // The client's send time has to be saved before the next line overwrites it. The server's own
  // send time comes last, so that its processing time is covered.
  SetTime(kOriginate, GetTime(kTransmit));
  SetTime(kTransmit, CNtpTime::Now());
  return TRUE;
}

BOOL CSNTPClient::AdjustClock() {
  const CNtpTime t1 = GetTime(kOriginate), t2 = GetTime(kReceive), t3 = GetTime(kTransmit);
  const CNtpTime t4 = CNtpTime::Now();
  // The trip excludes the time the server held the packet. With t1 = 100, t2 = 105.1, t3 = 105.2
  // and t4 = 100.3 the delay is 0.3 - 0.1 = 0.2 and the offset (5.1 + 4.9) / 2 = 5 seconds.
  const double dDelay = (t4 - t1) - (t3 - t2);
  const double dOffset = ((t2 - t1) + (t3 - t4)) / 2;
  if (!(std::fabs(dDelay) < kLongestTrip)) {
    c_toolsLogNetError(u"SysMod Timedata has a to long Trip!");
    return TRUE;
  }
  // The clock is read again so that the time spent since t4 is not lost.
  const CNtpTime set = CNtpTime::Now() + dOffset;
  if (!SetLocalTime(set)) {
    c_toolsLogNetError(u"SysMod Failed to set the local time");
    return TRUE;
  }
  const SYSTEMTIME utc = set.ToSystemTime();
  CString text;
  text.Format(u"*WARNING: the new system time from Server has been set: %02u.%02u.%04u, %02u:%02u:%02u.%03u",
              utc.wDay, utc.wMonth, utc.wYear, utc.wHour, utc.wMinute, utc.wSecond, utc.wMilliseconds);
  c_toolsLogNetError(text);
  return TRUE;
}

// The time goes on as UTC; no time zone is applied here.
BOOL CSNTPClient::SetLocalTime(const CNtpTime& time) {
  const SYSTEMTIME utc = time.ToSystemTime();
  return CAF_SetSystemTime().SetSystemTime(&utc);
}
