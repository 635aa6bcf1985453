#include "vynor/Bilder/UsageCounter.h"

LONG CUsageCounter::AddUse(DWORD_PTR, DWORD_PTR) {
  const BOOL bWasUsed = IsUsed();
  ++m_nCount;
  if (IsUsed() != bWasUsed) OnUsedChanged(bWasUsed);
  return m_nCount;
}

LONG CUsageCounter::ReleaseUse(LONG n, DWORD_PTR) {
  if (n < 0 || !IsUsed()) return m_nCount;
  m_nCount = m_nCount < n ? 0 : m_nCount - n;
  if (!IsUsed()) OnReleased();
  return m_nCount;
}

CUsageCounter& GetApplicationUsageCounter() {
  static CUsageCounter counter;
  return counter;
}
