// The user administration's texts from the language library, as the files of this folder load
// them.
#pragma once

#include "platform/framework.h"

namespace users_detail {

inline CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace users_detail
