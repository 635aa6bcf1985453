// The framework's strings: CString (UTF-16 units; CStringW is the same type) and CStringA
// (8-bit, Windows-1252), with value semantics. Both are built on one template; a string
// converts to the other width through Windows-1252.
#pragma once

#include <cstdarg>
#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/afx_stringfwd.h"
#include "platform/bstr.h"
#include "platform/types.h"

namespace vyn {

// The resource layer installs the function that looks up a string table entry; without
// one, LoadString finds nothing. Returns the loader it replaces.
typedef bool (*StringLoader)(UINT nID, std::u16string& text);
StringLoader SetStringLoader(StringLoader loader);
bool LoadResourceString(UINT nID, std::u16string& text);

// Arguments of the formatting members pass through unchanged, except strings, which pass
// their text pointer, as the device's strings do when handed to a variadic function.
template <class A>
inline const A& VarArg(const A& value) {
  return value;
}
const char16_t* VarArg(const CString& value);
const char* VarArg(const CStringA& value);

// The members of CString (T = char16_t, D = CString) and CStringA (T = char, D = CStringA).
template <class T, class D>
class StringBase {
 public:
  typedef T XCHAR;
  typedef T* PXSTR;
  typedef const T* PCXSTR;
  // The character and the string of the other width.
  typedef std::conditional_t<sizeof(T) == 1, char16_t, char> YCHAR;
  typedef YCHAR* PYSTR;
  typedef const YCHAR* PCYSTR;
  typedef std::conditional_t<sizeof(T) == 1, CString, CStringA> YSTRING;

  StringBase() = default;
  // A pointer below 0x10000 that is not null is a string resource id, as the framework reads it.
  StringBase(PCXSTR psz);
  StringBase(PCYSTR psz);
  // A negative length, or a null source with a length, throws CInvalidArgException.
  StringBase(PCXSTR pch, int nLength);
  StringBase(PCYSTR pch, int nLength);
  StringBase(const YSTRING& other);
  explicit StringBase(XCHAR ch, int nRepeat = 1);

  D& operator=(PCXSTR psz);
  D& operator=(PCYSTR psz);
  D& operator=(const YSTRING& other);
  D& operator=(XCHAR ch);

  D& operator+=(const D& other);
  D& operator+=(PCXSTR psz);
  D& operator+=(PCYSTR psz);
  D& operator+=(XCHAR ch);

  int GetLength() const { return m_nLength; }
  bool IsEmpty() const { return m_nLength == 0; }
  void Empty();
  PCXSTR GetString() const { return m_buf.c_str(); }
  operator PCXSTR() const { return m_buf.c_str(); }

  // Index 0..GetLength() reads (the terminator at the end); SetAt takes 0..GetLength()-1.
  // Any other index throws CInvalidArgException, as the framework does.
  XCHAR GetAt(int iChar) const;
  XCHAR operator[](int iChar) const { return GetAt(iChar); }
  void SetAt(int iChar, XCHAR ch);

  // Ordinal comparison of the code units; the no-case forms fold letters to lower case.
  // Collation is the ordinal one of the "C" locale.
  int Compare(PCXSTR psz) const;
  int CompareNoCase(PCXSTR psz) const;
  int Collate(PCXSTR psz) const { return Compare(psz); }
  int CollateNoCase(PCXSTR psz) const { return CompareNoCase(psz); }

  // Out-of-range arguments are clamped to the string.
  D Mid(int iFirst) const;
  D Mid(int iFirst, int nCount) const;
  D Left(int nCount) const;
  D Right(int nCount) const;
  D SpanIncluding(PCXSTR pszCharSet) const;
  D SpanExcluding(PCXSTR pszCharSet) const;

  // 8-bit strings map case as the "C" locale does: ASCII letters only.
  D& MakeUpper();
  D& MakeLower();
  D& MakeReverse();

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
  D& Trim();
  D& Trim(XCHAR chTarget);
  D& Trim(PCXSTR pszTargets);
  D& TrimLeft();
  D& TrimLeft(XCHAR chTarget);
  D& TrimLeft(PCXSTR pszTargets);
  D& TrimRight();
  D& TrimRight(XCHAR chTarget);
  D& TrimRight(PCXSTR pszTargets);

  // The next token after iStart, skipping leading delimiters; iStart moves behind it, or
  // becomes -1 (with an empty result) when no token is left.
  D Tokenize(PCXSTR pszTokens, int& iStart) const;

  void Append(const D& str);
  void Append(PCXSTR psz);
  void Append(PCXSTR psz, int nLength);
  void AppendChar(XCHAR ch);

