#include "vynor/Sy_Ma32/RtStatistik.h"

#include <algorithm>

#include "vynor/Sy_Ma32/DblHelp.h"

namespace {

void Seed(DWORD (&figure)[CRtStatistik::kFigures], DWORD dwValue) {
  figure[CRtStatistik::kMinimum] = dwValue;
  figure[CRtStatistik::kMaximum] = dwValue;
}

void Widen(DWORD (&figure)[CRtStatistik::kFigures], DWORD dwValue) {
  figure[CRtStatistik::kMinimum] = std::min(figure[CRtStatistik::kMinimum], dwValue);
  figure[CRtStatistik::kMaximum] = std::max(figure[CRtStatistik::kMaximum], dwValue);
}

// The microseconds of a span of the performance counter's ticks, cut and saturated to 32 bits.
DWORD TicksToMicroseconds(LONGLONG llTicks, LONGLONG llFrequency) {
  if (llTicks <= 0 || llFrequency <= 0) return 0;
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const ULONGLONG ullTicks = static_cast<ULONGLONG>(llTicks);
  const ULONGLONG ullFrequency = static_cast<ULONGLONG>(llFrequency);
  // A counter in nanoseconds, as the platform's is, needs one division by a constant, which
  // gives the same figure as the general form; the delivery converts once per value.
  constexpr ULONGLONG kNanosecondsPerSecond = 1000000000;
  if (ullFrequency == kNanosecondsPerSecond) return SaturateToDword(ullTicks / 1000);
  return SaturateToDword(ullTicks / ullFrequency * 1000000 + ullTicks % ullFrequency * 1000000 / ullFrequency);
}

LONGLONG CyclesAsTicks(ULONGLONG ullCycles, double dTicksPerCycle) {
  const double dTicks = static_cast<double>(ullCycles) * dTicksPerCycle;
  // 2^63, the first figure beyond the counter's range; a double holds it exactly.
  constexpr double kBeyondTicks = 9223372036854775808.0;
  return dTicks < kBeyondTicks ? static_cast<LONGLONG>(dTicks) : 0x7FFFFFFFFFFFFFFFll;
}

// The ticks below which TicksToMicroseconds gives 0: a microsecond's share of the frequency,
// rounded up. Fewer ticks than that, t < f / 10^6, are below the whole seconds (t < f), and
// their t * 10^6 < f neither overflows nor reaches a microsecond.
LONGLONG TicksOfAMicrosecond(LONGLONG llFrequency) {
  constexpr LONGLONG kMicrosecondsPerSecond = 1000000;
  if (llFrequency <= 0) return 0x7FFFFFFFFFFFFFFFll;
  return (llFrequency - 1) / kMicrosecondsPerSecond + 1;
}

// A count of cycles such that every shorter span gives 0 microseconds; 0 when no span is known
// to. With a ratio of at least 0 a span's ticks never fall as its cycles grow (the conversion to
// double, the product and the cut all keep the order), so one span whose ticks stay below a
// microsecond's vouches for all shorter ones. The first guess, a microsecond's cycles less a
// millionth, is checked and halved until it holds.
ULONGLONG CyclesBelowAMicrosecond(double dTicksPerCycle, LONGLONG llFrequency) {
  if (!(dTicksPerCycle >= 0)) return 0;
  const LONGLONG llMicrosecond = TicksOfAMicrosecond(llFrequency);
  const double dCycles = static_cast<double>(llMicrosecond) / dTicksPerCycle;
  // 2^64, the first figure beyond the cycles' range; a double holds it exactly.
  constexpr double kBeyondCycles = 18446744073709551616.0;
  ULONGLONG ullCycles = dCycles < kBeyondCycles ? static_cast<ULONGLONG>(dCycles) : 0xFFFFFFFFFFFFFFFFull;
  ullCycles -= ullCycles >> 20;
  for (;; ullCycles /= 2) {
    if (CyclesAsTicks(ullCycles, dTicksPerCycle) < llMicrosecond) return ullCycles + 1;
    if (ullCycles == 0) return 0;
  }
}

// The two counters read together once, at the process's first value clock: the ratio of ticks
// to cycles is taken from there, over a span that outgrows any delay between two readings.
struct ClockPair {
  LONGLONG llTicks;
  ULONGLONG ullCycles;
};

const ClockPair& ClockOrigin() {
  static const ClockPair origin{CRtStatistik::StartTiming(), vyn::ReadCycleCounter()};
  return origin;
}

}  // namespace

