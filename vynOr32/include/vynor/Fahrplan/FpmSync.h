// The scheduler's locks and self-locking containers. FpmDataLock guards the scheduler's object
// tree as a whole; below it each shared container takes its own critical section for every
// single operation, so that it stays intact when it is touched without the tree lock.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ContainerStore.h"
#include "qvtools/QV_LTime.h"

class CFPObjekt;

// The process-wide, re-entrant lock of the scheduler's object tree.
CCriticalSection& FpmDataLock();

// Holds FpmDataLock for a scope. A thread that holds a container's lock must not take it
// afterwards (the other order deadlocks against the cycle thread); debug builds stop there.
class CFpmDataLockScope {
 public:
  CFpmDataLockScope();
  ~CFpmDataLockScope();
  CFpmDataLockScope(const CFpmDataLockScope&) = delete;
  CFpmDataLockScope& operator=(const CFpmDataLockScope&) = delete;

 private:
  CSingleLock m_lock;
};

// Holds a container's own lock for one operation and counts it for the lock-order check.
class CFpmContainerLock {
 public:
  explicit CFpmContainerLock(CCriticalSection* pLock);
  ~CFpmContainerLock();
  CFpmContainerLock(const CFpmContainerLock&) = delete;
  CFpmContainerLock& operator=(const CFpmContainerLock&) = delete;

 private:
  CSingleLock m_lock;
};

// Holds two containers' locks for a copy from one into the other, taken in the order of their
// addresses, so that a copy one way and one the other way round never wait on each other.
class CFpmContainerPairLock {
 public:
  CFpmContainerPairLock(CCriticalSection* pOne, CCriticalSection* pOther);
  CFpmContainerPairLock(const CFpmContainerPairLock&) = delete;
  CFpmContainerPairLock& operator=(const CFpmContainerPairLock&) = delete;

 private:
  CFpmContainerLock m_first;
  CFpmContainerLock m_second;
};

// A string list with a critical section of its own: a schedule's name list, a user event's
// linked schedules. Record: WORD version 1, then the string list's own record.
class CSyncStringList : public CStringList {
  DECLARE_SERIAL(CSyncStringList)

 public:
  explicit CSyncStringList(INT_PTR nBlockSize = 10) : CStringList(nBlockSize) {}

  void Serialize(CArchive& ar) override;
  CCriticalSection& GetLock() { return m_lock; }

 private:
  CCriticalSection m_lock;
};

// A pointer list with a critical section of its own; it does not own its elements.
class CSyncPtrList : public CPtrList {
 public:
  explicit CSyncPtrList(INT_PTR nBlockSize = 10) : CPtrList(nBlockSize) {}

  POSITION LockedAddTail(void* p);
  CCriticalSection& GetLock() { return m_lock; }

 private:
  CCriticalSection m_lock;
};

// A list of time stamps allocated on the heap: a user event's trigger times, or a caller's list
// of dates. Record: WORD version 1, the 32-bit count, then each time in its short archive form.
class CUserEvTriggerList : public CSyncPtrList {
  DECLARE_SERIAL(CUserEvTriggerList)

 public:
  CUserEvTriggerList() : CSyncPtrList(10) {}
  ~CUserEvTriggerList() override;
  CUserEvTriggerList(const CUserEvTriggerList&) = delete;
  CUserEvTriggerList& operator=(const CUserEvTriggerList&) = delete;

  void Serialize(CArchive& ar) override;
  // Deletes every time and empties the list.
  void DeleteAll();
  // Replaces the own times by copies of the other's (own lock first, then the other's).
  void CopyFrom(CUserEvTriggerList& other);
  void AddTime(const CLTime& time) { LockedAddTail(new CLTime(time)); }
  CLTime* GetTimeAt(POSITION pos) const { return static_cast<CLTime*>(GetAt(pos)); }
};

// A map with 32-bit keys and value pointers whose single operations take the map's own
// critical section. It does not own its values.
template <class VALUE>
class CSyncMapDWORD : public CMap<DWORD, DWORD, VALUE*, VALUE*> {
  using Base = CMap<DWORD, DWORD, VALUE*, VALUE*>;

 public:
  explicit CSyncMapDWORD(INT_PTR nBlockSize = 10) : Base(nBlockSize) {}

  BOOL Lookup(DWORD key, VALUE*& rValue) {
    CFpmContainerLock lock(&m_lock);
    return Base::Lookup(key, rValue);
  }
  void SetAt(DWORD key, VALUE* pValue) {
    CFpmContainerLock lock(&m_lock);
    Base::SetAt(key, pValue);
  }
  BOOL RemoveKey(DWORD key) {
    CFpmContainerLock lock(&m_lock);
    return Base::RemoveKey(key);
  }
  void GetNextAssoc(POSITION& rPosition, DWORD& rKey, VALUE*& rValue) {
    CFpmContainerLock lock(&m_lock);
    Base::GetNextAssoc(rPosition, rKey, rValue);
  }
  // Deletes every value and empties the map.
  void DeleteAll() {
    CFpmContainerLock lock(&m_lock);
    for (POSITION pos = Base::GetStartPosition(); pos != nullptr;) {
      DWORD key = 0;
      VALUE* pValue = nullptr;
      Base::GetNextAssoc(pos, key, pValue);
      delete pValue;
    }
    Base::RemoveAll();
  }
  CCriticalSection& GetLock() { return m_lock; }

