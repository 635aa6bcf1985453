/*
 * Reads and writes the file that holds the alarm classes, the alarm groups, the settings of both
 * modules and the alarm areas, one after another in a fixed order. Lese fills the project's own
 * containers; where the project lacks one, an empty temporary takes the data so that the archive
 * still stands at the start of the next part. Schreibe puts out the same order from a content
 * structure. Reading a module's part also loads that module's ring file, so entry list and
 * counters are ready before the areas follow.
 */
#include "vynor/Alarme/AmlCelDatei.h"

#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// The module is synchronised unless it is a standby that has to catch up with its server.
void VorModulTeil(CDlgAllg& modul) {
  CProjektRT* pProjekt = modul.GetProjekt();
  // The comparison binds before the conditional, so 0 results only if all three conditions hold. A
  // module without a project counts as synchronised.
  modul.m_bSynchron = pProjekt != nullptr && pProjekt->HasNetwork() && pProjekt->IsStandbyServer() ? 0 : 1;
}

// Loads the ring file; the entry counter continues after the highest record the list holds.
void NachModulTeil(CDlgAllg& modul) {
  modul.LadeRingDatei();
  if (CEintragListeAllg* pListe = modul.GetListe()) modul.m_dwEintragZaehler = pListe->NachLaden();
}

// A record of the container, or of the empty one where the project has none.
template <class T>
void SerializeOderLeer(CArchive& ar, T* pObjekt, T&& leer) {
  (pObjekt != nullptr ? *pObjekt : leer).Serialize(ar);
}

template <class T>
void LeseModulTeilOderLeer(CArchive& ar, T* pModul) {
  // The temporary has no project, so its LeseModulTeil takes the fields from the archive and stops
  // before it would load a ring file.
  if (pModul != nullptr) {
    pModul->LeseModulTeil(ar);
    return;
  }
  T leer(nullptr);
  leer.LeseModulTeil(ar);
}

}  // namespace

CAmlCelDatei::CAmlCelDatei(CProjektRT& projekt) : CDateiCompileBasis(&projekt, AMLCEL_DATEI), m_projektRT(projekt) {}

BOOL CAmlCelDatei::Lade() { return CompileDatei(FALSE, DATEI_COMPILE_SYSTEM_DIR, TRUE); }

BOOL CAmlCelDatei::SerializeDatei(CArchive& ar) {
  if (ar.IsStoring()) return FALSE;
  Lese(ar, m_projektRT);
  return TRUE;
}

void CAmlCelDatei::Lese(CArchive& ar, CProjektRT& projekt) {
  SerializeOderLeer(ar, projekt.GetAlarmClasses(), CGruppenListe(&projekt, 2));
  SerializeOderLeer(ar, projekt.GetAlarmGroups(), CGruppenListe(&projekt, 1));
  // The block is read into a temporary and dropped; the read only moves the archive on to the
  // modules' parts.
  QV_CMemFile(AMLCEL_BLOCK_LAENGE).Serialize(ar);
  LeseModulTeilOderLeer(ar, projekt.GetAlarm());
  LeseModulTeilOderLeer(ar, projekt.GetEvents());
  CBereichListe* pBereiche = projekt.GetAlarmAreas();
  if (pBereiche != nullptr) pBereiche->LoescheAlle();
  SerializeOderLeer(ar, pBereiche, CBereichListe(&projekt));
  // The recount needs both the alarm list, loaded with the module's part, and the new areas, so it
  // comes last.
  if (CDlgAlarm* pAlarm = projekt.GetAlarm()) pAlarm->BereicheNeuZaehlen();
}

void CAmlCelDatei::Schreibe(CArchive& ar, const CAmlCelInhalt& inhalt) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  SerializeOderLeer(ar, inhalt.pKlassen, CGruppenListe(pProjekt, 2));
  SerializeOderLeer(ar, inhalt.pGruppen, CGruppenListe(pProjekt, 1));
  QV_CMemFile block(AMLCEL_BLOCK_LAENGE);
  block.SetLength(AMLCEL_BLOCK_LAENGE);
  block.SeekToEnd();
  block.Serialize(ar);
  const CAlarmModulTeil& alarm = inhalt.alarm;
  // Order and width of these fields must match the two LeseModulTeil methods, otherwise everything
  // behind them is read shifted.
  ar << alarm.wFormat << alarm.dwEinstellungen;
  for (int i = 0; i < 3; ++i) ar << alarm.adwParam[i] << alarm.astrParam[i];
  ar << alarm.wMaxEintraege;
  ar << inhalt.cel.wFormat << inhalt.cel.dwWort << inhalt.cel.wMaxEintraege;
  SerializeOderLeer(ar, inhalt.pBereiche, CBereichListe(pProjekt));
}

// ---- The modules' parts ----

void CDlgAlarm::LeseModulTeil(CArchive& ar) {
  if (ar.IsStoring()) return;
  VorModulTeil(*this);
  WORD wFormat = 0;
  ar >> wFormat >> m_dwEinstellungen;
  // Two bits of the settings word are kept as flags of their own: 0x40 sets only m_bOption6, 0xC0
  // sets both.
  m_bOption6 = (m_dwEinstellungen & 0x40) != 0;
  m_bOption7 = (m_dwEinstellungen & 0x80) != 0;
  for (int i = 0; i < 3; ++i) ar >> m_adwParam[i] >> m_astrParam[i];
  ar >> m_wMaxEintraege;
  if (m_pProjekt == nullptr) return;
  NachModulTeil(*this);
  if (m_pListe == nullptr) return;
  // The counts are taken anew from the loaded list. An alarm with an acknowledgement time or with
  // the flag counts in m_nQuittiert, while m_nAnzahl takes in every list entry.
  m_nQuittiert = 0;
  for (POSITION pos = m_pListe->GetHeadPosition(); pos != nullptr;) {
    const CAlarm* pAlarm = dynamic_cast<const CAlarm*>(m_pListe->GetNext(pos));
    if (pAlarm != nullptr && (pAlarm->m_tQuit != 0 || (pAlarm->m_dwFlags & ALARM_FLAG_OHNE_QUIT) != 0)) ++m_nQuittiert;
  }
  m_nAnzahl = static_cast<UINT>(m_pListe->GetCount());
}

void CDlgCel::LeseModulTeil(CArchive& ar) {
  if (ar.IsStoring()) return;
  VorModulTeil(*this);
  WORD wFormat = 0;
  DWORD dwNichtGehalten = 0;
  ar >> wFormat >> dwNichtGehalten >> m_wMaxEintraege;
  if (m_pProjekt != nullptr) NachModulTeil(*this);
}
