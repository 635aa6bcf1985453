// The combo boxes of the recipe-group screens: group names, recipe names and filter texts.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/afx_ctl.h"
#include "platform/afx_dialog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/RezeptFilter.h"

namespace {

// The first entry that begins with the name (ignoring case), else the first.
void SelectEntry(CComboBox& combo, const CString& name) {
  if (combo.GetCount() == 0) return;
  // The search starts at the top (-1) and matches prefixes, so "Mix" also selects "Mix 2" if that
  // comes first. CB_ERR is negative and falls back to entry 0.
  const int nIndex = name.IsEmpty() ? 0 : combo.FindString(-1, name);
  combo.SetCurSel(nIndex >= 0 ? nIndex : 0);
}

CString NoFilterText() {
  CString text;
  text.LoadString(IDS_RGM_NO_FILTER);
  return text;
}

}  // namespace

// The combo box is cleared before the names are fetched, so it stays empty when that fails. With
// m_bIsRecOnly set, just the group named selectName is listed.
BOOL CObRezepturenBase::FillGroupCombo(CComboBox* pCombo, const CString& selectName, const CRezeptFilter* pFilter) {
  if (pCombo == nullptr || pFilter == nullptr) return FALSE;
  pCombo->ResetContent();
  CStringList names;
  if (!GetGroupNames(names, FALSE)) return FALSE;
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    const CString& name = names.GetNext(pos);
    if (pFilter->m_bIsRecOnly == 0 || name == selectName) pCombo->AddString(name);
  }
  SelectEntry(*pCombo, selectName);
  return TRUE;
}

BOOL CObRezepturenBase::FillRecipeCombo(CComboBox* pCombo, const CString& selectName, const CObRezepturen* pGroup) {
  if (pCombo == nullptr) return FALSE;
  pCombo->ResetContent();
  CStringList names;
  if (pGroup == nullptr || !pGroup->GetRecipeNames(names)) return FALSE;
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) pCombo->AddString(names.GetNext(pos));
  SelectEntry(*pCombo, selectName);
  return TRUE;
}

// Lists translated texts but keeps the raw filters in m_filterEntries, with each entry's item data
// as the index into it. Filters B and A, shown untranslated, give the entries "", A, B with item
// data 1 for A and 2 for B. DDX_FilterCombo relies on this when it reads the selection back.
void CObRezepturen::FillFilterCombo(CComboBox* pCombo, const CString& filterText) const {
  CProjekt* pProjekt = GetProjekt();
  if (pCombo == nullptr || pProjekt == nullptr) return;
  pCombo->ResetContent();
  pCombo->AddString(pProjekt->Translate(NoFilterText()));
  std::vector<std::pair<CString, CString>> entries;
  for (const auto& [filter, nCount] : m_filterCounts) entries.emplace_back(pProjekt->Translate(filter), filter);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first.CompareNoCase(b.first) < 0; });
  // The entries' texts outlive the counts, which every variable save rebuilds.
  m_filterEntries.assign(1, CString());
  for (const auto& [shown, filter] : entries) {
    // Item data goes to the index that AddString returns, since a sorting combo box may insert the
    // text elsewhere than at the end.
    const int nIndex = pCombo->AddString(shown);
    pCombo->SetItemData(nIndex, m_filterEntries.size());
    m_filterEntries.push_back(filter);
  }
  const CString shown = pProjekt->Translate(filterText);
  int nSelect = 0;
  // Starts at 1 to pass over the "no filter" entry, which stays selected when filterText is empty
  // or matches no entry exactly.
  for (int i = 1; !shown.IsEmpty() && i < pCombo->GetCount(); ++i) {
    CString entry;
    pCombo->GetLBText(i, entry);
    if (entry == shown) {
      nSelect = i;
      break;
    }
  }
  pCombo->SetCurSel(nSelect);
}

// Writing to the dialog selects by translated text; reading goes by item data, so filterText
// receives the raw filter and not its translation. FillFilterCombo must have run before.
void CObRezepturen::DDX_FilterCombo(CDataExchange* pDX, int nIDC, CString& filterText) const {
  if (!pDX->m_bSaveAndValidate) {
    CString shown = filterText.IsEmpty() ? NoFilterText() : filterText;
    if (GetProjekt() != nullptr) shown = GetProjekt()->Translate(shown);
    DDX_CBString(pDX, nIDC, shown);
    return;
  }
  // Through the handle: the combo box may have a window object of its own already.
  const HWND hCombo = pDX->PrepareCtrl(nIDC);
  filterText.Empty();
  const LRESULT nIndex = ::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
  // Without a selection (CB_ERR) filterText stays empty, which stands for no filter.
  if (nIndex < 0) return;
  const auto nEntry = static_cast<DWORD_PTR>(::SendMessage(hCombo, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
  // A failed CB_GETITEMDATA gives -1, which becomes a huge unsigned index and is turned away by
  // this bound, as is any index beyond the table.
  if (nEntry < m_filterEntries.size()) filterText = m_filterEntries[nEntry];
}
