/*
 * Runs a screen with two browser panes, one for searching and one for navigating, each with an
 * address box that keeps a history. An address typed, picked or taken from a filter ends in
 * Navigate2 on its pane; when the pane reports completion, the URL goes back into the box and its
 * history. m_bSearchCommand tells the program's own navigation in the search pane from a followed
 * link, which is sent to the navigation pane instead. Histories are loaded in Initialise and saved
 * in OnDestroy.
 */
#include "vynor/App/HtmlWnd.h"

#include "platform/afx_cursor.h"
#include "platform/afx_dialog.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "platform/afx_propsheet.h"
#include "vynor/App/AppTexts.h"
#include "vynor/App/ChmHelp.h"
#include "vynor/App/HtmlFilterPage.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/QV_HtmlFilter.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_DYNAMIC(CHtmlWnd, CBildView)

namespace {

constexpr int kHistorySize = 10;
// CBS_SORT must stay out: the history code relies on item positions, with the newest address at
// index 0 and the engines at the end.
constexpr DWORD kBoxStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN;
constexpr char16_t kBlank[] = u"about:blank";

bool StartsWith(const CString& text, LPCWSTR pszPrefix) {
  const CString prefix(pszPrefix);
  return text.Left(prefix.GetLength()) == prefix;
}

// Runs a pane's operation when the pane exists.
template <class Op>
void OnPane(CWebBrowser2* pPane, Op op) {
  if (pPane != nullptr) op(*pPane);
}

}  // namespace

// Turns a query of the drop state into a command: if the base answers 0, the list is closed and
// the box's address is opened. PreTranslateMessage sends this query on Return, but the same query
// from elsewhere has the same effect.
LRESULT CHtmlComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CComboBoxKbd::WindowProc(message, wParam, lParam);
  if (message != CB_GETDROPPEDSTATE || result != 0 || m_pHtmlWnd == nullptr) return result;
  if (GetDlgCtrlID() == static_cast<int>(ID_HTML_SEARCH_BOX))
    m_pHtmlWnd->Search();
  else
    m_pHtmlWnd->Navigate();
  return result;
}

BEGIN_MESSAGE_MAP(CHtmlWnd, CBildView)
ON_WM_DESTROY()
ON_MESSAGE(WM_BILD_SET_FILTER, OnSetFilter)
ON_MESSAGE(WM_HTML_APPLY_FILTER, OnApplyFilter)
END_MESSAGE_MAP()

CHtmlWnd::CHtmlWnd(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction)
    : CBildView(pProjekt), m_strBrowse(kBlank), m_strSearch(kBlank) {
  // If the window can't be created, Initialise is skipped and the object is left without a handle,
  // which CreateHtmlScreen tests.
  if (CreateBild(pFrame, header, pFunction)) Initialise();
}

CHtmlWnd::~CHtmlWnd() = default;

CBildView* CreateHtmlScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CHtmlWnd(pFrame, header, pProjekt, pFunction);
  if (pView->GetSafeHwnd() == nullptr) {
    delete pView;
    return nullptr;
  }
  pView->ShowWindow(SW_SHOW);
  pView->UpdateWindow();
  return pView;
}

BOOL CHtmlWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CBildView::PreCreateWindow(cs)) return FALSE;
  static CString className;
  WNDCLASS wc{};
  // The class name is kept between calls, and the class is registered again if Windows no longer
  // knows it.
  if (className.IsEmpty() || !GetClassInfo(AfxGetInstanceHandle(), className, &wc))
    className = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  cs.lpszClass = className;
  return TRUE;
}

// Gives null when the project is not a runtime project; CompleteAddress accepts that.
CProjektRT* CHtmlWnd::GetProjektRT() const { return dynamic_cast<CProjektRT*>(GetProjekt()); }

void HtmlPaneRoots(CProjekt* pProjekt, CStringArray& roots) {
  if (pProjekt != nullptr) {
    if (pProjekt->GetPath() != nullptr) roots.Add(pProjekt->GetPath());
    roots.Add(ChmProjectFolder(pProjekt->GetName()));
  }
}

