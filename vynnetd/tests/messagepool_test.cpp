#include "NSMessagePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <thread>

#include "NSBlocks.h"
#include "NetSrvTesting.h"
#include "platform/oleauto.h"
#include "platform/safearray.h"

using namespace netsrv_test;

namespace {

constexpr size_t kMin = 16u * 1024, kMax = 256u * 1024, kCap = 200u * 1024;

// A file that owns an allocation of exactly nBytes, all of them its bytes (0xEE).
std::unique_ptr<QV_CMemFile> Filled(size_t nBytes) {
  auto* pBytes = static_cast<BYTE*>(std::malloc(nBytes));
  std::fill_n(pBytes, nBytes, 0xEE);
  auto pFile = std::make_unique<QV_CMemFile>(pBytes, static_cast<UINT>(nBytes), 1024);
  pFile->SetAutoDelete(TRUE);
  pFile->GetBufferPtr(CFile::bufferWrite, static_cast<UINT>(nBytes));
  pFile->GetBufferPtr(CFile::bufferCommit, static_cast<UINT>(nBytes));
  return pFile;
}

const BYTE* Start(QV_CMemFile& file) {
  void* p = nullptr;
  const ULONGLONG nPosition = file.GetPosition();
  file.SeekToBegin();
  file.GetBufferPtr(CFile::bufferRead, 0, &p);
  file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
  return static_cast<const BYTE*>(p);
}

// A file of another class, which might allocate otherwise.
class CDerivedFile : public QV_CMemFile {};

}  // namespace

// A memory that a body took over behind a header comes back whole, from its allocation's start:
// the next file starts empty, takes the whole size without growing, and never shows the bytes
// it held.
TEST(MessagePool, AKeptMemoryIsTakenAgainWholeAndEmptyAlsoAfterABodyTookItOverBehindAHeader) {
  CNSMessagePool pool(kMin, kMax, kCap);
  auto pBlock = Filled(65536);
  const BYTE* pAllocation = Start(*pBlock);
  auto pBody = std::make_unique<QV_CMemFile>();
  pBlock->Seek(12, CFile::begin);
  ASSERT_TRUE(pBody->TakeOverRest(*pBlock));
  ASSERT_EQ(Start(*pBody), pAllocation + 12);
  pool.Give(std::move(pBody));
  EXPECT_EQ(pool.KeptCount(), 1u);
  EXPECT_EQ(pool.KeptBytes(), 65536u);

  auto pAgain = pool.Take(65536, 1024);
  EXPECT_EQ(pool.KeptCount(), 0u);
  EXPECT_EQ(pAgain->GetLength(), 0u);
  EXPECT_EQ(pAgain->GetPosition(), 0u);
  EXPECT_EQ(pAgain->GetAllocatedSize(), 65536u);
  void* pRoom = nullptr;
  EXPECT_EQ(pAgain->GetBufferPtr(CFile::bufferWrite, 65536, &pRoom), 65536u);
  EXPECT_EQ(pRoom, pAllocation);
  const Bytes fresh = Counting(65536, 3);
  std::copy(fresh.begin(), fresh.end(), static_cast<BYTE*>(pRoom));  // the whole allocation is the file's
  pAgain->GetBufferPtr(CFile::bufferCommit, 65536);
  EXPECT_EQ(MemBytes(*pAgain), fresh);
  // It grows, and frees, as a memory it allocated itself.
  pAgain->SeekToEnd();
  pAgain->Write(fresh.data(), 100);
  EXPECT_EQ(pAgain->GetLength(), 65636u);
}

TEST(MessagePool, OnlyMemoriesOfKeptSizesThatThePlainFileOwnsAreKept) {
  CNSMessagePool pool(kMin, kMax, kCap);
  pool.Give(Filled(kMin - 1));
  pool.Give(Filled(kMax + 1));
  pool.Give(std::make_unique<QV_CMemFile>());
  auto pDerived = std::make_unique<CDerivedFile>();
  const Bytes bytes(65536, 1);
  pDerived->Write(bytes.data(), 65536);
  pool.Give(std::move(pDerived));
  // A caller's buffer stays the caller's.
  Bytes caller(65536, 0x42);
  auto pAttached = std::make_unique<QV_CMemFile>(caller.data(), 65536, 0);
  pool.Give(std::move(pAttached));
  EXPECT_EQ(caller, Bytes(65536, 0x42));
  EXPECT_EQ(pool.KeptCount(), 0u);
  EXPECT_EQ(pool.KeptBytes(), 0u);
  // Small requests and those beyond the kept sizes come from the C library.
  pool.Give(Filled(65536));
  for (const size_t nBytes : {size_t{100}, kMin - 1, kMax + 1}) {
    EXPECT_EQ(pool.Take(nBytes, 1024)->GetAllocatedSize(), 0u);
    EXPECT_EQ(pool.KeptCount(), 1u);
  }
}

