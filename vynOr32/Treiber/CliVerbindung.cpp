/*
 * Routes the advises, unadvises and new values of variable connections between computers: from a
 * client to its server, from a server to its clients, and between two data servers. Advise puts
 * variables into per-driver lists, then splits them into those handled on this computer and those
 * requested with a network message; UnAdvise splits the advised ones again and withdraws them. On
 * the sending side, OnNewValue queues copies of values, and a call with a null variable sends the
 * queue as one message. When the other computer is not reachable, the affected variables get a
 * status bit and the connection's normal new-value path runs for them.
 */
#include "vynor/Treiber/CliVerbindung.h"

#include <vector>

#include "VerbindLog.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CCliVerbindung, CVerbindung)
IMPLEMENT_DYNAMIC(CNetVerbindung, CVerbindung)

namespace {

constexpr ULONGLONG kStatusPartnerLost = 1ull << 18;
constexpr ULONGLONG kStatusPartnerOk = 1ull << 17;
constexpr ULONGLONG kStatusNoServer = 1ull << 29;
// The shifts use 1ull because the status is 64 bits wide: a plain int 1 << 31 is negative and
// would widen to 0xFFFFFFFF80000000, setting the whole upper half.
constexpr ULONGLONG kStatusReactionBlink = 1ull << 31;
constexpr ULONGLONG kStatusOption5 = 1ull << 28;
constexpr BYTE kSendPriority = 1;

// Answers null when the variable has no project or the project has no driver manager, so callers
// test the result before asking for the driver kind.
CTrb* DriverOf(const CVariableRT& variable) {
  const CProjekt* pProjekt = variable.GetProjekt();
  const CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? pVerw->GetTrb(variable.GetTrbId()) : nullptr;
}

// Overrides run flag 7: a variable with that flag counts as local only while this option is off.
BOOL IsStandbyOption(const CVariableRT& variable) { return variable.GetFlag(VARPAR_STANDBY) != 0; }

// A copy of the variable's value for the network, with its reaction-blink and option-5 state
// in status bits 31 and 28.
WS* NetValueOf(const CVariableRT& variable, const CAddressInfo* pAddress) {
  // The new object belongs to the caller, which puts it into its pending list.
  auto* pValue = new WS(variable.GetDataType(), variable.GetId(), pAddress, variable.GetIdDriverTyp(),
                        variable.GetArraySizeOld());
  // Assigns only the W part, so the id, address and driver type given to the constructor stay.
  static_cast<W&>(*pValue) = variable.GetStoredValue();
  // Both bits are cleared first, so that the stored status cannot pass on an old state: a stored
  // 0x90000000 leaves as 0 when neither flag is set now.
  ULONGLONG ullStatus = pValue->GetStatus() & ~(kStatusReactionBlink | kStatusOption5);
  if (variable.GetRemaBlink()) ullStatus |= kStatusReactionBlink;
  if (variable.GetFlag(VARPAR_SPARE_FLAG5)) ullStatus |= kStatusOption5;
  pValue->SetStatus(ullStatus);
  return pValue;
}

void LogVariableLinks(const QV_CAdviseCli& message) {
  for (INT_PTR i = 0; i < message.GetVariables().GetSize(); ++i) {
    CString text;
    message.GetVariables().GetAt(i)->GetText(text);
    verbind_log::RecordF(verbind_log::kLevelVariables, __LINE__, message.GetProjekt(), nullptr, u"  var:%s",
                         text.GetString());
  }
}

// Values still queued when a connection ends were never handed to a message, so they must be
// deleted here.
void DeletePending(SL& pending) {
  while (!pending.IsEmpty()) delete pending.RemoveHead();
}

// The values of a network connection go out at the end of a list; the message deletes them.
void SendPending(CProjektRT& projekt, SL& pending, LPCWSTR pszComputer) {
  // A flush without queued values sends no empty message.
  if (pending.IsEmpty()) return;
  QV_CVariablenWerte message(&pending, &projekt);
  // Only a client or standby server that is also the second data server reports to its server;
  // otherwise the values go to the named computer.
  const BOOL bToServer = (projekt.IsClient() || projekt.IsStandbyServer()) && projekt.IsNetSecondDataServer();
  if (bToServer)
    projekt.SendeAnServer(NETMODULE_CONNECTIONS, &message, kSendPriority, TRUE, 0);
  else
    projekt.SendeDaten(pszComputer, NETMODULE_CONNECTIONS, &message, kSendPriority, TRUE, 0);
}

}  // namespace

