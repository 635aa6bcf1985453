// The device file-system browser (dialog 103): the whole file system under the device root
// "\" in a tree, read when the dialog opens; folders before files. Open hands the selected
// entry to the shell; Delete removes it (a folder with everything in it) after asking, and is
// refused while the runtime's window is open. A symbolic link is listed as an entry of its
// own and never followed, so that a link to a folder above cannot make the tree endless.
#pragma once

#include <vector>

#include "platform/afx_dialog.h"
#include "platform/afx_listctrl.h"

class CDeviceBrowserDlg : public CDialog {
 public:
  // Images of the tree.
  enum { imageFile = 0, imageFolder = 1, imageOpenFolder = 2 };
  // Item data.
  enum { dataFolder = 0, dataFile = 1 };

  explicit CDeviceBrowserDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;

  // "\" and the names from the top-level item down to the item, joined by "\".
  CString ItemPath(HTREEITEM hItem) const;
  CTreeCtrl& GetTree() { return m_tree; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnItemExpanding(NMHDR* pNotify, LRESULT* pResult);
  void OnExpand();
  void OnUp();
  void OnDown();
  void OnOpen();
  void OnDelete();

  DECLARE_MESSAGE_MAP()

 private:
  void Fill(const CString& strFolder);
  void SortChildren(HTREEITEM hItem);
  void UpdateExpandButton();
  BOOL IsFolderItem(HTREEITEM hItem) const;
  void MoveSelection(BOOL bForward);

  CTreeCtrl m_tree;
  std::vector<HTREEITEM> m_stack;  // the parent chain while the tree is filled
  CImageList m_images;
  HTREEITEM m_hCurrent = nullptr;
};
