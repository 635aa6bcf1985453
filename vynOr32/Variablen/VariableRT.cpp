/*
 * Keeps the run-time value of a variable beside its configuration. A delivered value is stored
 * raw, and a variant converted from the signal range is rebuilt from it; the reading methods use
 * that variant while a value is present and otherwise read a raw value and convert it on the way
 * out. Changes a screen could draw are made under the draw locks of the screens involved. Fields
 * that few variables need live in a block allocated on first use. Copying, reloading and
 * serializing carry this state from one object to another, with the configuration always set
 * before the converted value is rebuilt.
 */
#include "vynor/Variablen/VariableRT.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/afx_wnd.h"
#include "platform/exact_cast.h"
#include "platform/safearray.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Prop/PropEntryBase.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/ValueUser.h"
#include "VariablenSerialize.h"

IMPLEMENT_SERIAL(CVariableRT, CVariableBase, 0)

namespace {

constexpr WORD kVariableRTSubVersion = 1;
// The run-time flags that the record holds, in their order.
constexpr BYTE kStoredFlags[] = {VARRT_ADVISED, VARRT_HAS_CONNECTIONS, VARRT_HAS_DEPENDENTS,
                                 VARRT_REMA_BLINK, VARRT_BLINK_ACK, VARRT_BLINKING};
// The bits CopyRuntimeState takes from the source; kAssignedFlags holds those that Assign adds.
// VARRT_NO_TOKEN_CHECK is in neither and is copied separately.
constexpr BYTE kCopiedStateFlags = VARRT_HAS_CONNECTIONS | VARRT_REMA_BLINK | VARRT_BLINK_ACK | VARRT_BLINKING;
constexpr BYTE kAssignedFlags = VARRT_ADVISED | VARRT_NET_ADVISED | VARRT_HAS_DEPENDENTS;

// The by-reference bit is masked out, so a text passed by reference counts as a text too.
bool IsText(const VARIANT& value) { return (value.vt & ~VT_BYREF) == VT_BSTR; }

// Each element of a variant array converted from the signal range; an array that cannot be
// locked stays as it is.
void ScaleElements(SAFEARRAY* pArray, const CVarPar& par) {
  if (pArray == nullptr || FAILED(SafeArrayLock(pArray))) return;
  VARIANT* pElements = static_cast<VARIANT*>(pArray->pvData);
  for (ULONG n = 0; n < pArray->rgsabound[0].cElements; ++n) {
    // The old content must be read before the element is cleared, and cleared before it is
    // overwritten, because a variant can own memory. Just the first dimension is walked.
    const double dValue = par.RawToValue(c_funktionVariantToDouble(&pElements[n]));
    VariantClear(&pElements[n]);
    pElements[n].vt = VT_R8;
    pElements[n].dblVal = dValue;
  }
  SafeArrayUnlock(pArray);
}

// A null source gives a null result. The entries are copied in their order; where they are
// pointers, both lists then refer to the same objects.
template <class LIST>
std::unique_ptr<LIST> CopyEntries(const LIST* pSource) {
  if (pSource == nullptr) return nullptr;
  auto pCopy = std::make_unique<LIST>();
  for (POSITION pos = pSource->GetHeadPosition(); pos != nullptr;) pCopy->AddTail(pSource->GetNext(pos));
  return pCopy;
}

// Every state of the reaction matrices of the variable's dependents.
template <class FN>
void ForEachDependentState(CVariableRT& variable, FN fn) {
  // A missing list, dependent, holder or matrix is skipped, so callers need no checks of their
  // own.
  const CArray<CVariableRT*, CVariableRT*>* pDependents = variable.FindDependents();
  for (INT_PTR n = 0; pDependents != nullptr && n < pDependents->GetSize(); ++n) {
    CVariableRT* pDependent = pDependents->GetAt(n);
    CVarMatrixState* pHolder = pDependent != nullptr ? pDependent->GetMatrixState() : nullptr;
    CMatrix* pMatrix = pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
    for (int i = 0; pMatrix != nullptr && i < pMatrix->GetStateCount(); ++i)
      if (CZustand* pState = pMatrix->GetStateAt(i)) fn(*pState);
  }
}

}  // namespace

// Creates no matrix holder, unlike the other two constructors. That is why the methods below check
// m_pMatrixState for null.
CVariableRT::CVariableRT() { Initialise(); }

// The screens are locked in the order of their addresses, so that two threads that take several
// never wait on each other in a cycle.
void CVariableRT::ScreensDrawLock::LockScreens(QV_CObListSync& connected) {
  {
    // The list is locked just while the screens are collected and is free again before the first
    // draw lock is waited for. Each screen is noted once, even if several of its elements show the
    // variable.
    CSingleLock lock(connected, TRUE);
    for (POSITION pos = connected.GetHeadPosition(); pos != nullptr;) {
      auto* pElement = dynamic_cast<CEleObj*>(connected.GetNext(pos));
      CBildDoc* pDoc = pElement != nullptr ? pElement->GetDocument() : nullptr;
      if (pDoc != nullptr && std::find(m_docs.begin(), m_docs.end(), pDoc) == m_docs.end()) m_docs.push_back(pDoc);
    }
  }
  // std::less gives a total order for unrelated pointers, which a plain comparison does not
  // promise.
  std::sort(m_docs.begin(), m_docs.end(), std::less<CBildDoc*>());
  for (CBildDoc* pDoc : m_docs) pDoc->GetDrawLock().Lock();
}

