// The interfaces between a control and the container that hosts it in place: the container's
// sites and frame (IOleClientSite, IOleInPlaceSite and its windowless extensions,
// IOleInPlaceFrame, IOleControlSite) and the control's side (IOleObject, IOleInPlaceObject and
// its windowless extension, IViewObject, IOleControl), with their verbs, flags and status bits.
#pragma once

#include "platform/com_object.h"
#include "platform/objidl.h"
#include "platform/types.h"
#include "platform/ui_message.h"
#include "platform/unknwn.h"

extern const IID IID_IOleWindow;                   // {00000114-0000-0000-C000-000000000046}
extern const IID IID_IOleInPlaceUIWindow;          // {00000115-0000-0000-C000-000000000046}
extern const IID IID_IOleInPlaceFrame;             // {00000116-0000-0000-C000-000000000046}
extern const IID IID_IOleInPlaceActiveObject;      // {00000117-0000-0000-C000-000000000046}
extern const IID IID_IOleClientSite;               // {00000118-0000-0000-C000-000000000046}
extern const IID IID_IOleInPlaceSite;              // {00000119-0000-0000-C000-000000000046}
extern const IID IID_IOleObject;                   // {00000112-0000-0000-C000-000000000046}
extern const IID IID_IOleInPlaceObject;            // {00000113-0000-0000-C000-000000000046}
extern const IID IID_IViewObject;                  // {0000010D-0000-0000-C000-000000000046}
extern const IID IID_IOleInPlaceSiteEx;            // {9C2CAD80-3424-11CF-B670-00AA004CD6D8}
extern const IID IID_IOleInPlaceSiteWindowless;    // {922EADA0-3424-11CF-B670-00AA004CD6D8}
extern const IID IID_IOleInPlaceObjectWindowless;  // {1C2056CC-5EF4-101B-8BC8-00AA003E3B29}
extern const IID IID_IOleControl;                  // {B196B288-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IOleControlSite;              // {B196B289-BAB4-101A-B69C-00AA00341D07}

struct IMoniker;
struct IOleContainer;
struct IDataObject;
struct IEnumOLEVERB;
struct IAdviseSink;
struct IEnumSTATDATA;
struct IDropTarget;
struct LOGPALETTE;
struct DVTARGETDEVICE;

struct SIZEL {
  LONG cx;
  LONG cy;
};
struct POINTL {
  LONG x;
  LONG y;
};
struct POINTF {
  float x;
  float y;
};
typedef RECT RECTL;
typedef const RECTL* LPCRECTL;
typedef RECT BORDERWIDTHS;
typedef const RECT* LPCBORDERWIDTHS;
typedef void* HOLEMENU;

struct OLEMENUGROUPWIDTHS {
  LONG width[6];
};
struct OLEINPLACEFRAMEINFO {
  UINT cb;
  BOOL fMDIApp;
  HWND hwndFrame;
  void* haccel;
  UINT cAccelEntries;
};
struct CONTROLINFO {
  ULONG cb;
  void* hAccel;
  USHORT cAccel;
  DWORD dwFlags;
};

// Verbs of IOleObject::DoVerb.
#define OLEIVERB_PRIMARY 0
#define OLEIVERB_SHOW (-1)
#define OLEIVERB_OPEN (-2)
#define OLEIVERB_HIDE (-3)
#define OLEIVERB_UIACTIVATE (-4)
#define OLEIVERB_INPLACEACTIVATE (-5)

// Misc status bits of IOleObject::GetMiscStatus.
#define OLEMISC_SETCLIENTSITEFIRST 0x20000
#define OLEMISC_INVISIBLEATRUNTIME 0x400
#define OLEMISC_ACTSLIKEBUTTON 0x1000
#define OLEMISC_NOUIACTIVATE 0x4000

// Aspects of drawing and of the extent.
#define DVASPECT_CONTENT 1

// IOleInPlaceSiteEx::OnInPlaceActivateEx flags.
#define ACTIVATE_WINDOWLESS 1

// IOleInPlaceSiteWindowless::GetDC flags.
#define OLEDC_NODRAW 0x01
#define OLEDC_PAINTBKGND 0x02
#define OLEDC_OFFSCREEN 0x04

