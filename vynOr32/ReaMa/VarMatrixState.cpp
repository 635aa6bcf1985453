#include "vynor/ReaMa/VarMatrixState.h"

#include <string>
#include <vector>

#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/DelayedStates.h"
#include "vynor/ReaMa/GrenzWert.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CVarMatrixState, QV_VBABaseCmdTarget)

namespace {

// The private matrix of every variable without an active limit value. It has no state, so no
// evaluation writes to it and one object serves them all; it lives as long as the process.
CMatrix& NoLimitsMatrix() {
  static CMatrix* const pMatrix = CGrenzWert::NewWithoutLimits();
  return *pMatrix;
}

bool HasActiveLimit(const CVariableRT& variable) {
  const CVarGrenzeList& limits = variable.GetLimitList();
  for (POSITION pos = limits.GetHeadPosition(); pos != nullptr;)
    if (const CVarGrenze* pLimit = limits.GetNext(pos); pLimit != nullptr && pLimit->GetActive()) return true;
  return false;
}

// The variable's private matrix, built from its limit values.
CMatrix* NewPrivateMatrix(CProjekt* pProjekt, CVariableRT& variable) {
  return HasActiveLimit(variable) ? new CGrenzWert(pProjekt, &variable) : &NoLimitsMatrix();
}

// The holder's private matrix becomes a copy of another private one; the copy of the shared
// empty matrix is that matrix again.
void CopyPrivateMatrix(CMatrix*& pMatrix, CVariableRT& variable, const CMatrix& other) {
  if (&other == &NoLimitsMatrix()) {
    if (pMatrix != &NoLimitsMatrix()) pMatrix->ReleaseModule();
    pMatrix = &NoLimitsMatrix();
    return;
  }
  if (pMatrix == &NoLimitsMatrix()) pMatrix = new CGrenzWert(variable.GetProjekt(), &variable);
  pMatrix->Assign(other);
}

}  // namespace

BEGIN_DISPATCH_MAP(CVarMatrixState, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CVarMatrixState, "Parent", 1, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVarMatrixState, "Count", 2, GetCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CVarMatrixState, "Item", 3, GetItem, VT_DISPATCH, VTS_I4)
END_DISPATCH_MAP()

CVarMatrixState::CVarMatrixState() { InitAutomationPart(); }

CVarMatrixState::CVarMatrixState(CVariableRT* pVariable) : m_pVariable(pVariable) {
  InitAutomationPart();
  AttachMatrix(pVariable);
}

CVarMatrixState::CVarMatrixState(CVariableRT* pVariable, CMatrix* pShared)
    : m_pVariable(pVariable), m_pMatrix(pShared), m_bShared(true) {
  InitAutomationPart();
}

CVarMatrixState::CVarMatrixState(const CVarMatrixState& other) : QV_VBABaseCmdTarget() {
  InitAutomationPart();
  m_pVariable = other.m_pVariable;
  AttachMatrix(m_pVariable);
  AssignFrom(other);
}

CVarMatrixState::~CVarMatrixState() { CVarMatrixState::DetachModule(); }

// A holder that goes leaves the delayed states and the held alarms, which would use it after a
// reload otherwise; a script may still hold it as a holder without module.
void CVarMatrixState::DetachModule() {
  CDelayedStateList::Get().DropHolder(this);
  CHeldAlarms::Get().Release(this);
  ReleaseMatrix();
  m_pVariable = nullptr;
}

// The delayed-state list comes into being before the holder is complete, so it outlives every
// holder, and a value's evaluation need not ask for it.
void CVarMatrixState::InitAutomationPart() {
  CDelayedStateList::Get();
  m_lastValue.Empty();
  InitAutomation(0, nullptr);
}

void CVarMatrixState::CacheStatusValue(const W& value) {
  m_wStatusType = value.GetDataType();
  m_statusValue = value.GetWert();
  m_qwStatusBits = value.GetStatus();
  m_dwStatusSeconds = value.GetTimeSek();
  m_wStatusMilliseconds = value.GetTimeMilliSek();
  m_wStatusTelegram = value.GetTelegrNr();
}

W CVarMatrixState::GetLastStatusValue() const {
  W value(m_wStatusType);
  value.GetSetWert() = m_statusValue;
  value.SetStatus(m_qwStatusBits);
  value.SetTimeSek(m_dwStatusSeconds);
  value.SetTimeMilliSek(m_wStatusMilliseconds);
  value.SetTelegrNr(m_wStatusTelegram);
  return value;
}

