#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarValueSnapshot.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Variablen/VariableRTPrefetch.h"

namespace {

constexpr LPCWSTR kSource = u"VERBIND";
constexpr DWORD kPurgeIntervalMs = 10000;
constexpr ULONGLONG kStatusPokeAckBits = (1ull << 40) | (1ull << 41);
constexpr ULONGLONG kStatusNoServer = 1ull << 29;

void LogTimeStampZero(int nLine) {
  qv_ErrorLog(kSource, nLine, u"Treiber liefert einen Wert mit dem Zeitstempel 0 (=ungültig)");
}

CVariableRT* FindVariable(const CProjektRT* pProjekt, DWORD dwKanal) {
  CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVarVerw != nullptr ? pVarVerw->FindVariableRT(dwKanal) : nullptr;
}

// Calls fn for every connection of the list, copied under its lock and watched, so that the
// walk survives connections that an operation removes or deletes.
template <class FN>
void ForEachEntry(QV_CObListSync& list, FN fn) {
  std::vector<std::pair<CVerbindung*, std::unique_ptr<CDeleteBool>>> entries;
  {
    CSingleLock lock(list, TRUE);
    entries.reserve(static_cast<std::size_t>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      auto* pVerbindung = static_cast<CVerbindung*>(list.GetNext(pos));
      entries.emplace_back(pVerbindung, std::make_unique<CDeleteBool>(&pVerbindung->GetDeleteWatch(), pVerbindung));
    }
  }
  for (auto& [pVerbindung, pDeleted] : entries)
    if (!*pDeleted) fn(pVerbindung);
}

// The prefetch steps are inlined by force: the compiler may drop a call of a function that only
// prefetches, since such a call changes no result.

// One step of PrefetchSteps for the value at n, when the list has it: the variable's step
// nStage. A variable beyond the index table is left to the delivery itself.
template <int nStage, class ChannelAt>
[[gnu::always_inline]] inline void PrefetchVariable(std::size_t n, const CVarVerw& verw, ChannelAt channelAt) {
  DWORD dwKanal = 0;
  if (!channelAt(n, dwKanal)) return;
  if (const CVariableRT* pVariable = verw.FindVariableRTInTable(dwKanal)) pVariable->PrefetchForValue<nStage>();
}

// Asks the processor, a few values ahead of the delivery, for the memory that storing a value
// reads: at 16 values ahead the index slot of its variable, at 12 the variable, at 6 its
// matrix state holder and advise list; their matrix and first entry are not asked for, which
// cost more time than it saved. Each step looks the variable up anew, so that a variable
// removed by an earlier value's reactions is never read.
template <class ChannelAt>
[[gnu::always_inline]] inline void PrefetchSteps(std::size_t nNext, const CVarVerw& verw, ChannelAt channelAt) {
  DWORD dwKanal = 0;
  if (channelAt(nNext + 16, dwKanal)) verw.PrefetchVariableRT(dwKanal);
  PrefetchVariable<0>(nNext + 12, verw, channelAt);
  PrefetchVariable<1>(nNext + 6, verw, channelAt);
}

// PrefetchSteps for the value after nNext: far from the list's end every step's value is in the
// list, and only the last values' steps ask.
template <class ChannelAt>
[[gnu::always_inline]] inline void PrefetchAhead(std::size_t nValues, std::size_t nNext, const CVarVerw& verw,
                                                 ChannelAt channelAt) {
  if (nNext + 16 < nValues)
    PrefetchSteps(nNext, verw, channelAt);
  else
    PrefetchSteps(nNext, verw, [&](std::size_t n, DWORD& dwKanal) { return n < nValues && channelAt(n, dwKanal); });
}

// The list's entry as a value record, or null: a driver's records are of the class itself,
// which its run-time class tells without the cast's walk of the hierarchy.
const WS* AsValue(const CObject* pEntry) {
  if (pEntry != nullptr && pEntry->GetRuntimeClass() == RUNTIME_CLASS(WS)) return static_cast<const WS*>(pEntry);
  return dynamic_cast<const WS*>(pEntry);
}

// The counter groups that check the value before it is stored; none when the variable is in no
// group or the value acknowledges a write, and then the value is stored as it came.
CZWRemaMap* MeterGroupsFor(const CVariableRT& variable, const WS& value) {
  if (variable.GetCounterGroup() == 0 || value.IsPokeAck()) return nullptr;
  const CVarVerw* pVerw = variable.GetProjekt() != nullptr ? variable.GetProjekt()->GetVarVerw() : nullptr;
  return pVerw != nullptr ? pVerw->GetCounterGroups() : nullptr;
}

// A variable's own use counter counted up for a scope. The counter is the variable's member, so
// of exactly this class: the calls name it and need neither a guard object nor virtual dispatch.
class VariableInUse {
 public:
  explicit VariableInUse(CUsageCounter& counter) : m_counter(counter) { m_counter.CUsageCounter::AddUse(); }
  ~VariableInUse() { m_counter.CUsageCounter::ReleaseUse(1); }
  VariableInUse(const VariableInUse&) = delete;
  VariableInUse& operator=(const VariableInUse&) = delete;

