// Active Scripting: the interfaces between a script engine and the program that hosts it.
//
// The host creates an engine (IActiveScript) by class id, gives it its site
// (IActiveScriptSite), names the objects the script sees (AddNamedItem, answered by the
// site's GetItemInfo), hands it text (IActiveScriptParse) and moves it through its states;
// the engine reports errors to the site (OnScriptError with an IActiveScriptError).
#pragma once

#include "platform/com_object.h"
#include "platform/oaidl.h"
#include "platform/types.h"
#include "platform/unknwn.h"
#include "platform/winerror.h"

// The engines of the platform, in-process servers found by these class ids.
extern const CLSID CLSID_JScript;   // {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
extern const CLSID CLSID_VBScript;  // {B54F3741-5B07-11CF-A4B0-00AA004A55E8}

extern const IID IID_IActiveScript;             // {BB1A2AE1-A4F9-11CF-8F20-00805F2CD064}
extern const IID IID_IActiveScriptParse32;      // {BB1A2AE2-A4F9-11CF-8F20-00805F2CD064}
extern const IID IID_IActiveScriptParse64;      // {C7EF7658-E1EE-480E-97EA-D52CB4D76D17}
extern const IID IID_IActiveScriptSite;         // {DB01A1E3-A42B-11CF-8F20-00805F2CD064}
extern const IID IID_IActiveScriptSiteWindow;   // {D10F6761-83E9-11CF-8F20-00805F2CD064}
extern const IID IID_IActiveScriptError;        // {EAE1BA61-A4ED-11CF-8F20-00805F2CD064}
// Pointers are 64 bits wide here, so the parse interface is the 64-bit one.
#define IID_IActiveScriptParse IID_IActiveScriptParse64

// AddNamedItem flags.
#define SCRIPTITEM_ISVISIBLE 0x00000002     // the script sees the item under its name
#define SCRIPTITEM_ISSOURCE 0x00000004      // the item raises events the script may handle
#define SCRIPTITEM_GLOBALMEMBERS 0x00000008 // the item's members are global names
#define SCRIPTITEM_ISPERSISTENT 0x00000040
#define SCRIPTITEM_CODEONLY 0x00000200
#define SCRIPTITEM_NOCODE 0x00000400
#define SCRIPTITEM_ALL_FLAGS                                                                            \
  (SCRIPTITEM_ISSOURCE | SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISPERSISTENT | SCRIPTITEM_GLOBALMEMBERS | \
   SCRIPTITEM_NOCODE | SCRIPTITEM_CODEONLY)

// AddTypeLib flags.
#define SCRIPTTYPELIB_ISCONTROL 0x00000010
#define SCRIPTTYPELIB_ISPERSISTENT 0x00000040
#define SCRIPTTYPELIB_ALL_FLAGS (SCRIPTTYPELIB_ISCONTROL | SCRIPTTYPELIB_ISPERSISTENT)

// ParseScriptText / AddScriptlet flags.
#define SCRIPTTEXT_DELAYEXECUTION 0x00000001
#define SCRIPTTEXT_ISVISIBLE 0x00000002
#define SCRIPTTEXT_ISEXPRESSION 0x00000020
#define SCRIPTTEXT_ISPERSISTENT 0x00000040
#define SCRIPTTEXT_HOSTMANAGESSOURCE 0x00000080
#define SCRIPTTEXT_ALL_FLAGS                                                                              \
  (SCRIPTTEXT_DELAYEXECUTION | SCRIPTTEXT_ISVISIBLE | SCRIPTTEXT_ISEXPRESSION | SCRIPTTEXT_ISPERSISTENT | \
   SCRIPTTEXT_HOSTMANAGESSOURCE)

// GetItemInfo's mask: which of the two out pointers the engine asks for.
#define SCRIPTINFO_IUNKNOWN 0x00000001
#define SCRIPTINFO_ITYPEINFO 0x00000002
#define SCRIPTINFO_ALL_FLAGS (SCRIPTINFO_IUNKNOWN | SCRIPTINFO_ITYPEINFO)

// InterruptScriptThread flags.
#define SCRIPTINTERRUPT_DEBUG 0x00000001
#define SCRIPTINTERRUPT_RAISEEXCEPTION 0x00000002
#define SCRIPTINTERRUPT_ALL_FLAGS (SCRIPTINTERRUPT_DEBUG | SCRIPTINTERRUPT_RAISEEXCEPTION)

// Engine states.
enum tagSCRIPTSTATE {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_INITIALIZED = 5,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
};
typedef tagSCRIPTSTATE SCRIPTSTATE;

enum tagSCRIPTTHREADSTATE {
  SCRIPTTHREADSTATE_NOTINSCRIPT = 0,
  SCRIPTTHREADSTATE_RUNNING = 1,
};
typedef tagSCRIPTTHREADSTATE SCRIPTTHREADSTATE;

typedef DWORD SCRIPTTHREADID;
#define SCRIPTTHREADID_CURRENT (static_cast<SCRIPTTHREADID>(-1))
#define SCRIPTTHREADID_BASE (static_cast<SCRIPTTHREADID>(-2))
#define SCRIPTTHREADID_ALL (static_cast<SCRIPTTHREADID>(-3))

