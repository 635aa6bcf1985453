/*
 * Carries changes to alarm and event entries over the network and replays them on the receiver. A
 * message is built from the changed entry, put into a QV_CNetListe and handed over by Senden; on
 * the other side Serialize rebuilds it and Execute applies it to the receiving module. Messages
 * about an existing entry first find it through GetEintrag, while the message for a new entry
 * carries a full copy and appends that to the list. A batch runs its messages in the order they
 * were added, so a new entry has to be added before the changes to it.
 */
#include "vynor/Alarme/EintragAenderungNet.h"

#include <algorithm>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Alarme/EintragVersion.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(QV_CEintragGeht, QV_CEintragEinzel, 0)
IMPLEMENT_SERIAL(QV_CEintragQuit, QV_CEintragEinzel, 0)
IMPLEMENT_SERIAL(QV_CEintragLoesch, QV_CEintragEinzel, 0)
IMPLEMENT_SERIAL(QV_CEintragAuslagern, QV_CEintragEinzel, 0)
IMPLEMENT_SERIAL(QV_CEintragReaktion, QV_CEintragEinzel, 0)
IMPLEMENT_SERIAL(QV_CEintragReaktiviert, QV_CEintragEinzel, 0)
IMPLEMENT_SERIAL(QV_CEintragKommt, QV_CNet, 0)
IMPLEMENT_SERIAL(QV_CNetListe, QV_CNet, 0)

namespace {

// The first project version whose batches carry a version tag and the keyed messages.
constexpr WORD kVersionSchluessel = 6203;

// Bits of the acknowledgement's blink state.
constexpr BYTE kBlinkt = 1;
constexpr BYTE kBlinktMatrix = 2;
constexpr BYTE kBlinkQuitOffen = 4;
// The limit state's flag for a blinking alarm; the state bits of a moved-out entry.
constexpr DWORD kGrenzwertBlinkt = 8;
constexpr BYTE kZustandAusgelagert = ZUSTAND_VERDRAENGT | 0x20 | 0x40;

// Without a project the layout falls back to EINTRAG_SCHEMA. The const is cast away only for the
// GetVersion call.
WORD EintragVersion(const CProjekt* pProjekt) {
  return pProjekt != nullptr ? const_cast<CProjekt*>(pProjekt)->GetVersion() : EINTRAG_SCHEMA;
}

// A text copied into an entry's fixed field, cut to fit.
template <size_t N>
void KopiereText(TCHAR (&ziel)[N], const CString& text) {
  // In a field of 80 characters a text of 100 is cut to 79 and the terminator lands at index 79. A
  // text of 5 is terminated at index 5, and what stood behind it stays in the buffer.
  const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), N - 1);
  std::copy_n(text.GetString(), n, ziel);
  ziel[n] = 0;
}

}  // namespace

// ---- goes ----

QV_CEintragGeht::QV_CEintragGeht(const CAlarm& alarm)
    : QV_CEintragEinzel(alarm), m_tGeht(alarm.m_tGeht), m_wMsGeht(alarm.m_wMsGeht) {}

void QV_CEintragGeht::Serialize(CArchive& ar) {
  // The base part goes first in both directions: the archive holds no field names, so reading must
  // follow the order of writing exactly.
  QV_CEintragEinzel::Serialize(ar);
  if (ar.IsStoring())
    ar << m_tGeht << m_wMsGeht;
  else
    ar >> m_tGeht >> m_wMsGeht;
}

BOOL QV_CEintragGeht::Execute(CDlgAllg& modul) {
  if (!GetEintrag(modul, ZUSTAND_GEHT)) return FALSE;
  auto* pAlarm = dynamic_cast<CAlarm*>(Eintrag());
  if (pAlarm == nullptr || (pAlarm->m_tGeht == m_tGeht && pAlarm->m_wMsGeht == m_wMsGeht)) {
    // The same goes again (a batch that came twice) changes nothing.
    ZustandZurueck();
  } else {
    // The extra reference keeps the alarm alive until GehtNetz has returned, even if the call
    // drops another one.
    pAlarm->ExternalAddRef();
    pAlarm->GehtNetz(m_tGeht, m_wMsGeht);
    pAlarm->ExternalRelease();
  }
  VergissEintrag();
  return TRUE;
}