 private:
  CUsageCounter& m_counter;
};

// Whether the variable holds this value already: time stamp, status and value alike.
BOOL IsHeldAlready(const CVariableRT& variable, const WS& value) {
  const W& stored = variable.GetStoredValue();
  return value.GetTimeSek() != 0 && stored.GetTimeSek() == value.GetTimeSek() &&
         stored.GetTimeMilliSek() == value.GetTimeMilliSek() && stored.GetStatus() == value.GetStatus() &&
         stored == value;
}

// Removes the entries that connections removed while the variable was in use left blank.
void PurgeConnectionList(CVariableRT& variable) {
  variable.SetPurgePending(FALSE);
  CVarAdviseList& connections = *variable.GetAdviseList();
  for (POSITION pos = connections.GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    if (connections.GetNext(pos) == nullptr) connections.RemoveAt(current);
  }
}

// The next connection from pos on that is to be told of a new value, pos moved past it; null
// after the last. Asked only when it is its turn, so that it sees what the ones before did.
inline CVerbindung* NextToTell(const CVarAdviseList& connections, POSITION& pos) {
  while (pos != nullptr) {
    auto* pVerbindung = static_cast<CVerbindung*>(connections.GetNext(pos));
    if (pVerbindung != nullptr && pVerbindung->IsToldOfValues() && pVerbindung->HasAdvised()) return pVerbindung;
  }
  return nullptr;
}

// CVerbindungsListe::DistributeValue, inline where each value is delivered.
inline void TellOfValue(CVariableRT& variable) {
  // The screen elements get the new value itself: a state change alone would only repaint them.
  // Most variables are shown by no element, and then the call is not made at all.
  if (variable.GetConnectedObjects() != nullptr) variable.CallConnectedObjectsOp20();
  CVarAdviseList* pConnections = variable.GetAdviseList();
  if (pConnections == nullptr) return;
  const CVarAdviseList::Hold lock(*pConnections);
  POSITION pos = pConnections->GetHeadPosition();
  if (CVerbindung* pFirst = NextToTell(*pConnections, pos)) {
    // The variable is in use while connections are told, so that a connection removed meanwhile
    // only blanks its entry; a walk that tells nobody leaves the count as it is.
    const VariableInUse use(variable.GetUsageCounter());
    for (CVerbindung* pVerbindung = pFirst; pVerbindung != nullptr; pVerbindung = NextToTell(*pConnections, pos))
      pVerbindung->OnNewValue(&variable);
  }
  if (variable.IsPurgePending() && !variable.GetUsageCounter().IsUsed()) PurgeConnectionList(variable);
}

// CVerbindungsListe::AfterValueStored, inline where each value is delivered.
inline int AfterStored(const W& value, CVariableRT& variable) {
  const BOOL bPokeAck = value.IsPokeAck();
  if (value.GetTimeSek() == 0 && !bPokeAck) LogTimeStampZero(3303);
  int nResult = 0;
  if (CVarMatrixState* pState = variable.GetMatrixState()) nResult = pState->OnValue(value, FALSE);
  TellOfValue(variable);
  if (bPokeAck) return nResult;
  const CArray<CVariableRT*, CVariableRT*>* pDependents = variable.FindDependents();
  for (INT_PTR i = 0; pDependents != nullptr && i < pDependents->GetSize(); ++i) {
    CVariableRT* pDependent = pDependents->GetAt(i);
    if (pDependent == nullptr || !pDependent->HasValue()) continue;
    if (CVarMatrixState* pState = pDependent->GetMatrixState())
      nResult |= pState->OnValue(pDependent->GetStoredValue(), FALSE, 1);
    pDependent->NotifyConnectedObjects();
  }
  if (!variable.HasValue()) LogTimeStampZero(3324);
  return nResult;
}

}  // namespace

