/*
 * Counts alarms per area and, within an area, per alarm class, and writes the totals to linked
 * variables. An entry goes through Zaehle, which remembers the old counters, applies the entry's
 * state, hands the entry to the item of its class and then writes what changed. CBereichZaehler
 * holds the links, counters and status that areas and items share; CBereich is both such a counter
 * and a map of its CBereichItem objects, and CBereichListe maps numbers to areas. Serializing
 * carries the links but not the counts, so these have to be rebuilt by counting the entries again.
 */
#include "vynor/Alarme/Bereich.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Alarme/GruppenTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CBereichItem, CObject, 0)
IMPLEMENT_SERIAL(CBereich, CObject, 0)

namespace {

constexpr WORD kItemSubVersion = 1;
constexpr WORD kBereichSubVersion = 4;
constexpr WORD kListeSubVersion = 2;
// Command of a value write.
constexpr DWORD kBefehlSchreiben = 1;

// Null when the archive has no context or the context has no project; the loading code then keeps
// the project the object already has.
CProjekt* KontextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

// A value to write for the linked variable; none when the link does not resolve.
void HaengeWertAn(SL& werte, const CProjektVariable& link, double dWert) {
  // An unresolved link is left out without an error, so an area with one working link out of three
  // still writes that one.
  const CVariableBase* pVariable = link.IsEmpty() ? nullptr : link.GetVariable();
  if (pVariable == nullptr) return;
  werte.AddTail(new WP(pVariable->GetDataType(), pVariable->GetId(), &pVariable->GetAddressInfo(),
                       pVariable->GetIdDriverTyp(), 0, kBefehlSchreiben, dWert, pVariable->GetUpdatePriority(),
                       pVariable->GetArraySizeOld()));
}

CProjekt* ProjektDerVariablen(const CEintrag& eintrag) {
  const CVariableRT* pVariable = eintrag.GetVariable();
  return pVariable != nullptr ? pVariable->GetProjekt() : nullptr;
}

}  // namespace

// ---- CBereichZaehler ----

void CBereichZaehler::Zaehle(const CEintrag& eintrag, BOOL bMelden) {
  // The old values decide what is written. When a second unacknowledged alarm comes, both counts
  // go from 1 to 2 and are written, while the status bits were already set and the status is not.
  const WORD wStatus = m_wStatus;
  const DWORD nAktiv = m_nAktiv;
  const DWORD nUnquittiert = m_nUnquittiert;
  if (!ZaehleZustand(eintrag)) return;
  // The class item is counted before the write, because CBereich::SchreibeVariablen also writes
  // the items and would otherwise send their old counts.
  ZaehleTeile(eintrag);
  if (!bMelden) return;
  SchreibeVariablen(ProjektDerVariablen(eintrag), m_wStatus != wStatus, m_nAktiv != nAktiv,
                    m_nUnquittiert != nUnquittiert);
}

BOOL CBereichZaehler::ZaehleZustand(const CEintrag& eintrag) {
  // The two counters move independently: an alarm that comes, goes and is then acknowledged takes
  // m_nAktiv through 1, 0, 0 and m_nUnquittiert through 1, 1, 0. One flagged ALARM_FLAG_OHNE_QUIT
  // raises just the active count.
  switch (eintrag.GetZustand()) {
    case ZUSTAND_KOMMT:
      ++m_nAktiv;
      if ((eintrag.m_dwFlags & ALARM_FLAG_OHNE_QUIT) == 0) ++m_nUnquittiert;
      break;
    case ZUSTAND_GEHT:
      // A going alarm whose coming was not counted would otherwise wrap the unsigned counter to
      // 4294967295.
      if (m_nAktiv != 0) --m_nAktiv;
      break;
    case ZUSTAND_QUITTIERT:
      if (m_nUnquittiert != 0) --m_nUnquittiert;
      break;
    case ZUSTAND_REAKTIVIERT:
      ++m_nAktiv;
      break;
    default:
      // FALSE ends Zaehle here, so other states reach neither the class items nor the variables.
      return FALSE;
  }
  // The status follows from the counters: with 0 active and 2 unacknowledged alarms just
  // BEREICH_STATUS_UNQUITTIERT is set.
  m_wStatus = static_cast<WORD>((m_nAktiv > 0 ? BEREICH_STATUS_AKTIV : 0) |
                                (m_nUnquittiert > 0 ? BEREICH_STATUS_UNQUITTIERT : 0));
  return TRUE;
}