void CVariableRT::ScreensDrawLock::UnlockScreens() {
  for (auto it = m_docs.rbegin(); it != m_docs.rend(); ++it) (*it)->GetDrawLock().Unlock();
}


CVariableRT::CVariableRT(CProjekt* pProjekt, DWORD dwId, CSimpleType* pType, DWORD dwDriverId,
                         WORD wDriverObjectType)
    : CVariableBase(pProjekt, dwId, pType, dwDriverId, wDriverObjectType, FALSE) {
  Initialise();
  EnsureMatrixState(TRUE);
}

// The base starts empty and is filled by Assign. The holder is set before that, so
// CopyRuntimeState finds one, assigns into it and ties it to this variable.
CVariableRT::CVariableRT(const CVariableRT& other) : CVariableBase() {
  Initialise();
  SetMatrixState(other.m_pMatrixState != nullptr ? new CVarMatrixState(*other.m_pMatrixState)
                                                 : new CVarMatrixState(this));
  Assign(other);
}

// These three need their setters: the holder is released and not simply deleted, and the history
// block is raw memory that no smart pointer frees.
CVariableRT::~CVariableRT() {
  SetMatrixState(nullptr);
  SetTextRecords(nullptr);
  SetHistoryValues(nullptr);
}

void CVariableRT::Initialise() {
  m_value.Empty();
  m_value.SetDataType(GetDataType());
  m_pAdvise.reset();
  // Must come before the block of seldom fields is dropped: the history pointer in it is a plain
  // one, and its memory would be lost.
  SetHistoryValues(nullptr);
  m_pSeldom.reset();
  m_byFlags = 0;
}

// The configuration is copied first because CopyRuntimeState asks for the data type and converts
// with the signal range. The source's converted value then replaces the one rebuilt there.
// Dependents are copied, or dropped if the source has none.
void CVariableRT::Assign(const CVariableRT& other) {
  if (&other == this) return;
  CVariableBase::Assign(other);
  CopyRuntimeState(other);
  m_scaled = other.m_scaled;
  m_byFlags = static_cast<BYTE>((m_byFlags & ~kAssignedFlags) | (other.m_byFlags & kAssignedFlags));
  if (const auto* pTheirs = other.FindDependents())
    GetDependents().Copy(*pTheirs);
  else if (m_pSeldom)
    m_pSeldom->pDependents.reset();
}

// Creates the array on first use. For mere reading use FindDependents, which returns null instead.
CArray<CVariableRT*, CVariableRT*>& CVariableRT::GetDependents() {
  auto& pDependents = MakeSeldom().pDependents;
  if (!pDependents) pDependents = std::make_unique<CArray<CVariableRT*, CVariableRT*>>();
  return *pDependents;
}

// Nearly every value a driver delivers is a number of the type the variable holds already, in a
// variable no element shows: it is stored and scaled in place, without draw locks or a rebuild
// of the scaled variant.
BOOL CVariableRT::SetValueW(const W* pValue) {
  if (pValue == nullptr) return FALSE;
  if (!IsShownByElements() && StoreSameTypeNumber(*pValue)) return TRUE;
  return StoreValue(*pValue);
}

// The draw locks are held until the converted variant is rebuilt as well, so a screen does not
// draw with the raw and the converted value out of step.
BOOL CVariableRT::StoreValue(const W& value) {
  const ScreensDrawLock drawLock(*this);
  m_value = value;
  return UpdateVariant();
}

BOOL CVariableRT::UpdateVariant() {
  RebuildScaled();
  return TRUE;
}

// A number goes into the double the variant holds already: only a change of type clears it.
void CVariableRT::RebuildScaled() {
  // A text is taken over unconverted, an array is copied and then converted element by element, a
  // number is converted directly.
  if (W::IsString(m_value.GetDataType())) {
    m_scaled.Clear();
    m_scaled = m_value.GetWert();
  } else if (m_value.bIsArray()) {
    m_scaled.Clear();
    m_scaled = m_value.GetWert();
    // The array pointer is valid just when the type carries VT_ARRAY; otherwise null is passed,
    // which ScaleElements ignores.
    ScaleElements(m_scaled.vt & VT_ARRAY ? m_scaled.parray : nullptr, *this);
  } else {
    m_scaled = RawToValue(m_value.COleVariantToDouble(0));
  }
}

