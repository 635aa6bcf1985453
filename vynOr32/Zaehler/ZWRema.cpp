/*
 * Polls groups of counter variables on a time schedule and checks the readings they deliver.
 * CZWRemaMap owns the groups, loads them from a module file and runs a thread whose Poll opens a
 * group's query and closes it after the timeout. Opening marks the registered members as pending;
 * CheckReading clears the mark when a reading arrives, tests the value against the limits and adds
 * the tariff; closing treats members still pending as missing. Variables have to be registered
 * after loading and before StartPolling, which drops groups without members. The pending marks are
 * shared between threads and guarded by each group's lock.
 */
#include "vynor/Zaehler/ZWRema.h"

#include <algorithm>

#include "../Screens/ModuleFile.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/App/Vynor.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CZwRemaData, CObject, 0)
IMPLEMENT_SERIAL(CZWRema, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CZWRemaMap, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

constexpr char16_t kSourceFile[] = u".\\ZWRema.cpp";
constexpr char16_t kFileName[] = u"zaehlvw.cmp";
constexpr WORD kDataSubVersion = 1;
constexpr WORD kGroupSubVersion = 3;
constexpr WORD kMapSubVersion = 1;
// The least bytes of a stored group: its class or object tag.
constexpr ULONGLONG kMinGroupSize = 2;

WORD ContextVersion(const CArchive& ar, CProjekt* pProjekt) {
  const WORD wVersion = QV_CSerialize::ProjektVersion(ar);
  if (wVersion != 0) return wVersion;
  return pProjekt != nullptr ? pProjekt->GetVersion() : 0;
}

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

// A flag as one byte: 1 or 0, any other value reads as TRUE.
void ExchangeByteFlag(CArchive& ar, BOOL& bFlag) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(bFlag ? 1 : 0);
  } else {
    BYTE by = 0;
    ar >> by;
    bFlag = by != 0;
  }
}

