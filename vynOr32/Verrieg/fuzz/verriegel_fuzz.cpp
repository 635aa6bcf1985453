// Loads arbitrary bytes as the interlocking file "verriegel.cmp" of a project: the header, then
// the general interlockings and the command groups; what the load keeps is looked up, its
// actions' texts are made, and the content is written back into memory.
#include <cstddef>
#include <cstdint>

#include "../../Projekt/fuzz/FuzzProject.h"
#include "vynor/Verrieg/VerriegVerw.h"

namespace {

void Walk(CVerriegVerw& list) {
  auto visit = [&list](DWORD, CVerrieg& verrieg) {
    list.FindByName(verrieg.GetName());
    CString text;
    verrieg.Dump(text);
    for (INT_PTR n = 0; n < verrieg.GetActionCount(); ++n) {
      verrieg.GetAction(n)->GetText(0);
      verrieg.CheckActionConflict(n);
    }
  };
  list.ForEachGeneral(visit);
  list.ForEachCommandGroup(visit);
  CMemFile memory;
  CArchive ar(&memory, CArchive::store);
  list.SerializeContent(ar);
  ar.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzProject& setup = fuzz::TheFuzzProject();
  setup.WriteModuleFile("verriegel.cmp", data, size);
  CVerriegVerw list(setup.projekt.get());
  if (list.SerializeFile(FALSE)) Walk(list);
  return 0;
}
