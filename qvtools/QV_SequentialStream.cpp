#include "qvtools/QV_SequentialStream.h"

#include <algorithm>

QV_CSequentialStream::QV_CSequentialStream(const QV_CSequentialStream& source)
    : ISequentialStream(source), m_MemFile(source.m_MemFile), m_dwRef(source.m_dwRef) {}

QV_CSequentialStream& QV_CSequentialStream::operator=(const QV_CSequentialStream& source) {
  if (this != &source) {
    m_MemFile = source.m_MemFile;
    m_dwRef = source.m_dwRef;
  }
  return *this;
}

STDMETHODIMP QV_CSequentialStream::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_ISequentialStream)) return E_NOINTERFACE;
  *ppvObject = static_cast<ISequentialStream*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) QV_CSequentialStream::AddRef() { return ++m_dwRef; }

STDMETHODIMP_(ULONG) QV_CSequentialStream::Release() { return --m_dwRef; }

STDMETHODIMP QV_CSequentialStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead != nullptr) *pcbRead = 0;
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  if (cb == 0) return S_OK;
  const ULONGLONG length = m_MemFile.GetLength();
  const ULONGLONG position = m_MemFile.GetPosition();
  // A position sought beyond the end leaves nothing to read.
  if (position >= length) return S_FALSE;
  const UINT n = static_cast<UINT>(std::min<ULONGLONG>(length - position, cb));
  const UINT read = m_MemFile.Read(pv, n);
  if (pcbRead != nullptr) *pcbRead = read;
  return read == cb ? S_OK : S_FALSE;
}

STDMETHODIMP QV_CSequentialStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  if (pcbWritten != nullptr) *pcbWritten = 0;
  if (cb == 0) return S_OK;
  m_MemFile.Write(pv, cb);
  if (pcbWritten != nullptr) *pcbWritten = cb;
  return S_OK;
}
