// The runtime network in the project's module registry: the connection and the state machine
// of a network project, and what the project asks of them.
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// Fills the project's table of network functions. The lambdas capture nothing: each gets the
// object it works on as an argument, so the table holds no state of its own and can serve several
// projects.
void FillNetwork(CProjektModules& modules) {
  CNetworkEntry& e = modules.network;
  // The caller owns the new connection and gives it back through pfnDeleteConnection, so that
  // creation and deletion stay in this module.
  e.pfnCreateConnection = [](CProjektRT& projekt, LPCWSTR pszServer1, LPCWSTR pszServer2, BOOL bDataServer) {
    return new QV_CNetProjectAdviseSink(&projekt, pszServer1, pszServer2, bDataServer ? 1u : 0u);
  };
  e.pfnDeleteConnection = [](QV_CNetProjectAdviseSink* pConnection) { delete pConnection; };
  e.pfnCreateNetSystem = [](CProjektRT& projekt) { return new QV_CNetSystem(&projekt); };
  // Deleting can block: the destructor waits without limit for the object's threads and then up to
  // 30 seconds for a running handler of module 10.
  e.pfnDeleteNetSystem = [](QV_CNetSystem* pNetSystem) { delete pNetSystem; };

  e.pfnRole = [](QV_CNetProjectAdviseSink& c) { return static_cast<WORD>(c.GetRole()); };
  e.pfnIsRoutedClient = [](QV_CNetProjectAdviseSink& c) { return c.IsRelay(); };
  e.pfnIsDataServerStandby = [](QV_CNetProjectAdviseSink& c) { return c.GetConfiguredStandby() != 0 ? TRUE : FALSE; };
  // Redundant means that both server names are configured; with the second one empty the answer is
  // FALSE.
  e.pfnIsRedundant = [](QV_CNetProjectAdviseSink& c) {
    return !c.GetServer1().IsEmpty() && !c.GetServer2().IsEmpty() ? TRUE : FALSE;
  };
  e.pfnIsDataServer = [](QV_CNetProjectAdviseSink& c) { return c.GetDataServerSetting() != 0 ? TRUE : FALSE; };
  e.pfnDataServerName = [](QV_CNetProjectAdviseSink& c) { return c.GetDataServer(); };
  // The priority is cut to one byte, so callers must stay within 0 to 255; 256 would arrive as 0.
  e.pfnSend = [](QV_CNetProjectAdviseSink& c, LPCWSTR pszTarget, WORD wModule, CObject* pMessage, int nPriority,
                 DWORD dwInitialLength) {
    return c.SendeObjekt(pszTarget, wModule, pMessage, static_cast<BYTE>(nPriority), dwInitialLength);
  };
  e.pfnSetShutdown = [](QV_CNetProjectAdviseSink& c) { c.SetShutDown(); };
  e.pfnRegisterModule = [](QV_CNetProjectAdviseSink& c, CNetModuleInfo* pInfo) { return c.RegisterModule(pInfo); };
  e.pfnUnregisterModule = [](QV_CNetProjectAdviseSink& c, DWORD dwModule) { return c.UnregisterModule(dwModule); };
  e.pfnUnregisterModuleAndWait = [](QV_CNetProjectAdviseSink& c, DWORD dwModule, DWORD dwTimeout) {
    return c.UnregisterModuleAndWait(dwModule, dwTimeout);
  };
  e.pfnModuleCompareDone = [](QV_CNetProjectAdviseSink& c, DWORD dwModule) { return c.ModuleCompareDone(dwModule); };
  e.pfnIsLocal = [](QV_CNetProjectAdviseSink& c) { return c.IsLocal(); };

  e.pfnState = [](QV_CNetSystem& n) { return static_cast<int>(n.GetState()); };
  e.pfnComputerCount = [](QV_CNetSystem& n) { return n.GetClientCount(); };
  e.pfnIsComputerKnown = [](QV_CNetSystem& n, LPCWSTR pszComputer) { return n.IsClient(pszComputer); };
  e.pfnPartnerName = [](QV_CNetSystem& n) { return n.GetSbHostName(); };
  e.pfnArmServerTimeout = [](QV_CNetSystem& n) { n.CheckServerTimeout(); };
  // Ends the network activity but keeps the object, so the other entries still have a valid target
  // until pfnDeleteNetSystem.
  e.pfnStop = [](QV_CNetSystem& n) { n.Exit(); };
  e.pfnAddLoadFile = [](QV_CNetSystem& n, LPCWSTR pszPattern, LPCWSTR pszFolder) {
    n.AddLoadFile(pszPattern, pszFolder, nullptr);
  };
  e.pfnLoadFilesFromServer = [](QV_CNetSystem& n, WORD wModule, BOOL bProgress, BOOL bCancel) {
    return n.LoadFilesFromServer(wModule, TRUE, bProgress, bCancel);
  };
  // Passes 1, while Exit makes the same call with 0.
  e.pfnServerClosing = [](QV_CNetSystem& n) { n.Server_SendeAllClientServerClosed(1); };
  e.pfnSendProjectUpdate = [](QV_CNetSystem& n) { n.SendeProjektUpdate(); };
  e.pfnSendReload = [](QV_CNetSystem& n) { n.SendeNachladen(); };
  e.pfnServerModulesOnline = [](QV_CNetSystem& n) { n.OnServerModulesOnline(); };
  e.pfnSetStandbyHost = [](QV_CNetSystem& n, LPCWSTR pszName) { n.SetSbHostName(pszName, 4); };
}

// Hands FillNetwork over during static initialisation, without a call from elsewhere. The order of
// that phase across source files is not fixed, so FillNetwork must not depend on other files'
// globals.
const CProjektModuleRegistrar kRegistrar(FillNetwork);

}  // namespace