// All conditions must hold: a system or internal driver, run flag 7, and no standby option. A
// variable without a driver is therefore not local and is treated as a network variable.
BOOL IsLocalNetVariable(const CVariableRT& variable) {
  const CTrb* pTrb = DriverOf(variable);
  return pTrb != nullptr && (pTrb->IsSystemDriver() || pTrb->IsInternalDriver()) && variable.GetRunFlag7() &&
         !IsStandbyOption(variable);
}

// ---- the client connection ----

CCliVerbindung::CCliVerbindung(CProjektRT* pProjekt, BYTE byKind, LPCWSTR pszName, DWORD_PTR dwContext,
                               VERBINDUNG_CALLBACK pfnCallback, HWND hWnd)
    : CVerbindung(pProjekt, byKind, pszName, dwContext, pfnCallback, hWnd) {}

CCliVerbindung::CCliVerbindung(CProjektRT* pProjekt, DWORD_PTR dwContext, VERBINDUNG_CALLBACK pfnCallback, HWND hWnd)
    : CVerbindung(pProjekt, dwContext, pfnCallback, hWnd) {}

// The unadvise has to happen at this level: in the base destructor a virtual call would no longer
// reach this class, and the server would not be told. Null stands for all variables.
CCliVerbindung::~CCliVerbindung() { CCliVerbindung::UnAdvise(nullptr, TRUE); }

BOOL CCliVerbindung::Advise(const CVarRTArray* pVariables, BOOL) {
  CProjektRT* pProjekt = GetProjekt();
  if (pProjekt == nullptr || pProjekt->IsServer() || pProjekt->IsNetFlagSet()) {
    // Remembered so that UnAdvise takes the same base class route, even if the project's state has
    // changed by then.
    m_bAdvisedLocally = TRUE;
    return CVerbindung::Advise(pVariables, TRUE);
  }
  // Advising can run code that deletes this connection. The guard lives on the stack and is tested
  // after such calls, before any member is touched again.
  CDeleteBool deleted(&GetDeleteWatch(), this);
  for (INT_PTR i = 0; pVariables != nullptr && i < pVariables->GetSize(); ++i) AddVariable(pVariables->GetAt(i));
  AdviseOtherProjects();
  if (deleted) return 1;
  const BOOL bReady = pProjekt->IsNetStateReady();
  QV_CAdviseCli message(QV_CAdviseCli::CMD_ADVISE, GetKind(), GetName(), pProjekt);
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    CVarRTArray local;
    CTrb* pTrb = pListe->GetTrb();
    if (pTrb != nullptr && (pTrb->IsSystemDriver() || pTrb->IsInternalDriver())) {
      // The ids are collected first and removed after the walk, because removing keys inside it
      // would change the map being iterated.
      std::vector<DWORD> localIds;
      ForEachAssoc(pListe->GetToAdvise(), [&](DWORD dwId, CVariableRT* pVariable) {
        if (pVariable->GetRunFlag7() && !IsStandbyOption(*pVariable)) {
          local.Add(pVariable);
          localIds.push_back(dwId);
        }
      });
      for (DWORD dwId : localIds) pListe->GetToAdvise().RemoveKey(dwId);
    }
    // Only the network variables are left in the waiting list at this point.
    ForEachAssoc(pListe->GetToAdvise(), [&](DWORD, CVariableRT* pVariable) {
      if (!bReady) {
        W value(pVariable->GetStoredValue());
        // Adds bit 29 and keeps the value and the other status bits, so the variable shows the
        // missing server until a real value arrives.
        value.SetStatus(value.GetStatus() | kStatusNoServer);
        pVariable->SetValueW(&value);
      }
      verbind_log::RecordF(verbind_log::kLevelVariables, __LINE__, pProjekt, pVariable, u"Net advise var:%s",
                           pVariable->GetName().GetString());
      message.AddVariable(new CProjektVariable(pProjekt, pVariable));
    });
    pListe->Advise(FALSE, nullptr);
    if (deleted) return 1;
    // The local variables were taken out of the waiting list above, so they must be passed
    // explicitly.
    if (!local.IsEmpty()) pListe->Advise(TRUE, &local);
    if (deleted) return 1;
  }
  if (message.GetVariables().GetSize() > 0) SendToServer(message, u"Advise error! typ:%u client:%s", TRUE);
  return 1;
}

