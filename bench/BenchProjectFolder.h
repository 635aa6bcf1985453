// A project of many variables on the simulation driver for the load and reload benchmarks: the
// demo project writer puts "BIG" into a device root of its own; its variable list can be written
// again with every n-th variable moved to another address.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "demo/ProjectFolderWriter.h"
#include "platform/kernel_paths.h"
#include "vynor/Variablen/VariableRT.h"

class BenchProjectFolder {
 public:
  explicit BenchProjectFolder(DWORD dwVariables) : m_dwVariables(dwVariables) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-loadbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    vyn::SetDeviceRoot(m_root);
    m_demo.name = u"BIG";
    m_demo.directory = u"\\BIG\\";
    m_demo.guid = u"11223344-5566-7788-99aa-bbccddeef0b1";
    CDemoDriver driver;
    driver.dwId = 1;
    driver.fileName = u"emudrv";
    driver.name = u"LOADBENCH";
    driver.wKind = 4;
    m_demo.drivers = {driver};
    m_bWritten = WriteVariables(0);
  }
  ~BenchProjectFolder() {
    vyn::SetDeviceRoot("");
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  BenchProjectFolder(const BenchProjectFolder&) = delete;
  BenchProjectFolder& operator=(const BenchProjectFolder&) = delete;

  // Writes the folder with every variable whose id is a multiple of dwMovedEvery on the next
  // address (none with 0); the variables are not kept in memory.
  bool WriteVariables(DWORD dwMovedEvery) {
    for (DWORD dwId = 1; dwId <= m_dwVariables; ++dwId)
      m_demo.variables.push_back(MakeVariable(dwId, dwMovedEvery != 0 && dwId % dwMovedEvery == 0));
    const bool bWritten = WriteProjectFolder(m_demo) != FALSE;
    m_demo.variables.clear();
    return bWritten;
  }
  bool IsWritten() const { return m_bWritten; }
  const CDemoProject& Demo() const { return m_demo; }
  std::string SystemFolder() const { return m_root + "/BIG/RT/FILES/vynor/system"; }

 private:
  static constexpr WORD kMerker = 8;

  static std::shared_ptr<CVariableRT> MakeVariable(DWORD dwId, bool bMoved) {
    auto pVariable = std::make_shared<CVariableRT>(nullptr, dwId, nullptr, 1, kMerker);
    CString name;
    name.Format(u"Var%06u", dwId);
    pVariable->SetName(name);
    pVariable->SetDataType(2);
    pVariable->SetAdvised(TRUE);  // joins the project's own connection at the start
    const CAddressInfo address(0, 0, 2 * (dwId % 4000) + (bMoved ? 1 : 0), 0, nullptr);
    pVariable->SetAddressInfo(&address);
    return pVariable;
  }

  DWORD m_dwVariables;
  std::string m_root;
  CDemoProject m_demo;
  bool m_bWritten = false;
};
