/*
 * Keeps a sparse group of properties, a sack, in one packed heap block: a 32-bit mask, then the
 * bytes of the stored ids that are present, in rising id order. Ids 0 to 13 have bytes of their
 * own, ids 16 to 30 are bit fields inside the carrier words 7 to 10, and ids from
 * kHXPropControlFirst on go to the operations of the control in the sack. Adding or removing a
 * stored field replaces the block, so those functions take the address of the sack pointer. Sacks
 * can be streamed, or merged into fixed-layout sets that a stack layers on each other.
 */
#include "vynor/XtWinLib/hxprops.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/wstring.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxnode.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

constexpr const char* kTag = "HXSack (hxprops)";
constexpr int kStoredIds = 14;
constexpr DWORD kOwningMask = 0x7E;    // ids 1 to 6 own what they point to
// Drops 14, 15 and 31, which have no bytes to merge. All of bits 0 to 13 must stay in, because
// SetMerge advances its read position only for ids that pass this mask.
constexpr DWORD kMergeMask = 0x7FFF3FFF;
constexpr DWORD kSaveMask = 0x7EFF3FFF;   // drops 14, 15, 24 and 31
constexpr DWORD kLoadClear = 0x0100C000;  // 14, 15 and 24 never come from a file
// The bits SackLoad sets one at a time while reading: 0 to 15 and 31. The sub-property bits 16 to
// 30 need no read of their own and are set at the start.
constexpr DWORD kLoadMask = 0x8000FFFF;
constexpr DWORD kSaveValuesOption = 0x01000000;

// Bytes of each stored id in a sack, and its place in a set.
constexpr UINT kSizes[kStoredIds] = {4, sizeof(HXVal), sizeof(LPWSTR), sizeof(LPWSTR), sizeof(HStream*), sizeof(HXCtlRef),
                                     sizeof(HXNode*), 2, 2, 2, 2, 2, 2, 2};
// Indexed by the same ids as kSizes, so the two tables must change together.
constexpr UINT kSetOffsets[kStoredIds] = {
    offsetof(HXSet, word),        offsetof(HXSet, value),       offsetof(HXSet, text),
    offsetof(HXSet, format),      offsetof(HXSet, formula),     offsetof(HXSet, control),
    offsetof(HXSet, node),        offsetof(HXSet, carriers),    offsetof(HXSet, carriers) + 2,
    offsetof(HXSet, carriers) + 4, offsetof(HXSet, carriers) + 6, offsetof(HXSet, font),
    offsetof(HXSet, width),       offsetof(HXSet, height)};

// Place of a sub-property: the stored id of the word that holds it, the lowest bit and the number
// of bits.
struct SubProp {
  int carrier;
  int shift;
  int width;
};
// Indexed by id minus 16. Id 29, for example, is entry 13: three bits from bit 6 up in carrier 10.
constexpr SubProp kSubProps[15] = {{7, 0, 4},  {7, 4, 4},  {7, 8, 4},  {7, 12, 4}, {8, 0, 8},
                                   {8, 8, 8},  {9, 0, 8},  {9, 8, 8},  {10, 0, 1}, {10, 1, 1},
                                   {10, 2, 1}, {10, 3, 1}, {10, 4, 2}, {10, 6, 3}, {10, 9, 1}};
// For carriers 7 to 10, the mask bits of the sub-properties living in each. It has to agree with
// kSubProps, since SackDrop uses it to decide when a carrier is no longer needed and SackLoad to
// check a mask it has read.
constexpr DWORD kCarrierSubMasks[4] = {0x000F0000, 0x00300000, 0x00C00000, 0x7F000000};

bool IsStored(int id) { return id >= 0 && id < kStoredIds; }
bool IsSub(int id) { return id >= 16 && id <= 30; }
bool IsCarrier(int id) { return id >= 7 && id <= 10; }
// The id must be 0 to 31; a larger shift is undefined, so callers sort out control ids first.
DWORD Bit(int id) { return DWORD{1} << id; }

// For id 29, with width 3 and shift 6, this gives 7 << 6 = 0x01C0.
WORD FieldMask(const SubProp& sub) { return static_cast<WORD>(((1u << sub.width) - 1) << sub.shift); }

