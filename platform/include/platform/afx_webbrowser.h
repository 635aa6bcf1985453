// CWebBrowser2: a child window that shows HTML pages from the device's files and from
// compiled help files ("ms-its:<file>.chm::/<page>"). It lays pages out itself; no script
// runs and nothing comes from the network. Pages, links, style sheets and pictures must lie
// inside the owner's folders (SetRoots); any other address, and every other scheme, is
// refused: the pane keeps its page, fires nothing and logs one line.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_array.h"
#include "platform/afx_wnd.h"

class CWebBrowser2;
namespace vyn {
class HtmlRoots;
}

// Receives a pane's events, on the pane's thread.
class CWebBrowserEvents {
 public:
  virtual ~CWebBrowserEvents() = default;
  // The pane is about to show the address (a navigation or a link); setting bCancel keeps the
  // current page.
  virtual void BeforeNavigate2(CWebBrowser2* pBrowser, const CString& strURL, BOOL& bCancel) = 0;
  // The pane shows the address's page.
  virtual void NavigateComplete2(CWebBrowser2* pBrowser, const CString& strURL) = 0;
};

class CWebBrowser2 : public CWnd {
 public:
  CWebBrowser2();
  ~CWebBrowser2() override;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The folders pages may come from; none until set.
  void SetRoots(const CStringArray& roots);
  void SetEventSink(CWebBrowserEvents* pSink) { m_pSink = pSink; }

  void Navigate2(LPCTSTR lpszURL);
  void GoBack();
  void GoForward();
  // The home page is "about:blank".
  void GoHome();
  // Pages load while Navigate2 runs: nothing is ever under way to stop.
  void Stop() {}
  void Refresh();
  BOOL get_Busy() const { return FALSE; }
  CString get_LocationURL() const { return m_strLocation; }
  // The page's title, empty when it has none.
  CString GetTitle() const;
  // How far the page is scrolled down, in pixels.
  int GetScrollY() const { return m_nScrollY; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  class CPage;
  // Asks the sink, loads and shows the address; FALSE when refused, cancelled or unreadable.
  BOOL Open(const CString& strURL, BOOL bAsk);
  void Paint();
  void Layout();
  void ScrollTo(int y);
  void OnMouse(UINT message, int x, int y);

  CWebBrowserEvents* m_pSink = nullptr;
  std::unique_ptr<vyn::HtmlRoots> m_pRoots;
  std::unique_ptr<CPage> m_pPage;
  CString m_strLocation;
  std::vector<CString> m_history;
  std::size_t m_nHistory = 0;
  int m_nScrollY = 0;
};
