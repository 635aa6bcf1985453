// The input state shared by the message queues and the display backends.
#pragma once

#include "platform/types.h"

namespace vyn {

POINT CursorPosition();
// The character a key gives with the current shift and caps-lock states; false for none.
bool CharFromKey(UINT vk, char16_t* ch);
// The same for the key message: with the states the key had when its message was made (kept in
// reserved bits of lParam by the injected input), else with the current ones.
bool CharFromKeyMessage(UINT vk, LPARAM lParam, char16_t* ch);

}  // namespace vyn
