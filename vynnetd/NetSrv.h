// The network service object: the one NetSrv of the process. Runtimes register their
// projects with AdviseProjekt (their network connection as sink), hand every outgoing message
// to SendeDaten and receive every incoming one through SendeDaten on their sink. The object
// owns the listeners, the client links per priority, the project registry and the routing.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "NSClientLink.h"
#include "NSListener.h"
#include "NSPeerCheck.h"
#include "NSRegistry.h"
#include "NSService.h"
#include "NSSettings.h"
#include "platform/com_connection.h"
#include "platform/com_dispatch.h"
#include "qvtools/INetSrv.h"
#include "qvtools/QV_MsgQ.h"

class CNetSrv : public vyn::ComObject<CNetSrv, vyn::DispatchImpl<CNetSrv, INetSrv>,
                                      vyn::ConnectionPointContainerImpl<CNetSrv>>,
                public CNSService {
 public:
  CNetSrv();
  ~CNetSrv() override;

  static const vyn::DispInterface& DispatchTable();

  STDMETHODIMP SendeDaten(VARIANT* pvQuellComputer, VARIANT* pvProjektname, VARIANT* pvComputername, ULONG dwType,
                          VARIANT* bvData, UCHAR cPrio) override;
  STDMETHODIMP AdviseProjekt(VARIANT* pvProjektname, VARIANT* pvComputername, VARIANT* pvServer1, VARIANT* pvServer2,
                             UCHAR bKnotenServer, IUnknown* pUnkSink, ULONG* pdwCookie, UCHAR cTyp) override;
  STDMETHODIMP UnadviseProjekt(ULONG dwCookie) override;
  STDMETHODIMP ServerClose() override;
  STDMETHODIMP SwitchServer(VARIANT* pvProjektname, VARIANT* pvServerAktiv) override;

  // CNSService
  const CNSSettings& Settings() const override { return m_settings; }
  CString ComputerName() const override { return m_strComputer; }
  CString HostName() const override { return m_strHost; }
  void Deliver(DWORD dwCookie, VARIANT* pQuelle, VARIANT* pProjekt, VARIANT* pZiel, DWORD dwModulTyp, VARIANT* pBody,
               BYTE byPrio, BOOL bRouting) override;
  BOOL Submit(QV_CNetSendeBuffer* pEnvelope) override;
  BOOL RoutingNode() override { return m_registry.RoutingNode(); }
  void NotifyLinkRefused(const CString& strServer, BYTE byPrio, DWORD dwError) override;
  std::vector<CString> NoticeProjects() override { return m_registry.NoticeProjects(); }
  CString LinkTarget(const CString& strComputer) override;
  WORD LinkPort() override;

  // For the tests: the registry, the listeners' ports, and a client link's presence.
  CNSRegistry& Registry() { return m_registry; }
  WORD MainPort() const { return m_pMain ? m_pMain->BoundPort() : 0; }
  WORD ProxyPort() const { return m_pProxy ? m_pProxy->BoundPort() : 0; }
  bool HasClientLink(const CString& strComputer, BYTE byPrio);

 private:
  static int RouteCallback(LPVOID pContext, CObject* pMessage);
  void Route(QV_CNetSendeBuffer& envelope);
  // TRUE when a message's way leads over the link to another computer at its priority and that
  // link is known down.
  bool IsWayDown(const CString& strQuelle, const CString& strProjekt, const CString& strZiel, BYTE byPrio);
  // Queues the routed envelope's fields and body on the link to the computer at its priority.
  BOOL SendToComputer(const CString& strComputer, QV_CNetSendeBuffer& routed);
  void ApplyProxySettings(BYTE byKind);
  void ReleaseLinks(const CString& strComputer, const CString& strProjekt, bool bKeep);
  void WakeLinks(const CString& strComputer);
  std::vector<CString> PeerNames();
  vyn::ConnectionPoint& Sinks() const { return *GetConnectionPoint(IID_INetSrv); }

  HRESULT DispSendeDaten(vyn::DispCall& call);
  HRESULT DispAdviseProjekt(vyn::DispCall& call);
  HRESULT DispUnadviseProjekt(vyn::DispCall& call);
  HRESULT DispServerClose(vyn::DispCall& call);
  HRESULT DispSwitchServer(vyn::DispCall& call);

  CNSSettings m_settings;
  CString m_strComputer;
  CString m_strHost;
  CNSRegistry m_registry;
  std::mutex m_linkLock;
  std::array<std::map<CString, std::unique_ptr<CNSClientLink>>, 3> m_links;  // by upper-cased computer
  std::unique_ptr<CNSListener> m_pMain;
  std::unique_ptr<CNSListener> m_pProxy;
  QV_CMsgQ m_receiveQueue;
  std::mutex m_proxyLock;
  bool m_bProxyActive = false;
  DWORD m_dwProxyType = 0;
  WORD m_wProxyPort = 1100;
  CString m_strProxy1;
  CString m_strProxy2;
  BYTE m_byProxySelector = 0;
  BYTE m_byProxyKind = 0;
  std::atomic<bool> m_bRunning{false};
  // Last: its thread asks for the names, which come from the members above, from its start on.
  CNSPeerCheck m_peers;
};
