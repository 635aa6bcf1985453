// Storage objects: the root storage of a compound file and its sub-storages, over the
// document's element tree.
#include <mutex>
#include <new>
#include <utility>

#include "platform/com_object.h"
#include "StorageObjects.h"
#include "StreamObject.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace vyn::stg {
namespace {

// Serves IStorage calls on a tree of Element nodes that the root and the sub-storages of one
// document share. Methods lock the document, check arguments and access, then work on the tree in
// memory and set the dirty flag for a change; this code writes to the backing through
// Document::Save, from the root's Commit or the root's destructor. New elements pass PrepareNew
// and then AddElement, opening goes through FindToOpen, and destroying, renaming and setting times
// by name go through FindToChange. Copies start from a deep snapshot and are written through the
// destination's IStorage interface, so the destination may be another implementation.
bool Excludes(DWORD count, const IID* iids, const IID& iid) {
  // A null list excludes nothing, whatever count says.
  for (DWORD i = 0; iids != nullptr && i < count; ++i)
    if (iids[i] == iid) return true;
  return false;
}

// An SNB is an array of string pointers ended by a null pointer. The compare ignores case, so a
// listed "DATA" matches an element named "Data"; a null SNB lists nothing.
bool NameListed(SNB names, const std::u16string& name) {
  for (SNB n = names; n != nullptr && *n != nullptr; ++n)
    if (_wcsicmp(*n, name.c_str()) == 0) return true;
  return false;
}

HRESULT CopyChildren(const Element& from, IStorage* to);

// Writes source (a snapshot) into dest under name, replacing what has that name there.
HRESULT CopyElementTo(const Element& source, IStorage* dest, const OLECHAR* name) {
  // STGM_CREATE lets the copy replace an element of the same name instead of failing on it. If
  // dest is a Storage, PrepareNew still refuses when that element is open.
  constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  if (!source.IsStorage()) {
    IStream* stream = nullptr;
    HRESULT hr = dest->CreateStream(name, kCreate, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    // For an empty stream, creating it is the whole copy.
    if (!source.bytes.empty())
      hr = stream->Write(source.bytes.data(), static_cast<ULONG>(source.bytes.size()), &written);
    stream->Release();
    return hr;
  }
  IStorage* storage = nullptr;
  HRESULT hr = dest->CreateStorage(name, kCreate, 0, 0, &storage);
  if (FAILED(hr)) return hr;
  // Each step runs only if those before it succeeded, so the first failure is what the caller
  // gets. Whatever was written to dest by then stays there.
  hr = storage->SetClass(source.clsid);
  // The full mask replaces all 32 state bits instead of merging them with those already set.
  if (SUCCEEDED(hr)) hr = storage->SetStateBits(source.stateBits, 0xFFFFFFFFu);
  if (SUCCEEDED(hr)) hr = CopyChildren(source, storage);
  // A sub-storage of the Storage class only checks here that it is live; another IStorage
  // implementation may do real work in Commit.
  if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
  storage->Release();
  return hr;
}

// Recurses through CopyElementTo and stops at the first failure, leaving the children copied so
// far in place. The source's child list must not change during the loop, which is why callers pass
// a snapshot.
HRESULT CopyChildren(const Element& from, IStorage* to) {
  for (const auto& child : from.children) {
    const HRESULT hr = CopyElementTo(*child, to, child->name.c_str());
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// One open storage, either the root or a sub-storage as m_isRoot tells. It shares ownership of the
// document, so a sub-storage can outlive the root object; its element is then marked gone and
// calls that check for this answer STG_E_REVERTED.
class Storage : public ComObject<Storage, IStorage> {
 public:
  Storage(std::shared_ptr<Document> doc, std::shared_ptr<Element> element, DWORD mode, bool isRoot)
      : m_doc(std::move(doc)), m_element(std::move(element)), m_mode(mode), m_isRoot(isRoot) {
    // While this flag is set, the element can't be opened again, moved, renamed or replaced by a
    // create call; the destructor clears it. The root element is not looked up by name, so it
    // needs no flag.
    if (!m_isRoot) m_element->open = true;
  }

  STDMETHODIMP CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD, DWORD, IStream** ppstm) override {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    Guard guard(m_doc->lock);
    // The mode has to be checked before PrepareNew, which may already remove an existing element;
    // a call with a bad mode must not cost the caller that element.
    HRESULT hr = CheckStreamMode(grfMode);
    if (SUCCEEDED(hr)) hr = PrepareNew(pwcsName, grfMode);
    if (FAILED(hr)) return hr;
    auto element = AddElement(pwcsName, STGTY_STREAM);
    if (!element) return STG_E_INSUFFICIENTMEMORY;
    // The low two bits hold the access: STGM_READ is 0, STGM_WRITE 1 and STGM_READWRITE 2. A mode
    // of 0x1012 (create, share exclusive, read and write) thus passes on 2.
    return NewStream(m_doc, std::move(element), grfMode & 3, true, ppstm);
  }

  STDMETHODIMP OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD,
                          IStream** ppstm) override {
    if (ppstm == nullptr) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    if (reserved1 != nullptr) return STG_E_INVALIDPARAMETER;
    Guard guard(m_doc->lock);
    HRESULT hr = CheckStreamMode(grfMode);
    // STGM_CREATE asks for a replacement, which makes no sense when opening what exists, so it is
    // refused.
    if (SUCCEEDED(hr) && (grfMode & STGM_CREATE) != 0) hr = STG_E_INVALIDFLAG;
    std::shared_ptr<Element> element;
    if (SUCCEEDED(hr)) hr = FindToOpen(pwcsName, grfMode, STGTY_STREAM, element);
    if (FAILED(hr)) return hr;
    return NewStream(m_doc, std::move(element), grfMode & 3, true, ppstm);
  }

  STDMETHODIMP CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD, DWORD, IStorage** ppstg) override {
    if (ppstg == nullptr) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    Guard guard(m_doc->lock);
    HRESULT hr = CheckStorageMode(grfMode);
    if (SUCCEEDED(hr)) hr = PrepareNew(pwcsName, grfMode);
    if (FAILED(hr)) return hr;
    auto element = AddElement(pwcsName, STGTY_STORAGE);
    if (!element) return STG_E_INSUFFICIENTMEMORY;
    // Only new storages are stamped; CreateStream leaves the times as a fresh Element has them.
    element->ctime = element->mtime = CurrentFileTime();
    return NewSubStorage(std::move(element), grfMode, ppstg);
  }

  STDMETHODIMP OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD,
                           IStorage** ppstg) override {
    if (ppstg == nullptr) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    if (pstgPriority != nullptr) return STG_E_INVALIDFUNCTION;
    Guard guard(m_doc->lock);
    HRESULT hr = CheckStorageMode(grfMode);
    if (SUCCEEDED(hr) && (grfMode & STGM_CREATE) != 0) hr = STG_E_INVALIDFLAG;
    std::shared_ptr<Element> element;
    if (SUCCEEDED(hr)) hr = FindToOpen(pwcsName, grfMode, STGTY_STORAGE, element);
    if (FAILED(hr)) return hr;
    // The exclusions are applied to the shared element and not to a private view, so the document
    // counts as changed. This waits until FindToOpen has succeeded, so that a refused open alters
    // nothing.
    if (snbExclude != nullptr) {
      ApplyExclusions(*element, snbExclude);
      m_doc->dirty = true;
    }
    return NewSubStorage(std::move(element), grfMode, ppstg);
  }

