#include "vynor/Alarme/EintragNet.h"

#include "qvtools/QV_Host.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Users/User.h"
#include "vynor/Users/UserListe.h"

IMPLEMENT_SERIAL(QV_CNet, CObject, 0)
IMPLEMENT_SERIAL(QV_CEintragEinzel, QV_CNet, 0)
IMPLEMENT_DYNAMIC(QV_CEintragListeZumSrv, QV_CNet)
IMPLEMENT_SERIAL(QV_CEintragListeQuit, QV_CEintragListeZumSrv, 0)
IMPLEMENT_SERIAL(QV_CEintragListeDel, QV_CEintragListeZumSrv, 0)
IMPLEMENT_SERIAL(QV_CEintragBlinkQuit, QV_CNet, 0)
IMPLEMENT_SERIAL(QV_CEintragAMLBlinkQuit, QV_CEintragBlinkQuit, 0)
IMPLEMENT_SERIAL(QV_CNetAktiv, QV_CNet, 0)
IMPLEMENT_SERIAL(QV_CSetAlarmCounter, QV_CNet, 0)
IMPLEMENT_SERIAL(QV_CNetBlinkQuit, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CEintragSysMldg, QV_CNet, 0)

// ---- the base ----

void QV_CNet::Serialize(CArchive&) {}

BOOL QV_CNet::Execute(CDlgAllg&) { return TRUE; }

void QV_CNet::ProjektAusKontext(CArchive& ar) {
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar))
    if (CProjekt* pProjekt = pContext->GetProjekt()) SetProjekt(pProjekt);
}

// ---- one entry's name ----

QV_CEintragEinzel::QV_CEintragEinzel(const CEintrag& eintrag)
    : QV_CNet(eintrag.GetProjekt()), m_szDatei(eintrag.GetDateiName()), m_dwOffset(eintrag.GetOffset()) {}

QV_CEintragEinzel::~QV_CEintragEinzel() {
  if (m_bEigener) m_pEintrag->ExternalRelease();
}

void QV_CEintragEinzel::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_szDatei << m_dwOffset;
  } else {
    ProjektAusKontext(ar);
    ar >> m_szDatei >> m_dwOffset;
  }
}

void QV_CEintragEinzel::VergissEintrag() {
  if (m_bEigener) m_pEintrag->ExternalRelease();
  m_pEintrag = nullptr;
  m_bEigener = FALSE;
}

BOOL QV_CEintragEinzel::GetEintrag(CDlgAllg& modul, BYTE byZustand) {
  VergissEintrag();
  CProjekt* pProjekt = GetProjekt() != nullptr ? GetProjekt() : modul.GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  if (!pProjekt->IsServer() && !pProjekt->IsStandbyServer()) {
    m_pEintrag = modul.SucheEintrag(m_szDatei, m_dwOffset);
  } else {
    if (modul.GetListe() != nullptr) m_pEintrag = modul.GetListe()->FindeSchluessel(m_szDatei, m_dwOffset);
    if (m_pEintrag == nullptr && byZustand != ZUSTAND_GEHT) {
      CEintrag* pNeu = modul.IsAlarm() ? static_cast<CEintrag*>(new CAlarm(pProjekt)) : new CCel(pProjekt);
      pNeu->SetDateiNameText(m_szDatei);
      pNeu->SetOffset(m_dwOffset);
      if (pNeu->NeuLesen() == 1) {
        m_pEintrag = pNeu;
        m_bEigener = TRUE;
      } else {
        pNeu->ExternalRelease();
      }
    }
  }
  if (m_pEintrag == nullptr) return FALSE;
  m_byVorher = m_pEintrag->m_byZustand;
  m_pEintrag->SetZustand(byZustand);
  return TRUE;
}

void QV_CEintragEinzel::ZustandZurueck() {
  if (m_pEintrag != nullptr) m_pEintrag->m_byZustand = m_byVorher;
}

// ---- the lists to the server ----

