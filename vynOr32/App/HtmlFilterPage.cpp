/*
 * Lets the user edit an HTML filter in a dialog page: two addresses, two counts and a check box.
 * The constructor copies the filter into the page's members, data exchange moves them to and from
 * the controls, and OnOK writes them back. The caller fills the engine and recent lists before the
 * page opens, because OnInitDialog puts them into the boxes.
 */
#include "vynor/App/HtmlFilterPage.h"

#include "platform/afx_dialog.h"
#include "vynor/App/AppTexts.h"
#include "vynor/App/QV_HtmlFilter.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

constexpr DWORD kComboKbdStyle = 8192;
constexpr DWORD kEditKbdStyle = 8193;
constexpr int kMaxCount = 20;

void AddAll(CComboBox& box, const CStringList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) box.AddString(list.GetNext(pos));
}

}  // namespace

CHtmlFilterPage::CHtmlFilterPage(CProjekt* pProjekt, QV_CHtmlFilter* pFilter)
    : CvynOrPage(IDD_HTML_FILTER, pProjekt, UINT{0}),
      m_comboBrowse(pProjekt, kComboKbdStyle),
      m_comboSearch(pProjekt, kComboKbdStyle),
      m_editSearch(pProjekt, kEditKbdStyle),
      m_editBrowse(pProjekt, kEditKbdStyle),
      m_pFilter(pFilter) {
  // A null filter is accepted: the members then keep their initial values and OnOK writes nothing
  // back.
  if (pFilter == nullptr) return;
  m_strSearch = pFilter->m_strSearch;
  m_strBrowse = pFilter->m_strBrowse;
  m_nSearchCount = pFilter->m_nSearchCount;
  m_nBrowseCount = pFilter->m_nBrowseCount;
  m_bInputRT = pFilter->m_bInputRT;
}

void CHtmlFilterPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HTML_SPIN_BROWSE, m_spinBrowse);
  DDX_Control(pDX, IDC_HTML_SPIN_SEARCH, m_spinSearch);
  DDX_Control(pDX, IDC_HTML_BROWSE, m_comboBrowse);
  DDX_Control(pDX, IDC_HTML_SEARCH, m_comboSearch);
  DDX_Control(pDX, IDC_HTML_SEARCH_COUNT, m_editSearch);
  DDX_Control(pDX, IDC_HTML_BROWSE_COUNT, m_editBrowse);
  DDX_CBString(pDX, IDC_HTML_SEARCH, m_strSearch);
  DDX_CBString(pDX, IDC_HTML_BROWSE, m_strBrowse);
  DDX_Text(pDX, IDC_HTML_SEARCH_COUNT, m_nSearchCount);
  // The limits match the spin ranges set in OnInitDialog: 20 passes, 21 typed into the field is
  // refused.
  DDV_MinMaxInt(pDX, m_nSearchCount, 0, kMaxCount);
  DDX_Text(pDX, IDC_HTML_BROWSE_COUNT, m_nBrowseCount);
  DDV_MinMaxInt(pDX, m_nBrowseCount, 0, kMaxCount);
  DDX_Check(pDX, IDC_HTML_FILTER_RT, m_bInputRT);
}

BOOL CHtmlFilterPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  // The boxes are attached by the data exchange that the base call runs, so they can't be filled
  // before it.
  AddAll(m_comboSearch, m_engines);
  AddAll(m_comboSearch, m_recentSearches);
  AddAll(m_comboBrowse, m_recentBrowses);
  m_spinSearch.SetRange(0, kMaxCount);
  m_spinBrowse.SetRange(0, kMaxCount);
  m_spinSearch.SetPos(m_pFilter != nullptr ? m_pFilter->m_nSearchCount : 0);
  m_spinBrowse.SetPos(m_pFilter != nullptr ? m_pFilter->m_nBrowseCount : 0);
  // Whether the page shows at run time is set when the screen switch is engineered.
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME)
    if (CWnd* pCheck = GetDlgItem(IDC_HTML_FILTER_RT)) pCheck->ShowWindow(SW_HIDE);
  return TRUE;
}

void CHtmlFilterPage::OnOK() {
  // Copies the members as they stand; no data exchange is run here first.
  if (m_pFilter != nullptr) {
    m_pFilter->m_strSearch = m_strSearch;
    m_pFilter->m_strBrowse = m_strBrowse;
    m_pFilter->m_nSearchCount = m_nSearchCount;
    m_pFilter->m_nBrowseCount = m_nBrowseCount;
    m_pFilter->m_bInputRT = m_bInputRT;
  }
  CvynOrPage::OnOK();
}
