// The framework's wrappers of the item views.
#include "platform/afx_listctrl.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "GdiHandleMap.h"

// Wraps image lists and the header, list and tree controls in framework objects. A control method
// packs its arguments into a message or a zeroed item structure, sends it to the window and
// unpacks the reply. A CImageList takes over a handle through Attach, which enters it in a map
// shared by the image lists; FromHandle searches the same map to turn a bare handle, such as the
// previous list that SetImageList gets back, into an object. Owner-draw requests that reach a list
// control as notifications end in its DrawItem and MeasureItem.
IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

// The map is built on first use, so it is ready even when another file's static initializer
// already asks for an image list.
vyn::HandleMap<CImageList, HIMAGELIST>& imageListMap() {
  static vyn::HandleMap<CImageList, HIMAGELIST> map;
  return map;
}

// A null bitmap becomes a null handle, which ImageList_Add and ImageList_Replace accept as "no
// mask".
HBITMAP bitmapOf(CBitmap* bitmap) { return bitmap ? static_cast<HBITMAP>(bitmap->GetSafeHandle()) : nullptr; }

}  // namespace

// ---- CImageList ----

CImageList::~CImageList() { DeleteImageList(); }

// The map calls the first function to make a wrapper for a handle it does not know, and that
// wrapper gets the handle directly instead of through Attach. The second function tests whether a
// handle still names a live image list by asking for its icon size.
CImageList* CImageList::FromHandle(HIMAGELIST h) {
  return imageListMap().Find(
      h,
      [](HIMAGELIST handle) {
        auto wrapper = std::make_unique<CImageList>();
        wrapper->m_hImageList = handle;
        return wrapper;
      },
      [](HIMAGELIST handle) {
        int cx = 0, cy = 0;
        return ImageList_GetIconSize(handle, &cx, &cy) != FALSE;
      });
}

