#include "qvtools/QV_MapSync.h"

IMPLEMENT_SERIAL(QV_CMapStringToDWordSync, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(QV_CMapDWordToStringSync, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr DWORD kSchema = 1;

// The schema word, then the framework map's form, all under the map's lock.
template <class MAP>
void SerializeLocked(MAP& map, CCriticalSection& cs, CArchive& ar) {
  CSingleLock lock(&cs, TRUE);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    DWORD dwSchema;
    ar >> dwSchema;
  }
  map.MAP::CMap::Serialize(ar);
}

}  // namespace

int QV_CMapStringToDWordSync::GetCount() const {
  CSingleLock lock(&m_cs, TRUE);
  return static_cast<int>(CMap::GetCount());
}

BOOL QV_CMapStringToDWordSync::IsEmpty() const {
  CSingleLock lock(&m_cs, TRUE);
  return CMap::IsEmpty();
}

BOOL QV_CMapStringToDWordSync::Lookup(LPCTSTR key, DWORD& rValue) const {
  CSingleLock lock(&m_cs, TRUE);
  return CMap::Lookup(key, rValue);
}

void QV_CMapStringToDWordSync::SetAt(LPCTSTR key, DWORD newValue) {
  CSingleLock lock(&m_cs, TRUE);
  CMap::SetAt(key, newValue);
}

BOOL QV_CMapStringToDWordSync::RemoveKey(LPCTSTR key) {
  CSingleLock lock(&m_cs, TRUE);
  return CMap::RemoveKey(key);
}

void QV_CMapStringToDWordSync::Serialize(CArchive& ar) { SerializeLocked(*this, m_cs, ar); }

int QV_CMapDWordToStringSync::GetCount() const {
  CSingleLock lock(&m_cs, TRUE);
  return static_cast<int>(CMap::GetCount());
}

BOOL QV_CMapDWordToStringSync::IsEmpty() const {
  CSingleLock lock(&m_cs, TRUE);
  return CMap::IsEmpty();
}

BOOL QV_CMapDWordToStringSync::Lookup(DWORD key, CString& rValue) const {
  CSingleLock lock(&m_cs, TRUE);
  return CMap::Lookup(key, rValue);
}

void QV_CMapDWordToStringSync::SetAt(DWORD key, LPCTSTR newValue) {
  CSingleLock lock(&m_cs, TRUE);
  CMap::SetAt(key, newValue);
}

BOOL QV_CMapDWordToStringSync::RemoveKey(DWORD key) {
  CSingleLock lock(&m_cs, TRUE);
  return CMap::RemoveKey(key);
}

void QV_CMapDWordToStringSync::Serialize(CArchive& ar) { SerializeLocked(*this, m_cs, ar); }
