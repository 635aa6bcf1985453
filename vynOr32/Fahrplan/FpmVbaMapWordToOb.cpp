#include "vynor/Fahrplan/FpmVbaMapWordToOb.h"

#include <memory>

#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/FpmSync.h"

namespace {

constexpr WORD kMapVersion = 0;
// The smallest entry: the key and a null object tag.
constexpr ULONGLONG kSmallestEntry = 4;

}  // namespace

CFpmVbaMapWordToOb::~CFpmVbaMapWordToOb() { DeleteObjects(); }

BOOL CFpmVbaMapWordToOb::Lookup(WORD wKey, CObject*& rValue) {
  CFpmContainerLock lock(&m_lock);
  return m_map.Lookup(wKey, rValue);
}

void CFpmVbaMapWordToOb::SetAt(WORD wKey, CObject* pValue) {
  CFpmContainerLock lock(&m_lock);
  m_map.SetAt(wKey, pValue);
}

BOOL CFpmVbaMapWordToOb::RemoveKey(WORD wKey) {
  CFpmContainerLock lock(&m_lock);
  return m_map.RemoveKey(wKey);
}

POSITION CFpmVbaMapWordToOb::GetStartPosition() {
  CFpmContainerLock lock(&m_lock);
  return m_map.GetStartPosition();
}

void CFpmVbaMapWordToOb::GetNextAssoc(POSITION& rPosition, WORD& rKey, CObject*& rValue) {
  CFpmContainerLock lock(&m_lock);
  m_map.GetNextAssoc(rPosition, rKey, rValue);
}

INT_PTR CFpmVbaMapWordToOb::GetCount() {
  CFpmContainerLock lock(&m_lock);
  return m_map.GetCount();
}

void CFpmVbaMapWordToOb::DeleteObjects() {
  CFpmContainerLock lock(&m_lock);
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    WORD wKey = 0;
    CObject* pValue = nullptr;
    m_map.GetNextAssoc(pos, wKey, pValue);
    delete pValue;
  }
  m_map.RemoveAll();
}

void CFpmVbaMapWordToOb::SerializeMap(CArchive& ar, const CRuntimeClass* pElementClass) {
  WORD wVersion = kMapVersion;
  if (ar.IsStoring()) {
    ar << wVersion;
    ar.WriteCount(static_cast<DWORD_PTR>(m_map.GetCount()));
    for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
      WORD wKey = 0;
      CObject* pValue = nullptr;
      m_map.GetNextAssoc(pos, wKey, pValue);
      ar << wKey << pValue;
    }
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  ar >> wVersion;
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(nCount * kSmallestEntry);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    WORD wKey = 0;
    ar >> wKey;
    std::unique_ptr<CObject> pValue(ar.ReadOwnedObject(pElementClass));
    if (pValue == nullptr) continue;
    CObject* pOld = nullptr;
    if (m_map.Lookup(wKey, pOld)) delete pOld;
    m_map.SetAt(wKey, pValue.release());
  }
}