BOOL CCliVerbindung::UnAdvise(const CVarRTArray* pVariables, BOOL bForGood) {
  if (m_bAdvisedLocally) {
    const BOOL bResult = CVerbindung::UnAdvise(pVariables, bForGood);
    // After a partial unadvise the flag stays set, so the remaining variables are also withdrawn
    // through the base class.
    if (!HasAdvised()) m_bAdvisedLocally = FALSE;
    return bResult;
  }
  if (!HasAdvised()) return 1;
  CProjektRT* pProjekt = GetProjekt();
  UnadviseOtherProjects(pVariables, bForGood);
  QV_CAdviseCli message(QV_CAdviseCli::CMD_UNADVISE, GetKind(), GetName(), pProjekt);
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    // Variables are sorted into arrays before anything is withdrawn, so the list is not changed
    // while it is being walked.
    CVarRTArray local, net;
    const auto take = [&](CVariableRT* pVariable) {
      // The caller's array may mix variables of several drivers; each list takes only those it has
      // advised itself.
      if (pVariable == nullptr || !pListe->IsAdvised(pVariable->GetId())) return;
      (IsLocalNetVariable(*pVariable) ? local : net).Add(pVariable);
    };
    if (pVariables != nullptr) {
      for (INT_PTR i = 0; i < pVariables->GetSize(); ++i) take(pVariables->GetAt(i));
    } else {
      ForEachAssoc(*pListe, [&](DWORD, CVariableRT* pVariable) { take(pVariable); });
    }
    for (INT_PTR i = 0; i < net.GetSize(); ++i) {
      CVariableRT* pVariable = net.GetAt(i);
      verbind_log::RecordF(verbind_log::kLevelVariables, __LINE__, pProjekt, pVariable, u"Net unadvise var:%s",
                           pVariable->GetName().GetString());
      message.AddVariable(new CProjektVariable(pProjekt, pVariable));
    }
    if (!net.IsEmpty()) pListe->UnAdvise(bForGood, FALSE, &net);
    if (!local.IsEmpty()) pListe->UnAdvise(bForGood, TRUE, &local);
  }
  SendToServer(message, u"UnAdvise error! typ:%u client:%s", TRUE);
  return 1;
}

void CCliVerbindung::SendToServer(QV_CAdviseCli& message, LPCWSTR pszFailure, BOOL bLogFailure) {
  CProjektRT* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return;
  // With bLogFailure FALSE the function returns here whatever the result, which is why ReAdvise
  // may pass a null format. Otherwise the format must take a %u for the kind and a %s for the
  // name, in that order.
  if (pProjekt->SendeAnServer(NETMODULE_CONNECTIONS, &message, kSendPriority, TRUE, 0) || !bLogFailure) return;
  verbind_log::RecordF(verbind_log::kLevelError, __LINE__, pProjekt, nullptr, pszFailure,
                       static_cast<UINT>(GetKind()), GetName().GetString());
  LogVariableLinks(message);
}

void CCliVerbindung::MarkVariableNoServer(CVariableRT& variable) {
  W value(variable.GetStoredValue());
  // Replaces the whole status instead of adding a bit: 0x20000 becomes 0x20000000. The value
  // itself is kept.
  value.SetStatus(kStatusNoServer);
  variable.SetValueW(&value);
  // The reaction state and the blink flags are reset before the notifications below, so that
  // connected objects already find them cleared.
  if (CVarMatrixState* pState = variable.GetMatrixState()) pState->ResetEvaluation();
  variable.SetBlinkAckFlag(FALSE);
  variable.SetBlinking(FALSE);
  variable.SetRemaBlink(FALSE);
  variable.NotifyConnectedObjects();
  OnNewValue(&variable);
}

