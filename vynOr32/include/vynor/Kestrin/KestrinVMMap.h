// CKestrinVMMap: the application's command channel "vynCmd.RAM" (under the mutex
// "vynCmd.MUTEX"), on which the soft-PLC runtime program announces its virtual machines, and
// the connected virtual machines by their cookies. The main frame's 100 ms timer drives it:
// CheckWatchdogs early in each tick, ServeTick in the ticks that run the projects' cyclic work.
// Lock order: the channel mutex, then a machine's mutex.
#pragma once

#include <map>
#include <memory>

#include "platform/afx_string.h"
#include "platform/types.h"
#include "vynor/Kestrin/KestrinMemory.h"

class CKestrinVM;
class CMutex;
class CProjektRT;

class CKestrinVMMap {
 public:
  // Creates (or opens) the channel and zeroes it.
  CKestrinVMMap();
  CKestrinVMMap(const CKestrinVMMap&) = delete;
  CKestrinVMMap& operator=(const CKestrinVMMap&) = delete;
  // Deletes every machine and zeroes the channel.
  ~CKestrinVMMap();

  void CheckWatchdogs();
  // Clears one stale slot of the slot table, then serves.
  void ServeTick();
  // Commands and machine polls for up to 20 ms; returns at once when nothing is to do. FALSE.
  BOOL Serve();
  // One poll of every machine; true when one did work or was removed.
  bool PollAll();
  // Command 1002, with the channel mutex held.
  void OnNewVM();
  void UpdateStatesOf(CProjektRT* pProjekt);
  // The project is going: its machines are removed, and the others' bindings to its variables
  // dropped.
  void ForgetProjekt(CProjektRT* pGoing);
  // The slot holding the cookie; -1 when none (or no mutex), -2 when the mutex is busy.
  int FindSlot(DWORD dwCookie);
  CKestrinVM* FindByNames(const CString& strProjekt, const CString& strKestrinName) const;

  CKestrinVM* Find(DWORD dwCookie) const;
  int GetCount() const { return static_cast<int>(m_vms.size()); }
  CKestrinChannel GetChannel() const { return CKestrinChannel(m_pChannelView); }

 private:
  void OpenChannel();
  bool LockChannel(DWORD dwTimeout);
  void UnlockChannel();

  std::map<DWORD, std::unique_ptr<CKestrinVM>> m_vms;
  HANDLE m_hChannel = nullptr;
  BYTE* m_pChannelView = nullptr;
  std::unique_ptr<CMutex> m_pChannelMutex;
};
