// The kernel's handle table. A handle is a 32-bit number: a slot index in the low 20 bits and
// the slot's generation (1..4095) above it, so that every valid handle is at least 0x100000
// and a stale handle (its slot freed or reused) is detected instead of followed.
#pragma once

#include <memory>

#include "platform/types.h"

namespace vyn {

// Base of everything a HANDLE can stand for (events, threads, files, searches…).
class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Registers an object and returns its new handle; null when the table is full.
HANDLE AllocHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null for a closed, stale or foreign value.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle; the object lives on while others still hold it. False for a bad handle.
bool FreeHandle(HANDLE handle);

}  // namespace vyn

// Closes any kernel handle; the object goes when its last user lets it go.
BOOL CloseHandle(HANDLE hObject);