// The base class gets the first try; what it doesn't create is matched here by element id. The
// panes are members and the boxes are held by unique_ptr, so the screen owns the windows it
// returns from here. A second element with the same id gets nullptr, because each pane and box
// exists once per screen.
CWnd* CHtmlWnd::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  const UINT nId = pElement != nullptr ? pElement->GetId() : 0;
  if (nId == ID_HTML_SEARCH_PANE || nId == ID_HTML_BROWSE_PANE) {
    CWebBrowser2& pane = nId == ID_HTML_SEARCH_PANE ? m_search : m_browse;
    if (pane.GetSafeHwnd() != nullptr || !pane.Create(WS_CHILD | WS_VISIBLE, rect, this, nId)) return nullptr;
    CStringArray roots;
    HtmlPaneRoots(GetProjekt(), roots);
    pane.SetRoots(roots);
    pane.SetEventSink(this);
    return &pane;
  }
  if (nId == ID_HTML_SEARCH_BOX || nId == ID_HTML_ADDRESS_BOX) {
    std::unique_ptr<CHtmlComboBox>& pBox = nId == ID_HTML_SEARCH_BOX ? m_pSearchBox : m_pAddressBox;
    if (pBox) return nullptr;
    pBox = std::make_unique<CHtmlComboBox>(GetProjekt(), this);
    if (!pBox->Create(kBoxStyle, rect, this, nId)) {
      // A box that failed to create must not stay behind, or GetSearchBox and a later attempt
      // would take it for a working one.
      pBox.reset();
      return nullptr;
    }
    return pBox.get();
  }
  return nullptr;
}

void CHtmlWnd::Initialise() {
  m_nSearchHistory = m_nBrowseHistory = kHistorySize;
  m_strSearch = m_strBrowse = kBlank;
  UpdateData(FALSE);
  // History goes in before the engines. AddToHistory and SaveHistory find the border between them
  // by subtracting m_nEngines from the item count.
  LoadHistory(kHtmlSearchSection, GetSearchBox(), m_recentSearches);
  LoadHistory(kHtmlBrowseSection, GetAddressBox(), m_recentBrowses);
  CProjekt* pProjekt = GetProjekt();
  const int nEngines = pProjekt != nullptr ? pProjekt->GetProfileInt(kHtmlEnginesSection, u"Engines", 0, FALSE) : 0;
  LoadHtmlAddresses(pProjekt, kHtmlEnginesSection, nEngines, m_engines);
  // The engines count as the box's last items: only those in the box are counted.
  m_nEngines = static_cast<LONG>(m_engines.GetCount());
  if (CComboBox* pBox = GetSearchBox())
    for (POSITION pos = m_engines.GetHeadPosition(); pos != nullptr;) pBox->AddString(m_engines.GetNext(pos));
  // The default engines go into the list but not into the box, so m_nEngines, set above, must not
  // count them.
  if (m_engines.IsEmpty()) AddDefaultSearchEngines(m_engines);
  OnSearchSelect();
  OnAddressSelect();
}

// Fills the box and the list from one section of the settings. The list is filled even without a
// box, because the filter page offers it too.
void CHtmlWnd::LoadHistory(LPCWSTR pszSection, CComboBox* pBox, CStringList& list) {
  CStringList loaded;
  LoadHtmlAddresses(GetProjekt(), pszSection, kHistorySize, loaded);
  for (POSITION pos = loaded.GetHeadPosition(); pos != nullptr;) {
    const CString& address = loaded.GetNext(pos);
    if (pBox != nullptr) pBox->AddString(address);
    list.AddTail(address);
  }
}

