#include "vynor/Alarme/EintragSpeicher.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragAenderungNet.h"
#include "vynor/Alarme/EintragDatei.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"

CEintragSpeicher::CEintragSpeicher(CProjektRT* pProjekt)
    : m_pProjekt(pProjekt),
      m_pAlarmPaket(std::make_unique<QV_CNetListe>(pProjekt, TRUE)),
      m_pCelPaket(std::make_unique<QV_CNetListe>(pProjekt, FALSE)) {}

CEintragSpeicher::~CEintragSpeicher() {
  CSingleLock lock(&m_cs, TRUE);
  SchliesseTagesDatei();
  m_pAlarmPaket.reset();
  m_pCelPaket.reset();
}

void CEintragSpeicher::MerkeNachricht(QV_CNet* pNachricht, WORD wModul) {
  (wModul == NETMODULE_ALARMS ? m_pAlarmPaket : m_pCelPaket)->AddNachricht(pNachricht);
}

void CEintragSpeicher::SendePakete() {
  if (m_pProjekt == nullptr || !m_pProjekt->IsServer()) return;
  m_pAlarmPaket->Senden(TRUE);
  const CDlgAllg* pCel = CDlgAllg::ModulFuer(m_pProjekt, FALSE);
  m_pCelPaket->Senden(pCel != nullptr && pCel->m_bSpontan);
}

void CEintragSpeicher::MeldeFehler(const CString& strPfad) {
  if (!m_gemeldet.insert(std::u16string(strPfad.GetString())).second) return;
  CString strText;
  strText.Format(u"Daily file %s cannot be written; the ring file keeps its entries", strPfad.GetString());
  qv_ErrorLog(u"eintrag", __LINE__, strText);
}

namespace {

void SchliesseDatei(CEintragDatei& datei) {
  try {
    datei.Close();
  } catch (CFileException* pError) {
    pError->Delete();
  }
}

}  // namespace

CEintragDatei* CEintragSpeicher::TagesDatei(CDlgAllg& modul, const CEintrag& eintrag) {
  if (m_pDatei != nullptr && m_strDatei == eintrag.GetDateiName()) return m_pDatei.get();
  SchliesseTagesDatei();
  const CString strPfad = modul.GetDatenPfad() + eintrag.GetDateiName();
  auto pDatei = std::make_unique<CEintragDatei>();
  if (!QV_FileSystem::FileExists(strPfad)) {
    // Created with its header, then opened like an existing file.
    if (!pDatei->Erzeuge(strPfad, m_pProjekt->GetVersion(), eintrag.GetSatzLaenge(nullptr, EINTRAG_V6000),
                         EINTRAG_USER_LAENGE))
      return nullptr;
    SchliesseDatei(*pDatei);
  }
  if (!pDatei->OeffneZumSchreiben(strPfad)) return nullptr;
  m_pDatei = std::move(pDatei);
  m_strDatei = eintrag.GetDateiName();
  return m_pDatei.get();
}

void CEintragSpeicher::SchliesseTagesDatei() {
  if (m_pDatei == nullptr) return;
  SchliesseDatei(*m_pDatei);
  m_pDatei.reset();
  m_strDatei.Empty();
}

BOOL CEintragSpeicher::SchreibeTagesDatei(CEintrag& eintrag, CDlgAllg* pModul) {
  CEintragDatei* pDatei = TagesDatei(*pModul, eintrag);
  if (pDatei == nullptr || !eintrag.Schreiben(pDatei)) {
    // A file that failed a write is opened anew for the next record.
    SchliesseTagesDatei();
    MeldeFehler(pModul->GetDatenPfad() + eintrag.GetDateiName());
    return FALSE;
  }
  return TRUE;
}

void CEintragSpeicher::Speichere(CEintrag* pEintrag) {
  if (pEintrag == nullptr || m_pProjekt == nullptr) return;
  {
    CSingleLock lock(&m_cs, TRUE);
    CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, pEintrag->IsKindOf(RUNTIME_CLASS(CAlarm)));
    if (pModul == nullptr) return;
    if (m_pProjekt->IsStandbyServer() && !m_pProjekt->IsNetFlagSet() && !pModul->m_bSynchron) return;
    CEintragListeAllg* pListe = pModul->GetListe();
    const BOOL bOhneDatei = m_pProjekt->IsNetFlagSet() || (pListe != nullptr && pListe->m_bRing);
    const BOOL bNeu = pEintrag->GetOffset() == 0;
    if (bOhneDatei) {
      pEintrag->Schreiben(nullptr, bNeu ? ++pModul->m_dwEintragZaehler : 0);
    } else {
      SchreibeTagesDatei(*pEintrag, pModul);
    }
    if (bNeu && pEintrag->GetOffset() != 0 && pListe != nullptr && pEintrag->GetListe() == pListe) {
      pEintrag->SortEin(&pListe->GetMapSort());
    }
    pEintrag->SendeAenderung();
    ++m_nSchreibungen;
    if (pListe != nullptr && pListe->m_bSpeichernImmer) pModul->SpeichereRingDatei();
  }
  pEintrag->ExternalAddRef();
  pEintrag->AnModul();
  pEintrag->ExternalRelease();
}

void CEintragSpeicher::Zyklus() {
  CDlgAllg* pAlarm = CDlgAllg::ModulFuer(m_pProjekt, TRUE);
  CDlgAllg* pCel = CDlgAllg::ModulFuer(m_pProjekt, FALSE);
  if (pAlarm == nullptr || pCel == nullptr || pAlarm->GetListe() == nullptr || pCel->GetListe() == nullptr) return;
  SendePakete();
  pAlarm->GetListe()->Kuerze();
  pCel->GetListe()->Kuerze();
  Abschliesse();
}

void CEintragSpeicher::GibDateiFrei() {
  CSingleLock lock(&m_cs, TRUE);
  SchliesseTagesDatei();
}

void CEintragSpeicher::Abschliesse() {
  GibDateiFrei();
  if (m_nSchreibungen == 0) return;
  m_nSchreibungen = 0;
  for (BOOL bAlarm : {TRUE, FALSE}) {
    if (CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, bAlarm)) pModul->EintragGeaendert(nullptr);
  }
  SendePakete();
}
