// The picture base class: buffers, file and archive reading and writing, the display bitmap
// and drawing.
#include "vynor/Bilder/QV_Image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/ui_dc.h"
#include "platform/ui_dc_blit.h"
#include "vynor/Bilder/QV_Dib.h"

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the header buffer holds the file's 40-byte header");

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr DWORD kMaskBytes = 12;
// The largest header the format defines, and the largest colour table (256 entries).
constexpr DWORD kMaxHeaderBytes = 124;
constexpr DWORD kMaxPaletteBytes = 1024;

DWORD Le16(const BYTE* p) { return p[0] | (p[1] << 8); }
DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
void Put16(std::vector<BYTE>& out, DWORD v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& out, DWORD v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool ValidDepth(DWORD bits, DWORD compression) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24: return compression == BI_RGB;
    case 16:
    case 32: return compression == BI_RGB || compression == BI_BITFIELDS;
    default: return false;
  }
}

WORD PaletteEntriesOf(DWORD bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

}  // namespace

// ---- buffers ----

BOOL QV_CImageBuffer::Allocate(DWORD dwSize) {
  m_pData.reset(new (std::nothrow) BYTE[dwSize ? dwSize : 1]());
  m_dwSize = m_pData ? dwSize : 0;
  return m_pData != nullptr;
}

void QV_CImageBuffer::Free() {
  m_pData.reset();
  m_dwSize = 0;
}

void QV_CImageBuffer::Swap(QV_CImageBuffer& other) {
  std::swap(m_pData, other.m_pData);
  std::swap(m_dwSize, other.m_dwSize);
}

CCriticalSection& GetImageDrawLock() {
  static CCriticalSection lock;
  return lock;
}

IMPLEMENT_DYNAMIC(QV_CImage, CObject)

QV_CImage::QV_CImage() {
  HDC screen = ::GetDC(nullptr);
  InitDisplay(::GetDeviceCaps(screen, BITSPIXEL), ::GetDeviceCaps(screen, PLANES));
  ::ReleaseDC(nullptr, screen);
}

QV_CImage::~QV_CImage() { CloseFiles(); }

void QV_CImage::InitDisplay(int nBitsPixel, int nPlanes) {
  m_dwDisplayPlanes = static_cast<DWORD>(nPlanes);
  m_dwDisplayBitsPixel = static_cast<DWORD>(nBitsPixel);
  switch (nBitsPixel) {
    case 1: m_wDisplayColors = static_cast<WORD>(1u << std::clamp(nPlanes, 0, 15)); break;
    case 2: m_wDisplayColors = 4; break;
    case 4: m_wDisplayColors = 16; break;
    case 8: m_wDisplayColors = 256; break;
    default:
      m_wDisplayColors = 0;
      m_dwDisplayBitsPixel = 0;
  }
}

BITMAPINFOHEADER* QV_CImage::GetHeader() const {
  return m_header.Size() >= kInfoHeaderBytes ? reinterpret_cast<BITMAPINFOHEADER*>(m_header.Get()) : nullptr;
}

BOOL QV_CImage::HasPixelData() const {
  return !m_pixels.IsEmpty() && GetHeader() && m_dwWidth > 0 && m_dwHeight > 0;
}

void QV_CImage::SetHeaderBuffer(QV_CImageBuffer& header) {
  m_header.Swap(header);
  header.Free();
  m_pPalette = m_header.Size() > kInfoHeaderBytes ? reinterpret_cast<RGBQUAD*>(m_header.Get() + kInfoHeaderBytes)
                                                   : nullptr;
}

// ---- operations every class may override ----

BOOL QV_CImage::OnPaletteChanged() { return FALSE; }
BOOL QV_CImage::QueryReserved() { return FALSE; }
BOOL QV_CImage::IsPlatformDecoded() { return FALSE; }
BOOL QV_CImage::OnBeginWrite() { return TRUE; }
BOOL QV_CImage::OnEndWrite() { return TRUE; }

