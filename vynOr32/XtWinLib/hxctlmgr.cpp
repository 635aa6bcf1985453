#include "vynor/XtWinLib/hxctlmgr.h"

#include <map>
#include <mutex>

#include "vynor/XtWinLib/HStream.h"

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

void HXCtlRefFree(HXCtlRef* ref) {
  const HXCtlOps* ops = ref->data ? HXCtlGetOps(ref->kind) : nullptr;
  if (ops && ops->FreeData) ops->FreeData(ref->data);
  ref->data = nullptr;
}

void* HXCtlRefCopy(const HXCtlRef* ref) {
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  return ops && ops->CopyData ? ops->CopyData(ref->data) : nullptr;
}

int HXCtlRefLoad(HStream* stream, HXCtlRef* ref) {
  WORD words[2];
  if (!SReadAll(stream, words, sizeof words)) return -1;
  const HXCtlOps* ops = HXCtlGetOps(words[0]);
  if (!ops) return -1;
  void* data = nullptr;
  if (ops->LoadData && ops->LoadData(stream, &data) != 0) return -1;
  *ref = HXCtlRef{words[0], words[1], data};
  return 0;
}

int HXCtlRefSave(HStream* stream, const HXCtlRef* ref) {
  if (!ref) return -6;
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  if (!ops) return -1;
  const WORD words[2] = {ref->kind, ref->second};
  if (SWrite(stream, words, sizeof words) != static_cast<int>(sizeof words)) return -1;
  return !ops->SaveData || ops->SaveData(stream, ref->data) == 0 ? 0 : -1;
}
