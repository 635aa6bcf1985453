#include "vynor/ReaMa/VarMatrixState.h"

#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/DelayedStates.h"
#include "vynor/ReaMa/GrenzWert.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CVarMatrixState, QV_VBABaseCmdTarget)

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
    : m_pVariable(pVariable), m_pMatrix(pShared), m_bShared(TRUE) {
  InitAutomationPart();
}

CVarMatrixState::CVarMatrixState(const CVarMatrixState& other) : QV_VBABaseCmdTarget() {
  InitAutomationPart();
  m_pVariable = other.m_pVariable;
  AttachMatrix(m_pVariable);
  AssignFrom(other);
}

// A holder that goes leaves the delayed states and the held alarms, which would use it after a
// reload otherwise.
CVarMatrixState::~CVarMatrixState() {
  CDelayedStateList::Get().DropHolder(this);
  CHeldAlarms::Get().Release(this);
  ReleaseMatrix();
}

void CVarMatrixState::InitAutomationPart() {
  m_lastValue.Empty();
  m_lastStatusValue.Empty();
  InitAutomation(0, nullptr);
}

void CVarMatrixState::ReleaseMatrix() {
  if (!m_bShared) delete m_pMatrix;
  m_pMatrix = nullptr;
  m_bShared = FALSE;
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
  if (m_pMatrix == nullptr) m_pMatrix = new CGrenzWert(pProjekt, pVariable);
}

int CVarMatrixState::Evaluate(const W& value, int nFlag) {
  if (m_pMatrix == nullptr) return 0;
  if (m_nCurrent == MATRIX_STATE_NONE) m_nReported = MATRIX_STATE_NONE;
  m_nPrevious = m_nCurrent;
  return m_pMatrix->Evaluate(*this, value, nFlag);
}

void CVarMatrixState::ResetEvaluation() {
  m_nCurrent = MATRIX_STATE_NONE;
  m_bFirst = TRUE;
}

void CVarMatrixState::AssignFrom(const CVarMatrixState& other) {
  if (&other == this) return;
  m_pVariable = other.m_pVariable;
  if (!m_bShared) ReleaseMatrix();
  AttachMatrix(m_pVariable);
  if (!m_bShared && m_pMatrix != nullptr && other.m_pMatrix != nullptr) {
    m_pMatrix->Assign(*other.m_pMatrix);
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
  m_dLastValue = other.m_dLastValue;
  CopyEvaluation(other);
  if (m_pMatrix == nullptr) AttachMatrix(m_pVariable);
  if (!m_bShared && m_pMatrix != nullptr && other.m_pMatrix != nullptr) m_pMatrix->AssignStates(*other.m_pMatrix);
}

void CVarMatrixState::CopyEvaluation(const CVarMatrixState& other) {
  m_nCurrent = other.m_nCurrent;
  m_nPrevious = other.m_nPrevious;
  m_nReported = other.m_nReported;
  m_bFirst = other.m_bFirst;
  m_lastStatusValue = other.m_lastStatusValue;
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
  m_bFirst = FALSE;
}

LPDISPATCH CVarMatrixState::GetParent() { return m_pVariable != nullptr ? m_pVariable->GetIDispatch(TRUE) : nullptr; }

LONG CVarMatrixState::GetCount() { return m_pMatrix != nullptr ? m_pMatrix->GetStateCount() : 0; }

LPDISPATCH CVarMatrixState::GetItem(LONG nStateId) {
  if (m_pMatrix == nullptr || !m_pMatrix->HasState(nStateId)) return nullptr;
  return m_pMatrix->GetState(nStateId).GetIDispatch(TRUE);
}

BOOL GetGrenzwertZustand(CVariableRT* pVariable, LONG nStateId, const W* pValue, CZustand& state) {
  CVarMatrixState* pHolder = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr;
  CMatrix* pMatrix = pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
  if (pMatrix == nullptr) return FALSE;
  const LONG nId = nStateId != MATRIX_STATE_NONE ? nStateId : pHolder->GetCurrentState();
  if (!pMatrix->HasState(nId)) return FALSE;
  state.Assign(pMatrix->GetState(nId));
  CString text;
  pMatrix->GetStateTextString(nId, pVariable, pValue != nullptr ? pValue : &pVariable->GetStoredValue(), text);
  state.SetText(text);
  return TRUE;
}
