// The image list of the runtime's screens and dialogs: the framework's image list, made from a
// bitmap resource of the resource chain with images one pixel less high than wide.
#pragma once

#include "platform/afx_listctrl.h"

class QV_CImageList : public CImageList {
  DECLARE_DYNCREATE(QV_CImageList)

 public:
  QV_CImageList() = default;
  ~QV_CImageList() override = default;

  // An empty list, as the framework makes it.
  BOOL Create(CSize size, UINT nFlags, int nInitial, int nGrow);
  // A list of images nWidth x (nWidth - 1) with the flags, to which the bitmap resource is
  // added with its pixels of crMask transparent. The list exists (TRUE) even when the bitmap
  // does not load; FALSE only when the list cannot be made. The id overload also sets the
  // background colour to CLR_NONE.
  BOOL Create(LPCTSTR lpszBitmapName, int nWidth, int nGrow, COLORREF crMask, UINT nFlags);
  BOOL Create(UINT nBitmapID, int nWidth, int nGrow, COLORREF crMask, UINT nFlags);

 private:
  BOOL CreateFromBitmap(LPCTSTR lpszBitmap, int nWidth, int nGrow, COLORREF crMask, UINT nFlags);
};
