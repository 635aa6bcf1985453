#include "NetSrv.h"

#include <optional>
#include <string_view>

#include "NSBlocks.h"
#include "NSLog.h"
#include "NSServerLink.h"
#include "platform/oleauto.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Variant.h"

namespace {

constexpr BYTE kPrioCount = 3;
// The runtime's module of value writes. A write does not wait on a link that is known down: the
// computer is gone, and what waits there is dropped when its project switches to its other
// server, while the writer was told it was written.
constexpr DWORD kValueWriteType = 6;
constexpr BYTE kProxyKindStart = 2;
constexpr BYTE kProxyKindOn = 1;
// The largest body that a caller routes itself while the routing is idle. A small message is
// dominated by the hand-off to the routing's worker, which this saves; a larger one is
// dominated by copying, which the worker does while the caller readies the next one.
constexpr ULONGLONG kRouteOnCallerBytes = 16 * 1024;

CString Key(const CString& strName) {
  CString key(strName);
  key.MakeUpper();
  return key;
}

std::vector<CString> SplitNames(const CString& strList) {
  std::vector<CString> names;
  int nStart = 0;
  while (nStart <= strList.GetLength()) {
    int nComma = strList.Find(u',', nStart);
    if (nComma < 0) nComma = strList.GetLength();
    CString name = strList.Mid(nStart, nComma - nStart);
    name.Trim();
    if (!name.IsEmpty()) names.push_back(name);
    nStart = nComma + 1;
  }
  return names;
}

// Whether the variant is a string of exactly the text's bytes (a text of odd byte length never
// is one).
bool IsExactly(const VARIANT& var, const CString& strText) {
  return var.vt == VT_BSTR && var.bstrVal &&
         SysStringByteLen(var.bstrVal) == static_cast<UINT>(strText.GetLength()) * sizeof(OLECHAR) &&
         std::u16string_view(var.bstrVal, SysStringLen(var.bstrVal)) == strText.View();
}

ULONG ListenAddress(const CNSSettings& settings) {
  const ULONG addr = NSDottedAddress(settings.strListenAddr);
  return addr == INADDR_NONE ? INADDR_ANY : addr;
}

}  // namespace

CNetSrv::CNetSrv()
    : m_settings(CNSSettings::Read()),
      m_strComputer(c_toolsGetComputername()),
      m_strHost(c_toolsGetHostname(nullptr, FALSE)),
      m_registry(m_strComputer, m_strHost),
      m_peers([this] { return PeerNames(); }) {
  AddConnectionPoint(IID_INetSrv);
  m_pMain = std::make_unique<CNSListener>(this, &m_peers, false);
  m_pMain->Start(ListenAddress(m_settings), m_settings.wPort);
  m_pProxy = std::make_unique<CNSListener>(this, &m_peers, true);
  m_pProxy->Start(ListenAddress(m_settings), m_settings.wProxyListenPort);
  NSLogF(NSLOG_START, u"%s %d.%d SP %d HF:%d", u"***** Init vynnetd Version ", 6, 50, 0, 1);
  m_bRunning = true;
  ApplyProxySettings(kProxyKindStart);
  m_receiveQueue.InitMsgQ(u"Receive Que NetSrv", this, RouteCallback, nullptr, m_settings.dwQueSize);
}

CNetSrv::~CNetSrv() {
  ServerClose();
  m_pProxy.reset();
  m_pMain.reset();
}

// ---- interface methods ----

STDMETHODIMP CNetSrv::SendeDaten(VARIANT* pvQuellComputer, VARIANT* pvProjektname, VARIANT* pvComputername,
                                 ULONG dwType, VARIANT* bvData, UCHAR cPrio) {
  if (dwType == kValueWriteType && IsWayDown(NSText(*pvQuellComputer), NSText(*pvProjektname), NSText(*pvComputername), cPrio)) {
    NSLogF(NSLOG_WARNING, u"NetSrv RT side. Link down, packet refused. Source:%s Dest:%s Prj:%s Type:%u Prio:%u",
           NSText(*pvQuellComputer).GetString(), NSText(*pvComputername).GetString(),
           NSText(*pvProjektname).GetString(), dwType, static_cast<UINT>(cPrio));
    return NETSRV_E_LINK_DOWN;
  }
  std::unique_ptr<QV_CMemFile> pBody = NSBodyFile(bvData);
  auto* pEnvelope =
      new QV_CNetSendeBuffer(pvQuellComputer, pvProjektname, pvComputername, dwType, pBody.release(), cPrio, TRUE);
  return Submit(pEnvelope) ? S_OK : S_FALSE;
}

