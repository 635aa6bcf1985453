#include "qvtools/QV_ClassPool.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

// A block: this header, then its slots.
struct QV_ClassPool::Block {
  Block* pPrevOpen = nullptr;
  Block* pNextOpen = nullptr;
  void* pFree = nullptr;  // freed slots, linked through their first word
  std::size_t nUsed = 0;
  std::size_t nFresh = 0;  // the slots from this one on were never handed out
  bool bOpen = false;
};

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSharedPoolsOn = false;
#else
constexpr bool kSharedPoolsOn = true;
#endif
constexpr std::size_t kSlotsPerSharedBlock = 1024;

std::size_t Aligned(std::size_t n, std::size_t nAlign) { return (n + nAlign - 1) / nAlign * nAlign; }

}  // namespace

// Inline, being on the path of every request.
inline std::size_t QV_ClassPool::HeaderBytes() noexcept { return Aligned(sizeof(Block), alignof(std::max_align_t)); }

inline void* QV_ClassPool::Slot(Block* pBlock, std::size_t nIndex) const noexcept {
  return reinterpret_cast<std::byte*>(pBlock) + HeaderBytes() + m_nSlotSize * nIndex;
}

// The first open block's freed slots first, then its fresh ones.
inline std::size_t QV_ClassPool::TakeSome(void** pSlots, std::size_t nCount) {
  if (m_pOpen == nullptr) Open(NewBlock());
  Block* pBlock = m_pOpen;
  if (pBlock == m_pSpare) m_pSpare = nullptr;
  const std::size_t nTaken = std::min(nCount, m_nSlotsPerBlock - pBlock->nUsed);
  std::size_t i = 0;
  for (; i < nTaken && pBlock->pFree != nullptr; ++i) {
    pSlots[i] = pBlock->pFree;
    pBlock->pFree = *static_cast<void**>(pBlock->pFree);
  }
  // The fresh slots lie one behind the other.
  std::byte* pFresh = static_cast<std::byte*>(Slot(pBlock, pBlock->nFresh));
  pBlock->nFresh += nTaken - i;
  for (; i < nTaken; ++i, pFresh += m_nSlotSize) pSlots[i] = pFresh;
  pBlock->nUsed += nTaken;
  if (pBlock->nUsed == m_nSlotsPerBlock) Close(pBlock);
  return nTaken;
}

inline void* QV_ClassPool::Take() {
  void* p = nullptr;
  TakeSome(&p, 1);
  return p;
}

QV_ClassPool::QV_ClassPool(std::size_t nSize, std::size_t nAlign, std::size_t nSlotsPerBlock, bool bOn)
    : m_nSize(nSize),
      m_nAlign(nAlign),
      m_nSlotSize(Aligned(std::max(nSize, sizeof(void*)), std::max(nAlign, alignof(void*)))),
      m_nSlotsPerBlock(std::max<std::size_t>(nSlotsPerBlock, 1)),
      m_bOn(bOn) {
  if (m_nSlotSize <= (std::numeric_limits<std::size_t>::max() - HeaderBytes()) / m_nSlotsPerBlock)
    m_nBlockBytes = HeaderBytes() + m_nSlotSize * m_nSlotsPerBlock;
}

QV_ClassPool::~QV_ClassPool() {
  for (Block* pBlock : m_blocks) {
    pBlock->~Block();
    ::operator delete(pBlock);
  }
}

QV_ClassPool& QV_ClassPool::Shared(std::size_t nSize, std::size_t nAlign) {
  struct Pools {
    std::mutex lock;
    std::vector<QV_ClassPool*> all;
  };
  static auto* pPools = new Pools;
  std::lock_guard guard(pPools->lock);
  for (QV_ClassPool* pPool : pPools->all)
    if (pPool->m_nSize == nSize && pPool->m_nAlign == nAlign) return *pPool;
  pPools->all.reserve(pPools->all.size() + 1);
  pPools->all.push_back(new QV_ClassPool(nSize, nAlign, kSlotsPerSharedBlock, kSharedPoolsOn));
  return *pPools->all.back();
}

