#include "vynor/Bilder/UsageCounter.h"

int CUsageCounter::AddUse(int, int) {
  const BOOL bWasUsed = IsUsed();
  ++m_nCount;
  if (IsUsed() != bWasUsed) OnUsedChanged(bWasUsed);
  return m_nCount;
}

int CUsageCounter::ReleaseUse(int n, int) {
  if (n < 0 || !IsUsed()) return m_nCount;
  m_nCount = m_nCount < n ? 0 : m_nCount - n;
  if (!IsUsed()) OnReleased();
  return m_nCount;
}

CUsageCounter& GetApplicationUsageCounter() {
  static CUsageCounter counter;
  return counter;
}
