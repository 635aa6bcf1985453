// CVB_CApplication: the root of the automation object model ("IApplication"), from which
// scripts, macros and automation clients reach the loaded projects. There is one per runtime:
// the application's scripting layer makes it at start-up and releases it at exit. It owns the
// projects collection and answers about the main window, the program and its folders. Its
// class factory stands for "vynOr.Application": it hands out this one object and writes the
// class's registry entries at every start; it is never registered as a running class object.
//
// Close from another thread than the main thread posts the main window's close instead of
// sending it: the close stops the script threads, one of which may be the caller.
#pragma once

#include "platform/com_objectfactory.h"
#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CVB_CProjects;

// The events of "DApplicationEvents".
enum : DISPID { DISPID_APPLICATIONEVENT_CLOSE = 1 };

// The members of "IApplication" by dispatch id.
enum : DISPID {
  DISPID_APPLICATION_HIDE = 1,
  DISPID_APPLICATION_PATH = 2,
  DISPID_APPLICATION_HWND = 3,
  DISPID_APPLICATION_ENABLED = 4,
  DISPID_APPLICATION_PROJECTS = 5,
  DISPID_APPLICATION_CLOSE = 6,
  DISPID_APPLICATION_ACTIVATE = 7,
  DISPID_APPLICATION_NAME = 8,
  DISPID_APPLICATION_PREPAREMODELESS = 9,
  DISPID_APPLICATION_MDICHILD = 10,
  DISPID_APPLICATION_MODELESS = 11,
  DISPID_APPLICATION_VERSION = 12,
  DISPID_APPLICATION_COMPUTER = 13,
  DISPID_APPLICATION_VYNPATHS = 16,
  DISPID_APPLICATION_MYWORKSPACE = 18,
  DISPID_APPLICATION_VERSIONNR = 19,
  DISPID_APPLICATION_RUNSTATE = 20,
};

// The folders that "VynPaths" answers by index.
enum : LONG { VYNPATH_INI = 0, VYNPATH_EXE = 1, VYNPATH_USER = 2, VYNPATH_APP = 3 };

class CVB_CApplication : public QV_VBABaseCmdTarget {
  DECLARE_DYNAMIC(CVB_CApplication)

 public:
  // Becomes the one application object; made with one reference.
  CVB_CApplication();
  ~CVB_CApplication() override;
  CVB_CApplication(const CVB_CApplication&) = delete;
  CVB_CApplication& operator=(const CVB_CApplication&) = delete;

  // The application object that exists; none before the first and after the last.
  static CVB_CApplication* Get();
  CVB_CProjects* GetProjects() const { return m_pProjects; }
  // The registration of the running object, which this runtime does not make: TRUE.
  BOOL RegisterActiveObject() { return TRUE; }
  // "Close" (OnClose of DApplicationEvents), which the runtime never fires.
  const QV_VBAEventMap* GetEventMap() const override;

 protected:
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

  // Close from another thread is posted here, before the hand-off to the main thread.
  HRESULT InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                         EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  BOOL GetHide();
  void SetHide(BOOL bHide);
  CString GetPath();
  LONG GetHWnd();
  BOOL GetEnabled();
  void SetEnabled(BOOL bEnabled);
  LPDISPATCH Projects();
  void Close();
  void Activate();
  CString GetName();
  void PrepareModeless(LPCTSTR, LPCTSTR) {}
  void MDIChild(LPDISPATCH) {}
  void Modeless(LPDISPATCH) {}
  CString GetVersion();
  CString GetComputer();
  CString GetVynPaths(LONG nIndex);
  LPDISPATCH GetMyWorkspace() { return nullptr; }
  LONG GetVersionNr() { return kVersionNumber; }
  LONG GetRunState() { return 0; }

 private:
  static constexpr LONG kVersionMajor = 6;
  static constexpr LONG kVersionMinor = 50;
  static constexpr LONG kVersionNumber = 6500;

  CVB_CProjects* m_pProjects;
  QV_VBAConnectionPoints m_xEreignisse{this, DIID_DApplicationEvents};
};

// The class factory of "vynOr.Application": creating gives the one application object with a
// reference added (none while it does not exist); registering writes the local-server entries.
class CVB_CApplicationFactory : public COleObjectFactory {
 public:
  CVB_CApplicationFactory();

  // Registering: the entries of the class identifier and ProgID with the program file as local
  // server; the outcome is not checked. Unregistering does nothing.
  BOOL UpdateRegistry(BOOL bRegister) override;
  CCmdTarget* OnCreateObject() override;

  // The one factory; it stands for "vynOr.Application" unless switched to "vynOr.ApplicationED".
  static CVB_CApplicationFactory& Get();
  void UseApplicationED(BOOL bApplicationED);
};
