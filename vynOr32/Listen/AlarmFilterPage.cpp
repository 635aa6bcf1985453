#include "vynor/Listen/AlarmFilterPage.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/ui.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Listen/IdListBox.h"
#include "vynor/App/Vynor.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

BEGIN_MESSAGE_MAP(CAlarmFilterPage, CvynOrPage)
  ON_LBN_SELCHANGE(IDC_FILTER_GROUPS, OnGroupsChanged)
  ON_LBN_SELCHANGE(IDC_FILTER_CLASSES, OnClassesChanged)
  ON_LBN_SELCHANGE(IDC_FILTER_AREAS, OnAreasChanged)
  ON_BN_CLICKED(IDC_FILTER_RING, OnSource)
  ON_BN_CLICKED(IDC_FILTER_HISTORIC, OnSource)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kHistorySection[] = u"AlarmFilterDialog";
constexpr int kNameChars = 31;
constexpr int kTagChars = 39;
// The filter stores its entry count as a WORD, so this is the largest value that survives the
// cast.
constexpr UINT kMaxEntries = 65535;
constexpr int kDurationFields = 5;
// The controls of an alarm filter only.
constexpr int kAlarmOnlyChecks[] = {IDC_FILTER_NOT_ACKNOWLEDGED, IDC_FILTER_ONLY_CURRENT, IDC_FILTER_ONLY_CLEARED};

// The translated text of a language-library text; "@" texts go through the project.
CString Translated(CProjekt* pProjekt, UINT nId) {
  CString text;
  text.LoadString(nId);
  return pProjekt != nullptr ? pProjekt->Translate(text) : text;
}

}  // namespace

// Sets no filter; without one OnInitDialog closes the page again. The address pReadOnly is stored,
// not its value, so the variable has to live as long as the page.
CAlarmFilterPage::CAlarmFilterPage(CProjekt* pProjekt, UINT nIDTemplate, BOOL bHideRuntimeCheck, BOOL* pReadOnly,
                                   DWORD dwCallerKind)
    : CvynOrPage(nIDTemplate, pProjekt, UINT{0}),
      m_projekt(pProjekt),
      m_nameCombo(pProjekt, 0),
      m_tagCombo(pProjekt, 0),
      m_maxEdit(pProjekt, 0),
      m_duration(pProjekt),
      m_pReadOnly(pReadOnly),
      m_dwCallerKind(dwCallerKind),
      m_byHideRuntimeCheck(bHideRuntimeCheck ? 1 : 0) {}

bool CAlarmFilterPage::IsAlarmPage() const { return m_pFilter != nullptr && m_pFilter->IsAML(); }

CListBox* CAlarmFilterPage::List(int nId) {
  // Any id other than groups or classes yields the area list, so pass none but the three list ids.
  // The result is null until DoDataExchange has attached the control.
  CListBox* pList = nId == IDC_FILTER_GROUPS ? &m_groupList : nId == IDC_FILTER_CLASSES ? &m_classList : &m_areaList;
  return pList->m_hWnd != nullptr ? pList : nullptr;
}

void CAlarmFilterPage::SetCheck(int nId, bool bChecked) {
  if (::GetDlgItem(m_hWnd, nId) != nullptr) CheckDlgButton(nId, bChecked ? BST_CHECKED : BST_UNCHECKED);
}

bool CAlarmFilterPage::GetCheck(int nId, bool bDefault) {
  // Where a template lacks the box, the default comes back. OnKillActive passes the filter's
  // present value as default, so a setting without a box stays unchanged.
  return ::GetDlgItem(m_hWnd, nId) != nullptr ? IsDlgButtonChecked(nId) != 0 : bDefault;
}