// IOleObject::Close options.
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1

struct IOleWindow : public IUnknown {
  STDMETHOD(GetWindow)(HWND* phwnd) PURE;
  STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) PURE;
};

struct IOleInPlaceActiveObject : public IOleWindow {
  STDMETHOD(TranslateAccelerator)(LPMSG lpmsg) PURE;
  STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) PURE;
  STDMETHOD(OnDocWindowActivate)(BOOL fActivate) PURE;
  STDMETHOD(ResizeBorder)(LPCRECT prcBorder, struct IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) PURE;
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;
};

struct IOleInPlaceUIWindow : public IOleWindow {
  STDMETHOD(GetBorder)(LPRECT lprectBorder) PURE;
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) PURE;
};

struct IOleInPlaceFrame : public IOleInPlaceUIWindow {
  STDMETHOD(InsertMenus)(HMENU hmenuShared, OLEMENUGROUPWIDTHS* lpMenuWidths) PURE;
  STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) PURE;
  STDMETHOD(RemoveMenus)(HMENU hmenuShared) PURE;
  STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText) PURE;
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;
  STDMETHOD(TranslateAccelerator)(LPMSG lpmsg, WORD wID) PURE;
};

struct IOleClientSite : public IUnknown {
  STDMETHOD(SaveObject)() PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
  STDMETHOD(GetContainer)(IOleContainer** ppContainer) PURE;
  STDMETHOD(ShowObject)() PURE;
  STDMETHOD(OnShowWindow)(BOOL fShow) PURE;
  STDMETHOD(RequestNewObjectLayout)() PURE;
};

struct IOleInPlaceSite : public IOleWindow {
  STDMETHOD(CanInPlaceActivate)() PURE;
  STDMETHOD(OnInPlaceActivate)() PURE;
  STDMETHOD(OnUIActivate)() PURE;
  STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                              LPRECT lprcClipRect, OLEINPLACEFRAMEINFO* lpFrameInfo) PURE;
  STDMETHOD(Scroll)(SIZE scrollExtant) PURE;
  STDMETHOD(OnUIDeactivate)(BOOL fUndoable) PURE;
  STDMETHOD(OnInPlaceDeactivate)() PURE;
  STDMETHOD(DiscardUndoState)() PURE;
  STDMETHOD(DeactivateAndUndo)() PURE;
  STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) PURE;
};

struct IOleInPlaceSiteEx : public IOleInPlaceSite {
  STDMETHOD(OnInPlaceActivateEx)(BOOL* pfNoRedraw, DWORD dwFlags) PURE;
  STDMETHOD(OnInPlaceDeactivateEx)(BOOL fNoRedraw) PURE;
  STDMETHOD(RequestUIActivate)() PURE;
};

struct IOleInPlaceSiteWindowless : public IOleInPlaceSiteEx {
  STDMETHOD(CanWindowlessActivate)() PURE;
  STDMETHOD(GetCapture)() PURE;
  STDMETHOD(SetCapture)(BOOL fCapture) PURE;
  STDMETHOD(GetFocus)() PURE;
  STDMETHOD(SetFocus)(BOOL fFocus) PURE;
  STDMETHOD(GetDC)(LPCRECT pRect, DWORD grfFlags, HDC* phDC) PURE;
  STDMETHOD(ReleaseDC)(HDC hDC) PURE;
  STDMETHOD(InvalidateRect)(LPCRECT pRect, BOOL fErase) PURE;
  STDMETHOD(InvalidateRgn)(HRGN hRGN, BOOL fErase) PURE;
  STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) PURE;
  STDMETHOD(AdjustRect)(LPRECT prc) PURE;
  STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) PURE;
};

struct IOleControlSite : public IUnknown {
  STDMETHOD(OnControlInfoChanged)() PURE;
  STDMETHOD(LockInPlaceActive)(BOOL fLock) PURE;
  STDMETHOD(GetExtendedControl)(IDispatch** ppDisp) PURE;
  STDMETHOD(TransformCoords)(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) PURE;
  STDMETHOD(TranslateAccelerator)(MSG* pMsg, DWORD grfModifiers) PURE;
  STDMETHOD(OnFocus)(BOOL fGotFocus) PURE;
  STDMETHOD(ShowPropertyFrame)() PURE;
};

