// CString and CStringA: one template, instantiated for both widths.
#include "platform/afx_string.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/afx_exception.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace vyn {
namespace {

std::atomic<StringLoader> g_loader{nullptr};

// What differs between the widths: case mapping, white space, formatting, conversion.
template <class T>
struct Traits;

template <>
struct Traits<char16_t> {
  static char16_t Upper(char16_t c) { return towupper(c); }
  static char16_t Lower(char16_t c) { return towlower(c); }
  static bool IsSpace(char16_t c) { return iswspace(c) != 0; }
  static std::u16string FormatV(const char16_t* format, va_list args) { return vyn::FormatV(format, args); }
  static std::u16string Convert(std::string_view text) { return AnsiToUtf16(text); }
  static std::u16string FromWide(std::u16string text) { return text; }
  static std::u16string ToWide(std::u16string_view text) { return std::u16string(text); }
};

// 8-bit strings map case and white space as the "C" locale does: ASCII only.
template <>
struct Traits<char> {
  static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
  static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static std::string FormatV(const char* format, va_list args) { return vyn::FormatVA(format, args); }
  static std::string Convert(std::u16string_view text) { return Utf16ToAnsi(text); }
  static std::string FromWide(const std::u16string& text) { return Utf16ToAnsi(text); }
  static std::u16string ToWide(std::string_view text) { return AnsiToUtf16(text); }
};

bool IsResourceId(const void* p) { return p && reinterpret_cast<std::uintptr_t>(p) < 0x10000; }

UINT ResourceId(const void* p) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(p)); }

// The framework's clamping of a (first, count) pair to a string of the given length.
void ClampRange(int length, int& iFirst, int& nCount) {
  if (iFirst < 0) iFirst = 0;
  if (nCount < 0) nCount = 0;
  if (static_cast<LONGLONG>(iFirst) + nCount > length) nCount = length - iFirst;
  if (iFirst > length) nCount = 0;
}

template <class T>
bool Contains(std::basic_string_view<T> set, T c) {
  return set.find(c) != std::basic_string_view<T>::npos;
}