BOOL CNetSrv::Submit(QV_CNetSendeBuffer* pEnvelope) {
  NSLogF(NSLOG_INFO, u"NetSrv RT side. Send from %s to %s. Prio:%d Prj:%s Type:%u",
         NSLogText(pEnvelope->m_vQuelle), NSLogText(pEnvelope->m_vZiel), pEnvelope->m_byPrio,
         NSLogText(pEnvelope->m_vProjekt), pEnvelope->m_dwModulTyp);
  const bool bSmall = pEnvelope->m_pData == nullptr || pEnvelope->m_pData->GetLength() <= kRouteOnCallerBytes;
  return bSmall ? m_receiveQueue.DeliverOrAddTail(pEnvelope, TRUE) : m_receiveQueue.AddTail(pEnvelope);
}

STDMETHODIMP CNetSrv::AdviseProjekt(VARIANT* pvProjektname, VARIANT* pvComputername, VARIANT* pvServer1,
                                    VARIANT* pvServer2, UCHAR bKnotenServer, IUnknown* pUnkSink, ULONG* pdwCookie,
                                    UCHAR cTyp) {
  if (pdwCookie == nullptr) return E_POINTER;
  DWORD dwCookie = 0;
  const HRESULT hr = Sinks().Advise(pUnkSink, &dwCookie);
  ApplyProxySettings(cTyp);
  const CString project = NSText(*pvProjektname), computer = NSText(*pvComputername), server1 = NSText(*pvServer1);
  if (FAILED(hr)) {
    NSLogF(NSLOG_ERROR, u"NetSrv AtlAdvise Failed 0x%x Project:%s Computer:%s Server:%s", static_cast<UINT>(hr),
           project.GetString(), computer.GetString(), server1.GetString());
    return hr;
  }
  m_registry.AddProject(project, computer, server1, NSText(*pvServer2), dwCookie, bKnotenServer != 0);
  if (m_registry.IsLocal(computer) && m_registry.IsLocal(server1)) m_registry.SetServerList(project, dwCookie);
  m_registry.SetProjectCookie(project, dwCookie);
  *pdwCookie = dwCookie;
  return S_OK;
}

STDMETHODIMP CNetSrv::UnadviseProjekt(ULONG dwCookie) {
  m_registry.RemoveProject(dwCookie);
  const HRESULT hr = Sinks().Unadvise(dwCookie);
  if (FAILED(hr)) NSLogF(NSLOG_ERROR, u"NetSrv AtlUnadvise Failed 0x%x", static_cast<UINT>(hr));
  return hr;
}

STDMETHODIMP CNetSrv::ServerClose() {
  if (!m_bRunning.exchange(false)) return S_OK;
  m_pMain->Stop(true);
  m_pProxy->Stop(true);
  m_peers.Stop();
  m_receiveQueue.ExitMsgQ();
  while (const DWORD dwCookie = m_registry.FirstCookie()) UnadviseProjekt(dwCookie);
  for (BYTE byPrio = 0; byPrio < kPrioCount; ++byPrio) {
    std::map<CString, std::unique_ptr<CNSClientLink>> links;
    {
      const std::lock_guard lock(m_linkLock);
      links.swap(m_links[byPrio]);
    }
    links.clear();  // each link sends its end block, ends its thread and drops what is left
  }
  NSLog(NSLOG_START, u"***** Exit vynnetd");
  return S_OK;
}

STDMETHODIMP CNetSrv::SwitchServer(VARIANT* pvProjektname, VARIANT* pvServerAktiv) {
  if (pvProjektname == nullptr || pvServerAktiv == nullptr) return E_POINTER;
  const CString project = NSText(*pvProjektname), request = NSText(*pvServerAktiv);
  bool bProxyActive;
  {
    const std::lock_guard lock(m_proxyLock);
    bProxyActive = m_bProxyActive;
  }
  const CNSSwitch result = m_registry.Switch(project, request, m_settings.bWan != FALSE, bProxyActive);
  if (request == u"$~ACT_ROUTING") return S_OK;
  if (result.bMoved) {
    // Every accepted link goes: the clients connect again to the new node.
    m_pMain->Stop(false);
    m_pProxy->Stop(false);
    m_receiveQueue.Reset();
  }
  ReleaseLinks(result.strRelease, project, result.bKeepLinks);
  WakeLinks(result.strWake);
  if (result.bToggleProxy) {
    const std::lock_guard lock(m_proxyLock);
    m_byProxySelector ^= 1;
  }
  VariantClear(pvServerAktiv);
  pvServerAktiv->vt = VT_BSTR;
  pvServerAktiv->bstrVal = SysAllocString(result.strNew.GetString());
  NSLogF(NSLOG_INFO, u"NetSrv Switch Project:%s to Server:%s Routing:%d nodes:%u", project.GetString(),
         result.strNew.GetString(), static_cast<int>(m_registry.Routing()),
         static_cast<UINT>(m_registry.RoutingNode()));
  return S_OK;
}