// Fields follow each other without padding, so a pointer or a WORD can lie at an unaligned
// address; memcpy reads it from anywhere.
template <typename T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void Store(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

DWORD MaskOf(HXSack sack) { return sack ? Load<DWORD>(sack) : 0; }
void SetMaskOf(HXSack sack, DWORD mask) { Store(sack, mask); }

int MakeEmptyBlock(HXSack* sack) {
  if (*sack) return 0;
  *sack = static_cast<HXSack>(XTAlloc(4, 0, kTag));
  return *sack ? 0 : kHXPropNoMemory;
}

// Sets a sub-property's bit and field in its carrier, adding the carrier first.
int SetSub(HXSack* sack, int id, const WORD* value) {
  const SubProp& sub = kSubProps[id - 16];
  if (!(MaskOf(*sack) & Bit(sub.carrier))) {
    const int result = SackAdd(sack, sub.carrier);
    if (result != 0) return result;
    // SackAdd does not write the bytes of the new field. Clearing the word makes the neighbouring
    // sub-properties start at 0.
    Store<WORD>(SackField(*sack, sub.carrier), 0);
  }
  // A null value only marks the sub-property as present and leaves its bits in the carrier as they
  // are.
  SetMaskOf(*sack, MaskOf(*sack) | Bit(id));
  if (value) {
    // The field is looked up only now, because SackAdd may have moved the block.
    BYTE* field = SackField(*sack, sub.carrier);
    const WORD carrier = static_cast<WORD>((Load<WORD>(field) & ~FieldMask(sub)) | (*value << sub.shift));
    Store(field, carrier);
  }
  return 0;
}

// Removes a stored field from the block; a block left with no property is destroyed.
int DropStored(HXSack* sack, int id) {
  const DWORD mask = MaskOf(*sack);
  const UINT size = SackSize(mask);
  const UINT offset = SackOffset(mask, id);
  if (kOwningMask & Bit(id)) PropDestroy(id, *sack + offset);
  std::memmove(*sack + offset, *sack + offset + kSizes[id], size - offset - kSizes[id]);
  const DWORD left = mask & ~Bit(id);
  // The mask loses the id before SackDestroy can run, so a value destroyed above is not destroyed
  // a second time.
  SetMaskOf(*sack, left);
  if (left == 0) {
    SackDestroy(sack);
    return 0;
  }
  auto* block = static_cast<HXSack>(XTAlloc(size - kSizes[id], 0, kTag));
  // The property is already gone at this point. The old block still matches its mask and remains
  // in use, merely longer than needed.
  if (!block) return kHXPropNoMemory;
  std::memcpy(block, *sack, size - kSizes[id]);
  XTFree(*sack, kTag);
  *sack = block;
  return 0;
}

int ControlSetProp(HXSack* sack, int id, const void* value) {
  if (!SackHas(*sack, kHXPropControl)) return kHXPropAbsent;
  auto* ref = reinterpret_cast<HXCtlRef*>(SackField(*sack, kHXPropControl));
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  if (!ops || !ops->SetProp) return kHXPropAbsent;
  // The control may replace its data pointer while setting the property, so it works on a local
  // copy that is written back whatever the result.
  void* data = ref->data;
  const int result = ops->SetProp(&data, id, value);
  ref->data = data;
  return result;
}

// SackHas calls this for control ids, and the call back into SackHas ends there because
// kHXPropControl is itself a stored id answered from the mask.
const HXCtlRef* ControlOf(HXSack sack) {
  return SackHas(sack, kHXPropControl) ? reinterpret_cast<const HXCtlRef*>(SackField(sack, kHXPropControl)) : nullptr;
}

// The mask that SackSave writes for the sack.
DWORD SavedMask(const HXTable* table, HXSack sack, int col, int row) {
  const DWORD mask = MaskOf(sack);
  DWORD saved = mask;
  // A value computed by a formula is left out together with its flag, and the next line does the
  // same for derived text.
  if (mask & Bit(kHXFlagFormulaResult)) saved &= ~(Bit(kHXFlagFormulaResult) | Bit(kHXPropValue));
  if (mask & Bit(kHXFlagDerivedText)) saved &= ~(Bit(kHXFlagDerivedText) | Bit(kHXPropText));
  saved &= kSaveMask;
  const bool saveValues = table && (table->dwFlags & kSaveValuesOption);
  // With the option set, a computed value takes the place of its formula in the file. The tests
  // look at the full mask because the value bit has already been taken out of the saved one. A col
  // or row of -2 turns this off.
  if (saveValues && col != -2 && row != -2 && (mask & Bit(kHXFlagFormulaResult)) && (mask & Bit(kHXPropText)) &&
      (mask & Bit(kHXPropValue))) {
    saved = (saved & ~Bit(kHXPropFormula)) | Bit(kHXPropValue);
  }
  return saved;
}

// A short write counts as a failure.
bool Write(HStream* stream, const void* data, UINT size) { return SWrite(stream, data, size) == static_cast<int>(size); }

}  // namespace

