// The state changes of alarms and the routing of changed entries to the file store and the
// modules.
#include <algorithm>

#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragAenderungNet.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Listen/OnlinePrinter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

// Moves (dwSek, wMs) to one millisecond after the reference unless it is already later.
void NachReferenz(DWORD& dwSek, WORD& wMs, DWORD dwRefSek, WORD wRefMs) {
  if (dwSek > dwRefSek || (dwSek == dwRefSek && wMs > wRefMs)) return;
  dwSek = dwRefSek;
  wMs = static_cast<WORD>(wRefMs + 1);
  if (wMs >= 1000) {
    wMs = 0;
    ++dwSek;
  }
}

// The daily file of the day of the time, "A091220.AML" for alarms or "C091220.CEL" for events.
CString TagesDatei(DWORD dwSek, BOOL bAlarm) {
  SYSTEMTIME st{};
  dos_ZeitLocalTime(dwSek, &st);
  CString strName;
  strName.Format(bAlarm ? u"A%02u%02u%02u.AML" : u"C%02u%02u%02u.CEL", st.wYear % 100u, st.wMonth, st.wDay);
  return strName;
}

// The daily file name of the entry's time stamp, "A091220.AML" or "C091220.CEL"; the marker of
// the list-only entries when the module's list keeps its entries in the ring file.
void BenenneDatei(CEintrag& eintrag, BOOL bAlarm) {
  if (eintrag.GetDateiName()[0] != 0) return;
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(eintrag.GetProjekt(), bAlarm);
  if (pModul != nullptr && pModul->GetListe() != nullptr && pModul->GetListe()->m_bRing) {
    eintrag.SetDateiNameText(bAlarm ? EINTRAG_NUR_LISTE_ALARM : EINTRAG_NUR_LISTE_CEL);
    return;
  }
  eintrag.SetDateiNameText(TagesDatei(eintrag.GetZeitSek(), bAlarm));
}

CDlgAlarm* AlarmModul(CProjekt* pProjekt) { return static_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(pProjekt, TRUE)); }

// The limit the variable's matrix holder has current; none without holder.
DWORD AktuellerGrenzwert(const CVariableRT& variable) {
  const CVarMatrixState* pHolder = variable.GetMatrixState();
  return static_cast<DWORD>(pHolder != nullptr ? pHolder->GetCurrentState() : MATRIX_STATE_NONE);
}

// The command kind of the interlocking check that acknowledging an alarm runs: setting a value.
constexpr WORD kQuitVerriegelungsArt = 1;

BOOL IsServerOderAllein(CProjekt* pProjekt) { return pProjekt != nullptr && pProjekt->IsServerOrAlone(); }

}  // namespace

// ---- CEintrag: coming ----

void CEintrag::UebernimmGrenzwert(CVariableRT* pVariable, DWORD dwGrenzwert, const W* pWert, CZustand& zustand) {
  GetGrenzwertZustand(pVariable, static_cast<LONG>(dwGrenzwert), pWert, zustand);
  m_wGruppe = zustand.GetGroupIndex();
  m_wKlasse = zustand.GetClassIndex();
  m_dwFlags = zustand.GetStatus();
}

void CEintrag::SetzeWert(const W& wert) {
  if (!wert.IsString()) {
    m_Wert = wert;
    return;
  }
  m_Wert = W(WORD{1});
  m_Wert.SetTimeSek(wert.GetTimeSek());
  m_Wert.SetTimeMilliSek(wert.GetTimeMilliSek());
  m_Wert.SetStatus(wert.GetStatus());
  m_Wert.SetTelegrNr(wert.GetTelegrNr());
}

BOOL CEintrag::KommtMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) {
  const double dRoh = wert.COleVariantToDouble(0);
  Komme(pVariable, dwGrenzwert, wert, pVariable != nullptr ? pVariable->RawToValue(dRoh) : dRoh);
  return TRUE;
}

BOOL CEintrag::Kommt(CVariableRT* pVariable, DWORD dwSek, WORD wMs) {
  if (pVariable == nullptr) return FALSE;
  W wert(*pVariable->GetWert());
  if (dwSek != 0) {
    wert.SetTimeSek(dwSek);
    wert.SetTimeMilliSek(wMs);
  }
  Komme(pVariable, AktuellerGrenzwert(*pVariable), wert, pVariable->GetWert()->COleVariantToDouble(0));
  return TRUE;
}

