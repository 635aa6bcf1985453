// Helpers of the collection tests.
#pragma once

#include <vector>

#include "framework_throws.h"
#include "platform/framework_collections.h"

namespace fwcoll {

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