// Per name the picture (null: the cache has none) and the owner it was asked for.
struct HXImageMap {
  struct Entry {
    CProjekt* owner;
    QV_CImage* image;
  };
  std::map<std::u16string, Entry> entries;
};

// Flags and sub-property bits add nothing to the size, so changing them never needs a new block.
UINT SackSize(DWORD mask) {
  UINT size = 4;
  for (int id = 0; id < kStoredIds; ++id) {
    if (mask & Bit(id)) size += kSizes[id];
  }
  return size;
}

// Sums only the fields with lower ids, so the result is also the place where a missing id would be
// inserted. With ids 0, 7 and 12 present, id 12 lies at 4 + 4 + 2 = 10. An id without bytes of its
// own gives 65535.
UINT SackOffset(DWORD mask, int id) {
  if (!IsStored(id)) return 65535;
  return SackSize(mask & (Bit(id) - 1));
}

// Does not check that the id is present; callers test the mask first. The pointer is good only
// until a stored field is added or dropped.
BYTE* SackField(HXSack sack, int id) { return sack ? sack + SackOffset(MaskOf(sack), id) : nullptr; }

DWORD SackMask(HXSack sack) { return MaskOf(sack); }

// Makes room for a property without giving it a value: the bytes of a new stored field are not
// written here, so the caller must fill them. An id that is already present is left untouched.
int SackAdd(HXSack* sack, int id) {
  if (MakeEmptyBlock(sack) != 0) return kHXPropNoMemory;
  const DWORD mask = MaskOf(*sack);
  if (mask & Bit(id)) return 0;
  if (IsSub(id)) return SetSub(sack, id, nullptr);
  if (!IsStored(id)) return kHXPropAbsent;
  const UINT size = SackSize(mask);
  const UINT offset = SackOffset(mask, id);
  auto* block = static_cast<HXSack>(XTAlloc(size + kSizes[id], 0, kTag));
  if (!block) return kHXPropNoMemory;
  // Copies the fields below the gap, then those above it, which keeps the rising id order that
  // SackOffset relies on.
  std::memcpy(block, *sack, offset);
  std::memcpy(block + offset + kSizes[id], *sack + offset, size - offset);
  XTFree(*sack, kTag);
  *sack = block;
  SetMaskOf(*sack, mask | Bit(id));
  return 0;
}

// For text, format, formula and node, value is the pointer itself; for other stored ids it is the
// address of the data. Owned values go through PropCopy, the rest are copied as bytes.
int SackSet(HXSack* sack, int id, const void* value) {
  if (id >= kHXPropControlFirst) return ControlSetProp(sack, id, value);
  // Refused before a block is made, so an unknown id does not turn a null sack into an empty one.
  if (!IsSub(id) && !IsStored(id)) return kHXPropAbsent;
  if (MakeEmptyBlock(sack) != 0) return kHXPropNoMemory;
  if (IsSub(id)) return SetSub(sack, id, static_cast<const WORD*>(value));
  if (!(MaskOf(*sack) & Bit(id))) {
    const int result = SackAdd(sack, id);
    if (result != 0) return result;
    std::memset(SackField(*sack, id), 0, kSizes[id]);
  } else if (kOwningMask & Bit(id)) {
    // The old value is released before the new one is copied, so value must not point to what this
    // sack still holds.
    PropDestroy(id, SackField(*sack, id));
  }
  BYTE* field = SackField(*sack, id);
  if (kOwningMask & Bit(id)) {
    PropCopy(id, field, value);
  } else {
    std::memcpy(field, value, kSizes[id]);
  }
  return 0;
}