namespace {

// A temporary alarm that stands for an entry the list no longer holds, released at the end.
class CLeihAlarm {
 public:
  explicit CLeihAlarm(CProjekt* pProjekt) : m_pAlarm(new CAlarm(pProjekt)) {}
  ~CLeihAlarm() { m_pAlarm->ExternalRelease(); }
  CLeihAlarm(const CLeihAlarm&) = delete;
  CLeihAlarm& operator=(const CLeihAlarm&) = delete;

  // The alarm with the record of the named entry re-read from its file; none when unreadable.
  CAlarm* Lies(const QV_CEintragEinzel& name) {
    m_pAlarm->SetDateiNameText(name.GetDatei());
    m_pAlarm->SetOffset(name.GetOffset());
    return m_pAlarm->NeuLesen() == 1 ? m_pAlarm : nullptr;
  }

 private:
  CAlarm* m_pAlarm;
};

// Whether the server's own user list lets the named user do one of the actions; a server without
// a user list grants every action, as it does locally.
BOOL DarfUser(CProjekt* pProjekt, const CString& user, std::initializer_list<int> aktionen) {
  CUserListe* pListe = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  if (pListe == nullptr) return TRUE;
  const CUser* pUser = pListe->FindUser(user, TRUE);
  if (pUser == nullptr || pListe->IsLocked()) return FALSE;
  for (int nAktion : aktionen)
    if (pUser->HasRight(pListe->GetActionLevel(nAktion), FALSE, {})) return TRUE;
  return FALSE;
}

}  // namespace

BOOL QV_CEintragListeZumSrv::Erlaubt(CDlgAllg& modul, std::initializer_list<int> aktionen, LPCTSTR pszWas) const {
  if (DarfUser(modul.GetProjekt(), m_strUser, aktionen)) return TRUE;
  CString text;
  text.Format(u"Sysmod error: %s refused - user %s on %s", pszWas, m_strUser.GetString(), m_strComputer.GetString());
  c_toolsLogNetError(text);
  return FALSE;
}

QV_CEintragListeZumSrv::QV_CEintragListeZumSrv(CProjekt* pProjekt)
    : QV_CNet(pProjekt), m_strUser(ActiveUserOf(pProjekt)), m_strComputer(c_toolsGetHostname(nullptr, FALSE)) {}

QV_CEintragListeZumSrv::~QV_CEintragListeZumSrv() { LoescheEintraege(); }

void QV_CEintragListeZumSrv::LoescheEintraege() {
  while (!m_eintraege.IsEmpty()) delete m_eintraege.RemoveHead();
}

void QV_CEintragListeZumSrv::Add(const CEintrag& eintrag) { m_eintraege.AddTail(new QV_CEintragEinzel(eintrag)); }

void QV_CEintragListeZumSrv::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_eintraege.GetCount()));
    for (POSITION pos = m_eintraege.GetHeadPosition(); pos != nullptr;) ar.WriteObject(m_eintraege.GetNext(pos));
    ar << m_strUser << m_strComputer;
    return;
  }
  ProjektAusKontext(ar);
  LoescheEintraege();
  // One element at a time: a count larger than the body ends at the archive's end, with
  // nothing allocated for it in advance.
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n)
    m_eintraege.AddTail(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CEintragEinzel)));
  ar >> m_strUser >> m_strComputer;
}

template <class Aktion>
BOOL QV_CEintragListeZumSrv::FuerJedenEintrag(CDlgAllg& modul, Aktion aktion) {
  CEintragListeAllg* pListe = modul.GetListe();
  if (pListe == nullptr) return FALSE;
  CLeihAlarm leihAlarm(modul.GetProjekt());
  for (POSITION pos = m_eintraege.GetHeadPosition(); pos != nullptr;) {
    const auto& name = static_cast<const QV_CEintragEinzel&>(*m_eintraege.GetNext(pos));
    CEintrag* pEintrag = pListe->FindeSchluessel(name.GetDatei(), name.GetOffset());
    if (pEintrag == nullptr) pEintrag = leihAlarm.Lies(name);
    if (auto* pAlarm = dynamic_cast<CAlarm*>(pEintrag)) aktion(*pListe, *pAlarm);
  }
  return TRUE;
}

