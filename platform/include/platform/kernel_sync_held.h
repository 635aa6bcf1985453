// Entering a critical section only when the calling thread does not hold it yet: for a lock
// taken once per value, often inside a hold of the same section, where a counted re-enter and its
// leave would be work for nothing.
#pragma once

#include "platform/kernel_sync.h"

namespace vyn {

// Enters the critical section unless the calling thread holds it already, which then stays as it
// is (no further enter to count); true when it entered, and so is to leave it.
bool EnterCriticalSectionUnlessHeld(LPCRITICAL_SECTION lpCriticalSection);

}  // namespace vyn
