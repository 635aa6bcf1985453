#include "vynor/PicFilter/PicAmlCelFilterView.h"

#include <array>

#include "platform/ui.h"
#include "vynor/App/SpinEdit.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Listen/IdListBox.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/BildDoc.h"

namespace {

constexpr UINT kTextEdits[] = {PF_ID_NAME, PF_ID_TAG, PF_ID_EXPRESSION};
constexpr UINT kCommonButtons[] = {PF_ID_MATCH_CASE,     PF_ID_HOLD,        PF_ID_RING,           PF_ID_HISTORIC,
                                   PF_ID_NO_TEXT_FILTER, PF_ID_TEXT_FILTER, PF_ID_TEXT_MATCH_CASE, PF_ID_SUB_FIND,
                                   PF_ID_ANY_WORD,       PF_ID_ANY_WORD + 1, PF_ID_ANY_WORD + 2};
constexpr UINT kAlarmChecks[] = {PF_ID_NOT_ACKNOWLEDGED, PF_ID_ONLY_CURRENT, PF_ID_ONLY_CLEARED};
constexpr DWORD kElementStyleMask = 0x7FFFFFFF;

struct IdList {
  UINT nId;
  UINT nAllText;
  IdListKind kind;
};
constexpr IdList kIdLists[] = {{PF_ID_GROUPS, IDS_FILTER_ALL_GROUPS, IdListKind::kGroups},
                               {PF_ID_CLASSES, IDS_FILTER_ALL_CLASSES, IdListKind::kClasses},
                               {PF_ID_AREAS, IDS_FILTER_ALL_AREAS, IdListKind::kAreas}};

// The duration's parts: the edit, its range and its seconds.
struct DurationPart {
  UINT nId;
  LONG nMax;
  DWORD dwSeconds;
};
constexpr DurationPart kDuration[] = {
    {PF_ID_DAYS, 1024, 86400}, {PF_ID_DAYS + 1, 23, 3600}, {PF_ID_DAYS + 2, 59, 60}, {PF_ID_DAYS + 3, 59, 1}};

}  // namespace

CBildView* CreateAmlFilterScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  return CreateFilterScreen<CPicAmlFilterView>(pFrame, header, pProjekt, pFunction);
}

CBildView* CreateCelFilterScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  return CreateFilterScreen<CPicCelFilterView>(pFrame, header, pProjekt, pFunction);
}

// The controls go before the owned filter, both before the window.
CPicAmlCelFilterView::~CPicAmlCelFilterView() {
  m_controls.clear();
  m_pFilter.reset();
}

// ---- controls ----

bool CPicAmlCelFilterView::HasElement(UINT nId) const { return GetDoc() != nullptr && GetDoc()->FindElementById(nId) != nullptr; }

bool CPicAmlCelFilterView::HasControl(UINT nId) const {
  return m_hWnd != nullptr && ::GetDlgItem(m_hWnd, static_cast<int>(nId)) != nullptr;
}

BOOL CPicAmlCelFilterView::IsChecked(UINT nId) const {
  return HasControl(nId) && ::IsDlgButtonChecked(m_hWnd, static_cast<int>(nId)) == BST_CHECKED;
}

void CPicAmlCelFilterView::SetChecked(UINT nId, BOOL bChecked) {
  if (HasControl(nId)) ::CheckDlgButton(m_hWnd, static_cast<int>(nId), bChecked ? BST_CHECKED : BST_UNCHECKED);
}

CListBox* CPicAmlCelFilterView::ListBox(UINT nId) const {
  auto it = m_controls.find(nId);
  return it != m_controls.end() ? dynamic_cast<CListBox*>(it->second.get()) : nullptr;
}

BOOL CPicAmlCelFilterView::GetNumber(UINT nId, LONG& nValue) {
  auto it = m_controls.find(nId);
  auto* pEdit = it != m_controls.end() ? dynamic_cast<CSpinEdit*>(it->second.get()) : nullptr;
  return pEdit != nullptr && pEdit->GetValue(nValue);
}

void CPicAmlCelFilterView::SetNumber(UINT nId, LONG nValue) {
  auto it = m_controls.find(nId);
  if (auto* pEdit = it != m_controls.end() ? dynamic_cast<CSpinEdit*>(it->second.get()) : nullptr) pEdit->SetValue(nValue);
}

