/*
 * Takes one operator action on a variable from its checks through the write to the end of its
 * response watch. The constructors look up the interlocking and its action through Init; Check
 * then tests selection, locks, present position, conditions and topology, and leaves its verdict
 * in m_dwILockState, which Unlock can confirm step by step. Execute checks, starts the watch,
 * checks again, writes and begins the pulse reset. TimerTick serves the deadlines of the checks in
 * the shared running set. An owner ends a check with Destroy, and the check is deleted by a later
 * tick once no watch or reset is pending.
 */
#include "vynor/Verrieg/VerriegCheck.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Energy/ALCTopCheck.h"
#include "vynor/Energy/LockEngine.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Verrieg/SelectBeforeOperate.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/VarSelection.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegTexts.h"

IMPLEMENT_SERIAL(CTopVerCheck, CObject, 0)

CTopVerCheck::CTopVerCheck(const CTopVerCheck& other)
    : CObject(),
      m_dwElement(other.m_dwElement),
      m_dwDirection(other.m_dwDirection),
      m_wRule(other.m_wRule),
      m_dwResult(other.m_dwResult),
      m_dwData(other.m_dwData) {
  SetData(other.m_pData, other.m_dwDataSize);
}

CTopVerCheck::~CTopVerCheck() { delete[] m_pData; }

// Replaces the data block by a copy of its own. The members are emptied before the allocation, so
// that a failed allocation leaves an empty object and no dangling pointer. Null or size 0 just
// empties it.
void CTopVerCheck::SetData(const BYTE* pData, DWORD dwSize) {
  delete[] m_pData;
  m_pData = nullptr;
  m_dwDataSize = 0;
  if (pData == nullptr || dwSize == 0) return;
  m_pData = new BYTE[dwSize];
  std::memcpy(m_pData, pData, dwSize);
  m_dwDataSize = dwSize;
}

void CTopVerCheck::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwElement << m_dwDirection << static_cast<LONG>(m_dwData) << m_wRule << m_dwResult << m_dwDataSize;
    if (m_dwDataSize != 0) ar.Write(m_pData, m_dwDataSize);
    return;
  }
  LONG lData = 0;
  DWORD dwSize = 0;
  ar >> m_dwElement >> m_dwDirection >> lData >> m_wRule >> m_dwResult >> dwSize;
  // The value travels through the archive as a signed LONG, and the casts on both sides keep its
  // bits.
  m_dwData = static_cast<DWORD>(lData);
  ar.RequireBytes(dwSize);
  // The block is read into a buffer of its own and replaces the old one only when it is complete;
  // a short read throws and frees the buffer.
  std::unique_ptr<BYTE[]> pData(dwSize != 0 ? new BYTE[dwSize] : nullptr);
  if (dwSize != 0 && ar.Read(pData.get(), dwSize) != dwSize) AfxThrowArchiveException(CArchiveException::endOfFile);
  delete[] m_pData;
  m_pData = pData.release();
  m_dwDataSize = dwSize;
}

namespace {

constexpr ULONGLONG kStatusRevision = 0x200;
constexpr DWORD kCommandStatusBits = 0x80;
constexpr BYTE kQocSelect = 0x80;
// The diagnosis level of the traces of checks.
constexpr BYTE kTraceLevel = 64;
// The cause of transmission in bits 32-37 of a command variable's status, bit 38 negative.
constexpr DWORD kCotActivation = 6;
constexpr DWORD kCotConfirmation = 7;
constexpr DWORD kCotTermination = 10;
// For a status of 0x4700000000 the upper part is 0x47: its low six bits give cause 7, a
// confirmation, and bit 38 is set, so it is a negative one.
DWORD CauseOf(ULONGLONG ullStatus) { return static_cast<DWORD>((ullStatus >> 32) & 0x3F); }
BOOL IsNegative(ULONGLONG ullStatus) { return (ullStatus & (1ULL << 38)) != 0; }

BOOL NeedsSelect(const CVariableRT* pVariable) { return pVariable != nullptr && pVariable->GetFlag(VARPAR_SBO) != 0; }
// With this flag, Execute writes the target to the response variable instead of the command
// variable, and the check itself neither selects, deselects nor writes a pulse reset.
BOOL HasNetFlag(const CVariableRT* pVariable) {
  auto* pProjekt = pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
  return pProjekt != nullptr && pProjekt->IsNetFlagSet();
}
// The signed difference stays right across a wrap of the tick count; the tick of the deadline
// itself already counts as due.
BOOL IsDue(DWORD dwDeadline) { return static_cast<LONG>(dwDeadline - GetTickCount()) < 1; }

// Held by every evaluation: a check entered again through a message pump does not evaluate.
CUsageCounter& EvaluationCounter() {
  static CUsageCounter counter;
  return counter;
}

// Marks interlocking work in progress (evaluations and writes); nobody waits on it.
CUsageCounter& InterlockingUsage() {
  static CUsageCounter counter;
  return counter;
}

// Destroyed checks wait here until no nested message loop runs.
std::vector<std::unique_ptr<CVerriegCheck>>& DeleteSet() {
  static std::vector<std::unique_ptr<CVerriegCheck>> checks;
  return checks;
}
std::mutex& DeleteSetLock() {
  static std::mutex lock;
  return lock;
}

// Checks whose response watch runs or whose pulse reset waits for its time; not owned.
std::vector<CVerriegCheck*>& RunningSet() {
  static std::vector<CVerriegCheck*> checks;
  return checks;
}
std::mutex& RunningSetLock() {
  static std::mutex lock;
  return lock;
}

// Ties an action to its display name and to the kind under which the set-value write knows it.
struct ActionInfo {
  DWORD dwAction;
  UINT nNameId;
  int nWriteKind;  // -1: not written by the set-value write
};
constexpr ActionInfo kActions[] = {
    {VCHECK_COMMAND, IDS_VCHECK_ACTION_COMMAND, 1},   {VCHECK_SETVALUE, IDS_VCHECK_ACTION_SETVALUE, 1},   {VCHECK_MANUAL, IDS_VCHECK_ACTION_MANUAL, 1},   {VCHECK_REPLACE, IDS_VCHECK_ACTION_REPLACE, 5},
    {VCHECK_RELEASE, IDS_VCHECK_ACTION_RELEASE, 0},   {VCHECK_BLOCK, IDS_VCHECK_ACTION_BLOCK, 6},      {VCHECK_UNBLOCK, IDS_VCHECK_ACTION_UNBLOCK, 7},  {VCHECK_STATUS, IDS_VCHECK_ACTION_STATUS, -1},
    {VCHECK_AV_DISPLAY, IDS_VCHECK_ACTION_AV_DISPLAY, 3}, {VCHECK_AV_MODIFY, IDS_VCHECK_ACTION_AV_MODIFY, 4}, {VCHECK_AV_OFF, IDS_VCHECK_ACTION_AV_OFF, 2},   {VCHECK_LOCK, IDS_VCHECK_ACTION_LOCK, -1},
    {VCHECK_REVISION, IDS_VCHECK_ACTION_REVISION, -1},
};
const ActionInfo* FindActionInfo(DWORD dwAction) {
  for (const ActionInfo& info : kActions)
    if (info.dwAction == dwAction) return &info;
  return nullptr;
}

// The set-value mode of the short form's kind gives its action.
constexpr DWORD kShortFormActions[] = {VCHECK_RELEASE,   VCHECK_SETVALUE, VCHECK_AV_OFF, VCHECK_AV_DISPLAY,
                                       VCHECK_AV_MODIFY, VCHECK_REPLACE,  VCHECK_BLOCK,  VCHECK_UNBLOCK};

// bFinal means that Check does not evaluate again, and dwResult is what GetResult reports. State
// 23 is final with result 4, while state 20 is open with result 3 and may be confirmed.
struct StateInfo {
  DWORD dwState;
  UINT nTextId;
  BOOL bFinal;
  DWORD dwResult;
};
// A state without a row here, such as 13 or 19, counts as not final, has no text and gives result
// 4.
constexpr StateInfo kStates[] = {
    {0, 0, FALSE, 4},     {1, 0, FALSE, 1},     {2, IDS_VCHECK_STATE_PRESENT, FALSE, 2},  {3, 0, FALSE, 3},    {4, 0, FALSE, 4},
    {5, IDS_VCHECK_WRITE_FAILED, TRUE, 5},   {6, IDS_VCHECK_INTERNAL_ERROR, FALSE, 4},  {7, IDS_VCHECK_INTERNAL_ERROR, TRUE, 4},   {8, IDS_VCHECK_WRONG_TYPE, TRUE, 4},  {9, IDS_VCHECK_WRONG_PARAMETERS, TRUE, 4},
    {10, IDS_VCHECK_NO_INTERLOCKING, TRUE, 4},  {11, IDS_VCHECK_NO_ACTION, TRUE, 4},  {12, IDS_VCHECK_LOCAL_DIFFERS, TRUE, 4},  {14, IDS_VCHECK_VALUES_MISSING, FALSE, 4}, {15, IDS_VCHECK_VALUES_INVALID, FALSE, 4},
    {16, 0, FALSE, 3},    {17, 0, FALSE, 4},    {18, 0, FALSE, 3},    {20, 0, FALSE, 3},    {21, 0, FALSE, 4},   {22, IDS_VCHECK_ALTERNATE_VALUE, FALSE, 4},
    {23, IDS_VCHECK_LOCKED, TRUE, 4},  {24, IDS_VCHECK_LOCKS_INVALID, TRUE, 4},  {25, IDS_VCHECK_SBO_REJECTED, TRUE, 4},  {26, IDS_VCHECK_SBO_ACTIVATION, TRUE, 4}, {27, IDS_VCHECK_SBO_DEACTIVATION, TRUE, 4},
    {28, IDS_VCHECK_SBO_EXECUTION, TRUE, 4},  {29, IDS_VCHECK_SBO_EXPIRED, TRUE, 4},
};
const StateInfo* FindStateInfo(DWORD dwState) {
  for (const StateInfo& info : kStates)
    if (info.dwState == dwState) return &info;
  return nullptr;
}

BOOL HoldsStrings(const CVariableRT* pVariable) { return pVariable != nullptr && pVariable->IsStringValue(); }

// Negative values and NaN (the only value that differs from itself) become 0, since converting
// them is not defined. Fractions are cut off: 2.9 gives 2.
ULONGLONG AsUnsigned(double d) { return d <= 0.0 || d != d ? 0 : static_cast<ULONGLONG>(d); }

// The value connection of a response watch without command group hands every value to it.
void OnWatchedValue(DWORD_PTR dwContext, CVariableRT* pVariable) {
  // Null must not get through here, because OnValues takes it as the sign that the command group
  // is being unloaded.
  if (pVariable != nullptr) reinterpret_cast<CVerriegCheck*>(dwContext)->OnValues(pVariable);
}

// A language text without the mark that asks the project to translate it.
CString Plain(const CString& text) { return text.Left(1) == u"@" ? text.Mid(1) : text; }

}  // namespace

