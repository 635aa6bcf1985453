#include "vynor/RiDira32/QV_VbaMaps.h"

#include <memory>

#include "VbaCollectionRecord.h"

IMPLEMENT_SERIAL(QV_VbaMapWordToOb, CCmdTarget, 0)
IMPLEMENT_SERIAL(QV_VbaMapStringToOb, CCmdTarget, 0)

namespace {

// The smallest stored entry: a 2-byte key (or a 1-byte empty text) and a null object tag.
constexpr ULONGLONG kSmallestEntry = 3;

template <class Map>
void DeleteValues(Map& map) {
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    typename Map::BASE_KEY key{};
    CObject* pValue = nullptr;
    map.GetNextAssoc(pos, key, pValue);
    delete pValue;
  }
  map.RemoveAll();
}

template <class Map>
void SerializeOwningMap(CArchive& ar, Map& map) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      typename Map::BASE_KEY key{};
      CObject* pValue = nullptr;
      map.GetNextAssoc(pos, key, pValue);
      ar << key << pValue;
    }
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(kSmallestEntry * nCount);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    typename Map::BASE_KEY key{};
    ar >> key;
    std::unique_ptr<CObject> pValue(ar.ReadOwnedObject(nullptr));
    CObject* pOld = nullptr;
    if (map.Lookup(key, pOld)) delete pOld;
    map.SetAt(key, pValue.release());
  }
}

}  // namespace

QV_VbaMapWordToOb::~QV_VbaMapWordToOb() { DeleteValues(m_map); }

void QV_VbaMapWordToOb::Serialize(CArchive& ar) {
  SerializeCollectionHeader(ar, m_pProjekt);
  SerializeOwningMap(ar, m_map);
}

QV_VbaMapStringToOb::~QV_VbaMapStringToOb() { DeleteValues(m_map); }

void QV_VbaMapStringToOb::Serialize(CArchive& ar) {
  SerializeCollectionHeader(ar, m_pProjekt);
  SerializeOwningMap(ar, m_map);
}