// ---- routing ----

int CNetSrv::RouteCallback(LPVOID pContext, CObject* pMessage) {
  static_cast<CNetSrv*>(pContext)->Route(*static_cast<QV_CNetSendeBuffer*>(pMessage));
  return 1;
}

void CNetSrv::Route(QV_CNetSendeBuffer& envelope) {
  const CNSRoute route =
      m_registry.Route(NSText(envelope.m_vQuelle), NSText(envelope.m_vProjekt), NSText(envelope.m_vZiel));
  if (route.byLogLevel) NSLog(route.byLogLevel, route.strLog.GetString());
  // The envelope is done with after routing: it takes the routed destination, unless it has it.
  if (!IsExactly(envelope.m_vZiel, route.strZiel)) envelope.m_vZiel = route.strZiel;
  if (route.action == CNSRoute::Deliver) {
    VARIANT body;
    NSBodyVariant(envelope.m_pData, body);
    Deliver(route.dwCookie, &envelope.m_vQuelle, &envelope.m_vProjekt, &envelope.m_vZiel, envelope.m_dwModulTyp,
            &body, envelope.m_byPrio, route.bRouting);
    NSClearBodyVariant(body);
  } else if (route.action == CNSRoute::SendToComputer) {
    SendToComputer(route.strComputer, envelope);
  }
}

void CNetSrv::Deliver(DWORD dwCookie, VARIANT* pQuelle, VARIANT* pProjekt, VARIANT* pZiel, DWORD dwModulTyp,
                      VARIANT* pBody, BYTE byPrio, BOOL bRouting) {
  const CString project = NSText(*pProjekt), ziel = NSText(*pZiel);
  const bool bToClients = ziel == u"C";
  // Looked up at the first sink that asks, once for all of them.
  std::optional<DWORD> serverList;
  std::optional<bool> zielLocal;
  bool bDone = false;
  // The sinks are held as the point's interface, each with a reference for this call.
  for (const CONNECTDATA& data : Sinks().Connections()) {
    bool bSend = false;
    if (bDone) {
      // the addressed sink had it; the others' references go
    } else if (dwCookie != 0) {
      bSend = bDone = data.dwCookie == dwCookie;
    } else {
      const CNSSinkOwner owner = m_registry.SinkOwner(data.dwCookie, project);
      if (owner.bLocal) {
        if (bToClients) {
          if (owner.bOfProject && !serverList) serverList = m_registry.ServerListCookie(project);
          bSend = owner.bOfProject && data.dwCookie != *serverList;
        } else {
          if (!zielLocal) zielLocal = m_registry.IsLocal(ziel);
          bSend = bDone = *zielLocal && owner.bOfProject;
        }
      } else if (!bRouting) {
        NSLogF(NSLOG_WARNING,
               u"I-Project is not server, no routing done, packet lost! Source:%s Dest:%s Prj:%s Type:%u Prio:%u",
               NSText(*pQuelle).GetString(), ziel.GetString(), project.GetString(), dwModulTyp,
               static_cast<UINT>(byPrio));
      } else if (owner.strComputer.CompareNoCase(NSText(*pQuelle)) == 0) {
        NSLogF(NSLOG_WARNING, u"Circular routing detected, packet ignored! Source:%s Dest:%s Prj:%s Type:%u Prio:%u",
               NSText(*pQuelle).GetString(), ziel.GetString(), project.GetString(), dwModulTyp,
               static_cast<UINT>(byPrio));
      } else {
        bSend = true;
      }
    }
    if (!data.pUnk) continue;
    if (bSend) static_cast<INetSrv*>(data.pUnk)->SendeDaten(pQuelle, pProjekt, pZiel, dwModulTyp, pBody, byPrio);
    data.pUnk->Release();
  }
}

BOOL CNetSrv::SendToComputer(const CString& strComputer, QV_CNetSendeBuffer& routed) {
  const BYTE byPrio = routed.m_byPrio;
  if (byPrio >= kPrioCount) return FALSE;
  const CString project = NSText(routed.m_vProjekt);
  const std::lock_guard lock(m_linkLock);
  std::unique_ptr<CNSClientLink>& pLink = m_links[byPrio][Key(strComputer)];
  if (!pLink) {
    pLink = std::make_unique<CNSClientLink>(m_settings);
    pLink->Create(byPrio, m_settings.bWan, TRUE, m_settings.dwWanIdleTime);
    pLink->InitQueues(project, strComputer, nullptr, m_settings.dwQueSize, m_settings.dwNetModulTimeout);
    pLink->Start(this, m_registry.IsStandbyLink(project, strComputer, NSText(routed.m_vQuelle)));
  }
  pLink->AddRefProjekt(project, strComputer);
  // The link's message takes the routed envelope's fields and body over.
  return pLink->QueueEnvelope(NSTakeEnvelope(routed));
}

