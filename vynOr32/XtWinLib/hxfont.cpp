#include "vynor/XtWinLib/hxfont.h"

#include <cstddef>
#include <cstring>

#include "platform/wstring.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

constexpr const char* kTag = "HXFontMgr (hxfont)";
constexpr int kBadBlock = -14;

bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
  return std::memcmp(&a, &b, offsetof(LOGFONTW, lfFaceName)) == 0 && _wcsicmp(a.lfFaceName, b.lfFaceName) == 0;
}

bool ValidId(const HXFontMgr* manager, WORD id) { return id >= 1 && id <= manager->count; }

// Moves entries [0, position) one place down and puts entry at 0.
void MoveToFront(HXFontCache* cache, int position, HXFontCacheEntry entry) {
  std::memmove(&cache->entries[1], &cache->entries[0], position * sizeof(HXFontCacheEntry));
  cache->entries[0] = entry;
}

bool Write(HStream* stream, const void* data, DWORD size) { return SWrite(stream, data, size) == static_cast<int>(size); }

}  // namespace

WORD HXFontPut(HXFontMgr* manager, const LOGFONTW* font, int* error) {
  if (error) *error = 0;
  int free = -1;
  for (int i = 0; i < manager->count; ++i) {
    if (SameFont(manager->fonts[i].lf, *font)) {
      ++manager->fonts[i].refs;
      return static_cast<WORD>(i + 1);
    }
    if (free < 0 && manager->fonts[i].refs == 0) free = i;
  }
  if (free < 0) {
    const UINT size = (manager->count + 1u) * sizeof(HXFontSlot);
    auto* fonts = manager->count == 0xFFFF ? nullptr
                  : static_cast<HXFontSlot*>(manager->fonts ? XTRealloc(manager->fonts, size) : XTAlloc(size, 0, kTag));
    if (!fonts) {
      if (error) *error = -13;
      return 0;
    }
    manager->fonts = fonts;
    free = manager->count++;
    manager->fonts[free] = HXFontSlot{};
  }
  HXFontSlot& slot = manager->fonts[free];
  ++slot.refs;
  slot.lf = *font;
  return static_cast<WORD>(free + 1);
}

HFONT HXFontGet(HXFontMgr* manager, WORD id) {
  if (!manager->mru) manager->mru = static_cast<HXFontCache*>(XTAlloc(sizeof(HXFontCache), 0, kTag));
  HXFontCache* cache = manager->mru;
  if (!cache || !ValidId(manager, id)) return nullptr;
  for (int i = 0; i < kHXFontCacheSize; ++i) {
    if (cache->entries[i].id != id) continue;
    const HXFontCacheEntry found = cache->entries[i];
    MoveToFront(cache, i, found);
    return found.font;
  }
  const HXFontCacheEntry created{id, CreateFontIndirectW(&manager->fonts[id - 1].lf)};
  MoveToFront(cache, kHXFontCacheSize, created);
  HXFontCacheEntry& pushedOut = cache->entries[kHXFontCacheSize];
  if (pushedOut.font) DeleteObject(pushedOut.font);
  pushedOut = HXFontCacheEntry{};
  return created.font;
}

void HXFontAddRef(HXFontMgr* manager, WORD id) {
  if (ValidId(manager, id)) ++manager->fonts[id - 1].refs;
}

void HXFontRelease(HXFontMgr* manager, WORD id) {
  if (!ValidId(manager, id) || manager->fonts[id - 1].refs == 0) return;
  if (--manager->fonts[id - 1].refs > 1) return;
  manager->fonts[id - 1] = HXFontSlot{};
  HXFontCache* cache = manager->mru;
  if (!cache) return;
  for (int i = 0; i < kHXFontCacheSize; ++i) {
    if (cache->entries[i].id != id) continue;
    if (cache->entries[i].font) DeleteObject(cache->entries[i].font);
    std::memmove(&cache->entries[i], &cache->entries[i + 1], (kHXFontCacheSize - 1 - i) * sizeof(HXFontCacheEntry));
    cache->entries[kHXFontCacheSize - 1] = HXFontCacheEntry{};
    return;
  }
}

