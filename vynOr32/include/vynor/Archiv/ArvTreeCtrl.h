// The tree through which the operator picks an archive: the project's archives under the root
// "Historian", each archive's follow-up archives below it. It only reads the archive
// definitions.
#pragma once

#include "platform/afx_listctrl.h"
#include "qvtools/QV_ImageList.h"

class CArvTreeCtrl;
class CProjekt;
class CProjektRT;
class QV_CArchiv;

// What each item of the tree stands for; deleted with its item.
class CArvTreeItemData {
 public:
  enum Kind : WORD { kRoot = 0, kArchive = 1 };

  CArvTreeItemData(CObject* pObject, WORD wKind, CArvTreeCtrl* pTree) : m_pObject(pObject), m_wKind(wKind), m_pTree(pTree) {}
  virtual ~CArvTreeItemData() = default;

  CObject* m_pObject;
  WORD m_wKind;
  CArvTreeCtrl* m_pTree;
  DWORD m_dwGroup = 0;
};

class CArvTreeCtrl : public CTreeCtrl {
  DECLARE_DYNCREATE(CArvTreeCtrl)

 public:
  // The flag word every caller gives: a root "Historian", follow-up archives nested.
  static constexpr DWORD kArchiveSelection = 0x40008;
  static constexpr UINT kMsgRefill = WM_USER + 235;
  enum Image : int { kImageRoot = 2, kImageCyclic = 3, kImageSpontaneous = 4, kImageEvent = 5 };

  CArvTreeCtrl() = default;
  ~CArvTreeCtrl() override = default;

  // Fills the tree anew from the project's archive manager; the item of the preselected
  // archive is selected. The top item.
  virtual HTREEITEM FillTree(CProjektRT* pProjekt, DWORD dwFlags, QV_CArchiv* pPreselected);
  // The first child whose text equals the text (with bPrefix, whose text begins with it).
  virtual HTREEITEM FindChildByText(HTREEITEM hParent, const CString& strText, BOOL bPrefix) const;
  // The archive item below the parent, depth first, whose short name is the name's first two
  // characters.
  virtual HTREEITEM FindArchiveItem(HTREEITEM hParent, const CString& strName) const;
  virtual HTREEITEM InsertItemWithData(LPCTSTR pszText, CArvTreeItemData* pData, int nImage, int nSelectedImage,
                                       HTREEITEM hParent, HTREEITEM hInsertAfter);
  // The archive's item with, when bRecursive, its follow-up archives below it.
  virtual HTREEITEM InsertArchive(HTREEITEM hParent, QV_CArchiv* pArchiv, BOOL bRecursive);

  CArvTreeItemData* GetData(HTREEITEM hItem) const;
  CProjektRT* GetProjekt() const { return m_pProjekt; }
  static int ImageOf(const QV_CArchiv& archiv);

 protected:
  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCT pCreate);
  void OnItemExpanding(NMHDR* pNotify, LRESULT* pResult);
  void OnDeleteItem(NMHDR* pNotify, LRESULT* pResult);
  LRESULT OnRefill(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateImages();
  // The archive stands on the item or above it already.
  BOOL IsAncestor(HTREEITEM hItem, const QV_CArchiv* pArchiv) const;

  CProjektRT* m_pProjekt = nullptr;
  DWORD m_dwFlags = 0;
  QV_CImageList m_images;
  QV_CArchiv* m_pPreselected = nullptr;
};
