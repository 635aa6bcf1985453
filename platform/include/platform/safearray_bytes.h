// A byte array made from given bytes in one step, for callers that have the bytes at hand.
#pragma once

#include "platform/safearray.h"

// A new one-dimensional VT_UI1 array of cBytes elements from lLbound, holding a copy of
// pBytes. Its memory is not zeroed first, since every cell is written at once; otherwise it
// is an array as SafeArrayCreateVector makes it. Null when cBytes is not 0 and pBytes is null,
// or without memory.
SAFEARRAY* SafeArrayCreateBytes(LONG lLbound, const void* pBytes, ULONG cBytes);
