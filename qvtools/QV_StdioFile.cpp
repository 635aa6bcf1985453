#include "qvtools/QV_StdioFile.h"

#include <cstring>
#include <vector>

#include "platform/afx_exception.h"
#include "platform/text.h"
#include "platform/wstring.h"

IMPLEMENT_DYNAMIC(QV_CStdioFile, CStdioFile)

namespace {

constexpr BYTE kByteOrderMark[2] = {0xFF, 0xFE};
constexpr UINT kMarkSize = 2;

template <class Unit>
std::size_t UnitLength(const Unit* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Little-endian bytes of the units.
void AppendUnit(std::vector<BYTE>& bytes, char16_t unit) {
  bytes.push_back(static_cast<BYTE>(unit & 0xFF));
  bytes.push_back(static_cast<BYTE>(unit >> 8));
}
void AppendUnit(std::vector<BYTE>& bytes, char unit) { bytes.push_back(static_cast<BYTE>(unit)); }

char16_t UnitFromBytes(const BYTE* bytes, char16_t) { return static_cast<char16_t>(bytes[0] | bytes[1] << 8); }
char UnitFromBytes(const BYTE* bytes, char) { return static_cast<char>(bytes[0]); }

}  // namespace

QV_CStdioFile::QV_CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags, UINT nTranslateFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, nTranslateFlags, &error))
    throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

BOOL QV_CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  return Open(lpszFileName, nOpenFlags, 0, pError);
}

BOOL QV_CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, UINT nTranslateFlags, CFileException* pError) {
  m_nTranslateFlags = (nTranslateFlags & 3) ? nTranslateFlags : translateUnicode;
  m_nOpenFlags = nOpenFlags;

  // Read-write even for writers, so that the start of an existing file can be read.
  UINT flags = nOpenFlags;
  if ((flags & 3) == modeWrite) flags = (flags & ~3u) | modeReadWrite;
  flags = (flags & ~static_cast<UINT>(typeText)) | typeBinary;
  if (!CStdioFile::Open(lpszFileName, flags, pError)) return FALSE;

  BYTE start[kMarkSize] = {};
  const UINT got = Read(start, kMarkSize);
  Seek(0, begin);
  const bool marked = got == kMarkSize && std::memcmp(start, kByteOrderMark, kMarkSize) == 0;
  if (!IsAnsi()) {
    if (GetLength() != 0 && !marked) m_nTranslateFlags = translateAnsi;
  } else if (marked) {
    m_nTranslateFlags = translateUnicode;
  }
  if ((nOpenFlags & 3) != modeRead && !IsAnsi()) Write(kByteOrderMark, kMarkSize);
  return TRUE;
}

void QV_CStdioFile::SeekToBegin() { Seek(IsAnsi() ? 0 : kMarkSize, begin); }

template <class Unit>
Unit* QV_CStdioFile::ReadLine(Unit* buffer, UINT nMax) {
  if (!buffer || nMax == 0) return nullptr;
  const ULONGLONG start = GetPosition();
  std::vector<BYTE> bytes(static_cast<std::size_t>(nMax - 1) * sizeof(Unit));
  const UINT got = bytes.empty() ? 0 : Read(bytes.data(), static_cast<UINT>(bytes.size()));
  const UINT units = got / sizeof(Unit);
  buffer[0] = 0;
  if (units == 0) {
    Seek(static_cast<LONGLONG>(start), begin);
    return nullptr;
  }
  UINT length = units;
  for (UINT i = 0; i < units; ++i) {
    buffer[i] = UnitFromBytes(&bytes[i * sizeof(Unit)], Unit());
    if (buffer[i] == Unit('\n')) {
      length = i + 1;
      break;
    }
  }
  Seek(static_cast<LONGLONG>(start + static_cast<ULONGLONG>(length) * sizeof(Unit)), begin);
  buffer[length] = 0;
  if (TranslatesLineEnds() && length >= 2 && buffer[length - 1] == Unit('\n') && buffer[length - 2] == Unit('\r')) {
    buffer[length - 2] = Unit('\n');
    buffer[length - 1] = 0;
  }
  return buffer;
}

LPWSTR QV_CStdioFile::ReadStringW(LPWSTR lpsz, UINT nMax) {
  if (GetPosition() < kMarkSize) Seek(kMarkSize, begin);
  return ReadLine(lpsz, nMax);
}

LPSTR QV_CStdioFile::ReadStringA(LPSTR lpsz, UINT nMax) { return ReadLine(lpsz, nMax); }

LPTSTR QV_CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (!IsAnsi()) return ReadStringW(lpsz, nMax);
  if (!lpsz || nMax == 0) return nullptr;
  std::vector<char> bytes(nMax);
  if (!ReadStringA(bytes.data(), nMax)) return nullptr;
  const std::u16string text = vyn::AnsiToUtf16(bytes.data());
  const std::size_t n = std::min<std::size_t>(text.size(), nMax - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), lpsz);
  lpsz[n] = 0;
  return lpsz;
}