void QV_CImage::CloseFiles() {
  if (m_pFile == m_pOwnFile.get()) m_pFile = nullptr;
  m_pOwnFile.reset();
}

void QV_CImage::Free() {
  m_pixels.Free();
  m_header.Free();
  m_pPalette = nullptr;
  m_pBitmap.reset();
}

BOOL QV_CImage::Clear() {
  m_header.Free();
  m_pPalette = nullptr;
  m_pixels.Free();
  m_dwWidth = m_dwHeight = m_dwRowLength = m_dwBitsPerPixel = 0;
  m_wPaletteColors = 0;
  m_bRowsPadded = FALSE;
  FreeIoBuffer();
  return TRUE;
}

BOOL QV_CImage::FinishRead() {
  OnPaletteChanged();
  m_dwRowLength = RowLengthOf(m_dwWidth);
  PadRows();
  m_bDepthDiffers = m_dwDisplayBitsPixel != 0 && m_dwDisplayBitsPixel != m_dwBitsPerPixel;
  if (m_header.IsEmpty()) {
    QV_CImageBuffer header;
    if (!header.Allocate(kInfoHeaderBytes + 4u * m_wPaletteColors)) return FALSE;
    SetHeaderBuffer(header);
    BITMAPINFOHEADER* h = GetHeader();
    h->biSize = kInfoHeaderBytes;
    h->biWidth = static_cast<LONG>(m_dwWidth);
    h->biHeight = static_cast<LONG>(m_dwHeight);
    h->biPlanes = static_cast<WORD>(m_dwDisplayPlanes);
    h->biBitCount = static_cast<WORD>(m_dwBitsPerPixel);
    h->biCompression = BI_RGB;
    h->biSizeImage = m_dwRowLength * m_dwHeight;
  }
  return TRUE;
}

// ---- files ----

