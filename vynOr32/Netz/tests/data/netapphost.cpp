// The network tests' application host: one computer running the whole runtime on the demo
// project, configured for the network with the servers given, on the real network service.
// It writes the demo project into its device root, copies the simulation driver and the
// resource libraries of the build's program folder beside itself and starts the application.
// Its project has the system variables of the network and the operating token (SysNet<type>).
// stdin takes, one per line:
// - "online": "online 1" once the network lets messages go to the server, else "online 0";
// - "advise <variable>": a connection of its own advises it; "advised <connection class>";
// - "value <variable>": "value <name> <value> <seconds> <status in hex>";
// - "seen <variable>": "seen <name>" and the values the host's connections delivered, in order;
// - "write <variable> <value>": "written <result>";
// - "alarms": "alarms <listed> <acknowledged>" for the alarm module's list;
// - "ack": acknowledges the listed alarms that are not; "acked <how many>";
// - "archive": "archive" and the time stamps (seconds, ascending) of the records that the demo
//   archive's files in the computer's own folder hold of the driver's values (the points filled
//   in for missed periods left out);
// - "role": "role server", "role standby" or "role client";
// - "status": "status" and key=value words: role, state, server, standby, clients, files (1
//   while the module files are all there), clock (the process clock's offset from the
//   machine's, in ms) and v<type> for each of the network system variables;
// - "token request", "token release": "token 1" with a token; "token asked": "token 1" while
//   the question to the holder's operator is open; "token grant", "token refuse": answer the
//   open question, "token 1" when one was open;
// - "compare": posts the standby's online-data compare; "compare <1 when posted>";
// - "dominant": starts the dominant switch; "dominant <result>";
// - "setclock <ms>": moves the clock by that much; "setclock <result>";
// - "selfanswer": sends the server, on the project's module, a recipe-group answer whose
//   carried object is the answer itself, as a hostile peer would; "selfanswer <result>";
// - "arrival <variable> <value>": "arrival <steady clock in ns>" when the host's connections
//   last delivered that value (to a millionth: a scaled value may differ in its last bits),
//   "arrival -1" before;
// - "lastwrite": "lastwrite <steady clock in ns>" when the last "write" was given;
// - with "bench": "advise bench" advises the bench variables with one connection of the host;
//   "feed <value>" delivers that value to every bench variable in one list, as a driver's
//   delivery, and answers "fed <steady clock in ns at the start> <at the end>";
// - "sink", "netsend …", "received": the project object's NetSend and OnNetReceive
//   (netapphost_netsend.h);
// - "fpmsave", "fpmlevel", "fire", "triggers", "fpmclock": the scheduler's
//   (netapphost_scheduler.h);
// - "quit".
// Arguments: the service library, server 1 and server 2 ("-" for none), then any of "token"
// ([TOKEN] ACTIVE 1), "nomodulefiles" (the project's module files are removed before the
// start, so that the runtime fetches them from its server), "bench" (the project has the
// bench variables Bench1 to Bench10000 in the simulation driver's memory, writable, ids from
// 20001) and "scheduler" (the scheduler's test data, netapphost_scheduler.h).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoProject.h"
#include "netapphost_netsend.h"
#include "netapphost_scheduler.h"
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
#include "qvtools/QV_SysOp.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/ArvFileList.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Netz/Token.h"
#include "vynor/Netz/TokenDlg.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SysVar.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VarPar.h"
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

// The system variables the host reports: the network's and the operating token's.
constexpr WORD kNetTypes[] = {46, 47, 48, 55, 65, 66, 67, 68, 69, 70, 73, 74, 75};
constexpr WORD kTextTypes[] = {46, 48, 55, 73};
constexpr DWORD kNetVariableIds = 900;

bool IsTextType(WORD wType) {
  return std::find(std::begin(kTextTypes), std::end(kTextTypes), wType) != std::end(kTextTypes);
}

void AddNetSystemVariables(CDemoProject& demo) {
  for (WORD wType : kNetTypes) {
    const CString name(vyn::Utf8ToUtf16("SysNet" + std::to_string(wType)).c_str());
    demo.variables.push_back(MakeDemoSystemVariable(kNetVariableIds + wType, name, wType,
                                                    IsTextType(wType) ? BYTE{QV_TYPE_STRING} : BYTE{QV_TYPE_UDINT}));
  }
}

// False when there were none.
bool RemoveModuleFiles(const CDemoProject& demo) {
  const fs::path folder(vyn::MapPath(DemoSystemFile(demo, u"").GetString()));
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".cmp") files.push_back(entry.path());
  for (const fs::path& file : files) fs::remove(file);
  return !files.empty();
}