BOOL QV_CStdioFile::ReadString(CString& rString) {
  constexpr UINT kPiece = 256;
  rString.Empty();
  char16_t piece[kPiece];
  while (ReadString(piece, kPiece)) {
    const std::size_t length = UnitLength(piece);
    rString += piece;
    if (length < kPiece - 1 || piece[kPiece - 2] == u'\n') break;
  }
  return !rString.IsEmpty();
}

template <class Unit>
void QV_CStdioFile::WriteUnits(const Unit* text) {
  std::vector<BYTE> bytes;
  for (const Unit* c = text; *c; ++c) {
    if (*c == Unit('\n') && TranslatesLineEnds()) AppendUnit(bytes, Unit('\r'));
    AppendUnit(bytes, *c);
  }
  Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void QV_CStdioFile::WriteStringW(LPCWSTR lpsz) {
  if (!lpsz || !*lpsz) return;
  if (!IsAnsi() && GetPosition() < kMarkSize) Seek(kMarkSize, begin);
  WriteUnits(lpsz);
}

void QV_CStdioFile::WriteStringA(LPCSTR lpsz) {
  if (!lpsz || !*lpsz) return;
  WriteUnits(lpsz);
}

void QV_CStdioFile::WriteString(LPCTSTR lpsz) {
  if (!IsAnsi()) {
    WriteStringW(lpsz);
    return;
  }
  if (!lpsz) return;
  WriteStringA(vyn::Utf16ToAnsi(lpsz).c_str());
}

bool QV_CStdioFile::ReadFileAsText(CString& rString) {
  rString.Empty();
  const ULONGLONG length = GetLength();
  if (IsAnsi()) {
    std::vector<char> bytes(static_cast<std::size_t>(length) + 1);
    const UINT got = length ? Read(bytes.data(), static_cast<UINT>(length)) : 0;
    bytes[got] = 0;
    rString = vyn::AnsiToUtf16(std::string_view(bytes.data(), got)).c_str();
    return got == length;
  }
  if (length <= kMarkSize) return true;
  SeekToBegin();
  const UINT wanted = static_cast<UINT>(length - kMarkSize);
  std::vector<BYTE> bytes(wanted);
  const UINT got = Read(bytes.data(), wanted);
  char16_t* buffer = rString.GetBuffer(static_cast<int>(got / 2));
  for (UINT i = 0; i < got / 2; ++i) buffer[i] = UnitFromBytes(&bytes[i * 2], char16_t());
  rString.ReleaseBufferSetLength(static_cast<int>(got / 2));
  return got == wanted;
}

void QV_CStdioFile::WriteFileAsTextW(LPCWSTR lpszText, DWORD nLength) {
  if (nLength == 0 && lpszText) nLength = static_cast<DWORD>(UnitLength(lpszText));
  SetLength(0);
  Seek(0, begin);
  std::vector<BYTE> bytes(kByteOrderMark, kByteOrderMark + kMarkSize);
  for (DWORD i = 0; i < nLength; ++i) AppendUnit(bytes, lpszText[i]);
  Write(bytes.data(), static_cast<UINT>(bytes.size()));
  m_nTranslateFlags = translateUnicode;
}

void QV_CStdioFile::WriteFileAsTextA(LPCWSTR lpszText, DWORD nLength) {
  if (nLength == 0 && lpszText) nLength = static_cast<DWORD>(UnitLength(lpszText));
  SetLength(0);
  Seek(0, begin);
  const std::string bytes = vyn::Utf16ToAnsi(std::u16string_view(lpszText ? lpszText : u"", nLength));
  if (!bytes.empty()) Write(bytes.data(), static_cast<UINT>(bytes.size()));
  m_nTranslateFlags = translateAnsi;
}

void QV_CStdioFile::WriteFileAsText(LPCWSTR lpszText, DWORD nLength) {
  if (IsAnsi())
    WriteFileAsTextA(lpszText, nLength);
  else
    WriteFileAsTextW(lpszText, nLength);
}

void QV_CStdioFile::WriteFileAsText(const CString& text) {
  WriteFileAsText(text.GetString(), static_cast<DWORD>(text.GetLength()));
}

std::vector<BYTE> QV_EncodeTextFile(const CString& text, BOOL bUnicode) {
  constexpr UINT kWindows1252 = 1252;
  std::vector<BYTE> bytes;
  if (bUnicode) {
    bytes = {0xFF, 0xFE};
    for (char16_t c : text.View()) {
      bytes.push_back(static_cast<BYTE>(c & 0xFF));
      bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    return bytes;
  }
  const int nLength = text.GetLength();
  if (nLength == 0) return bytes;
  bytes.resize(static_cast<std::size_t>(nLength) * 2 + 1);
  const int n = WideCharToMultiByte(kWindows1252, 0, text.GetString(), nLength, reinterpret_cast<char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}
