// A soft-PLC virtual machine: advise, value exchange, write-back, states and watchdog.
#include "vynor/Kestrin/KestrinVM.h"

#include <algorithm>
#include <vector>

#include "KestrinLog.h"
#include "platform/framework.h"
#include "platform/kernel_mapping.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/App/Vynor.h"
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"

// Couples one soft-PLC machine to the runtime's variables through shared memory guarded by a named
// mutex. AdviseDataPoints opens the memory, and BindDataPoints matches its names to variables and
// fills the maps. Changes then go out through ExchangeDataPoint, while Poll fetches the machine's
// values through WriteBack. Both directions share one entry area, so a state word tells whose
// entries it holds, and variables that find it busy wait in m_pending. Bindings keep a project and
// a variable id, which Resolve checks anew before use.
IMPLEMENT_DYNCREATE(CKestrinVM, CObject)

using kestrin_log::RecordF;

namespace {

constexpr ULONGLONG kAllStatusBits = ~0ULL;
constexpr DWORD kWriteCommand = WP_CMD_SET_VALUE | WP_CMD_WITH_STATUS;

// Gives an empty text instead of null, because the result goes straight into "%s" formats.
LPCWSTR NameOf(const CProjekt* pProjekt) { return pProjekt && pProjekt->GetName() ? pProjekt->GetName() : u""; }

// The soft-PLC names of a project's variables with the soft-PLC option: "." becomes "_".
std::map<CString, CVariableRT*> PlcNameTable(const CProjektRT& projekt) {
  std::map<CString, CVariableRT*> table;
  const CVarVerw* pVerw = projekt.GetVarVerw();
  if (!pVerw) return table;
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = pVerw->GetFirstVariableRT(pos); pVariable; pVariable = pVerw->GetNextVariableRT(pos)) {
    if (!pVariable->IsPlcVariable()) continue;
    CString strName = pVariable->GetName();
    strName.Replace(u'.', u'_');
    // The first variable keeps a name: with "A.B" and "A_B" both turning into "A_B", the one the
    // manager lists first is found.
    table.emplace(strName, pVariable);
  }
  return table;
}

CVariableRT* ResolveName(CProjektRT& projekt, const CString& strName) {
  const CProjektVariable link(&projekt, strName);
  // The cast gives null both when the name leads nowhere and when the variable is not a runtime
  // one.
  return dynamic_cast<CVariableRT*>(link.GetVariable());
}

}  // namespace

CKestrinVM::CKestrinVM() = default;

CKestrinVM::CKestrinVM(DWORD dwCookie, CProjektRT* pProjekt, CKestrinChannel channel, CMutex* pChannelMutex,
                       const CString& strKestrinName)
    : m_pProjekt(pProjekt),
      m_channel(channel),
      m_pChannelMutex(pChannelMutex),
      m_dwCookie(dwCookie),
      m_strKestrinName(strKestrinName) {}

CKestrinVM::~CKestrinVM() {
  CloseMemory();
  m_pending.clear();
  m_pMutex.reset();
  // The connection holds this object as the owner for its callback, so it must not outlive the
  // machine. Connection gives null if something else has already deleted it.
  delete Connection();
}

CVerbindung* CKestrinVM::Connection() const {
  // The connection can be deleted elsewhere, so the raw pointer counts only while the delete watch
  // exists and has not been set.
  return m_pConnectionGone && !*m_pConnectionGone ? m_pConnection : nullptr;
}

CKestrinVM::Binding CKestrinVM::BindingOf(CVariableRT& variable) {
  return {dynamic_cast<CProjektRT*>(variable.GetProjekt()), variable.GetId()};
}

