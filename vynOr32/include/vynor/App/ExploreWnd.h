// CExploreWnd: the help viewer's own browser window (class "Explore"), for projects without an
// "HTML-Help" screen: a top-level window whose one web browser pane shows a help page. It
// deletes itself when it is closed.  Each program closes only its own windows.
#pragma once

#include <cstddef>

#include "platform/afx_webbrowser.h"
#include "platform/framework.h"

class CProjekt;

inline constexpr char16_t kExploreClassName[] = u"Explore";

class CExploreWnd : public CWnd {
 public:
  // Opens a window showing the page of the project; FALSE when no window could be made.
  static BOOL Open(CProjekt* pProjekt, const CString& page);

  // Closes this program's windows (of the project only, when one is given).
  static void CloseAll(CProjekt* pProjekt = nullptr);
  // This program's open windows, and the first of them that shows a page of the project.
  static std::size_t GetCount();
  static CExploreWnd* FindOf(CProjekt* pProjekt);

  CWebBrowser2& GetPane() { return m_pane; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A window that was made deletes itself; a failed creation leaves the object to Open.
  void PostNcDestroy() override {
    if (m_bCreated) delete this;
  }

 private:
  explicit CExploreWnd(CProjekt* pProjekt);
  ~CExploreWnd() override;

  CProjekt* m_pProjekt;
  BOOL m_bCreated = FALSE;
  CWebBrowser2 m_pane;
};
