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

CLockGuard::CLockGuard(CUsageCounter* pSync, BOOL bJetzt) : m_pSync(pSync) {
  if (bJetzt) Lock();
}

CLockGuard::~CLockGuard() {
  if (!m_bReleased) Release();
}

LONG CLockGuard::Lock() {
  ++m_nLocks;
  m_bReleased = FALSE;
  if (m_pSync != nullptr) m_pSync->AddUse(0, 0);
  return m_nLocks;
}

void CLockGuard::Release() {
  if (m_pSync != nullptr) m_pSync->ReleaseUse(m_nLocks, 0);
  m_nLocks = 0;
  m_bReleased = TRUE;
}

CUsageCounter& GetApplicationUsageCounter() {
  static CUsageCounter counter;
  return counter;
}
