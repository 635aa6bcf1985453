// The in-process server of the ActiveX element tests: a windowed control (its own child window,
// painted red) and a windowless one (drawn blue into the container's device context). Both keep
// a 32-bit value as their persisted state (the stream "Contents", little-endian) and offer it
// as the property "Value", count the left clicks they get ("Clicks", the last one's packed point
// in "LastClick"), the key presses ("Keys") and the focus-mark calls ("FocusCalls"), and answer
// "vynOrDrawFocus" and "vynOrExit". A click on the windowless one takes the focus through its
// site ("HasFocus"). The object that "vynOrInit" hands them is kept until "vynOrExit" and
// answered as "Element".
#include <atomic>
#include <string>

#include "aktivx_testctl.h"
#include "platform/com_module.h"
#include "platform/oleidl.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_window.h"
#include "platform/variant.h"

namespace {

enum : DISPID { kValue = 1, kClicks, kLastClick, kKeys, kHasFocus, kFocusCalls, kDrawFocus, kExit, kInit, kElement };

struct Member {
  const char16_t* name;
  DISPID dispid;
};
constexpr Member kMembers[] = {{u"Value", kValue},
                               {u"Clicks", kClicks},
                               {u"LastClick", kLastClick},
                               {u"Keys", kKeys},
                               {u"HasFocus", kHasFocus},
                               {u"FocusCalls", kFocusCalls},
                               {u"vynOrDrawFocus", kDrawFocus},
                               {u"vynOrExit", kExit},
                               {u"vynOrInit", kInit},
                               {u"Element", kElement}};

constexpr char16_t kWindowClass[] = u"VynTestControl";

bool SameName(const char16_t* a, const char16_t* b) { return std::u16string(a) == std::u16string(b); }

template <bool kWindowless>
class CTestControl : public vyn::ComObject<CTestControl<kWindowless>, IOleObject, IOleInPlaceObjectWindowless,
                                           IViewObject, IPersistStreamInit, IDispatch> {
 public:
  CTestControl() = default;
  ~CTestControl() {
    SetClientSite(nullptr);
    KeepElement(nullptr);
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override {
    if (pClientSite != nullptr) pClientSite->AddRef();
    if (m_pClientSite != nullptr) m_pClientSite->Release();
    m_pClientSite = pClientSite;
    return S_OK;
  }
  STDMETHODIMP GetClientSite(IOleClientSite** ppClientSite) override {
    *ppClientSite = m_pClientSite;
    if (m_pClientSite != nullptr) m_pClientSite->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override {
    Deactivate();
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override {
    switch (iVerb) {
      case OLEIVERB_INPLACEACTIVATE:
      case OLEIVERB_UIACTIVATE:
        return Activate();
      case OLEIVERB_SHOW:
        if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_SHOW);
        return S_OK;
      case OLEIVERB_HIDE:
        if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_HIDE);
        return S_OK;
      default:
        return E_NOTIMPL;
    }
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* pClsid) override { return GetClassID(pClsid); }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZEL* psizel) override {
    m_extent = *psizel;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, SIZEL* psizel) override {
    *psizel = m_extent;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* pdwStatus) override {
    *pdwStatus = 0;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleInPlaceObjectWindowless
  STDMETHODIMP GetWindow(HWND* phwnd) override {
    *phwnd = m_hWnd;
    return m_hWnd != nullptr ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override {
    Deactivate();
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT) override {
    m_rect = *lprcPosRect;
    if (m_hWnd != nullptr)
      MoveWindow(m_hWnd, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, TRUE);
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnWindowMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT* plResult) override {
    *plResult = 0;
    switch (msg) {
      case WM_LBUTTONDOWN:
        Clicked(lParam);
        TakeFocus();
        return S_OK;
      case WM_KEYDOWN:
        ++m_nKeys;
        return S_OK;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        m_nHasFocus = msg == WM_SETFOCUS;
        return S_OK;
      default:
        return S_FALSE;
    }
  }
  STDMETHODIMP GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

  // IViewObject
  STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL,
                    BOOL (*)(ULONG_PTR), ULONG_PTR) override {
    HBRUSH hBrush = CreateSolidBrush(TESTCTL_WINDOWLESS_COLOR);
    FillRect(hdcDraw, lprcBounds, hBrush);
    DeleteObject(hBrush);
    return S_OK;
  }
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
  STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

  // IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* pClassID) override {
    *pClassID = kWindowless ? CLSID_TestWindowlessControl : CLSID_TestWindowedControl;
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(IStream* pStm) override {
    BYTE bytes[4] = {};
    ULONG nRead = 0;
    if (FAILED(pStm->Read(bytes, sizeof bytes, &nRead)) || nRead != sizeof bytes) return STG_E_READFAULT;
    m_nValue = static_cast<LONG>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<DWORD>(bytes[3]) << 24);
    return S_OK;
  }
  STDMETHODIMP Save(IStream* pStm, BOOL) override {
    const DWORD dwValue = static_cast<DWORD>(m_nValue);
    const BYTE bytes[4] = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
                           static_cast<BYTE>(dwValue >> 24)};
    return pStm->Write(bytes, sizeof bytes, nullptr);
  }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* pcbSize) override {
    pcbSize->QuadPart = 4;
    return S_OK;
  }
  STDMETHODIMP InitNew() override {
    m_nValue = 0;
    return S_OK;
  }

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    *pctinfo = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    for (UINT i = 0; i < cNames; ++i) {
      rgDispId[i] = DISPID_UNKNOWN;
      for (const Member& member : kMembers)
        if (SameName(rgszNames[i], member.name)) rgDispId[i] = member.dispid;
      if (rgDispId[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO*, UINT*) override {
    switch (dispIdMember) {
      case kValue:
        if (wFlags & DISPATCH_PROPERTYPUT) return PutValue(pDispParams);
        return Answer(pVarResult, m_nValue);
      case kClicks:
        return Answer(pVarResult, m_nClicks.load());
      case kLastClick:
        return Answer(pVarResult, m_nLastClick.load());
      case kKeys:
        return Answer(pVarResult, m_nKeys.load());
      case kHasFocus:
        return Answer(pVarResult, m_nHasFocus.load());
      case kFocusCalls:
        return Answer(pVarResult, m_nFocusCalls.load());
      case kDrawFocus:
        ++m_nFocusCalls;
        return AnswerTrue(pVarResult);
      case kExit:
        KeepElement(nullptr);
        return AnswerTrue(pVarResult);
      case kInit:
        if (pDispParams == nullptr || pDispParams->cArgs != 1 || pDispParams->rgvarg[0].vt != VT_DISPATCH)
          return DISP_E_TYPEMISMATCH;
        KeepElement(pDispParams->rgvarg[0].pdispVal);
        return AnswerTrue(pVarResult);
      case kElement:
        if (pVarResult != nullptr) {
          pVarResult->vt = VT_DISPATCH;
          pVarResult->pdispVal = m_pElement;
          if (m_pElement != nullptr) m_pElement->AddRef();
        }
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  // The windowed control's window procedure: red, counting its left clicks.
  static LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* pThis = reinterpret_cast<CTestControl*>(GetWindowLongPtr(hWnd, GWL_USERDATA));
    if (message == WM_LBUTTONDOWN && pThis != nullptr) {
      pThis->Clicked(lParam);
      return 0;
    }
    if (message == WM_PAINT) {
      PAINTSTRUCT ps{};
      HDC hDC = BeginPaint(hWnd, &ps);
      RECT client{};
      GetClientRect(hWnd, &client);
      HBRUSH hBrush = CreateSolidBrush(TESTCTL_WINDOWED_COLOR);
      FillRect(hDC, &client, hBrush);
      DeleteObject(hBrush);
      EndPaint(hWnd, &ps);
      return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
  }

 private:
  void Clicked(LPARAM lParam) {
    ++m_nClicks;
    m_nLastClick = static_cast<LONG>(lParam);
  }
  void TakeFocus() {
    IOleInPlaceSiteWindowless* pSite = nullptr;
    if (m_pSite == nullptr ||
        FAILED(m_pSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&pSite))))
      return;
    pSite->SetFocus(TRUE);
    pSite->Release();
  }

  HRESULT Activate() {
    if (m_pSite != nullptr || m_pClientSite == nullptr) return m_pSite != nullptr ? S_OK : E_UNEXPECTED;
    if (kWindowless) {
      IOleInPlaceSiteWindowless* pSite = nullptr;
      if (FAILED(m_pClientSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&pSite))))
        return E_NOINTERFACE;
      if (pSite->CanWindowlessActivate() != S_OK || FAILED(pSite->OnInPlaceActivateEx(nullptr, ACTIVATE_WINDOWLESS))) {
        pSite->Release();
        return E_FAIL;
      }
      m_pSite = pSite;
      return S_OK;
    }
    IOleInPlaceSite* pSite = nullptr;
    if (FAILED(m_pClientSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pSite)))) return E_NOINTERFACE;
    HWND hParent = nullptr;
    IOleInPlaceFrame* pFrame = nullptr;
    IOleInPlaceUIWindow* pDoc = nullptr;
    RECT clip{};
    OLEINPLACEFRAMEINFO info{};
    if (pSite->CanInPlaceActivate() != S_OK || FAILED(pSite->OnInPlaceActivate()) || FAILED(pSite->GetWindow(&hParent)) ||
        FAILED(pSite->GetWindowContext(&pFrame, &pDoc, &m_rect, &clip, &info))) {
      pSite->Release();
      return E_FAIL;
    }
    if (pFrame != nullptr) pFrame->Release();
    if (pDoc != nullptr) pDoc->Release();
    m_pSite = pSite;
    RegisterWindowClass();
    m_hWnd = CreateWindowExW(0, kWindowClass, u"", WS_CHILD | WS_VISIBLE, m_rect.left, m_rect.top,
                             m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, hParent, nullptr, nullptr, nullptr);
    SetWindowLongPtr(m_hWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return m_hWnd != nullptr ? S_OK : E_FAIL;
  }

  void Deactivate() {
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    if (m_pSite == nullptr) return;
    IOleInPlaceSite* pSite = m_pSite;
    m_pSite = nullptr;
    IOleInPlaceSiteEx* pSiteEx = nullptr;
    if (kWindowless && SUCCEEDED(pSite->QueryInterface(IID_IOleInPlaceSiteEx, reinterpret_cast<void**>(&pSiteEx)))) {
      pSiteEx->OnInPlaceDeactivateEx(TRUE);
      pSiteEx->Release();
    } else {
      pSite->OnInPlaceDeactivate();
    }
    pSite->Release();
  }

  static void RegisterWindowClass() {
    static std::atomic<bool> bRegistered{false};
    if (bRegistered.exchange(true)) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CTestControl::WindowProc;
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
  }

  HRESULT PutValue(DISPPARAMS* pDispParams) {
    if (pDispParams == nullptr || pDispParams->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    VARIANT value{};
    if (FAILED(VariantChangeType(&value, &pDispParams->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    m_nValue = value.lVal;
    return S_OK;
  }
  void KeepElement(IDispatch* pElement) {
    if (pElement != nullptr) pElement->AddRef();
    if (m_pElement != nullptr) m_pElement->Release();
    m_pElement = pElement;
  }
  static HRESULT Answer(VARIANT* pVarResult, LONG nValue) {
    if (pVarResult != nullptr) {
      pVarResult->vt = VT_I4;
      pVarResult->lVal = nValue;
    }
    return S_OK;
  }
  static HRESULT AnswerTrue(VARIANT* pVarResult) {
    if (pVarResult != nullptr) {
      pVarResult->vt = VT_BOOL;
      pVarResult->boolVal = VARIANT_TRUE;
    }
    return S_OK;
  }

  IOleClientSite* m_pClientSite = nullptr;
  IOleInPlaceSite* m_pSite = nullptr;
  IDispatch* m_pElement = nullptr;
  HWND m_hWnd = nullptr;
  RECT m_rect{};
  SIZEL m_extent{};
  LONG m_nValue = 0;
  // Read by the drawing thread's focus calls and the tests.
  std::atomic<LONG> m_nClicks{0};
  std::atomic<LONG> m_nLastClick{0};
  std::atomic<LONG> m_nKeys{0};
  std::atomic<LONG> m_nHasFocus{0};
  std::atomic<LONG> m_nFocusCalls{0};
};

vyn::ComModule g_module({
    {&CLSID_TestWindowedControl, &vyn::CreateComObject<CTestControl<false>>, u"Windowed test control", nullptr,
     nullptr, u"Both"},
    {&CLSID_TestWindowlessControl, &vyn::CreateComObject<CTestControl<true>>, u"Windowless test control", nullptr,
     nullptr, u"Both"},
});

}  // namespace

VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, void** p) { return g_module.GetClassObject(c, i, p); }
VYN_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
VYN_COM_EXPORT HRESULT DllRegisterServer() { return g_module.RegisterServer(); }
VYN_COM_EXPORT HRESULT DllUnregisterServer() { return g_module.UnregisterServer(); }
