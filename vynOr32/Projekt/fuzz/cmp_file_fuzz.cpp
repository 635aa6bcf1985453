// Loads arbitrary bytes as a compiled module file of a project: the header, then a screen info
// list and two project links as content. The file always carries the project's version, so that
// the version rule (which asks the operator) lets every input through to the content.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/kernel_paths.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektLinkBase.h"

namespace {

class FuzzModule : public CDateiCompile {
 public:
  explicit FuzzModule(CProjekt* pProjekt) : CDateiCompile(pProjekt, u"fuzz.cmp"), m_infos(pProjekt) {}
  BOOL Compile(BOOL bStore) override { return CompileDatei(bStore, DATEI_COMPILE_SYSTEM_DIR, FALSE); }
  BOOL PreCompile(BOOL) override { return TRUE; }
  BOOL SerializeDatei(CArchive& ar) override {
    m_infos.Serialize(ar);
    CProjektLinkBase first(GetProjekt()), second(GetProjekt());
    first.Serialize(ar);
    second.Serialize(ar);
    return TRUE;
  }

 private:
  CPictureInfosRT m_infos;
};

struct Setup {
  std::string root;
  std::string file;
  std::unique_ptr<CProjekt> projekt;
};

Setup& TheSetup() {
  static Setup setup = [] {
    Setup s;
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-cmpfuzz-XXXXXX").string();
    s.root = mkdtemp(pattern.data());
    vyn::SetDeviceRoot(s.root);
    const std::string system = s.root + "/P/RT/FILES/vynor/system";
    std::filesystem::create_directories(system);
    std::ofstream(system + "/project.ini") << "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\n"
                                              "VERSION1=6\r\nVERSION2=50\r\nSP=0\r\n";
    s.projekt = std::make_unique<CProjekt>(u"P", u"\\P\\", FALSE);
    BOOL bOut = FALSE;
    s.projekt->CheckVersion(FALSE, bOut);
    s.file = system + "/fuzz.cmp";
    return s;
  }();
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& setup = TheSetup();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const DWORD dwVersion = setup.projekt->GetVersion();
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(dwVersion >> (8 * i));
  std::ofstream(setup.file, std::ios::binary | std::ios::trunc) << bytes;
  FuzzModule module(setup.projekt.get());
  module.Compile(FALSE);
  module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR);
  return 0;
}
