// What the framework's collections share: positions, node memory, the element helpers that
// the collection templates call (construct, destruct, copy, compare, store) and the hash of
// map keys.
#pragma once

#include <bit>
#include <cstddef>
#include <new>
#include <type_traits>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/afx_object.h"
#include "platform/framework_string.h"
#include "platform/types.h"

// A place in a list or a map; opaque to the caller.
struct __POSITION {};
typedef __POSITION* POSITION;
// Where a map's walk starts, before its first association.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1)))

namespace vyn {

// Memory for the collections; allocation failure throws the framework's memory exception.
void* CollAlloc(std::size_t nCount, std::size_t nSize);
void CollFree(void* p) noexcept;

// Memory for list nodes and map associations, taken from the heap in blocks and kept on a free
// list until the collection is emptied. The first block has nBlockSize nodes; each further one
// twice as many as the one before, up to some hundreds (a larger nBlockSize stays as it is).
// An emptied collection starts again from nBlockSize. Nodes are aligned to nNodeAlign (a power
// of two; the largest fundamental alignment unless given), or to less where their size allows.
class NodePool {
 public:
  NodePool(std::size_t nNodeSize, INT_PTR nBlockSize, std::size_t nNodeAlign = alignof(std::max_align_t));
  ~NodePool() { Release(); }
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Raw memory for one node.
  void* Take();
  // A node's memory back onto the free list.
  void Give(void* pNode) noexcept;
  // Frees every block; no node may be in use.
  void Release() noexcept;

 private:
  struct FreeNode {
    FreeNode* pNext;
  };
  struct Block {
    Block* pNext;
  };
  static constexpr std::size_t kAlign = alignof(std::max_align_t);

  std::size_t m_nNodeSize;
  INT_PTR m_nFirstBlockSize;
  // The next block's node count.
  INT_PTR m_nBlockSize;
  FreeNode* m_pFree = nullptr;
  Block* m_pBlocks = nullptr;
};

// The device's widths: stored numbers and hashes treat the value as its own width.
template <class T>
using StoredBits = std::conditional_t<
    sizeof(T) == 1, BYTE,
    std::conditional_t<sizeof(T) == 2, WORD, std::conditional_t<sizeof(T) == 4, DWORD, ULONGLONG>>>;

template <class T>
inline constexpr bool kIsStoredNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
StoredBits<T> NumberToBits(T value) {
  if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<StoredBits<T>>(value);
  else if constexpr (std::is_enum_v<T>)
    return static_cast<StoredBits<T>>(static_cast<std::underlying_type_t<T>>(value));
  else
    return static_cast<StoredBits<T>>(value);
}

template <class T>
T NumberFromBits(StoredBits<T> bits) {
  if constexpr (std::is_same_v<T, bool>)
    return bits != 0;
  else if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<T>(bits);
  else if constexpr (std::is_enum_v<T>)
    return static_cast<T>(static_cast<std::underlying_type_t<T>>(bits));
  else
    return static_cast<T>(bits);
}

// Raw bytes through the archive; reading short of nBytes throws the end-of-file archive exception.
void ArchiveWrite(CArchive& ar, const BYTE* pBytes, std::size_t nBytes);
void ArchiveRead(CArchive& ar, BYTE* pBytes, std::size_t nBytes);

// Numbers one after another, each little-endian in its exact width.
template <class T>
void SerializeNumbers(CArchive& ar, T* pElements, INT_PTR nCount) {
  static_assert(kIsStoredNumber<T>);
  constexpr std::size_t kWidth = sizeof(T);
  constexpr INT_PTR kChunk = 512;
  BYTE buffer[kChunk * kWidth];
  while (nCount > 0) {
    const INT_PTR n = nCount < kChunk ? nCount : kChunk;
    if (ar.IsStoring()) {
      for (INT_PTR i = 0; i < n; ++i) {
        const ULONGLONG bits = NumberToBits(pElements[i]);
        for (std::size_t b = 0; b < kWidth; ++b) buffer[i * kWidth + b] = static_cast<BYTE>(bits >> (8 * b));
      }
      ArchiveWrite(ar, buffer, n * kWidth);
    } else {
      ArchiveRead(ar, buffer, n * kWidth);
      for (INT_PTR i = 0; i < n; ++i) {
        ULONGLONG bits = 0;
        for (std::size_t b = 0; b < kWidth; ++b) bits |= static_cast<ULONGLONG>(buffer[i * kWidth + b]) << (8 * b);
        pElements[i] = NumberFromBits<T>(static_cast<StoredBits<T>>(bits));
      }
    }
    pElements += n;
    nCount -= n;
  }
}

template <class T>
inline constexpr bool kDependentFalse = false;

// The framework's text hash: h = h * 33 + unit, from 0, in 32 bits.
UINT HashText(const char16_t* key);
UINT HashText(const char* key);

}  // namespace vyn

