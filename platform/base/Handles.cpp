/*
 * Maps opaque handle values to shared kernel objects through one process-wide table guarded by a
 * mutex. A handle packs a slot index with the generation the slot had when it was allocated, so a
 * handle kept after closing stops matching once its slot is reused. AllocHandle stores a
 * reference, LookupHandle hands out a copy that keeps the object alive beyond a later close, and
 * FreeHandle drops the table's own reference.
 */
#include "platform/handles.h"

#include "platform/winerror.h"

#include <mutex>
#include <vector>

namespace vyn {
namespace {

constexpr DWORD kSlotBits = 20;
constexpr DWORD kSlotMask = (1u << kSlotBits) - 1;
// The 12 bits left above the slot number in a 32-bit value.
constexpr DWORD kMaxGeneration = 0xFFF;

struct Slot {
  std::shared_ptr<KernelObject> object;
  DWORD generation = 0;
};

struct Table {
  std::mutex lock;
  std::vector<Slot> slots;
  std::vector<DWORD> freeSlots;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be closed from static destructors
  return *t;
}

bool decode(HANDLE handle, DWORD& slot, DWORD& generation) {
  const ULONG_PTR raw = reinterpret_cast<ULONG_PTR>(handle);
  if (raw > 0xFFFFFFFFu) return false;
  slot = static_cast<DWORD>(raw) & kSlotMask;
  generation = static_cast<DWORD>(raw) >> kSlotBits;
  // Generation 0 is never issued, so null and any value up to kSlotMask are rejected here.
  return generation != 0;
}

}  // namespace

HANDLE AllocHandle(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  DWORD slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    if (t.slots.size() > kSlotMask) return nullptr;
    slot = static_cast<DWORD>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[slot];
  // Cycles through 1 to 4095 and skips 0: 4095 % 4095 + 1 is 1 again.
  s.generation = s.generation % kMaxGeneration + 1;
  s.object = std::move(object);
  // Slot 5 in generation 2 becomes 0x200005.
  return ULongToHandle((s.generation << kSlotBits) | slot);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  DWORD slot, generation;
  if (!decode(handle, slot, generation)) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  if (slot >= t.slots.size() || t.slots[slot].generation != generation) return nullptr;
  // A freed slot keeps its generation until it is reused, so a closed handle can get this far and
  // receives the empty pointer.
  return t.slots[slot].object;
}

bool FreeHandle(HANDLE handle) {
  DWORD slot, generation;
  if (!decode(handle, slot, generation)) return false;
  // Must be declared before the guard: locals die in reverse order, so the mutex is released first
  // and an object's destructor may itself close handles.
  std::shared_ptr<KernelObject> released;  // destroyed outside the lock
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  // The last test catches a second close, which would otherwise put the slot on the free list
  // twice.
  if (slot >= t.slots.size() || t.slots[slot].generation != generation || !t.slots[slot].object) return false;
  released = std::move(t.slots[slot].object);
  t.freeSlots.push_back(slot);
  return true;
}

}  // namespace vyn

BOOL CloseHandle(HANDLE hObject) {
  if (vyn::FreeHandle(hObject)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
