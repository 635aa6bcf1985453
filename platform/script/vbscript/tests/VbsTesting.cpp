#include "VbsTesting.h"

#include <gtest/gtest.h>

#include "platform/wstring.h"

namespace vbscript_test {

namespace {

// {7B0E3D52-8C41-4F0B-9E4A-1F6A2C9D5B31}
const IID DIID_Plant = {0x7b0e3d52, 0x8c41, 0x4f0b, {0x9e, 0x4a, 0x1f, 0x6a, 0x2c, 0x9d, 0x5b, 0x31}};
constexpr WORD kProperty = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

class ValueEnum : public vyn::ComObject<ValueEnum, IEnumVARIANT> {
 public:
  explicit ValueEnum(std::vector<COleVariant> values) : m_values(std::move(values)) {}

  STDMETHODIMP Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override {
    ULONG fetched = 0;
    for (; fetched < celt && m_next < m_values.size(); ++fetched) VariantCopy(&rgVar[fetched], &m_values[m_next++]);
    if (pCeltFetched) *pCeltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG celt) override {
    m_next += celt;
    return m_next <= m_values.size() ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    m_next = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumVARIANT** ppEnum) override {
    *ppEnum = new ValueEnum(m_values);
    return S_OK;
  }

 private:
  std::vector<COleVariant> m_values;
  size_t m_next = 0;
};

// Answers every member with the type of the first argument it received, as it received it.
class Probe : public vyn::ComObject<Probe, IDispatch> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    *pctinfo = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = 1;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (params->cArgs == 0 || !result) return DISP_E_BADPARAMCOUNT;
    const std::string type = TypeName(V_VT(&params->rgvarg[params->cArgs - 1]));
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = SysAllocString(std::u16string(type.begin(), type.end()).c_str());
    return S_OK;
  }

 private:
  static std::string TypeName(VARTYPE vt) {
    std::string name;
    if (vt & VT_ARRAY) name += "ARRAY|";
    if (vt & VT_BYREF) name += "BYREF|";
    const VARTYPE base = vt & VT_TYPEMASK;
    return name + (base == VT_VARIANT ? "VARIANT" : std::to_string(base));
  }
};

}  // namespace

const vyn::DispInterface& Plant::DispatchTable() {
  static const vyn::DispInterface table(
      DIID_Plant, u"Plant",
      {
          {DISPID_VALUE, u"Value", kProperty, VT_I4, {}, vyn::DispBind(&Plant::ValueProperty)},
          {1, u"Name", kProperty, VT_BSTR, {}, vyn::DispBind(&Plant::NameProperty)},
          {2, u"Item", kProperty, VT_VARIANT, {{u"index", VT_I4}}, vyn::DispBind(&Plant::ItemProperty)},
          {3, u"Child", DISPATCH_PROPERTYGET, VT_DISPATCH, {}, vyn::DispBind(&Plant::ChildProperty)},
          {4, u"Add", DISPATCH_METHOD, VT_I4, {{u"a", VT_I4}, {u"b", VT_I4}}, vyn::DispBind(&Plant::AddMethod)},
          {5, u"Fail", DISPATCH_METHOD, VT_EMPTY, {}, vyn::DispBind(&Plant::FailMethod)},
          {6, u"Count", DISPATCH_PROPERTYGET, VT_I4, {}, vyn::DispBind(&Plant::CountProperty)},
          {7, u"Twice", DISPATCH_METHOD, VT_EMPTY, {{u"x", VT_BYREF | VT_VARIANT}}, vyn::DispBind(&Plant::TwiceMethod)},
          {DISPID_NEWENUM, u"_NewEnum", DISPATCH_PROPERTYGET, VT_UNKNOWN, {}, vyn::DispBind(&Plant::NewEnumProperty)},
          {8, u"Odd", DISPATCH_PROPERTYGET, VT_VARIANT, {}, vyn::DispBind(&Plant::OddProperty)},
          {9, u"Bare", DISPATCH_PROPERTYGET, VT_UNKNOWN, {}, vyn::DispBind(&Plant::BareProperty)},
          {10, u"Probe", DISPATCH_PROPERTYGET, VT_DISPATCH, {}, vyn::DispBind(&Plant::ProbeProperty)},
      });
  return table;
}

Plant::~Plant() {
  if (child) child->Release();
  if (bare) bare->Release();
}

HRESULT Plant::ValueProperty(vyn::DispCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYPUT) {
    value = V_I4(&call.Arg(0));
  } else {
    V_VT(&call.Result()) = VT_I4;
    V_I4(&call.Result()) = value;
  }
  return S_OK;
}

HRESULT Plant::NameProperty(vyn::DispCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYPUT) {
    name = V_BSTR(&call.Arg(0));
  } else {
    V_VT(&call.Result()) = VT_BSTR;
    V_BSTR(&call.Result()) = SysAllocString(name.c_str());
  }
  return S_OK;
}

HRESULT Plant::ItemProperty(vyn::DispCall& call) {
  LONG index = V_I4(&call.Arg(0));
  if (call.Kind() == DISPATCH_PROPERTYPUT) {
    items[index] = call.Arg(1);
    return S_OK;
  }
  if (!items.count(index)) return DISP_E_BADINDEX;
  return VariantCopy(&call.Result(), &items[index]);
}

