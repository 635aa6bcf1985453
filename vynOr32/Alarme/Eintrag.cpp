#include "vynor/Alarme/Eintrag.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>

#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_ErrorLog.h"
#include "diagclient/LogField.h"
#include "vynor/Alarme/DatenDatei.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/SatzPuffer.h"
#include "vynor/Alarme/WertAbbild.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The user text field: a value snapshot as all of its 160 bytes, any other text up to its
// terminator.
void SchreibeBenutzerText(CSatzSchreiber& schreiber, const TCHAR (&szText)[80]) {
  if (static_cast<BYTE>(szText[0]) != WERTABBILD_MARKE) {
    schreiber.Text(szText, 80);
    return;
  }
  const std::vector<BYTE> bytes = TextAlsBytes(szText);
  schreiber.Bytes(bytes.data(), static_cast<UINT>(bytes.size()));
}

void LeseBenutzerText(CSatzLeser& leser, TCHAR (&szText)[80]) {
  std::vector<BYTE> feld(WERTABBILD_IM_TEXT);
  leser.Bytes(feld.data(), WERTABBILD_IM_TEXT);
  if (feld[0] == WERTABBILD_MARKE) {
    BytesAlsText(feld, szText);
  } else {
    CSatzLeser(feld.data(), WERTABBILD_IM_TEXT).Text(szText, 80, 80);
  }
}

// Fixed parts of the current record layout, without user name and event text.
constexpr DWORD kEintragFest = 328;
constexpr DWORD kAlarmFest = 367;
constexpr DWORD kCelFest = 329;
// Sizes of the older layouts.
constexpr DWORD kEintrag5503 = 198;
constexpr DWORD kEintrag100 = 152;
constexpr DWORD kAlarm5503 = 233;
constexpr DWORD kAlarm100 = 187;
constexpr DWORD kCel5503 = 327;
constexpr DWORD kCel100 = 233;
constexpr DWORD kCelTextZeichen = 128;
// Offset of the snapshot offset (field 12) in a current record, before the user name's bytes.
constexpr DWORD kDatenOffsetFeld = 324;

DWORD UserLaenge(const CEintragDatei* pDatei) {
  return pDatei != nullptr ? pDatei->GetRecordUserLaenge() : EINTRAG_USER_LAENGE;
}

// The record size a file's header gives, or 0.
DWORD KopfLaenge(const CEintragDatei* pDatei) { return pDatei != nullptr ? pDatei->GetSatzLaenge() : 0; }

}  // namespace

IMPLEMENT_SERIAL(CDateiEintrag, QV_VBABaseCmdTarget, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)
IMPLEMENT_SERIAL(CEintrag, CDateiEintrag, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)
IMPLEMENT_SERIAL(CAlarm, CEintrag, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)
IMPLEMENT_SERIAL(CCel, CEintrag, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA)

// ---- CDateiEintrag ----

CDateiEintrag::CDateiEintrag() = default;

CDateiEintrag::CDateiEintrag(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}

void CDateiEintrag::KopierePosition(const CDateiEintrag* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_pProjekt = pOther->m_pProjekt;
  KopiereDateiPos(pOther);
}

DWORD CDateiEintrag::GetSatzLaenge(const CEintragDatei*, WORD) const { return 0; }

BOOL CDateiEintrag::Lesen(const CEintragDatei*, CSatzLeser&, WORD) { return TRUE; }

void CDateiEintrag::SchreibeFelder(CSatzSchreiber&, const CEintragDatei*) {}

DWORD CDateiEintrag::GetFesteLaenge() const { return 0; }

void CDateiEintrag::UebernimmAusDatei(CEintragDatei&, std::vector<BYTE>&) const {}

void CDateiEintrag::MerkeInDatei(CEintragDatei&, const std::vector<BYTE>&) const {}

BOOL CDateiEintrag::IsGleich(const CDateiEintrag* pOther) const {
  return pOther != nullptr && std::u16string_view(m_szDatei) == std::u16string_view(pOther->m_szDatei) &&
         m_dwOffset == pOther->m_dwOffset;
}