BOOL CHtmlWnd::GetBildFkt(CFktBase* pFunction) {
  if (!CBildView::GetBildFkt(pFunction)) return FALSE;
  auto* pSwitch = dynamic_cast<CFktBild*>(pFunction);
  // A function that is no CFktBild, or for which no filter can be created, still counts as
  // handled.
  if (pSwitch == nullptr || !pSwitch->CreateFilter(GetProjekt(), RUNTIME_CLASS(QV_CHtmlFilter))) return TRUE;
  auto* pFilter = static_cast<QV_CHtmlFilter*>(pSwitch->GetFilter());
  pFilter->Assign(m_pFilter.get());
  // Must follow Assign, which could otherwise bring back the value from the screen's own filter.
  pFilter->m_bInputRT = FALSE;
  return TRUE;
}

void CHtmlWnd::DoDataExchange(CDataExchange* pDX) {
  CBildView::DoDataExchange(pDX);
  if (GetSearchBox() != nullptr) DDX_CBString(pDX, ID_HTML_SEARCH_BOX, m_strSearch);
  if (GetAddressBox() != nullptr) DDX_CBString(pDX, ID_HTML_ADDRESS_BOX, m_strBrowse);
  if (!pDX->m_bSaveAndValidate) return;
  // Completion happens on reading only, so ReadControls leaves full addresses in both members
  // whichever box was used.
  CompleteAddress(GetProjektRT(), m_strSearch);
  CompleteAddress(GetProjektRT(), m_strBrowse);
}

void CHtmlWnd::ReadControls() { UpdateData(TRUE); }

// Turns a short entry into a full address. A page in a help file gets ms-its: and the help folder,
// a known prefix or a drive path stays as it is, and the rest is taken as a file in the lists
// folder. For example, "manual.chm::\a.htm" first becomes "manual.chm::/a.htm" and then gets the
// help path in front, while "C:\a.htm" is unchanged. A result with ms-its: passes a second call
// unaltered, which matters because OnApplyFilter and the following read both complete the address.
void CHtmlWnd::CompleteAddress(CProjektRT* pProjekt, CString& text) {
  text.Replace(u"::\\", u"::/");
  CString upper = text;
  upper.MakeUpper();
  if (upper.Find(u".CHM::/") >= 0 && upper.Find(u"MS-ITS:") < 0) {
    CString help;
    if (pProjekt != nullptr) pProjekt->MakeFilePath(help, ProjektDir::Help, nullptr);
    CHelpViewer* pViewer = pProjekt != nullptr ? pProjekt->GetHelpViewer() : nullptr;
    help = QV_FileSystem::AppendWildcard(help, pViewer != nullptr ? pViewer->GetSubFolder() : CString());
    text = u"ms-its:" + QV_FileSystem::AppendWildcard(help, text);
    return;
  }
  if (upper.GetLength() >= 3 && upper.Mid(1, 2) == u":\\") return;
  for (LPCWSTR prefix : {u"\\\\", u"WWW", u"ABOUT:", u"MS-ITS:", u"\\", u"HTTP:", u"HTTPS:"})
    if (StartsWith(upper, prefix)) return;
  CString lists;
  if (pProjekt != nullptr) pProjekt->MakeFilePath(lists, ProjektDir::Lists, nullptr);
  lists += u"\\";
  if (pProjekt != nullptr) lists += pProjekt->GetListsFolder();
  text = QV_FileSystem::AppendWildcard(lists, text);
}

void CHtmlWnd::Search() {
  ReadControls();
  // Must be set before Navigate2, or BeforeNavigate2 would treat the search as a followed link and
  // cancel it.
  m_bSearchCommand = TRUE;
  CWaitCursor wait;
  if (m_strSearch.IsEmpty()) m_strSearch = kBlank;
  OnPane(GetSearchPane(), [&](CWebBrowser2& pane) { pane.Navigate2(m_strSearch); });
  // The pane loads while Navigate2 runs: a refused address leaves no navigation under way.
  m_bSearchCommand = FALSE;
}

void CHtmlWnd::Navigate() {
  ReadControls();
  CWaitCursor wait;
  if (m_strBrowse.IsEmpty()) m_strBrowse = kBlank;
  OnPane(GetBrowsePane(), [&](CWebBrowser2& pane) { pane.Navigate2(m_strBrowse); });
}

