// The byte forms of a process value: its archive record, the variant record and the raw
// forms _SROHWERT, _SWERT and SWERTA.
#include <cstring>
#include <memory>

#include "platform/oleauto.h"
#include "platform/safearray.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_RecordWriter.h"
#include "qvtools/W.h"

namespace {

// Arrays nested in array elements deeper than this are a damaged record, not a stack overflow.
constexpr int kMaxArrayDepth = 32;

// Types that a variant record keeps when it is read (with their payload or with a zero one).
// A type word that names no by-value VARIANT type reads as VT_EMPTY: its value part would be
// taken for an address.
bool IsStoredType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// Writes the payload alone; StoreVariant has already written the type word that tells the reader
// which bytes follow.
void StorePayload(CArchive& ar, const VARIANT& var) {
  switch (var.vt) {
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      // Signed and unsigned types share the union's bytes, so one case serves them all: a VT_I2 of
      // -2 is written through uiVal as 0xFFFE, and VARIANT_TRUE as 0xFFFF.
      ar << static_cast<WORD>(var.uiVal);
      break;
    case VT_I4:
    case VT_UI4:
      ar << static_cast<DWORD>(var.ulVal);
      break;
    case VT_R4:
      ar << var.fltVal;
      break;
    case VT_R8:
      ar << var.dblVal;
      break;
    case VT_DATE:
      ar << var.date;
      break;
    case VT_I8:
    case VT_UI8:
      ar << static_cast<ULONGLONG>(var.ullVal);
      break;
    case VT_CY:
      // Low half first, which gives the same eight bytes as writing the 64-bit value at once: the
      // currency amount 1 is held as 10000, so Lo is 10000 and Hi is 0.
      ar << static_cast<DWORD>(var.cyVal.Lo) << static_cast<DWORD>(var.cyVal.Hi);
      break;
    case VT_BSTR: {
      // The length counts bytes, not characters, and leaves out the terminator: a two-character
      // UTF-16 text gives 4. A null BSTR has length 0, so null and empty strings produce the same
      // record.
      const DWORD nBytes = SysStringByteLen(var.bstrVal);
      ar << nBytes;
      if (nBytes != 0) ar.Write(var.bstrVal, nBytes);
      break;
    }
    case VT_I1:
    case VT_UI1:
      ar << var.bVal;
      break;
    // The remaining types have no bytes after their type word. A type added to the cases above
    // changes the record, so PutPayload and LoadPayload must agree with it.
    default:
      break;
  }
}

// The low bytes of a value as a payload of W::NumberPayloadSize's bytes: StorePayload's bytes.
template <std::size_t N>
void PutPayload(QV_CRecordWriter<N>& fields, ULONGLONG payload, int nBytes) {
  // The casts keep the low bytes of the variant's union, whatever stands above them: payload
  // 0x12345678 with nBytes 2 writes 0x5678. Size 0 writes nothing, which suits a type that
  // consists of its type word alone.
  switch (nBytes) {
    case 1:
      fields << static_cast<BYTE>(payload);
      break;
    case 2:
      fields << static_cast<WORD>(payload);
      break;
    case 4:
      fields << static_cast<DWORD>(payload);
      break;
    case 8:
      fields << payload;
      break;
    default:
      break;
  }
}

// Expects var.vt to be set and the value part to be zero, as LoadVariant leaves them. A type
// without payload bytes then reads as zero, and a string of length 0 as a null BSTR.
void LoadPayload(CArchive& ar, VARIANT& var) {
  if (var.vt == VT_BSTR) {
    DWORD nBytes;
    ar >> nBytes;
    if (nBytes == 0) return;
    // The length comes from the record, so it is checked before a block of that size is allocated.
    ar.RequireBytes(nBytes);
    BSTR bstr = SysAllocStringByteLen(nullptr, nBytes);
    if (bstr == nullptr) AfxThrowMemoryException();
    var.bstrVal = bstr;  // owned by the variant from here, also when the read fails
    if (ar.Read(bstr, nBytes) != nBytes) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    return;
  }
  switch (W::NumberPayloadSize(var.vt)) {
    case 1:
      ar >> var.bVal;
      break;
    case 2: {
      WORD w;
      ar >> w;
      var.uiVal = w;
      break;
    }
    case 4: {
      DWORD dw;
      ar >> dw;
      var.ulVal = dw;
      break;
    }
    case 8: {
      ULONGLONG u;
      ar >> u;
      var.ullVal = u;
      break;
    }
    default:
      break;
  }
}

// The SAFEARRAY of an array variant, by value or by reference; null when there is none.
SAFEARRAY* ArrayOf(const VARIANT& var) {
  // Without VT_BYREF the union holds the array pointer itself; with it, the address of such a
  // pointer, which may be null at either level.
  if ((var.vt & VT_BYREF) == 0) return var.parray;
  return var.pparray != nullptr ? *var.pparray : nullptr;
}

void StoreVariant(CArchive& ar, const VARIANT& var, int nDepth);

// Bounds of dimension 1, then its elements as variant records. Elements of an array of
// another element type are written as variants of that type.
void StoreArray(CArchive& ar, const VARIANT& var, int nDepth) {
  SAFEARRAY* psa = ArrayOf(var);
  // The bounds 0 and -1 stand for an array without elements. They are set again when a call fails,
  // because the first call may already have changed lower before the second one failed.
  LONG lower = 0, upper = -1;
  if (psa == nullptr || FAILED(SafeArrayGetLBound(psa, 1, &lower)) || FAILED(SafeArrayGetUBound(psa, 1, &upper))) {
    lower = 0;
    upper = -1;
  }
  ar << lower << upper;
  if (upper < lower) return;
  void* pData = nullptr;
  if (FAILED(SafeArrayAccessData(psa, &pData))) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  // Writing an element can throw, so the destructor releases the lock that SafeArrayAccessData
  // took; a locked array could not be destroyed by its owner.
  struct Unaccess {
    SAFEARRAY* psa;
    ~Unaccess() { SafeArrayUnaccessData(psa); }
  } unaccess{psa};
  const VARTYPE vtElement = static_cast<VARTYPE>(var.vt & VT_TYPEMASK);
  const UINT nElemSize = SafeArrayGetElemsize(psa);
  const BYTE* pBytes = static_cast<const BYTE*>(pData);
  // The count is formed in 64 bits, since upper - lower + 1 can exceed a LONG. Bounds 5 and 7 give
  // 3 elements, stored at indexes 0 to 2 whatever the lower bound is.
  for (LONGLONG i = 0, n = static_cast<LONGLONG>(upper) - lower + 1; i < n; ++i) {
    const BYTE* pElement = pBytes + i * nElemSize;
    if (vtElement == VT_VARIANT && nElemSize == sizeof(VARIANT)) {
      StoreVariant(ar, *reinterpret_cast<const VARIANT*>(pElement), nDepth + 1);
    } else {
      // The view borrows the element and must not be cleared: for a VT_BSTR array it holds the
      // array's own string pointer. It starts zeroed, so that an element of fewer than 8 bytes
      // leaves no stray bytes behind its value.
      VARIANT view{};
      view.vt = vtElement;
      std::memcpy(&view.llVal, pElement, nElemSize < sizeof(view.llVal) ? nElemSize : sizeof(view.llVal));
      StoreVariant(ar, view, nDepth + 1);
    }
  }
}

void StoreVariant(CArchive& ar, const VARIANT& var, int nDepth) {
  ar << static_cast<WORD>(var.vt);
  if ((var.vt & VT_ARRAY) == 0) {
    StorePayload(ar, var);
    return;
  }
  // The outermost array has depth 0 and each nested one adds 1, so depths 0 to 31 are accepted.
  // LoadArray uses the same limit, which keeps a record that was written here readable.
  if (nDepth >= kMaxArrayDepth) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  StoreArray(ar, var, nDepth);
}

void LoadVariant(CArchive& ar, VARIANT& var, int nDepth);

void DestroyArray(SAFEARRAY* psa) { SafeArrayDestroy(psa); }

// A one-dimensional VARIANT array with the read lower bound; each element from its record.
void LoadArray(CArchive& ar, VARIANT& var, int nDepth) {
  if (nDepth >= kMaxArrayDepth) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  LONG lower, upper;
  ar >> lower >> upper;
  // Computed in 64 bits so that extreme bounds cannot overflow. Bounds 0 and -1 give 0, a valid
  // empty array; 0 and -2 give -1 and are rejected.
  const LONGLONG nCount = static_cast<LONGLONG>(upper) - lower + 1;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * sizeof(WORD));  // every element has its type word
  // Owns the array until it is complete. If an element throws, the array is destroyed together
  // with the elements already read, and var stays VT_EMPTY as LoadVariant left it.
  std::unique_ptr<SAFEARRAY, decltype(&DestroyArray)> psa(
      SafeArrayCreateVector(VT_VARIANT, lower, static_cast<ULONG>(nCount)), &DestroyArray);
  if (!psa) AfxThrowMemoryException();
  if (nCount > 0) {
    void* pData = nullptr;
    if (FAILED(SafeArrayAccessData(psa.get(), &pData))) AfxThrowMemoryException();
    // Declared in the inner block so that the lock is released before psa can destroy the array on
    // an exception: SafeArrayDestroy refuses a locked array and would leave it allocated.
    struct Unaccess {
      SAFEARRAY* psa;
      ~Unaccess() { SafeArrayUnaccessData(psa); }
    } unaccess{psa.get()};
    VARIANT* pElements = static_cast<VARIANT*>(pData);
    for (LONGLONG i = 0; i < nCount; ++i) LoadVariant(ar, pElements[i], nDepth + 1);
  }
  var.vt = VT_ARRAY | VT_VARIANT;
  var.parray = psa.release();
}