template <class T>
void Exchange(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

// The older form's flags: a 32-bit number, TRUE only when it is 1.
void ExchangeFlag32(CArchive& ar, BOOL& bFlag) {
  LONG n = bFlag ? 1 : 0;
  Exchange(ar, n);
  bFlag = n == 1;
}

// The older form's links: the bare id of a variable of the group's own project.
void ExchangeBareId(CArchive& ar, CProjektVariable& link, CProjekt* pProjekt) {
  DWORD dwId = link.GetId();
  Exchange(ar, dwId);
  if (ar.IsStoring()) return;
  link.SetGuid(nullptr);
  link.SetId(dwId);
  link.SetProjekt(pProjekt);
}

// Status bits of a value that the groups read and write.
constexpr ULONGLONG kTariffBits = 0xFF;
constexpr ULONGLONG kBit16 = 0x10000;
constexpr ULONGLONG kBit17 = 0x20000;
constexpr ULONGLONG kBit18 = 0x40000;
constexpr ULONGLONG kBit25 = 0x2000000;
constexpr ULONGLONG kBit27 = 0x8000000;
// WriteStatus recognises this value as the request to clear bit 25 alone; it is not written as a
// status itself.
constexpr ULONGLONG kClearBit25 = ~kBit25;
// The command of every write, and the flags the groups add to it.
constexpr DWORD kCommandWrite = 0x80;
constexpr DWORD kFlagsQuery = 1;
constexpr DWORD kFlagsReplace = 0x20;

CVariableRT* ResolveRT(const CProjektVariable& link) {
  return link.IsEmpty() ? nullptr : dynamic_cast<CVariableRT*>(link.GetVariable());
}

WP* NewWrite(const CVariableRT& variable, ULONGLONG ullMask, DWORD dwCommand) {
  return new WP(variable.GetDataType(), variable.GetId(), &variable.GetAddressInfo(), variable.GetIdDriverTyp(),
                ullMask, dwCommand, variable.GetUpdatePriority(), 1);
}

// The list goes to the main window, which writes and deletes it; without one it is dropped.
void PostValues(CProjekt* pProjekt, std::unique_ptr<SL> pList) {
  CMainFrame::PostPayload(WM_MAINFRM_VALUES, reinterpret_cast<WPARAM>(pProjekt), std::move(pList));
}

void WriteValue(CVariableRT* pVariable, DWORD dwValue, DWORD dwFlags) {
  if (pVariable == nullptr) return;
  auto pList = std::make_unique<SL>();
  WP* pWrite = NewWrite(*pVariable, kBit18 | kBit25, dwFlags | kCommandWrite);
  pWrite->SetWert(dwValue);
  pList->AddTail(pWrite);
  PostValues(pVariable->GetProjekt(), std::move(pList));
}

void WriteStatus(CVariableRT* pVariable, ULONGLONG ullPattern) {
  if (pVariable == nullptr) return;
  // The mask names the bits that change and the status their new values, so a bit that is only in
  // the mask gets cleared. With bit 17 as the pattern, bits 16, 18 and 25 are cleared and bit 17
  // is set.
  ULONGLONG ullStatus = ullPattern, ullMask = ullPattern;
  if (ullPattern == kBit25) {
    ullMask = kBit16 | kBit17 | kBit25;
  } else if (ullPattern == kBit17 || ullPattern == kBit18) {
    ullMask = kBit16 | kBit17 | kBit18 | kBit25;
  } else if (ullPattern == kClearBit25) {
    ullStatus = 0;
    ullMask = kBit25;
  }
  auto pList = std::make_unique<SL>();
  WP* pWrite = NewWrite(*pVariable, 0, kCommandWrite);
  pWrite->SetWert(0);
  pWrite->SetStatus(ullStatus);
  pWrite->SetStatusMaske(ullMask);
  pList->AddTail(pWrite);
  PostValues(pVariable->GetProjekt(), std::move(pList));
}

CVariableRT* FindMember(CProjekt* pProjekt, DWORD dwId) {
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? pVerw->FindVariableRT(dwId) : nullptr;
}

// Without a network connection, and on the server, the groups poll; standby servers and
// clients do not.
BOOL ProjectMayPoll(CProjekt* pProjekt) {
  return pProjekt != nullptr && (!pProjekt->HasNetwork() || pProjekt->IsServer());
}

}  // namespace

// The compiled module file behind the container; its load loads the container.
class CZaehlDatei : public CDateiCompile {
 public:
  CZaehlDatei(CProjekt* pProjekt, CZWRemaMap& map) : CDateiCompile(pProjekt, kFileName, 0, 1), m_map(map) {}
  BOOL Compile(BOOL bStore) override { return m_map.Load(bStore); }

 private:
  CZWRemaMap& m_map;
};

// ---- CZwRemaData ----

CZwRemaData::CZwRemaData(CProjekt* pProjekt)
    : m_QueryPV(pProjekt), m_TariffPV(pProjekt), m_TriggerPV(pProjekt), m_projekt(pProjekt) {}

CZwRemaData::CZwRemaData(const CZwRemaData& other) : CObject(), m_projekt(other.m_projekt) { Assign(other); }

CZwRemaData& CZwRemaData::operator=(const CZwRemaData& other) {
  Assign(other);
  return *this;
}

void CZwRemaData::Assign(const CZwRemaData& other) {
  m_strName = other.m_strName;
  m_dwNumber = other.m_dwNumber;
  m_dwCycleTime = other.m_dwCycleTime;
  m_bInputAbs = other.m_bInputAbs;
  m_bOutputAbs = other.m_bOutputAbs;
  m_bOutputRel = other.m_bOutputRel;
  m_dwMaxCount = other.m_dwMaxCount;
  m_QueryPV = other.m_QueryPV;
  m_dwTimeout = other.m_dwTimeout;
  m_nNAHandling = other.m_nNAHandling;
  m_nOVHandling = other.m_nOVHandling;
  m_TariffPV = other.m_TariffPV;
  m_TriggerPV = other.m_TriggerPV;
  m_bReserved = other.m_bReserved;
  m_dwOffset = other.m_dwOffset;
}