// What a statistics type shows: a total, a figure of a rate or of a duration, or the queue.
struct CRtStatistik::Published {
  enum Kind { kTotal, kRate, kDuration, kQueue };
  WORD wType;
  Kind kind;
  int nIndex;   // the total, rate or duration
  Figure figure;
};

const CRtStatistik::Published* CRtStatistik::Find(WORD wType) {
  using P = Published;
  static const Published kTable[] = {
      {101, P::kTotal, kMessagesSent, kCurrent},
      {102, P::kTotal, kMessagesReceived, kCurrent},
      {103, P::kTotal, kBytesSent, kCurrent},
      {104, P::kTotal, kBytesReceived, kCurrent},
      {105, P::kRate, kRateMessagesSent, kCurrent},
      {106, P::kRate, kRateMessagesSent, kMinimum},
      {107, P::kRate, kRateMessagesSent, kMaximum},
      {108, P::kRate, kRateMessagesReceived, kCurrent},
      {109, P::kRate, kRateMessagesReceived, kMinimum},
      {110, P::kRate, kRateMessagesReceived, kMaximum},
      {111, P::kRate, kRateBytesSent, kCurrent},
      {112, P::kRate, kRateBytesSent, kMinimum},
      {113, P::kRate, kRateBytesSent, kMaximum},
      {114, P::kRate, kRateBytesReceived, kCurrent},
      {115, P::kRate, kRateBytesReceived, kMinimum},
      {116, P::kRate, kRateBytesReceived, kMaximum},
      {117, P::kDuration, kDispatch, kCurrent},
      {118, P::kDuration, kDispatch, kMinimum},
      {119, P::kDuration, kDispatch, kMaximum},
      {120, P::kRate, kRateValueLists, kCurrent},
      {121, P::kRate, kRateValueLists, kMinimum},
      {122, P::kRate, kRateValueLists, kMaximum},
      {123, P::kRate, kRateValues, kCurrent},
      {124, P::kRate, kRateValues, kMinimum},
      {125, P::kRate, kRateValues, kMaximum},
      {126, P::kDuration, kValueList, kCurrent},
      {127, P::kDuration, kValueList, kMinimum},
      {128, P::kDuration, kValueList, kMaximum},
      {129, P::kDuration, kValue, kCurrent},
      {130, P::kDuration, kValue, kMinimum},
      {131, P::kDuration, kValue, kMaximum},
      {132, P::kTotal, kReadRequests, kCurrent},
      {133, P::kTotal, kWriteLists, kCurrent},
      {167, P::kQueue, 0, kMaximum},
  };
  for (const Published& entry : kTable) {
    if (entry.wType == wType) return &entry;
  }
  return nullptr;
}

CRtStatistik::CRtStatistik(TickSource pfnTick) : m_pfnTick(pfnTick), m_dwLastRollOver(pfnTick()) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  m_llFrequency = frequency.QuadPart;
}

void CRtStatistik::DurationField::Add(DWORD dwMicroseconds) {
  ullSum += dwMicroseconds;
  ++dwCount;
  Widen(adwFigure, dwMicroseconds);
}

void CRtStatistik::Count(Rate rate, DWORD dwAmount) { m_aRate[rate].dwInterval += dwAmount; }

void CRtStatistik::CountSent(DWORD dwBytes) {
  CSingleLock guard(&m_lock, TRUE);
  ++m_adwTotal[kMessagesSent];
  m_adwTotal[kBytesSent] += dwBytes;
  Count(kRateMessagesSent, 1);
  Count(kRateBytesSent, dwBytes);
}

void CRtStatistik::CountReceived(DWORD dwBytes, DWORD dwMicroseconds) {
  CSingleLock guard(&m_lock, TRUE);
  ++m_adwTotal[kMessagesReceived];
  m_adwTotal[kBytesReceived] += dwBytes;
  Count(kRateMessagesReceived, 1);
  Count(kRateBytesReceived, dwBytes);
  m_aDuration[kDispatch].Add(dwMicroseconds);
}