BOOL CImageList::Attach(HIMAGELIST h) {
  // Refusing null lets Create pass the system call's result straight in: when ImageList_Create
  // gives no list, the caller sees FALSE. An object that already holds a list is refused too, so
  // its handle is not overwritten.
  if (!h || m_hImageList) return FALSE;
  m_hImageList = h;
  imageListMap().Add(h, this);
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  // The map entry goes together with the handle, so a later FromHandle cannot find this object
  // under a handle it no longer holds. From here on the caller owns the list.
  if (h) imageListMap().Remove(h);
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach runs first, so the handle is out of the map before the system destroys the list and may
  // give the same value to a new one.
  return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

namespace {

// A new list made from a loaded bitmap; false when the bitmap did not load.
BOOL createFromBitmap(CImageList& list, CBitmap& bitmap, BOOL loaded, int cx, int nGrow, COLORREF crMask) {
  BITMAP bm{};
  // The caller's load result comes in as an argument, so a bitmap that failed to load ends here,
  // before a list is made.
  if (!loaded || !bitmap.GetBitmap(&bm)) return FALSE;
  // The bitmap is a horizontal strip: its height is the image height and cx the width of one
  // image. A strip of 64 by 16 pixels with cx 16 yields four images of 16 by 16. The list starts
  // with room for none and grows by nGrow when the strip is added.
  if (!list.Create(cx, bm.bmHeight, ILC_COLOR32 | (crMask != CLR_NONE ? ILC_MASK : 0), 0, nGrow)) return FALSE;
  // With a mask colour, pixels of that colour become transparent; CLR_NONE means there is none,
  // and the list was then made without ILC_MASK.
  if (crMask != CLR_NONE) list.Add(&bitmap, crMask);
  else list.Add(&bitmap, static_cast<CBitmap*>(nullptr));
  return TRUE;
}

}  // namespace

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  CBitmap bitmap;
  // The bitmap may be a local, because adding it to the image list copies its pixels.
  return createFromBitmap(*this, bitmap, bitmap.LoadBitmap(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  CBitmap bitmap;
  return createFromBitmap(*this, bitmap, bitmap.LoadBitmap(lpszBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy) {
  return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Add(m_hImageList, bitmapOf(pbmImage), bitmapOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return ImageList_AddMasked(m_hImageList, bitmapOf(pbmImage), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  return ImageList_Replace(m_hImageList, nImage, bitmapOf(pbmImage), bitmapOf(pbmMask));
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  return pDC && ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

// ---- CHeaderCtrl ----

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) const {
  // A count of -1 stands for all the header's items; piArray must have room for that many.
  if (iCount == -1) iCount = GetItemCount();
  return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}

// The control hands back the list it used before, and the caller gets that one as an object.
// Passing null takes the current list away.
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr))));
}

// ---- CListCtrl ----

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// As with the header, the result is the previous list of the given type, not the one just set.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
      LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
      reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr))));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
  column.fmt = nFormat;
  // The comma joins both assignments under the one condition. A width of -1 leaves the mask bit
  // clear, so the control ignores cx; the subitem below works the same way.
  if (nWidth != -1) column.mask |= LVCF_WIDTH, column.cx = nWidth;
  if (nSubItem != -1) column.mask |= LVCF_SUBITEM, column.iSubItem = nSubItem;
  return InsertColumn(nCol, &column);
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) const {
  // The control has as many columns as its header has items. Without a header the count is 0 and
  // the array stays unfilled.
  if (iCount == -1) {
    CHeaderCtrl* header = GetHeaderCtrl();
    iCount = header ? header->GetItemCount() : 0;
  }
  return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!header) return nullptr;
  // The header's own object when a program has subclassed it into a CHeaderCtrl.
  if (auto* own = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header))) return own;
  // Else a wrapper of the calling thread that only sends messages: it is not attached, so it
  // neither takes the window's messages nor destroys it.
  struct Release {
    // Clearing the handle first leaves the destructor of the wrapper with no window to act on; the
    // header belongs to the list control.
    void operator()(CHeaderCtrl* wrapper) const {
      wrapper->m_hWnd = nullptr;
      delete wrapper;
    }
  };
  // A table per thread needs no lock. The pointer handed out stays good while the header window
  // lives and the thread runs, so callers must not delete it or pass it on to other threads.
  thread_local std::unordered_map<HWND, std::unique_ptr<CHeaderCtrl, Release>> wrappers;
  // Wrappers of destroyed headers are dropped before the look-up. erase returns the next entry, so
  // the walk continues correctly after a removal.
  for (auto it = wrappers.begin(); it != wrappers.end();) it = IsWindow(it->first) ? std::next(it) : wrappers.erase(it);
  // The look-up inserts an empty entry for a new header, and the test below then fills it. Later
  // calls on this thread get the same wrapper back.
  auto& wrapper = wrappers[header];
  if (!wrapper) {
    wrapper.reset(new CHeaderCtrl);
    wrapper->m_hWnd = header;
  }
  return wrapper.get();
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  // Zeroing leaves iSubItem at 0, as an insertion needs. nMask tells the control which of the
  // fields below to read, so values without their mask bit have no effect.
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.pszText = const_cast<LPTSTR>(lpszItem);
  item.state = nState;
  item.stateMask = nStateMask;
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(&item);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  // Unlike an insertion, this may address a subitem; nMask again selects the fields that change.
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPTSTR>(lpszItem);
  item.iImage = nImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

// The message takes the item index as its parameter, so iItem in the structure stays 0. The result
// is the number of characters copied, without the terminator, and does not tell whether the text
// was cut.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = lpszText;
  item.cchTextMax = nLen;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Grows the buffer until the text fits.
  for (int size = 256;; size *= 2) {
    std::vector<TCHAR> buffer(static_cast<size_t>(size));
    const int n = GetItemText(nItem, nSubItem, buffer.data(), size);
    // A full buffer may mean cut text, so a count of size - 1 leads to another round. With 256, a
    // text of 254 characters is returned at once, while one of 255 is read again with 512. At 1 <<
    // 20 the growth stops and the text is returned even if it was cut.
    if (n < size - 1 || size >= (1 << 20)) return CString(buffer.data());
  }
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPTSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

// Returns 0 when the item cannot be read, which looks the same as a stored value of 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  // With LVIF_PARAM as the whole mask, the zeros and the null text are ignored and the item keeps
  // its text, image and state.
  return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// nMask selects the state bits to change; the others keep their value. To clear a bit, name it in