bool CNetSrv::IsWayDown(const CString& strQuelle, const CString& strProjekt, const CString& strZiel, BYTE byPrio) {
  if (byPrio >= kPrioCount) return false;
  const CNSRoute route = m_registry.Route(strQuelle, strProjekt, strZiel);
  if (route.action != CNSRoute::SendToComputer) return false;
  const std::lock_guard lock(m_linkLock);
  const auto found = m_links[byPrio].find(Key(route.strComputer));
  return found != m_links[byPrio].end() && found->second->IsKnownDown();
}

bool CNetSrv::HasClientLink(const CString& strComputer, BYTE byPrio) {
  const std::lock_guard lock(m_linkLock);
  return byPrio < kPrioCount && m_links[byPrio].count(Key(strComputer)) != 0;
}

void CNetSrv::ReleaseLinks(const CString& strComputer, const CString& strProjekt, bool bKeep) {
  std::vector<std::unique_ptr<CNSClientLink>> released;
  {
    const std::lock_guard lock(m_linkLock);
    for (auto& table : m_links) {
      auto it = table.find(Key(strComputer));
      if (it == table.end() || it->second->ReleaseRefProjekt(strProjekt, strComputer) != 0) continue;
      if (bKeep) {
        NSLogF(NSLOG_INFO, u"NetSrv WAN Client Connection for Projekt:%s Flush the Sendqueue!", strProjekt.GetString());
        it->second->Flush();
      } else {
        released.push_back(std::move(it->second));
        table.erase(it);
      }
    }
  }
  released.clear();  // deleted outside the lock: a link's end waits for its thread
}

void CNetSrv::WakeLinks(const CString& strComputer) {
  const std::lock_guard lock(m_linkLock);
  for (auto& table : m_links) {
    auto it = table.find(Key(strComputer));
    if (it != table.end()) it->second->Wake();
  }
}

void CNetSrv::NotifyLinkRefused(const CString& strServer, BYTE byPrio, DWORD dwError) {
  for (const CString& project : m_registry.ProjectsWithNode(strServer)) {
    std::unique_ptr<QV_CMemFile> pNotice = NSWriteLinkNotice(byPrio, dwError, CString(), strServer);
    if (!pNotice) {
      NSLogF(NSLOG_ERROR, u"NetSrv Serialize info connection closed to project:%s server:%s prio:%u failed!",
             project.GetString(), strServer.GetString(), static_cast<UINT>(byPrio));
      return;
    }
    QV_CVariant vQuelle(m_strHost), vProjekt(project), vZiel(CString(u"C"));
    auto* pEnvelope =
        new QV_CNetSendeBuffer(&vQuelle, &vProjekt, &vZiel, NETMSG_LINK_NOTICE, pNotice.release(), byPrio, TRUE);
    if (!m_receiveQueue.AddTail(pEnvelope)) {
      NSLogF(NSLOG_ERROR, u"NetSrv Add Queue info connection closed to project:%s server:%s prio:%u failed!",
             project.GetString(), strServer.GetString(), static_cast<UINT>(byPrio));
      return;
    }
    NSLogF(NSLOG_INFO, u"NetSrv Send info connection closed to project:%s server:%s prio:%u error:%i!",
           project.GetString(), strServer.GetString(), static_cast<UINT>(byPrio), static_cast<int>(dwError));
  }
}

// ---- proxy ----

void CNetSrv::ApplyProxySettings(BYTE byKind) {
  const std::lock_guard lock(m_proxyLock);
  if (byKind == 0 || byKind == m_byProxyKind) return;
  m_byProxyKind = byKind;
  if (byKind == kProxyKindOn) {
    m_bProxyActive = true;
  } else {
    m_bProxyActive = NSReadNumber(u"NET_PROXYAKTIV", 0) != 0;
    m_dwProxyType = 0;
    m_wProxyPort = m_settings.wPort;
  }
  if (!m_bProxyActive) return;
  m_dwProxyType = NSReadNumber(u"NET_PROXYTYPE", 0);
  m_wProxyPort = static_cast<WORD>(NSReadNumber(u"NET_PROXYPORT", 1102));
  NSSplitProxyServers(NSReadText(u"NET_PROXYSERVER", u"EMPTYPROXYSERVERNAME", 256), m_strProxy1, m_strProxy2);
  NSLogF(NSLOG_INFO, u"NetSrv Set Proxyserver1:%s Proxyserver2:%s", m_strProxy1.GetString(), m_strProxy2.GetString());
}