BOOL CAlarmFilterPage::OnInitDialog() {
  if (m_pFilter == nullptr) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // These members have to be loaded before the base class initialises the dialog, as its data
  // exchange puts them into the controls.
  m_bHistoric = m_pFilter->IsFromFiles();
  m_bRing = !m_bHistoric;
  m_bRelativeTimes = m_pFilter->IsRelationTime();
  if (m_pFilter->IsReadAll()) {
    m_pFilter->SetReadAll(false);
    // "Read all" becomes a plain number the user can edit. The limit is capped before the cast:
    // 100000 becomes 65535, whereas the bare cast would leave 34464.
    m_pFilter->SetEntriesCount(static_cast<WORD>(std::min<ULONGLONG>(m_pFilter->GetMemoryEntryLimit(m_projekt.GetProjekt()), kMaxEntries)));
  }
  m_bShowInRuntime = m_pFilter->IsFilterRT();
  CvynOrPage::OnInitDialog();
  if (HWND hSpin = ::GetDlgItem(m_hWnd, IDC_FILTER_MAX_SPIN)) ::SendMessage(hSpin, UDM_SETRANGE32, 0, 32767);
  // Hidden but still part of the data exchange, so the filter's runtime setting passes through the
  // page unchanged.
  if (HWND hShow = ::GetDlgItem(m_hWnd, IDC_FILTER_SHOW_RT)) ::ShowWindow(hShow, SW_HIDE);
  SetCheck(IDC_FILTER_NO_REFRESH, m_pFilter->IsFilterExp());
  if (m_pFilter->IsAutoCaption())
    if (HWND hHold = ::GetDlgItem(m_hWnd, IDC_FILTER_NO_REFRESH)) ::ShowWindow(hHold, SW_HIDE);
  SetCheck(IDC_FILTER_MATCH_CASE, m_pFilter->IsMatchCase());
  // The box shows IsAcknowledged without inverting it, and OnKillActive stores it the same way;
  // change both places together.
  SetCheck(IDC_FILTER_NOT_ACKNOWLEDGED, m_pFilter->IsAcknowledged());
  SetCheck(IDC_FILTER_ONLY_CURRENT, m_pFilter->IsAscentOnly());
  SetCheck(IDC_FILTER_ONLY_CLEARED, m_pFilter->IsGoneOnly());
  FillHistories();
  if (!FillLists()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Selecting needs the filled lists, because the numbers are compared with the item data of the
  // lines.
  SelectNumbers(IDC_FILTER_GROUPS, m_pFilter->GetGroups());
  SelectNumbers(IDC_FILTER_CLASSES, m_pFilter->GetClasses());
  SelectNumbers(IDC_FILTER_AREAS, m_pFilter->GetAreas());
  if (!IsAlarmPage() && (m_dwCallerKind == kExport || m_dwCallerKind == kPrint))
    if (HWND hRelative = ::GetDlgItem(m_hWnd, IDC_FILTER_RELATIVE_TIMES)) ::ShowWindow(hRelative, SW_HIDE);
  UpdateData(FALSE);
  EnableControls();
  return TRUE;
}

void CAlarmFilterPage::FillHistories() {
  m_nameCombo.ResetContent();
  m_tagCombo.ResetContent();
  // An empty pattern is stored as "*" in the filter itself, so the page and the filter agree from
  // the start.
  if (m_pFilter->GetVarFilter().IsEmpty()) m_pFilter->SetVarFilter(u"*");
  if (m_pFilter->GetFilterTitel().IsEmpty()) m_pFilter->SetFilterTitel(u"*");
  m_strName = m_pFilter->GetVarFilter();
  m_strTag = m_pFilter->GetFilterTitel();
  m_nameCombo.LimitText(kNameChars);
  m_tagCombo.LimitText(kTagChars);
  struct History {
    CComboBoxKbd& combo;
    CString& strText;
    LPCWSTR pszCountKey;
    LPCWSTR pszKeyFormat;
  } histories[] = {{m_nameCombo, m_strName, u"Index1", u"Filter1%d"}, {m_tagCombo, m_strTag, u"Index2", u"Filter2%d"}};
  for (History& history : histories) {
    // At least one pass, so entry 0 is read even without a stored count. A count of 3 for the
    // first history reads the keys Filter10, Filter11 and Filter12.
    const int nCount = std::max(1, CVynor::GetIniInt(kHistorySection, history.pszCountKey, 0));
    for (int i = 0; i < nCount; ++i) {
      CString strKey;
      strKey.Format(history.pszKeyFormat, i);
      const CString strValue = CVynor::GetIniString(kHistorySection, strKey, u"");
      if (i == 0 && strValue.IsEmpty()) {
        history.strText = u"*";
        history.combo.AddString(u"*");
        break;
      }
      history.combo.AddString(strValue);
    }
  }
  // Clearing the combo boxes also cleared their edit texts; this puts the member texts back.
  UpdateData(FALSE);
}

BOOL CAlarmFilterPage::FillLists() {
  struct Liste {
    int nId;
    UINT nAllText;
  } listen[] = {{IDC_FILTER_GROUPS, IDS_FILTER_ALL_GROUPS},
                {IDC_FILTER_CLASSES, IDS_FILTER_ALL_CLASSES},
                {IDC_FILTER_AREAS, IDS_FILTER_ALL_AREAS}};
  // All three lists are checked before any is filled, so a template without one of them fails
  // without a half-built page.
  for (const Liste& liste : listen)
    if (List(liste.nId) == nullptr) return FALSE;
  CProjekt* pProjekt = m_projekt.GetProjekt();
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  for (const Liste& liste : listen) {
    CListBox* pList = List(liste.nId);
    pList->ResetContent();
    pList->SetItemData(pList->AddString(u"- " + Translated(pProjekt, liste.nAllText)), 0);
    const IdListKind kind = liste.nId == IDC_FILTER_GROUPS    ? IdListKind::kGroups
                            : liste.nId == IDC_FILTER_CLASSES ? IdListKind::kClasses
                                                              : IdListKind::kAreas;
    std::vector<WORD> listed;
    // The page's own project comes first, then the global one, which is replaced by null when both
    // are the same so that it is not read twice. Both passes share the numbers collected in
    // listed.
    for (CProjekt* pQuelle : {pProjekt, pGlobal == pProjekt ? nullptr : pGlobal})
      AddIdEntries(*pList, kind, pQuelle, pProjekt, listed);
  }
  return TRUE;
}

// Selects the lines for an array whose element 0 is the count: {2, 5, 9} selects the lines with
// the numbers 5 and 9. An empty array or a count of 0 selects the "all" line.
void CAlarmFilterPage::SelectNumbers(int nId, const CWordArray& numbers) {
  CListBox* pList = List(nId);
  if (pList == nullptr) return;
  const WORD wCount = numbers.GetSize() > 0 ? numbers[0] : 0;
  if (wCount == 0) {
    pList->SetSel(0, TRUE);
    return;
  }
  for (int nLine = 1; nLine < pList->GetCount(); ++nLine) {
    const WORD wNumber = static_cast<WORD>(pList->GetItemData(nLine));
    // Bounded by the size of the array as well, so a count larger than the array reads nothing
    // beyond its end.
    for (INT_PTR i = 1; i <= wCount && i < numbers.GetSize(); ++i)
      if (numbers[i] == wNumber) pList->SetSel(nLine, TRUE);
  }
}

// The reverse of SelectNumbers: selected lines with the numbers 5 and 9 give {2, 5, 9}. It does
// not test the list for null; OnKillActive does that before calling it.
void CAlarmFilterPage::TakeNumbers(int nId, CWordArray& numbers) {
  CListBox* pList = List(nId);
  std::vector<WORD> selected;
  for (int nLine = 0; nLine < pList->GetCount(); ++nLine)
    if (pList->GetSel(nLine) > 0) selected.push_back(static_cast<WORD>(pList->GetItemData(nLine)));
  // "All" on its own is stored as {0}, not as a list containing the number 0. No selection at all
  // gives the same result.
  const bool bAll = selected.size() == 1 && pList->GetSel(0) > 0;
  if (bAll) selected.clear();
  numbers.SetSize(static_cast<INT_PTR>(selected.size()) + 1);
  numbers[0] = static_cast<WORD>(selected.size());
  for (std::size_t i = 0; i < selected.size(); ++i) numbers[static_cast<INT_PTR>(i) + 1] = selected[i];
}

void CAlarmFilterPage::OnListChanged(int nId) {
  CListBox* pList = List(nId);
  if (pList == nullptr) return;
  // A list never stays without a selection; deselecting the last line brings back "all".
  if (pList->GetSelCount() <= 0) {
    pList->SetSel(0, TRUE);
    return;
  }
  // The caret is on the line just clicked and so tells which side wins: choosing "all" clears the
  // single lines, choosing a single line clears "all". SetSel sends no selection message, so this
  // does not call itself.
  if (pList->GetCaretIndex() == 0) {
    if (pList->GetSel(0) > 0)
      for (int nLine = 1; nLine < pList->GetCount(); ++nLine) pList->SetSel(nLine, FALSE);
  } else {
    pList->SetSel(0, FALSE);
  }
}

void CAlarmFilterPage::OnSource() {
  // Fetches the new radio button state into m_bHistoric, which EnableMaxNumber reads next. The
  // whole exchange runs, so the entry count is also written to the filter here.
  UpdateData(TRUE);
  EnableMaxNumber();
}

void CAlarmFilterPage::EnableControls() {
  const BOOL bEnable = !IsReadOnly();
  for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    ::EnableWindow(hChild, bEnable);
  // Has to come after the loop, which has just enabled the entry count along with everything else.
  EnableMaxNumber();
}

void CAlarmFilterPage::EnableMaxNumber() {
  // The entry count can be edited only for a historic source; otherwise it is shown but locked.
  const BOOL bEnable = m_bHistoric && !IsReadOnly();
  for (int nId : {IDC_FILTER_MAX_NUMBER, IDC_FILTER_MAX_SPIN})
    if (HWND hControl = ::GetDlgItem(m_hWnd, nId)) ::EnableWindow(hControl, bEnable);
}

void CAlarmFilterPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FILTER_NAME, m_nameCombo);
  DDX_Control(pDX, IDC_FILTER_TAG, m_tagCombo);
  DDX_Control(pDX, IDC_FILTER_MAX_NUMBER, m_maxEdit);
  for (auto [nId, pList] : {std::pair{IDC_FILTER_GROUPS, &m_groupList}, std::pair{IDC_FILTER_CLASSES, &m_classList},
                            std::pair{IDC_FILTER_AREAS, &m_areaList}})
    if (::GetDlgItem(m_hWnd, nId) != nullptr) DDX_Control(pDX, nId, *pList);
  if (m_pFilter != nullptr) {
    // The count has no member of its own: it is read from the filter on every exchange and stored
    // back only when saving.
    UINT nEntries = m_pFilter->GetEntriesCount();
    DDX_Text(pDX, IDC_FILTER_MAX_NUMBER, nEntries);
    // Must directly follow its DDX_Text, as it puts the focus on the control exchanged last. A
    // value out of range throws and so never reaches SetEntriesCount.
    DDV_MinMaxUInt(pDX, nEntries, 0, kMaxEntries);
    if (pDX->m_bSaveAndValidate) m_pFilter->SetEntriesCount(static_cast<WORD>(nEntries));
  }
  DDX_Check(pDX, IDC_FILTER_SHOW_RT, m_bShowInRuntime);
  DDX_Check(pDX, IDC_FILTER_RING, m_bRing);
  DDX_Check(pDX, IDC_FILTER_HISTORIC, m_bHistoric);
  if (::GetDlgItem(m_hWnd, IDC_FILTER_RELATIVE_TIMES) != nullptr) DDX_Check(pDX, IDC_FILTER_RELATIVE_TIMES, m_bRelativeTimes);
  DDX_CBString(pDX, IDC_FILTER_NAME, m_strName);
  DDX_CBString(pDX, IDC_FILTER_TAG, m_strTag);
  // Ends the exchange for templates without duration fields; exchanges that every template needs
  // belong above this line.
  if (::GetDlgItem(m_hWnd, IDC_FILTER_DURATION_EDIT) == nullptr) return;
  // Each row of five controls must have consecutive ids, since only the first one is named.
  auto ids = [](int nFirst) { return std::array<int, kDurationFields>{nFirst, nFirst + 1, nFirst + 2, nFirst + 3, nFirst + 4}; };
  const auto labels = ids(IDC_FILTER_DURATION_LABEL), edits = ids(IDC_FILTER_DURATION_EDIT), spins = ids(IDC_FILTER_DURATION_SPIN);
  m_duration.DDX_ControlStatic(pDX, labels[0], labels[1], labels[2], labels[3], labels[4]);
  m_duration.DDX_ControlEdit(pDX, edits[0], edits[1], edits[2], edits[3], edits[4]);
  m_duration.DDX_ControlSpin(pDX, spins[0], spins[1], spins[2], spins[3], spins[4]);
  if (m_pFilter != nullptr && IsAlarmPage()) {
    DWORD dwSeconds = m_pFilter->GetIncTime();
    WORD wMillis = m_pFilter->GetMSeconds();
    // When showing, the difference goes from these two variables into the fields; when saving, it
    // comes back in them and is then stored in the filter.
    m_duration.DDX_Differenz(pDX, dwSeconds, wMillis);
    if (pDX->m_bSaveAndValidate) {
      m_pFilter->SetIncTime(dwSeconds);
      m_pFilter->SetMSeconds(wMillis);
    }
  }
}

