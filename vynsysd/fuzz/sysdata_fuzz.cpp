// Reads arbitrary message bodies as the objects of the system commands: a QV_CSysSystem_Data
// with its arrays and its object list (QV_CSysAllData, QV_CBackupFile and any other class).
#include <cstddef>
#include <cstdint>

#include "qvtools/QV_ObjectFile.h"
#include "vynsysd/QV_SysSystem_Data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemFile message(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CObject* pObject = c_funktionSerializeFileInObject(&message, nullptr);
  delete pObject;
  // The same bytes read into a record directly, as its Serialize does.
  CMemFile body(const_cast<BYTE*>(data), static_cast<UINT>(size));
  try {
    CArchive ar(&body, CArchive::load);
    QV_CSysSystem_Data record;
    record.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
