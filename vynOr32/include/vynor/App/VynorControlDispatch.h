// CVynorControlDispatch: the runtime's late-bound calls of a control hosted on a screen. The
// control joins the running project when it answers "vynOrInit" with an automation object,
// and leaves it with "vynOrExit"; a control without these methods is simply not coupled.
#pragma once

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

 private:
  // The dispatch id of the method, or DISPID_UNKNOWN.
  DISPID FindMethod(const char* pszName) const;

  COleDispatchDriver m_control;
};
