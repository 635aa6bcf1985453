#include "vynor/Alarme/Dienste.h"

CLockGuard::CLockGuard(CUsageCounter* pSync, BOOL bJetzt) : m_pSync(pSync) {
  if (bJetzt) Lock();
}

CLockGuard::~CLockGuard() {
  if (m_pSync != nullptr) m_pSync->ReleaseUse(m_nLocks, 0);
  m_nLocks = 0;
}

LONG CLockGuard::Lock() {
  ++m_nLocks;
  if (m_pSync != nullptr) m_pSync->AddUse(0, 0);
  return m_nLocks;
}

LONGLONG SystemTimeToTime64(const SYSTEMTIME& st, int nDST) {
  if (st.wYear < 1900) return 0;
  try {
    return CTime(st, nDST).GetTime();
  } catch (CException* pError) {
    pError->Delete();
    return 0;
  }
}