// The project pointer is only compared until the project is known to be loaded.
CVariableRT* CKestrinVM::Resolve(const Binding& binding) {
  const std::vector<CProjekt*>& projekte = CProjektListe::Get().GetProjekte();
  // An address alone cannot tell a new project from a deleted one that lay in the same place,
  // which is why ForgetProjekt has to run when a project goes.
  if (!binding.pProjekt || std::find(projekte.begin(), projekte.end(), binding.pProjekt) == projekte.end())
    return nullptr;
  const CVarVerw* pVerw = binding.pProjekt->GetVarVerw();
  return pVerw ? pVerw->FindVariableRT(binding.dwVariableId) : nullptr;
}

// Removes the project from all three maps, the queue and the connection. It only compares the
// pointer in the maps; leaving one of them out would keep a binding to a project that no longer
// exists.
void CKestrinVM::ForgetProjekt(CProjektRT* pGoing) {
  std::erase_if(m_names, [&](const auto& entry) { return entry.second.pProjekt == pGoing; });
  std::erase_if(m_idsByVariable, [&](const auto& entry) { return entry.first.pProjekt == pGoing; });
  std::erase_if(m_variablesById, [&](const auto& entry) { return entry.second.pProjekt == pGoing; });
  m_pending.erase(pGoing);
  if (CVerbindung* pConnection = Connection()) pConnection->ForgetOtherProjekt(pGoing);
}

int CKestrinVM::GetPendingCount() const {
  int nCount = 0;
  for (const auto& [pProjekt, variables] : m_pending) nCount += static_cast<int>(variables.size());
  return nCount;
}

// ---- the memory and its mutex ----

bool CKestrinVM::LockMemory(DWORD dwTimeout) {
  // True means the caller holds the mutex and has to release it; after false nothing is held.
  if (!m_pMutex) return false;
  const DWORD dwResult = WaitForSingleObject(*m_pMutex, dwTimeout);
  // An abandoned mutex also belongs to the caller now, so it counts as taken and is dealt with
  // below.
  if (dwResult != WAIT_OBJECT_0 && dwResult != WAIT_ABANDONED) return false;
  if (!IsMemoryWhole()) {
    // The mutex is released first, so that the other program is not kept waiting while the memory
    // is given up.
    UnlockMemory();
    LoseMemory();
    return false;
  }
  // The former holder ended without releasing the mutex, so its entries may be half written. Count
  // 0 and the free state discard them and let the exchange go on.
  if (dwResult == WAIT_ABANDONED) {
    CKestrinRegion region = Region();
    region.SetWord(CKestrinRegion::kEntryCountOffset, 0);
    region.SetWord(CKestrinRegion::kStateOffset, CKestrinRegion::kStateFree);
    RecordF(kestrin_log::kLevelError, __LINE__, m_pProjekt,
            u"vprj:%s kprj:%s vm:%u Mutex abandoned by the soft-PLC program; data-point memory reset.",
            NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie);
  }
  return true;
}

void CKestrinVM::UnlockMemory() {
  if (m_pMutex) m_pMutex->Unlock();
}

bool CKestrinVM::IsMemoryWhole() const {
  // With no view there is nothing to check, and the lock must still succeed: AdviseDataPoints
  // takes the mutex before it maps the memory.
  if (!m_pMemoryView) return true;
  MEMORY_BASIC_INFORMATION info = {};
  // The pages must still be committed and reach at least as far as when they were mapped; reading
  // past a shortened region would fault.
  return VirtualQuery(m_pMemoryView, &info, sizeof info) == sizeof info && info.State == MEM_COMMIT &&
         info.RegionSize >= m_dwRegionSize;
}

void CKestrinVM::LoseMemory() {
  RecordF(kestrin_log::kLevelError, __LINE__, m_pProjekt,
          u"vprj:%s kprj:%s vm:%u Data-point memory cut short by the soft-PLC program; machine dropped.",
          NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie);
  CloseMemory();
  // Poll returns this flag once the view is gone, which is how its caller learns that the machine
  // is finished.
  m_bMemoryLost = true;
}

