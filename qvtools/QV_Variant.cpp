#include "qvtools/QV_Variant.h"

#include <cstring>
#include <memory>

#include "platform/com_stream_archive.h"
#include "platform/objbase.h"
#include "platform/objidl.h"
#include "platform/wstring.h"
#include "qvtools/QV_NumberParse.h"

namespace {

constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;
// Every class context, then the ones a runtime without remote servers accepts.
constexpr DWORD kObjectContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD kLocalObjectContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// Locks an array's data for as long as it lives; Release unlocks it and reports a failure.
class DataAccess {
 public:
  explicit DataAccess(SAFEARRAY* psa) : m_psa(psa) { vyn::CheckOle(SafeArrayAccessData(psa, &m_pData)); }
  ~DataAccess() {
    if (m_psa) SafeArrayUnaccessData(m_psa);
  }
  DataAccess(const DataAccess&) = delete;
  DataAccess& operator=(const DataAccess&) = delete;

  BYTE* Bytes() const { return static_cast<BYTE*>(m_pData); }
  void Release() {
    SAFEARRAY* psa = m_psa;
    m_psa = nullptr;
    vyn::CheckOle(SafeArrayUnaccessData(psa));
  }

 private:
  SAFEARRAY* m_psa;
  void* m_pData = nullptr;
};

// Element count of dimension nDim (from 1).
ULONGLONG ExtentOf(SAFEARRAY* psa, UINT nDim) {
  LONG lLower = 0;
  LONG lUpper = 0;
  vyn::CheckOle(SafeArrayGetLBound(psa, nDim, &lLower));
  vyn::CheckOle(SafeArrayGetUBound(psa, nDim, &lUpper));
  return static_cast<ULONGLONG>(static_cast<LONGLONG>(lUpper) - lLower + 1);
}

bool TextsEqual(BSTR left, BSTR right) {
  const UINT nBytes = SysStringByteLen(left);
  return nBytes == SysStringByteLen(right) && (nBytes == 0 || std::memcmp(left, right, nBytes) == 0);
}

CString TextOf(BSTR text) { return text ? CString(text, static_cast<int>(SysStringLen(text))) : CString(); }

// Calls field(member) for every stored field of a fixed-size value, in stored order. False
// for a type whose value is not a fixed-size number.
template <class V, class F>
bool ForEachNumberField(V& var, F&& field) {
  switch (var.vt) {
    case VT_I2: field(var.iVal); return true;
    case VT_BOOL: field(var.boolVal); return true;
    case VT_UI2: field(var.uiVal); return true;
    case VT_I4: field(var.lVal); return true;
    case VT_ERROR: field(var.scode); return true;
    case VT_UI4: field(var.ulVal); return true;
    case VT_R4: field(var.fltVal); return true;
    case VT_R8: field(var.dblVal); return true;
    case VT_DATE: field(var.date); return true;
    case VT_CY:
      field(var.cyVal.Lo);
      field(var.cyVal.Hi);
      return true;
    case VT_I1: field(var.cVal); return true;
    case VT_UI1: field(var.bVal); return true;
    default: return false;
  }
}

struct TextFree {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};

void WriteText(CArchive& ar, BSTR text) {
  const DWORD nBytes = SysStringByteLen(text);
  ar << nBytes;
  if (nBytes > 0) ar.Write(text, nBytes);
}

// A stored length of 0 gives a null text. A length beyond the data is a damaged stream and is
// refused before anything is allocated.
BSTR ReadText(CArchive& ar) {
  DWORD nBytes = 0;
  ar >> nBytes;
  if (nBytes == 0) return nullptr;
  ar.RequireBytes(nBytes);
  std::unique_ptr<OLECHAR, TextFree> text(SysAllocStringByteLen(nullptr, nBytes));
  if (!text) AfxThrowMemoryException();
  if (ar.Read(text.get(), nBytes) != nBytes) AfxThrowArchiveException(CArchiveException::endOfFile);
  return text.release();
}

struct InterfaceRelease {
  void operator()(IUnknown* itf) const { itf->Release(); }
};
template <class I>
using Held = std::unique_ptr<I, InterfaceRelease>;

// Calls use(persist) with the object's IPersistStream, else its IPersistStreamInit, and
// releases that interface afterwards, also when use raises. An object with neither raises
// the OLE exception of the failed query.
template <class F>
void WithPersistence(IUnknown* object, F&& use) {
  IPersistStream* persistStream = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persistStream)))) {
    const Held<IPersistStream> held(persistStream);
    use(persistStream);
    return;
  }
  IPersistStreamInit* persistInit = nullptr;
  vyn::CheckOle(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persistInit)));
  const Held<IPersistStreamInit> held(persistInit);
  use(persistInit);
}

