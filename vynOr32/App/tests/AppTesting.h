// Helpers of the application's and the main frame's tests: the program's own VYNOR6.INI with
// the entries a test gives, removed when the test ends. The application objects of the tests log
// nowhere: without a transport their log sinks neither wait for a log server nor start one.
#pragma once

#include <fstream>
#include <string>

#include "diagclient/LogTransfer.h"
#include "platform/kernel_paths.h"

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

}  // namespace app_test
