// Helpers of the widget library's tests: memory streams over hand-laid bytes.
#pragma once

#include <memory>
#include <string>

#include "ArchiveBytes.h"
#include "vynor/XtWinLib/HStream.h"

namespace xtwinlib_test {

using archive_bytes::Lay;

struct StreamCloser {
  void operator()(HStream* stream) const { SClose(stream); }
};
using StreamPtr = std::unique_ptr<HStream, StreamCloser>;

// A memory stream positioned at the start of the bytes.
inline StreamPtr StreamOf(const Bytes& bytes) {
  StreamPtr stream(SNewMem(0, 64));
  if (!bytes.empty()) SWrite(stream.get(), bytes.data(), static_cast<DWORD>(bytes.size()));
  SSeek(stream.get(), 0);
  return stream;
}

inline Bytes BytesOf(HStream* stream) {
  const BYTE* data = SGetMemPtr(stream);
  return data ? Bytes(data, data + SGetMemSize(stream)) : Bytes{};
}

}  // namespace xtwinlib_test

namespace xtwinlib_test {

// The stream's wide string record: FE FF, the count, the UTF-16 units.
inline Lay& WideString(Lay& lay, const std::u16string& text) {
  lay.w(0xFFFE).w(static_cast<WORD>(text.size()));
  for (char16_t c : text) lay.w(static_cast<WORD>(c));
  return lay;
}

}  // namespace xtwinlib_test