void WriteClassId(CArchive& ar, const CLSID& clsid) {
  ar << clsid.Data1 << clsid.Data2 << clsid.Data3;
  ar.Write(clsid.Data4, sizeof(clsid.Data4));
}

CLSID ReadClassId(CArchive& ar) {
  CLSID clsid{};
  ar >> clsid.Data1 >> clsid.Data2 >> clsid.Data3;
  ar.RequireBytes(sizeof(clsid.Data4));
  ar.Read(clsid.Data4, sizeof(clsid.Data4));
  return clsid;
}

// The object's class id, then what the object saves of itself into a stream on the archive.
void WriteObject(CArchive& ar, IUnknown* object) {
  if (!object) AfxThrowOleException(E_POINTER);
  WithPersistence(object, [&ar](auto* persist) {
    CLSID clsid{};
    vyn::CheckOle(persist->GetClassID(&clsid));
    WriteClassId(ar, clsid);
    CArchiveStream stream(&ar);
    vyn::CheckOle(persist->Save(&stream, TRUE));
  });
}

// Creates the object of the stored class id and lets it load itself from the archive. Only a
// class registered on this machine is created; a failed creation or load raises the OLE
// exception, and the object is released.
IUnknown* ReadObject(CArchive& ar, VARTYPE vt) {
  const CLSID clsid = ReadClassId(ar);
  const IID& iid = vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
  void* created = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, kObjectContext, iid, &created);
  if (hr == E_INVALIDARG) hr = CoCreateInstance(clsid, nullptr, kLocalObjectContext, iid, &created);
  vyn::CheckOle(hr);
  Held<IUnknown> object(static_cast<IUnknown*>(created));
  WithPersistence(object.get(), [&ar](auto* persist) {
    CArchiveStream stream(&ar);
    vyn::CheckOle(persist->Load(&stream));
  });
  return object.release();
}

// Reads the value of value.vt into value. A type without a stored value (an array, a
// reference, an 8-byte number...) becomes VT_EMPTY rather than keep a value part never read.
void ReadValue(CArchive& ar, VARIANT& value) {
  if (ForEachNumberField(value, [&ar](auto& field) { ar >> field; })) return;
  switch (value.vt) {
    case VT_NULL: return;
    case VT_BSTR: value.bstrVal = ReadText(ar); return;
    case VT_DISPATCH:
    case VT_UNKNOWN: value.punkVal = ReadObject(ar, value.vt); return;
    default: value.vt = VT_EMPTY; return;
  }
}

// The value at pValue (in a variant or referred to by one) of type vt as a number.
double ValueToDouble(VARTYPE vt, const void* pValue) {
  switch (vt) {
    case VT_I2:
    case VT_BOOL: return *static_cast<const SHORT*>(pValue);
    case VT_I4:
    case VT_INT: return *static_cast<const LONG*>(pValue);
    case VT_R4: return *static_cast<const FLOAT*>(pValue);
    case VT_R8: return *static_cast<const DOUBLE*>(pValue);
    case VT_I1: return *static_cast<const signed char*>(pValue);
    case VT_UI1: return *static_cast<const BYTE*>(pValue);
    case VT_UI2: return *static_cast<const USHORT*>(pValue);
    case VT_UI4:
    case VT_UINT: return *static_cast<const ULONG*>(pValue);
    // Currency is a count of ten-thousandths.
    case VT_CY: return static_cast<double>(static_cast<const CY*>(pValue)->int64) / 10000.0;
    case VT_BSTR: {
      const BSTR text = *static_cast<const BSTR*>(pValue);
      return QV_strtod(text ? text : u"", nullptr);
    }
    default: return 0.0;
  }
}

