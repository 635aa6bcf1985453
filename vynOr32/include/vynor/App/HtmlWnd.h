// CHtmlWnd: the screen window of the HTML screens (screen type 14). Four elements of the screen
// become controls by their ids: the search pane (53504) and the navigation pane (53505), two
// web browser panes, and the search box (53511) and the address box (53517), keyboard-aware
// combo boxes. Buttons send the panes' commands (53506 to 53516) and the filter settings
// (53518). A link chosen in the search pane opens in the navigation pane. The recent addresses
// of both kinds and the search engines are kept in the project's settings.
#pragma once

#include <memory>

#include "platform/afx_webbrowser.h"
#include "platform/framework.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

class CHtmlWnd;
class CProjektRT;
class QV_CHtmlFilter;
struct TemplateRecord;

// The element ids of the HTML screen (screen type BILD_TYPE_HTML).
enum : UINT {
  ID_HTML_SEARCH_PANE = 53504,
  ID_HTML_BROWSE_PANE = 53505,
  ID_HTML_SEARCH_BACK = 53506,
  ID_HTML_SEARCH_FORWARD = 53507,
  ID_HTML_SEARCH_STOP = 53508,
  ID_HTML_SEARCH_HOME = 53509,
  ID_HTML_SEARCH_REFRESH = 53510,
  ID_HTML_SEARCH_BOX = 53511,
  ID_HTML_BROWSE_BACK = 53512,
  ID_HTML_BROWSE_FORWARD = 53513,
  ID_HTML_BROWSE_STOP = 53514,
  ID_HTML_BROWSE_HOME = 53515,
  ID_HTML_BROWSE_REFRESH = 53516,
  ID_HTML_ADDRESS_BOX = 53517,
  ID_HTML_FILTER = 53518,
};

// Posted by the window to itself: apply the filter it holds.
inline constexpr UINT WM_HTML_APPLY_FILTER = 2024;

// The folders the project's web browser panes open pages from: the project's folder and its
// help viewer's unpack folder.
void HtmlPaneRoots(CProjekt* pProjekt, CStringArray& roots);

// A combo box of the HTML screen: when asked for its drop state while its list is closed (the
// operator confirmed a typed address), the search box searches and the address box navigates.
class CHtmlComboBox : public CComboBoxKbd {
 public:
  CHtmlComboBox(CProjekt* pProjekt, CHtmlWnd* pWnd) : CComboBoxKbd(pProjekt, 0), m_pHtmlWnd(pWnd) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CHtmlWnd* m_pHtmlWnd;
};

class CHtmlWnd : public CBildView, private CWebBrowserEvents {
  DECLARE_DYNAMIC(CHtmlWnd)

 public:
  CHtmlWnd(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
  ~CHtmlWnd() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  BOOL GetBildFkt(CFktBase* pFunction) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Makes an address of a text in place: "::\" becomes "::/"; a help-file page
  // ("<file>.chm::/<page>") gets "ms-its:" and the project's help folder; drive paths, device
  // paths and addresses of the known schemes stay; anything else is a file of the lists folder.
  static void CompleteAddress(CProjektRT* pProjekt, CString& text);

  // The operations of the boxes and buttons, callable as the commands would.
  void Search();
  void Navigate();
  void OnPaneCommand(UINT nId);
  void OnFilterSettings();

  CWebBrowser2* GetSearchPane() { return m_search.GetSafeHwnd() != nullptr ? &m_search : nullptr; }
  CWebBrowser2* GetBrowsePane() { return m_browse.GetSafeHwnd() != nullptr ? &m_browse : nullptr; }
  CComboBox* GetSearchBox() { return m_pSearchBox && m_pSearchBox->GetSafeHwnd() ? m_pSearchBox.get() : nullptr; }
  CComboBox* GetAddressBox() { return m_pAddressBox && m_pAddressBox->GetSafeHwnd() ? m_pAddressBox.get() : nullptr; }
  const CString& GetSearchAddress() const { return m_strSearch; }
  const CString& GetBrowseAddress() const { return m_strBrowse; }
  QV_CHtmlFilter* GetHtmlFilter() const { return m_pFilter.get(); }
  const CStringList& GetEngines() const { return m_engines; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSetFilter(WPARAM wParam, LPARAM lParam);
  LRESULT OnApplyFilter(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 private:
  void BeforeNavigate2(CWebBrowser2* pBrowser, const CString& strURL, BOOL& bCancel) override;
  void NavigateComplete2(CWebBrowser2* pBrowser, const CString& strURL) override;

  void Initialise();
  CProjektRT* GetProjektRT() const;
  void LoadHistory(LPCWSTR pszSection, CComboBox* pBox, CStringList& list);
  void SaveHistory(LPCWSTR pszSection, CComboBox* pBox, int nEngines);
  void AddToHistory(CComboBox* pBox, const CString& address, int nEngines);
  void SaveEngines();
  void OnSearchSelect();
  void OnAddressSelect();
  // Reads the controls into the addresses, completing both.
  void ReadControls();

  CWebBrowser2 m_browse;
  CWebBrowser2 m_search;
  std::unique_ptr<CHtmlComboBox> m_pAddressBox;
  std::unique_ptr<CHtmlComboBox> m_pSearchBox;
  CString m_strBrowse;
  CString m_strSearch;
  BOOL m_bSearchCommand = FALSE;
  LONG m_nBrowseHistory = 10;
  LONG m_nSearchHistory = 10;
  LONG m_nEngines = 0;
  CStringList m_engines{10};
  CStringList m_recentSearches{10};
  CStringList m_recentBrowses{10};
  std::unique_ptr<QV_CHtmlFilter> m_pFilter;

  DECLARE_MESSAGE_MAP()
};

// The creation function of screen type 14: the window created, shown and updated; null when
// the screen cannot be loaded.
CBildView* CreateHtmlScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