QV_CEintragListeQuit::QV_CEintragListeQuit(const CEintragVerweise& eintraege, CProjekt* pProjekt)
    : QV_CEintragListeZumSrv(pProjekt) {
  _timeb jetzt{};
  dos_Zeit_ftime(&jetzt);
  m_dwZeit = static_cast<DWORD>(jetzt.time);
  for (POSITION pos = eintraege.GetHeadPosition(); pos != nullptr;) {
    auto* pAlarm = dynamic_cast<CAlarm*>(eintraege.GetNext(pos));
    if (pAlarm != nullptr && pAlarm->m_tQuit == 0) Add(*pAlarm);
  }
}

void QV_CEintragListeQuit::Serialize(CArchive& ar) {
  QV_CEintragListeZumSrv::Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwZeit;
  else
    ar >> m_dwZeit;
}

BOOL QV_CEintragListeQuit::Execute(CDlgAllg& modul) {
  auto* pModul = dynamic_cast<CDlgAlarm*>(&modul);
  if (pModul == nullptr) return FALSE;
  if (!Erlaubt(modul, {USER_ACTION_ACK_OLD, USER_ACTION_ACK_STATUSLINE, USER_ACTION_ACK_LIST, USER_ACTION_ACK_FUNCTION},
               u"Alarm quit"))
    return TRUE;
  return FuerJedenEintrag(modul, [&](CEintragListeAllg& liste, CAlarm& alarm) {
    pModul->QuittierEreignis(alarm, m_dwZeit, GetUser(), GetComputer());
    if (auto* pAlarmListe = dynamic_cast<CEintragListe*>(&liste))
      pAlarmListe->Quittiere(&alarm, m_dwZeit, GetUser(), GetComputer());
  });
}

QV_CEintragListeDel::QV_CEintragListeDel(const CEintragVerweise& eintraege, CProjekt* pProjekt)
    : QV_CEintragListeZumSrv(pProjekt) {
  for (POSITION pos = eintraege.GetHeadPosition(); pos != nullptr;) {
    auto* pAlarm = dynamic_cast<CAlarm*>(eintraege.GetNext(pos));
    if (pAlarm != nullptr && (pAlarm->m_dwFlags & ALARM_FLAG_LOESCHEN) != 0 && pAlarm->m_tGeht != 0) Add(*pAlarm);
  }
}

BOOL QV_CEintragListeDel::Execute(CDlgAllg& modul) {
  if (!Erlaubt(modul, {USER_ACTION_DELETE_ALARM}, u"Alarm delete")) return TRUE;
  return FuerJedenEintrag(modul, [](CEintragListeAllg&, CAlarm& alarm) { alarm.Loeschen(); });
}

// ---- blink acknowledgements ----

namespace {

// Bit 7 of the alarm module's settings: a blink acknowledgement acknowledges the alarms.
constexpr DWORD kBlinkQuitQuittiert = 0x80;

}  // namespace

QV_CEintragBlinkQuit::QV_CEintragBlinkQuit(const CVariableRT& variable)
    : QV_CNet(variable.GetProjekt()), m_dwVariablenId(variable.GetId()) {}

void QV_CEintragBlinkQuit::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwVariablenId;
  } else {
    ProjektAusKontext(ar);
    ar >> m_dwVariablenId;
  }
}

CVariableRT* QV_CEintragBlinkQuit::Variable(CDlgAllg& modul) const {
  const CVarVerw* pVerw = modul.GetProjekt() != nullptr ? modul.GetProjekt()->GetVarVerw() : nullptr;
  return pVerw != nullptr ? pVerw->FindVariableRT(m_dwVariablenId) : nullptr;
}

BOOL QV_CEintragBlinkQuit::Execute(CDlgAllg& modul) {
  CVariableRT* pVariable = Variable(modul);
  if (pVariable == nullptr) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(pVariable->GetProjekt());
  CDlgAlarm* pAlarme = pProjekt != nullptr ? pProjekt->GetAlarm() : nullptr;
  if (pAlarme != nullptr && (pAlarme->m_dwEinstellungen & kBlinkQuitQuittiert) != 0)
    return pAlarme->QuittiereVariable(pVariable, ALARM_AKTION_QUITTIEREN);
  if (auto* pListe = dynamic_cast<CEintragListe*>(modul.GetListe())) pListe->BlinkQuitVariable(m_dwVariablenId);
  return TRUE;
}

