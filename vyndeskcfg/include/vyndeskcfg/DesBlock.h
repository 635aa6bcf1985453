// DES (FIPS 46-3): one 64-bit block enciphered under a 64-bit key (the parity bits are not
// looked at). Bytes in the standard's order: bit 1 is the high bit of the first byte.
#pragma once

#include "platform/types.h"

void DesEncipherBlock(const BYTE key[8], const BYTE in[8], BYTE out[8]);