// Beyond the cap the oldest memories go; a request takes the smallest one large enough, the
// newest of equal ones.
TEST(MessagePool, TheCapDropsTheOldestAndATakeFindsTheSmallestThatFitsNewestFirst) {
  CNSMessagePool pool(kMin, kMax, kCap);
  std::vector<const BYTE*> given;
  for (const size_t nBytes : {65536u, 65536u, 40000u, 65536u}) {
    auto pFile = Filled(nBytes);
    given.push_back(Start(*pFile));
    pool.Give(std::move(pFile));
    EXPECT_LE(pool.KeptBytes(), kCap);
  }
  EXPECT_EQ(pool.KeptCount(), 3u);
  EXPECT_EQ(pool.KeptBytes(), 65536u + 40000u + 65536u);
  auto pSmall = pool.Take(30000, 1024);
  EXPECT_EQ(Start(*pSmall), given[2]);
  pool.Give(std::move(pSmall));
  const auto pFirst = pool.Take(50000, 1024);
  const auto pSecond = pool.Take(50000, 1024);
  void* p = nullptr;
  pFirst->GetBufferPtr(CFile::bufferWrite, 1, &p);
  EXPECT_EQ(p, given[3]);
  pSecond->GetBufferPtr(CFile::bufferWrite, 1, &p);
  EXPECT_EQ(p, given[1]);
  // Only the 40000 bytes are left, too small for more.
  EXPECT_EQ(pool.Take(50000, 1024)->GetAllocatedSize(), 0u);
  EXPECT_EQ(pool.KeptBytes(), 40000u);
  EXPECT_EQ(pool.Take(40000, 1024)->GetAllocatedSize(), 40000u);
}

// Bodies are taken on one thread and given back on another, as a caller's bodies go to a link
// thread; the pool stays within its cap and every memory is handed out once at a time.
TEST(MessagePool, MemoriesGoBetweenThreads) {
  CNSMessagePool pool(kMin, kMax, kCap);
  std::mutex lock;
  std::condition_variable queued;
  std::deque<std::unique_ptr<QV_CMemFile>> queue;
  constexpr int kCount = 2000;
  std::thread sender([&] {
    for (int i = 0; i < kCount; ++i) {
      std::unique_lock guard(lock);
      queued.wait(guard, [&] { return !queue.empty(); });
      auto pBody = std::move(queue.front());
      queue.pop_front();
      guard.unlock();
      EXPECT_EQ(MemBytes(*pBody), Bytes(20000, static_cast<BYTE>(i)));
      pool.Give(std::move(pBody));
    }
  });
  for (int i = 0; i < kCount; ++i) {
    auto pBody = pool.Take(20000, 1024);
    const Bytes bytes(20000, static_cast<BYTE>(i));
    pBody->Write(bytes.data(), 20000);
    pBody->SeekToBegin();
    const std::lock_guard guard(lock);
    queue.push_back(std::move(pBody));
    queued.notify_one();
  }
  sender.join();
  EXPECT_LE(pool.KeptBytes(), kCap);
  EXPECT_GE(pool.KeptCount(), 1u);
}

// A caller's body goes into a kept memory: exactly its bytes, none of the memory's earlier ones.
TEST(MessagePool, ABodyFileTakesAKeptMemoryWithExactlyTheCallersBytes) {
  const auto pPool = NSMessagePool();
  const Bytes body = Counting(40000, 5);
  // Memories that earlier tests of this process left in the shared pool and that would fit the
  // body go first, so that the body takes the one given here.
  for (size_t nKept = pPool->KeptCount(); nKept > 0; nKept = pPool->KeptCount()) {
    pPool->Take(body.size(), 1024);
    if (pPool->KeptCount() == nKept) break;
  }
  auto pOld = Filled(65536);
  const BYTE* pMemory = Start(*pOld);
  pPool->Give(std::move(pOld));
  VARIANT data;
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(body.size()));
  void* p = nullptr;
  ASSERT_TRUE(SUCCEEDED(SafeArrayAccessData(data.parray, &p)));
  std::copy(body.begin(), body.end(), static_cast<BYTE*>(p));
  SafeArrayUnaccessData(data.parray);
  const auto pBody = NSBodyFile(&data);
  VariantClear(&data);
  EXPECT_EQ(Start(*pBody), pMemory);
  EXPECT_EQ(pBody->GetPosition(), 0u);
  EXPECT_EQ(MemBytes(*pBody), body);
}
