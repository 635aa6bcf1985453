// CVynorControlDispatch: the runtime's late-bound calls of a control hosted on a screen. The
// control joins the running project when it answers "vynOrInit" with an automation object,
// and leaves it with "vynOrExit"; a control without these methods is simply not coupled.
#pragma once

#include "platform/afx_exception.h"
#include "platform/com.h"
#include "platform/com_cmdtarget.h"
#include "platform/com_dispdriver.h"

class CVynorControlDispatch {
 public:
  CVynorControlDispatch() = default;
  // Holds a reference of its own to the control's dispatch interface.
  explicit CVynorControlDispatch(IDispatch* pControl) { SetControl(pControl); }

  void SetControl(IDispatch* pControl);
  IDispatch* GetControl() const { return m_control.m_lpDispatch; }

  // FALSE without a control, when it lacks the method, or when the call fails.
  BOOL VynOrInit(IDispatch* pObject);
  BOOL VynOrExit();
  // "vynOrDrawFocus" (found with FindMethod) with the focus mark; FALSE when the call fails.
  BOOL VynOrDrawFocus(DISPID dispid, BOOL bFocus);

  // The dispatch id of the method, or DISPID_UNKNOWN.
  DISPID FindMethod(const char* pszName) const;

 private:
  // A method with a VT_BOOL result; FALSE when the call fails.
  template <class... Args>
  BOOL CallMethod(DISPID dispid, const char* pszParams, Args... args) {
    BOOL bResult = FALSE;
    try {
      m_control.InvokeHelper(dispid, DISPATCH_METHOD, VT_BOOL, &bResult, pszParams, args...);
    } catch (COleException* e) {
      e->Delete();
      return FALSE;
    }
    return bResult;
  }

  COleDispatchDriver m_control;
};
