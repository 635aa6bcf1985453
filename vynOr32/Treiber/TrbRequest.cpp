// Driver requests: answers asked for synchronously (above all the current values of a list
// of variables), and the numbers and pending entries of the requests that wait for the
// server.
#include "qvtools/DrvCmdInit.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/SL.h"
#include "qvtools/TA.h"
#include "qvtools/WP_WS.h"
#include "platform/kernel.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TrbNet.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kServerRequestTimeoutMs = 30000;

CObject* FailureAnswer() { return new TA(QV_TA_ERROR); }

}  // namespace

DWORD CTrb::NextRequestNumber() {
  CSingleLock lock(&m_requestLock, TRUE);
  return ++m_dwRequestCounter;
}

void CTrb::AddPendingRequest(DWORD dwNumber, QV_CHoleRequest* pRequest) {
  CSingleLock lock(&m_requestLock, TRUE);
  m_pendingRequests.SetAt(dwNumber, pRequest);
}

QV_CHoleRequest* CTrb::FindPendingRequest(DWORD dwNumber) {
  CSingleLock lock(&m_requestLock, TRUE);
  QV_CHoleRequest* pRequest = nullptr;
  return m_pendingRequests.Lookup(dwNumber, pRequest) ? pRequest : nullptr;
}

void CTrb::RemovePendingRequest(DWORD dwNumber) {
  CSingleLock lock(&m_requestLock, TRUE);
  m_pendingRequests.RemoveKey(dwNumber);
}

CObject* CTrb::Request(DWORD dwKind, CObject* pRequest) {
  if (pRequest == nullptr) return FailureAnswer();
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || !pProjekt->IsNetClientSide()) return RequestLocal(dwKind, pRequest);
  // Kind 1: the values of variables flagged local are read here, the others at the server.
  CObList local(10), remote(10);
  CObject* pToSend = pRequest;
  if (dwKind == CDrvCmdReq::REQ_1) {
    auto* pValues = dynamic_cast<CObList*>(pRequest);
    CVarVerw* pVerw = pProjekt->GetVarVerw();
    for (POSITION pos = pValues != nullptr ? pValues->GetHeadPosition() : nullptr; pos != nullptr;) {
      auto* pValue = dynamic_cast<WP*>(pValues->GetNext(pos));
      CVariableRT* pVariable = pValue != nullptr && pVerw != nullptr ? pVerw->FindVariableRT(pValue->GetKanalNummer()) : nullptr;
      if (pVariable == nullptr) continue;
      (pVariable->GetRunFlag7() ? local : remote).AddTail(pValue);
    }
    pToSend = remote.IsEmpty() ? nullptr : &remote;
  }
  if (pToSend != nullptr) return RequestAtServer(*pProjekt, dwKind, pToSend);
  return RequestLocal(dwKind, local.IsEmpty() ? pRequest : &local);
}

// The request waits for the server's answer at most 30 s while messages are handled; the answer
// finds it among the pending requests by its number.
CObject* CTrb::RequestAtServer(CProjektRT& projekt, DWORD dwKind, CObject* pToSend) {
  const DWORD dwNumber = NextRequestNumber();
  QV_CHoleRequest request(&projekt, pToSend, m_dwDriverId, dwKind, dwNumber);
  // Pending before the send, so that no answer can come before it is looked for.
  AddPendingRequest(dwNumber, &request);
  if (!projekt.SendeAnServer(NETMODULE_DRIVERREQUESTS, &request, 1, TRUE, 0)) {
    RemovePendingRequest(dwNumber);
    return FailureAnswer();
  }
  const DWORD dwDeadline = GetTickCount() + kServerRequestTimeoutMs;
  while (static_cast<LONG>(dwDeadline - GetTickCount()) >= 1) {
    if (request.HasResult()) {
      RemovePendingRequest(dwNumber);
      return request.DetachResult();
    }
    Sleep(10);
    if (!c_qvtoolsMultitasking(0, 0)) break;
  }
  RemovePendingRequest(dwNumber);
  if (request.HasResult()) return request.DetachResult();
  return FailureAnswer();
}

CObject* CTrb::RequestLocal(DWORD dwKind, CObject* pRequest) {
  // The math, system and internal drivers answer from the system and math driver, which this
  // runtime does not hold.
  if (!IsExternalKind() || pRequest == nullptr) return FailureAnswer();
  return RequestAtPlugin(dwKind, pRequest);
}

CObject* CTrb::RequestAtPlugin(DWORD dwKind, CObject* pRequest) {
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(GetProjekt());
  CDrvCmdReq cmd(static_cast<CDrvCmdReq::REQUESTs>(dwKind), nullptr);
  if (dwKind == CDrvCmdReq::REQ_1) {
    auto* pValues = dynamic_cast<CObList*>(pRequest);
    if (pValues == nullptr) return FailureAnswer();
    CVarVerw* pVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
    const bool bTagName = m_pTrbInfo != nullptr && m_pTrbInfo->GetTagNrAsName();
    // Stored as an owning array, as the plug-in reads it; the values stay the caller's.
    QV_CWPArray values(true, RUNTIME_CLASS(WP));
    for (POSITION pos = pValues->GetHeadPosition(); pos != nullptr;) {
      auto* pValue = dynamic_cast<WP*>(pValues->GetNext(pos));
      if (pValue == nullptr) continue;
      values.Add(pValue);
      const CVariableBase* pVariable = pVerw != nullptr ? pVerw->GetVariableById(pValue->GetKanalNummer()) : nullptr;
      if (pVariable != nullptr) pValue->SetVarName(bTagName ? pVariable->GetTagname() : pVariable->GetName());
    }
    const BOOL bWritten = c_funktionSerializeObjectInFileDirekt(&cmd.GetData(), &values, pContext.get());
    values.SetOwner(false);
    if (!bWritten) return new SL;
  } else if (!c_funktionSerializeObjectInFile(&cmd.GetData(), pRequest, pContext.get()) ||
             cmd.GetData().GetLength() == 0) {
    return FailureAnswer();
  }
  if (!ExecCmd(cmd)) return FailureAnswer();
  cmd.GetData().SeekToBegin();
  if (dwKind != CDrvCmdReq::REQ_1) return c_funktionSerializeFileInObject(&cmd.GetData(), pContext.get());
  auto* pAnswer = new SL;
  QV_CWPArray answer(true, RUNTIME_CLASS(WP));
  if (c_funktionSerializeFileInObjectDirekt(&cmd.GetData(), &answer, pContext.get())) {
    for (INT_PTR i = 0; i < answer.GetSize(); ++i) pAnswer->AddTail(answer[i]);
    answer.SetOwner(false);
  }
  return pAnswer;
}
