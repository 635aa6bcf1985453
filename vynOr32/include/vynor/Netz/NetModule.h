// What the network connection knows of a network module: its descriptor with the handlers per
// role, the statuses with which the network tells modules about role changes, and the header
// that travels with a received message to its handler.
#pragma once

#include "platform/framework.h"

class CProjektRT;

// The runtime's network module numbers.
enum NETMODULE : DWORD {
  NETMODULE_SYSTEM = 0,
  NETMODULE_CONNECTIONS = 1,
  NETMODULE_ALARMS = 2,
  NETMODULE_EVENTS = 3,
  NETMODULE_DRIVER = 4,
  NETMODULE_HISTORIAN = 5,
  NETMODULE_NETVARIABLES = 6,
  NETMODULE_DRIVERREQUESTS = 7,
  NETMODULE_PROJEKT = 8,
  NETMODULE_SYSMATH = 9,
  NETMODULE_SYSTEM_QUEUE = 10,
  NETMODULE_SCHEDULER = 11,
  NETMODULE_SCRIPTS = 12,
  NETMODULE_PROJEKT_QUEUE = 20,
};

// The status codes; GetNetStatusName gives their names.
enum NETSTATUS : DWORD {
  Status_OK = 0,
  Status_Invalid = 1,
  Status_Valid = 2,
  Status_Srv_NachladenAlles = 3,
  Status_Srv_NachladenMody = 4,
  Status_SbToServer_Beginn = 5,
  Status_SbToServer_End = 6,
  Status_ServerToSb_Beginn = 7,
  Status_ServerToSb_End = 8,
  Status_SBDateiAbgleich = 9,
  Status_Close = 10,
  Status_SBDateiAbgleichStart = 11,
  Status_SBDateiAbgleichEnde = 12,
  Status_SBAusgefallen = 13,
  Status_SBDateiVergleichEnde = 14,
  Status_ClToSim_Beginn = 15,
  Status_ClToSim_End = 16,
  Status_SimToCl_Beginn = 17,
  Status_SimToCl_End = 18,
  Status_SBBeendet = 19,
  Status_SrvBeendet = 20,
};

class QV_CNetStatus {
 public:
  explicit QV_CNetStatus(DWORD dwStatus = Status_OK, LPCWSTR pszText = nullptr) { SetStatus(dwStatus, pszText); }

  void SetStatus(DWORD dwStatus, LPCWSTR pszText) {
    m_dwStatus = dwStatus;
    m_strText = pszText ? pszText : u"";
  }
  DWORD GetStatus() const { return m_dwStatus; }
  const CString& GetText() const { return m_strText; }

  // The code's name for the log; "Status ???" above 20.
  static LPCWSTR GetNetStatusName(DWORD dwStatus);

 private:
  DWORD m_dwStatus = Status_OK;
  CString m_strText;
};

// The roles a status is delivered to.
enum NETROLE : WORD { NETROLE_SERVER = 0, NETROLE_CLIENT = 1, NETROLE_STANDBY = 2 };

class CNetModuleInfo {
 public:
  // A handler: owner, message, the delete flag (cleared when the handler keeps the message).
  using Handler = int (*)(void* pOwner, CObject* pMessage, int& bDelete);
  using StatusCallback = int (*)(void* pOwner, QV_CNetStatus& status);

  CNetModuleInfo(DWORD dwModule, LPCWSTR pszName, BOOL bMainThread, void* pOwner,
                 const CRuntimeClass* pMessageClass = nullptr)
      : m_dwModule(dwModule), m_strName(pszName ? pszName : u""), m_bMainThread(bMainThread), m_pOwner(pOwner),
        m_pMessageClass(pMessageClass) {}

  // An absent callback does nothing and yields 0.
  int CallServer(CObject* pMessage, int& bDelete) const { return Call(m_pfnServer, pMessage, bDelete); }
  int CallClient(CObject* pMessage, int& bDelete) const { return Call(m_pfnClient, pMessage, bDelete); }
  int CallStandby(CObject* pMessage, int& bDelete) const { return Call(m_pfnStandby, pMessage, bDelete); }
  int CallStatus(WORD wRole, QV_CNetStatus& status) const;

  DWORD m_dwModule;
  CString m_strName;
  BOOL m_bMainThread;
  void* m_pOwner;
  // The class a received message must have (or derive from); null for any.
  const CRuntimeClass* m_pMessageClass;
  Handler m_pfnServer = nullptr;
  Handler m_pfnClient = nullptr;
  Handler m_pfnStandby = nullptr;
  StatusCallback m_pfnStatusServer = nullptr;
  StatusCallback m_pfnStatusClient = nullptr;
  StatusCallback m_pfnStatusStandby = nullptr;
  // 0 idle; 1 or 2 while the module's online-data request of that kind is pending.
  DWORD m_dwCompareState = 0;

 private:
  int Call(Handler pfn, CObject* pMessage, int& bDelete) const {
    return pfn ? pfn(m_pOwner, pMessage, bDelete) : 0;
  }
};

// Made for each received message; deleted with it.
struct CNetMsgHeader {
  CString m_strZiel;
  CString m_strQuelle;
  DWORD m_dwModule = 0;
  CProjektRT* m_pProjekt = nullptr;
};
