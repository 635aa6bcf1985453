// Property sacks, sets and stacks of the spreadsheet table. A sack is one heap block holding a
// presence mask and the values of the properties that are set, in id order; a set has every
// property at a fixed place; a stack of four sets merges the table, row, column and cell sacks.
//
// Pointer properties take a pointer's width in memory; the stored forms hold their contents.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/types.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxval.h"

struct HStream;
struct HXNode;
struct HXTable;
struct HXImageMap;
class QV_CImage;

// A sack: null when empty; handed around by the address of its pointer (it moves).
using HXSack = BYTE*;

// Property ids.
constexpr int kHXPropWord = 0;
constexpr int kHXPropValue = 1;
constexpr int kHXPropText = 2;
constexpr int kHXPropFormat = 3;
constexpr int kHXPropFormula = 4;
constexpr int kHXPropControl = 5;
constexpr int kHXPropNode = 6;
constexpr int kHXPropColours = 7;
constexpr int kHXPropBorders1 = 8;
constexpr int kHXPropBorders2 = 9;
constexpr int kHXPropAttributes = 10;
constexpr int kHXPropFont = 11;
constexpr int kHXPropWidth = 12;
constexpr int kHXPropHeight = 13;
constexpr int kHXFlagDerivedText = 14;
constexpr int kHXFlagFormulaResult = 15;
constexpr int kHXPropBackground = 16;
constexpr int kHXPropPatternColour = 17;
constexpr int kHXPropPattern = 18;
constexpr int kHXPropTextColour = 19;
constexpr int kHXPropBorderBottom = 20;
constexpr int kHXPropBorderRight = 21;
constexpr int kHXPropBorderTop = 22;
constexpr int kHXPropBorderLeft = 23;
constexpr int kHXPropChanged = 24;
constexpr int kHXPropLocked = 25;
constexpr int kHXPropHidden = 26;
constexpr int kHXPropFlag27 = 27;
constexpr int kHXPropHAlign = 28;
constexpr int kHXPropVAlign = 29;
constexpr int kHXPropPrecedence = 30;
constexpr int kHXPropControlFirst = 60;  // routed to the cell control of property 5

// Result codes.
constexpr int kHXPropAbsent = -5;
constexpr int kHXPropNoMemory = -13;

#pragma pack(push, 1)
struct HXSet {
  DWORD mask;
  DWORD word;             // 0
  HXVal value;            // 1
  LPWSTR text;            // 2
  LPWSTR format;          // 3
  HStream* formula;       // 4
  HXCtlRef control;       // 5
  HXNode* node;           // 6
  WORD carriers[4];       // 7 to 10
  WORD font;              // 11
  WORD width;             // 12
  WORD height;            // 13
};

struct HXPropStack {
  HXSet sets[4];
  WORD depth;
};
#pragma pack(pop)

constexpr int kHXStackSlots = 4;

UINT SackSize(DWORD mask);
// The offset of id in a sack with the mask; 65535 above 13.
UINT SackOffset(DWORD mask, int id);
BYTE* SackField(HXSack sack, int id);

inline HXSack SackNew() { return nullptr; }
int SackAdd(HXSack* sack, int id);
int SackSet(HXSack* sack, int id, const void* value);
int SackGet(HXSack sack, int id, void* out);
int SackHas(HXSack sack, int id);
int SackSetFlag(HXSack sack, int id, BOOL on);
int SackTestFlag(HXSack sack, int id);
int SackDrop(HXSack* sack, int id);
void SackDestroy(HXSack* sack);
int SackPrecedence(HXSack sack);
DWORD SackMask(HXSack sack);

// Reads a sack in its stored form; null for a cut or refused one (nothing is left behind).
HXSack SackLoad(void* context, HStream* stream, void* context2);
// Writes a sack in its stored form; the table gives the save-values option (null: off). A
// column and row of -2 name a default, not a cell.
int SackSave(const HXTable* table, HXSack sack, HStream* stream, void* context, int col, int row);

HXSet* SetCreate();
void SetDestroy(HXSet* set);
int SetMerge(HXSet* set, HXSack sack);
// The value of a sub-property (16 to 30) in a set's carrier.
WORD SetSubProp(const HXSet* set, int id);

HXPropStack* HXStackCreate();
void StackDestroy(HXPropStack* stack);
HXSet* HXStackPush(HXPropStack* stack, HXSack sack);
HXSet* HXStackPop(HXPropStack* stack);
HXSet* HXStackTop(HXPropStack* stack);

// The bytes of one property as a sack holds them: a scratch place for reads and comparisons.
struct HXPropBuffer {
  alignas(8) BYTE bytes[24]{};

  // The stored bytes of a value handed over in its value form (a shallow view).
  static HXPropBuffer Of(int id, const void* value);
  // The value form of the bytes: the pointer itself for 2, 3, 4 and 6, else their address.
  const void* Value(int id) const;
  template <typename T>
  T As() const {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
};

// 1 for the properties handed over as the pointer itself (2, 3, 4 and 6).
int PropIsPointer(int id);
// The bytes a property takes in a sack (2 for the sub-properties).
UINT PropSize(int id);

void PropDestroy(int id, BYTE* field);
void PropCopy(int id, BYTE* destination, const void* value);
int PropCompare(int id, const void* a, const void* b, DWORD option);
int PropLoad(void* context, HStream* stream, void* context2, int id, BYTE* field);
int PropSave(void* context, HStream* stream, void* context2, int id, const BYTE* field);

// The table record's pictures of the picture cells by name.
HXImageMap* HXImageMapNew();
// Gives every picture back to the image cache and frees the map.
void HXImageMapFree(HXImageMap* map);
// The picture of the name from the image cache, asked once per name with the table window's
// user object (the project) as owner and kept in the table's map; null without a map, without
// the window's user object or when the cache has no such picture.
QV_CImage* HXGetCellImage(HXTable* table, LPCWSTR name);
