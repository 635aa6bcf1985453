// The display text of entries: plain texts as they are (or translated), dynamic texts built
// from their template with the values of the value snapshot captured when the entry came.
#include <algorithm>
#include <string>
#include <vector>

#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/WertAbbild.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr size_t kVorlageZeichen = 128;

// One part of a dynamic text's template: a literal, or a "%" part naming a variable, with the
// label that "%@label+name" puts before its value.
struct Teil {
  std::u16string strText;
  BOOL bWert = FALSE;
  std::u16string strLabel;
  std::u16string strName;
};

std::vector<Teil> Zerlege(std::u16string_view vorlage) {
  std::vector<Teil> teile;
  size_t nAnfang = 0;
  while (nAnfang <= vorlage.size()) {
    const size_t nEnde = std::min(vorlage.find(u';', nAnfang), vorlage.size());
    Teil teil;
    teil.strText = std::u16string(vorlage.substr(nAnfang, nEnde - nAnfang));
    if (!teil.strText.empty() && teil.strText[0] == u'%') {
      teil.bWert = TRUE;
      teil.strName = teil.strText.substr(1);
      const size_t nPlus = teil.strName.find(u'+');
      if (!teil.strName.empty() && teil.strName[0] == u'@' && nPlus != std::u16string::npos) {
        teil.strLabel = teil.strName.substr(0, nPlus);
        teil.strName = teil.strName.substr(nPlus + 1);
      }
    }
    teile.push_back(std::move(teil));
    nAnfang = nEnde + 1;
  }
  return teile;
}

CVariableRT* VariableNamens(CProjekt* pProjekt, const std::u16string& strName) {
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? dynamic_cast<CVariableRT*>(pVerw->FindVariable(strName.c_str(), nullptr, FALSE)) : nullptr;
}

BOOL IsAlteForm(const CProjekt* pProjekt) { return pProjekt != nullptr && pProjekt->GetVersion() < EINTRAG_V5503; }

CString Uebersetzt(CProjekt* pProjekt, const std::u16string& text) {
  return pProjekt != nullptr ? pProjekt->Translate(text.c_str()) : CString(text.c_str());
}

}  // namespace

BOOL CEintrag::ErfasseWerte() {
  CZustand zustand;
  if (!GetGrenzwertZustand(m_pVariable, static_cast<LONG>(m_dwGrenzwert), nullptr, zustand)) return FALSE;
  std::u16string_view vorlage = zustand.GetText().View().substr(0, kVorlageZeichen);
  if (!vorlage.empty()) vorlage.remove_prefix(1);
  const CDlgAllg* pModul = CDlgAllg::ModulFuer(m_pProjekt, dynamic_cast<const CAlarm*>(this) != nullptr);
  const BOOL bPuffer = pModul != nullptr && pModul->m_bDynLimitFile;
  std::vector<BYTE> bytes = bPuffer ? std::vector<BYTE>(WERTABBILD_IM_PUFFER) : TextAlsBytes(m_szText);
  CWertAbbildSchreiber schreiber(bytes, IsAlteForm(m_pProjekt));
  for (const Teil& teil : Zerlege(vorlage)) {
    if (teil.bWert && !schreiber.Erfasse(VariableNamens(m_pProjekt, teil.strName))) break;
  }
  if (bPuffer) {
    // A text without values keeps no snapshot: its record would hold nothing but the marker.
    m_daten.clear();
    if (schreiber.GetPosition() > 1) m_daten.assign(bytes.begin(), bytes.begin() + std::min<size_t>(schreiber.GetPosition(), bytes.size()));
  } else {
    BytesAlsText(bytes, m_szText);
  }
  return TRUE;
}

BOOL CEintrag::GetText(CString& out, LPCTSTR pszText, BOOL bSekundaer, BOOL bUebersetzen) {
  const std::u16string text = pszText != nullptr ? std::u16string(pszText) : std::u16string();
  if (text.empty() || text[0] != u'$') {
    out = bUebersetzen ? Uebersetzt(m_pProjekt, text) : CString(text.c_str());
    return TRUE;
  }
  const std::vector<BYTE> quelle = !m_daten.empty() ? m_daten : TextAlsBytes(m_szText);
  CWertAbbildLeser leser(quelle, IsAlteForm(m_pProjekt));
  std::u16string ergebnis;
  for (const Teil& teil : Zerlege(std::u16string_view(text).substr(1))) {
    if (!teil.bWert) {
      const std::u16string strSchluss = !teil.strText.empty() && teil.strText[0] == u'@' ? u"@" : u"";
      ergebnis += bUebersetzen ? std::u16string(Uebersetzt(m_pProjekt, teil.strText).View()) : teil.strText + strSchluss;
      continue;
    }
    const std::u16string strWert(leser.Naechster(VariableNamens(m_pProjekt, teil.strName), bSekundaer).View());
    if (teil.strLabel.empty()) {
      ergebnis += strWert;
    } else if (bUebersetzen) {
      ergebnis += Uebersetzt(m_pProjekt, teil.strLabel + strWert).View();
    } else {
      ergebnis += teil.strLabel + strWert + (teil.strLabel[0] == u'@' ? u"@" : u"");
    }
  }
  out = ergebnis.c_str();
  return TRUE;
}

BOOL CAlarm::GetText(CString& out, LPCTSTR pszText, BOOL bSekundaer, BOOL bUebersetzen) {
  if (pszText != nullptr) return CEintrag::GetText(out, pszText, bSekundaer, bUebersetzen);
  CZustand zustand;
  GetGrenzwertZustand(GetVariable(), static_cast<LONG>(m_dwGrenzwert), &m_Wert, zustand);
  const std::u16string text(zustand.GetText().View().substr(0, 256));
  return CEintrag::GetText(out, text.c_str(), bSekundaer, bUebersetzen);
}

BOOL CCel::GetText(CString& out, LPCTSTR pszText, BOOL bSekundaer, BOOL bUebersetzen) {
  CEintrag::GetText(out, pszText != nullptr ? pszText : m_strText.GetString(), bSekundaer, bUebersetzen);
  const std::u16string text(out.View());
  const size_t nKlammer = text.find(u"(@");
  if (nKlammer == std::u16string::npos || text.size() < nKlammer + 3) return TRUE;
  const std::u16string strSchluessel = text.substr(nKlammer + 1, text.size() - nKlammer - 2);
  out = (text.substr(0, nKlammer + 1) + std::u16string(Uebersetzt(m_pProjekt, strSchluessel).View()) + u")").c_str();
  return TRUE;
}
