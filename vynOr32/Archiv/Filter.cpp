#include "vynor/Archiv/Filter.h"

IMPLEMENT_DYNCREATE(CFilter, CObject)

CFilter::CFilter() : m_FromTime(CTime::GetCurrentTime()), m_ToTime(m_FromTime) {}

CStringList& CFilter::GetSelVars() {
  if (!m_pSelVars) m_pSelVars = std::make_unique<CStringList>();
  return *m_pSelVars;
}
