// The in-memory tree of a compound file and the document that owns it, shared by the storage
// and stream objects open on it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objidl.h"

namespace vyn::stg {

// One storage or stream of a compound file.
struct Element {
  std::u16string name;
  DWORD type = STGTY_STREAM;
  CLSID clsid{};
  DWORD stateBits = 0;
  FILETIME ctime{};
  FILETIME atime{};
  FILETIME mtime{};
  std::vector<BYTE> bytes;                         // a stream's content
  std::vector<std::shared_ptr<Element>> children;  // a storage's elements
  bool gone = false;  // destroyed, replaced, reverted or its root released
  bool open = false;  // an object is open on it; only one may be

  bool IsStorage() const { return type == STGTY_STORAGE; }
  // The element of that name, compared as the format does (case-insensitively); null if none.
  std::shared_ptr<Element> Child(std::u16string_view childName) const;
  // Takes the element out of the storage and marks it and everything below it gone.
  void RemoveChild(const Element* child);
  // A copy of this element and everything below it, neither open nor gone.
  std::shared_ptr<Element> DeepCopy() const;
};

// Marks the element and everything below it gone.
void MarkGone(Element& element);

// Where a root storage's compound file lives.
class Backing {
 public:
  virtual ~Backing() = default;
  // The whole compound file.
  virtual HRESULT Load(std::vector<BYTE>& file) = 0;
  virtual HRESULT Save(const std::vector<BYTE>& file) = 0;
  // The root storage's name in Stat; empty for a byte array.
  virtual std::u16string Name() const = 0;
  // Called once, when the root storage goes (removes a file to be deleted on release).
  virtual void Close() {}
};

// A root storage's tree, its backing and its mode; the lock guards them and every element.
// A memory stream is a document without backing whose root is the stream itself.
struct Document {
  std::recursive_mutex lock;
  std::shared_ptr<Element> root;
  std::unique_ptr<Backing> backing;
  DWORD mode = STGM_READWRITE;
  bool dirty = false;

  bool Writable() const { return (mode & 3) != STGM_READ; }
  bool Transacted() const { return (mode & STGM_TRANSACTED) != 0; }
  // Writes the tree as a compound file to the backing; clears dirty on success.
  HRESULT Save();
  // Replaces the tree with the backing's file (the old one is marked gone). Elements named
  // in exclude open empty.
  HRESULT Load(SNB exclude);
};

// S_OK for a valid element name; STG_E_INVALIDPOINTER for null, STG_E_INVALIDNAME for an
// empty one, one of 32 units or more, or one holding '/', '\\', ':' or '!'.
HRESULT CheckName(const OLECHAR* name);
// Mode checks: the access bits, the share bits and the flags that the kind of object allows.
HRESULT CheckRootMode(DWORD mode, bool create);
HRESULT CheckStorageMode(DWORD mode);
HRESULT CheckStreamMode(DWORD mode);
inline bool WantsWrite(DWORD mode) { return (mode & 3) != STGM_READ; }

// Empties the elements named in exclude (streams become empty, storages lose their elements).
void ApplyExclusions(Element& storage, SNB exclude);

// Fills a STATSTG for the element (the name in task memory unless STATFLAG_NONAME).
HRESULT FillStat(const Element& element, std::u16string_view name, DWORD mode, DWORD flag, STATSTG* stat);
// A copy of text in task memory; null when memory runs out.
LPOLESTR TaskString(std::u16string_view text);
FILETIME CurrentFileTime();

}  // namespace vyn::stg