BOOL QV_CImage::Load(LPCTSTR lpszPath) {
  m_bLastLoad = FALSE;
  if (!m_pOwnFile) m_pOwnFile = std::make_unique<CFile>();
  try {
    if (!m_pOwnFile->Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    m_bLastLoad = Read(m_pOwnFile.get());
    m_pOwnFile->Close();
  } catch (CException* e) {
    e->Delete();
    m_pOwnFile->Abort();
    m_bLastLoad = FALSE;
  }
  return m_bLastLoad;
}

BOOL QV_CImage::Read(CFile* pFile) {
  m_pFile = pFile;
  // The whole state goes aside, also that of a picture whose pixels live in its display
  // bitmap, so that a failed read gives it back as it was.
  QV_CDib previous;
  previous.TakeOver(this);
  BOOL ok = FALSE;
  try {
    ok = Clear() && ReadFormat(pFile) && FinishRead();
  } catch (CException*) {
    TakeOver(&previous);
    throw;
  }
  if (!ok) TakeOver(&previous);
  return ok;
}

BOOL QV_CImage::Save(LPCTSTR lpszPath) {
  CMemFile memory;
  const BOOL written = Write(&memory);
  m_pFile = m_pOwnFile.get();
  if (!written) return FALSE;
  if (m_pOwnFile) {
    if (!m_pOwnFile->Open(lpszPath, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  } else {
    m_pOwnFile = std::make_unique<CFile>(lpszPath, CFile::modeCreate | CFile::modeWrite);
  }
  m_pFile = m_pOwnFile.get();
  std::vector<BYTE> bytes(static_cast<size_t>(memory.GetLength()));
  memory.SeekToBegin();
  memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    m_pOwnFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    m_pOwnFile->Close();
  } catch (CException*) {
    m_pOwnFile->Abort();
    throw;
  }
  return TRUE;
}

BOOL QV_CImage::Write(CFile* pFile) {
  m_pFile = pFile;
  return OnBeginWrite() && WriteFormat(pFile) && OnEndWrite();
}

// ---- the BMP form ----

BOOL QV_CImage::ReadBmpForm(CArchive* pArchive, BOOL* pbShort) {
  auto read = [&](void* dst, ULONGLONG n) {
    const UINT got = pArchive ? pArchive->Read(dst, static_cast<UINT>(n)) : ReadBuffered(dst, static_cast<UINT>(n));
    if (got != n && pbShort) *pbShort = TRUE;
    return got == n;
  };
  ULONGLONG remaining = ~0ull;
  if (!pArchive) {
    remaining = m_pFile->GetLength() - std::min(m_pFile->GetLength(), m_pFile->GetPosition());
    if (!m_ioBuffer.IsEmpty()) remaining += m_dwIoFill - m_dwIoPos;
  }

  BYTE fileHeader[kFileHeaderBytes];
  if (!read(fileHeader, kFileHeaderBytes) || Le16(fileHeader) != 0x4D42) return FALSE;
  const DWORD offBits = Le32(fileHeader + 10);
  if (offBits < kFileHeaderBytes + kInfoHeaderBytes) return FALSE;
  const DWORD infoBytes = offBits - kFileHeaderBytes;
  if (pArchive ? infoBytes > kMaxHeaderBytes + kMaxPaletteBytes : infoBytes > remaining - kFileHeaderBytes)
    return FALSE;
  std::vector<BYTE> info(infoBytes);
  if (!read(info.data(), infoBytes)) return FALSE;

  const DWORD headerSize = Le32(info.data());
  const int64_t width = static_cast<int32_t>(Le32(info.data() + 4));
  const int64_t height = static_cast<int32_t>(Le32(info.data() + 8));
  const DWORD bits = Le16(info.data() + 14);
  const DWORD compression = Le32(info.data() + 16);
  const DWORD masks = compression == BI_BITFIELDS ? kMaskBytes : 0;
  const int64_t rows = height < 0 ? -height : height;
  if (headerSize < kInfoHeaderBytes || headerSize > infoBytes || kInfoHeaderBytes + masks > infoBytes ||
      !ValidDepth(bits, compression) || !vyn::ValidPictureSize(width, rows))
    return FALSE;
  const DWORD stride = GetRowStride(bits, static_cast<DWORD>(width));
  const ULONGLONG fileImage = static_cast<ULONGLONG>(stride) * rows;
  const ULONGLONG count =
      pArchive ? static_cast<ULONGLONG>(RowLengthOf(static_cast<DWORD>(width))) * rows * bits / 8 : fileImage;
  if (!pArchive && fileImage > remaining - kFileHeaderBytes - infoBytes) return FALSE;

  // The header is kept as 40 bytes, then the masks, then the colour table.
  QV_CImageBuffer header, pixels;
  if (!header.Allocate(kInfoHeaderBytes + masks + kMaxPaletteBytes) ||
      !pixels.Allocate(static_cast<DWORD>(std::max(count, fileImage))))
    return FALSE;
  std::memcpy(header.Get(), info.data(), kInfoHeaderBytes + masks);
  const DWORD tableStart = std::max(headerSize, kInfoHeaderBytes + masks);
  std::memcpy(header.Get() + kInfoHeaderBytes + masks, info.data() + tableStart,
              std::min(infoBytes - tableStart, kMaxPaletteBytes));
  if (!read(pixels.Get(), count)) return FALSE;

  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(header.Get());
  h->biSize = kInfoHeaderBytes;
  h->biHeight = static_cast<LONG>(rows);

  SetHeaderBuffer(header);
  m_pixels.Swap(pixels);
  m_bRowsPadded = TRUE;
  m_dwWidth = static_cast<DWORD>(width);
  m_dwRowLength = RowLengthOf(m_dwWidth);
  m_dwHeight = static_cast<DWORD>(rows);
  m_dwBitsPerPixel = bits;
  m_wPaletteColors = PaletteEntriesOf(bits);
  if (height < 0) FlipVertical();  // a top-down file, turned bottom-up
  return TRUE;
}

BOOL QV_CImage::BuildBmpBytes(std::vector<BYTE>& bytes, DWORD dwPixelBytes) {
  if (!HasPixelData()) return FALSE;
  PadRows();
  const BITMAPINFOHEADER* h = GetHeader();
  const DWORD masks = h->biCompression == BI_BITFIELDS ? kMaskBytes : 0;
  const DWORD headerBytes = kInfoHeaderBytes + masks + 4u * GetPaletteSize();
  const DWORD fileImage = GetRowStride(h->biBitCount, m_dwWidth) * m_dwHeight;
  bytes.clear();
  bytes.reserve(kFileHeaderBytes + headerBytes + dwPixelBytes);
  Put16(bytes, 0x4D42);
  Put32(bytes, kFileHeaderBytes + headerBytes + fileImage);
  Put32(bytes, 0);
  Put32(bytes, kFileHeaderBytes + headerBytes);
  const BYTE* header = m_header.Get();
  bytes.insert(bytes.end(), header, header + std::min(headerBytes, m_header.Size()));
  bytes.resize(kFileHeaderBytes + headerBytes, 0);
  std::fill_n(bytes.begin() + kFileHeaderBytes + 20, 4, 0);  // biSizeImage is written as 0
  const BYTE* pixels = m_pixels.Get();
  bytes.insert(bytes.end(), pixels, pixels + std::min(dwPixelBytes, m_pixels.Size()));
  bytes.resize(kFileHeaderBytes + headerBytes + dwPixelBytes, 0);
  return TRUE;
}

void QV_CImage::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    std::vector<BYTE> bytes;
    const BITMAPINFOHEADER* h = GetHeader();
    const ULONGLONG count = h ? static_cast<ULONGLONG>(m_dwRowLength) * m_dwHeight * h->biBitCount / 8 : 0;
    // A picture whose pixels moved into its display bitmap has nothing left to store.
    if (!BuildBmpBytes(bytes, static_cast<DWORD>(count)))
      AfxThrowArchiveException(CArchiveException::genericException);
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  } else {
    BOOL cut = FALSE;
    if (!ReadBmpForm(&ar, &cut))
      AfxThrowArchiveException(cut ? CArchiveException::endOfFile : CArchiveException::genericException);
  }
}