BOOL QV_CEintragAMLBlinkQuit::Execute(CDlgAllg& modul) {
  if (CVariableRT* pVariable = Variable(modul)) CEintragListe::QuittiereBlinkenAlarm(*pVariable);
  return TRUE;
}

// ---- the module's state and counters ----

void QV_CNetAktiv::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_nAktiv);
  } else {
    LONG nAktiv = 0;
    ar >> nAktiv;
    m_nAktiv = static_cast<int>(nAktiv);
  }
}

BOOL QV_CNetAktiv::Execute(CDlgAllg& modul) {
  modul.m_bAktiv = static_cast<BYTE>(m_nAktiv == 1 ? 1 : 0);
  modul.BenachrichtigeFenster(FENSTER_ZUSTAND);
  return TRUE;
}

void QV_CSetAlarmCounter::Serialize(CArchive& ar) {
  if (ar.IsLoading()) ProjektAusKontext(ar);
  QV_CVersion version(1, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  LONG nQuittiert = m_nQuittiert;
  LONG nAnzahl = m_nAnzahl;
  if (ar.IsStoring()) {
    ar << nQuittiert << nAnzahl;
  } else {
    ar >> nQuittiert >> nAnzahl;
    m_nQuittiert = static_cast<int>(nQuittiert);
    m_nAnzahl = static_cast<int>(nAnzahl);
  }
}

BOOL QV_CSetAlarmCounter::Execute(CDlgAllg& modul) {
  auto* pAlarme = dynamic_cast<CDlgAlarm*>(&modul);
  if (pAlarme == nullptr) return FALSE;
  pAlarme->m_nQuittiert = static_cast<UINT>(m_nQuittiert);
  pAlarme->m_nAnzahl = static_cast<UINT>(m_nAnzahl);
  pAlarme->ZaehlerVeroeffentlichen();
  return TRUE;
}

// ---- the complete blink acknowledgement ----

void QV_CNetBlinkQuit::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_dwVariablenId;
  else
    ar >> m_dwVariablenId;
}

BOOL QV_CNetBlinkQuit::Execute(CProjektRT* pProjekt) {
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  CVariableRT* pVariable = pVerw != nullptr ? pVerw->FindVariableRT(m_dwVariablenId) : nullptr;
  if (pVariable == nullptr) return TRUE;
  const BOOL bBlinkte = pVariable->IsBlinking();
  pVariable->SetBlinking(FALSE);
  pVariable->SetBlinkAckFlag(FALSE);
  pVariable->SetRemaBlink(FALSE);
  if (bBlinkte) pVariable->NotifyConnectedObjects();
  if (pProjekt->IsServer() && !pProjekt->SendeNachRolle(NETMODULE_PROJEKT, this, 1, 0))
    c_toolsLogNetError(u"SysMod error: QV_CNetBlinkQuit - data send to clients!");
  return TRUE;
}

// ---- a client's system event ----

QV_CEintragSysMldg::QV_CEintragSysMldg() = default;

QV_CEintragSysMldg::QV_CEintragSysMldg(const CCelSystem& ereignis, CProjekt* pProjekt)
    : QV_CNet(pProjekt), m_pEreignis(&ereignis) {}

QV_CEintragSysMldg::~QV_CEintragSysMldg() = default;

void QV_CEintragSysMldg::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_pEreignis);
    return;
  }
  ProjektAusKontext(ar);
  m_pEmpfangen.reset(static_cast<CCelSystem*>(ar.ReadOwnedObject(RUNTIME_CLASS(CCelSystem))));
  m_pEreignis = m_pEmpfangen.get();
}

BOOL QV_CEintragSysMldg::Execute(CDlgAllg&) {
  if (m_pEreignis != nullptr) m_pEreignis->Post(FALSE, FALSE);
  return TRUE;
}

