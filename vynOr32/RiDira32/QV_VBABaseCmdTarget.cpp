/*
 * Base of the automation objects: it answers dispatch calls and sends events to connected sinks. A
 * call is first moved to another thread if the application asks for that, then tried on the
 * property entry with the same DISPID, and last on the class's dispatch map. Events pass a few
 * cheap checks, move to the main thread when a thread switch is set, and reach each sink in turn.
 * The holder, parent, thread switch and connection point share one word of storage, which grows
 * into a separate block when more than the holder is needed.
 */
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

#include <iterator>
#include <vector>

#include "VBAEventDelivery.h"
#include "platform/com_error.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_ThreadSwitch.h"
#include "vynor/App/Vynor.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTargetEx.h"
#include "vynor/RiDira32/VynorTypeLib.h"
#include "vynor/Prop/PropEntryBase.h"

IMPLEMENT_DYNAMIC(QV_VBABaseCmdTarget, CCmdTarget)

namespace {

constexpr QV_VBAEventMapEntry kNoEvents[] = {{0, -1, nullptr, nullptr}};
constexpr QV_VBAEventMap kBaseEventMap = {nullptr, kNoEvents, 0};

// What InvokeEntry answers for an entry that has no VARIANT form of the access.
constexpr HRESULT kNoVariantAccess = DISP_E_MEMBERNOTFOUND;

// The set results of a property entry that refuse the value.
bool IsRefusal(tagPropError result) {
  // InvokeEntry takes a result outside this list as a write that took place and announces the
  // change.
  return result == PROP_OUTOFLIMITS || result == static_cast<tagPropError>(3) || result == PROP_NOTAVAILABLE;
}

}  // namespace

QV_VBABaseCmdTarget::~QV_VBABaseCmdTarget() {
  if (HasLinks()) delete &MakeLinks();  // the block the object has
}

// m_link holds either the plain holder pointer or, marked by kLinksBit, the address of a block.
// The first call moves the holder into a new block; later calls return that same block, which
// stays until the destructor. Readers must therefore test HasLinks before they use m_link as a
// pointer.
QV_VBABaseCmdTarget::RareLinks& QV_VBABaseCmdTarget::MakeLinks() {
  if (!HasLinks()) {
    auto* pLinks = new RareLinks;
    // Must be read before the next line overwrites m_link, or the holder set earlier would be
    // lost.
    pLinks->pPropHolder = reinterpret_cast<CPropBase*>(m_link);
    m_link = reinterpret_cast<std::uintptr_t>(pLinks) | kLinksBit;
  }
  return *reinterpret_cast<RareLinks*>(m_link & ~kLinksBit);
}

BOOL QV_VBABaseCmdTarget::InitAutomation(int nKind, QV_CThreadSwitch* pThreadSwitch) {
  // A default value needs no block, but if a block exists it must be written even so, or an older
  // value would stay. The other setters of rare links follow the same rule.
  if (nKind != 0 || HasLinks()) MakeLinks().nKind = nKind;
  InstallDispatch();
  return SetThreadSwitch(pThreadSwitch);
}

BOOL QV_VBABaseCmdTarget::SetThreadSwitch(QV_CThreadSwitch* pThreadSwitch) {
  if (pThreadSwitch != nullptr || HasLinks()) MakeLinks().pThreadSwitch = pThreadSwitch;
  return TRUE;
}

void QV_VBABaseCmdTarget::InstallDispatch() {
  // GetIDispatch(FALSE) takes no reference, so it serves as a plain test, and a second call of
  // InstallDispatch changes nothing.
  if (GetIDispatch(FALSE) == nullptr) EnableAutomation();
}

HRESULT QV_VBABaseCmdTarget::UnsupportedRequest(LPVOID) { return E_FAIL; }

const QV_VBAEventMap* QV_VBABaseCmdTarget::GetEventMap() const { return &kBaseEventMap; }

BOOL QV_VBABaseCmdTarget::GetTypeLibId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor) const {
  return VynorTypeLibraryId(pLibId, pwMajor, pwMinor);
}