// A counted source must have a length of zero or more, and characters when the length is not 0.
void CheckSource(const void* pch, int nLength) {
  if (nLength < 0 || (!pch && nLength != 0)) AfxThrowInvalidArgException();
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

StringLoader SetStringLoader(StringLoader loader) { return g_loader.exchange(loader); }

bool LoadResourceString(UINT nID, std::u16string& text) {
  StringLoader loader = g_loader.load();
  return loader && loader(nID, text);
}


template <class T, class D>
std::basic_string_view<T> StringBase<T, D>::Of(PCXSTR psz) {
  return psz ? std::basic_string_view<T>(psz) : std::basic_string_view<T>();
}

template <class T, class D>
D StringBase<T, D>::Concat(std::basic_string_view<T> a, std::basic_string_view<T> b) {
  D s;
  s.m_buf.reserve(a.size() + b.size());
  s.m_buf.append(a);
  s.m_buf.append(b);
  s.m_nLength = static_cast<int>(s.m_buf.size());
  return s;
}

template <class T, class D>
std::basic_string<T>& StringBase<T, D>::Text() {
  m_buf.resize(m_nLength);
  return m_buf;
}

template <class T, class D>
void StringBase<T, D>::SetText(std::basic_string<T> text) {
  m_buf = std::move(text);
  m_nLength = static_cast<int>(m_buf.size());
}

template <class T, class D>
void StringBase<T, D>::Assign(std::basic_string_view<T> text) {
  SetText(std::basic_string<T>(text));  // a copy first: the text may lie in this string
}

template <class T, class D>
StringBase<T, D>::StringBase(PCXSTR psz) {
  if (IsResourceId(psz)) LoadString(ResourceId(psz));
  else Assign(Of(psz));
}

template <class T, class D>
StringBase<T, D>::StringBase(PCYSTR psz) {
  if (IsResourceId(psz)) LoadString(ResourceId(psz));
  else if (psz) SetText(Traits<T>::Convert(psz));
}

template <class T, class D>
StringBase<T, D>::StringBase(PCXSTR pch, int nLength) {
  CheckSource(pch, nLength);
  if (nLength > 0) Assign({pch, static_cast<std::size_t>(nLength)});
}

template <class T, class D>
StringBase<T, D>::StringBase(PCYSTR pch, int nLength) {
  CheckSource(pch, nLength);
  if (nLength > 0) SetText(Traits<T>::Convert({pch, static_cast<std::size_t>(nLength)}));
}

template <class T, class D>
StringBase<T, D>::StringBase(const YSTRING& other) : StringBase(other.View().data(), other.GetLength()) {}

template <class T, class D>
StringBase<T, D>::StringBase(XCHAR ch, int nRepeat) {
  if (nRepeat > 0) SetText(std::basic_string<T>(nRepeat, ch));
}

template <class T, class D>
D& StringBase<T, D>::operator=(PCXSTR psz) {
  if (IsResourceId(psz)) {
    Empty();
    LoadString(ResourceId(psz));
  } else {
    Assign(Of(psz));
  }
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::operator=(PCYSTR psz) {
  return Self() = D(psz);
}

template <class T, class D>
D& StringBase<T, D>::operator=(const YSTRING& other) {
  SetText(Traits<T>::Convert(other.View()));
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::operator=(XCHAR ch) {
  SetText(std::basic_string<T>(1, ch));
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::operator+=(const D& other) {
  Append(other);
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::operator+=(PCXSTR psz) {
  Append(psz);
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::operator+=(PCYSTR psz) {
  Append(D(psz));
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::operator+=(XCHAR ch) {
  AppendChar(ch);
  return Self();
}

template <class T, class D>
void StringBase<T, D>::Empty() {
  m_buf.clear();
  m_nLength = 0;
}

template <class T, class D>
T StringBase<T, D>::GetAt(int iChar) const {
  if (iChar < 0 || iChar > m_nLength) AfxThrowInvalidArgException();
  return m_buf[iChar];
}

template <class T, class D>
void StringBase<T, D>::SetAt(int iChar, XCHAR ch) {
  if (iChar < 0 || iChar >= m_nLength) AfxThrowInvalidArgException();
  m_buf[iChar] = ch;
}

template <class T, class D>
int StringBase<T, D>::Compare(PCXSTR psz) const {
  return Sign(View().compare(Of(psz)));
}

template <class T, class D>
int StringBase<T, D>::CompareNoCase(PCXSTR psz) const {
  std::basic_string_view<T> a = View(), b = Of(psz);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto ca = static_cast<std::make_unsigned_t<T>>(Traits<T>::Lower(a[i]));
    auto cb = static_cast<std::make_unsigned_t<T>>(Traits<T>::Lower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <class T, class D>
D StringBase<T, D>::Mid(int iFirst) const {
  return Mid(iFirst, m_nLength - std::max(iFirst, 0));
}

template <class T, class D>
D StringBase<T, D>::Mid(int iFirst, int nCount) const {
  ClampRange(m_nLength, iFirst, nCount);
  return D(m_buf.data() + iFirst, nCount);
}

template <class T, class D>
D StringBase<T, D>::Left(int nCount) const {
  return D(m_buf.data(), std::clamp(nCount, 0, m_nLength));
}

template <class T, class D>
D StringBase<T, D>::Right(int nCount) const {
  nCount = std::clamp(nCount, 0, m_nLength);
  return D(m_buf.data() + m_nLength - nCount, nCount);
}

template <class T, class D>
D StringBase<T, D>::SpanIncluding(PCXSTR pszCharSet) const {
  std::size_t n = View().find_first_not_of(Of(pszCharSet));
  return Left(n == std::basic_string_view<T>::npos ? m_nLength : static_cast<int>(n));
}

template <class T, class D>
D StringBase<T, D>::SpanExcluding(PCXSTR pszCharSet) const {
  std::size_t n = View().find_first_of(Of(pszCharSet));
  return Left(n == std::basic_string_view<T>::npos ? m_nLength : static_cast<int>(n));
}

template <class T, class D>
D& StringBase<T, D>::MakeUpper() {
  for (T& c : Text()) c = Traits<T>::Upper(c);
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::MakeLower() {
  for (T& c : Text()) c = Traits<T>::Lower(c);
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::MakeReverse() {
  std::reverse(Text().begin(), Text().end());
  return Self();
}

template <class T, class D>
int StringBase<T, D>::Replace(XCHAR chOld, XCHAR chNew) {
  int count = 0;
  for (T& c : Text()) {
    if (c == chOld) {
      c = chNew;
      ++count;
    }
  }
  return count;
}

template <class T, class D>
int StringBase<T, D>::Replace(PCXSTR pszOld, PCXSTR pszNew) {
  std::basic_string_view<T> from = Of(pszOld);
  if (from.empty()) return 0;
  std::basic_string<T> to(Of(pszNew));
  std::basic_string_view<T> text = View();
  std::basic_string<T> out;
  int count = 0;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::basic_string_view<T>::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    ++count;
  }
  if (count == 0) return 0;
  out.append(text.substr(pos));
  SetText(std::move(out));
  return count;
}

template <class T, class D>
int StringBase<T, D>::Remove(XCHAR chRemove) {
  std::basic_string<T>& text = Text();
  auto end = std::remove(text.begin(), text.end(), chRemove);
  int count = static_cast<int>(text.end() - end);
  text.erase(end, text.end());
  m_nLength = static_cast<int>(text.size());
  return count;
}

template <class T, class D>
int StringBase<T, D>::Insert(int iIndex, XCHAR ch) {
  return Insert(iIndex, std::basic_string<T>(1, ch).c_str());
}

template <class T, class D>
int StringBase<T, D>::Insert(int iIndex, PCXSTR psz) {
  iIndex = std::clamp(iIndex, 0, m_nLength);
  std::basic_string<T> add(Of(psz));  // a copy: the text may lie in this string
  Text().insert(iIndex, add);
  m_nLength = static_cast<int>(m_buf.size());
  return m_nLength;
}

template <class T, class D>
int StringBase<T, D>::Delete(int iIndex, int nCount) {
  ClampRange(m_nLength, iIndex, nCount);
  if (nCount > 0) {
    Text().erase(iIndex, nCount);
    m_nLength = static_cast<int>(m_buf.size());
  }
  return m_nLength;
}

template <class T, class D>
int StringBase<T, D>::Find(XCHAR ch, int iStart) const {
  if (iStart < 0 || iStart >= m_nLength) return -1;
  std::size_t hit = View().find(ch, iStart);
  return hit == std::basic_string_view<T>::npos ? -1 : static_cast<int>(hit);
}

template <class T, class D>
int StringBase<T, D>::Find(PCXSTR pszSub, int iStart) const {
  if (!pszSub || iStart < 0 || iStart > m_nLength) return -1;
  std::size_t hit = View().find(Of(pszSub), iStart);
  return hit == std::basic_string_view<T>::npos ? -1 : static_cast<int>(hit);
}

template <class T, class D>
int StringBase<T, D>::ReverseFind(XCHAR ch) const {
  std::size_t hit = View().rfind(ch);
  return hit == std::basic_string_view<T>::npos ? -1 : static_cast<int>(hit);
}

template <class T, class D>
int StringBase<T, D>::FindOneOf(PCXSTR pszCharSet) const {
  std::size_t hit = View().find_first_of(Of(pszCharSet));
  return hit == std::basic_string_view<T>::npos ? -1 : static_cast<int>(hit);
}

template <class T, class D>
template <class Pred>
D& StringBase<T, D>::TrimWith(bool left, bool right, Pred isTarget) {
  std::basic_string_view<T> text = View();
  std::size_t begin = 0, end = text.size();
  if (left)
    while (begin < end && isTarget(text[begin])) ++begin;
  if (right)
    while (end > begin && isTarget(text[end - 1])) --end;
  if (begin != 0 || end != text.size()) Assign(text.substr(begin, end - begin));
  return Self();
}

template <class T, class D>
D& StringBase<T, D>::Trim() {
  return TrimWith(true, true, Traits<T>::IsSpace);
}

template <class T, class D>
D& StringBase<T, D>::Trim(XCHAR chTarget) {
  return TrimWith(true, true, [chTarget](T c) { return c == chTarget; });
}

template <class T, class D>
D& StringBase<T, D>::Trim(PCXSTR pszTargets) {
  std::basic_string_view<T> set = Of(pszTargets);
  return TrimWith(true, true, [set](T c) { return Contains(set, c); });
}

template <class T, class D>
D& StringBase<T, D>::TrimLeft() {
  return TrimWith(true, false, Traits<T>::IsSpace);
}

template <class T, class D>
D& StringBase<T, D>::TrimLeft(XCHAR chTarget) {
  return TrimWith(true, false, [chTarget](T c) { return c == chTarget; });
}

template <class T, class D>
D& StringBase<T, D>::TrimLeft(PCXSTR pszTargets) {
  std::basic_string_view<T> set = Of(pszTargets);
  return TrimWith(true, false, [set](T c) { return Contains(set, c); });
}

template <class T, class D>
D& StringBase<T, D>::TrimRight() {
  return TrimWith(false, true, Traits<T>::IsSpace);
}

template <class T, class D>
D& StringBase<T, D>::TrimRight(XCHAR chTarget) {
  return TrimWith(false, true, [chTarget](T c) { return c == chTarget; });
}

template <class T, class D>
D& StringBase<T, D>::TrimRight(PCXSTR pszTargets) {
  std::basic_string_view<T> set = Of(pszTargets);
  return TrimWith(false, true, [set](T c) { return Contains(set, c); });
}

template <class T, class D>
D StringBase<T, D>::Tokenize(PCXSTR pszTokens, int& iStart) const {
  std::basic_string_view<T> delimiters = Of(pszTokens);
  if (iStart >= 0 && iStart < m_nLength) {
    if (delimiters.empty()) return Mid(iStart);  // no delimiters: the rest, iStart unchanged
    std::basic_string_view<T> text = View();
    std::size_t from = text.find_first_not_of(delimiters, iStart);
    if (from != std::basic_string_view<T>::npos) {
      std::size_t until = text.find_first_of(delimiters, from);
      if (until == std::basic_string_view<T>::npos) until = text.size();
      iStart = static_cast<int>(until) + 1;
      return Mid(static_cast<int>(from), static_cast<int>(until - from));
    }
  }
  iStart = -1;
  return D();
}

template <class T, class D>
void StringBase<T, D>::Append(const D& str) {
  Append(str.m_buf.data(), str.m_nLength);
}

template <class T, class D>
void StringBase<T, D>::Append(PCXSTR psz) {
  std::basic_string_view<T> text = Of(psz);
  Append(text.data(), static_cast<int>(text.size()));
}

template <class T, class D>
void StringBase<T, D>::Append(PCXSTR psz, int nLength) {
  if (!psz || nLength <= 0) return;
  Text().append(psz, nLength);  // shrinking the buffer never moves it, so psz may lie in it
  m_nLength = static_cast<int>(m_buf.size());
}

template <class T, class D>
void StringBase<T, D>::AppendChar(XCHAR ch) {
  Text().push_back(ch);
  ++m_nLength;
}

template <class T, class D>
void StringBase<T, D>::FormatV(PCXSTR pszFormat, va_list args) {
  SetText(Traits<T>::FormatV(pszFormat, args));
}

template <class T, class D>
void StringBase<T, D>::AppendFormatV(PCXSTR pszFormat, va_list args) {
  std::basic_string<T> text = Traits<T>::FormatV(pszFormat, args);
  Append(text.data(), static_cast<int>(text.size()));
}

template <class T, class D>
void StringBase<T, D>::FormatArgs(PCXSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

template <class T, class D>
void StringBase<T, D>::AppendFormatArgs(PCXSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}

template <class T, class D>
BOOL StringBase<T, D>::LoadString(UINT nID) {
  std::u16string text;
  if (!LoadResourceString(nID, text)) return FALSE;
  SetText(Traits<T>::FromWide(std::move(text)));
  return TRUE;
}

template <class T, class D>
BSTR StringBase<T, D>::AllocSysString() const {
  std::u16string text = Traits<T>::ToWide(View());
  BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!bstr) AfxThrowMemoryException();
  return bstr;
}

template <class T, class D>
BSTR StringBase<T, D>::SetSysString(BSTR* pbstr) const {
  std::u16string text = Traits<T>::ToWide(View());
  if (!SysReAllocStringLen(pbstr, text.data(), static_cast<UINT>(text.size()))) AfxThrowMemoryException();
  return *pbstr;
}

template <class T, class D>
T* StringBase<T, D>::GetBuffer() {
  return GetBuffer(0);
}

template <class T, class D>
T* StringBase<T, D>::GetBuffer(int nMinBufferLength) {
  // The whole allocation is handed out, so that a caller may fill GetAllocLength() characters.
  if (nMinBufferLength > static_cast<int>(m_buf.size())) m_buf.resize(nMinBufferLength);
  m_buf.resize(m_buf.capacity());  // never moves the buffer
  return m_buf.data();
}

template <class T, class D>
T* StringBase<T, D>::GetBufferSetLength(int nLength) {
  T* p = GetBuffer(nLength);
  ReleaseBufferSetLength(nLength);
  return p;
}

template <class T, class D>
void StringBase<T, D>::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) nNewLength = static_cast<int>(std::basic_string_view<T>(m_buf.c_str()).size());
  ReleaseBufferSetLength(nNewLength);
}

template <class T, class D>
void StringBase<T, D>::ReleaseBufferSetLength(int nNewLength) {
  m_nLength = std::clamp(nNewLength, 0, static_cast<int>(m_buf.size()));
  if (m_nLength < static_cast<int>(m_buf.size())) m_buf[m_nLength] = 0;
}

// Every string owns its buffer alone, so a locked buffer is simply the string's buffer and
// unlocking has nothing to give back.
template <class T, class D>
T* StringBase<T, D>::LockBuffer() {
  return GetBuffer(0);
}

template <class T, class D>
void StringBase<T, D>::UnlockBuffer() {}

template <class T, class D>
void StringBase<T, D>::Preallocate(int nLength) {
  if (nLength > 0) m_buf.reserve(nLength);
}

template <class T, class D>
void StringBase<T, D>::FreeExtra() {
  m_buf.resize(m_nLength);
  m_buf.shrink_to_fit();
}

template class StringBase<char16_t, CString>;
template class StringBase<char, CStringA>;

}  // namespace vyn
