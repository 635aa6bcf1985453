#include "vynor/Alarme/BaVerw.h"
#include "vynor/Alarme/EintragListe.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragNet.h"
#include "vynor/Alarme/EintragVersion.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(QV_CEintraege, QV_CObList, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)
IMPLEMENT_SERIAL(CEintragListeAllg, QV_CEintraege, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)
IMPLEMENT_SERIAL(CEintragListe, CEintragListeAllg, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)
IMPLEMENT_SERIAL(CEintragListeCel, CEintragListeAllg, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)

namespace {

constexpr DWORD kListenBitRaus = 0x1;
constexpr DWORD kListenBitVerdraengt = 0x2;

CEintrag* AlsEintrag(CObject* pObject) { return dynamic_cast<CEintrag*>(pObject); }

void Loslassen(CEintrag* pEintrag) {
  if (pEintrag != nullptr) pEintrag->ExternalRelease();
}

// An alarm stands in its variable's list of current alarms, and in none without variable.
void TrageBeiVariableEin(CEintrag& eintrag) {
  if (CVariableRT* pVariable = eintrag.GetVariable())
    eintrag.InListeAktuell(&pVariable->ProvideAlarmList());
  else
    eintrag.AusListeAktuell(TRUE);
}

}  // namespace

// ---- QV_CEintraege ----

QV_CEintraege::QV_CEintraege(CProjekt* pProjekt) : m_pProjekt(pProjekt) { SetElementClass(RUNTIME_CLASS(CEintrag)); }

QV_CEintraege::~QV_CEintraege() { QV_CEintraege::Freigeben(); }

void QV_CEintraege::Freigeben() {
  while (!IsEmpty()) {
    CEintrag* pEintrag = AlsEintrag(RemoveHead());
    if (pEintrag == nullptr) continue;
    // A variable's list of current alarms holds no reference: its alarms belong to their first list.
    if (pEintrag->GetListeAktuell() == this) {
      pEintrag->AusListeAktuell(FALSE);
      continue;
    }
    pEintrag->DelListeSort(TRUE);
    pEintrag->AusListe(FALSE);
    Loslassen(pEintrag);
  }
}

// ---- CEintragListeAllg ----

CEintragListeAllg::CEintragListeAllg(CProjekt* pProjekt) : QV_CEintraege(pProjekt) {}

CEintragListeAllg::~CEintragListeAllg() {
  // Keys left in the map forget their entries first, so that releasing them removes nothing.
  for (POSITION pos = m_mapSort.GetStartPosition(); pos != nullptr;) {
    CString strKey;
    CObject* pObject = nullptr;
    m_mapSort.GetNextAssoc(pos, strKey, pObject);
    if (CEintrag* pEintrag = AlsEintrag(pObject)) pEintrag->DelListeSort(FALSE);
  }
  m_mapSort.RemoveAll();
  QV_CEintraege::Freigeben();
}

WORD CEintragListeAllg::LadeVersion(WORD wProjekt, WORD wSchema) {
  const WORD wKleiner = std::min(wProjekt, wSchema);
  if (wKleiner < EINTRAG_V5503) return 100;
  if (wKleiner < EINTRAG_V6000) return EINTRAG_V5503;
  if (wKleiner < EINTRAG_V6500) return EINTRAG_V6000;
  return EINTRAG_V6500;
}

void CEintragListeAllg::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    QV_CObList::Serialize(ar);
    ar << static_cast<DWORD>(m_bKuerzen) << static_cast<DWORD>(m_bVonVorn) << m_wMaxEintraege;
    return;
  }
  if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  const WORD wSchema = static_cast<WORD>(ar.GetObjectSchema());
  const WORD wProjektGegeben = QV_CSerialize::ProjektVersion(ar);
  const WORD wProjekt = wProjektGegeben != 0 ? wProjektGegeben : 0xFFFF;
  if (wSchema != 0xFFFF && wProjekt < wSchema) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  {
    CEintragVersionFuer version(LadeVersion(wProjekt, wSchema != 0xFFFF ? wSchema : EINTRAG_SCHEMA));
    QV_CObList::Serialize(ar);
  }
  DWORD dwKuerzen = 0, dwVonVorn = 0;
  ar >> dwKuerzen >> dwVonVorn >> m_wMaxEintraege;
  m_bKuerzen = static_cast<BOOL>(dwKuerzen);
  m_bVonVorn = static_cast<BOOL>(dwVonVorn);
}

