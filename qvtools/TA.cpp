/*
 * Archives one status word, the same field in both directions.
 */
#include "qvtools/TA.h"

IMPLEMENT_SERIAL(TA, CObject, 0)

void TA::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_wStatus;
  else
    ar >> m_wStatus;
}
