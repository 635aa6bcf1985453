/*
 * Connects clients to interlockings and keeps their state current. Attaching joins the
 * interlocking's client list, and the interlocking then reports through OnState; where there is no
 * interlocking, state 0 is reported instead. A value writer is a client that turns each reported
 * state into a write to a runtime variable. Destroying a client takes it off the list.
 */
#include "vynor/Verrieg/VerriegClient.h"

#include "qvtools/WP_WS.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"

CVerriegClient::~CVerriegClient() { CVerriegClient::Detach(); }

void CVerriegClient::Detach() {
  if (m_pVerrieg != nullptr) m_pVerrieg->RemoveClient(this);
}

void CVerriegClient::NoInterlocking() {
  m_dwState = 0;
  OnState(0, &m_dwState);
}

void CVerriegClient::Attach(CVerrieg* pVerrieg) {
  m_pVerrieg = pVerrieg;
  if (pVerrieg == nullptr)
    NoInterlocking();
  else
    pVerrieg->AddClient(this, nullptr);
}

void CVerriegClient::AttachById(CProjekt* pProjekt, DWORD dwId) {
  // Id 0 means no interlocking, so the list is not searched for it.
  CVerriegVerw* pList = dwId != 0 && pProjekt != nullptr ? pProjekt->GetInterlockingModule() : nullptr;
  m_pVerrieg = pList != nullptr ? pList->LookupValueInMemberMap(dwId) : nullptr;
  if (m_pVerrieg != nullptr)
    m_pVerrieg->AddClient(this, nullptr);
  else
    NoInterlocking();
}

void CVerriegValueWriter::Init(const CProjektVariable* pLink, CVerrieg* pVerrieg) {
  m_pLink = pLink;
  Attach(pVerrieg);
}

void CVerriegValueWriter::OnState(DWORD dwState, DWORD* /*pdwState*/) {
  auto* pVariable = m_pLink != nullptr ? dynamic_cast<CVariableRT*>(m_pLink->GetVariable()) : nullptr;
  if (pVariable == nullptr) return;
  auto* pProjekt = dynamic_cast<CProjektRT*>(pVariable->GetProjekt());
  // Writes only where the project is server or stands alone, unless GetRunFlag7 is set.
  // IsValueWriterTarget also admits a standby data server, so a writer can exist there and stay
  // silent until this test passes.
  if ((pProjekt == nullptr || !pProjekt->IsServerOrAlone()) && !pVariable->GetRunFlag7()) return;
  WriteInterlockRecord(*pVariable, 0, 1, static_cast<double>(dwState), 0);
}

BOOL IsValueWriterTarget(CVariableRT& variable) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(variable.GetProjekt());
  return (pProjekt != nullptr && (pProjekt->IsServerOrAlone() || pProjekt->IsDataServerStandby())) ||
         variable.GetRunFlag7();
}

BOOL WriteInterlockRecord(CVariableRT& variable, ULONGLONG ullMask, DWORD dwCommand, double dValue, ULONGLONG ullStatus) {
  WP value(variable.GetDataType(), variable.GetId(), &variable.GetAddressInfo(), variable.GetIdDriverTyp(), ullMask,
           dwCommand, dValue, variable.GetUpdatePriority(), 1);
  value.SetStatus(ullStatus);
  return SendWriteValue(variable, value);
}