  STDMETHODIMP CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) override {
    if (pstgDest == nullptr) return STG_E_INVALIDPOINTER;
    // This catches only the same object. A destination deeper in the same tree is allowed and
    // relies on the snapshot below.
    if (pstgDest == static_cast<IStorage*>(this)) return STG_E_ACCESSDENIED;
    // The lock stays held during the calls on pstgDest. It is recursive, so a destination in the
    // same document can take it again on this thread.
    Guard guard(m_doc->lock);
    if (m_element->gone) return STG_E_REVERTED;
    // Copy from a snapshot, so that copying into an element of this very storage terminates.
    std::shared_ptr<Element> snapshot;
    try {
      snapshot = m_element->DeepCopy();
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    // IID_IStorage leaves out sub-storages and IID_IStream leaves out streams; other IIDs have no
    // effect. The filter works on direct children only, so a sub-storage that is copied keeps all
    // its contents, even names listed in snbExclude.
    const bool skipStorages = Excludes(ciidExclude, rgiidExclude, IID_IStorage);
    const bool skipStreams = Excludes(ciidExclude, rgiidExclude, IID_IStream);
    std::erase_if(snapshot->children, [&](const auto& child) {
      return (child->IsStorage() ? skipStorages : skipStreams) || NameListed(snbExclude, child->name);
    });
    // The destination takes over the class, but its existing elements stay unless a copied one has
    // their name.
    HRESULT hr = pstgDest->SetClass(snapshot->clsid);
    if (SUCCEEDED(hr)) hr = CopyChildren(*snapshot, pstgDest);
    return hr;
  }

  STDMETHODIMP MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName,
                             DWORD grfFlags) override {
    if (pstgDest == nullptr) return STG_E_INVALIDPOINTER;
    if (grfFlags != STGMOVE_MOVE && grfFlags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
    Guard guard(m_doc->lock);
    HRESULT hr = Live();
    if (SUCCEEDED(hr)) hr = CheckName(pwcsName);
    if (SUCCEEDED(hr)) hr = CheckName(pwcsNewName);
    // A copy leaves this storage as it was, so only a move needs write access to it.
    if (SUCCEEDED(hr) && grfFlags == STGMOVE_MOVE) hr = CheckWritable();
    if (FAILED(hr)) return hr;
    const auto element = m_element->Child(WideView(pwcsName));
    if (!element) return STG_E_FILENOTFOUND;
    if (grfFlags == STGMOVE_MOVE && element->open) return STG_E_ACCESSDENIED;
    std::shared_ptr<Element> snapshot;
    try {
      snapshot = element->DeepCopy();
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    // The source is removed only after the copy has succeeded, so a failed move leaves it in
    // place.
    hr = CopyElementTo(*snapshot, pstgDest, pwcsNewName);
    // The copy may itself have removed the source, as when the destination is this storage and
    // both names are equal: creating the new element then replaces the old one. The gone test
    // avoids a second removal.
    if (SUCCEEDED(hr) && grfFlags == STGMOVE_MOVE && !element->gone) {
      m_element->RemoveChild(element.get());
      m_doc->dirty = true;
    }
    return hr;
  }

  STDMETHODIMP Commit(DWORD) override {
    Guard guard(m_doc->lock);
    HRESULT hr = Live();
    // Only a writable root with a changed tree saves; other live storages return S_OK without
    // writing. Changes made through a sub-storage are already in the shared tree and reach the
    // backing with the root's save.
    if (FAILED(hr) || !m_isRoot || !m_doc->Writable() || !m_doc->dirty) return hr;
    return m_doc->Save();
  }

  STDMETHODIMP Revert() override {
    Guard guard(m_doc->lock);
    HRESULT hr = Live();
    if (FAILED(hr)) return hr;
    // In direct mode there is nothing to undo, so this succeeds. A transacted sub-storage is
    // refused, because the tree is reloaded only as a whole.
    if ((m_mode & STGM_TRANSACTED) == 0) return S_OK;
    if (!m_isRoot) return STG_E_INVALIDFUNCTION;
    hr = m_doc->Load(nullptr);
    // Load may have put a new root into the document, so m_element has to follow it or this object
    // would go on working on the discarded tree.
    if (SUCCEEDED(hr)) m_element = m_doc->root;
    return hr;
  }

  STDMETHODIMP EnumElements(DWORD, void* reserved2, DWORD, IEnumSTATSTG** ppenum) override {
    if (ppenum == nullptr) return STG_E_INVALIDPOINTER;
    *ppenum = nullptr;
    if (reserved2 != nullptr) return STG_E_INVALIDPARAMETER;
    Guard guard(m_doc->lock);
    HRESULT hr = Live();
    if (FAILED(hr)) return hr;
    try {
      auto entries = std::make_shared<std::vector<EnumEntry>>();
      for (const auto& child : m_element->children) {
        EnumEntry entry{child->name, {}};
        // The name is kept in entry.name and left out of the stat, so the snapshot owns no task
        // memory; the enumerator allocates a name for each entry it hands out.
        FillStat(*child, {}, 0, STATFLAG_NONAME, &entry.stat);
        entries->push_back(std::move(entry));
      }
      return NewStatEnum(std::move(entries), ppenum);
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
  }

  STDMETHODIMP DestroyElement(const OLECHAR* pwcsName) override {
    Guard guard(m_doc->lock);
    std::shared_ptr<Element> element;
    // There is no test for open here, unlike in RenameElement, so an element in use can be
    // destroyed too.
    const HRESULT hr = FindToChange(pwcsName, element);
    if (FAILED(hr)) return hr;
    m_element->RemoveChild(element.get());
    m_doc->dirty = true;
    return S_OK;
  }

  STDMETHODIMP RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) override {
    Guard guard(m_doc->lock);
    std::shared_ptr<Element> element;
    HRESULT hr = FindToChange(pwcsOldName, element);
    if (SUCCEEDED(hr)) hr = CheckName(pwcsNewName);
    if (FAILED(hr)) return hr;
    if (element->open) return STG_E_ACCESSDENIED;
    const auto existing = m_element->Child(WideView(pwcsNewName));
    // The lookup may find the element itself, for instance when the old and new names are equal,
    // and that is no conflict.
    if (existing && existing != element) return STG_E_ACCESSDENIED;
    element->name = pwcsNewName;
    m_doc->dirty = true;
    return S_OK;
  }

  STDMETHODIMP SetElementTimes(const OLECHAR* pwcsName, const FILETIME* pctime, const FILETIME* patime,
                               const FILETIME* pmtime) override {
    Guard guard(m_doc->lock);
    // A null name means this storage itself, so only write access is checked and element stays
    // m_element. With a name, FindToChange puts the child there instead.
    std::shared_ptr<Element> element = m_element;
    HRESULT hr = pwcsName == nullptr ? CheckWritable() : FindToChange(pwcsName, element);
    if (FAILED(hr)) return hr;
    if (pctime != nullptr) element->ctime = *pctime;
    if (patime != nullptr) element->atime = *patime;
    if (pmtime != nullptr) element->mtime = *pmtime;
    m_doc->dirty = true;
    return S_OK;
  }

  STDMETHODIMP SetClass(REFCLSID clsid) override {
    Guard guard(m_doc->lock);
    const HRESULT hr = CheckWritable();
    if (FAILED(hr)) return hr;
    m_element->clsid = clsid;
    m_doc->dirty = true;
    return S_OK;
  }

  STDMETHODIMP SetStateBits(DWORD grfStateBits, DWORD grfMask) override {
    Guard guard(m_doc->lock);
    const HRESULT hr = CheckWritable();
    if (FAILED(hr)) return hr;
    // Bits inside grfMask come from the caller and the others are kept. With state 0x0F, new bits
    // 0x30 and mask 0x3C, this gives 0x03 | 0x30 = 0x33.
    m_element->stateBits = (m_element->stateBits & ~grfMask) | (grfStateBits & grfMask);
    m_doc->dirty = true;
    return S_OK;
  }

  STDMETHODIMP Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    Guard guard(m_doc->lock);
    const HRESULT hr = Live();
    if (FAILED(hr)) return hr;
    // The root has its name from the backing, which is empty for a byte array; a sub-storage has
    // its element's name.
    const std::u16string name = m_isRoot ? m_doc->backing->Name() : m_element->name;
    return FillStat(*m_element, name, m_mode, grfStatFlag, pstatstg);
  }

 private:
  using Guard = std::lock_guard<std::recursive_mutex>;

  // The root writes a changed tree in direct mode, then everything open below it is gone.
  ~Storage() override {
    // The guard is a local, so it unlocks before the members are destroyed, while m_doc still
    // keeps the mutex alive.
    Guard guard(m_doc->lock);
    // A sub-storage only makes its element available again. Its changes remain in the tree for the
    // root to save.
    if (!m_isRoot) {
      m_element->open = false;
      return;
    }
    // A destructor can't report the result of Save; a caller that needs it has to call Commit
    // before the last release. Uncommitted changes of a transacted document are dropped.
    if (!m_element->gone && m_doc->Writable() && !m_doc->Transacted() && m_doc->dirty) m_doc->Save();
    MarkGone(*m_doc->root);
    // Closing must come after the save: it may delete the file, and a later save would create it
    // again.
    m_doc->backing->Close();
  }

  HRESULT Live() const { return m_element->gone ? STG_E_REVERTED : S_OK; }
  HRESULT CheckWritable() const {
    // This is tested before access, so a storage that is gone answers STG_E_REVERTED even if it
    // was opened for reading.
    if (m_element->gone) return STG_E_REVERTED;
    return WantsWrite(m_mode) ? S_OK : STG_E_ACCESSDENIED;
  }

  // Before creating an element: a valid name, write access, and room for it (an element of
  // that name is replaced with STGM_CREATE, unless it is open).
  HRESULT PrepareNew(const OLECHAR* name, DWORD mode) {
    HRESULT hr = CheckWritable();
    if (SUCCEEDED(hr)) hr = CheckName(name);
    if (FAILED(hr)) return hr;
    const auto existing = m_element->Child(WideView(name));
    if (!existing) return S_OK;
    if ((mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
    if (existing->open) return STG_E_ACCESSDENIED;
    // The old element goes before AddElement appends the new one, which keeps names unique within
    // the storage.
    m_element->RemoveChild(existing.get());
    m_doc->dirty = true;
    return S_OK;
  }

  // Does not look for duplicates, so PrepareNew must have passed first. A failed allocation gives
  // null and leaves the child list unchanged, since push_back either completes or has no effect.
  std::shared_ptr<Element> AddElement(const OLECHAR* name, DWORD type) {
    try {
      auto element = std::make_shared<Element>();
      element->name = name;
      element->type = type;
      m_element->children.push_back(element);
      m_doc->dirty = true;
      return element;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }

  HRESULT FindToOpen(const OLECHAR* name, DWORD mode, DWORD type, std::shared_ptr<Element>& element) {
    HRESULT hr = Live();
    if (SUCCEEDED(hr)) hr = CheckName(name);
    if (FAILED(hr)) return hr;
    // A child can't be opened with more access than this storage has.
    if (WantsWrite(mode) && !WantsWrite(m_mode)) return STG_E_ACCESSDENIED;
    element = m_element->Child(WideView(name));
    // The wrong type counts as not found, so opening a stream through OpenStorage gives
    // STG_E_FILENOTFOUND.
    if (!element || element->type != type) return STG_E_FILENOTFOUND;
    if (element->open) return STG_E_ACCESSDENIED;
    return S_OK;
  }

  HRESULT FindToChange(const OLECHAR* name, std::shared_ptr<Element>& element) {
    HRESULT hr = CheckWritable();
    if (SUCCEEDED(hr)) hr = CheckName(name);
    if (FAILED(hr)) return hr;
    element = m_element->Child(WideView(name));
    return element ? S_OK : STG_E_FILENOTFOUND;
  }

  // STGM_CREATE belongs to the call and not to the open storage, so it is left out of the mode
  // that Stat reports later.
  HRESULT NewSubStorage(std::shared_ptr<Element> element, DWORD mode, IStorage** ppstg) {
    *ppstg = new (std::nothrow) Storage(m_doc, std::move(element), mode & ~static_cast<DWORD>(STGM_CREATE), false);
    return *ppstg != nullptr ? S_OK : STG_E_INSUFFICIENTMEMORY;
  }

  std::shared_ptr<Document> m_doc;
  // Shared with the tree, so it stays valid after the element has been removed; its gone flag then
  // tells that it no longer counts.
  std::shared_ptr<Element> m_element;
  DWORD m_mode;
  bool m_isRoot;

  friend class ComObject<Storage, IStorage>;
};

}  // namespace

HRESULT NewRootStorage(std::shared_ptr<Document> doc, IStorage** ppstg) {
  // The order in which constructor arguments are evaluated is not fixed, so root and mode are read
  // before doc is moved from.
  auto root = doc->root;
  const DWORD mode = doc->mode & ~static_cast<DWORD>(STGM_CREATE);
  *ppstg = new (std::nothrow) Storage(std::move(doc), std::move(root), mode, true);
  return *ppstg != nullptr ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

}  // namespace vyn::stg
