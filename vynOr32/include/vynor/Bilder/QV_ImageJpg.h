// The JPEG picture: decodes a JPEG file into the bitmap of the base class (24 bits, or 8 bits
// with the codec's palette on palette displays) and encodes the picture as JPEG, through
// libjpeg.
#pragma once

#include "vynor/Bilder/QV_Image.h"

struct jpeg_decompress_struct;

class QV_CImageJpg : public QV_CImage {
  DECLARE_SERIAL(QV_CImageJpg)
 public:
  QV_CImageJpg();

  void InitDisplay(int nBitsPixel, int nPlanes) override;
  void Serialize(CArchive& ar) override;
  // FALSE for a file without a JPEG image, one larger than the decoders accept, or a fatal
  // codec error; a file cut short decodes as far as it goes (the rest grey).
  BOOL ReadFormat(CFile* pFile) override;
  // The picture as drawn, at any depth; the pixels stay as they are.
  BOOL WriteFormat(CFile* pFile) override;

  int GetQuality() const { return m_nQuality; }
  BOOL QuantizesOnPaletteDisplays() const { return m_bQuantize; }

 protected:
  // Header, palette and a zero-filled pixel buffer for the image the codec announced.
  BOOL PrepareDecode(DWORD dwWidth, DWORD dwHeight);

  DWORD m_dwPixelBufferSize = 0;
  BOOL m_bQuantize = FALSE;
  int m_nQuality = 75;

 private:
  BOOL DecodeInto(jpeg_decompress_struct* pInfo);
};
