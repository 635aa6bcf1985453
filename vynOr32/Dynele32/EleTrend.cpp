#include "vynor/Dynele32/EleTrend.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleValueText.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CDynEleVarTrend, CDynEleVar, 0)
IMPLEMENT_SERIAL(CEleTrend, CEleDyn, 0)

void CDynEleVarTrend::Serialize(CArchive& ar) {
  CDynEleVar::Serialize(ar);
  const WORD wVersion = IsMitProjekt() ? GetProjekt()->GetVersion() : QV_CSerialize::ProjektVersion(ar);
  QV_CVersion version(DYNELEVAR_TREND_SUBVERSION, wVersion);
  version.Serialize(ar);
  vyn::SerializeValue(ar, m_wLineStyle);
  vyn::SerializeValue(ar, m_dwLineColor);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_dViewMin);
  vyn::SerializeValue(ar, m_dViewMax);
  vyn::SerializeValue(ar, m_strTrendText);
  vyn::SerializeValue(ar, m_strText2);
  if (version.IstVersion(6500, 2)) SerializeBoolByte(ar, m_bLimitsFromVariable);
}

void CEleTrend::Serialize(CArchive& ar) {
  SerializeEleVersion(ar, *this, ELE_TREND_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_nJumpPercent);
  vyn::SerializeValue(ar, m_wStepsPerRange);
  vyn::SerializeValue(ar, m_dwStepTime);
}
