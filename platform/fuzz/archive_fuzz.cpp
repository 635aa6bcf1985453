// Reads objects from arbitrary bytes through CArchive. Whatever the bytes, the reader must
// end with an archive exception or with objects, never crash, leak or allocate absurdly.
#include <cstddef>
#include <cstdint>
#include <set>

#include "platform/framework_core.h"

namespace {

// Every object the archive creates, so that the run can free them whatever refers to what.
std::set<CObject*>& Live() {
  static std::set<CObject*> live;
  return live;
}

class Tracked : public CObject {
 public:
  Tracked() { Live().insert(this); }
  ~Tracked() override { Live().erase(this); }
};

}  // namespace

// Numbers of each width.
class CFuzzLeaf : public Tracked {
  DECLARE_SERIAL(CFuzzLeaf)
 public:
  void Serialize(CArchive& ar) override {
    BYTE b;
    WORD w;
    DWORD dw;
    double d;
    ar >> b >> w >> dw >> d;
  }
};
IMPLEMENT_SERIAL(CFuzzLeaf, CObject, 1)

// Object pointers and counted lists of them, nested.
class CFuzzNode : public Tracked {
  DECLARE_SERIAL(CFuzzNode)
 public:
  void Serialize(CArchive& ar) override {
    CObject* first = ar.ReadObject(nullptr);
    (void)first;
    const DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR i = 0; i < count; ++i) ar.ReadObject(i % 2 ? RUNTIME_CLASS(CFuzzLeaf) : nullptr);
  }
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 0)

// A versionable class that reads by schema, and its derived class.
class CFuzzVersioned : public Tracked {
  DECLARE_SERIAL(CFuzzVersioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.GetObjectSchema() >= 2) ar.ReadClass(RUNTIME_CLASS(CFuzzLeaf));
    TCHAR line[32];
    ar.ReadString(line, 31);
  }
};
IMPLEMENT_SERIAL(CFuzzVersioned, CObject, VERSIONABLE_SCHEMA | 3)

class CFuzzDerived : public CFuzzVersioned {
  DECLARE_SERIAL(CFuzzDerived)
};
IMPLEMENT_SERIAL(CFuzzDerived, CFuzzVersioned, VERSIONABLE_SCHEMA | 3)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  CMemFile file;
  if (size) file.Write(data, static_cast<UINT>(size));
  file.SeekToBegin();
  try {
    CArchive ar(&file, CArchive::load, 128);
    // The first byte picks an expected class, so that the class checks are exercised too.
    const CRuntimeClass* expected[] = {nullptr, RUNTIME_CLASS(CFuzzVersioned), RUNTIME_CLASS(CFuzzLeaf)};
    BYTE pick = 0;
    ar >> pick;
    for (int i = 0; i < 64; ++i) ar.ReadObject(expected[pick % 3]);
  } catch (CException* e) {
    e->Delete();
  }
  while (!Live().empty()) delete *Live().begin();
  return 0;
}
