// The library's variant: a VARIANT with constructors, assignments, comparison, type change and
// a fixed byte form in archives, plus the conversions of any VARIANT to a number and to a text.
#pragma once

#include "platform/com_olevariant.h"
#include "platform/framework.h"
#include "platform/oleauto.h"

// Exactly a VARIANT (no fields, nothing virtual): arrays of it are arrays of VARIANT. It owns
// what its value part points to and releases it with VariantClear.
class QV_CVariant : public tagVARIANT {
 public:
  QV_CVariant();
  // Copies with VariantCopy; a failed copy raises the OLE exception.
  QV_CVariant(const QV_CVariant& varSrc);
  QV_CVariant(const VARIANT& varSrc);
  QV_CVariant(const VARIANT* pSrc);
  QV_CVariant(double dblSrc);
  QV_CVariant(float fltSrc);
  // VT_DATE with the date's value, whatever its status.
  QV_CVariant(const COleDateTime& dateSrc);
  QV_CVariant(DWORD dwSrc);
  QV_CVariant(WORD wSrc);
  QV_CVariant(int nSrc);
  QV_CVariant(BYTE nSrc);
  // A text gives VT_BSTR holding a copy (a null pointer: a null text); the type is not used.
  QV_CVariant(LPCTSTR lpszSrc);
  QV_CVariant(LPCTSTR lpszSrc, VARTYPE vtSrc);
  QV_CVariant(const CString& strSrc);
  // VT_ERROR, VT_BOOL (non-zero becomes -1), VT_INT, VT_UINT, VT_HRESULT and VT_UI4 take that
  // type; any other gives VT_I4.
  QV_CVariant(LONG lSrc, VARTYPE vtSrc);
  // VT_BOOL (non-zero becomes -1); any other gives VT_I2.
  QV_CVariant(SHORT nSrc, VARTYPE vtSrc);
  // A one-dimensional VT_UI1 array with lower bound 0 holding a copy of the bytes.
  QV_CVariant(const CArray<BYTE, BYTE>& arrSrc);
  ~QV_CVariant();

  QV_CVariant& operator=(const QV_CVariant& varSrc);
  QV_CVariant& operator=(const VARIANT& varSrc);
  QV_CVariant& operator=(const VARIANT* pSrc);
  // A double overwriting a double, as a scaled value does with every new value, keeps its type.
  QV_CVariant& operator=(double dblSrc) {
    if (vt != VT_R8) PrepareType(VT_R8);
    dblVal = dblSrc;
    return *this;
  }
  QV_CVariant& operator=(float fltSrc);
  QV_CVariant& operator=(const COleDateTime& dateSrc);
  QV_CVariant& operator=(WORD wSrc);
  QV_CVariant& operator=(DWORD dwSrc);
  QV_CVariant& operator=(BYTE nSrc);
  // VT_I4 and VT_ERROR keep their type; VT_BOOL keeps it as -1 or 0; any other becomes VT_I4.
  QV_CVariant& operator=(int nSrc);
  // VT_I2 keeps its type; VT_BOOL keeps it as -1 or 0; any other becomes VT_I2.
  QV_CVariant& operator=(SHORT nSrc);
  QV_CVariant& operator=(const CString& strSrc);
  QV_CVariant& operator=(LPCTSTR lpszSrc);
  // A one-dimensional VT_UI1 array keeps its lower bound and is resized to the bytes; any
  // other content becomes a new one with lower bound 0.
  QV_CVariant& operator=(const CArray<BYTE, BYTE>& arrSrc);

