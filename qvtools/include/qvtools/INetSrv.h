// The interface of the network service object NetSrv: a runtime registers each project with
// AdviseProjekt, passing a sink with the same interface, hands every outgoing message to
// SendeDaten and receives every incoming one through SendeDaten of its sink.
#pragma once

#include "platform/com_object.h"
#include "platform/oaidl.h"

// {850D06A6-1553-11D2-97A8-080009ABB492}
constexpr CLSID CLSID_NetSrv = {0x850D06A6, 0x1553, 0x11D2, {0x97, 0xA8, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};
// {850D06A5-1553-11D2-97A8-080009ABB493}
constexpr IID IID_INetSrv = {0x850D06A5, 0x1553, 0x11D2, {0x97, 0xA8, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x93}};
// {850D0698-1553-11D2-97A8-080009ABB492}
constexpr GUID LIBID_VYNNETDLib = {0x850D0698, 0x1553, 0x11D2, {0x97, 0xA8, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};

// Dual: after the seven IDispatch slots, DISPIDs 1 to 5 in this order. Texts are string
// VARIANTs; a body is a VARIANT holding a one-dimensional VT_UI1 SAFEARRAY.
struct INetSrv : public IDispatch {
  STDMETHOD(SendeDaten)(VARIANT* pvQuellComputer, VARIANT* pvProjektname, VARIANT* pvComputername, ULONG dwType,
                        VARIANT* bvData, UCHAR cPrio) PURE;
  STDMETHOD(AdviseProjekt)(VARIANT* pvProjektname, VARIANT* pvComputername, VARIANT* pvServer1, VARIANT* pvServer2,
                           UCHAR bKnotenServer, IUnknown* pUnkSink, ULONG* pdwCookie, UCHAR cTyp) PURE;
  STDMETHOD(UnadviseProjekt)(ULONG dwCookie) PURE;
  STDMETHOD(ServerClose)() PURE;
  STDMETHOD(SwitchServer)(VARIANT* pvProjektname, VARIANT* pvServerAktiv) PURE;
};
VYN_INTERFACE_IID(INetSrv, IDispatch, IID_INetSrv)

// SendeDaten's answer for a value write whose way leads over a link to another computer that the
// service knows is down: the write is not taken.
constexpr HRESULT NETSRV_E_LINK_DOWN = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x201);
