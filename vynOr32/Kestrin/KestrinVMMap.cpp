// The soft-PLC command channel and the map of connected virtual machines.
#include "vynor/Kestrin/KestrinVMMap.h"

#include <vector>

#include "KestrinLog.h"
#include "platform/framework.h"
#include "platform/kernel_mapping.h"
#include "vynor/Kestrin/KestrinVM.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"

using kestrin_log::RecordF;

namespace {

// The time Serve may keep looping. It is tested only at the top of a pass, so one slow pass can
// overrun it.
constexpr DWORD kServeBudgetMs = 20;
// The pause taken with the channel unlocked, so the other process gets a chance to write its
// command.
constexpr DWORD kIdleSleepMs = 2;

}  // namespace

CKestrinVMMap::CKestrinVMMap() { OpenChannel(); }

// The machines go first, because each was built with the channel view and the raw mutex pointer.
// The channel is cleared while it is still mapped, and the mutex is destroyed last, after it has
// been released.
CKestrinVMMap::~CKestrinVMMap() {
  const bool bLocked = LockChannel(INFINITE);
  m_vms.clear();
  if (m_pChannelView) {
    GetChannel().Clear();
    UnmapViewOfFile(m_pChannelView);
  }
  m_pChannelView = nullptr;
  if (m_hChannel) CloseHandle(m_hChannel);
  m_hChannel = nullptr;
  if (bLocked) UnlockChannel();
  m_pChannelMutex.reset();
}

