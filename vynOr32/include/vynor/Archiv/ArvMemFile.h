// The memory file in which a whole archive file is built before its one write, and over
// which a file read with one read is parsed; its grow step doubles with every growth.
#pragma once

#include "qvtools/QV_MemFile.h"

class CArvMemFile : public QV_CMemFile {
  DECLARE_SERIAL(CArvMemFile)

 public:
  explicit CArvMemFile(UINT nGrowBytes = 4096) : QV_CMemFile(nGrowBytes) {}
  CArvMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : QV_CMemFile(lpBuffer, nBufferSize, nGrowBytes) {}
  CArvMemFile(const CArvMemFile& other) : QV_CMemFile(1024) { *this = other; }
  CArvMemFile& operator=(const CArvMemFile& other) {
    if (this != &other) Assign(&other);
    return *this;
  }
  ~CArvMemFile() override = default;
};
