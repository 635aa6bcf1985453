// The wait dialog of the progress objects and the user-interface thread that shows it.
#pragma once

#include "platform/afx_cmnctrl.h"
#include "platform/afx_dialog.h"
#include "platform/framework_threads.h"
#include "qvtools/QV_Progress.h"

class CWaitDlg : public CDialog {
  DECLARE_DYNAMIC(CWaitDlg)
 public:
  explicit CWaitDlg(CProgressEngine* pEngine);
  ~CWaitDlg() override;

  // Makes the modeless window from the library's template, without a parent.
  BOOL CreateWaitWindow();
  void SetProgressID(LONG nID) { m_nProgressID = nID; }

  CProgressCtrl m_progress;
  CProgressCtrl m_subProgress;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void OnTimer(UINT_PTR nIDEvent);
  void OnCancelButton();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowCancelButton(const CProgress& progress);
  void HideDetails();
  void Apply(CProgress& progress);
  void DrawAnimation();

  CProgressEngine* m_pEngine;
  LONG m_nProgressID = -1;
  bool m_bEndless = true;
  UINT_PTR m_nTimer = 0;
  int m_nOffset = 0;
  CRect m_rcAnimation;
};

class CProgressThread : public CWinThread {
  DECLARE_DYNCREATE(CProgressThread)
 public:
  CProgressThread();
  explicit CProgressThread(CProgressEngine* pEngine);
  // Ends the thread (posts the quit message and waits for it) and frees the dialog.
  ~CProgressThread() override;

  // Starts the thread and returns once it takes messages.
  BOOL Start();
  BOOL InitInstance() override;
  BOOL PumpMessage() override;
  int ExitInstance() override;

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR nIDEvent, DWORD);
  void OnTick();
  void Release();

  CProgressEngine* m_pEngine = nullptr;
  LONG m_nShownID = -1;
  CWaitDlg* m_pDlg = nullptr;
  UINT_PTR m_nTimer = 0;
  CEvent m_started{FALSE, TRUE};
};
