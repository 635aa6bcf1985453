// The network tests' runtime host: one computer running the network project "Demo" of the
// runtime library on the real network service, registered under its own device root. Its
// network module 4 prints "ran <role> <class>" for every message that reaches it (role S, C
// or B); stdin takes "send <destination>", which sends a QV_CNetSys message to module 4 with
// SendeObjekt, and "quit". Arguments: the service library, server 1 and server 2 ("-" for none).
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "platform/objbase.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Library.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

constexpr DWORD kModule = 4;
std::mutex g_outLock;

void Say(const std::string& line) {
  const std::lock_guard lock(g_outLock);
  std::cout << line << std::endl;
}

int Ran(char role, CObject* pMessage) {
  Say(std::string("ran ") + role + ' ' + (pMessage ? pMessage->GetRuntimeClass()->m_lpszClassName : "-"));
  return 1;
}

// With VYN_NETHOST_LOG set, the error log's texts go to stderr.
class CPrintLog : public QV_ErrorLogServer {
 public:
  bool IsLevel(BYTE, BYTE) const override { return true; }
  CLogRec* NewOwnRecord(BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind) const override {
    return new CLogRec(0, 0, byModul, byLevel, kind);
  }
  void AddDirect(CLogRec*& pRec) override {
    for (WORD wID : {WORD{39}, WORD{49}})
      if (const CLogField* pField = pRec->GetField(wID)) std::cerr << "log " << pField->GetLogText() << std::endl;
    delete pRec;
    pRec = nullptr;
  }
};

CPrintLog g_printLog;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  if (std::getenv("VYN_NETHOST_LOG")) qv_SetErrorLogServer(&g_printLog);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (!c_toolsRegDllSrv(CString(argv[1]))) return 1;
  const std::string second = argv[3];
  {
    CProjektRT projekt(u"Demo", u"\\Demo\\", FALSE);
    // With its variable manager the project's modules exist, and it takes every module's messages.
    // The project owns it, as a running project does, and lets it go as it ends.
    projekt.SetVarVerw(new CVarVerw(&projekt));
    if (!projekt.CreateNetObjects(CString(argv[2]), second == "-" ? CString() : CString(second.c_str()), FALSE))
      return 1;
    auto* pInfo = new CNetModuleInfo(kModule, u"", FALSE, nullptr, RUNTIME_CLASS(QV_CNetSys));
    pInfo->m_pfnServer = [](void*, CObject* p, int&) { return Ran('S', p); };
    pInfo->m_pfnClient = [](void*, CObject* p, int&) { return Ran('C', p); };
    pInfo->m_pfnStandby = [](void*, CObject* p, int&) { return Ran('B', p); };
    if (!projekt.RegisterNetModule(pInfo)) return 1;
    QV_CNetProjectAdviseSink* pConnection = projekt.GetNetConnection();
    Say(pConnection->Connect() ? "ready" : "not connected");
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream in(line);
      std::string command, ziel;
      in >> command >> ziel;
      if (command == "quit") break;
      if (command != "send") continue;
      QV_CNetSys message;
      Say(std::string("sent ") + (pConnection->SendeObjekt(CString(ziel.c_str()), kModule, &message, 0, 0) ? "1" : "0"));
    }
    // As the runtime ends: the network takes no more messages before the modules go.
    projekt.PrepareExit();
  }
  CoUninitialize();
  Say("bye");
  return 0;
}
