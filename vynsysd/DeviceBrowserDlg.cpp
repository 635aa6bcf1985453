#include "vynsysd/DeviceBrowserDlg.h"

#include <sys/stat.h>

#include "platform/kernel.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "platform/ui_shell.h"
#include "vynsysd/SysCmdTools.h"
#include "vynsysd/TransportServiceIds.h"

namespace {

constexpr COLORREF kMaskColour = 0x800080;
constexpr int kImageWidth = 16;

int CALLBACK CompareItemData(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  return static_cast<int>(lParam1) - static_cast<int>(lParam2);
}

bool IsLink(const CString& strPath) {
  struct stat st;
  const std::string linuxPath = vyn::MapPath(strPath.View());
  return !linuxPath.empty() && lstat(linuxPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDeviceBrowserDlg, CDialog)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnSelChanged)
  ON_NOTIFY(TVN_ITEMEXPANDING, IDC_TREE, OnItemExpanding)
  ON_BN_CLICKED(IDC_EXPAND, OnExpand)
  ON_BN_CLICKED(IDC_UP, OnUp)
  ON_BN_CLICKED(IDC_DOWN, OnDown)
  ON_BN_CLICKED(IDC_OPEN, OnOpen)
  ON_BN_CLICKED(IDC_DELETE, OnDelete)
END_MESSAGE_MAP()

CDeviceBrowserDlg::CDeviceBrowserDlg(CWnd* pParent) : CDialog(IDD_DEVICE_BROWSER, pParent) {}

void CDeviceBrowserDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TREE, m_tree);
}

BOOL CDeviceBrowserDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_stack.push_back(TVI_ROOT);
  m_images.Create(IDB_BROWSER_IMAGES, kImageWidth, 1, kMaskColour);
  m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  Fill(u"");
  m_hCurrent = TVI_ROOT;
  SortChildren(TVI_ROOT);
  UpdateExpandButton();
  return TRUE;
}

void CDeviceBrowserDlg::Fill(const CString& strFolder) {
  WIN32_FIND_DATAW data{};
  HANDLE hFind = FindFirstFileW(strFolder + u"\\*.*", &data);
  if (hFind == INVALID_HANDLE_VALUE) return;
  do {
    const CString strName(data.cFileName);
    const CString strPath = strFolder + u"\\" + strName;
    const HTREEITEM hParent = m_stack.back();
    if (IsFolderAttribute(data.dwFileAttributes) && !IsLink(strPath)) {
      if (strName == u"." || strName == u"..") continue;
      const HTREEITEM hItem = m_tree.InsertItem(strName, imageFolder, imageFolder, hParent, TVI_SORT);
      m_tree.SetItemData(hItem, dataFolder);
      m_stack.push_back(hItem);
      Fill(strPath);
      m_stack.pop_back();
    } else {
      const HTREEITEM hItem = m_tree.InsertItem(strName, imageFile, imageFile, hParent, TVI_LAST);
      m_tree.SetItemData(hItem, dataFile);
    }
  } while (FindNextFileW(hFind, &data));
  FindClose(hFind);
}

void CDeviceBrowserDlg::SortChildren(HTREEITEM hItem) {
  TVSORTCB sort{};
  sort.hParent = hItem;
  sort.lpfnCompare = &CompareItemData;
  m_tree.SortChildrenCB(&sort);
}

BOOL CDeviceBrowserDlg::IsFolderItem(HTREEITEM hItem) const {
  return hItem != nullptr && hItem != TVI_ROOT && m_tree.GetItemData(hItem) == dataFolder;
}

void CDeviceBrowserDlg::UpdateExpandButton() { GetDlgItem(IDC_EXPAND)->EnableWindow(IsFolderItem(m_hCurrent)); }

CString CDeviceBrowserDlg::ItemPath(HTREEITEM hItem) const {
  CString strPath;
  for (HTREEITEM h = hItem; h != nullptr; h = m_tree.GetParentItem(h)) strPath = u"\\" + m_tree.GetItemText(h) + strPath;
  return strPath.IsEmpty() ? CString(u"\\") : strPath;
}

void CDeviceBrowserDlg::OnSelChanged(NMHDR*, LRESULT* pResult) {
  m_hCurrent = m_tree.GetSelectedItem();
  UpdateExpandButton();
  if (pResult != nullptr) *pResult = 0;
}

void CDeviceBrowserDlg::OnItemExpanding(NMHDR* pNotify, LRESULT* pResult) {
  const auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNotify);
  const HTREEITEM hItem = pTree->itemNew.hItem;
  if (pTree->action == TVE_EXPAND) {
    m_tree.SetItemImage(hItem, imageOpenFolder, imageOpenFolder);
    SortChildren(hItem);
  } else if (pTree->action == TVE_COLLAPSE) {
    m_tree.SetItemImage(hItem, imageFolder, imageFolder);
  }
  if (pResult != nullptr) *pResult = 0;
}

void CDeviceBrowserDlg::OnExpand() {
  m_hCurrent = m_tree.GetSelectedItem();
  if (m_hCurrent == nullptr) return;
  const BOOL bExpanded = (m_tree.GetItemState(m_hCurrent, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  m_tree.SetItemImage(m_hCurrent, bExpanded ? imageFolder : imageOpenFolder, bExpanded ? imageFolder : imageOpenFolder);
  m_tree.PostMessage(TVM_EXPAND, bExpanded ? TVE_COLLAPSE : TVE_EXPAND, reinterpret_cast<LPARAM>(m_hCurrent));
}

void CDeviceBrowserDlg::MoveSelection(BOOL bForward) {
  const HTREEITEM hSelected = m_tree.GetSelectedItem();
  if (hSelected == nullptr) return;
  const HTREEITEM hTo = bForward ? m_tree.GetNextVisibleItem(hSelected) : m_tree.GetPrevVisibleItem(hSelected);
  if (hTo != nullptr) m_tree.PostMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hTo));
}

void CDeviceBrowserDlg::OnUp() { MoveSelection(FALSE); }

void CDeviceBrowserDlg::OnDown() { MoveSelection(TRUE); }

void CDeviceBrowserDlg::OnOpen() {
  const HTREEITEM hSelected = m_tree.GetSelectedItem();
  if (hSelected == nullptr) return;
  const CString strPath = ItemPath(hSelected);
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.hwnd = m_hWnd;
  info.lpVerb = u"open";
  info.lpFile = strPath;
  info.nShow = SW_SHOW;
  ShellExecuteEx(&info);
}

void CDeviceBrowserDlg::OnDelete() {
  if (FindRuntimeWindowByTitle() != nullptr) {
    AfxMessageBox(u"Beenden Sie bitte zuerst Runtime!");
    return;
  }
  m_hCurrent = m_tree.GetSelectedItem();
  UpdateExpandButton();
  if (m_hCurrent == nullptr) return;
  const HTREEITEM hItem = m_hCurrent;
  const BOOL bFolder = IsFolderItem(hItem);
  const CString strPath = ItemPath(hItem);
  if (MessageBox(strPath, u" Wirklich löschen?", MB_YESNO | MB_ICONWARNING) == IDNO) return;
  if (bFolder)
    DeleteFolderTree(strPath);
  else
    DeleteFileW(strPath);
  HTREEITEM hNext = m_tree.GetPrevVisibleItem(hItem);
  if (hNext == nullptr) hNext = m_tree.GetNextVisibleItem(hItem);
  if (hNext != nullptr) m_tree.SelectItem(hNext);
  m_tree.DeleteItem(hItem);
}
