#include "vynor/Alarme/EintragListeNet.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragFilter.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Alarme/EintragVersion.h"
#include "vynor/Listen/AlarmZeileWnd.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(QV_CEintragListeAnfordern, QV_CNet, 0)
IMPLEMENT_SERIAL(QV_CEintragListeSchicken, QV_CNet, 0)
IMPLEMENT_SERIAL(QV_CEintragSchickenStatus, QV_CNet, 0)

namespace {

constexpr int kPrioritaet = 1;
// The status line takes over the data of the alarm it shows.
constexpr BYTE kZustandAktualisiert = 23;

}  // namespace

// ---- the request ----

QV_CEintragListeAnfordern::QV_CEintragListeAnfordern() = default;

QV_CEintragListeAnfordern::QV_CEintragListeAnfordern(BYTE byArt, WORD wAnfrage, const CObject* pFilter,
                                                     CProjekt* pProjekt)
    : QV_CNet(pProjekt),
      m_byArt(byArt),
      m_wAnfrage(wAnfrage),
      m_pFilter(pFilter),
      m_strComputer(c_toolsGetHostname(nullptr, FALSE)) {}

QV_CEintragListeAnfordern::~QV_CEintragListeAnfordern() = default;

WORD QV_CEintragListeAnfordern::Modul(BYTE byArt) {
  return byArt == ART_ALARME || byArt == ART_ALARMSTAPEL ? NETMODULE_ALARMS : NETMODULE_EVENTS;
}

void QV_CEintragListeAnfordern::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_byArt << m_wAnfrage;
    ar.WriteObject(m_pFilter);
    ar << m_strComputer;
    return;
  }
  ProjektAusKontext(ar);
  ar >> m_byArt >> m_wAnfrage;
  std::unique_ptr<CObject> pFilter(ar.ReadOwnedObject(nullptr));
  if (pFilter != nullptr && dynamic_cast<IEintragFilter*>(pFilter.get()) == nullptr)
    AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  ar >> m_strComputer;
  m_pEmpfangenerFilter = std::move(pFilter);
  m_pFilter = m_pEmpfangenerFilter.get();
}

void QV_CEintragListeAnfordern::SendeAnFrager(CObject& nachricht, LPCWSTR pszFehler) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt != nullptr && pProjekt->SendeDaten(m_strComputer, Modul(m_byArt), &nachricht, kPrioritaet, TRUE, 0))
    return;
  CString strText;
  strText.Format(pszFehler, m_strComputer.GetString());
  c_toolsLogNetError(strText);
}

BOOL QV_CEintragListeAnfordern::Execute(CDlgAllg& modul) {
  SetProjekt(modul.GetProjekt());
  switch (m_byArt) {
    case ART_ALARMSTAPEL: {
      QV_CNetAktiv aktiv(modul.GetProjekt(), modul.m_bAktiv);
      SendeAnFrager(aktiv, u"SysMod error: AML_LISTE_INIT data send to client - %s!");
      OnListe(modul.GetListe());
      if (auto* pAlarme = dynamic_cast<CDlgAlarm*>(&modul)) {
        QV_CSetAlarmCounter zaehler(modul.GetProjekt(), static_cast<int>(pAlarme->m_nQuittiert),
                                    static_cast<int>(pAlarme->m_nAnzahl));
        SendeAnFrager(zaehler, u"SysMod error: AML_COUNTER data send to client - %s!");
      }
      SendeStatusAlarm();
      break;
    }
    case ART_EREIGNISSTAPEL: {
      QV_CNetAktiv aktiv(modul.GetProjekt(), modul.m_bAktiv);
      SendeAnFrager(aktiv, u"SysMod error: CEL_LISTE_INIT data send to client - %s!");
      OnListe(modul.GetListe());
      break;
    }
    default:
      modul.ListeAnfordern(this, dynamic_cast<const IEintragFilter*>(m_pFilter));
      break;
  }
  return TRUE;
}

namespace {

// The alarm status line of the main project's alarm module; none without one.
CAlarmZeileWnd* HauptStatusZeile() {
  auto* pHaupt = dynamic_cast<CProjektRT*>(CProjektListe::Get().GetCurrentProjekt());
  CDlgAlarm* pAlarme = pHaupt != nullptr ? pHaupt->GetAlarm() : nullptr;
  return pAlarme != nullptr ? pAlarme->GetStatusZeile() : nullptr;
}

}  // namespace

void QV_CEintragListeAnfordern::SendeStatusAlarm() {
  const CAlarmZeileWnd* pZeile = HauptStatusZeile();
  if (pZeile == nullptr) return;
  const CAlarm* pGezeigt = pZeile->GetShownAlarm();
  if (pGezeigt != nullptr && pGezeigt->GetProjekt() != GetProjekt()) return;
  QV_CEintragSchickenStatus status(GetProjekt(), pGezeigt);
  SendeAnFrager(status, u"SysMod error: AML_STATUS_INIT data send to client - %s!");
}