// Element helpers of the collection templates. A collection calls them unqualified, so an
// element type brings its own overloads (or specialisations) beside its class.

// Default-constructs nCount elements in raw memory; numbers start as 0.
template <class TYPE>
inline void ConstructElements(TYPE* pElements, INT_PTR nCount) {
  for (; nCount > 0; --nCount, ++pElements) ::new (static_cast<void*>(pElements)) TYPE();
}

template <class TYPE>
inline void DestructElements(TYPE* pElements, INT_PTR nCount) {
  for (; nCount > 0; --nCount, ++pElements) pElements->~TYPE();
}

template <class TYPE>
inline void CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount) {
  for (; nCount > 0; --nCount) *pDest++ = *pSrc++;
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

// Numbers and enumerations are stored little-endian in their exact widths. Any other type
// needs an overload of its own: the project never writes an object's memory.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  static_assert(vyn::kIsStoredNumber<TYPE>,
                "SerializeElements needs an overload for this element type; memory is never stored");
  vyn::SerializeNumbers(ar, pElements, nCount);
}

// A pointer has no stored form (its value means nothing to a reader): a collection of pointers
// other than CObject* refuses with the not-supported exception.
template <class TYPE>
void SerializeElements(CArchive&, TYPE**, INT_PTR nCount) {
  if (nCount > 0) AfxThrowNotSupportedException();
}

// Objects as the archive's object references (class on first use, then the object).
void SerializeElements(CArchive& ar, CObject** pElements, INT_PTR nCount);
// Texts in the archive's string form.
void SerializeElements(CArchive& ar, CString* pElements, INT_PTR nCount);

// Hash of a map key. Numbers, enumerations and pointers: the value as a 32-bit number (a
// pointer: its address) shifted right by 4; texts: the text hash. Other key types bring a
// specialisation.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  using Key = std::remove_cvref_t<ARG_KEY>;
  if constexpr (std::is_pointer_v<Key>) {
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(key) >> 4);
  } else if constexpr (std::is_integral_v<Key> || std::is_enum_v<Key>) {
    if constexpr (sizeof(Key) <= sizeof(DWORD))
      return static_cast<DWORD>(key) >> 4;
    else
      return static_cast<DWORD>(static_cast<ULONGLONG>(key) >> 4);
  } else {
    static_assert(vyn::kDependentFalse<Key>, "HashKey needs a specialisation for this key type");
    return 0;
  }
}
template <>
inline UINT HashKey<LPCWSTR>(LPCWSTR key) { return vyn::HashText(key); }
template <>
inline UINT HashKey<LPWSTR>(LPWSTR key) { return vyn::HashText(key); }
template <>
inline UINT HashKey<LPCSTR>(LPCSTR key) { return vyn::HashText(key); }
template <>
inline UINT HashKey<LPSTR>(LPSTR key) { return vyn::HashText(key); }
template <>
inline UINT HashKey<const CString&>(const CString& key) { return vyn::HashText(static_cast<LPCWSTR>(key)); }
template <>
inline UINT HashKey<CString>(CString key) { return vyn::HashText(static_cast<LPCWSTR>(key)); }

namespace vyn {
template <class T>
inline constexpr bool kIsCharacter = std::is_same_v<T, char> || std::is_same_v<T, char8_t> ||
                                     std::is_same_v<T, char16_t> || std::is_same_v<T, wchar_t>;
// Whether a key's hash is the generic one of a number, an enumeration or a pointer that is not
// a text: a shift of its bits, cheaper to compute again than to keep.
template <class ARG_KEY, class Key = std::remove_cvref_t<ARG_KEY>>
inline constexpr bool kCheapHash =
    std::is_integral_v<Key> || std::is_enum_v<Key> ||
    (std::is_pointer_v<Key> && !kIsCharacter<std::remove_cv_t<std::remove_pointer_t<Key>>>);
}  // namespace vyn