// The program made the mapping; the runtime only opens it, and keeps it only when it existed.
void CKestrinVM::OpenMemory() {
  // With size 0 and no file behind it, the call can open an existing mapping but cannot create a
  // new one.
  const HANDLE hMapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0,
                                            m_strMemoryName + u".MEMORY");
  // The error code must be read directly after the call, before another system call replaces it.
  if (hMapping && GetLastError() == ERROR_ALREADY_EXISTS)
    m_hMemory = hMapping;
  else if (hMapping)
    CloseHandle(hMapping);
}

// Clears each field it releases, so a second call, as from the destructor after LoseMemory, finds
// nothing left to do.
void CKestrinVM::CloseMemory() {
  if (m_pMemoryView) UnmapViewOfFile(m_pMemoryView);
  m_pMemoryView = nullptr;
  m_dwRegionSize = 0;
  if (m_hMemory) CloseHandle(m_hMemory);
  m_hMemory = nullptr;
}

// ---- advise ----

void CKestrinVM::AdviseDataPoints() {
  if (!m_channel.IsMapped()) return;
  // A name that is not terminated in its field or holds a path separator opens nothing.
  if (m_channel.GetMemoryName(m_strMemoryName)) {
    m_channel.SetTimeout(c_toolsWatchdogTimeout());
    OpenMemory();
    // Creates or opens the named mutex without owning it; the lock is taken separately on the next
    // line.
    m_pMutex = std::make_unique<CMutex>(FALSE, m_strMemoryName + u".MUTEX");
    const bool bLocked = LockMemory(INFINITE);
    if (m_hMemory) {
      // Size 0 maps the whole section, whatever the program made it.
      m_pMemoryView = static_cast<BYTE*>(MapViewOfFile(m_hMemory, FILE_MAP_ALL_ACCESS, 0, 0, 0));
      MEMORY_BASIC_INFORMATION info = {};
      // The section's size is not passed along, so it is measured here, in whole pages.
      // IsMemoryWhole later compares against this value.
      if (m_pMemoryView && VirtualQuery(m_pMemoryView, &info, sizeof info) == sizeof info)
        m_dwRegionSize = static_cast<DWORD>(info.RegionSize);
    }
    if (m_pMemoryView) BindDataPoints();
    if (bLocked) UnlockMemory();
  }
  // The command is cleared last, when binding is over, and also when the memory name opened
  // nothing.
  m_channel.SetCommand(0);
}

// Runs while the mutex is held.
void CKestrinVM::BindDataPoints() {
  UpdateStates();  // it takes the mutex once more, which its holder may
  CKestrinRegion region = Region();
  // Read once for each advise; it then decides the form of the values in both directions.
  m_dwRawFlag = region.GetWord(CKestrinRegion::kRawFlagOffset);
  const LONG nRecords = region.GetRecordCount();
  RecordF(kestrin_log::kLevelStatus, __LINE__, m_pProjekt,
          u"vprj:%s kprj:%s Vm %s(%u) advise data points. cnt:%u raw:%u", NameOf(m_pProjekt),
          m_strKestrinName.GetString(), m_strMemoryName.GetString(), m_channel.GetCookie(),
          static_cast<DWORD>(nRecords), m_dwRawFlag);
  if (m_pProjekt) {
    // The machine passes its own address as owner, and OnValueChanged casts it back.
    m_pConnection = CVerbindung::CreateVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL,
                                                  u"VM" + m_strMemoryName, reinterpret_cast<DWORD_PTR>(this),
                                                  &CKestrinVM::OnValueChanged, nullptr);
    m_pConnectionGone = std::make_unique<CDeleteBool>(m_pConnection ? &m_pConnection->GetDeleteWatch() : nullptr,
                                                      m_pConnection);
  }
  CVerbindung* pConnection = Connection();
  NameTable ownTable = m_pProjekt ? PlcNameTable(*m_pProjekt) : NameTable();
  // Tables of other projects are built only when a name is not found in the own project, and then
  // kept for the remaining names.
  std::map<CProjektRT*, NameTable> otherTables;
  for (LONG n = 0; n < nRecords; ++n) {
    DWORD dwId = 0;
    CString strName;
    if (!region.GetRecord(n, dwId, strName)) break;  // a record outside the region ends the list
    CVariableRT* pVariable = FindDataPoint(strName, ownTable, otherTables);
    // A name that occurs twice keeps its first record; a name without a variable is passed over
    // and the walk goes on.
    if (!pVariable || !pConnection || m_names.count(strName)) continue;
    const Binding binding = BindingOf(*pVariable);
    m_names.emplace(strName, binding);
    // Two names can lead to one variable, as "A_B" and "A.B" may. Outgoing values then carry the
    // later id, while values coming in are accepted under both.
    m_idsByVariable[binding] = dwId;
    m_variablesById[dwId] = binding;
    pConnection->AddVariable(pVariable);
  }
  // Advising waits until every variable has been added, so that one call covers the whole set.
  if (pConnection) pConnection->Advise(nullptr, TRUE);
  // The records are done with; the area is now marked empty and free, a state in which
  // ExchangeDataPoint may write.
  region.SetWord(CKestrinRegion::kEntryCountOffset, 0);
  region.SetWord(CKestrinRegion::kStateOffset, CKestrinRegion::kStateFree);
}

