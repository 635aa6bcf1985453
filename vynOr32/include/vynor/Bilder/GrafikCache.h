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

// What the cache needs of the running project: finding a file in one of its custom folders
// (the folder's current sub-folder first, then the folder itself), as the running project's
// operation of that name does.
class CCustomFileFinder {
 public:
  virtual ~CCustomFileFinder() = default;
  // TRUE when the file exists; *pResult (when given) receives its full path, or an empty text.
  virtual BOOL FindCustomFile(LPCWSTR pszFile, LPCWSTR pszSubDir, CString* pResult) = 0;
};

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
  // ".BMP". The picture stays valid until the caller's ReleaseImage.
  QV_CImage* GetImage(CCustomFileFinder* pProjekt, LPCTSTR lpszName);
  // One use given back; the last deletes the picture. A picture not in the cache: nothing.
  void ReleaseImage(CCustomFileFinder* pProjekt, QV_CImage* pImage);
  // Frees and reloads every cached picture in place; one whose file is gone stays empty.
  void ReloadAll(CCustomFileFinder* pProjekt);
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
  QV_CImage* Create(CCustomFileFinder* pProjekt, CString key);

  CMapStringToPtr m_map{10};
  CCriticalSection m_lock;
};

// The program's cache, constructed on first use, emptied at program end.
CGrafikCache& GetGrafikCache();