int HXFontMgrLoad(HXFontMgr* manager, HStream* stream) {
  WORD count = 0;
  WORD records = 0;
  if (!SReadAll(stream, &count, 2)) return kBadBlock;
  if (count) {
    manager->fonts = static_cast<HXFontSlot*>(XTAlloc(count * UINT{sizeof(HXFontSlot)}, 0, kTag));
    if (!manager->fonts) return kBadBlock;
  }
  manager->count = count;
  if (!SReadAll(stream, &records, 2)) return kBadBlock;
  for (int i = 0; i < records; ++i) {
    WORD id = 0;
    if (!SReadAll(stream, &id, 2) || !ValidId(manager, id)) return kBadBlock;
    HXFontSlot& slot = manager->fonts[id - 1];
    slot.refs = 1;
    if (LogFontLoad(&slot.lf, stream) != 0) return kBadBlock;
  }
  return 0;
}

int HXFontMgrSave(const HXFontMgr* manager, HStream* stream) {
  WORD records = 0;
  for (int i = 0; i < manager->count; ++i) records += manager->fonts[i].refs > 1;
  bool ok = Write(stream, &manager->count, 2) && Write(stream, &records, 2);
  for (int i = 0; ok && i < manager->count; ++i) {
    if (manager->fonts[i].refs <= 1) continue;
    const WORD id = static_cast<WORD>(i + 1);
    ok = Write(stream, &id, 2) && LogFontSave(&manager->fonts[i].lf, stream) == 0;
  }
  return ok ? 0 : -1;
}

void HXFontMgrEmpty(HXFontMgr* manager) {
  if (manager->mru) {
    for (int i = 0; i < kHXFontCacheSize; ++i) {
      if (manager->mru->entries[i].font) DeleteObject(manager->mru->entries[i].font);
    }
    XTFree(manager->mru, kTag);
    manager->mru = nullptr;
  }
  XTFree(manager->fonts, kTag);
  manager->fonts = nullptr;
}

int LogFontLoad(LOGFONTW* font, HStream* stream) {
  LONG numbers[5];
  BYTE bytes[8];
  if (!SReadAll(stream, numbers, sizeof numbers) || !SReadAll(stream, bytes, sizeof bytes)) return kBadBlock;
  font->lfHeight = numbers[0];
  font->lfWidth = numbers[1];
  font->lfEscapement = numbers[2];
  font->lfOrientation = numbers[3];
  font->lfWeight = numbers[4];
  font->lfItalic = bytes[0];
  font->lfUnderline = bytes[1];
  font->lfStrikeOut = bytes[2];
  font->lfCharSet = bytes[3];
  font->lfOutPrecision = bytes[4];
  font->lfClipPrecision = bytes[5];
  font->lfQuality = bytes[6];
  font->lfPitchAndFamily = bytes[7];
  LPWSTR face = nullptr;
  const BOOL complete = SReadStringRecord(stream, &face);
  font->lfFaceName[0] = 0;
  if (face) hstrcpyn(font->lfFaceName, face, LF_FACESIZE);
  XTFree(face, kTag);
  return complete ? 0 : kBadBlock;
}

int LogFontSave(const LOGFONTW* font, HStream* stream) {
  const LONG numbers[5] = {font->lfHeight, font->lfWidth, font->lfEscapement, font->lfOrientation, font->lfWeight};
  const BYTE bytes[8] = {font->lfItalic,       font->lfUnderline,     font->lfStrikeOut, font->lfCharSet,
                         font->lfOutPrecision, font->lfClipPrecision, font->lfQuality,   font->lfPitchAndFamily};
  const bool ok = Write(stream, numbers, sizeof numbers) && Write(stream, bytes, sizeof bytes);
  return ok && SWriteString(stream, font->lfFaceName) >= 0 ? 0 : -1;
}