void CBereichZaehler::Ruecksetzen() {
  m_wStatus = 0;
  m_nAktiv = 0;
  m_nUnquittiert = 0;
}

BOOL CBereichZaehler::SchreibeVariablen(CProjekt* pProjekt, BOOL bStatus, BOOL bAktiv, BOOL bUnquittiert) const {
  if (pProjekt == nullptr) return FALSE;
  SL werte;
  if (bStatus) HaengeWertAn(werte, m_VarStatus, m_wStatus);
  if (bAktiv) HaengeWertAn(werte, m_VarAktiv, m_nAktiv);
  if (bUnquittiert) HaengeWertAn(werte, m_VarUnquittiert, m_nUnquittiert);
  // Nothing to write counts as success; CBereich relies on this to go on to its items when the
  // area itself has no links or no change.
  if (werte.IsEmpty()) return TRUE;
  CVarVerw* pVarVerw = pProjekt->GetVarVerw();
  return pVarVerw != nullptr && pVarVerw->WriteValueList(werte);
}

void CBereichZaehler::KopiereZaehler(const CBereichZaehler& other) {
  m_VarStatus = other.m_VarStatus;
  m_VarAktiv = other.m_VarAktiv;
  m_VarUnquittiert = other.m_VarUnquittiert;
  m_wStatus = other.m_wStatus;
  m_nAktiv = other.m_nAktiv;
  m_nUnquittiert = other.m_nUnquittiert;
}

void CBereichZaehler::SetProjektVariablen(CProjekt* pProjekt) {
  m_VarStatus.SetProjekt(pProjekt);
  m_VarAktiv.SetProjekt(pProjekt);
  m_VarUnquittiert.SetProjekt(pProjekt);
}

void CBereichZaehler::SerializeVariablen(CArchive& ar) {
  // The order of this array is the order of the ids in the stream, for storing and loading alike;
  // changing it would swap the links of stored configurations.
  CProjektVariable* links[] = {&m_VarStatus, &m_VarAktiv, &m_VarUnquittiert};
  for (CProjektVariable* pLink : links) {
    if (ar.IsStoring()) {
      ar << pLink->GetId();
    } else {
      DWORD dwId = 0;
      ar >> dwId;
      pLink->SetId(dwId);
    }
  }
}

// ---- CBereichItem ----

CBereichItem::CBereichItem(CProjekt* pProjekt) : m_projekt(pProjekt) { SetProjektVariablen(pProjekt); }

void CBereichItem::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project is set first, because the version below is determined with it and the links need
    // it to find their variables.
    if (CProjekt* pProjekt = KontextProjekt(ar)) {
      m_projekt.SetProjekt(pProjekt);
      SetProjektVariablen(pProjekt);
    }
  }
  QV_CVersion version(kItemSubVersion, AlarmKonfigVersion(ar, GetProjekt()));
  version.Serialize(ar);
  SerializeVariablen(ar);
  if (ar.IsStoring())
    ar << m_dwWert1 << m_dwWert2;
  else
    ar >> m_dwWert1 >> m_dwWert2;
}

void CBereichItem::Assign(const CBereichItem& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_dwWert1 = other.m_dwWert1;
  m_dwWert2 = other.m_dwWert2;
  KopiereZaehler(other);
}

// ---- CBereich ----

CBereich::CBereich(CProjekt* pProjekt) : m_projekt(pProjekt) { SetProjektVariablen(pProjekt); }

void CBereich::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  SetProjektVariablen(pProjekt);
}