void CVarMatrixState::ReleaseMatrix() {
  // A script may hold the private matrix through one of its states.
  if (!m_bShared && m_pMatrix != nullptr && m_pMatrix != &NoLimitsMatrix()) m_pMatrix->ReleaseModule();
  m_pMatrix = nullptr;
  m_bShared = false;
}

void CVarMatrixState::AttachMatrix(CVariableRT* pVariable) {
  if (pVariable == nullptr) return;
  CProjekt* pProjekt = pVariable->GetProjekt();
  if (pVariable->GetFlag(VARPAR_IS_REMA_ACTIV)) {
    ReleaseMatrix();
    CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
    m_pMatrix = pVarVerw != nullptr ? pVarVerw->FindReactionMatrix(pVariable->GetRema()) : nullptr;
    m_bShared = m_pMatrix != nullptr;
  }
  if (m_pMatrix == nullptr) m_pMatrix = NewPrivateMatrix(pProjekt, *pVariable);
}

int CVarMatrixState::Evaluate(const W& value, int nFlag, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  if (m_pMatrix == nullptr) return 0;
  if (m_nCurrent == MATRIX_STATE_NONE) m_nReported = MATRIX_STATE_NONE;
  m_nPrevious = m_nCurrent;
  return m_pMatrix->Evaluate(*this, value, nFlag, pdwSeconds, pwMilliseconds);
}

LONG CVarMatrixState::QueryState(const W& value) const {
  if (m_pMatrix == nullptr || m_pVariable == nullptr) return MATRIX_STATE_NONE;
  return m_pMatrix->FindState(*m_pVariable, value, MATRIX_STATE_NONE, nullptr, nullptr);
}

CString CVarMatrixState::QueryStateText(const W& value, int nChars) const {
  const LONG nStateId = QueryState(value);
  if (nStateId == MATRIX_STATE_NONE || !m_pMatrix->HasState(nStateId) ||
      m_pMatrix->GetState(nStateId).HasStatus(ZUSTAND_VARIABLE_LIMIT) || nChars <= 0)
    return CString();
  std::vector<char16_t> text(static_cast<std::size_t>(nChars) + 1, u'\0');
  m_pMatrix->GetStateText(nStateId, m_pVariable, &value, text.data(), nChars + 1);
  return CString(text.data());
}

void CVarMatrixState::ResetEvaluation() {
  m_nCurrent = MATRIX_STATE_NONE;
  m_bFirst = true;
}

void CVarMatrixState::AssignFrom(const CVarMatrixState& other) {
  if (&other == this) return;
  m_pVariable = other.m_pVariable;
  if (!m_bShared) ReleaseMatrix();
  AttachMatrix(m_pVariable);
  if (!m_bShared && m_pMatrix != nullptr && other.m_pMatrix != nullptr) {
    CopyPrivateMatrix(m_pMatrix, *m_pVariable, *other.m_pMatrix);
  } else if (m_bShared && other.m_bShared) {
    // Only a shared matrix may be taken over; the other's private one dies with it.
    m_pMatrix = other.m_pMatrix;
  }
  CopyFrom(other);
}

void CVarMatrixState::CopyFrom(const CVarMatrixState& other) {
  if (&other == this) return;
  m_bPending = other.m_bPending;
  m_lastValue = other.m_lastValue;
  CopyEvaluation(other);
  if (m_pMatrix == nullptr) AttachMatrix(m_pVariable);
  if (!m_bShared && m_pMatrix != nullptr && other.m_pMatrix != nullptr) m_pMatrix->AssignStates(*other.m_pMatrix);
}

void CVarMatrixState::CopyEvaluation(const CVarMatrixState& other) {
  m_nCurrent = other.GetCurrentState();
  m_nPrevious = other.m_nPrevious;
  m_nReported = other.m_nReported;
  m_bFirst = other.m_bFirst;
  CacheStatusValue(other.GetLastStatusValue());
  m_nStatusCurrent = other.m_nStatusCurrent;
  m_nStatusPrevious = other.m_nStatusPrevious;
  m_nStatusReported = other.m_nStatusReported;
  m_bStatusFirst = other.m_bStatusFirst;
  m_bHeld = other.m_bHeld;
}

BOOL CVarMatrixState::HasSameMatrix(const CVarMatrixState& other) const {
  if (m_pMatrix == nullptr || other.m_pMatrix == nullptr) return m_pMatrix == other.m_pMatrix;
  return m_pMatrix->IsCompatible(*other.m_pMatrix);
}

void CVarMatrixState::StelleAlarmZustandWiederHer(LONG nStateId) {
  m_nCurrent = nStateId;
  m_nReported = nStateId;
  m_nPrevious = MATRIX_STATE_NONE;
  m_bFirst = false;
}

