// The modules' daily files: conversion of older record versions and reading entries back.
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragFilter.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Alarme/SatzPuffer.h"
#include "vynor/Alarme/TagesDateien.h"
#include "vynor/Alarme/WertAbbild.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// Daily files are read in blocks of this many records; after every tenth block the thread
// gives way for a millisecond.
constexpr DWORD kBlockSaetze = 400;
constexpr int kBlockPause = 10;

std::unique_ptr<CEintrag> NeuerEintrag(const CRuntimeClass* pKlasse, CProjekt* pProjekt) {
  std::unique_ptr<CEintrag> pEintrag(dynamic_cast<CEintrag*>(pKlasse->CreateObject()));
  if (pEintrag != nullptr) pEintrag->SetProjekt(pProjekt);
  return pEintrag;
}

}  // namespace

void ListeTagesDateien(CStringArray& namen, const CString& strOrdner, LPCTSTR pszMuster, LONGLONG von, LONGLONG bis) {
  struct Datei {
    LONGLONG tag;
    CString strName;
  };
  std::vector<Datei> dateien;
  WIN32_FIND_DATA fund{};
  const HANDLE hSuche = FindFirstFile(strOrdner + pszMuster, &fund);
  if (hSuche != INVALID_HANDLE_VALUE) {
    do {
      if ((fund.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      const CString strName(fund.cFileName);
      const LONGLONG tag = DayOfFileName(strName);
      const bool bMitZeit = von != 0 && bis != 0 && strName.GetLength() > 10;
      if (bMitZeit && (tag < 0 || von > tag + 86400 || bis < tag)) continue;
      dateien.push_back({tag, strName});
    } while (FindNextFile(hSuche, &fund));
    FindClose(hSuche);
  }
  std::stable_sort(dateien.begin(), dateien.end(),
                   [](const Datei& a, const Datei& b) { return CompareDayFileNames(a.strName, b.strName) < 0; });
  namen.RemoveAll();
  for (const Datei& datei : dateien) namen.Add(datei.strName);
}

BOOL CDlgAllg::KonvertiereV100(CEintragDatei& datei) { return Konvertiere(datei, 100); }

BOOL CDlgAllg::KonvertiereV5503(CEintragDatei& datei) { return Konvertiere(datei, EINTRAG_V5503); }

BOOL CDlgAllg::KonvertiereTagesDateien() {
  if (m_pProjekt == nullptr || m_pProjekt->GetVersion() < EINTRAG_V5503) return FALSE;
  const CString strOrdner = GetDatenPfad();
  if (CEintragSpeicher* pSpeicher = m_pProjekt->GetEintragSpeicher()) pSpeicher->GibDateiFrei();
  CStringArray namen;
  ListeTagesDateien(namen, strOrdner, GetMuster(), 0, 0);
  for (INT_PTR i = 0; i < namen.GetSize(); ++i) {
    CEintragDatei datei;
    if (!datei.Oeffne(strOrdner + namen[i], CFile::modeRead | CFile::shareDenyWrite)) continue;
    if (datei.GetSatzVersion() < EINTRAG_V5503) {
      KonvertiereV100(datei);
    } else if (datei.GetSatzVersion() < EINTRAG_V6000 && m_pProjekt->GetVersion() >= EINTRAG_V6000) {
      KonvertiereV5503(datei);
    }
  }
  return TRUE;
}

namespace {

// A value snapshot in the user text of a record below 5503 takes the current layout.
void WandleAltesAbbildImText(CEintrag& eintrag) {
  std::vector<BYTE> bytes = TextAlsBytes(eintrag.m_szText);
  WandleAltesAbbild(bytes);
  BytesAlsText(bytes, eintrag.m_szText);
}

}  // namespace

// Every whole old record goes into FILE.NEW in the current layout, also one whose variable no
// longer exists (its id is kept). The new file then replaces the old one in one rename; until
// then the old file stays as it was, and a failure removes the new file.
BOOL CDlgAllg::Konvertiere(CEintragDatei& datei, WORD wAltVersion) {
  const std::unique_ptr<CEintrag> pPrototyp = NeuerEintrag(GetEintragKlasse(), m_pProjekt);
  const DWORD dwAlt = pPrototyp->GetSatzLaenge(nullptr, wAltVersion);
  if (!datei.IsAlterKopfBrauchbar(dwAlt, datei.GetFilePath())) return FALSE;
  const CString strAlt = datei.GetFilePath();
  CString strNeu = strAlt;
  strNeu.MakeUpper();
  strNeu.Replace(m_bAlarm ? u".AML" : u".CEL", u".NEW");
  if (strNeu == strAlt.GetString()) return FALSE;
  CEintragDatei neu;
  if (!neu.Erzeuge(strNeu, m_pProjekt->GetVersion(), pPrototyp->GetSatzLaenge(nullptr, EINTRAG_V6000),
                   EINTRAG_USER_LAENGE)) {
    return FALSE;
  }
  BOOL bFertig = TRUE;
  try {
    std::vector<BYTE> satz(dwAlt);
    datei.Seek(EINTRAG_DATEI_KOPF, CFile::begin);
    for (ULONGLONG pos = EINTRAG_DATEI_KOPF; pos + dwAlt <= datei.GetLength() && bFertig; pos += dwAlt) {
      if (datei.Read(satz.data(), dwAlt) != dwAlt) break;
      const std::unique_ptr<CEintrag> pEintrag = NeuerEintrag(GetEintragKlasse(), m_pProjekt);
      pEintrag->SetDateiNameText(datei.GetFileName());
      CSatzLeser leser(satz.data(), dwAlt);
      pEintrag->Lesen(&datei, leser, wAltVersion);
      if (wAltVersion < EINTRAG_V5503 && m_pProjekt->GetVersion() >= EINTRAG_V5503) WandleAltesAbbildImText(*pEintrag);
      // The snapshot stays in its slot of the snapshot file, which keeps its name.
      pEintrag->m_daten.clear();
      bFertig = pEintrag->Schreiben(&neu);
    }
  } catch (CFileException* pError) {
    qv_ReportException(pError, u"CDlgAllg::Konvertiere", FALSE);
    pError->Delete();
    bFertig = FALSE;
  }
  datei.Close();
  return ErsetzeDurchNeue(neu, bFertig, strAlt, u"CDlgAllg::Konvertiere");
}

void CDlgAllg::LeseTagesDatei(const CRuntimeClass* pKlasse, LPCTSTR pszDatei, QV_CEintraege& ziel) {
  LeseSaetze(pKlasse, pszDatei, ziel, [](CEintrag&) { return TRUE; }, [] { return TRUE; });
}

BOOL CDlgAllg::LeseSaetze(const CRuntimeClass* pKlasse, LPCTSTR pszDatei, QV_CEintraege& ziel,
                          const std::function<BOOL(CEintrag&)>& nimm, const std::function<BOOL()>& weiter) {
  const std::unique_ptr<CEintrag> pPrototyp = NeuerEintrag(pKlasse, m_pProjekt);
  if (pPrototyp == nullptr) return TRUE;
  CEintragDatei datei;
  if (!datei.Oeffne(GetDatenPfad() + pszDatei, CFile::modeRead | CFile::shareDenyNone)) return TRUE;
  const DWORD dwSatz = pPrototyp->GetLeseLaenge(datei);
  const ULONGLONG nLaenge = datei.GetLength();
  if (dwSatz == 0 || nLaenge <= EINTRAG_DATEI_KOPF) return TRUE;
  std::vector<BYTE> block(static_cast<size_t>(dwSatz) * kBlockSaetze);
  ULONGLONG pos = EINTRAG_DATEI_KOPF + (nLaenge - EINTRAG_DATEI_KOPF) / dwSatz * dwSatz;
  for (int nBlock = 1; pos > EINTRAG_DATEI_KOPF; ++nBlock) {
    const DWORD nSaetze = static_cast<DWORD>(std::min<ULONGLONG>(kBlockSaetze, (pos - EINTRAG_DATEI_KOPF) / dwSatz));
    pos -= static_cast<ULONGLONG>(nSaetze) * dwSatz;
    datei.Seek(static_cast<LONGLONG>(pos), CFile::begin);
    if (datei.Read(block.data(), nSaetze * dwSatz) != nSaetze * dwSatz) return TRUE;
    for (DWORD i = nSaetze; i-- > 0;) {
      std::unique_ptr<CEintrag> pEintrag = NeuerEintrag(pKlasse, m_pProjekt);
      pEintrag->SetDateiNameText(pszDatei);
      pEintrag->SetOffset(static_cast<DWORD>(pos + static_cast<ULONGLONG>(i) * dwSatz));
      CSatzLeser leser(block.data() + static_cast<size_t>(i) * dwSatz, dwSatz);
      if (pEintrag->Lesen(&datei, leser, datei.GetSatzVersion()) && nimm(*pEintrag)) {
        ziel.FuegeNachZeitEin(pEintrag.release());
      }
    }
    if (nBlock % kBlockPause == 0) usleep(1000);
    if (!weiter()) return FALSE;
  }
  return TRUE;
}

void CDlgAllg::LadeHistorie(const CRuntimeClass* pKlasse, const IEintragFilter* pFilter, QV_CEintraege& ziel, WORD wAnfrage) {
  const ULONGLONG qwGrenze = static_cast<ULONGLONG>(m_pProjekt->GetProfileInt(u"ARCHIV", u"SPEICHER", 1048576, FALSE)) * 1024;
  LONGLONG von = 0, bis = 0;
  if (pFilter != nullptr && !pFilter->ZeitFensterJetzt(von, bis)) return;
  CStringArray namen;
  ListeTagesDateien(namen, GetDatenPfad(), pKlasse == RUNTIME_CLASS(CAlarm) ? u"A*.AML" : u"C*.CEL", von, bis);
  ULONGLONG qwBelegt = 0;
  // Taken entries count against the memory limit and the filter's most entries.
  auto voll = [&] {
    return qwBelegt >= qwGrenze ||
           (pFilter != nullptr && !pFilter->IsUnbegrenzt() && static_cast<DWORD>(ziel.GetCount()) >= pFilter->GetMaxAnzahl());
  };
  auto nimm = [&](CEintrag& eintrag) {
    if (voll() || !eintrag.PasstZuFilter(pFilter, von, bis)) return FALSE;
    qwBelegt += static_cast<ULONGLONG>(pKlasse->m_nObjectSize);
    return TRUE;
  };
  auto wartet = [&] { return wAnfrage == 0 || m_pProjekt->GetListenerRegistry().ContainsId(wAnfrage); };
  for (INT_PTR i = 0; i < namen.GetSize(); ++i) {
    if (!LeseSaetze(pKlasse, namen[i], ziel, nimm, [&] { return wartet() && !voll(); }) || voll()) return;
    if (!c_qvtoolsMultitasking(0, 0) || !wartet()) return;
  }
}
