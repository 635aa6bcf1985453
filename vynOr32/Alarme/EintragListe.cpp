#include "vynor/Alarme/EintragListe.h"

#include <algorithm>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Projekt/Projekt.h"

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

// The entries' record version holds only for one load: reset however the load ends.
class CVersionFuerLaden {
 public:
  explicit CVersionFuerLaden(WORD wVersion) { g_wEintragVersion = wVersion; }
  CVersionFuerLaden(const CVersionFuerLaden&) = delete;
  CVersionFuerLaden& operator=(const CVersionFuerLaden&) = delete;
  ~CVersionFuerLaden() { g_wEintragVersion = 0; }
};

}  // namespace

// ---- QV_CEintraege ----

QV_CEintraege::QV_CEintraege(CProjekt* pProjekt) : m_pProjekt(pProjekt) { SetElementClass(RUNTIME_CLASS(CEintrag)); }

QV_CEintraege::~QV_CEintraege() { QV_CEintraege::Freigeben(); }

void QV_CEintraege::Freigeben() {
  while (!IsEmpty()) {
    CEintrag* pEintrag = AlsEintrag(RemoveHead());
    if (pEintrag == nullptr) continue;
    pEintrag->DelListeSort(TRUE);
    pEintrag->SetListe(nullptr, nullptr);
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
    CVersionFuerLaden version(LadeVersion(wProjekt, wSchema != 0xFFFF ? wSchema : EINTRAG_SCHEMA));
    QV_CObList::Serialize(ar);
  }
  DWORD dwKuerzen = 0, dwVonVorn = 0;
  ar >> dwKuerzen >> dwVonVorn >> m_wMaxEintraege;
  m_bKuerzen = static_cast<BOOL>(dwKuerzen);
  m_bVonVorn = static_cast<BOOL>(dwVonVorn);
}

void CEintragListeAllg::Assign(const CEintragListeAllg& other) {
  if (&other == this) return;
  Freigeben();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    const CEintrag* pQuelle = AlsEintrag(other.GetNext(pos));
    if (pQuelle == nullptr) continue;
    CEintrag* pKopie = AlsEintrag(pQuelle->GetRuntimeClass()->CreateObject());
    if (pKopie == nullptr) continue;
    pKopie->Kopieren(*pQuelle);
    Anhaengen(pKopie);
  }
  m_wMaxEintraege = other.m_wMaxEintraege;
  m_bKuerzen = other.m_bKuerzen;
  m_bVonVorn = other.m_bVonVorn;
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
  pEintrag->SetListe(nullptr, nullptr);
  Loslassen(pEintrag);
}

void CEintragListeAllg::Verknuepfe() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION posHier = pos;
    CEintrag* pEintrag = AlsEintrag(GetNext(pos));
    if (pEintrag == nullptr || pEintrag->GetOffset() == 0) {
      Verwerfe(posHier);
      continue;
    }
    pEintrag->SetListe(this, posHier);
    if (!pEintrag->SortEin(&m_mapSort)) Verwerfe(posHier);
  }
}

POSITION QV_CEintraege::FuegeNachZeitEin(CEintrag* pEintrag) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr; GetNext(pos)) {
    const CEintrag* pHier = AlsEintrag(GetAt(pos));
    if (pHier != nullptr && pHier->IsSpaeterAls(*pEintrag)) {
      const POSITION posNeu = InsertBefore(pos, pEintrag);
      pEintrag->SetListe(this, posNeu);
      return posNeu;
    }
  }
  return Anhaengen(pEintrag);
}

POSITION QV_CEintraege::Anhaengen(CEintrag* pEintrag) {
  const POSITION pos = AddTail(pEintrag);
  pEintrag->SetListe(this, pos);
  return pos;
}

void QV_CEintraege::Entferne(CEintrag* pEintrag) {
  if (pEintrag == nullptr || pEintrag->GetListe() != this) return;
  if (pEintrag->GetListenPosition() != nullptr) RemoveAt(pEintrag->GetListenPosition());
  pEintrag->SetListe(nullptr, nullptr);
}

BOOL CEintragListeAllg::Loesche(const CEintrag* pEintrag) {
  CEintrag* pDrin = FindeEintrag(pEintrag);
  if (pDrin == nullptr) return FALSE;
  if (dynamic_cast<CAlarm*>(pDrin) != nullptr) pDrin->SetZustand(ZUSTAND_GELOESCHT);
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

CEintrag* CEintragListe::NeuerEintrag(CVariableRT*) {
  if (!KannAufnehmen()) return nullptr;
  CAlarm* pAlarm = new CAlarm(m_pProjekt);
  Anhaengen(pAlarm);
  return pAlarm;
}

BOOL CEintragListe::Verdraenge(CEintrag* pEintrag) {
  CAlarm* pAlarm = dynamic_cast<CAlarm*>(pEintrag);
  if (pAlarm == nullptr || pAlarm->GetOffset() == 0 || pAlarm->m_tGeht == 0) return FALSE;
  if ((pAlarm->m_dwListenBits & (kListenBitRaus | kListenBitVerdraengt)) != 0) return TRUE;
  pAlarm->SetZustand(ZUSTAND_VERDRAENGT);
  pAlarm->m_dwListenBits |= kListenBitVerdraengt;
  return TRUE;
}

namespace {

BOOL IsAktuell(const CAlarm& alarm) { return (alarm.m_dwListenBits & (kListenBitRaus | kListenBitVerdraengt)) == 0; }

}  // namespace

CAlarm* CEintragListe::FindeAlarm(const CVariableRT* pVariable, DWORD dwGrenzwert) const {
  for (POSITION pos = GetTailPosition(); pos != nullptr;) {
    CAlarm* pAlarm = dynamic_cast<CAlarm*>(GetPrev(pos));
    if (pAlarm != nullptr && pAlarm->GetVariable() == pVariable && IsAktuell(*pAlarm) && pAlarm->m_dwGrenzwert == dwGrenzwert) {
      return pAlarm;
    }
  }
  return nullptr;
}

BOOL CEintragListe::MeldeGeht(CVariableRT* pVariable, DWORD dwGrenzwert, DWORD dwSek, WORD wMs) {
  if (CDlgAllg::ModulFuer(m_pProjekt, TRUE) == nullptr) return FALSE;
  if (pVariable == nullptr) {
    qv_ErrorLog(u"eintrag", __LINE__, u"Kanal existiert nicht");
    return FALSE;
  }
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
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      CAlarm* pAlarm = dynamic_cast<CAlarm*>(GetNext(pos));
      if (pAlarm != nullptr && pAlarm->GetVariable() == pGegeben->GetVariable() && IsAktuell(*pAlarm)) {
        pAlarm->ExternalAddRef();
        aktuelle.push_back(pAlarm);
      }
    }
    for (CAlarm* pAlarm : aktuelle) {
      if (pAlarm->Quittieren(*pGegeben, dwSek, pszUser, pszComputer, bBlink)) bQuittiert = TRUE;
      pAlarm->ExternalRelease();
    }
  }
  pGegeben->ExternalRelease();
  return bQuittiert;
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
  pEintrag->m_byZustand = static_cast<BYTE>(0x60 | ZUSTAND_VERDRAENGT);
  return TRUE;
}