CVerriegCheck::CVerriegCheck(DWORD dwAction, CVariableRT* pVariable, double dTarget, int nCommand, DWORD dwFlags,
                             CVariableRT* pResponse, DWORD dwTimeoutSeconds, LPCWSTR pszText,
                             CSelectBeforeOperate* pSBO)
    : m_dwAction(dwAction), m_pVariable(pVariable), m_dwFlags(dwFlags), m_pSBO(pSBO) {
  // Seconds become milliseconds, so 30 gives 30000. The value 0xFFFFFFFF is kept as it is, as the
  // product would overflow.
  m_dwTimeout = dwTimeoutSeconds == 0xFFFFFFFF ? 0xFFFFFFFF : dwTimeoutSeconds * 1000;
  // Only 0 to 3 and 5 are commands of their own. Everything else becomes 4, which the Init methods
  // read as "take dTarget": 7 and -1 both end as 4.
  if ((nCommand < 0 || nCommand > 3) && nCommand != 5) nCommand = 4;
  Init(dTarget, pszText, static_cast<ULONGLONG>(nCommand), pResponse);
  // Set after Init, so that state 7 replaces whatever Init has found. Status actions need the mask
  // and values of the other constructor.
  if (dwAction == VCHECK_STATUS || pVariable == nullptr ||
      (HoldsStrings(pVariable) && (dwAction == VCHECK_SETVALUE || dwAction == VCHECK_MANUAL) && nCommand == 5))
    m_dwILockState = 7;
}

// The form for status actions. The mask also goes to Init as the command, so that FindAction
// accepts only an action that allows all the bits to be changed.
CVerriegCheck::CVerriegCheck(DWORD dwAction, CVariableRT* pVariable, ULONGLONG ullMask, ULONGLONG ullValues,
                             DWORD dwFlags)
    : m_dwAction(dwAction), m_pVariable(pVariable), m_dwFlags(dwFlags), m_ulStatusMaske(ullMask), m_ulStatusWert(ullValues) {
  Init(0.0, nullptr, ullMask, nullptr);
  if (dwAction != VCHECK_STATUS || pVariable == nullptr) m_dwILockState = 7;
}

// Takes the action from the set-value mode; a mode of 8 or more is beyond the table and gives
// VCHECK_INVALID, which Init turns into state 7. The command is fixed at 4, so the target is
// dTarget.
CVerriegCheck::CVerriegCheck(WORD wKind, CVariableRT* pVariable, double dTarget, LPCWSTR pszText)
    : m_dwAction(wKind < std::size(kShortFormActions) ? kShortFormActions[wKind] : VCHECK_INVALID),
      m_pVariable(pVariable),
      m_dwFlags(wKind == 1 ? 0xE0 : 0x60) {
  Init(dTarget, pszText, 4, nullptr);
}

// The check leaves the running set first, so that the timer can't find it while it is taken apart.
CVerriegCheck::~CVerriegCheck() {
  {
    std::lock_guard<std::mutex> guard(RunningSetLock());
    std::erase(RunningSet(), this);
  }
  SetSelection(nullptr);
  DeleteOwnConnection();
  delete m_pTopRequest;
  delete m_pTopResult;
  // The pointer is null when the group was unloaded before; OnValues has cleared it, so the check
  // does not sign off from a group that is gone.
  if (m_pcVerrieg != nullptr) m_pcVerrieg->RemoveClient(this);
  SetVerrieg(nullptr);
}