void LoadVariant(CArchive& ar, VARIANT& var, int nDepth) {
  // A number owns nothing to free (the reused records of a value list hold numbers).
  if (vyn::HoldsPlainPayload(var.vt))
    var.vt = VT_EMPTY;
  else
    vyn::CheckOle(VariantClear(&var));
  // Clears the union before a new type is set. Payloads narrower than 8 bytes leave zeros above
  // them, and a type read without payload gets a zero value or null pointer instead of the old
  // bits.
  var.llVal = 0;
  WORD wType;
  ar >> wType;
  // Tested before IsStoredType, which knows no array types. The element type in the word is not
  // used: a stored VT_ARRAY | VT_I4 comes back as an array of variants, each element holding the
  // VT_I4 from its own record.
  if ((wType & VT_ARRAY) != 0) {
    LoadArray(ar, var, nDepth);
    return;
  }
  var.vt = IsStoredType(wType) ? wType : static_cast<VARTYPE>(VT_EMPTY);
  LoadPayload(ar, var);
}

// The text of a string raw value, or null; a new block from the library's allocator.
TCHAR* CopyText(const CString& strText) {
  if (strText.IsEmpty()) return nullptr;
  const std::size_t nUnits = static_cast<std::size_t>(strText.GetLength()) + 1;
  TCHAR* psz = static_cast<TCHAR*>(c_qvtoolsMAlloc(nullptr, nUnits * sizeof(TCHAR)));
  if (psz != nullptr) std::memcpy(psz, static_cast<LPCTSTR>(strText), (nUnits - 1) * sizeof(TCHAR));
  return psz;
}

