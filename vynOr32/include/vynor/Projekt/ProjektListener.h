// Listeners: objects that register with running projects (alarm and event lists, their windows,
// archive and other list windows), and the registry each running project keeps of them, by a
// 16-bit id that is never 0.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "qvtools/W.h"

class CProjektRT;
class CProjektListener;
class QV_CEintraege;

// An owning array of a variable's history values, oldest first.
using CHistoryValues = QV_CArray<W*, W*, W>;

class CProjektListenerRegistry {
 public:
  explicit CProjektListenerRegistry(CProjektRT* pProjekt) : m_pProjekt(pProjekt) {}
  // Deletes the listeners the registry owns; the others forget the project.
  ~CProjektListenerRegistry();
  CProjektListenerRegistry(const CProjektListenerRegistry&) = delete;
  CProjektListenerRegistry& operator=(const CProjektListenerRegistry&) = delete;

  // The next id after the last one given that no listener holds (never 0); 0 and nothing
  // registered when every id is taken.
  WORD Add(CProjektListener* pListener);
  BOOL Contains(const CProjektListener* pListener) const;
  // A listener is registered under the id.
  BOOL ContainsId(WORD wId) const;
  // The listener registered under the id; null when none is.
  CProjektListener* Find(WORD wId) const;
  void Remove(WORD wId);
  void RemoveListener(const CProjektListener* pListener);
  // Empties the registry: the listeners it owns are deleted, the others forget the project.
  void RemoveAll();
  int GetCount() const;

 private:
  CProjektListener* FindOwned() const;

  CProjektRT* m_pProjekt;
  mutable CCriticalSection m_lock;
  CMap<WORD, WORD, CProjektListener*, CProjektListener*> m_listeners;
  WORD m_wLastId = 0;
};

class CProjektListener {
 public:
  // With the low byte of dwOwner set, the registry deletes the listener when it goes.
  explicit CProjektListener(DWORD dwOwner = 0) : m_dwOwner(dwOwner), m_projekte(10) {}
  // Unregisters from every project it is registered with.
  virtual ~CProjektListener();
  CProjektListener(const CProjektListener&) = delete;
  CProjektListener& operator=(const CProjektListener&) = delete;

  // Registers with the project; the id, or 0 when the project has no id left.
  WORD AddProjekt(CProjektRT* pProjekt);
  // Unregisters the id, or with id 0 every registration with the project.
  void RemoveProjekt(CProjektRT* pProjekt, WORD wId);

  // Receives the history values of the variable that it asked the variable manager for; TRUE
  // when it took them. The base takes none.
  virtual BOOL OnHistoryValues(CHistoryValues& /*values*/, DWORD /*dwVariableId*/) { return FALSE; }
  // Receives a list of alarm or event entries that it asked a module for; FALSE when it keeps
  // the list, TRUE when the sender keeps it. The base keeps none.
  virtual BOOL OnListe(QV_CEintraege* /*pListe*/) { return TRUE; }

  BOOL IsOwnedByRegistry() const { return (m_dwOwner & 0xFF) != 0; }
  const CPtrList& GetProjekte() const { return m_projekte; }

 private:
  friend class CProjektListenerRegistry;
  // The project is going: drops it without calling it.
  void ForgetProjekt(CProjektRT* pProjekt);

  DWORD m_dwOwner;
  CPtrList m_projekte;
};