namespace {

// A new entry of the entry's class holding a copy of it, its project included.
CEintrag* KopieVon(const CEintrag& quelle) {
  CEintrag* pKopie = AlsEintrag(quelle.GetRuntimeClass()->CreateObject());
  if (pKopie != nullptr) pKopie->Kopieren(quelle);
  return pKopie;
}

}  // namespace

void QV_CEintraege::KopienAnhaengen(const QV_CEintraege& quelle) {
  for (POSITION pos = quelle.GetHeadPosition(); pos != nullptr;) {
    const CEintrag* pQuelle = AlsEintrag(quelle.GetNext(pos));
    if (CEintrag* pKopie = pQuelle != nullptr ? KopieVon(*pQuelle) : nullptr) Anhaengen(pKopie);
  }
}

void CEintragListeAllg::Assign(const CEintragListeAllg& other) {
  if (&other == this) return;
  Freigeben();
  KopienAnhaengen(other);
  m_wMaxEintraege = other.m_wMaxEintraege;
  m_bKuerzen = other.m_bKuerzen;
  m_bVonVorn = other.m_bVonVorn;
}

int CEintragListeAllg::KopiereWenn(QV_CEintraege& ziel, const IEintragFilter* pFilter, BOOL (*pfnZaehlt)(const CEintrag&)) const {
  int nAnzahl = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CEintrag* pEintrag = AlsEintrag(GetNext(pos));
    if (pEintrag == nullptr || !pEintrag->PasstZuFilter(pFilter, 1, 1)) continue;
    CEintrag* pKopie = KopieVon(*pEintrag);
    if (pKopie == nullptr) continue;
    ziel.Anhaengen(pKopie);
    if (pfnZaehlt(*pKopie)) ++nAnzahl;
  }
  return nAnzahl;
}

CEintrag* CEintragListeAllg::FindeEintrag(const CDateiEintrag* pEintrag) const {
  return pEintrag != nullptr ? FindeSchluessel(pEintrag->GetDateiName(), pEintrag->GetOffset()) : nullptr;
}

CEintrag* CEintragListeAllg::FindeSchluessel(LPCTSTR pszDatei, DWORD dwOffset) const {
  CDateiEintrag suche;
  suche.SetDateiNameText(pszDatei);
  suche.SetOffset(dwOffset);
  CObject* pObject = nullptr;
  return m_mapSort.Lookup(suche.GetSortKey(), pObject) ? AlsEintrag(pObject) : nullptr;
}

void CEintragListeAllg::Verwerfe(POSITION pos) {
  CEintrag* pEintrag = AlsEintrag(GetAt(pos));
  RemoveAt(pos);
  if (pEintrag == nullptr) return;
  pEintrag->AusListe(FALSE);
  Loslassen(pEintrag);
}

void CEintragListeAllg::Verknuepfe() {
  SizeHashTable(m_mapSort, GetCount());
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION posHier = pos;
    CEintrag* pEintrag = AlsEintrag(GetNext(pos));
    if (pEintrag == nullptr || pEintrag->GetOffset() == 0) {
      Verwerfe(posHier);
      continue;
    }
    pEintrag->InListe(this, posHier);
    if (!pEintrag->SortEin(&m_mapSort)) {
      Verwerfe(posHier);
      continue;
    }
    if (dynamic_cast<CAlarm*>(pEintrag) != nullptr) TrageBeiVariableEin(*pEintrag);
  }
}

