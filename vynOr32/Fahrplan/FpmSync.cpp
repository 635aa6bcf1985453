#include "vynor/Fahrplan/FpmSync.h"

CCriticalSection& FpmDataLock() {
  static CCriticalSection lock;
  return lock;
}

IMPLEMENT_SERIAL(CSyncStringList, CStringList, 0)

void CSyncStringList::Serialize(CArchive& ar) {
  CSingleLock lock(&m_lock, TRUE);
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(1);
  } else {
    WORD wVersion = 0;
    ar >> wVersion;
  }
  CStringList::Serialize(ar);
}

POSITION CSyncPtrList::LockedAddTail(void* p) {
  CSingleLock lock(&m_lock, TRUE);
  return AddTail(p);
}

IMPLEMENT_SERIAL(CUserEvTriggerList, CPtrList, 0)

CUserEvTriggerList::~CUserEvTriggerList() { DeleteAll(); }

void CUserEvTriggerList::Serialize(CArchive& ar) {
  CSingleLock lock(&GetLock(), TRUE);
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
  CSingleLock lock(&GetLock(), TRUE);
  while (!IsEmpty()) delete static_cast<CLTime*>(RemoveHead());
}

void CUserEvTriggerList::CopyFrom(CUserEvTriggerList& other) {
  if (&other == this) return;
  CSingleLock lock(&GetLock(), TRUE);
  CSingleLock otherLock(&other.GetLock(), TRUE);
  while (!IsEmpty()) delete static_cast<CLTime*>(RemoveHead());
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) AddTail(new CLTime(*static_cast<CLTime*>(other.GetNext(pos))));
}