// Compares the settings only: number, name and m_projekt are left out, so groups that differ just
// in those count as equal. A new setting has to be added here, in Assign and in Serialize.
BOOL CZwRemaData::IsEqual(const CZwRemaData& other) const {
  return m_dwCycleTime == other.m_dwCycleTime && m_bInputAbs == other.m_bInputAbs &&
         m_bOutputAbs == other.m_bOutputAbs && m_bOutputRel == other.m_bOutputRel &&
         m_dwMaxCount == other.m_dwMaxCount && m_QueryPV.IsEqual(other.m_QueryPV) &&
         m_dwTimeout == other.m_dwTimeout && m_nNAHandling == other.m_nNAHandling &&
         m_nOVHandling == other.m_nOVHandling && m_TariffPV.IsEqual(other.m_TariffPV) &&
         m_TriggerPV.IsEqual(other.m_TriggerPV) && m_bReserved == other.m_bReserved &&
         m_dwOffset == other.m_dwOffset;
}

void CZwRemaData::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  m_QueryPV.SetProjekt(pProjekt);
  m_TariffPV.SetProjekt(pProjekt);
  m_TriggerPV.SetProjekt(pProjekt);
}

void CZwRemaData::Serialize(CArchive& ar) {
  QV_CVersion version(kDataSubVersion, ContextVersion(ar, GetProjekt()));
  version.Serialize(ar);
  if (!version.IstVersion(6000, 1)) return;
  Exchange(ar, m_dwNumber);
  Exchange(ar, m_strName);
  Exchange(ar, m_dwCycleTime);
  ExchangeByteFlag(ar, m_bInputAbs);
  ExchangeByteFlag(ar, m_bOutputAbs);
  ExchangeByteFlag(ar, m_bOutputRel);
  Exchange(ar, m_dwMaxCount);
  m_QueryPV.Serialize(ar);
  Exchange(ar, m_dwTimeout);
  Exchange(ar, m_nNAHandling);
  Exchange(ar, m_nOVHandling);
  m_TariffPV.Serialize(ar);
  m_TriggerPV.Serialize(ar);
  ExchangeByteFlag(ar, m_bReserved);
  Exchange(ar, m_dwOffset);
}

// ---- CZWRema ----

CZWRema* CZWRema::Clone() const {
  // The copy takes the settings and the schedule. Members, their pending marks and the query state
  // are not taken over, so variables must be registered with it again. The caller owns it.
  auto* pClone = new CZWRema(m_data.GetProjekt());
  pClone->m_data.Assign(m_data);
  pClone->m_dwNextQuery = m_dwNextQuery;
  return pClone;
}

void CZWRema::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ContextProjekt(ar)) m_data.SetProjekt(pProjekt);
  QV_CVersion version(kGroupSubVersion, ContextVersion(ar, m_data.GetProjekt()));
  version.Serialize(ar);
  if (version.IstVersion(6000, 3))
    m_data.Serialize(ar);
  else
    LoadOldForm(ar, version);
}