bool HasFlag(int argc, char** argv, const std::string& flag) {
  for (int i = 4; i < argc; ++i)
    if (argv[i] == flag) return true;
  return false;
}

constexpr DWORD kBenchVariables = 10000;
constexpr DWORD kBenchFirstId = 20001;
constexpr DWORD kBenchFirstOffset = 1000;

// The bench variables lie in consecutive cells of the simulation's HARDDISK area, which is sized
// to hold them all: a value advised beyond the area holds its station for the reconnect time.
bool SizeBenchArea(const fs::path& settingsFile) {
  const CString file(vyn::Utf8ToUtf16(settingsFile.string()).c_str());
  return QV_WritePrivateProfileInt(u"SIMULATOR", u"MAXHDVALS", kBenchFirstOffset + kBenchVariables, file);
}

void AddBenchVariables(CDemoProject& demo) {
  auto* pInteger = dynamic_cast<CSimpleType*>(demo.types.front().get());
  for (DWORD i = 0; i < kBenchVariables; ++i) {
    const CString name(vyn::Utf8ToUtf16("Bench" + std::to_string(i + 1)).c_str());
    auto pVariable = MakeDemoMemoryVariable(kBenchFirstId + i, name, pInteger, kBenchFirstOffset + i);
    pVariable->SetFlag(VARPAR_IN_OUT, TRUE);
    demo.variables.push_back(pVariable);
  }
}

bool PrepareFolder(const fs::path& buildFolder, int argc, char** argv) {
  const std::string server1 = argv[2], server2 = argv[3];
  const fs::path own = fs::path(vyn::ProgramFolder());
  for (const char* pszFile : {"emudrv.so", "OEM.so", "RENGLICE.so"})
    fs::copy_file(buildFolder / pszFile, own / pszFile, fs::copy_options::overwrite_existing);
  CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
  demo.settings.emplace_back(u"NETZ", u"SERVER", u"1");
  demo.settings.emplace_back(u"NETZ", u"SERVER1", CString(vyn::Utf8ToUtf16(server1).c_str()));
  demo.settings.emplace_back(u"NETZ", u"SERVER2", server2 == "-" ? CString() : CString(vyn::Utf8ToUtf16(server2).c_str()));
  if (HasFlag(argc, argv, "token")) demo.settings.emplace_back(u"TOKEN", u"ACTIVE", u"1");
  AddNetSystemVariables(demo);
  if (HasFlag(argc, argv, "bench")) AddBenchVariables(demo);
  if (HasFlag(argc, argv, "scheduler")) AddSchedulerTestData(demo);
  if (!WriteProjectFolder(demo) || !WriteDemoSettings((own / "VYNOR6.INI").string(), u"\\DEMO\\")) return false;
  if (HasFlag(argc, argv, "bench") && !SizeBenchArea(own / "VYNOR6.INI")) return false;
  return !HasFlag(argc, argv, "nomodulefiles") || RemoveModuleFiles(demo);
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

// The demo archive's records in this computer's own files; a standby or client would ask its
// server for the list, so the folder is scanned here.
std::vector<DWORD> ArchivedTimes(CProjektRT& projekt) {
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  CArvFileList files(&projekt, 0);
  files.ScanFolder(CArvFileQuery(DEMO_ARCHIVE_NAME, 0, dwNow + 3600, nullptr), nullptr);
  std::vector<DWORD> times;
  for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
    CArchDat file(&projekt, 0);
    if (file.ReadArchivFile(files.GetNext(pos)->m_strFileName) != CArchDat::kRead || file.GetChannelCount() < 1)
      continue;
    const CKnlDat* pChannel = file.GetChannel(0);
    for (POSITION at = pChannel->GetFirstValue(); at != nullptr;) {
      const CWertDat* pRecord = pChannel->GetNextValue(at);
      if ((pRecord->GetStatus() & CArchivRecord::kStatusSubstitute) == 0) times.push_back(pRecord->GetTime());
    }
  }
  std::sort(times.begin(), times.end());
  return times;
}

void SayArchive(CProjektRT& projekt) {
  std::ostringstream out;
  out << "archive";
  for (DWORD dwTime : ArchivedTimes(projekt)) out << ' ' << dwTime;
  Say(out.str());
}

long long SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The values that the host's connections delivered, per variable, with the steady clock of
// their delivery.
struct Delivered {
  double d;
  long long llAtNs;
};
std::mutex g_seenLock;
std::map<const CVariableRT*, std::vector<Delivered>> g_seen;
long long g_llLastWriteNs = -1;

void OnNewValue(DWORD_PTR, CVariableRT* pVariable) {
  double d = 0;
  pVariable->GetValue(d, -1);
  const long long llAt = SteadyNs();
  const std::lock_guard lock(g_seenLock);
  g_seen[pVariable].push_back({d, llAt});
}

