// The stream object of memory streams and of the streams of a storage.
#pragma once

#include <memory>

#include "StorageTree.h"

namespace vyn::stg {

// A new stream (one reference) on a stream element of doc, positioned at 0. While it lives
// the element counts as open when marksOpen (clones do not mark it). mode gives the access.
HRESULT NewStream(std::shared_ptr<Document> doc, std::shared_ptr<Element> element, DWORD mode, bool marksOpen,
                  IStream** ppstm);

// Copies up to cb bytes from one stream's position to another's, advancing both; the
// CopyTo of every stream kind.
HRESULT CopyStreamBytes(IStream* from, IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten);

}  // namespace vyn::stg
