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

// Many blocks, freed and taken again in a mixed order (blocks that empty go back to the heap):
// every live object keeps its own bytes.
TEST(ClassPool, LiveObjectsStayApartAndIntactWhileBlocksFillAndEmpty) {
  QV_ClassPool pool(kSize, 8, kPerBlock, true);
  std::vector<std::pair<void*, unsigned char>> live;
  unsigned char nNext = 0;
  const auto take = [&] {
    void* p = pool.Allocate(kSize);
    std::memset(p, ++nNext, kSize);
    live.emplace_back(p, nNext);
  };
  const auto check = [&] {
    std::set<void*> distinct;
    for (const auto& [p, byFill] : live) {
      EXPECT_TRUE(distinct.insert(p).second);
      const auto* pBytes = static_cast<const unsigned char*>(p);
      EXPECT_TRUE(std::all_of(pBytes, pBytes + kSize, [&](unsigned char b) { return b == byFill; }));
    }
  };
  const auto give = [&](std::size_t nIndex) {
    pool.Free(live[nIndex].first, kSize);
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(nIndex));
  };
  for (int i = 0; i < 7 * static_cast<int>(kPerBlock); ++i) take();
  for (std::size_t i = live.size(); i-- > 0;)
    if (i % 3 != 0) give(i);  // a third stays in every block
  check();
  for (int i = 0; i < 3 * static_cast<int>(kPerBlock); ++i) take();
  check();
  while (live.size() > 5) give(live.size() / 2);  // whole blocks empty
  check();
  for (int i = 0; i < 2 * static_cast<int>(kPerBlock); ++i) take();
  check();
  while (!live.empty()) give(0);
  take();
  check();
  give(0);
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