BOOL QV_CEintragListeAnfordern::OnListe(QV_CEintraege* pListe) {
  if (pListe == nullptr) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt != nullptr && pProjekt->GetEintragSpeicher() != nullptr) pProjekt->GetEintragSpeicher()->Zyklus();
  QV_CEintragListeSchicken antwort(m_wAnfrage, pListe);
  SendeAnFrager(antwort, u"SysMod error: data send to client - %s!");
  return TRUE;
}

// ---- the answer ----

QV_CEintragListeSchicken::QV_CEintragListeSchicken(WORD wAnfrage, QV_CEintraege* pListe)
    : QV_CNet(pListe != nullptr ? pListe->GetProjekt() : nullptr), m_wAnfrage(wAnfrage), m_pListe(pListe) {}

QV_CEintragListeSchicken::~QV_CEintragListeSchicken() = default;

void QV_CEintragListeSchicken::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_wAnfrage;
    if (m_pListe == nullptr) {
      ar.WriteObject(nullptr);
      return;
    }
    const WORD wVersion = GetProjekt() != nullptr ? GetProjekt()->GetVersion() : EINTRAG_SCHEMA;
    CSpeicherVersion version(m_pListe->GetRuntimeClass(), wVersion);
    ar.WriteObject(m_pListe);
    return;
  }
  ProjektAusKontext(ar);
  ar >> m_wAnfrage;
  // A plain list's entries read in this project's entry version; an entry list reads its own.
  const WORD wProjekt = GetProjekt() != nullptr ? GetProjekt()->GetVersion() : EINTRAG_SCHEMA;
  CEintragVersionFuer version(CEintragListeAllg::LadeVersion(wProjekt, EINTRAG_SCHEMA));
  m_pEmpfangen.reset(static_cast<QV_CEintraege*>(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CEintraege))));
  m_pListe = m_pEmpfangen.get();
}

BOOL QV_CEintragListeSchicken::Execute(CDlgAllg& modul) {
  CProjektRT* pProjekt = modul.GetProjekt();
  CProjektListener* pListener = pProjekt != nullptr ? pProjekt->GetListenerRegistry().Find(m_wAnfrage) : nullptr;
  if (pListener == nullptr) return FALSE;
  pListener->RemoveProjekt(pProjekt, m_wAnfrage);
  // FALSE: the listener keeps the list.
  if (!pListener->OnListe(m_pListe) && m_pListe == m_pEmpfangen.get()) m_pEmpfangen.release();
  m_pListe = nullptr;
  if (pListener->IsOwnedByRegistry()) delete pListener;
  return TRUE;
}

// ---- the status line's alarm ----

QV_CEintragSchickenStatus::QV_CEintragSchickenStatus() = default;

QV_CEintragSchickenStatus::QV_CEintragSchickenStatus(CProjekt* pProjekt, const CAlarm* pAlarm) : QV_CNet(pProjekt) {
  if (pAlarm == nullptr) return;
  m_pAlarm = std::make_unique<CAlarm>(pAlarm->GetProjekt());
  m_pAlarm->Kopieren(*pAlarm);
}

QV_CEintragSchickenStatus::~QV_CEintragSchickenStatus() = default;

void QV_CEintragSchickenStatus::Serialize(CArchive& ar) {
  if (ar.IsLoading()) ProjektAusKontext(ar);
  CEintragVersionFuer version(GetProjekt() != nullptr ? GetProjekt()->GetVersion() : EINTRAG_SCHEMA);
  if (ar.IsStoring()) {
    ar.WriteObject(m_pAlarm.get());
    return;
  }
  m_pAlarm.reset(static_cast<CAlarm*>(ar.ReadOwnedObject(RUNTIME_CLASS(CAlarm))));
}

BOOL QV_CEintragSchickenStatus::Execute(CDlgAllg& modul) {
  CAlarmZeileWnd* pZeile = HauptStatusZeile();
  if (pZeile == nullptr) return TRUE;
  const CAlarm* pGezeigt = pZeile->GetShownAlarm();
  const BOOL bEmpfangen = m_pAlarm != nullptr && m_pAlarm->GetVariable() != nullptr;
  auto zeige = [&](BYTE byZustand) {
    m_pAlarm->SetZustand(byZustand);
    pZeile->OnEntryEvent(m_pAlarm.get());
  };
  if (pGezeigt == nullptr) {
    if (bEmpfangen) zeige(ZUSTAND_KOMMT);
  } else if (m_pAlarm == nullptr) {
    if (pGezeigt->GetProjekt() == modul.GetProjekt()) pZeile->Clear();
  } else if (bEmpfangen) {
    if (pGezeigt->IsGleich(m_pAlarm.get())) {
      zeige(kZustandAktualisiert);
    } else if (pZeile->IsNachschieben()) {
      pZeile->Clear();
      pZeile->SelectAlarm(FALSE);
    } else if (pGezeigt->GetProjekt() == m_pAlarm->GetProjekt()) {
      pZeile->Clear();
      zeige(ZUSTAND_KOMMT);
    }
  }
  return TRUE;
}
