// CStdioFile: text lines on a CFile, with the C runtime's text-mode translation.
#include <algorithm>
#include <string>

#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/text.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr std::size_t kAheadSize = 4096;
}  // namespace

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_ahead.clear();
  m_aheadPos = 0;
  m_bText = !(nOpenFlags & typeBinary);
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

bool CStdioFile::FillAhead() {
  m_ahead.erase(m_ahead.begin(), m_ahead.begin() + static_cast<std::ptrdiff_t>(m_aheadPos));
  m_aheadPos = 0;
  const std::size_t kept = m_ahead.size();
  m_ahead.resize(kept + kAheadSize);
  const UINT got = CFile::Read(m_ahead.data() + kept, static_cast<UINT>(kAheadSize));
  m_ahead.resize(kept + got);
  return got > 0;
}

void CStdioFile::DropAhead() {
  const std::size_t unread = m_ahead.size() - m_aheadPos;
  m_ahead.clear();
  m_aheadPos = 0;
  if (unread) CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

int CStdioFile::NextByte() {
  if (m_aheadPos == m_ahead.size() && !FillAhead()) return -1;
  const int b = m_ahead[m_aheadPos++];
  if (b != '\r' || !m_bText) return b;
  if (m_aheadPos == m_ahead.size() && !FillAhead()) return b;
  if (m_ahead[m_aheadPos] != '\n') return b;
  ++m_aheadPos;
  return '\n';
}

int CStdioFile::NextChar() {
  const int first = NextByte();
  if (first < 0) return -1;
  if (m_bText) return vyn::CharFromAnsi(static_cast<unsigned char>(first));
  const int second = NextByte();
  if (second < 0) return -1;  // a final odd byte is no character
  return first | second << 8;
}

bool CStdioFile::ReadLine(std::u16string& line, std::size_t nMax) {
  line.clear();
  while (line.size() < nMax) {
    const int ch = NextChar();
    if (ch < 0) break;
    line.push_back(static_cast<char16_t>(ch));
    if (ch == '\n') break;
  }
  return !line.empty();
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return nullptr;
  std::u16string line;
  if (!ReadLine(line, nMax - 1)) return nullptr;
  std::copy(line.begin(), line.end(), lpsz);
  lpsz[line.size()] = 0;
  return lpsz;
}

BOOL CStdioFile::ReadString(CString& rString) {
  std::u16string line;
  const bool any = ReadLine(line, std::u16string::npos);
  if (!line.empty() && line.back() == u'\n') line.pop_back();
  rString = CString(line.data(), static_cast<int>(line.size()));
  return any;
}

void CStdioFile::WriteTranslated(const BYTE* data, std::size_t n) {
  DropAhead();
  if (!m_bText) {
    CFile::Write(data, static_cast<UINT>(n));
    return;
  }
  std::string out;
  out.reserve(n + n / 16);
  for (std::size_t i = 0; i < n; ++i) {
    if (data[i] == '\n') out.push_back('\r');
    out.push_back(static_cast<char>(data[i]));
  }
  CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  const std::u16string_view text = vyn::WideView(lpsz);
  if (m_bText) {
    const std::string ansi = vyn::Utf16ToAnsi(text);
    WriteTranslated(reinterpret_cast<const BYTE*>(ansi.data()), ansi.size());
    return;
  }
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t ch : text) {
    bytes.push_back(static_cast<char>(ch & 0xFF));
    bytes.push_back(static_cast<char>(ch >> 8));
  }
  WriteTranslated(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (!m_bText) {
    DropAhead();
    return CFile::Read(lpBuf, nCount);
  }
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT n = 0;
  for (int b; n < nCount && (b = NextByte()) >= 0;) out[n++] = static_cast<BYTE>(b);
  return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) { WriteTranslated(static_cast<const BYTE*>(lpBuf), nCount); }

ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_ahead.size() - m_aheadPos); }

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  DropAhead();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetLength() const { return CFile::GetLength(); }

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  DropAhead();
  CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
  DropAhead();
  CFile::Flush();
}

void CStdioFile::Close() {
  m_ahead.clear();
  m_aheadPos = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_ahead.clear();
  m_aheadPos = 0;
  CFile::Abort();
}
