#include "vynor/Fahrplan/FpmQueryName.h"

IMPLEMENT_SERIAL(CQueryName, CObject, 0)

void CQueryName::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << Name;
    ar.Write(&Guid, sizeof Guid);
    ar << Number;
    return;
  }
  ar >> Name;
  if (ar.Read(&Guid, sizeof Guid) != sizeof Guid) AfxThrowArchiveException(CArchiveException::endOfFile);
  ar >> Number;
}