// ---- the standby value buffer ----

CSBWerteListe::CSBWerteListe(CProjektRT* pProjekt)
    : m_pProjekt(pProjekt),
      m_pValues(std::make_unique<SL>()),
      m_dwNextPurge(GetTickCount()) {
  const DWORD dwSeconds = static_cast<DWORD>(c_toolsWatchdogTimeout()) / 1000;
  m_dwKeepSeconds = dwSeconds + dwSeconds / 3;
}

CSBWerteListe::~CSBWerteListe() = default;

BOOL CSBWerteListe::AddValues(SL* pValues) {
  CSingleLock lock(&m_lock, TRUE);
  QV_CVariablenSBWerte forServer(m_pProjekt);
  while (!pValues->IsEmpty()) {
    // Only values are kept; a driver's answer record (a value to write) is dropped.
    CObject* pEntry = static_cast<CObject*>(pValues->RemoveHead());
    auto* pValue = dynamic_cast<WS*>(pEntry);
    CVariableRT* pVariable = pValue != nullptr ? FindVariable(m_pProjekt, pValue->GetKanalNummer()) : nullptr;
    if (pVariable == nullptr)
      delete pEntry;
    else if (pVariable->GetFlag(VARPAR_STANDBY))
      forServer.AddValue(pValue);
    else
      m_pValues->AddTail(pValue);
  }
  if (!forServer.GetValues().IsEmpty()) m_pProjekt->SendeAnServer(NETMODULE_CONNECTIONS, &forServer, 1, TRUE, 0);
  const DWORD dwNow = GetTickCount();
  if (static_cast<LONG>(m_dwNextPurge - dwNow) <= 0) {
    m_dwNextPurge = dwNow + kPurgeIntervalMs;
    PurgeOld();
  }
  return TRUE;
}

void CSBWerteListe::PurgeOld() {
  const DWORD dwLimit = static_cast<DWORD>(CTime::GetCurrentTime().GetTime()) - m_dwKeepSeconds;
  for (POSITION pos = m_pValues->GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    auto* pValue = static_cast<WS*>(m_pValues->GetNext(pos));
    if (pValue->GetTimeSek() < dwLimit) {
      m_pValues->RemoveAt(current);
      delete pValue;
    }
  }
}

void CSBWerteListe::MergeValues(const SL& values) {
  CSingleLock lock(&m_lock, TRUE);
  std::unordered_map<DWORD, ChannelPositions> byChannel;
  for (POSITION pos = m_pValues->GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    if (const WS* pValue = AsValue(m_pValues->GetNext(pos))) byChannel[pValue->GetKanalNummer()].push_back(at);
  }
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
    const WS* pValue = AsValue(values.GetNext(pos));
    if (pValue == nullptr) continue;
    const CVariableRT* pVariable = FindVariable(m_pProjekt, pValue->GetKanalNummer());
    if (pVariable != nullptr && !pVariable->GetFlag(VARPAR_STANDBY))
      MergeValue(*pValue, byChannel[pValue->GetKanalNummer()]);
  }
}

void CSBWerteListe::MergeValue(const WS& value, ChannelPositions& channel) {
  auto stamped = [&](POSITION at) -> const WS& { return *static_cast<const WS*>(m_pValues->GetAt(at)); };
  const auto later = std::find_if(channel.begin(), channel.end(),
                                  [&](POSITION at) { return !IsStampEarlier(stamped(at), value); });
  if (later != channel.end() && !IsStampEarlier(value, stamped(*later))) return;
  auto* pCopy = new WS(value);
  const POSITION at = later != channel.end() ? m_pValues->InsertBefore(*later, pCopy) : m_pValues->AddTail(pCopy);
  channel.insert(later, at);
}

// ---- the list ----

CVerbindungsListe::CVerbindungsListe(CProjektRT* pProjekt) : m_pProjekt(pProjekt) {
  if (pProjekt != nullptr && pProjekt->IsStandbyServer() && !pProjekt->IsRedundantDataServer()) CreateSBWerteListe();
  RegisterNetModules();
}