void CEintrag::Komme(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert, double dWert) {
  SetZustand(ZUSTAND_KOMMT);
  m_pVariable = pVariable;
  m_dwGrenzwert = dwGrenzwert;
  if (m_pListe != nullptr) m_pListe->SchluesselGeaendert(*this);
  SetzeWert(wert);
  m_dWert = dWert;
  SetDateiName();
  ErfasseWerte();
  DruckeOnline();
}

void CEintrag::DruckeOnline() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  if (pProjekt == nullptr || (m_dwFlags & ALARM_FLAG_DRUCKEN) == 0 || !pProjekt->IsServerOrAlone()) return;
  const BOOL bAlarm = dynamic_cast<const CAlarm*>(this) != nullptr;
  if (bAlarm != (pProjekt->IsOnlinePrintAlarms() != FALSE)) return;
  CLockGuard guard(&GetApplicationUsageCounter());
  if (COnlinePrinter* pPrinter = pProjekt->CreateOnlinePrinter()) pPrinter->PrintEntry(this);
}

void CEintrag::SetzeBenutzer(LPCTSTR pszUser, LPCTSTR pszComputer) {
  std::fill(std::begin(m_szUser), std::end(m_szUser), 0);
  std::fill(std::begin(m_szComputer), std::end(m_szComputer), 0);
  for (int i = 0; pszUser != nullptr && i < 20 && pszUser[i] != 0; ++i) m_szUser[i] = pszUser[i];
  for (int i = 0; pszComputer != nullptr && i < 47 && pszComputer[i] != 0; ++i) m_szComputer[i] = pszComputer[i];
}

BOOL CEintrag::IsBereit() {
  CProjektRT* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  return pProjekt == nullptr || pProjekt->IsNetStateReady();
}

CEintrag* CEintrag::FindeZwilling(QV_CEintraege& liste) const {
  const BOOL bAlarm = dynamic_cast<const CAlarm*>(this) != nullptr;
  CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, !bAlarm);
  if (pModul == nullptr) return nullptr;
  auto findeIn = [this](const QV_CEintraege& in) -> CEintrag* {
    for (POSITION pos = in.GetHeadPosition(); pos != nullptr;) {
      CEintrag* pEintrag = dynamic_cast<CEintrag*>(in.GetNext(pos));
      if (pEintrag != nullptr && pEintrag->GetVariablenId() == GetVariablenId() && pEintrag->m_dwGrenzwert == m_dwGrenzwert &&
          pEintrag->GetZeitSek() == GetZeitSek() && pEintrag->GetZeitMs() == GetZeitMs()) {
        return pEintrag;
      }
    }
    return nullptr;
  };
  if (pModul->GetListe() != nullptr) {
    if (CEintrag* pZwilling = findeIn(*pModul->GetListe())) return pZwilling;
  }
  pModul->LeseTagesDatei(bAlarm ? RUNTIME_CLASS(CCel) : RUNTIME_CLASS(CAlarm), TagesDatei(GetZeitSek(), !bAlarm), liste);
  return findeIn(liste);
}

void CEintrag::Speichern() {
  CProjektRT* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  if (pProjekt == nullptr) return;
  if (pProjekt->LoadsFromServer() && !pProjekt->IsStandbyServer()) {
    if (CDlgAllg* pModul = CDlgAllg::ModulFuer(pProjekt, m_szDatei[0] == u'A')) pModul->EintragGeaendert(this);
    return;
  }
  if (CEintragSpeicher* pSpeicher = pProjekt->GetEintragSpeicher()) pSpeicher->Speichere(this);
}

void CEintrag::SendeAenderung() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  if (pProjekt == nullptr || !pProjekt->IsServer() || pProjekt->IsNetFlagSet()) return;
  CEintragSpeicher* pSpeicher = pProjekt->GetEintragSpeicher();
  if (pSpeicher == nullptr) return;
  if (QV_CNet* pNachricht = Aenderung())
    pSpeicher->MerkeNachricht(pNachricht, IsKindOf(RUNTIME_CLASS(CAlarm)) ? NETMODULE_ALARMS : NETMODULE_EVENTS);
}

QV_CNet* CEintrag::Aenderung() const {
  switch (GetZustand()) {
    case ZUSTAND_KOMMT:
    case ZUSTAND_WERTAENDERUNG:
    case ZUSTAND_SYSTEM:
      return new QV_CEintragKommt(*this);
    case ZUSTAND_REAKTION:
      return new QV_CEintragReaktion(*this);
    default:
      return nullptr;
  }
}

// ---- CAlarm ----