void QV_VBABaseCmdTarget::SetAutomationParent(QV_VBABaseCmdTarget* pParent) {
  if (pParent != nullptr || HasLinks()) MakeLinks().pParent = pParent;
}

void QV_VBABaseCmdTarget::SuppressEvents(BOOL bSuppress) {
  if (bSuppress || HasLinks()) MakeLinks().bSuppressEvents = bSuppress;
}

// The order matters: the mark is decided while the owner's reference still counts, and
// InternalRelease may delete the object, so nothing may touch it afterwards.
void QV_VBABaseCmdTarget::ReleaseModule() {
  DetachModule();
  LeaveModule();
  InternalRelease();
}

// With a count of 1 the owner's release ends the object and no mark is needed. With 2 or more it
// lives on in foreign hands, and InvokeHere then answers through AnswerWithoutModule.
void QV_VBABaseCmdTarget::LeaveModule() {
  // Only an object that someone else than its owner holds is marked.
  if (m_dwRef > 1) MakeLinks().bModuleGone = TRUE;
}

void QV_VBABaseCmdTarget::SetPropHolder(CPropBase* pHolder) {
  // The pointer fits into m_link directly as long as there is no block and its own bits do not
  // collide with the mark; otherwise it goes into the block.
  const auto link = reinterpret_cast<std::uintptr_t>(pHolder);
  if (HasLinks() || (link & kLinksBit) != 0)
    MakeLinks().pPropHolder = pHolder;
  else
    m_link = link;
}

void QV_VBABaseCmdTarget::SetConnectionPoint(vyn::ConnectionPoint* pPoint) {
  if (pPoint != nullptr || HasLinks()) MakeLinks().pConnectionPoint = pPoint;
}

// ---- Invoke ----------------------------------------------------------------------------

struct QV_VBABaseCmdTarget::HandedInvoke {
  // The arguments of one call bundled behind a single pointer, since the thread switch passes
  // plain pointers. The result travels back in hr.
  QV_VBABaseCmdTarget* pObject;
  DISPID dispIdMember;
  WORD wFlags;
  DISPPARAMS* pDispParams;
  VARIANT* pVarResult;
  EXCEPINFO* pExcepInfo;
  UINT* puArgErr;
  HRESULT hr = E_FAIL;
};

// Runs on the thread that takes the call and leaves the outcome in the caller's structure; the
// returned 0 says nothing about it.
int QV_VBABaseCmdTarget::RunHandedInvoke(void* pCall, void*, void*, void*) {
  auto* pInvoke = static_cast<HandedInvoke*>(pCall);
  pInvoke->hr = pInvoke->pObject->InvokeHere(pInvoke->dispIdMember, pInvoke->wFlags, pInvoke->pDispParams,
                                             pInvoke->pVarResult, pInvoke->pExcepInfo, pInvoke->puArgErr);
  return 0;
}

HRESULT QV_VBABaseCmdTarget::InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams,
                                            VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  QV_CThreadSwitch* pSwitch = CVynor::SwitchForCaller();
  // Without a switch the caller may run the call itself, on its own thread.
  if (pSwitch == nullptr) return InvokeHere(dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  // A worker of this runtime waits as long as it runs; any other thread as long as an event
  // hand-off would. A call not taken never runs, so its arguments may stay on this stack.
  HandedInvoke call{this, dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr};
  QV_CThread* pWorker = QV_CThread::GetCurrent();
  const BOOL bHanded =
      pWorker != nullptr
          ? pSwitch->CallThreadSwitchEx(&RunHandedInvoke, &call, nullptr, nullptr, nullptr, TRUE, pWorker)
          : pSwitch->CallThreadSwitch(&RunHandedInvoke, &call, nullptr, nullptr, nullptr, TRUE, kEventHandOffWait);
  // A call that was not taken gets an error of its own, so that it differs from a call that ran
  // and failed.
  return bHanded ? call.hr : RPC_E_CALL_REJECTED;
}

