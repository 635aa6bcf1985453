#include "vynor/Fahrplan/FahrplanLink.h"

#include "vynor/Fahrplan/Fahrplan.h"

IMPLEMENT_SERIAL(CFahrplanLink, QV_VBABaseCmdTarget, 0)

namespace {
constexpr WORD kLinkVersion = 2;
}

// The older writers put the value between the list and the base record while their readers
// expected the base record there; version 2 holds what it is read with.
void CFahrplanLink::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kLinkVersion << static_cast<const CObject*>(m_pFahrplan);
    m_objects.Serialize(ar);
    CFPMBaseOb::Serialize(ar);
    return;
  }
  TakeProjektFrom(ar);
  WORD wVersion = 0;
  ar >> wVersion >> m_pFahrplan;
  m_objects.Freigeben();
  m_objects.Serialize(ar);
  if (wVersion < 1) ar >> m_lLegacy;
  if (wVersion > 1) CFPMBaseOb::Serialize(ar);
}

BOOL CFahrplanLink::AppendLinkName(CStringList& names) const {
  if (m_pFahrplan == nullptr) return FALSE;
  const CString strFullName = m_pFahrplan->GetFullName();
  if (!strFullName.IsEmpty()) names.AddTail(strFullName + u"." + m_pFahrplan->GetName());
  return TRUE;
}
