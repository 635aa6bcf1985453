// The class pool: slots of one size in blocks, freed slots handed out again, other sizes and
// failures as the general heap has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <vector>

#include "qvtools/QV_ClassPool.h"

namespace {

constexpr std::size_t kSize = 40;
constexpr std::size_t kPerBlock = 16;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ClassPool, SlotsOfABlockLieTheirSizeApartAndAFreedOneComesBackFirst) {
  QV_ClassPool pool(kSize, 8, kPerBlock, true);
  void* pFirst = pool.Allocate(kSize);
  void* pSecond = pool.Allocate(kSize);
  EXPECT_EQ(Address(pSecond) - Address(pFirst), kSize);
  pool.Free(pFirst, kSize);
  EXPECT_EQ(pool.Allocate(kSize), pFirst);
  pool.Free(pFirst, kSize);
  pool.Free(pSecond, kSize);
}

// A request of another size (a derived class) is served by the general heap and takes no slot;
// freed, it does not come back as a slot. The sanitizer checks that the heap gets it back.
TEST(ClassPool, AnotherSizeGoesToTheGeneralHeap) {
  QV_ClassPool pool(kSize, 8, kPerBlock, true);
  void* pFirst = pool.Allocate(kSize);
  void* pOther = pool.Allocate(kSize + 8);
  void* pSecond = pool.Allocate(kSize);
  EXPECT_EQ(Address(pSecond) - Address(pFirst), kSize);
  EXPECT_NE(pOther, static_cast<void*>(static_cast<char*>(pFirst) + kSize));
  pool.Free(pOther, kSize + 8);
  void* pThird = pool.Allocate(kSize);
  EXPECT_EQ(Address(pThird) - Address(pFirst), 2 * kSize);
  for (void* p : {pFirst, pSecond, pThird}) pool.Free(p, kSize);
}

// Slots taken and freed in a mixed order, each filled with its own byte, so that two live
// slots that overlap show.
class LiveSlots {
 public:
  explicit LiveSlots(QV_ClassPool& rPool) : m_rPool(rPool) {}
  void Keep(void* p) {
    std::memset(p, ++m_nNext, kSize);
    m_live.emplace_back(p, m_nNext);
  }
  void Take() { Keep(m_rPool.Allocate(kSize)); }
  void Give(std::size_t nIndex) {
    m_rPool.Free(m_live[nIndex].first, kSize);
    m_live.erase(m_live.begin() + static_cast<std::ptrdiff_t>(nIndex));
  }
  void Check() const {
    std::set<void*> distinct;
    for (const auto& [p, byFill] : m_live) {
      EXPECT_TRUE(distinct.insert(p).second);
      const auto* pBytes = static_cast<const unsigned char*>(p);
      EXPECT_TRUE(std::all_of(pBytes, pBytes + kSize, [&](unsigned char b) { return b == byFill; }));
    }
  }
  std::size_t Count() const { return m_live.size(); }

 private:
  QV_ClassPool& m_rPool;
  std::vector<std::pair<void*, unsigned char>> m_live;
  unsigned char m_nNext = 0;
};

// Many blocks, freed and taken again in a mixed order (blocks that empty go back to the heap):
// every live object keeps its own bytes.
TEST(ClassPool, LiveObjectsStayApartAndIntactWhileBlocksFillAndEmpty) {
  QV_ClassPool pool(kSize, 8, kPerBlock, true);
  LiveSlots live(pool);
  for (int i = 0; i < 7 * static_cast<int>(kPerBlock); ++i) live.Take();
  for (std::size_t i = live.Count(); i-- > 0;)
    if (i % 3 != 0) live.Give(i);  // a third stays in every block
  live.Check();
  for (int i = 0; i < 3 * static_cast<int>(kPerBlock); ++i) live.Take();
  live.Check();
  while (live.Count() > 5) live.Give(live.Count() / 2);  // whole blocks empty
  live.Check();
  for (int i = 0; i < 2 * static_cast<int>(kPerBlock); ++i) live.Take();
  live.Check();
  while (live.Count() != 0) live.Give(0);
  live.Take();
  live.Check();
  live.Give(0);
}

// Batches take runs of freed and fresh slots over many blocks and give back what they did not
// hand out, while the pool hands out and takes back others and those of the batches: every live
// object keeps its own bytes.
TEST(ClassPool, ABatchHandsOutThePoolsSlotsApartFromTheOthers) {
  QV_ClassPool pool(kSize, 8, kPerBlock, true);
  LiveSlots live(pool);
  for (int nRound = 0; nRound < 3; ++nRound) {
    QV_ClassPool::Batch batch(pool);
    for (int i = 0; i < 20 * static_cast<int>(kPerBlock); ++i) {
      live.Keep(batch.Allocate(kSize));
      if (i % 7 == 0) live.Take();
      if (i % 5 == 0) live.Give(live.Count() / 2);
    }
    live.Check();
  }
  live.Check();
  while (live.Count() != 0) live.Give(0);
}

// A block too large for memory fails as the general heap does, and the pool stays usable.
TEST(ClassPool, ABlockThatFindsNoMemoryThrowsBadAlloc) {
  std::vector<std::size_t> sizes = {std::numeric_limits<std::size_t>::max() / 8};  // block bytes overflow
#if !defined(__SANITIZE_ADDRESS__)
  sizes.push_back(std::size_t{1} << 44);  // the heap refuses (the sanitizer would abort instead)
#endif
  for (std::size_t nSize : sizes) {
    SCOPED_TRACE(nSize);
    QV_ClassPool pool(nSize, 8, 1024, true);
    EXPECT_THROW(pool.Allocate(nSize), std::bad_alloc);
    EXPECT_THROW(pool.Allocate(nSize), std::bad_alloc);
    void* p = pool.Allocate(16);
    pool.Free(p, 16);
  }
}

}  // namespace