// The own project's soft-PLC names, then a name or "project#name" in the own project, then
// the same in every running project in list order.
CVariableRT* CKestrinVM::FindDataPoint(const CString& strName, NameTable& ownTable,
                                       std::map<CProjektRT*, NameTable>& otherTables) const {
  if (auto it = ownTable.find(strName); it != ownTable.end()) return it->second;
  if (m_pProjekt)
    if (CVariableRT* pVariable = ResolveName(*m_pProjekt, strName)) return pVariable;
  for (CProjektRT* pOther : CVynor::RunningProjects()) {
    auto [itTable, bNew] = otherTables.try_emplace(pOther);
    // try_emplace reports whether the project is new here, so its variables are walked at most
    // once in an advise.
    if (bNew) itTable->second = PlcNameTable(*pOther);
    if (auto it = itTable->second.find(strName); it != itTable->second.end()) return it->second;
    if (CVariableRT* pVariable = ResolveName(*pOther, strName)) return pVariable;
  }
  return nullptr;
}

// ---- values from the runtime ----

void CKestrinVM::AddPending(const Binding& binding) { m_pending[binding.pProjekt].insert(binding.dwVariableId); }

void CKestrinVM::RemovePending(const Binding& binding) {
  auto it = m_pending.find(binding.pProjekt);
  if (it == m_pending.end()) return;
  it->second.erase(binding.dwVariableId);
  // A project with no waiting ids must leave the map: FlushPending takes the first id without
  // checking, and an empty map has to mean that nothing waits.
  if (it->second.empty()) m_pending.erase(it);
}