POSITION QV_CEintraege::FuegeNachZeitEin(CEintrag* pEintrag) {
  // After the last entry that is not later: in a list in time order, the place before the
  // first later one.
  POSITION posVor = nullptr;
  for (POSITION pos = GetTailPosition(); pos != nullptr;) {
    const POSITION posHier = pos;
    const CEintrag* pHier = AlsEintrag(GetPrev(pos));
    if (pHier != nullptr && !pHier->IsSpaeterAls(*pEintrag)) {
      posVor = posHier;
      break;
    }
  }
  POSITION posNeu = nullptr;
  if (posVor == nullptr) {
    // Every entry is later: before the first one.
    POSITION posErster = GetHeadPosition();
    while (posErster != nullptr && AlsEintrag(GetAt(posErster)) == nullptr) GetNext(posErster);
    if (posErster == nullptr) return Anhaengen(pEintrag);
    posNeu = InsertBefore(posErster, pEintrag);
  } else if (posVor == GetTailPosition()) {
    return Anhaengen(pEintrag);
  } else {
    posNeu = InsertAfter(posVor, pEintrag);
  }
  pEintrag->InListe(this, posNeu);
  return posNeu;
}

POSITION QV_CEintraege::Anhaengen(CEintrag* pEintrag) {
  pEintrag->InListe(this);
  return pEintrag->GetListenPosition();
}

void QV_CEintraege::Entferne(CEintrag* pEintrag) {
  if (pEintrag == nullptr) return;
  if (pEintrag->GetListe() == this) {
    pEintrag->AusListe(TRUE);
  } else if (pEintrag->GetListeAktuell() == this) {
    pEintrag->AusListeAktuell(TRUE);
  }
}

POSITION QV_CEintraege::NimmAuf(CEintrag* pEintrag, BOOL bAmAnfang) {
  return !bAmAnfang || IsEmpty() ? AddTail(pEintrag) : AddHead(pEintrag);
}

void QV_CEintraege::GibAb(POSITION pos) {
  if (pos != nullptr) RemoveAt(pos);
}

BOOL CEintragListeAllg::Loesche(const CEintrag* pEintrag) {
  CEintrag* pDrin = FindeEintrag(pEintrag);
  // An entry whose daily file could not be written has no record offset and so no key: the
  // list's own entry is taken as it is.
  if (pDrin == nullptr && pEintrag != nullptr && pEintrag->GetOffset() == 0 && pEintrag->GetListe() == this &&
      pEintrag->GetListenPosition() != nullptr) {
    pDrin = AlsEintrag(GetAt(pEintrag->GetListenPosition()));
  }
  if (pDrin == nullptr) return FALSE;
  if (auto* pAlarm = dynamic_cast<CAlarm*>(pDrin)) {
    pAlarm->SetZustand(ZUSTAND_GELOESCHT);
    if (auto* pModul = static_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(m_pProjekt, TRUE))) pModul->ZustandGeaendert(*pAlarm);
  }
  Entferne(pDrin);
  pDrin->DelListeSort(TRUE);
  Loslassen(pDrin);
  return TRUE;
}

BOOL CEintragListeAllg::KannAufnehmen() const {
  if (m_pProjekt == nullptr || !m_pProjekt->IsServerOrAlone()) return TRUE;
  return GetCount() <= m_wMaxEintraege || m_bKuerzen;
}

BOOL CEintragListeAllg::Kuerze() {
  if (!m_bKuerzen) return TRUE;
  INT_PTR nAnzahl = GetCount();
  for (POSITION pos = m_bVonVorn ? GetHeadPosition() : GetTailPosition(); pos != nullptr && nAnzahl > m_wMaxEintraege;) {
    CEintrag* pEintrag = AlsEintrag(m_bVonVorn ? GetNext(pos) : GetPrev(pos));
    if (Verdraenge(pEintrag)) --nAnzahl;
  }
  return TRUE;
}

DWORD CEintragListeAllg::KuerzeNachLaden() {
  if (m_pProjekt != nullptr && m_pProjekt->IsServerOrAlone()) {
    while (GetCount() > m_wMaxEintraege) Verwerfe(m_bVonVorn ? GetHeadPosition() : GetTailPosition());
  }
  if (!m_bRing) return 0;
  DWORD dwHoechster = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (const CEintrag* pEintrag = AlsEintrag(GetNext(pos))) dwHoechster = std::max(dwHoechster, pEintrag->GetOffset());
  }
  return dwHoechster;
}