void CZWRema::LoadOldForm(CArchive& ar, const QV_CVersion& version) {
  CProjekt* pProjekt = m_data.GetProjekt();
  Exchange(ar, m_data.m_dwNumber);
  Exchange(ar, m_data.m_strName);
  Exchange(ar, m_data.m_dwCycleTime);
  ExchangeFlag32(ar, m_data.m_bInputAbs);
  ExchangeFlag32(ar, m_data.m_bOutputAbs);
  ExchangeFlag32(ar, m_data.m_bOutputRel);
  Exchange(ar, m_data.m_dwMaxCount);
  ExchangeBareId(ar, m_data.m_QueryPV, pProjekt);
  Exchange(ar, m_data.m_dwTimeout);
  Exchange(ar, m_data.m_nNAHandling);
  Exchange(ar, m_data.m_nOVHandling);
  ExchangeBareId(ar, m_data.m_TariffPV, pProjekt);
  ExchangeBareId(ar, m_data.m_TriggerPV, pProjekt);
  ExchangeFlag32(ar, m_data.m_bReserved);
  if (version.IstVersion(0, 2)) Exchange(ar, m_data.m_dwOffset);
}

BOOL CZWRema::IsPending(DWORD dwVariableId) const {
  const std::lock_guard lock(m_lock);
  const auto found = m_members.find(dwVariableId);
  return found != m_members.end() && found->second != 0;
}

BOOL CZWRema::MayPoll() const { return ProjectMayPoll(m_data.GetProjekt()); }

void CZWRema::StartQuery() {
  if (!MayPoll()) return;
  {
    const std::lock_guard lock(m_lock);
    for (auto& [dwId, dwPending] : m_members) {
      CVariableRT* pVariable = FindMember(m_data.GetProjekt(), dwId);
      if (pVariable == nullptr) continue;
      // Marked before the query variable is written below, so an answer to this query finds its
      // mark and CheckReading can clear it.
      dwPending = 1;
      WriteStatus(pVariable, kBit25);
    }
  }
  CVariableRT* pQuery = ResolveRT(m_data.m_QueryPV);
  WriteValue(pQuery, 1, kFlagsQuery);
  WriteValue(pQuery, 0, kFlagsQuery);
}

// Sets the flag even where polling is not allowed, so the schedule goes on there without writes.
// On closing, the flag goes down first, so CheckReading takes no more readings while the
// unanswered members are collected.
void CZWRema::SetQueryActive(BOOL bActive, QV_CThread* pPoller) {
  m_bQueryActive = bActive ? 1 : 0;
  if (!MayPoll()) return;
  if (!bActive) HandleMissingReadings(TakeUnanswered(), pPoller);
  WriteValue(ResolveRT(m_data.m_TriggerPV), bActive ? 1 : 0, kFlagsQuery);
}

std::vector<DWORD> CZWRema::TakeUnanswered() {
  std::vector<DWORD> unanswered;
  const std::lock_guard lock(m_lock);
  for (auto& [dwId, dwPending] : m_members) {
    if (dwPending == 0 || FindMember(m_data.GetProjekt(), dwId) == nullptr) continue;
    unanswered.push_back(dwId);
    dwPending = 0;
  }
  return unanswered;
}

void CZWRema::HandleMissingReadings(const std::vector<DWORD>& members, QV_CThread* pPoller) {
  if (members.empty()) return;
  // The variables' values are stored on the main thread: their status is read there, outside
  // the group's lock, which the main thread takes as readings arrive.
  const auto handle = [&]() -> BOOL {
    for (DWORD dwId : members)
      if (CVariableRT* pVariable = FindMember(m_data.GetProjekt(), dwId)) HandleMissingReading(*pVariable);
    return TRUE;
  };
  // Without a polling thread the work is done directly. The lambda holds references to the
  // parameters, so it has to have run by the time this function returns.
  if (pPoller != nullptr)
    CVynor::RunOnMainThread(handle, *pPoller);
  else
    handle();
}

// Handling 0 marks the variable with bit 18, and 1 writes the value 1 with the replace flag. When
// the stored status has bit 27, both just clear bit 25 and leave the value alone. Any other
// handling does nothing, so bit 25 stays as the query left it.
void CZWRema::HandleMissingReading(CVariableRT& variable) {
  const bool bAlternate = (variable.GetStoredValue().GetStatus() & kBit27) != 0;
  if (m_data.m_nNAHandling == 0)
    WriteStatus(&variable, bAlternate ? kClearBit25 : kBit18);
  else if (m_data.m_nNAHandling == 1 && bAlternate)
    WriteStatus(&variable, kClearBit25);
  else if (m_data.m_nNAHandling == 1)
    WriteValue(&variable, 1, kFlagsReplace);
}