// Copies the raw field, so for pointer properties out receives the sack's own pointer. It still
// belongs to the sack and must not be freed by the caller. A sub-property arrives as a WORD
// shifted down to bit 0.
int SackGet(HXSack sack, int id, void* out) {
  if (!out || !sack) return kHXPropAbsent;
  const DWORD mask = MaskOf(sack);
  if (id >= kHXPropControlFirst) {
    const HXCtlRef* ref = ControlOf(sack);
    const HXCtlOps* ops = ref ? HXCtlGetOps(ref->kind) : nullptr;
    return ops && ops->GetProp ? ops->GetProp(ref->data, id, out) : kHXPropAbsent;
  }
  if (IsSub(id)) {
    if (!(mask & Bit(id))) return kHXPropAbsent;
    const SubProp& sub = kSubProps[id - 16];
    const WORD carrier = Load<WORD>(SackField(sack, sub.carrier));
    Store<WORD>(out, static_cast<WORD>((carrier & FieldMask(sub)) >> sub.shift));
    return 0;
  }
  if (!IsStored(id) || !(mask & Bit(id))) return kHXPropAbsent;
  std::memcpy(out, SackField(sack, id), kSizes[id]);
  return 0;
}

int SackHas(HXSack sack, int id) {
  if (!sack) return 0;
  if (id >= kHXPropControlFirst) {
    const HXCtlRef* ref = ControlOf(sack);
    const HXCtlOps* ops = ref ? HXCtlGetOps(ref->kind) : nullptr;
    return ops && ops->HasProp ? ops->HasProp(ref->data, id) : 0;
  }
  return id >= 0 && id < 32 && (MaskOf(sack) & Bit(id)) ? 1 : 0;
}

// Changes the mask only. It must not be used for a stored id, as every offset above that id would
// then be wrong.
int SackSetFlag(HXSack sack, int id, BOOL on) {
  if (!sack) return kHXPropAbsent;
  const DWORD mask = MaskOf(sack);
  SetMaskOf(sack, on ? mask | Bit(id) : mask & ~Bit(id));
  return 0;
}

int SackTestFlag(HXSack sack, int id) { return MaskOf(sack) & Bit(id) ? 1 : 0; }

int SackDrop(HXSack* sack, int id) {
  if (id >= kHXPropControlFirst) return 0;
  if (!*sack || id < 0 || id > 31 || !(MaskOf(*sack) & Bit(id))) return kHXPropAbsent;
  if (IsSub(id)) {
    const int carrier = kSubProps[id - 16].carrier;
    const DWORD mask = MaskOf(*sack) & ~Bit(id);
    SetMaskOf(*sack, mask);
    // The carrier goes with its last sub-property. With ids 7, 16 and 17 present, dropping 17
    // keeps carrier 7 for 16; dropping 16 as well removes the carrier, leaves the mask at 0 and so
    // destroys the block.
    return mask & kCarrierSubMasks[carrier - 7] ? 0 : SackDrop(sack, carrier);
  }
  if (!IsStored(id)) {
    SackSetFlag(*sack, id, FALSE);
    return 0;
  }
  return DropStored(sack, id);
}

// Accepts a null sack, and leaves the caller's pointer null in every case.
void SackDestroy(HXSack* sack) {
  HXSack block = *sack;
  *sack = nullptr;
  if (!block) return;
  const DWORD mask = MaskOf(block);
  for (int id = 1; id <= 6; ++id) {
    if (mask & Bit(id)) PropDestroy(id, block + SackOffset(mask, id));
  }
  XTFree(block, kTag);
}

// A missing property counts the same as a stored 0.
int SackPrecedence(HXSack sack) {
  WORD value = 0;
  return SackGet(sack, kHXPropPrecedence, &value) == 0 && value != 0 ? 1 : 0;
}

