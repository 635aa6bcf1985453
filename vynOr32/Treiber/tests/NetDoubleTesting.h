// A network double for running projects in one process: each project's role and registered
// network modules, what was sent, and the project that receives what goes to a target ("S",
// "C", the partner "SB" or a computer name). A sent message is rebuilt from its bytes with the
// receiver's context, as the receiving runtime rebuilds it, and handed to the receiver's module
// (the server's handler for "S", else the client's); a message of a module nobody registered
// that knows its action (QV_CNetSys) is executed with the receiving project.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace treiber_test {

struct Sent {
  std::u16string target;
  WORD wModule;
  std::string className;
};

// It puts the real network entry back when it goes.
class NetDouble {
 public:
  NetDouble() : m_saved(GetProjektModules().network) {
    s_pThis = this;
    CNetworkEntry& net = GetProjektModules().network;
    net = {};
    net.pfnCreateConnection = [](CProjektRT& projekt, LPCWSTR, LPCWSTR, BOOL) {
      return reinterpret_cast<QV_CNetProjectAdviseSink*>(&projekt);
    };
    net.pfnDeleteConnection = [](QV_CNetProjectAdviseSink*) {};
    net.pfnCreateNetSystem = [](CProjektRT& projekt) { return reinterpret_cast<QV_CNetSystem*>(&projekt); };
    net.pfnDeleteNetSystem = [](QV_CNetSystem*) {};
    net.pfnRole = [](QV_CNetProjectAdviseSink& c) { return s_pThis->roles[Of(c)]; };
    net.pfnState = [](QV_CNetSystem&) { return s_pThis->nState; };
    net.pfnIsComputerKnown = [](QV_CNetSystem&, LPCWSTR) -> BOOL { return TRUE; };
    net.pfnPartnerName = [](QV_CNetSystem&) { return CString(u"SB"); };
    net.pfnRegisterModule = [](QV_CNetProjectAdviseSink& c, CNetModuleInfo* pInfo) -> BOOL {
      auto& modules = s_pThis->modules[Of(c)];
      if (modules.count(pInfo->m_dwModule) != 0) return FALSE;
      modules[pInfo->m_dwModule].reset(pInfo);
      return TRUE;
    };
    net.pfnUnregisterModule = [](QV_CNetProjectAdviseSink& c, DWORD dwModule) -> BOOL {
      return s_pThis->modules[Of(c)].erase(dwModule) != 0;
    };
    net.pfnAddLoadFile = [](QV_CNetSystem&, LPCWSTR pszPattern, LPCWSTR pszFolder) {
      s_pThis->fetches.push_back(vyn::Utf16ToUtf8(pszPattern) + " in " + vyn::Utf16ToUtf8(pszFolder));
    };
    net.pfnLoadFilesFromServer = [](QV_CNetSystem&, WORD wModule, BOOL, BOOL) {
      s_pThis->fetches.push_back("load " + std::to_string(wModule));
      return s_pThis->bFetches;
    };
    net.pfnSend = [](QV_CNetProjectAdviseSink& c, LPCWSTR pszTarget, WORD wModule, CObject* pMessage, int, DWORD) {
      return s_pThis->Send(*Of(c), pszTarget, wModule, *pMessage);
    };
  }
  ~NetDouble() { GetProjektModules().network = m_saved; }
  NetDouble(const NetDouble&) = delete;
  NetDouble& operator=(const NetDouble&) = delete;

  const CNetModuleInfo* Module(CProjektRT& projekt, DWORD dwModule) {
    auto& registered = modules[&projekt];
    const auto found = registered.find(dwModule);
    return found != registered.end() ? found->second.get() : nullptr;
  }
  // The status as the network tells the project's module in the role.
  int Status(CProjektRT& projekt, DWORD dwModule, DWORD dwStatus, WORD wRole = NETROLE_STANDBY) {
    QV_CNetStatus status(dwStatus);
    const CNetModuleInfo* pInfo = Module(projekt, dwModule);
    return pInfo != nullptr ? pInfo->CallStatus(wRole, status) : -1;
  }
  std::vector<std::string> SentClasses() const {
    std::vector<std::string> classes;
    for (const Sent& s : sent) classes.push_back(s.className);
    return classes;
  }

  std::map<CProjektRT*, WORD> roles;
  std::map<CProjektRT*, std::map<DWORD, std::unique_ptr<CNetModuleInfo>>> modules;
  std::map<std::u16string, CProjektRT*> receivers;
  std::vector<Sent> sent;
  std::vector<std::string> fetches;
  int nState = 1;
  BOOL bDelivers = TRUE;
  BOOL bFetches = TRUE;

 private:
  static CProjektRT* Of(QV_CNetProjectAdviseSink& c) { return reinterpret_cast<CProjektRT*>(&c); }

  BOOL Send(CProjektRT& from, LPCWSTR pszTarget, WORD wModule, CObject& message) {
    sent.push_back({pszTarget, wModule, message.GetRuntimeClass()->m_lpszClassName});
    const auto found = receivers.find(pszTarget);
    if (!bDelivers || found == receivers.end()) return bDelivers;
    CProjektRT& to = *found->second;
    Bytes bytes;
    {
      CMemFile file;
      CArchive ar(&file, CArchive::store);
      QV_CSerialize context(&ar, &from, from.GetGuid(), from.GetVersion());
      ar.WriteObject(&message);
      ar.Close();
      bytes = FileBytes(file);
    }
    std::unique_ptr<CObject> pReceived;
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, &to, to.GetGuid(), to.GetVersion());
      pReceived.reset(ar.ReadObject(nullptr));
    });
    const CNetModuleInfo* pInfo = Module(to, wModule);
    if (pInfo == nullptr) {
      auto* pNetSys = dynamic_cast<QV_CNetSys*>(pReceived.get());
      EXPECT_NE(pNetSys, nullptr) << "nobody takes module " << wModule;
      if (pNetSys == nullptr) return TRUE;
      pNetSys->SetProjekt(&to);
      pNetSys->Execute(&to);
      return TRUE;
    }
    EXPECT_TRUE(pInfo->m_pMessageClass == nullptr || pReceived->IsKindOf(pInfo->m_pMessageClass));
    int bDelete = TRUE;
    if (std::u16string(pszTarget) == u"S")
      pInfo->CallServer(pReceived.get(), bDelete);
    else
      pInfo->CallClient(pReceived.get(), bDelete);
    if (!bDelete) pReceived.release();
    return TRUE;
  }

  CNetworkEntry m_saved;
  static inline NetDouble* s_pThis = nullptr;
};

}  // namespace treiber_test
