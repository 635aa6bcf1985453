// The framework's control hosting: containers, sites and their manager.
#include "platform/afx_occ.h"

#include "platform/com_streamfile.h"

// Hosts OLE controls inside framework windows. A container keeps the sites of one window, and a
// site stands between one control and its container: it creates the control, loads its state,
// activates it in place and ties the control's window to a CWnd. The control calls back through
// interface parts nested in both classes, which share the reference count of the object around
// them. Containers and sites point at each other, so either one clears the other's pointer when it
// is destroyed. The manager makes the containers and sites.
IMPLEMENT_DYNAMIC(COleControlContainer, CCmdTarget)
IMPLEMENT_DYNAMIC(COleControlSite, CCmdTarget)

namespace {

// 0.01 mm per pixel at 96 pixels per inch, as the extent of a control.
constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kPixelsPerInch = 96;

// Multiplies before dividing to keep the precision: 96 pixels give 2540 and 100 give 2645, the
// fraction being dropped.
LONG PixelsToHimetric(LONG nPixels) { return nPixels * kHimetricPerInch / kPixelsPerInch; }

}  // namespace

// ---- Container ----------------------------------------------------------------------------

BEGIN_INTERFACE_MAP(COleControlContainer, CCmdTarget)
INTERFACE_PART(COleControlContainer, IID_IOleInPlaceFrame, OleIPFrame)
END_INTERFACE_MAP()

COleControlContainer::~COleControlContainer() {
  // The sites are not deleted here and may outlive the container, so their back pointers are
  // cleared; their destructors then skip RemoveSite.
  for (auto& [hWnd, pSite] : m_siteMap) pSite->m_pCtrlCont = nullptr;
  if (m_pActiveObject != nullptr) m_pActiveObject->Release();
}

BOOL COleControlContainer::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle,
                                         const RECT& rect, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey,
                                         COleControlSite** ppNewSite) {
  COleControlSite* pSite = CreateSite();
  if (pSite == nullptr) return FALSE;
  if (FAILED(pSite->CreateControl(pWndCtrl, clsid, pszWindowName, dwStyle, rect, nID, pPersist, bStorage, bstrLicKey))) {
    // The site is not in the map yet, and its destructor copes with that, because RemoveSite
    // ignores a site it does not find.
    delete pSite;
    return FALSE;
  }
  // Entered after creation has succeeded, because the window that serves as the key is not known
  // earlier.
  m_siteMap[pSite->m_hWnd] = pSite;
  if (ppNewSite != nullptr) *ppNewSite = pSite;
  return TRUE;
}

COleControlSite* COleControlContainer::CreateSite() { return AfxGetOccManager()->CreateSite(this); }

void COleControlContainer::OnUIActivate(COleControlSite* pSite) {
  // One site at a time is active in the user interface. Deactivating the old control may call back
  // into OnUIDeactivate, which clears the field, so the new site is stored after that call.
  if (m_pSiteUIActive != nullptr && m_pSiteUIActive != pSite && m_pSiteUIActive->m_pInPlaceObject != nullptr)
    m_pSiteUIActive->m_pInPlaceObject->UIDeactivate();
  m_pSiteUIActive = pSite;
}

void COleControlContainer::OnUIDeactivate(COleControlSite* pSite) {
  // A late notice from a site that has already been replaced must not clear the new one.
  if (m_pSiteUIActive == pSite) m_pSiteUIActive = nullptr;
}

void COleControlContainer::RemoveSite(COleControlSite* pSite) {
  // Searches by site and not by window, and leaves the loop right after the removal, since the
  // iterator is no longer valid.
  for (auto it = m_siteMap.begin(); it != m_siteMap.end(); ++it) {
    if (it->second != pSite) continue;
    m_siteMap.erase(it);
    break;
  }
  if (m_pSiteUIActive == pSite) m_pSiteUIActive = nullptr;
}

STDMETHODIMP_(ULONG) COleControlContainer::XOleIPFrame::AddRef() {
  // The nested part has no count of its own: it finds the container around it and passes the call
  // on, so a reference to the part keeps the whole object alive.
  METHOD_PROLOGUE(COleControlContainer, OleIPFrame)
  return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleControlContainer::XOleIPFrame::Release() {
  METHOD_PROLOGUE(COleControlContainer, OleIPFrame)
  return pThis->ExternalRelease();
}

STDMETHODIMP COleControlContainer::XOleIPFrame::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleControlContainer, OleIPFrame)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP COleControlContainer::XOleIPFrame::GetWindow(HWND* phwnd) {
  METHOD_PROLOGUE(COleControlContainer, OleIPFrame)
  *phwnd = pThis->m_pWnd != nullptr ? pThis->m_pWnd->GetSafeHwnd() : nullptr;
  // A container without a window answers E_FAIL along with the null handle.
  return *phwnd != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) {
  METHOD_PROLOGUE(COleControlContainer, OleIPFrame)
  if (pActiveObject != nullptr) pActiveObject->AddRef();
  // The new object gains its reference before the old one loses its own, because both may be the
  // same object and the release could otherwise destroy it.
  if (pThis->m_pActiveObject != nullptr) pThis->m_pActiveObject->Release();
  pThis->m_pActiveObject = pActiveObject;
  return S_OK;
}

