// The device's file system as a tree: the operator picks a file or folder, opens it with the
// device's opener, or deletes it.
#pragma once

#include "platform/afx_listctrl.h"
#include "vynor/App/VynDlg.h"

// Options of the file tree.
enum : DWORD {
  FILETREE_FOLDERS = 1,       // folders, entered; with no start folder under "My Computer"
  FILETREE_FILES = 2,         // files
  FILETREE_DELETE = 4,        // the "delete" button
  FILETREE_OPEN = 8,          // the "Open" button
  FILETREE_ALL_FOLDERS = 16,  // a mask other than "*.*" still finds every subfolder
  FILETREE_FILE_ONLY = 32,    // OK needs a file
};

class CFileTreeDlg : public CVynDlg {
 public:
  // A start folder "\" is the whole device, as an empty one.
  CFileTreeDlg(CProjekt* pProjekt, const CString& startFolder, const CString& mask, DWORD dwFlags, CWnd* pParentWnd);

  // The chosen path after OK, empty after Cancel.
  const CString& GetResultPath() const { return m_strResult; }
  // The result path made anew from the selected item: "\" and the names below the top level.
  const CString& GetSelectedPath();
  CTreeCtrl& GetTree() { return m_tree; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnItemExpanding(NMHDR* pNotify, LRESULT* pResult);
  void OnExpand();
  void OnUp();
  void OnDown();
  void OnOpen();
  void OnDelete();
  DECLARE_MESSAGE_MAP()

 private:
  void Scan(const CString& folder, bool bZweiterLauf);
  void SortFoldersFirst(HTREEITEM hItem);
  void SelectPosted(HTREEITEM hItem);

  BOOL m_bIsFolder = FALSE;
  DWORD m_dwFlags;
  HTREEITEM m_hCurrent = nullptr;
  CTreeCtrl m_tree;
  CArray<HTREEITEM, HTREEITEM> m_parents;
  CImageList m_images;
  CString m_strStart;
  CString m_strMask;
  CString m_strResult;
};