HXSack SackLoad(void* context, HStream* stream, void* context2) {
  DWORD mask = 0;
  if (!SReadAll(stream, &mask, sizeof mask)) return nullptr;
  mask &= ~kLoadClear;
  // A sub-property without its carrier would read beyond the block.
  for (int carrier = 7; carrier <= 10; ++carrier) {
    if ((mask & kCarrierSubMasks[carrier - 7]) && !(mask & Bit(carrier))) return nullptr;
  }
  auto* sack = static_cast<HXSack>(XTAlloc(SackSize(mask), 0, kTag));
  if (!sack) return nullptr;
  // The mask grows as the fields are read, so that a failure destroys only what was read.
  SetMaskOf(sack, mask & ~kLoadMask);
  // Field places come from the complete mask, while SackDestroy would compute them from the
  // partial one. Both agree because the ids are read in rising order: all lower stored fields are
  // already marked.
  for (int id = 0; id < 32; ++id) {
    if (!(mask & kLoadMask & Bit(id))) continue;
    if (IsStored(id)) {
      BYTE* field = sack + SackOffset(mask, id);
      if (PropLoad(context, stream, context2, id, field) != 0) {
        SackDestroy(&sack);
        return nullptr;
      }
    }
    SetMaskOf(sack, MaskOf(sack) | Bit(id));
  }
  return sack;
}

int SackSave(const HXTable* table, HXSack sack, HStream* stream, void* context, int col, int row) {
  const DWORD mask = MaskOf(sack);
  const DWORD saved = SavedMask(table, sack, col, row);
  if (!Write(stream, &saved, sizeof saved)) return -1;
  for (int id = 0; id < kStoredIds; ++id) {
    if (!(saved & Bit(id))) continue;
    // The offset must come from the sack's real mask, not the saved one, because fields left out
    // of the file still take up room in the block.
    const int result = PropSave(context, stream, nullptr, id, sack + SackOffset(mask, id));
    if (result != 0) return result;
  }
  return 0;
}

// These ids are passed around as the pointer itself, not as the address of a field. HXPropBuffer
// and PropCopy follow the same convention.
int PropIsPointer(int id) { return id == kHXPropText || id == kHXPropFormat || id == kHXPropFormula || id == kHXPropNode; }

UINT PropSize(int id) { return IsStored(id) ? kSizes[id] : 2; }

// A pointer property is stored even when null, so that Value returns that same null; for other ids
// a null value copies nothing.
HXPropBuffer HXPropBuffer::Of(int id, const void* value) {
  HXPropBuffer buffer;
  if (PropIsPointer(id)) {
    Store(buffer.bytes, value);
  } else if (value) {
    std::memcpy(buffer.bytes, value, PropSize(id));
  }
  return buffer;
}

const void* HXPropBuffer::Value(int id) const { return PropIsPointer(id) ? Load<const void*>(bytes) : bytes; }

HXSet* SetCreate() { return static_cast<HXSet*>(XTAlloc(sizeof(HXSet), 0, kTag)); }

// Frees only the set. Its pointers were copied bytewise from sacks, which go on owning the targets
// and must outlive its use.
void SetDestroy(HXSet* set) { XTFree(set, kTag); }

// Lays the sack over the set: properties present in the sack win, all others keep what the set
// had.
int SetMerge(HXSet* set, HXSack sack) {
  if (!sack) return 0;
  const DWORD mask = MaskOf(sack);
  set->mask |= mask;
  auto* bytes = reinterpret_cast<BYTE*>(set);
  const BYTE* read = sack + 4;
  for (int id = 0; id < 31; ++id) {
    if (!(mask & kMergeMask & Bit(id))) continue;
    if (IsStored(id)) {
      // A carrier word is not copied whole, since that would overwrite sub-properties the sack
      // does not have. Its bytes are still skipped to keep the read position in step.
      if (!IsCarrier(id)) std::memcpy(bytes + kSetOffsets[id], read, kSizes[id]);
      read += kSizes[id];
    } else if (IsSub(id)) {
      const SubProp& sub = kSubProps[id - 16];
      const WORD from = Load<WORD>(SackField(sack, sub.carrier));
      const WORD carrier = set->carriers[sub.carrier - 7];
      // If the set's carrier 7 is 0x0021 and the sack has only id 16 with value 5, the result is
      // 0x0025.
      set->carriers[sub.carrier - 7] = static_cast<WORD>((carrier & ~FieldMask(sub)) | (from & FieldMask(sub)));
    }
  }
  return 0;
}

