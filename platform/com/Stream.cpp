// Streams over memory: memory streams and the streams of a compound file's storages.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/com_object.h"
#include "StreamBytes.h"
#include "StreamObject.h"

namespace vyn::stg {
namespace {

// Gives IStream access to the bytes of one element, each object with its own position and mode. A
// call takes the document's lock, checks that the element is not gone and that the mode allows the
// access, then leaves the bytes to the StreamBytes helpers; changes set the document's dirty flag.
// Clones share the element but not the position. CreateMemoryStream builds a document around a
// single element, while NewStream opens an element of an existing one. CopyStreamBytes works
// through the interface alone, so it also serves other streams.
class Stream : public ComObject<Stream, IStream> {
 public:
  Stream(std::shared_ptr<Document> doc, std::shared_ptr<Element> element, DWORD mode, bool marksOpen)
      : m_doc(std::move(doc)), m_element(std::move(element)), m_mode(mode), m_marksOpen(marksOpen) {
    if (m_marksOpen) m_element->open = true;
  }

  STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // Zeroed before the first check, so a refused call also reports a count of 0.
    if (pcbRead != nullptr) *pcbRead = 0;
    Guard guard(m_doc->lock);
    if (m_element->gone) return STG_E_REVERTED;
    if ((m_mode & 3) == STGM_WRITE) return STG_E_ACCESSDENIED;
    ULONG read = 0;
    const HRESULT hr = ReadBytesAt(m_element->bytes, m_position, pv, cb, &read);
    // Moves by what was really read. At or past the end that is 0 bytes with S_OK, which is how a
    // reader sees the end.
    m_position += read;
    if (pcbRead != nullptr) *pcbRead = read;
    return hr;
  }

  STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten != nullptr) *pcbWritten = 0;
    Guard guard(m_doc->lock);
    const HRESULT allowed = CheckWrite();
    if (FAILED(allowed)) return allowed;
    ULONG written = 0;
    const HRESULT hr = WriteBytesAt(m_element->bytes, m_position, pv, cb, &written);
    m_position += written;
    // A write of 0 bytes changes nothing and does not make the document dirty.
    if (written != 0) m_doc->dirty = true;
    if (pcbWritten != nullptr) *pcbWritten = written;
    return hr;
  }

  STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    Guard guard(m_doc->lock);
    if (m_element->gone) return STG_E_REVERTED;
    LONGLONG base = 0;
    switch (dwOrigin) {
      case STREAM_SEEK_SET: base = 0; break;
      // The cast keeps the value: Seek refuses positions above INT64_MAX, and a read or write ends
      // within the bytes held.
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_element->bytes.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const LONGLONG move = dlibMove.QuadPart;
    // A position before the start, or one that the 64-bit count cannot hold, is refused.
    if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move)) return STG_E_INVALIDFUNCTION;
    // May lie past the end without changing the size: in a stream of 100 bytes, 50 from the end
    // gives 150. A write there fills the gap with zeros, while a read gets nothing.
    m_position = static_cast<ULONGLONG>(base + move);
    if (plibNewPosition != nullptr) plibNewPosition->QuadPart = m_position;
    return S_OK;
  }

  STDMETHODIMP SetSize(ULARGE_INTEGER libNewSize) override {
    Guard guard(m_doc->lock);
    HRESULT hr = CheckWrite();
    // The position stays where it is, even if the stream is now shorter than that.
    if (SUCCEEDED(hr)) hr = ResizeBytes(m_element->bytes, libNewSize.QuadPart);
    if (SUCCEEDED(hr)) m_doc->dirty = true;
    return hr;
  }

  STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
    // Takes no lock here: Read and Write each lock for their own call, so two documents are not
    // held at once by the copy and opposite copies cannot block each other.
    return CopyStreamBytes(this, pstm, cb, pcbRead, pcbWritten);
  }

  // A stream's changes are its storage's; there is nothing of its own to commit or revert.
  STDMETHODIMP Commit(DWORD) override { return Live(); }
  STDMETHODIMP Revert() override { return Live(); }

  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  STDMETHODIMP Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    Guard guard(m_doc->lock);
    if (m_element->gone) return STG_E_REVERTED;
    return FillStat(*m_element, m_element->name, m_mode, grfStatFlag, pstatstg);
  }

  STDMETHODIMP Clone(IStream** ppstm) override {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    Guard guard(m_doc->lock);
    if (m_element->gone) return STG_E_REVERTED;
    // With false the clone neither sets nor clears the element's open mark, which stays with the
    // stream that set it.
    auto* clone = new (std::nothrow) Stream(m_doc, m_element, m_mode, false);
    if (clone == nullptr) return STG_E_INSUFFICIENTMEMORY;
    clone->m_position = m_position;
    *ppstm = clone;
    return S_OK;
  }

 private:
  using Guard = std::lock_guard<std::recursive_mutex>;

  ~Stream() override {
    // Members are destroyed after this body, so m_doc still keeps the mutex alive when the guard
    // unlocks it.
    Guard guard(m_doc->lock);
    if (m_marksOpen) m_element->open = false;
  }

  HRESULT Live() {
    Guard guard(m_doc->lock);
    return m_element->gone ? STG_E_REVERTED : S_OK;
  }
  HRESULT CheckWrite() const {
    if (m_element->gone) return STG_E_REVERTED;
    return WantsWrite(m_mode) ? S_OK : STG_E_ACCESSDENIED;
  }

  std::shared_ptr<Document> m_doc;
  std::shared_ptr<Element> m_element;
  DWORD m_mode;
  bool m_marksOpen;
  ULONGLONG m_position = 0;

  // The destructor is private, which keeps a stream from being deleted directly; the base needs
  // this to reach it.
  friend class ComObject<Stream, IStream>;
};

}  // namespace