// A second call does nothing once a view exists. If creating or mapping the memory fails, the view
// stays null and the other methods test for that before they touch the channel.
void CKestrinVMMap::OpenChannel() {
  if (m_pChannelView) return;
  m_pChannelMutex = std::make_unique<CMutex>(FALSE, u"vynCmd.MUTEX");
  const bool bLocked = LockChannel(INFINITE);
  // With INVALID_HANDLE_VALUE the memory is backed by the paging file and found by name. If the
  // name already exists, this opens the existing block, so the Clear below also wipes what the
  // other side had left there. The lock keeps that wipe from cutting into a write made under the
  // mutex.
  m_hChannel = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, CKestrinChannel::kSize,
                                 u"vynCmd.RAM");
  if (m_hChannel) m_pChannelView = static_cast<BYTE*>(MapViewOfFile(m_hChannel, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (m_pChannelView) {
    GetChannel().Clear();
    GetChannel().SetCommand(0);
  }
  if (bLocked) UnlockChannel();
}

// A mutex whose holder died counts as taken: the channel's words are whole words, so nothing
// of it needs repair.
bool CKestrinVMMap::LockChannel(DWORD dwTimeout) {
  if (!m_pChannelMutex) return false;
  // A time-out of 0 makes this a mere try, as ServeTick and FindSlot use it; INFINITE waits for
  // the holder.
  const DWORD dwResult = WaitForSingleObject(*m_pChannelMutex, dwTimeout);
  if (dwResult == WAIT_ABANDONED)
    RecordF(kestrin_log::kLevelError, __LINE__, nullptr, u"Command channel mutex abandoned by the soft-PLC program.");
  // An abandoned mutex now belongs to this thread, so it must be reported as locked or it would
  // not be released.
  return dwResult == WAIT_OBJECT_0 || dwResult == WAIT_ABANDONED;
}

void CKestrinVMMap::UnlockChannel() {
  if (m_pChannelMutex) m_pChannelMutex->Unlock();
}

// The map keeps ownership, so the pointer is good only until that machine is erased.
CKestrinVM* CKestrinVMMap::Find(DWORD dwCookie) const {
  const auto it = m_vms.find(dwCookie);
  return it == m_vms.end() ? nullptr : it->second.get();
}

// A machine is dropped only if its watchdog reports it and its cookie is gone from the slots.
// FindSlot gives -2 when the channel is busy, which is not -1, so such a machine stays until a
// later check. Cookies are collected first because erasing inside the range loop would invalidate
// its iterator.
void CKestrinVMMap::CheckWatchdogs() {
  std::vector<DWORD> expired;
  for (const auto& [dwCookie, pVM] : m_vms)
    if (pVM->CheckWatchdog() && FindSlot(dwCookie) == -1) expired.push_back(dwCookie);
  for (DWORD dwCookie : expired) m_vms.erase(dwCookie);
}

void CKestrinVMMap::ServeTick() {
  if (m_pChannelMutex && m_pChannelView && LockChannel(0)) {
    CKestrinChannel channel = GetChannel();
    // While a command waits, the slots are left alone: a machine being announced can already have
    // its cookie in a slot, yet it enters the map only in OnNewVM and would look stale here.
    if (channel.GetCommand() == 0) {
      for (int nSlot = 0; nSlot < CKestrinChannel::kSlotCount; ++nSlot) {
        const DWORD dwCookie = channel.GetSlot(nSlot);
        if (dwCookie == 0) continue;
        const CKestrinVM* pVM = Find(dwCookie);
        if (pVM && pVM->HasMemory()) continue;
        channel.SetSlot(nSlot, 0);  // one stale slot per tick
        break;
      }
    }
    UnlockChannel();
  }
  Serve();
}

// Polls the machines, then stays for up to kServeBudgetMs if a poll reported work or a command is
// waiting. The channel lock is released around PollAll and Sleep and taken again before the next
// look at the command word.
BOOL CKestrinVMMap::Serve() {
  const bool bWorked = PollAll();
  if (!m_pChannelView || !LockChannel(INFINITE)) return FALSE;
  CKestrinChannel channel = GetChannel();
  if (channel.GetCommand() == 0 && !bWorked) {
    UnlockChannel();
    return FALSE;
  }
  const DWORD dwDeadline = GetTickCount() + kServeBudgetMs;
  // The signed difference survives the wrap of the tick count: started at 0xFFFFFFF8, the deadline
  // is 0x0000000C, and the difference is still 20.
  while (static_cast<LONG>(dwDeadline - GetTickCount()) > 0) {
    if (const DWORD dwCommand = channel.GetCommand(); dwCommand != 0) {
      if (dwCommand == CKestrinChannel::kCommandNewVM) OnNewVM();
      // Cleared only after OnNewVM has read the cookie and names, and still under the lock.
      channel.SetCommand(0);  // any other command is only cleared
    } else {
      UnlockChannel();
      Sleep(kIdleSleepMs);
      LockChannel(INFINITE);
    }
    UnlockChannel();
    PollAll();
    LockChannel(INFINITE);
  }
  UnlockChannel();
  return FALSE;
}

bool CKestrinVMMap::PollAll() {
  bool bFlag = false;
  for (auto it = m_vms.begin(); it != m_vms.end(); ++it) {
    if (it->second->Poll(bFlag)) {
      // Erasing invalidates the iterator, so the pass ends here and counts as work; the machines
      // behind this one wait for the next pass.
      m_vms.erase(it);
      return true;
    }
  }
  return bFlag;
}

// Runs under the channel lock taken by Serve.
void CKestrinVMMap::OnNewVM() {
  CKestrinChannel channel = GetChannel();
  const DWORD dwCookie = channel.GetCookie();
  CString strMemory, strProjekt, strKestrin;
  channel.GetMemoryName(strMemory);
  channel.GetProjectName(strProjekt);
  channel.GetKestrinProjectName(strKestrin);
  // A machine that announces itself again replaces its old object. The same cookie decides first;
  // otherwise a match of both names finds a machine that came back under a new cookie. The old
  // object is destroyed before the new one is built.
  if (m_vms.count(dwCookie)) {
    m_vms.erase(dwCookie);
  } else if (!strKestrin.IsEmpty() && !strProjekt.IsEmpty()) {
    if (const CKestrinVM* pOld = FindByNames(strProjekt, strKestrin)) m_vms.erase(pOld->GetCookie());
  }
  RecordF(kestrin_log::kLevelStatus, __LINE__, nullptr,
          u"New vm connected. Cookie: %u memname:%s vynorPrj:%s kestrinName:%s", dwCookie, strMemory.GetString(),
          strProjekt.GetString(), strKestrin.GetString());
  // The machine belongs to the application's current project, whatever name it announced.
  CProjektListe& projects = CProjektListe::Get();
  // The cast gives null both when there is no current project and when it is of another class; the
  // start project is then tried, with the Kestrin name emptied.
  auto* pProjekt = dynamic_cast<CProjektRT*>(projects.GetCurrentProjekt());
  if (!pProjekt) {
    if (!strProjekt.IsEmpty())
      RecordF(kestrin_log::kLevelWarning, __LINE__, nullptr, u"vm:%u vynor project '%s' unknown", dwCookie,
              strProjekt.GetString());
    pProjekt = dynamic_cast<CProjektRT*>(projects.GetStartProjekt());
    strKestrin.Empty();
  }
  if (!pProjekt) return;
  auto pVM = std::make_unique<CKestrinVM>(dwCookie, pProjekt, channel, m_pChannelMutex.get(), strKestrin);
  pVM->AdviseDataPoints();
  // Cookie 0 marks an empty slot, so such a machine is not stored and is destroyed on return.
  if (dwCookie != 0) m_vms[dwCookie] = std::move(pVM);
}

void CKestrinVMMap::UpdateStatesOf(CProjektRT* pProjekt) {
  for (const auto& [dwCookie, pVM] : m_vms)
    if (pVM->GetProjekt() == pProjekt) pVM->UpdateStates();
}

// Machines that belong to the project are destroyed first; those left belong to other projects and
// are told to forget it too.
void CKestrinVMMap::ForgetProjekt(CProjektRT* pGoing) {
  std::erase_if(m_vms, [&](const auto& entry) { return entry.second->GetProjekt() == pGoing; });
  for (const auto& [dwCookie, pVM] : m_vms) pVM->ForgetProjekt(pGoing);
}

// Returns the slot index, -1 if the cookie is absent or there is no channel, and -2 if the lock is
// held elsewhere. Callers must keep the last two apart, since -2 says nothing about the cookie.
int CKestrinVMMap::FindSlot(DWORD dwCookie) {
  if (!m_pChannelMutex || !m_pChannelView) return -1;
  if (!LockChannel(0)) return -2;
  int nFound = -1;
  const CKestrinChannel channel = GetChannel();
  for (int nSlot = 0; nSlot < CKestrinChannel::kSlotCount && nFound < 0; ++nSlot)
    if (channel.GetSlot(nSlot) == dwCookie) nFound = nSlot;
  UnlockChannel();
  return nFound;
}

CKestrinVM* CKestrinVMMap::FindByNames(const CString& strProjekt, const CString& strKestrinName) const {
  for (const auto& [dwCookie, pVM] : m_vms) {
    const CProjektRT* pProjekt = pVM->GetProjekt();
    // A missing project or name counts as an empty string, so the comparison needs no null case.
    const CString strName = pProjekt && pProjekt->GetName() ? CString(pProjekt->GetName()) : CString();
    if (pVM->GetKestrinName().CompareNoCase(strKestrinName) == 0 && strName.CompareNoCase(strProjekt) == 0)
      return pVM.get();
  }
  return nullptr;
}