void PutLE(BYTE* p, ULONGLONG value, UINT nBytes) {
  // Lowest byte first, independent of the machine's byte order: 0x1234 in 2 bytes becomes 34 12.
  // Higher bytes of value that do not fit are dropped.
  for (UINT i = 0; i < nBytes; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

ULONGLONG GetLE(const BYTE* p, UINT nBytes) {
  ULONGLONG value = 0;
  // The byte is widened before the shift; as an int it could not be shifted by 32 or more, which
  // the upper half of an 8-byte value needs.
  for (UINT i = 0; i < nBytes; ++i) value |= static_cast<ULONGLONG>(p[i]) << (8 * i);
  return value;
}

// A raw value in a file: its 8 bytes, 0 for a string type's text address.
void PutRohwert(BYTE* p, _SROHWERT raw, WORD wType) {
  // An address means nothing outside the process that wrote it, so the text of a string type is
  // not preserved in this form.
  PutLE(p, W::IsString(wType) ? 0 : raw.ui64Wert, 8);
}

_SROHWERT GetRohwert(const BYTE* p, WORD wType) {
  _SROHWERT raw{};
  // For a string type the stored bytes are ignored and the address stays null, so file content
  // never becomes a pointer.
  if (!W::IsString(wType)) raw.ui64Wert = GetLE(p, 8);
  return raw;
}

}  // namespace

void W::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // A number's variant record goes into the same record as the fields before it.
    const int nPayload = NumberPayloadSize(m_Wert.vt);
    QV_CRecordWriter<kPlainRecordBytes> fields(ar);
    fields << m_wDatenart << m_ui64Status << m_dwTimeSek << m_wTimeMilliSek << m_wTelegrNr;
    if (nPayload >= 0) {
      fields << static_cast<WORD>(m_Wert.vt);
      PutPayload(fields, m_Wert.ullVal, nPayload);
    }
    // The fields must reach the archive before SerializeVariant writes to it directly, or the
    // variant would stand ahead of its header.
    fields.Commit();
    if (nPayload < 0) SerializeVariant(ar, &m_Wert);
    return;
  }
  // Reading needs no separate path for numbers: the combined record holds the same type word and
  // payload bytes that SerializeVariant expects.
  ar >> m_wDatenart >> m_ui64Status >> m_dwTimeSek >> m_wTimeMilliSek >> m_wTelegrNr;
  SerializeVariant(ar, &m_Wert);
}