void CCliVerbindung::MarkNoServer() {
  CProjektRT* pProjekt = GetProjekt();
  // A standby server leaves its values unmarked, as does a connection that has advised nothing.
  if (IsEmpty() || !HasAdvised() || (pProjekt != nullptr && pProjekt->IsStandbyServer())) return;
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    // Works on a copy of the list, because marking a variable notifies other objects, which should
    // not happen inside a walk of the map.
    CVarRTArray advised;
    AppendValues(*pListe, advised);
    for (INT_PTR i = 0; i < advised.GetSize(); ++i)
      if (!IsLocalNetVariable(*advised.GetAt(i))) MarkVariableNoServer(*advised.GetAt(i));
  }
}

// For connections of the net flag kind this also covers variables that are still waiting to be
// advised, which MarkNoServer does not reach.
void CCliVerbindung::MarkNoServerAll() {
  MarkNoServer();
  if (GetKind() != VERB_KIND_NET_FLAG || IsEmpty()) return;
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    CVarRTArray waiting;
    AppendValues(pListe->GetToAdvise(), waiting);
    for (INT_PTR i = 0; i < waiting.GetSize(); ++i) {
      CVariableRT* pVariable = waiting.GetAt(i);
      // Unlike IsLocalNetVariable, this test does not look at the driver: run flag 7 without the
      // standby option is enough to skip the variable.
      if (!pVariable->GetRunFlag7() || IsStandbyOption(*pVariable)) MarkVariableNoServer(*pVariable);
    }
  }
}

// Repeats the request to the server for what is already advised. The lists stay as they are, and a
// failed send is not logged.
void CCliVerbindung::ReAdvise() {
  if (IsEmpty() || !HasAdvised()) return;
  QV_CAdviseCli message(QV_CAdviseCli::CMD_ADVISE, GetKind(), GetName(), GetProjekt());
  for (CTrbAdviseListe* pListe : AdviseLists())
    ForEachAssoc(*pListe, [&](DWORD, CVariableRT* pVariable) {
      if (!IsLocalNetVariable(*pVariable)) message.AddVariable(new CProjektVariable(GetProjekt(), pVariable));
    });
  if (message.GetVariables().GetSize() > 0) SendToServer(message, nullptr, FALSE);
}

// ---- the server's connection for a client ----

CNetVerbindung::CNetVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszKey, LPCWSTR pszComputer)
    : CVerbindung(pListe->GetProjekt(), byKind, pszKey, 0, nullptr, nullptr),
      m_strComputer(pszComputer),
      m_pPending(std::make_unique<SL>()) {}

CNetVerbindung::~CNetVerbindung() { DeletePending(*m_pPending); }

// Values are collected until the null call: a, b, null sends one message with two values. A
// variable that changes twice before the flush is queued twice, in order.
BOOL CNetVerbindung::OnNewValue(CVariableRT* pVariable) {
  CProjektRT* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return 1;
  if (pVariable == nullptr) {
    SendPending(*pProjekt, *m_pPending, m_strComputer);
    return 1;
  }
  if (pProjekt->IsNetSecondDataServer()) {
    const CTrb* pTrb = DriverOf(*pVariable);
    // The second data server passes on only variables of external or internal drivers; one without
    // a driver is dropped too.
    if (pTrb == nullptr || !(pTrb->IsExternalKind() || pTrb->IsInternalDriver())) return 1;
  }
  if (pVariable->GetRunFlag7() && !IsStandbyOption(*pVariable)) return 1;
  // The pending list now owns the copy.
  m_pPending->AddTail(NetValueOf(*pVariable, nullptr));
  return 1;
}

// ---- the data-server connections ----

CDsVerbindung::~CDsVerbindung() { CDsVerbindung::UnAdvise(nullptr, TRUE); }

