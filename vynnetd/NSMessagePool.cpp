#include "NSMessagePool.h"

#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

// Up to the largest message memory a link keeps, with its header. Smaller memories come and go
// cheaply in the C library's own caches.
constexpr size_t kPoolMinBytes = 16u * 1024;
constexpr size_t kPoolMaxBytes = 256u * 1024 + 4096;
// A caller may queue bodies far ahead of the wire: 64 bodies of 64 KiB.
constexpr size_t kPoolCapBytes = 4u * 1024 * 1024;

}  // namespace

CNSMessagePool::CNSMessagePool(size_t nMinBytes, size_t nMaxBytes, size_t nCapBytes)
    : m_nMinBytes(nMinBytes), m_nMaxBytes(nMaxBytes), m_nCapBytes(nCapBytes) {}

CNSMessagePool::~CNSMessagePool() {
  for (const Memory& memory : m_kept) std::free(memory.pBytes);
}

std::unique_ptr<QV_CMemFile> CNSMessagePool::Take(size_t nBytes, UINT nGrowBytes) {
  auto pFile = std::make_unique<QV_CMemFile>(nGrowBytes);
  if (nBytes < m_nMinBytes || nBytes > m_nMaxBytes) return pFile;
  Memory memory{nullptr, 0};
  {
    const std::lock_guard lock(m_lock);
    // The smallest memory that fits, the newest of equal ones: a small room does not keep a
    // large memory for a link's whole life.
    auto best = m_kept.end();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
      if (it->nBytes >= nBytes && (best == m_kept.end() || it->nBytes <= best->nBytes)) best = it;
    }
    if (best != m_kept.end()) {
      memory = *best;
      m_nKeptBytes -= memory.nBytes;
      m_kept.erase(best);
    }
  }
  if (memory.pBytes == nullptr) return pFile;
  // The file owns the memory as if it had allocated it: it grows and frees it alike.
  pFile->Attach(memory.pBytes, static_cast<UINT>(memory.nBytes), nGrowBytes);
  pFile->SetAutoDelete(TRUE);
  return pFile;
}

void CNSMessagePool::Give(std::unique_ptr<QV_CMemFile> pFile) {
  if (!pFile || typeid(*pFile) != typeid(QV_CMemFile)) return;
  const size_t nBytes = pFile->GetAllocatedSize();
  if (nBytes < m_nMinBytes || nBytes > m_nMaxBytes) return;
  pFile->SetLength(0);  // nothing to move to the allocation's start
  const Memory memory{pFile->Detach(), nBytes};
  std::vector<BYTE*> dropped;
  {
    const std::lock_guard lock(m_lock);
    m_kept.push_back(memory);
    m_nKeptBytes += nBytes;
    while (m_nKeptBytes > m_nCapBytes) {
      dropped.push_back(m_kept.front().pBytes);
      m_nKeptBytes -= m_kept.front().nBytes;
      m_kept.pop_front();
    }
  }
  for (BYTE* pBytes : dropped) std::free(pBytes);
}

size_t CNSMessagePool::KeptBytes() {
  const std::lock_guard lock(m_lock);
  return m_nKeptBytes;
}

size_t CNSMessagePool::KeptCount() {
  const std::lock_guard lock(m_lock);
  return m_kept.size();
}

std::shared_ptr<CNSMessagePool> NSMessagePool() {
  // Never destroyed: link threads, the routing worker and callers may still give memories
  // back while the process ends.
  static const auto* const pPool =
      new std::shared_ptr<CNSMessagePool>(std::make_shared<CNSMessagePool>(kPoolMinBytes, kPoolMaxBytes, kPoolCapBytes));
  return *pPool;
}