bool W::ReadPlainRecord(const BYTE*& p) {
  // TakeLE advances the pointer it is given, so the type word is read through a separate one. On
  // false, p still stands at the start of the record and the caller can read it another way.
  const BYTE* pType = p + kPlainHeaderBytes;
  // The value replaced must own nothing: it is of a type that this reading makes too.
  if (NumberPayloadSize(vyn::TakeLE<WORD>(pType)) < 0 || NumberPayloadSize(m_Wert.vt) < 0) return false;
  TakePlainRecord(p);
  return true;
}

void W::SerializeVariant(CArchive& ar, VARIANT* pVar) {
  if (pVar == nullptr) AfxThrowInvalidArgException();
  if (ar.IsStoring())
    StoreVariant(ar, *pVar, 0);
  else
    LoadVariant(ar, *pVar, 0);
}

void W::SerializeRohwert(CArchive& ar) {
  BYTE bytes[8];
  if (ar.IsStoring()) {
    // Zeroed because the conversion fills just the union member of the type, such as 2 bytes for
    // QV_TYPE_WORD; the other bytes go into the file as well.
    _SROHWERT raw{};
    // Skipped for strings: the conversion would allocate a text block that nobody here frees, and
    // PutRohwert writes 0 for it anyway.
    if (!IsString()) CopyCOleVariantSRohwert(&raw, 0);
    PutRohwert(bytes, raw, m_wDatenart);
    ar.Write(bytes, sizeof(bytes));
    return;
  }
  if (ar.Read(bytes, sizeof(bytes)) != sizeof(bytes))
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  // The type is not part of this record, so m_wDatenart must be right before reading. For a string
  // type the null address leaves the value empty.
  const _SROHWERT raw = GetRohwert(bytes, m_wDatenart);
  CopySRohwertCOleVariant(&raw);
}

// Sets the union member that belongs to m_wDatenart and leaves the record alone for an unlisted
// type. Numbers pass through a double, which holds every 32-bit integer exactly.
void W::CopyCOleVariantSRohwert(_SROHWERT* pRohwert, LONG nIndex) const {
  if (pRohwert == nullptr) return;
  switch (m_wDatenart) {
    case QV_TYPE_INT:
    case QV_TYPE_DINT:
    case QV_TYPE_SINT:
      pRohwert->lWert = vyn::TruncateToInteger<LONG>(COleVariantToDouble(nIndex));
      break;
    case QV_TYPE_UDINT:
    case QV_TYPE_TIME:
    case QV_TYPE_DATE:
    case QV_TYPE_TOD:
    case QV_TYPE_DWORD:
      pRohwert->dwWert = vyn::TruncateToInteger<DWORD>(COleVariantToDouble(nIndex));
      break;
    case QV_TYPE_UINT:
    case QV_TYPE_BOOL:
    case QV_TYPE_USINT:
    case QV_TYPE_BYTE:
    case QV_TYPE_WORD:
      pRohwert->wWert = vyn::TruncateToInteger<WORD>(COleVariantToDouble(nIndex));
      break;
    case QV_TYPE_REAL:
    case QV_TYPE_LONGDOUBLE:
    case QV_TYPE_IEEE:
      pRohwert->fWert = static_cast<float>(COleVariantToDouble(nIndex));
      break;
    case QV_TYPE_LREAL:
    case QV_TYPE_DATE_AND_TIME:
      pRohwert->dfWert = COleVariantToDouble(nIndex);
      break;
    case QV_TYPE_STRING:
    case QV_TYPE_WSTRING: {
      // The old text is handed to the library's allocator, so pszWert must be null or a block from
      // it on entry; an uninitialized record is not allowed here. The new block belongs to the
      // caller, and is null for an empty text.
      pRohwert->pszWert = static_cast<TCHAR*>(c_qvtoolsMAlloc(pRohwert->pszWert, 0));
      CString strText;
      COleVariantToCString(strText, nIndex);
      pRohwert->pszWert = CopyText(strText);
      break;
    }
    case QV_TYPE_TOPWORT:
    case QV_TYPE_STRANGWORT4: {
      // The 8 payload bytes; a value whose payload is an address or owned data gives 0.
      QV_CVariant holder;
      const VARIANT* pVar = Element(nIndex, holder);
      const bool bPlain = pVar != nullptr && vyn::HoldsPlainPayload(pVar->vt);
      pRohwert->ui64Wert = bPlain ? pVar->ullVal : 0;
      break;
    }
    default:
      break;
  }
}

