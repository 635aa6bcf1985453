#include "vynor/XtWinLib/HArray.h"

#include <cstring>

#include "vynor/XtWinLib/HMem.h"

namespace {

constexpr DWORD kGrowStep = 32;

BYTE* Slot(const HArray* array, DWORD index) { return array->values + std::size_t{index} * array->elemSize; }

void CopyIn(BYTE* slot, const void* element, DWORD size) {
  if (element)
    std::memcpy(slot, element, size);
  else
    std::memset(slot, 0, size);
}

}  // namespace

HArray* HANew(DWORD elemSize, DWORD initialCount, DWORD growBy, DWORD flag) {
  if (elemSize == 0) return nullptr;
  auto* array = static_cast<HArray*>(HAlloc(sizeof(HArray), 0, "HANew,array (h_array)"));
  if (!array) return nullptr;
  if (HAInit(array, elemSize, initialCount, growBy, flag) != 0) {
    HFree(array, "HANew,array (h_array)");
    return nullptr;
  }
  return array;
}

int HAInit(HArray* array, DWORD elemSize, DWORD initialCount, DWORD growBy, DWORD flag) {
  if (!array) return -1;
  *array = HArray{};
  if (elemSize == 0) return -1;
  array->elemSize = elemSize;
  array->growBy = growBy ? growBy : kGrowStep;
  array->flag = flag ? 1 : 0;
  return initialCount ? HASetSize(array, initialCount) : 0;
}

int HASetSize(HArray* array, DWORD n) {
  if (!array) return -1;
  if (n <= array->capacity) return 0;
  // Computed in 64 bits: an index near the top of the range must not wrap into a small block.
  const std::uint64_t steps = (std::uint64_t{n} - array->capacity + kGrowStep - 1) / kGrowStep;
  const std::uint64_t capacity = array->capacity + steps * kGrowStep;
  if (capacity * array->elemSize > kHArrayLimit) return -1;
  auto* values = static_cast<BYTE*>(
      HAlloc(static_cast<UINT>(capacity * array->elemSize), 0, "HASetSize,tmp (h_array)"));
  if (!values) return -1;
  if (array->values) std::memcpy(values, array->values, std::size_t{array->capacity} * array->elemSize);
  HFree(array->values, "HASetSize,values (h_array)");
  array->values = values;
  array->capacity = static_cast<DWORD>(capacity);
  return 0;
}

void* HAAppend(HArray* array, const void* element) {
  if (!array) return nullptr;
  if (array->count == array->capacity && HASetSize(array, array->count + 1) != 0) return nullptr;
  BYTE* slot = Slot(array, array->count++);
  CopyIn(slot, element, array->elemSize);
  return slot;
}

void* HAPop(HArray* array) {
  if (!array || array->count == 0) return nullptr;
  return Slot(array, --array->count);
}

void* HALast(HArray* array) {
  if (!array || array->count == 0) return nullptr;
  return Slot(array, array->count - 1);
}

void* HAGetPtr(HArray* array, DWORD index) {
  if (!array || index >= array->count) return nullptr;
  return Slot(array, index);
}

void* HASlotPtr(HArray* array, DWORD index) {
  if (!array || index >= array->capacity) return nullptr;
  return Slot(array, index);
}

int HAGet(const HArray* array, DWORD index, void* destination) {
  if (!array || !destination || index >= array->count) return -1;
  std::memcpy(destination, Slot(array, index), array->elemSize);
  return 0;
}

int HASet(HArray* array, DWORD index, const void* element) {
  if (!array) return -1;
  // index + 1 must not wrap, and the slot must exist once the array has grown.
  if (index == 0xFFFFFFFF) return -1;
  if (index >= array->capacity && HASetSize(array, index + 1) != 0) return -1;
  CopyIn(Slot(array, index), element, array->elemSize);
  if (index >= array->count) array->count = index + 1;
  return 0;
}

int HAInsert(HArray* array, DWORD index, const void* element) {
  if (!array) return -1;
  if (index >= array->count) return HASet(array, index, element);
  if (array->count == array->capacity && HASetSize(array, array->count + 1) != 0) return -1;
  std::memmove(Slot(array, index + 1), Slot(array, index),
               std::size_t{array->count - index} * array->elemSize);
  CopyIn(Slot(array, index), element, array->elemSize);
  ++array->count;
  return 0;
}

int HADelete(HArray* array, DWORD index) {
  if (!array || index >= array->count) return -1;
  std::memmove(Slot(array, index), Slot(array, index + 1),
               std::size_t{array->count - index - 1} * array->elemSize);
  --array->count;
  std::memset(Slot(array, array->count), 0, array->elemSize);
  return 0;
}

int HAEmpty(HArray* array) {
  if (!array) return 0;
  HFree(array->values, "HAEmpty,values (h_array)");
  array->values = nullptr;
  array->capacity = 0;
  array->count = 0;
  return 0;
}

int HAFree(HArray* array) {
  if (!array) return 0;
  HAEmpty(array);
  HFree(array, "HAFree,array (h_array)");
  return 0;
}