void CHtmlWnd::OnSearchSelect() {
  CComboBox* pBox = GetSearchBox();
  // The text is taken from the list by index, since the edit field may still hold the old text
  // when CBN_SELCHANGE arrives. With no selection the current address is opened again.
  if (pBox != nullptr && pBox->GetCurSel() >= 0) pBox->GetLBText(pBox->GetCurSel(), m_strSearch);
  m_bSearchCommand = TRUE;
  CWaitCursor wait;
  if (m_strSearch.IsEmpty()) m_strSearch = kBlank;
  OnPane(GetSearchPane(), [&](CWebBrowser2& pane) { pane.Navigate2(m_strSearch); });
  m_bSearchCommand = FALSE;
}

void CHtmlWnd::OnAddressSelect() {
  CComboBox* pBox = GetAddressBox();
  if (pBox != nullptr && pBox->GetCurSel() >= 0) pBox->GetLBText(pBox->GetCurSel(), m_strBrowse);
  // No command flag is needed here: BeforeNavigate2 diverts navigation of the search pane alone.
  CWaitCursor wait;
  if (m_strBrowse.IsEmpty()) m_strBrowse = kBlank;
  OnPane(GetBrowsePane(), [&](CWebBrowser2& pane) { pane.Navigate2(m_strBrowse); });
}

void CHtmlWnd::OnPaneCommand(UINT nId) {
  CWaitCursor wait;
  // Relies on the ids of the search pane's commands lying below those of the navigation pane.
  const bool bSearch = nId <= ID_HTML_SEARCH_REFRESH;
  CWebBrowser2* pPane = bSearch ? GetSearchPane() : GetBrowsePane();
  CString& address = bSearch ? m_strSearch : m_strBrowse;
  switch (nId) {
    case ID_HTML_SEARCH_BACK: case ID_HTML_SEARCH_FORWARD: case ID_HTML_SEARCH_HOME:
    case ID_HTML_BROWSE_BACK: case ID_HTML_BROWSE_FORWARD: case ID_HTML_BROWSE_HOME: {
      if (bSearch) m_bSearchCommand = TRUE;
      // The offset from the pane's Back id chooses the move: 0 is back, 1 forward and 3 home. The
      // resource ids must keep this spacing in both groups.
      const UINT nStep = bSearch ? nId - ID_HTML_SEARCH_BACK : nId - ID_HTML_BROWSE_BACK;
      OnPane(pPane, [&](CWebBrowser2& pane) {
        if (nStep == 0) pane.GoBack();
        if (nStep == 1) pane.GoForward();
        if (nStep == 3) pane.GoHome();
      });
      if (bSearch) m_bSearchCommand = FALSE;
      break;
    }
    case ID_HTML_SEARCH_STOP: case ID_HTML_BROWSE_STOP:
      OnPane(pPane, [&](CWebBrowser2& pane) {
        if (pane.get_Busy()) pane.Stop();
        address = pane.get_LocationURL();
        // Writes both addresses to their boxes, so unread text typed into the other box is
        // replaced as well.
        UpdateData(FALSE);
      });
      break;
    case ID_HTML_SEARCH_REFRESH: case ID_HTML_BROWSE_REFRESH:
      OnPane(pPane, [&](CWebBrowser2& pane) {
        pane.Refresh();
        address = pane.get_LocationURL();
        UpdateData(FALSE);
      });
      break;
    default:
      break;
  }
}

