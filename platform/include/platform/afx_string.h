// The framework's strings: CString (UTF-16 units; CStringW is the same type) and CStringA
// (8-bit, Windows-1252). Both are one template with value semantics; a string converts to
// the other width through Windows-1252.
#pragma once

#include <cstdarg>
#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/afx_stringfwd.h"
#include "platform/types.h"

namespace vyn {

// The resource layer installs the function that looks up a string table entry; without
// one, LoadString finds nothing. Returns the loader it replaces.
typedef bool (*StringLoader)(UINT nID, std::u16string& text);
StringLoader SetStringLoader(StringLoader loader);
bool LoadResourceString(UINT nID, std::u16string& text);

}  // namespace vyn

namespace vyn {
// Arguments of the formatting members pass through unchanged, except strings, which pass
// their text pointer as the device's strings do when handed to a variadic function.
template <class A>
inline const A& VarArg(const A& value) { return value; }
template <class C>
inline const C* VarArg(const CStringT<C>& value) { return value.GetString(); }
}  // namespace vyn

template <class T>
class CStringT {
 public:
  typedef T XCHAR;
  typedef T* PXSTR;
  typedef const T* PCXSTR;
  // The character type of the other width.
  typedef std::conditional_t<sizeof(T) == 1, char16_t, char> YCHAR;
  typedef YCHAR* PYSTR;
  typedef const YCHAR* PCYSTR;

  CStringT() = default;
  CStringT(const CStringT&) = default;
  CStringT(CStringT&&) noexcept = default;
  // A pointer below 0x10000 that is not null is a string resource id, as the framework reads it.
  CStringT(PCXSTR psz);
  CStringT(PCYSTR psz);
  CStringT(PCXSTR pch, int nLength);
  CStringT(PCYSTR pch, int nLength);
  CStringT(const CStringT<YCHAR>& other);
  explicit CStringT(XCHAR ch, int nRepeat = 1);
  ~CStringT() = default;

  CStringT& operator=(const CStringT&) = default;
  CStringT& operator=(CStringT&&) noexcept = default;
  CStringT& operator=(PCXSTR psz);
  CStringT& operator=(PCYSTR psz);
  CStringT& operator=(const CStringT<YCHAR>& other);
  CStringT& operator=(XCHAR ch);

  CStringT& operator+=(const CStringT& other);
  CStringT& operator+=(PCXSTR psz);
  CStringT& operator+=(PCYSTR psz);
  CStringT& operator+=(XCHAR ch);

  int GetLength() const { return m_nLength; }
  bool IsEmpty() const { return m_nLength == 0; }
  void Empty();
  PCXSTR GetString() const { return m_buf.c_str(); }
  operator PCXSTR() const { return m_buf.c_str(); }

  // Index 0..GetLength() reads (the terminator at the end); outside that GetAt gives 0.
  // SetAt takes 0..GetLength()-1 and ignores any other index.
  XCHAR GetAt(int iChar) const;
  XCHAR operator[](int iChar) const { return GetAt(iChar); }
  void SetAt(int iChar, XCHAR ch);

  // Ordinal comparison of the code units; the no-case forms map letters to upper case.
  // Collation is the ordinal one of the "C" locale.
  int Compare(PCXSTR psz) const;
  int CompareNoCase(PCXSTR psz) const;
  int Collate(PCXSTR psz) const { return Compare(psz); }
  int CollateNoCase(PCXSTR psz) const { return CompareNoCase(psz); }

  // Out-of-range arguments are clamped to the string.
  CStringT Mid(int iFirst) const;
  CStringT Mid(int iFirst, int nCount) const;
  CStringT Left(int nCount) const;
  CStringT Right(int nCount) const;
  CStringT SpanIncluding(PCXSTR pszCharSet) const;
  CStringT SpanExcluding(PCXSTR pszCharSet) const;

  CStringT& MakeUpper();
  CStringT& MakeLower();
  CStringT& MakeReverse();

  // Counts of replaced and removed characters; Insert and Delete return the new length.
  int Replace(XCHAR chOld, XCHAR chNew);
  int Replace(PCXSTR pszOld, PCXSTR pszNew);
  int Remove(XCHAR chRemove);
  int Insert(int iIndex, XCHAR ch);
  int Insert(int iIndex, PCXSTR psz);
  int Delete(int iIndex, int nCount = 1);

  // Positions, or -1.
  int Find(XCHAR ch, int iStart = 0) const;
  int Find(PCXSTR pszSub, int iStart = 0) const;
  int ReverseFind(XCHAR ch) const;
  int FindOneOf(PCXSTR pszCharSet) const;