// Finds the interlocking, lets one of the two Init methods fill in the action's data, and
// registers the check as a client only when nothing stands against it. A state other than 0 ends
// the setup early, so such a check has no topology request and no selection.
void CVerriegCheck::Init(double dTarget, LPCWSTR pszText, ULONGLONG ullCommand, CVariableRT* pResponse) {
  if (m_pVariable != nullptr) {
    m_pcVerrieg = m_pVariable->GetInterlock();
    if (m_pcVerrieg != nullptr) {
      if (CVariableRT* pGroupResponse = m_pcVerrieg->GetResponseVariable()) {
        // The response variable of the group takes precedence over the one the caller gave.
        pResponse = pGroupResponse;
        // The result is not used here: a lock leaves its state, and the test after the group's
        // setup stops on it.
        CheckLocks(pResponse);
      }
    }
    if (HoldsStrings(m_pVariable) && pszText != nullptr) m_strPokeText = pszText;
    // A variable that names a command group that is not loaded (missing from the file, or the
    // file did not read) is not free: its interlocking is unknown.
    if (m_pcVerrieg == nullptr && m_pVariable->GetLocking() != 0) {
      m_dwILockState = 10;
      return;
    }
  }
  const BOOL bGoOn = m_pcVerrieg == nullptr ? InitWithoutGroup(dTarget, ullCommand, pResponse)
                                            : InitWithGroup(dTarget, ullCommand, pResponse);
  if (!bGoOn || m_dwILockState != 0) return;
  if (m_pCheckTop != nullptr) {
    // The topological check stays off unless there is a position to ask about.
    m_bNoTopVerrieg = FALSE;
    m_pTopRequest = new CTopVerCheck;
    m_pTopRequest->m_dwElement = m_pCheckTop->GetId();
    m_pTopRequest->m_dwDirection = static_cast<DWORD>(AsUnsigned(m_dTopRichtung));
  }
  if (m_pcVerrieg != nullptr && m_pcBefPara != nullptr) {
    SetVerrieg(m_pcVerrieg);
    m_pcVerrieg->AddClient(this, m_pcBefPara);
  }
  StartSelectBeforeOperate();
  if ((m_dwAction == VCHECK_COMMAND || m_dwAction == VCHECK_MANUAL) && m_pCheckTop != nullptr &&
      (m_dwFlags & VCHECK_NO_STATUS_BITS) == 0)
    MarkResponseAwaited();
}

// Compares whole numbers only, so a stored 1.7 shows target 1. A null variable shows nothing.
BOOL CVerriegCheck::ShowsTarget(const CVariableRT* pVariable) const {
  return pVariable != nullptr && AsUnsigned(pVariable->GetStoredValue().COleVariantToDouble()) == AsUnsigned(m_dTopRichtung);
}

void CVerriegCheck::MarkResponseAwaited() {
  // Bit 10 of the response variable tells that a command is under way; bit 11 (failed) goes.
  const BOOL bAwaited = m_dTopRichtung != 4.0 && (m_pcVerrieg != nullptr ? !m_pcVerrieg->WaitForResponseValue(m_dTopRichtung)
                                                                          : !ShowsTarget(m_pCheckTop));
  // Remembered so that Destroy can take the awaited bit back if the command is never sent. A
  // target of 4 is not waited for.
  m_bDesiredOn = bAwaited ? 1 : 0;
  // The mask covers both bits, so the failure mark of an earlier command goes in either case; the
  // awaited bit is set or cleared with it.
  WriteStatusBits(m_pCheckTop, VCHECK_STATUS_AWAITED | VCHECK_STATUS_FAILED, bAwaited ? VCHECK_STATUS_AWAITED : 0);
}

// Returns TRUE when the action is refused, with state 24 for an unusable lock engine and 23 for a
// locked data point.
BOOL CVerriegCheck::CheckLocks(CVariableRT* pResponse) {
  // The lock engine of the response variable's project decides about locked data points; a
  // missing engine or a map that could not be brought up to date lets nothing change.
  auto* pProjekt = dynamic_cast<CProjektRT*>(pResponse->GetProjekt());
  CLockEngine* pEngine = pProjekt != nullptr ? pProjekt->GetLockEngine() : nullptr;
  if (pEngine == nullptr || !pEngine->RequestMap() || !pEngine->IsValid()) {
    m_dwILockState = 24;
    return TRUE;
  }
  // Status actions need a working engine as well, but an existing lock does not stop them.
  if (m_dwAction == VCHECK_STATUS) return FALSE;
  // Either sign is enough: the lock bit in the stored status or the engine's own map.
  if ((pResponse->GetStoredValue().GetStatus() & LOCK_STATUS_BIT) == 0 && !pEngine->IsLocked(*pResponse)) return FALSE;
  m_dwILockState = 23;
  return TRUE;
}

// Fills in the target for a variable without command group. The result is FALSE only for an
// unknown action; the refusal of a command is told by the state alone, which Init tests too.
BOOL CVerriegCheck::InitWithoutGroup(double dTarget, ULONGLONG ullCommand, CVariableRT* pResponse) {
  switch (m_dwAction) {
    case VCHECK_COMMAND:
      // Without a group a command is allowed only to a caller that brings its own data, marked by
      // VCHECK_LOCAL.
      if ((m_dwFlags & VCHECK_LOCAL) == 0) {
        m_dwILockState = 10;
        break;
      }
      m_pcRMVar = m_pCheckTop = pResponse;
      m_dTopRichtung = dTarget;
      m_ucBefgabe = static_cast<BYTE>(ullCommand);
      break;
    case VCHECK_SETVALUE:
    case VCHECK_AV_MODIFY:
    case VCHECK_AV_OFF:
      m_dTopRichtung = dTarget;
      break;
    case VCHECK_MANUAL:
    case VCHECK_REPLACE:
      if ((m_dwFlags & VCHECK_LOCAL) == 0) m_dwFlags |= VCHECK_NO_STATUS_BITS | VCHECK_NO_WATCH;
      // Command 4 means a plain value from dTarget. Any other command is itself the target, and
      // the variable shows its own position: command 1 gives target 1.0.
      if (ullCommand == 4) {
        m_dTopRichtung = dTarget;
      } else {
        m_pCheckTop = m_pVariable;
        m_dTopRichtung = static_cast<double>(ullCommand);
        m_ucBefgabe = static_cast<BYTE>(ullCommand);
      }
      break;
    case VCHECK_RELEASE:
    case VCHECK_BLOCK:
    case VCHECK_UNBLOCK:
    case VCHECK_STATUS:
    case VCHECK_AV_DISPLAY:
    case VCHECK_NONE:
      break;
    default:
      m_dwILockState = 7;
      return FALSE;
  }
  return TRUE;
}

