// Helpers of the application's and the main frame's tests: the program's own VYNOR6.INI with
// the entries a test gives, removed when the test ends, and text properties read and written by
// name. The application objects of the tests log
// nowhere: without a transport their log sinks neither wait for a log server nor start one.
#pragma once

#include <fstream>
#include <string>

#include "diagclient/LogTransfer.h"
#include "platform/kernel_paths.h"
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

}  // namespace app_test
