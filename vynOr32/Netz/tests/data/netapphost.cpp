// The network tests' application host: one computer running the whole runtime on the demo
// project, configured for the network with the servers given, on the real network service.
// It writes the demo project into its device root, copies the simulation driver and the
// resource libraries of the build's program folder beside itself and starts the application.
// stdin takes, one per line: "online" (answers "online 1" once the network lets messages go to
// the server, else "online 0"), "advise <variable>" (a connection of its own advises it; answers
// "advised <connection class>"), "value <variable>" (answers "value <name> <value> <seconds>
// <status in hex>"), "write <variable> <value>" (answers "written <result>"), "alarms" (answers
// "alarms <listed> <acknowledged>" for the alarm module's list), "ack" (acknowledges the listed
// alarms that are not; answers "acked <how many>"), "role" (answers "role server", "role
// standby" or "role client") and "quit".
// Arguments: the service library, server 1 and server 2 ("-" for none).
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoProject.h"
#include "demo/ProjectFolderWriter.h"
#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "diagclient/LogTransfer.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "platform/kernel_paths.h"
#include "platform/objbase.h"
#include "platform/ui.h"
#include "platform/wstring.h"
#include "qvtools/QV_Library.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace fs = std::filesystem;

namespace {

const bool kWithoutLogServer = (CLogTransfer::SetTransportFactory({}), true);

std::mutex g_lock;
std::deque<std::string> g_lines;
bool g_bInputEnded = false;

void Say(const std::string& line) { std::cout << line << std::endl; }

// With VYN_NETHOST_LOG set, the error log's texts go to stderr, a line each, after the computer's name.
class CPrintLog : public QV_ErrorLogServer {
 public:
  bool IsLevel(BYTE, BYTE) const override { return true; }
  CLogRec* NewOwnRecord(BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind) const override {
    return new CLogRec(0, 0, byModul, byLevel, kind);
  }
  void AddDirect(CLogRec*& pRec) override {
    for (WORD wID : {WORD{39}, WORD{49}})
      if (const CLogField* pField = pRec->GetField(wID))
        std::cerr << "log " + vyn::Utf16ToUtf8(c_toolsGetComputername().GetString()) + " " +
                         pField->GetLogText() + "\n"
                  << std::flush;
    delete pRec;
    pRec = nullptr;
  }
};

CPrintLog g_printLog;

void ReadInput() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::lock_guard lock(g_lock);
    g_lines.push_back(line);
  }
  const std::lock_guard lock(g_lock);
  g_bInputEnded = true;
}

