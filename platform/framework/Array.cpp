// Class records and stored forms of the named arrays.
#include "platform/afx_array.h"

// Gives the named arrays their run-time class records; the five serializable ones, all of schema
// 0, hand their archive on to SerializeArray in either direction, while CPtrArray and CUIntArray
// are dynamic only.
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

void CObArray::Serialize(CArchive& ar) { SerializeArray(ar); }
void CByteArray::Serialize(CArchive& ar) { SerializeArray(ar); }
void CWordArray::Serialize(CArchive& ar) { SerializeArray(ar); }
void CDWordArray::Serialize(CArchive& ar) { SerializeArray(ar); }
void CStringArray::Serialize(CArchive& ar) { SerializeArray(ar); }