// The stored value counts as current just while someone is advised and a value is present.
// Otherwise the value is read through the variable administration; without a project the result is
// false.
bool CVariableRT::GetValueW(W& out) {
  if (m_pAdvise && !m_pAdvise->IsEmpty() && HasValue()) {
    out = m_value;
    return true;
  }
  CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  return pVarVerw != nullptr && pVarVerw->ReadVariableValue(out, this);
}

// Up to an array size of 1 the index is ignored: index 7 delivers the single value. For real
// arrays an index out of range fails and returns FALSE.
BOOL CVariableRT::GetScaledVariant(VARIANT& out, LONG nIndex) const {
  VariantClear(&out);
  if (GetArraySizeOld() <= 1) return SUCCEEDED(VariantCopy(&out, &m_scaled));
  if (!(m_scaled.vt & VT_ARRAY) || m_scaled.parray == nullptr) return FALSE;
  return SUCCEEDED(SafeArrayGetElement(m_scaled.parray, &nIndex, &out));
}

// For a text, dOut is filled with the converted number but FALSE is returned, so callers must look
// at the result. The other numeric readers do the same.
BOOL CVariableRT::GetValue(double& dOut, LONG nIndex) const {
  QV_CVariant value;
  dOut = 0.0;
  if (!GetScaledVariant(value, nIndex)) return FALSE;
  dOut = c_funktionVariantToDouble(&value);
  return !IsText(value);
}

// TRUE guarantees that the element at nIndex exists. Callers rely on this when they dereference
// GetArrayValue without a check.
BOOL CVariableRT::ReadElement(W& value, LONG nIndex) {
  value.SetDataType(GetDataType());
  return GetValueW(value) && value.GetArrayValue(nIndex) != nullptr;
}

// With a value present, the variant that is already converted is used. Otherwise the element read
// is raw and must be converted here.
BOOL CVariableRT::GetScaledValue(double& dOut, LONG nIndex) {
  if (HasValue()) return GetValue(dOut, nIndex);
  dOut = 0.0;
  W value;
  if (!ReadElement(value, nIndex)) return FALSE;
  const VARIANT& element = *value.GetArrayValue(nIndex);
  dOut = RawToValue(c_funktionVariantToDouble(&element));
  return !IsText(element);
}

// Takes value and status from the same reading. The main thread uses the stored value directly;
// other threads ask the main window and fall back to the variable administration. If no value can
// be read, ullStatus keeps its old content.
BOOL CVariableRT::GetScaledValueAndStatus(double& dOut, ULONGLONG& ullStatus, LONG nIndex) {
  dOut = 0.0;
  W value;
  value.SetDataType(GetDataType());
  if (IsMainThread(nullptr)) {
    if (HasValue()) {
      ullStatus = m_value.GetStatus();
      return GetValue(dOut, nIndex);
    }
    if (!ReadElement(value, nIndex)) return FALSE;
  } else {
    CWnd* pMain = AfxGetMainWnd();
    // SendMessage waits for the answer, so the pointer to the local value stays valid. For the
    // same reason a calling thread must not hold a lock that the main thread needs.
    const bool bAnswered = pMain != nullptr && ::SendMessage(pMain->GetSafeHwnd(), WM_VARIABLE_VALUE_REQUEST,
                                                             reinterpret_cast<WPARAM>(this),
                                                             reinterpret_cast<LPARAM>(&value)) == 1;
    CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
    if (!bAnswered && (pVarVerw == nullptr || !pVarVerw->ReadVariableValue(value, this))) return FALSE;
    if (value.GetArrayValue(nIndex) == nullptr) return FALSE;
  }
  ullStatus = value.GetStatus();
  const VARIANT& element = *value.GetArrayValue(nIndex);
  dOut = RawToValue(c_funktionVariantToDouble(&element));
  return !IsText(element);
}

// The receiving end of the request from GetScaledValueAndStatus. The result 1 means the value was
// filled in; 0 makes the sender read it by itself.
LRESULT CVariableRT::AnswerValueRequest(WPARAM wParam, LPARAM lParam) {
  const auto* pVariable = reinterpret_cast<const CVariableRT*>(wParam);
  auto* pValue = reinterpret_cast<W*>(lParam);
  if (pVariable == nullptr || pValue == nullptr || !pVariable->HasValue()) return 0;
  *pValue = pVariable->m_value;
  return 1;
}

BOOL CVariableRT::GetRawValue(double& dOut, LONG nIndex) {
  dOut = 0.0;
  W value;
  if (!ReadElement(value, nIndex)) return FALSE;
  const VARIANT& element = *value.GetArrayValue(nIndex);
  dOut = c_funktionVariantToDouble(&element);
  return !IsText(element);
}

// Works on a copy of the stored value and does not read through the variable administration, so it
// can deliver an old value. A missing element gives 0.0 and FALSE.
BOOL CVariableRT::GetStoredRawValue(double& dOut, LONG nIndex) const {
  W value(m_value);
  const VARIANT* pElement = value.GetArrayValue(nIndex);
  dOut = pElement != nullptr ? c_funktionVariantToDouble(pElement) : 0.0;
  return pElement != nullptr && !IsText(*pElement);
}