// ---- acknowledged ----

QV_CEintragQuit::QV_CEintragQuit(const CAlarm& alarm)
    : QV_CEintragEinzel(alarm), m_tQuit(alarm.m_tQuit), m_szUser(alarm.m_szUser), m_szComputer(alarm.m_szComputer) {
  // The blink state is taken from the variable at the time the message is built. A blinking
  // variable with its acknowledgement pending and no matrix blinking gives 1 + 4 = 5; an alarm
  // without a variable leaves m_byBlink at its initial value.
  if (const CVariableRT* pVariable = alarm.GetVariable()) {
    if (pVariable->IsBlinking()) m_byBlink |= kBlinkt;
    if (pVariable->GetRemaBlink()) m_byBlink |= kBlinktMatrix;
    if (pVariable->GetBlinkAckFlag() != 0) m_byBlink |= kBlinkQuitOffen;
  }
}

void QV_CEintragQuit::Serialize(CArchive& ar) {
  QV_CEintragEinzel::Serialize(ar);
  if (ar.IsStoring())
    ar << m_tQuit << m_szUser << m_szComputer << m_byBlink;
  else
    ar >> m_tQuit >> m_szUser >> m_szComputer >> m_byBlink;
}

BOOL QV_CEintragQuit::Execute(CDlgAllg& modul) {
  if (!GetEintrag(modul, ZUSTAND_QUITTIERT)) return FALSE;
  // An m_tQuit of 0 means not yet acknowledged. Unlike the goes message, which skips only an
  // identical time, this one skips whenever there is an earlier acknowledgement, also one by
  // another user.
  auto* pAlarm = dynamic_cast<CAlarm*>(Eintrag());
  // An alarm acknowledged before keeps its first acknowledgement.
  if (pAlarm == nullptr || pAlarm->m_tQuit != 0)
    ZustandZurueck();
  else
    pAlarm->QuittiertNetz(m_tQuit, m_szUser, m_szComputer);
  return TRUE;
}

// ---- deleted, moved out ----

BOOL QV_CEintragLoesch::Execute(CDlgAllg& modul) {
  if (!GetEintrag(modul, ZUSTAND_GELOESCHT)) return FALSE;
  CEintrag* pEintrag = Eintrag();
  if (auto* pAlarm = dynamic_cast<CAlarm*>(pEintrag)) pAlarm->m_dwListenBits |= ALARM_LISTE_RAUS;
  pEintrag->AusListeAktuell(TRUE);
  // Saved last, so that the entry is stored with its new state and list bits.
  pEintrag->Speichern();
  return TRUE;
}

BOOL QV_CEintragAuslagern::Execute(CDlgAllg& modul) {
  if (!GetEintrag(modul, ZUSTAND_VERDRAENGT)) return FALSE;
  CEintrag* pEintrag = Eintrag();
  // The entry leaves the current list below but is still needed for ZustandGeaendert and
  // Speichern, so a reference is held until both are done.
  pEintrag->ExternalAddRef();
  // Assigned rather than or-ed in: earlier state bits are dropped and just the moved-out ones
  // remain.
  pEintrag->m_byZustand = kZustandAusgelagert;
  pEintrag->AusListeAktuell(TRUE);
  auto* pAlarme = dynamic_cast<CDlgAlarm*>(&modul);
  auto* pAlarm = dynamic_cast<CAlarm*>(pEintrag);
  // The list bit and the notification apply only to an alarm in the alarm module. In other cases
  // the entry just leaves the current list and is saved.
  if (pAlarme != nullptr && pAlarm != nullptr) {
    pAlarm->m_dwListenBits |= ALARM_LISTE_VERDRAENGT;
    pAlarme->ZustandGeaendert(*pAlarm);
  }
  pEintrag->Speichern();
  pEintrag->ExternalRelease();
  return TRUE;
}

// ---- text changed ----

