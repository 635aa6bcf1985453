/*
 * Keeps a table's cell properties in a hash of sacks keyed by column and row identifiers, where
 * identifier 1 stands for the default line and 2 for the title line. A read tries the cell's own
 * sack, then the column and row defaults in an order set by precedence, then the table default at
 * (1, 1). A write at a position obtains identifiers, drops values equal to the inherited one,
 * stores the rest, and runs a follow-up that keeps value, text, formula and pending recalculation
 * in step. The mode passed along stops these follow-ups from triggering one another endlessly.
 * Creation must set up the identifier maps and the store before defaults are written.
 */
#include "vynor/XtWinLib/hxprpmgr.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel.h"
#include "platform/ui.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/RecipeTableFuncProps.h"
#include "vynor/XtWinLib/chxapi.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlist.h"

namespace {

constexpr const char* kTag = "HXTable (hxprpmgr)";
// In these masks bit n stands for property number n, as InMask tests it. A property given a new
// number needs its bit moved in each mask.
constexpr DWORD kLineOnly = 0xC4003000;    // width, height, hidden, precedence: rows and columns only
constexpr DWORD kColRefused = 0x80002040;  // not a column default's: node, height
constexpr DWORD kRowRefused = 0x80001040;  // not a row default's: node, width
constexpr DWORD kAfterSet = 0x81E;         // value, text, format, formula, font
// Counted in characters, so one such buffer takes 8192 bytes of stack.
constexpr int kTextBufferSize = 4096;
// Extra room behind a makers' block.
constexpr DWORD kBlockSlack = 100;
// The smallest page-settings block of a version 34917 table.
constexpr DWORD kOldPageBlock = 400;

// Copied bytewise because a block may start at an address that is not a multiple of four: block
// sizes are not required to be even.
DWORD ReadLong(const BYTE* bytes) {
  DWORD value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

HWND WindowOf(const HXTable* table) { return table->lpI ? table->lpI->head.window : nullptr; }

// A table without an instance counts as not aborted. Once the flag is set, HXTGetSack returns null
// and property writes are refused with kHXTNoId, so code that must still reach the sacks has to
// enumerate the hash itself.
bool Aborted(const HXTable* table) { return table->lpI && table->lpI->bAbort; }

// Copies the chain's blocks into the record's three block pointers.
void TakeBlocks(HXTable* table, const BYTE* chain, DWORD length, DWORD version) {
  // Each block starts with its size, which includes the 8 header bytes, and its type. Offset never
  // passes length, so the unsigned subtraction cannot wrap. With length 30 and a first block of
  // 20, 10 bytes remain; a second block claiming 12 ends the walk.
  DWORD offset = 0;
  while (length - offset >= 8) {
    const DWORD size = ReadLong(chain + offset);
    const DWORD type = ReadLong(chain + offset + 4);
    if (size < 8 || size > length - offset) break;
    // Blocks of other types are stepped over. If a type occurs twice, the later block replaces the
    // earlier one.
    BYTE** slot = type == kHXBlockWasser ? &table->lpWasser
                  : type == kHXBlockSeiten ? &table->lpSeiten
                  : type == kHXBlockObject ? &table->lpObject
                                           : nullptr;
    if (slot) {
      // An old page block is widened to the minimum: one of 312 bytes is recorded as 400 and gets
      // 500 allocated. The bytes behind the copied part read as zero because XTLocalAlloc clears
      // its memory.
      const DWORD stored = type == kHXBlockSeiten && version == kHXTVersion34917 ? std::max(size, kOldPageBlock) : size;
      XTLocalFree(*slot);
      *slot = XTLocalAlloc(stored + kBlockSlack);
      if (*slot) {
        std::memcpy(*slot, chain + offset, size);
        // The copied header still holds the size from the chain, so it is overwritten with the
        // size now recorded for the block.
        std::memcpy(*slot, &stored, sizeof stored);
      }
    }
    offset += size;
  }
}

// Moves the source's chain into the table's separate blocks. The source loses its chain in any
// case, so it cannot be used for a second table. The block pointers of the table must be null or
// valid beforehand, since TakeBlocks frees what they hold.
void TakeChain(HXTable* table, HXTable* source, DWORD version) {
  if (source->lpVynorData) TakeBlocks(table, source->lpVynorData, source->cbVynorData, version);
  XTLocalFree(source->lpVynorData);
  source->lpVynorData = nullptr;
  source->cbVynorData = 0;
  table->lpVynorData = nullptr;
  table->cbVynorData = 0;
}

bool SetUpStores(HXTable* table) {
  if (HXIdMapInit(&table->rowIds) != 0 || HXIdMapInit(&table->colIds) != 0) return false;
  // Eight buckets a row, kept between 128 and 5000: 10 rows give 80 and so 128, 200 rows give
  // 1600, 700 rows give 5600 and so 5000. The upper bound also keeps the number within a WORD.
  const int buckets = std::clamp(8 * table->nRows, 128, 5000);
  if (HashCreate(&table->cells, static_cast<WORD>(buckets)) != 0) return false;
  HXTInitIdMaps(table);
  return true;
}

using CellKeys = std::vector<std::pair<WORD, WORD>>;

int CollectKey(HXTblInfo*, HashTable*, void* user, WORD col, WORD row, UINT_PTR) {
  static_cast<CellKeys*>(user)->emplace_back(col, row);
  return 0;
}

// The identifiers of every stored sack, so that a walk may change the store.
CellKeys StoredKeys(HXTable* table) {
  CellKeys keys;
  keys.reserve(table->cells.count);
  HashEnum(WindowOf(table), &table->cells, CollectKey, &keys, FALSE);
  return keys;
}

// Frees the sack but leaves its pointer in the hash, so the hash must be destroyed right after the
// enumeration. Font references are not given back one by one here.
int DestroySack(HXTblInfo*, HashTable*, void*, WORD, WORD, UINT_PTR value) {
  auto sack = reinterpret_cast<HXSack>(value);
  SackDestroy(&sack);
  return 0;
}

// The range test comes first because shifting a 32-bit mask by 32 or more, or by a negative count,
// is undefined. Such property numbers count as not in the mask.
bool InMask(DWORD mask, int prop) { return prop >= 0 && prop < 32 && (mask >> prop & 1); }

// A display text built from a value and a format; null for an empty text.
LPCWSTR FormatValue(const HXVal* value, LPCWSTR format, WCHAR* buffer) {
  LPCWSTR text = value ? HXValFormat(value, format, 0, buffer, kTextBufferSize) : nullptr;
  return text && text[0] ? text : nullptr;
}

// The text a cell shows for its value: its control's text for the value (a drop-list cell's
// item), else the value in the cell's display format (into the buffer); null for none.
LPCWSTR DisplayText(HXTable* table, WORD c, WORD r, const HXVal* value, WCHAR* buffer) {
  // The control is asked first, so a format has no effect on a cell whose control supplies a text.
  // If no format is found, the pointer stays null and is handed on as such.
  HXCtlRef control{};
  if (value && HXTGetPropId(table, c, r, kHXPropControl, &control) == 0)
    if (LPCWSTR text = HXCtlValueText(table, &control, value)) return text;
  LPWSTR format = nullptr;
  HXTGetPropId(table, c, r, kHXPropFormat, &format);
  return FormatValue(value, format, buffer);
}

// Reads the cell's own sack without falling back to defaults, since a node belongs to one cell.
// Null when the cell has none.
HXNode* OwnNode(HXTable* table, WORD c, WORD r) {
  HXNode* node = nullptr;
  HXTGetOwnPropId(table, c, r, kHXPropNode, &node);
  return node;
}

// Brings the rest of the cell in line with a new value. A normal or reload write replaces what the
// formula computed, so the formula is removed; a derived write is the formula's own result and
// leaves it in place. The first failure is the one returned, but the later steps still run.
int AfterSetValue(HXTblInfo* instance, HXTable* table, WORD c, WORD r, const HXVal* value, int mode) {
  HXTSetCellFlag(table, c, r, kHXFlagFormulaResult, mode == kHXModeDerived);
  if (mode == kHXModeScratch) return 0;
  int result = 0;
  if (mode == kHXModeNormal || mode == kHXModeReload) {
    result = HXTSetCellProp(instance, table, c, r, kHXPropFormula, nullptr, kHXModeDerived);
  }
  WCHAR buffer[kTextBufferSize];
  // Written as derived: in normal mode AfterSetText would treat the text as typed in and drop the
  // value that was just stored.
  const int written = HXTSetCellProp(instance, table, c, r, kHXPropText, DisplayText(table, c, r, value, buffer),
                                     kHXModeDerived);
  if (result == 0) result = written;
  if (HXNode* node = OwnNode(table, c, r)) {
    // The visited mark holds back one collection. AfterSetFormula sets it when a reloaded formula
    // has already queued its dependents; the next value write skips the queueing and clears the
    // mark, so later changes spread again.
    if (node->dependents && !(node->flags & kHXNodeVisited)) HXNodeCollectDependents(instance, node, &table->lpPending);
    node->flags &= ~kHXNodeVisited;
  }
  return result;
}

// A text written directly takes the place of value and formula, so both go. A derived text merely
// shows the value and changes nothing but the flag.
int AfterSetText(HXTblInfo* instance, HXTable* table, WORD c, WORD r, int mode) {
  HXTSetCellFlag(table, c, r, kHXFlagDerivedText, mode == kHXModeDerived);
  if (mode != kHXModeNormal && mode != kHXModeReload) return 0;
  HXSack sack = HXTGetSack(table, c, r);
  if (SackHas(sack, kHXPropValue)) {
    SackDrop(&sack, kHXPropValue);
    // SackDrop takes the sack by address and may change the pointer, so the result is put back
    // into the store.
    HXTPutSack(table, c, r, sack);
  }
  return HXTSetCellProp(instance, table, c, r, kHXPropFormula, nullptr, kHXModeDerived);
}

// Rebuilds the text from the effective value, own or inherited, using the format passed in. A cell
// without a value keeps its text.
int AfterSetFormat(HXTblInfo* instance, HXTable* table, WORD c, WORD r, LPCWSTR format, int mode) {
  if (mode == kHXModeScratch) return 0;
  HXVal value{};
  if (HXTGetPropId(table, c, r, kHXPropValue, &value) != 0) return 0;
  WCHAR buffer[kTextBufferSize];
  return HXTSetCellProp(instance, table, c, r, kHXPropText, FormatValue(&value, format, buffer), kHXModeDerived);
}

int AfterSetFormula(HXTblInfo* instance, HXTable* table, WORD c, WORD r, int mode) {
  if (mode == kHXModeScratch) return 0;
  // Derived mode comes from a value or text that replaced the formula. The node then loses its
  // precedents, so changes in cells it used to read no longer reach it.
  if (mode == kHXModeDerived) {
    if (HXNode* node = OwnNode(table, c, r)) HXNodeSetPrecedents(node, nullptr);
    return 0;
  }
  HXNode* node = HXTUpdatePrecedents(table, HXTGetCellNodeId(table, c, r));
  // On reload the cell is not evaluated at once but queued: its dependents if it has some,
  // otherwise the node itself. In normal mode, or when there is no node, evaluation happens
  // straight away.
  if (mode == kHXModeReload && node) {
    node->flags |= kHXNodeVisited;
    return node->dependents ? HXNodeCollectDependents(instance, node, &table->lpPending)
                            : HXNodeListAdd(&table->lpPending, node);
  }
  return Aborted(table) ? kHXTNoId : HXTEvalCell(table, c, r);
}

// The control reference stored for a write of property 5: the given kind, with a copy of the
// inherited per-cell data when that is of the same kind.
HXCtlRef OwnControl(HXTable* table, WORD c, WORD r, const HXCtlRef& given) {
  HXCtlRef inherited{};
  HXCtlRef stored{given.kind, given.second, nullptr};
  // Looks at the column and row defaults, not at the cell's own reference, so rewriting the same
  // kind on a cell starts again from the line's data. The data pointer in the given reference is
  // ignored; with a different kind the data is null.
  if (HXTGetLinePropId(table, c, r, kHXPropControl, &inherited) == 0 && inherited.kind == given.kind) {
    stored.data = inherited.data;
  }
  return stored;
}

// Stores the effective control reference on the cell before a property of its data is set.
int PrepareControlProp(HXTblInfo* instance, HXTable* table, WORD c, WORD r, int prop) {
  HXCtlRef effective{};
  if (HXTGetPropId(table, c, r, kHXPropControl, &effective) != 0) return kHXTNoSuchProp;
  const HXCtlOps* ops = HXCtlGetOps(effective.kind);
  if (!ops || !ops->HasProp || !ops->HasProp(effective.data, prop)) return kHXTNoSuchProp;
  if (HXTHasOwnPropId(table, c, r, kHXPropControl)) return 0;
  return HXTSetOwnPropId(instance, table, c, r, kHXPropControl, &effective, kHXModeNormal);
}

// The empty value a cleared cell gets: an entry cell keeps its value's type.
HXVal ClearedValue(HXTable* table, WORD c, WORD r) {
  HXVal value{};
  HXCtlRef control{};
  if (HXTGetPropId(table, c, r, kHXPropControl, &control) != 0 || control.kind != kHXKindEntry) return value;
  HXVal current{};
  if (HXTGetPropId(table, c, r, kHXPropValue, &current) != 0) return value;
  // A text or formula value becomes an empty text. The range test relies on the type constants
  // from HXV_NUMBER to HXV_BOOL being consecutive: a number cell holding 12.5 becomes a number
  // with default contents. Other types, and cells that are not entry cells, get the default empty
  // value.
  if (current.type == HXV_TEXT || current.type == HXV_FORMULA) {
    HXValSetText(&value, u"");
  } else if (current.type >= HXV_NUMBER && current.type <= HXV_BOOL) {
    value.type = current.type;
  }
  return value;
}

}  // namespace

// LPTR gives fixed, zero-filled memory, so the slack and the widened part of a page block start as
// zeros. Null on failure. Release the block with XTLocalFree.
BYTE* XTLocalAlloc(DWORD size) { return static_cast<BYTE*>(LocalAlloc(LPTR, size)); }

void XTLocalFree(BYTE* block) {
  if (block) LocalFree(block);
}

// The version parameter tells how to read the source's chain; the table itself is marked with the
// current version. The source stays with the caller but gives up its chain.
HXTable* HXTCreate(DWORD version, HXTblInfo* instance, HXTable* source, LPCWSTR title, DWORD flags, SHORT cols,
                   SHORT rows, SHORT fixedCols, SHORT fixedRows, BOOL defaults) {
  auto* table = static_cast<HXTable*>(XTAlloc(sizeof(HXTable), 0, kTag));
  if (!table) return nullptr;
  if (source) TakeChain(table, source, version);
  table->dwVersion = kHXTVersion;
  table->Title = hstrdup(title ? title : u"");
  // Must be set before the stores and defaults, because the abort check and the window lookup go
  // through it.
  table->lpI = instance;
  table->dwFlags = flags;
  table->wPermit = 0x03FF;
  table->nCols = cols;
  table->nRows = rows;
  // Fixed lines are held between 0 and the line count: 5 fixed columns in a table of 3 become 3,
  // and a negative count becomes 0.
  table->nFixedCols = std::min(std::max<INT>(fixedCols, 0), std::max(table->nCols, 0));
  table->nFixedRows = std::min(std::max<INT>(fixedRows, 0), std::max(table->nRows, 0));
  table->lpRootNode = HXNodeNew(0xFFFF, 0xFFFF);
  table->lpLists = HXListMgrNew();
  for (auto*& list : table->lpColFuncProps) list = new CRecipeTableFuncPropsList;
  table->lpImages = HXImageMapNew();
  if (SetUpStores(table) && defaults) HXTSetDefaults(instance, table);
  return table;
}

// Empties the table but leaves the title, the three blocks and the record itself to HXTDestroy.
// Fonts are dropped as a whole through the font manager, which is why the sacks can go without
// releasing theirs.
int HXTFreeContents(HXTable* table) {
  if (!table) return -1;
  HXImageMapFree(table->lpImages);
  table->lpImages = nullptr;
  HXIdMapFree(&table->colIds);
  HXIdMapFree(&table->rowIds);
  HXFontMgrEmpty(&table->fontMgr);
  if (table->lpLists) {
    HXListPurge(table->lpLists);
    HAFree(table->lpLists);
    table->lpLists = nullptr;
  }
  HXNodeListFree(&table->lpPending);
  HXNodeFree(table->lpRootNode);
  table->lpRootNode = nullptr;
  HXValEmpty(&table->newValue);
  // Without buckets the store was never created, and there is nothing to enumerate.
  if (table->cells.buckets) {
    // Every sack goes, also while a load is being aborted.
    HashEnum(nullptr, &table->cells, DestroySack, nullptr, FALSE);
    HashDestroy(&table->cells);
  }
  XTFree(table->lpNewFmt, kTag);
  table->lpNewFmt = nullptr;
  for (auto*& list : table->lpColFuncProps) {
    delete list;
    list = nullptr;
  }
  return 0;
}

// The contents go first because the record holds the pointers to them; the record goes last. The
// instance is not freed, since the table merely refers to it.
int HXTDestroy(HXTable* table) {
  if (!table) return 0;
  HXTFreeContents(table);
  XTFree(table->Title, kTag);
  XTLocalFree(table->lpWasser);
  XTLocalFree(table->lpSeiten);
  XTLocalFree(table->lpObject);
  XTLocalFree(table->lpVynorData);
  XTFree(table, kTag);
  return 0;
}

// The order matters: position -2 must get identifier 1 and position -1 identifier 2, because the
// rest of the code uses these numbers directly for the default line and the title line.
void HXTInitIdMaps(HXTable* table) {
  HXIdMapGetId(&table->colIds, -2);
  HXIdMapGetId(&table->rowIds, -2);
  HXIdMapGetId(&table->colIds, -1);
  HXIdMapGetId(&table->rowIds, -1);
}

LOGFONTW HXTDefaultFont(int pixelsPerInch) {
  LOGFONTW font{};
  // Eight points in pixels, truncated: at 96 pixels an inch 768 / 72 gives 10, at 120 it gives 13.
  // The minus sign asks for character height instead of cell height.
  font.lfHeight = -(8 * pixelsPerInch) / 72;
  font.lfWeight = FW_NORMAL;
  hstrcpyn(font.lfFaceName, u"Arial Unicode MS", LF_FACESIZE);
  return font;
}

namespace {

// The font of the table document that the window's framework creation context names; null
// without one.
HFONT DocumentFont(const HXTblInfo* instance) {
  // The instance's create parameters must be null or a CCreateContext, since the cast is not
  // checked. The document's class is checked before its font is asked for.
  const auto* context = instance ? static_cast<const CCreateContext*>(instance->lpCreateParams) : nullptr;
  CDocument* document = context ? context->m_pCurrentDoc : nullptr;
  return document && document->IsKindOf(RUNTIME_CLASS(CDummyDoc)) ? static_cast<CDummyDoc*>(document)->GetTableFont()
                                                                   : nullptr;
}

struct DefaultLook {
  LOGFONTW font{};
  WORD columnWidth = 80, titleWidth = 25, rowHeight = 17;
};

// A document's font sets the sizes by the extent of "X": 20 of them a column, 3 the title
// column, and 1.2 times its height a row.
DefaultLook LookOf(const HXTblInfo* instance) {
  DefaultLook look;
  HDC screen = GetDC(nullptr);
  const HFONT font = DocumentFont(instance);
  // An "X" 8 wide and 16 high gives columns of 160, a title column of 24 and rows of 192 / 10 =
  // 19. Without a readable document font the built-in sizes stay and the default font is used.
  if (font && GetObjectW(font, sizeof look.font, &look.font)) {
    const HGDIOBJ old = SelectObject(screen, font);
    SIZE x{};
    GetTextExtentPoint32W(screen, u"X", 1, &x);
    // The document's font is selected out again before the screen context is released, because the
    // context is shared and the font belongs to the document.
    SelectObject(screen, old);
    look.columnWidth = static_cast<WORD>(20 * x.cx);
    look.titleWidth = static_cast<WORD>(3 * x.cx);
    look.rowHeight = static_cast<WORD>(x.cy * 12 / 10);
  } else {
    look.font = HXTDefaultFont(GetDeviceCaps(screen, LOGPIXELSY));
  }
  ReleaseDC(nullptr, screen);
  return look;
}

}  // namespace

// Fills the table default at (1, 1) first, since lookups end there, then the defaults of the title
// column and title row, and last the corner cell.
void HXTSetDefaults(HXTblInfo* instance, HXTable* table) {
  const DefaultLook look = LookOf(instance);
  const LOGFONTW& font = look.font;
  const WORD columnWidth = look.columnWidth, titleWidth = look.titleWidth, rowHeight = look.rowHeight;

  HXSack sack = SackNew();
  const DWORD zero = 0;
  const HXVal empty{};
  const HXCtlRef standard{kHXKindStandard, 0, nullptr};
  SackSet(&sack, kHXPropWord, &zero);
  SackSet(&sack, kHXPropValue, &empty);
  for (int prop : {kHXPropText, kHXPropFormat, kHXPropFormula, kHXPropNode}) SackSet(&sack, prop, nullptr);
  SackSet(&sack, kHXPropControl, &standard);
  if (const WORD id = HXFontPut(&table->fontMgr, &font)) {
    SackSet(&sack, kHXPropFont, &id);
    // This sack is stored directly, without HXTAfterSetProp, so the font reference has to be
    // counted here. The title defaults below go through the normal write path, which counts
    // theirs.
    HXFontAddRef(&table->fontMgr, id);
  }
  SackSet(&sack, kHXPropWidth, &columnWidth);
  SackSet(&sack, kHXPropHeight, &rowHeight);
  const WORD background = 15, none = 0;
  SackSet(&sack, kHXPropBackground, &background);
  // Relies on the property numbers from pattern colour to precedence being consecutive and all
  // taking a WORD.
  for (int prop = kHXPropPatternColour; prop <= kHXPropPrecedence; ++prop) SackSet(&sack, prop, &none);
  if (HXTPutSack(table, 1, 1, sack) != 0) SackDestroy(&sack);

  // The title column's default (2, 1) and the title row's default (1, 2).
  const auto both = [&](int prop, const void* value) {
    HXTSetOwnPropId(instance, table, 2, 1, prop, value, kHXModeNormal);
    HXTSetRowDefault(table, 2, prop, value);
  };
  const WORD on = 1;
  // Precedence makes the title row win over column defaults, so setting a column's background does
  // not recolour its title cell.
  both(kHXPropPrecedence, &on);
  if (const WORD id = HXFontPut(&table->fontMgr, &font)) both(kHXPropFont, &id);
  HXTSetOwnPropId(instance, table, 2, 1, kHXPropWidth, &titleWidth, kHXModeNormal);
  HXTSetOwnPropId(instance, table, 2, 1, kHXPropLocked, &on, kHXModeNormal);
  HXTSetOwnPropId(instance, table, 2, 1, kHXPropText, u"$R", kHXModeNormal);
  HXTSetRowDefault(table, 2, kHXPropHeight, &rowHeight);
  HXTSetRowDefault(table, 2, kHXPropLocked, &on);
  HXTSetRowDefault(table, 2, kHXPropText, u"$C");
  // The corner lies in both title lines and would otherwise inherit the title column's text. A
  // blank of its own prevents that.
  HXTSetCellProp(instance, table, 2, 2, kHXPropText, u" ", kHXModeNormal);
  const WORD titleBackground = 8, outer = 0x3F, inner = 0x30, centre = 2;
  both(kHXPropControl, &standard);
  both(kHXPropBackground, &titleBackground);
  for (int prop : {kHXPropPatternColour, kHXPropPattern, kHXPropTextColour}) both(prop, &none);
  both(kHXPropBorderLeft, &outer);
  both(kHXPropBorderTop, &outer);
  both(kHXPropBorderRight, &inner);
  both(kHXPropBorderBottom, &inner);
  both(kHXPropHAlign, &centre);
  both(kHXPropVAlign, &centre);
}

// For reading: an identifier of 0 means the position has none. Callers may go on with a 0, because
// the lookups then skip that level and fall back to the defaults. Returns 1 if at least one
// identifier was found.
int HXTFindIds(HXTable* table, int col, int row, WORD* colId, WORD* rowId) {
  *colId = HXIdMapFindId(&table->colIds, col);
  *rowId = HXIdMapFindId(&table->rowIds, row);
  return *colId || *rowId ? 1 : 0;
}

// For writing: both identifiers are needed, since a sack cannot be stored under 0. Callers report
// kHXTNoId when either is missing.
int HXTGetIds(HXTable* table, int col, int row, WORD* colId, WORD* rowId) {
  *colId = HXIdMapGetId(&table->colIds, col);
  *rowId = HXIdMapGetId(&table->rowIds, row);
  return *colId && *rowId ? 1 : 0;
}

HXSack HXTGetCellSack(HXTable* table, int col, int row) {
  WORD c, r;
  HXTFindIds(table, col, row, &c, &r);
  return HXTGetSack(table, c, r);
}

// On success the table owns the sack and the replaced one is destroyed, unless it is the same sack
// put back. On failure the old sack stays in the store and the new one stays with the caller.
int HXTPutCellSack(HXTable* table, int col, int row, HXSack sack) {
  WORD c, r;
  if (!HXTGetIds(table, col, row, &c, &r)) return kHXTNoId;
  HXSack old = HXTGetSack(table, c, r);
  const int result = HXTPutSack(table, c, r, sack);
  if (result == 0 && old != sack) SackDestroy(&old);
  return result;
}

int HXTGetOwnProp(HXTable* table, int col, int row, int prop, void* out) {
  WORD c, r;
  HXTFindIds(table, col, row, &c, &r);
  return HXTGetOwnPropId(table, c, r, prop, out);
}

int HXTGetProp(HXTable* table, int col, int row, int prop, void* out) {
  WORD c, r;
  HXTFindIds(table, col, row, &c, &r);
  return HXTGetPropId(table, c, r, prop, out);
}

int HXTGetColProp(HXTable* table, int col, int prop, void* out) {
  return HXTGetColPropId(table, HXIdMapFindId(&table->colIds, col), prop, out);
}

int HXTGetRowProp(HXTable* table, int row, int prop, void* out) {
  return HXTGetRowPropId(table, HXIdMapFindId(&table->rowIds, row), prop, out);
}

int HXTGetLineProp(HXTable* table, int col, int row, int prop, void* out) {
  WORD c, r;
  HXTFindIds(table, col, row, &c, &r);
  return HXTGetLinePropId(table, c, r, prop, out);
}

namespace {

template <typename T, typename Read>
T ReadAs(Read read) {
  // Reads into a buffer meant for property values in general, then takes the wanted type from it.
  // A failed read gives zero, so callers cannot tell an absent property from one that is zero.
  HXPropBuffer buffer;
  return read(buffer.bytes) == 0 ? buffer.As<T>() : T{};
}

}  // namespace

WORD HXTGetOwnPropWord(HXTable* t, int col, int row, int prop) {
  return ReadAs<WORD>([&](void* out) { return HXTGetOwnProp(t, col, row, prop, out); });
}
DWORD HXTGetOwnPropLong(HXTable* t, int col, int row, int prop) {
  return ReadAs<DWORD>([&](void* out) { return HXTGetOwnProp(t, col, row, prop, out); });
}
WORD HXTGetPropWord(HXTable* t, int col, int row, int prop) {
  return ReadAs<WORD>([&](void* out) { return HXTGetProp(t, col, row, prop, out); });
}
DWORD HXTGetPropLong(HXTable* t, int col, int row, int prop) {
  return ReadAs<DWORD>([&](void* out) { return HXTGetProp(t, col, row, prop, out); });
}
WORD HXTGetColPropWord(HXTable* t, int col, int prop) {
  return ReadAs<WORD>([&](void* out) { return HXTGetColProp(t, col, prop, out); });
}
DWORD HXTGetColPropLong(HXTable* t, int col, int prop) {
  return ReadAs<DWORD>([&](void* out) { return HXTGetColProp(t, col, prop, out); });
}
WORD HXTGetRowPropWord(HXTable* t, int row, int prop) {
  return ReadAs<WORD>([&](void* out) { return HXTGetRowProp(t, row, prop, out); });
}
DWORD HXTGetRowPropLong(HXTable* t, int row, int prop) {
  return ReadAs<DWORD>([&](void* out) { return HXTGetRowProp(t, row, prop, out); });
}

int HXTGetRangeProp(HXTable* table, DWORD first, DWORD last, int prop, void* out, DWORD option) {
  // Columns sit in the low words and rows in the high words, both signed: 0x00050003 is column 3,
  // row 5, and a word of 0xFFFE is -2.
  int col1 = static_cast<SHORT>(LOWORD(first)), row1 = static_cast<SHORT>(HIWORD(first));
  int col2 = static_cast<SHORT>(LOWORD(last)), row2 = static_cast<SHORT>(HIWORD(last));
  if (col1 > col2) std::swap(col1, col2);
  if (row1 > row2) std::swap(row1, row2);
  // For cell properties -2 is expanded to all lines from 0. For line properties it is kept,
  // becomes identifier 1 below, and so selects the column or row lookup.
  if (!InMask(kLineOnly, prop)) {
    if (row1 == -2) row1 = 0, row2 = table->nRows - 1;
    if (col1 == -2) col1 = 0, col2 = table->nCols - 1;
  }
  bool found = false, firstCell = true;
  int result = kHXPropAbsent;
  for (int row = row1; row <= row2; ++row) {
    for (int col = col1; col <= col2; ++col) {
      WORD c, r;
      HXTFindIds(table, col, row, &c, &r);
      HXPropBuffer scratch;
      // The first value found goes to the caller's buffer and stays there; later ones go to the
      // scratch buffer and are compared with it.
      void* target = found ? scratch.bytes : out;
      result = r == 1 ? HXTGetColPropId(table, c, prop, target)
               : c == 1 ? HXTGetRowPropId(table, r, prop, target)
                        : HXTGetPropId(table, c, r, prop, target);
      const bool wasFirst = firstCell;
      firstCell = false;
      if (result == kHXPropAbsent) {
        if (wasFirst) continue;
        return kHXTDiffers;
      }
      if (result != 0) return result;
      if (found && PropCompare(prop, out, scratch.bytes, option) != 0) return kHXTDiffers;
      found = true;
    }
  }
  return result;
}

int HXTSetProp(HXTblInfo* instance, HXTable* table, int col, int row, int prop, const void* value) {
  // Position -1, the title line, is allowed; -2 is not, because defaults are written through the
  // column, row and table functions.
  if (col < -1 || row < -1 || InMask(kLineOnly, prop)) return kHXTRefused;
  WORD c, r;
  if (!HXTGetIds(table, col, row, &c, &r)) return kHXTNoId;
  return HXTSetCellProp(instance, table, c, r, prop, value, kHXModeNormal);
}

int HXTSetOwnProp(HXTblInfo* instance, HXTable* table, int col, int row, int prop, const void* value) {
  WORD c, r;
  if (!HXTGetIds(table, col, row, &c, &r)) return kHXTNoId;
  return HXTSetOwnPropId(instance, table, c, r, prop, value, kHXModeNormal);
}

int HXTSetColProp(HXTable* table, int col, int prop, const void* value) {
  if (col < -1 || InMask(kColRefused, prop)) return kHXTRefused;
  const WORD c = HXIdMapGetId(&table->colIds, col);
  return c ? HXTSetColDefault(table, c, prop, value) : kHXTNoId;
}

int HXTSetRowProp(HXTable* table, int row, int prop, const void* value) {
  if (row < -1 || InMask(kRowRefused, prop)) return kHXTRefused;
  const WORD r = HXIdMapGetId(&table->rowIds, row);
  return r ? HXTSetRowDefault(table, r, prop, value) : kHXTNoId;
}

int HXTSetRangeProp(HXTblInfo* instance, HXTable* table, int col1, int row1, int col2, int row2, int prop,
                    const void* value) {
  // One bound of -2 makes the whole direction -2: columns 3 to -2 mean all columns. The swaps then
  // sort the remaining bounds. Both directions at -2 set the table default, one sets column or row
  // defaults, none sets single cells. The loops stop at the first failure, and lines already
  // written stay changed.
  if (col1 == -2 || col2 == -2) col1 = col2 = -2;
  if (row1 == -2 || row2 == -2) row1 = row2 = -2;
  if (col1 > col2) std::swap(col1, col2);
  if (row1 > row2) std::swap(row1, row2);
  if (col1 == -2 && row1 == -2) return HXTSetTableProp(instance, table, prop, value);
  int result = 0;
  if (row1 == -2) {
    for (int col = col1; col <= col2 && result == 0; ++col) result = HXTSetColProp(table, col, prop, value);
  } else if (col1 == -2) {
    for (int row = row1; row <= row2 && result == 0; ++row) result = HXTSetRowProp(table, row, prop, value);
  } else {
    for (int row = row1; row <= row2 && result == 0; ++row) {
      for (int col = col1; col <= col2 && result == 0; ++col) result = HXTSetProp(instance, table, col, row, prop, value);
    }
  }
  return result;
}

int HXTSetTableProp(HXTblInfo* instance, HXTable* table, int prop, const void* value) {
  // The walk uses a copy of the keys because the follow-ups may store or change sacks. Own values
  // of cells and lines would hide the new table default, so they are removed; the title column and
  // title row, identifier 2, keep theirs. The new value is passed along because (1, 1) does not
  // hold it yet.
  for (const auto& [c, r] : StoredKeys(table)) {
    if (c != 2 && r != 2) HXTClearOwnProp(instance, table, c, r, prop, value, kHXModeNormal);
  }
  return HXTSetOwnPropId(instance, table, 1, 1, prop, value, kHXModeNormal);
}

int HXTClearProps(HXTblInfo* instance, HXTable* table, int col, int row, DWORD mask) {
  WORD c, r;
  if (!HXTGetIds(table, col, row, &c, &r)) return kHXTNoId;
  return HXTClearPropsId(instance, table, c, r, mask);
}

HXSack HXTGetSack(HXTable* table, WORD colId, WORD rowId) {
  if (!colId || !rowId || Aborted(table)) return nullptr;
  return reinterpret_cast<HXSack>(HashGet(&table->cells, colId, rowId));
}

// Replaces the stored pointer without destroying the sack that was there; that is up to the
// caller. It does not check for an abort.
int HXTPutSack(HXTable* table, WORD colId, WORD rowId, HXSack sack) {
  if (!colId || !rowId) return kHXTNoId;
  int error = 0;
  HashPut(&table->cells, colId, rowId, reinterpret_cast<UINT_PTR>(sack), &error);
  return error;
}

int HXTGetOwnPropId(HXTable* table, WORD colId, WORD rowId, int prop, void* out) {
  HXSack sack = HXTGetSack(table, colId, rowId);
  return sack ? SackGet(sack, prop, out) : kHXPropAbsent;
}

int HXTHasOwnPropId(HXTable* table, WORD colId, WORD rowId, int prop) {
  return SackHas(HXTGetSack(table, colId, rowId), prop);
}

int HXTSetCellFlag(HXTable* table, WORD colId, WORD rowId, int flag, BOOL on) {
  return SackSetFlag(HXTGetSack(table, colId, rowId), flag, on);
}

// Falls back to the table default when the column's own sack lacks the property. Another error is
// returned as it is.
int HXTGetColPropId(HXTable* table, WORD colId, int prop, void* out) {
  if (colId) {
    const int result = HXTGetOwnPropId(table, colId, 1, prop, out);
    if (result != kHXPropAbsent) return result;
  }
  return HXTGetOwnPropId(table, 1, 1, prop, out);
}

int HXTGetRowPropId(HXTable* table, WORD rowId, int prop, void* out) {
  if (rowId) {
    const int result = HXTGetOwnPropId(table, 1, rowId, prop, out);
    if (result != kHXPropAbsent) return result;
  }
  return HXTGetOwnPropId(table, 1, 1, prop, out);
}

// A column default normally wins over a row default. With column background 5 and row background 8
// a cell gets 5; if the row has precedence it gets 8. If both lines have precedence, neither is
// used and the table default applies. The title lines, identifier 2, are consulted whatever the
// precedence of the crossing line.
int HXTGetLinePropId(HXTable* table, WORD colId, WORD rowId, int prop, void* out) {
  if (colId && (colId == 2 || !HXTRowPrecedence(table, rowId))) {
    const int result = HXTGetOwnPropId(table, colId, 1, prop, out);
    if (result != kHXPropAbsent) return result;
  }
  if (rowId == 2 || !HXTColPrecedence(table, colId)) return HXTGetRowPropId(table, rowId, prop, out);
  return HXTGetOwnPropId(table, 1, 1, prop, out);
}

int HXTGetPropId(HXTable* table, WORD colId, WORD rowId, int prop, void* out) {
  if (colId && rowId) {
    const int result = HXTGetOwnPropId(table, colId, rowId, prop, out);
    if (result != kHXPropAbsent) return result;
  }
  return HXTGetLinePropId(table, colId, rowId, prop, out);
}

int HXTColPrecedence(HXTable* table, WORD colId) {
  return colId ? SackPrecedence(HXTGetSack(table, colId, 1)) : 0;
}

int HXTRowPrecedence(HXTable* table, WORD rowId) {
  return rowId ? SackPrecedence(HXTGetSack(table, 1, rowId)) : 0;
}

// Stores a property without comparing it with the inherited one. For the control property the
// value must not be null, since it is read here.
int HXTSetOwnPropId(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                    int mode) {
  if (!colId || !rowId || Aborted(table)) return kHXTNoId;
  if (prop >= kHXPropControlFirst) {
    const int prepared = PrepareControlProp(instance, table, colId, rowId, prop);
    if (prepared != 0) return prepared;
  }
  HXSack sack = HXTGetSack(table, colId, rowId);
  const bool stored = sack != nullptr;
  // The old font's reference must be released while the sack still holds its identifier; SackSet
  // overwrites it.
  if (prop == kHXPropFont) HXTReleaseCellFont(table, sack);
  HXCtlRef control{};
  if (prop == kHXPropControl) {
    control = OwnControl(table, colId, rowId, *static_cast<const HXCtlRef*>(value));
    // Points to the local reference, which stays alive until the follow-up at the end has run.
    value = &control;
  }
  const int result = SackSet(&sack, prop, value);
  if (result != 0) {
    // SackSet may have changed the pointer even though it failed, so a sack already in the store
    // is put back. A new one is not known to the store and has to be destroyed here.
    if (stored) {
      HXTPutSack(table, colId, rowId, sack);
    } else {
      SackDestroy(&sack);
    }
    return result;
  }
  if (HXTPutSack(table, colId, rowId, sack) != 0) {
    if (!stored) SackDestroy(&sack);
    return kHXPropNoMemory;
  }
  return HXTAfterSetProp(instance, table, colId, rowId, prop, value, mode);
}

int HXTSetCellProp(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                   int mode) {
  table->bLastColValid = 0;
  table->bLastRowValid = 0;
  if (prop < kHXPropControlFirst && prop != kHXPropControl) {
    HXPropBuffer inherited;
    if (HXTGetLinePropId(table, colId, rowId, prop, inherited.bytes) == 0) {
      // A value equal to the inherited one is not stored. With a default background of 15, writing
      // 15 removes the cell's own background, so the cell follows later changes of the default,
      // while writing 8 stores 8. Controls and their data skip this comparison.
      const HXPropBuffer given = HXPropBuffer::Of(prop, value);
      if (PropCompare(prop, inherited.bytes, given.bytes, 0) == 0) {
        return HXTClearOwnProp(instance, table, colId, rowId, prop, inherited.Value(prop), mode);
      }
    } else if (PropIsPointer(prop) && !value) {
      // A null pointer where nothing is inherited is no property: a stored one would be saved
      // as a mark without contents.
      return HXTClearOwnProp(instance, table, colId, rowId, prop, nullptr, mode);
    }
  }
  return HXTSetOwnPropId(instance, table, colId, rowId, prop, value, mode);
}

int HXTClearOwnProp(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                    int mode) {
  int result = 0;
  HXSack sack = HXTGetSack(table, colId, rowId);
  if (SackHas(sack, prop)) {
    if (prop == kHXPropFont) HXTReleaseCellFont(table, sack);
    // The node must leave the pending list before it is dropped from the sack, or the list would
    // keep an entry for a node the cell no longer has.
    if (prop == kHXPropNode) HXNodeListRemove(&table->lpPending, OwnNode(table, colId, rowId));
    result = SackDrop(&sack, prop);
    // The text was shown for the value being removed, so it goes too; the follow-up below writes
    // the text for the value that now applies.
    if (prop == kHXPropValue && SackHas(sack, kHXPropText)) SackDrop(&sack, kHXPropText);
    HXTPutSack(table, colId, rowId, sack);
  }
  if (InMask(kAfterSet, prop) && result == 0) {
    HXPropBuffer inherited;
    // The cell now shows the inherited value, so the follow-up has to work with that one. A value
    // from the caller comes first, since the default may not have been written yet. This also runs
    // when the cell had no own property.
    if (!value && HXTGetLinePropId(table, colId, rowId, prop, inherited.bytes) == 0) value = inherited.Value(prop);
    result = HXTAfterSetProp(instance, table, colId, rowId, prop, value, mode);
  }
  return result == kHXPropAbsent ? 0 : result;
}

// Own values in the column would hide the new default, so they are cleared, except in rows with
// precedence, where the column default does not apply. Line properties have no cell values and end
// after the first write. The title row has a negative position and is not walked.
int HXTSetColDefault(HXTable* table, WORD colId, int prop, const void* value) {
  int result = HXTSetOwnPropId(table->lpI, table, colId, 1, prop, value, kHXModeNormal);
  if (result != 0 || InMask(kLineOnly, prop)) return result;
  const int limit = HXIdMapLimit(&table->rowIds);
  for (int pos = 0; pos < limit; ++pos) {
    const WORD r = HXIdMapFindId(&table->rowIds, pos);
    if (r && !HXTRowPrecedence(table, r)) result = HXTClearOwnProp(table->lpI, table, colId, r, prop, value, kHXModeNormal);
  }
  return result;
}

int HXTSetRowDefault(HXTable* table, WORD rowId, int prop, const void* value) {
  int result = HXTSetOwnPropId(table->lpI, table, 1, rowId, prop, value, kHXModeNormal);
  if (result != 0 || InMask(kLineOnly, prop)) return result;
  const int limit = HXIdMapLimit(&table->colIds);
  for (int pos = 0; pos < limit && result == 0; ++pos) {
    const WORD c = HXIdMapFindId(&table->colIds, pos);
    // Positions without an identifier are skipped, as are columns with precedence. With row value
    // 8 and a column default of 5, the cell is given its own 8; in a column without a default its
    // own value is removed and it inherits 8.
    if (!c || HXTColPrecedence(table, c)) continue;
    // A column's own default would win over the row's.
    result = HXTHasOwnPropId(table, c, 1, prop)
                 ? HXTSetCellProp(table->lpI, table, c, rowId, prop, value, kHXModeNormal)
                 : HXTClearOwnProp(table->lpI, table, c, rowId, prop, value, kHXModeNormal);
  }
  return result;
}

int HXTClearPropsId(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, DWORD mask) {
  HXSack sack = HXTGetSack(table, colId, rowId);
  if (!sack) return 0;
  // Limited to what the cell itself holds, so inherited properties are not touched.
  DWORD left = mask & SackMask(sack);
  int result = 0;
  // Bits 1, 2 and 4: value, text and formula. They are cleared together by writing an empty value,
  // whose follow-up resets the text and, in normal mode, the formula.
  if (left & 0x16) {
    HXVal cleared = ClearedValue(table, colId, rowId);
    const bool keep = table->bKeepFormulas && HXTHasFormula(table, colId, rowId);
    result = HXTSetCellProp(instance, table, colId, rowId, kHXPropValue, &cleared, keep ? kHXModeDerived : kHXModeNormal);
    HXValEmpty(&cleared);
    // With bKeepFormulas the formula bit remains: a formula the mask names is removed by the loop
    // below, while one it does not name survives, because the value was written as derived.
    left &= table->bKeepFormulas ? ~0x6u : ~0x16u;
  }
  for (int prop = 0; prop < 32 && result == 0; ++prop) {
    if (InMask(left, prop)) result = HXTClearOwnProp(instance, table, colId, rowId, prop, nullptr, kHXModeNormal);
  }
  return result;
}

// Runs the follow-up for a property just stored or cleared. A normal value write leads to derived
// writes of formula and text, and their follow-ups write no further properties, so the recursion
// ends there.
int HXTAfterSetProp(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                    int mode) {
  if (Aborted(table)) return kHXTNoId;
  switch (prop) {
    case kHXPropValue: return AfterSetValue(instance, table, colId, rowId, static_cast<const HXVal*>(value), mode);
    case kHXPropText: return AfterSetText(instance, table, colId, rowId, mode);
    case kHXPropFormat: return AfterSetFormat(instance, table, colId, rowId, static_cast<LPCWSTR>(value), mode);
    case kHXPropFormula: return AfterSetFormula(instance, table, colId, rowId, mode);
    case kHXPropFont:
      if (mode != kHXModeScratch && value) HXFontAddRef(&table->fontMgr, *static_cast<const WORD*>(value));
      return 0;
    default: return 0;
  }
}

// Has to run before the font identifier in the sack is overwritten or dropped, because the
// identifier is read from there.
void HXTReleaseCellFont(HXTable* table, HXSack sack) {
  WORD id = 0;
  if (SackGet(sack, kHXPropFont, &id) == 0) HXFontRelease(&table->fontMgr, id);
}
