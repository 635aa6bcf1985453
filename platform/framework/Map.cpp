// Class records and stored forms of the named maps.
#include "platform/afx_map.h"

// Gives the named maps their class records; those built from words, strings and objects also get a
// Serialize through SerializeMap, while the maps that hold raw pointers have no stored form here.
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

void CMapStringToOb::Serialize(CArchive& ar) { SerializeMap(ar); }
void CMapStringToString::Serialize(CArchive& ar) { SerializeMap(ar); }
void CMapWordToOb::Serialize(CArchive& ar) { SerializeMap(ar); }