// ---- the display bitmap and drawing ----

BOOL QV_CImage::DecodeToPixels(vyn::Picture& out) {
  std::vector<BYTE> bytes;
  return BuildBmpBytes(bytes, GetRowStride(GetHeader() ? GetHeader()->biBitCount : 0, m_dwWidth) * m_dwHeight) &&
         vyn::DecodeBmp(bytes.data(), bytes.size(), out);
}

CBitmap* QV_CImage::CreateDisplayBitmap() {
  vyn::Picture picture;
  if (!DecodeToPixels(picture)) return nullptr;
  HBITMAP section = vyn::CreateBitmapFromPicture(picture);
  if (!section) return nullptr;
  auto bitmap = std::make_unique<CBitmap>();
  bitmap->Attach(section);
  m_pixels.Free();
  m_header.Free();
  m_pPalette = nullptr;
  return bitmap.release();
}

CBitmap* QV_CImage::GetBitmap() {
  if (!m_pBitmap) m_pBitmap.reset(CreateDisplayBitmap());
  return m_pBitmap.get();
}

void QV_CImage::DrawSection(CDC* pDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
  CBitmap* bitmap = GetBitmap();
  if (!bitmap || !pDC) return;
  CDC memory;
  if (!memory.CreateCompatibleDC(pDC)) return;
  CBitmap* old = memory.SelectObject(bitmap);
  if (w == sw && h == sh)
    pDC->BitBlt(x, y, w, h, &memory, sx, sy, SRCCOPY);
  else
    pDC->StretchBlt(x, y, w, h, &memory, sx, sy, sw, sh, SRCCOPY);
  memory.SelectObject(old);
}

BOOL QV_CImage::Draw(CDC* pDC, const CRect& rect, int, DWORD) {
  CSingleLock lock(&GetImageDrawLock(), TRUE);
  DrawSection(pDC, rect.left, rect.top, rect.Width(), rect.Height(), 0, 0, static_cast<int>(m_dwWidth),
              static_cast<int>(m_dwHeight));
  return TRUE;
}

