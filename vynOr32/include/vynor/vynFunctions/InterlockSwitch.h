// The global operating switch: while it is 0, value writes of scripts and operators do
// nothing. It is 1 from the start.
#pragma once

#include "platform/framework.h"

BYTE& GetInterlockSwitch();
