// The engine tests' objects: a small automation object reached through IDispatch and a
// host that offers it as a named item and its members as global names.
#pragma once

#include <atomic>
#include <initializer_list>
#include <map>
#include <string>

#include "platform/com_dispatch.h"
#include "platform/com_interfaces.h"
#include "platform/com_olevariant.h"
#include "vbscript/VbsEngine.h"

namespace vbscript_test {

// Value (default, get/put), Name (get/put), Item(index) (get/put with an argument),
// Child (an object of the same kind), Add(a, b), Fail() (an error of the object), Count (the
// calls of Add), _NewEnum (the items' values in the order of their indices), Odd (a value
// of a type no VARIANT copy takes), Twice(x), which doubles a number passed by reference,
// Bare (the same object each time, one that has only IUnknown) and Probe (an object whose
// every member names the type of the first argument it received, e.g. "ARRAY|BYREF|VARIANT").
class Plant : public vyn::ComObject<Plant, vyn::DispatchImpl<Plant>> {
 public:
  static const vyn::DispInterface& DispatchTable();
  LONG value = 0;
  std::u16string name = u"plant";
  std::map<LONG, COleVariant> items;
  LONG adds = 0;
  Plant* child = nullptr;
  IUnknown* bare = nullptr;

  ~Plant() override;

 private:
  HRESULT ValueProperty(vyn::DispCall& call);
  HRESULT NameProperty(vyn::DispCall& call);
  HRESULT ItemProperty(vyn::DispCall& call);
  HRESULT ChildProperty(vyn::DispCall& call);
  HRESULT AddMethod(vyn::DispCall& call);
  HRESULT FailMethod(vyn::DispCall& call);
  HRESULT CountProperty(vyn::DispCall& call);
  HRESULT NewEnumProperty(vyn::DispCall& call);
  HRESULT OddProperty(vyn::DispCall& call);
  HRESULT TwiceMethod(vyn::DispCall& call);
  HRESULT BareProperty(vyn::DispCall& call);
  HRESULT ProbeProperty(vyn::DispCall& call);
};

// "Plant" is the object itself; with globalMembers its members are global names too, and it is
// Me in global code. The script ends when interrupted is set.
class PlantHost : public vbscript::Host {
 public:
  PlantHost(Plant* plant, bool globalMembers) : m_plant(plant), m_globalMembers(globalMembers) {}
  bool Resolve(const std::u16string& name, vbscript::GlobalName& found) override;
  IDispatch* GlobalObject() override;
  bool IsInterrupted() const override { return interrupted; }
  std::atomic<bool> interrupted{false};
  int resolves = 0;

 private:
  Plant* m_plant;
  bool m_globalMembers;
};

std::string Narrow(const std::u16string& text);
// The type and text of a value, e.g. "I2 7", "BSTR ab", "BOOL True".
std::string Describe(const VARIANT& value);

// Runs a script on a new engine over a Plant named item and describes its variable `result`,
// or the error that ended it ("error 13 line 2").
std::string RunForResult(const std::u16string& script, bool globalMembers = true);

struct Case {
  const char16_t* script;
  const char* expected;
};

// Runs each script as RunForResult does and compares what it gives.
void ExpectTable(std::initializer_list<Case> cases, bool globalMembers = true);

}  // namespace vbscript_test
