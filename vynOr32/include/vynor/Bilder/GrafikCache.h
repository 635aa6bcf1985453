// The process-wide cache of pictures drawn from picture files: one shared picture per name,
// counted per user, loaded from the project's graphics folder on the first request and
// deleted with the last give-back.
#pragma once

#include <memory>

#include "platform/afx_map.h"
#include "platform/framework.h"
#include "vynor/Bilder/QV_Image.h"

// The folder below the project in which pictures are looked for.
inline constexpr const char16_t* kGrafikFolder = u"\\vynor\\custom\\graphics";

class CProjekt;

// A cached picture (owned) with its use count, 1 when created.
class CGrafikCacheEntry {
 public:
  explicit CGrafikCacheEntry(QV_CImage* pImage) : m_pImage(pImage) {}
  void AddRef() { ++m_dwCount; }
  void Release() {
    if (m_dwCount) --m_dwCount;
  }
  BOOL IsUsed() const { return m_dwCount > 0; }
  DWORD GetCount() const { return m_dwCount; }
  QV_CImage* GetImage() const { return m_pImage.get(); }

 private:
  DWORD m_dwCount = 1;
  std::unique_ptr<QV_CImage> m_pImage;
};

// The cache lock guards the map and the counts. Lock order: the cache lock, then the picture
// drawing lock, never the reverse.
class CGrafikCache {
 public:
  CGrafikCache() = default;
  ~CGrafikCache();
  CGrafikCache(const CGrafikCache&) = delete;
  CGrafikCache& operator=(const CGrafikCache&) = delete;

  // The picture of a name (upper-cased: the key), shared with every holder of the key, or
  // none. A name without a dot is a bitmap resource first, else the file of that name with
  // ".BMP", found by the project in its graphics folder (the running project looks in its
  // current picture sub-folder first). The picture stays valid until the caller's ReleaseImage.
  QV_CImage* GetImage(CProjekt* pProjekt, LPCTSTR lpszName);
  // One use given back; the last deletes the picture. A picture not in the cache: nothing.
  void ReleaseImage(CProjekt* pProjekt, QV_CImage* pImage);
  // Frees and reloads every cached picture in place; one whose file is gone stays empty.
  void ReloadAll(CProjekt* pProjekt);
  // Deletes every entry with its picture, whatever its count.
  void RemoveAll();

  // The use count under a key (0 when there is no entry) and the number of entries.
  DWORD GetUseCount(LPCTSTR lpszKey);
  INT_PTR GetCount();

 private:
  // The picture under the key with one more use, or none.
  QV_CImage* AddUse(const CString& key);
  // Stores a freshly loaded picture; when another thread stored the key meanwhile, the new
  // picture is deleted and the stored one gets one more use.
  QV_CImage* Insert(const CString& key, std::unique_ptr<QV_CImage> pImage);
  QV_CImage* Create(CProjekt* pProjekt, CString key);

  CMapStringToPtr m_map{10};
  CCriticalSection m_lock;
};

// The program's cache, constructed on first use, emptied at program end.
CGrafikCache& GetGrafikCache();