// Fills in the target, response, timeout and flags from the action that the group holds for this
// variable. Settings of the group are turned into flags first, so that the later steps need to
// look at the flags only.
BOOL CVerriegCheck::InitWithGroup(double dTarget, ULONGLONG ullCommand, CVariableRT* pResponse) {
  m_pcBefPara = m_pcVerrieg->FindAction(m_pVariable, static_cast<int>(m_dwAction), ullCommand);
  if (!m_pcVerrieg->m_bDesiredDirection) m_dwFlags |= VCHECK_NO_STATUS_BITS;
  if (m_pcVerrieg->m_byWatchdog == VERRIEG_WATCH_NONE) m_dwFlags |= VCHECK_NO_WATCH;
  if (m_pcBefPara == nullptr) {
    // The group knows the variable but has no action that fits this request, so nothing may be
    // done.
    m_dwILockState = 11;
    return FALSE;
  }
  // One flag per condition, found by the condition's number and not by its position. The loop
  // widens the array to the highest number plus one: two conditions numbered 0 and 5 need 6 flags.
  m_arUnlocked.assign(static_cast<size_t>(m_pcBefPara->GetConditionCount()), 0);
  for (INT_PTR n = 0; n < m_pcBefPara->GetConditionCount(); ++n)
    m_arUnlocked.resize(std::max<size_t>(m_arUnlocked.size(), static_cast<size_t>(m_pcBefPara->GetCondition(n)->m_nNumber) + 1), 0);
  const CBefPara& action = *m_pcBefPara;
  switch (m_dwAction) {
    case VCHECK_COMMAND:
      if (HoldsStrings(m_pVariable)) {
        m_dwILockState = 7;
        return FALSE;
      }
      // When the action does not look at the actual position, Check skips the test for a position
      // already reached.
      m_bNoStateCheck = action.m_bActual ? 0 : 1;
      m_pcRMVar = m_pCheckTop = m_pcVerrieg->GetResponseVariable();
      m_dTopRichtung = action.m_byDirection;
      m_ucBefgabe = action.m_byCommandState;
      // The action keeps its timeout in seconds.
      m_dwTimeout = action.m_dwTimeout * 1000;
      if (action.m_bUseQoc) m_ucQOC = action.m_byQoc;
      if ((m_dwFlags & VCHECK_LOCAL) != 0) {
        // Data of a local caller must agree with the action. Init has already replaced the
        // response by the group's where there is one, so a difference remains only when the group
        // has none. The pulse flag must be set for single commands and for no others.
        if ((pResponse != nullptr && pResponse != m_pCheckTop) ||
            (action.m_byType == BEF_SINGLE) != ((m_dwFlags & VCHECK_PULSE) != 0))
          m_dwILockState = 12;
      } else if (action.m_byType == BEF_SINGLE) {
        m_dwFlags |= VCHECK_PULSE;
      }
      // The delay matters only when the check itself resets the pulse; otherwise it keeps its
      // initial value.
      if ((m_dwFlags & VCHECK_PULSE) != 0 && (m_dwFlags & VCHECK_CALLER_RESETS) == 0) m_dwEdgeDelay = action.m_dwEdgeDelay;
      break;
    case VCHECK_SETVALUE:
    case VCHECK_AV_OFF:
      m_pcRMVar = m_pcVerrieg->GetResponseVariable();
      m_dTopRichtung = dTarget;
      m_dwTimeout = action.m_dwTimeout * 1000;
      break;
    case VCHECK_MANUAL:
    case VCHECK_REPLACE:
    case VCHECK_REVISION:
      // Commands 4 and 5 carry a plain value; the others are the target themselves, and only then
      // is there a position to check.
      if (ullCommand == 4 || ullCommand == 5) {
        m_dTopRichtung = dTarget;
      } else {
        m_pCheckTop = m_pVariable;
        m_bNoStateCheck = action.m_bActual ? 0 : 1;
        m_dTopRichtung = static_cast<double>(ullCommand);
        m_ucBefgabe = static_cast<BYTE>(ullCommand);
      }
      break;
    case VCHECK_AV_MODIFY:
      m_dTopRichtung = dTarget;
      break;
    case VCHECK_RELEASE:
    case VCHECK_BLOCK:
    case VCHECK_UNBLOCK:
    case VCHECK_STATUS:
    case VCHECK_AV_DISPLAY:
    case VCHECK_NONE:
      break;
    default:
      m_dwILockState = 7;
      return FALSE;
  }
  return TRUE;
}

// A state without a table row counts as open, so the next Check evaluates afresh.
BOOL CVerriegCheck::IsFinalState() const {
  const StateInfo* pInfo = FindStateInfo(m_dwILockState);
  return pInfo != nullptr && pInfo->bFinal;
}

// Returns TRUE when the action must not be done now; FALSE, with state 1, when the way is free.
// The tests run in a fixed order and the first that objects sets the state, so an operator who
// confirms one obstacle may meet the next on the following call.
BOOL CVerriegCheck::Check() {
  // Comes first, because a failed or expired selection sets a final state, which the next line
  // must see.
  TakeSelectBeforeOperateState();
  if (IsFinalState()) return TRUE;
  // Entered again through a message pump: the answer is "blocked" and the state stays, since the
  // outer call is still working on it.
  if (EvaluationCounter().IsUsed()) return TRUE;
  CLockGuard evaluation(&EvaluationCounter());
  m_dwILockState = 0;
  // A lock may have been set since the check was made.
  CVariableRT* pResponse = m_pcVerrieg != nullptr ? m_pcVerrieg->GetResponseVariable() : nullptr;
  if (pResponse != nullptr && CheckLocks(pResponse)) return TRUE;
  // The target position is already present, which is reported as state 2 until Unlock switches the
  // test off.
  if (m_pCheckTop != nullptr && m_pcVerrieg != nullptr && m_bNoStateCheck == 0 &&
      m_pcVerrieg->WaitForResponseValue(m_dTopRichtung)) {
    m_dwILockState = 2;
    return TRUE;
  }
  if (CheckConditions()) return TRUE;
  if (CheckTopology()) return TRUE;
  m_dwILockState = 1;
  return FALSE;
}

// Lets the group evaluate the action's conditions and returns TRUE when they stand against it.
// Without a group or an action there is nothing to evaluate.
BOOL CVerriegCheck::CheckConditions() {
  if (m_pcVerrieg == nullptr || m_pcBefPara == nullptr) {
    m_dwILockState = 1;
    return FALSE;
  }
  CLockGuard usage(&InterlockingUsage());
  int nResult = 0;
  // The group also gets the flags that Unlock has set for conditions already confirmed.
  CVerBed* pCondition = m_pcVerrieg->EvaluateAction(m_pcBefPara, m_arUnlocked, nResult);
  // Cleared before the result is looked at, so that no condition of an earlier evaluation remains
  // when values are missing.
  m_pcVerBed = nullptr;
  // Result -1 becomes state 14 and -2 becomes state 15. Both are open states, so the next call
  // tries again.
  if (nResult == -1 || nResult == -2) {
    m_dwILockState = nResult == -1 ? 14 : 15;
    return TRUE;
  }
  if (pCondition != nullptr) {
    m_pcVerBed = pCondition;
    // The condition itself decides whether the operator may confirm it (20) or not (21).
    m_dwILockState = pCondition->m_bUnlock ? 20 : 21;
    return TRUE;
  }
  m_dwILockState = 1;
  return FALSE;
}

// The line colouring's topological check of the command variable's project; a project without
// line colouring, and a variable that drives no switch of its topology, are not checked again.
BOOL CVerriegCheck::CheckTopology() {
  if (m_bNoTopVerrieg) return FALSE;
  CProjekt* pProjekt = m_pCheckTop != nullptr ? m_pCheckTop->GetProjekt() : nullptr;
  CALCTopCheck* pTopCheck = pProjekt != nullptr && pProjekt->GetALCEngine() != nullptr ? pProjekt->GetALCTopCheck()
                                                                                         : nullptr;
  if (pTopCheck == nullptr || m_pTopRequest == nullptr) {
    // Remembered for the life of the check, so that later calls skip the topology at once.
    m_bNoTopVerrieg = TRUE;
    return FALSE;
  }
  delete m_pTopResult;
  // Set to null before the request, so that an exception leaves no pointer to the deleted answer.
  m_pTopResult = nullptr;
  BOOL bAnswered = FALSE;
  try {
    bAnswered = pTopCheck->Check(*m_pTopRequest, m_pTopResult);
  } catch (CException* e) {
    // MFC exceptions are caught by pointer and must be freed by the handler; the failure then
    // counts as no answer.
    e->Delete();
    bAnswered = FALSE;
  }
  if (!bAnswered || m_pTopResult == nullptr) {
    // No answer blocks the action, but state 6 is open, so a later call asks again.
    m_dwILockState = 6;
    return TRUE;
  }
  if (m_pTopResult->m_dwResult == TOPCHECK_FREE) return FALSE;
  if (m_pTopResult->m_dwResult == TOPCHECK_NOT_IN_TOPOLOGY) {
    delete m_pTopResult;
    m_pTopResult = nullptr;
    m_bNoTopVerrieg = TRUE;
    return FALSE;
  }
  // The result of the topology is used as the state directly; for 16 and 17 GetStateText shows the
  // text of the rule.
  m_dwILockState = m_pTopResult->m_dwResult;
  return TRUE;
}

