/*
 * Moves the system command objects through an archive, with one fixed field order for storing and
 * loading. The stream carries no field names, so both partners must agree on that order.
 */
#include "vynsysd/QV_SysSystem_Data.h"

IMPLEMENT_SERIAL(QV_CSysAllData, CObject, 0)
IMPLEMENT_SERIAL(QV_CSysSystem_Data, CObject, 0)

void QV_CSysAllData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwValue << m_strText;
  } else {
    ar >> m_dwValue >> m_strText;
  }
}

namespace {

void SerializeMemStatus(CArchive& ar, MEMORYSTATUS& status) {
  // One table serves both directions, so they cannot drift apart. Eight DWORDs make 32 bytes,
  // independent of the structure's layout in memory.
  DWORD* fields[] = {&status.dwLength,        &status.dwMemoryLoad,    &status.dwTotalPhys,
                     &status.dwAvailPhys,     &status.dwTotalPageFile, &status.dwAvailPageFile,
                     &status.dwTotalVirtual,  &status.dwAvailVirtual};
  for (DWORD* pField : fields) {
    if (ar.IsStoring()) {
      ar << *pField;
    } else {
      ar >> *pField;
    }
  }
}

}  // namespace

// A field added, removed or moved here shifts all that follow it, and a partner with the old order
// would read wrong values.
void QV_CSysSystem_Data::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwRef << m_dwCommand << m_dwResult;
  } else {
    ar >> m_dwRef >> m_dwCommand >> m_dwResult;
  }
  SerializeMemStatus(ar, m_MemStatus);
  CString* texts[] = {&m_strText0, &m_strText1, &m_strText2, &m_strText3, &m_strText4, &m_strText5, &m_strText6};
  for (CString* pText : texts) {
    if (ar.IsStoring()) {
      ar << *pText;
    } else {
      ar >> *pText;
    }
  }
  if (ar.IsStoring()) {
    ar << m_dwValue1 << m_dwValue2 << m_dwValue3;
  } else {
    ar >> m_dwValue1 >> m_dwValue2 >> m_dwValue3;
  }
  m_astrNames.Serialize(ar);
  m_adwValues.Serialize(ar);
  m_lstItems.Serialize(ar);
}