QV_CNet* CAlarm::Aenderung() const {
  if (QV_CNet* pNachricht = CEintrag::Aenderung()) return pNachricht;
  switch (GetZustand()) {
    case ZUSTAND_GEHT:
      return new QV_CEintragGeht(*this);
    case ZUSTAND_QUITTIERT:
      return new QV_CEintragQuit(*this);
    case ZUSTAND_GELOESCHT:
      return new QV_CEintragLoesch(*this);
    case ZUSTAND_VERDRAENGT:
      return new QV_CEintragAuslagern(*this);
    case ZUSTAND_REAKTIVIERT:
      return new QV_CEintragReaktiviert(*this);
    default:
      return nullptr;
  }
}

void CAlarm::SetDateiName() { BenenneDatei(*this, TRUE); }

BOOL CAlarm::AnModul() {
  CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, TRUE);
  return pModul != nullptr ? pModul->EintragGeaendert(this) : TRUE;
}

void CAlarm::UebernimmGrenzwertZustand(CVariableRT* pVariable, DWORD dwGrenzwert, const W* pWert) {
  CZustand zustand;
  UebernimmGrenzwert(pVariable, dwGrenzwert, pWert, zustand);
  m_dwGrenzwertWort = zustand.GetColorValue();
  m_bBlink = (m_dwFlags & (ALARM_FLAG_ALARM | ALARM_FLAG_BLINKEN)) == (ALARM_FLAG_ALARM | ALARM_FLAG_BLINKEN);
}

void CAlarm::Gekommen() {
  if (CDlgAlarm* pModul = AlarmModul(m_pProjekt)) pModul->ZustandGeaendert(*this);
  Speichern();
}

BOOL CAlarm::KommtMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) {
  UebernimmGrenzwertZustand(pVariable, dwGrenzwert, &wert);
  CEintrag::KommtMitWert(pVariable, dwGrenzwert, wert);
  Gekommen();
  return TRUE;
}

BOOL CAlarm::Kommt(CVariableRT* pVariable, DWORD dwSek, WORD wMs) {
  if (pVariable == nullptr) return FALSE;
  UebernimmGrenzwertZustand(pVariable, static_cast<DWORD>(MATRIX_STATE_NONE), nullptr);
  CEintrag::Kommt(pVariable, dwSek, wMs);
  Gekommen();
  return TRUE;
}

BOOL CAlarm::IsGegangen() const {
  return m_tGeht != 0 && !(m_tGeht < m_tReaktiviert || (m_tGeht == m_tReaktiviert && m_wMsGeht < m_wMsReaktiviert));
}

BOOL CAlarm::Geht(CVariableRT* pVariable, DWORD dwSek, WORD wMs) {
  CDlgAlarm* pModul = AlarmModul(m_pProjekt);
  if (pModul == nullptr || (m_tGeht != 0 && !pModul->m_bOption6)) return FALSE;
  SetZustand(ZUSTAND_GEHT);
  if (dwSek == 0 && pVariable != nullptr) {
    dwSek = pVariable->GetWert()->GetTimeSek();
    wMs = pVariable->GetWert()->GetTimeMilliSek();
  }
  m_tGeht = std::max<DWORD>(dwSek, 1);
  m_wMsGeht = wMs;
  NachReferenz(m_tGeht, m_wMsGeht, m_tReaktiviert, m_wMsReaktiviert);
  DruckeOnline();
  NachGehen();
  return TRUE;
}

void CAlarm::GehtNetz(DWORD dwSek, WORD wMs) {
  m_tGeht = dwSek;
  m_wMsGeht = wMs;
  NachGehen();
}

void CAlarm::NachGehen() {
  if ((m_dwFlags & ALARM_FLAG_LOESCHEN) == 0 && ((m_dwFlags & ALARM_FLAG_OHNE_QUIT) != 0 || m_tQuit != 0)) {
    m_dwListenBits |= ALARM_LISTE_RAUS;
    HoereAufZuBlinken();
  }
  if (CDlgAlarm* pModul = AlarmModul(m_pProjekt)) pModul->ZustandGeaendert(*this);
  Speichern();
}

BOOL CAlarm::Quittieren(const CEintrag& referenz, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer, BOOL& bBlink) {
  if (referenz.GetVariablenId() != GetVariablenId() || referenz.m_dwGrenzwert != m_dwGrenzwert || m_tQuit != 0) {
    return FALSE;
  }
  PruefeQuitVerriegelung();
  bBlink = bBlink || m_bBlink != 0;
  SetZustand(ZUSTAND_QUITTIERT);
  m_tQuit = dwSek;
  m_bBlink = 0;
  SetzeBenutzer(pszUser, pszComputer);
  if ((m_dwFlags & ALARM_FLAG_LOESCHEN) == 0 && IsGegangen()) m_dwListenBits |= ALARM_LISTE_RAUS;
  DruckeOnline();
  NachQuittieren();
  return TRUE;
}

