#include "vynor/Archiv/ArvTreeCtrl.h"

#include "platform/ui.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_DYNCREATE(CArvTreeCtrl, CTreeCtrl)

namespace {

constexpr DWORD kFlagArchives = 0x8;
constexpr int kImageWidth = 16;
constexpr COLORREF kMaskColour = 0xFFFF00;

}  // namespace

BEGIN_MESSAGE_MAP(CArvTreeCtrl, CTreeCtrl)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
  ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
  ON_MESSAGE(CArvTreeCtrl::kMsgRefill, OnRefill)
END_MESSAGE_MAP()

void CArvTreeCtrl::CreateImages() {
  if (m_images.GetSafeHandle() != nullptr) return;
  if (!m_images.Create(u"IDB_ARCHIVE_BMP", kImageWidth, 0, kMaskColour, 1)) return;
  m_images.SetOverlayImage(1, 1);
  SetImageList(&m_images, TVSIL_NORMAL);
}

// A tree made from a dialog template is taken over, not created.
void CArvTreeCtrl::PreSubclassWindow() {
  CTreeCtrl::PreSubclassWindow();
  CreateImages();
}

int CArvTreeCtrl::OnCreate(LPCREATESTRUCT pCreate) {
  if (CTreeCtrl::OnCreate(pCreate) == -1) return -1;
  CreateImages();
  return 0;
}

void CArvTreeCtrl::OnItemExpanding(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CArvTreeCtrl::OnDeleteItem(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(pNotify);
  delete reinterpret_cast<CArvTreeItemData*>(pTree->itemOld.lParam);
  *pResult = 0;
}

LRESULT CArvTreeCtrl::OnRefill(WPARAM, LPARAM) {
  FillTree(m_pProjekt, kArchiveSelection, nullptr);
  return 0;
}

CArvTreeItemData* CArvTreeCtrl::GetData(HTREEITEM hItem) const {
  return hItem != nullptr ? reinterpret_cast<CArvTreeItemData*>(GetItemData(hItem)) : nullptr;
}

int CArvTreeCtrl::ImageOf(const QV_CArchiv& archiv) {
  switch (archiv.m_nCyclic & 0x03) {
    case 0x02: return kImageSpontaneous;
    case 0x03: return kImageEvent;
    default: return kImageCyclic;
  }
}

HTREEITEM CArvTreeCtrl::InsertItemWithData(LPCTSTR pszText, CArvTreeItemData* pData, int nImage, int nSelectedImage,
                                           HTREEITEM hParent, HTREEITEM hInsertAfter) {
  const HTREEITEM hItem =
      InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, pszText, nImage, nSelectedImage, 0, 0,
                 reinterpret_cast<LPARAM>(pData), hParent, hInsertAfter);
  if (hItem == nullptr) delete pData;
  return hItem;
}

HTREEITEM CArvTreeCtrl::FillTree(CProjektRT* pProjekt, DWORD dwFlags, QV_CArchiv* pPreselected) {
  m_pProjekt = pProjekt;
  m_dwFlags = dwFlags;
  m_pPreselected = pPreselected;
  DeleteAllItems();
  if ((m_dwFlags & kFlagArchives) == 0) return nullptr;
  CString strRoot;
  strRoot.LoadString(IDS_ARCHIV_HISTORIAN);
  const HTREEITEM hRoot = InsertItemWithData(strRoot, new CArvTreeItemData(pProjekt, CArvTreeItemData::kRoot, this),
                                             kImageRoot, kImageRoot, TVI_ROOT, TVI_SORT);
  const CArchivVerw* pVerw = pProjekt != nullptr ? pProjekt->GetArchivVerw() : nullptr;
  if (pVerw != nullptr) {
    for (POSITION pos = pVerw->GetStartPosition(); pos != nullptr;) {
      CString strName;
      QV_CArchiv* pArchiv = nullptr;
      pVerw->GetNextArchiv(pos, strName, pArchiv);
      // A follow-up archive is shown below its source archive only.
      if (pArchiv == nullptr || (!pArchiv->m_LinkedArchives.IsEmpty() && !pArchiv->m_strSourceShortName.IsEmpty()))
        continue;
      InsertArchive(hRoot, pArchiv, TRUE);
    }
  }
  Expand(hRoot, TVE_EXPAND);
  const HTREEITEM hSelected = GetSelectedItem();
  SortChildren(GetRootItem());
  if (hSelected != nullptr) {
    SelectItem(hSelected);
    EnsureVisible(hSelected);
  }
  return GetRootItem();
}

HTREEITEM CArvTreeCtrl::InsertArchive(HTREEITEM hParent, QV_CArchiv* pArchiv, BOOL bRecursive) {
  const int nImage = ImageOf(*pArchiv);
  const HTREEITEM hItem = InsertItemWithData(pArchiv->GetDisplayText(),
                                             new CArvTreeItemData(pArchiv, CArvTreeItemData::kArchive, this), nImage,
                                             nImage, hParent, TVI_SORT);
  if (hItem == nullptr) return nullptr;
  if (pArchiv == m_pPreselected) SelectItem(hItem);
  const CArchivVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetArchivVerw() : nullptr;
  if (!bRecursive || pVerw == nullptr) return hItem;
  for (POSITION pos = pArchiv->m_FollowUpArchives.GetHeadPosition(); pos != nullptr;) {
    QV_CArchiv* pFollowUp = nullptr;
    // A follow-up archive naming its own source again would nest for ever.
    if (pVerw->LookupUnderLock(pArchiv->m_FollowUpArchives.GetNext(pos), pFollowUp) && pFollowUp != pArchiv &&
        !IsAncestor(hItem, pFollowUp))
      InsertArchive(hItem, pFollowUp, bRecursive);
  }
  return hItem;
}

BOOL CArvTreeCtrl::IsAncestor(HTREEITEM hItem, const QV_CArchiv* pArchiv) const {
  for (HTREEITEM hUp = hItem; hUp != nullptr; hUp = GetParentItem(hUp)) {
    const CArvTreeItemData* pData = GetData(hUp);
    if (pData != nullptr && pData->m_pObject == pArchiv) return TRUE;
  }
  return FALSE;
}

HTREEITEM CArvTreeCtrl::FindChildByText(HTREEITEM hParent, const CString& strText, BOOL bPrefix) const {
  for (HTREEITEM hChild = GetChildItem(hParent); hChild != nullptr; hChild = GetNextSiblingItem(hChild)) {
    CString strItem = GetItemText(hChild);
    if (bPrefix) strItem = strItem.Left(strText.GetLength());
    if (strItem == strText) return hChild;
  }
  return nullptr;
}

HTREEITEM CArvTreeCtrl::FindArchiveItem(HTREEITEM hParent, const CString& strName) const {
  const CString strShort = strName.Left(2);
  for (HTREEITEM hChild = GetChildItem(hParent); hChild != nullptr; hChild = GetNextSiblingItem(hChild)) {
    const CArvTreeItemData* pData = GetData(hChild);
    if (pData == nullptr) continue;
    if (pData->m_wKind == CArvTreeItemData::kArchive &&
        static_cast<const QV_CArchiv*>(pData->m_pObject)->m_strShortName == strShort)
      return hChild;
    if (const HTREEITEM hFound = FindArchiveItem(hChild, strName)) return hFound;
  }
  return nullptr;
}