void CDateiEintrag::KopiereDateiPos(const CDateiEintrag* pOther) {
  if (pOther == nullptr || pOther == this) return;
  std::memcpy(m_szDatei, pOther->m_szDatei, sizeof m_szDatei);
  m_dwOffset = pOther->m_dwOffset;
}

void CDateiEintrag::SetDateiNameText(LPCTSTR pszName) {
  std::fill(std::begin(m_szDatei), std::end(m_szDatei), 0);
  for (int i = 0; pszName != nullptr && i < 12 && pszName[i] != 0; ++i) m_szDatei[i] = pszName[i];
}

CString CDateiEintrag::GetSortKey() const {
  const std::u16string_view name(m_szDatei);
  const std::u16string teil(name.substr(std::min<size_t>(1, name.size()), 6));
  CString strKey;
  strKey.Format(u"%s%x", teil.c_str(), static_cast<unsigned>(m_dwOffset));
  return strKey;
}

DWORD CDateiEintrag::NeuerOffset(const CEintragDatei& datei) const {
  const DWORD dwGroesse = GetSatzLaenge(&datei, datei.GetSatzVersion());
  const ULONGLONG nLaenge = datei.GetLength();
  if (dwGroesse == 0 || nLaenge <= EINTRAG_DATEI_KOPF) return EINTRAG_DATEI_KOPF;
  return static_cast<DWORD>((nLaenge - EINTRAG_DATEI_KOPF) / dwGroesse * dwGroesse + EINTRAG_DATEI_KOPF);
}

void CDateiEintrag::PruefeOffset(const CEintragDatei& datei) const {
  const DWORD dwGroesse = GetSatzLaenge(&datei, datei.GetSatzVersion());
  if (m_dwOffset > datei.GetLength()) {
    qv_ErrorLog(u"eintrag", __LINE__, u"CDateiEintrag::Schreiben(): m_dwOffset > Filesize");
  } else if (m_dwOffset < EINTRAG_DATEI_KOPF || dwGroesse == 0 ||
             (m_dwOffset - EINTRAG_DATEI_KOPF) % dwGroesse != 0) {
    qv_ErrorLog(u"eintrag", __LINE__, u"CDateiEintrag::Schreiben(): m_dwOffset nicht auf Recordgrenze");
  }
}

BOOL CDateiEintrag::Schreiben(CEintragDatei* pDatei, DWORD dwZaehler) {
  if (pDatei == nullptr) {
    if (m_dwOffset == 0) m_dwOffset = dwZaehler;
    return TRUE;
  }
  // A file cut inside its header holds no record: it gets the header of this runtime anew.
  if (pDatei->GetLength() < EINTRAG_DATEI_KOPF) {
    const WORD wVersion = m_pProjekt != nullptr ? m_pProjekt->GetVersion() : EINTRAG_V6000;
    pDatei->SetzeKopf(std::max(wVersion, EINTRAG_V6000), GetSatzLaenge(nullptr, EINTRAG_V6000), EINTRAG_USER_LAENGE);
  }
  if (!pDatei->IsKopfBrauchbar(GetFesteLaenge(), pDatei->GetFilePath())) return FALSE;
  const bool bNeu = m_dwOffset == 0;
  if (bNeu) {
    VorNeuemSatz(*pDatei);
    m_dwOffset = NeuerOffset(*pDatei);
  } else {
    PruefeOffset(*pDatei);
  }
  const DWORD dwGroesse = GetSatzLaenge(pDatei, EINTRAG_V6000);
  CSatzSchreiber schreiber(dwGroesse);
  SchreibeFelder(schreiber, pDatei);
  schreiber.Auffuellen(dwGroesse);
  if (!bNeu) UebernimmAusDatei(*pDatei, schreiber.GetSetBytes());
  try {
    pDatei->Seek(m_dwOffset, CFile::begin);
    pDatei->Write(schreiber.GetBytes().data(), static_cast<UINT>(schreiber.GetBytes().size()));
  } catch (CFileException* pError) {
    qv_ReportException(pError, u"CDateiEintrag::Schreiben", FALSE);
    pError->Delete();
    return FALSE;
  }
  MerkeInDatei(*pDatei, schreiber.GetBytes());
  return TRUE;
}

