#include "qvtools/QV_SafeArray.h"

#include <vector>

using vyn::CheckOle;

void QV_AfxSafeArrayInit(QV_CSafeArray* psa) {
  if (!psa) return;
  static_cast<VARIANT&>(*psa) = VARIANT{};
  psa->m_dwElementSize = 0;
  psa->m_dwDims = 0;
}

QV_CSafeArray::QV_CSafeArray() : tagVARIANT{}, m_dwElementSize(0), m_dwDims(0) {}

QV_CSafeArray::QV_CSafeArray(const VARIANT& varSrc) : QV_CSafeArray() {
  CheckOle(VariantCopy(this, &varSrc));
  TakeShape();
}

QV_CSafeArray::QV_CSafeArray(const VARIANT* pSrc) : QV_CSafeArray() {
  CheckOle(VariantCopy(this, pSrc));
  TakeShape();
}

QV_CSafeArray::QV_CSafeArray(const QV_CSafeArray& saSrc) : QV_CSafeArray(static_cast<const VARIANT&>(saSrc)) {}

QV_CSafeArray::QV_CSafeArray(SAFEARRAY* pSrc, VARTYPE vtSrc) : QV_CSafeArray() {
  vt = vtSrc | VT_ARRAY;
  CheckOle(SafeArrayCopy(pSrc, &parray));
  TakeShape();
}

QV_CSafeArray::QV_CSafeArray(SAFEARRAY& saSrc, VARTYPE vtSrc) : QV_CSafeArray(&saSrc, vtSrc) {}

QV_CSafeArray::~QV_CSafeArray() { VariantClear(this); }

void QV_CSafeArray::TakeShape() {
  m_dwDims = SafeArrayGetDim(Array());
  m_dwElementSize = SafeArrayGetElemsize(Array());
}

QV_CSafeArray& QV_CSafeArray::operator=(const VARIANT& varSrc) {
  CheckOle(VariantCopy(this, &varSrc));
  return *this;
}

QV_CSafeArray& QV_CSafeArray::operator=(const VARIANT* pSrc) {
  CheckOle(VariantCopy(this, pSrc));
  return *this;
}

QV_CSafeArray& QV_CSafeArray::operator=(const QV_CSafeArray& saSrc) { return *this = static_cast<const VARIANT&>(saSrc); }

bool QV_CSafeArray::operator==(const VARIANT& varSrc) const { return vyn::VariantsEqual(*this, varSrc); }

bool QV_CSafeArray::operator==(const VARIANT* pSrc) const { return pSrc && vyn::VariantsEqual(*this, *pSrc); }

bool QV_CSafeArray::operator==(SAFEARRAY* pSrc) const { return vyn::SafeArraysEqual(Array(), pSrc); }

bool QV_CSafeArray::operator==(SAFEARRAY& saSrc) const { return *this == &saSrc; }

void QV_CSafeArray::Clear() { CheckOle(VariantClear(this)); }

void QV_CSafeArray::Attach(VARIANT& varSrc) {
  Clear();
  static_cast<VARIANT&>(*this) = varSrc;
  varSrc.vt = VT_EMPTY;
}

VARIANT QV_CSafeArray::Detach() {
  const VARIANT value = *this;
  vt = VT_EMPTY;
  return value;
}

void QV_CSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds) {
  Clear();
  parray = SafeArrayCreate(vtSrc, dwDims, rgsabounds);
  if (!parray) AfxThrowMemoryException();
  vt = vtSrc | VT_ARRAY;
  m_dwDims = dwDims;
  m_dwElementSize = GetElemSize();
}

void QV_CSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, const DWORD* rgElements) {
  std::vector<SAFEARRAYBOUND> bounds(dwDims);
  for (DWORD i = 0; i < dwDims; ++i) bounds[i] = SAFEARRAYBOUND{rgElements[i], 0};
  Create(vtSrc, dwDims, bounds.data());
}

void QV_CSafeArray::CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData, LONG nLBound) {
  SAFEARRAYBOUND bound{dwElements, nLBound};
  Create(vtSrc, 1, &bound);
  if (pvSrcData) vyn::CopyToSafeArray(parray, pvSrcData, static_cast<ULONGLONG>(dwElements) * m_dwElementSize);
}

void QV_CSafeArray::ResizeOneDim(DWORD dwElements) {
  SAFEARRAYBOUND bound{dwElements, 0};
  Redim(&bound);
}

DWORD QV_CSafeArray::GetOneDimSize() const {
  LONG lLower = 0;
  LONG lUpper = 0;
  GetLBound(1, &lLower);
  GetUBound(1, &lUpper);
  return static_cast<DWORD>(static_cast<LONGLONG>(lUpper) + 1 - lLower);
}

void QV_CSafeArray::GetByteArray(CArray<BYTE, BYTE>& bytes) const { vyn::SafeArrayBytes(Array(), bytes); }

DWORD QV_CSafeArray::GetDim() const { return SafeArrayGetDim(Array()); }

DWORD QV_CSafeArray::GetElemSize() const { return SafeArrayGetElemsize(Array()); }

void QV_CSafeArray::AccessData(void** ppvData) { CheckOle(SafeArrayAccessData(Array(), ppvData)); }

void QV_CSafeArray::UnaccessData() { CheckOle(SafeArrayUnaccessData(Array())); }

void QV_CSafeArray::Lock() { CheckOle(SafeArrayLock(Array())); }

void QV_CSafeArray::Unlock() { CheckOle(SafeArrayUnlock(Array())); }

void QV_CSafeArray::GetElement(LONG* rgIndices, void* pvData) {
  CheckOle(SafeArrayGetElement(Array(), rgIndices, pvData));
}

void QV_CSafeArray::PutElement(LONG* rgIndices, void* pvData) {
  CheckOle(SafeArrayPutElement(Array(), rgIndices, pvData));
}

void QV_CSafeArray::PtrOfIndex(LONG* rgIndices, void** ppvData) {
  CheckOle(SafeArrayPtrOfIndex(Array(), rgIndices, ppvData));
}

void QV_CSafeArray::GetLBound(DWORD dwDim, LONG* pLBound) const {
  CheckOle(SafeArrayGetLBound(Array(), dwDim, pLBound));
}

void QV_CSafeArray::GetUBound(DWORD dwDim, LONG* pUBound) const {
  CheckOle(SafeArrayGetUBound(Array(), dwDim, pUBound));
}

void QV_CSafeArray::Redim(SAFEARRAYBOUND* psaboundNew) { CheckOle(SafeArrayRedim(Array(), psaboundNew)); }

void QV_CSafeArray::Copy(LPSAFEARRAY* ppsa) const { CheckOle(SafeArrayCopy(Array(), ppsa)); }

void QV_CSafeArray::AllocDescriptor(DWORD dwDims) {
  if (!vyn::IsArrayType(vt)) AfxThrowOleException(DISP_E_BADVARTYPE);
  CheckOle(SafeArrayDestroy(parray));
  parray = nullptr;
  CheckOle(SafeArrayAllocDescriptor(dwDims, &parray));
}

void QV_CSafeArray::AllocData() { CheckOle(SafeArrayAllocData(Array())); }

void QV_CSafeArray::Destroy() {
  SAFEARRAY* psa = Array();
  CheckOle(SafeArrayDestroy(psa));
  if (psa) parray = nullptr;
}

void QV_CSafeArray::DestroyData() { CheckOle(SafeArrayDestroyData(Array())); }

void QV_CSafeArray::DestroyDescriptor() {
  CheckOle(SafeArrayDestroyDescriptor(Array()));
  parray = nullptr;
}