// The caller stores the reading as it leaves here.
void CZWRema::HandleBadReading(CVariableRT& variable, W& reading) {
  // With 0 the reading keeps its value and gets bit 18, which makes CheckReading skip the
  // difference test against it next time. With 1 the stored value takes its place, and without bit
  // 27 a 0 is also written with the replace flag. Other handlings leave the reading as it is.
  if (m_data.m_nOVHandling == 0) {
    reading.SetStatus((reading.GetStatus() | kBit18) & ~(kBit16 | kBit17 | kBit25));
  } else if (m_data.m_nOVHandling == 1) {
    reading = variable.GetStoredValue();
    reading.SetStatus(reading.GetStatus() & ~(kBit18 | kBit25));
    if ((variable.GetStoredValue().GetStatus() & kBit27) == 0) WriteValue(&variable, 0, kFlagsReplace);
  }
}

// ---- CZWRemaMap ----

CZWRemaMap::CZWRemaMap() = default;

CZWRemaMap::CZWRemaMap(CProjekt* pProjekt)
    : m_projekt(pProjekt), m_pFile(std::make_unique<CZaehlDatei>(pProjekt, *this)) {}

CZWRemaMap::~CZWRemaMap() { RemoveAll(); }

BOOL CZWRemaMap::Load(BOOL bStore) {
  if (!m_pFile) m_pFile = std::make_unique<CZaehlDatei>(GetProjekt(), *this);
  return SerializeModuleFile(*m_pFile, bStore, kFileName, [this] { RemoveAll(); },
                             [this](CArchive& ar) { Serialize(ar); });
}

BOOL CZWRemaMap::IsFileChanged() { return m_pFile && m_pFile->IsFileChanged(DATEI_COMPILE_SYSTEM_DIR); }

BOOL CZWRemaMap::AddGroup(CZWRema* pGroup) {
  return AddGroup(pGroup, static_cast<LONGLONG>(CTime::GetCurrentTime().GetTime()));
}

// Takes ownership in either case: after FALSE the group is already deleted and pGroup must not be
// used. It must not be null.
BOOL CZWRemaMap::AddGroup(CZWRema* pGroup, LONGLONG llNow) {
  std::unique_ptr<CZWRema> pOwned(pGroup);
  CZwRemaData& data = pGroup->GetData();
  if (data.m_dwCycleTime == 0) {
    qv_ErrorLog(kSourceFile, __LINE__,
                CString(u"Counter group ") + data.m_strName + u" left out: its cycle time is 0");
    return FALSE;
  }
  // Number 0 stands for no group in FindGroupOf, so such a group gets the highest number plus one:
  // with groups 1 and 7 it becomes 8. The map is ordered, so its last key is the highest.
  if (data.m_dwNumber == 0) data.m_dwNumber = m_groups.empty() ? 1 : m_groups.rbegin()->first + 1;
  const LONGLONG llCycle = data.m_dwCycleTime;
  // Rounds down to the start of the running cycle and adds the offset. With a time of 1000, a
  // cycle of 300 and an offset of 10 this is 900 + 10 = 910, and Poll opens the first query one
  // cycle later, at 1210.
  pGroup->m_dwNextQuery = static_cast<DWORD>(llNow / llCycle * llCycle + data.m_dwOffset);
  // A timeout no longer than the cycle lets a query end by the time the next one is due, which the
  // wait Poll works out at closing relies on.
  data.m_dwTimeout = std::min(data.m_dwTimeout, data.m_dwCycleTime);
  std::unique_ptr<CZWRema>& slot = m_groups[data.m_dwNumber];
  // A group with the same number is replaced: its raw pointer has to leave the index before the
  // assignment deletes it.
  if (slot) std::erase(m_index, slot.get());
  slot = std::move(pOwned);
  m_index.push_back(pGroup);
  return TRUE;
}