BOOL QV_CImage::Draw(CDC* pDC, int x, int y, int w, int h, int, DWORD) {
  CSingleLock lock(&GetImageDrawLock(), TRUE);
  DrawSection(pDC, x, y, w, h, 0, 0, static_cast<int>(m_dwWidth), static_cast<int>(m_dwHeight));
  return TRUE;
}

BOOL QV_CImage::DrawTiled(CDC* pDC, const CRect& rect, int, DWORD) {
  CSingleLock lock(&GetImageDrawLock(), TRUE);
  const int width = static_cast<int>(m_dwWidth);
  const int height = static_cast<int>(m_dwHeight);
  if (width <= 0 || height <= 0) return TRUE;  // nothing to tile with
  for (int y = rect.top; y < rect.bottom; y += height) {
    for (int x = rect.left; x < rect.right; x += width) {
      if (x + width <= rect.right && y + height <= rect.bottom) {
        Draw(pDC, x, y, width, height, 0, SRCCOPY);
      } else {
        const int tileWidth = std::min(width, rect.right - x);
        const int tileHeight = std::min(height, rect.bottom - y);
        DrawSection(pDC, x, y, tileWidth, tileHeight, 0, 0, tileWidth, tileHeight);
      }
    }
  }
  return TRUE;
}

BOOL QV_CImage::LoadResourceBitmap(LPCTSTR lpszName) {
  auto bitmap = std::make_unique<CBitmap>();
  BITMAP description{};
  if (!bitmap->LoadBitmap(lpszName) || !bitmap->GetBitmap(&description)) return FALSE;
  Free();
  m_dwWidth = static_cast<DWORD>(description.bmWidth);
  m_dwHeight = static_cast<DWORD>(description.bmHeight);
  m_pBitmap = std::move(bitmap);
  return TRUE;
}

BOOL QV_CImage::CreateFromBitmap(CBitmap* pBitmap) {
  BITMAP description{};
  vyn::Picture picture;
  if (!pBitmap || !pBitmap->GetBitmap(&description) ||
      !vyn::PictureFromBitmap(static_cast<HBITMAP>(*pBitmap), picture))
    return FALSE;
  // The layer's bitmaps are monochrome or 32-bit: the first stay 1 bit, the others become 24.
  const bool mono = description.bmBitsPixel * description.bmPlanes == 1;
  const DWORD bits = mono ? 1 : 24;
  const DWORD width = static_cast<DWORD>(picture.width);
  const DWORD height = static_cast<DWORD>(picture.height);
  const DWORD stride = GetRowStride(bits, width);
  QV_CImageBuffer header, pixels;
  if (!header.Allocate(kInfoHeaderBytes + 4u * PaletteEntriesOf(bits)) || !pixels.Allocate(stride * height))
    return FALSE;
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(header.Get());
  *h = {kInfoHeaderBytes, static_cast<LONG>(width), static_cast<LONG>(height), 1, static_cast<WORD>(bits), BI_RGB,
        0, 0, 0, 0, 0};
  if (mono) std::memset(header.Get() + kInfoHeaderBytes + 4, 0xFF, 3);  // entry 1 white
  for (DWORD y = 0; y < height; ++y) {
    const uint32_t* src = picture.pixels.data() + static_cast<size_t>(height - 1 - y) * width;
    BYTE* row = pixels.Get() + static_cast<size_t>(y) * stride;
    for (DWORD x = 0; x < width; ++x) {
      if (mono) {
        if (src[x] & 0xFFFFFF) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        row[3 * x] = static_cast<BYTE>(src[x]);
        row[3 * x + 1] = static_cast<BYTE>(src[x] >> 8);
        row[3 * x + 2] = static_cast<BYTE>(src[x] >> 16);
      }
    }
  }
  SetHeaderBuffer(header);
  m_pixels.Swap(pixels);
  m_pBitmap.reset();
  m_dwWidth = width;
  m_dwHeight = height;
  m_dwRowLength = RowLengthOf(width);
  m_dwBitsPerPixel = bits;
  m_wPaletteColors = PaletteEntriesOf(bits);
  OnPaletteChanged();
  m_bRowsPadded = TRUE;
  return TRUE;
}