void W::CopySRohwertCOleVariant(const _SROHWERT* pRohwert) {
  // The old value goes before the null check, so a null pRohwert empties the object. An unlisted
  // type leaves it empty too.
  bDestroyArray();
  m_Wert.Clear();
  if (pRohwert == nullptr) return;
  switch (m_wDatenart) {
    case QV_TYPE_INT:
    case QV_TYPE_DINT:
    case QV_TYPE_UDINT:
    case QV_TYPE_SINT:
    case QV_TYPE_TIME:
    case QV_TYPE_DATE:
    case QV_TYPE_TOD:
    case QV_TYPE_DWORD:
      m_Wert = static_cast<int>(pRohwert->lWert);
      break;
    case QV_TYPE_UINT:
    case QV_TYPE_WORD:
      // Widened from the unsigned member, so 40000 stays 40000; as a SHORT it would become -25536.
      m_Wert = static_cast<int>(pRohwert->wWert);
      break;
    case QV_TYPE_BOOL:
    case QV_TYPE_USINT:
    case QV_TYPE_BYTE:
      m_Wert = static_cast<SHORT>(pRohwert->sWert);
      break;
    case QV_TYPE_REAL:
    case QV_TYPE_LONGDOUBLE:
    case QV_TYPE_IEEE:
      m_Wert = pRohwert->fWert;
      break;
    case QV_TYPE_LREAL:
    case QV_TYPE_DATE_AND_TIME:
      m_Wert = pRohwert->dfWert;
      break;
    case QV_TYPE_STRING:
    case QV_TYPE_WSTRING:
      // A null address leaves the value empty rather than making an empty string. As CopyText
      // returns null for an empty text, such a text comes back as an empty value.
      if (pRohwert->pszWert != nullptr) m_Wert = static_cast<LPCTSTR>(pRohwert->pszWert);
      break;
    case QV_TYPE_TOPWORT:
    case QV_TYPE_STRANGWORT4:
      // VT_CY serves as a plain 64-bit holder that keeps all the bits, where a double would round
      // integers above 2^53. Setting vt directly leaks nothing, because the value was cleared
      // above.
      m_Wert.vt = VT_CY;
      m_Wert.ullVal = pRohwert->ui64Wert;
      break;
    default:
      break;
  }
}

void W::CopyCWertSWert(_SWERT& rec, LONG nIndex) const {
  rec.dwDatenart = m_wDatenart;
  rec.ui64Status = m_ui64Status;
  rec.dwTimeSek = m_dwTimeSek;
  rec.wTimeMilliSek = m_wTimeMilliSek;
  rec.wTelegrNr = m_wTelegrNr;
  // For a string type the record must arrive with a valid or null pszWert, and afterwards owns the
  // text block.
  CopyCOleVariantSRohwert(&rec.Rohwert, nIndex);
}

void W::CopyCWertSWert(SWERTA& rec, LONG nIndex) const {
  rec.dwDatenart = m_wDatenart;
  // This record has room for the low 32 status bits alone: 0x100000005 is stored as 5.
  rec.dwStatus = static_cast<DWORD>(m_ui64Status);
  rec.dwTimeSek = m_dwTimeSek;
  rec.wTimeMilliSek = m_wTimeMilliSek;
  rec.wTelegrNr = m_wTelegrNr;
  _SROHWERT raw = rec.Rohwert;  // the record is packed: the raw value is worked on aligned
  CopyCOleVariantSRohwert(&raw, nIndex);
  // Needed even when the conversion yields null: the old text address in the record has been given
  // to the allocator and must not stay there.
  rec.Rohwert = raw;
}

