// The framework's growable arrays: the CArray template and the named arrays of objects,
// pointers, numbers and texts. An index outside the array throws CInvalidArgException.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/afx_coll.h"

namespace vyn {

// What every array does; the arrays with a stored form add Serialize.
template <class TYPE, class ARG_TYPE>
class ArrayBase : public CObject {
 public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  ArrayBase() = default;
  ~ArrayBase() override { Discard(); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }
  // New elements are default-constructed (numbers 0); nGrowBy -1 keeps the growth step,
  // 0 lets it follow the size (an eighth, from 4 to 1024 elements).
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  void FreeExtra();
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[CheckedIndex(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_pData[CheckedIndex(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[CheckedIndex(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

  // Grows the array to reach nIndex when needed.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
  // Returns the new element's index.
  INT_PTR Add(ARG_TYPE newElement);
  // Appends the source's elements; returns the index of the first one. The source may not be
  // the array itself.
  INT_PTR Append(const ArrayBase& src);
  void Copy(const ArrayBase& src);
  // nCount copies of the element at nIndex (beyond the end: the array grows to reach it).
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
  // The elements of another array (or of this one) at nStartIndex.
  void InsertAt(INT_PTR nStartIndex, const ArrayBase* pNewArray);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

 protected:
  // Storing: the count, then the elements. Loading: the count, then that many elements,
  // replacing the array's contents. The array grows as the elements arrive, so a damaged
  // count cannot make it claim more memory than the archive holds.
  void SerializeArray(CArchive& ar);

 private:
  static constexpr INT_PTR kMaxSize = static_cast<INT_PTR>(PTRDIFF_MAX / sizeof(TYPE));

  INT_PTR CheckedIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    return nIndex;
  }
  // Moves the elements into storage for nNewMax elements (nNewMax >= m_nSize).
  void Reallocate(INT_PTR nNewMax);
  void Discard() noexcept;

  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::Discard() noexcept {
  DestructElements(m_pData, m_nSize);
  CollFree(m_pData);
  m_pData = nullptr;
  m_nSize = m_nMaxSize = 0;
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax) {
  TYPE* pNewData = nullptr;
  if (nNewMax > 0) {
    pNewData = static_cast<TYPE*>(CollAlloc(static_cast<std::size_t>(nNewMax), sizeof(TYPE)));
    std::uninitialized_move(m_pData, m_pData + m_nSize, pNewData);
  }
  DestructElements(m_pData, m_nSize);
  CollFree(m_pData);
  m_pData = pNewData;
  m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
  if (nNewSize < 0 || nNewSize > kMaxSize) AfxThrowInvalidArgException();
  if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
  if (nNewSize == 0) {
    Discard();
    return;
  }
  if (m_pData == nullptr) {
    Reallocate(std::max(nNewSize, std::min(m_nGrowBy, kMaxSize)));
  } else if (nNewSize > m_nMaxSize) {
    INT_PTR nStep = m_nGrowBy;
    if (nStep == 0) nStep = std::clamp<INT_PTR>(m_nSize / 8, 4, 1024);
    const INT_PTR nRoom = kMaxSize - m_nMaxSize;
    Reallocate(std::max(nNewSize, m_nMaxSize + std::min(nStep, nRoom)));
  }
  if (nNewSize > m_nSize)
    ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
  else
    DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
  m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize != m_nMaxSize) Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
  if (nIndex < 0 || nIndex >= kMaxSize) AfxThrowInvalidArgException();
  if (nIndex >= m_nSize) {
    TYPE value(newElement);  // newElement may refer into the array, which may move
    SetSize(nIndex + 1, -1);
    m_pData[nIndex] = std::move(value);
  } else {
    m_pData[nIndex] = newElement;
  }
}

template <class TYPE, class ARG_TYPE>
INT_PTR ArrayBase<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement) {
  const INT_PTR nIndex = m_nSize;
  SetAtGrow(nIndex, newElement);
  return nIndex;
}

template <class TYPE, class ARG_TYPE>
INT_PTR ArrayBase<TYPE, ARG_TYPE>::Append(const ArrayBase& src) {
  if (this == &src) AfxThrowInvalidArgException();
  const INT_PTR nOldSize = m_nSize;
  if (src.m_nSize > kMaxSize - nOldSize) AfxThrowInvalidArgException();
  SetSize(nOldSize + src.m_nSize, -1);
  CopyElements(m_pData + nOldSize, src.m_pData, src.m_nSize);
  return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::Copy(const ArrayBase& src) {
  if (this == &src) return;
  SetSize(src.m_nSize, -1);
  CopyElements(m_pData, src.m_pData, src.m_nSize);
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount) {
  if (nIndex < 0 || nCount <= 0 || nCount > kMaxSize - std::max(nIndex, m_nSize)) AfxThrowInvalidArgException();
  TYPE value(newElement);  // newElement may refer into the array, which may move
  if (nIndex >= m_nSize) {
    SetSize(nIndex + nCount, -1);
  } else {
    const INT_PTR nOldSize = m_nSize;
    SetSize(nOldSize + nCount, -1);
    std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
  }
  std::fill(m_pData + nIndex, m_pData + nIndex + nCount, value);
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const ArrayBase* pNewArray) {
  if (pNewArray == nullptr || nStartIndex < 0) AfxThrowInvalidArgException();
  if (pNewArray == this) {
    ArrayBase copy;
    copy.Copy(*this);
    InsertAt(nStartIndex, &copy);
    return;
  }
  const INT_PTR n = pNewArray->m_nSize;
  if (n == 0) return;
  InsertAt(nStartIndex, pNewArray->m_pData[0], n);
  CopyElements(m_pData + nStartIndex + 1, pNewArray->m_pData + 1, n - 1);
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex) AfxThrowInvalidArgException();
  std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
  DestructElements(m_pData + m_nSize - nCount, nCount);
  m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void ArrayBase<TYPE, ARG_TYPE>::SerializeArray(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
    SerializeElements(ar, m_pData, m_nSize);
    return;
  }
  constexpr INT_PTR kChunk = 4096;
  const INT_PTR nCount = static_cast<INT_PTR>(ar.ReadCount());
  SetSize(0, -1);
  for (INT_PTR nDone = 0; nDone < nCount;) {
    const INT_PTR nStep = std::min(nCount - nDone, kChunk);
    if (nDone + nStep > m_nMaxSize) Reallocate(std::min(nCount, std::max(nDone + nStep, 2 * m_nMaxSize)));
    SetSize(nDone + nStep, -1);
    SerializeElements(ar, m_pData + nDone, nStep);
    nDone += nStep;
  }
}

}  // namespace vyn

// The array template; its stored form is SerializeElements' for TYPE.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public vyn::ArrayBase<TYPE, ARG_TYPE> {
 public:
  CArray() = default;
  void Serialize(CArchive& ar) override { this->SerializeArray(ar); }
};

// Object pointers; stored as object references. The array does not own the objects.
class CObArray : public vyn::ArrayBase<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  CObArray() = default;
  void Serialize(CArchive& ar) override;
};

// Untyped pointers; no stored form.
class CPtrArray : public vyn::ArrayBase<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  CPtrArray() = default;
};

class CByteArray : public vyn::ArrayBase<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
 public:
  CByteArray() = default;
  void Serialize(CArchive& ar) override;
};

class CWordArray : public vyn::ArrayBase<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
 public:
  CWordArray() = default;
  void Serialize(CArchive& ar) override;
};

class CDWordArray : public vyn::ArrayBase<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  CDWordArray() = default;
  void Serialize(CArchive& ar) override;
};

// The framework gives this array no stored form (UINT's width differs between its platforms).
class CUIntArray : public vyn::ArrayBase<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
 public:
  CUIntArray() = default;
};

class CStringArray : public vyn::ArrayBase<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  CStringArray() = default;
  void Serialize(CArchive& ar) override;
};