void CEintragListeAllg::SetzeText(const CEintrag* pEintrag) {
  if (pEintrag == nullptr || pEintrag->GetZustand() != ZUSTAND_REAKTION) return;
  CEintrag* pZiel = FindeEintrag(pEintrag);
  if (pZiel != nullptr && pZiel != pEintrag) std::copy(std::begin(pEintrag->m_szText), std::end(pEintrag->m_szText), pZiel->m_szText);
}

// ---- CEintragListe ----

CEintragListe::CEintragListe(CProjekt* pProjekt) : CEintragListeAllg(pProjekt) {}

CEintrag* CEintragListe::NeuerEintrag(CVariableRT* pVariable) {
  if (!KannAufnehmen()) return nullptr;
  CAlarm* pAlarm = new CAlarm(m_pProjekt);
  Anhaengen(pAlarm);
  if (pVariable != nullptr) pAlarm->InListeAktuell(&pVariable->ProvideAlarmList());
  return pAlarm;
}

BOOL CEintragListe::Verdraenge(CEintrag* pEintrag) {
  CAlarm* pAlarm = dynamic_cast<CAlarm*>(pEintrag);
  if (pAlarm == nullptr || pAlarm->GetOffset() == 0 || pAlarm->m_tGeht == 0) return FALSE;
  if ((pAlarm->m_dwListenBits & (kListenBitRaus | kListenBitVerdraengt)) != 0) return TRUE;
  pAlarm->SetZustand(ZUSTAND_VERDRAENGT);
  pAlarm->m_dwListenBits |= kListenBitVerdraengt;
  pAlarm->AusListeAktuell(TRUE);
  // Saving writes its record and hands it to its module, which deletes it from the list.
  pAlarm->ExternalAddRef();
  if (auto* pModul = static_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(m_pProjekt, TRUE))) pModul->KlassenZaehler(*pAlarm);
  PruefeBlinken(*pAlarm);
  pAlarm->Speichern();
  pAlarm->ExternalRelease();
  return TRUE;
}

namespace {

BOOL IsAktuell(const CAlarm& alarm) { return (alarm.m_dwListenBits & (kListenBitRaus | kListenBitVerdraengt)) == 0; }

// The list's alarms from the head (or the tail), each held by one more reference while the
// caller works on them.
std::vector<CAlarm*> HalteAlarme(const QV_CEintraege& liste, BOOL bVonVorn = TRUE) {
  std::vector<CAlarm*> alarme;
  for (POSITION pos = bVonVorn ? liste.GetHeadPosition() : liste.GetTailPosition(); pos != nullptr;) {
    if (CAlarm* pAlarm = dynamic_cast<CAlarm*>(bVonVorn ? liste.GetNext(pos) : liste.GetPrev(pos))) {
      pAlarm->ExternalAddRef();
      alarme.push_back(pAlarm);
    }
  }
  return alarme;
}

}  // namespace

CAlarm* CEintragListe::FindeAlarm(const CVariableRT* pVariable, DWORD dwGrenzwert) const {
  const QV_CEintraege* pAktuelle = pVariable != nullptr ? pVariable->GetAlarmList() : nullptr;
  if (pAktuelle == nullptr || IsEmpty()) return nullptr;
  for (POSITION pos = pAktuelle->GetTailPosition(); pos != nullptr;) {
    auto* pAlarm = dynamic_cast<CAlarm*>(pAktuelle->GetPrev(pos));
    if (pAlarm != nullptr && pAlarm->GetListe() == this && IsAktuell(*pAlarm) && pAlarm->m_dwGrenzwert == dwGrenzwert)
      return pAlarm;
  }
  return nullptr;
}

void CEintragListe::SchluesselGeaendert(CEintrag& eintrag) { TrageBeiVariableEin(eintrag); }

namespace {

// Status bits of a value for which no alarm or event comes.
constexpr ULONGLONG kStatusOhneMeldung = (1ull << 9) | (1ull << 20);

// Logs a missing variable; FALSE.
BOOL KeinKanal() {
  qv_ErrorLog(u"eintrag", __LINE__, u"Kanal existiert nicht");
  return FALSE;
}

}  // namespace

