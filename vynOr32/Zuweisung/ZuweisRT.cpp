// The evaluation of the allocations at run time: the table of advised sources and triggers,
// the trigger rules, the copy with its range conversion, and the list's evaluation steps.
#include <cmath>

#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Zuweisung/Zuweisung.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

// The write command of a copy: value, status and time stamp.
constexpr DWORD kCopyCommand = 0x181;

// Without network, as server, or as a client keeping its own data (which nothing in this
// runtime sets), the project evaluates for itself.
BOOL IsNetExecutor(CProjektRT& projekt) { return projekt.IsServerOrAlone(); }
// The standby server and a client without own data work through the server.
BOOL IsNetClient(CProjektRT& projekt) { return projekt.IsClient() || projekt.IsStandbyServer(); }

CVariableRT* Resolve(const CProjektVariable& link) {
  return link.IsEmpty() ? nullptr : dynamic_cast<CVariableRT*>(link.GetVariable());
}

// A trigger value as the evaluation counts it: truncated, saturated at the 32-bit limits.
LONG TriggerValue(CVariableRT& variable) {
  const double d = variable.GetWert()->COleVariantToDouble(0);
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return static_cast<LONG>(-2147483647 - 1);
  return static_cast<LONG>(d);
}

}  // namespace

// ---- CZuweisRT ----

CZuweisRT::CZuweisRT(CProjektRT* pProjekt) : m_pProjekt(pProjekt) {
  if (pProjekt != nullptr && pProjekt->GetVerbindungsListe() != nullptr)
    m_pConnection = CVerbindung::CreateVerbindung(
        pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL, nullptr, reinterpret_cast<DWORD_PTR>(this),
        [](DWORD_PTR dwContext, CVariableRT* pVariable) {
          if (pVariable != nullptr) reinterpret_cast<CZuweisRT*>(dwContext)->OnValueChanged(pVariable);
        },
        nullptr);
  // The project's connection list deletes its connections when it goes, which may be first.
  m_pConnectionGone = std::make_unique<CDeleteBool>(m_pConnection != nullptr ? &m_pConnection->GetDeleteWatch() : nullptr,
                                                    m_pConnection);
}

CZuweisRT::~CZuweisRT() {
  delete Connection();
  m_pConnection = nullptr;
  m_lists.clear();
  m_items.clear();
}

void CZuweisRT::Join(CVariableRT* pVariable, CZuweisRTItem* pItem) {
  auto found = m_lists.find(pVariable);
  if (found == m_lists.end()) {
    found = m_lists.emplace(pVariable, std::vector<CZuweisRTItem*>{}).first;
    m_order.push_back(pVariable);
    if (CVerbindung* pConnection = Connection()) pConnection->AddVariable(pVariable);
  }
  found->second.push_back(pItem);
}

void CZuweisRT::AddItem(std::unique_ptr<CZuweisRTItem> pItem) {
  Join(pItem->pSource, pItem.get());
  if (pItem->pTrigger != nullptr) Join(pItem->pTrigger, pItem.get());
  m_items.push_back(std::move(pItem));
}

void CZuweisRT::Start() {
  if (CVerbindung* pConnection = Connection()) pConnection->Advise(nullptr, TRUE);
}

void CZuweisRT::Stop() {
  if (CVerbindung* pConnection = Connection()) pConnection->UnAdvise(nullptr, TRUE);
}

BOOL CZuweisRT::OnValueChanged(CVariableRT* pVariable) {
  if (m_pProjekt != nullptr && IsNetExecutor(*m_pProjekt)) Evaluate(pVariable);
  return TRUE;
}

void CZuweisRT::Evaluate(CVariableRT* pVariable) {
  const auto found = m_lists.find(pVariable);
  if (found == m_lists.end()) return;
  for (CZuweisRTItem* pItem : found->second) {
    if (pItem->pTrigger == nullptr) {
      Copy(pItem->pTarget, pVariable);
      continue;
    }
    if (pVariable == pItem->pTrigger) {
      const LONG t = TriggerValue(*pVariable);
      if (pItem->wTriggerType != ZUWEIS_TRIGGER_EDGE || t == 0 || pItem->nLastTrigger == 0) pItem->nArmed = t;
      pItem->nLastTrigger = t;
    }
    if (pItem->nArmed != 0) Copy(pItem->pTarget, pItem->pSource);
    if (pItem->wTriggerType == ZUWEIS_TRIGGER_EDGE) pItem->nArmed = 0;
  }
}