void CPicAmlCelFilterView::AttachButton(UINT nId, bool bStatic) {
  CEleObj* pElement = GetDoc() != nullptr ? GetDoc()->FindElementById(nId) : nullptr;
  if (pElement == nullptr) return;
  std::unique_ptr<CWnd> pControl;
  if (bStatic)
    pControl = std::make_unique<CStatic>();
  else
    pControl = std::make_unique<CButtonKbd>(GetProjekt(), 0);
  if (HWND hWnd = pElement->GetWindowHandle()) pControl->SubclassWindow(hWnd);
  m_controls[nId] = std::move(pControl);
}

CWnd* CPicAmlCelFilterView::CreateNumberEdit(UINT nId, LONG nMin, LONG nMax, DWORD dwStyle, const CRect& rect) {
  auto pEdit = std::make_unique<CSpinEdit>(GetProjekt(), 0, nMin, nMax);
  if (!pEdit->Create(dwStyle, rect, this, nId)) return nullptr;
  CWnd* pWnd = pEdit.get();
  m_controls[nId] = std::move(pEdit);
  return pWnd;
}

CWnd* CPicAmlCelFilterView::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CPicFilterView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr) return nullptr;
  const UINT nId = pElement->GetId();
  const DWORD dwStyle = (dwSetting & kElementStyleMask) | WS_CHILD | WS_CLIPSIBLINGS;
  if (nId == PF_ID_MAX) return CreateNumberEdit(nId, 0, 65535, dwStyle, rect);
  for (UINT nEdit : kTextEdits) {
    if (nId != nEdit) continue;
    auto pEdit = std::make_unique<CVynorEdit>(GetProjekt(), pElement);
    const auto* pWindow = dynamic_cast<const CEleFenst*>(pElement);
    if (!pEdit->CreateEx(pWindow != nullptr ? pWindow->m_dwExStyle : 0, u"EDIT", u"", dwStyle, rect, this, nId))
      return nullptr;
    CWnd* pWnd = pEdit.get();
    m_controls[nId] = std::move(pEdit);
    return pWnd;
  }
  for (const IdList& list : kIdLists) {
    if (nId != list.nId) continue;
    auto pList = std::make_unique<CListBox>();
    if (!pList->Create(dwStyle | LBS_NOTIFY, rect, this, nId)) return nullptr;
    CWnd* pWnd = pList.get();
    m_controls[nId] = std::move(pList);
    return pWnd;
  }
  return nullptr;
}

void CPicAmlCelFilterView::BindElements() {
  CPicFilterView::BindElements();
  for (UINT nId : kCommonButtons) AttachButton(nId);
  AttachButton(PF_ID_MAX_LABEL, true);
  AttachButton(PF_ID_EXPRESSION_LABEL, true);
}

// ---- showing ----

void CPicAmlCelFilterView::FillListBoxes() {
  CProjekt* pProjekt = GetProjekt();
  for (const IdList& entry : kIdLists) {
    CListBox* pList = ListBox(entry.nId);
    if (pList == nullptr) continue;
    pList->ResetContent();
    CString all;
    all.LoadString(entry.nAllText);
    if (pProjekt != nullptr) all = pProjekt->Translate(all);
    pList->SetItemData(pList->InsertString(0, u"- " + all), 0);
    std::vector<WORD> listed;
    AddIdEntries(*pList, entry.kind, pProjekt, pProjekt, listed);
    for (CProjekt* pOther : CProjektListe::Get().GetProjekte())
      if (pOther != pProjekt) AddIdEntries(*pList, entry.kind, pOther, pProjekt, listed);
  }
}

void CPicAmlCelFilterView::SelectIds(UINT nId, const CWordArray& ids) {
  CListBox* pList = ListBox(nId);
  if (pList == nullptr) return;
  pList->SetSel(-1, FALSE);
  const WORD wCount = ids.GetSize() > 0 ? ids[0] : 0;
  if (wCount == 0) {
    pList->SetSel(0, TRUE);
    return;
  }
  for (INT_PTR i = 1; i <= wCount && i < ids.GetSize(); ++i)
    for (int nLine = 1; nLine < pList->GetCount(); ++nLine)
      if (static_cast<WORD>(pList->GetItemData(nLine)) == ids[i]) {
        pList->SetSel(nLine, TRUE);
        break;
      }
}