CAlarm* CEintragListe::FindeReaktivierbar(const CVariableRT* pVariable, DWORD dwGrenzwert) const {
  const CDlgAlarm* pModul = static_cast<const CDlgAlarm*>(CDlgAllg::ModulFuer(m_pProjekt, TRUE));
  if (pModul == nullptr || !pModul->m_bOption6) return nullptr;
  CAlarm* pAlarm = FindeAlarm(pVariable, dwGrenzwert);
  return pAlarm != nullptr && pAlarm->m_tQuit == 0 ? pAlarm : nullptr;
}

BOOL CEintragListe::Melde(CVariableRT* pVariable, DWORD dwGrenzwert, DWORD dwSek, WORD wMs) {
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, TRUE);
  if (pModul == nullptr || !pModul->m_bAktiv) return TRUE;
  if (pVariable == nullptr) return KeinKanal();
  if ((pVariable->GetWert()->GetStatus() & kStatusOhneMeldung) != 0 || !m_pProjekt->IsServerOrAlone()) return TRUE;
  if (CAlarm* pAlarm = FindeReaktivierbar(pVariable, dwGrenzwert)) return pAlarm->Reaktiviert(pVariable, dwSek, wMs);
  CEintrag* pNeu = NeuerEintrag(pVariable);
  return pNeu != nullptr && pNeu->Kommt(pVariable, dwSek, wMs);
}

BOOL CEintragListe::MeldeMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) {
  if (CDlgAllg::ModulFuer(m_pProjekt, TRUE) == nullptr) return TRUE;
  if (CAlarm* pAlarm = FindeReaktivierbar(pVariable, dwGrenzwert)) return pAlarm->Reaktiviert(pVariable, 0, 0);
  CEintrag* pNeu = NeuerEintrag(pVariable);
  return pNeu != nullptr && pNeu->KommtMitWert(pVariable, dwGrenzwert, wert);
}

int CEintragListe::KopiereGefiltert(QV_CEintraege& ziel, const IEintragFilter* pFilter) const {
  return KopiereWenn(ziel, pFilter, [](const CEintrag& eintrag) -> BOOL {
    const CAlarm* pAlarm = dynamic_cast<const CAlarm*>(&eintrag);
    return pAlarm != nullptr && (pAlarm->m_dwFlags & ALARM_FLAG_OHNE_QUIT) == 0 && pAlarm->m_tQuit == 0;
  });
}

BOOL CEintragListe::MeldeGeht(CVariableRT* pVariable, DWORD dwGrenzwert, DWORD dwSek, WORD wMs) {
  if (CDlgAllg::ModulFuer(m_pProjekt, TRUE) == nullptr) return FALSE;
  if (pVariable == nullptr) return KeinKanal();
  if (!m_pProjekt->IsServerOrAlone()) return TRUE;
  if (CAlarm* pAlarm = FindeAlarm(pVariable, dwGrenzwert)) {
    pAlarm->ExternalAddRef();
    pAlarm->Geht(pVariable, dwSek, wMs);
    pAlarm->ExternalRelease();
  }
  return TRUE;
}

BOOL CEintragListe::Quittiere(CEintrag* pEintrag, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer) {
  CAlarm* pGegeben = dynamic_cast<CAlarm*>(pEintrag);
  if (pGegeben == nullptr) return FALSE;
  pGegeben->ExternalAddRef();
  BOOL bBlink = FALSE;
  BOOL bQuittiert = FALSE;
  if (pGegeben->GetOffset() != 0 && FindeEintrag(pGegeben) == nullptr) {
    bQuittiert = pGegeben->Quittieren(*pGegeben, dwSek, pszUser, pszComputer, bBlink);
  }
  if (pGegeben->GetVariable() != nullptr) {
    // The variable's current alarms, collected first: acknowledging may take one out of the list.
    std::vector<CAlarm*> aktuelle;
    if (const QV_CEintraege* pAktuelle = pGegeben->GetVariable()->GetAlarmList()) aktuelle = HalteAlarme(*pAktuelle);
    for (CAlarm* pAlarm : aktuelle) {
      if (pAlarm->GetListe() == this && IsAktuell(*pAlarm) && pAlarm->Quittieren(*pGegeben, dwSek, pszUser, pszComputer, bBlink))
        bQuittiert = TRUE;
      pAlarm->ExternalRelease();
    }
  }
  if (bBlink) BlinkQuitSenden(pGegeben->GetVariable());
  pGegeben->ExternalRelease();
  return bQuittiert;
}