void CZuweisRT::EvaluateAll() {
  for (CVariableRT* pVariable : std::vector<CVariableRT*>(m_order))
    if (pVariable->GetWert()->GetTimeSek() != 0) Evaluate(pVariable);
}

std::unique_ptr<WP> CZuweisRT::MakeCopy(CVariableRT* pTarget, CVariableRT* pSource) {
  const W& value = *pSource->GetWert();
  if (value.GetTimeSek() == 0 || pTarget == pSource || GetInterlockSwitch() == 0) return nullptr;
  std::unique_ptr<WP> pWrite;
  if (pTarget->IsStringValue()) {
    CString text;
    value.GetValue(text);
    pWrite = std::make_unique<WP>(pTarget->GetDataType(), pTarget->GetId(), &pTarget->GetAddressInfo(),
                                  pTarget->GetIdDriverTyp(), ~0ull, kCopyCommand, static_cast<LPCTSTR>(text),
                                  pTarget->GetUpdatePriority(), 1);
  } else {
    const double dMeasured = pSource->RawToValue(value.COleVariantToDouble(0));
    pWrite = std::make_unique<WP>(pTarget->GetDataType(), pTarget->GetId(), &pTarget->GetAddressInfo(),
                                  pTarget->GetIdDriverTyp(), ~0ull, kCopyCommand, pTarget->ValueToRaw(dMeasured),
                                  pTarget->GetUpdatePriority(), 1);
  }
  pWrite->SetStatus(value.GetStatus());
  pWrite->SetTimeSek(value.GetTimeSek());
  pWrite->SetTimeMilliSek(value.GetTimeMilliSek());
  return pWrite;
}

void CZuweisRT::Copy(CVariableRT* pTarget, CVariableRT* pSource) {
  std::unique_ptr<WP> pWrite = MakeCopy(pTarget, pSource);
  auto* pProjekt = dynamic_cast<CProjektRT*>(pTarget->GetProjekt());
  if (pWrite == nullptr || pProjekt == nullptr) return;
  SL values;
  values.AddTail(pWrite.get());
  WriteValueList(pProjekt->GetVerbindungsListe(), values);
  // The list does not own the value.
  values.RemoveAll();
}

// ---- CZuweisListe: evaluation ----

BOOL CZuweisListe::CreateEvaluation() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME || pProjekt == nullptr || m_pEvaluation)
    return FALSE;
  m_pEvaluation = std::make_unique<CZuweisRT>(pProjekt);
  return TRUE;
}

void CZuweisListe::StartEvaluation() {
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION || !m_pEvaluation) return;
  CProjektRT& projekt = *m_pEvaluation->GetProjekt();
  if (IsNetClient(projekt) && !projekt.IsStandbyServer()) return;
  for (POSITION pos = m_byName.GetStartPosition(); pos != nullptr;) {
    CString name;
    CZuweisSW* pEntry = nullptr;
    m_byName.GetNextAssoc(pos, name, pEntry);
    CVariableRT* pSource = Resolve(pEntry->GetSource());
    CVariableRT* pTarget = Resolve(pEntry->GetTarget());
    if (pSource == nullptr || pTarget == nullptr || pSource == pTarget) continue;
    auto pItem = std::make_unique<CZuweisRTItem>();
    pItem->pSource = pSource;
    pItem->pTarget = pTarget;
    pItem->pTrigger = Resolve(pEntry->GetTrigger());
    pItem->wTriggerType = pEntry->GetTriggerType();
    m_pEvaluation->AddItem(std::move(pItem));
  }
  m_pEvaluation->Start();
}

void CZuweisListe::StopEvaluation() {
  if (m_pEvaluation) m_pEvaluation->Stop();
}

BOOL CZuweisListe::ProcessDeferred() {
  if (!m_pEvaluation) return FALSE;
  CProjektRT& projekt = *m_pEvaluation->GetProjekt();
  std::vector<CVariableRT*> deferred;
  deferred.swap(m_pEvaluation->GetDeferred());
  if (projekt.IsStandbyServer() || !IsNetExecutor(projekt)) return TRUE;
  for (CVariableRT* pVariable : deferred) m_pEvaluation->Evaluate(pVariable);
  return TRUE;
}

BOOL CZuweisListe::ReevaluateAll() {
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME || !m_pEvaluation ||
      !IsNetExecutor(*m_pEvaluation->GetProjekt()))
    return FALSE;
  m_pEvaluation->EvaluateAll();
  return TRUE;
}

BOOL CZuweisListe::Reload() {
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME) return FALSE;
  RemoveAll();
  CreateEvaluation();
  if (!Load()) return FALSE;
  StartEvaluation();
  return TRUE;
}