void CPicAmlCelFilterView::ShowFilter() {
  ShowPeriod();
  if (m_pFilter == nullptr) return;
  CPicAmlCelFilter& f = *m_pFilter;
  SetNumber(PF_ID_MAX, f.GetEntriesCount());
  SetChecked(PF_ID_MATCH_CASE, f.IsMatchCase());
  SetChecked(PF_ID_HOLD, f.IsFilterExp());
  SetChecked(PF_ID_RING, !f.IsFromFiles());
  SetChecked(PF_ID_HISTORIC, f.IsFromFiles());
  if (HasControl(PF_ID_NAME)) SetDlgItemText(PF_ID_NAME, f.GetVarFilter());
  if (HasControl(PF_ID_TAG)) SetDlgItemText(PF_ID_TAG, f.GetFilterTitel());
  SelectIds(PF_ID_GROUPS, f.GetGroups());
  SelectIds(PF_ID_CLASSES, f.GetClasses());
  SelectIds(PF_ID_AREAS, f.GetAreas());
  const CTextFilter& text = f.GetTextFilter();
  SetChecked(PF_ID_NO_TEXT_FILTER, text.m_byIsFilterActive == 0);
  SetChecked(PF_ID_TEXT_FILTER, text.m_byIsFilterActive != 0);
  if (HasControl(PF_ID_EXPRESSION)) SetDlgItemText(PF_ID_EXPRESSION, text.m_strExpression);
  SetChecked(PF_ID_TEXT_MATCH_CASE, text.m_byIsMatchCase != 0);
  SetChecked(PF_ID_SUB_FIND, text.m_byIsSubFind != 0);
  for (UINT n = 0; n < 3; ++n) SetChecked(PF_ID_ANY_WORD + n, text.m_dwCondition == n);
}

void CPicAmlCelFilterView::RefreshList() {
  RefreshDayLists();
  FillListBoxes();
  ShowFilter();
  UpdateDependentElements();
  UpdateDependentVisibility();
}

void CPicAmlCelFilterView::UpdateDependentElements() {
  if (m_pFilter != nullptr && GetDoc() != nullptr) {
    const BOOL bHistoric = m_pFilter->IsFromFiles();
    EnableElement(PF_ID_MAX, bHistoric);
    EnableElement(PF_ID_MAX_LABEL, bHistoric);
    const CTextFilter& text = m_pFilter->GetTextFilter();
    const BOOL bActive = text.m_byIsFilterActive != 0;
    for (UINT nId : {UINT{PF_ID_EXPRESSION_LABEL}, UINT{PF_ID_EXPRESSION}, UINT{PF_ID_TEXT_MATCH_CASE}, UINT{PF_ID_ANY_WORD},
                     UINT{PF_ID_ANY_WORD + 1}, UINT{PF_ID_ANY_WORD + 2}})
      EnableElement(nId, bActive);
    EnableElement(PF_ID_SUB_FIND, bActive && text.m_dwCondition != 2);
  }
  UpdateButtons();
}

void CPicAmlCelFilterView::UpdateDependentVisibility() {
  if (m_pFilter == nullptr || GetDoc() == nullptr) return;
  const BOOL bHistoric = m_pFilter->IsFromFiles();
  const CTextFilter& text = m_pFilter->GetTextFilter();
  const BOOL bActive = text.m_byIsFilterActive != 0;
  if (!HasElement(PF_ID_HISTORIC))
    for (UINT nId : {PF_ID_MAX, PF_ID_MAX_LABEL})
      if (HasElement(nId)) GetDoc()->ShowElementById(nId, bHistoric);
  if (!HasElement(PF_ID_TEXT_FILTER))
    for (UINT nId = PF_ID_EXPRESSION; nId <= PF_ID_ANY_WORD + 2; ++nId)
      if (HasElement(nId)) GetDoc()->ShowElementById(nId, bActive);
  if (HasElement(PF_ID_SUB_FIND) && !HasElement(PF_ID_ANY_WORD) && !HasElement(PF_ID_ANY_WORD + 1))
    GetDoc()->ShowElementById(PF_ID_SUB_FIND, bActive && text.m_dwCondition != 2);
}

// ---- taking the input ----

