// What the links need of the service object: its settings and names, the delivery to sinks,
// the routing state, the link-refused notice and the proxy target.
#pragma once

#include <vector>

#include "NSSettings.h"
#include "platform/framework.h"
#include "platform/oaidl.h"

class QV_CNetSendeBuffer;

class CNSService {
 public:
  virtual ~CNSService() = default;

  virtual const CNSSettings& Settings() const = 0;
  virtual CString ComputerName() const = 0;
  virtual CString HostName() const = 0;
  // Hands a message to the sink of the cookie, or (0) to every sink that should have it.
  virtual void Deliver(DWORD dwCookie, VARIANT* pQuelle, VARIANT* pProjekt, VARIANT* pZiel, DWORD dwModulTyp,
                       VARIANT* pBody, BYTE byPrio, BOOL bRouting) = 0;
  // Routes a message as SendeDaten does, without copying its body; takes the envelope over.
  // While the routing is idle the calling thread routes it, else it is queued for the routing's
  // worker. FALSE when the receive queue is full (the envelope is then deleted).
  virtual BOOL Submit(QV_CNetSendeBuffer* pEnvelope) = 0;
  virtual BOOL RoutingNode() = 0;
  // A server refused this computer's link (client count full).
  virtual void NotifyLinkRefused(const CString& strServer, BYTE byPrio, DWORD dwError) = 0;
  // The registered projects, "~PROXYSRV" left out.
  virtual std::vector<CString> NoticeProjects() = 0;
  // Where a client link to the computer connects: the computer, or the selected proxy server.
  virtual CString LinkTarget(const CString& strComputer) = 0;
  virtual WORD LinkPort() = 0;
};