// A text unchanged, a number with the variable's decimals (converted first when asked).
BOOL CVariableRT::FormatText(CString& out, const VARIANT& value, BOOL bScale) const {
  if (IsText(value)) {
    out = c_funktionVariantToCString(&value);
    return TRUE;
  }
  double dValue = c_funktionVariantToDouble(&value);
  if (bScale) dValue = RawToValue(dValue);
  TCHAR szText[64] = {};
  // If the number cannot be formatted, out is left as it was.
  if (!FunktionFlotostr(dValue, szText, GetDigits())) return FALSE;
  out = szText;
  return TRUE;
}

BOOL CVariableRT::GetRawValueText(CString& out, LONG nIndex) {
  out.Empty();
  W value;
  return ReadElement(value, nIndex) && FormatText(out, *value.GetArrayValue(nIndex), FALSE);
}

// GetValueText formats the converted variant and so must not scale again; the element read here is
// raw and is scaled while formatting.
BOOL CVariableRT::GetScaledValueText(CString& out, LONG nIndex) {
  if (HasValue()) return GetValueText(out, nIndex);
  out.Empty();
  W value;
  return ReadElement(value, nIndex) && FormatText(out, *value.GetArrayValue(nIndex), TRUE);
}

BOOL CVariableRT::GetValueText(CString& out, LONG nIndex) const {
  out.Empty();
  QV_CVariant value;
  return GetScaledVariant(value, nIndex) && FormatText(out, value, FALSE);
}

// A failed read still gives a formatted text, made from 0.0. The result tells whether it stands
// for a real value.
BOOL CVariableRT::GetDisplayValueText(CString& out) {
  if (IsStringValue()) return GetScaledValueText(out, 0);
  double dValue = 0.0;
  const BOOL bRead = GetScaledValue(dValue, 0);
  FormatValue(out, dValue);
  return bRead;
}

// With factor 1.8 and offset 32, a value of 100 becomes 212. Without a secondary unit the value is
// unchanged.
double CVariableRT::ToSecondaryUnit(double dValue) const {
  const CSecondaryUnit* pUnit = GetSecondaryUnit();
  if (pUnit == nullptr) return dValue;
  return dValue * pUnit->GetFactor() + pUnit->GetOffset();
}

// The inverse of ToSecondaryUnit: (212 - 32) / 1.8 gives 100. A factor of 0 cannot be undone, so
// the value is returned unchanged instead of being divided by zero.
double CVariableRT::FromSecondaryUnit(double dValue) const {
  const CSecondaryUnit* pUnit = GetSecondaryUnit();
  if (pUnit == nullptr || IsDoubleEqual(pUnit->GetFactor(), 0.0)) return dValue;
  return (dValue - pUnit->GetOffset()) / pUnit->GetFactor();
}

const CString& CVariableRT::GetUnitText() const {
  const CSecondaryUnit* pUnit = GetSecondaryUnit();
  return pUnit != nullptr ? pUnit->GetName() : GetUnit();
}

WORD CVariableRT::GetDecimals() const {
  const CSecondaryUnit* pUnit = GetSecondaryUnit();
  if (pUnit == nullptr) return GetDigits();
  // The digits are read as a signed number before the unit's shift is added. 1 with a shift of 2
  // gives 3; 1 with a shift of -3 would give -2 and becomes 0.
  const int nDecimals = static_cast<SHORT>(GetDigits()) + pUnit->GetDecShift();
  return static_cast<WORD>(nDecimals < 0 ? 0 : nDecimals);
}

void CVariableRT::FormatNumber(CString& out, double dValue) const {
  out.Format(u"%.*f", static_cast<int>(GetDecimals()), ToSecondaryUnit(dValue));
}

// An element is entered once; a second attempt returns FALSE. The list holds the bare pointer, so
// the element must be removed before it is destroyed.
BOOL CVariableRT::AddConnectedObject(CObject* pElement) {
  auto& pConnected = MakeSeldom().pConnected;
  if (!pConnected) pConnected = std::make_unique<QV_CObListSync>(1);
  CSingleLock lock(*pConnected, TRUE);
  if (pConnected->Find(pElement) != nullptr) return FALSE;
  pConnected->AddTail(pElement);
  return TRUE;
}

BOOL CVariableRT::RemoveConnectedObject(CObject* pElement) {
  QV_CObListSync* pConnected = Seldom().pConnected.get();
  if (pConnected == nullptr) return FALSE;
  CSingleLock lock(*pConnected, TRUE);
  POSITION pos = pConnected->Find(pElement);
  if (pos == nullptr) return FALSE;
  pConnected->RemoveAt(pos);
  return TRUE;
}