  // White space is what iswspace (or, 8-bit, isspace in the "C" locale) calls so.
  CStringT& Trim();
  CStringT& Trim(XCHAR chTarget);
  CStringT& Trim(PCXSTR pszTargets);
  CStringT& TrimLeft();
  CStringT& TrimLeft(XCHAR chTarget);
  CStringT& TrimLeft(PCXSTR pszTargets);
  CStringT& TrimRight();
  CStringT& TrimRight(XCHAR chTarget);
  CStringT& TrimRight(PCXSTR pszTargets);

  // The next token after iStart, skipping leading delimiters; iStart moves behind it, or
  // becomes -1 (with an empty result) when no token is left.
  CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

  void Append(const CStringT& str);
  void Append(PCXSTR psz);
  void Append(PCXSTR psz, int nLength);
  void AppendChar(XCHAR ch);

  // Formatting through the device's printf rules (platform/format.h).
  template <class... A>
  void Format(PCXSTR pszFormat, const A&... args) {
    FormatArgs(pszFormat, vyn::VarArg(args)...);
  }
  template <class... A>
  void Format(UINT nFormatID, const A&... args) {
    CStringT format;
    if (format.LoadString(nFormatID)) FormatArgs(format.GetString(), vyn::VarArg(args)...);
    else Empty();
  }
  template <class... A>
  void AppendFormat(PCXSTR pszFormat, const A&... args) {
    AppendFormatArgs(pszFormat, vyn::VarArg(args)...);
  }
  template <class... A>
  void AppendFormat(UINT nFormatID, const A&... args) {
    CStringT format;
    if (format.LoadString(nFormatID)) AppendFormatArgs(format.GetString(), vyn::VarArg(args)...);
  }
  void FormatV(PCXSTR pszFormat, va_list args);
  void AppendFormatV(PCXSTR pszFormat, va_list args);

  // The string table entry through the installed loader; FALSE (and an empty string) when
  // there is none.
  BOOL LoadString(UINT nID);

  // The buffer: GetBuffer gives at least nMinBufferLength characters plus a terminator,
  // holding the text; ReleaseBuffer(-1) takes the length up to the first terminator.
  PXSTR GetBuffer();
  PXSTR GetBuffer(int nMinBufferLength);
  PXSTR GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);
  void ReleaseBufferSetLength(int nNewLength);
  PXSTR LockBuffer();
  void UnlockBuffer();
  void Preallocate(int nLength);
  void FreeExtra();
  int GetAllocLength() const { return static_cast<int>(m_buf.size()); }

  // The text as a standard string view (for hashing and the layer's own helpers).
  std::basic_string_view<T> View() const { return {m_buf.data(), static_cast<std::size_t>(m_nLength)}; }

  friend CStringT operator+(const CStringT& a, const CStringT& b) { return Concat(a.View(), b.View()); }
  friend CStringT operator+(const CStringT& a, PCXSTR b) { return Concat(a.View(), Of(b)); }
  friend CStringT operator+(PCXSTR a, const CStringT& b) { return Concat(Of(a), b.View()); }
  friend CStringT operator+(const CStringT& a, XCHAR b) { return Concat(a.View(), {&b, 1}); }
  friend CStringT operator+(XCHAR a, const CStringT& b) { return Concat({&a, 1}, b.View()); }

  friend bool operator==(const CStringT& a, const CStringT& b) { return a.View() == b.View(); }
  friend bool operator==(const CStringT& a, PCXSTR b) { return a.View() == Of(b); }
  friend bool operator==(const CStringT& a, XCHAR b) { return a.m_nLength == 1 && a.m_buf[0] == b; }
  friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b) { return a.View() <=> b.View(); }
  friend std::strong_ordering operator<=>(const CStringT& a, PCXSTR b) { return a.View() <=> Of(b); }

 private:
  template <class C>
  friend class CStringT;

  static std::basic_string_view<T> Of(PCXSTR psz);
  static CStringT Concat(std::basic_string_view<T> a, std::basic_string_view<T> b);
  static std::basic_string<T> Convert(std::basic_string_view<YCHAR> text);
  void FormatArgs(PCXSTR pszFormat, ...);
  void AppendFormatArgs(PCXSTR pszFormat, ...);
  // Drops a buffer left longer than the text by GetBuffer or ReleaseBuffer.
  std::basic_string<T>& Text();
  void SetText(std::basic_string<T> text);
  void Assign(std::basic_string_view<T> text);
  template <class Pred>
  CStringT& TrimWith(bool left, bool right, Pred isTarget);

  // m_buf holds at least m_nLength units and a terminator at m_nLength; it is longer only
  // while a caller works in the buffer.
  std::basic_string<T> m_buf;
  int m_nLength = 0;
};

extern template class CStringT<char16_t>;
extern template class CStringT<char>;


template <class T>
struct std::hash<CStringT<T>> {
  std::size_t operator()(const CStringT<T>& s) const noexcept { return std::hash<std::basic_string_view<T>>()(s.View()); }
};
