// Test helpers for programs started with their own clock: the word VYN_CLOCK_START takes for a
// local time on Monday, 1 March 2027 (a working day that no demo calendar holds as a holiday),
// and an environment variable of the programs a test starts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kernel_time.h"

// The local time on the Monday as the clock start's UTC word ("YYYY-MM-DDThh:mm:ssZ"); empty
// when the machine's zone cannot convert it.
inline std::string MondayClockStart(WORD wHour, WORD wMinute = 0, WORD wSecond = 0) {
  SYSTEMTIME local{};
  local.wYear = 2027;
  local.wMonth = 3;
  local.wDay = 1;
  local.wHour = wHour;
  local.wMinute = wMinute;
  local.wSecond = wSecond;
  SYSTEMTIME utc{};
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) return std::string();
  char word[64];
  std::snprintf(word, sizeof word, "%04u-%02u-%02uT%02u:%02u:%02uZ", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
                utc.wMinute, utc.wSecond);
  return word;
}

// An environment variable of the programs started while it lives, the test's own value after.
class ChildEnvironment {
 public:
  ChildEnvironment(const char* pszName, const std::string& value) : m_name(pszName) {
    if (const char* pszOwn = std::getenv(pszName)) {
      m_own = pszOwn;
      m_bHadOwn = true;
    }
    setenv(pszName, value.c_str(), 1);
  }
  ~ChildEnvironment() {
    if (m_bHadOwn)
      setenv(m_name.c_str(), m_own.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }
  ChildEnvironment(const ChildEnvironment&) = delete;
  ChildEnvironment& operator=(const ChildEnvironment&) = delete;

 private:
  std::string m_name;
  std::string m_own;
  bool m_bHadOwn = false;
};
