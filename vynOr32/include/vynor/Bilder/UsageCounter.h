// CUsageCounter: counts the running uses of an object that must not go away while used and
// tells derived classes when it becomes used or unused. The arguments of the use operations
// are for derived classes; the counter itself ignores them.
#pragma once

#include "platform/framework.h"

class CUsageCounter : public CObject {
 public:
  CUsageCounter() = default;
  ~CUsageCounter() override = default;

  void Serialize(CArchive&) override {}

  // One use more; OnUsedChanged when the counter became used. The new count.
  virtual LONG AddUse(DWORD_PTR dwArg1, DWORD_PTR dwArg2);
  // n uses fewer, not below 0 (a negative n changes nothing); OnReleased when the counter is
  // no longer used. The new count.
  virtual LONG ReleaseUse(LONG n, DWORD_PTR dwArg);
  virtual LONG ReleaseOne(DWORD_PTR dwArg) { return ReleaseUse(1, dwArg); }
  virtual BOOL IsUsed() const { return m_nCount > 0; }
  virtual void OnUsedChanged(BOOL /*bWasUsed*/) {}
  virtual void OnReleased() {}

  LONG GetCount() const { return m_nCount; }

 private:
  LONG m_nCount = 0;
};

// The application's usage counter: in use while a value list is being delivered, so that a
// delivery that a nested message loop starts meanwhile is deferred.
CUsageCounter& GetApplicationUsageCounter();
