/*
 * Copies and stores the print layout of a trend, made up of texts, flags, a file name and the
 * diagram size. One table of text pointers fixes the order for writing and reading alike. The
 * sub-version decides whether the file and size fields belong to a record.
 */
#include "vynor/Ew_Trend/TrendPrintData.h"

#include "TrendRecord.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CTrendPrintData, CObject, 1)

namespace {

constexpr WORD kPrintSubVersion = 2;

}  // namespace

// Null and self-assignment change nothing.
void CTrendPrintData::Assign(const CTrendPrintData* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_pProjekt = pOther->m_pProjekt;
  m_strHeadLeft = pOther->m_strHeadLeft;
  m_strHeadMid = pOther->m_strHeadMid;
  m_strHeadRight = pOther->m_strHeadRight;
  m_strFootLeft = pOther->m_strFootLeft;
  m_strFootMid = pOther->m_strFootMid;
  m_strFootRight = pOther->m_strFootRight;
  m_strTitel = pOther->m_strTitel;
  m_strComment = pOther->m_strComment;
  m_bIsLegend = pOther->m_bIsLegend;
  m_bIsOneSite = pOther->m_bIsOneSite;
  m_bIsFile = pOther->m_bIsFile;
  m_strFileName = pOther->m_strFileName;
  m_nDiaWidth = pOther->m_nDiaWidth;
  m_nDiaHeight = pOther->m_nDiaHeight;
}

void CTrendPrintData::Serialize(CArchive& ar) {
  // A project already set is kept when the archive has none to offer.
  if (CProjekt* pProjekt = ew_trend::ContextProjekt(ar)) m_pProjekt = pProjekt;
  QV_CVersion version(kPrintSubVersion, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  CString* texts[] = {&m_strHeadLeft, &m_strHeadMid, &m_strHeadRight, &m_strFootLeft,
                      &m_strFootMid,  &m_strFootRight, &m_strTitel,   &m_strComment};
  if (ar.IsStoring()) {
    for (const CString* pText : texts) ar << *pText;
    ar << m_bIsLegend << m_bIsOneSite;
    if (version.IstVersion(6500, 1)) ar << m_bIsFile << m_strFileName;
    if (version.IstVersion(6500, 2)) ar << m_nDiaWidth << m_nDiaHeight;
    return;
  }
  for (CString* pText : texts) ar >> *pText;
  ar >> m_bIsLegend >> m_bIsOneSite;
  // These tests must match those on the storing side, or the following fields would be read from
  // the wrong place.
  if (version.IstVersion(6500, 1)) {
    ar >> m_bIsFile >> m_strFileName;
  } else {
    m_bIsFile = 0;
    m_strFileName = u"||||";
  }
  if (version.IstVersion(6500, 2)) {
    ar >> m_nDiaWidth >> m_nDiaHeight;
  } else {
    // Records without a size get 700 by 500.
    m_nDiaWidth = 700;
    m_nDiaHeight = 500;
  }
}