// True means that nothing is left to do for the variable, false that it has been queued. The queue
// holds only ids, so a later flush sends the value stored by then and changes in between are
// merged.
bool CKestrinVM::ExchangeDataPoint(CVariableRT* pVariable) {
  if (!pVariable) return true;
  const Binding binding = BindingOf(*pVariable);
  const auto itId = m_idsByVariable.find(binding);
  if (itId == m_idsByVariable.end()) return true;
  const W& value = pVariable->GetStoredValue();
  // A stored time of 0 is treated as no value yet. The variable must also leave the queue, or
  // FlushPending would meet it again without end.
  if (value.GetTimeSek() == 0) {
    RemovePending(binding);
    return true;
  }
  // A time-out of 0 keeps a value change from waiting for the other program; the variable is
  // queued instead.
  if (!m_pMemoryView || !LockMemory(0)) {
    AddPending(binding);
    return false;
  }
  CKestrinRegion region = Region();
  const DWORD dwState = region.GetWord(CKestrinRegion::kStateOffset);
  const DWORD dwCount = region.GetWord(CKestrinRegion::kEntryCountOffset);
  BYTE* pEntry = region.GetEntry(dwCount);
  // Entries from the machine that have not been fetched yet must not be overwritten, and a full
  // region has no further entry. Entries of the runtime itself may be added to.
  if ((dwState != CKestrinRegion::kStateFree && dwState != CKestrinRegion::kStateFromRuntime) || !pEntry) {
    AddPending(binding);
    UnlockMemory();
    return false;
  }
  region.SetWord(CKestrinRegion::kStateOffset, CKestrinRegion::kStateFromRuntime);
  // The old count is the index of the new entry: with 3 entries present, the value goes to index 3
  // and the count becomes 4. The mutex keeps the other program from seeing the entry before it is
  // complete.
  region.SetWord(CKestrinRegion::kEntryCountOffset, dwCount + 1);
  KestrinEntry entry;
  entry.dwId = itId->second;
  entry.qwStatus = value.GetStatus();
  entry.dwSeconds = value.GetTimeSek();
  entry.wMs = value.GetTimeMilliSek();
  entry.WriteHeader(pEntry);
  kestrin_log::RecordWith(kestrin_log::kLevelStatus, __LINE__, m_pProjekt, [&] {
    CString strValue;
    if (m_dwRawFlag == 0)
      pVariable->GetValueText(strValue, 0);
    else
      value.COleVariantToCString(strValue, 0);
    CString strText;
    strText.Format(u"vprj:%s kprj:%s vm:%u Exchange data point. var:%s#%s value:%s time:%u,%03hu state:%08X%08X",
                   NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie, NameOf(pVariable->GetProjekt()),
                   pVariable->GetName().GetString(), strValue.GetString(), entry.dwSeconds, entry.wMs,
                   static_cast<DWORD>(entry.qwStatus >> 32), static_cast<DWORD>(entry.qwStatus));
    return strText;
  });
  WriteValueField(pEntry + KestrinEntry::kValueOffset, *pVariable);
  UnlockMemory();
  // The newest value has just been sent, so an earlier queue mark for the same variable is settled
  // as well.
  RemovePending(binding);
  return true;
}

void CKestrinVM::WriteValueField(BYTE* pField, CVariableRT& variable) const {
  // Without the raw flag the variable's converted value is sent, as text or as a double; with it,
  // the stored value in its own data type. WriteBack must read by the same rule.
  if (m_dwRawFlag == 0) {
    if (variable.IsStringValue()) {
      CString strText;
      variable.GetValueText(strText, 0);
      CKestrinValueForm::WriteText(pField, strText);
    } else {
      double dValue = 0.0;
      variable.GetValue(dValue, 0);
      CKestrinValueForm::WriteDouble(pField, dValue);
    }
    return;
  }
  const W& value = variable.GetStoredValue();
  CString strText;
  // The text is made only for text types; for the others it stays empty and the number counts.
  if (CKestrinValueForm::IsText(static_cast<BYTE>(value.GetDataType()))) value.COleVariantToCString(strText, 0);
  CKestrinValueForm::Write(pField, static_cast<BYTE>(value.GetDataType()), value.COleVariantToDouble(0), strText);
}

void CKestrinVM::OnValueChanged(DWORD_PTR dwOwner, CVariableRT* pVariable) {
  // The result can be ignored, because a value that did not go out is already in the queue.
  reinterpret_cast<CKestrinVM*>(dwOwner)->ExchangeDataPoint(pVariable);
}