BOOL CHtmlWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A command may close the screen; the window goes only after its handler.
  CBildViewBusyGuard busy(*this);
  const UINT nId = LOWORD(wParam);
  const UINT nCode = HIWORD(wParam);
  if (nId == ID_HTML_SEARCH_BOX || nId == ID_HTML_ADDRESS_BOX) {
    if (nCode == CBN_SELCHANGE || nCode == CBN_SELENDOK) {
      if (nId == ID_HTML_SEARCH_BOX)
        OnSearchSelect();
      else
        OnAddressSelect();
      return TRUE;
    }
    return CBildView::OnCommand(wParam, lParam);
  }
  // Ids inside this range are reported as handled even if OnPaneCommand has no case for them.
  if (nId >= ID_HTML_SEARCH_BACK && nId <= ID_HTML_BROWSE_REFRESH) {
    OnPaneCommand(nId);
    return TRUE;
  }
  if (nId == ID_HTML_FILTER) {
    OnFilterSettings();
    return TRUE;
  }
  return CBildView::OnCommand(wParam, lParam);
}

BOOL CHtmlWnd::PreTranslateMessage(MSG* pMsg) {
  // Return in a box's field asks the box for its drop state: a closed list confirms the address.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    for (CComboBox* pBox : {GetSearchBox(), GetAddressBox()}) {
      // The key message usually names the edit field inside the combo box, hence the test for a
      // child window as well as for the box.
      if (pBox == nullptr || (pMsg->hwnd != pBox->GetSafeHwnd() && !::IsChild(pBox->GetSafeHwnd(), pMsg->hwnd)))
        continue;
      pBox->SendMessage(CB_GETDROPPEDSTATE);
      return TRUE;
    }
  }
  return CBildView::PreTranslateMessage(pMsg);
}

void CHtmlWnd::BeforeNavigate2(CWebBrowser2* pBrowser, const CString& strURL, BOOL& bCancel) {
  if (pBrowser != &m_search || m_bSearchCommand) return;
  // The operator followed a link of the result page: it opens in the navigation pane.
  const CString address = strURL.IsEmpty() ? CString(kBlank) : strURL;
  OnPane(GetBrowsePane(), [&](CWebBrowser2& pane) { pane.Navigate2(address); });
  // Cancelling keeps the result page in the search pane while the link opens in the other one.
  bCancel = TRUE;
}

void CHtmlWnd::NavigateComplete2(CWebBrowser2* pBrowser, const CString& strURL) {
  if (pBrowser == &m_search) {
    // The URL reported by the pane replaces the requested one, so a redirected address enters the
    // history in its final form.
    m_strSearch = strURL;
    AddToHistory(GetSearchBox(), m_strSearch, m_nEngines);
    UpdateData(FALSE);
    m_bSearchCommand = FALSE;
    return;
  }
  m_strBrowse = strURL;
  AddToHistory(GetAddressBox(), m_strBrowse, 0);
  UpdateData(FALSE);
}

// Moves an address to the top of the history without doubling it. With 5 items and 2 engines,
// nHistory is 3: a match at 1 is deleted and inserted at 0, a match at 3 is an engine and changes
// nothing, and no match (-1) is simply inserted. The address need not match in case, as
// FindStringExact ignores it.
void CHtmlWnd::AddToHistory(CComboBox* pBox, const CString& address, int nEngines) {
  if (address.IsEmpty() || StartsWith(address, u"about:") || pBox == nullptr) return;
  const int nHistory = pBox->GetCount() - nEngines;
  const int nFound = pBox->FindStringExact(-1, address);
  if (nFound >= nHistory) return;
  if (nFound >= 0) pBox->DeleteString(static_cast<UINT>(nFound));
  pBox->InsertString(0, address);
}

void CHtmlWnd::SaveHistory(LPCWSTR pszSection, CComboBox* pBox, int nEngines) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return;
  // The engines at the end are left out. Without a box the count is 0, which also keeps the loop
  // from using the null pointer.
  const int nHistory = pBox != nullptr ? pBox->GetCount() - nEngines : 0;
  // Writes ten keys each time: of 12 entries the two oldest are dropped, with 3 entries the other
  // seven keys become empty.
  for (int i = 0; i < kHistorySize; ++i) {
    CString text;
    if (i < nHistory) pBox->GetLBText(i, text);
    // The settings keep no removed key: an empty value reads as none.
    pProjekt->WriteProfileString(pszSection, HtmlUrlKey(i), text, FALSE);
  }
}