void CDsVerbindung::ShowPartnerLost(CVariableRT& variable) {
  W value(variable.GetStoredValue());
  // Swaps the partner bits and keeps the rest: 0x20000 becomes 0x40000.
  value.SetStatus((value.GetStatus() | kStatusPartnerLost) & ~kStatusPartnerOk);
  // A time of 0 means there is no stamped value yet. The variable then gets a time and an empty
  // string or a LONG 0, depending on its data type, and its reaction matrix evaluates that value.
  // A value that already has a time keeps both its time and its content.
  if (value.GetTimeSek() == 0) {
    value.SetDrvTime();
    value.GetSetWert() = W::IsString(static_cast<WORD>(variable.GetDataType())) ? QV_CVariant(u"")
                                                                               : QV_CVariant(static_cast<LONG>(0));
    variable.SetValueW(&value);
    if (CVarMatrixState* pState = variable.GetMatrixState()) pState->OnValue(variable.GetStoredValue(), FALSE);
  } else {
    variable.SetValueW(&value);
  }
  OnNewValue(&variable);
  variable.NotifyConnectedObjects();
}

BOOL CDsVerbindung::Advise(const CVarRTArray* pVariables, BOOL bFlag) {
  CProjektRT* pProjekt = GetProjekt();
  // Only a redundant data server that currently acts as server, and is not the second one, advises
  // at its partner; in other cases 0 is returned and nothing is queued.
  if (pProjekt == nullptr || !pProjekt->IsServer() || !pProjekt->IsRedundantDataServer() ||
      pProjekt->IsNetSecondDataServer())
    return 0;
  CDeleteBool deleted(&GetDeleteWatch(), this);
  for (INT_PTR i = 0; pVariables != nullptr && i < pVariables->GetSize(); ++i) AddVariable(pVariables->GetAt(i));
  AdviseOtherProjects();
  if (deleted) return 1;
  QV_CAdviseCli message(QV_CAdviseCli::CMD_ADVISE, GetKind(), GetName(), pProjekt);
  const CString partner = pProjekt->GetDataServerName();
  const BOOL bPartnerConnected = pProjekt->IsNetComputerKnown(partner);
  CSysMathGlobal* pSysMath = pProjekt->GetSysMath();
  const CSysMathEntry& sysMath = GetProjektModules().sysMath;
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    // Copied before the list is advised, because the loop below still needs the variables that
    // were waiting.
    CVarRTArray fresh;
    AppendValues(pListe->GetToAdvise(), fresh);
    pListe->Advise(FALSE, nullptr);
    if (deleted) return 1;
    CTrb* pTrb = pListe->GetTrb();
    for (INT_PTR i = 0; i < fresh.GetSize(); ++i) {
      CVariableRT* pVariable = fresh.GetAt(i);
      // Variables of non-external drivers can be served here, but only with a system math object
      // and with bFlag set. Each continue keeps the variable out of the partner's message. If the
      // needed callback is not installed, the variable falls through and is requested from the
      // partner.
      if (pTrb != nullptr && !pTrb->IsExternalKind() && pSysMath != nullptr && bFlag) {
        if (pTrb->IsSystemDriver() && sysMath.pfnSystemAdvise) {
          sysMath.pfnSystemAdvise(*pSysMath, *pVariable, TRUE);
          continue;
        }
        if (pTrb->IsInternalDriver() && pVariable->GetRunFlag7() && !IsStandbyOption(*pVariable) &&
            sysMath.pfnInternAdvise) {
          sysMath.pfnInternAdvise(*pSysMath, *pVariable, TRUE);
          continue;
        }
        if (pTrb->IsMathDriver()) continue;
      }
      // No answer can be expected from an unknown partner, so the loss is shown at once; the
      // request is still added to the message.
      if (!bPartnerConnected) ShowPartnerLost(*pVariable);
      message.AddVariable(new CProjektVariable(pProjekt, pVariable));
    }
  }
  if (message.GetVariables().GetSize() > 0 &&
      !pProjekt->SendeDaten(partner, NETMODULE_CONNECTIONS, &message, kSendPriority, TRUE, 0))
    c_toolsLogNetError(u"SysMod CDsVerbindung::Advise Error!");
  return 1;
}

