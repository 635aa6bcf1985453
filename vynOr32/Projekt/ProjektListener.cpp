#include "vynor/Projekt/ProjektListener.h"

#include "vynor/Projekt/ProjektRT.h"

CProjektListenerRegistry::~CProjektListenerRegistry() { RemoveAll(); }

void CProjektListenerRegistry::RemoveAll() {
  CSingleLock guard(&m_lock, TRUE);
  while (CProjektListener* pOwned = FindOwned()) {
    RemoveListener(pOwned);
    pOwned->ForgetProjekt(m_pProjekt);
    delete pOwned;
  }
  for (POSITION pos = m_listeners.GetStartPosition(); pos;) {
    WORD wId;
    CProjektListener* pListener;
    m_listeners.GetNextAssoc(pos, wId, pListener);
    pListener->ForgetProjekt(m_pProjekt);
  }
  m_listeners.RemoveAll();
}

CProjektListener* CProjektListenerRegistry::FindOwned() const {
  for (POSITION pos = m_listeners.GetStartPosition(); pos;) {
    WORD wId;
    CProjektListener* pListener;
    m_listeners.GetNextAssoc(pos, wId, pListener);
    if (pListener->IsOwnedByRegistry()) return pListener;
  }
  return nullptr;
}

WORD CProjektListenerRegistry::Add(CProjektListener* pListener) {
  CSingleLock guard(&m_lock, TRUE);
  CProjektListener* pHolder;
  for (DWORD dwTry = 0; dwTry < 0xFFFF; ++dwTry) {
    if (++m_wLastId == 0) ++m_wLastId;
    if (!m_listeners.Lookup(m_wLastId, pHolder)) {
      m_listeners.SetAt(m_wLastId, pListener);
      return m_wLastId;
    }
  }
  return 0;
}

BOOL CProjektListenerRegistry::ContainsId(WORD wId) const {
  CSingleLock guard(&m_lock, TRUE);
  CProjektListener* pEntry = nullptr;
  return m_listeners.Lookup(wId, pEntry);
}

CProjektListener* CProjektListenerRegistry::Find(WORD wId) const {
  CSingleLock guard(&m_lock, TRUE);
  CProjektListener* pEntry = nullptr;
  return m_listeners.Lookup(wId, pEntry) ? pEntry : nullptr;
}

BOOL CProjektListenerRegistry::Contains(const CProjektListener* pListener) const {
  if (!pListener) return FALSE;
  CSingleLock guard(&m_lock, TRUE);
  for (POSITION pos = m_listeners.GetStartPosition(); pos;) {
    WORD wId;
    CProjektListener* pEntry;
    m_listeners.GetNextAssoc(pos, wId, pEntry);
    if (pEntry == pListener) return TRUE;
  }
  return FALSE;
}

void CProjektListenerRegistry::Remove(WORD wId) {
  CSingleLock guard(&m_lock, TRUE);
  m_listeners.RemoveKey(wId);
}

void CProjektListenerRegistry::RemoveListener(const CProjektListener* pListener) {
  CSingleLock guard(&m_lock, TRUE);
  CArray<WORD, WORD> ids;
  for (POSITION pos = m_listeners.GetStartPosition(); pos;) {
    WORD wId;
    CProjektListener* pEntry;
    m_listeners.GetNextAssoc(pos, wId, pEntry);
    if (pEntry == pListener) ids.Add(wId);
  }
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) m_listeners.RemoveKey(ids[i]);
}

int CProjektListenerRegistry::GetCount() const {
  CSingleLock guard(&m_lock, TRUE);
  return static_cast<int>(m_listeners.GetCount());
}

CProjektListener::~CProjektListener() {
  while (!m_projekte.IsEmpty()) RemoveProjekt(static_cast<CProjektRT*>(m_projekte.GetHead()), 0);
}

WORD CProjektListener::AddProjekt(CProjektRT* pProjekt) {
  const WORD wId = pProjekt->GetListenerRegistry().Add(this);
  if (wId != 0) m_projekte.AddTail(pProjekt);
  return wId;
}

void CProjektListener::RemoveProjekt(CProjektRT* pProjekt, WORD wId) {
  if (wId != 0)
    pProjekt->GetListenerRegistry().Remove(wId);
  else
    pProjekt->GetListenerRegistry().RemoveListener(this);
  if (POSITION pos = m_projekte.Find(pProjekt)) m_projekte.RemoveAt(pos);
}

void CProjektListener::ForgetProjekt(CProjektRT* pProjekt) {
  while (POSITION pos = m_projekte.Find(pProjekt)) m_projekte.RemoveAt(pos);
}