void CHtmlWnd::SaveEngines() {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr || m_engines.IsEmpty()) return;
  // Must be read before the new count overwrites it. Going from 5 engines to 3, keys 0 to 2 are
  // written and 3 and 4 emptied.
  const int nOld = pProjekt->GetProfileInt(kHtmlEnginesSection, u"Engines", 0, FALSE);
  pProjekt->WriteProfileInt(kHtmlEnginesSection, u"Engines", static_cast<INT>(m_engines.GetCount()), FALSE);
  int i = 0;
  for (POSITION pos = m_engines.GetHeadPosition(); pos != nullptr; ++i)
    pProjekt->WriteProfileString(kHtmlEnginesSection, HtmlUrlKey(i), m_engines.GetNext(pos), FALSE);
  // Keys of a longer earlier list are emptied.
  for (; i < nOld; ++i) pProjekt->WriteProfileString(kHtmlEnginesSection, HtmlUrlKey(i), u"", FALSE);
}

LRESULT CHtmlWnd::OnSetFilter(WPARAM, LPARAM lParam) {
  // The filter is an object of this program.
  auto* pObject = vyn::IsMessageFromOtherProgram() ? nullptr : reinterpret_cast<CObject*>(lParam);
  // A new filter replaces the old one even if the message brings no usable object; the object's
  // own pointer is not stored here.
  auto pFilter = std::make_unique<QV_CHtmlFilter>(GetProjekt());
  if (pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(QV_CHtmlFilter)))
    pFilter->Assign(static_cast<QV_CHtmlFilter*>(pObject));
  m_pFilter = std::move(pFilter);
  // Posted rather than called, so the sender gets its answer before the panes start loading.
  PostMessage(WM_HTML_APPLY_FILTER);
  return 0;
}

LRESULT CHtmlWnd::OnApplyFilter(WPARAM, LPARAM) {
  if (!m_pFilter) return 0;
  m_strSearch = m_pFilter->m_strSearch;
  m_strBrowse = m_pFilter->m_strBrowse;
  CompleteAddress(GetProjektRT(), m_strSearch);
  CompleteAddress(GetProjektRT(), m_strBrowse);
  AddToHistory(GetSearchBox(), m_strSearch, m_nEngines);
  AddToHistory(GetAddressBox(), m_strBrowse, 0);
  // The boxes must hold the filter's addresses before Search runs, because it reads them back and
  // would otherwise pick up the old text.
  UpdateData(FALSE);
  Search();
  Navigate();
  return 0;
}

void CHtmlWnd::OnFilterSettings() {
  // The page writes its result into this object on OK, so one has to exist.
  if (!m_pFilter) m_pFilter = std::make_unique<QV_CHtmlFilter>(GetProjekt());
  CvynOrSheet sheet(GetProjekt(), IDS_FILTER_CAPTION, this);
  CHtmlFilterPage page(GetProjekt(), m_pFilter.get());
  page.m_engines.AddTail(&m_engines);
  if (page.m_engines.IsEmpty()) AddDefaultSearchEngines(page.m_engines);
  page.m_recentSearches.AddTail(&m_recentSearches);
  page.m_recentBrowses.AddTail(&m_recentBrowses);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return;
  // The box still shows the former engines, so m_nEngines stays as it is; changing it here would
  // shift the border between history and engines.
  m_engines.RemoveAll();
  m_engines.AddTail(&page.m_engines);
  SaveEngines();
  PostMessage(WM_HTML_APPLY_FILTER);
}

void CHtmlWnd::OnDestroy() {
  // The histories are read from the boxes, which as child windows still exist at this point of the
  // destruction.
  SaveHistory(kHtmlSearchSection, GetSearchBox(), m_nEngines);
  SaveHistory(kHtmlBrowseSection, GetAddressBox(), 0);
  // The panes are members and outlive this handler, so they must stop reporting to the screen
  // before it goes down.
  m_search.SetEventSink(nullptr);
  m_browse.SetEventSink(nullptr);
  CBildView::OnDestroy();
}
