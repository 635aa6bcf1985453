// The byte layout of a value list entry in its plain form, as the drivers' list writer lays it
// out and the runtime's list check takes it: the list's WS flag, the value's fields before its
// payload (data type, status, seconds, milliseconds, telegram number, type word), the payload
// of a number (W::NumberPayloadSize), the channel's fields (channel, array size, primary type,
// the two hysteresis bands, priority), the address description's version tag, then its net
// address, block, offset, bit and the flag of driver data (0).
#pragma once

#include <cstddef>

namespace vyn::plain_value_record {

inline constexpr std::size_t kValueHeadBytes = 1 + 2 + 8 + 4 + 2 + 2 + 2;
inline constexpr std::size_t kChannelFieldBytes = 4 + 4 + 2 + 8 + 8 + 1;
inline constexpr std::size_t kAddressFieldBytes = 4 + 4 + 4 + 2 + 1;

}  // namespace vyn::plain_value_record
