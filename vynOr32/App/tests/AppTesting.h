// Helpers of the application's and the main frame's tests: the program's own VYNOR6.INI with
// the entries a test gives, removed when the test ends, and text properties read and written by
// name. The application objects of the tests log
// nowhere: without a transport their log sinks neither wait for a log server nor start one.
#pragma once

#include <fstream>
#include <string>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "demo/DemoProject.h"
#include "demo/ProjectFolderWriter.h"
#include "diagclient/LogTransfer.h"
#include "platform/kernel_paths.h"
#include "platform/wstring.h"
#include "qvtools/QV_Profile.h"
#include "vynor/Prop/PropBase.h"

namespace app_test {

inline const bool kWithoutLogServer = (CLogTransfer::SetTransportFactory({}), true);

class ProgramSettings {
 public:
  // The settings file beside the test program, holding the text given.
  explicit ProgramSettings(const std::string& text = "") : m_path(vyn::ProgramFolder() + "/VYNOR6.INI") {
    std::ofstream(m_path, std::ios::binary) << text;
  }
  ~ProgramSettings() { std::remove(m_path.c_str()); }
  ProgramSettings(const ProgramSettings&) = delete;
  ProgramSettings& operator=(const ProgramSettings&) = delete;

 private:
  std::string m_path;
};

// The demo project in the folder and its settings in the program's VYNOR6.INI, with the
// simulated ramp shortened to 0 to 40 in steps of 5.
inline bool WriteShortRampDemo(const CString& folder) {
  const std::string ini = vyn::ProgramFolder() + "/VYNOR6.INI";
  if (!WriteProjectFolder(MakeDemoProject(folder)) || !WriteDemoSettings(ini, folder)) return false;
  const CString file(vyn::Utf8ToUtf16(ini).c_str());
  return QV_WritePrivateProfileString(u"SIM", u"Obergrenze", u"40", file) &&
         QV_WritePrivateProfileString(u"SIM", u"Schrittweite", u"5", file);
}

// A text property by name, as automation writes and reads it.
inline tagPropError WriteText(CPropBase* pHolder, const char16_t* pszName, const char16_t* pszText) {
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_BSTR;
  var.bstrVal = SysAllocString(pszText);
  const tagPropError result = PropSetByName(pHolder, pszName, var);
  VariantClear(&var);
  return result;
}

inline CString ReadText(CPropBase* pHolder, const char16_t* pszName) {
  VARIANT var;
  VariantInit(&var);
  PropGetByName(pHolder, pszName, &var);
  CString text(var.vt == VT_BSTR ? var.bstrVal : u"");
  VariantClear(&var);
  return text;
}

// A test that runs the demo project in the runtime: the headless display, the runtime's root,
// and the demo's project folder and program settings written before each test.
class DemoRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(m_folder)));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }

  projekt_test::Display m_display;
  projekt_test::RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

}  // namespace app_test