// ---- Site ---------------------------------------------------------------------------------

BEGIN_INTERFACE_MAP(COleControlSite, CCmdTarget)
INTERFACE_PART(COleControlSite, IID_IOleClientSite, OleClientSite)
INTERFACE_PART(COleControlSite, IID_IOleInPlaceSite, OleIPSite)
INTERFACE_PART(COleControlSite, IID_IOleControlSite, OleControlSite)
END_INTERFACE_MAP()

COleControlSite::~COleControlSite() {
  // Order matters: the site leaves the container first, so no call reaches it from there; then the
  // CWnd lets go of the window, before closing the control may destroy that window.
  if (m_pCtrlCont != nullptr) m_pCtrlCont->RemoveSite(this);
  DetachWindow();
  ReleaseControl();
  // The CWnd may have been given another site meanwhile, so its pointer is cleared just when it
  // still names this one.
  if (m_pWndCtrl != nullptr && m_pWndCtrl->m_pCtrlSite == this) m_pWndCtrl->m_pCtrlSite = nullptr;
}

void COleControlSite::ReleaseControl() {
  // The in-place interface is given back before the control is closed. The pointers are nulled and
  // tested, so a second call, as from the destructor after a failed creation, does nothing.
  if (m_pInPlaceObject != nullptr) m_pInPlaceObject->Release();
  m_pInPlaceObject = nullptr;
  if (m_pObject == nullptr) return;
  // Closes without saving, and while the site is still set, so the control can notify its site
  // during the close.
  m_pObject->Close(OLECLOSE_NOSAVE);
  m_pObject->SetClientSite(nullptr);
  m_pObject->Release();
  m_pObject = nullptr;
}

HRESULT COleControlSite::CreateAndPlace(CWnd* pWndCtrl, REFCLSID clsid, const RECT& rect, UINT nID, CFile* pPersist,
                                        BOOL bStorage, BSTR bstrLicKey) {
  m_hWnd = nullptr;
  m_pWndCtrl = pWndCtrl;
  // Set before the control exists; if creation fails, the destructor of the site takes it back.
  if (pWndCtrl != nullptr) pWndCtrl->m_pCtrlSite = this;
  const HRESULT hr = CreateOrLoad(clsid, pPersist, bStorage, bstrLicKey);
  if (FAILED(hr)) return hr;
  m_nID = nID;
  m_rect = rect;
  // The control learns its size before it is activated.
  SetExtent();
  // The result is not tested: a control without this interface leaves the pointer null, and the
  // methods that use it check for that.
  m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
  return hr;
}

HRESULT COleControlSite::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle,
                                       const RECT& rect, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey) {
  HRESULT hr = CreateAndPlace(pWndCtrl, clsid, rect, nID, pPersist, bStorage, bstrLicKey);
  if (FAILED(hr)) return hr;
  m_dwStyle = dwStyle;
  // Activation in place is what makes a control create its window, so AttachWindow has to follow
  // it.
  hr = DoVerb(OLEIVERB_INPLACEACTIVATE);
  if (FAILED(hr)) {
    ReleaseControl();
    return hr;
  }
  AttachWindow();
  // The title goes through the CWnd, so it needs both the object and an actual window.
  if (pszWindowName != nullptr && m_pWndCtrl != nullptr && m_hWnd != nullptr) m_pWndCtrl->SetWindowText(pszWindowName);
  return hr;
}