QV_CEintragReaktion::QV_CEintragReaktion(const CEintrag& eintrag) : QV_CEintragEinzel(eintrag), m_szText(eintrag.m_szText) {}

void QV_CEintragReaktion::Serialize(CArchive& ar) {
  QV_CEintragEinzel::Serialize(ar);
  if (ar.IsStoring())
    ar << m_szText;
  else
    ar >> m_szText;
}

BOOL QV_CEintragReaktion::Execute(CDlgAllg& modul) {
  if (!GetEintrag(modul, ZUSTAND_REAKTION)) return FALSE;
  // The message's text has no fixed length but the entry's field does, so a long text arrives
  // shortened.
  KopiereText(Eintrag()->m_szText, m_szText);
  Eintrag()->Speichern();
  return TRUE;
}

// ---- reactivated ----

QV_CEintragReaktiviert::QV_CEintragReaktiviert(const CAlarm& alarm)
    : QV_CEintragEinzel(alarm),
      m_tReaktiviert(alarm.m_tReaktiviert),
      m_wMsReaktiviert(alarm.m_wMsReaktiviert),
      m_qwStatusReaktiviert(alarm.m_qwStatusReaktiviert) {}

void QV_CEintragReaktiviert::Serialize(CArchive& ar) {
  QV_CEintragEinzel::Serialize(ar);
  if (ar.IsStoring())
    ar << m_tReaktiviert << m_wMsReaktiviert << m_qwStatusReaktiviert;
  else
    ar >> m_tReaktiviert >> m_wMsReaktiviert >> m_qwStatusReaktiviert;
}

BOOL QV_CEintragReaktiviert::Execute(CDlgAllg& modul) {
  if (!GetEintrag(modul, ZUSTAND_REAKTIVIERT)) return FALSE;
  // Seconds and milliseconds are compared together, so two reactivations within the same second
  // still count as two.
  auto* pAlarm = dynamic_cast<CAlarm*>(Eintrag());
  // The same reactivation again (a batch that came twice) is not counted twice.
  if (pAlarm == nullptr || (pAlarm->m_tReaktiviert == m_tReaktiviert && pAlarm->m_wMsReaktiviert == m_wMsReaktiviert))
    ZustandZurueck();
  else
    pAlarm->ReaktiviertNetz(m_tReaktiviert, m_wMsReaktiviert, m_qwStatusReaktiviert);
  return TRUE;
}

// ---- comes ----

QV_CEintragKommt::QV_CEintragKommt() = default;

// The message owns a copy made by Kopieren, so it does not depend on the original entry staying
// alive until the batch is sent. An entry that is not a CAlarm is copied as a CCel.
QV_CEintragKommt::QV_CEintragKommt(const CEintrag& eintrag) : QV_CNet(eintrag.GetProjekt()) {
  m_pEintrag = eintrag.IsKindOf(RUNTIME_CLASS(CAlarm)) ? static_cast<CEintrag*>(new CAlarm(eintrag.GetProjekt()))
                                                        : new CCel(eintrag.GetProjekt());
  m_pEintrag->Kopieren(eintrag);
}

QV_CEintragKommt::~QV_CEintragKommt() { GibEintragAb(); }

// The pointer is cleared before the release, so a repeated call does nothing. The destructor
// relies on this after Execute has passed the entry to the list.
void QV_CEintragKommt::GibEintragAb() {
  if (m_pEintrag != nullptr) std::exchange(m_pEintrag, nullptr)->ExternalRelease();
}

void QV_CEintragKommt::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    ProjektAusKontext(ar);
    // Loading into a message that already holds an entry would otherwise leak that entry.
    GibEintragAb();
  }
  // Stays in scope to the end of the method, so the entry is written or read in the layout of the
  // project's version. The project must be known by then, which is why ProjektAusKontext runs
  // first.
  CEintragVersionFuer version(EintragVersion(GetProjekt()));
  if (ar.IsStoring()) {
    ar.WriteObject(m_pEintrag);
    return;
  }
  m_pEintrag = static_cast<CEintrag*>(ar.ReadOwnedObject(RUNTIME_CLASS(CEintrag)));
  if (m_pEintrag != nullptr) m_pEintrag->SetZustand(ZUSTAND_KOMMT);
}