// nMask and leave it out of nState.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM item{};
  item.state = nState;
  item.stateMask = nMask;
  return SetItemState(nItem, &item);
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  // Positions hold the item index plus one, so that item 0 differs from a null position. When
  // nothing is selected, GetNextItem gives -1 and the position becomes null.
  return reinterpret_cast<POSITION>(static_cast<INT_PTR>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int item = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
  // The next position is looked up before the current item is returned. With items 2 and 5
  // selected, position 3 returns 2 and becomes 6; the next call returns 5 and leaves null. A null
  // position would return -1 and start over at the first selected item, so loops must test it
  // before calling.
  pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(GetNextItem(item, LVNI_SELECTED) + 1));
  return item;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  if (!lpRect) return FALSE;
  // The rectangle is also an input: the control reads from left which part of the item is wanted,
  // then overwrites it with the result.
  lpRect->left = static_cast<LONG>(nCode);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
  // Here two fields carry input: left the wanted area and top the subitem index. Both are
  // overwritten by the answer.
  ref.left = nArea;
  ref.top = iSubItem;
  RECT* r = &ref;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(r)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  const int item = HitTest(&info);
  // The flags are filled in by the hit test, so they are copied after it; they also tell where the
  // point lies when no item was hit and the result is -1.
  if (pFlags) *pFlags = info.flags;
  return item;
}

CImageList* CListCtrl::CreateDragImage(int nItem, LPPOINT lpPoint) {
  HIMAGELIST h = reinterpret_cast<HIMAGELIST>(SendMessage(LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(nItem),
                                                          reinterpret_cast<LPARAM>(lpPoint)));
  if (!h) return nullptr;
  // The caller owns the new object and must delete it, which also destroys the image list. lpPoint
  // receives the starting position of the drag image.
  auto* list = new CImageList;
  list->Attach(h);
  return list;
}

// ---- CTreeCtrl ----

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // Parent and predecessor place the new item in the tree, while nMask tells the control which of
  // the item's fields to read.
  TVINSERTSTRUCT insert{};
  insert.hParent = hParent;
  insert.hInsertAfter = hInsertAfter;
  insert.item.mask = nMask;
  insert.item.pszText = const_cast<LPTSTR>(lpszItem);
  insert.item.iImage = nImage;
  insert.item.iSelectedImage = nSelectedImage;
  insert.item.state = nState;
  insert.item.stateMask = nStateMask;
  insert.item.lParam = lParam;
  return InsertItem(&insert);
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  TVITEM item{};
  item.mask = nMask;
  item.hItem = hItem;
  item.pszText = const_cast<LPTSTR>(lpszItem);
  item.iImage = nImage;
  item.iSelectedImage = nSelectedImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  for (int size = 256;; size *= 2) {
    std::vector<TCHAR> buffer(static_cast<size_t>(size));
    TVITEM item{};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = buffer.data();
    item.cchTextMax = size;
    // An item that cannot be read gives an empty string, just as an item without text does.
    if (!GetItem(&item)) return CString();
    const CString text(buffer.data());
    // GetItem reports success but no length, so the text itself is measured. The doubling and the
    // limit work as in the list control's GetItemText.
    if (text.GetLength() < size - 1 || size >= (1 << 20)) return text;
  }
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEM item{};
  item.mask = TVIF_PARAM;
  item.hItem = hItem;
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEM item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = hItem;
  // On failure both output arguments keep the values the caller gave them.
  if (!GetItem(&item)) return FALSE;
  nImage = item.iImage;
  nSelectedImage = item.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEM item{};
  item.mask = TVIF_CHILDREN;
  item.hItem = hItem;
  // Only a positive count means children; a failed query or a negative count gives FALSE.
  return GetItem(&item) && item.cChildren > 0;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  // The message expects the item handle at the start of the rectangle and overwrites it with the
  // result. With pointers of eight bytes the handle covers left and top.
  if (!lpRect) return FALSE;
  *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM item = HitTest(&info);
  if (pFlags) *pFlags = info.flags;
  return item;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
      TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
      reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr))));
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
  HIMAGELIST h = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(hItem)));
  if (!h) return nullptr;
  // The new object becomes owner of the drag image, and the caller becomes owner of the object.
  auto* list = new CImageList;
  list->Attach(h);
  return list;
}

// Does nothing by default; a derived class that owns the drawing of its items overrides it, and
// MeasureItem where it sets their size.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Answers the two owner-draw messages through the overridable methods and passes the rest to CWnd.
// Returning TRUE marks the message as handled, and pResult, which may be null, receives the reply.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      break;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      break;
    default:
      return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}