CBitmap* QV_CImage::LoadAsDeviceBitmap(LPCTSTR lpszPath) {
  vyn::Picture picture;
  if (!Load(lpszPath) || !DecodeToPixels(picture)) return nullptr;
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateBitmap(picture.width, picture.height, 1, 32, picture.pixels.data())) return nullptr;
  return bitmap.release();
}

// ---- copies ----

void QV_CImage::CopyFieldsFrom(const QV_CImage& other) {
  m_dwWidth = other.m_dwWidth;
  m_dwHeight = other.m_dwHeight;
  m_dwRowLength = other.m_dwRowLength;
  m_dwBitsPerPixel = other.m_dwBitsPerPixel;
  m_dwDisplayBitsPixel = other.m_dwDisplayBitsPixel;
  m_dwDisplayPlanes = other.m_dwDisplayPlanes;
  m_wPaletteColors = other.m_wPaletteColors;
  m_wDisplayColors = other.m_wDisplayColors;
  m_bRowsPadded = other.m_bRowsPadded;
  m_bDepthDiffers = other.m_bDepthDiffers;
  m_nEncoderBitPos = other.m_nEncoderBitPos;
  m_dwEncoderColumn = other.m_dwEncoderColumn;
}

BOOL QV_CImage::Assign(const QV_CImage& other) {
  if (&other == this || !other.HasPixelData()) return FALSE;
  QV_CImageBuffer header, pixels;
  if (!header.Allocate(other.m_header.Size()) || !pixels.Allocate(other.m_pixels.Size())) return FALSE;
  std::memcpy(header.Get(), other.m_header.Get(), other.m_header.Size());
  std::memcpy(pixels.Get(), other.m_pixels.Get(), other.m_pixels.Size());
  SetHeaderBuffer(header);
  m_pixels.Swap(pixels);
  CopyFieldsFrom(other);
  FreeIoBuffer();
  OnPaletteChanged();
  return TRUE;
}

BOOL QV_CImage::TakeOver(QV_CImage* pOther) {
  if (!pOther || pOther == this) return FALSE;
  m_pixels.Free();
  m_pixels.Swap(pOther->m_pixels);
  SetHeaderBuffer(pOther->m_header);
  pOther->m_pPalette = nullptr;
  CopyFieldsFrom(*pOther);
  m_ioBuffer.Free();
  m_ioBuffer.Swap(pOther->m_ioBuffer);
  m_dwIoSize = std::exchange(pOther->m_dwIoSize, 0);
  m_dwIoFill = std::exchange(pOther->m_dwIoFill, 0);
  m_dwIoPos = std::exchange(pOther->m_dwIoPos, 0);
  return TRUE;
}

// ---- rows ----

DWORD QV_CImage::GetRowBytes(DWORD dwBitsPerPixel, DWORD dwWidth) {
  return static_cast<DWORD>((static_cast<ULONGLONG>(dwWidth) * dwBitsPerPixel + 7) / 8);
}

DWORD QV_CImage::GetRowStride(DWORD dwBitsPerPixel, DWORD dwWidth) {
  return static_cast<DWORD>((static_cast<ULONGLONG>(dwWidth) * dwBitsPerPixel + 31) / 32 * 4);
}

DWORD QV_CImage::GetRowPadding(DWORD dwBitsPerPixel, DWORD dwWidth) {
  return GetRowStride(dwBitsPerPixel, dwWidth) -
         static_cast<DWORD>(static_cast<ULONGLONG>(dwWidth) * dwBitsPerPixel / 8);
}

WORD QV_CImage::GetPaletteSize() const {
  const BITMAPINFOHEADER* h = GetHeader();
  return h ? PaletteEntriesOf(h->biBitCount) : 0;
}

DWORD QV_CImage::GetImageSize() const { return GetRowStride(m_dwBitsPerPixel, m_dwWidth) * m_dwHeight; }

