// The data-point locks of a running project: an operator locks the response variable of a
// command group under his user name, with his lock code and a comment; while a variable holds a
// lock, its commands other than lock commands are refused and status bit 0 of its value is set.
// Several users may lock one variable; each releases only his own lock. The engine keeps the
// map from variable name to that variable's locks in "LOCKS.BIN" of the run-time data folder;
// a client and a standby take the server's map over the network and send it their changes.
#pragma once

#include "platform/afx_templ.h"
#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Projekt/ProjektBase.h"

class CProjektRT;
class CVariableRT;

// Status bit 0 of a variable's value ("M1"): set while the variable holds a lock.
inline constexpr ULONGLONG LOCK_STATUS_BIT = 0x1;

// One lock: the user who set it and his comment.
class CLockObj : public CObject {
  DECLARE_SERIAL(CLockObj)

 public:
  CLockObj() = default;
  CLockObj(const CString& user, const CString& comment) : m_strUser(user), m_strComment(comment) {}

  // Tag (sub-version 1), user, a reserved text (written empty, read and ignored), comment.
  void Serialize(CArchive& ar) override;

  CString m_strUser;
  CString m_strComment;
};

// The locks of one variable in the order they were set; owns them.
class CLockList : public CTypedPtrList<CObList, CLockObj*> {
 public:
  CLockList() : CTypedPtrList<CObList, CLockObj*>(10) {}
  CLockList(const CLockList&) = delete;
  CLockList& operator=(const CLockList&) = delete;
  ~CLockList() override;

  // The count, then each lock's record; a count beyond the bytes left is refused.
  void Serialize(CArchive& ar) override;
  // The first lock of the user, or null.
  CLockObj* Find(const CString& user) const;
  // Removes and deletes the user's first lock; FALSE when he holds none.
  BOOL Remove(const CString& user);
};

// Variable name -> its locks; a name is present only while its list holds a lock. Owns the
// lists.
class CLockMap : public CTypedPtrMap<CMapStringToOb, CString, CLockList*> {
 public:
  CLockMap() : CTypedPtrMap<CMapStringToOb, CString, CLockList*>(10) {}
  CLockMap(const CLockMap&) = delete;
  CLockMap& operator=(const CLockMap&) = delete;
  ~CLockMap() override { DeleteAll(); }

  void DeleteAll();
};

class CLockEngine : public CObject {
  DECLARE_SERIAL(CLockEngine)

 public:
  CLockEngine() = default;
  explicit CLockEngine(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  CLockEngine(const CLockEngine&) = delete;
  CLockEngine& operator=(const CLockEngine&) = delete;
  // Ends a waiting RequestMap; deletes every lock.
  ~CLockEngine() override = default;

  // Every operation answers FALSE at once when the engine belongs to no running project.
  // The user check (identification and lock code) must pass; a user's second lock on the same
  // variable is refused with a message. The map is then saved and distributed.
  BOOL Lock(CProjektRT* pProjekt, CVariableRT& variable, const CString& user, const CString& lockCode,
            const CString& comment);
  // Releases the user's lock; the variable's last lock clears its status bit 0.
  BOOL Unlock(CProjektRT* pProjekt, CVariableRT& variable, const CString& user, const CString& lockCode);
  // The variable holds a lock (the map as it is, not refreshed).
  BOOL IsLocked(const CVariableRT& variable) const;

  // Brings the map up to date: a computer that keeps the locks itself reads "LOCKS.BIN", a
  // client or standby asks the server and waits (nested message loop) for the answer or the
  // network module time-out. The result is the valid flag.
  BOOL RequestMap();
  // After a change: the client side sends the map to the server; otherwise it is saved (never
  // when the last read failed) and a redundant server passes it to its standby.
  BOOL DistributeMap();
  // Reads "LOCKS.BIN" into a new map that replaces the engine's only when it read whole; a
  // missing file is written from the current map.
  BOOL LoadMap();
  // Writes "LOCKS.TMP", brings it to the disk and renames it over "LOCKS.BIN".
  BOOL SaveMap();
  // At the project's start: brings the map up to date and, where this computer keeps the locks
  // itself, checks them and sets the lock states.
  void Start();
  // After a project reload: as Start (nothing on a computer that takes its locks from a server).
  BOOL Reload();
  // Start-up and reload: drops the locks of variables that are gone, have no command group or no
  // lock command, and of users that are gone; then saves.
  BOOL CheckLocks();
  // Sets status bit 0 of every locked variable.
  BOOL SetLockStates();
  // Refreshes the map; TRUE when any lock bears the user's name.
  BOOL IsUserLocking(const CString& user);

  CLockList* GetLockList(const CString& variable) const;
  CLockList* GetLockList(const CVariableRT& variable) const;
  CLockObj* FindLock(const CVariableRT& variable, const CString& user) const;
  // Removes the user's first lock of the variable, and the variable's list and key with its
  // last lock; FALSE when there was none.
  BOOL RemoveLock(const CVariableRT& variable, const CString& user);
  void RemoveAll() { m_map.DeleteAll(); }
  const CLockMap& GetMap() const { return m_map; }

  // Tag (sub-version 1), the count of variables, each with its name and its locks; variables in
  // the map's order.
  void Serialize(CArchive& ar) override;

  BOOL IsValid() const { return m_bValid; }
  DWORD GetRequestCounter() const { return m_dwRequestCounter; }
  CProjekt* GetProjekt() const { return m_pProjekt.GetProjekt(); }

  // The server's answer to the request with that counter: the map becomes the received one and
  // the engine valid. An answer to another request changes nothing.
  void TakeAnswer(CLockEngine& received, DWORD dwCounter);
  // A map written by a client (or by the server, for its standby): it replaces this one and is
  // saved.
  BOOL TakeWritten(CLockEngine& received);

 private:
  CProjektRT* RunningProject() const;
  CString FilePath(LPCWSTR pszName) const;
  BOOL CopyFrom(CLockEngine& source);
  BOOL WaitForAnswer(CProjektRT& projekt);
  void SendWrite(CProjektRT& projekt, BOOL bToPartner);
  // Keeps a lock only while its variable, its user and its command group's lock command exist.
  BOOL IsLockKept(CProjektRT& projekt, CVariableRT* pVariable, const CString& user) const;

  CDeleteWatch m_deleteWatch;
  CProjektPtr m_pProjekt;
  BOOL m_bValid = FALSE;
  CLockMap m_map;
  DWORD m_dwRequestCounter = 0;
};
