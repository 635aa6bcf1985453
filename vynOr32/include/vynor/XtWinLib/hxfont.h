// The spreadsheet table's font manager: cells hold a font id naming a slot of the table's font
// list (logical font and reference count); a cache of at most 40 created handles, most recently
// used first, gives a handle for an id. Only fonts that cells use are stored with the table.
#pragma once

#include "platform/ui_gdiobj.h"

struct HStream;

struct HXFontSlot {
  DWORD refs;  // 0: free; one base reference plus one per cell
  LOGFONTW lf;
};

struct HXFontCacheEntry {
  WORD id;
  HFONT font;
};

constexpr int kHXFontCacheSize = 40;

struct HXFontCache {
  HXFontCacheEntry entries[kHXFontCacheSize + 1];  // the last one is the transfer place
};

struct HXFontMgr {
  WORD count;
  HXFontCache* mru;
  HXFontSlot* fonts;
};

// The id of the font's slot with one more reference; 0 when the list cannot grow (nothing
// changes, and -13 through *error when given).
WORD HXFontPut(HXFontMgr* manager, const LOGFONTW* font, int* error = nullptr);
HFONT HXFontGet(HXFontMgr* manager, WORD id);
void HXFontAddRef(HXFontMgr* manager, WORD id);
void HXFontRelease(HXFontMgr* manager, WORD id);
// Reads the stored block into an empty manager; 0, or -14 for a bad or cut block.
int HXFontMgrLoad(HXFontMgr* manager, HStream* stream);
int HXFontMgrSave(const HXFontMgr* manager, HStream* stream);
void HXFontMgrEmpty(HXFontMgr* manager);
int LogFontLoad(LOGFONTW* font, HStream* stream);
int LogFontSave(const LOGFONTW* font, HStream* stream);
