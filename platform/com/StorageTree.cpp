// The element tree of a compound file, its document, and the checks and Stat records shared
// by the storage and stream objects.
#include "StorageTree.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "StorageFormat.h"
#include "platform/kernel_time.h"
#include "platform/text.h"
#include "platform/objbase.h"
#include "platform/wstring.h"

namespace vyn::stg {

// Keeps a compound file as a tree of shared elements, and loads and saves that tree through
// ReadCompound, WriteCompound and the document's backing. Objects open on an element hold their
// own reference, so an element taken out of the tree stays in memory; its gone flag tells them
// that it no longer counts. The mode checks, name check and Stat helper serve the objects built on
// the tree. Nothing here takes the document's lock, so callers that share a tree must hold it.
std::shared_ptr<Element> Element::Child(std::u16string_view childName) const {
  const std::u16string wanted(childName);
  for (const auto& child : children)
    if (_wcsicmp(child->name.c_str(), wanted.c_str()) == 0) return child;
  return nullptr;
}

void Element::RemoveChild(const Element* child) {
  // Matches by address, not by name, so the very element the caller holds is removed; one that is
  // not a direct child is left alone.
  const auto it = std::find_if(children.begin(), children.end(), [child](const auto& c) { return c.get() == child; });
  if (it == children.end()) return;
  // Marked before the erase, which may drop the last reference and end the element's life.
  MarkGone(**it);
  children.erase(it);
}

std::shared_ptr<Element> Element::DeepCopy() const {
  // The new element starts with gone and open false, and neither is copied: objects open on the
  // source have no tie to the copy.
  auto copy = std::make_shared<Element>();
  copy->name = name;
  copy->type = type;
  copy->clsid = clsid;
  copy->stateBits = stateBits;
  copy->ctime = ctime;
  copy->atime = atime;
  copy->mtime = mtime;
  copy->bytes = bytes;
  for (const auto& child : children) copy->children.push_back(child->DeepCopy());
  return copy;
}

void MarkGone(Element& element) {
  element.gone = true;
  for (const auto& child : element.children) MarkGone(*child);
}

HRESULT Document::Save() {
  std::vector<BYTE> file;
  HRESULT hr = WriteCompound(*root, file);
  if (SUCCEEDED(hr)) hr = backing->Save(file);
  // Cleared only when both the build and the backing's save succeeded, so after a failure the
  // changes still count as unsaved.
  if (SUCCEEDED(hr)) dirty = false;
  return hr;
}

HRESULT Document::Load(SNB exclude) {
  std::vector<BYTE> file;
  HRESULT hr = backing->Load(file);
  if (FAILED(hr)) return hr;
  // The file is read into a separate tree, so a load that fails leaves the current root and its
  // open objects as they were.
  auto fresh = std::make_shared<Element>();
  fresh->type = STGTY_STORAGE;
  hr = ReadCompound(file, *fresh);
  if (FAILED(hr)) return hr;
  ApplyExclusions(*fresh, exclude);
  // Objects still open on the old tree keep it alive and find it gone; on a first load there is no
  // old root to mark.
  if (root) MarkGone(*root);
  root = std::move(fresh);
  dirty = false;
  return S_OK;
}

HRESULT CheckName(const OLECHAR* name) {
  if (name == nullptr) return STG_E_INVALIDPOINTER;
  const std::size_t length = wcslen(name);
  // A name of 31 units passes and one of 32 does not.
  if (length == 0 || length >= 32) return STG_E_INVALIDNAME;
  for (std::size_t i = 0; i < length; ++i)
    if (name[i] == u'/' || name[i] == u'\\' || name[i] == u':' || name[i] == u'!') return STG_E_INVALIDNAME;
  return S_OK;
}

namespace {

HRESULT CheckCommonMode(DWORD mode, DWORD allowed) {
  // The low two bits hold the access: 0 reads, 1 writes, 2 does both, and 3 has no meaning.
  if ((mode & 3) == 3) return STG_E_INVALIDFLAG;
  const DWORD share = mode & 0x70;
  if (share != 0 && share != STGM_SHARE_DENY_NONE && share != STGM_SHARE_DENY_READ &&
      share != STGM_SHARE_DENY_WRITE && share != STGM_SHARE_EXCLUSIVE)
    return STG_E_INVALIDFLAG;
  // 0x73 covers the access bits (0x03) and the share bits (0x70), both checked above; any other
  // bit must be in allowed. STGM_TRANSACTED, for example, passes for a storage but not for a
  // stream.
  if ((mode & ~(allowed | 0x73u)) != 0) return STG_E_INVALIDFLAG;
  return S_OK;
}

}  // namespace

HRESULT CheckRootMode(DWORD mode, bool create) {
  const DWORD allowed =
      STGM_TRANSACTED | STGM_SIMPLE | STGM_NOSCRATCH | STGM_NOSNAPSHOT | (create ? STGM_CREATE | STGM_DELETEONRELEASE : 0);
  const HRESULT hr = CheckCommonMode(mode, allowed);
  if (FAILED(hr)) return hr;
  // A new compound file is written, so it needs write access.
  if (create && !WantsWrite(mode)) return STG_E_INVALIDFLAG;
  return S_OK;
}

// Sub-storages and streams are opened exclusively.
HRESULT CheckStorageMode(DWORD mode) {
  const HRESULT hr = CheckCommonMode(mode, STGM_TRANSACTED | STGM_CREATE | STGM_NOSCRATCH | STGM_NOSNAPSHOT);
  if (FAILED(hr)) return hr;
  // Leaving out the share bits is refused as well: a bare STGM_READWRITE has share 0 and fails.
  return (mode & 0x70) == STGM_SHARE_EXCLUSIVE ? S_OK : STG_E_INVALIDFLAG;
}

HRESULT CheckStreamMode(DWORD mode) {
  const HRESULT hr = CheckCommonMode(mode, STGM_CREATE);
  if (FAILED(hr)) return hr;
  return (mode & 0x70) == STGM_SHARE_EXCLUSIVE ? S_OK : STG_E_INVALIDFLAG;
}

void ApplyExclusions(Element& storage, SNB exclude) {
  if (exclude == nullptr) return;
  // The list ends with a null pointer. Names are looked up among the direct elements only, and an
  // unknown one is skipped; a match keeps its place, name and type.
  for (SNB name = exclude; *name != nullptr; ++name) {
    const auto child = storage.Child(WideView(*name));
    if (!child) continue;
    child->bytes.clear();
    child->children.clear();
  }
}

LPOLESTR TaskString(std::u16string_view text) {
  // One extra unit holds the terminator. The caller owns the block and frees it with
  // CoTaskMemFree.
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (copy == nullptr) return nullptr;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  return copy;
}

HRESULT FillStat(const Element& element, std::u16string_view name, DWORD mode, DWORD flag, STATSTG* stat) {
  if (stat == nullptr) return STG_E_INVALIDPOINTER;
  if ((flag & ~static_cast<DWORD>(STATFLAG_NONAME | STATFLAG_NOOPEN)) != 0) return STG_E_INVALIDFLAG;
  *stat = STATSTG{};
  // An empty name, such as that of a memory stream, leaves pwcsName null instead of allocating an
  // empty string.
  if ((flag & STATFLAG_NONAME) == 0 && !name.empty()) {
    stat->pwcsName = TaskString(name);
    if (stat->pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
  }
  stat->type = element.type;
  stat->cbSize.QuadPart = element.IsStorage() ? 0 : element.bytes.size();
  stat->mtime = element.mtime;
  stat->ctime = element.ctime;
  stat->atime = element.atime;
  stat->grfMode = mode;
  stat->clsid = element.clsid;
  stat->grfStateBits = element.stateBits;
  return S_OK;
}

FILETIME CurrentFileTime() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return now;
}

}  // namespace vyn::stg
