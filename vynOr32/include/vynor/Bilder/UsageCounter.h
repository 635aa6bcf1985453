// CUsageCounter: counts the running uses of an object that must not go away while used and
// tells derived classes when it becomes used or unused. The arguments of the use operations
// are for derived classes; the counter itself ignores them.
#pragma once

#include "platform/framework.h"

class CUsageCounter : public CObject {
 public:
  CUsageCounter() = default;
  ~CUsageCounter() override;

  void Serialize(CArchive&) override {}

  // One use more; OnUsedChanged when the counter became used. The new count.
  virtual int AddUse(int /*nArg1*/ = 0, int /*nArg2*/ = 0) {
    const BOOL bWasUsed = IsUsed();
    ++m_nCount;
    if (IsUsed() != bWasUsed) OnUsedChanged(bWasUsed);
    return m_nCount;
  }
  // n uses fewer, not below 0 (a negative n changes nothing); OnReleased when the counter is
  // no longer used. The new count.
  virtual int ReleaseUse(int n, int /*nArg*/ = 0) {
    if (n < 0 || !IsUsed()) return m_nCount;
    m_nCount = m_nCount < n ? 0 : m_nCount - n;
    if (!IsUsed()) OnReleased();
    return m_nCount;
  }
  int ReleaseOne(int nArg = 0) { return ReleaseUse(1, nArg); }
  BOOL IsUsed() const { return m_nCount > 0; }
  virtual void OnUsedChanged(BOOL /*bWasUsed*/) {}
  virtual void OnReleased() {}

  int GetCount() const { return m_nCount; }

 private:
  int m_nCount = 0;
};

// Every use taken through the guard is released, in one release, when the guard goes or
// earlier by Release. It gives no mutual exclusion of its own; guards nest freely.
class CLockGuard : public CObject {
 public:
  explicit CLockGuard(CUsageCounter* pSync, BOOL bJetzt = TRUE) : m_pSync(pSync) {
    if (bJetzt) Lock();
  }
  ~CLockGuard() override {
    if (!m_bReleased) Release();
  }
  CLockGuard(const CLockGuard&) = delete;
  CLockGuard& operator=(const CLockGuard&) = delete;

  // One use more; the new count of uses taken through the guard.
  LONG Lock() {
    ++m_nLocks;
    m_bReleased = FALSE;
    if (m_pSync != nullptr) m_pSync->AddUse(0, 0);
    return m_nLocks;
  }
  // Releases the uses taken so far in one release; the guard's end then releases only those
  // taken after it.
  void Release() {
    if (m_pSync != nullptr) m_pSync->ReleaseUse(m_nLocks, 0);
    m_nLocks = 0;
    m_bReleased = TRUE;
  }

 private:
  LONG m_nLocks = 0;
  BOOL m_bReleased = FALSE;
  CUsageCounter* m_pSync;
};

// The application's usage counter: in use while a value list is being delivered, so that a
// delivery that a nested message loop starts meanwhile is deferred.
CUsageCounter& GetApplicationUsageCounter();
