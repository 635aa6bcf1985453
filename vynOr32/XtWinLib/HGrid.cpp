#include "vynor/XtWinLib/HGrid.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

constexpr int kLargestRecord = 0x7FFF;

HGField* FieldOf(HLList* list, HLLNode* node) {
  HGField* field = nullptr;
  std::memcpy(&field, DefLinkData(list, node), sizeof field);
  return field;
}

int FldLinkDestroy(HLList* list, HLLNode* node, int place) {
  if (!node) return 0;
  HGFieldDestroy(FieldOf(list, node));
  return DefLinkDestroy(list, node, place);
}

// Metrics given in dialog units: a default turned into them with the default font.
int DialogDefault(int value, bool dialogUnits, bool height) {
  if (!dialogUnits) return value;
  const DWORD size = HAvgCharSize(nullptr);
  const int unit = height ? HIWORD(size) : LOWORD(size);
  return unit ? value * (height ? 8 : 4) / unit : value;
}

}  // namespace

HGrid* HGridCreate(LPCWSTR title, DWORD flags, DWORD metricsFlags, int fixedFields, int rowHeight, int numberWidth,
                   int headerHeight, int initialRecords) {
  auto* grid = static_cast<HGrid*>(HAlloc(sizeof(HGrid), 0, "HGridCreate,lpG (hggrid)"));
  if (!grid) return nullptr;
  const bool dialogUnits = (metricsFlags & 3) == 1;
  grid->version = kHGridVersion;
  grid->flags = flags;
  grid->metricsFlags = metricsFlags;
  grid->fixedFields = static_cast<SHORT>(fixedFields < 1 ? 0 : fixedFields);
  grid->rowHeight = static_cast<SHORT>(rowHeight < 0 ? DialogDefault(20, dialogUnits, true) : rowHeight);
  grid->numberWidth = static_cast<SHORT>(numberWidth < 0 ? DialogDefault(35, dialogUnits, false) : numberWidth);
  grid->headerHeight = static_cast<SHORT>(headerHeight < 0 ? DialogDefault(20, dialogUnits, true) : headerHeight);
  grid->initialRecords = static_cast<SHORT>(initialRecords);
  grid->lpTitle = hstrdup(title);
  grid->fields = HLListCreate(sizeof(HGField*), nullptr, nullptr, nullptr, FldLinkDestroy, nullptr, FALSE);
  grid->Recs = HLListCreate(0, nullptr, nullptr, nullptr, nullptr, nullptr, FALSE);
  if (flags & kHGridReorder)
    grid->storageMap = HLListCreate(sizeof(SHORT), nullptr, nullptr, nullptr, nullptr, nullptr, FALSE);
  if (!grid->fields || !grid->Recs || ((flags & kHGridReorder) && !grid->storageMap) || (title && !grid->lpTitle)) {
    HGridDestroy(grid);
    return nullptr;
  }
  return grid;
}

int HGridDestroy(HGrid* grid) {
  if (!grid) return 0;
  HLListDestroy(grid->fields);
  HLListDestroy(grid->Recs);
  HLListDestroy(grid->storageMap);
  HFree(grid->lpTitle, "HGridDestroy,title (hggrid)");
  HFree(grid, "HGridDestroy,lpG (hggrid)");
  return 1;
}

HGField* HGFieldCreate(LPCWSTR name, WORD flags, int width, int height, WCHAR class1, WCHAR sub1, WCHAR class2,
                       WCHAR sub2, int size, WCHAR kind, DWORD style, LPCWSTR format) {
  auto* field = static_cast<HGField*>(HAlloc(sizeof(HGField), 0, "HGFieldCreate,lpF (hgfld)"));
  if (!field) return nullptr;
  if (kind != u'd' && kind != u'l') flags &= static_cast<WORD>(~kHGFieldSecondType);
  const bool second = (flags & kHGFieldSecondType) != 0;
  const WCHAR storedClass = second ? class2 : class1, storedSub = second ? sub2 : sub1;
  int stored = storedClass == u's' ? size : HTypeSize(storedClass, storedSub);
  if (stored < 0) stored = static_cast<int>((vyn::WideLength(format) + 1) * 2);
  field->flags = flags;
  field->width = static_cast<SHORT>(width < 2 ? 2 : width);
  field->height = static_cast<SHORT>(height);
  field->size = static_cast<SHORT>(std::min(stored, kLargestRecord));
  field->class1 = class1;
  field->sub1 = sub1;
  field->class2 = class2;
  field->sub2 = sub2;
  field->kind = kind;
  field->style = style;
  field->lpName = hstrdup(name);
  field->lpFmt = hstrdup(format ? format : u"");
  if ((name && !field->lpName) || !field->lpFmt) {
    HGFieldDestroy(field);
    return nullptr;
  }
  return field;
}

