// The text entity: a framed, centred, single-line text of the detail diagram; and the tooltip
// window that the diagram window shows near the pointer.
#pragma once

#include "platform/afx_wnd.h"
#include "vynor/Graph7/DiagramEntity.h"

class CDiagramEntityText : public CDiagramEntity {
  DECLARE_DYNAMIC(CDiagramEntityText)

 public:
  CDiagramEntityText();

  BOOL ReadFromText(const CString& strLine) override;
  CString WriteText() override;
  void FitToContent(BOOL bResize) override;
  void Draw(CDC* pDC, CRect rect) override;
  // Also names the entity after the title and measures it.
  void SetTitle(const CString& strTitle) override;

  BOOL HasFrame() const { return m_byFrame != 0; }
  void SetFrame(BOOL bFrame) { m_byFrame = bFrame ? 1 : 0; }
  void SetCornerSize(CSize size) { m_cornerSize = size; }
  void SetFillColor(COLORREF color) { m_fillColor = color; }
  void SetLineColor(COLORREF color) { m_lineColor = color; }
  COLORREF GetFillColor() const { return m_fillColor; }
  COLORREF GetLineColor() const { return m_lineColor; }

  static CDiagramEntity* CreateFromText(const CString& strLine);

 private:
  BYTE m_byFrame = 1;
  CSize m_cornerSize{0, 0};
  COLORREF m_fillColor = RGB(255, 255, 255);
  COLORREF m_lineColor = 0;
  CSize m_textSize{0, 0};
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