HRESULT NewStream(std::shared_ptr<Document> doc, std::shared_ptr<Element> element, DWORD mode, bool marksOpen,
                  IStream** ppstm) {
  *ppstm = new (std::nothrow) Stream(std::move(doc), std::move(element), mode, marksOpen);
  // When the allocation fails the constructor has not run, so the element is not marked open.
  return *ppstm != nullptr ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

HRESULT CopyStreamBytes(IStream* from, IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) {
  if (pcbRead != nullptr) pcbRead->QuadPart = 0;
  if (pcbWritten != nullptr) pcbWritten->QuadPart = 0;
  if (to == nullptr) return STG_E_INVALIDPOINTER;
  constexpr ULONG kChunk = 64 * 1024;
  std::vector<BYTE> buffer(kChunk);
  ULONGLONG left = cb.QuadPart;
  while (left != 0) {
    ULONG read = 0;
    // Asks for at most one chunk: 150000 bytes go as 65536, 65536 and 18928.
    HRESULT hr = from->Read(buffer.data(), static_cast<ULONG>(std::min<ULONGLONG>(left, kChunk)), &read);
    if (FAILED(hr)) return hr;
    // The source ended before cb bytes. That is still success, and pcbRead tells how much there
    // was.
    if (read == 0) break;
    if (pcbRead != nullptr) pcbRead->QuadPart += read;
    ULONG written = 0;
    hr = to->Write(buffer.data(), read, &written);
    if (pcbWritten != nullptr) pcbWritten->QuadPart += written;
    if (FAILED(hr)) return hr;
    left -= read;
  }
  return S_OK;
}

}  // namespace vyn::stg

namespace vyn {

HRESULT CreateMemoryStream(const void* pv, std::size_t cb, IStream** ppstm) {
  if (ppstm == nullptr) return E_POINTER;
  *ppstm = nullptr;
  // Null with a size of 0 is allowed and gives an empty stream.
  if (pv == nullptr && cb != 0) return E_INVALIDARG;
  if (cb > stg::kMaxBytes) return E_OUTOFMEMORY;
  try {
    auto doc = std::make_shared<stg::Document>();
    doc->root = std::make_shared<stg::Element>();
    const BYTE* bytes = static_cast<const BYTE*>(pv);
    if (cb != 0) doc->root->bytes.assign(bytes, bytes + cb);
    // Copied out first because the call below moves doc, and the order in which arguments are
    // evaluated is not fixed.
    auto element = doc->root;
    return NewStream(std::move(doc), std::move(element), STGM_READWRITE, false, ppstm) == S_OK ? S_OK : E_OUTOFMEMORY;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CreateMemoryStream(IStream** ppstm) { return CreateMemoryStream(nullptr, 0, ppstm); }

}  // namespace vyn