// An error the engine has reported to its site already.
#ifndef SCRIPT_E_REPORTED
#define SCRIPT_E_REPORTED VYN_HR(0x80020101)
#endif
#ifndef OLESCRIPT_E_SYNTAX
#define OLESCRIPT_E_SYNTAX VYN_HR(0x80020101)
#endif

struct IActiveScriptSite;

// An error in a script: what happened and where (line numbers count from 0).
struct IActiveScriptError : public IUnknown {
  STDMETHOD(GetExceptionInfo)(EXCEPINFO* pexcepinfo) PURE;
  STDMETHOD(GetSourcePosition)(DWORD* pdwSourceContext, ULONG* pulLineNumber, LONG* plCharacterPosition) PURE;
  STDMETHOD(GetSourceLineText)(BSTR* pbstrSourceLine) PURE;
};

// The host's side, called by the engine.
struct IActiveScriptSite : public IUnknown {
  STDMETHOD(GetLCID)(LCID* plcid) PURE;
  STDMETHOD(GetItemInfo)
  (LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem, ITypeInfo** ppti) PURE;
  STDMETHOD(GetDocVersionString)(BSTR* pbstrVersion) PURE;
  STDMETHOD(OnScriptTerminate)(const VARIANT* pvarResult, const EXCEPINFO* pexcepinfo) PURE;
  STDMETHOD(OnStateChange)(SCRIPTSTATE ssScriptState) PURE;
  STDMETHOD(OnScriptError)(IActiveScriptError* pscripterror) PURE;
  STDMETHOD(OnEnterScript)() PURE;
  STDMETHOD(OnLeaveScript)() PURE;
};

// The window the engine may show user interface over.
struct IActiveScriptSiteWindow : public IUnknown {
  STDMETHOD(GetWindow)(HWND* phwnd) PURE;
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;
};

struct IActiveScript : public IUnknown {
  STDMETHOD(SetScriptSite)(IActiveScriptSite* pass) PURE;
  STDMETHOD(GetScriptSite)(REFIID riid, void** ppvObject) PURE;
  STDMETHOD(SetScriptState)(SCRIPTSTATE ss) PURE;
  STDMETHOD(GetScriptState)(SCRIPTSTATE* pssState) PURE;
  STDMETHOD(Close)() PURE;
  STDMETHOD(AddNamedItem)(LPCOLESTR pstrName, DWORD dwFlags) PURE;
  STDMETHOD(AddTypeLib)(REFGUID rguidTypeLib, DWORD dwMajor, DWORD dwMinor, DWORD dwFlags) PURE;
  STDMETHOD(GetScriptDispatch)(LPCOLESTR pstrItemName, IDispatch** ppdisp) PURE;
  STDMETHOD(GetCurrentScriptThreadID)(SCRIPTTHREADID* pstidThread) PURE;
  STDMETHOD(GetScriptThreadID)(DWORD dwWin32ThreadId, SCRIPTTHREADID* pstidThread) PURE;
  STDMETHOD(GetScriptThreadState)(SCRIPTTHREADID stidThread, SCRIPTTHREADSTATE* pstsState) PURE;
  STDMETHOD(InterruptScriptThread)(SCRIPTTHREADID stidThread, const EXCEPINFO* pexcepinfo, DWORD dwFlags) PURE;
  STDMETHOD(Clone)(IActiveScript** ppscript) PURE;
};

struct IActiveScriptParse : public IUnknown {
  STDMETHOD(InitNew)() PURE;
  STDMETHOD(AddScriptlet)
  (LPCOLESTR pstrDefaultName, LPCOLESTR pstrCode, LPCOLESTR pstrItemName, LPCOLESTR pstrSubItemName,
   LPCOLESTR pstrEventName, LPCOLESTR pstrDelimiter, DWORD_PTR dwSourceContextCookie, ULONG ulStartingLineNumber,
   DWORD dwFlags, BSTR* pbstrName, EXCEPINFO* pexcepinfo) PURE;
  STDMETHOD(ParseScriptText)
  (LPCOLESTR pstrCode, LPCOLESTR pstrItemName, IUnknown* punkContext, LPCOLESTR pstrDelimiter,
   DWORD_PTR dwSourceContextCookie, ULONG ulStartingLineNumber, DWORD dwFlags, VARIANT* pvarResult,
   EXCEPINFO* pexcepinfo) PURE;
};
typedef IActiveScriptParse IActiveScriptParse64;

VYN_INTERFACE_IID(IActiveScript, IUnknown, IID_IActiveScript)
VYN_INTERFACE_IID(IActiveScriptParse, IUnknown, IID_IActiveScriptParse)
VYN_INTERFACE_IID(IActiveScriptSite, IUnknown, IID_IActiveScriptSite)
VYN_INTERFACE_IID(IActiveScriptSiteWindow, IUnknown, IID_IActiveScriptSiteWindow)
VYN_INTERFACE_IID(IActiveScriptError, IUnknown, IID_IActiveScriptError)
