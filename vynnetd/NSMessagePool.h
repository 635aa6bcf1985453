// The memories of large messages, kept for reuse across the service's threads: a body or a
// link's read room is often allocated on one thread and freed on another, and the C library
// would give the pages of each such memory back and fault them in again for the next one.
// The pool keeps at most a bounded number of bytes; what does not fit is freed.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "qvtools/QV_MemFile.h"

class CNSMessagePool {
 public:
  // Memories of nMinBytes to nMaxBytes are kept, together at most nCapBytes.
  CNSMessagePool(size_t nMinBytes, size_t nMaxBytes, size_t nCapBytes);
  ~CNSMessagePool();
  CNSMessagePool(const CNSMessagePool&) = delete;
  CNSMessagePool& operator=(const CNSMessagePool&) = delete;

  // An empty file at its start that grows by nGrowBytes steps, with room for nBytes at once
  // from the smallest kept memory large enough (else it allocates as it grows).
  std::unique_ptr<QV_CMemFile> Take(size_t nBytes, UINT nGrowBytes);
  // Keeps the file's memory when the file owns it as a plain QV_CMemFile does and it is of a
  // kept size, dropping the oldest kept memories to stay within the cap; the file goes.
  void Give(std::unique_ptr<QV_CMemFile> pFile);

  size_t KeptBytes();
  size_t KeptCount();

 private:
  struct Memory {
    BYTE* pBytes;
    size_t nBytes;
  };

  const size_t m_nMinBytes;
  const size_t m_nMaxBytes;
  const size_t m_nCapBytes;
  std::mutex m_lock;
  std::deque<Memory> m_kept;  // the most recently given last
  size_t m_nKeptBytes = 0;
};

// The pool of the service's message memories; it lives while anyone holds it.
std::shared_ptr<CNSMessagePool> NSMessagePool();