DWORD CVerriegCheck::GetResult() const {
  const StateInfo* pInfo = FindStateInfo(m_dwILockState);
  return pInfo != nullptr ? pInfo->dwResult : 4;
}

// Tells whether the operator may confirm the present state. After the exclusions, 1, 2, 3, 16, 18,
// 20 and 22 are left, and for these a condition in m_pcVerBed can still forbid it.
BOOL CVerriegCheck::CanUnlock() const {
  switch (m_dwILockState) {
    case 0:
    case 17:
    case 19:
    case 21:
      return FALSE;
    default:
      if ((m_dwILockState >= 4 && m_dwILockState <= 15) || m_dwILockState >= 23) return FALSE;
      return m_pcVerBed != nullptr ? m_pcVerBed->m_bUnlock != 0 : TRUE;
  }
}

// Confirms the present obstacle only. Except for state 5 nothing is evaluated here, so the caller
// runs Check again to see what is left.
void CVerriegCheck::Unlock() {
  if (m_dwILockState == 20 || m_dwILockState == 16 || m_dwILockState == 2) {
    _timeb now{};
    dos_Zeit_ftime(&now);
    PostEvent(static_cast<DWORD>(now.time), now.millitm, 1);
  }
  switch (m_dwILockState) {
    case 20:
      // The number is tested against the array before it is used as an index.
      if (m_pcVerBed != nullptr && static_cast<size_t>(m_pcVerBed->m_nNumber) < m_arUnlocked.size())
        m_arUnlocked[static_cast<size_t>(m_pcVerBed->m_nNumber)] = 1;
      break;
    case 16:
      if (!m_bNoTopVerrieg && m_pTopResult != nullptr) {
        delete m_pTopRequest;
        // The answer becomes the next request, so the topology receives back the rule and data
        // that were just confirmed.
        m_pTopRequest = new CTopVerCheck(*m_pTopResult);
      }
      break;
    case 2:
      m_bNoStateCheck = 1;
      break;
    case 5:
      // State 5 is final, so Check would return at once if it were not cleared first.
      m_dwILockState = 0;
      Check();
      break;
    default:
      break;
  }
}

// Changes the target only where it is a plain value. When m_pCheckTop is set, the target belongs
// to a command and must stay equal to the command state.
void CVerriegCheck::SetTarget(double dTarget) {
  if (m_dwAction == VCHECK_SETVALUE ||
      ((m_dwAction == VCHECK_MANUAL || m_dwAction == VCHECK_REPLACE) && m_pCheckTop == nullptr))
    m_dTopRichtung = dTarget;
}

// Receives the values of the group or of the check's own connection. A null variable means that
// the group is going away.
void CVerriegCheck::OnValues(CVariableRT* pVariable) {
  if (pVariable != nullptr) {
    OnResponse(pVariable);
    if (m_pSBO != nullptr && pVariable == m_pVariable) m_pSBO->OnNewValue(pVariable);
    return;
  }
  // The command group is being unloaded.
  m_pcVerrieg = nullptr;
  m_pcBefPara = nullptr;
  m_pcVerBed = nullptr;
  // State 7 is final, so the check can no longer be executed after its group has gone.
  m_dwILockState = 7;
}

CString CVerriegCheck::GetActionName(DWORD dwAction) {
  CString name;
  if (const ActionInfo* pInfo = FindActionInfo(dwAction)) name.LoadString(pInfo->nNameId);
  return name;
}

// The text of the topological rule that answered, marked for translation; none without the
// project's line colouring.
void CVerriegCheck::TopologyRuleText(CString& text) const {
  text.Empty();
  CProjekt* pProjekt = m_pCheckTop != nullptr ? m_pCheckTop->GetProjekt() : nullptr;
  if (m_pTopResult == nullptr || pProjekt == nullptr || pProjekt->GetALCEngine() == nullptr) return;
  CString rule;
  CALCTopCheck::GetText(m_pTopResult->m_wRule, rule);
  MarkTranslatable(text, rule.GetString());
}

// Writes the text of the state into the caller's string and returns the same string. A state
// without a text number leaves the string as it came in, so callers pass an empty one.
CString& CVerriegCheck::GetStateText(CString& text, CProjekt* pProjekt, BYTE bTranslate) const {
  switch (m_dwILockState) {
    case 1:
      text.Empty();
      return text;
    case 16:
    case 17:
      TopologyRuleText(text);
      break;
    case 20:
    case 21:
      text = m_pcVerBed != nullptr ? m_pcVerBed->m_strText : CString(u"???");
      break;
    default:
      if (const StateInfo* pInfo = FindStateInfo(m_dwILockState); pInfo != nullptr && pInfo->nTextId != 0)
        text.LoadString(pInfo->nTextId);
      break;
  }
  // Without a project from the caller, the variable's own project translates.
  if (pProjekt == nullptr && m_pVariable != nullptr) pProjekt = m_pVariable->GetProjekt();
  if (bTranslate && pProjekt != nullptr) text = pProjekt->Translate(text);
  return text;
}

BOOL CVerriegCheck::WriteValue(WORD wKind, CVariableRT* pTarget, double dValue, BYTE bWait, DWORD dwWaitTime,
                               DWORD& dwResult, BYTE byQoc) {
  CLockGuard usage(&InterlockingUsage());
  int nStatus = SETVALUE_PENDING;
  // The text is passed only when there is one, which is the case for string variables; otherwise
  // null leaves the write to the number.
  const BOOL bWritten = SendSetValueCommand(wKind, pTarget, dValue, m_strPokeText.IsEmpty() ? nullptr : m_strPokeText.GetString(),
                                            bWait, dwWaitTime, &nStatus, byQoc);
  // Handed out for a failed write too, so that the refusal can be logged with it.
  dwResult = static_cast<DWORD>(nStatus);
  return bWritten;
}