void CAlarm::QuittiertNetz(DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer) {
  m_tQuit = dwSek;
  SetzeBenutzer(pszUser, pszComputer);
  m_bBlink = 0;
  if ((m_dwFlags & ALARM_FLAG_LOESCHEN) == 0 && IsGegangen()) m_dwListenBits |= ALARM_LISTE_RAUS;
  NachQuittieren();
}

void CAlarm::NachQuittieren() {
  CDlgAlarm* pModul = AlarmModul(m_pProjekt);
  if (pModul != nullptr && pModul->GetListe() != nullptr &&
      (m_dwOffset == 0 || pModul->GetListe()->FindeEintrag(this) != nullptr)) {
    pModul->ZustandGeaendert(*this);
  }
  Speichern();
}

void CAlarm::PruefeQuitVerriegelung() const {
  const CVariableRT* pVariable = GetVariable();
  const CProjektVariable* pVerriegelung = pVariable != nullptr ? pVariable->GetAlarmQuitPV() : nullptr;
  auto* pZiel = pVerriegelung != nullptr ? dynamic_cast<CVariableRT*>(pVerriegelung->GetVariable()) : nullptr;
  if (pZiel == nullptr || !GetInterlockSwitch()) return;
  CLockGuard guard(&GetApplicationUsageCounter());
  CheckVerriegelung(kQuitVerriegelungsArt, pZiel, static_cast<double>(pVariable->GetAlarmQuitPVValue()), nullptr);
}

BOOL CAlarm::Reaktiviert(CVariableRT* pVariable, DWORD dwSek, WORD wMs) {
  if (m_pProjekt == nullptr || !m_pProjekt->IsServerOrAlone()) return TRUE;
  SetZustand(ZUSTAND_REAKTIVIERT);
  if (dwSek == 0 && pVariable != nullptr) {
    dwSek = pVariable->GetWert()->GetTimeSek();
    wMs = pVariable->GetWert()->GetTimeMilliSek();
  }
  m_tReaktiviert = dwSek;
  m_wMsReaktiviert = wMs;
  NachReferenz(m_tReaktiviert, m_wMsReaktiviert, m_tGeht, m_wMsGeht);
  if (pVariable != nullptr) m_qwStatusReaktiviert = pVariable->GetWert()->GetStatus();
  NachReaktivieren();
  return TRUE;
}

void CAlarm::ReaktiviertNetz(DWORD dwSek, WORD wMs, ULONGLONG qwStatus) {
  m_tReaktiviert = dwSek;
  m_wMsReaktiviert = wMs;
  m_qwStatusReaktiviert = qwStatus;
  NachReaktivieren();
}

void CAlarm::NachReaktivieren() {
  ++m_wAnzReaktiviert;
  if (CDlgAlarm* pModul = AlarmModul(m_pProjekt)) pModul->ZustandGeaendert(*this);
  ErfasseWerte();
  Speichern();
}

BOOL CAlarm::Loeschen() {
  if ((m_dwFlags & ALARM_FLAG_LOESCHEN) == 0 || !IsGegangen() ||
      (m_dwListenBits & (ALARM_LISTE_RAUS | ALARM_LISTE_VERDRAENGT)) != 0) {
    return FALSE;
  }
  SetZustand(ZUSTAND_GELOESCHT);
  m_dwListenBits |= ALARM_LISTE_RAUS;
  Speichern();
  return TRUE;
}

void CAlarm::HoereAufZuBlinken() {
  if (m_bBlink == 0) return;
  CDlgAlarm* pModul = AlarmModul(m_pProjekt);
  if (auto* pListe = dynamic_cast<CEintragListe*>(pModul != nullptr ? pModul->GetListe() : nullptr)) pListe->PruefeBlinken(*this);
  m_bBlink = 0;
}

BOOL CAlarm::IsBereit() {
  const CDlgAlarm* pModul = AlarmModul(m_pProjekt);
  return pModul != nullptr && pModul->GetListe() != nullptr && CEintrag::IsBereit();
}

