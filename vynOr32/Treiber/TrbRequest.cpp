// Driver requests: answers asked for synchronously (above all the current values of a list
// of variables), and the numbers and pending entries of the requests that wait for the
// server.
#include "qvtools/DrvCmdInit.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/SL.h"
#include "qvtools/TA.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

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
  if (!IsNetClient() && (pProjekt == nullptr || !pProjekt->IsStandbyServer())) return RequestLocal(dwKind, pRequest);
  // On a client or the standby only the values of local variables are read here; everything
  // else is the server's, which this runtime cannot ask yet.
  auto* pValues = dynamic_cast<CObList*>(pRequest);
  if (dwKind != CDrvCmdReq::REQ_1 || pValues == nullptr) return FailureAnswer();
  CVarVerw* pVerw = pProjekt->GetVarVerw();
  CObList local(10);
  for (POSITION pos = pValues->GetHeadPosition(); pos != nullptr;) {
    auto* pValue = dynamic_cast<WP*>(pValues->GetNext(pos));
    if (pValue == nullptr || pVerw == nullptr) continue;
    auto* pVariable = dynamic_cast<CVariableRT*>(pVerw->GetVariableById(pValue->GetKanalNummer()));
    if (pVariable == nullptr) continue;
    if (!pVariable->GetRunFlag7()) return FailureAnswer();
    local.AddTail(pValue);
  }
  return RequestLocal(dwKind, local.IsEmpty() ? pRequest : &local);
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