namespace {

// A delayed blinking limit state makes the variable blink with its acknowledgement pending.
void BlinkeVerzoegert(CAlarm& alarm) {
  // Execute has already refused an alarm module entry without a variable, so the pointer is used
  // here without a check. A limit state with no delay time, or without the blink flag, leaves the
  // variable as it is.
  CVariableRT* pVariable = alarm.GetVariable();
  CZustand zustand;
  if (!GetGrenzwertZustand(pVariable, static_cast<LONG>(alarm.m_dwGrenzwert), nullptr, zustand)) return;
  if (zustand.GetDelayTime() == 0 || (zustand.GetStatus() & kGrenzwertBlinkt) == 0) return;
  pVariable->SetBlinking(TRUE);
  pVariable->SetBlinkAckFlag(TRUE);
}

}  // namespace

BOOL QV_CEintragKommt::Execute(CDlgAllg& modul) {
  CEintragListeAllg* pListe = modul.GetListe();
  if (pListe == nullptr || m_pEintrag == nullptr) return FALSE;
  // File name and offset together are the entry's key, and an entry whose key is already in the
  // list is refused. Offset 0 is no usable key, so such an entry is appended without the duplicate
  // check.
  if (m_pEintrag->GetOffset() != 0 && pListe->FindeSchluessel(m_pEintrag->GetDateiName(), m_pEintrag->GetOffset()))
    return FALSE;
  auto* pAlarme = dynamic_cast<CDlgAlarm*>(&modul);
  auto* pAlarm = dynamic_cast<CAlarm*>(m_pEintrag);
  // The alarm module takes only alarms with a variable. The dereferences of pAlarm under pAlarme
  // != nullptr below depend on this check. Up to here the message still owns the entry, so a
  // refusal needs no cleanup.
  if (pAlarme != nullptr && (pAlarm == nullptr || pAlarm->GetVariable() == nullptr)) return FALSE;
  // The list takes the message's reference.
  CEintrag* pEintrag = std::exchange(m_pEintrag, nullptr);
  pListe->Anhaengen(pEintrag);
  pEintrag->SortEin(&pListe->GetMapSort());
  if (pAlarm != nullptr && pAlarm->GetVariable() != nullptr) pAlarm->InListeAktuell(&pAlarm->GetVariable()->ProvideAlarmList());
  if (pAlarme != nullptr) {
    pAlarme->ZustandGeaendert(*pAlarm);
    BlinkeVerzoegert(*pAlarm);
  }
  CProjekt* pProjekt = modul.GetProjekt();
  // Only a standby server goes on to store the entry through CEintragSpeicher; elsewhere reporting
  // it to the module ends the work.
  if (pProjekt == nullptr || !pProjekt->IsStandbyServer()) {
    modul.EintragGeaendert(pEintrag);
    return TRUE;
  }
  CEintragSpeicher* pSpeicher = modul.GetProjekt()->GetEintragSpeicher();
  if (pSpeicher == nullptr) return FALSE;
  pSpeicher->Speichere(pEintrag);
  return TRUE;
}

// ---- the batch ----

QV_CNetListe::QV_CNetListe() : m_nachrichten(1) {}

QV_CNetListe::QV_CNetListe(CProjekt* pProjekt, BOOL bAlarm)
    : QV_CNet(pProjekt), m_bAlarm(bAlarm ? 1 : 0), m_nachrichten(1) {}

QV_CNetListe::~QV_CNetListe() { LoescheAlle(); }

// The batch takes ownership and later deletes the message, so it must come from new and must not
// be deleted by the caller.
void QV_CNetListe::AddNachricht(QV_CNet* pNachricht) {
  if (pNachricht != nullptr) m_nachrichten.AddSyncTail(pNachricht);
}

void QV_CNetListe::LoescheAlle() {
  // The list holds no null element: AddNachricht and the reading skip them.
  while (CObject* pNachricht = m_nachrichten.RemoveSyncHead()) delete pNachricht;
  // The keyed messages are held by smart pointers, so clearing the container frees them.
  m_schluessel.clear();
}