// A queued variable that is no longer bound, or no longer there, leaves the queue.
bool CKestrinVM::FlushPending() {
  while (!m_pending.empty()) {
    const auto& [pProjekt, ids] = *m_pending.begin();
    // The ids are copied, because both RemovePending and ExchangeDataPoint may erase the set that
    // the references point into.
    const Binding binding{pProjekt, *ids.begin()};
    CVariableRT* pVariable = m_idsByVariable.count(binding) ? Resolve(binding) : nullptr;
    if (!pVariable) {
      RemovePending(binding);
      continue;
    }
    // Stops at the first refusal, since a busy or full area would refuse the rest too; they stay
    // queued for a later pass. Each other round takes one id off, so the loop ends.
    if (!ExchangeDataPoint(pVariable)) return false;
  }
  return true;
}

// ---- the timer's pass ----

bool CKestrinVM::Poll(bool& bFlag) {
  // True tells the caller that the machine is finished, and bFlag that something was done. The
  // lost flag is read after the lock attempt, so a loss discovered by that very attempt is
  // reported at once.
  if (!m_pMemoryView || !LockMemory(0)) return m_bMemoryLost;
  CKestrinRegion region = Region();
  // The signed comparison treats a count with its top bit set as empty. The state word is looked
  // at only when there are entries, so an unadvise request needs a count above 0 to be seen.
  if (static_cast<LONG>(region.GetWord(CKestrinRegion::kEntryCountOffset)) <= 0) {
    UnlockMemory();
    // Runs after the unlock, as ExchangeDataPoint takes the mutex for each value itself.
    if (!m_pending.empty() && FlushPending()) bFlag = true;
    return false;
  }
  switch (region.GetWord(CKestrinRegion::kStateOffset)) {
    case CKestrinRegion::kStateFromVM:
      // WriteBack has already released the mutex, so this branch returns without the unlock below.
      if (WriteBack()) bFlag = true;
      return false;
    case CKestrinRegion::kStateUnadvise:
      if (UnadviseDataPoints()) {
        bFlag = true;
        UnlockMemory();
        return true;
      }
      // The data points are unbound, but a watchdog deadline is still running, so the machine
      // stays.
      break;
    default:
      break;
  }
  UnlockMemory();
  return false;
}

// Entered with the mutex held and left with it released: the entries are copied into write orders
// first, and the drivers are called afterwards.
bool CKestrinVM::WriteBack() {
  CKestrinRegion region = Region();
  const DWORD dwCount = region.GetWord(CKestrinRegion::kEntryCountOffset);
  RecordF(kestrin_log::kLevelStatus, __LINE__, m_pProjekt, u"vprj:%s kprj:%s vm:%u WriteBack. cnt:%u",
          NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie, dwCount);
  // One list for each project, because the values are written through that project's own list of
  // connections.
  std::map<CProjektRT*, std::unique_ptr<SL>> lists;
  for (DWORD n = 0; n < dwCount; ++n) {
    const BYTE* pEntry = region.GetEntry(n);
    if (!pEntry) break;  // entries beyond the region are not read
    const KestrinEntry entry = KestrinEntry::ReadHeader(pEntry);
    const auto itVariable = m_variablesById.find(entry.dwId);
    CVariableRT* pVariable = itVariable != m_variablesById.end() ? Resolve(itVariable->second) : nullptr;
    // An id that was never bound, or whose variable is gone, is passed over; the other entries are
    // still written.
    if (!pVariable) continue;
    CVariableRT& variable = *pVariable;
    auto& pList = lists[itVariable->second.pProjekt];
    if (!pList) pList = std::make_unique<SL>();
    // Seconds of 0 mean that the entry has no time, so the order does not claim one.
    const DWORD dwCommand = entry.dwSeconds != 0 ? kWriteCommand | WP_CMD_WITH_TIME : kWriteCommand;
    auto* pWrite = new WP(variable.GetDataType(), variable.GetId(), &variable.GetAddressInfo(),
                          variable.GetIdDriverTyp(), kAllStatusBits, dwCommand, 0.0, variable.GetUpdatePriority(), 1);
    pWrite->SetStatus(entry.qwStatus);
    pWrite->SetTimeSek(entry.dwSeconds);
    pWrite->SetTimeMilliSek(entry.wMs);
    const BYTE* pField = pEntry + KestrinEntry::kValueOffset;
    if (m_dwRawFlag == 0) {
      // Counterpart to WriteValueField: a number arrives converted and has to be turned back into
      // the raw value before it goes to the driver.
      if (variable.IsStringValue())
        pWrite->SetWert(CKestrinValueForm::ReadText(pField));
      else
        pWrite->SetWert(variable.ValueToRaw(CKestrinValueForm::ReadDouble(pField)));
    } else {
      double dValue = 0.0;
      CString strText;
      // In raw form the variable's data type, not the entry, decides how the field is read.
      CKestrinValueForm::Read(pField, variable.GetDataType(), dValue, strText);
      if (CKestrinValueForm::IsText(variable.GetDataType()))
        pWrite->SetWert(strText);
      else
        pWrite->SetWert(dValue);
    }
    pList->AddTail(pWrite);
  }
  // All the values have been copied by now, so the area can be freed for either side before the
  // slower writing starts.
  region.SetWord(CKestrinRegion::kEntryCountOffset, 0);
  region.SetWord(CKestrinRegion::kStateOffset, CKestrinRegion::kStateFree);
  UnlockMemory();
  // The drivers are written outside the mutex.
  for (const auto& [pProjekt, pList] : lists)
    if (pProjekt && !pList->IsEmpty()) WriteValueList(pProjekt->GetVerbindungsListe(), *pList);
  // Counts the entries found, so it is true even if none of them led to a variable.
  return dwCount != 0;
}