CZWRema* CZWRemaMap::FindByNumber(DWORD dwNumber) const {
  const auto found = m_groups.find(dwNumber);
  return found != m_groups.end() ? found->second.get() : nullptr;
}

BOOL CZWRemaMap::GetNameByNumber(DWORD dwNumber, LPWSTR pszBuffer, int nChars) const {
  const CZWRema* pGroup = FindByNumber(dwNumber);
  if (pGroup == nullptr || pszBuffer == nullptr || nChars <= 0) return FALSE;
  const CString& name = pGroup->GetData().m_strName;
  const int nCopy = std::min(name.GetLength(), nChars - 1);
  std::copy_n(name.GetString(), nCopy, pszBuffer);
  pszBuffer[nCopy] = 0;
  return TRUE;
}

DWORD CZWRemaMap::FindNumberByName(LPCWSTR pszName) const {
  for (const CZWRema* pGroup : m_index)
    if (pGroup->GetData().m_strName == pszName) return pGroup->GetData().m_dwNumber;
  return 0;
}

CZWRema* CZWRemaMap::FindGroupOf(const CVariableRT& variable) const {
  const DWORD dwNumber = variable.GetCounterGroup();
  return dwNumber != 0 ? FindByNumber(dwNumber) : nullptr;
}

BOOL CZWRemaMap::RegisterVariable(CVariableRT& variable) {
  CZWRema* pGroup = FindGroupOf(variable);
  if (pGroup == nullptr) return FALSE;
  const std::lock_guard lock(pGroup->m_lock);
  pGroup->m_members[variable.GetId()] = 0;
  return TRUE;
}

void CZWRemaMap::ClearMembers() {
  for (auto& [dwNumber, pGroup] : m_groups) {
    const std::lock_guard lock(pGroup->m_lock);
    pGroup->m_members.clear();
  }
}

BOOL CZWRemaMap::CheckReading(CVariableRT& variable, W& reading) {
  if (!ProjectMayPoll(GetProjekt())) return TRUE;
  CZWRema* pGroup = FindGroupOf(variable);
  if (pGroup == nullptr || (reading.GetStatus() & (kBit16 | kBit17)) == 0) return TRUE;
  const W& current = variable.GetStoredValue();
  // Outside an open query the stored value replaces the reading, so a late or unasked delivery
  // changes nothing.
  if (!pGroup->IsQueryActive()) {
    reading = current;
    return TRUE;
  }
  reading.SetStatus(reading.GetStatus() & ~kBit25);
  {
    const std::lock_guard lock(pGroup->m_lock);
    const auto member = pGroup->m_members.find(variable.GetId());
    // From here the member counts as answered, even if its value is rejected below, so closing the
    // query does not treat it as missing too.
    if (member != pGroup->m_members.end()) member->second = 0;
  }
  const CZwRemaData& data = pGroup->GetData();
  const double dReading = reading.COleVariantToDouble();
  if (!data.m_bInputAbs) {
    // Without absolute input the reading is itself the increase, so it is held against the
    // gradient directly; a value equal to the limit passes.
    if (dReading > static_cast<double>(variable.GetMaxGradient())) {
      pGroup->HandleBadReading(variable, reading);
      return TRUE;
    }
  } else {
    if ((current.GetStatus() & kBit18) == 0) {
      const DWORD dwOld = DoubleToDword(current.COleVariantToDouble());
      DWORD dwNew = DoubleToDword(dReading);
      // A smaller new value is taken as the counter having run over its maximum. With a maximum of
      // 9999, an old value of 9990 and a new one of 5, this gives 5 + 9999 + 1 = 10005 and an
      // increase of 15. At a maximum of 0xFFFFFFFF the sum wraps around, but the unsigned
      // difference still comes out right.
      if (dwNew < dwOld) dwNew = dwNew + data.m_dwMaxCount + 1;
      if (dwNew - dwOld > variable.GetMaxGradient()) {
        pGroup->HandleBadReading(variable, reading);
        return TRUE;
      }
    }
    if (dReading > static_cast<double>(data.m_dwMaxCount)) {
      pGroup->HandleBadReading(variable, reading);
      return TRUE;
    }
  }
  if (const CVariableRT* pTariff = ResolveRT(data.m_TariffPV)) {
    const DWORD dwTariff = DoubleToDword(pTariff->GetStoredValue().COleVariantToDouble());
    ULONGLONG ullStatus = reading.GetStatus() & ~kTariffBits;
    // Tariffs 1 to 8 each set one of the low eight bits, so 3 gives 1 << 2 = 4. Any other value
    // leaves all eight cleared; without a tariff variable they are not touched.
    if (dwTariff >= 1 && dwTariff <= 8) ullStatus |= 1ull << (dwTariff - 1);
    reading.SetStatus(ullStatus);
  }
  return TRUE;
}