void CVariableRT::CallConnectedObjectsOp20() {
  QV_CObListSync* pConnected = Seldom().pConnected.get();
  if (pConnected == nullptr) return;
  // Draw locks first, then the list: the same order in NotifyConnectedObjects keeps two threads
  // from waiting on each other. Both are held while the elements are called.
  const ScreensDrawLock drawLock(*this);
  CSingleLock lock(*pConnected, TRUE);
  for (POSITION pos = pConnected->GetHeadPosition(); pos != nullptr;)
    if (auto* pElement = dynamic_cast<CEleObj*>(pConnected->GetNext(pos))) pElement->OnNewValue(this);
}

void CVariableRT::NotifyConnectedObjects() {
  QV_CObListSync* pConnected = Seldom().pConnected.get();
  if (pConnected == nullptr) return;
  const ScreensDrawLock drawLock(*this);
  CSingleLock lock(*pConnected, TRUE);
  for (POSITION pos = pConnected->GetHeadPosition(); pos != nullptr;)
    if (auto* pElement = dynamic_cast<CEleObj*>(pConnected->GetNext(pos))) pElement->OnBlink();
}

void CVariableRT::ResetBlinking() {
  // Read before the flags are cleared, so that the elements are told just when blinking really
  // ends.
  const BOOL bWasBlinking = IsBlinking();
  SetRunFlag(VARRT_BLINKING | VARRT_BLINK_ACK | VARRT_REMA_BLINK, FALSE);
  if (bWasBlinking) NotifyConnectedObjects();
}

// Default values for reading where a variable has no block of its own. Writers go through
// MakeSeldom.
const CVariableRT::SeldomFields CVariableRT::kNoSeldomFields;

CVariableRT::SeldomFields& CVariableRT::MakeSeldom() {
  if (!m_pSeldom) m_pSeldom = std::make_unique<SeldomFields>();
  return *m_pSeldom;
}

// A default value does not cause the block to be allocated, but if the block exists it must be
// written to replace the old value. The setters for unit, history, connection state and interlock
// follow the same rule.
void CVariableRT::SetUserValue(const VARIANT& value) {
  if (m_pSeldom || value.vt != VT_EMPTY) MakeSeldom().userValue = value;
}

void CVariableRT::SetSecondaryUnit(CSecondaryUnit* pUnit) {
  if (m_pSeldom || pUnit != nullptr) MakeSeldom().pSecondaryUnit = pUnit;
}

void CVariableRT::SetHistoryBlockSize(WORD w) {
  if (m_pSeldom || w != 0) MakeSeldom().wHistoryBlockSize = w;
}

void CVariableRT::SetHistoryPosition(DWORD dw) {
  if (m_pSeldom || dw != 0) MakeSeldom().dwHistoryPosition = dw;
}

void CVariableRT::SetConnectionState(DWORD dw) {
  if (m_pSeldom || dw != 0) MakeSeldom().dwConnectionState = dw;
}

void CVariableRT::SetInterlock(CVerrieg* pGroup) {
  if (m_pSeldom || pGroup != nullptr) MakeSeldom().pInterlock = pGroup;
}

CObList* CVariableRT::GetValueUsers() {
  SeldomFields& seldom = MakeSeldom();
  if (!seldom.pValueUsers) seldom.pValueUsers = std::make_unique<CObList>(10);
  return seldom.pValueUsers.get();
}

// The variable owns the list from here on. Passing the list it already has must do nothing,
// because reset would delete it and keep the pointer.
void CVariableRT::SetValueUsers(CObList* pList) {
  if (pList != Seldom().pValueUsers.get()) MakeSeldom().pValueUsers.reset(pList);
}

QV_CEintraege& CVariableRT::ProvideAlarmList() {
  std::unique_ptr<QV_CEintraege>& pAlarms = MakeSeldom().pAlarms;
  if (pAlarms == nullptr) pAlarms = std::make_unique<QV_CEintraege>(GetProjekt());
  return *pAlarms;
}

void CVariableRT::SetTextRecords(QV_CEintraege* pList) {
  if (pList != Seldom().pTextRecords.get()) MakeSeldom().pTextRecords.reset(pList);
}

void CVariableRT::SetAdviseList(CVarAdviseList* pList) {
  if (pList != m_pAdvise.get()) m_pAdvise.reset(pList);
}

// Takes over a block that must come from c_qvtoolsMAlloc, since the old one is released through
// the same function with size 0.
void CVariableRT::SetHistoryValues(_SWERT* pValues) {
  _SWERT* pOld = Seldom().pHistory;
  if (pValues == pOld) return;
  if (pOld != nullptr) c_qvtoolsMAlloc(pOld, 0);
  MakeSeldom().pHistory = pValues;
}

void CVariableRT::SetMatrixState(CVarMatrixState* pHolder) {
  // Without this check the current holder would lose its module and still be kept.
  if (pHolder == m_pMatrixState) return;
  // A script may hold the holder ("Limits"): it outlives the variable as one without module.
  if (m_pMatrixState != nullptr) m_pMatrixState->ReleaseModule();
  m_pMatrixState = pHolder;
}

