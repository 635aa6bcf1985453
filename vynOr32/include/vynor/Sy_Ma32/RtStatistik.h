// The runtime statistics record: counts of the runtime network's messages and of the driver
// value path, turned by RollOver (once per update interval of the system driver) into rates
// per second, minima, maxima and mean durations. The statistics system variables 101 to 133
// and 167 read one field each and reset it when written; the application's record answers
// the same numbers.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/framework.h"
#include "platform/framework_threads.h"
#include "platform/kernel_cycles.h"

class CRtStatistik : public CObject {
 public:
  using TickSource = DWORD (*)();

  // The tick source gives the milliseconds that RollOver measures its intervals with.
  explicit CRtStatistik(TickSource pfnTick = &GetTickCount);
  CRtStatistik(const CRtStatistik&) = delete;
  CRtStatistik& operator=(const CRtStatistik&) = delete;

  void Serialize(CArchive&) override {}

  void CountSent(DWORD dwBytes);
  void CountReceived(DWORD dwBytes, DWORD dwMicroseconds);
  void ReceiveQueueChanged(bool bAdded);
  void CountValueList(DWORD dwMicroseconds);
  void CountValue(DWORD dwMicroseconds);
  // The durations of the values of one list, gathered without the lock and counted at once as
  // CountValue counts each.
  struct ValueDurations {
    DWORD dwCount = 0;
    ULONGLONG ullSum = 0;
    DWORD dwMinimum = 0xFFFFFFFF;
    DWORD dwMaximum = 0;
    void Add(DWORD dwMicroseconds);
    // As many values of 0 microseconds as Add(0) that many times counts.
    void AddZeros(DWORD dwValues);
  };
  void CountValues(const ValueDurations& durations);
  // Times the values of one list, each value's span ending where the next one's starts. The
  // performance counter is read at the list's start and once more at its end; in between only
  // the processor's cycle counter is read, at each value's end. At the end every value's span
  // is turned into the performance counter's ticks by the ratio of the two counters since the
  // process's first clock (so that a delay between a list's own readings of the two counters is
  // not spread over its values), and into whole microseconds as MicrosecondsBetween cuts them.
  class ValueClock {
   public:
    explicit ValueClock(std::size_t nValues);
    // The performance counter's reading at the list's start.
    LONGLONG GetStart() const { return m_llStart; }
    // The end of the list's value n (below the clock's count of values); every value ends once,
    // in the list's order.
    void EndOfValue(std::size_t n) { m_cycleEnds[n] = vyn::ReadCycleCounter(); }
    // The values' durations, in the record's microseconds.
    ValueDurations Finish(const CRtStatistik& statistik) const;
    // The same with the list's end readings of the cycle counter and of the performance counter
    // given.
    ValueDurations Finish(const CRtStatistik& statistik, ULONGLONG ullCycleEnd, LONGLONG llEnd) const;

   private:
    LONGLONG m_llStart;
    ULONGLONG m_ullCycleStart;
    std::vector<ULONGLONG> m_cycleEnds;
  };
  // The performance counter's ticks per cycle over a span that both counters measured; 0 when
  // the span has no cycles or no ticks.
  static double TicksPerCycle(ULONGLONG ullSpanCycles, LONGLONG llSpanTicks);
  // The performance counter's ticks of a span of cycles at that ratio: cut, and saturated.
  static LONGLONG CyclesToTicks(ULONGLONG ullCycles, double dTicksPerCycle);
  // The durations of the values whose ends the cycle counter read, in a span from ullStart to
  // ullEnd. A reading that went back gives its value no time and is not started from again; one
  // beyond the span's end counts up to that end only, so the sum never exceeds the span.
  static ValueDurations CycleDurations(ULONGLONG ullStart, const std::vector<ULONGLONG>& valueEnds, ULONGLONG ullEnd,
                                       double dTicksPerCycle, LONGLONG llFrequency);
  void CountReadRequest();
  void CountWriteList();

  // Closes the interval since the last roll-over: rates per second, means, and the minima and
  // maxima that a reset asked to seed again.
  void RollOver();

  // The high-resolution counter now, and the microseconds since such a start (saturated to 32
  // bits). Neither takes the lock.
  static LONGLONG StartTiming();
  DWORD ElapsedMicroseconds(LONGLONG llStart) const;
  // The microseconds between two readings of the counter (saturated to 32 bits).
  DWORD MicrosecondsBetween(LONGLONG llStart, LONGLONG llEnd) const;

  // The field that the statistics type (101 to 133 or 167) shows; 0 for any other type.
  DWORD GetStatistic(WORD wType) const;
  // What a write to that type resets: a total at once, a rate, mean or the queue at the next
  // roll-over; minimum and maximum types reset nothing.
  void ResetStatistic(WORD wType);

  enum Figure { kCurrent, kMinimum, kMaximum, kFigures };

 private:
  enum Total { kMessagesSent, kMessagesReceived, kBytesSent, kBytesReceived, kReadRequests, kWriteLists, kTotals };
  enum Rate { kRateMessagesSent, kRateMessagesReceived, kRateBytesSent, kRateBytesReceived, kRateValueLists,
              kRateValues, kRates };
  enum Duration { kDispatch, kValueList, kValue, kDurations };

  // A count per interval and its rate per second.
  struct RateField {
    DWORD dwInterval = 0;
    DWORD adwFigure[kFigures] = {};
    bool bReseed = true;
  };
  // Durations since the last reset: their mean, the shortest and the longest.
  struct DurationField {
    ULONGLONG ullSum = 0;
    DWORD dwCount = 0;
    DWORD adwFigure[kFigures] = {};
    bool bReseed = true;
    void Add(DWORD dwMicroseconds);
  };

  struct Published;
  static const Published* Find(WORD wType);
  void Count(Rate rate, DWORD dwAmount);
  void RollRate(RateField& field, DWORD dwElapsed);
  static void RollDuration(DurationField& field);

  mutable CCriticalSection m_lock;
  TickSource m_pfnTick;
  LONGLONG m_llFrequency = 0;
  DWORD m_dwLastRollOver = 0;
  DWORD m_adwTotal[kTotals] = {};
  RateField m_aRate[kRates];
  DurationField m_aDuration[kDurations];
  DWORD m_adwQueue[kFigures] = {};  // length, minimum, maximum
  bool m_bQueueReseed = true;
};

// The application's record beside the projects' own.
CRtStatistik& GetApplicationStatistik();
