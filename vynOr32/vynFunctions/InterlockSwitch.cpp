/*
 * Hands out a reference to one shared byte, initially 1.
 */
#include "vynor/vynFunctions/InterlockSwitch.h"

BYTE& GetInterlockSwitch() {
  static BYTE bySwitch = 1;
  return bySwitch;
}
