// Helpers of the running-project tests: project folders written by the demo writer into a
// temporary device root, running projects made on them, and module entries that record what the
// project calls on them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProjektTesting.h"
#include "TestMainWindow.h"
#include "demo/ProjectFolderWriter.h"
#include "platform/ui.h"
#include "vynor/Projekt/ProjektRT.h"

namespace projekt_test {

inline std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// A device root with project folders and the running projects made on them, which are entered
// in the application's list (the first as its start project) while they live.
class RTRoot : public QvTempFolder {
 public:
  struct Entered {
    void operator()(CProjektRT* p) const {
      CProjektListe& app = CProjektListe::Get();
      app.RemoveProjekt(p);
      delete p;
    }
  };
  using ProjektRT = std::unique_ptr<CProjektRT, Entered>;

  // The demo project "P1" in \P1\ with the settings given.
  static CDemoProject Demo(std::vector<std::tuple<CString, CString, CString>> settings = {}) {
    CDemoProject demo;
    demo.name = u"P1";
    demo.directory = u"\\P1\\";
    demo.guid = u"11223344-5566-7788-99aa-bbccddeef001";
    demo.startScreen = u"Start";
    for (int i = 0; i < 16; ++i) demo.colors[i] = static_cast<COLORREF>(0x10101 * i);
    demo.numbers = {7, 300};
    demo.screens = {{u"B1", u"Overview", u"", 1}, {u"DIALOGKBD", u"Keyboard", u"", 2}};
    demo.settings = std::move(settings);
    return demo;
  }

  ProjektRT Make(const CDemoProject& demo, bool bWrite = true, BOOL bTyp2 = FALSE) {
    if (bWrite) {
      EXPECT_TRUE(WriteProjectFolder(demo));
    }
    ProjektRT projekt(new CProjektRT(demo.name, demo.directory, bTyp2));
    CProjektListe& app = CProjektListe::Get();
    if (!app.GetStartProjekt()) app.SetStartProjekt(projekt.get());
    app.AddProjekt(projekt.get());
    return projekt;
  }

  // The device path's file below the root.
  std::string File(const CDemoProject& demo, const char* file) const {
    return at(Utf8(demo.name) + "/RT/FILES/vynor/system/" + file);
  }
};

// Loads the project as the application does.
inline BOOL LoadAsApplication(CProjektRT& projekt) {
  CString server1, server2;
  return projekt.Load(server1, server2, -1);
}

// What the recording module entries saw, in order: "<module>.<operation>".
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// A recording module: the entries hand out objects of this class under the module's type.
struct Recorder {
  std::string name;
};

template <class T>
T* AsModule(Recorder* pRecorder) {
  return reinterpret_cast<T*>(pRecorder);
}
template <class T>
Recorder& Of(T& module) {
  return *reinterpret_cast<Recorder*>(&module);
}

// Fills an entry with operations that record their calls under the name.
template <class T, class P, const char* Name>
void Record(CModuleEntry<T, P>& entry) {
  entry.pfnCreate = [](P&) {
    Calls().push_back(std::string(Name) + ".create");
    return AsModule<T>(new Recorder{Name});
  };
  entry.pfnDelete = [](T* pModule) {
    Calls().push_back(Of(*pModule).name + ".delete");
    delete &Of(*pModule);
  };
  entry.pfnLoad = [](P&, T& module) {
    Calls().push_back(Of(module).name + ".load");
    return TRUE;
  };
  entry.pfnStart = [](P&, T& module) { Calls().push_back(Of(module).name + ".start"); };
  entry.pfnStop = [](P&, T& module) { Calls().push_back(Of(module).name + ".stop"); };
  entry.pfnPeriodic = [](P&, T& module) { Calls().push_back(Of(module).name + ".periodic"); };
}

// Keeps the process's registry as it was and gives it back at the end. The system and math
// drivers of the build read the project's variables, which these tests stand in with
// recorders: within the scope they are left out unless a test records them.
class RegistryScope {
 public:
  RegistryScope() : m_saved(GetProjektModules()) {
    Calls().clear();
    GetProjektModules().sysMath = {};
    // It acts on the alarm module, which the tests replace by recorders.
    GetProjektModules().application.pfnUpdateListActionRights = nullptr;
    // So do the modules' resets.
    GetProjektModules().alarm.pfnReset = nullptr;
    GetProjektModules().events.pfnReset = nullptr;
  }
  ~RegistryScope() { GetProjektModules() = m_saved; }
  RegistryScope(const RegistryScope&) = delete;
  RegistryScope& operator=(const RegistryScope&) = delete;

