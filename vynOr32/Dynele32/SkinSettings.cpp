/*
 * Copies a set of skin settings and stores or loads them through an archive behind a version
 * record. The order in Serialize is the stored format, so it must stay the same for loading and
 * storing.
 */
#include "vynor/Dynele32/SkinSettings.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CSkinSettings, CObject, 0)

CSkinSettings& CSkinSettings::operator=(const CSkinSettings& other) {
  // CObject offers no assignment to build on, so a member added to the class has to be copied here
  // by hand.
  m_nMode = other.m_nMode;
  m_nSize1 = other.m_nSize1;
  m_nSize2 = other.m_nSize2;
  m_nSize3 = other.m_nSize3;
  m_color1 = other.m_color1;
  m_color2 = other.m_color2;
  for (int i = 0; i < 4; ++i) m_strText[i] = other.m_strText[i];
  m_nValueA = other.m_nValueA;
  m_nValueB = other.m_nValueB;
  m_nValueC = other.m_nValueC;
  m_wValueD = other.m_wValueD;
  m_dwValueE = other.m_dwValueE;
  m_projekt = other.m_projekt;
  return *this;
}

void CSkinSettings::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project has to be set before the version record is built, because that record takes the
    // project's version.
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(SKIN_SETTINGS_SUBVERSION, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  // If this check fails, nothing more is read or written and the members keep their values.
  if (!version.IstVersion(6500, 1)) return;
  vyn::SerializeValue(ar, m_nMode);
  vyn::SerializeValue(ar, m_nSize1);
  vyn::SerializeValue(ar, m_nSize2);
  vyn::SerializeValue(ar, m_color1);
  vyn::SerializeValue(ar, m_color2);
  for (CString& text : m_strText) vyn::SerializeValue(ar, text);
  // The third size was added after the texts.
  vyn::SerializeValue(ar, m_nSize3);
  vyn::SerializeValue(ar, m_nValueA);
  vyn::SerializeValue(ar, m_nValueB);
  vyn::SerializeValue(ar, m_nValueC);
  vyn::SerializeValue(ar, m_wValueD);
  vyn::SerializeValue(ar, m_dwValueE);
}
