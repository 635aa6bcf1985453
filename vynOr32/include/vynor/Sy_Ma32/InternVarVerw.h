// Internal variables: the state of each one (CInternVarOb) and INTERNVAR.BIN, the file that
// keeps their values across restarts. The file is the archive form of the manager's map: the
// count (2 bytes, from 65535 on 0xFFFF and 4 bytes), then per entry the variable id (4 bytes),
// the object's class reference and the object.
#pragma once

#include <deque>

#include "platform/framework.h"
#include "platform/framework_threads.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Sy_Ma32/SysMathDelivery.h"

class CInternVarOb : public CObject {
  DECLARE_SERIAL(CInternVarOb)

 public:
  static constexpr ULONGLONG kInitialStatus = 0x20000000;  // N_UPDATE: no value yet
  static constexpr WORD kVersion = 2;                      // version 2 adds the time stamp

  CInternVarOb() = default;
  explicit CInternVarOb(DWORD dwVarId) : m_dwVarId(dwVarId) {}

  // Version, id, value, status and, from version 2, the time stamp. Use count and telegram
  // number are not stored.
  void Serialize(CArchive& ar) override;
  // Copies every member.
  virtual void Assign(const CInternVarOb& other);
  // A copy that takes over the open advises: this object's use count becomes 0.
  virtual CInternVarOb* Clone();

  // Store and tell whether it changed.
  bool SetWert(const QV_CVariant& value);
  bool SetStatus(ULONGLONG ullStatus);
  // One advise more (on) or less (never below 0); whether any is open.
  bool Advise(bool bOn);
  // The next telegram number (wrapping at 65535 to 0).
  WORD NextTelegram();

  DWORD m_dwVarId = 0;
  QV_CVariant m_value;
  ULONGLONG m_ullStatus = kInitialStatus;
  DWORD m_dwUseCount = 0;
  WORD m_wTelegram = 0;
  DWORD m_dwSeconds = 0;       // UTC; 0: no time stamp of its own
  WORD m_wMilliseconds = 0;
};

// The id-to-object map as INTERNVAR.BIN holds it. The map does not own the objects.
using CInternVarMap = CMap<DWORD, DWORD, CInternVarOb*, CInternVarOb*>;

// Writes the map's form. Reading fills the map with new objects (the caller owns them) and,
// when the stream is damaged, deletes what it made and throws the archive's exception.
void SerializeInternVarMap(CArchive& ar, CInternVarMap& map);
// Deletes the map's objects and empties it.
void DeleteInternVarObjects(CInternVarMap& map);

class CDrvCmdPokeValue;
class CProjektRT;
class CReLoadSysMath;
class QV_CObList;
class CVariableRT;
class WS;

// The internal-variable manager of a running project: one state object per internal variable,
// kept in INTERNVAR.BIN of the project's run-time data folder. Built on construction from the
// file; saved on destruction.
class CInternVarVerw : public CObject {
 public:
  // The cause of a driver-image request that keeps only the local internal variables.
  static constexpr int kCauseLocalOnly = 6;

  // Values go on the road given, by default the project's connection list.
  explicit CInternVarVerw(CProjektRT* pProjekt, SysMathValueRoad pfnRoad = nullptr);
  CInternVarVerw(const CInternVarVerw&) = delete;
  CInternVarVerw& operator=(const CInternVarVerw&) = delete;
  ~CInternVarVerw() override;

  void Serialize(CArchive&) override {}

  // The state object of a variable id, or null.
  CInternVarOb* GetObjekt(DWORD dwVarId) const;

  // Drops the objects whose variable is gone or no longer internal; gives every internal
  // variable kept here its object and its initial value (mode 2 and up: the saved one) and
  // queues it for delivery. A pure client keeps no non-local variable. Always 1.
  int Initialisieren();
  // The first advise delivers the value at once.
  bool InternAdvise(CVariableRT* pVariable, bool bOn);
  // Stores each changed value of the write and queues it; the command's result is 0. On the
  // main thread, outside a reload, the values are delivered at once. Always 1.
  int Poke(CDrvCmdPokeValue& cmd);
  // Hands the queued values of advised variables to the variable connections; main thread.
  void LiefereWerte();
  // The object's value, time stamp (the object's own or now), telegram number and status.
  bool FillWS(DWORD dwVarId, WS& value);
  // A value and/or a status low word from the server; queued when advised. 0 without object
  // or variable.
  int SetzeWert(DWORD dwVarId, const QV_CVariant* pValue, const DWORD* pdwStatus);
  // A record (QV_CSystemVarWert) per object of a variable that is not local, for a client's
  // initial values.
  bool SammleWerte(QV_CObList& records) const;

  // A variable reload: the old manager hands a clone of each object whose variable is still
  // known (with its use count) to the container; the new one, after Initialisieren, forgets
  // the removed variables' clones and takes the others back, one advise less for a variable
  // that changed and is no longer advised, and no longer queued with its initial value.
  void BeforeSyMaReload(CReLoadSysMath& reload);
  void AfterSyMaReload(CReLoadSysMath& reload, const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pChanged,
                       const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pRemoved);

  // The folder (ending with a path separator; none: the project's data folder) + INTERNVAR.BIN.
  CString GetDateiPfad(LPCWSTR pszFolder) const;
  // Replaces the file in one step; 0 when it could not be written.
  int Speichern(LPCWSTR pszFolder);
  // 0 without a file; a damaged file is discarded whole (one error-log line).
  int Laden();
  // The map's form on an archive; with cause 6 only the local internal variables.
  void SchreibeAbbild(CArchive& ar, int nCause);
  void LeseAbbild(CArchive& ar, int nCause);

  static constexpr const char16_t* kFileName = u"INTERNVAR.BIN";

 private:
  bool IsLocalVariable(DWORD dwVarId) const;
  // Takes a loaded object: the existing one of its id takes over its members.
  void Take(DWORD dwVarId, CInternVarOb* pLoaded);

  CVariableRT* FindVariable(DWORD dwVarId) const;
  // Appends to the pending list under the lock.
  void Queue(CInternVarOb* pOb);
  // The initial value of the variable by its settings (none for a non-internal variable).
  QV_CVariant InitialValue(const CVariableRT& variable) const;
  bool IsActingServer() const;
  bool IsStandby() const;

  CProjektRT* m_pProjekt;
  SysMathValueRoad m_pfnRoad;
  CInternVarMap m_objects;
  // Guards the pending list and the objects' value and time stamp, which a write from another
  // thread changes while the main thread delivers.
  mutable CCriticalSection m_lock;
  std::deque<CInternVarOb*> m_pending;  // not owning; an object may be on it several times
};
