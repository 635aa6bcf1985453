// Pictures in memory: a device-independent bitmap (a 40-byte header with its palette, and the
// pixel rows, bottom row first) that reads and writes itself through files and archives,
// turns into a display bitmap on its first drawing and draws whole, stretched or tiled; with
// in-place pixel transforms. Each derived class adds one file format.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "platform/ui_bitmap.h"
#include "platform/ui_picture.h"

// An owned memory block, zero-filled when allocated; empty (null, size 0) after a failure.
class QV_CImageBuffer {
 public:
  BOOL Allocate(DWORD dwSize);
  void Free();
  BYTE* Get() const { return m_pData.get(); }
  DWORD Size() const { return m_dwSize; }
  BOOL IsEmpty() const { return m_pData == nullptr; }
  void Swap(QV_CImageBuffer& other);

 private:
  std::unique_ptr<BYTE[]> m_pData;
  DWORD m_dwSize = 0;
};

class QV_CImage : public CObject {
  DECLARE_DYNAMIC(QV_CImage)
 public:
  QV_CImage();
  ~QV_CImage() override;
  QV_CImage(const QV_CImage&) = delete;
  QV_CImage& operator=(const QV_CImage&) = delete;

  // The display the picture is made for; the constructor asks the screen's device context.
  virtual void InitDisplay(int nBitsPixel, int nPlanes);

  // The BMP form in an archive; a damaged record raises CArchiveException.
  void Serialize(CArchive& ar) override;
  virtual BOOL OnPaletteChanged();
  // The mode and raster-operation arguments are passed through and evaluated by no class.
  virtual BOOL Draw(CDC* pDC, const CRect& rect, int nMode, DWORD dwRop);
  virtual BOOL Draw(CDC* pDC, int x, int y, int w, int h, int nMode, DWORD dwRop);
  virtual BOOL DrawTiled(CDC* pDC, const CRect& rect, int nMode, DWORD dwRop);
  // Back to no pixels and no display bitmap; width and height stay.
  virtual void Free();
  // The display bitmap, made from the pixels on first use (which releases them).
  virtual CBitmap* GetBitmap();
  virtual BOOL QueryReserved();
  virtual BOOL IsPlatformDecoded();
  // FALSE for a missing or damaged file; the picture then keeps what it held.
  virtual BOOL Load(LPCTSTR lpszPath);
  virtual BOOL Read(CFile* pFile);
  // Writes into memory first, so a picture that cannot be written leaves the file untouched.
  virtual BOOL Save(LPCTSTR lpszPath);
  virtual BOOL Write(CFile* pFile);
  virtual BOOL Clear();
  virtual BOOL FinishRead();
  virtual BOOL OnBeginWrite();
  virtual BOOL OnEndWrite();
  virtual BOOL WriteFormat(CFile* pFile) = 0;
  virtual BOOL ReadFormat(CFile* pFile) = 0;
  virtual void CloseFiles();

  BOOL LoadResourceBitmap(LPCTSTR lpszName);
  // A 32-bit section with the picture as drawn; the pixel and header buffers are released.
  CBitmap* CreateDisplayBitmap();
  void DrawSection(CDC* pDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh);
  // Takes the bitmap's pixels as drawn: monochrome bitmaps as 1 bit, all others as 24 bits.
  BOOL CreateFromBitmap(CBitmap* pBitmap);
  // Loads the file and returns a new device bitmap (the caller's) of the picture as drawn.
  CBitmap* LoadAsDeviceBitmap(LPCTSTR lpszPath);
  BOOL Assign(const QV_CImage& other);
  BOOL TakeOver(QV_CImage* pOther);

  static DWORD GetRowBytes(DWORD dwBitsPerPixel, DWORD dwWidth);
  static DWORD GetRowStride(DWORD dwBitsPerPixel, DWORD dwWidth);
  static DWORD GetRowPadding(DWORD dwBitsPerPixel, DWORD dwWidth);
  // Width rounded up to a multiple of four.
  static DWORD RowLengthOf(DWORD dwWidth) { return ((dwWidth * 8 + 31) & ~31u) / 8; }
  void PadRows();
  void UnpadRows();
  WORD GetPaletteSize() const;
  DWORD GetImageSize() const;