// An absent sub-property cannot be told from a value of 0 here; the set's mask shows the
// difference.
WORD SetSubProp(const HXSet* set, int id) {
  const SubProp& sub = kSubProps[id - 16];
  return static_cast<WORD>((set->carriers[sub.carrier - 7] & FieldMask(sub)) >> sub.shift);
}

HXPropStack* HXStackCreate() { return static_cast<HXPropStack*>(XTAlloc(sizeof(HXPropStack), 0, kTag)); }

void StackDestroy(HXPropStack* stack) { XTFree(stack, kTag); }

// Each slot starts as a copy of the one below, so the top always holds the combined result and a
// pop needs no undoing. A null sack still takes a slot, which keeps pushes and pops paired. A full
// stack returns null and stays unchanged.
HXSet* HXStackPush(HXPropStack* stack, HXSack sack) {
  if (stack->depth >= kHXStackSlots) return nullptr;
  HXSet* slot = &stack->sets[stack->depth];
  if (stack->depth > 0) {
    std::memcpy(slot, &stack->sets[stack->depth - 1], sizeof(HXSet));
  } else {
    std::memset(slot, 0, sizeof(HXSet));
  }
  SetMerge(slot, sack);
  ++stack->depth;
  return slot;
}

HXSet* HXStackPop(HXPropStack* stack) {
  // Popping the last slot empties the stack, so there is no set to return.
  if (stack->depth < 2) {
    stack->depth = 0;
    return nullptr;
  }
  --stack->depth;
  return HXStackTop(stack);
}

HXSet* HXStackTop(HXPropStack* stack) { return stack->depth ? &stack->sets[stack->depth - 1] : nullptr; }

// Releases what the field owns and, for the pointer fields, stores null so that no stale pointer
// remains.
void PropDestroy(int id, BYTE* field) {
  switch (id) {
    case kHXPropValue: HXValEmpty(reinterpret_cast<HXVal*>(field)); break;
    case kHXPropText:
    case kHXPropFormat:
      XTFree(Load<LPWSTR>(field), kTag);
      Store<LPWSTR>(field, nullptr);
      break;
    case kHXPropFormula:
      SClose(Load<HStream*>(field));
      Store<HStream*>(field, nullptr);
      break;
    case kHXPropControl: {
      auto ref = Load<HXCtlRef>(field);
      HXCtlRefFree(&ref);
      Store(field, ref);
      break;
    }
    case kHXPropNode:
      HXNodeFree(Load<HXNode*>(field));
      Store<HXNode*>(field, nullptr);
      break;
    default: break;
  }
}

// Overwrites the destination without releasing it, so an old value must be destroyed first.
void PropCopy(int id, BYTE* destination, const void* value) {
  switch (id) {
    case kHXPropValue: HXValCopy(reinterpret_cast<HXVal*>(destination), static_cast<const HXVal*>(value)); break;
    case kHXPropText:
    case kHXPropFormat: Store(destination, hstrdup(static_cast<LPCWSTR>(value))); break;
    case kHXPropFormula: Store(destination, SDupMem(const_cast<HStream*>(static_cast<const HStream*>(value)))); break;
    case kHXPropControl: {
      auto ref = Load<HXCtlRef>(value);
      ref.data = HXCtlRefCopy(&ref);
      Store(destination, ref);
      break;
    }
    // The node is taken over, not duplicated: the sack will free it, so the caller must give up
    // ownership.
    case kHXPropNode: Store(destination, static_cast<HXNode*>(const_cast<void*>(value))); break;
    default: break;
  }
}

