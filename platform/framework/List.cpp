// Class records and stored forms of the named lists.
#include "platform/afx_list.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

void CObList::Serialize(CArchive& ar) { SerializeList(ar); }
void CStringList::Serialize(CArchive& ar) { SerializeList(ar); }
