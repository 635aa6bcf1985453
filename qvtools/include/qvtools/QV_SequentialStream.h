// A sequential COM stream over a memory file that grows by 1024 bytes. The stream is owned
// by whoever constructs it (as a member or on the stack): its reference count is kept and
// reported, but Release never destroys it.
#pragma once

#include "platform/objidl.h"
#include "platform/types.h"
#include "platform/unknwn.h"
#include "qvtools/QV_MemFile.h"

class QV_CSequentialStream : public ISequentialStream {
 public:
  QV_CSequentialStream() = default;
  // Copy the memory file with its own copy and the reference count.
  QV_CSequentialStream(const QV_CSequentialStream& source);
  QV_CSequentialStream& operator=(const QV_CSequentialStream& source);

  // IUnknown and ISequentialStream are the interfaces answered; each one given raises the count.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
  // Raise or lower the count by one and return the new count (wrapping like the 32-bit count).
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;

  // Reads at the memory file's position; S_FALSE when fewer bytes than asked were left.
  STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) override;
  // Writes at the memory file's position, growing it as needed.
  STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) override;

  virtual ~QV_CSequentialStream() = default;

  // The stream's bytes and position, for the owner to fill, rewind or take the bytes.
  QV_CMemFile& GetMemFile() { return m_MemFile; }
  const QV_CMemFile& GetMemFile() const { return m_MemFile; }

 private:
  QV_CMemFile m_MemFile{1024};
  ULONG m_dwRef = 0;
};