std::string Seen(const CVariableRT* pVariable) {
  const std::lock_guard lock(g_seenLock);
  std::ostringstream out;
  for (const Delivered& value : g_seen[pVariable]) out << ' ' << value.d;
  return out.str();
}

long long ArrivalNs(const CVariableRT* pVariable, double d) {
  const std::lock_guard lock(g_seenLock);
  const std::vector<Delivered>& delivered = g_seen[pVariable];
  for (auto it = delivered.rbegin(); it != delivered.rend(); ++it)
    if (std::abs(it->d - d) < 1e-6) return it->llAtNs;
  return -1;
}

CVerbindung* NewHostConnection(CProjektRT& projekt) {
  return CVerbindung::CreateVerbindung(projekt.GetVerbindungsListe(), VERB_KIND_GENERAL, u"host", 0, OnNewValue,
                                       nullptr);
}

CVariableRT* BenchVariable(CProjektRT& projekt, DWORD i) {
  CVarVerw* pVerw = projekt.GetVarVerw();
  return pVerw != nullptr ? pVerw->FindVariableRT(kBenchFirstId + i) : nullptr;
}

// The bench variables' value list as the driver delivers one.
BOOL Feed(CProjektRT& projekt, double d) {
  SL values;
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  for (DWORD i = 0; i < kBenchVariables; ++i) {
    CVariableRT* pVariable = BenchVariable(projekt, i);
    if (pVariable == nullptr) return FALSE;
    auto* pValue = new WS(pVariable->GetDataType(), pVariable->GetId(), nullptr, 0, d, 1);
    pValue->SetTimeSek(dwNow);
    values.AddTail(pValue);
  }
  return projekt.GetVerbindungsListe()->DeliverValues(&values, TRUE);
}

// The bench's and the latency's commands; false for any other.
bool RunBenchCommand(CProjektRT& projekt, const std::string& command, const std::string& argument) {
  if (command == "advise" && argument == "bench") {
    CVarRTArray variables;
    for (DWORD i = 0; i < kBenchVariables; ++i)
      if (CVariableRT* pVariable = BenchVariable(projekt, i)) variables.Add(pVariable);
    CVerbindung* pVerbindung = NewHostConnection(projekt);
    pVerbindung->Advise(&variables, TRUE);
    Say("advised " + std::string(pVerbindung->GetRuntimeClass()->m_lpszClassName) + " " +
        std::to_string(variables.GetSize()));
  } else if (command == "feed") {
    const long long llStart = SteadyNs();
    const BOOL bFed = Feed(projekt, std::stod(argument));
    Say(bFed ? "fed " + std::to_string(llStart) + " " + std::to_string(SteadyNs()) : std::string("fed -1 -1"));
  } else if (command == "lastwrite") {
    const std::lock_guard lock(g_seenLock);
    Say("lastwrite " + std::to_string(g_llLastWriteNs));
  } else {
    return false;
  }
  return true;
}

CVariableRT* Find(CProjektRT& projekt, const std::string& name) {
  CVarVerw* pVerw = projekt.GetVarVerw();
  return pVerw != nullptr ? dynamic_cast<CVariableRT*>(
                                pVerw->FindVariable(CString(vyn::Utf8ToUtf16(name).c_str()), nullptr, FALSE))
                          : nullptr;
}

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

std::string SystemValue(CProjektRT& projekt, WORD wType) {
  CSysVar* pSysVar = projekt.GetSysMath() ? projekt.GetSysMath()->GetSystemTreiber().FindByTypeNr(wType) : nullptr;
  if (pSysVar == nullptr) return "?";
  QV_CVariant value;
  pSysVar->GetValue(value);
  if (IsTextType(wType)) return Utf8(c_funktionVariantToCString(&value));
  return std::to_string(static_cast<long long>(c_funktionVariantToDouble(&value)));
}

