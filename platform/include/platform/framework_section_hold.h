// A framework critical section held for a scope, taken straight at its CRITICAL_SECTION: the
// same lock that CSingleLock takes, without the sync object's virtual and timed way, for the
// paths that take it once per value.
#pragma once

#include "platform/framework_threads.h"

class CSectionHold {
 public:
  explicit CSectionHold(CCriticalSection& section) : m_section(section.m_sect) { EnterCriticalSection(&m_section); }
  ~CSectionHold() { LeaveCriticalSection(&m_section); }
  CSectionHold(const CSectionHold&) = delete;
  CSectionHold& operator=(const CSectionHold&) = delete;

 private:
  CRITICAL_SECTION& m_section;
};