BOOL CDsVerbindung::UnAdvise(const CVarRTArray* pVariables, BOOL bForGood) {
  if (!HasAdvised()) return 1;
  CProjektRT* pProjekt = GetProjekt();
  CDeleteBool deleted(&GetDeleteWatch(), this);
  UnadviseOtherProjects(pVariables, bForGood);
  QV_CAdviseCli message(QV_CAdviseCli::CMD_UNADVISE, GetKind(), GetName(), pProjekt);
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    CVarRTArray local, net;
    CTrb* pTrb = pListe->GetTrb();
    // Without a system math object, or with an external driver, all variables of the list are
    // withdrawn at the partner.
    const BOOL bInside = pTrb != nullptr && !pTrb->IsExternalKind() && pProjekt != nullptr && pProjekt->GetSysMath();
    const auto take = [&](CVariableRT* pVariable) {
      if (pVariable == nullptr || !pListe->IsAdvised(pVariable->GetId())) return;
      const BOOL bLocal = bInside && (pTrb->IsSystemDriver() || pTrb->IsMathDriver() ||
                                      (pTrb->IsInternalDriver() && pVariable->GetRunFlag7() &&
                                       !IsStandbyOption(*pVariable)));
      (bLocal ? local : net).Add(pVariable);
    };
    if (pVariables != nullptr) {
      for (INT_PTR i = 0; i < pVariables->GetSize(); ++i) take(pVariables->GetAt(i));
    } else {
      ForEachAssoc(*pListe, [&](DWORD, CVariableRT* pVariable) { take(pVariable); });
    }
    for (INT_PTR i = 0; i < net.GetSize(); ++i) message.AddVariable(new CProjektVariable(pProjekt, net.GetAt(i)));
    if (!net.IsEmpty()) pListe->UnAdvise(bForGood, FALSE, &net);
    if (!local.IsEmpty()) pListe->UnAdvise(bForGood, TRUE, &local);
    // The lists belong to this connection, so the loop must not go on once it has been deleted.
    if (deleted) return 1;
  }
  if (pProjekt != nullptr &&
      !pProjekt->SendeDaten(pProjekt->GetDataServerName(), NETMODULE_CONNECTIONS, &message, kSendPriority, TRUE, 0))
    c_toolsLogNetError(u"SysMod CDsVerbindung::UnAdvise Error!");
  return 1;
}

CDsNetVerbindung::CDsNetVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszKey, LPCWSTR pszComputer)
    : CDsVerbindung(pListe->GetProjekt(), byKind, pszKey, 0, nullptr, nullptr),
      m_strComputer(pszComputer),
      m_pPending(std::make_unique<SL>()) {}

CDsNetVerbindung::~CDsNetVerbindung() {
  // Runs before the queue is emptied, so values queued during the unadvise are deleted as well.
  // The base destructor unadvises again and returns early when nothing is advised any more.
  CDsNetVerbindung::UnAdvise(nullptr, TRUE);
  DeletePending(*m_pPending);
}

BOOL CDsNetVerbindung::OnNewValue(CVariableRT* pVariable) {
  CProjektRT* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return 1;
  if (pVariable == nullptr) {
    // The queue is sent only here, so values stay pending until the null call.
    if (!m_pPending->IsEmpty()) {
      QV_CVariablenWerte message(m_pPending.get(), pProjekt);
      pProjekt->SendeDaten(m_strComputer, NETMODULE_CONNECTIONS, &message, kSendPriority, TRUE, 0);
    }
    return 1;
  }
  const BOOL bLocalOnly = pVariable->GetRunFlag7() && !IsStandbyOption(*pVariable);
  // If the receiver is the partner data server, variables of external drivers are not sent to it.
  // The name comparison ignores case.
  if (m_strComputer.CompareNoCase(pProjekt->GetDataServerName()) == 0) {
    const CTrb* pTrb = DriverOf(*pVariable);
    if ((pTrb != nullptr && pTrb->IsExternalKind()) || bLocalOnly) return 1;
  }
  if (bLocalOnly) return 1;
  // Unlike CNetVerbindung, this connection sends the variable's address information along.
  WS* pValue = NetValueOf(*pVariable, &pVariable->GetAddressInfo());
  QV_CVariant whole;
  // When a scaled value is available it replaces the stored one in the copy; otherwise the copied
  // value goes out unchanged.
  if (pVariable->GetScaledVariant(whole, -1)) pValue->GetSetWert() = whole;
  m_pPending->AddTail(pValue);
  return 1;
}