void CEintragListe::QuittiereBlinkenAlarm(CVariableRT& variable) {
  variable.SetBlinkAckFlag(FALSE);
  if (variable.GetRemaBlink() || !variable.IsBlinking()) return;
  variable.SetBlinking(FALSE);
  variable.NotifyConnectedObjects();
}

namespace {

// A server sends the blink acknowledgement on to its clients (alarm module, priority 1).
void AnClients(CProjekt* pProjekt, QV_CNet& nachricht) {
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (pProjektRT != nullptr && pProjektRT->IsServer()) pProjektRT->SendeNachRolle(NETMODULE_ALARMS, &nachricht, 1, 0);
}

}  // namespace

BOOL CEintragListe::BlinktAktuellerAlarm(const CVariableRT* pVariable) const {
  const QV_CEintraege* pAktuelle = pVariable->GetAlarmList();
  if (pAktuelle == nullptr) return FALSE;
  for (POSITION pos = pAktuelle->GetHeadPosition(); pos != nullptr;) {
    const CAlarm* pAlarm = dynamic_cast<const CAlarm*>(pAktuelle->GetNext(pos));
    if (pAlarm != nullptr && pAlarm->GetListe() == this && IsAktuell(*pAlarm) && pAlarm->m_bBlink != 0) return TRUE;
  }
  return FALSE;
}

void CEintragListe::PruefeBlinken(const CAlarm& alarm) const {
  CVariableRT* pVariable = alarm.GetVariable();
  if (alarm.m_bBlink == 0 || pVariable == nullptr || BlinktAktuellerAlarm(pVariable)) return;
  pVariable->SetBlinkAckFlag(FALSE);
}

// The clients learn of the acknowledgement with the network messages.
BOOL CEintragListe::BlinkQuitSenden(CVariableRT* pVariable) const {
  if (pVariable == nullptr || BlinktAktuellerAlarm(pVariable)) return FALSE;
  QuittiereBlinkenAlarm(*pVariable);
  QV_CEintragAMLBlinkQuit nachricht(*pVariable);
  AnClients(m_pProjekt, nachricht);
  return TRUE;
}

BOOL CEintragListe::BlinkQuitVariable(DWORD dwVariablenId) {
  BOOL bGeaendert = FALSE;
  for (CAlarm* pAlarm : HalteAlarme(*this, FALSE)) {
    if (pAlarm->BlinkQuittieren(dwVariablenId)) bGeaendert = TRUE;
    pAlarm->ExternalRelease();
  }
  if (!bGeaendert) return FALSE;
  const CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  CVariableRT* pVariable = pVerw != nullptr ? pVerw->FindVariableRT(dwVariablenId) : nullptr;
  if (pVariable == nullptr) return TRUE;
  pVariable->ResetBlinking();
  QV_CEintragBlinkQuit nachricht(*pVariable);
  AnClients(m_pProjekt, nachricht);
  return TRUE;
}

CAlarm* CEintragListe::FindeUnquittiert(BOOL bVonVorn) const {
  for (POSITION pos = bVonVorn ? GetHeadPosition() : GetTailPosition(); pos != nullptr;) {
    CAlarm* pAlarm = dynamic_cast<CAlarm*>(bVonVorn ? GetNext(pos) : GetPrev(pos));
    if (pAlarm != nullptr && pAlarm->GetVariable() != nullptr &&
        IsAktuell(*pAlarm) && pAlarm->m_tQuit == 0) {
      return pAlarm;
    }
  }
  return nullptr;
}

namespace {

// The current time with milliseconds.
void Jetzt(DWORD& dwSek, WORD& wMs) {
  _timeb jetzt{};
  dos_Zeit_ftime(&jetzt);
  dwSek = static_cast<DWORD>(jetzt.time);
  wMs = jetzt.millitm;
}

// The variable's matrix holds the limit state the alarm names.
BOOL HatGrenzwert(const CAlarm& alarm) {
  const CVariableRT* pVariable = alarm.GetVariable();
  const CVarMatrixState* pHolder = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr;
  return pHolder != nullptr && pHolder->GetMatrix() != nullptr &&
         pHolder->GetMatrix()->HasState(static_cast<LONG>(alarm.m_dwGrenzwert));
}

}  // namespace

