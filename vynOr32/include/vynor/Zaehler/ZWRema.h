// Counter groups: sets of meter variables that are queried at a fixed cycle. A variable joins the
// group whose number its CounterGroup names. The project's variable manager owns one container
// CZWRemaMap, loaded from "zaehlvw.cmp" in "\vynor\system"; a polling thread opens each group's
// reading window at its cycle and the connection checks the readings that arrive.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Variablen/ProjektVariable.h"

class CVariableRT;
class CZaehlDatei;
class W;

// The configuration of one counter group.
class CZwRemaData : public CObject {
  DECLARE_SERIAL(CZwRemaData)

 public:
  explicit CZwRemaData(CProjekt* pProjekt = nullptr);
  CZwRemaData(const CZwRemaData& other);
  CZwRemaData& operator=(const CZwRemaData& other);

  // Every field but the project link.
  virtual void Assign(const CZwRemaData& other);
  // Equal in everything but the name and the number.
  BOOL IsEqual(const CZwRemaData& other) const;
  void SetProjekt(CProjekt* pProjekt);
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  // Version tag (sub-version 1); the fields from 6000.1 on.
  void Serialize(CArchive& ar) override;

  CString m_strName;
  DWORD m_dwNumber = 0;
  DWORD m_dwCycleTime = 3600;  // seconds between two queries
  BOOL m_bInputAbs = FALSE;    // readings are absolute counts, else increments
  BOOL m_bOutputAbs = TRUE;
  BOOL m_bOutputRel = FALSE;
  DWORD m_dwMaxCount = 65535;  // largest count of an absolute meter
  CProjektVariable m_QueryPV;
  DWORD m_dwTimeout = 255;  // length of the reading window, seconds
  LONG m_nNAHandling = 0;   // members without a reading
  LONG m_nOVHandling = 0;   // implausible readings
  CProjektVariable m_TariffPV;
  CProjektVariable m_TriggerPV;
  BOOL m_bReserved = FALSE;
  DWORD m_dwOffset = 20;  // shift of the query times against the multiples of the cycle

 private:
  CProjektPtr m_projekt;
};

// One counter group at run time: its configuration, its members (variable id → a reading is
// awaited) and its schedule.
class CZWRema : public CObject {
  DECLARE_SERIAL(CZWRema)

 public:
  explicit CZWRema(CProjekt* pProjekt = nullptr) : m_data(pProjekt) {}
  CZWRema(const CZWRema&) = delete;
  CZWRema& operator=(const CZWRema&) = delete;

  // A new group with the configuration and the next query time; no query in progress.
  CZWRema* Clone() const;
  // Version tag (sub-version 3); the configuration record from 6000.3 on, else the older form
  // of 4-byte fields with bare variable ids.
  void Serialize(CArchive& ar) override;

  CZwRemaData& GetData() { return m_data; }
  const CZwRemaData& GetData() const { return m_data; }
  DWORD GetNextQueryTime() const { return m_dwNextQuery; }
  void SetNextQueryTime(DWORD dwTime) { m_dwNextQuery = dwTime; }
  BOOL IsQueryActive() const { return m_bQueryActive; }
  // Whether a reading of the member is awaited; FALSE for a variable that is no member.
  BOOL IsPending(DWORD dwVariableId) const;

  // Opens the reading window: every member awaited and marked (status bit 25), the query
  // variable pulsed 1, 0.
  void StartQuery();
  // Opens (1) or closes (0) the window; closing handles the members that did not answer. The
  // trigger variable follows the flag.
  // The polling thread passes itself: the main thread, which owns the variables' values,
  // handles the members that did not answer while the polling thread runs.
  void SetQueryActive(BOOL bActive, QV_CThread* pPoller = nullptr);

 private:
  friend class CZWRemaMap;

