// Walking the id-keyed maps of the driver classes.
#pragma once

#include "platform/framework.h"

// The value at the position, moving the position on; null at the end.
template <class MAP, class VALUE>
VALUE* Next(const MAP& map, POSITION& pos) {
  if (pos == nullptr) return nullptr;
  DWORD dwKey = 0;
  VALUE* pValue = nullptr;
  map.GetNextAssoc(pos, dwKey, pValue);
  return pValue;
}