CVerbindungsListe::~CVerbindungsListe() {
  UnregisterNetModules();
  DeleteAll();
  m_pDeferred.reset();
  m_pSBWerte.reset();
}

void CVerbindungsListe::CreateSBWerteListe() {
  if (!m_pSBWerte) m_pSBWerte = std::make_unique<CSBWerteListe>(m_pProjekt);
}

CVerbindung* CVerbindungsListe::FindVerbindung(BYTE byKind, LPCWSTR pszName) {
  {
    CSingleLock lock(*this, TRUE);
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      auto* pVerbindung = static_cast<CVerbindung*>(GetNext(pos));
      if (pVerbindung != nullptr && pVerbindung->IsKind(byKind, pszName)) return pVerbindung;
    }
  }
  return byKind == VERB_KIND_SB ? m_pSBVerbindung : nullptr;
}

BOOL CVerbindungsListe::Detach(CVerbindung* pVerbindung) {
  if (pVerbindung == nullptr) return FALSE;
  if (pVerbindung->GetKind() != VERB_KIND_GENERAL && pVerbindung->GetKind() != VERB_KIND_SETVALUE) return FALSE;
  CSingleLock lock(*this, TRUE);
  POSITION pos = Find(pVerbindung);
  if (pos == nullptr) return FALSE;
  RemoveAt(pos);
  return TRUE;
}

void CVerbindungsListe::ForAllSetDriver(DWORD dwTrbId, CTrb* pTrb) {
  ForEachEntry(*this, [&](CVerbindung* pVerbindung) { pVerbindung->SetDriver(dwTrbId, pTrb); });
  if (m_pSBVerbindung != nullptr) m_pSBVerbindung->SetDriver(dwTrbId, pTrb);
}

void CVerbindungsListe::RemoveNetConnections(LPCWSTR pszComputer) {
  std::vector<CVerbindung*> removed;
  {
    CSingleLock lock(*this, TRUE);
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      const POSITION current = pos;
      auto* pVerbindung = static_cast<CVerbindung*>(GetNext(pos));
      const BOOL bMatch = pszComputer != nullptr ? pVerbindung->IsForClient(pszComputer)
                                                 : pVerbindung->GetType() == VERB_TYPE_NET;
      if (!bMatch) continue;
      RemoveAt(current);
      removed.push_back(pVerbindung);
    }
  }
  for (CVerbindung* pVerbindung : removed) delete pVerbindung;
}

void CVerbindungsListe::AdviseAll(BOOL bFlag, BOOL bWithSB, BOOL bAllKinds) {
  const BOOL bNetFlag = m_pProjekt != nullptr && m_pProjekt->IsNetFlagSet();
  ForEachEntry(*this, [&](CVerbindung* pVerbindung) {
    if (pVerbindung->GetKind() == VERB_KIND_NET_FLAG && !bNetFlag) return;
    if (pVerbindung->GetKind() == VERB_KIND_ARCHIVE && !bAllKinds) return;
    pVerbindung->Advise(nullptr, bFlag);
  });
  if (bWithSB && m_pSBVerbindung != nullptr) m_pSBVerbindung->Advise(nullptr, bFlag);
}

void CVerbindungsListe::UnadviseAll(const CVarRTArray* pVariables, BOOL bFlag, BOOL bWithSB) {
  const BOOL bNetFlag = m_pProjekt != nullptr && m_pProjekt->IsNetFlagSet();
  ForEachEntry(*this, [&](CVerbindung* pVerbindung) {
    if (pVerbindung->GetKind() != VERB_KIND_NET_FLAG || bNetFlag) pVerbindung->UnAdvise(pVariables, bFlag);
  });
  if (bWithSB && m_pSBVerbindung != nullptr) m_pSBVerbindung->UnAdvise(pVariables, bFlag);
}

void CVerbindungsListe::UnadviseVariables(const CVarRTMap& variables, BOOL bFlag, BOOL bWithSB) {
  CVarRTArray array;
  ForEachAssoc(variables, [&](DWORD, CVariableRT* pVariable) { array.Add(pVariable); });
  if (!array.IsEmpty()) UnadviseAll(&array, bFlag, bWithSB);
}