CZWRema* CZWRemaMap::GetAt(INT_PTR nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_index[static_cast<size_t>(nIndex)] : nullptr;
}

void CZWRemaMap::RemoveAll() {
  // Poll walks m_groups without a lock, so the thread has to end before the groups are deleted.
  StopPolling();
  m_index.clear();
  m_groups.clear();
}

void CZWRemaMap::StartPolling() {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr || IsPolling()) return;
  // A standby server runs the thread too: Poll keeps its schedule going while MayPoll holds back
  // the writes.
  if (pProjekt->HasNetwork() && !pProjekt->IsServer() && !pProjekt->IsStandbyServer()) return;
  for (auto it = m_groups.begin(); it != m_groups.end();) {
    CZWRema& group = *it->second;
    // A group without registered variables or a resolvable query variable has nothing to ask. It
    // is deleted from the map, and CheckReading then passes the readings of its variables
    // unchanged.
    const bool bEmpty = group.m_members.empty() || ResolveRT(group.m_data.m_QueryPV) == nullptr;
    it = bEmpty ? m_groups.erase(it) : std::next(it);
  }
  // The erased groups have left dangling pointers in m_index, so it must be rebuilt before
  // anything uses it, even when no group is left.
  RebuildIndex();
  if (m_groups.empty()) return;
  m_thread.SetThreadName(u"Counter groups");
  m_thread.BeginThread(&CZWRemaMap::PollThread, TRUE, this, 0, 0, nullptr, THREAD_PRIORITY_NORMAL);
}

void CZWRemaMap::StopPolling() {
  if (m_thread.IsThreadRun()) m_thread.EndThread(INFINITE);
}

// Moves each group on by at most one step and returns the seconds until the next step is due, the
// smallest wait of the groups. From an m_dwNextQuery of 910, with a cycle of 300 and a timeout of
// 60, the query opens at 1210 and closes at 1270, and the wait is then 1510 - 1270 = 240.
DWORD CZWRemaMap::Poll(DWORD dwNow) {
  DWORD dwWait = 0xFFFFFFFF;
  for (auto& [dwNumber, pGroup] : m_groups) {
    CZWRema& group = *pGroup;
    const CZwRemaData& data = group.m_data;
    if (!group.m_bQueryActive) {
      if (dwNow < group.m_dwNextQuery + data.m_dwCycleTime) {
        dwWait = std::min(dwWait, group.m_dwNextQuery + data.m_dwCycleTime - dwNow);
      } else {
        // Advances from the planned time, not from dwNow, so a late call does not shift the later
        // queries.
        group.m_dwNextQuery += data.m_dwCycleTime;
        group.StartQuery();
        group.SetQueryActive(TRUE);
        dwWait = std::min(dwWait, group.m_dwNextQuery + data.m_dwTimeout - dwNow);
      }
    } else if (dwNow < group.m_dwNextQuery + data.m_dwTimeout) {
      dwWait = std::min(dwWait, group.m_dwNextQuery + data.m_dwTimeout - dwNow);
    } else {
      group.SetQueryActive(FALSE, &m_thread);
      dwWait = std::min(dwWait, group.m_dwNextQuery + data.m_dwCycleTime - dwNow);
    }
  }
  return dwWait;
}