DWORD CEintragListe::NachLaden() {
  CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, TRUE);
  if (pModul == nullptr) return 0;
  const DWORD dwOffset = KuerzeNachLaden();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION posHier = pos;
    const CEintrag* pEintrag = AlsEintrag(GetNext(pos));
    if (pEintrag == nullptr || pEintrag->GetOffset() == 0) Verwerfe(posHier);
  }
  for (CAlarm* pAlarm : HalteAlarme(*this)) {
    if (!HatGrenzwert(*pAlarm)) {
      SchliesseNachLaden(*pAlarm);
    } else {
      StelleGrenzwertWiederHer(*pAlarm);
      if (pAlarm->m_tGeht != 0 && pAlarm->IsNachGehenReaktiviert()) {
        const BYTE byZustand = pAlarm->GetZustand();
        pAlarm->SetZustand(ZUSTAND_REAKTIVIERT);
        pModul->EintragGeaendert(pAlarm);
        pAlarm->SetZustand(byZustand);
      }
    }
    pAlarm->ExternalRelease();
  }
  GetBaVerw().ListeWiederhergestellt(m_pProjekt);
  return dwOffset;
}

void CEintragListe::StelleGrenzwertWiederHer(CAlarm& alarm) const {
  CVariableRT& variable = *alarm.GetVariable();
  if (alarm.m_tGeht == 0 || alarm.IsNachGehenReaktiviert()) {
    variable.GetMatrixState()->StelleAlarmZustandWiederHer(static_cast<LONG>(alarm.m_dwGrenzwert));
  }
  if (alarm.m_bBlink != 0) {
    variable.SetBlinking(TRUE);
    variable.SetBlinkAckFlag(TRUE);
  }
}

void CEintragListe::SchliesseNachLaden(CAlarm& alarm) {
  alarm.SetZustand(ZUSTAND_GEHT);
  Jetzt(alarm.m_tGeht, alarm.m_wMsGeht);
  if (CVariableRT* pVariable = alarm.GetVariable()) {
    pVariable->SetBlinking(FALSE);
    pVariable->SetBlinkAckFlag(FALSE);
    pVariable->SetRemaBlink(FALSE);
  }
  alarm.m_dwListenBits |= kListenBitRaus;
  alarm.Speichern();
}

void CEintragListe::ZaehleNeu() {
  auto* pModul = static_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(m_pProjekt, TRUE));
  if (pModul == nullptr) return;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CAlarm* pAlarm = dynamic_cast<CAlarm*>(GetNext(pos));
    if (pAlarm == nullptr) continue;
    const BYTE byZustand = pAlarm->GetZustand();
    auto spiele = [&](BYTE byCode) {
      pAlarm->SetZustand(byCode);
      pModul->KlassenZaehler(*pAlarm);
    };
    spiele(ZUSTAND_KOMMT);
    if (pAlarm->m_tGeht != 0) {
      spiele(ZUSTAND_GEHT);
      if (pAlarm->IsNachGehenReaktiviert()) spiele(ZUSTAND_REAKTIVIERT);
    }
    if (pAlarm->m_tQuit != 0) spiele(ZUSTAND_QUITTIERT);
    pAlarm->SetZustand(byZustand);
  }
}

int CEintragListe::SchliesseDoppelte(DWORD dwSeit) {
  if (CDlgAllg::ModulFuer(m_pProjekt, TRUE) == nullptr) return 0;
  std::vector<CAlarm*> zuSchliessen;
  for (POSITION pos = GetTailPosition(); pos != nullptr;) {
    CAlarm* pAlarm = dynamic_cast<CAlarm*>(GetPrev(pos));
    if (pAlarm == nullptr) continue;
    if (pAlarm->GetZeitSek() < dwSeit) break;
    if (pAlarm->m_tGeht == 0 && HatAelterenOffenen(*pAlarm, pos)) zuSchliessen.push_back(pAlarm);
  }
  for (CAlarm* pAlarm : zuSchliessen) {
    pAlarm->ExternalAddRef();
    pAlarm->SetZustand(ZUSTAND_GEHT);
    Jetzt(pAlarm->m_tGeht, pAlarm->m_wMsGeht);
    pAlarm->Speichern();
    pAlarm->DelListeSort(TRUE);
    if (pAlarm->GetListe() == this) Verwerfe(pAlarm->GetListenPosition());
    pAlarm->ExternalRelease();
  }
  return static_cast<int>(zuSchliessen.size());
}

