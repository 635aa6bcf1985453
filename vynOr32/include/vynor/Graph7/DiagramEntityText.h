// The text entity: a framed, centred, single-line text of the detail diagram; and the tooltip
// window that the diagram window shows near the pointer.
#pragma once

#include "platform/afx_wnd.h"
#include "vynor/Graph7/DiagramEntity.h"

class CDiagramEntityText : public CDiagramEntityFramedBox {
  DECLARE_DYNAMIC(CDiagramEntityText)

 public:
  CDiagramEntityText();

  void Draw(CDC* pDC, CRect rect) override;

  static CDiagramEntity* CreateFromText(const CString& strLine);
};

class CDiagramTooltipWnd : public CWnd {
 public:
  CDiagramTooltipWnd() = default;
  ~CDiagramTooltipWnd() override { Hide(); }

  // Shows the text as a child of the parent at (x, |y|); a tooltip still shown goes first.
  void Show(CWnd* pParent, int x, int y, const CString& strText);
  void Hide();
  const CString& GetText() const { return m_strText; }

 protected:
  // Sizes the window to the text (4 pixels more each way) and draws it on the info colour.
  virtual void DrawTip(CDC* pDC);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strText;
};
