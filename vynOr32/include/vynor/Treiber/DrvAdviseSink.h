// CDrvAdviseSink: a driver's link to its plug-in. It creates the plug-in's object, advises
// itself on the plug-in's connection point and sends commands through the plug-in's one
// method; as the sink it receives the plug-in's status codes, value lists and event blocks and
// works them off in the main thread (a worker hands them over with a synchronous message to
// the main window, which it knows by its handle only).
#pragma once

#include <atomic>
#include <vector>

#include "platform/framework.h"
#include "platform/com_cmdtarget.h"
#include "qvtools/IDriverServer.h"
#include "qvtools/SL.h"
#include "vynor/Projekt/ProjektBase.h"

class CProjektRT;
class CTrb;

// The main window's message that carries a driver record (lParam) into the main thread; its
// result is the sink's answer.
inline constexpr UINT WM_DRIVER_DATA = 0x4FD;

// Code of an event block: a 32-bit count, then that many 40-byte event records.
inline constexpr LONG DRIVER_CODE_EVENTS = 0x5014;
inline constexpr DWORD DRIVER_EVENT_RECORD_SIZE = 40;

// One call of the plug-in, as it is handed to the main thread. The data stay locked in the
// caller's array while the record is worked off.
struct CDrvRecord {
  LONG lClientCookie = 0;
  LONG lCode = 0;
  const BYTE* pData = nullptr;
  DWORD dwLength = 0;
  class CDrvAdviseSink* pSink = nullptr;
};

class CDrvAdviseSink : public CCmdTarget {
 public:
  explicit CDrvAdviseSink(CTrb* pDriver);
  CDrvAdviseSink(const CDrvAdviseSink&) = delete;
  CDrvAdviseSink& operator=(const CDrvAdviseSink&) = delete;
  ~CDrvAdviseSink() override = default;

  // Creates the plug-in's object and advises this sink on it; FALSE (logged) on a failure,
  // and then nothing is held.
  BOOL Connect(REFCLSID clsid, LPCWSTR pszName);
  BOOL Advise(REFIID iid, IUnknown* pSink);
  void Unadvise(REFIID iid, DWORD dwCookie);
  // Unadvises and releases the plug-in's object; the cookie keeps its value.
  void Disconnect();
  // Set while the driver stops, before the plug-in is told to end and released: a call of
  // one of its threads is then answered at once instead of through the main thread, which may
  // be the one waiting for those threads to end. Connect clears it.
  void SetStopping() { m_bStopping = true; }
  BOOL IsConnected() const { return m_pDriverServer != nullptr; }
  // The plug-in's interface with a reference for the caller, or null.
  IDriverServer* GetDriverInterface() const;
  DWORD GetCookie() const { return m_dwCookie; }
  CTrb* GetDriver() const { return m_pDriver; }
  // The driver goes before the sink when the plug-in still holds it.
  void ForgetDriver() { m_pDriver = nullptr; }

  // Calls the plug-in's method with the command's code and byte array; TRUE when the call
  // reported success.
  BOOL SendToDriver(LONG lCode, VARIANT* pData);

  // The main window that a worker hands its calls to. Owner: the main thread, on which the
  // runtime's main frame sets its window once the window exists and forgets it before the window
  // is destroyed (a window that is no longer the one set leaves it alone). Workers read the
  // handle only, never the window object.
  static void SetMainWindow(HWND hWnd);
  static void ForgetMainWindow(HWND hWnd);

  // The plug-in's call, on whatever thread it comes; a worker's call without main window, or
  // whose main window has gone by the send, is refused.
  HRESULT Exchange(LONG lClientCookie, LONG lCode, VARIANT* pData);
  // Works a record off in the main thread: S_OK, or S_FALSE when the record was empty, could
  // not be read or not be delivered.
  HRESULT OnDriverData(const CDrvRecord& record);

 protected:
  DECLARE_INTERFACE_MAP()
  BEGIN_INTERFACE_PART(Sink, IDriverServer)
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  STDMETHOD(Exchange)(LONG clientCookie, LONG code, VARIANT* data) override;
  END_INTERFACE_PART(Sink)

 private:
  CProjektRT* GetProjektRT() const;
  const CString& DriverFileName() const;
  HRESULT OnStatus(const CDrvRecord& record);
  HRESULT OnValueList(const CDrvRecord& record);
  // Delivers a list whose records all have the plain form while reading it, without making an
  // object of each; false, nothing read or delivered, for any other list or while a delivery runs.
  bool DeliverPlainList(const CDrvRecord& record, CProjektRT& projekt);
  HRESULT OnEvents(const CDrvRecord& record);

  CProjektPtr m_projekt;
  IDriverServer* m_pDriverServer = nullptr;
  DWORD m_dwCookie = 0;
  CTrb* m_pDriver;
  std::atomic<bool> m_bStopping{false};
  // The records of the delivered lists, read again for the next list (main thread).
  SL::CRecordStock m_records;
  // How the project's version stores a value list's head and an address description's tag:
  // its first word and its size (main thread).
  WORD m_wListVersion = 0;
  std::vector<BYTE> m_listHead;
  WORD m_wAddressTag = 0;
  std::size_t m_nAddressTag = 0;
};