BOOL CEintragListe::HatAelterenOffenen(const CAlarm& alarm, POSITION pos) const {
  while (pos != nullptr) {
    const CAlarm* pAelter = dynamic_cast<const CAlarm*>(GetPrev(pos));
    if (pAelter != nullptr && pAelter->m_tGeht == 0 && pAelter->GetVariable() == alarm.GetVariable() &&
        pAelter->m_dwGrenzwert == alarm.m_dwGrenzwert) {
      return TRUE;
    }
  }
  return FALSE;
}

// ---- CEintragListeCel ----

CEintragListeCel::CEintragListeCel(CProjekt* pProjekt) : CEintragListeAllg(pProjekt) {}

CEintrag* CEintragListeCel::NeuerEintrag(CVariableRT*) {
  if (!KannAufnehmen()) return nullptr;
  CCel* pCel = new CCel(m_pProjekt);
  Anhaengen(pCel);
  return pCel;
}

BOOL CEintragListeCel::Verdraenge(CEintrag* pEintrag) {
  if (pEintrag == nullptr || pEintrag->GetOffset() == 0) return FALSE;
  pEintrag->ExternalAddRef();
  pEintrag->m_byZustand = static_cast<BYTE>(0x60 | ZUSTAND_VERDRAENGT);
  pEintrag->Speichern();
  pEintrag->ExternalRelease();
  return TRUE;
}

BOOL CEintragListeCel::MeldeBeiModul(CVariableRT* pVariable, const std::function<BOOL(CCel&)>& komme) {
  if (pVariable == nullptr) return KeinKanal();
  CProjekt* pProjekt = pVariable->GetProjekt();
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(pProjekt, FALSE);
  if (pModul == nullptr || pModul->GetListe() == nullptr) return FALSE;
  if (!pModul->m_bAktiv || !pProjekt->IsServerOrAlone()) return TRUE;
  CCel* pNeu = dynamic_cast<CCel*>(pModul->GetListe()->NeuerEintrag(pVariable));
  return pNeu != nullptr && komme(*pNeu);
}

BOOL CEintragListeCel::Melde(CVariableRT* pVariable, DWORD, DWORD dwSek, WORD wMs) {
  return MeldeBeiModul(pVariable, [&](CCel& cel) { return cel.Kommt(pVariable, dwSek, wMs); });
}

BOOL CEintragListeCel::MeldeWert(CVariableRT* pVariable) {
  return MeldeBeiModul(pVariable, [&](CCel& cel) { return cel.KommtWertAenderung(pVariable); });
}

BOOL CEintragListeCel::MeldeMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) {
  if (CDlgAllg::ModulFuer(m_pProjekt, FALSE) == nullptr) return TRUE;
  CEintrag* pNeu = NeuerEintrag(pVariable);
  return pNeu != nullptr && pNeu->KommtMitWert(pVariable, dwGrenzwert, wert);
}

int CEintragListeCel::KopiereGefiltert(QV_CEintraege& ziel, const IEintragFilter* pFilter) const {
  return KopiereWenn(ziel, pFilter, [](const CEintrag&) -> BOOL { return TRUE; });
}

DWORD CEintragListeCel::NachLaden() {
  if (CDlgAllg::ModulFuer(m_pProjekt, FALSE) == nullptr) return 0;
  const DWORD dwOffset = KuerzeNachLaden();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION posHier = pos;
    const CEintrag* pEintrag = AlsEintrag(GetNext(pos));
    if (pEintrag != nullptr && pEintrag->GetVariable() != nullptr && pEintrag->GetOffset() == 0) Verwerfe(posHier);
  }
  return dwOffset;
}