// Returns 0 for equal. Unlike PropCopy, it expects the address of the field for text, format and
// formula too.
int PropCompare(int id, const void* a, const void* b, DWORD option) {
  switch (id) {
    case kHXPropValue: return HXValCompare(static_cast<const HXVal*>(a), static_cast<const HXVal*>(b), option);
    case kHXPropText:
    case kHXPropFormat: {
      const auto ta = Load<LPCWSTR>(a);
      const auto tb = Load<LPCWSTR>(b);
      if (ta && tb) return wcscmp(ta, tb);
      // Two null texts are equal; a null and a real text differ.
      return ta != tb;
    }
    // Compares the stream pointers, so two separate copies of the same formula count as different.
    case kHXPropFormula: return Load<HStream*>(a) != Load<HStream*>(b);
    case kHXPropControl: {
      const auto ra = Load<HXCtlRef>(a);
      const auto rb = Load<HXCtlRef>(b);
      // The control's data takes no part in the comparison.
      return ra.kind == rb.kind && ra.second == rb.second ? 0 : 1;
    }
    default: return std::memcmp(a, b, IsStored(id) ? kSizes[id] : 2);
  }
}

int PropLoad(void*, HStream* stream, void*, int id, BYTE* field) {
  switch (id) {
    case kHXPropValue: return HXValRead(stream, reinterpret_cast<HXVal*>(field)) == 0 ? 0 : -1;
    case kHXPropText:
    case kHXPropFormat: {
      LPWSTR text = nullptr;
      const BOOL complete = SReadStringRecord(stream, &text);
      Store(field, text);
      return complete ? 0 : -1;
    }
    // Nothing is read for these two, matching PropSave, which writes nothing for them; the two
    // functions must stay in step or later fields would be read from the wrong position.
    case kHXPropFormula:
    case kHXPropNode: return 0;
    case kHXPropControl: {
      // A kind that is not registered has no known data form: the sack is refused.
      HXCtlRef ref{};
      if (HXCtlRefLoad(stream, &ref) != 0) return -1;
      Store(field, ref);
      return 0;
    }
    case kHXPropAttributes: {
      WORD carrier = 0;
      if (!SReadAll(stream, &carrier, 2)) return -1;
      // Bit 0 is cleared on reading as well, so a file that has it set cannot bring it in.
      Store<WORD>(field, carrier & ~1u);
      return 0;
    }
    default: return SReadAll(stream, field, kSizes[id]) ? 0 : -1;
  }
}

int PropSave(void*, HStream* stream, void*, int id, const BYTE* field) {
  switch (id) {
    case kHXPropValue: return HXValWrite(stream, reinterpret_cast<const HXVal*>(field)) == 0 ? 0 : -1;
    case kHXPropText:
    case kHXPropFormat: return SWriteString(stream, Load<LPCWSTR>(field)) >= 0 ? 0 : -1;
    case kHXPropFormula:
    case kHXPropNode: return 0;
    case kHXPropControl: {
      const auto ref = Load<HXCtlRef>(field);
      return HXCtlRefSave(stream, &ref);
    }
    case kHXPropAttributes: {
      const WORD carrier = Load<WORD>(field) & ~1u;  // the changed mark is never saved
      return Write(stream, &carrier, 2) ? 0 : -1;
    }
    default: return Write(stream, field, kSizes[id]) ? 0 : -1;
  }
}

HXImageMap* HXImageMapNew() { return new HXImageMap; }

void HXImageMapFree(HXImageMap* map) {
  if (!map) return;
  for (const auto& [name, entry] : map->entries) {
    // Each image goes back under the owner it was requested for, which is why the entry remembers
    // it.
    if (entry.image) GetGrafikCache().ReleaseImage(entry.owner, entry.image);
  }
  delete map;
}

// The image stays held by the table's map until HXImageMapFree, so the caller must not release it.
QV_CImage* HXGetCellImage(HXTable* table, LPCWSTR name) {
  HXImageMap* map = table ? table->lpImages : nullptr;
  auto* owner = table && table->lpI ? static_cast<CProjekt*>(table->lpI->lpUserData) : nullptr;
  if (!map || !owner || !name) return nullptr;
  const auto found = map->entries.find(name);
  if (found != map->entries.end()) return found->second.image;
  QV_CImage* image = GetGrafikCache().GetImage(owner, name);
  // A null result is remembered too, so a name without a picture is asked for only once per map.
  map->entries.emplace(name, HXImageMap::Entry{owner, image});
  return image;
}