CString CNetSrv::LinkTarget(const CString& strComputer) {
  const std::lock_guard lock(m_proxyLock);
  if (!m_bProxyActive) return strComputer;
  return m_byProxySelector && !m_strProxy2.IsEmpty() ? m_strProxy2 : m_strProxy1;
}

WORD CNetSrv::LinkPort() {
  const std::lock_guard lock(m_proxyLock);
  return m_bProxyActive ? m_wProxyPort : m_settings.wPort;
}

std::vector<CString> CNetSrv::PeerNames() {
  std::vector<CString> names = m_registry.ServerNames();
  {
    const std::lock_guard lock(m_proxyLock);
    if (m_bProxyActive) {
      names.push_back(m_strProxy1);
      if (!m_strProxy2.IsEmpty()) names.push_back(m_strProxy2);
    }
  }
  for (const CString& name : SplitNames(m_settings.strClients)) names.push_back(name);
  return names;
}

// ---- automation ----

HRESULT CNetSrv::DispSendeDaten(vyn::DispCall& call) {
  return SendeDaten(&call.Arg(0), &call.Arg(1), &call.Arg(2), V_UI4(&call.Arg(3)), &call.Arg(4), V_UI1(&call.Arg(5)));
}

HRESULT CNetSrv::DispAdviseProjekt(vyn::DispCall& call) {
  return AdviseProjekt(&call.Arg(0), &call.Arg(1), &call.Arg(2), &call.Arg(3), V_UI1(&call.Arg(4)),
                       V_UNKNOWN(&call.Arg(5)), V_UI4REF(&call.Arg(6)), V_UI1(&call.Arg(7)));
}

HRESULT CNetSrv::DispUnadviseProjekt(vyn::DispCall& call) { return UnadviseProjekt(V_UI4(&call.Arg(0))); }

HRESULT CNetSrv::DispServerClose(vyn::DispCall&) { return ServerClose(); }

HRESULT CNetSrv::DispSwitchServer(vyn::DispCall& call) {
  return SwitchServer(&call.Arg(0), V_VARIANTREF(&call.Arg(1)));
}

const vyn::DispInterface& CNetSrv::DispatchTable() {
  static const vyn::DispInterface table(
      IID_INetSrv, u"INetSrv",
      {
          {1,
           u"SendeDaten",
           DISPATCH_METHOD,
           VT_EMPTY,
           {{u"pvQuellComputer", VT_VARIANT},
            {u"pvProjektname", VT_VARIANT},
            {u"pvComputername", VT_VARIANT},
            {u"dwType", VT_UI4},
            {u"bvData", VT_VARIANT},
            {u"cPrio", VT_UI1}},
           vyn::DispBind(&CNetSrv::DispSendeDaten),
           u"method SendeDaten"},
          {2,
           u"AdviseProjekt",
           DISPATCH_METHOD,
           VT_EMPTY,
           {{u"pvProjektname", VT_VARIANT},
            {u"pvComputername", VT_VARIANT},
            {u"pvServer1", VT_VARIANT},
            {u"pvServer2", VT_VARIANT},
            {u"bKnotenServer", VT_UI1},
            {u"pUnkSink", VT_UNKNOWN},
            {u"pdwCookie", VT_UI4 | VT_BYREF},
            {u"cTyp", VT_UI1}},
           vyn::DispBind(&CNetSrv::DispAdviseProjekt),
           u"method AdviseProjekt"},
          {3,
           u"UnadviseProjekt",
           DISPATCH_METHOD,
           VT_EMPTY,
           {{u"dwCookie", VT_UI4}},
           vyn::DispBind(&CNetSrv::DispUnadviseProjekt),
           u"method UnadviseProjekt"},
          {4, u"ServerClose", DISPATCH_METHOD, VT_EMPTY, {}, vyn::DispBind(&CNetSrv::DispServerClose),
           u"method ServerClose"},
          {5,
           u"SwitchServer",
           DISPATCH_METHOD,
           VT_EMPTY,
           {{u"pvProjektname", VT_VARIANT}, {u"pvServerAktiv", VT_VARIANT | VT_BYREF}},
           vyn::DispBind(&CNetSrv::DispSwitchServer),
           u"method SwitchServer"},
      },
      u"INetSrv Interface");
  return table;
}