BOOL CPicAmlCelFilterView::TakeIds(UINT nId, CWordArray& ids) {
  CListBox* pList = ListBox(nId);
  if (pList == nullptr) return TRUE;
  const int nSelected = pList->GetSelCount();
  if (nSelected < 0) return FALSE;
  if (pList->GetSel(0) > 0) {
    ids.SetSize(1);
    ids[0] = 0;
    return TRUE;
  }
  std::vector<int> lines(static_cast<std::size_t>(nSelected));
  if (nSelected > 0 && pList->GetSelItems(nSelected, lines.data()) != nSelected) return FALSE;
  ids.SetSize(nSelected + 1);
  ids[0] = static_cast<WORD>(nSelected);
  for (int i = 0; i < nSelected; ++i) ids[i + 1] = static_cast<WORD>(pList->GetItemData(lines[static_cast<std::size_t>(i)]));
  return TRUE;
}

BOOL CPicAmlCelFilterView::TakeOverListFilter() {
  BOOL ok = TakeOverPeriod();
  if (m_pFilter == nullptr) return FALSE;
  CPicAmlCelFilter& f = *m_pFilter;
  if (m_controls.count(PF_ID_MAX) != 0) {
    LONG nMax = 0;
    if (GetNumber(PF_ID_MAX, nMax))
      f.SetEntriesCount(static_cast<WORD>(nMax));
    else
      ok = FALSE;
  }
  if (HasControl(PF_ID_MATCH_CASE)) f.SetMatchCase(IsChecked(PF_ID_MATCH_CASE));
  if (HasControl(PF_ID_HOLD)) f.SetFilterExp(IsChecked(PF_ID_HOLD));
  if (HasControl(PF_ID_RING)) f.SetFromFiles(!IsChecked(PF_ID_RING));
  if (HasControl(PF_ID_HISTORIC)) f.SetFromFiles(IsChecked(PF_ID_HISTORIC));
  CString text;
  if (HasControl(PF_ID_NAME)) {
    GetDlgItemText(PF_ID_NAME, text);
    f.SetVarFilter(text);
  }
  if (HasControl(PF_ID_TAG)) {
    GetDlgItemText(PF_ID_TAG, text);
    f.SetFilterTitel(text);
  }
  if (!TakeIds(PF_ID_GROUPS, f.GetGroups())) ok = FALSE;
  if (!TakeIds(PF_ID_CLASSES, f.GetClasses())) ok = FALSE;
  if (!TakeIds(PF_ID_AREAS, f.GetAreas())) ok = FALSE;
  CTextFilter& search = f.GetTextFilter();
  if (HasControl(PF_ID_NO_TEXT_FILTER)) search.m_byIsFilterActive = IsChecked(PF_ID_NO_TEXT_FILTER) ? 0 : 1;
  if (HasControl(PF_ID_TEXT_FILTER)) search.m_byIsFilterActive = IsChecked(PF_ID_TEXT_FILTER) ? 1 : 0;
  if (HasControl(PF_ID_EXPRESSION)) GetDlgItemText(PF_ID_EXPRESSION, search.m_strExpression);
  if (HasControl(PF_ID_TEXT_MATCH_CASE)) search.m_byIsMatchCase = IsChecked(PF_ID_TEXT_MATCH_CASE) ? 1 : 0;
  if (HasControl(PF_ID_SUB_FIND)) search.m_byIsSubFind = IsChecked(PF_ID_SUB_FIND) ? 1 : 0;
  for (UINT n = 0; n < 3; ++n)
    if (IsChecked(PF_ID_ANY_WORD + n)) search.m_dwCondition = n;
  return ok;
}

BOOL CPicAmlCelFilterView::IsInputValid() {
  if (!CPicFilterView::IsInputValid()) return FALSE;
  const HWND hMax = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, PF_ID_MAX) : nullptr;
  LONG nMax = 0;
  return hMax == nullptr || !::IsWindowEnabled(hMax) || GetNumber(PF_ID_MAX, nMax);
}

// ---- messages ----