HRESULT Plant::ChildProperty(vyn::DispCall& call) {
  if (!child) child = new Plant;
  child->AddRef();
  V_VT(&call.Result()) = VT_DISPATCH;
  V_DISPATCH(&call.Result()) = child;
  return S_OK;
}

HRESULT Plant::AddMethod(vyn::DispCall& call) {
  ++adds;
  V_VT(&call.Result()) = VT_I4;
  V_I4(&call.Result()) = V_I4(&call.Arg(0)) + V_I4(&call.Arg(1));
  return S_OK;
}

HRESULT Plant::FailMethod(vyn::DispCall& call) { return call.Fail(E_FAIL, u"The plant refused"); }

HRESULT Plant::CountProperty(vyn::DispCall& call) {
  V_VT(&call.Result()) = VT_I4;
  V_I4(&call.Result()) = adds;
  return S_OK;
}

HRESULT Plant::NewEnumProperty(vyn::DispCall& call) {
  std::vector<COleVariant> values;
  for (const auto& [index, item] : items) values.push_back(item);
  V_VT(&call.Result()) = VT_UNKNOWN;
  V_UNKNOWN(&call.Result()) = new ValueEnum(std::move(values));
  return S_OK;
}

HRESULT Plant::TwiceMethod(vyn::DispCall& call) {
  VARIANT* referred = V_VARIANTREF(&call.Arg(0));
  COleVariant number;
  if (FAILED(VariantChangeType(&number, referred, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
  VariantClear(referred);
  V_VT(referred) = VT_I4;
  V_I4(referred) = 2 * V_I4(&number);
  return S_OK;
}

HRESULT Plant::BareProperty(vyn::DispCall& call) {
  if (!bare) bare = new ValueEnum({});
  bare->AddRef();
  V_VT(&call.Result()) = VT_UNKNOWN;
  V_UNKNOWN(&call.Result()) = bare;
  return S_OK;
}

HRESULT Plant::ProbeProperty(vyn::DispCall& call) {
  V_VT(&call.Result()) = VT_DISPATCH;
  V_DISPATCH(&call.Result()) = new Probe;
  return S_OK;
}

IDispatch* PlantHost::GlobalObject() {
  if (!m_globalMembers) return nullptr;
  m_plant->AddRef();
  return m_plant;
}

bool PlantHost::Resolve(const std::u16string& name, vbscript::GlobalName& found) {
  ++resolves;
  if (_wcsicmp(name.c_str(), u"Plant") == 0) {
    found.object = m_plant;
    m_plant->AddRef();
    return true;
  }
  if (!m_globalMembers) return false;
  std::u16string copy = name;
  LPOLESTR names[] = {copy.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(m_plant->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  found.object = m_plant;
  m_plant->AddRef();
  found.isMember = true;
  found.memberId = id;
  return true;
}

HRESULT Plant::OddProperty(vyn::DispCall& call) {
  call.Result().vt = 0x7F;
  return S_OK;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string Describe(const VARIANT& value) {
  static const std::pair<VARTYPE, const char*> kNames[] = {{VT_EMPTY, "EMPTY"},
                                                           {VT_NULL, "NULL"},
                                                           {VT_I2, "I2"},
                                                           {VT_I4, "I4"},
                                                           {VT_R4, "R4"},
                                                           {VT_R8, "R8"},
                                                           {VT_CY, "CY"},
                                                           {VT_DATE, "DATE"},
                                                           {VT_BSTR, "BSTR"},
                                                           {VT_BOOL, "BOOL"},
                                                           {VT_UI1, "UI1"},
                                                           {VT_DISPATCH, "DISPATCH"},
                                                           {VT_ARRAY | VT_VARIANT, "ARRAY"}};
  std::string type = "vt" + std::to_string(V_VT(&value));
  for (const auto& [vt, name] : kNames)
    if (V_VT(&value) == vt) type = name;
  COleVariant text;
  if (V_VT(&value) == VT_EMPTY || V_VT(&value) == VT_NULL || (V_VT(&value) & VT_ARRAY) || V_VT(&value) == VT_DISPATCH ||
      FAILED(VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR)))
    return type;
  return type + " " + Narrow(std::u16string(text.bstrVal, SysStringLen(text.bstrVal)));
}

std::string RunForResult(const std::u16string& script, bool globalMembers) {
  Plant* plant = new Plant;
  std::string got;
  {
    PlantHost host(plant, globalMembers);
    vbscript::Engine engine(&host);
    vbscript::ScriptError error;
    if (!engine.Parse(script, 0, error) || !engine.RunGlobalCode(error)) {
      got = "error " + std::to_string(error.number) + " line " + std::to_string(error.line);
    } else {
      COleVariant result;
      got = engine.Evaluate(u"result", 0, &result, error) ? Describe(result) : "error " + std::to_string(error.number);
    }
  }
  plant->Release();
  return got;
}

void ExpectTable(std::initializer_list<Case> cases, bool globalMembers) {
  for (const Case& c : cases) EXPECT_EQ(RunForResult(c.script, globalMembers), c.expected) << Narrow(c.script);
}

}  // namespace vbscript_test
