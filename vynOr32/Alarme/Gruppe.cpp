#include "vynor/Alarme/Gruppe.h"

#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/GruppenTexts.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CGruppe, CObject, 0)

namespace {

constexpr WORD kGruppeSubVersion = 4;
constexpr WORD kListeSubVersion = 2;
// The kind of value write with which groups and classes publish their switched-off state.
constexpr WORD kSchreibArt = 1;

CString LadeText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

WORD AlarmKonfigVersion(const CArchive& ar, CProjekt* pProjekt) {
  const WORD wKontext = QV_CSerialize::ProjektVersion(ar);
  if (wKontext != 0) return wKontext;
  return pProjekt != nullptr ? pProjekt->GetVersion() : 0;
}

BOOL IstMapForm(const QV_CVersion& version) { return version.IstVersion(6220, 2); }

void SchreibeAnlagenBlock(QV_CMemFile& file, CPropParam* pState, CSystemModelGroupLinkList& anlagen,
                          CProjekt* pProjekt) {
  if (pState != nullptr) pState->SetEnabled(!CProjektListe::Get().GetProjekte().empty());
  WriteLinkBlock(file, &anlagen, pProjekt);
}

void LeseAnlagenBlock(QV_CMemFile& file, CSystemModelGroupLinkList& anlagen, CProjekt* pProjekt) {
  anlagen.DeleteAll();
  ReadLinkBlock(file, &anlagen, pProjekt);
}

// ---- CGruppe ----

CGruppe::CGruppe(CProjekt* pProjekt) : m_Variable(pProjekt), m_Funktion(pProjekt), m_projekt(pProjekt) {}

CGruppe::~CGruppe() { ReleaseBild(); }

void CGruppe::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  m_Variable.SetProjekt(pProjekt);
  m_Funktion.SetProjekt(pProjekt);
}

void CGruppe::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kGruppeSubVersion, AlarmKonfigVersion(ar, GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dwWert << m_dwFarbe << m_dwTyp << m_Funktion.GetFktNr() << static_cast<DWORD>(m_nAnzahl);
    ar << m_strName << m_strText2;
    if (version.IstVersion(6203, 2)) ar << m_Variable.GetId();
    if (version.IstVersion(6500, 4)) ar << m_strBild;
    if (version.IstVersion(6500, 3)) m_anlagen.Serialize(ar);
    return;
  }
  DWORD dwFktNr = 0, dwAnzahl = 0;
  ar >> m_dwWert >> m_dwFarbe >> m_dwTyp >> dwFktNr >> dwAnzahl;
  m_Funktion.SetFktNr(dwFktNr);
  m_nAnzahl = static_cast<LONG>(dwAnzahl);
  ar >> m_strName >> m_strText2;
  if (version.IstVersion(6203, 2)) {
    DWORD dwId = 0;
    ar >> dwId;
    m_Variable.SetId(dwId);
  }
  if (version.IstVersion(6500, 4)) {
    ar >> m_strBild;
    ReleaseBild();
  }
  if (version.IstVersion(6500, 3)) {
    m_anlagen.DeleteAll();
    m_anlagen.Serialize(ar);
  }
}

void CGruppe::SchreibeAnlagen(QV_CMemFile& file, CPropParam* pState) {
  SchreibeAnlagenBlock(file, pState, m_anlagen, GetProjekt());
}

void CGruppe::LeseAnlagen(QV_CMemFile& file) { LeseAnlagenBlock(file, m_anlagen, GetProjekt()); }

void CGruppe::Assign(const CGruppe& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_dwWert = other.m_dwWert;
  m_nAnzahl = other.m_nAnzahl;
  m_dwFarbe = other.m_dwFarbe;
  m_dwTyp = other.m_dwTyp;
  m_bAus = other.m_bAus;
  m_strName = other.m_strName;
  m_strText2 = other.m_strText2;
  m_Variable = other.m_Variable;
  m_Funktion = other.m_Funktion;
  if (m_strBild != other.m_strBild) ReleaseBild();
  m_strBild = other.m_strBild;
  m_anlagen.CopyFrom(other.m_anlagen);
}

