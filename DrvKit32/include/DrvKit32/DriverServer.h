// The plug-in's one creatable COM object: the door between the runtime and the driver. The
// runtime calls Exchange with a command; the driver reads it, lets the request's bytes go, runs
// its handler and writes the answer into the caller's array (an empty array when none). The driver calls the sinks the runtime advised on the
// object's connection point (same interface) to deliver value lists and status messages.
#pragma once

#include <functional>

#include "platform/com_connection.h"
#include "platform/com_dispatch.h"
#include "qvtools/IDriverServer.h"

class CSrvObj;
class CCmdDrv;
class CFile;

// The message the module's main window gets when the runtime has gone away.
inline constexpr UINT WM_DRIVER_EXIT = 1084;
inline constexpr HRESULT DRV_RPC_S_SERVER_UNAVAILABLE = static_cast<HRESULT>(0x800706BA);

class CDriverServer : public vyn::ComObject<CDriverServer, vyn::DispatchImpl<CDriverServer, IDriverServer>,
                                            vyn::ConnectionPointContainerImpl<CDriverServer>> {
 public:
  CDriverServer();
  ~CDriverServer() override;

  static const vyn::DispInterface& DispatchTable();

  // The receive side: always S_OK; the outcome travels in the answer's result.
  STDMETHODIMP Exchange(LONG clientCookie, LONG code, VARIANT* data) override;

  // Calls the sinks: cookie 0 every advised sink in turn until one does not answer S_OK,
  // another cookie only the sink advised under it. The HRESULT of the last sink called,
  // S_OK when none was called.
  HRESULT Fire(DWORD dwCookie, LONG lCode, VARIANT* pData);
  // Fire with the bytes as a VT_UI1 array.
  HRESULT SendBytes(DWORD dwCookie, LONG lCode, const BYTE* pData, size_t nLength);
  // True only when the fire answered S_OK.
  BOOL SendeClientDaten(DWORD dwCookie, LONG lCode, VARIANT* pData);
  BOOL SendeClientDaten(DWORD dwCookie, LONG lCode, const BYTE* pData, DWORD dwLength);
  // The cookie of the first advised sink, 0 when none.
  DWORD FirstCookie();

 private:
  HRESULT DispExchange(vyn::DispCall& call);
  // Reads and runs the command of the code; the command to answer (a failed one for bytes
  // that do not hold a command of the code's class), never null. requestRead is called once
  // the request's bytes are read, before the command runs.
  CCmdDrv* Dispatch(CSrvObj& driver, LONG lCookie, LONG lCode, CFile& file, const std::function<void()>& requestRead);
  void ReportSinkFailure(HRESULT hr);
  void PostExit();

  vyn::ConnectionPoint& m_Point;
};