void CVariableRT::EnsureMatrixState(BOOL bCreate) {
  if (m_pMatrixState == nullptr && bCreate) SetMatrixState(new CVarMatrixState(this));
}

CZustand* CVariableRT::GetLimitState(LONG nStateId) const {
  CMatrix* pMatrix = m_pMatrixState != nullptr ? m_pMatrixState->GetMatrix() : nullptr;
  return pMatrix != nullptr && pMatrix->HasState(nStateId) ? &pMatrix->GetState(nStateId) : nullptr;
}

// A locking number of 0 means no interlock. In that case, or without the module, the present one
// is left alone.
void CVariableRT::AttachInterlock() {
  CVerriegVerw* pList = GetProjekt() != nullptr ? GetProjekt()->GetInterlockingModule() : nullptr;
  if (GetLocking() != 0 && pList != nullptr) SetInterlock(pList->FindByVariable(GetId()));
}

// A variable that can be written always counts. Otherwise the answer is yes just when bAsk is set
// and the interlock is not a general one.
BOOL CVariableRT::IsSelectedByOwnCommand(BOOL bAsk) const {
  if (GetInOut()) return TRUE;
  const CVerrieg* pInterlock = GetInterlock();
  return bAsk && pInterlock != nullptr && !pInterlock->IsGeneral();
}

// byFlag may combine several bits. They are changed in one atomic step, so changes that other
// threads make to the remaining bits are not lost.
void CVariableRT::SetRunFlag(BYTE byFlag, BOOL bSet) {
  if (bSet)
    m_byFlags.fetch_or(byFlag);
  else
    m_byFlags.fetch_and(static_cast<BYTE>(~byFlag));
}

// The records themselves are duplicated here, whereas the value users are shared. The own list is
// cleared before the source is read, so the caller must rule out copying onto itself.
void CVariableRT::CopyTextRecords(const CVariableRT& other) {
  SetTextRecords(nullptr);
  const QV_CEintraege* pOther = other.GetTextRecords();
  if (pOther == nullptr) return;
  auto pCopy = std::make_unique<QV_CEintraege>(pOther->GetProjekt());
  pCopy->KopienAnhaengen(*pOther);
  SetTextRecords(pCopy.release());
}

void CVariableRT::CopyAdviseList(const CVariableRT& other) { m_pAdvise = CopyEntries(other.m_pAdvise.get()); }

void CVariableRT::CopyRuntimeState(const CVariableRT& other) {
  if (&other == this) return;
  CopyTextRecords(other);
  CopyAdviseList(other);
  SetValueUsers(CopyEntries(other.Seldom().pValueUsers.get()).release());
  SetHistoryValues(nullptr);
  const SeldomFields& theirs = other.Seldom();
  if (theirs.pHistory != nullptr && theirs.wHistoryBlockSize != 0) {
    // The block size counts entries and not bytes. Nothing is copied if either the block or its
    // size is missing.
    const std::size_t nBytes = static_cast<std::size_t>(theirs.wHistoryBlockSize) * sizeof(_SWERT);
    auto* pHistory = static_cast<_SWERT*>(c_qvtoolsMAlloc(nullptr, nBytes));
    std::memcpy(pHistory, theirs.pHistory, nBytes);
    SetHistoryValues(pHistory);
  }
  m_byFlags = static_cast<BYTE>((m_byFlags & ~kCopiedStateFlags) | (other.m_byFlags & kCopiedStateFlags));
  SetHistoryPosition(theirs.dwHistoryPosition);
  // The class name binds the call to this class's version, even where a derived class has its own.
  CVariableRT::SetHistoryBlockSize(theirs.wHistoryBlockSize);
  if (m_pMatrixState == nullptr)
    SetMatrixState(other.m_pMatrixState != nullptr ? new CVarMatrixState(*other.m_pMatrixState)
                                                   : new CVarMatrixState(this));
  if (other.m_pMatrixState != nullptr) m_pMatrixState->AssignFrom(*other.m_pMatrixState);
  // The assigned holder has to be tied to this variable afterwards, or it could go on referring to
  // the source.
  m_pMatrixState->SetVariable(this);
  SetUserValue(theirs.userValue);
  m_value = other.m_value;
  // A text is copied, but a number is converted anew, because this variable's signal range may
  // differ from the source's, as it can during a reload.
  if (IsStringValue())
    m_scaled = other.m_scaled;
  else
    RebuildScaled();
  SetRunFlag(VARRT_NO_TOKEN_CHECK, other.GetRunFlag7());
  SetSecondaryUnit(theirs.pSecondaryUnit);
  if (m_pSeldom || theirs.pConnected) MakeSeldom().pConnected = CopyEntries(theirs.pConnected.get());
}