BOOL CPicAmlCelFilterView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam), nCode = HIWORD(wParam);
  CDeleteBool deleted(&m_deleteWatch, this);
  if (nCode == LBN_SELCHANGE && (nId == PF_ID_GROUPS || nId == PF_ID_CLASSES || nId == PF_ID_AREAS)) {
    OnIdListSelChange(nId);
    return TRUE;
  }
  if (nCode == EN_CHANGE && IsNumberChange(nId)) {
    UpdateButtons();
    return TRUE;
  }
  const bool bRadio = nId == PF_ID_RING || nId == PF_ID_HISTORIC || nId == PF_ID_NO_TEXT_FILTER ||
                      nId == PF_ID_TEXT_FILTER || (nId >= PF_ID_ANY_WORD && nId <= PF_ID_ANY_WORD + 2);
  if (nCode == BN_CLICKED && bRadio) {
    OnRadio(nId);
    return TRUE;
  }
  return CPicFilterView::OnCommand(wParam, lParam);
}

void CPicAmlCelFilterView::OnIdListSelChange(UINT nId) {
  CListBox* pList = ListBox(nId);
  if (pList == nullptr) return;
  const int nCaret = pList->GetCaretIndex();
  if (nCaret > 0 && pList->GetSel(nCaret) > 0) {
    pList->SetSel(0, FALSE);
  } else if (pList->GetSel(0) > 0) {
    for (int nLine = 1; nLine < pList->GetCount(); ++nLine) pList->SetSel(nLine, FALSE);
  }
}

void CPicAmlCelFilterView::OnRadio(UINT nId) {
  std::array<UINT, 3> group{};
  std::size_t n = 0;
  if (nId == PF_ID_RING || nId == PF_ID_HISTORIC)
    group = {PF_ID_RING, PF_ID_HISTORIC, 0}, n = 2;
  else if (nId == PF_ID_NO_TEXT_FILTER || nId == PF_ID_TEXT_FILTER)
    group = {PF_ID_NO_TEXT_FILTER, PF_ID_TEXT_FILTER, 0}, n = 2;
  else
    group = {PF_ID_ANY_WORD, PF_ID_ANY_WORD + 1, PF_ID_ANY_WORD + 2}, n = 3;
  for (std::size_t i = 0; i < n; ++i) SetChecked(group[i], group[i] == nId);
  TakeOverListFilter();
  UpdateDependentElements();
}

LRESULT CPicAmlCelFilterView::SetFilterObject(CBildFilter* pFilter, BOOL bDirect) {
  auto* pList = dynamic_cast<CPicAmlCelFilter*>(pFilter);
  if (pList == nullptr) return 0;
  CDeleteBool deleted(&m_deleteWatch, this);
  m_pFilter.reset(static_cast<CPicAmlCelFilter*>(pList->GetRuntimeClass()->CreateObject()));
  m_pFilter->Assign(pList);
  if (!bDirect && !FillFromSource()) {
    if (!deleted) UpdateButtons();
    return 1;
  }
  if (deleted) return 1;
  FillFromZeitFilter();
  RefreshList();
  UpdateButtons();
  return 1;
}

BOOL CPicAmlCelFilterView::SetFilter(CObject* pFilter) {
  if (CPicFilterView::SetFilter(pFilter)) return TRUE;
  const auto* pTime = dynamic_cast<const CPicTimeFilter*>(pFilter);
  const auto* pList = dynamic_cast<const CPicAmlCelFilter*>(pFilter);
  if ((pTime == nullptr && pList == nullptr) || !TakeOver()) return FALSE;
  std::unique_ptr<CPicAmlCelFilter> pCopy(static_cast<CPicAmlCelFilter*>(m_pFilter->GetRuntimeClass()->CreateObject()));
  pCopy->Assign(m_pFilter.get());
  if (pTime != nullptr)
    pCopy->GetTimeFilter() = pTime->GetZeitFilter();
  else
    pCopy->TakeOver(*pList);
  SendMessage(FILTERSCREEN_SETFILTER, 0, reinterpret_cast<LPARAM>(pCopy.get()));
  return TRUE;
}

BOOL CPicAmlCelFilterView::GetFilterInto(CObject* pFilter) {
  auto* pTime = dynamic_cast<CPicTimeFilter*>(pFilter);
  auto* pList = dynamic_cast<CPicAmlCelFilter*>(pFilter);
  if ((pTime == nullptr && pList == nullptr) || !TakeOver()) return FALSE;
  if (pTime != nullptr)
    pTime->GetZeitFilter() = m_pFilter->GetTimeFilter();
  else
    pList->TakeOver(*m_pFilter);
  return TRUE;
}

// ---- the alarm list filter screen ----

