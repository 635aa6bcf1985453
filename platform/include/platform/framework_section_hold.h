// A framework critical section held for a scope, taken straight at its CRITICAL_SECTION: the
// same lock that CSingleLock takes, without the sync object's virtual and timed way, for the
// paths that take it once per value. A thread that holds the section already keeps it as it is:
// no count of a further enter to write and take back.
#pragma once

#include "platform/framework_threads.h"
#include "platform/kernel_sync_held.h"

class CSectionHold {
 public:
  explicit CSectionHold(CCriticalSection& section)
      : m_section(section.m_sect), m_bEntered(vyn::EnterCriticalSectionUnlessHeld(&m_section)) {}
  ~CSectionHold() {
    if (m_bEntered) LeaveCriticalSection(&m_section);
  }
  CSectionHold(const CSectionHold&) = delete;
  CSectionHold& operator=(const CSectionHold&) = delete;

 private:
  CRITICAL_SECTION& m_section;
  const bool m_bEntered;
};
