/*
 * Holds one typed log value and turns it into log text or an archive stream. CLogField keeps a
 * scalar as raw bits in m_qwValue, or a text or array in a CLogArray that it owns; the type code
 * tells which of the two counts. Its setters end in SetScalar or SetArrayValue, which empty the
 * field first. CLogArray owns one buffer and remembers whether new[] or malloc made it, and
 * CLogString keeps a terminated text of 8-bit or 16-bit characters in such a buffer. GetLogText
 * and WriteToFile build on ValueText, while Serialize stores the bits or elements themselves.
 */
#include "diagclient/LogField.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "LogLineText.h"
#include "platform/format.h"
#include "platform/text.h"

IMPLEMENT_SERIAL(CLogArray, CObject, 0)
IMPLEMENT_SERIAL(CLogString, CLogArray, 0)
IMPLEMENT_SERIAL(CLogField, CObject, 0)

namespace {

constexpr WORD kSchema = 1;
// Element counts are kept and stored as a WORD, so this is the largest possible one.
constexpr std::size_t kMaxElements = 0xFFFF;
constexpr std::size_t kFormatChars = 1024;
constexpr char kNullText[] = "<NULL>";
constexpr char16_t kNullTextW[] = u"<NULL>";

// Stops at 65534 characters, so that the count with its terminator, 65535, still fits a WORD. A
// longer text is cut there.
template <class CH>
std::size_t TextLength(const CH* psz) {
  std::size_t n = 0;
  while (n < kMaxElements - 1 && psz[n] != 0) ++n;
  return n;
}

BYTE* AllocData(std::size_t nBytes, bool bNewAllocated) {
  // A zero-length value still gets a real buffer, because CLogArray takes a null pointer to mean
  // no data at all, and malloc(0) may return null.
  if (nBytes == 0) nBytes = 1;
  // The flag used here must be the one stored beside the buffer, since FreeData chooses between
  // delete[] and free by it.
  BYTE* p = bNewAllocated ? new (std::nothrow) BYTE[nBytes] : static_cast<BYTE*>(std::malloc(nBytes));
  if (p == nullptr) AfxThrowMemoryException();
  return p;
}

// Reads element i of a buffer of little-endian elements of nSize bytes.
DWORD Element(const BYTE* pData, std::size_t i, BYTE nSize) {
  DWORD value = 0;
  // Lowest byte first: the bytes 34 12 with nSize 2 give 0x34 | 0x12 << 8 = 0x1234. The DWORD
  // result limits nSize to 4.
  for (BYTE b = 0; b < nSize; ++b) value |= static_cast<DWORD>(pData[i * nSize + b]) << (8 * b);
  return value;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf returns the length the full text needs, not the length written, so a result must stay
// below 64 characters. The longest one produced here is a 64-bit decimal number with 20.
std::string Printf(const char* format, ...) {
  char buffer[64];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CLogArray

CLogArray::CLogArray(WORD wCount, BYTE byIndexSize, void* pData, bool bNewAllocated) {
  SetDataOwner(pData, wCount, byIndexSize, bNewAllocated);
}

CLogArray::CLogArray(const void* pData, WORD wCount, BYTE byIndexSize) { SetData(pData, wCount, byIndexSize); }

CLogArray::CLogArray(const CLogArray& source) : CObject() { Assign(&source); }

CLogArray& CLogArray::operator=(const CLogArray& source) {
  Assign(&source);
  return *this;
}

void CLogArray::Assign(const CLogArray* pSource) {
  if (pSource == this) return;
  // SetData ignores a null pointer, so a source without data is handled here; otherwise the target
  // would keep its old contents.
  if (pSource->m_pData == nullptr) {
    SetDataOwner(nullptr, 0, pSource->m_byIndexSize, true);
    return;
  }
  SetData(pSource->m_pData, pSource->m_wLength, pSource->m_byIndexSize);
}

// Replaces the contents with a copy made by new[]. A null pointer leaves the present value as it
// is.
void CLogArray::SetData(const void* pData, WORD wCount, BYTE byIndexSize) {
  if (pData == nullptr) return;
  const std::size_t nBytes = static_cast<std::size_t>(wCount) * byIndexSize;
  // The copy is made before SetDataOwner frees the old buffer, so pData may point into this array,
  // and a failed allocation leaves the old value intact.
  BYTE* pCopy = AllocData(nBytes, true);
  if (nBytes > 0) std::memcpy(pCopy, pData, nBytes);
  SetDataOwner(pCopy, wCount, byIndexSize, true);
}

// Takes ownership of pData, which must come from new[] or malloc as bNewAllocated says. It must
// not be the buffer already held, because that one is freed first.
void CLogArray::SetDataOwner(void* pData, WORD wCount, BYTE byIndexSize, bool bNewAllocated) {
  FreeData();
  m_pData = static_cast<BYTE*>(pData);
  m_wLength = pData != nullptr ? wCount : 0;
  m_byIndexSize = byIndexSize;
  m_bNewAllocated = bNewAllocated;
}

void CLogArray::FreeData() {
  if (m_pData != nullptr) {
    if (m_bNewAllocated)
      delete[] m_pData;
    else
      std::free(m_pData);
  }
  m_pData = nullptr;
  m_wLength = 0;
}

void CLogArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_wLength << m_byIndexSize << m_bNewAllocated;
    if (m_wLength != 0 && m_byIndexSize != 0) ar.Write(m_pData, static_cast<UINT>(m_wLength) * m_byIndexSize);
    return;
  }
  WORD wSchema, wLength;
  BYTE byIndexSize, byNew;
  // The flag is read as a byte and then compared with 0, so any non-zero value counts as true.
  ar >> wSchema >> wLength >> byIndexSize >> byNew;
  const bool bNewAllocated = byNew != 0;
  const UINT nBytes = static_cast<UINT>(wLength) * byIndexSize;
  // The header values are kept although there is no buffer. Length 5 with element size 0 leaves
  // m_wLength at 5 and m_pData null, so a non-zero length alone does not prove that data exist.
  if (nBytes == 0) {
    FreeData();
    m_wLength = wLength;
    m_byIndexSize = byIndexSize;
    m_bNewAllocated = bNewAllocated;
    return;
  }
  ar.RequireBytes(nBytes);
  BYTE* pData = AllocData(nBytes, bNewAllocated);
  // A short read releases the new buffer the way it was allocated and throws before SetDataOwner
  // is reached, so the old value survives.
  if (ar.Read(pData, nBytes) != nBytes) {
    if (bNewAllocated)
      delete[] pData;
    else
      std::free(pData);
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  SetDataOwner(pData, wLength, byIndexSize, bNewAllocated);
}

// ---------------------------------------------------------------------------------------
// CLogString

CLogString::CLogString(char* psz, bool bNewAllocated) {
  // A null pointer ends in the placeholder kNullText. Its buffer comes from malloc, whatever
  // bNewAllocated says.
  if (psz == nullptr)
    SetStringOwner(psz);
  else
    TakeText(psz, bNewAllocated);
}

CLogString::CLogString(char16_t* psz, bool bNewAllocated) {
  if (psz == nullptr)
    SetStringOwner(psz);
  else
    TakeText(psz, bNewAllocated);
}

// Takes over the buffer and writes the terminator into it, so it must be writable. For "abc" n is
// 3 and the stored length 4, as the terminator counts as an element.
template <class CH>
void CLogString::TakeText(CH* psz, bool bNewAllocated) {
  const std::size_t n = TextLength(psz);
  psz[n] = 0;  // a text cut to the longest length ends there
  SetDataOwner(psz, static_cast<WORD>(n + 1), sizeof(CH), bNewAllocated);
}

CLogString& CLogString::operator=(const CLogString& source) {
  Assign(&source);
  return *this;
}

void CLogString::SetString(const char* psz) {
  if (psz == nullptr) psz = kNullText;
  SetData(psz, static_cast<WORD>(TextLength(psz) + 1), 1);
  // Needed for a text cut at 65534 characters: the last element copied is then an ordinary
  // character instead of the terminator.
  m_pData[m_wLength - 1] = 0;
}

void CLogString::SetString(const char16_t* psz) {
  if (psz == nullptr) psz = kNullTextW;
  const std::size_t n = TextLength(psz);
  SetData(psz, static_cast<WORD>(n + 1), 2);
  // A wide terminator is two zero bytes; for a text of three characters they are bytes 6 and 7.
  m_pData[2 * n] = m_pData[2 * n + 1] = 0;
}

void CLogString::SetString(const CString& str) { SetString(str.GetString()); }

template <class CH, std::size_t N>
void CLogString::TakeNullText(const CH (&text)[N]) {
  // N includes the terminator, so the placeholder has 7 elements: 7 bytes in the 8-bit form and 14
  // in the 16-bit form. The false here and in SetDataOwner must agree.
  BYTE* pNull = AllocData(sizeof text, false);
  std::memcpy(pNull, text, sizeof text);
  SetDataOwner(pNull, N, sizeof(CH), false);
}

// A text given here must come from new[], because TakeText is told so; the constructor with the
// flag also accepts malloc buffers.
void CLogString::SetStringOwner(char* psz) {
  if (psz != nullptr)
    TakeText(psz, true);
  else
    TakeNullText(kNullText);
}

void CLogString::SetStringOwner(char16_t* psz) {
  if (psz != nullptr)
    TakeText(psz, true);
  else
    TakeNullText(kNullTextW);
}

std::string CLogString::GetText8() const {
  if (m_pData == nullptr) return {};
  const std::size_t n = static_cast<std::size_t>(GetLength());
  std::string text;
  if (m_byIndexSize == 1) {
    text.assign(reinterpret_cast<const char*>(m_pData), n);
  } else if (m_byIndexSize == 2) {
    // Copied byte by byte rather than read through a char16_t pointer, since the buffer is one of
    // bytes.
    std::u16string wide(n, u'\0');
    std::memcpy(wide.data(), m_pData, 2 * n);
    text.assign(n, '\0');
    const int nOut = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), text.data(),
                                         static_cast<int>(n), nullptr, nullptr);
    // A conversion result of 0 or less gives an empty text.
    text.resize(nOut > 0 ? static_cast<std::size_t>(nOut) : 0);
  }
  // The text ends at its terminator, also when the data hold one before the end.
  text.resize(std::strlen(text.c_str()));
  return text;
}