CString CGruppe::GetTypText(BOOL bPlural) const {
  if (IsKlasse()) return LadeText(bPlural ? IDS_ALARM_CLASSES : IDS_ALARM_CLASS);
  return LadeText(bPlural ? IDS_ALARM_GROUPS : IDS_ALARM_GROUP);
}

void CGruppe::Zaehle(const CEintrag& eintrag, CDWordArray& funktionen) {
  switch (eintrag.GetZustand()) {
    case ZUSTAND_KOMMT: {
      const DWORD dwFktNr = m_Funktion.GetFktNr();
      if (dwFktNr != 0) {
        bool bSchonDa = false;
        for (INT_PTR i = 0; i < funktionen.GetSize() && !bSchonDa; ++i) bSchonDa = funktionen[i] == dwFktNr;
        if (!bSchonDa) funktionen.Add(dwFktNr);
      }
      ++m_nAnzahl;
      break;
    }
    case ZUSTAND_GELOESCHT:
      if (m_nAnzahl != 0) --m_nAnzahl;
      break;
    default:
      break;
  }
}

QV_CImage* CGruppe::GetBild() {
  if (m_pBild == nullptr && !m_strBild.IsEmpty()) m_pBild = GetGrafikCache().GetImage(GetProjekt(), m_strBild);
  return m_pBild;
}

void CGruppe::ReleaseBild() {
  if (m_pBild == nullptr) return;
  GetGrafikCache().ReleaseImage(GetProjekt(), m_pBild);
  m_pBild = nullptr;
}

// ---- CGruppenListe ----

CGruppenListe::CGruppenListe(CProjekt* pProjekt, DWORD dwArt)
    : m_projekt(pProjekt), m_dwArt(dwArt), m_strDatei(dwArt == 2 ? u"classes.bin" : u"groups.bin") {}

void CGruppenListe::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kListeSubVersion, AlarmKonfigVersion(ar, GetProjekt()));
  version.Serialize(ar);
  SerializeForm(ar, IstMapForm(version));
}

void CGruppenListe::Assign(const CGruppenListe& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_dwArt = other.m_dwArt;
  m_strDatei = other.m_strDatei;
  KopiereItems(other);
}

void CGruppenListe::VeroeffentlicheAus() const {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr || !pProjekt->IsServerOrAlone()) return;
  for (const CZuordnung& zuordnung : GetEintraege()) {
    const CGruppe& gruppe = *zuordnung.pItem;
    auto* pVariable = gruppe.m_Variable.IsEmpty() ? nullptr : dynamic_cast<CVariableRT*>(gruppe.m_Variable.GetVariable());
    if (pVariable == nullptr) continue;
    const int nEin = gruppe.m_bAus ? 0 : 1;
    CString text;
    text.Format(u"%d", nEin);
    CheckInterlocking(kSchreibArt, pVariable, nEin, text);
  }
}

namespace {

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.alarmGroups.pfnCreate = [](CProjekt& projekt) { return new CGruppenListe(&projekt, 1); };
  modules.alarmGroups.pfnDelete = [](CGruppenListe* pListe) { delete pListe; };
  modules.alarmClasses.pfnCreate = [](CProjekt& projekt) { return new CGruppenListe(&projekt, 2); };
  modules.alarmClasses.pfnDelete = [](CGruppenListe* pListe) { delete pListe; };
});

}  // namespace

CGruppe* FindeGruppeKlasse(CProjekt* pProjekt, WORD wNummer, BOOL bKlasse) {
  if (wNummer == 0) return nullptr;
  for (CProjekt* pIn : {pProjekt, CProjektListe::Get().GetGlobalProjekt()}) {
    CGruppenListe* pListe = pIn == nullptr ? nullptr : bKlasse ? pIn->GetAlarmClasses() : pIn->GetAlarmGroups();
    CGruppe* pGruppe = nullptr;
    if (pListe != nullptr && LookupWordKey(*pListe, wNummer, pGruppe) && pGruppe != nullptr) return pGruppe;
  }
  return nullptr;
}