  // Formatting through the device's printf rules (platform/format.h). The forms with a
  // string id format with the loaded string, or give an empty string when there is none.
  template <class... A>
  void Format(PCXSTR pszFormat, const A&... args) {
    FormatArgs(pszFormat, VarArg(args)...);
  }
  template <class... A>
  void Format(UINT nFormatID, const A&... args) {
    D format;
    if (format.LoadString(nFormatID)) FormatArgs(format.GetString(), VarArg(args)...);
    else Empty();
  }
  template <class... A>
  void AppendFormat(PCXSTR pszFormat, const A&... args) {
    AppendFormatArgs(pszFormat, VarArg(args)...);
  }
  template <class... A>
  void AppendFormat(UINT nFormatID, const A&... args) {
    D format;
    if (format.LoadString(nFormatID)) AppendFormatArgs(format.GetString(), VarArg(args)...);
  }
  void FormatV(PCXSTR pszFormat, va_list args);
  void AppendFormatV(PCXSTR pszFormat, va_list args);

  // The string table entry through the installed loader; FALSE, the string unchanged,
  // when there is none.
  BOOL LoadString(UINT nID);

  // An automation text of the same characters (CStringA converts); out of memory throws
  // CMemoryException.
  BSTR AllocSysString() const;
  BSTR SetSysString(BSTR* pbstr) const;

  // The buffer: GetBuffer gives at least nMinBufferLength (and GetAllocLength())
  // characters plus a terminator, holding the text; ReleaseBuffer(-1) takes the length up
  // to the first terminator.
  PXSTR GetBuffer();
  PXSTR GetBuffer(int nMinBufferLength);
  PXSTR GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);
  void ReleaseBufferSetLength(int nNewLength);
  PXSTR LockBuffer();
  void UnlockBuffer();
  void Preallocate(int nLength);
  void FreeExtra();
  // Characters the buffer holds without growing, the terminator not counted.
  int GetAllocLength() const { return static_cast<int>(m_buf.capacity()); }

  // The text as a standard string view (for hashing and the layer's own helpers).
  std::basic_string_view<T> View() const { return {m_buf.data(), static_cast<std::size_t>(m_nLength)}; }

  friend D operator+(const D& a, const D& b) { return Concat(a.View(), b.View()); }
  friend D operator+(const D& a, PCXSTR b) { return Concat(a.View(), Of(b)); }
  friend D operator+(PCXSTR a, const D& b) { return Concat(Of(a), b.View()); }
  friend D operator+(const D& a, XCHAR b) { return Concat(a.View(), {&b, 1}); }
  friend D operator+(XCHAR a, const D& b) { return Concat({&a, 1}, b.View()); }

  friend bool operator==(const D& a, const D& b) { return a.View() == b.View(); }
  friend bool operator==(const D& a, PCXSTR b) { return a.View() == Of(b); }
  friend bool operator==(const D& a, XCHAR b) { return a.m_nLength == 1 && a.m_buf[0] == b; }
  friend std::strong_ordering operator<=>(const D& a, const D& b) { return a.View() <=> b.View(); }
  friend std::strong_ordering operator<=>(const D& a, PCXSTR b) { return a.View() <=> Of(b); }

 private:
  static std::basic_string_view<T> Of(PCXSTR psz);
  static D Concat(std::basic_string_view<T> a, std::basic_string_view<T> b);
  D& Self() { return static_cast<D&>(*this); }
  void FormatArgs(PCXSTR pszFormat, ...);
  void AppendFormatArgs(PCXSTR pszFormat, ...);
  // The text for editing: drops a buffer left longer than the text by GetBuffer.
  std::basic_string<T>& Text();
  // Takes the length from the edited text.
  void SyncLength() { m_nLength = static_cast<int>(m_buf.size()); }
  void SetText(std::basic_string<T> text);
  void Assign(std::basic_string_view<T> text);
  template <class Pred>
  D& TrimWith(bool left, bool right, Pred isTarget);

  // m_buf holds at least m_nLength units and a terminator at m_nLength; it is longer only
  // while a caller works in the buffer.
  std::basic_string<T> m_buf;
  int m_nLength = 0;
};

extern template class StringBase<char16_t, CString>;
extern template class StringBase<char, CStringA>;

}  // namespace vyn

class CString : public vyn::StringBase<char16_t, CString> {
 public:
  using StringBase::StringBase;
  using StringBase::operator=;
  CString() = default;
};

class CStringA : public vyn::StringBase<char, CStringA> {
 public:
  using StringBase::StringBase;
  using StringBase::operator=;
  CStringA() = default;
};

// The archive form: a length (BYTE below 0xFF, else 0xFF and a WORD below 0xFFFE, else
// 0xFF 0xFFFF and a DWORD), then the characters; wide text is marked by 0xFF 0xFFFE before
// the length and stored as UTF-16LE units. Either form reads into either class, converted
// through Windows-1252. A length that runs past the end of the data throws
// CArchiveException endOfFile.
class CArchive;
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator<<(CArchive& ar, const CStringA& str);
CArchive& operator>>(CArchive& ar, CString& str);
CArchive& operator>>(CArchive& ar, CStringA& str);

inline const char16_t* vyn::VarArg(const CString& value) { return value.GetString(); }
inline const char* vyn::VarArg(const CStringA& value) { return value.GetString(); }

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string_view>()(s.View()); }
};
template <>
struct std::hash<CStringA> {
  std::size_t operator()(const CStringA& s) const noexcept { return std::hash<std::string_view>()(s.View()); }
};
