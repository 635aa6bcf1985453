// Pictures the platform decodes (GIF and PNG) and the GIF class of old archives. The platform
// decoder reads the file by its content into a 32-bit bitmap with alpha, the render object;
// drawing blends it, so transparent pixels keep what lies under them. These pictures hold no
// pixel or header buffer.
#pragma once

#include <memory>

#include "vynor/Bilder/QV_Image.h"

class QV_CPlatformImage : public QV_CImage {
 public:
  QV_CPlatformImage() = default;

  // Decodes the file; on failure FALSE and the picture keeps what it held.
  BOOL Load(LPCTSTR lpszPath) override;
  // Nothing to read from or write to a file object: TRUE, the picture unchanged.
  BOOL Read(CFile* pFile) override;
  BOOL ReadFormat(CFile* pFile) override;
  BOOL WriteFormat(CFile* pFile) override;
  BOOL Draw(CDC* pDC, const CRect& rect, int nMode, DWORD dwRop) override;
  BOOL Draw(CDC* pDC, int x, int y, int w, int h, int nMode, DWORD dwRop) override;
  // Every tile whole; the context's clipping decides what of the edge tiles shows.
  BOOL DrawTiled(CDC* pDC, const CRect& rect, int nMode, DWORD dwRop) override;
  void Free() override;
  BOOL QueryReserved() override;
  BOOL IsPlatformDecoded() override;

  BOOL HasRenderObject() const { return m_pRender != nullptr; }

 private:
  std::unique_ptr<CBitmap> m_pRender;
};

class QV_CImageGif : public QV_CPlatformImage {
  DECLARE_SERIAL(QV_CImageGif)
 public:
  QV_CImageGif() = default;
  explicit QV_CImageGif(LPCTSTR lpszPath) { Load(lpszPath); }

  // Takes the drawing lock and gives no bitmap.
  CBitmap* GetBitmap() override;
  // Draw under the drawing lock; the value is not used.
  virtual BOOL DrawLocked(CDC* pDC, int x, int y, int w, int h, int nMode, DWORD dwRop, DWORD dwValue);

  // Called by an element that takes the picture into use or gives it up; nothing to do.
  void AttachElement(CObject* pElement);
  void DetachElement(CObject* pElement);
  BOOL UsesLockedDrawing() const { return FALSE; }
};

class QV_CImagePng : public QV_CPlatformImage {
  DECLARE_SERIAL(QV_CImagePng)
 public:
  QV_CImagePng() = default;
  explicit QV_CImagePng(LPCTSTR lpszPath) { Load(lpszPath); }
};

// Named by archives only: it reads and writes nothing, so Load, Read, Save and Write fail.
class QV_CGif : public QV_CImage {
  DECLARE_SERIAL(QV_CGif)
 public:
  QV_CGif() = default;
  BOOL ReadFormat(CFile* pFile) override;
  BOOL WriteFormat(CFile* pFile) override;
};
