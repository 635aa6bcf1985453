// GIF and PNG pictures through the platform decoder.
#include "vynor/Bilder/QV_ImageGif.h"

#include <algorithm>

#include "platform/ui_dc_blit.h"
#include "platform/ui_picture.h"

// Decodes into a local CBitmap first and moves it into m_pRender only after GetBitmap has
// delivered the dimensions. A failed load therefore leaves the earlier bitmap and size in place
// and changes m_bLastLoad alone.
BOOL QV_CPlatformImage::Load(LPCTSTR lpszPath) {
  HBITMAP decoded = vyn::LoadPictureFile(lpszPath);
  BITMAP description{};
  auto render = std::make_unique<CBitmap>();
  if (decoded) render->Attach(decoded);
  m_bLastLoad = decoded && render->GetBitmap(&description);
  if (!m_bLastLoad) return FALSE;
  m_pRender = std::move(render);
  m_dwWidth = static_cast<DWORD>(description.bmWidth);
  m_dwHeight = static_cast<DWORD>(description.bmHeight);
  return TRUE;
}

// Only stores the pointer and consumes nothing from the file; decoding happens in Load, which
// takes a path.
BOOL QV_CPlatformImage::Read(CFile* pFile) {
  m_pFile = pFile;
  return TRUE;
}

BOOL QV_CPlatformImage::ReadFormat(CFile*) { return TRUE; }
BOOL QV_CPlatformImage::WriteFormat(CFile*) { return TRUE; }
BOOL QV_CPlatformImage::QueryReserved() { return FALSE; }
BOOL QV_CPlatformImage::IsPlatformDecoded() { return TRUE; }

BOOL QV_CPlatformImage::Draw(CDC* pDC, const CRect& rect, int nMode, DWORD dwRop) {
  return Draw(pDC, rect.left, rect.top, rect.Width(), rect.Height(), nMode, dwRop);
}

// Stretches the whole bitmap into the target rectangle by its alpha channel; mode and raster
// operation have no effect. Without a bitmap or device context it draws nothing and still returns
// TRUE.
BOOL QV_CPlatformImage::Draw(CDC* pDC, int x, int y, int w, int h, int, DWORD) {
  CSingleLock lock(&GetImageDrawLock(), TRUE);
  if (!m_pRender || !pDC) return TRUE;
  BITMAP description{};
  m_pRender->GetBitmap(&description);
  CDC memory;
  if (!memory.CreateCompatibleDC(pDC)) return TRUE;
  CBitmap* old = memory.SelectObject(m_pRender.get());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(*pDC, x, y, w, h, memory, 0, 0, description.bmWidth, description.bmHeight, blend);
  // The bitmap must leave the memory context before that context is destroyed, because m_pRender
  // keeps it for the next call.
  memory.SelectObject(old);
  return TRUE;
}

BOOL QV_CPlatformImage::DrawTiled(CDC* pDC, const CRect& rect, int, DWORD) {
  // Draw takes the same lock again for each tile, so the lock has to be re-entrant.
  CSingleLock lock(&GetImageDrawLock(), TRUE);
  const int width = static_cast<int>(m_dwWidth);
  const int height = static_cast<int>(m_dwHeight);
  // The loops advance by these values, so a zero would never reach the far edge.
  if (width <= 0 || height <= 0) return TRUE;
  for (int y = rect.top; y < rect.bottom; y += height)
    for (int x = rect.left; x < rect.right; x += width) Draw(pDC, x, y, width, height, 0, SRCCOPY);
  return TRUE;
}

// Drops the decoded bitmap too, after which Draw paints nothing until the next successful Load.
void QV_CPlatformImage::Free() {
  QV_CImage::Free();
  m_bLastLoad = FALSE;
  m_pRender.reset();
}

IMPLEMENT_SERIAL(QV_CImageGif, CObject, 1)

CBitmap* QV_CImageGif::GetBitmap() {
  CSingleLock lock(&GetImageDrawLock(), TRUE);
  return nullptr;
}

BOOL QV_CImageGif::DrawLocked(CDC* pDC, int x, int y, int w, int h, int nMode, DWORD dwRop, DWORD) {
  CSingleLock lock(&GetImageDrawLock(), TRUE);
  return Draw(pDC, x, y, w, h, nMode, dwRop);
}

void QV_CImageGif::AttachElement(CObject*) {}
void QV_CImageGif::DetachElement(CObject*) {}

IMPLEMENT_SERIAL(QV_CImagePng, QV_CImage, 0)

IMPLEMENT_SERIAL(QV_CGif, CObject, 1)

BOOL QV_CGif::ReadFormat(CFile*) { return FALSE; }
BOOL QV_CGif::WriteFormat(CFile*) { return FALSE; }
