// Loads arbitrary bytes as the allocation file "zuweisung.cmp" of a project: the header, then
// the name map of entries and the list's version; what the load keeps is looked up by name and
// id, listed, and written back into memory.
#include <cstddef>
#include <cstdint>

#include "../../Projekt/fuzz/FuzzProject.h"
#include "vynor/Zuweisung/Zuweisung.h"

namespace {

void Walk(CZuweisListe& list) {
  for (INT_PTR i = 0; i < list.GetCount(); ++i) {
    const CZuweisSW* pEntry = list.GetAt(i);
    list.FindByName(pEntry->GetName());
    list.FindById(pEntry->GetID());
  }
  CStringList lines;
  list.Dump(lines);
  CMemFile memory;
  CArchive ar(&memory, CArchive::store);
  list.Serialize(ar);
  ar.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzProject& setup = fuzz::TheFuzzProject();
  setup.WriteModuleFile("zuweisung.cmp", data, size);
  CZuweisListe list(setup.projekt.get());
  if (list.Load()) Walk(list);
  list.RemoveAll();
  return 0;
}
