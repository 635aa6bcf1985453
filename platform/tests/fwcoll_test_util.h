// Helpers of the collection tests.
#pragma once

#include <vector>

#include "platform/framework_collections.h"

namespace fwcoll {

// True when f throws the framework exception E (thrown as a pointer, deleted here).
template <class E, class F>
bool Throws(F f) {
  try {
    f();
  } catch (E* e) {
    e->Delete();
    return true;
  }
  return false;
}

// A map's keys in its walk order.
template <class MAP>
auto WalkKeys(const MAP& map) {
  std::vector<typename MAP::BASE_KEY> keys;
  typename MAP::BASE_KEY key{};
  typename MAP::BASE_VALUE value{};
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    map.GetNextAssoc(pos, key, value);
    keys.push_back(key);
  }
  return keys;
}

}  // namespace fwcoll
