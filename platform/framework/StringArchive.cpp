// The archive form of CString and CStringA, and CArchive's line reading into a CString.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/afx_string.h"
#include "platform/text.h"

namespace {

constexpr BYTE kByteEscape = 0xFF;
constexpr WORD kWideMarker = 0xFFFE;
constexpr WORD kWordEscape = 0xFFFF;
// Texts up to this many units go through a buffer on the stack, piece by piece or whole.
constexpr std::size_t kUnitsPerPiece = 128;

// Little-endian text units from their stored bytes, and back.
void UnitsFromBytes(const BYTE* bytes, std::size_t nUnits, char16_t* units) {
  for (std::size_t i = 0; i < nUnits; ++i) units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

void BytesFromUnits(std::u16string_view units, BYTE* bytes) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<BYTE>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(units[i] >> 8);
  }
}

void WriteLength(CArchive& ar, std::size_t length, bool wide) {
  if (wide) ar << kByteEscape << kWideMarker;
  if (length < kByteEscape) {
    ar << static_cast<BYTE>(length);
    return;
  }
  ar << kByteEscape;
  if (length < kWideMarker) {
    ar << static_cast<WORD>(length);
    return;
  }
  ar << kWordEscape << static_cast<DWORD>(length);
}

DWORD ReadLength(CArchive& ar, bool& wide) {
  wide = false;
  BYTE b;
  ar >> b;
  if (b < kByteEscape) return b;
  WORD w;
  ar >> w;
  if (w == kWideMarker) {
    wide = true;
    ar >> b;
    if (b < kByteEscape) return b;
    ar >> w;
  }
  if (w < kWordEscape) return w;
  DWORD dw;
  ar >> dw;
  return dw;
}