void CVerbindungsListe::ConnectVariable(CVariableRT* pVariable, CVerbindung* pSystem) {
  if (pVariable == nullptr) return;
  if (pVariable->IsAdvisedForGood()) {
    BOOL bGrouped = FALSE;
    const CVarMatrixState* pState = pVariable->GetMatrixState();
    const CMatrix* pMatrix = pState != nullptr ? pState->GetMatrix() : nullptr;
    for (int i = 0; pMatrix != nullptr && i < pMatrix->GetStateCount(); ++i) {
      const CZustand* pZustand = pMatrix->GetStateAt(i);
      const WORD wGroup = pZustand != nullptr ? pZustand->GetAlarmGroup() : 0;
      if (wGroup == 0) continue;
      CString strName;
      strName.Format(u"#$@_%d", static_cast<int>(wGroup));
      if (CVerbindung* pGroup = CVerbindung::CreateVerbindung(this, VERB_KIND_SYSTEM, strName, 0, nullptr, nullptr)) {
        pGroup->AddVariable(pVariable);
        bGrouped = TRUE;
      }
    }
    if (!bGrouped && pSystem != nullptr) pSystem->AddVariable(pVariable);
    pVariable->SetHasConnections(TRUE);
  }
  if ((pVariable->GetRunFlags() & VARRT_NET_ADVISED) != 0)
    if (CVerbindung* pNet = CVerbindung::CreateVerbindung(this, VERB_KIND_NET_FLAG, u"", 0, nullptr, nullptr))
      pNet->AddVariable(pVariable);
}

void CVerbindungsListe::DeleteAll() {
  for (;;) {
    CVerbindung* pVerbindung = nullptr;
    {
      CSingleLock lock(*this, TRUE);
      if (IsEmpty()) break;
      pVerbindung = static_cast<CVerbindung*>(RemoveHead());
    }
    delete pVerbindung;
  }
  CVerbindung* pSB = m_pSBVerbindung;
  m_pSBVerbindung = nullptr;
  delete pSB;
}

void CVerbindungsListe::AdvisePending(BOOL bFlag, BOOL bWithSB) {
  const BOOL bLocalRole = m_pProjekt == nullptr || !m_pProjekt->HasNetwork() || m_pProjekt->IsStandbyServer() ||
                          m_pProjekt->IsServer();
  const BOOL bNetFlag = m_pProjekt != nullptr && m_pProjekt->IsNetFlagSet();
  ForEachEntry(*this, [&](CVerbindung* pVerbindung) {
    const BYTE byKind = pVerbindung->GetKind();
    if ((byKind == VERB_KIND_SYSTEM && bLocalRole) || (byKind == VERB_KIND_NET_FLAG && bNetFlag))
      pVerbindung->Advise(nullptr, bFlag);
  });
  if (bWithSB && m_pSBVerbindung != nullptr) m_pSBVerbindung->Advise(nullptr, bFlag);
}

void CVerbindungsListe::ReplaceVariableAll(CVariableRT* pOld, CVariableRT* pNew, BOOL bFlag) {
  ForEachEntry(*this, [&](CVerbindung* pVerbindung) { pVerbindung->ReplaceVariable(pOld, pNew, bFlag); });
  if (m_pSBVerbindung != nullptr) m_pSBVerbindung->ReplaceVariable(pOld, pNew, bFlag);
}

void CVerbindungsListe::RebuildSBVerbindung() {
  if (m_pProjekt == nullptr || !m_pProjekt->IsRedundant()) return;
  const BOOL bStandby = m_pProjekt->IsStandbyServer();
  if (!bStandby && !m_pProjekt->IsServer()) return;
  if (m_pSBVerbindung != nullptr) {
    if (bStandby) m_pSBVerbindung->UnAdvise(nullptr, TRUE);
    m_pSBVerbindung->DeleteAdviseLists();
  }
  CVerbindung* pSB = CVerbindung::CreateVerbindung(this, VERB_KIND_SB, u"SB", 0, nullptr, nullptr);
  if (pSB == nullptr) return;
  ForEachEntry(*this, [&](CVerbindung* pVerbindung) {
    if (pVerbindung->GetKind() != VERB_KIND_SYSTEM && pVerbindung->GetKind() != VERB_KIND_ARCHIVE) return;
    CVarRTArray advised, waiting;
    pVerbindung->CollectAdvisedArrays(advised, &waiting);
    advised.Append(waiting);
    for (INT_PTR i = 0; i < advised.GetSize(); ++i) pSB->AddVariable(advised.GetAt(i));
  });
  if (bStandby) pSB->Advise(nullptr, TRUE);
}

