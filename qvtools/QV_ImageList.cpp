#include "qvtools/QV_ImageList.h"

#include "platform/ui_resource.h"

IMPLEMENT_DYNCREATE(QV_CImageList, CImageList)

BOOL QV_CImageList::Create(CSize size, UINT nFlags, int nInitial, int nGrow) {
  return CImageList::Create(size.cx, size.cy, nFlags, nInitial, nGrow);
}

BOOL QV_CImageList::Create(LPCTSTR lpszBitmapName, int nWidth, int nGrow, COLORREF crMask, UINT nFlags) {
  return CreateFromBitmap(lpszBitmapName, nWidth, nGrow, crMask, nFlags);
}

BOOL QV_CImageList::Create(UINT nBitmapID, int nWidth, int nGrow, COLORREF crMask, UINT nFlags) {
  const BOOL created = CreateFromBitmap(MAKEINTRESOURCE(nBitmapID), nWidth, nGrow, crMask, nFlags);
  if (created) SetBkColor(CLR_NONE);
  return created;
}

BOOL QV_CImageList::CreateFromBitmap(LPCTSTR lpszBitmap, int nWidth, int nGrow, COLORREF crMask, UINT nFlags) {
  if (!Create(CSize(nWidth, nWidth - 1), nFlags, 0, nGrow)) return FALSE;
  CBitmap bitmap;
  if (bitmap.LoadBitmap(lpszBitmap)) Add(&bitmap, crMask);
  return TRUE;
}
