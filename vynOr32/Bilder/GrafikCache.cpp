// The graphics cache.
#include "vynor/Bilder/GrafikCache.h"

#include <new>

#include "vynor/Bilder/QV_Dib.h"
#include "vynor/Bilder/QV_ImageGif.h"
#include "vynor/Bilder/QV_ImageJpg.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// The picture class that a key's ending selects, or none.
std::unique_ptr<QV_CImage> NewImageFor(const CString& key) {
  if (key.GetLength() < 4) return nullptr;
  const CString ending = key.Right(4);
  if (ending == u".BMP" || ending == u".DIB") return std::make_unique<QV_CDib>();
  if (ending == u".JPG" || ending == u".JPE") return std::make_unique<QV_CImageJpg>();
  if (ending == u".GIF") return std::make_unique<QV_CImageGif>();
  if (ending == u".PNG") return std::make_unique<QV_CImagePng>();
  return nullptr;
}

CGrafikCacheEntry* EntryOf(void* value) { return static_cast<CGrafikCacheEntry*>(value); }

}  // namespace

CGrafikCache& GetGrafikCache() {
  static CGrafikCache cache;
  return cache;
}

CGrafikCache::~CGrafikCache() { RemoveAll(); }

QV_CImage* CGrafikCache::AddUse(const CString& key) {
  CSingleLock lock(&m_lock, TRUE);
  void* value = nullptr;
  if (!m_map.Lookup(key, value)) return nullptr;
  EntryOf(value)->AddRef();
  return EntryOf(value)->GetImage();
}

QV_CImage* CGrafikCache::Insert(const CString& key, std::unique_ptr<QV_CImage> pImage) {
  auto entry = std::make_unique<CGrafikCacheEntry>(pImage.get());
  QV_CImage* image = pImage.release();
  CSingleLock lock(&m_lock, TRUE);
  void* value = nullptr;
  if (m_map.Lookup(key, value)) {
    EntryOf(value)->AddRef();
    return EntryOf(value)->GetImage();  // the new picture goes with its entry
  }
  m_map.SetAt(key, entry.release());
  return image;
}

QV_CImage* CGrafikCache::Create(CProjekt* pProjekt, CString key) {
  if (!key.IsEmpty() && key.Find(u'.') < 0) {
    auto resource = std::make_unique<QV_CDib>();
    if (resource->LoadResourceBitmap(key)) return Insert(key, std::move(resource));
    key += u".BMP";
    if (QV_CImage* cached = AddUse(key)) return cached;
  }
  std::unique_ptr<QV_CImage> image = NewImageFor(key);
  CString path;
  if (!image || !pProjekt || !pProjekt->FindCustomFile(key, kGrafikFolder, &path) || !image->Load(path))
    return nullptr;
  return Insert(key, std::move(image));
}

QV_CImage* CGrafikCache::GetImage(CProjekt* pProjekt, LPCTSTR lpszName) {
  CString key(lpszName ? lpszName : u"");
  key.MakeUpper();
  if (QV_CImage* cached = AddUse(key)) return cached;
  try {
    return Create(pProjekt, key);
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

void CGrafikCache::ReleaseImage(CProjekt*, QV_CImage* pImage) {
  if (!pImage) return;
  CSingleLock lock(&m_lock, TRUE);
  for (POSITION pos = m_map.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_map.GetNextAssoc(pos, key, value);
    CGrafikCacheEntry* entry = EntryOf(value);
    if (entry->GetImage() != pImage) continue;
    entry->Release();
    if (!entry->IsUsed()) {
      m_map.RemoveKey(key);
      delete entry;
    }
  }
}

void CGrafikCache::ReloadAll(CProjekt* pProjekt) {
  CSingleLock lock(&m_lock, TRUE);
  for (POSITION pos = m_map.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_map.GetNextAssoc(pos, key, value);
    QV_CImage* image = EntryOf(value)->GetImage();
    if (!image) continue;
    CSingleLock drawing(&GetImageDrawLock(), TRUE);
    image->Free();
    CString path;
    if (pProjekt && pProjekt->FindCustomFile(key, kGrafikFolder, &path)) image->Load(path);
  }
}

void CGrafikCache::RemoveAll() {
  CSingleLock lock(&m_lock, TRUE);
  for (POSITION pos = m_map.GetStartPosition(); pos;) {
    CString key;
    void* value = nullptr;
    m_map.GetNextAssoc(pos, key, value);
    delete EntryOf(value);
  }
  m_map.RemoveAll();
}

DWORD CGrafikCache::GetUseCount(LPCTSTR lpszKey) {
  CSingleLock lock(&m_lock, TRUE);
  void* value = nullptr;
  return m_map.Lookup(lpszKey, value) ? EntryOf(value)->GetCount() : 0;
}

INT_PTR CGrafikCache::GetCount() {
  CSingleLock lock(&m_lock, TRUE);
  return m_map.GetCount();
}