void CRtStatistik::ReceiveQueueChanged(bool bAdded) {
  CSingleLock guard(&m_lock, TRUE);
  DWORD& dwLength = m_adwQueue[kCurrent];
  if (bAdded) {
    ++dwLength;
    m_adwQueue[kMaximum] = std::max(m_adwQueue[kMaximum], dwLength);
    return;
  }
  if (dwLength > 0) --dwLength;  // a removal never seen added cannot make the length wrap
  m_adwQueue[kMinimum] = std::min(m_adwQueue[kMinimum], dwLength);
}

void CRtStatistik::CountValueList(DWORD dwMicroseconds) {
  CSingleLock guard(&m_lock, TRUE);
  Count(kRateValueLists, 1);
  m_aDuration[kValueList].Add(dwMicroseconds);
}

void CRtStatistik::CountValue(DWORD dwMicroseconds) {
  ValueDurations durations;
  durations.Add(dwMicroseconds);
  CountValues(durations);
}

void CRtStatistik::ValueDurations::Add(DWORD dwMicroseconds) {
  ++dwCount;
  ullSum += dwMicroseconds;
  dwMinimum = std::min(dwMinimum, dwMicroseconds);
  dwMaximum = std::max(dwMaximum, dwMicroseconds);
}

void CRtStatistik::ValueDurations::AddZeros(DWORD dwValues) {
  if (dwValues == 0) return;
  dwCount += dwValues;
  dwMinimum = 0;
}

void CRtStatistik::CountValues(const ValueDurations& durations) {
  if (durations.dwCount == 0) return;
  CSingleLock guard(&m_lock, TRUE);
  Count(kRateValues, durations.dwCount);
  DurationField& field = m_aDuration[kValue];
  field.ullSum += durations.ullSum;
  field.dwCount += durations.dwCount;
  Widen(field.adwFigure, durations.dwMinimum);
  Widen(field.adwFigure, durations.dwMaximum);
}

CRtStatistik::ValueClock::ValueClock(std::size_t nValues)
    : m_llStart(StartTiming()), m_ullCycleStart(vyn::ReadCycleCounter()) {
  ClockOrigin();  // the process's first list takes the pair that the ratio starts from
  m_cycleEnds.resize(nValues);
}

CRtStatistik::ValueDurations CRtStatistik::ValueClock::Finish(const CRtStatistik& statistik) const {
  const ULONGLONG ullCycleEnd = vyn::ReadCycleCounter();
  return Finish(statistik, ullCycleEnd, StartTiming());
}

CRtStatistik::ValueDurations CRtStatistik::ValueClock::Finish(const CRtStatistik& statistik, ULONGLONG ullCycleEnd,
                                                              LONGLONG llEnd) const {
  const ClockPair& origin = ClockOrigin();
  const double dTicksPerCycle = TicksPerCycle(
      ullCycleEnd > origin.ullCycles ? ullCycleEnd - origin.ullCycles : 0, llEnd - origin.llTicks);
  return CycleDurations(m_ullCycleStart, m_cycleEnds, ullCycleEnd, dTicksPerCycle, statistik.m_llFrequency);
}

CRtStatistik::ValueDurations CRtStatistik::CycleDurations(ULONGLONG ullStart, const std::vector<ULONGLONG>& valueEnds,
                                                          ULONGLONG ullEnd, double dTicksPerCycle,
                                                          LONGLONG llFrequency) {
  // Another processor's counter may be behind or ahead: the readings are kept rising and within
  // the span, so no time is counted twice and none beyond the list's.
  const ULONGLONG ullSpanEnd = std::max(ullEnd, ullStart);
  // Most values take far less than a microsecond: their spans are only counted, and added at
  // the end as that many values of 0 microseconds.
  const ULONGLONG ullBelowAMicrosecond = CyclesBelowAMicrosecond(dTicksPerCycle, llFrequency);
  ValueDurations durations;
  DWORD dwShort = 0;
  for (const ULONGLONG ullValueEnd : valueEnds) {
    const ULONGLONG ullClamped = std::min(std::max(ullValueEnd, ullStart), ullSpanEnd);
    const ULONGLONG ullCycles = ullClamped - ullStart;
    if (ullCycles < ullBelowAMicrosecond)
      ++dwShort;
    else
      durations.Add(TicksToMicroseconds(CyclesAsTicks(ullCycles, dTicksPerCycle), llFrequency));
    ullStart = ullClamped;
  }
  durations.AddZeros(dwShort);
  return durations;
}

