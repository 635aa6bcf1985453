// A parallel printer port "LPTn:" that writes to a file while the scope lives (VYN_LPTn).
#pragma once

#include <cstdlib>
#include <string>

namespace qvtest {

class PrinterPortScope {
 public:
  PrinterPortScope(int nPort, const std::string& path) : m_name("VYN_LPT" + std::to_string(nPort)) {
    setenv(m_name.c_str(), path.c_str(), 1);
  }
  ~PrinterPortScope() { unsetenv(m_name.c_str()); }
  PrinterPortScope(const PrinterPortScope&) = delete;
  PrinterPortScope& operator=(const PrinterPortScope&) = delete;

 private:
  std::string m_name;
};

}  // namespace qvtest