// The process clock's offset from the machine's, in ms.
long long ClockOffsetMs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const long long process = ((static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000 -
                            11644473600000LL;
  const long long machine = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
  return process - machine;
}

std::string Role(CProjektRT& projekt) {
  return projekt.IsServer() ? "server" : projekt.IsStandbyServer() ? "standby" : "client";
}

void SayStatus(CProjektRT& projekt) {
  std::ostringstream out;
  out << "status role=" << Role(projekt);
  if (QV_CNetSystem* pNet = projekt.GetNetSystem()) {
    CString clients;
    pNet->GetClientList(clients);
    out << " state=" << pNet->GetState() << " server=" << Utf8(pNet->GetServerHostName())
        << " standby=" << Utf8(pNet->GetSbHostName()) << " clients=" << Utf8(clients);
  }
  out << " files=" << (projekt.CheckModuleFiles(FALSE) ? 1 : 0) << " clock=" << ClockOffsetMs();
  for (WORD wType : kNetTypes) out << " v" << wType << "=" << SystemValue(projekt, wType);
  Say(out.str());
}

// Requests or releases the token (true with a token), tells whether the holder's question is
// open, or grants or refuses the question (true when one was open).
bool RunTokenCommand(CProjektRT& projekt, const std::string& action) {
  QV_CToken* pToken = projekt.GetToken();
  if (pToken == nullptr) return false;
  if (action == "request") pToken->Request();
  if (action == "release") pToken->GiveBack();
  if (action == "request" || action == "release") return true;
  // An answered dialog may stay open a moment without questions.
  QV_CTokenDlg* pQuestion = QV_CTokenDlg::GetOpen();
  const bool bAsked = pQuestion != nullptr && pQuestion->GetList().GetItemCount() > 0;
  if (!bAsked || action == "asked") return bAsked;
  pQuestion->AnswerSelected(action == "grant" ? 1 : 0);
  return true;
}

BOOL MoveClock(long long llMs) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG ullAt = ((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) +
                         static_cast<ULONGLONG>(llMs * 10000);
  const FILETIME moved{static_cast<DWORD>(ullAt), static_cast<DWORD>(ullAt >> 32)};
  SYSTEMTIME utc;
  FileTimeToSystemTime(&moved, &utc);
  return CAF_SetSystemTime().SetSystemTime(&utc);
}

// The answer's carried object is the answer itself, which it does not own.
BOOL SendSelfAnswer(CProjektRT& projekt) {
  CNetAnswer_ObRezepturen answer(&projekt, 1, 1, &answer);
  return projekt.SendeAnServer(NETMODULE_PROJEKT, &answer, 1, TRUE, 0);
}

// The commands of the network's own operations; false for any other.
bool RunNetCommand(CProjektRT& projekt, const std::string& command, const std::string& argument) {
  if (command == "status") {
    SayStatus(projekt);
  } else if (command == "token") {
    Say("token " + std::to_string(RunTokenCommand(projekt, argument) ? 1 : 0));
  } else if (command == "compare") {
    CWnd* pMainWnd = AfxGetMainWnd();
    const BOOL bPosted =
        pMainWnd && pMainWnd->PostMessage(WM_PROJEKT_SB_ABGLEICHSTART, 0, reinterpret_cast<LPARAM>(&projekt));
    Say("compare " + std::to_string(bPosted ? 1 : 0));
  } else if (command == "dominant") {
    QV_CNetSystem* pNet = projekt.GetNetSystem();
    Say("dominant " + std::to_string(pNet != nullptr && pNet->StartDominantSwitch() ? 1 : 0));
  } else if (command == "setclock") {
    Say("setclock " + std::to_string(MoveClock(std::stoll(argument)) ? 1 : 0));
  } else if (command == "selfanswer") {
    Say("selfanswer " + std::to_string(SendSelfAnswer(projekt)));
  } else {
    return false;
  }
  return true;
}

void Run(CProjektRT& projekt, const std::string& line) {
  std::istringstream in(line);
  std::string command, name, value;
  in >> command >> name >> value;
  if (RunNetCommand(projekt, command, name) || RunBenchCommand(projekt, command, name)) return;
  if (RunNetSendCommand(projekt, line) || RunSchedulerCommand(projekt, line)) return;
  if (command == "online") {
    Say(std::string("online ") + (projekt.IsNetStateReady() && !projekt.IsServerReloading() ? "1" : "0"));
    return;
  }
  if (command == "role") {
    Say("role " + Role(projekt));
    return;
  }
  if (command == "alarms" || command == "ack") {
    RunAlarmCommand(projekt, command);
    return;
  }
  if (command == "archive") {
    SayArchive(projekt);
    return;
  }
  CVariableRT* pVariable = Find(projekt, name);
  if (pVariable == nullptr) {
    Say("unknown " + name);
    return;
  }
  if (command == "advise") {
    CVerbindung* pVerbindung = NewHostConnection(projekt);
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
  } else if (command == "seen") {
    Say("seen " + name + Seen(pVariable));
  } else if (command == "arrival") {
    Say("arrival " + std::to_string(ArrivalNs(pVariable, std::stod(value))));
  } else if (command == "write") {
    {
      const std::lock_guard lock(g_seenLock);
      g_llLastWriteNs = SteadyNs();
    }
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
  if (!PrepareFolder(service.parent_path(), argc, argv)) return 1;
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
