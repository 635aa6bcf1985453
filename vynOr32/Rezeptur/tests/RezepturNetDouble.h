// A network double for tests that run a server, its standby and clients in one process: it
// hands each sent message to the project it is meant for, rebuilt from its bytes as the
// receiving runtime rebuilds it, and records what was sent.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/text.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace rezeptur_test {

struct Sent {
  std::u16string from, target, className;
  WORD wModule;
};

// The project's network: the role of each project, the messages sent, and the projects that
// receive what is sent to a target. It puts the real entry back when it goes.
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
    net.pfnRole = [](QV_CNetProjectAdviseSink& c) { return s_pThis->roles[reinterpret_cast<CProjektRT*>(&c)]; };
    net.pfnIsRedundant = [](QV_CNetProjectAdviseSink&) { return s_pThis->bRedundant; };
    net.pfnIsComputerKnown = [](QV_CNetSystem&, LPCWSTR) { return TRUE; };
    net.pfnPartnerName = [](QV_CNetSystem&) { return CString(u"SB"); };
    net.pfnSend = [](QV_CNetProjectAdviseSink& c, LPCWSTR pszTarget, WORD wModule, CObject* pMessage, int, DWORD) {
      return s_pThis->Send(*reinterpret_cast<CProjektRT*>(&c), pszTarget, wModule, *pMessage);
    };
  }
  ~NetDouble() { GetProjektModules().network = m_saved; }
  NetDouble(const NetDouble&) = delete;
  NetDouble& operator=(const NetDouble&) = delete;

  void Join(CProjektRT& projekt, WORD wRole) {
    roles[&projekt] = wRole;
    EXPECT_TRUE(projekt.CreateNetObjects(u"S1", u"S2", FALSE));
  }

  std::map<CProjektRT*, WORD> roles;
  std::map<std::u16string, CProjektRT*> receivers;
  std::vector<Sent> sent;
  BOOL bRedundant = FALSE;
  BOOL bDelivers = TRUE;

 private:
  BOOL Send(CProjektRT& from, LPCWSTR pszTarget, WORD wModule, CObject& message) {
    const std::u16string className = vyn::Utf8ToUtf16(message.GetRuntimeClass()->m_lpszClassName);
    sent.push_back({std::u16string(from.GetName()), pszTarget, className, wModule});
    const auto found = receivers.find(pszTarget);
    if (!bDelivers || found == receivers.end()) return TRUE;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      QV_CSerialize context(&ar, &from, from.GetGuid(), from.GetVersion());
      ar.WriteObject(&message);
    }
    file.SeekToBegin();
    CProjektRT& to = *found->second;
    std::unique_ptr<CObject> pReceived;
    {
      CArchive ar(&file, CArchive::load);
      QV_CSerialize context(&ar, &to, to.GetGuid(), to.GetVersion());
      pReceived.reset(ar.ReadObject(nullptr));
    }
    auto* pNetSys = dynamic_cast<QV_CNetSys*>(pReceived.get());
    EXPECT_NE(pNetSys, nullptr);
    if (pNetSys == nullptr) return TRUE;
    pNetSys->SetProjekt(&to);
    pNetSys->Execute(&to);
    return TRUE;
  }

  CNetworkEntry m_saved;
  static inline NetDouble* s_pThis = nullptr;
};

}  // namespace rezeptur_test