void QV_CNetListe::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    ProjektAusKontext(ar);
    LoescheAlle();
  }
  QV_CVersion version(1, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : QV_VERSION_CURRENT);
  // A project before version 6203 writes neither the tag nor the keyed messages. The check is
  // repeated after the tag because loading it can change what version holds, and the sender's
  // version decides whether a keyed part follows.
  const BOOL bMitTag = version.IstVersion(kVersionSchluessel, 1);
  if (bMitTag) version.Serialize(ar);
  const BOOL bMitSchluessel = bMitTag && version.IstVersion(kVersionSchluessel, 1);
  if (ar.IsStoring()) {
    // The lock covers the count and the elements together; a message added in between would make
    // the written count wrong.
    CSingleLock lock(m_nachrichten, TRUE);
    ar.WriteCount(static_cast<DWORD_PTR>(m_nachrichten.GetCount()));
    for (POSITION pos = m_nachrichten.GetHeadPosition(); pos != nullptr;) ar.WriteObject(m_nachrichten.GetNext(pos));
    if (!bMitSchluessel) return;
    ar.WriteCount(m_schluessel.size());
    for (const auto& [key, pNachricht] : m_schluessel) {
      ar << key;
      ar.WriteObject(pNachricht.get());
    }
    return;
  }
  // One message at a time: a count larger than the body ends at the archive's end.
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n)
    if (CObject* pNachricht = ar.ReadOwnedObject(RUNTIME_CLASS(QV_CNet))) m_nachrichten.AddSyncTail(pNachricht);
  if (!bMitSchluessel) return;
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
    CString key;
    ar >> key;
    // Unlike in the plain list, a null message is kept here along with its key, and Execute skips
    // it.
    m_schluessel.emplace_back(key, static_cast<QV_CNet*>(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CNet))));
  }
}

BOOL QV_CNetListe::Execute(CDlgAllg& modul) {
  {
    // The lock ends with this block, before the module is told about the change. Results of single
    // messages are ignored, so one refused message does not stop the rest.
    CSingleLock lock(m_nachrichten, TRUE);
    for (POSITION pos = m_nachrichten.GetHeadPosition(); pos != nullptr;)
      if (auto* pNachricht = static_cast<QV_CNet*>(m_nachrichten.GetNext(pos))) pNachricht->Execute(modul);
  }
  CProjekt* pProjekt = modul.GetProjekt();
  if (pProjekt != nullptr && pProjekt->IsStandbyServer())
    for (const auto& eintrag : m_schluessel)
      if (eintrag.second != nullptr) eintrag.second->Execute(modul);
  modul.EintragGeaendert(nullptr);
  return TRUE;
}

void QV_CNetListe::Senden(BOOL bAnClients) {
  if (m_nachrichten.IsEmpty()) return;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  const WORD wModul = m_bAlarm ? NETMODULE_ALARMS : NETMODULE_EVENTS;
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(pProjekt, m_bAlarm);
  // The bulk priority keeps the standby's batches behind the files it copies. Clients get
  // theirs at normal priority: a client holds no bulk link, and a batch sent there is lost.
  // The standby, which hears the clients' batches too, holds them while it copies.
  const int nPrioritaet = !bAnClients && pModul != nullptr ? pModul->m_byNetzPrio : 1;
  BOOL bGesendet = FALSE;
  if (pProjekt != nullptr)
    bGesendet = bAnClients ? pProjekt->SendeNachRolle(wModul, this, nPrioritaet, 0)
                           : pProjekt->SendeAnPartner(wModul, this, nPrioritaet, 0);
  if (!bGesendet)
    c_toolsLogNetError(bAnClients ? u"SysMod error: QV_CNetListe - data send to clients!"
                                  : u"SysMod error: QV_CNetListe - data send to SB!");
  // The batch is emptied even when sending failed: the failure is logged and not retried. The send
  // calls must therefore be finished with the messages when they return.
  LoescheAlle();
}
