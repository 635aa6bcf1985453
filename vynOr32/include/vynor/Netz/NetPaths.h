// Path checks of the network: names that a peer sends may only reach files below the folders
// that the receiving project gives them.
#pragma once

#include "platform/framework.h"

namespace netz_paths {

// A relative name that stays below its folder: no drive, no leading separator, no ".."
// component, not empty.
bool IsRelativeBelow(const CString& name);

}  // namespace netz_paths
