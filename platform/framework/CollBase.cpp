// Node memory, raw archive bytes, the text hash and the element forms of objects and texts.
#include <algorithm>
#include <limits>
#include <new>

#include "platform/afx_coll.h"

namespace vyn {

void* CollAlloc(std::size_t nCount, std::size_t nSize) {
  if (nSize != 0 && nCount > std::numeric_limits<std::size_t>::max() / nSize) AfxThrowMemoryException();
  try {
    return ::operator new(nCount * nSize);
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
}

void CollFree(void* p) noexcept { ::operator delete(p); }

namespace {
std::size_t Aligned(std::size_t n, std::size_t nAlign) { return (n + nAlign - 1) / nAlign * nAlign; }

// A pool's blocks double up to this many nodes: a map of 100,000 associations then takes 400
// blocks instead of 10,000, each with the heap's header and the block's own, while a small
// map keeps its small first block.
constexpr INT_PTR kGrownBlockSize = 256;

// A node's stride: its size rounded up to its alignment. A type's alignment divides its size, so a
// node needs no wider alignment than the largest power of two that divides its size (list nodes
// of pointers take 24 bytes, not 32); a pointer's at least, for the free list's link.
std::size_t NodeStride(std::size_t nNodeSize, std::size_t nNodeAlign) {
  const std::size_t nSize = std::max(nNodeSize, sizeof(void*));
  const std::size_t nAlign = std::max(std::min(nNodeAlign, nSize & (~nSize + 1)), alignof(void*));
  return Aligned(nSize, nAlign);
}
}  // namespace

NodePool::NodePool(std::size_t nNodeSize, INT_PTR nBlockSize, std::size_t nNodeAlign)
    : m_nNodeSize(NodeStride(nNodeSize, nNodeAlign)),
      m_nFirstBlockSize(std::max<INT_PTR>(nBlockSize, 1)),
      m_nBlockSize(m_nFirstBlockSize) {}

void* NodePool::Take() {
  if (m_pFree == nullptr) {
    const std::size_t nHeader = Aligned(sizeof(Block), kAlign);
    BYTE* pRaw = static_cast<BYTE*>(
        CollAlloc(1, nHeader + m_nNodeSize * static_cast<std::size_t>(m_nBlockSize)));
    Block* pBlock = reinterpret_cast<Block*>(pRaw);
    pBlock->pNext = m_pBlocks;
    m_pBlocks = pBlock;
    // The block's nodes in a row on the free list, its first node first.
    for (INT_PTR i = m_nBlockSize - 1; i >= 0; --i) {
      auto* pFree = reinterpret_cast<FreeNode*>(pRaw + nHeader + m_nNodeSize * static_cast<std::size_t>(i));
      pFree->pNext = m_pFree;
      m_pFree = pFree;
    }
    if (m_nBlockSize < kGrownBlockSize) m_nBlockSize = std::min(2 * m_nBlockSize, kGrownBlockSize);
  }
  FreeNode* pNode = m_pFree;
  m_pFree = pNode->pNext;
  return pNode;
}

void NodePool::Give(void* pNode) noexcept {
  FreeNode* pFree = static_cast<FreeNode*>(pNode);
  pFree->pNext = m_pFree;
  m_pFree = pFree;
}

void NodePool::Release() noexcept {
  while (m_pBlocks != nullptr) {
    Block* pNext = m_pBlocks->pNext;
    CollFree(m_pBlocks);
    m_pBlocks = pNext;
  }
  m_pFree = nullptr;
  m_nBlockSize = m_nFirstBlockSize;
}

void ArchiveWrite(CArchive& ar, const BYTE* pBytes, std::size_t nBytes) {
  constexpr std::size_t kMaxPiece = 0x40000000;
  while (nBytes > 0) {
    const std::size_t n = std::min(nBytes, kMaxPiece);
    ar.Write(pBytes, static_cast<UINT>(n));
    pBytes += n;
    nBytes -= n;
  }
}

void ArchiveRead(CArchive& ar, BYTE* pBytes, std::size_t nBytes) {
  constexpr std::size_t kMaxPiece = 0x40000000;
  while (nBytes > 0) {
    const std::size_t n = std::min(nBytes, kMaxPiece);
    if (ar.Read(pBytes, static_cast<UINT>(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
    pBytes += n;
    nBytes -= n;
  }
}

UINT HashText(const char16_t* key) {
  UINT nHash = 0;
  if (key != nullptr)
    while (*key) nHash = nHash * 33 + *key++;
  return nHash;
}

UINT HashText(const char* key) {
  UINT nHash = 0;
  if (key != nullptr)
    while (*key) nHash = nHash * 33 + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key++)));
  return nHash;
}

}  // namespace vyn

void SerializeElements(CArchive& ar, CObject** pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    if (ar.IsStoring())
      ar << pElements[i];
    else
      ar >> pElements[i];
  }
}

void SerializeElements(CArchive& ar, CString* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    if (ar.IsStoring())
      ar << pElements[i];
    else
      ar >> pElements[i];
  }
}
