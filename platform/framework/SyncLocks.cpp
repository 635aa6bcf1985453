// The framework's synchronisation objects and the single and multiple locks.
#include <algorithm>

#include "platform/framework_threads.h"

// Wraps kernel wait objects and the critical section behind one Lock/Unlock interface, with two
// scoped helpers that remember what they hold. The kernel-backed classes create their handle in
// the constructor, share the wait in CSyncObject::Lock and differ in how Unlock releases. The
// critical section overrides both, as it is entered and left directly. CSingleLock and CMultiLock
// keep pointers to the caller's objects, which must outlive them because their destructors unlock
// what is still marked as held.
IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

namespace {
// The handle of a newly made kernel object; throws when there is none.
HANDLE Made(HANDLE handle) {
  if (!handle) AfxThrowResourceException();
  return handle;
}
}  // namespace

CSyncObject::CSyncObject(LPCTSTR) {}

CSyncObject::~CSyncObject() {
  if (m_hObject) CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
  // An abandoned mutex counts as locked: the wait did hand over ownership, though the previous
  // owner ended without releasing it. A timeout and a failed wait both give FALSE.
  const DWORD result = WaitForSingleObject(m_hObject, dwTimeout);
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) { InitializeCriticalSection(&m_sect); }
CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
  EnterCriticalSection(&m_sect);
  return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
  // The untimed wait of nearly every lock goes straight to the section.
  if (dwTimeout == INFINITE) return Lock();
  return vyn::EnterCriticalSectionFor(&m_sect, dwTimeout);
}

BOOL CCriticalSection::Unlock() {
  LeaveCriticalSection(&m_sect);
  return TRUE;
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName) {
  m_hObject = Made(::CreateEvent(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName));
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
// An event has no owner, so there is nothing to give back. The TRUE lets a lock helper clear its
// flag.
BOOL CEvent::Unlock() { return TRUE; }

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName) {
  m_hObject = Made(::CreateMutex(lpsaAttribute, bInitiallyOwn, lpszName));
}

BOOL CMutex::Unlock() { return ::ReleaseMutex(m_hObject); }

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName) {
  m_hObject = Made(::CreateSemaphore(lpsaAttributes, lInitialCount, lMaxCount, pstrName));
}

BOOL CSemaphore::Unlock() { return Unlock(1, nullptr); }
BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount) { return ::ReleaseSemaphore(m_hObject, lCount, lprevCount); }

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject), m_hObject(*pObject) {
  if (bInitialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
  m_bAcquired = m_pObject->Lock(dwTimeOut);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  // A failed release keeps the flag set, so the destructor tries again. Unlocking when nothing is
  // held succeeds.
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
  return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount) {
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
  return !m_bAcquired;
}

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_ppObjectArray(ppObjects), m_bLockedArray(dwCount, FALSE), m_dwCount(dwCount) {
  // The handles keep the order of the objects, so an index from the wait names the same entry in
  // all the arrays.
  for (DWORD i = 0; i < dwCount; ++i) m_pHandleArray.push_back(*ppObjects[i]);
  if (bInitialLock) Lock();
}

CMultiLock::~CMultiLock() { Unlock(); }

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask) {
  if (dwWakeMask != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  const DWORD result = WaitForMultipleObjects(m_dwCount, m_pHandleArray.data(), bWaitForAll, dwTimeOut);
  // Results 0 and up mean signalled, 0x80 and up abandoned. With three objects, 1 and 0x81 both
  // mark entry 1. A timeout (0x102) or a failure lies in neither range and marks nothing.
  for (DWORD base : {WAIT_OBJECT_0, WAIT_ABANDONED_0}) {
    if (result < base || result >= base + m_dwCount) continue;
    if (bWaitForAll)
      std::fill(m_bLockedArray.begin(), m_bLockedArray.end(), TRUE);
    else
      m_bLockedArray[result - base] = TRUE;
  }
  return result;
}

BOOL CMultiLock::Unlock() {
  for (DWORD i = 0; i < m_dwCount; ++i)
    if (m_bLockedArray[i]) m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
  return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount) {
  BOOL any = FALSE;
  for (DWORD i = 0; i < m_dwCount; ++i) {
    // The base class's counted Unlock reports success without releasing anything, so without the
    // kind check a held mutex would lose its mark while still owned.
    if (!m_bLockedArray[i] || !m_ppObjectArray[i]->IsKindOf(RUNTIME_CLASS(CSemaphore))) continue;
    any = TRUE;
    m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
  }
  return any;
}
