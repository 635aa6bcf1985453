// The OEM library's one function: the OEM id of this build.
#include "platform/types.h"

extern "C" __attribute__((visibility("default"))) DWORD GetOemId() { return 0; }
