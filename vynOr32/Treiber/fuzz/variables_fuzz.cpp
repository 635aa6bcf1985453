// Loads arbitrary bytes as the variable list "variables.cmp" of a run-time project: the header,
// then the drivers, the data types, the variables and the units. The file always carries the
// project's version, so that the version rule lets every input through to the content; what
// the load keeps is walked afterwards, and the manager's end frees it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/kernel_paths.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

struct Setup {
  std::string root;
  std::string file;
  std::unique_ptr<CProjekt> projekt;
};

Setup& TheSetup() {
  static Setup setup = [] {
    Setup s;
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-varfuzz-XXXXXX").string();
    s.root = mkdtemp(pattern.data());
    vyn::SetDeviceRoot(s.root);
    const std::string system = s.root + "/P/RT/FILES/vynor/system";
    std::filesystem::create_directories(system);
    std::ofstream(system + "/project.ini") << "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\n"
                                              "VERSION1=6\r\nVERSION2=50\r\nSP=0\r\n";
    s.projekt = std::make_unique<CProjekt>(u"P", u"\\P\\", FALSE);
    BOOL bOut = FALSE;
    s.projekt->CheckVersion(FALSE, bOut);
    s.file = system + "/variables.cmp";
    return s;
  }();
  return setup;
}

void Walk(const CVarVerw& verw) {
  for (int i = 0; i < verw.GetTrbCount(); ++i) verw.GetTrbAt(i)->GetName().GetLength();
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = verw.GetFirstVariable(pos); pVariable != nullptr; pVariable = verw.GetNextVariable(pos)) {
    verw.FindVariable(pVariable->GetName(), nullptr, TRUE);
    if (const CBaseType* pType = pVariable->GetDataTyp()) pType->GetName().GetLength();
  }
  const CUnitMgr& units = verw.GetUnitMgr();
  for (POSITION unit = units.GetFirstPrimaryUnitPosition(); unit != nullptr;) {
    const CPrimaryUnit* pUnit = units.GetNextPrimaryUnit(unit);
    for (POSITION second = pUnit->GetFirstSecondaryUnitPosition(); second != nullptr;)
      pUnit->GetNextSecondaryUnit(second)->GetName().GetLength();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& setup = TheSetup();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const DWORD dwVersion = setup.projekt->GetVersion();
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(dwVersion >> (8 * i));
  std::ofstream(setup.file, std::ios::binary | std::ios::trunc) << bytes;
  CVarVerw verw(setup.projekt.get());
  if (verw.LoadFile(0)) Walk(verw);
  return 0;
}
