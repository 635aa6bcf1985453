// The state changes of alarms and the routing of changed entries to the file store and the
// modules.
#include <algorithm>

#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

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

// The daily file name of the entry's time stamp, "A091220.AML" or "C091220.CEL"; the marker of
// the list-only entries when the module's list keeps its entries in the ring file.
void BenenneDatei(CEintrag& eintrag, BOOL bAlarm) {
  if (eintrag.GetDateiName()[0] != 0) return;
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(eintrag.GetProjekt(), bAlarm);
  if (pModul != nullptr && pModul->GetListe() != nullptr && pModul->GetListe()->m_bRing) {
    eintrag.SetDateiNameText(bAlarm ? EINTRAG_NUR_LISTE_ALARM : EINTRAG_NUR_LISTE_CEL);
    return;
  }
  SYSTEMTIME st{};
  dos_ZeitLocalTime(eintrag.GetZeitSek(), &st);
  CString strName;
  strName.Format(bAlarm ? u"A%02u%02u%02u.AML" : u"C%02u%02u%02u.CEL", st.wYear % 100u, st.wMonth, st.wDay);
  eintrag.SetDateiNameText(strName);
}

CDlgAlarm* AlarmModul(CProjekt* pProjekt) { return static_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(pProjekt, TRUE)); }

}  // namespace

void CEintrag::Speichern() {
  CProjektRT* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  if (pProjekt == nullptr) return;
  if (pProjekt->LoadsFromServer() && !pProjekt->IsStandbyServer()) {
    if (CDlgAllg* pModul = CDlgAllg::ModulFuer(pProjekt, m_szDatei[0] == u'A')) pModul->EintragGeaendert(this);
    return;
  }
  if (CEintragSpeicher* pSpeicher = pProjekt->GetEintragSpeicher()) pSpeicher->Speichere(this);
}

// ---- CAlarm ----

void CAlarm::SetDateiName() { BenenneDatei(*this, TRUE); }

BOOL CAlarm::AnModul() {
  CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, TRUE);
  return pModul != nullptr ? pModul->EintragGeaendert(this) : TRUE;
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
  if ((m_dwFlags & ALARM_FLAG_LOESCHEN) == 0 && ((m_dwFlags & ALARM_FLAG_OHNE_QUIT) != 0 || m_tQuit != 0)) {
    m_dwListenBits |= ALARM_LISTE_RAUS;
    m_bBlink = 0;
  }
  pModul->ZustandGeaendert(*this);
  Speichern();
  return TRUE;
}

BOOL CAlarm::Quittieren(const CEintrag& referenz, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer, BOOL& bBlink) {
  if (referenz.GetVariablenId() != GetVariablenId() || referenz.m_dwGrenzwert != m_dwGrenzwert || m_tQuit != 0) {
    return FALSE;
  }
  bBlink = bBlink || m_bBlink != 0;
  SetZustand(ZUSTAND_QUITTIERT);
  m_tQuit = dwSek;
  m_bBlink = 0;
  std::fill(std::begin(m_szUser), std::end(m_szUser), 0);
  std::fill(std::begin(m_szComputer), std::end(m_szComputer), 0);
  for (int i = 0; pszUser != nullptr && i < 20 && pszUser[i] != 0; ++i) m_szUser[i] = pszUser[i];
  for (int i = 0; pszComputer != nullptr && i < 47 && pszComputer[i] != 0; ++i) m_szComputer[i] = pszComputer[i];
  if ((m_dwFlags & ALARM_FLAG_LOESCHEN) == 0 && IsGegangen()) m_dwListenBits |= ALARM_LISTE_RAUS;
  CDlgAlarm* pModul = AlarmModul(m_pProjekt);
  if (pModul != nullptr && pModul->GetListe() != nullptr &&
      (m_dwOffset == 0 || pModul->GetListe()->FindeEintrag(this) != nullptr)) {
    pModul->ZustandGeaendert(*this);
  }
  Speichern();
  return TRUE;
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
  ++m_wAnzReaktiviert;
  if (CDlgAlarm* pModul = AlarmModul(m_pProjekt)) pModul->ZustandGeaendert(*this);
  Speichern();
  return TRUE;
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

BOOL CAlarm::BlinkQuittieren(DWORD dwVariablenId) {
  if (GetVariable() == nullptr || GetVariablenId() != dwVariablenId) return FALSE;
  SetZustand(ZUSTAND_BLINKQUIT);
  m_bBlink = 0;
  if (CDlgAlarm* pModul = AlarmModul(m_pProjekt)) pModul->ZustandGeaendert(*this);
  return TRUE;
}

// ---- CCel ----

void CCel::SetDateiName() { BenenneDatei(*this, FALSE); }

BOOL CCel::AnModul() {
  CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, FALSE);
  return pModul != nullptr ? pModul->EintragGeaendert(this) : TRUE;
}