double CRtStatistik::TicksPerCycle(ULONGLONG ullSpanCycles, LONGLONG llSpanTicks) {
  if (ullSpanCycles == 0 || llSpanTicks <= 0) return 0;
  return static_cast<double>(llSpanTicks) / static_cast<double>(ullSpanCycles);
}

LONGLONG CRtStatistik::CyclesToTicks(ULONGLONG ullCycles, double dTicksPerCycle) {
  return CyclesAsTicks(ullCycles, dTicksPerCycle);
}

void CRtStatistik::CountReadRequest() {
  CSingleLock guard(&m_lock, TRUE);
  ++m_adwTotal[kReadRequests];
}

void CRtStatistik::CountWriteList() {
  CSingleLock guard(&m_lock, TRUE);
  ++m_adwTotal[kWriteLists];
}

void CRtStatistik::RollRate(RateField& field, DWORD dwElapsed) {
  // In 64 bits: bytes times 1000 would wrap at 4.3 MB per interval.
  const DWORD dwRate = SaturateToDword(static_cast<ULONGLONG>(field.dwInterval) * 1000 / dwElapsed);
  field.adwFigure[kCurrent] = dwRate;
  field.dwInterval = 0;
  if (field.bReseed) {
    Seed(field.adwFigure, dwRate);
    field.bReseed = false;
  } else {
    Widen(field.adwFigure, dwRate);
  }
}

void CRtStatistik::RollDuration(DurationField& field) {
  if (field.dwCount != 0) field.adwFigure[kCurrent] = static_cast<DWORD>(field.ullSum / field.dwCount);
  if (!field.bReseed) return;
  Seed(field.adwFigure, field.adwFigure[kCurrent]);
  field.ullSum = 0;
  field.dwCount = 0;
  field.bReseed = false;
}

void CRtStatistik::RollOver() {
  CSingleLock guard(&m_lock, TRUE);
  const DWORD dwNow = m_pfnTick();
  const DWORD dwElapsed = dwNow - m_dwLastRollOver;  // unsigned: right across the tick wrap
  // Under 1 ms there is no rate: the interval goes on until the next roll-over.
  if (dwElapsed > 0) {
    m_dwLastRollOver = dwNow;
    for (RateField& field : m_aRate) RollRate(field, dwElapsed);
  }
  for (DurationField& field : m_aDuration) RollDuration(field);
  if (m_bQueueReseed) {
    Seed(m_adwQueue, m_adwQueue[kCurrent]);
    m_bQueueReseed = false;
  }
}

LONGLONG CRtStatistik::StartTiming() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

DWORD CRtStatistik::ElapsedMicroseconds(LONGLONG llStart) const { return MicrosecondsBetween(llStart, StartTiming()); }

DWORD CRtStatistik::MicrosecondsBetween(LONGLONG llStart, LONGLONG llEnd) const {
  return TicksToMicroseconds(llEnd - llStart, m_llFrequency);
}

DWORD CRtStatistik::GetStatistic(WORD wType) const {
  const Published* entry = Find(wType);
  if (entry == nullptr) return 0;
  CSingleLock guard(&m_lock, TRUE);
  switch (entry->kind) {
    case Published::kTotal:
      return m_adwTotal[entry->nIndex];
    case Published::kRate:
      return m_aRate[entry->nIndex].adwFigure[entry->figure];
    case Published::kDuration:
      return m_aDuration[entry->nIndex].adwFigure[entry->figure];
    case Published::kQueue:
      return m_adwQueue[entry->figure];
  }
  return 0;
}

void CRtStatistik::ResetStatistic(WORD wType) {
  const Published* entry = Find(wType);
  if (entry == nullptr) return;
  CSingleLock guard(&m_lock, TRUE);
  if (entry->kind == Published::kTotal) {
    m_adwTotal[entry->nIndex] = 0;
    return;
  }
  // The queue's type shows its maximum but resets it; the other minimum and maximum types reset nothing.
  if (entry->kind == Published::kQueue) {
    m_bQueueReseed = true;
  } else if (entry->figure == kCurrent) {
    if (entry->kind == Published::kRate) m_aRate[entry->nIndex].bReseed = true;
    if (entry->kind == Published::kDuration) m_aDuration[entry->nIndex].bReseed = true;
  }
}

CRtStatistik& GetApplicationStatistik() {
  static CRtStatistik statistik;
  return statistik;
}
