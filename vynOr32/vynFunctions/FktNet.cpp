#include "vynor/vynFunctions/FktNet.h"

#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktListe.h"

IMPLEMENT_SERIAL(QV_CNetFkt, QV_CNetSys, 0)

QV_CNetFkt::QV_CNetFkt(CProjekt* pProjekt, DWORD dwFktNr, SHORT nParameter)
    : QV_CNetSys(pProjekt), m_dwFktNr(dwFktNr), m_nParameter(nParameter) {
  m_nVonNichtServer = pProjekt != nullptr && pProjekt->IsServer() ? 0 : 1;
}

void QV_CNetFkt::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_nVonNichtServer << m_dwFktNr << m_nParameter;
  else
    ar >> m_nVonNichtServer >> m_dwFktNr >> m_nParameter;
}

BOOL QV_CNetFkt::Execute(CProjektRT* pProjekt) {
  CFktListe* pListe = pProjekt != nullptr ? pProjekt->GetFktListe() : nullptr;
  CFktBase* pFunktion = pListe != nullptr ? pListe->GetFkt(m_dwFktNr) : nullptr;
  if (pFunktion == nullptr) {
    qv_ErrorLog(u"eintrag_net", 2436,
                u"verknüpfte Funktion existiert nicht (z.B: die mit einem Button verknüpfte Funktion wurde gelöscht)");
    return FALSE;
  }
  if (m_nVonNichtServer != 0) {
    if (pFunktion->IsServer() && pProjekt->IsServer()) pFunktion->Queue(m_nParameter, nullptr, nullptr, 0, nullptr, 0, 0);
    if (pFunktion->IsClient() || pFunktion->IsStandBy()) pFunktion->SendToNet(m_nParameter);
    return TRUE;
  }
  // From the server; a standby both flags name runs the function once.
  const BOOL bAlsClient = pFunktion->IsClient() && pProjekt->IsNetClientSide();
  const BOOL bAlsStandby = pFunktion->IsStandBy() && pProjekt->IsStandbyServer();
  if (bAlsClient || bAlsStandby) pFunktion->Queue(m_nParameter, nullptr, nullptr, 0, nullptr, 0, 0);
  return TRUE;
}