W::W(const _SWERT& rec)
    : m_wDatenart(static_cast<WORD>(rec.dwDatenart)),
      m_ui64Status(rec.ui64Status),
      m_dwTimeSek(rec.dwTimeSek),
      m_wTimeMilliSek(rec.wTimeMilliSek),
      m_wTelegrNr(rec.wTelegrNr) {
  // Runs after the initializers because the conversion chooses the union member by m_wDatenart.
  CopySRohwertCOleVariant(&rec.Rohwert);
}

W::W(const SWERTA& rec)
    : m_wDatenart(static_cast<WORD>(rec.dwDatenart)),
      m_ui64Status(rec.dwStatus),
      m_dwTimeSek(rec.dwTimeSek),
      m_wTimeMilliSek(rec.wTimeMilliSek),
      m_wTelegrNr(rec.wTelegrNr) {
  const _SROHWERT raw = rec.Rohwert;
  CopySRohwertCOleVariant(&raw);
}

namespace vyn {

void StoreSWert(const _SWERT& rec, BYTE* pBytes) {
  // The layout has gaps at bytes 4 to 7, 22 to 23 and from 34 on. Clearing the block first gives
  // equal records equal bytes and keeps old memory out of the file.
  std::memset(pBytes, 0, QV_SWERT_BYTES);
  const WORD wType = static_cast<WORD>(rec.dwDatenart);
  PutLE(pBytes + 0, rec.dwDatenart, 4);
  PutRohwert(pBytes + 8, rec.Rohwert, wType);
  PutLE(pBytes + 16, rec.dwTimeSek, 4);
  PutLE(pBytes + 20, rec.wTimeMilliSek, 2);
  PutLE(pBytes + 24, rec.ui64Status, 8);
  PutLE(pBytes + 32, rec.wTelegrNr, 2);
}

void LoadSWert(const BYTE* pBytes, _SWERT& rec) {
  // Overwrites rec without freeing a text it may hold, so the caller must have released that
  // before.
  rec = _SWERT{};
  rec.dwDatenart = static_cast<DWORD>(GetLE(pBytes + 0, 4));
  // The type has to be decoded first, since it decides whether the 8 bytes are a value or are
  // ignored.
  rec.Rohwert = GetRohwert(pBytes + 8, static_cast<WORD>(rec.dwDatenart));
  rec.dwTimeSek = static_cast<DWORD>(GetLE(pBytes + 16, 4));
  rec.wTimeMilliSek = static_cast<WORD>(GetLE(pBytes + 20, 2));
  rec.ui64Status = GetLE(pBytes + 24, 8);
  rec.wTelegrNr = static_cast<WORD>(GetLE(pBytes + 32, 2));
}

void StoreSWertA(const SWERTA& rec, BYTE* pBytes) {
  // The fields follow each other without gaps, 4 + 8 + 4 + 2 + 4 + 2 = 24 bytes, so every byte is
  // written and no clearing is needed.
  const WORD wType = static_cast<WORD>(rec.dwDatenart);
  PutLE(pBytes + 0, wType, 4);
  PutRohwert(pBytes + 4, rec.Rohwert, wType);
  PutLE(pBytes + 12, rec.dwTimeSek, 4);
  PutLE(pBytes + 16, rec.wTimeMilliSek, 2);
  PutLE(pBytes + 18, rec.dwStatus, 4);
  PutLE(pBytes + 22, rec.wTelegrNr, 2);
}

void LoadSWertA(const BYTE* pBytes, SWERTA& rec) {
  rec = SWERTA{};
  // The type's low 2 bytes suffice: StoreSWertA writes the type as a WORD extended to 4 bytes, so
  // the upper two are 0.
  const WORD wType = static_cast<WORD>(GetLE(pBytes + 0, 2));
  rec.dwDatenart = wType;
  rec.Rohwert = GetRohwert(pBytes + 4, wType);
  rec.dwTimeSek = static_cast<DWORD>(GetLE(pBytes + 12, 4));
  rec.wTimeMilliSek = static_cast<WORD>(GetLE(pBytes + 16, 2));
  rec.dwStatus = static_cast<DWORD>(GetLE(pBytes + 18, 4));
  rec.wTelegrNr = static_cast<WORD>(GetLE(pBytes + 22, 2));
}

}  // namespace vyn