void QV_CImage::PadRows() {
  m_dwRowLength = RowLengthOf(m_dwWidth);
  const DWORD stride = GetRowStride(m_dwBitsPerPixel, m_dwWidth);
  const DWORD packed = GetRowBytes(m_dwBitsPerPixel, m_dwWidth);
  if (m_bRowsPadded || stride == packed || m_pixels.IsEmpty()) return;
  BYTE* pixels = m_pixels.Get();
  for (DWORD i = m_dwHeight; i-- > 1;) {
    std::memmove(pixels + static_cast<size_t>(i) * stride, pixels + static_cast<size_t>(i) * packed, packed);
    std::memset(pixels + static_cast<size_t>(i) * stride + packed, 0, stride - packed);
  }
  if (m_dwHeight) std::memset(pixels + packed, 0, stride - packed);
  m_bRowsPadded = TRUE;
}

void QV_CImage::UnpadRows() {
  if (!m_bRowsPadded) return;
  const DWORD stride = GetRowStride(m_dwBitsPerPixel, m_dwWidth);
  const DWORD packed = GetRowBytes(m_dwBitsPerPixel, m_dwWidth);
  BYTE* pixels = m_pixels.Get();
  if (pixels && stride != packed)
    for (DWORD i = 1; i < m_dwHeight; ++i)
      std::memmove(pixels + static_cast<size_t>(i) * packed, pixels + static_cast<size_t>(i) * stride, packed);
  m_bRowsPadded = FALSE;
}

// ---- the I/O buffer ----

BOOL QV_CImage::SetIoBuffer(DWORD dwSize, int nMode) {
  if (!m_pFile || dwSize == 0) return FALSE;
  FreeIoBuffer();
  if (!m_ioBuffer.Allocate(dwSize)) return FALSE;
  m_dwIoSize = dwSize;
  if (nMode == 1) FillIoBuffer();
  return TRUE;
}

UINT QV_CImage::FillIoBuffer() {
  m_dwIoFill = m_ioBuffer.IsEmpty() || !m_pFile ? 0 : m_pFile->Read(m_ioBuffer.Get(), m_dwIoSize);
  m_dwIoPos = 0;
  return m_dwIoFill;
}

UINT QV_CImage::ReadBuffered(void* pDst, UINT nCount) {
  if (m_ioBuffer.IsEmpty()) return m_pFile->Read(pDst, nCount);
  BYTE* out = static_cast<BYTE*>(pDst);
  UINT done = 0;
  while (done < nCount) {
    if (m_dwIoPos == m_dwIoFill && FillIoBuffer() == 0) break;
    const UINT n = std::min<UINT>(nCount - done, m_dwIoFill - m_dwIoPos);
    std::memcpy(out + done, m_ioBuffer.Get() + m_dwIoPos, n);
    m_dwIoPos += n;
    done += n;
  }
  return done;
}

UINT QV_CImage::WriteBuffered(const void* pSrc, UINT nCount) {
  if (m_ioBuffer.IsEmpty()) {
    m_pFile->Write(pSrc, nCount);
    return nCount;
  }
  const BYTE* in = static_cast<const BYTE*>(pSrc);
  UINT done = 0;
  while (done < nCount) {
    const UINT n = std::min<UINT>(nCount - done, m_dwIoSize - m_dwIoPos);
    std::memcpy(m_ioBuffer.Get() + m_dwIoPos, in + done, n);
    m_dwIoPos += n;
    done += n;
    if (m_dwIoPos == m_dwIoSize) FlushIoBuffer();
  }
  return nCount;
}

void QV_CImage::FlushIoBuffer() {
  if (!m_ioBuffer.IsEmpty() && m_dwIoPos && m_pFile) m_pFile->Write(m_ioBuffer.Get(), m_dwIoPos);
  m_dwIoPos = 0;
}

void QV_CImage::FreeIoBuffer() {
  m_ioBuffer.Free();
  m_dwIoSize = m_dwIoFill = m_dwIoPos = 0;
}
