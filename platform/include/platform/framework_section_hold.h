// A framework critical section held for a scope, taken straight at its CRITICAL_SECTION: the
// same lock that CSingleLock takes, without the sync object's virtual and timed way and, while
// nobody else holds or waits for it, without a call, for the paths that take it once per value.
#pragma once

#include "platform/framework_threads.h"
#include "platform/kernel_section_inline.h"

class CSectionHold {
 public:
  explicit CSectionHold(CCriticalSection& section) : m_section(section.m_sect) { vyn::EnterSection(m_section); }
  ~CSectionHold() { vyn::LeaveSection(m_section); }
  CSectionHold(const CSectionHold&) = delete;
  CSectionHold& operator=(const CSectionHold&) = delete;

 private:
  CRITICAL_SECTION& m_section;
};