BOOL CAlarmFilterPage::OnSetActive() {
  const BOOL bResult = CvynOrPage::OnSetActive();
  EnableControls();
  // Decided each time the page becomes active, from the kind of filter it then has; an event
  // filter hides the alarm boxes and the duration.
  const int nShow = IsAlarmPage() ? SW_SHOW : SW_HIDE;
  for (int nId : kAlarmOnlyChecks)
    if (HWND hCheck = ::GetDlgItem(m_hWnd, nId)) ::ShowWindow(hCheck, nShow);
  if (::GetDlgItem(m_hWnd, IDC_FILTER_DURATION_EDIT) != nullptr) m_duration.ShowWindow(nShow);
  return bResult;
}

BOOL CAlarmFilterPage::OnKillActive() {
  // The members used below are current only after the base class has accepted the input; if it
  // refuses, the filter lists are left untouched.
  if (!CvynOrPage::OnKillActive()) return FALSE;
  if (m_pFilter == nullptr) return TRUE;
  // Checked for all three before the first write, so that the filter does not end up with some
  // lists new and others old.
  for (int nId : {IDC_FILTER_GROUPS, IDC_FILTER_CLASSES, IDC_FILTER_AREAS})
    if (List(nId) == nullptr) return FALSE;
  TakeNumbers(IDC_FILTER_GROUPS, m_pFilter->GetGroups());
  TakeNumbers(IDC_FILTER_CLASSES, m_pFilter->GetClasses());
  TakeNumbers(IDC_FILTER_AREAS, m_pFilter->GetAreas());
  // An emptied field means "no restriction" and is stored as "*", the same form FillHistories
  // gives it.
  m_pFilter->SetVarFilter(m_strName.IsEmpty() ? CString(u"*") : m_strName);
  m_pFilter->SetFilterTitel(m_strTag.IsEmpty() ? CString(u"*") : m_strTag);
  m_pFilter->SetFilterRT(m_bShowInRuntime != 0);
  m_pFilter->SetFilterExp(GetCheck(IDC_FILTER_NO_REFRESH, m_pFilter->IsFilterExp()));
  m_pFilter->SetMatchCase(GetCheck(IDC_FILTER_MATCH_CASE, m_pFilter->IsMatchCase()));
  m_pFilter->SetFromFiles(m_bHistoric != 0);
  m_pFilter->SetRelationTime(m_bRelativeTimes != 0);
  m_pFilter->SetAcknowledged(GetCheck(IDC_FILTER_NOT_ACKNOWLEDGED, m_pFilter->IsAcknowledged()));
  m_pFilter->SetAscentOnly(GetCheck(IDC_FILTER_ONLY_CURRENT, m_pFilter->IsAscentOnly()));
  m_pFilter->SetGoneOnly(GetCheck(IDC_FILTER_ONLY_CLEARED, m_pFilter->IsGoneOnly()));
  // Rebuilds the combo boxes from the filter just written, because the page may be shown again
  // without a new OnInitDialog.
  FillHistories();
  return TRUE;
}