CString CLogString::GetText() const {
  if (m_pData == nullptr) return CString();
  const int n = GetLength();
  if (m_byIndexSize == 1) return CString(CStringA(reinterpret_cast<const char*>(m_pData), n));
  if (m_byIndexSize != 2) return CString();
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  std::memcpy(wide.data(), m_pData, 2 * static_cast<std::size_t>(n));
  return CString(wide.c_str());
}

// Puts one more schema word in front of the array form. CLogField::Serialize writes this word
// itself when storing, so the two must change together.
void CLogString::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    WORD wSchema;
    ar >> wSchema;
  }
  CLogArray::Serialize(ar);
}

// ---------------------------------------------------------------------------------------
// CLogField

CLogField::CLogField(WORD wID, bool bValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) { SetBOOL(bValue); }
CLogField::CLogField(WORD wID, DWORD dwValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetDWORD(dwValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, INT iValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetINT(iValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, double dValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) { SetDOUBLE(dValue); }
CLogField::CLogField(WORD wID, WORD wValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetWORD(wValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, SHORT sValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetSHORT(sValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, BYTE byValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetBYTE(byValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, signed char scValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetSCHAR(scValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, char cValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) { SetChar(cValue); }
CLogField::CLogField(WORD wID, ULONGLONG qwValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetULONGLONG(qwValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, LONGLONG llValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetLONGLONG(llValue, byAttr & attrDecimal);
}
CLogField::CLogField(WORD wID, const char* pszValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetString(pszValue);
}
CLogField::CLogField(WORD wID, const char16_t* pszValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetString(pszValue);
}
CLogField::CLogField(WORD wID, const CString& strValue, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetString(strValue);
}
// The pointer is taken by reference and set to null, because the field now owns the text. attrNew
// tells whether the buffer is later freed with delete[] or free.
CLogField::CLogField(WORD wID, char*& pszOwned, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetStringOwner(pszOwned, byAttr & attrNew);
  pszOwned = nullptr;
}
CLogField::CLogField(WORD wID, char16_t*& pszOwned, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetStringOwner(pszOwned, byAttr & attrNew);
  pszOwned = nullptr;
}
CLogField::CLogField(WORD wID, const BYTE* pData, WORD wCount, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetArr(pData, wCount);
}
CLogField::CLogField(WORD wID, const WORD* pData, WORD wCount, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetArr(pData, wCount);
}
CLogField::CLogField(WORD wID, const DWORD* pData, WORD wCount, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetArr(pData, wCount);
}
// With the count before the pointer the buffer is taken over, not copied as in the constructors
// above. It must come from new[], because SetArrOwner marks raw buffers that way.
CLogField::CLogField(WORD wID, WORD wCount, BYTE*& pOwned, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetArrOwner(pOwned, wCount);
  pOwned = nullptr;
}
CLogField::CLogField(WORD wID, WORD wCount, WORD*& pOwned, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetArrOwner(pOwned, wCount);
  pOwned = nullptr;
}
CLogField::CLogField(WORD wID, WORD wCount, DWORD*& pOwned, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetArrOwner(pOwned, wCount);
  pOwned = nullptr;
}
CLogField::CLogField(WORD wID, CLogArray* pArray, BYTE byCode, BYTE byAttr) : m_wID(wID), m_byAttr(byAttr) {
  SetArrOwner(pArray, byCode);
}

void CLogField::SetScalar(BYTE byType, ULONGLONG qwBits) {
  MakeEmpty();
  m_byType = byType;
  m_qwValue = qwBits;
}

// The argument replaces the attrDecimal bit and leaves the other attributes alone, so a later
// setter can switch the field between decimal and hexadecimal output.
void CLogField::SetScalarDecimal(BYTE byType, ULONGLONG qwBits, bool bDecimal) {
  SetScalar(byType, qwBits);
  m_byAttr = static_cast<BYTE>(bDecimal ? m_byAttr | attrDecimal : m_byAttr & ~attrDecimal);
}

// pArray may be null after a failed allocation; the type is set all the same, so readers must test
// m_pArray. It must not be the array already held, because MakeEmpty deletes that one.
void CLogField::SetArrayValue(BYTE byType, CLogArray* pArray) {
  MakeEmpty();
  m_byType = byType;
  m_pArray = pArray;
}

void CLogField::SetBOOL(bool bValue) { SetScalar(typeBOOL, bValue ? 1 : 0); }
void CLogField::SetDWORD(DWORD dwValue, bool bDecimal) { SetScalarDecimal(typeDWORD, dwValue, bDecimal); }
// The cast to an unsigned type of the same width keeps the sign from spreading over 64 bits. -1 is
// held as 0xFFFFFFFF, and ValueText casts it back to INT for decimal output.
void CLogField::SetINT(INT iValue, bool bDecimal) {
  SetScalarDecimal(typeINT, static_cast<DWORD>(iValue), bDecimal);
}
void CLogField::SetWORD(WORD wValue, bool bDecimal) { SetScalarDecimal(typeWORD, wValue, bDecimal); }
void CLogField::SetSHORT(SHORT sValue, bool bDecimal) {
  SetScalarDecimal(typeSHORT, static_cast<WORD>(sValue), bDecimal);
}
void CLogField::SetBYTE(BYTE byValue, bool bDecimal) { SetScalarDecimal(typeBYTE, byValue, bDecimal); }
void CLogField::SetSCHAR(signed char scValue, bool bDecimal) {
  SetScalarDecimal(typeSCHAR, static_cast<BYTE>(scValue), bDecimal);
}
void CLogField::SetULONGLONG(ULONGLONG qwValue, bool bDecimal) { SetScalarDecimal(typeULONGLONG, qwValue, bDecimal); }
void CLogField::SetLONGLONG(LONGLONG llValue, bool bDecimal) {
  SetScalarDecimal(typeLONGLONG, static_cast<ULONGLONG>(llValue), bDecimal);
}
void CLogField::SetWCHAR(char16_t wcValue) { SetScalar(typeWCHAR, wcValue); }
void CLogField::SetChar(char cValue) { SetScalar(typeChar, static_cast<BYTE>(cValue)); }
// Keeps the exact bit pattern of the double, which ValueText turns back with the reverse bit_cast.
void CLogField::SetDOUBLE(double dValue) { SetScalar(typeDOUBLE, std::bit_cast<ULONGLONG>(dValue)); }

void CLogField::SetString(const char* pszValue) {
  SetArrayValue(typeStringA, new (std::nothrow) CLogString(pszValue));
}

void CLogField::SetString(const char16_t* pszValue) {
  SetArrayValue(typeStringW, new (std::nothrow) CLogString(pszValue));
}

void CLogField::SetStringOwner(char* pszValue, bool bNewAllocated) {
  SetArrayValue(typeStringA, new (std::nothrow) CLogString(pszValue, bNewAllocated));
  m_byAttr = static_cast<BYTE>(bNewAllocated ? m_byAttr | attrNew : m_byAttr & ~attrNew);
}

void CLogField::SetStringOwner(char16_t* pszValue, bool bNewAllocated) {
  SetArrayValue(typeStringW, new (std::nothrow) CLogString(pszValue, bNewAllocated));
  m_byAttr = static_cast<BYTE>(bNewAllocated ? m_byAttr | attrNew : m_byAttr & ~attrNew);
}

// The copy is made while the argument is built, before SetArrayValue empties the field, so pData
// may point into the field's present value.
void CLogField::SetArr(const BYTE* pData, WORD wCount) {
  SetArrayValue(typeArrBYTE, new (std::nothrow) CLogArray(pData, wCount, 1));
}
void CLogField::SetArr(const WORD* pData, WORD wCount) {
  SetArrayValue(typeArrWORD, new (std::nothrow) CLogArray(pData, wCount, 2));
}
void CLogField::SetArr(const DWORD* pData, WORD wCount) {
  SetArrayValue(typeArrDWORD, new (std::nothrow) CLogArray(pData, wCount, 4));
}
void CLogField::SetArrOwner(BYTE* pData, WORD wCount) {
  SetArrayValue(typeArrBYTE, new (std::nothrow) CLogArray(wCount, 1, pData, true));
}
void CLogField::SetArrOwner(WORD* pData, WORD wCount) {
  SetArrayValue(typeArrWORD, new (std::nothrow) CLogArray(wCount, 2, pData, true));
}
void CLogField::SetArrOwner(DWORD* pData, WORD wCount) {
  SetArrayValue(typeArrDWORD, new (std::nothrow) CLogArray(wCount, 4, pData, true));
}
// The array bit is added to byCode, so a caller may pass the plain element code. The field owns
// pArray from here on.
void CLogField::SetArrOwner(CLogArray* pArray, BYTE byCode) {
  SetArrayValue(static_cast<BYTE>(byCode | typeArray), pArray);
}

void CLogField::SetVString(const char16_t* pszFormat, va_list args) {
  char16_t buffer[kFormatChars];
  // wvsprintfW is not told the buffer size, so kFormatChars must not go below that function's own
  // limit of 1024 characters.
  wvsprintfW(buffer, pszFormat, args);
  SetString(buffer);
}

void CLogField::SetVString(UINT nFormatID, va_list args) {
  std::u16string format;
  vyn::LoadResourceString(nFormatID, format);
  SetVString(format.c_str(), args);
}

// The format is widened and formatted with the wide rules, so its text arguments are given
// as in a wide format (%hs for 8-bit text); the result is narrowed again.
void CLogField::SetVString(const char* pszFormat, va_list args) {
  const CString format(pszFormat);
  char16_t buffer[kFormatChars];
  const int n = wvsprintfW(buffer, format.GetString(), args);
  char narrow[kFormatChars];
  // With an explicit length no terminator is converted, so one place is kept free for the zero
  // added below. A failed conversion gives an empty text.
  const int nOut = WideCharToMultiByte(CP_ACP, 0, buffer, n, narrow, kFormatChars - 1, nullptr, nullptr);
  narrow[nOut > 0 ? nOut : 0] = 0;
  SetString(narrow);
}

// Resets type and value only; the ID and the attributes stay, which the constructors need because
// they set both before calling a setter.
void CLogField::MakeEmpty() {
  delete m_pArray;
  m_pArray = nullptr;
  m_qwValue = 0;
  m_byType = typeEmpty;
}

void CLogField::Assign(const CLogField* pSource) {
  if (pSource == this) return;
  MakeEmpty();
  m_wID = pSource->m_wID;
  m_byType = pSource->m_byType;
  m_byAttr = pSource->m_byAttr;
  m_qwValue = pSource->m_qwValue;
  if (pSource->m_pArray != nullptr) {
    // The class of the array is preserved, because ValueText casts a string value to CLogString.
    // Either way the copy has a buffer of its own.
    if (pSource->m_pArray->IsKindOf(RUNTIME_CLASS(CLogString)))
      m_pArray = new (std::nothrow) CLogString(*static_cast<const CLogString*>(pSource->m_pArray));
    else
      m_pArray = new (std::nothrow) CLogArray(*pSource->m_pArray);
  }
}

int CLogField::GetStringLength() const {
  // The stored length counts the terminator: "abc" has 4 elements and gives 3. A missing or empty
  // array gives 0.
  return IsString() && m_pArray != nullptr && m_pArray->GetLength() > 0 ? m_pArray->GetLength() - 1 : 0;
}

int CLogField::GetArrayLength() const { return IsArray() && m_pArray != nullptr ? m_pArray->GetLength() : 0; }

namespace {

// Width in bytes of a scalar type's value; 8 for codes without a known width.
UINT ScalarWidth(BYTE byType) {
  switch (byType) {
    case CLogField::typeDWORD:
    case CLogField::typeINT:
      return 4;
    case CLogField::typeWCHAR:
    case CLogField::typeWORD:
    case CLogField::typeSHORT:
      return 2;
    case CLogField::typeChar:
    case CLogField::typeSCHAR:
    case CLogField::typeBYTE:
    case CLogField::typeBOOL:
      return 1;
    // Takes in the 64-bit integers and the double, whose bits Serialize must not mask.
    default:
      return 8;
  }
}

}  // namespace

void CLogField::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_wID << m_byType << m_byAttr;
    if (!IsArray()) {
      ar << m_qwValue;
    } else if (m_pArray == nullptr) {
      CLogArray none;  // a value lost to a memory shortage travels as an empty array
      if (IsString()) ar << kSchema;
      none.Serialize(ar);
    } else {
      // A string code is followed by the string form whatever class holds the value.
      if (IsString()) ar << kSchema;
      // The qualified call bypasses CLogString::Serialize, which would write the string's schema
      // word a second time.
      m_pArray->CLogArray::Serialize(ar);
    }
    return;
  }
  MakeEmpty();
  WORD wSchema;
  ar >> wSchema >> m_wID >> m_byType >> m_byAttr;
  if (!IsArray()) {
    ULONGLONG qwBits;
    ar >> qwBits;
    const UINT nWidth = ScalarWidth(m_byType);
    // Drops bits beyond the type's width, so a WORD that arrives as 0x12345 becomes 0x2345.
    // Eight-byte types are kept apart because shifting by 64 bits is undefined.
    m_qwValue = nWidth < 8 ? qwBits & ((1ull << (8 * nWidth)) - 1) : qwBits;
    return;
  }
  // The unique_ptr frees the array if its Serialize throws. The field then already has the new ID,
  // type and attributes, but m_pArray is null.
  std::unique_ptr<CLogArray> pArray(IsString() ? new CLogString : new CLogArray);
  pArray->Serialize(ar);
  m_pArray = pArray.release();
}

std::string CLogField::ValueText() const {
  const bool bDec = IsDecimal();
  switch (m_byType) {
    case typeDWORD:
      return Printf(bDec ? "%u" : "0x%08X", static_cast<DWORD>(m_qwValue));
    case typeULONGLONG:
      return Printf(bDec ? "%llu" : "0x%016llX", static_cast<unsigned long long>(m_qwValue));
    case typeINT:
      return bDec ? Printf("%d", static_cast<INT>(static_cast<DWORD>(m_qwValue)))
                  : Printf("0x%08X", static_cast<DWORD>(m_qwValue));
    case typeSHORT:
      // The low 16 bits are cast back to SHORT for decimal output: stored bits 0xFFFE give -2, or
      // 0xFFFE in hexadecimal.
      return bDec ? Printf("%d", static_cast<SHORT>(m_qwValue)) : Printf("0x%04X", static_cast<UINT>(m_qwValue));
    case typeSCHAR:
      return bDec ? Printf("%d", static_cast<signed char>(m_qwValue)) : Printf("0x%02X", static_cast<UINT>(m_qwValue));
    case typeLONGLONG:
      return bDec ? Printf("%lld", static_cast<long long>(m_qwValue))
                  : Printf("0x%016llX", static_cast<unsigned long long>(m_qwValue));
    case typeWORD:
      return Printf(bDec ? "%u" : "0x%04X", static_cast<UINT>(m_qwValue));
    case typeBYTE:
      return Printf(bDec ? "%u" : "0x%02X", static_cast<UINT>(m_qwValue));
    case typeWCHAR:
    case typeChar: {
      // Only the low byte is shown, so a typeWCHAR value of 0x0141 gives the character 0x41, "A".
      // Zero gives an empty text instead of an embedded terminator.
      const char c = static_cast<char>(m_qwValue & 0xFF);
      return c != 0 ? std::string(1, c) : std::string();
    }
    case typeBOOL:
      return m_qwValue != 0 ? "true" : "false";
    case typeDOUBLE:
      return vyn::FormatA("%f", std::bit_cast<double>(m_qwValue));
    default:
      break;
  }
  if (!IsArray() || m_pArray == nullptr) return {};
  if (IsString()) {
    std::string text = static_cast<const CLogString*>(m_pArray)->GetText8();
    for (char& c : text) {
      // Tabs separate the parts built by GetLogText, so a text value must not contain them; line
      // breaks are replaced too. An a, a tab, a b, CR and LF become a|b~~.
      if (c == '\t') c = '|';
      if (c == '\r' || c == '\n') c = '~';
    }
    return text;
  }
  const BYTE nSize = m_pArray->GetIndexSize();
  const auto* pData = static_cast<const BYTE*>(m_pArray->GetData());
  if (pData == nullptr || m_pArray->GetLength() == 0 || nSize == 0) return kNullText;
  if (nSize != 1 && nSize != 2 && nSize != 4) return {};
  std::string text;
  for (std::size_t i = 0; i < m_pArray->GetLength(); ++i) {
    if (i > 0) text += ' ';
    // Two digits per byte, filled with zeros: the WORD elements 0x1234 and 0xAB give "1234 00AB".
    text += Printf("%0*X", 2 * nSize, Element(pData, i, nSize));
  }
  return text;
}

std::string CLogField::GetLogText() const {
  // The top bit of the written ID carries the IsInc state: 0x0012 becomes 0x8012. The two states
  // stay distinct only for IDs below 0x8000.
  const UINT nID = IsInc() ? (m_wID | 0x8000u) : m_wID;
  std::string text("\t");
  vyn::AppendHex(text, nID, 4);
  text += '\t';
  return text += ValueText();
}

void CLogField::WriteToFile(CFile& file) const {
  const std::string text = GetLogText();
  // Neither a terminator nor a line end is written, so ending the line is up to the caller.
  file.Write(text.data(), static_cast<UINT>(text.size()));
}
