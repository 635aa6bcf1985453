// The library's safe array: a VARIANT holding a SAFEARRAY, with the array functions as
// members that raise the OLE exception instead of returning an error code. Its main use is
// the one-dimensional byte array that carries serialised data across the driver interface.
#pragma once

#include "platform/framework.h"
#include "platform/oleauto.h"
#include "qvtools/QV_Variant.h"

class QV_CSafeArray : public tagVARIANT {
 public:
  QV_CSafeArray();
  // A copy (VariantCopy) of an array variant (a QV_CVariant too); dimension count and element
  // size are read from the copied array (0 when the source holds none).
  QV_CSafeArray(const VARIANT& varSrc);
  QV_CSafeArray(const VARIANT* pSrc);
  QV_CSafeArray(const QV_CSafeArray& saSrc);
  // A copy (SafeArrayCopy) of the array, typed vtSrc | VT_ARRAY.
  QV_CSafeArray(SAFEARRAY* pSrc, VARTYPE vtSrc);
  QV_CSafeArray(SAFEARRAY& saSrc, VARTYPE vtSrc);
  ~QV_CSafeArray();

  QV_CSafeArray& operator=(const VARIANT& varSrc);
  QV_CSafeArray& operator=(const VARIANT* pSrc);
  QV_CSafeArray& operator=(const QV_CSafeArray& saSrc);

  // Variant comparison: the same type and, for arrays, the same shape and data.
  bool operator==(const QV_CSafeArray& saSrc) const { return *this == static_cast<const VARIANT&>(saSrc); }
  bool operator==(const QV_CVariant& varSrc) const { return *this == static_cast<const VARIANT&>(varSrc); }
  bool operator==(const VARIANT& varSrc) const;
  bool operator==(const VARIANT* pSrc) const;
  // This object's array against a bare array: shape and data only.
  bool operator==(SAFEARRAY* pSrc) const;
  bool operator==(SAFEARRAY& saSrc) const;

  operator VARIANT*() { return this; }
  operator const VARIANT*() const { return this; }

  void Clear();
  void Attach(VARIANT& varSrc);
  VARIANT Detach();

  // A new array replacing the content; a failed creation raises the memory exception.
  void Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds);
  // dwDims dimensions with the given element counts and lower bound 0.
  void Create(VARTYPE vtSrc, DWORD dwDims, const DWORD* rgElements);
  // One dimension of dwElements from nLBound, filled from pvSrcData when given.
  void CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData = nullptr, LONG nLBound = 0);
  void ResizeOneDim(DWORD dwElements);
  DWORD GetOneDimSize() const;
  // The raw bytes of a one-dimensional array; empty for more dimensions.
  void GetByteArray(CArray<BYTE, BYTE>& bytes) const;

  DWORD GetDim() const;
  DWORD GetElemSize() const;

  void AccessData(void** ppvData);
  void UnaccessData();
  void Lock();
  void Unlock();
  void GetElement(LONG* rgIndices, void* pvData);
  void PutElement(LONG* rgIndices, void* pvData);
  void PtrOfIndex(LONG* rgIndices, void** ppvData);
  void GetLBound(DWORD dwDim, LONG* pLBound) const;
  void GetUBound(DWORD dwDim, LONG* pUBound) const;
  // Changes the last dimension.
  void Redim(SAFEARRAYBOUND* psaboundNew);
  void Copy(LPSAFEARRAY* ppsa) const;
  // A descriptor without data for this object, whose type must already be an array type
  // (DISP_E_BADVARTYPE otherwise); an array it still holds is destroyed first.
  void AllocDescriptor(DWORD dwDims);
  void AllocData();
  // These leave the object without the destroyed array (Destroy, DestroyDescriptor) or with
  // a descriptor without data (DestroyData), so clearing it releases nothing twice.
  void Destroy();
  void DestroyData();
  void DestroyDescriptor();

  DWORD m_dwElementSize;
  DWORD m_dwDims;

 private:
  // The array held: null unless the type is an array type.
  SAFEARRAY* Array() const { return vyn::IsArrayType(vt) ? parray : nullptr; }
  // Reads dimension count and element size from the array held, if any.
  void TakeShape();
};

// Sets the whole object to zero, the variant and both fields; a null pointer is ignored.
void QV_AfxSafeArrayInit(QV_CSafeArray* psa);
