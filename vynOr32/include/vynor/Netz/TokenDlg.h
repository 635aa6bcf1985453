// The question to the token holder's operator: one modeless dialog for all projects lists the
// pending requests with their time left; a request that nobody answers is granted.
#pragma once

#include "platform/framework.h"
#include "platform/afx_listctrl.h"
#include "vynor/App/VynDlg.h"

class CProjektRT;

class QV_CTokenRequest {
 public:
  QV_CTokenRequest(CProjektRT* pProjekt, const CString& requester);

  // 1 grants, 0 refuses: the server hands the token over or tells the requester.
  void Answer(DWORD dwAnswer) const;
  BOOL IsSame(const CProjektRT* pProjekt, LPCWSTR pszRequester) const;
  // Writes the time left into the row's third column; the seconds left.
  DWORD UpdateTimeLeft(CListCtrl& list, int nRow) const;
  CProjektRT* GetProjekt() const { return m_pProjekt; }
  const CString& GetRequester() const { return m_strRequester; }

 private:
  CProjektRT* m_pProjekt;
  CString m_strRequester;
  DWORD m_dwAsked;
  DWORD m_dwTimeout;
};

class QV_CTokenDlg : public CVynDlg {
 public:
  // Shows the question, making the dialog when there is none; FALSE when the question is
  // pending already or another computer's question for the project was refused.
  static BOOL Ask(CProjektRT* pProjekt, const CString& requester);
  // The runtime's dialog while one is open.
  static QV_CTokenDlg* GetOpen();
  // A project whose token goes takes its questions out unanswered.
  static void ForgetProjekt(const CProjektRT* pProjekt);

  BOOL AddRequest(CProjektRT* pProjekt, const CString& requester);
  // Answers the selected row; a beep without one.
  void AnswerSelected(DWORD dwAnswer);
  CListCtrl& GetList() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { AnswerSelected(1); }
  void OnCancel() override { AnswerSelected(0); }
  void OnTimer(UINT_PTR nIDEvent);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  QV_CTokenDlg();
  ~QV_CTokenDlg() override;
  QV_CTokenRequest* RequestAt(int nRow) const;
  // Deletes the row, answers and deletes its request.
  void AnswerRow(int nRow, DWORD dwAnswer);
  // No row left: the dialog goes; else the first row is selected.
  void AfterAnswer();

  CListCtrl m_list;
  HWND m_hPreviousFocus = nullptr;
};