void CPicAmlFilterView::BindElements() {
  CPicAmlCelFilterView::BindElements();
  for (UINT nId : kAlarmChecks) AttachButton(nId);
}

CWnd* CPicAmlFilterView::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CPicAmlCelFilterView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr) return nullptr;
  const UINT nId = pElement->GetId();
  const DWORD dwStyle = (dwSetting & kElementStyleMask) | WS_CHILD | WS_CLIPSIBLINGS;
  for (const DurationPart& part : kDuration)
    if (nId == part.nId) return CreateNumberEdit(nId, 0, part.nMax, dwStyle, rect);
  return nId == PF_ID_MSECONDS ? CreateNumberEdit(nId, 0, 999, dwStyle, rect) : nullptr;
}

void CPicAmlFilterView::ShowFilter() {
  CPicAmlCelFilterView::ShowFilter();
  const CPicAmlCelFilter* pFilter = GetListFilter();
  if (pFilter == nullptr) return;
  DWORD dwRest = pFilter->GetIncTime();
  for (const DurationPart& part : kDuration) {
    SetNumber(part.nId, static_cast<LONG>(dwRest / part.dwSeconds));
    dwRest %= part.dwSeconds;
  }
  SetNumber(PF_ID_MSECONDS, pFilter->GetMSeconds());
  SetChecked(PF_ID_NOT_ACKNOWLEDGED, pFilter->IsAcknowledged());
  SetChecked(PF_ID_ONLY_CURRENT, pFilter->IsAscentOnly());
  SetChecked(PF_ID_ONLY_CLEARED, pFilter->IsGoneOnly());
}

BOOL CPicAmlFilterView::TakeOver() {
  BOOL ok = TakeOverListFilter();
  CPicAmlCelFilter* pFilter = GetListFilter();
  if (pFilter == nullptr) return FALSE;
  DWORD dwRest = pFilter->GetIncTime();
  DWORD dwSeconds = 0;
  for (const DurationPart& part : kDuration) {
    LONG nPart = static_cast<LONG>(dwRest / part.dwSeconds);
    dwRest %= part.dwSeconds;
    if (m_controls.count(part.nId) != 0 && !GetNumber(part.nId, nPart)) ok = FALSE;
    dwSeconds += static_cast<DWORD>(nPart) * part.dwSeconds;
  }
  LONG nMs = 0;
  if (m_controls.count(PF_ID_MSECONDS) != 0) {
    if (GetNumber(PF_ID_MSECONDS, nMs))
      pFilter->SetMSeconds(static_cast<WORD>(nMs));
    else
      ok = FALSE;
  }
  pFilter->SetIncTime(dwSeconds);
  if (HasControl(PF_ID_NOT_ACKNOWLEDGED)) pFilter->SetAcknowledged(IsChecked(PF_ID_NOT_ACKNOWLEDGED));
  if (HasControl(PF_ID_ONLY_CURRENT)) pFilter->SetAscentOnly(IsChecked(PF_ID_ONLY_CURRENT));
  if (HasControl(PF_ID_ONLY_CLEARED)) pFilter->SetGoneOnly(IsChecked(PF_ID_ONLY_CLEARED));
  return ok;
}

BOOL CPicAmlFilterView::IsInputValid() {
  if (!CPicAmlCelFilterView::IsInputValid()) return FALSE;
  for (UINT nId = PF_ID_DAYS; nId <= PF_ID_MSECONDS; ++nId) {
    LONG nValue = 0;
    if (m_controls.count(nId) != 0 && !GetNumber(nId, nValue)) return FALSE;
  }
  return TRUE;
}

// ---- the event list filter screen ----

void CPicCelFilterView::BindElements() {
  CPicAmlCelFilterView::BindElements();
  AttachButton(PF_ID_RELATIVE_TIMES);
}

void CPicCelFilterView::ShowFilter() {
  CPicAmlCelFilterView::ShowFilter();
  if (GetListFilter() != nullptr) SetChecked(PF_ID_RELATIVE_TIMES, GetListFilter()->IsRelationTime());
}

BOOL CPicCelFilterView::TakeOver() {
  const BOOL ok = TakeOverListFilter();
  if (GetListFilter() != nullptr && HasControl(PF_ID_RELATIVE_TIMES))
    GetListFilter()->SetRelationTime(IsChecked(PF_ID_RELATIVE_TIMES));
  return ok && GetListFilter() != nullptr;
}