// Reads count units of the given byte width in steps, so that a damaged length cannot make
// the reader allocate more than the data that is really there.
std::vector<BYTE> ReadBytes(CArchive& ar, ULONGLONG count) {
  constexpr ULONGLONG kStep = 0x10000;
  std::vector<BYTE> bytes;
  while (bytes.size() < count) {
    std::size_t n = static_cast<std::size_t>(std::min(kStep, count - bytes.size()));
    std::size_t old = bytes.size();
    bytes.resize(old + n);
    if (ar.Read(bytes.data() + old, static_cast<UINT>(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  return bytes;
}

// A stored text in the form it was written.
struct StoredText {
  bool wide = false;
  std::string narrow;
  std::u16string units;
};

StoredText ReadStoredText(CArchive& ar, bool wide, DWORD length) {
  StoredText text;
  text.wide = wide;
  if (!text.wide) {
    std::vector<BYTE> bytes = ReadBytes(ar, length);
    text.narrow.assign(bytes.begin(), bytes.end());
    return text;
  }
  std::vector<BYTE> bytes = ReadBytes(ar, 2ull * length);
  text.units.resize(length);
  UnitsFromBytes(bytes.data(), length, text.units.data());
  return text;
}

StoredText ReadStoredText(CArchive& ar) {
  bool wide = false;
  const DWORD length = ReadLength(ar, wide);
  return ReadStoredText(ar, wide, length);
}

void RefuseNul(const CArchive& ar, std::u16string_view units) {
  if (ar.m_bTextsWithoutNul && units.find(u'\0') != std::u16string_view::npos)
    AfxThrowArchiveException(CArchiveException::genericException);
}

void RefuseNul(const CArchive& ar, const StoredText& text) {
  if (text.wide) {
    RefuseNul(ar, text.units);
    return;
  }
  if (ar.m_bTextsWithoutNul && text.narrow.find('\0') != std::string::npos)
    AfxThrowArchiveException(CArchiveException::genericException);
}

// A short wide text decoded on the stack: the string's own block is the only one it costs.
void ReadShortWideText(CArchive& ar, DWORD length, CString& str) {
  BYTE bytes[2 * kUnitsPerPiece];
  char16_t units[kUnitsPerPiece];
  if (ar.Read(bytes, 2 * length) != 2 * length) AfxThrowArchiveException(CArchiveException::endOfFile);
  UnitsFromBytes(bytes, length, units);
  RefuseNul(ar, std::u16string_view(units, length));
  str = CString(units, static_cast<int>(length));
}

// The wide form's head of a text shorter than 0xFF units: the escape, the wide marker and the
// length byte.
constexpr UINT kShortWideHeadBytes = 4;
// Every archive buffer holds this many bytes at least.
constexpr UINT kSmallestBuffer = 128;
// The texts whose whole record fits in the smallest buffer.
constexpr std::size_t kUnitsInSmallestBuffer = (kSmallestBuffer - kShortWideHeadBytes) / 2;

// A short text's record written straight into the archive's buffer.
void WriteShortWideText(CArchive& ar, std::u16string_view text) {
  const UINT nBytes = kShortWideHeadBytes + static_cast<UINT>(2 * text.size());
  BYTE* p = ar.ReserveBuffered(nBytes);
  p[0] = kByteEscape;
  p[1] = static_cast<BYTE>(kWideMarker & 0xFF);
  p[2] = static_cast<BYTE>(kWideMarker >> 8);
  p[3] = static_cast<BYTE>(text.size());
  BytesFromUnits(text, p + kShortWideHeadBytes);
  ar.CommitBuffered(nBytes);
}

// A text whose whole record the archive has read ahead already, an empty one of either form or
// a short wide one, decoded where it lies; false for any other, and then nothing was read. It
// takes only bytes that are buffered, so that it never waits for more of the file.
bool ReadBufferedText(CArchive& ar, CString& str) {
  UINT nHave = 0;
  const BYTE* p = ar.PeekBuffered(0, nHave);
  if (nHave >= 1 && p[0] == 0) {
    ar.SkipBuffered(1);
    str.Empty();
    return true;
  }
  if (nHave < kShortWideHeadBytes || p[0] != kByteEscape || (p[1] | p[2] << 8) != kWideMarker || p[3] == kByteEscape)
    return false;
  const UINT nLength = p[3];
  const UINT nBytes = kShortWideHeadBytes + 2 * nLength;
  if (nLength > kUnitsPerPiece || nHave < nBytes) return false;
  char16_t units[kUnitsPerPiece];
  UnitsFromBytes(p + kShortWideHeadBytes, nLength, units);
  ar.SkipBuffered(nBytes);
  if (nLength == 0) {
    str.Empty();
    return true;
  }
  RefuseNul(ar, std::u16string_view(units, nLength));
  str = CString(units, static_cast<int>(nLength));
  return true;
}

}  // namespace

CArchive& operator<<(CArchive& ar, const CString& str) {
  std::u16string_view text = str.View();
  if (ar.IsStoring() && text.size() <= kUnitsInSmallestBuffer) {
    WriteShortWideText(ar, text);
    return ar;
  }
  WriteLength(ar, text.size(), true);
  // Through a buffer on the stack, piece by piece: a text costs no heap block.
  BYTE bytes[2 * kUnitsPerPiece];
  for (std::size_t nDone = 0; nDone < text.size(); nDone += kUnitsPerPiece) {
    const std::size_t nUnits = std::min(kUnitsPerPiece, text.size() - nDone);
    BytesFromUnits(text.substr(nDone, nUnits), bytes);
    ar.Write(bytes, static_cast<UINT>(2 * nUnits));
  }
  return ar;
}

CArchive& operator<<(CArchive& ar, const CStringA& str) {
  WriteLength(ar, str.GetLength(), false);
  ar.Write(str.GetString(), static_cast<UINT>(str.GetLength()));
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
  if (ar.IsLoading() && ReadBufferedText(ar, str)) return ar;
  bool wide = false;
  const DWORD length = ReadLength(ar, wide);
  // Most stored texts are empty: they cost no read and no string.
  if (length == 0) {
    str.Empty();
    return ar;
  }
  if (wide && length <= kUnitsPerPiece) {
    ReadShortWideText(ar, length, str);
    return ar;
  }
  StoredText text = ReadStoredText(ar, wide, length);
  RefuseNul(ar, text);
  if (!text.wide) text.units = vyn::AnsiToUtf16(text.narrow);
  str = CString(text.units.data(), static_cast<int>(text.units.size()));
  return ar;
}

CArchive& operator>>(CArchive& ar, CStringA& str) {
  StoredText text = ReadStoredText(ar);
  RefuseNul(ar, text);
  if (text.wide) text.narrow = vyn::Utf16ToAnsi(text.units);
  str = CStringA(text.narrow.data(), static_cast<int>(text.narrow.size()));
  return ar;
}

BOOL CArchive::ReadString(CString& rString) {
  std::u16string line;
  if (!vyn::ReadArchiveLine(*this, line, SIZE_MAX)) {
    rString.Empty();
    return FALSE;
  }
  rString = CString(line.data(), static_cast<int>(line.size()));
  return TRUE;
}