bool CKestrinVM::UnadviseDataPoints() {
  // The connection stops reporting before the maps are emptied; the object itself stays until the
  // destructor or a later owner deletes it.
  if (CVerbindung* pConnection = Connection()) pConnection->UnAdvise(nullptr, TRUE);
  m_names.clear();
  m_idsByVariable.clear();
  m_variablesById.clear();
  m_pending.clear();
  CKestrinRegion region = Region();
  region.SetWord(CKestrinRegion::kEntryCountOffset, 0);
  region.SetWord(CKestrinRegion::kStateOffset, CKestrinRegion::kStateFree);
  RecordF(kestrin_log::kLevelStatus, __LINE__, m_pProjekt, u"vprj:%s kprj:%s vm:%u Unadvise data points.",
          NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie);
  // While a deadline runs the machine must stay, so that CheckWatchdog can still notice its
  // expiry.
  return m_dwWatchdogDeadline == 0;
}

// ---- states and watchdog ----

void CKestrinVM::UpdateStates() {
  // Waits as long as it takes, because a skipped state would not be queued as a value is.
  if (!m_pMemoryView || !LockMemory(INFINITE)) return;
  CKestrinRegion region = Region();
  const DWORD dwNetState = GetNetStateCode();
  // Only the reloading bit belongs to this method; the other bits of the word are kept as they
  // were.
  DWORD dwProjectState = region.GetWord(CKestrinRegion::kProjectStateOffset) & ~CKestrinRegion::kProjectReloading;
  if (m_pProjekt && m_pProjekt->IsReloading()) dwProjectState |= CKestrinRegion::kProjectReloading;
  region.SetWord(CKestrinRegion::kNetStateOffset, dwNetState);
  region.SetWord(CKestrinRegion::kProjectStateOffset, dwProjectState);
  RecordF(kestrin_log::kLevelStatus, __LINE__, m_pProjekt, u"vprj:%s kprj:%s vm:%u Update states. nstate:%u prjstate:%u",
          NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie, dwNetState, dwProjectState);
  UnlockMemory();
}