BOOL CAlarm::Auslagern() {
  if (IsServerOderAllein(m_pProjekt)) return TRUE;
  SetZustand(ZUSTAND_VERDRAENGT);
  m_dwListenBits |= ALARM_LISTE_VERDRAENGT;
  ExternalAddRef();
  CDlgAlarm* pModul = AlarmModul(m_pProjekt);
  if (pModul != nullptr) pModul->KlassenZaehler(*this);
  // The list drops it before it is routed on, so that its module finds nothing left to delete.
  if (pModul != nullptr && pModul->GetListe() != nullptr && GetListe() == pModul->GetListe()) {
    pModul->GetListe()->Entferne(this);
    DelListeSort(TRUE);
    ExternalRelease();
  }
  Speichern();
  ExternalRelease();
  return TRUE;
}

BOOL CAlarm::BlinkQuittieren(DWORD dwVariablenId) {
  if (GetVariable() == nullptr || GetVariablenId() != dwVariablenId) return FALSE;
  SetZustand(ZUSTAND_BLINKQUIT);
  m_bBlink = 0;
  if (CDlgAlarm* pModul = AlarmModul(m_pProjekt)) pModul->ZustandGeaendert(*this);
  return TRUE;
}

// ---- CCel ----

void CCel::SetDateiName() { BenenneDatei(*this, FALSE); }

void CCel::UebernimmGrenzwertZustand(CVariableRT* pVariable, DWORD dwGrenzwert, const W* pWert) {
  CZustand zustand;
  UebernimmGrenzwert(pVariable, dwGrenzwert, pWert, zustand);
  m_byArt = ZUSTAND_KOMMT;
  m_dwCelWort = 0;
  m_strText = zustand.GetText();
}

BOOL CCel::KommtMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) {
  UebernimmGrenzwertZustand(pVariable, dwGrenzwert, &wert);
  CEintrag::KommtMitWert(pVariable, dwGrenzwert, wert);
  Speichern();
  return TRUE;
}

BOOL CCel::Kommt(CVariableRT* pVariable, DWORD dwSek, WORD wMs) {
  if (!IsServerOderAllein(m_pProjekt) || pVariable == nullptr) return TRUE;
  UebernimmGrenzwertZustand(pVariable, static_cast<DWORD>(MATRIX_STATE_NONE), nullptr);
  CEintrag::Kommt(pVariable, dwSek, wMs);
  Speichern();
  return TRUE;
}

BOOL CCel::IsBereit() {
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, FALSE);
  if (pModul != nullptr && pModul->m_bSpontan && pModul->GetListe() == nullptr) return FALSE;
  return CEintrag::IsBereit();
}

BOOL CCel::AnModul() {
  CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, FALSE);
  return pModul != nullptr ? pModul->EintragGeaendert(this) : TRUE;
}

void CCel::MarkiereDruck() {
  const auto* pModul = static_cast<const CDlgCel*>(CDlgAllg::ModulFuer(m_pProjekt, FALSE));
  if (pModul != nullptr && pModul->m_bDruckeSysMldg) m_dwFlags |= ALARM_FLAG_DRUCKEN;
}

BOOL CCel::KommtWertAenderung(CVariableRT* pVariable) {
  if (pVariable == nullptr) return FALSE;
  UebernimmGrenzwertZustand(pVariable, static_cast<DWORD>(MATRIX_STATE_NONE), nullptr);
  SetZustand(ZUSTAND_WERTAENDERUNG);
  m_byArt = ZUSTAND_WERTAENDERUNG;
  SetVariable(pVariable);
  m_dwGrenzwert = AktuellerGrenzwert(*pVariable);
  SetzeWert(*pVariable->GetWert());
  m_dWert = pVariable->GetWert()->COleVariantToDouble(0);
  SetDateiName();
  MarkiereDruck();
  DruckeOnline();
  Speichern();
  return TRUE;
}

BOOL CCel::KommtSystem(const CCelSystem& ereignis) {
  CVariableRT* pVariable = ereignis.GetVariable();
  SetZustand(ZUSTAND_SYSTEM);
  m_byArt = ZUSTAND_SYSTEM;
  m_dwCelWort = 0;
  SetVariable(pVariable);
  m_dWert = ereignis.m_dWert;
  m_Wert = W(static_cast<WORD>(pVariable != nullptr ? pVariable->GetDataType() : 1), 0.0);
  m_Wert.SetTimeSek(ereignis.m_dwZeit);
  m_Wert.SetTimeMilliSek(ereignis.m_wMs);
  m_Wert.SetStatus(ereignis.m_qwStatus);
  m_wGruppe = ereignis.m_wGruppe;
  m_wKlasse = ereignis.m_wKlasse;
  m_strText = ereignis.m_strText;
  SetzeBenutzer(ereignis.m_strUser, ereignis.m_strComputer);
  SetDateiName();
  MarkiereDruck();
  DruckeOnline();
  Speichern();
  return TRUE;
}