BOOL CVerbindungsListe::MarkAllVariablesNoServer() {
  CVarVerw* pVarVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return TRUE;
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = pVarVerw->GetFirstStandbyVariable(pos); pVariable != nullptr;
       pVariable = pVarVerw->GetNextStandbyVariable(pos)) {
    W value(pVariable->GetStoredValue());
    value.SetStatus(value.GetStatus() | kStatusNoServer);
    if (value.GetTimeSek() == 0) {
      value.SetDrvTime();
      value.GetSetWert() = W::IsString(static_cast<WORD>(pVariable->GetDataType())) ? QV_CVariant(u"")
                                                                                     : QV_CVariant(static_cast<LONG>(0));
    }
    pVariable->SetValueW(&value);
    DistributeValue(pVariable);
  }
  return TRUE;
}

// ---- awaited driver starts ----

// Only a standby whose network is up notes the driver; the checks run in this order.
void CVerbindungsListe::AddStandbyDriver(DWORD dwTrbId) {
  if (m_pProjekt != nullptr && m_pProjekt->HasNetwork() && m_pProjekt->IsStandbyServer() &&
      m_pProjekt->IsNetStateReady() && m_pProjekt->IsNetStateFlagSet())
    AwaitDriverStart(dwTrbId);
}

void CVerbindungsListe::DriverStarted(DWORD dwTrbId) {
  if (!m_awaitedDrivers.RemoveKey(dwTrbId)) return;
  // The network is told once no driver start is awaited any more; a project without network has
  // nobody to tell.
}

BOOL CVerbindungsListe::IsDriverStartAwaited(DWORD dwTrbId) const {
  DWORD dwValue = 0;
  return m_awaitedDrivers.Lookup(dwTrbId, dwValue);
}

// ---- value delivery ----

BOOL CVerbindungsListe::DeliverValues(SL* pValues, BOOL bFromDriver) {
  if (pValues == nullptr) return TRUE;
  if (GetApplicationUsageCounter().IsUsed()) {
    if (!m_pDeferred) m_pDeferred = std::make_unique<SL>();
    while (!pValues->IsEmpty()) m_pDeferred->AddTail(pValues->RemoveHead());
    return TRUE;
  }
  std::vector<const WS*> values;
  values.reserve(static_cast<std::size_t>(pValues->GetCount()));
  for (POSITION pos = pValues->GetHeadPosition(); pos != nullptr;) values.push_back(AsValue(pValues->GetNext(pos)));
  DeliverEach(
      values.size(),
      [&](std::size_t n, DWORD& dwKanal) {
        if (values[n] == nullptr) return false;
        dwKanal = values[n]->GetKanalNummer();
        return true;
      },
      [&](std::size_t n) { return values[n]; }, bFromDriver);
  return TRUE;
}

BOOL CVerbindungsListe::DeliverRecords(const std::vector<DWORD>& channels, CRecordReader& reader, BOOL bFromDriver) {
  if (GetApplicationUsageCounter().IsUsed()) return FALSE;
  const DWORD* pChannels = channels.data();
  DeliverEach(
      channels.size(),
      [pChannels](std::size_t n, DWORD& dwKanal) {
        dwKanal = pChannels[n];
        return true;
      },
      [&](std::size_t) { return reader.Next(); }, bFromDriver);
  return TRUE;
}

