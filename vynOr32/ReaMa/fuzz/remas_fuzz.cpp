// Loads arbitrary bytes as the shared reaction matrices "remas.cmp" of a run-time project: the
// header, then the manager's record with every matrix kind, its states and sub-states; what
// the load keeps is walked (names, states, texts, summary) and written back.
#include <cstddef>
#include <cstdint>

#include "../../Projekt/fuzz/FuzzProject.h"
#include "vynor/ReaMa/ReaMa.h"
#include "vynor/ReaMa/ReaMaMulti.h"
#include "vynor/ReaMa/ReaMap.h"

namespace {

void Walk(const CReaMap& map) {
  for (int i = 0; i < map.GetCount(); ++i) {
    CReaMa* pMatrix = map.GetAt(i);
    map.GetByName(pMatrix->GetName());
    pMatrix->GetOptions();
    CString text;
    for (LONG nId = MATRIX_STATE_NONE; pMatrix->NextStateId(nId);) {
      pMatrix->GetStateTextString(nId, nullptr, nullptr, text);
      pMatrix->HasEdge(nId);
      pMatrix->GetCounterIndex(nId);
      double dValue = 0.0;
      pMatrix->GetSetValue(text, dValue, nId);
    }
    WORD classes[8] = {};
    pMatrix->GetAlarmClasses(8, classes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const fuzz::FuzzProject& setup = fuzz::TheFuzzProject();
  setup.WriteModuleFile("remas.cmp", data, size);
  CReaMap map(setup.projekt.get());
  map.LoadFile(0);
  Walk(map);
  // What was read whole is written back through the same records.
  if (map.GetCount() > 0) map.LoadFile(1);
  return 0;
}
