#include "vynor/Fahrplan/FpmSync.h"

#include <cassert>
#include <functional>

#include "vynor/Fahrplan/FPObjekt.h"

CCriticalSection& FpmDataLock() {
  static CCriticalSection lock;
  return lock;
}

namespace {
// What the calling thread holds: scopes of FpmDataLock and container locks.
thread_local int tDataLockDepth = 0;
thread_local int tContainerLockDepth = 0;
}  // namespace

CFpmDataLockScope::CFpmDataLockScope() : m_lock(&FpmDataLock()) {
  assert((tDataLockDepth > 0 || tContainerLockDepth == 0) && "FpmDataLock taken inside a container lock");
  m_lock.Lock();
  ++tDataLockDepth;
}

CFpmDataLockScope::~CFpmDataLockScope() { --tDataLockDepth; }

CFpmContainerLock::CFpmContainerLock(CCriticalSection* pLock) : m_lock(pLock, TRUE) { ++tContainerLockDepth; }

CFpmContainerLock::~CFpmContainerLock() { --tContainerLockDepth; }

CFpmContainerPairLock::CFpmContainerPairLock(CCriticalSection* pOne, CCriticalSection* pOther)
    : m_first(std::less<CCriticalSection*>()(pOne, pOther) ? pOne : pOther),
      m_second(std::less<CCriticalSection*>()(pOne, pOther) ? pOther : pOne) {}

IMPLEMENT_SERIAL(CSyncStringList, CStringList, 0)

void CSyncStringList::Serialize(CArchive& ar) {
  CFpmContainerLock lock(&m_lock);
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(1);
  } else {
    WORD wVersion = 0;
    ar >> wVersion;
  }
  CStringList::Serialize(ar);
}

POSITION CSyncPtrList::LockedAddTail(void* p) {
  CFpmContainerLock lock(&m_lock);
  return AddTail(p);
}

IMPLEMENT_SERIAL(CUserEvTriggerList, CPtrList, 0)

CUserEvTriggerList::~CUserEvTriggerList() { DeleteAll(); }

void CUserEvTriggerList::Serialize(CArchive& ar) {
  CFpmContainerLock lock(&GetLock());
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(1) << static_cast<DWORD>(GetCount());
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) ar << *static_cast<CLTime*>(GetNext(pos));
    return;
  }
  WORD wVersion = 0;
  DWORD dwCount = 0;
  ar >> wVersion >> dwCount;
  for (DWORD i = 0; i < dwCount; ++i) {
    CLTime time;
    ar >> time;
    AddTime(time);
  }
}

void CUserEvTriggerList::DeleteAll() {
  CFpmContainerLock lock(&GetLock());
  while (!IsEmpty()) delete static_cast<CLTime*>(RemoveHead());
}

void CUserEvTriggerList::CopyFrom(CUserEvTriggerList& other) {
  if (&other == this) return;
  CFpmContainerPairLock locks(&GetLock(), &other.GetLock());
  while (!IsEmpty()) delete static_cast<CLTime*>(RemoveHead());
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) AddTail(new CLTime(*static_cast<CLTime*>(other.GetNext(pos))));
}

IMPLEMENT_SERIAL(CSyncMapDay2Model, CObject, 0)

void CSyncMapDay2Model::Serialize(CArchive& ar) {
  CFpmContainerLock lock(&GetLock());
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(1) << static_cast<DWORD>(GetCount());
    for (POSITION pos = GetStartPosition(); pos != nullptr;) {
      DWORD key = 0;
      CString* pName = nullptr;
      GetNextAssoc(pos, key, pName);
      ar << key << *pName;
    }
    return;
  }
  DeleteAll();
  WORD wVersion = 0;
  DWORD dwCount = 0;
  ar >> wVersion >> dwCount;
  for (DWORD i = 0; i < dwCount; ++i) {
    DWORD key = 0;
    CString name;
    ar >> key >> name;
    CString* pOld = nullptr;
    if (Lookup(key, pOld)) delete pOld;
    SetAt(key, new CString(name));
  }
}

void CSyncMapDay2Model::CopyFrom(CSyncMapDay2Model& other) {
  if (&other == this) return;
  CFpmContainerPairLock locks(&GetLock(), &other.GetLock());
  DeleteAll();
  for (POSITION pos = other.GetStartPosition(); pos != nullptr;) {
    DWORD key = 0;
    CString* pName = nullptr;
    other.GetNextAssoc(pos, key, pName);
    SetAt(key, new CString(*pName));
  }
}

IMPLEMENT_SERIAL(CSyncMapDWORD2CLTime, CObject, 0)

void CSyncMapDWORD2CLTime::Serialize(CArchive& ar) {
  CFpmContainerLock lock(&GetLock());
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(1) << static_cast<DWORD>(GetCount());
    for (POSITION pos = GetStartPosition(); pos != nullptr;) {
      DWORD key = 0;
      CLTime* pTime = nullptr;
      GetNextAssoc(pos, key, pTime);
      ar << key << *pTime;
    }
    return;
  }
  WORD wVersion = 0;
  DWORD dwCount = 0;
  ar >> wVersion >> dwCount;
  for (DWORD i = 0; i < dwCount; ++i) {
    DWORD key = 0;
    CLTime time;
    ar >> key >> time;
    Put(key, time);
  }
}

void CSyncMapDWORD2CLTime::Put(DWORD key, const CLTime& time) {
  CFpmContainerLock lock(&GetLock());
  CLTime* pOld = nullptr;
  if (Lookup(key, pOld)) delete pOld;
  SetAt(key, new CLTime(time));
}

DWORD CSyncMapDWORD2CLTime::DayKey(const CLTime& date) {
  CLTime midnight(date);
  midnight.SetToMidnight(-1);
  return static_cast<DWORD>(midnight.GetTime());
}

BOOL CSyncMapDWORD2CLTime::HasDay(const CLTime& date) {
  CLTime* pTime = nullptr;
  return Lookup(DayKey(date), pTime);
}

BOOL CSyncMapDWORD2CLTime::AddDay(const CLTime& date) {
  CFpmContainerLock lock(&GetLock());
  if (HasDay(date)) return FALSE;
  CLTime midnight(date);
  midnight.SetToMidnight(-1);
  SetAt(DayKey(date), new CLTime(midnight));
  return TRUE;
}

BOOL CSyncMapDWORD2CLTime::RemoveDay(const CLTime& date) {
  CFpmContainerLock lock(&GetLock());
  CLTime* pTime = nullptr;
  if (!Lookup(DayKey(date), pTime)) return FALSE;
  RemoveKey(DayKey(date));
  delete pTime;
  return TRUE;
}

void CSyncMapDWORD2CLTime::CopyFrom(CSyncMapDWORD2CLTime& other) {
  if (&other == this) return;
  CFpmContainerPairLock locks(&GetLock(), &other.GetLock());
  for (POSITION pos = other.GetStartPosition(); pos != nullptr;) {
    DWORD key = 0;
    CLTime* pTime = nullptr;
    other.GetNextAssoc(pos, key, pTime);
    Put(key, *pTime);
  }
}

IMPLEMENT_SERIAL(CSyncMapDWORD2FPObjekt, CObject, 0)

void CSyncMapDWORD2FPObjekt::Serialize(CArchive& ar) {
  // An entry holds at least its key and the tag of a null object.
  SerializeObjects(ar, 1, sizeof(DWORD) + sizeof(WORD));
}
