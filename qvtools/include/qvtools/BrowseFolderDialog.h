// The shell's folder browser as a framework window: progress windows are suspended while it
// is open, the browser window is attached to the object while it runs, and the chosen folder's
// path and display name stay readable until the next DoModal. It handles no message of its
// own: the browser window keeps the shell's handling.
#pragma once

#include "platform/afx_string.h"
#include "platform/afx_wnd.h"
#include "platform/types.h"
#include "platform/ui_shell.h"

class CBrowseFolderDialog : public CWnd {
 public:
  // nFlags are the shell's browse flags (BIF_); BIF_STATUSTEXT makes the browser show the
  // selected folder's path as its status text. nRootFolder is the special folder (CSIDL_) at the
  // top of the tree, 0 for the whole namespace. The three ids name the strings for the caption
  // and the texts of OK and Cancel; 0 leaves the shell's own.
  explicit CBrowseFolderDialog(CWnd* pParent = nullptr, UINT nFlags = 0, LPCWSTR pszTitle = nullptr,
                               int nRootFolder = 0, UINT nCaptionID = 0, UINT nOkTextID = 0, UINT nCancelTextID = 0);
  ~CBrowseFolderDialog() override;

  // The chosen folder's full path (bFull) or display name.
  virtual void GetSelectStr(CString& str, bool bFull);
  // Shows the browser; IDOK (1) when a folder was chosen, IDCANCEL (2) when the operator
  // cancelled, -1 when a special folder cannot be resolved.
  virtual int DoModal();
  // The same with the special folder (CSIDL_) preselected.
  virtual int DoModal(int nSelectFolder);
  // The same with the folder of the path preselected.
  virtual int DoModal(LPCWSTR pszInitialPath);

 protected:
  // Forgets the lists, the selection folder, the initial path and the results.
  virtual void Init();
  virtual int Modal();
  // The list of the special folder into *ppidl (null for 0); FALSE when the shell has none.
  virtual int GetPIDL(int nFolder, LPITEMIDLIST* ppidl);
  // Frees the list (may be null), the root list and the selection list.
  virtual void FreePIDL(LPITEMIDLIST pidl);
  // The browser window is attached: the caption and the texts of OK and Cancel from their ids.
  virtual int OnInitDialog();
  // With BIF_STATUSTEXT the selected folder's path becomes the status text.
  virtual void OnChangedSel(HWND hwndBrowser, LPCITEMIDLIST pidl);
  // The typed text names no folder: the error beep.
  virtual void OnFailedValidate(LPCWSTR pszText);

  static int CallBackFunc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

  UINT m_ulBrowseFlags = 0;
  UINT m_nCaptionID = 0;
  UINT m_nOkTextID = 0;
  UINT m_nCancelTextID = 0;
  LPITEMIDLIST m_pidlRoot = nullptr;
  LPITEMIDLIST m_pidlSelect = nullptr;
  int m_nRootFolder = 0;
  int m_nSelectFolder = 0;
  CWnd* m_pParent = nullptr;
  CString m_strInitialPath;
  CString m_strSelectedPath;
  CString m_strDisplayName;
  CString m_strTitle;

  DECLARE_MESSAGE_MAP()
};
