// The BMP picture: reads and writes BMP files, 1, 4, 8, 16, 24 or 32 bits per pixel.
#pragma once

#include "vynor/Bilder/QV_Image.h"

class QV_CDib : public QV_CImage {
  DECLARE_SERIAL(QV_CDib)
 public:
  QV_CDib() = default;

  // FALSE, reading as little as possible, for anything but a complete BMP file whose sizes
  // fit its bytes; a top-down file is turned bottom-up, a larger header kept as 40 bytes.
  BOOL ReadFormat(CFile* pFile) override;
  // The file header, the 40-byte header (biSizeImage 0) with masks and a full palette, the rows.
  BOOL WriteFormat(CFile* pFile) override;
};