HRESULT COleControlSite::CreateOrLoad(REFCLSID clsid, CFile* pPersist, BOOL /*bStorage*/, BSTR /*bstrLicKey*/) {
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&m_pObject));
  if (FAILED(hr)) {
    m_pObject = nullptr;
    return hr;
  }
  // Read before anything else because the flags decide whether the control wants its site before
  // or after its state.
  m_pObject->GetMiscStatus(DVASPECT_CONTENT, &m_dwMiscStatus);
  auto* pClientSite = static_cast<IOleClientSite*>(GetInterface(&IID_IOleClientSite));
  const bool bSiteFirst = (m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0;
  // A control with this flag relies on its site while it loads, for instance to read ambient
  // properties; the others get it after their state is in place.
  if (bSiteFirst) m_pObject->SetClientSite(pClientSite);
  IPersistStreamInit* pPersistInit = nullptr;
  hr = m_pObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pPersistInit));
  if (SUCCEEDED(hr)) {
    // A saved state can be read just from a COleStreamFile. With another kind of file, or none,
    // the control starts with its defaults.
    auto* pStreamFile = dynamic_cast<COleStreamFile*>(pPersist);
    IStream* pStream = pStreamFile != nullptr ? pStreamFile->GetStream() : nullptr;
    // A control expects either Load or InitNew, not both.
    hr = pStream != nullptr ? pPersistInit->Load(pStream) : pPersistInit->InitNew();
    pPersistInit->Release();
  } else {
    // A control without stream persistence needs no state.
    hr = S_OK;
  }
  if (SUCCEEDED(hr) && !bSiteFirst) m_pObject->SetClientSite(pClientSite);
  // Gives up the control on failure, so the caller finds no object half set up.
  if (FAILED(hr)) ReleaseControl();
  return hr;
}

HRESULT COleControlSite::DoVerb(LONG nVerb, LPMSG lpMsg) {
  if (m_pObject == nullptr) return E_FAIL;
  auto* pClientSite = static_cast<IOleClientSite*>(GetInterface(&IID_IOleClientSite));
  // The container's window becomes the parent. Without a container the handle is null, and it is
  // left to the control whether the verb can succeed.
  HWND hWndParent = m_pCtrlCont != nullptr && m_pCtrlCont->m_pWnd != nullptr ? m_pCtrlCont->m_pWnd->GetSafeHwnd() : nullptr;
  return m_pObject->DoVerb(nVerb, lpMsg, pClientSite, 0, hWndParent, &m_rect);
}

void COleControlSite::SetExtent() {
  // Controls take their extent in units of 0.01 mm, not in pixels.
  SIZEL size{PixelsToHimetric(m_rect.Width()), PixelsToHimetric(m_rect.Height())};
  if (m_pObject != nullptr) m_pObject->SetExtent(DVASPECT_CONTENT, &size);
}

void COleControlSite::MoveWindow(int x, int y, int nWidth, int nHeight) {
  // Turns position and size into edges: x 10 with a width of 50 gives a right edge of 60. The
  // stored rectangle is also used for later verbs and in GetWindowContext.
  m_rect = CRect(x, y, x + nWidth, y + nHeight);
  SetExtent();
  // The same rectangle serves as position and as clipping area, so the control is not clipped
  // further. Before activation support is known, just the stored values change.
  if (m_pInPlaceObject != nullptr) m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
}

void COleControlSite::AttachWindow() {
  HWND hWnd = nullptr;
  // A control that has no window leaves m_hWnd as it was, null after CreateAndPlace.
  if (m_pInPlaceObject == nullptr || m_pInPlaceObject->GetWindow(&hWnd) != S_OK || hWnd == nullptr) return;
  m_hWnd = hWnd;
  // A CWnd that already has a window keeps it.
  if (m_pWndCtrl != nullptr && m_pWndCtrl->m_hWnd == nullptr) m_pWndCtrl->Attach(hWnd);
}

void COleControlSite::DetachWindow() {
  // Detaches instead of destroying, since the window belongs to the control. The comparison spares
  // a CWnd that meanwhile holds a different window.
  if (m_pWndCtrl != nullptr && m_hWnd != nullptr && m_pWndCtrl->m_hWnd == m_hWnd) m_pWndCtrl->Detach();
}

void COleControlSite::GetControlInfo() {
  // Old values are cleared first, so a control without IOleControl leaves an empty record. The
  // size must be filled in before the call, as the structure carries it for the control to check.
  m_ctlInfo = CONTROLINFO{};
  m_ctlInfo.cb = sizeof m_ctlInfo;
  IOleControl* pControl = nullptr;
  if (m_pObject == nullptr || FAILED(m_pObject->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&pControl))))
    return;
  pControl->GetControlInfo(&m_ctlInfo);
  pControl->Release();
}

// Returns a counted reference that the receiver has to release, or null when there is no control
// or it offers no IDispatch.
IDispatch* COleControlSite::QueryDispatch() const {
  IDispatch* pDispatch = nullptr;
  if (m_pObject == nullptr || FAILED(m_pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))))
    return nullptr;
  return pDispatch;
}

void COleControlSite::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  COleDispatchDriver driver(QueryDispatch());
  driver.GetProperty(dwDispID, vtProp, pvProp);
}

void COleControlSite::SetProperty(DISPID dwDispID, VARTYPE vtProp, int nValue) {
  COleDispatchDriver driver(QueryDispatch());
  driver.SetProperty(dwDispID, vtProp, nValue);
}