// Types whose value owns nothing: VariantCopy between two of them copies the structure.
bool OwnsNothing(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace vyn {

void CheckOle(HRESULT hr) {
  if (FAILED(hr)) AfxThrowOleException(hr);
}

bool SafeArraysEqual(SAFEARRAY* left, SAFEARRAY* right) {
  if (!left || !right) return left == right;
  const UINT nDims = SafeArrayGetDim(left);
  if (nDims != SafeArrayGetDim(right)) return false;
  if (nDims == 0) return true;
  const UINT nElemSize = SafeArrayGetElemsize(left);
  if (nElemSize != SafeArrayGetElemsize(right)) return false;
  ULONGLONG nCells = 1;
  for (UINT nDim = 1; nDim <= nDims; ++nDim) {
    const ULONGLONG nExtent = ExtentOf(left, nDim);
    if (nExtent != ExtentOf(right, nDim)) return false;
    nCells *= nExtent;
  }
  const ULONGLONG nBytes = nCells * nElemSize;
  DataAccess leftData(left);
  DataAccess rightData(right);
  const bool bEqual = nBytes == 0 || std::memcmp(leftData.Bytes(), rightData.Bytes(), nBytes) == 0;
  leftData.Release();
  rightData.Release();
  return bEqual;
}

bool VariantsEqual(const VARIANT& left, const VARIANT& right) {
  if (&left == &right) return true;
  if (left.vt != right.vt) return false;
  switch (left.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2: return left.uiVal == right.uiVal;
    case VT_I4:
    case VT_ERROR:
    case VT_UI4: return left.ulVal == right.ulVal;
    case VT_DISPATCH:
    case VT_UNKNOWN: return left.punkVal == right.punkVal;
    case VT_R4: return left.fltVal == right.fltVal;
    case VT_R8: return left.dblVal == right.dblVal;
    case VT_DATE: return left.date == right.date;
    case VT_CY: return left.cyVal.Lo == right.cyVal.Lo && left.cyVal.Hi == right.cyVal.Hi;
    case VT_BSTR: return TextsEqual(left.bstrVal, right.bstrVal);
    case VT_I1:
    case VT_UI1: return left.bVal == right.bVal;
    default: return vyn::IsArrayType(left.vt) && SafeArraysEqual(left.parray, right.parray);
  }
}

void SafeArrayBytes(SAFEARRAY* psa, CArray<BYTE, BYTE>& bytes) {
  DataAccess data(psa);
  if (SafeArrayGetDim(psa) == 1) {
    const ULONGLONG nBytes = ExtentOf(psa, 1) * SafeArrayGetElemsize(psa);
    bytes.SetSize(static_cast<INT_PTR>(nBytes));
    if (nBytes > 0) std::memcpy(bytes.GetData(), data.Bytes(), nBytes);
  } else {
    bytes.RemoveAll();
  }
  data.Release();
}

void CopyToSafeArray(SAFEARRAY* psa, const void* pSource, ULONGLONG nBytes) {
  DataAccess data(psa);
  if (nBytes > 0) std::memcpy(data.Bytes(), pSource, nBytes);
  data.Release();
}

}  // namespace vyn

QV_CVariant::QV_CVariant() : tagVARIANT{} {}

QV_CVariant::QV_CVariant(const QV_CVariant& varSrc) : tagVARIANT{} { CopyFrom(varSrc); }

QV_CVariant::QV_CVariant(const VARIANT& varSrc) : tagVARIANT{} { CopyFrom(varSrc); }

QV_CVariant::QV_CVariant(const VARIANT* pSrc) : tagVARIANT{} { *this = pSrc; }

QV_CVariant::QV_CVariant(double dblSrc) : tagVARIANT{} { *this = dblSrc; }

QV_CVariant::QV_CVariant(float fltSrc) : tagVARIANT{} { *this = fltSrc; }

QV_CVariant::QV_CVariant(const COleDateTime& dateSrc) : tagVARIANT{} { *this = dateSrc; }

QV_CVariant::QV_CVariant(DWORD dwSrc) : tagVARIANT{} { *this = dwSrc; }

QV_CVariant::QV_CVariant(WORD wSrc) : tagVARIANT{} { *this = wSrc; }

QV_CVariant::QV_CVariant(int nSrc) : tagVARIANT{} { *this = nSrc; }

QV_CVariant::QV_CVariant(BYTE nSrc) : tagVARIANT{} { *this = nSrc; }

QV_CVariant::QV_CVariant(LPCTSTR lpszSrc) : tagVARIANT{} { *this = lpszSrc; }

QV_CVariant::QV_CVariant(LPCTSTR lpszSrc, VARTYPE vtSrc) : tagVARIANT{} { SetString(lpszSrc, vtSrc); }

QV_CVariant::QV_CVariant(const CString& strSrc) : tagVARIANT{} { *this = strSrc; }

QV_CVariant::QV_CVariant(LONG lSrc, VARTYPE vtSrc) : tagVARIANT{} {
  switch (vtSrc) {
    case VT_BOOL:
      vt = VT_BOOL;
      boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case VT_ERROR:
    case VT_INT:
    case VT_UINT:
    case VT_HRESULT:
    case VT_UI4: vt = vtSrc; break;
    default: vt = VT_I4; break;
  }
  lVal = lSrc;
}

QV_CVariant::QV_CVariant(SHORT nSrc, VARTYPE vtSrc) : tagVARIANT{} {
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = nSrc;
  }
}