bool NextLine(std::string& line) {
  const std::lock_guard lock(g_lock);
  if (g_lines.empty()) {
    if (!g_bInputEnded) return false;
    line = "quit";
    return true;
  }
  line = g_lines.front();
  g_lines.pop_front();
  return true;
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

bool PrepareFolder(const fs::path& buildFolder, const std::string& server1, const std::string& server2) {
  const fs::path own = fs::path(vyn::ProgramFolder());
  for (const char* pszFile : {"emudrv.so", "OEM.so", "RENGLICE.so"})
    fs::copy_file(buildFolder / pszFile, own / pszFile, fs::copy_options::overwrite_existing);
  CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
  demo.settings.emplace_back(u"NETZ", u"SERVER", u"1");
  demo.settings.emplace_back(u"NETZ", u"SERVER1", CString(vyn::Utf8ToUtf16(server1).c_str()));
  demo.settings.emplace_back(u"NETZ", u"SERVER2", server2 == "-" ? CString() : CString(vyn::Utf8ToUtf16(server2).c_str()));
  return WriteProjectFolder(demo) && WriteDemoSettings((own / "VYNOR6.INI").string(), u"\\DEMO\\");
}

// The alarms of the alarm module's list; none without list.
std::vector<CAlarm*> ListedAlarms(CProjektRT& projekt) {
  std::vector<CAlarm*> alarms;
  CDlgAlarm* pModule = projekt.GetAlarm();
  CEintragListeAllg* pList = pModule != nullptr ? pModule->GetListe() : nullptr;
  if (pList == nullptr) return alarms;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
    if (auto* pAlarm = dynamic_cast<CAlarm*>(pList->GetNext(pos))) alarms.push_back(pAlarm);
  return alarms;
}

void RunAlarmCommand(CProjektRT& projekt, const std::string& command) {
  const std::vector<CAlarm*> alarms = ListedAlarms(projekt);
  if (command == "alarms") {
    const auto acknowledged = std::count_if(alarms.begin(), alarms.end(), [](CAlarm* p) { return p->m_tQuit != 0; });
    Say("alarms " + std::to_string(alarms.size()) + " " + std::to_string(acknowledged));
    return;
  }
  CEintragVerweise open;
  for (CAlarm* pAlarm : alarms)
    if (pAlarm->m_tQuit == 0) open.AddTail(pAlarm);
  if (!open.IsEmpty()) projekt.GetAlarm()->QuittiereListe(open, ALARM_AKTION_QUITTIEREN);
  Say("acked " + std::to_string(open.GetCount()));
}

CVariableRT* Find(CProjektRT& projekt, const std::string& name) {
  CVarVerw* pVerw = projekt.GetVarVerw();
  return pVerw != nullptr ? dynamic_cast<CVariableRT*>(
                                pVerw->FindVariable(CString(vyn::Utf8ToUtf16(name).c_str()), nullptr, FALSE))
                          : nullptr;
}

void Run(CProjektRT& projekt, const std::string& line) {
  std::istringstream in(line);
  std::string command, name, value;
  in >> command >> name >> value;
  if (command == "online") {
    Say(std::string("online ") + (projekt.IsNetStateReady() && !projekt.IsServerReloading() ? "1" : "0"));
    return;
  }
  if (command == "role") {
    Say(std::string("role ") + (projekt.IsServer() ? "server" : projekt.IsStandbyServer() ? "standby" : "client"));
    return;
  }
  if (command == "alarms" || command == "ack") {
    RunAlarmCommand(projekt, command);
    return;
  }
  CVariableRT* pVariable = Find(projekt, name);
  if (pVariable == nullptr) {
    Say("unknown " + name);
    return;
  }
  if (command == "advise") {
    CVerbindung* pVerbindung =
        CVerbindung::CreateVerbindung(projekt.GetVerbindungsListe(), VERB_KIND_GENERAL, u"host", 0, nullptr, nullptr);
    CVarRTArray variables;
    variables.Add(pVariable);
    pVerbindung->Advise(&variables, TRUE);
    Say(std::string("advised ") + pVerbindung->GetRuntimeClass()->m_lpszClassName);
  } else if (command == "value") {
    double d = 0;
    pVariable->GetValue(d, -1);
    const W& stored = pVariable->GetStoredValue();
    std::ostringstream out;
    out << "value " << name << ' ' << d << ' ' << stored.GetTimeSek() << ' ' << std::hex << stored.GetStatus();
    Say(out.str());
  } else if (command == "write") {
    auto* pWrite = new WP(pVariable->GetDataType(), pVariable->GetId(), &pVariable->GetAddressInfo(),
                          pVariable->GetIdDriverTyp(), 0, 0, pVariable->GetUpdatePriority(), 1);
    pWrite->SetWert(pVariable->ValueToRaw(std::stod(value)));
    pWrite->GetSetCommand() = WP_CMD_SET_VALUE;
    SL values;
    values.AddTail(pWrite);
    Say("written " + std::to_string(projekt.GetVarVerw()->WriteValueList(values)));
  }
}

}  // namespace

CVynorApp theApp;

int main(int argc, char** argv) {
  if (argc < 4 || !kWithoutLogServer) return 2;
  if (std::getenv("VYN_NETHOST_LOG")) qv_SetErrorLogServer(&g_printLog);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const fs::path service(argv[1]);
  if (!c_toolsRegDllSrv(CString(vyn::Utf8ToUtf16(service.string()).c_str()))) return 1;
  if (!PrepareFolder(service.parent_path(), argv[2], argv[3])) return 1;
  if (!theApp.InitInstance()) {
    Say("not started");
    return 1;
  }
  CProjektRT* pProjekt = theApp.GetMainMember();
  if (pProjekt == nullptr) return 1;
  std::thread reader(ReadInput);
  reader.detach();
  Say("ready");
  for (;;) {
    Pump();
    std::string line;
    if (!NextLine(line)) {
      Sleep(5);
      continue;
    }
    if (line == "quit") break;
    Run(*pProjekt, line);
  }
  if (theApp.m_pMainWnd) theApp.m_pMainWnd->SendMessage(WM_CLOSE);
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  const int nExit = theApp.ExitInstance();
  CoUninitialize();
  Say("bye");
  return nExit;
}