STDMETHODIMP_(ULONG) COleControlSite::XOleClientSite::AddRef() {
  METHOD_PROLOGUE(COleControlSite, OleClientSite)
  return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleControlSite::XOleClientSite::Release() {
  METHOD_PROLOGUE(COleControlSite, OleClientSite)
  return pThis->ExternalRelease();
}

STDMETHODIMP COleControlSite::XOleClientSite::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleControlSite, OleClientSite)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP COleControlSite::XOleClientSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
  *ppmk = nullptr;
  // The site supplies no moniker; the out pointer is nulled, as COM expects of a failing call.
  return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XOleClientSite::GetContainer(IOleContainer** ppContainer) {
  *ppContainer = nullptr;
  // Tells the control that it cannot reach its neighbours through a container object.
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) COleControlSite::XOleIPSite::AddRef() {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleControlSite::XOleIPSite::Release() {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  return pThis->ExternalRelease();
}

STDMETHODIMP COleControlSite::XOleIPSite::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP COleControlSite::XOleIPSite::GetWindow(HWND* phwnd) {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  COleControlContainer* pCont = pThis->m_pCtrlCont;
  *phwnd = pCont != nullptr && pCont->m_pWnd != nullptr ? pCont->m_pWnd->GetSafeHwnd() : nullptr;
  // The window reported is that of the container, in which the control places its own.
  return *phwnd != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnUIActivate() {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  if (pThis->m_pCtrlCont != nullptr) pThis->m_pCtrlCont->OnUIActivate(pThis);
  return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnUIDeactivate(BOOL) {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  if (pThis->m_pCtrlCont != nullptr) pThis->m_pCtrlCont->OnUIDeactivate(pThis);
  return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                                           LPRECT lprcPosRect, LPRECT lprcClipRect,
                                                           OLEINPLACEFRAMEINFO* lpFrameInfo) {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  COleControlContainer* pCont = pThis->m_pCtrlCont;
  // Without a container window there is neither a frame nor a clipping area to report.
  if (pCont == nullptr || pCont->m_pWnd == nullptr) return E_FAIL;
  // The query adds a reference, which the control releases. The null document window below means
  // that the frame and the document window are the same.
  pCont->ExternalQueryInterface(&IID_IOleInPlaceFrame, reinterpret_cast<LPVOID*>(ppFrame));
  *ppDoc = nullptr;
  *lprcPosRect = pThis->m_rect;
  // The control may draw in the whole client area of the container's window.
  pCont->m_pWnd->GetClientRect(lprcClipRect);
  if (lpFrameInfo != nullptr) {
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = pCont->m_pWnd->GetSafeHwnd();
    lpFrameInfo->haccel = nullptr;
    lpFrameInfo->cAccelEntries = 0;
  }
  return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnPosRectChange(LPCRECT lprcPosRect) {
  METHOD_PROLOGUE(COleControlSite, OleIPSite)
  pThis->m_rect = *lprcPosRect;
  // Storing the rectangle is not enough: a control that asks for a new place waits for
  // SetObjectRects before it moves, so the request is granted by calling it back.
  return pThis->m_pInPlaceObject != nullptr ? pThis->m_pInPlaceObject->SetObjectRects(lprcPosRect, lprcPosRect) : S_OK;
}

STDMETHODIMP_(ULONG) COleControlSite::XOleControlSite::AddRef() {
  METHOD_PROLOGUE(COleControlSite, OleControlSite)
  return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleControlSite::XOleControlSite::Release() {
  METHOD_PROLOGUE(COleControlSite, OleControlSite)
  return pThis->ExternalRelease();
}

STDMETHODIMP COleControlSite::XOleControlSite::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleControlSite, OleControlSite)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP COleControlSite::XOleControlSite::OnControlInfoChanged() {
  // Refreshes the copy kept in m_ctlInfo, which would otherwise go on describing the control's old
  // keyboard information.
  METHOD_PROLOGUE(COleControlSite, OleControlSite)
  pThis->GetControlInfo();
  return S_OK;
}

STDMETHODIMP COleControlSite::XOleControlSite::GetExtendedControl(IDispatch** ppDisp) {
  *ppDisp = nullptr;
  return E_NOTIMPL;
}

// ---- Manager ------------------------------------------------------------------------------

COleControlContainer* COccManager::CreateContainer(CWnd* pWnd) { return new COleControlContainer(pWnd); }

// The container's CreateSite comes through here, so a derived manager is not consulted unless
// AfxGetOccManager returns it.
COleControlSite* COccManager::CreateSite(COleControlContainer* pCtrlCont) { return new COleControlSite(pCtrlCont); }

COccManager* AfxGetOccManager() {
  // One manager serves the whole process and is built at the first request.
  static COccManager manager;
  return &manager;
}