HRESULT QV_VBABaseCmdTarget::InvokeHere(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams,
                                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  // Comes before the holder is touched, because an object whose module is gone must not reach into
  // its properties.
  if (IsModuleGone()) return AnswerWithoutModule(dispIdMember, wFlags, pVarResult);
  CPropBase* pHolder = GetPropHolder();
  CPropIdMap* pMap = pHolder != nullptr ? pHolder->GetPropMapC() : nullptr;
  CPropEntryBase* pEntry = nullptr;
  // -1 is DISPID_UNKNOWN and names no member, so it is not looked up as a property number.
  if (pMap != nullptr && dispIdMember != -1 && pMap->Lookup(static_cast<DWORD>(dispIdMember), pEntry)) {
    const HRESULT hr = InvokeEntry(pHolder, pEntry, wFlags, pDispParams, pVarResult);
    // An entry without a VARIANT form of the access leaves it to a member of the same DISPID
    // (a level mask is written through its member); without one the call is refused.
    if (hr != kNoVariantAccess) return hr;
    if (GetDispatchMap()->Find(dispIdMember, wFlags) == nullptr) return E_FAIL;
  }
  return CCmdTarget::InvokeDispatch(dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

// Lets a macro that still holds the object go on: a member the map knows succeeds with an empty
// result of its declared type, an unknown one is still an error. No member code runs.
HRESULT QV_VBABaseCmdTarget::AnswerWithoutModule(DISPID dispIdMember, WORD wFlags, VARIANT* pVarResult) {
  const vyn::DispMember* pMember = GetDispatchMap()->Find(dispIdMember, wFlags);
  if (pMember == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (pVarResult == nullptr || (wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return S_OK;
  VariantInit(pVarResult);
  // An object result becomes a typed null pointer, which Basic sees as Nothing.
  if (pMember->result == VT_DISPATCH || pMember->result == VT_UNKNOWN) {
    pVarResult->vt = pMember->result;
    pVarResult->pdispVal = nullptr;
  } else if (pMember->result != VT_EMPTY && pMember->result != VT_VARIANT) {
    // Converting an empty VARIANT gives the zero of the type: 0 for VT_I4, an empty string for
    // VT_BSTR, False for VT_BOOL.
    VARIANT none;
    VariantInit(&none);
    VariantChangeType(pVarResult, &none, 0, pMember->result);
  }
  return S_OK;
}

HRESULT QV_VBABaseCmdTarget::InvokeEntry(CPropBase* pHolder, CPropEntryBase* pEntry, WORD wFlags,
                                         DISPPARAMS* pDispParams, VARIANT* pVarResult) {
  // Holds for the whole access, so reading, the state query and writing all happen in the
  // automation state.
  CPropStateGuard guard(pHolder, CPropStateGuard::AUTOMATION);
  // Basic often sends both flags together because it cannot tell a call from a read; either one
  // means a read here.
  if (wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) {
    if (pVarResult == nullptr) return E_FAIL;
    VariantInit(pVarResult);
    const tagPropError result = PropGetEntry(pHolder, pEntry, pVarResult);
    if (result == PROP_NOTAVAILABLE) return kNoVariantAccess;
    return result == PROP_OK ? S_OK : E_FAIL;
  }
  if (!(wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) || pDispParams == nullptr ||
      pDispParams->cArgs == 0)
    return E_FAIL;
  CPropParam state;
  // The entry decides by its current state whether it can be written; a disabled one is refused
  // before the value is looked at.
  pEntry->GetParam(pHolder, &state);
  if (!state.IsEnabled()) return E_FAIL;
  VARIANT value;
  VariantInit(&value);
  // The value may come by reference. The copy resolves that, and VariantClear below frees it on
  // the normal and on the caught path.
  if (FAILED(VariantCopyInd(&value, &pDispParams->rgvarg[0]))) return E_FAIL;
  // Set beforehand so that a conversion that throws ends as a refusal, without any notification.
  tagPropError result = PROP_OUTOFLIMITS;
  try {
    result = pEntry->SetVariant(pHolder, value);
  } catch (const _com_error&) {
    // a value that does not coerce to the property's type
  }
  VariantClear(&value);
  if (result == PROP_NOTAVAILABLE) return kNoVariantAccess;
  if (IsRefusal(result)) return E_FAIL;
  pHolder->OnPropWritten(pEntry->GetId());
  pHolder->SetModified(true);
  pHolder->OnPropsChanged();
  return S_OK;
}

// ---- Events ------------------------------------------------------------------------------

namespace {

// DISPPARAMS wants the last argument first: (a, b, c) becomes c, b, a. The VARIANTs are copied as
// plain structures and not cleared here, so strings and objects in them stay the caller's.
std::vector<VARIANT> LastFirst(std::initializer_list<VARIANT> args) { return {std::rbegin(args), std::rend(args)}; }

}  // namespace

void QV_VBABaseCmdTarget::FireEvent(DISPID dispId, std::initializer_list<VARIANT> args) const {
  std::vector<VARIANT> rgvarg = LastFirst(args);
  FireEventV(nullptr, dispId, rgvarg);
}

void QV_VBABaseCmdTarget::FireEventInThread(QV_CThread* pWorker, DISPID dispId,
                                            std::initializer_list<VARIANT> args) const {
  std::vector<VARIANT> rgvarg = LastFirst(args);
  FireEventV(pWorker, dispId, rgvarg);
}

int QV_VBABaseCmdTarget::RunHandedEvent(void* pObject, void* pDispId, void* pArgs, void*) {
  static_cast<const QV_VBABaseCmdTarget*>(pObject)->DeliverEvent(*static_cast<DISPID*>(pDispId),
                                                                  *static_cast<std::vector<VARIANT>*>(pArgs));
  return 0;
}

// The checks run before any thread change, so an event nobody would receive costs no wait. Without
// an application object the macro test is passed over.
void QV_VBABaseCmdTarget::FireEventV(QV_CThread* pWorker, DISPID dispId, std::vector<VARIANT>& rgvarg) const {
  QV_CVBALockCounter macroLock;
  if (AreEventsSuppressed()) return;
  const CVynor* pApp = CVynor::Get();
  if (pApp != nullptr && !pApp->IsMacroRunning()) return;
  const vyn::ConnectionPoint* pPoint = GetConnectionPoint();
  if (pPoint == nullptr || pPoint->ConnectionCount() == 0) return;
  QV_CThreadSwitch* pSwitch = GetThreadSwitch();
  // With no switch set, the event is delivered on whichever thread fired it.
  if (pSwitch == nullptr || IsMainThread(nullptr)) {
    DeliverEvent(dispId, rgvarg);
    return;
  }
  // The arguments stay on this stack while the main thread delivers; a hand-off that is not
  // taken in time is dropped.
  void* pThis = const_cast<QV_VBABaseCmdTarget*>(this);
  if (pWorker != nullptr)
    pSwitch->CallThreadSwitchEx(&RunHandedEvent, pThis, &dispId, &rgvarg, nullptr, TRUE, pWorker);
  else
    pSwitch->CallThreadSwitch(&RunHandedEvent, pThis, &dispId, &rgvarg, nullptr, TRUE, kEventHandOffWait);
}

void QV_VBABaseCmdTarget::DeliverEvent(DISPID dispId, std::vector<VARIANT>& rgvarg) const {
  const vyn::ConnectionPoint* pPoint = GetConnectionPoint();
  // Asked again because the event may have waited for the main thread, and events may have been
  // suppressed or the connection point taken away meanwhile.
  if (AreEventsSuppressed() || pPoint == nullptr) return;
  DeliverEventToSinks(*pPoint, dispId, rgvarg);
}

void DeliverEventToSinks(const vyn::ConnectionPoint& point, DISPID dispId, std::vector<VARIANT>& rgvarg) {
  QV_CVBALockCounter macroLock;
  QV_CGlobalLockCounter globalLock;
  DISPPARAMS params{rgvarg.data(), nullptr, static_cast<UINT>(rgvarg.size()), 0};
  // A copy of the connections: sinks may connect and disconnect from inside an event.
  for (CONNECTDATA& connection : point.Connections()) {
    // The cookie is checked when the sink's turn comes: if sink 1 disconnects sink 2 during the
    // event, sink 2 is not called any more.
    if (point.IsConnected(connection.dwCookie)) {
      try {
        // The sink's result is ignored and an MFC exception is swallowed, so one failing sink does
        // not keep the event from the next.
        static_cast<IDispatch*>(connection.pUnk)
            ->Invoke(dispId, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
      } catch (CException* e) {
        e->Delete();
      }
    }
    // Gives back the reference that came with the copied connection, also for a sink that was
    // skipped.
    connection.pUnk->Release();
  }
}

tagPropError QV_VBABaseCmdTarget::GetPropertyByName(const CString& strName, VARIANT* pVar) const {
  return PropGetByName(GetPropHolder(), strName, pVar);
}

tagPropError QV_VBABaseCmdTarget::SetPropertyByName(const CString& strName, const VARIANT& var) const {
  return PropSetByName(GetPropHolder(), strName, var);
}

tagPropError QV_VBABaseCmdTarget::GetPropertyByDispId(DISPID dispId, VARIANT* pVar) const {
  return PropGetByNumber(GetPropHolder(), dispId, pVar);
}

tagPropError QV_VBABaseCmdTarget::SetPropertyByDispId(DISPID dispId, const VARIANT& var) const {
  return PropSetByNumber(GetPropHolder(), dispId, var);
}

VARIANT QV_VBABaseCmdTarget::GetEntryByDispId(DISPID dispId) const {
  VARIANT value;
  VariantInit(&value);
  // Turns the result code into an OLE exception for callers that return a value directly. The
  // VARIANT returned belongs to the caller.
  if (GetPropertyByDispId(dispId, &value) != PROP_OK) AfxThrowOleException(DISP_E_MEMBERNOTFOUND);
  return value;
}

void QV_VBABaseCmdTarget::SetEntryByDispId(DISPID dispId, const VARIANT& var) const {
  if (SetPropertyByDispId(dispId, var) != PROP_OK) AfxThrowOleException(E_ACCESSDENIED);
}

QV_VBAConnectionPoints::QV_VBAConnectionPoints(QV_VBABaseCmdTarget* pOwner, const IID& iidEvents)
    : m_pOwner(pOwner), m_point(m_points.Add(this, iidEvents)) {
  // From here on the owner's events find their sinks through this point, so the point must live as
  // long as the owner may fire.
  pOwner->SetConnectionPoint(&m_point);
}

QV_VBAConnectionPoints::QV_VBAConnectionPoints(QV_VBABaseCmdTargetEx* pOwner, const IID& iidEvents)
    : m_pOwner(pOwner), m_point(m_points.Add(this, iidEvents)) {
  pOwner->SetConnectionPoint(&m_point);
}

// Identity and lifetime are the owner's: all three IUnknown methods go to it, so a client holding
// this interface keeps the owner alive.
STDMETHODIMP QV_VBAConnectionPoints::QueryInterface(REFIID riid, void** ppv) {
  return static_cast<HRESULT>(m_pOwner->ExternalQueryInterface(&riid, ppv));
}

STDMETHODIMP_(ULONG) QV_VBAConnectionPoints::AddRef() { return m_pOwner->ExternalAddRef(); }

STDMETHODIMP_(ULONG) QV_VBAConnectionPoints::Release() { return m_pOwner->ExternalRelease(); }

STDMETHODIMP QV_VBAConnectionPoints::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  return m_points.Enum(ppEnum);
}

STDMETHODIMP QV_VBAConnectionPoints::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  return m_points.Find(riid, ppCP);
}