  void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc);

  // VariantClear; a failure (a locked array) raises the OLE exception.
  void Clear();
  // Takes over varSrc's value, which is left VT_EMPTY.
  void Attach(VARIANT& varSrc);
  // Hands the value out; this variant is left VT_EMPTY and releases nothing.
  VARIANT Detach();
  // Converts pSrc (this variant when null) to vartype with VariantChangeType.
  void ChangeType(VARTYPE vartype, const VARIANT* pSrc = nullptr);

  operator VARIANT*() { return this; }
  operator const VARIANT*() const { return this; }

  bool operator==(const QV_CVariant& varSrc) const { return *this == static_cast<const VARIANT&>(varSrc); }
  bool operator==(const VARIANT& varSrc) const;
  bool operator==(const VARIANT* pSrc) const;
  bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }
  bool operator!=(const VARIANT* pSrc) const { return !(*this == pSrc); }

  // The raw bytes of a one-dimensional array (any element type); empty for more dimensions.
  // A variant that holds no array raises the OLE exception DISP_E_TYPEMISMATCH.
  void GetByteArrayFromVariantArray(CArray<BYTE, BYTE>& bytes) const;

 private:
  // Unless the variant already has type vtNew: clears the old value, zeroes the value part and
  // sets the type.
  void PrepareType(VARTYPE vtNew);
  // A VT_BSTR copy of the text; a failed allocation raises the memory exception.
  void SetText(LPCTSTR lpszSrc, UINT nLength);
  void CopyFrom(const VARIANT& varSrc);
};

// The type code (16 bits), then the value in the form of its type; types without a stored
// value (arrays, references, VT_VARIANT, VT_DECIMAL, VT_I8 and up) write only the type code.
// An object (VT_DISPATCH, VT_UNKNOWN) writes its class id, then saves itself through its
// IPersistStream (else IPersistStreamInit) into a stream on the archive; an object without
// either, a null object or a failed save raises the OLE exception.
CArchive& operator<<(CArchive& ar, const QV_CVariant& var);
// Reads what operator<< writes. A type without a stored value reads as VT_EMPTY. An object is
// created with CoCreateInstance from its class id, so only classes registered on this machine
// are created, and loads itself from the archive; a class that cannot be created, an object
// without persistence or a failed load raises the OLE exception. A damaged stream raises the
// archive exception. On any failure the variant is left VT_EMPTY.
CArchive& operator>>(CArchive& ar, QV_CVariant& var);
// As operator>>, for a reader that takes only some types (a peer's message): a type code that
// pfnAccepts refuses raises the archive exception before the value is read, so that nothing,
// and no object of a class id the stream names, is created for it.
CArchive& ReadVariantOfTypes(CArchive& ar, QV_CVariant& var, bool (*pfnAccepts)(VARTYPE vt));

// The element functions of the collection templates for variants.
void SerializeElements(CArchive& ar, QV_CVariant* pElements, INT_PTR nCount);
void CopyElements(QV_CVariant* pDest, const QV_CVariant* pSrc, INT_PTR nCount);

// A variant as a number: numbers and texts (parsed with QV_strtod), also by reference;
// VT_CY gives the currency amount; a null pointer and any other type give 0.0.
double c_funktionVariantToDouble(const VARIANT* pVar);
// A text variant's text (also by reference); any other: the number formatted with "%f".
CString c_funktionVariantToCString(const VARIANT* pVar);

namespace vyn {

// An array held by value (the array flag without the by-reference flag).
inline bool IsArrayType(VARTYPE vt) { return (vt & VT_ARRAY) != 0 && (vt & VT_BYREF) == 0; }
// Variant comparison: the same type and the same value (texts by their bytes, arrays by
// their shape and data).
bool VariantsEqual(const VARIANT& left, const VARIANT& right);
// Arrays of equal dimension count, element size and extents (lower bounds may differ) whose
// data is the same byte for byte; two null arrays are equal.
bool SafeArraysEqual(SAFEARRAY* left, SAFEARRAY* right);
// The raw bytes of a one-dimensional array; empty for more dimensions.
void SafeArrayBytes(SAFEARRAY* psa, CArray<BYTE, BYTE>& bytes);
// Copies nBytes from pSource to the start of the array's data.
void CopyToSafeArray(SAFEARRAY* psa, const void* pSource, ULONGLONG nBytes);
// Raises the OLE exception for a failed status.
void CheckOle(HRESULT hr);

}  // namespace vyn
