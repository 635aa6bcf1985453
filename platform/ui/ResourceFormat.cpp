// The compiled resource file: entries of a header (DataSize, HeaderSize, TYPE, NAME, alignment,
// DataVersion, MemoryFlags, LanguageId, Version, Characteristics) and the data, each entry
// starting on a 4-byte boundary.
#include <algorithm>
#include <optional>

#include "platform/ui_resource.h"

namespace vyn {
namespace {

// Reads little-endian fields of one header, never past its end.
class HeaderReader {
 public:
  HeaderReader(const BYTE* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

  std::optional<WORD> Word() {
    if (m_size - m_pos < 2) return std::nullopt;
    const WORD v = static_cast<WORD>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return v;
  }
  std::optional<DWORD> Dword() {
    const auto lo = Word();
    if (!lo) return std::nullopt;
    const auto hi = Word();
    if (!hi) return std::nullopt;
    return static_cast<DWORD>(*lo | (static_cast<DWORD>(*hi) << 16));
  }
  // An ordinal (0xFFFF and a WORD) or a text ended by a zero unit.
  std::optional<ResourceId> Id() {
    auto first = Word();
    if (!first) return std::nullopt;
    ResourceId id;
    if (*first == 0xFFFF) {
      const auto ordinal = Word();
      if (!ordinal) return std::nullopt;
      id.ordinal = *ordinal;
      return id;
    }
    id.isOrdinal = false;
    for (auto unit = first;; unit = Word()) {
      if (!unit) return std::nullopt;
      if (*unit == 0) return id;
      id.text.push_back(static_cast<char16_t>(*unit));
    }
  }
  bool Align() {
    const std::size_t aligned = (m_pos + 3) & ~std::size_t{3};
    if (aligned > m_size) return false;
    m_pos = aligned;
    return true;
  }

 private:
  const BYTE* m_bytes;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

std::optional<ResourceEntry> ParseHeader(const BYTE* header, std::size_t headerSize) {
  HeaderReader reader(header, headerSize);
  reader.Dword();  // the sizes are read by the caller
  reader.Dword();
  ResourceEntry entry;
  auto type = reader.Id();
  if (!type) return std::nullopt;
  auto name = reader.Id();
  if (!name || !reader.Align()) return std::nullopt;
  const auto dataVersion = reader.Dword();
  const auto memoryFlags = reader.Word();
  const auto languageId = reader.Word();
  const auto version = reader.Dword();
  const auto characteristics = reader.Dword();
  if (!characteristics) return std::nullopt;  // the last field: the others were read too
  entry.type = std::move(*type);
  entry.name = std::move(*name);
  entry.dataVersion = *dataVersion;
  entry.memoryFlags = *memoryFlags;
  entry.languageId = *languageId;
  entry.version = *version;
  entry.characteristics = *characteristics;
  return entry;
}

}  // namespace

bool ParseResourceImage(const BYTE* image, std::size_t size, std::vector<ResourceEntry>& entries,
                        std::size_t* damagedAt) {
  entries.clear();
  std::size_t pos = 0;
  while (pos < size) {
    HeaderReader sizes(image + pos, size - pos);
    const auto dataSize = sizes.Dword();
    const auto headerSize = sizes.Dword();
    std::optional<ResourceEntry> entry;
    if (dataSize && headerSize && *headerSize <= size - pos && *dataSize <= size - pos - *headerSize)
      entry = ParseHeader(image + pos, *headerSize);
    if (!entry) {
      entries.clear();
      if (damagedAt) *damagedAt = pos;
      return false;
    }
    entry->data = image + pos + *headerSize;
    entry->size = *dataSize;
    const bool formatMarker = entry->type.isOrdinal && entry->type.ordinal == 0;
    if (!formatMarker) entries.push_back(std::move(*entry));
    // The next entry starts on a 4-byte boundary; padding may be missing after the last.
    pos += *headerSize + *dataSize;
    pos = std::min(size, (pos + 3) & ~std::size_t{3});
  }
  return true;
}

}  // namespace vyn