DWORD CDateiEintrag::GetLeseLaenge(const CEintragDatei& datei) const {
  const WORD wVersion = datei.GetSatzVersion();
  if (wVersion >= EINTRAG_V6000) {
    return datei.IsKopfBrauchbar(GetFesteLaenge(), datei.GetFilePath()) ? datei.GetSatzLaenge() : 0;
  }
  const DWORD dwAlt = GetSatzLaenge(nullptr, wVersion);
  return datei.IsAlterKopfBrauchbar(dwAlt, datei.GetFilePath()) ? dwAlt : 0;
}

BOOL CDateiEintrag::LeseSatz(CEintragDatei& datei) {
  const WORD wVersion = datei.GetSatzVersion();
  const DWORD dwGroesse = GetLeseLaenge(datei);
  if (dwGroesse == 0) return FALSE;
  if (m_dwOffset < EINTRAG_DATEI_KOPF || (m_dwOffset - EINTRAG_DATEI_KOPF) % dwGroesse != 0 ||
      static_cast<ULONGLONG>(m_dwOffset) + dwGroesse > datei.GetLength()) {
    return FALSE;
  }
  std::vector<BYTE> satz(dwGroesse);
  datei.Seek(m_dwOffset, CFile::begin);
  if (datei.Read(satz.data(), dwGroesse) != dwGroesse) return FALSE;
  CSatzLeser leser(satz.data(), dwGroesse);
  return Lesen(&datei, leser, wVersion);
}

// ---- CEintrag ----