// Does the action and returns TRUE once it is written; the end of a command shows later in
// m_dwRIStatus. On each refusal the status goes back to idle or stays as it was, so the same check
// can be tried again.
BOOL CVerriegCheck::Execute(BYTE bWait, DWORD dwWaitTime, DWORD& dwResult) {
  // An expired selection is asked for anew.
  if (m_pSBO != nullptr && m_pSBO->IsSelectExpired()) {
    m_pSBO.reset();
    // State 29 is final and would block both the new selection's state and the Check below.
    if (m_dwILockState == 29) m_dwILockState = 1;
    StartSelectBeforeOperate();
  }
  if (Check()) {
    dwResult = 7;
    LogRefusal(dwResult);
    return FALSE;
  }
  // A command runs only from idle, so it can't be sent twice by one check. Other actions may be
  // repeated once the last one has ended.
  if (m_dwRIStatus != VCHECK_RI_IDLE && !(m_dwRIStatus == VCHECK_RI_ENDED && m_dwAction != VCHECK_COMMAND)) {
    LogRefusal(dwResult);
    return FALSE;
  }
  // Set before anything that may pump messages, so that a nested Execute is refused.
  m_dwRIStatus = VCHECK_RI_WATCHING;
  _timeb now{};
  dos_Zeit_ftime(&now);
  // Status and revision actions change status bits and not the value, so they need neither a watch
  // nor a pulse.
  if (m_dwAction == VCHECK_STATUS) return ExecuteStatusBits(now, m_ulStatusWert, m_ulStatusMaske);
  if (m_dwAction == VCHECK_REVISION)
    return ExecuteStatusBits(now, m_dTopRichtung != 0.0 ? kStatusRevision : 0, kStatusRevision);
  const ActionInfo* pInfo = FindActionInfo(m_dwAction);
  if (pInfo == nullptr || pInfo->nWriteKind < 0) {
    dwResult = 2;
    m_dwRIStatus = VCHECK_RI_IDLE;
    LogRefusal(dwResult);
    return FALSE;
  }
  // The watch starts before the write, because a fast response could otherwise arrive unnoticed.
  const DWORD dwWatch = StartResponseWatch();
  // The response wait may have pumped messages: a condition that blocks now keeps the command unwritten.
  if (Check()) {
    // The order matters: Release does nothing while the watch is marked as running.
    AbandonWatch();
    m_dwRIStatus = VCHECK_RI_IDLE;
    Release();
    dwResult = 7;
    LogRefusal(dwResult);
    return FALSE;
  }
  double dValue = m_dTopRichtung;
  CVariableRT* pTarget = m_pVariable;
  BYTE byExtraQoc = 0;
  // With VCHECK_NO_SBO the check does not select by itself; the select bit is added to the
  // qualifier of the write instead.
  const BOOL bSelectByDriver = NeedsSelect(m_pVariable) && (m_dwFlags & VCHECK_NO_SBO) != 0;
  if (m_dwAction == VCHECK_COMMAND) {
    if (HasNetFlag(m_pVariable)) {
      // Here the target position in dValue goes to the response variable; in the other branch the
      // command state goes to the command variable.
      pTarget = m_pcRMVar;
    } else {
      if ((m_dwFlags & VCHECK_PULSE) != 0)
        m_bPulseRunning = 1;
      else if (bSelectByDriver)
        byExtraQoc = kQocSelect;
      dValue = m_ucBefgabe;
    }
  } else if (m_dwAction == VCHECK_SETVALUE && bSelectByDriver) {
    byExtraQoc = kQocSelect;
  }
  const BOOL bWritten = pTarget != nullptr && WriteValue(static_cast<WORD>(pInfo->nWriteKind), pTarget, dValue, bWait,
                                                         dwWaitTime, dwResult, static_cast<BYTE>(m_ucQOC | byExtraQoc));
  if (!bWritten) {
    // A final state, which only Unlock can take back.
    m_dwILockState = VERRIEG_CHECK_WRITE_FAILED;
    // Nothing was written, so there is no pulse for the Reset below to end.
    m_bPulseRunning = 0;
    AbandonWatch();
  }
  // The delay counts from the end of the write, which may itself have taken time.
  if (!NeedsSelect(m_pVariable)) m_dwResetDeadline = GetTickCount() + m_dwEdgeDelay;
  // Without a delay this writes the 0 at once; with one it only notes the reset for the timer.
  if ((m_dwFlags & VCHECK_CALLER_RESETS) == 0) Reset();
  if (!bWritten) {
    m_dwRIStatus = VCHECK_RI_IDLE;
    Release();
    LogRefusal(dwResult);
    return FALSE;
  }
  PostEvent(static_cast<DWORD>(now.time), now.millitm, 0);
  m_dwRIStatus = dwWatch;
  // The station reports the termination of the operate command.
  if (m_pSBO != nullptr) m_pSBO->Execute();
  return TRUE;
}

// Waits for the write and records the action in the log whether it was done or not; the result
// number is added only for a refusal.
BOOL CVerriegCheck::ExecuteAndLog() {
  DWORD dwResult = 0;
  const BOOL bDone = Execute(1, 0, dwResult);
  if (CLogRec* pRec = qv_NewLogRecord(VERRIEG_LOG_MODULE, kTraceLevel)) {
    CString action;
    GetActionText(action, 2);
    pRec->AddField(CLogField::CreateLogField(39, action, BYTE{0}));
    if (!bDone) pRec->AddField(CLogField::CreateLogField(WORD{33}, dwResult, BYTE{0}));
    qv_HandLogRecord(pRec);
  }
  return bDone;
}

// Takes over ownership. The comparison is needed because resetting to the same pointer would
// delete the object that is to be kept.
void CVerriegCheck::SetSelectBeforeOperate(CSelectBeforeOperate* pSBO) {
  if (m_pSBO.get() != pSBO) m_pSBO.reset(pSBO);
}

// Selects the variable at the station ahead of the command. An existing selection for the same
// variable is kept and only its state is taken over.
BOOL CVerriegCheck::StartSelectBeforeOperate() {
  if (m_pSBO != nullptr && m_pSBO->GetVariable() != m_pVariable) CancelSelectBeforeOperate();
  if (m_pSBO != nullptr) {
    TakeSelectBeforeOperateState();
    return TRUE;
  }
  // No selection is needed or wanted, so the action goes on without one.
  if (!NeedsSelect(m_pVariable) || (m_dwFlags & VCHECK_NO_SBO) != 0 || m_pcBefPara == nullptr) return FALSE;
  if (HasNetFlag(m_pVariable)) return TRUE;
  double dValue = 0.0;
  if (m_dwAction == VCHECK_COMMAND)
    dValue = m_ucBefgabe;
  else if (m_dwAction == VCHECK_SETVALUE)
    dValue = m_dTopRichtung;
  else
    return FALSE;
  m_pSBO = std::make_unique<CSelectBeforeOperate>(m_pVariable, m_pcBefPara->m_dwTimeout * 1000);
  // The value selected must be the one that Execute writes later: the command state for a command,
  // the target for a set value.
  const BOOL bSelected = m_pSBO->Select(dValue, m_ucQOC);
  TakeSelectBeforeOperateState();
  return bSelected;
}

BOOL CVerriegCheck::CancelSelectBeforeOperate() {
  if (m_pVariable == nullptr || m_pSBO == nullptr) return FALSE;
  if (HasNetFlag(m_pVariable)) return TRUE;
  const BOOL bDeselected = m_pSBO->Deselect(TRUE);
  // The state must be fetched before the object that holds it is deleted on the next line.
  TakeSelectBeforeOperateState();
  m_pSBO.reset();
  return bDeselected;
}

// Only the states 0 and 1 are replaced, so that an obstacle already found is not hidden. All
// states set here are final, and when several apply, the first in this order wins.
void CVerriegCheck::TakeSelectBeforeOperateState() {
  if (m_pSBO == nullptr || (m_dwILockState != 0 && m_dwILockState != 1)) return;
  if (m_pSBO->IsExecutionTimeout())
    m_dwILockState = 28;
  else if (m_pSBO->IsActivationTimeout())
    m_dwILockState = 26;
  else if (m_pSBO->IsDeactivationTimeout())
    m_dwILockState = 27;
  else if (m_pSBO->IsDenied())
    m_dwILockState = 25;
  else if (m_pSBO->IsSelectExpired())
    m_dwILockState = 29;
}

