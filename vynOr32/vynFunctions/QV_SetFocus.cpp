#include "vynor/vynFunctions/QV_SetFocus.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(QV_CSetFocus, CObject, 0)

void QV_CSetFocus::Serialize(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  const CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  QV_CVersion version(1, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.SerializeDW(ar);
  if (ar.IsStoring()) {
    // The direction goes out sign-extended: -1 is 0xFFFFFFFF.
    ar << static_cast<DWORD>(static_cast<INT>(m_nDirection)) << m_strElementName
       << static_cast<DWORD>(m_bIsOnElement);
    return;
  }
  DWORD dwDirection = 0, dwOnElement = 0;
  ar >> dwDirection >> m_strElementName >> dwOnElement;
  m_nDirection = static_cast<SHORT>(dwDirection);
  m_bIsOnElement = static_cast<BOOL>(dwOnElement);
}

void QV_CSetFocus::Assign(const QV_CSetFocus& other) {
  m_nDirection = other.m_nDirection;
  m_bIsOnElement = other.m_bIsOnElement;
  m_strElementName = other.m_strElementName;
}
