// Confirmations with "for all" answers: once answered "Yes all" or "No all", further objects are
// answered without asking again.
#pragma once

#include "vynor/App/VynDlg.h"

// The shared answer handling of the two confirmations.
class CConfirmBaseDlg : public CVynDlg {
 public:
  CConfirmBaseDlg(UINT nIDTemplate, CWnd* pParentWnd) : CVynDlg(nullptr, nIDTemplate, pParentWnd) {}

  // IDYES or IDNO; after an answer for all, without showing the dialog again.
  INT_PTR DoModal() override;
  int GetLastAnswer() const { return m_nAnswer; }

 protected:
  // The text member the dialog shows; each answer empties it.
  virtual CString& Text() = 0;
  // Gives the last answer's button the focus; FALSE when it did.
  BOOL FocusAnswer();
  void OnYes() { Answer(IDYES); }
  void OnNo() { Answer(IDNO); }
  void OnYesAll();
  void OnNoAll();
  DECLARE_MESSAGE_MAP()

 private:
  void Answer(int nId);

  int m_nAnswer = IDNO;
};

class CDelConfirmDlg : public CConfirmBaseDlg {
 public:
  // nFrageId -1 keeps the template's question.
  CDelConfirmDlg(BOOL bEinzeln, UINT nCaptionId, CWnd* pParentWnd, int nFrageId = -1);

  void SetObjektName(const CString& name) { m_strObjektName = name; }

 protected:
  CString& Text() override { return m_strObjektName; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  BOOL m_bEinzeln;
  UINT m_nCaptionId;
  int m_nFrageId;
  CString m_strObjektName;
};

class CTextConfirmDlg : public CConfirmBaseDlg {
 public:
  CTextConfirmDlg(const CString& text, CWnd* pParentWnd);

  void SetText(const CString& text) { m_strText = text; }

 protected:
  CString& Text() override { return m_strText; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  CString m_strText;
};
