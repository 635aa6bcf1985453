// The filter test of alarm and event entries for list requests and history reads.
#include <algorithm>
#include <ctime>
#include <string>

#include "qvtools/QV_String.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragFilter.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The name matches one of the comma-separated wildcard patterns; without bCase both compare
// in upper case.
BOOL PasstMuster(CString strMuster, CString strName, BOOL bCase) {
  if (!bCase) {
    strMuster.MakeUpper();
    strName.MakeUpper();
  }
  const std::u16string muster(strMuster.View());
  size_t nAnfang = 0;
  while (nAnfang <= muster.size()) {
    const size_t nEnde = std::min(muster.find(u',', nAnfang), muster.size());
    if (c_funktionCompString(muster.substr(nAnfang, nEnde - nAnfang).c_str(), strName.GetString())) return TRUE;
    nAnfang = nEnde + 1;
  }
  return FALSE;
}

BOOL Enthaelt(const std::vector<WORD>& liste, WORD w) {
  return liste.empty() || std::find(liste.begin(), liste.end(), w) != liste.end();
}

// A window of (1, 1) becomes the filter's window for now; FALSE when it has none.
BOOL LoeseFensterAuf(const IEintragFilter& filter, LONGLONG& von, LONGLONG& bis) {
  return !(von == 1 && bis == 1) || filter.ZeitFensterJetzt(von, bis);
}

// Within [von, bis] when both are given.
BOOL ImFenster(DWORD dwZeit, LONGLONG von, LONGLONG bis) {
  return von == 0 || bis == 0 || (dwZeit >= von && dwZeit <= bis);
}

}  // namespace

BOOL CEintrag::PasstGruppeKlasseBereich(const IEintragFilter& filter) const {
  if (!Enthaelt(filter.GetGruppen(), m_wGruppe) || !Enthaelt(filter.GetKlassen(), m_wKlasse)) return FALSE;
  return m_pVariable == nullptr || Enthaelt(filter.GetBereiche(), m_pVariable->GetAlarmDomain());
}

BOOL CEintrag::PasstZuFilter(const IEintragFilter* pFilter, LONGLONG, LONGLONG) {
  if (pFilter == nullptr) return TRUE;
  if (m_dwOffset == 0 || GetZeitSek() == 0) return FALSE;
  const CString strVariablen = pFilter->GetVariablenMuster();
  if (strVariablen != u"*" && (m_pVariable == nullptr || !PasstMuster(strVariablen, m_pVariable->GetName(), pFilter->IsCase()))) {
    return FALSE;
  }
  const CString strTags = pFilter->GetTagMuster();
  if (strTags != u"*") {
    if (m_pVariable == nullptr || m_pProjekt == nullptr) return FALSE;
    const CString strTag = m_pProjekt->Translate(m_pVariable->GetTagname().GetString());
    if (!PasstMuster(m_pProjekt->Translate(strTags.GetString()), strTag, pFilter->IsCase())) return FALSE;
  }
  if (!PasstGruppeKlasseBereich(*pFilter)) return FALSE;
  if (pFilter->HatProjektListe() && (m_pProjekt == nullptr || !pFilter->HatProjekt(m_pProjekt->GetName()))) return FALSE;
  CString text;
  GetText(text, nullptr, TRUE, TRUE);
  if (!pFilter->PasstText(text) || !pFilter->PasstStatus(m_Wert.GetStatus())) return FALSE;
  return m_pVariable == nullptr || pFilter->PasstVariable(*m_pVariable);
}

BOOL CAlarm::PasstZuFilter(const IEintragFilter* pFilter, LONGLONG von, LONGLONG bis) {
  if (pFilter == nullptr) return TRUE;
  if (pFilter->IsMemory() && (m_dwListenBits & (ALARM_LISTE_RAUS | ALARM_LISTE_VERDRAENGT)) != 0) return FALSE;
  if (pFilter->IsNotQuit() && m_tQuit != 0) return FALSE;
  if (pFilter->IsOnlyCur() && m_tGeht != 0 && !IsNachGehenReaktiviert()) return FALSE;
  if (pFilter->IsOnlyCleared() && (m_tGeht == 0 || m_tReaktiviert >= m_tGeht)) return FALSE;
  if (!HatMindestDauer(*pFilter)) return FALSE;
  if (!LoeseFensterAuf(*pFilter, von, bis)) return FALSE;
  if (!ImFenster(m_tReaktiviert != 0 ? m_tReaktiviert : GetZeitSek(), von, bis)) return FALSE;
  return CEintrag::PasstZuFilter(pFilter, von, bis);
}

BOOL CAlarm::HatMindestDauer(const IEintragFilter& filter) const {
  const DWORD dwSek = filter.GetSek();
  const DWORD dwMs = filter.GetMs();
  if (dwSek == 0 && dwMs == 0) return TRUE;
  const LONGLONG ende = m_tGeht != 0 ? m_tGeht : static_cast<LONGLONG>(std::time(nullptr));
  const LONGLONG dauer = ende - GetZeitSek();
  if (dwMs == 0) return dauer >= static_cast<LONGLONG>(dwSek);
  const double dDauer = static_cast<double>(dauer) * 1000.0 + (static_cast<int>(m_wMsGeht) - static_cast<int>(GetZeitMs()));
  return !IsDoubleLess(dDauer, static_cast<double>(dwSek) * 1000.0 + dwMs);
}

BOOL CCel::PasstZuFilter(const IEintragFilter* pFilter, LONGLONG von, LONGLONG bis) {
  if (pFilter == nullptr) return TRUE;
  if (pFilter->IsMemory() && GetZustand() == ZUSTAND_VERDRAENGT) return FALSE;
  if (!LoeseFensterAuf(*pFilter, von, bis) || !ImFenster(GetZeitSek(), von, bis)) return FALSE;
  return CEintrag::PasstZuFilter(pFilter, von, bis);
}