void CBereich::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (CProjekt* pProjekt = KontextProjekt(ar)) SetProjekt(pProjekt);
  }
  QV_CVersion version(kBereichSubVersion, AlarmKonfigVersion(ar, GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwWert << m_strName;
  else
    ar >> m_dwWert >> m_strName;
  // The links are in the stream just from this version on; when older data is loaded they keep
  // their present ids.
  if (version.IstVersion(6220, 3)) SerializeVariablen(ar);
  SerializeForm(ar, IstMapForm(version));
  if (!version.IstVersion(6500, 4)) return;
  // Clears what the object held before, so that the loaded attachments replace it.
  if (ar.IsLoading()) m_anlagen.DeleteAll();
  m_anlagen.Serialize(ar);
}

void CBereich::SchreibeAnlagen(QV_CMemFile& file, CPropParam* pState) {
  SchreibeAnlagenBlock(file, pState, m_anlagen, GetProjekt());
}

void CBereich::LeseAnlagen(QV_CMemFile& file) { LeseAnlagenBlock(file, m_anlagen, GetProjekt()); }

CString CBereich::GetTypText(BOOL) const {
  CString text;
  text.LoadString(IDS_ALARM_AREAS);
  return text;
}

void CBereich::Assign(const CBereich& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_dwWert = other.m_dwWert;
  m_strName = other.m_strName;
  m_dwKopie = other.m_dwKopie;
  KopiereZaehler(other);
  KopiereItems(other);
  m_anlagen.CopyFrom(other.m_anlagen);
}

void CBereich::ZaehleTeile(const CEintrag& eintrag) {
  CBereichItem* pItem = nullptr;
  // Counted with FALSE, so the item does not write by itself; the area's own write that follows
  // covers it.
  if (LookupWordKey(*this, eintrag.m_wKlasse, pItem) && pItem != nullptr) pItem->Zaehle(eintrag, FALSE);
}

BOOL CBereich::SchreibeVariablen(CProjekt* pProjekt, BOOL bStatus, BOOL bAktiv, BOOL bUnquittiert) const {
  // The flags describe changes of the area's own values. They say nothing about the items, which
  // is why each item below writes all three of its values.
  if (!CBereichZaehler::SchreibeVariablen(pProjekt, bStatus, bAktiv, bUnquittiert)) return FALSE;
  for (const CZuordnung& eintrag : GetEintraege()) {
    if (!eintrag.pItem->SchreibeVariablen(pProjekt, TRUE, TRUE, TRUE)) return FALSE;
  }
  return TRUE;
}

// Clears the counters in memory and leaves the variables as they are; a caller that wants them to
// follow must write afterwards.
void CBereich::Ruecksetzen() {
  CBereichZaehler::Ruecksetzen();
  for (const CZuordnung& eintrag : GetEintraege()) eintrag.pItem->Ruecksetzen();
}

// ---- CBereichListe ----

// The areas are stored as bare records of CBereich.
CBereichListe::CBereichListe(CProjekt* pProjekt) : CAlarmObjMap(RUNTIME_CLASS(CBereich)), m_projekt(pProjekt) {}

void CBereichListe::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (CProjekt* pProjekt = KontextProjekt(ar)) m_projekt.SetProjekt(pProjekt);
  }
  QV_CVersion version(kListeSubVersion, AlarmKonfigVersion(ar, GetProjekt()));
  version.Serialize(ar);
  SerializeForm(ar, IstMapForm(version));
}

void CBereichListe::Assign(const CBereichListe& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  KopiereItems(other);
}

void CBereichListe::RuecksetzenAlle() {
  for (const CZuordnung& eintrag : GetEintraege()) eintrag.pItem->Ruecksetzen();
}

// Stops at the first area that cannot be written; the areas after it keep their old variable
// values.
BOOL CBereichListe::SchreibeAlle() const {
  for (const CZuordnung& eintrag : GetEintraege()) {
    if (!eintrag.pItem->SchreibeVariablen(GetProjekt(), TRUE, TRUE, TRUE)) return FALSE;
  }
  return TRUE;
}

namespace {

// Registers how a project gets and gives up its area list: the list is created with new for the
// project and must come back through pfnDelete.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.alarmAreas.pfnCreate = [](CProjekt& projekt) { return new CBereichListe(&projekt); };
  modules.alarmAreas.pfnDelete = [](CBereichListe* pListe) { delete pListe; };
});

}  // namespace
