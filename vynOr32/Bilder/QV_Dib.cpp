// BMP files.
#include "vynor/Bilder/QV_Dib.h"

IMPLEMENT_SERIAL(QV_CDib, CObject, 1)

BOOL QV_CDib::ReadFormat(CFile*) { return ReadBmpForm(nullptr, nullptr); }

BOOL QV_CDib::WriteFormat(CFile*) {
  std::vector<BYTE> bytes;
  const BITMAPINFOHEADER* h = GetHeader();
  if (!h || !BuildBmpBytes(bytes, GetRowStride(h->biBitCount, m_dwWidth) * m_dwHeight)) return FALSE;
  WriteBuffered(bytes.data(), static_cast<UINT>(bytes.size()));
  FlushIoBuffer();
  return TRUE;
}