DWORD CKestrinVM::GetNetStateCode() const {
  // The order of the tests matters: the server is asked for before the standby, and the state flag
  // lowers the code. A server gives 2 with the flag and 4 without, a standby 3 or 5. Code 1 means
  // no network, and 7 that none of the tests applied.
  if (!m_pProjekt || !m_pProjekt->HasNetwork()) return 1;
  const BOOL bStateFlag = m_pProjekt->IsNetStateFlagSet();
  if (bStateFlag && m_pProjekt->IsNetServer()) return 2;
  if (bStateFlag && m_pProjekt->IsNetStandby()) return 3;
  if (m_pProjekt->IsNetServer()) return 4;
  if (m_pProjekt->IsNetStandby()) return 5;
  if (m_pProjekt->IsNetFlagSet()) return 6;
  return 7;
}

QV_CKestrinProject* CKestrinVM::FindSettings() const {
  // Looked up on each use and not kept, as the objects belong to the project's list; an unknown
  // name gives null.
  CKestrinProjectList* pList = m_pProjekt ? m_pProjekt->GetKestrinProjectList() : nullptr;
  return pList ? pList->Find(m_strKestrinName) : nullptr;
}

// Watches the counter that the program keeps changing. Each new value moves the deadline on; an
// unchanged one is compared with it. True is returned only in the pass in which the deadline runs
// out.
bool CKestrinVM::CheckWatchdog() {
  if (!m_pMemoryView || m_strKestrinName.IsEmpty() || !LockMemory(INFINITE)) return false;
  const DWORD dwCounter = Region().GetWord(CKestrinRegion::kWatchdogOffset);
  const DWORD dwNow = GetTickCount();
  bool bExpired = false;
  if (dwCounter == 0) {
    // The program does not use the watchdog.
  } else if (dwCounter == m_dwLastWatchdog) {
    // The signed difference stays right when the tick count wraps: a deadline of 16 seen at
    // 0xFFFFFFF0 is still 32 ms away. A deadline of 0 means that none is set.
    if (m_dwWatchdogDeadline != 0 && static_cast<LONG>(m_dwWatchdogDeadline - dwNow) < 1) {
      // Cleared so that one standstill raises the failure function once; only a changed counter
      // sets a deadline again.
      m_dwWatchdogDeadline = 0;
      bExpired = true;
      RecordF(kestrin_log::kLevelError, __LINE__, m_pProjekt, u"vprj:%s kprj:%s Vm %u watchdog expired.",
              NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie);
      if (QV_CKestrinProject* pSettings = FindSettings()) {
        const CProjektFunktion& function = pSettings->GetVmFktWdgTo();
        CProjekt* pLinked = function.GetLinkedProjekt();
        // Runs only if the link leads to a project and its function number is not 0.
        if (pLinked && function.GetFktNr() != 0) FktAusfuehren(pLinked->GetFktListe(), function.GetFktNr());
      } else {
        RecordF(kestrin_log::kLevelError, __LINE__, m_pProjekt, u"vprj:%s kprj:%s vm:%u Unknown kestrin project.",
                NameOf(m_pProjekt), m_strKestrinName.GetString(), m_dwCookie);
      }
    }
  } else {
    RecordF(kestrin_log::kLevelTrace, __LINE__, m_pProjekt,
            u"vprj:%s kprj:%s Vm %u Vm watchdog triggered. now:%u last:%u", NameOf(m_pProjekt),
            m_strKestrinName.GetString(), m_dwCookie, dwCounter, m_dwLastWatchdog);
    m_dwLastWatchdog = dwCounter;
    if (QV_CKestrinProject* pSettings = FindSettings(); pSettings && pSettings->GetVmWdgTo() != 0) {
      // A setting of 5 puts the deadline 5000 ms after now.
      m_dwWatchdogDeadline = dwNow + pSettings->GetVmWdgTo() * 1000;
      // 0 is reserved for no deadline, so a sum that wraps to exactly 0 is moved on by one
      // millisecond.
      if (m_dwWatchdogDeadline == 0) m_dwWatchdogDeadline = 1;
    }
  }
  UnlockMemory();
  return bExpired;
}