// Sleeps in steps of 100 ms, so that a due query starts within about that.
UINT CZWRemaMap::PollThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pMap = static_cast<CZWRemaMap*>(pThread->m_pUserParam);
  const auto now = [] { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); };
  while (pThread->GetThreadAutoDelete()) {
    const DWORD dwStart = now();
    // The signed difference below ends the wait once this time has passed: an end of 1210 at time
    // 1211 gives -1. Both loops test the thread flag, so a stop need not wait for the next step.
    const DWORD dwUntil = dwStart + pMap->Poll(dwStart);
    while (pThread->GetThreadAutoDelete() && static_cast<LONG>(dwUntil - now()) > 0) pThread->WaitEvent(100);
  }
  return 0;
}

BOOL CZWRemaMap::IsChanged(const CZWRemaMap* pOld) const {
  if (pOld == nullptr || !m_pFile || !pOld->m_pFile) return TRUE;
  return m_pFile->StampDiffers(*pOld->m_pFile);
}

void CZWRemaMap::CopyStamp(const CZWRemaMap& other) {
  if (m_pFile && other.m_pFile) m_pFile->CopyStamp(*other.m_pFile);
}

// Carries the schedule over to groups with the same number, so an open query or a period already
// begun goes on in this map. Members and pending marks are not taken over, and groups without a
// match keep their own times.
void CZWRemaMap::CopyState(const CZWRemaMap& old) {
  for (auto& [dwNumber, pGroup] : m_groups) {
    const CZWRema* pOld = old.FindByNumber(dwNumber);
    if (pOld == nullptr) continue;
    pGroup->m_dwNextQuery = pOld->m_dwNextQuery;
    pGroup->m_bQueryActive = pOld->m_bQueryActive.load();
  }
}

void CZWRemaMap::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ContextProjekt(ar)) m_projekt.SetProjekt(pProjekt);
  QV_CVersion version(kMapSubVersion, ContextVersion(ar, GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_groups.size());
    for (const auto& [dwNumber, pGroup] : m_groups) ar.WriteObject(pGroup.get());
    return;
  }
  if (!m_pFile) m_pFile = std::make_unique<CZaehlDatei>(GetProjekt(), *this);
  // The old groups go before the new ones are read, so a failed read leaves the map empty, not
  // half filled; the vector below then frees what was read.
  RemoveAll();
  LONG nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // Tests the count before the loop relies on it: 1000 groups need at least 2000 bytes.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinGroupSize);
  std::vector<std::unique_ptr<CZWRema>> read;
  for (LONG i = 0; i < nCount; ++i) {
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(nullptr));
    if (dynamic_cast<CZWRema*>(pObject.get()) == nullptr)
      AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    read.emplace_back(static_cast<CZWRema*>(pObject.release()));
  }
  // The groups are taken once all are read: a refused group is deleted, and while the archive
  // still reads, a new object could come to the address of a deleted one, which the archive
  // would take for an object read twice.
  for (std::unique_ptr<CZWRema>& pGroup : read) AddGroup(pGroup.release());
  RebuildIndex();
}

void CZWRemaMap::RebuildIndex() {
  m_index.clear();
  m_index.reserve(m_groups.size());
  for (const auto& [dwNumber, pGroup] : m_groups) m_index.push_back(pGroup.get());
}