// Status bits have no response to wait for, so the action has ended as soon as they are written.
BOOL CVerriegCheck::ExecuteStatusBits(const _timeb& time, ULONGLONG ullValues, ULONGLONG ullMask) {
  if (WriteStatusBits(m_pVariable, ullMask, ullValues)) {
    m_dwRIStatus = VCHECK_RI_ENDED;
    PostEvent(static_cast<DWORD>(time.time), time.millitm, 0);
    return TRUE;
  }
  m_dwILockState = VERRIEG_CHECK_WRITE_FAILED;
  m_dwRIStatus = VCHECK_RI_IDLE;
  LogRefusal(0);
  return FALSE;
}

// Only the bits in the mask change; mask bits that are missing in ullValues are cleared.
BOOL CVerriegCheck::WriteStatusBits(CVariableRT* pVariable, ULONGLONG ullMask, ULONGLONG ullValues) {
  if (pVariable == nullptr) return FALSE;
  CLockGuard usage(&InterlockingUsage());
  return WriteInterlockRecord(*pVariable, ullMask, kCommandStatusBits, 0.0, ullValues);
}

// The caller must hold RunningSetLock. It can't be taken here, because a std::mutex must not be
// locked twice by one thread.
BOOL CVerriegCheck::IsInRunningSet() const {
  const auto& checks = RunningSet();
  return std::find(checks.begin(), checks.end(), this) != checks.end();
}

BOOL CVerriegCheck::IsCommandRunning(const CVariableRT* pVariable) {
  std::lock_guard<std::mutex> guard(RunningSetLock());
  return std::any_of(RunningSet().begin(), RunningSet().end(),
                     [pVariable](const CVerriegCheck* p) { return p->m_pVariable == pVariable; });
}

BOOL CVerriegCheck::IsDelayOrMonitoringActive() {
  std::lock_guard<std::mutex> guard(RunningSetLock());
  return !RunningSet().empty();
}

// Returns the status that Execute stores after a successful write: watching, or ended when no
// response is to be awaited.
DWORD CVerriegCheck::StartResponseWatch() {
  if (m_dwAction != VCHECK_COMMAND || m_pCheckTop == nullptr || (m_dwFlags & VCHECK_NO_WATCH) != 0)
    return VCHECK_RI_ENDED;
  const BOOL bAwaited = m_pcVerrieg != nullptr ? !m_pcVerrieg->WaitForResponseValue(m_dTopRichtung)
                                               : m_dTopRichtung != 4.0 && !ShowsTarget(m_pCheckTop);
  // The variable already shows the target, so no change would arrive to end a watch.
  if (!bAwaited) return VCHECK_RI_ENDED;
  m_bWatchRunning = 1;
  m_dwResponseDeadline = GetTickCount() + m_dwTimeout;
  {
    std::lock_guard<std::mutex> guard(RunningSetLock());
    // The check may be in the set already because of a pending pulse reset, and one entry serves
    // both.
    if (!IsInRunningSet()) RunningSet().push_back(this);
  }
  // A command group's connection delivers its values to its clients; without one the check
  // watches the command and the response variable itself.
  if (m_pcVerrieg == nullptr) WatchOwnConnection();
  return VCHECK_RI_WATCHING;
}

// Nothing was sent, so no response is awaited: a watch would report the command failed.
void CVerriegCheck::AbandonWatch() {
  // The check stays in the running set until the caller's Release, which works only after this
  // flag is cleared.
  m_bWatchRunning = 0;
  DeleteOwnConnection();
}

void CVerriegCheck::WatchOwnConnection() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pVariable->GetProjekt());
  if (m_pConnection != nullptr || pProjekt == nullptr || pProjekt->GetVerbindungsListe() == nullptr) return;
  m_pConnection = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL, nullptr,
                                                reinterpret_cast<DWORD_PTR>(this), &OnWatchedValue, nullptr);
  if (m_pConnection == nullptr) return;
  // The connection can be deleted from elsewhere; this flag then keeps DeleteOwnConnection from
  // using it.
  m_pConnectionGone = std::make_unique<CDeleteBool>(&m_pConnection->GetDeleteWatch(), m_pConnection);
  m_pConnection->AddVariable(m_pVariable);
  // When the command variable is its own response it must be added only once.
  if (m_pCheckTop != m_pVariable) m_pConnection->AddVariable(m_pCheckTop);
  m_pConnection->Advise(nullptr, TRUE);
}

void CVerriegCheck::DeleteOwnConnection() {
  CVerbindung* pConnection = m_pConnection != nullptr && m_pConnectionGone && !*m_pConnectionGone ? m_pConnection : nullptr;
  // The members are cleared before the connection is signed off, so that a nested call finds
  // nothing left to delete.
  m_pConnection = nullptr;
  m_pConnectionGone.reset();
  if (pConnection == nullptr) return;
  pConnection->UnAdvise(nullptr, TRUE);
  delete pConnection;
}

// Takes each new value while the watch runs; null means that the time has run out. The response
// variable tells the position, the command variable the station's cause of transmission.
void CVerriegCheck::OnResponse(CVariableRT* pVariable) {
  if (!m_bWatchRunning) return;
  if (pVariable == nullptr) {
    FinishWatch(VCHECK_RI_ENDED | VCHECK_RI_FAILED | VCHECK_RI_TIMEOUT, TRUE);
    return;
  }
  if (pVariable == m_pCheckTop) {
    // In this mode success needs activation, position and termination. Causes 6, 7 and 10 set
    // ACTIVATED, CONFIRMED and TERMINATED, and a fitting position after the activation sets
    // POSITION. Whichever of position and termination comes last ends the watch.
    if (m_pcVerrieg != nullptr && m_pcVerrieg->m_byWatchdog == VERRIEG_WATCH_COT) {
      // The position counts once the station has reported the activation.
      if ((m_dwRIStatus & VCHECK_RI_ACTIVATED) != 0 && ShowsTarget(m_pCheckTop)) {
        m_dwRIStatus |= VCHECK_RI_POSITION;
        if ((m_dwRIStatus & VCHECK_RI_TERMINATED) != 0) FinishWatch(VCHECK_RI_ENDED, FALSE);
      }
    } else if (ShowsTarget(m_pCheckTop)) {
      // In the other modes the position alone ends the watch.
      FinishWatch(VCHECK_RI_ENDED, FALSE);
    }
    return;
  }
  if (pVariable != m_pVariable) return;
  const ULONGLONG ullStatus = m_pVariable->GetStoredValue().GetStatus();
  const DWORD dwCause = CauseOf(ullStatus);
  const BOOL bNegative = IsNegative(ullStatus);
  // Until the activation is seen, other causes are ignored, since they may belong to an earlier
  // command.
  if ((m_dwRIStatus & VCHECK_RI_ACTIVATED) == 0) {
    if (dwCause == kCotActivation) m_dwRIStatus |= VCHECK_RI_ACTIVATED;
  } else if (dwCause == kCotConfirmation) {
    // A negative confirmation ends the watch as failed at once; a positive one is only noted.
    if (bNegative)
      FinishWatch(VCHECK_RI_ENDED | VCHECK_RI_FAILED | VCHECK_RI_NEGATIVE_CONFIRM, TRUE);
    else
      m_dwRIStatus |= VCHECK_RI_CONFIRMED;
  } else if (dwCause == kCotTermination) {
    if (bNegative) {
      FinishWatch(VCHECK_RI_ENDED | VCHECK_RI_FAILED | VCHECK_RI_NEGATIVE_TERMINATION, TRUE);
    } else {
      m_dwRIStatus |= VCHECK_RI_TERMINATED;
      if ((m_dwRIStatus & VCHECK_RI_POSITION) != 0) FinishWatch(VCHECK_RI_ENDED, FALSE);
    }
  }
}