 private:
  CProjektModules m_saved;
};

// The calls whose name ends with one of the suffixes, in order.
inline std::vector<std::string> CallsOf(std::initializer_list<const char*> suffixes) {
  std::vector<std::string> result;
  for (const std::string& call : Calls())
    for (const char* suffix : suffixes)
      if (call.size() > strlen(suffix) && call.compare(call.size() - strlen(suffix), strlen(suffix), suffix) == 0)
        result.push_back(call);
  return result;
}

// ---- a network whose connection and state machine answer from g_net ----

struct NetState {
  WORD role = 0;
  int state = 1;
  BOOL dataServerStandby = FALSE;
  CString partner;
  CString known;
  int armed = 0;
  std::vector<std::string> sent;
  // The fetch of the project files: what was queued and asked, its answer, and what it does.
  std::vector<std::string> fetches;
  BOOL fetchResult = TRUE;
  std::function<void()> onFetch;
  // The reload's notices to the state machine, in order.
  std::vector<std::string> notices;
};
inline NetState g_net;

// A network entry whose connection and state machine answer from g_net and record the sends.
inline void RecordNetwork() {
  CNetworkEntry& net = GetProjektModules().network;
  net = {};  // only what the double fills
  net.pfnCreateConnection = [](CProjektRT&, LPCWSTR, LPCWSTR, BOOL) {
    return reinterpret_cast<QV_CNetProjectAdviseSink*>(new Recorder{"connection"});
  };
  net.pfnDeleteConnection = [](QV_CNetProjectAdviseSink* p) { delete reinterpret_cast<Recorder*>(p); };
  net.pfnCreateNetSystem = [](CProjektRT&) { return reinterpret_cast<QV_CNetSystem*>(new Recorder{"netSystem"}); };
  net.pfnDeleteNetSystem = [](QV_CNetSystem* p) { delete reinterpret_cast<Recorder*>(p); };
  net.pfnRole = [](QV_CNetProjectAdviseSink&) { return g_net.role; };
  net.pfnIsDataServerStandby = [](QV_CNetProjectAdviseSink&) { return g_net.dataServerStandby; };
  net.pfnState = [](QV_CNetSystem&) { return g_net.state; };
  net.pfnPartnerName = [](QV_CNetSystem&) { return g_net.partner; };
  net.pfnIsComputerKnown = [](QV_CNetSystem&, LPCWSTR pszName) -> BOOL { return g_net.known == pszName; };
  net.pfnArmServerTimeout = [](QV_CNetSystem&) { ++g_net.armed; };
  net.pfnAddLoadFile = [](QV_CNetSystem&, LPCWSTR pszPattern, LPCWSTR pszFolder) {
    g_net.fetches.push_back("queue " + vyn::Utf16ToUtf8(pszPattern) + " in " + vyn::Utf16ToUtf8(pszFolder));
  };
  net.pfnLoadFilesFromServer = [](QV_CNetSystem&, WORD wModule, BOOL, BOOL) {
    g_net.fetches.push_back("load " + std::to_string(wModule));
    if (g_net.onFetch) g_net.onFetch();
    return g_net.fetchResult;
  };
  net.pfnSendProjectUpdate = [](QV_CNetSystem&) { g_net.notices.push_back("project update"); };
  net.pfnSendReload = [](QV_CNetSystem&) { g_net.notices.push_back("reload notice"); };
  net.pfnServerModulesOnline = [](QV_CNetSystem&) { g_net.notices.push_back("modules online"); };
  net.pfnSend = [](QV_CNetProjectAdviseSink&, LPCWSTR pszTarget, WORD, CObject*, int, DWORD) {
    g_net.sent.push_back(vyn::Utf16ToUtf8(pszTarget));
    return TRUE;
  };
}


}  // namespace projekt_test
