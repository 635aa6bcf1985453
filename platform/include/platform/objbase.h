// COM's in-process runtime: apartments, class factories, creation from the registry, task
// memory and the text forms of class identifiers.
//
// There is one multithreaded apartment per process and only in-process servers. A thread
// enters the apartment with CoInitialize(Ex)/OleInitialize and leaves it with as many
// CoUninitialize/OleUninitialize calls. Every interface may be called from any thread: where
// the device would have marshalled a call into another apartment, the call runs on the
// caller's thread.
#pragma once

#include "platform/types.h"
#include "platform/unknwn.h"
#include "platform/winerror.h"

#ifndef RPC_E_CHANGED_MODE
#define RPC_E_CHANGED_MODE VYN_HR(0x80010106)
#endif

// Class contexts. Only CLSCTX_INPROC_SERVER servers exist here; a request that does not
// include it finds no class.
enum tagCLSCTX {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_INPROC_SERVER16 = 0x8,
  CLSCTX_REMOTE_SERVER = 0x10,
};
typedef DWORD CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// Apartment kinds; every thread shares the process's one multithreaded apartment whichever
// kind it asks for.
enum tagCOINIT {
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_MULTITHREADED = 0x0,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8,
};

extern const IID IID_IClassFactory;  // {00000001-0000-0000-C000-000000000046}

struct IClassFactory : public IUnknown {
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) PURE;
  STDMETHOD(LockServer)(BOOL fLock) PURE;
};
typedef IClassFactory* LPCLASSFACTORY;

// The exports of an in-process server, as the runtime looks them up.
typedef HRESULT(STDAPICALLTYPE* LPFNGETCLASSOBJECT)(REFCLSID, REFIID, void**);
typedef HRESULT(STDAPICALLTYPE* LPFNCANUNLOADNOW)();

// S_OK for a thread's first entry, S_FALSE for every further one (each needs its
// CoUninitialize).
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();

// Creation through HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32: its default value names the
// library, which is loaded once per process and asked for the class object through its
// DllGetClassObject. The platform's script engines (CLSID_JScript, CLSID_VBScript) without
// such an entry are jscript.so and vbscript.so beside the platform library. The calling thread
// must be in the apartment (CO_E_NOTINITIALIZED).
// REGDB_E_CLASSNOTREG: no registration (or no in-process context asked for);
// CO_E_DLLNOTFOUND: the library does not load; CO_E_ERRORINDLL: it has no DllGetClassObject;
// otherwise the server's own answer (CLASS_E_CLASSNOTAVAILABLE for a class it does not serve).
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
// Asks every server library loaded by CoGetClassObject whether it can be unloaded
// (DllCanUnloadNow) and unloads those that answer S_OK.
void CoFreeUnusedLibraries();

// HKEY_CLASSES_ROOT\<ProgID>\CLSID; CO_E_CLASSSTRING when there is none.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID in task memory; REGDB_E_CLASSNOTREG when there is none.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

// Task memory: blocks that one module allocates and another frees.
LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in task memory, which the caller frees.
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
