#include "vynor/Dynele32/EleZeiger.h"

#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"

IMPLEMENT_SERIAL(CEleZeiger, CEleDyn, 0)

namespace {

// A flag byte behind its gate; an older record gives the default.
void SerializeGatedFlag(CArchive& ar, const QV_CVersion& version, WORD wVersion, WORD wSub, BOOL& flag, BOOL bDefault) {
  if (version.IstVersion(wVersion, wSub)) {
    SerializeFlagByte(ar, flag);
  } else if (ar.IsLoading()) {
    flag = bDefault;
  }
}

}  // namespace

void CEleZeiger::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_ZEIGER_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_wStartAngle);
  vyn::SerializeValue(ar, m_dMinorInterval);
  vyn::SerializeValue(ar, m_dMajorInterval);
  if (version.IstVersion(6200, 7)) {
    vyn::SerializeValue(ar, m_wNumberFormat);
  } else if (ar.IsLoading()) {
    m_wNumberFormat = 0;
  }
  SerializeGatedFlag(ar, version, 6220, 8, m_bBaseSuffix, TRUE);
  SerializeGatedFlag(ar, version, 6221, 9, m_bLeadingZeros, FALSE);
  SerializeGatedFlag(ar, version, 6500, 10, m_bUseStateColor, TRUE);
}