// Compares what the run-time state depends on. Differences elsewhere, such as in the unit or the
// signal range, do not count. Two missing matrix holders are equal; one missing holder makes the
// variables different.
BOOL CVariableRT::IsSameBinding(const CVariableRT& other) const {
  if (GetDataType() != other.GetDataType() || GetIdDriverTyp() != other.GetIdDriverTyp()) return FALSE;
  if (GetHystNeg() != other.GetHystNeg() || GetHystPos() != other.GetHystPos()) return FALSE;
  if (!(GetAddressInfo() == other.GetAddressInfo())) return FALSE;
  if (GetCounterGroup() != other.GetCounterGroup() || GetAdjustHardware() != other.GetAdjustHardware() ||
      GetAdjustVynor() != other.GetAdjustVynor())
    return FALSE;
  if (GetTrbId() != other.GetTrbId() || (m_byFlags & VARRT_ADVISED) != (other.m_byFlags & VARRT_ADVISED))
    return FALSE;
  if (GetName() != other.GetName() || GetArraySizeOld() != other.GetArraySizeOld()) return FALSE;
  const CBaseType* pType = GetDataTyp();
  if (pType == nullptr || other.GetDataTyp() == nullptr || !pType->IsSameType(other.GetDataTyp())) return FALSE;
  if (m_pMatrixState == nullptr || other.m_pMatrixState == nullptr)
    return m_pMatrixState == other.m_pMatrixState;
  return m_pMatrixState->HasSameMatrix(*other.m_pMatrixState);
}

// TRUE means that newVariable takes the place of this object and has received its run-time state.
// FALSE means that this object stays and has taken over the new configuration.
BOOL CVariableRT::ReloadFrom(CVarVerw*, CVariableRT& newVariable) {
  const BOOL bSame = IsSameBinding(newVariable);
  if (newVariable.m_pMatrixState != nullptr) newVariable.m_pMatrixState->AttachMatrix(&newVariable);
  if (!bSame) {
    newVariable.CopyRuntimeState(*this);
    return TRUE;
  }
  // This object survives with the new configuration and its own run-time state.
  std::unique_ptr<CVariableRT> pSaved(static_cast<CVariableRT*>(GetRuntimeClass()->CreateObject()));
  // Saved before the new configuration is assigned and put back afterwards, so that the number is
  // converted with the new signal range.
  pSaved->Assign(*this);
  CVariableBase::Assign(newVariable);
  CopyRuntimeState(*pSaved);
  TakeValueUsers(newVariable);
  return FALSE;
}

void CVariableRT::TakeValueUsers(CVariableRT& other) {
  if (CObList* pUsers = Seldom().pValueUsers.get()) {
    for (POSITION pos = pUsers->GetHeadPosition(); pos != nullptr;) {
      // GetNext moves pos on, so the user's own position is remembered for the call.
      const POSITION at = pos;
      if (auto* pUser = dynamic_cast<CValueUser*>(pUsers->GetNext(pos))) {
        pUser->OnValueUserList(*pUsers, at);
        pUser->SetVariable(this);
      }
    }
  }
  // The other list is emptied so that two variables do not list the same users. With the same
  // object on both sides this would remove the own users.
  if (CObList* pTheirs = other.Seldom().pValueUsers.get(); &other != this && pTheirs != nullptr) pTheirs->RemoveAll();
}

BOOL CVariableRT::SetOffWithAlternateValue(CVarVerw*) {
  const ScreensDrawLock drawLock(*this);
  if (!IsStringValue()) {
    // The raw and the converted value are set from their own alternate values, without a rebuild.
    // A string variable keeps its text, and just its status changes.
    m_value.SetWert(GetRawAlternateValue(), false, 0);
    m_scaled = GetAlternateValue();
  }
  m_value.SetStatus(VARRT_STATUS_OFF_ALTERNATE);
  if (m_byFlags & VARRT_HAS_DEPENDENTS) {
    const CProjektVariable none(GetProjekt());
    ForEachDependentState(*this, [&](CZustand& state) { state.SetLimitVariableLink(none); });
  }
  return TRUE;
}

// Goes through the dependents of the old variable, so it must run while that one still exists.
// Links that point elsewhere are left alone.
void CVariableRT::RelinkReferences(CVariableRT& newVariable, CVariableRT& oldVariable) {
  if (!(oldVariable.m_byFlags & VARRT_HAS_DEPENDENTS)) return;
  const CProjektVariable newLink(newVariable.GetProjekt(), &newVariable);
  const CProjektVariable oldLink(oldVariable.GetProjekt(), &oldVariable);
  ForEachDependentState(oldVariable, [&](CZustand& state) {
    const CProjektVariable* pLink = state.GetLimitVariableLink();
    if (pLink != nullptr && pLink->IsEqual(oldLink)) state.SetLimitVariableLink(newLink);
  });
}