void* QV_ClassPool::Allocate(std::size_t nSize) {
  if (m_bOn && nSize == m_nSize) {
    std::lock_guard guard(m_lock);
    return Take();
  }
  return ::operator new(nSize);
}

void QV_ClassPool::Free(void* p, std::size_t nSize) noexcept {
  if (p == nullptr) return;
  if (m_bOn && nSize == m_nSize) {
    std::lock_guard guard(m_lock);
    Give(p);
    return;
  }
  ::operator delete(p, nSize);
}

QV_ClassPool::Batch::~Batch() {
  if (m_nNext == m_nEnd) return;
  std::lock_guard guard(m_rPool.m_lock);
  while (m_nNext != m_nEnd) m_rPool.Give(m_slots[m_nNext++]);
}

void* QV_ClassPool::Batch::Refill(std::size_t nSize) {
  if (!m_rPool.m_bOn || nSize != m_rPool.m_nSize) return m_rPool.Allocate(nSize);
  std::lock_guard guard(m_rPool.m_lock);
  m_nNext = m_nEnd = 0;
  // Out of memory after the first slot, the run is shorter; the next call tries again.
  try {
    while (m_nEnd < kRun) m_nEnd += m_rPool.TakeSome(m_slots + m_nEnd, kRun - m_nEnd);
  } catch (const std::bad_alloc&) {
    if (m_nEnd == 0) throw;
  }
  return m_slots[m_nNext++];
}

void QV_ClassPool::Give(void* p) noexcept {
  Block* pBlock = BlockOf(p);
  *static_cast<void**>(p) = pBlock->pFree;
  pBlock->pFree = p;
  if (!pBlock->bOpen) Open(pBlock);
  if (--pBlock->nUsed != 0) return;
  // One empty block is kept as a spare: objects made and freed over and over, also around a
  // full block, do not take a block from the heap and give it back each time. Any further
  // empty block goes back.
  if (m_pSpare == nullptr)
    m_pSpare = pBlock;
  else if (pBlock != m_pSpare)
    DeleteBlock(pBlock);
}

QV_ClassPool::Block* QV_ClassPool::NewBlock() {
  if (m_nBlockBytes == 0) throw std::bad_alloc();
  m_blocks.reserve(m_blocks.size() + 1);
  auto* pBlock = new (::operator new(m_nBlockBytes)) Block;
  m_blocks.insert(std::upper_bound(m_blocks.begin(), m_blocks.end(), pBlock, std::less<Block*>()), pBlock);
  return pBlock;
}

void QV_ClassPool::DeleteBlock(Block* pBlock) noexcept {
  Close(pBlock);
  m_blocks.erase(std::lower_bound(m_blocks.begin(), m_blocks.end(), pBlock, std::less<Block*>()));
  pBlock->~Block();
  ::operator delete(pBlock);
}

QV_ClassPool::Block* QV_ClassPool::BlockOf(const void* p) const noexcept {
  // The last block that starts at or before the slot.
  const auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), p, [](const void* pSlot, const Block* pBlock) {
    return std::less<const void*>()(pSlot, pBlock);
  });
  return *(it - 1);
}

void QV_ClassPool::Open(Block* pBlock) noexcept {
  pBlock->bOpen = true;
  pBlock->pPrevOpen = nullptr;
  pBlock->pNextOpen = m_pOpen;
  if (m_pOpen != nullptr) m_pOpen->pPrevOpen = pBlock;
  m_pOpen = pBlock;
}

void QV_ClassPool::Close(Block* pBlock) noexcept {
  if (!pBlock->bOpen) return;
  pBlock->bOpen = false;
  if (pBlock->pPrevOpen != nullptr)
    pBlock->pPrevOpen->pNextOpen = pBlock->pNextOpen;
  else
    m_pOpen = pBlock->pNextOpen;
  if (pBlock->pNextOpen != nullptr) pBlock->pNextOpen->pPrevOpen = pBlock->pPrevOpen;
  pBlock->pPrevOpen = pBlock->pNextOpen = nullptr;
}
