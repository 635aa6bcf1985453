// The interface between the runtime and a driver plug-in: the runtime calls Exchange with a
// command code and a byte array holding a serialised driver command, and the driver answers
// in the same array; the driver calls Exchange on the sinks the runtime advised on its
// connection point (same interface) to deliver value lists and status messages.
#pragma once

#include "platform/com_object.h"
#include "platform/oaidl.h"

// {CFA2DA11-06B2-11D2-9795-080009ABB493}
constexpr IID IID_IDriverServer = {0xCFA2DA11, 0x06B2, 0x11D2, {0x97, 0x95, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x93}};

// Dual: after the seven IDispatch slots exactly one method. data is a VARIANT whose array is a
// one-dimensional VT_UI1 SAFEARRAY with lower bound 0.
struct IDriverServer : public IDispatch {
  STDMETHOD(Exchange)(LONG clientCookie, LONG code, VARIANT* data) PURE;
};
VYN_INTERFACE_IID(IDriverServer, IDispatch, IID_IDriverServer)

// Codes a driver sends to the runtime's sink.
enum DRIVER_ANSWER_CODEs : LONG {
  DRIVER_CODE_STATUS = 0x500C,      // 32-bit status word (DRIVER_STATUSes), for 3 followed by the driver id
  DRIVER_CODE_VALUE_LIST = 0x5010,  // one value list (SL of WS) with class record
};
enum DRIVER_STATUSes : DWORD {
  DRIVER_STATUS_ALIVE = 0,
  DRIVER_STATUS_QUEUE_FULL = 1,
  DRIVER_STATUS_QUEUE_ACCEPTS = 2,
  DRIVER_STATUS_STARTED = 3,
};