QV_CVariant::QV_CVariant(const CArray<BYTE, BYTE>& arrSrc) : tagVARIANT{} { *this = arrSrc; }

// An empty variant, as most held for a moment are, owns nothing to clear.
QV_CVariant::~QV_CVariant() {
  if (vt != VT_EMPTY) VariantClear(this);
}

// Process values are numbers nearly always; their copy skips the general checks.
void QV_CVariant::CopyFrom(const VARIANT& varSrc) {
  if (OwnsNothing(vt) && OwnsNothing(varSrc.vt)) {
    static_cast<VARIANT&>(*this) = varSrc;
    return;
  }
  vyn::CheckOle(VariantCopy(this, &varSrc));
}

QV_CVariant& QV_CVariant::operator=(const QV_CVariant& varSrc) {
  CopyFrom(varSrc);
  return *this;
}

QV_CVariant& QV_CVariant::operator=(const VARIANT& varSrc) {
  CopyFrom(varSrc);
  return *this;
}

QV_CVariant& QV_CVariant::operator=(const VARIANT* pSrc) {
  vyn::CheckOle(VariantCopy(this, pSrc));
  return *this;
}

void QV_CVariant::PrepareType(VARTYPE vtNew) {
  if (vt == vtNew) return;
  Clear();
  llVal = 0;
  vt = vtNew;
}

QV_CVariant& QV_CVariant::operator=(const COleDateTime& dateSrc) {
  PrepareType(VT_DATE);
  date = static_cast<DATE>(dateSrc);
  return *this;
}

QV_CVariant& QV_CVariant::operator=(float fltSrc) {
  PrepareType(VT_R4);
  fltVal = fltSrc;
  return *this;
}

QV_CVariant& QV_CVariant::operator=(WORD wSrc) {
  PrepareType(VT_UI2);
  uiVal = wSrc;
  return *this;
}

QV_CVariant& QV_CVariant::operator=(DWORD dwSrc) {
  PrepareType(VT_UI4);
  ulVal = dwSrc;
  return *this;
}

QV_CVariant& QV_CVariant::operator=(BYTE nSrc) {
  PrepareType(VT_UI1);
  bVal = nSrc;
  return *this;
}

QV_CVariant& QV_CVariant::operator=(int nSrc) {
  if (vt == VT_BOOL) {
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
  }
  if (vt != VT_ERROR) PrepareType(VT_I4);
  lVal = nSrc;
  return *this;
}

QV_CVariant& QV_CVariant::operator=(SHORT nSrc) {
  if (vt == VT_BOOL) {
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    return *this;
  }
  PrepareType(VT_I2);
  iVal = nSrc;
  return *this;
}

void QV_CVariant::SetText(LPCTSTR lpszSrc, UINT nLength) {
  Clear();
  vt = VT_BSTR;
  bstrVal = nullptr;
  if (!lpszSrc) return;
  bstrVal = SysAllocStringLen(lpszSrc, nLength);
  if (!bstrVal) AfxThrowMemoryException();
}

QV_CVariant& QV_CVariant::operator=(const CString& strSrc) {
  SetText(strSrc.GetString(), static_cast<UINT>(strSrc.GetLength()));
  return *this;
}

QV_CVariant& QV_CVariant::operator=(LPCTSTR lpszSrc) {
  SetText(lpszSrc, lpszSrc ? static_cast<UINT>(wcslen(lpszSrc)) : 0);
  return *this;
}

void QV_CVariant::SetString(LPCTSTR lpszSrc, VARTYPE) { *this = lpszSrc; }