 protected:
  // The record of a map of objects: WORD version, the 32-bit count, then per entry the 32-bit
  // key and the object. Reading takes only objects of VALUE's class (or a derived one), skips
  // a null entry, and replaces (and deletes) what a key held; a count the archive cannot hold
  // at nSmallestEntry bytes an entry is refused before anything is read.
  void SerializeObjects(CArchive& ar, WORD wVersion, ULONGLONG nSmallestEntry) {
    CFpmContainerLock lock(&m_lock);
    if (ar.IsStoring()) {
      ar << wVersion << static_cast<DWORD>(Base::GetCount());
      for (POSITION pos = Base::GetStartPosition(); pos != nullptr;) {
        DWORD dwKey = 0;
        VALUE* pValue = nullptr;
        Base::GetNextAssoc(pos, dwKey, pValue);
        ar << dwKey << static_cast<const CObject*>(pValue);
      }
      return;
    }
    WORD wStored = 0;
    DWORD dwCount = 0;
    ar >> wStored >> dwCount;
    ar.RequireBytes(dwCount * nSmallestEntry);
    for (DWORD i = 0; i < dwCount; ++i) {
      DWORD dwKey = 0;
      ar >> dwKey;
      std::unique_ptr<VALUE> pValue = vyn::ReadOwned<VALUE>(ar);
      if (pValue == nullptr) continue;
      VALUE* pHeld = nullptr;
      if (Base::Lookup(dwKey, pHeld)) delete pHeld;
      Base::SetAt(dwKey, pValue.release());
    }
  }

 private:
  CCriticalSection m_lock;
};

// An equipment group's time-model name per date (the key: the low 32 bits of the date's
// midnight). It owns its strings. Record: WORD version 1, the 32-bit count, then per entry the
// 32-bit key and the name.
class CSyncMapDay2Model : public CSyncMapDWORD<CString> {
  DECLARE_SERIAL(CSyncMapDay2Model)

 public:
  CSyncMapDay2Model() : CSyncMapDWORD<CString>(10) {}
  ~CSyncMapDay2Model() override { DeleteAll(); }
  CSyncMapDay2Model(const CSyncMapDay2Model&) = delete;
  CSyncMapDay2Model& operator=(const CSyncMapDay2Model&) = delete;

  void Serialize(CArchive& ar) override;
  // Replaces the own entries by copies of the other's strings under the same keys.
  void CopyFrom(CSyncMapDay2Model& other);
};

// Dates of a schedule (its execution and skipped days) by their day key. It owns its times.
// Record: WORD version 1, the 32-bit count, then per entry the 32-bit key and the time in its
// short archive form; reading adds to what the map holds.
class CSyncMapDWORD2CLTime : public CSyncMapDWORD<CLTime> {
  DECLARE_SERIAL(CSyncMapDWORD2CLTime)

 public:
  CSyncMapDWORD2CLTime() : CSyncMapDWORD<CLTime>(10) {}
  ~CSyncMapDWORD2CLTime() override { DeleteAll(); }
  CSyncMapDWORD2CLTime(const CSyncMapDWORD2CLTime&) = delete;
  CSyncMapDWORD2CLTime& operator=(const CSyncMapDWORD2CLTime&) = delete;

  void Serialize(CArchive& ar) override;
  // Enters a copy of the time, replacing one held under the key.
  void Put(DWORD key, const CLTime& time);
  // A date's key: the low 32 bits of the second count of its midnight.
  static DWORD DayKey(const CLTime& date);
  BOOL HasDay(const CLTime& date);
  // Enters the date's midnight; FALSE when the date is there.
  BOOL AddDay(const CLTime& date);
  // Removes and deletes the date; FALSE when it is not there.
  BOOL RemoveDay(const CLTime& date);
  // Adds copies of the other's entries.
  void CopyFrom(CSyncMapDWORD2CLTime& other);
};

// A schedule value list's values by their key. It does not own them: the value list deletes
// them. Record: WORD version 1, the 32-bit count, then per entry the 32-bit key and the value
// as an object; reading adds to what the map holds, and a value read under a key held already
// replaces (and deletes) the held one.
class CSyncMapDWORD2FPObjekt : public CSyncMapDWORD<CFPObjekt> {
  DECLARE_SERIAL(CSyncMapDWORD2FPObjekt)

 public:
  CSyncMapDWORD2FPObjekt() : CSyncMapDWORD<CFPObjekt>(10) {}
  CSyncMapDWORD2FPObjekt(const CSyncMapDWORD2FPObjekt&) = delete;
  CSyncMapDWORD2FPObjekt& operator=(const CSyncMapDWORD2FPObjekt&) = delete;

  void Serialize(CArchive& ar) override;
};
