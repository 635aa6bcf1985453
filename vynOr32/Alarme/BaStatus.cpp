/*
 * Counts active and unacknowledged alarms per class and turns the counts into bit patterns for the
 * linked state variables. CBaVariable maps a class to a position from 1 to 16, and each position
 * owns two bits of the pattern. CBaStatus::Zaehle changes the counts and calls SetzeBits only when
 * a count leaves or reaches zero; changed patterns then go to SchreibeBaMuster. A class takes part
 * only after Zaehler has created its counter.
 */
#include "vynor/Alarme/BaStatus.h"

#include "vynor/Alarme/BaProjektBilder.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

// The kind of value write with which state variables get their patterns.
constexpr WORD kSchreibArt = 1;
// Sixteen positions of two bits each fill the 32 bits of a DWORD.
constexpr WORD kHoechstePosition = 16;

}  // namespace

std::size_t CBildKeyHash::operator()(const CBildKey& key) const {
  std::size_t h = 0;
  for (char16_t c : key.m_strBild.View()) h = h * 33 + c;
  return h;
}

CBaVariable::CBaVariable(const CBaEintrag& eintrag, CVariableRT* pVariable) : m_pVariable(pVariable) {
  // With a class list the place in the list is the position, and zeros leave gaps; a class listed
  // twice keeps the later position. Otherwise the positions run on from the first class, and 0 has
  // the same effect as 1.
  if (eintrag.m_wErsteKlasse == BA_KLASSENLISTE) {
    m_wBasis = BA_KLASSENLISTE;
    for (WORD i = 0; i < kHoechstePosition; ++i) {
      if (eintrag.m_awKlassen[i] != 0) m_Positionen[eintrag.m_awKlassen[i]] = static_cast<WORD>(i + 1);
    }
  } else {
    m_wBasis = eintrag.m_wErsteKlasse != 0 ? static_cast<WORD>(eintrag.m_wErsteKlasse - 1) : 0;
  }
}

// Returns 0 for a class the variable does not show. With first class 5 the base is 4: class 5
// gives 1, class 20 gives 16, classes 4 and 21 give 0.
WORD CBaVariable::Position(WORD wKlasse) const {
  if (m_wBasis == BA_KLASSENLISTE) {
    const auto it = m_Positionen.find(wKlasse);
    return it != m_Positionen.end() ? it->second : 0;
  }
  if (wKlasse <= m_wBasis) return 0;
  const int nPosition = wKlasse - m_wBasis;
  return nPosition <= kHoechstePosition ? static_cast<WORD>(nPosition) : 0;
}

void SchreibeBaMuster(const CBaVariable& link) {
  CVariableRT* pVariable = link.m_pVariable;
  CProjekt* pProjekt = pVariable != nullptr ? pVariable->GetProjekt() : nullptr;
  // Where this test ends the call, the pattern still stands in m_dwBits; only the write is left
  // out.
  if (pProjekt == nullptr || !pProjekt->IsServerOrAlone() || !GetInterlockSwitch()) return;
  CString text;
  text.Format(u"%u", link.m_dwBits);
  CheckVerriegelung(kSchreibArt, pVariable, static_cast<double>(link.m_dwBits), text);
}

CBaZaehler& CBaStatus::Zaehler(WORD wKlasse) {
  std::unique_ptr<CBaZaehler>& pZaehler = m_Zaehler[wKlasse];
  if (pZaehler == nullptr) {
    pZaehler = std::make_unique<CBaZaehler>();
    // Raised only when a counter is created, so that it follows the size of m_Zaehler.
    m_dwKlassen.Plus();
  }
  return *pZaehler;
}

BOOL CBaStatus::Zaehle(WORD wKlasse, const CBaDelta& delta, BOOL bSchreiben) {
  const auto it = m_Zaehler.find(wKlasse);
  if (it == m_Zaehler.end()) return FALSE;
  CBaZaehler& zaehler = *it->second;
  auto zaehle = [](CBaZahl& zahl, LONG nDelta) {
    if (nDelta > 0) zahl.Plus();
    if (nDelta < 0) zahl.Minus();
    // Only the sign of the delta counts, one step per call. The result is true for 0 to 1 and for
    // 1 to 0, but not for 1 to 2, since the bits only show whether a count is zero.
    return (nDelta > 0 && zahl.Get() == 1) || (nDelta < 0 && zahl.Get() == 0);
  };
  const BOOL bAktiv = zaehle(zaehler.m_dwAktiv, delta.nAktiv);
  const BOOL bUnquittiert = zaehle(zaehler.m_dwUnquittiert, delta.nUnquittiert);
  if (!bAktiv && !bUnquittiert) return FALSE;
  SetzeBits(wKlasse, zaehler, bSchreiben);
  return TRUE;
}

void CBaStatus::SetzeBits(WORD wKlasse, const CBaZaehler& zaehler, BOOL bSchreiben) {
  for (const auto& pLink : m_Variablen) {
    if (pLink->m_pVariable == nullptr) continue;
    const WORD wPosition = pLink->Position(wKlasse);
    if (wPosition == 0) continue;
    // Position 3 gives 0x10 for active and 0x20 for unacknowledged.
    const DWORD dwAktiv = DWORD{1} << (2 * (wPosition - 1));
    const DWORD dwUnquittiert = dwAktiv << 1;
    DWORD dwBits = pLink->m_dwBits & ~(dwAktiv | dwUnquittiert);
    if (zaehler.m_dwAktiv.Get() != 0) dwBits |= dwAktiv;
    if (zaehler.m_dwUnquittiert.Get() != 0) dwBits |= dwUnquittiert;
    if (dwBits == pLink->m_dwBits) continue;
    pLink->m_dwBits = dwBits;
    if (bSchreiben) SchreibeBaMuster(*pLink);
  }
}

// The counters themselves stay, so the known classes survive. Nothing is written here;
// SchreibeAlle does that afterwards.
void CBaStatus::Ruecksetzen() {
  for (auto& [wKlasse, pZaehler] : m_Zaehler) {
    pZaehler->m_dwAktiv.Null();
    pZaehler->m_dwUnquittiert.Null();
  }
  for (auto& pLink : m_Variablen) pLink->m_dwBits = 0;
  m_bEmpfangen = 0;
}

void CBaStatus::SchreibeAlle() const {
  for (const auto& pLink : m_Variablen) {
    if (pLink->m_pVariable != nullptr) SchreibeBaMuster(*pLink);
  }
}

BOOL CBaStatus::HatVariable(const CVariableRT* pVariable) const {
  for (const auto& pLink : m_Variablen) {
    if (pLink->m_pVariable == pVariable) return TRUE;
  }
  return FALSE;
}

std::vector<WORD> CBaStatus::GetKlassen() const {
  std::vector<WORD> klassen;
  klassen.reserve(m_Zaehler.size());
  for (const auto& [wKlasse, pZaehler] : m_Zaehler) klassen.push_back(wKlasse);
  return klassen;
}
