// The status windows: light-grey pop-ups without input that a screen shows above an anchor
// point and keeps inside itself. CInfoStatusWnd is the base; CKnlStatusWnd shows a variable
// with its status bits, CBildStatusWnd a translated text, CFktStatusWnd a function's text.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/framework.h"

class CProjekt;
class CVariableRT;
class CFktBase;

class CInfoStatusWnd : public CWnd {
  DECLARE_DYNAMIC(CInfoStatusWnd)

 public:
  CInfoStatusWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& anchor);

  // Creates the window, places it and shows it without activating it; FALSE when it fails.
  virtual BOOL CreateStatus();
  // Keeps the window rectangle inside the parent, 2 pixels from its edges.
  virtual void Layout();
  virtual void PaintContent(CDC& dc);
  virtual void Update() {}

  const CRect& GetWindowRectangle() const { return m_rcWindow; }
  CProjekt* GetProjekt() const { return m_pProjekt; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnPaint();
  // The text font of all status windows.
  static void SelectTextFont(CDC& dc, CFont& font);
  // The anchor's top-left corner, zoomed as the parent screen is.
  CPoint AnchorPoint() const;
  // Places a window of the text size above the anchor.
  void PlaceAboveAnchor(CSize text, int nLines);

  CProjekt* m_pProjekt;
  CWnd* m_pParent;
  CRect m_rcAnchor;
  CRect m_rcWindow;

  DECLARE_MESSAGE_MAP()
};

class CKnlStatusWnd : public CInfoStatusWnd {
  DECLARE_DYNAMIC(CKnlStatusWnd)

 public:
  CKnlStatusWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& anchor, CVariableRT* pVariable, BOOL bShowStatus);

  void Layout() override;
  void PaintContent(CDC& dc) override;
  // Repaints after a status change, moves after a size change.
  void Update() override;

  int GetLineCount() const { return m_nLines; }

 private:
  CString DisplayText() const;
  // The texts of the set status bits that are listed, in the order of the bits.
  CStringArray* StatusTexts(CStringArray& texts) const;
  ULONGLONG Status() const;

  BOOL m_bShowStatus;
  CVariableRT* m_pVariable;
  int m_nLines = 0;
  ULONGLONG m_ullPaintedStatus = 0;
};

// A window showing one text.
class CTextStatusWnd : public CInfoStatusWnd {
 public:
  CTextStatusWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& anchor, const CString& text)
      : CInfoStatusWnd(pProjekt, pParent, anchor), m_strText(text) {}
  void Layout() override;
  void PaintContent(CDC& dc) override;
  const CString& GetText() const { return m_strText; }

 protected:
  CString m_strText;
};

class CBildStatusWnd : public CTextStatusWnd {
  DECLARE_DYNAMIC(CBildStatusWnd)

 public:
  // The text is translated through the project.
  CBildStatusWnd(CProjekt* pProjekt, CWnd* pParent, POINT anchor, const CString& text);
};

class CFktStatusWnd : public CTextStatusWnd {
  DECLARE_DYNAMIC(CFktStatusWnd)

 public:
  // The function's description; "<  no function linked  >" without one.
  CFktStatusWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& anchor, CFktBase* pFunction);
};