LPDISPATCH CVarMatrixState::GetParent() { return m_pVariable != nullptr ? m_pVariable->GetIDispatch(TRUE) : nullptr; }

LONG CVarMatrixState::GetCount() { return m_pMatrix != nullptr ? m_pMatrix->GetStateCount() : 0; }

LPDISPATCH CVarMatrixState::GetItem(LONG nStateId) {
  if (m_pMatrix == nullptr || !m_pMatrix->HasState(nStateId)) return nullptr;
  return m_pMatrix->GetState(nStateId).GetIDispatch(TRUE);
}

LONG CVarMatrixState::FillEntry(CZustand& entry) {
  return FillEntryForState(entry, m_nReported) ? m_nReported : MATRIX_STATE_NONE;
}

BOOL CVarMatrixState::FillEntryForState(CZustand& entry, LONG nStateId, const W* pValue) {
  if (m_pMatrix == nullptr || !m_pMatrix->HasState(nStateId)) return FALSE;
  entry.Assign(m_pMatrix->GetState(nStateId));
  const W* pWert = pValue != nullptr ? pValue : (m_pVariable != nullptr ? &m_pVariable->GetStoredValue() : nullptr);
  CString text;
  m_pMatrix->GetStateTextString(nStateId, m_pVariable, pWert, text);
  entry.SetText(text);
  return TRUE;
}

namespace {

constexpr int kVariablenTextZeichen = 128;

// The variable names of a variable text: the items after its "$" that begin with "%", without
// the "%"; of a name that begins with "@" and holds a "+" only what follows the first "+". The
// items are those that the entries' value snapshots capture, so the first one counts too.
std::vector<CString> TextVariablenNamen(const CString& text) {
  std::vector<CString> namen;
  std::u16string_view inhalt = text.View().substr(0, kVariablenTextZeichen);
  if (!inhalt.empty()) inhalt.remove_prefix(1);
  for (size_t nAnfang = 0; nAnfang <= inhalt.size();) {
    size_t nEnde = inhalt.find(u';', nAnfang);
    if (nEnde == std::u16string_view::npos) nEnde = inhalt.size();
    std::u16string_view item = inhalt.substr(nAnfang, nEnde - nAnfang);
    nAnfang = nEnde + 1;
    if (item.empty() || item[0] != u'%') continue;
    item.remove_prefix(1);
    const size_t nPlus = item.find(u'+');
    if (!item.empty() && item[0] == u'@' && nPlus != std::u16string_view::npos) item.remove_prefix(nPlus + 1);
    namen.emplace_back(std::u16string(item).c_str());
  }
  return namen;
}

}  // namespace

BOOL CVarMatrixState::AdviseTextVariables(CArray<CVariableRT*, CVariableRT*>& list) {
  CProjekt* pProjekt = m_pVariable != nullptr ? m_pVariable->GetProjekt() : nullptr;
  CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (m_pMatrix == nullptr || pVarVerw == nullptr) return FALSE;
  BOOL bGefunden = FALSE;
  for (LONG nId = MATRIX_STATE_NONE; m_pMatrix->NextStateId(nId);) {
    if (!m_pMatrix->IsVariableText(nId)) continue;
    for (const CString& name : TextVariablenNamen(m_pMatrix->GetState(nId).GetText())) {
      auto* pFound = dynamic_cast<CVariableRT*>(pVarVerw->FindVariable(name, nullptr, FALSE));
      if (pFound == nullptr) continue;
      pFound->SetAdvised(TRUE);
      list.Add(pFound);
      pFound->SetShownInStateText(TRUE);
      bGefunden = TRUE;
    }
  }
  return bGefunden;
}

BOOL GetGrenzwertZustand(CVariableRT* pVariable, LONG nStateId, const W* pValue, CZustand& state) {
  CVarMatrixState* pHolder = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr;
  if (pHolder == nullptr) return FALSE;
  return pHolder->FillEntryForState(state, nStateId != MATRIX_STATE_NONE ? nStateId : pHolder->GetCurrentState(),
                                    pValue);
}

void BewerteGrenzwerte(CVariableRT& variable, const W& value) {
  CVarMatrixState* pHolder = variable.GetMatrixState();
  if (pHolder == nullptr) return;
  // A shared matrix reports the status state of a driver's event record; its alarms follow
  // the values.
  if (pHolder->IsShared())
    pHolder->OnStatus(value);
  else
    pHolder->OnValue(value, FALSE);
}