// Replaces the watching bit by the final ones and keeps those collected on the way. The awaited
// bit of the response variable goes in any case, and the failed bit shows the outcome.
void CVerriegCheck::FinishWatch(DWORD dwBits, BOOL bFailed) {
  m_dwRIStatus = (m_dwRIStatus & ~static_cast<DWORD>(VCHECK_RI_WATCHING)) | dwBits;
  WriteStatusBits(m_pCheckTop, VCHECK_STATUS_AWAITED | VCHECK_STATUS_FAILED, bFailed ? VCHECK_STATUS_FAILED : 0);
  EndResponseWatch();
}

void CVerriegCheck::EndResponseWatch() {
  if (m_bWatchRunning) {
    m_bWatchRunning = 0;
    m_bDesiredOn = 0;
    DeleteOwnConnection();
  }
  // May hand a finished check over for deletion; that happens in a later tick, so the callers can
  // still return through this object.
  Release();
}

// Ends a pulse command by writing 0. The first call may only note the reset, and the timer then
// calls again when it is due; TRUE means that the reset is done or left to others.
BOOL CVerriegCheck::Reset() {
  if (m_dwAction != VCHECK_COMMAND || (!m_bPulseRunning && !m_bResetPending)) return FALSE;
  m_bPulseRunning = 0;
  if (HasNetFlag(m_pVariable)) {
    m_bResetPending = 0;
    return TRUE;
  }
  // The station ends a selected command itself.
  if (NeedsSelect(m_pVariable)) return FALSE;
  // With a delay of 500 ms and a write at tick 10000 the deadline is 10500: the call from Execute
  // puts the check into the running set, and the first timer tick from 10500 on writes the 0.
  if (m_dwEdgeDelay != 0 && !IsDue(m_dwResetDeadline)) {
    if (!m_bResetPending) {
      m_bResetPending = 1;
      std::lock_guard<std::mutex> guard(RunningSetLock());
      if (!IsInRunningSet()) RunningSet().push_back(this);
    }
    return FALSE;
  }
  DWORD dwResult = 0;
  // The text of the action must not go out with the reset.
  m_strPokeText.Empty();
  const BOOL bWritten = WriteValue(1, m_pVariable, 0.0, TRUE, 0, dwResult, QV_QOC_DEFAULT);
  if (!bWritten) qv_ErrorLog(u"VERRIEG", __LINE__, u"The reset of a pulse command was not written: " + m_pVariable->GetName());
  // Cleared after a failed write as well: the failure is logged and the timer does not try again,
  // which also lets Release go on.
  m_bResetPending = 0;
  Release();
  return bWritten;
}

// Takes the check out of the running set once neither a reset, a pulse nor a watch is open. Each
// end of such work calls it, so the last one to finish completes what Destroy has begun.
BOOL CVerriegCheck::Release() {
  if (m_bResetPending || m_bPulseRunning || m_bWatchRunning) return FALSE;
  {
    std::lock_guard<std::mutex> guard(RunningSetLock());
    std::erase(RunningSet(), this);
  }
  // Only a check that its owner has given up is passed on for deletion.
  if (m_bFinished) {
    std::lock_guard<std::mutex> guard(DeleteSetLock());
    // A second unique_ptr to the same check would delete it twice.
    if (std::none_of(DeleteSet().begin(), DeleteSet().end(), [this](const auto& p) { return p.get() == this; }))
      DeleteSet().emplace_back(this);
  }
  return TRUE;
}

void CVerriegCheck::LogRefusal(DWORD dwResult) const {
  CString state;
  GetStateText(state);
  CString text;
  text.Format(u"Not executed: variable %s, action \"%s\", state %u \"%s\", result %u",
              m_pVariable != nullptr ? m_pVariable->GetName().GetString() : u"<NULL>",
              Plain(GetActionName(m_dwAction)).GetString(), m_dwILockState, Plain(state).GetString(), dwResult);
  qv_ErrorLog(u"VERRIEG", __LINE__, text);
}

// The owner calls this instead of deleting the check, since a watch or a delayed reset may still
// need it. A second call has no effect.
void CVerriegCheck::Destroy() {
  if (m_bFinished) return;
  Reset();
  CancelSelectBeforeOperate();
  // No watch will clear the awaited bit, as after a command that was prepared but not sent, so it
  // is cleared here.
  if (!m_bWatchRunning && m_bDesiredOn) {
    m_bDesiredOn = 0;
    WriteStatusBits(m_pCheckTop, VCHECK_STATUS_AWAITED, 0);
  }
  // Must be set before Release, which passes on only finished checks. If work is still open, the
  // Release at its end does so.
  m_bFinished = 1;
  Release();
}

// Ends watches and delayed resets whose time has come, then deletes the checks that are waiting
// for it.
void CVerriegCheck::TimerTick() {
  CLockGuard usage(&InterlockingUsage());
  for (BOOL bAgain = TRUE; bAgain;) {
    bAgain = FALSE;
    CVerriegCheck* pDue = nullptr;
    {
      // Held only for the search: the calls below take the same lock themselves in Release, and it
      // is not recursive.
      std::lock_guard<std::mutex> guard(RunningSetLock());
      for (CVerriegCheck* pCheck : RunningSet())
        if ((pCheck->m_bWatchRunning && IsDue(pCheck->m_dwResponseDeadline)) ||
            (pCheck->m_bResetPending && IsDue(pCheck->m_dwResetDeadline))) {
          pDue = pCheck;
          break;
        }
    }
    // Each end changes the set: the walk starts again.
    if (pDue != nullptr) {
      // A check can be due for both; the watch goes first and the next round finds the reset.
      if (pDue->m_bWatchRunning && IsDue(pDue->m_dwResponseDeadline))
        pDue->OnResponse(nullptr);
      else
        pDue->Reset();
      bAgain = TRUE;
    }
  }
  // A nested message loop may still have a check on its stack, so the deletion waits for a later
  // tick.
  if (QV_CGlobalLockCounter::IsLocked()) return;
  std::vector<std::unique_ptr<CVerriegCheck>> doomed;
  {
    std::lock_guard<std::mutex> guard(DeleteSetLock());
    // Swapped out under the lock, while the destructors run only when doomed goes out of scope and
    // the lock is free again.
    doomed.swap(DeleteSet());
  }
}

// Gives other parts, such as the timer of the variable selections, the same counter to mark their
// work.
CUsageCounter& CVerriegCheck::GetInterlockingUsage() { return InterlockingUsage(); }

// Takes charge of the selection and releases the former one, which may delete itself in that call.
// Passing the present one again changes nothing.
void CVerriegCheck::SetSelection(CVarSelection* pSelection) {
  if (m_pSelection == pSelection) return;
  if (m_pSelection != nullptr) m_pSelection->Release();
  m_pSelection = pSelection;
}

size_t CVerriegCheck::GetPendingDeleteCount() {
  std::lock_guard<std::mutex> guard(DeleteSetLock());
  return DeleteSet().size();
}
