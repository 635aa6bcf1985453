// Loads arbitrary bytes as a compiled module file of a project: the header, then a screen info
// list and two project links as content.
#include <cstddef>
#include <cstdint>

#include "FuzzProject.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzProject& setup = fuzz::TheFuzzProject();
  setup.WriteModuleFile("fuzz.cmp", data, size);
  FuzzModule module(setup.projekt.get());
  module.Compile(FALSE);
  module.IsFileChanged(DATEI_COMPILE_SYSTEM_DIR);
  return 0;
}