int HGFieldDestroy(HGField* field) {
  if (!field) return 0;
  HFree(field->lpName, "HGFieldDestroy,name (hgfld)");
  HFree(field->lpFmt, "HGFieldDestroy,fmt (hgfld)");
  HFree(field, "HGFieldDestroy,lpF (hgfld)");
  return 1;
}

int HGAddField(HGrid* grid, HGField* field) {
  if (!grid || !field || field->size < 0) return -1;
  const int n = grid->fields->count;
  const int recordSize = HGRecordSize(grid);
  // Record sizes and offsets are signed 16-bit; the records themselves are not kept here.
  if (recordSize + field->size + 2 > kLargestRecord || grid->Recs->count > 0) return -1;
  field->offset = static_cast<SHORT>(recordSize - 2 * n);
  const int index = HLListAppend(grid->fields, &field);
  if (index != n) return -1;
  grid->Recs->elemSize = recordSize + field->size + 2;
  if (grid->storageMap) {
    const SHORT slot = static_cast<SHORT>(index);
    HLListAppend(grid->storageMap, &slot);
  }
  return index;
}

HGField* HGGetField(HGrid* grid, int index) {
  if (!grid || index < 0) return nullptr;
  HLLNode* node = HLListGetNode(grid->fields, index);
  return node ? FieldOf(grid->fields, node) : nullptr;
}

int HGFieldCount(const HGrid* grid) { return grid ? grid->fields->count : 0; }

int HGRecordSize(const HGrid* grid) { return grid && grid->Recs->elemSize > 0 ? grid->Recs->elemSize : 0; }

namespace {

// Character size of a font, or the dialog-unit base for the font -1.
DWORD CharSize(HFONT font) {
  if (font == reinterpret_cast<HFONT>(static_cast<INT_PTR>(-1))) return 8u << 16 | 4u;
  return HAvgCharSize(font);
}

SHORT Scaled(int value, int to, int from) { return static_cast<SHORT>(value * static_cast<double>(to) / from + 0.5); }

int CompareTexts(LPCWSTR a, LPCWSTR b) {
  const int r = wcscmp(a ? a : u"", b ? b : u"");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

HGField* HGFieldCopy(const HGField* f) {
  if (!f) return nullptr;
  HGField* copy = HGFieldCreate(f->lpName, f->flags, f->width, f->height, f->class1, f->sub1, f->class2, f->sub2,
                                f->size, f->kind, f->style, f->lpFmt);
  if (copy) {
    copy->size = f->size;
    copy->offset = f->offset;
  }
  return copy;
}

int HGFieldCompare(const HGField* a, const HGField* b) {
  if (!a || !b) return 1;
  if (int r = CompareTexts(a->lpName, b->lpName)) return r;
  if (int r = CompareTexts(a->lpFmt, b->lpFmt)) return r;
  const bool same = a->flags == b->flags && a->width == b->width && a->height == b->height && a->size == b->size &&
                    a->class1 == b->class1 && a->sub1 == b->sub1 && a->class2 == b->class2 && a->sub2 == b->sub2 &&
                    a->kind == b->kind && a->style == b->style;
  return same ? 0 : 1;
}

int HGridCompare(HGrid* a, HGrid* b) {
  if (!a || !b) return 1;
  if (a->version != b->version || a->flags != b->flags || a->metricsFlags != b->metricsFlags ||
      a->fixedFields != b->fixedFields || a->rowHeight != b->rowHeight || a->numberWidth != b->numberWidth ||
      a->headerHeight != b->headerHeight || a->initialRecords != b->initialRecords ||
      CompareTexts(a->lpTitle, b->lpTitle) != 0 || HGFieldCount(a) != HGFieldCount(b))
    return 1;
  for (int i = 0; i < HGFieldCount(a); ++i)
    if (HGFieldCompare(HGGetField(a, i), HGGetField(b, i)) != 0) return 1;
  return 0;
}

int HGridScale(HGrid* grid, HFONT from, HFONT to) {
  if (!grid) return 0;
  const DWORD source = CharSize(from), target = CharSize(to);
  const int sw = LOWORD(source), sh = HIWORD(source), tw = LOWORD(target), th = HIWORD(target);
  if (!sw || !sh) return 0;
  grid->numberWidth = Scaled(grid->numberWidth, tw, sw);
  grid->headerHeight = Scaled(grid->headerHeight, th, sh);
  grid->rowHeight = Scaled(grid->rowHeight, th, sh);
  for (int i = 0; i < HGFieldCount(grid); ++i) {
    HGField* field = HGGetField(grid, i);
    field->width = Scaled(field->width, tw, sw);
    field->height = Scaled(field->height, th, sh);
  }
  return 1;
}