BOOL CEintrag::NeuLesen() {
  CString strPfad;
  CProjektRT::GetDataPath(dynamic_cast<CProjektRT*>(m_pProjekt), FALSE, strPfad, FALSE);
  CEintragDatei datei;
  if (m_szDatei[0] == 0 || !datei.Oeffne(strPfad + m_szDatei, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  return LeseSatz(datei);
}

CEintrag::CEintrag() { InitAutomation(0, nullptr); }

CEintrag::CEintrag(CProjekt* pProjekt) : CDateiEintrag(pProjekt) { InitAutomation(0, nullptr); }

CEintrag::~CEintrag() { AusListen(nullptr, TRUE); }

BOOL CEintrag::InListen(QV_CEintraege* pListe, QV_CEintraege* pListeAktuell, CMapStringToOb* pMap) {
  if (!InListe(pListe)) return FALSE;
  if (pListeAktuell != nullptr && !InListeAktuell(pListeAktuell)) return FALSE;
  return pMap == nullptr || SortEin(pMap);
}

BOOL CEintrag::InListe(QV_CEintraege* pListe, POSITION pos, BOOL bAmAnfang) {
  if (pListe == nullptr) return FALSE;
  m_pListe = pListe;
  m_posListe = pos != nullptr ? pos : pListe->NimmAuf(this, bAmAnfang);
  return TRUE;
}

BOOL CEintrag::InListeAktuell(QV_CEintraege* pListe, POSITION pos) {
  if (pListe == nullptr || (pListe == m_pListeAktuell && pos == nullptr)) return TRUE;
  AusListeAktuell(TRUE);
  SetListeAktuell(pListe, pos != nullptr ? pos : pListe->NimmAuf(this, FALSE));
  return TRUE;
}

void CEintrag::AusListen(const CObject* pBehaelter, BOOL bEntfernen) {
  if (pBehaelter == nullptr || pBehaelter == m_pListe) AusListe(bEntfernen);
  if (pBehaelter == nullptr || pBehaelter == m_pListeAktuell) AusListeAktuell(bEntfernen);
  if (pBehaelter == nullptr || pBehaelter == m_pMapSort) DelListeSort(bEntfernen);
}

void CEintrag::AusListe(BOOL bEntfernen) {
  if (m_pListe == nullptr) return;
  QV_CEintraege* pListe = std::exchange(m_pListe, nullptr);
  const POSITION pos = std::exchange(m_posListe, nullptr);
  if (bEntfernen) pListe->GibAb(pos);
}

void CEintrag::AusListeAktuell(BOOL bEntfernen) {
  if (m_pListeAktuell == nullptr) return;
  QV_CEintraege* pListe = m_pListeAktuell;
  const POSITION pos = m_posListeAktuell;
  SetListeAktuell(nullptr, nullptr);
  if (bEntfernen) pListe->GibAb(pos);
}

BOOL CEintrag::IsSpaeterAls(const CEintrag& other) const {
  if (GetZeitSek() != other.GetZeitSek()) return GetZeitSek() > other.GetZeitSek();
  return GetZeitMs() > other.GetZeitMs();
}

BOOL CEintrag::SortEin(CMapStringToOb* pMap) {
  if (pMap == nullptr) return FALSE;
  const CString strKey = GetSortKey();
  CObject* pVorhanden = nullptr;
  if (pMap->Lookup(strKey, pVorhanden)) {
    MeldeDoppelt(strKey);
    return FALSE;
  }
  pMap->SetAt(strKey, this);
  GrowHashTable(*pMap);
  m_pMapSort = pMap;
  return TRUE;
}

// The diagnosis record of a key that is already taken.
void CEintrag::MeldeDoppelt(const CString& strKey) const {
  CLogRec* pRec = qv_NewLogRecord(16, 1);
  if (pRec == nullptr) return;
  CString strZeile;
  strZeile.Format(u"Key:%s File:%s Ofs:%u PC:%s", strKey.GetString(), m_szDatei, static_cast<unsigned>(m_dwOffset),
                  m_szComputer);
  const CString strProjekt = m_pProjekt != nullptr ? CString(m_pProjekt->GetName()) : CString();
  pRec->AddField(CLogField::CreateLogField(WORD{8}, strProjekt, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, CString(u"Entry already exists."), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{49}, strZeile, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "eintrag", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{__LINE__}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

void CEintrag::DelListeSort(BOOL bEntfernen) {
  if (m_pMapSort == nullptr) return;
  if (bEntfernen) {
    const CString strKey = GetSortKey();
    CObject* pDrin = nullptr;
    if (m_pMapSort->Lookup(strKey, pDrin) && pDrin == this) {
      m_pMapSort->RemoveKey(strKey);
    } else {
      CString strText;
      strText.Format(u"CEintrag::DelListeSort(): %s nicht in Map", strKey.GetString());
      qv_ErrorLog(u"eintrag", __LINE__, strText);
    }
  }
  m_pMapSort = nullptr;
}

void CEintrag::Kopieren(const CEintrag& other) {
  if (&other == this) return;
  KopierePosition(&other);
  m_byZustand = other.m_byZustand;
  m_pVariable = other.m_pVariable;
  m_dwVariablenId = other.m_dwVariablenId;
  m_dwFlags = other.m_dwFlags;
  m_dwGrenzwert = other.m_dwGrenzwert;
  m_dwReserve = other.m_dwReserve;
  m_wGruppe = other.m_wGruppe;
  m_wKlasse = other.m_wKlasse;
  std::copy(std::begin(other.m_szText), std::end(other.m_szText), m_szText);
  std::copy(std::begin(other.m_szUser), std::end(other.m_szUser), m_szUser);
  std::copy(std::begin(other.m_szComputer), std::end(other.m_szComputer), m_szComputer);
  m_Wert = other.m_Wert;
  m_dWert = other.m_dWert;
  m_dwDatenOffset = other.m_dwDatenOffset;
  m_daten = other.m_daten;
}

DWORD CEintrag::GetVariablenId() const { return m_pVariable != nullptr ? m_pVariable->GetId() : m_dwVariablenId; }

DWORD CEintrag::GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const {
  if (wVersion >= EINTRAG_V6000) return kEintragFest + 2 * UserLaenge(pDatei);
  return wVersion >= EINTRAG_V5503 ? kEintrag5503 : kEintrag100;
}

DWORD CEintrag::GetFesteLaenge() const { return kEintragFest; }

void CEintrag::SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei) {
  schreiber.Zahl(GetVariablenId(), 4);
  _SWERT rec{};
  m_Wert.CopyCWertSWert(rec);
  BYTE wert[QV_SWERT_BYTES];
  vyn::StoreSWert(rec, wert);
  if (W::IsString(static_cast<WORD>(rec.dwDatenart))) c_qvtoolsMAlloc(rec.Rohwert.pszWert, 0);
  schreiber.Bytes(wert, QV_SWERT_BYTES);
  schreiber.Zahl(m_dwFlags, 4);
  schreiber.Zahl(m_dwGrenzwert, 4);
  schreiber.Zahl(m_dwReserve, 4);
  schreiber.Zahl(m_wGruppe, 2);
  schreiber.Zahl(m_wKlasse, 2);
  SchreibeBenutzerText(schreiber, m_szText);
  const DWORD dwUser = UserLaenge(pDatei);
  if (dwUser >= 1 && dwUser <= 21) m_szUser[dwUser - 1] = 0;
  schreiber.Text(m_szUser, dwUser);
  schreiber.Text(m_szComputer, 48);
  schreiber.Double(m_dWert);
  schreiber.Zahl(m_dwDatenOffset, 4);
}

// A rewritten record keeps the snapshot offset that the file holds for it.
void CEintrag::UebernimmAusDatei(CEintragDatei& datei, std::vector<BYTE>& satz) const {
  const DWORD dwFeld = kDatenOffsetFeld + 2 * datei.GetRecordUserLaenge();
  BYTE feld[4];
  if (dwFeld + 4 <= satz.size() && datei.LeseFeld(m_dwOffset + dwFeld, feld))
    std::copy(feld, feld + 4, satz.begin() + dwFeld);
}

void CEintrag::MerkeInDatei(CEintragDatei& datei, const std::vector<BYTE>& satz) const {
  const DWORD dwFeld = kDatenOffsetFeld + 2 * datei.GetRecordUserLaenge();
  if (dwFeld + 4 <= satz.size()) datei.MerkeFeld(m_dwOffset + dwFeld, satz.data() + dwFeld);
}

BOOL CEintrag::Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion) {
  FindeVariable(static_cast<DWORD>(leser.Zahl(4)));
  LeseWert(leser, wVersion);
  m_dwFlags = static_cast<DWORD>(leser.Zahl(4));
  m_dwGrenzwert = static_cast<DWORD>(leser.Zahl(4));
  m_dwReserve = static_cast<DWORD>(leser.Zahl(4));
  m_wGruppe = static_cast<WORD>(leser.Zahl(2));
  m_wKlasse = static_cast<WORD>(leser.Zahl(2));
  LeseTexte(leser, pDatei, wVersion);
  m_dWert = leser.Double();
  m_dwDatenOffset = wVersion >= EINTRAG_V5503 ? static_cast<DWORD>(leser.Zahl(4)) : 0;
  m_daten.clear();
  if (m_dwDatenOffset != 0 && pDatei != nullptr) {
    CDatenDatei::Lese(CDatenDatei::PfadZu(pDatei->GetFilePath()), m_dwDatenOffset, m_daten);
  }
  return TRUE;
}

void CEintrag::VorNeuemSatz(const CEintragDatei& datei) {
  if (!m_daten.empty()) m_dwDatenOffset = CDatenDatei::Schreibe(CDatenDatei::PfadZu(datei.GetFilePath()), m_daten);
}

void CEintrag::SetVariable(CVariableRT* pVariable) {
  m_pVariable = pVariable;
  if (m_pListe != nullptr) m_pListe->SchluesselGeaendert(*this);
}

void CEintrag::FindeVariable(DWORD dwId) {
  m_dwVariablenId = dwId;
  m_pVariable = nullptr;
  if (dwId != 0 && m_pProjekt != nullptr && m_pProjekt->GetVarVerw() != nullptr)
    m_pVariable = m_pProjekt->GetVarVerw()->FindVariableRT(dwId);
  if (m_pListe != nullptr) m_pListe->SchluesselGeaendert(*this);
}

void CEintrag::LeseWert(CSatzLeser& leser, WORD wVersion) {
  if (wVersion >= EINTRAG_V6000) {
    BYTE bytes[QV_SWERT_BYTES];
    leser.Bytes(bytes, QV_SWERT_BYTES);
    _SWERT rec{};
    vyn::LoadSWert(bytes, rec);
    m_Wert = W(rec);
    return;
  }
  BYTE bytes[QV_SWERTA_BYTES];
  leser.Bytes(bytes, QV_SWERTA_BYTES);
  if (bytes[0] == 0 && bytes[1] == 0) {
    bytes[0] = QV_TYPE_INT;
    bytes[4] = bytes[5] = 0;
  }
  SWERTA rec{};
  vyn::LoadSWertA(bytes, rec);
  m_Wert = W(rec);
}

void CEintrag::LeseTexte(CSatzLeser& leser, const CEintragDatei* pDatei, WORD wVersion) {
  if (wVersion >= EINTRAG_V6000) {
    LeseBenutzerText(leser, m_szText);
    leser.Text(m_szUser, 21, UserLaenge(pDatei));
    leser.Text(m_szComputer, 48, 48);
    return;
  }
  const bool b5503 = wVersion >= EINTRAG_V5503;
  LeseAltenText(leser, b5503 ? 80 : 46);
  leser.AnsiText(m_szUser, 21, b5503 ? 14 : 6);
  leser.AnsiText(m_szComputer, 48, 48);
}

void CEintrag::LeseAltenText(CSatzLeser& leser, UINT nBytes) {
  std::vector<BYTE> feld(nBytes);
  leser.Bytes(feld.data(), nBytes);
  if (feld[0] != WERTABBILD_MARKE) {
    CSatzLeser(feld.data(), nBytes).AnsiText(m_szText, 80, nBytes);
    return;
  }
  feld.resize(WERTABBILD_IM_TEXT, 0);
  BytesAlsText(feld, m_szText);
}

// ---- CAlarm ----

CAlarm::CAlarm() = default;

CAlarm::CAlarm(CProjekt* pProjekt) : CEintrag(pProjekt) {}

DWORD CAlarm::GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const {
  if (KopfLaenge(pDatei) != 0) return KopfLaenge(pDatei);
  if (wVersion >= EINTRAG_V6000) return kAlarmFest + 2 * UserLaenge(pDatei);
  return wVersion >= EINTRAG_V5503 ? kAlarm5503 : kAlarm100;
}

DWORD CAlarm::GetFesteLaenge() const { return kAlarmFest; }

void CAlarm::SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei) {
  CEintrag::SchreibeFelder(schreiber, pDatei);
  schreiber.Zahl(m_tGeht, 4);
  schreiber.Zahl(m_tQuit, 4);
  schreiber.Zahl(m_tReaktiviert, 4);
  schreiber.Zahl(m_qwStatusReaktiviert, 8);
  schreiber.Zahl(m_wMsReaktiviert, 2);
  schreiber.Zahl(m_dwGrenzwertWort, 4);
  schreiber.Zahl(m_dwReserve2, 4);
  schreiber.Zahl(m_dwListenBits, 4);
  schreiber.Zahl(m_wMsGeht, 2);
  schreiber.Zahl(m_wAnzReaktiviert, 2);
  schreiber.Zahl(m_bBlink, 1);
}

BOOL CAlarm::Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion) {
  CEintrag::Lesen(pDatei, leser, wVersion);
  m_tGeht = static_cast<DWORD>(leser.Zahl(4));
  m_tQuit = static_cast<DWORD>(leser.Zahl(4));
  m_tReaktiviert = static_cast<DWORD>(leser.Zahl(4));
  m_qwStatusReaktiviert = leser.Zahl(wVersion >= EINTRAG_V6000 ? 8 : 4);
  m_wMsReaktiviert = static_cast<WORD>(leser.Zahl(2));
  m_dwGrenzwertWort = static_cast<DWORD>(leser.Zahl(4));
  m_dwReserve2 = static_cast<DWORD>(leser.Zahl(4));
  m_dwListenBits = static_cast<DWORD>(leser.Zahl(4));
  m_wMsGeht = static_cast<WORD>(leser.Zahl(2));
  m_wAnzReaktiviert = static_cast<WORD>(leser.Zahl(2));
  m_bBlink = static_cast<BYTE>(leser.Zahl(1));
  return GetVariable() != nullptr;
}

void CAlarm::Kopieren(const CEintrag& other) {
  CEintrag::Kopieren(other);
  const CAlarm* pAlarm = dynamic_cast<const CAlarm*>(&other);
  if (pAlarm == nullptr || pAlarm == this) return;
  m_tGeht = pAlarm->m_tGeht;
  m_tQuit = pAlarm->m_tQuit;
  m_tReaktiviert = pAlarm->m_tReaktiviert;
  m_dwGrenzwertWort = pAlarm->m_dwGrenzwertWort;
  m_dwReserve2 = pAlarm->m_dwReserve2;
  m_dwListenBits = pAlarm->m_dwListenBits;
  m_qwStatusReaktiviert = pAlarm->m_qwStatusReaktiviert;
  m_wMsGeht = pAlarm->m_wMsGeht;
  m_wMsReaktiviert = pAlarm->m_wMsReaktiviert;
  m_wAnzReaktiviert = pAlarm->m_wAnzReaktiviert;
  m_bBlink = pAlarm->m_bBlink;
}

// ---- CCel ----

void CCel::Kopieren(const CEintrag& other) {
  CEintrag::Kopieren(other);
  const CCel* pCel = dynamic_cast<const CCel*>(&other);
  if (pCel == nullptr || pCel == this) return;
  m_byArt = pCel->m_byArt;
  m_dwCelWort = pCel->m_dwCelWort;
  m_strText = pCel->m_strText;
}

CCel::CCel() = default;

CCel::CCel(CProjekt* pProjekt) : CEintrag(pProjekt) {}

DWORD CCel::GetTextZeichen(const CEintragDatei* pDatei) {
  const DWORD dwKopf = KopfLaenge(pDatei);
  if (dwKopf == 0) return kCelTextZeichen;
  const DWORD dwFest = kCelFest + 2 * UserLaenge(pDatei);
  return dwKopf > dwFest ? (dwKopf - dwFest) / 2 : 0;
}

DWORD CCel::GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const {
  if (KopfLaenge(pDatei) != 0) return KopfLaenge(pDatei);
  if (wVersion < EINTRAG_V6000) return wVersion >= EINTRAG_V5503 ? kCel5503 : kCel100;
  // Without a file the text takes the event module's longest text and its terminator.
  const CDlgCel* pModul = pDatei == nullptr ? static_cast<CDlgCel*>(CDlgAllg::ModulFuer(m_pProjekt, FALSE)) : nullptr;
  const DWORD dwText = pModul != nullptr ? pModul->m_wMaxTextLen + 1u : kCelTextZeichen;
  return kCelFest + 2 * UserLaenge(pDatei) + 2 * dwText;
}

// Room for the kind byte and at least the text's terminator.
DWORD CCel::GetFesteLaenge() const { return kCelFest + 2; }

void CCel::SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei) {
  CEintrag::SchreibeFelder(schreiber, pDatei);
  schreiber.Zahl(m_byArt, 1);
  const DWORD n = GetTextZeichen(pDatei);
  if (n == 0) return;
  // A text that does not fit with its terminator is cut to n - 4 characters and "...".
  CString strFeld = m_strText;
  if (static_cast<DWORD>(m_strText.GetLength()) >= n) strFeld = m_strText.Left(n >= 4 ? static_cast<int>(n - 4) : 0) + u"...";
  schreiber.Text(strFeld.Left(static_cast<int>(n - 1)), n);
}

BOOL CCel::Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion) {
  const bool bHatteVariable = GetVariable() != nullptr;
  CEintrag::Lesen(pDatei, leser, wVersion);
  m_byArt = static_cast<BYTE>(leser.Zahl(1));
  const DWORD n = wVersion >= EINTRAG_V6000 ? GetTextZeichen(pDatei) : 0;
  std::vector<TCHAR> text(std::max<DWORD>(n, 128) + 1, 0);
  if (wVersion >= EINTRAG_V6000) {
    leser.Text(text.data(), static_cast<UINT>(text.size()), n);
  } else {
    leser.AnsiText(text.data(), static_cast<UINT>(text.size()), wVersion >= EINTRAG_V5503 ? 128 : 80);
  }
  m_strText = text.data();
  return !(bHatteVariable && GetVariable() == nullptr);
}

BOOL CEintrag::IsImZeitfenster(DWORD dwSpan, LONGLONG cutoff) const {
  if (dwSpan == 0) return TRUE;
  if (cutoff == 0) cutoff = static_cast<LONGLONG>(std::time(nullptr)) - dwSpan;
  return static_cast<LONGLONG>(GetZeitSek()) >= cutoff;
}