  void LoadOldForm(CArchive& ar, const class QV_CVersion& version);
  BOOL MayPoll() const;
  // The members still waiting for their reading, now counted as answered.
  std::vector<DWORD> TakeUnanswered();
  void HandleMissingReadings(const std::vector<DWORD>& members, QV_CThread* pPoller);
  void HandleMissingReading(CVariableRT& variable);
  void HandleBadReading(CVariableRT& variable, W& reading);

  CZwRemaData m_data;
  std::unordered_map<DWORD, DWORD> m_members;
  mutable std::mutex m_lock;
  DWORD m_dwNextQuery = 0;
  // Opened and closed by the polling thread; the main thread reads it as readings arrive.
  std::atomic<LONG> m_bQueryActive{0};
};

// The project's counter groups by number, with their index order.
class CZWRemaMap : public CObject {
  DECLARE_SERIAL(CZWRemaMap)

 public:
  CZWRemaMap();
  explicit CZWRemaMap(CProjekt* pProjekt);
  CZWRemaMap(const CZWRemaMap&) = delete;
  CZWRemaMap& operator=(const CZWRemaMap&) = delete;
  ~CZWRemaMap() override;

  // Loads "zaehlvw.cmp" (bStore FALSE) or writes it. A file that cannot be opened leaves the
  // groups as they were; a damaged one leaves none, with one error-log line naming the file.
  BOOL Load(BOOL bStore = FALSE);
  BOOL IsFileChanged();
  // Takes the group. Number 0 gets one above the largest; a group of the same number is
  // replaced. The next query time is the last multiple of the cycle before llNow plus the
  // offset; the window is never longer than the cycle. A cycle of 0 cannot be scheduled: the
  // group is deleted, logged, and FALSE returned.
  BOOL AddGroup(CZWRema* pGroup);
  BOOL AddGroup(CZWRema* pGroup, LONGLONG llNow);
  CZWRema* FindByNumber(DWORD dwNumber) const;
  // Copies the name, cut to the buffer of nChars characters (terminator included); FALSE when
  // there is no such group or no room.
  BOOL GetNameByNumber(DWORD dwNumber, LPWSTR pszBuffer, int nChars) const;
  // The number of the first group of exactly that name; 0 when none.
  DWORD FindNumberByName(LPCWSTR pszName) const;
  CZWRema* GetAt(INT_PTR nIndex) const;
  // The group that the variable's CounterGroup names, or null.
  CZWRema* FindGroupOf(const CVariableRT& variable) const;
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  // Ends the polling, then removes and deletes every group.
  void RemoveAll();

  // Drops the groups without members or without a query variable and starts the polling
  // thread for the rest; nothing on a client or a standby server.
  void StartPolling();
  BOOL IsPolling() const { return m_thread.IsThreadRun(); }
  // One pass of the polling thread at the time given: opens the windows that are due and
  // closes those that have run out; the seconds until the next of these.
  DWORD Poll(DWORD dwNow);

  // Changed when either lacks its file, else when the files' stamps differ.
  BOOL IsChanged(const CZWRemaMap* pOld) const;
  void CopyStamp(const CZWRemaMap& other);
  // Each group takes the schedule of the old group of its number.
  void CopyState(const CZWRemaMap& old);

  // Enters the variable into the group its CounterGroup names; FALSE when there is none.
  BOOL RegisterVariable(CVariableRT& variable);
  void ClearMembers();
  // A value received for a variable, before it is stored. Meter readings (status bit 16 or 17)
  // of a member are replaced by the current value outside the reading window; inside it they
  // are tested against the meter's limits and get the tariff bits. Always TRUE.
  BOOL CheckReading(CVariableRT& variable, W& reading);

  // Version tag (sub-version 1), the count, the groups as objects.
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

 private:
  void RebuildIndex();
  void StopPolling();
  static UINT PollThread(LPVOID pThread);

  CProjektPtr m_projekt;
  std::unique_ptr<CZaehlDatei> m_pFile;
  std::map<DWORD, std::unique_ptr<CZWRema>> m_groups;
  std::vector<CZWRema*> m_index;
  QV_CThread m_thread;
};
