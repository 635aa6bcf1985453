#include "qvtools/DrvImage.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"

IMPLEMENT_SERIAL(CDrvImage, CObject, 0)
IMPLEMENT_SERIAL(CMapKnlToDrvImage, CObject, 0)

CDrvImage::CDrvImage(const W& value)
    : m_wDatenart(value.GetDataType()),
      m_Wert(value.GetWert()),
      m_ui64Status(value.GetStatus()),
      m_dwTimeSek(value.GetTimeSek()),
      m_wTimeMilliSek(value.GetTimeMilliSek()) {}

CDrvImage::CDrvImage(const CDrvImage& source) : CObject() { Assign(&source); }

CDrvImage& CDrvImage::operator=(const CDrvImage& source) {
  Assign(&source);
  return *this;
}

void CDrvImage::Assign(const CDrvImage* pSource) {
  if (pSource == nullptr || pSource == this) return;
  m_wDatenart = pSource->m_wDatenart;
  m_Wert = pSource->m_Wert;
  m_ui64Status = pSource->m_ui64Status;
  m_dwTimeSek = pSource->m_dwTimeSek;
  m_wTimeMilliSek = pSource->m_wTimeMilliSek;
}

void CDrvImage::Serialize(CArchive& ar) {
  QV_CVersion version(1, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_wDatenart << m_ui64Status << m_dwTimeSek << m_wTimeMilliSek;
  else
    ar >> m_wDatenart >> m_ui64Status >> m_dwTimeSek >> m_wTimeMilliSek;
  W::SerializeVariant(ar, &m_Wert);
}