struct IOleObject : public IUnknown {
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) PURE;
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) PURE;
  STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) PURE;
  STDMETHOD(Close)(DWORD dwSaveOption) PURE;
  STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IMoniker* pmk) PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
  STDMETHOD(InitFromData)(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) PURE;
  STDMETHOD(GetClipboardData)(DWORD dwReserved, IDataObject** ppDataObject) PURE;
  STDMETHOD(DoVerb)(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                    LPCRECT lprcPosRect) PURE;
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) PURE;
  STDMETHOD(Update)() PURE;
  STDMETHOD(IsUpToDate)() PURE;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) PURE;
  STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) PURE;
  STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;
  STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
  STDMETHOD(Unadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) PURE;
  STDMETHOD(SetColorScheme)(LOGPALETTE* pLogpal) PURE;
};

struct IOleInPlaceObject : public IOleWindow {
  STDMETHOD(InPlaceDeactivate)() PURE;
  STDMETHOD(UIDeactivate)() PURE;
  STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) PURE;
  STDMETHOD(ReactivateAndUndo)() PURE;
};

struct IOleInPlaceObjectWindowless : public IOleInPlaceObject {
  STDMETHOD(OnWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) PURE;
  STDMETHOD(GetDropTarget)(IDropTarget** ppDropTarget) PURE;
};

struct IViewObject : public IUnknown {
  STDMETHOD(Draw)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                  HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds, BOOL (*pfnContinue)(ULONG_PTR dwContinue),
                  ULONG_PTR dwContinue) PURE;
  STDMETHOD(GetColorSet)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hicTargetDev,
                         LOGPALETTE** ppColorSet) PURE;
  STDMETHOD(Freeze)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) PURE;
  STDMETHOD(Unfreeze)(DWORD dwFreeze) PURE;
  STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) PURE;
  STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) PURE;
};

struct IOleControl : public IUnknown {
  STDMETHOD(GetControlInfo)(CONTROLINFO* pCI) PURE;
  STDMETHOD(OnMnemonic)(MSG* pMsg) PURE;
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispID) PURE;
  STDMETHOD(FreezeEvents)(BOOL bFreeze) PURE;
};

VYN_INTERFACE_IID(IOleWindow, IUnknown, IID_IOleWindow)
VYN_INTERFACE_IID(IOleInPlaceUIWindow, IOleWindow, IID_IOleInPlaceUIWindow)
VYN_INTERFACE_IID(IOleInPlaceFrame, IOleInPlaceUIWindow, IID_IOleInPlaceFrame)
VYN_INTERFACE_IID(IOleInPlaceActiveObject, IOleWindow, IID_IOleInPlaceActiveObject)
VYN_INTERFACE_IID(IOleClientSite, IUnknown, IID_IOleClientSite)
VYN_INTERFACE_IID(IOleInPlaceSite, IOleWindow, IID_IOleInPlaceSite)
VYN_INTERFACE_IID(IOleInPlaceSiteEx, IOleInPlaceSite, IID_IOleInPlaceSiteEx)
VYN_INTERFACE_IID(IOleInPlaceSiteWindowless, IOleInPlaceSiteEx, IID_IOleInPlaceSiteWindowless)
VYN_INTERFACE_IID(IOleControlSite, IUnknown, IID_IOleControlSite)
VYN_INTERFACE_IID(IOleObject, IUnknown, IID_IOleObject)
VYN_INTERFACE_IID(IOleInPlaceObject, IOleWindow, IID_IOleInPlaceObject)
VYN_INTERFACE_IID(IOleInPlaceObjectWindowless, IOleInPlaceObject, IID_IOleInPlaceObjectWindowless)
VYN_INTERFACE_IID(IViewObject, IUnknown, IID_IViewObject)
VYN_INTERFACE_IID(IOleControl, IUnknown, IID_IOleControl)
