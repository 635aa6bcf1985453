// Memory for the objects of a class that live by the hundred thousand (one beside every
// advised variable), where the general heap would add a chunk header and rounding to each.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Slots of one size from blocks of a fixed number of slots, under one lock. A freed slot is
// handed out again; a block that empties goes back to the general heap, so that the memory
// serves other sizes again (one empty block stays as a spare). A request of
// another size (a class derived from the pooled one) goes to the general heap, and so does
// every request of a pool that is off. A failure throws std::bad_alloc, as the general heap
// does. A class routes its operator new and sized operator delete here.
class QV_ClassPool {
 public:
  // Off, every request goes to the general heap.
  QV_ClassPool(std::size_t nSize, std::size_t nAlign, std::size_t nSlotsPerBlock, bool bOn);
  // Frees the blocks; no slot may be in use.
  ~QV_ClassPool();
  QV_ClassPool(const QV_ClassPool&) = delete;
  QV_ClassPool& operator=(const QV_ClassPool&) = delete;

  void* Allocate(std::size_t nSize);
  // nSize as given to Allocate.
  void Free(void* p, std::size_t nSize) noexcept;

  // Slots for a loop that makes many objects of the pool's size (a file's records): taken from
  // the pool a run at a time under one lock instead of one lock each. The slots not handed out
  // go back when the batch ends. What it hands out is freed through the pool's Free.
  class Batch {
   public:
    explicit Batch(QV_ClassPool& rPool) : m_rPool(rPool) {}
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // As the pool's Allocate.
    void* Allocate(std::size_t nSize) {
      if (m_nNext == m_nEnd || nSize != m_rPool.m_nSize) return Refill(nSize);
      return m_slots[m_nNext++];
    }

   private:
    static constexpr std::size_t kRun = 256;

    void* Refill(std::size_t nSize);

    QV_ClassPool& m_rPool;
    void* m_slots[kRun];
    std::size_t m_nNext = 0;
    std::size_t m_nEnd = 0;
  };

  // The pool of T's size and alignment, made on first use and never freed, since objects may
  // outlive the static objects of the process. It lives in this library, so that the pool of
  // a class in a module that is unloaded stays reachable; classes of one size share it. Off
  // under the address sanitizer, so that it sees each object's life.
  template <class T>
  static QV_ClassPool& Of() {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    static QV_ClassPool& rPool = Shared(sizeof(T), alignof(T));
    return rPool;
  }

 private:
  struct Block;

  static QV_ClassPool& Shared(std::size_t nSize, std::size_t nAlign);
  void* Take();
  // Up to nCount slots of one block into pSlots; how many, at least one.
  std::size_t TakeSome(void** pSlots, std::size_t nCount);
  void Give(void* p) noexcept;
  Block* NewBlock();
  void DeleteBlock(Block* pBlock) noexcept;
  Block* BlockOf(const void* p) const noexcept;
  void* Slot(Block* pBlock, std::size_t nIndex) const noexcept;
  static std::size_t HeaderBytes() noexcept;
  void Open(Block* pBlock) noexcept;
  void Close(Block* pBlock) noexcept;

  std::size_t m_nSize;
  std::size_t m_nAlign;
  std::size_t m_nSlotSize;
  std::size_t m_nSlotsPerBlock;
  std::size_t m_nBlockBytes = 0;  // 0: a block would not fit in memory
  bool m_bOn;
  std::mutex m_lock;
  std::vector<Block*> m_blocks;  // by address
  Block* m_pOpen = nullptr;      // the blocks with a free slot
  Block* m_pSpare = nullptr;     // the one empty block kept
};
