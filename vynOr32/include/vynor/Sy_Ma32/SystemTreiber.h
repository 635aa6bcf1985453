// CSystemTreiber: the system driver of a running project. It keeps one system-variable object
// (CSysVar) per variable of the project's system drivers, updates the polled ones on a grid of
// UPDATE_SEK seconds from local midnight, takes writes and sets by type number, answers reads,
// and delivers every changed value to the project's variable connections in the main thread,
// in the form in which a driver plug-in delivers its values. It owns the user-value store.
#pragma once

#include <map>
#include <memory>

#include "platform/framework.h"
#include "platform/framework_threads.h"
#include "qvtools/SL.h"
#include "vynor/Sy_Ma32/SysMathDelivery.h"
#include "vynor/Sy_Ma32/SysVar.h"
#include "vynor/Sy_Ma32/UserValues.h"

class CDrvCmdPokeValue;
class CReLoadSysMath;
class CProjektRT;
class QV_CObList;
class QV_CSystemVarWert;
class CVariableRT;

class CSystemTreiber : public CObject {
 public:
  static constexpr DWORD kDefaultInterval = 5;
  static constexpr DWORD kMaxInterval = 3600;

  // Reads the update interval, sets the first due time and loads the user values.
  explicit CSystemTreiber(CProjektRT* pProjekt, SysMathValueRoad pfnRoad = nullptr);
  CSystemTreiber(const CSystemTreiber&) = delete;
  CSystemTreiber& operator=(const CSystemTreiber&) = delete;
  // Deletes the objects and saves the user values.
  ~CSystemTreiber() override;

  void Serialize(CArchive&) override {}

  // One object per variable of the project's system drivers.
  bool Initialisieren();
  // The event-driven objects first, then the polled ones.
  CSysVar* FindByVarId(DWORD dwVarId) const;
  CSysVar* FindByTypeNr(WORD wTypNr) const;
  bool SystemAdvise(CVariableRT* pVariable, bool bOn);
  // One pass of the update thread: on the first pass and whenever the grid's due time has come,
  // the statistics roll over and the advised polled objects update.
  bool Zyklus(bool bFirst);
  // A changed value of an advised object joins the send queue.
  bool QueueValue(CSysVar& sysVar);
  // Hands the queued values to the variable connections; main thread.
  void LiefereWerte();
  // Sets the first object of the type; no value: it computes its own. Via network, a client's or
  // standby's non-local value goes to its server instead and is not stored here.
  bool SystemWertSetzen(WORD wTypNr, const QV_CVariant* pValue, bool bViaNetwork);
  // Stores each value of the write in its object; the command's result is 0.
  bool PokeForSy(CDrvCmdPokeValue& cmd);
  // The object's value; false without object. On the server a standby-value variable is read
  // from the standby through a connection of its own, waiting up to 30 s while messages are
  // pumped; false when no value came.
  bool LeseWert(DWORD dwVarId, W& value);

  // The update interval in seconds and the next due time of the grid (seconds since 1970).
  DWORD GetUpdateInterval() const { return m_dwInterval; }
  DWORD GetNextDue() const { return m_dwNextDue; }
  // The last point of the grid local midnight + k * interval that is not later than now.
  static DWORD FirstDue(DWORD dwNow, DWORD dwInterval);

  // A variable reload: the old driver hands a clone of each object whose variable is still
  // known (with its open advises) and its user values to the container; the new one drops what
  // belongs to the removed variables and takes the rest back into the objects it has.
  bool BeforeSyMaReload(CReLoadSysMath& reload);
  void AfterSyMaReload(CReLoadSysMath& reload, const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pRemoved);

  // The network: the standby takes its mirrored system variables' values from a connection of
  // its own; the records of the non-local objects for a client's initial values; a received
  // record; bit 29 (not updated) set or cleared on every non-local object.
  void StartSBUpdate();
  void StopSBUpdate();
  static void OnSBUpdate(DWORD_PTR dwOwner, CVariableRT* pVariable);
  bool SammleWerte(QV_CObList& records);
  bool SetzeSystemVarWert(const QV_CSystemVarWert& record);
  void SetzeAktualisiert(bool bUpdated);
  void MarkiereNichtAktuell() { SetzeAktualisiert(false); }

  CUserValueStore& GetUserValues() { return m_userValues; }
  CProjektRT* GetProjekt() const { return m_pProjekt; }

 private:
  using SysVarMap = std::map<DWORD, std::unique_ptr<CSysVar>>;

  static CSysVar* Find(const SysVarMap& map, DWORD dwVarId);
  // fn(object) for the event-driven objects, then the polled ones.
  template <class FN>
  void ForEachObject(FN fn) {
    for (SysVarMap* pMap : {&m_eventDriven, &m_polled})
      for (auto& [dwId, pSysVar] : *pMap) fn(*pSysVar);
  }
  CString GetDataFolder() const;
  void RollStatistics();
  bool ReadFromStandby(CSysVar& sysVar, W& value);

  CProjektRT* m_pProjekt;
  SysMathValueRoad m_pfnRoad;
  SysVarMap m_polled;
  SysVarMap m_eventDriven;
  SL m_queue;
  CCriticalSection m_queueLock;
  DWORD m_dwInterval = kDefaultInterval;
  DWORD m_dwNextDue = 0;
  CUserValueStore m_userValues;
};