  // The optional buffer over the current file (mode 1 fills it at once).
  BOOL SetIoBuffer(DWORD dwSize, int nMode);
  UINT FillIoBuffer();
  UINT ReadBuffered(void* pDst, UINT nCount);
  UINT WriteBuffered(const void* pSrc, UINT nCount);
  void FlushIoBuffer();
  void FreeIoBuffer();

  // Transforms of the pixel buffer; FALSE without pixels (after the first drawing).
  BOOL FlipVertical();
  BOOL MirrorHorizontal();
  BOOL Rotate90(BOOL bClockwise);
  // x and y from the top-left corner; FALSE, unchanged, when nothing of it lies in the picture.
  BOOL Crop(int x, int y, int w, int h);
  BOOL AdjustContrast(short nDirection);
  // One blue-green-red triple, in place.
  static void AdjustPixelContrast(int nStep, BYTE pixel[3]);

  DWORD GetWidth() const { return m_dwWidth; }
  DWORD GetHeight() const { return m_dwHeight; }
  DWORD GetBitsPerPixel() const { return m_dwBitsPerPixel; }
  WORD GetPaletteColorCount() const { return m_wPaletteColors; }
  WORD GetDisplayColorCount() const { return m_wDisplayColors; }
  DWORD GetDisplayBitsPixel() const { return m_dwDisplayBitsPixel; }
  DWORD GetDisplayPlanes() const { return m_dwDisplayPlanes; }
  DWORD GetRowLength() const { return m_dwRowLength; }
  BOOL AreRowsPadded() const { return m_bRowsPadded; }
  BOOL DepthDiffers() const { return m_bDepthDiffers; }
  BOOL GetLastLoadResult() const { return m_bLastLoad; }
  BYTE* GetPixels() const { return m_pixels.Get(); }
  DWORD GetPixelBufferSize() const { return m_pixels.Size(); }
  // The 40-byte header in the header buffer, null when there is none.
  BITMAPINFOHEADER* GetHeader() const;
  RGBQUAD* GetPalette() const { return m_pPalette; }
  CFile* GetCurrentFile() const { return m_pFile; }
  BOOL HasDisplayBitmap() const { return m_pBitmap != nullptr; }

 protected:
  // Pixels, header and a size above zero: what saving and transforms need.
  BOOL HasPixelData() const;
  // Installs a header buffer; the palette starts 40 bytes in.
  void SetHeaderBuffer(QV_CImageBuffer& header);
  // The BMP form: the file header (bfSize that of the file), the header (biSizeImage 0) with
  // its masks and palette, and dwPixelBytes of pixel rows (0 beyond the buffer); FALSE without
  // pixel data.
  BOOL BuildBmpBytes(std::vector<BYTE>& bytes, DWORD dwPixelBytes);
  // Reads the BMP form, checking every size before allocating: from the current file through
  // the I/O buffer, or from an archive (its own pixel count; *pbShort tells a cut record).
  BOOL ReadBmpForm(CArchive* pArchive, BOOL* pbShort);
  // The picture as drawn, top row first; FALSE without pixel data.
  BOOL DecodeToPixels(vyn::Picture& out);

  DWORD m_dwBitsPerPixel = 0;
  DWORD m_dwDisplayBitsPixel = 0;
  DWORD m_dwDisplayPlanes = 0;
  int m_nEncoderBitPos = 0;
  BOOL m_bRowsPadded = FALSE;
  BOOL m_bDepthDiffers = FALSE;
  DWORD m_dwRowLength = 0;
  DWORD m_dwWidth = 0;
  DWORD m_dwHeight = 0;
  DWORD m_dwEncoderColumn = 0;
  WORD m_wPaletteColors = 0;
  WORD m_wDisplayColors = 0;
  BOOL m_bLastLoad = FALSE;
  CFile* m_pFile = nullptr;
  QV_CImageBuffer m_pixels;
  QV_CImageBuffer m_header;
  RGBQUAD* m_pPalette = nullptr;
  std::unique_ptr<CBitmap> m_pBitmap;
  DWORD m_dwIoSize = 0;
  DWORD m_dwIoFill = 0;
  DWORD m_dwIoPos = 0;
  // The file object the picture made for Load and Save; reused by the next of them.
  std::unique_ptr<CFile> m_pOwnFile;
  QV_CImageBuffer m_ioBuffer;

 private:
  void CopyFieldsFrom(const QV_CImage& other);
};

// Serialises drawing of pictures against their reloading; recursive within a thread.
CCriticalSection& GetImageDrawLock();