QV_CVariant& QV_CVariant::operator=(const CArray<BYTE, BYTE>& arrSrc) {
  const ULONG nBytes = static_cast<ULONG>(arrSrc.GetSize());
  if (vt == kByteArray && parray && SafeArrayGetDim(parray) == 1) {
    LONG lLower = 0;
    vyn::CheckOle(SafeArrayGetLBound(parray, 1, &lLower));
    SAFEARRAYBOUND bound{nBytes, lLower};
    vyn::CheckOle(SafeArrayRedim(parray, &bound));
  } else {
    Clear();
    vt = kByteArray;
    SAFEARRAYBOUND bound{nBytes, 0};
    parray = SafeArrayCreate(VT_UI1, 1, &bound);
    if (!parray) AfxThrowMemoryException();
  }
  vyn::CopyToSafeArray(parray, arrSrc.GetData(), nBytes);
  return *this;
}

void QV_CVariant::Clear() { vyn::CheckOle(VariantClear(this)); }

void QV_CVariant::Attach(VARIANT& varSrc) {
  Clear();
  static_cast<VARIANT&>(*this) = varSrc;
  varSrc.vt = VT_EMPTY;
}

VARIANT QV_CVariant::Detach() {
  const VARIANT value = *this;
  vt = VT_EMPTY;
  return value;
}

void QV_CVariant::ChangeType(VARTYPE vartype, const VARIANT* pSrc) {
  if (!pSrc) pSrc = this;
  if (pSrc == this && vartype == vt) return;
  vyn::CheckOle(VariantChangeType(this, pSrc, 0, vartype));
}

bool QV_CVariant::operator==(const VARIANT& varSrc) const { return vyn::VariantsEqual(*this, varSrc); }

bool QV_CVariant::operator==(const VARIANT* pSrc) const { return pSrc && vyn::VariantsEqual(*this, *pSrc); }

void QV_CVariant::GetByteArrayFromVariantArray(CArray<BYTE, BYTE>& bytes) const {
  if (!vyn::IsArrayType(vt)) AfxThrowOleException(DISP_E_TYPEMISMATCH);
  vyn::SafeArrayBytes(parray, bytes);
}

CArchive& operator<<(CArchive& ar, const QV_CVariant& var) {
  ar << static_cast<WORD>(var.vt);
  if (ForEachNumberField(var, [&ar](const auto& field) { ar << field; })) return ar;
  if (var.vt == VT_BSTR) WriteText(ar, var.bstrVal);
  if (var.vt == VT_DISPATCH || var.vt == VT_UNKNOWN) WriteObject(ar, var.punkVal);
  return ar;
}

CArchive& operator>>(CArchive& ar, QV_CVariant& var) {
  return ReadVariantOfTypes(ar, var, [](VARTYPE) { return true; });
}

CArchive& ReadVariantOfTypes(CArchive& ar, QV_CVariant& var, bool (*pfnAccepts)(VARTYPE vt)) {
  if (var.vt != VT_EMPTY) var.Clear();
  WORD wType = VT_EMPTY;
  ar >> wType;
  if (!pfnAccepts(wType)) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  // The value is read aside and taken over only when complete.
  VARIANT value{};
  value.vt = wType;
  ReadValue(ar, value);
  static_cast<VARIANT&>(var) = value;
  return ar;
}

void SerializeElements(CArchive& ar, QV_CVariant* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    if (ar.IsStoring())
      ar << pElements[i];
    else
      ar >> pElements[i];
  }
}

void CopyElements(QV_CVariant* pDest, const QV_CVariant* pSrc, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) pDest[i] = pSrc[i];
}

double c_funktionVariantToDouble(const VARIANT* pVar) {
  if (!pVar) return 0.0;
  if (!(pVar->vt & VT_BYREF)) return ValueToDouble(pVar->vt, &pVar->llVal);
  if (!pVar->byref) return 0.0;
  const VARTYPE vtReferred = pVar->vt & ~VT_BYREF;
  if (vtReferred == VT_VARIANT) return c_funktionVariantToDouble(pVar->pvarVal);
  return ValueToDouble(vtReferred, pVar->byref);
}

CString c_funktionVariantToCString(const VARIANT* pVar) {
  if (pVar && pVar->vt == VT_BSTR) return TextOf(pVar->bstrVal);
  if (pVar && pVar->vt == (VT_BSTR | VT_BYREF)) return TextOf(pVar->pbstrVal ? *pVar->pbstrVal : nullptr);
  CString text;
  text.Format(u"%f", c_funktionVariantToDouble(pVar));
  return text;
}