template <class ChannelAt, class ValueAt>
void CVerbindungsListe::DeliverEach(std::size_t nValues, ChannelAt channelAt, ValueAt valueAt, BOOL bFromDriver) {
  DeliverDeferred();
  CLockGuard guard(&GetApplicationUsageCounter());
  CRtStatistik* pProjektStatistik = m_pProjekt != nullptr ? &m_pProjekt->GetStatistik() : nullptr;
  CRtStatistik& appStatistik = GetApplicationStatistik();
  // The clock is read at the list's ends; each value's own time comes from the cheap cycle
  // counter in between, and the durations are counted once for the list.
  CRtStatistik::ValueClock clock(nValues);
  const LONGLONG llListStart = clock.GetStart();
  {
    // The values' own loop only: the list's end, which tells the alarms and the connections,
    // takes the advise lists' locks as any other code does.
    const CVarAdviseList::DeliveryScope delivery;
    for (std::size_t n = 0; n < nValues; ++n) {
      if (const CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr)
        PrefetchAhead(nValues, n, *pVerw, channelAt);
      if (const WS* pValue = valueAt(n)) DeliverValue(*pValue, bFromDriver);
      clock.EndOfValue(n);
    }
  }
  const CRtStatistik::ValueDurations durations = clock.Finish(appStatistik);
  if (pProjektStatistik != nullptr) pProjektStatistik->CountValues(durations);
  appStatistik.CountValues(durations);
  if (m_pProjekt != nullptr && m_pProjekt->GetAlarm() != nullptr && GetProjektModules().alarm.pfnEndOfValueList)
    GetProjektModules().alarm.pfnEndOfValueList(*m_pProjekt->GetAlarm());
  NotifyAdvisedConnections();
  const DWORD dwListMicroseconds = appStatistik.ElapsedMicroseconds(llListStart);
  if (pProjektStatistik != nullptr) pProjektStatistik->CountValueList(dwListMicroseconds);
  appStatistik.CountValueList(dwListMicroseconds);
}

void CVerbindungsListe::DeliverValue(const WS& value, BOOL bFromDriver) {
  CVariableRT* pVariable = FindVariable(m_pProjekt, value.GetKanalNummer());
  if (pVariable == nullptr) {
    if (m_pProjekt == nullptr || !m_pProjekt->IsReloading())
      qv_ErrorLog(kSource, 2593, u"Kanal mit der Kanal-Nummer existiert nicht");
    return;
  }
  if (pVariable->GetFlag(VARPAR_IS_KDA_ACTIV)) return;
  if (!pVariable->HasConnections()) return;
  if (pVariable->GetFlag(VARPAR_STANDBY) && bFromDriver) return;
  // The server sends a value once for each connection of this computer that advised the
  // variable, and each copy would reach all of them: a copy of the value held is dropped.
  if (!bFromDriver && IsHeldAlready(*pVariable, value)) return;
  auto store = [&](const WS& reading) {
    pVariable->SetValueW(&reading);
    AfterStored(reading, *pVariable);
  };
  if (CZWRemaMap* pGroups = MeterGroupsFor(*pVariable, value)) {
    WS reading(value);
    GetProjektModules().counterGroups.pfnCheckReading(*pGroups, *pVariable, reading);
    store(reading);
  } else {
    store(value);
  }
  if (pVariable->GetStoredValue().IsPokeAck()) {
    W stored(pVariable->GetStoredValue());
    stored.SetStatus(stored.GetStatus() & ~kStatusPokeAckBits);
    pVariable->SetValueW(&stored);
  }
}

void CVerbindungsListe::ReAdviseValues(const SL& values) {
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
    const WS* pValue = AsValue(values.GetNext(pos));
    if (CVariableRT* pVariable = pValue != nullptr ? FindVariable(m_pProjekt, pValue->GetKanalNummer()) : nullptr)
      DistributeValue(pVariable);
  }
  NotifyAdvisedConnections();
}

void CVerbindungsListe::ReAdviseStandby(const SL& values) {
  if (m_pSBWerte) m_pSBWerte->MergeValues(values);
}

void CVerbindungsListe::DeliverDeferred() {
  if (!m_pDeferred || GetApplicationUsageCounter().IsUsed()) return;
  std::unique_ptr<SL> pDeferred = std::move(m_pDeferred);
  DeliverValues(pDeferred.get(), TRUE);
}

BOOL CVerbindungsListe::BufferValuesSB(SL* pValues) {
  if (!m_pSBWerte || pValues == nullptr) return TRUE;
  m_pSBWerte->AddValues(pValues);
  NotifyAdvisedConnections();
  return TRUE;
}

int CVerbindungsListe::AfterValueStored(const W* pValue, CVariableRT* pVariable) {
  return AfterStored(*pValue, *pVariable);
}

void CVerbindungsListe::DistributeValue(CVariableRT* pVariable) { TellOfValue(*pVariable); }

void CVerbindungsListe::NotifyAdvisedConnections() {
  ForEachEntry(*this, [](CVerbindung* pVerbindung) {
    if (pVerbindung->HasAdvised()) pVerbindung->OnNewValue(nullptr);
  });
}
