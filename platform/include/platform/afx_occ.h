// The framework's hosting of controls in a window: the control container of a window (its sites
// by window handle and its in-place frame), the site of one control (client site, in-place
// site and control site; creation, verbs, position and the control's properties) and the
// container manager that makes both.
//
// A window's container is created with its first control and deleted with the window object
// (CWnd::m_pCtrlCont). A site belongs to whoever asked for the control and is deleted by it;
// deleting it closes and releases the control.
#pragma once

#include <map>

#include "platform/afx_file.h"
#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/com_cmdtarget.h"
#include "platform/com_dispdriver.h"
#include "platform/oleidl.h"

class COleControlSite;

class COleControlContainer : public CCmdTarget {
  DECLARE_DYNAMIC(COleControlContainer)

 public:
  explicit COleControlContainer(CWnd* pWnd = nullptr) : m_pWnd(pWnd) {}
  // Sites still alive forget the container.
  ~COleControlContainer() override;
  COleControlContainer(const COleControlContainer&) = delete;
  COleControlContainer& operator=(const COleControlContainer&) = delete;

  // Creates a site through the global manager and the control in it; the site enters the
  // site map under its window handle and is handed out. FALSE (the site deleted) on failure.
  virtual BOOL CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                             UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey, COleControlSite** ppNewSite);
  // The site becomes (stops being) the container's user-interface active one.
  virtual void OnUIActivate(COleControlSite* pSite);
  virtual void OnUIDeactivate(COleControlSite* pSite);
  void RemoveSite(COleControlSite* pSite);

  CWnd* m_pWnd = nullptr;
  std::map<HWND, COleControlSite*> m_siteMap;
  COleControlSite* m_pSiteUIActive = nullptr;

 protected:
  // A new site of this container from the global manager (nullptr when none could be made).
  virtual COleControlSite* CreateSite();

  DECLARE_INTERFACE_MAP()
  // The container's in-place frame: the window's handle, and the active object kept.
  BEGIN_INTERFACE_PART(OleIPFrame, IOleInPlaceFrame)
  STDMETHOD(GetWindow)(HWND* phwnd) override;
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { return E_NOTIMPL; }
  STDMETHOD(GetBorder)(LPRECT) override { return E_NOTIMPL; }
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) override;
  STDMETHOD(InsertMenus)(HMENU, OLEMENUGROUPWIDTHS*) override { return E_NOTIMPL; }
  STDMETHOD(SetMenu)(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
  STDMETHOD(RemoveMenus)(HMENU) override { return E_NOTIMPL; }
  STDMETHOD(SetStatusText)(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHOD(EnableModeless)(BOOL) override { return E_NOTIMPL; }
  STDMETHOD(TranslateAccelerator)(LPMSG, WORD) override { return E_NOTIMPL; }
  END_INTERFACE_PART(OleIPFrame)

 private:
  IOleInPlaceActiveObject* m_pActiveObject = nullptr;
};

class COleControlSite : public CCmdTarget {
  DECLARE_DYNAMIC(COleControlSite)

 public:
  explicit COleControlSite(COleControlContainer* pCtrlCont = nullptr) : m_pCtrlCont(pCtrlCont) {}
  // Leaves the container's map, closes and releases the control.
  ~COleControlSite() override;
  COleControlSite(const COleControlSite&) = delete;
  COleControlSite& operator=(const COleControlSite&) = delete;

  virtual HRESULT CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                                UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey);

  // Creates the control (IOleObject) and gives it its state: IPersistStreamInit::Load from the
  // stream file's stream, or InitNew without one; the client site is set before the load
  // when the control asks for that in its misc status, else after it. Keeps the misc status.
  HRESULT CreateOrLoad(REFCLSID clsid, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey);
  HRESULT DoVerb(LONG nVerb, LPMSG lpMsg = nullptr);
  // The site rectangle as the control's extent (in 0.01 mm at 96 pixels per inch).
  void SetExtent();
  // The site rectangle becomes the position; the control is told.
  void MoveWindow(int x, int y, int nWidth, int nHeight);
  // A control that has a window of its own: its handle becomes the site's and the control
  // window object's; Detach undoes that.
  void AttachWindow();
  void DetachWindow();
  // The keyboard information of the control (IOleControl::GetControlInfo).
  void GetControlInfo();
  // The control's properties through its IDispatch; a failure throws a COleException. A set
  // takes a VT_BOOL, VT_I2 or VT_I4 value.
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, int nValue);
  // Releases what the control gave (in-place object, dispatch) and closes and releases it.
  void ReleaseControl();
  // The set-up every site does before activating its control: the control window object
  // tied to the site, the control created or loaded, placed at the rectangle with its extent,
  // and its in-place object taken.
  HRESULT CreateAndPlace(CWnd* pWndCtrl, REFCLSID clsid, const RECT& rect, UINT nID, CFile* pPersist, BOOL bStorage,
                         BSTR bstrLicKey);

  COleControlContainer* m_pCtrlCont = nullptr;
  HWND m_hWnd = nullptr;
  CWnd* m_pWndCtrl = nullptr;
  UINT m_nID = 0;
  CRect m_rect;
  IOleObject* m_pObject = nullptr;
  IOleInPlaceObject* m_pInPlaceObject = nullptr;
  DWORD m_dwStyle = 0;
  DWORD m_dwStyleMask = 0;
  DWORD m_dwMiscStatus = 0;
  CONTROLINFO m_ctlInfo{};

 protected:
  DECLARE_INTERFACE_MAP()
  BEGIN_INTERFACE_PART(OleClientSite, IOleClientSite)
  STDMETHOD(SaveObject)() override { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk) override;
  STDMETHOD(GetContainer)(IOleContainer** ppContainer) override;
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }
  END_INTERFACE_PART(OleClientSite)

  // The framework's in-place site of a windowed control.
  BEGIN_INTERFACE_PART(OleIPSite, IOleInPlaceSite)
  STDMETHOD(GetWindow)(HWND* phwnd) override;
  STDMETHOD(ContextSensitiveHelp)(BOOL) override { return E_NOTIMPL; }
  STDMETHOD(CanInPlaceActivate)() override { return S_OK; }
  STDMETHOD(OnInPlaceActivate)() override { return S_OK; }
  STDMETHOD(OnUIActivate)() override;
  // The container's frame, no document window, the site rectangle as position and the
  // container window's client area as clip.
  STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                              LPRECT lprcClipRect, OLEINPLACEFRAMEINFO* lpFrameInfo) override;
  STDMETHOD(Scroll)(SIZE) override { return S_FALSE; }
  STDMETHOD(OnUIDeactivate)(BOOL) override;
  STDMETHOD(OnInPlaceDeactivate)() override { return S_OK; }
  STDMETHOD(DiscardUndoState)() override { return S_OK; }
  STDMETHOD(DeactivateAndUndo)() override { return S_OK; }
  STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) override;
  END_INTERFACE_PART(OleIPSite)

  BEGIN_INTERFACE_PART(OleControlSite, IOleControlSite)
  STDMETHOD(OnControlInfoChanged)() override;
  STDMETHOD(LockInPlaceActive)(BOOL) override { return S_OK; }
  STDMETHOD(GetExtendedControl)(IDispatch** ppDisp) override;
  STDMETHOD(TransformCoords)(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(TranslateAccelerator)(MSG*, DWORD) override { return S_FALSE; }
  STDMETHOD(OnFocus)(BOOL) override { return S_OK; }
  STDMETHOD(ShowPropertyFrame)() override { return E_NOTIMPL; }
  END_INTERFACE_PART(OleControlSite)

 private:
  IDispatch* QueryDispatch() const;
};

// Makes the containers and sites of the framework's own classes.
class COccManager {
 public:
  virtual ~COccManager() = default;
  virtual COleControlContainer* CreateContainer(CWnd* pWnd);
  virtual COleControlSite* CreateSite(COleControlContainer* pCtrlCont);
};

// The manager that COleControlContainer::CreateControl asks for a site.
COccManager* AfxGetOccManager();
