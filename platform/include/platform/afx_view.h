// The framework's views and frames as far as panes need them: CView (a child window that
// draws its contents in OnDraw and is told WM_INITIALUPDATE once it is set up), CFrameWnd
// (a window that keeps its active view) and the creation context that a frame hands to the
// views it creates.
#pragma once

#include "platform/afx_document.h"
#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"

// Sent to a view (and by frames to their views) when it is ready to show its contents.
#define WM_INITIALUPDATE 0x0364

// The first and last child identifiers of panes, and those of the shared scroll bars.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_HSCROLL_FIRST 0xEA00
#define AFX_IDW_VSCROLL_FIRST 0xEA10

#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CView;
class CFrameWnd;
class CDocTemplate;

// What a frame passes down to the views it creates.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// A frame window: a top-level window (or the parent of views, which remembers the active one)
// with an optional accelerator table.
class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  // The default rectangle of Create: the whole screen.
  static const CRect rectDefault;

  // Creates the frame; a menu name loads that menu from the resource chain.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                      DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // The accelerator table of that name from the resource chain; FALSE when there is none.
  BOOL LoadAccelTable(LPCTSTR lpszResourceName);
  HACCEL GetAccelTable() const { return m_hAccelTable; }
  // The accelerators translate key messages for the frame and its children.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CView* GetActiveView() const { return m_pViewActive; }
  // Makes the view active and gives it the focus when bNotify is set.
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);

 protected:
  // The rectangle default becomes the screen.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Closing destroys the frame; the thread's main frame so ends the thread's loop.
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  friend class CView;
  CView* m_pViewActive = nullptr;
  HACCEL m_hAccelTable = nullptr;
};

// A view. A view belongs to its window: it deletes itself when the window is gone.
class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  // The nearest frame among the view's parents, or null.
  CFrameWnd* GetParentFrame() const;

 protected:
  // Draws the view's contents; called with the paint context on WM_PAINT.
  virtual void OnDraw(CDC* pDC) = 0;
  // Called on WM_INITIALUPDATE; redraws the view.
  virtual void OnInitialUpdate();
  void PostNcDestroy() override;

  void OnPaint();
  void OnDestroy();
  LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

namespace vyn {
// The nearest frame among the window's parents, or null.
CFrameWnd* ParentFrameOf(const CWnd* pWnd);
}  // namespace vyn