// Sets flags and never clears one: a reason that no longer applies does not end the advise here.
void CVariableRT::UpdateAdviseNeed() {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return;
  // A counter group that the variable joins needs its readings.
  const CVarVerw* pVerw = GetVarVerw();
  if (CZWRemaMap* pGroups = pVerw != nullptr && GetCounterGroup() != 0 ? pVerw->GetCounterGroups() : nullptr;
      pGroups != nullptr && GetProjektModules().counterGroups.pfnRegisterVariable(*pGroups, *this))
    SetAdvised(TRUE);
  // The rules below are not reached without a holder, so Serialize creates one before it calls
  // this method.
  if (m_pMatrixState == nullptr) return;
  CMatrix* pMatrix = m_pMatrixState->GetMatrix();
  auto* pRunning = vyn::ExactOrDynamicCast<CProjektRT>(pProjekt);
  // A holder without a matrix gives 0: no option is set, but the rules for history, standby and
  // DDE still apply.
  const DWORD dwOptions = pMatrix != nullptr ? pMatrix->GetOptions() : 0;
  const auto option = [dwOptions](DWORD dwBit) { return (dwOptions & dwBit) != 0; };
  const bool bNetwork = pProjekt->HasNetwork() != FALSE;
  const bool bServer = pProjekt->IsServer() != FALSE;
  const bool bClientOrStandby = pProjekt->LoadsFromServer() || (pRunning != nullptr && pRunning->IsNetFlagSet());
  const bool bStandby = pProjekt->IsStandbyServer() != FALSE;
  const bool bMatrixNeedsValue = option(MATRIX_OPTION_BIT0) || option(MATRIX_OPTION_BIT9);
  if (bNetwork && pRunning != nullptr && !pRunning->IsNetStateFlagSet() &&
      ((option(MATRIX_OPTION_BIT4) && !option(MATRIX_OPTION_BIT12)) || bMatrixNeedsValue))
    SetRunFlag(VARRT_NET_ADVISED, TRUE);
  // Without a network, bit 4 alone is enough. In a network with bit 12 also set, the variable is
  // advised here just when bit 13 is set too and the project is a client or standby.
  if (option(MATRIX_OPTION_BIT4) &&
      (!bNetwork || (!option(MATRIX_OPTION_BIT12) && (bServer || bStandby)) ||
       (option(MATRIX_OPTION_BIT13) && bClientOrStandby)))
    SetAdvised(TRUE);
  // On a client that is no standby server neither the matrix nor the history advises the variable.
  if (!bClientOrStandby || bStandby) {
    // History needs the value just when size and cycle are both not zero and VARPAR_IS_KDA_ACTIV
    // is off.
    if (bMatrixNeedsValue || (GetHDSize() != 0 && GetHDUpdate() != 0.0f && !GetFlag(VARPAR_IS_KDA_ACTIV)))
      SetAdvised(TRUE);
  }
  if (GetFlag(VARPAR_STANDBY) && (bServer || bStandby)) SetAdvised(TRUE);
  if (GetFlag(VARPAR_DDE_ACTIVE)) SetAdvised(TRUE);
}

void CVariableRT::Serialize(CArchive& ar) {
  // When loading, the project has to be set first, because the version on the next line is taken
  // from it.
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : variablen::ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kVariableRTSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  CVariableBase::Serialize(ar);
  // Local copies let one exchange serve both directions, and loading zeros does not allocate the
  // block of seldom fields.
  DWORD dwHistoryPosition = Seldom().dwHistoryPosition;
  WORD wHistoryBlockSize = Seldom().wHistoryBlockSize;
  variablen::Exchange(ar, dwHistoryPosition);
  variablen::Exchange(ar, wHistoryBlockSize);
  if (ar.IsLoading()) {
    SetHistoryPosition(dwHistoryPosition);
    CVariableRT::SetHistoryBlockSize(wHistoryBlockSize);
  }
  for (BYTE byFlag : kStoredFlags) {
    if (ar.IsStoring()) {
      // Each flag takes a whole byte, 0xFF or 0x00, and loading looks at its lowest bit. The order
      // in kStoredFlags is part of the record and must not change.
      ar << static_cast<BYTE>((m_byFlags & byFlag) ? 0xFF : 0x00);
    } else {
      BYTE by = 0;
      ar >> by;
      SetRunFlag(byFlag, (by & 1) != 0);
    }
  }
  if (ar.IsStoring()) return;
  if (m_pMatrixState == nullptr) {
    CVarVerw* pVarVerw = GetVarVerw();
    // A shared reaction matrix is used just when the flag is on and the matrix is found; otherwise
    // the variable gets a holder of its own.
    CMatrix* pMatrix = GetFlag(VARPAR_IS_REMA_ACTIV) && pVarVerw != nullptr ? pVarVerw->FindReactionMatrix(GetRema())
                                                                            : nullptr;
    SetMatrixState(pMatrix != nullptr ? new CVarMatrixState(this, pMatrix) : new CVarMatrixState(this));
  }
  UpdateAdviseNeed();
  // The data type is known just after the base class has been loaded, so the value is set to it
  // here.
  m_value.SetDataType(GetDataType());
}
