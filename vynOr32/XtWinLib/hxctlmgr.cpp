#include "vynor/XtWinLib/hxctlmgr.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex lock;
  std::map<WORD, const HXCtlOps*> kinds;
};

// The built-in kinds whose cells carry no per-cell data: the standard cell (120), the check
// button (107) and the picture (112). Their windows register their full operations later.
constexpr HXCtlOps kNoData{};

Registry& Kinds() {
  static Registry registry{{}, {{107, &kNoData}, {112, &kNoData}, {120, &kNoData}}};
  return registry;
}

}  // namespace

BOOL HXCtlMgrRegister(WORD kind, const HXCtlOps* ops) {
  if (!ops) return FALSE;
  Registry& registry = Kinds();
  std::lock_guard guard(registry.lock);
  registry.kinds[kind] = ops;
  return TRUE;
}

const HXCtlOps* HXCtlGetOps(WORD kind) {
  Registry& registry = Kinds();
  std::lock_guard guard(registry.lock);
  const auto found = registry.kinds.find(kind);
  return found == registry.kinds.end() ? nullptr : found->second;
}
