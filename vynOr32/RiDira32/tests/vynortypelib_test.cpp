// The runtime's type library: its size, its identifiers, and members, parameters, enumeration
// constants and classes checked one by one.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/guid.h"
#include "platform/text.h"
#include "vynor/RiDira32/VynorTypeLib.h"

// The program exports the library, so that the tests register it from the program file
// (TypeLibTesting.h).
VYN_EXPORT_TYPE_LIBRARY(VynorTypeLibrary())

namespace {

// Each test gets its own library instance. References handed out by Type collect in m_types, so a
// test body may use them until it ends without releasing them.
class VynorTypeLib : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(vyn::CreateTypeLib(VynorTypeLibrary(), &m_lib), S_OK); }
  void TearDown() override {
    // The type infos go before the library: the next check wants the library's count at zero, and
    // an info still held could keep the library alive. A reference leaked by a test can show up
    // there too.
    for (ITypeInfo* info : m_types) info->Release();
    EXPECT_EQ(m_lib->Release(), 0u);
  }

  // The type information of that name; the fixture releases it.
  ITypeInfo* Type(const char16_t* name) {
    // A linear search that compares names exactly, case included. A second call for the same name
    // adds another entry to m_types, which is right because each successful GetTypeInfo gives a
    // reference that needs its own Release.
    for (UINT i = 0; i < m_lib->GetTypeInfoCount(); ++i) {
      BSTR found = nullptr;
      m_lib->GetDocumentation(static_cast<INT>(i), &found, nullptr, nullptr, nullptr);
      const bool same = found != nullptr && std::u16string(found) == name;
      // The caller owns the returned BSTR, so it is freed in each round, match or not.
      // SysFreeString accepts null.
      SysFreeString(found);
      ITypeInfo* info = nullptr;
      if (same && m_lib->GetTypeInfo(i, &info) == S_OK) {
        m_types.push_back(info);
        return info;
      }
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with null.
    // Functions and Property accept that null and return an empty result.
    ADD_FAILURE() << "no type " << vyn::Utf16ToUtf8(name);
    return nullptr;
  }

  // Holds the single reference from CreateTypeLib, given back in TearDown.
  ITypeLib* m_lib = nullptr;

 private:
  std::vector<ITypeInfo*> m_types;
};

// With the default MEMBERID_NIL the name is that of the type itself, otherwise that of the member
// with this id. The text is copied before the BSTR is freed, and a name left null becomes an empty
// string.
std::u16string NameOf(ITypeInfo* info, MEMBERID memid = MEMBERID_NIL) {
  BSTR name = nullptr;
  info->GetDocumentation(memid, &name, nullptr, nullptr, nullptr);
  std::u16string text = name != nullptr ? name : u"";
  SysFreeString(name);
  return text;
}

// A type as the library's own notation writes it: "long", "BSTR*", "IProject", "tpModulePaths".
std::string TypeText(ITypeInfo* info, const TYPEDESC& desc) {
  switch (desc.vt) {
    case VT_PTR:
      // The pointer to an interface or other named type is dropped, so IProject* reads "IProject".
      // Pointers to other types keep their star: BSTR* goes through the next line and reads
      // "BSTR*".
      if (desc.lptdesc->vt == VT_USERDEFINED) return TypeText(info, *desc.lptdesc);
      return TypeText(info, *desc.lptdesc) + "*";
    case VT_USERDEFINED: {
      ITypeInfo* referred = nullptr;
      // An hreftype has meaning only for the type info whose description contains it, which is why
      // info is passed down through the recursion. A reference that can't be resolved reads "?"
      // and so differs from the expected text.
      if (info->GetRefTypeInfo(desc.hreftype, &referred) != S_OK) return "?";
      const std::string name = vyn::Utf16ToUtf8(NameOf(referred));
      referred->Release();
      return name;
    }
    case VT_BOOL:
      return "BOOL";
    case VT_BSTR:
      return "BSTR";
    case VT_I4:
      return "long";
    case VT_I2:
      return "short";
    case VT_R8:
      return "double";
    case VT_DATE:
      return "DATE";
    case VT_VARIANT:
      return "VARIANT";
    case VT_DISPATCH:
      return "IDispatch";
    case VT_VOID:
      return "void";
    default:
      // A type without a case above still gets a readable text: VT_UI4, which is 19, reads "vt19".
      // An unexpected type therefore shows its number in the failed comparison.
      return "vt" + std::to_string(desc.vt);
  }
}

// A function: "name(id) [hidden] (optional long, BSTR*) -> result", as the library describes it.
std::string FunctionText(ITypeInfo* info, const FUNCDESC& func) {
  std::string text = vyn::Utf16ToUtf8(NameOf(info, func.memid)) + "(" + std::to_string(func.memid) + ")";
  // The text starts with a space and the next append does too, so a hidden function reads
  // "Modeless(11) hidden (IDispatch) -> void" and a visible one "Projects(5) () -> IProjects".
  if (func.wFuncFlags & FUNCFLAG_FHIDDEN) text += " hidden";
  text += " (";
  // For a property put the new value is the last parameter. The put of IVariable.Value thus reads
  // "Value(14) (optional VARIANT, VARIANT) -> void", while its get has one parameter and VARIANT
  // as its result.
  for (SHORT i = 0; i < func.cParams; ++i) {
    const ELEMDESC& param = func.lprgelemdescParam[i];
    if (i > 0) text += ", ";
    if (param.paramdesc.wParamFlags & PARAMFLAG_FOPT) text += "optional ";
    text += TypeText(info, param.tdesc);
  }
  return text + ") -> " + TypeText(info, func.elemdescFunc.tdesc);
}

// The descriptions of an interface's functions of that kind and name.
std::vector<std::string> Functions(ITypeInfo* info, const char16_t* name, INVOKEKIND kind) {
  std::vector<std::string> found;
  TYPEATTR* attr = nullptr;
  // A null type or a failed call gives an empty list, the same as an interface without such a
  // function. Type has by then recorded a failure for the missing name, so a row that expects
  // nothing can't hide it.
  if (info == nullptr || info->GetTypeAttr(&attr) != S_OK) return found;
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* func = nullptr;
    if (info->GetFuncDesc(i, &func) != S_OK) continue;
    // The kind has to match as well as the name, because a property's get and put share both name
    // and id. The text is built before ReleaseFuncDesc, as the description is not valid
    // afterwards.
    if (func->invkind == kind && NameOf(info, func->memid) == name) found.push_back(FunctionText(info, *func));
    info->ReleaseFuncDesc(func);
  }
  info->ReleaseTypeAttr(attr);
  return found;
}

// A dispatch property: "name(id) [hidden] type".
std::string Property(ITypeInfo* info, const char16_t* name) {
  TYPEATTR* attr = nullptr;
  if (info == nullptr || info->GetTypeAttr(&attr) != S_OK) return "";
  std::string text;
  // The loop ends at the first match. The text is never empty then, since it holds at least the
  // parentheses and the id, and the matching round still reaches ReleaseVarDesc before the
  // condition is tested again.
  for (UINT i = 0; i < attr->cVars && text.empty(); ++i) {
    VARDESC* var = nullptr;
    if (info->GetVarDesc(i, &var) != S_OK) continue;
    if (NameOf(info, var->memid) == name)
      text = vyn::Utf16ToUtf8(name) + "(" + std::to_string(var->memid) + ")" +
             ((var->wVarFlags & VARFLAG_FHIDDEN) ? " hidden " : " ") + TypeText(info, var->elemdescVar.tdesc);
    info->ReleaseVarDesc(var);
  }
  info->ReleaseTypeAttr(attr);
  return text;
}

}  // namespace

TEST_F(VynorTypeLib, HoldsItsEnumerationsInterfacesAndClassesUnderOneIdentifierEach) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(m_lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(vyn::GuidToString(attr->guid), u"{6F9DE1F1-A404-11CF-95D0-0020D58000EC}");
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->lcid, 0x409u);
  m_lib->ReleaseTLibAttr(attr);
  BSTR name = nullptr;
  BSTR doc = nullptr;
  // Index -1 asks for the name and description of the library itself instead of one of its types.
  ASSERT_EQ(m_lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"vynOr");
  EXPECT_EQ(std::u16string(doc), u"vynOr-RT Objektbibliothek");
  SysFreeString(name);
  SysFreeString(doc);

  // The total equals the sum of the three kinds counted at the end, 35 + 143 + 125 = 303, so a
  // type of any other kind would upset one of these numbers.
  ASSERT_EQ(m_lib->GetTypeInfoCount(), 303u);
  std::map<TYPEKIND, int> kinds;
  std::set<std::u16string> ids;
  std::set<std::u16string> names;
  for (UINT i = 0; i < m_lib->GetTypeInfoCount(); ++i) {
    ITypeInfo* info = nullptr;
    ASSERT_EQ(m_lib->GetTypeInfo(i, &info), S_OK);
    TYPEATTR* type = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&type), S_OK);
    ++kinds[type->typekind];
    EXPECT_TRUE(names.insert(NameOf(info)).second) << vyn::Utf16ToUtf8(NameOf(info));
    // Enumerations are left out of the identifier check; only their names must be unique.
    // Interfaces and classes share one set, so a class may not reuse an interface's identifier
    // either.
    if (type->typekind != TKIND_ENUM) {
      EXPECT_TRUE(ids.insert(vyn::GuidToString(type->guid)).second) << vyn::Utf16ToUtf8(NameOf(info));
    }
    // Within an interface a DISPID names one member (a property function's get and put share it).
    std::map<MEMBERID, std::u16string> members;
    for (UINT f = 0; f < type->cFuncs; ++f) {
      FUNCDESC* func = nullptr;
      ASSERT_EQ(info->GetFuncDesc(f, &func), S_OK);
      // emplace leaves an existing entry alone, so for a repeated id "at" points to the name
      // stored first. The get and put of IVariable.Value both have id 14: the second is not added,
      // but it is no INVOKE_FUNC and its name matches, so both checks pass.
      const auto [at, added] = members.emplace(func->memid, NameOf(info, func->memid));
      if (!added) {
        EXPECT_NE(func->invkind, INVOKE_FUNC) << vyn::Utf16ToUtf8(NameOf(info)) << " " << func->memid;
        EXPECT_EQ(at->second, NameOf(info, func->memid));
      }
      info->ReleaseFuncDesc(func);
    }
    // Only dispatch interfaces are checked here, so the constants of an enumeration are skipped.
    // Variables go into the same map as the functions, and for them any repeated id is an error,
    // whether a function or another variable had it first.
    for (UINT v = 0; v < type->cVars && type->typekind == TKIND_DISPATCH; ++v) {
      VARDESC* var = nullptr;
      ASSERT_EQ(info->GetVarDesc(v, &var), S_OK);
      EXPECT_TRUE(members.emplace(var->memid, NameOf(info, var->memid)).second)
          << vyn::Utf16ToUtf8(NameOf(info)) << " " << var->memid;
      info->ReleaseVarDesc(var);
    }
    // Descriptions and attributes go back through the type info that supplied them, so this comes
    // before its Release.
    info->ReleaseTypeAttr(type);
    info->Release();
  }
  // Indexing the map gives 0 for a kind that never occurred, so a missing kind fails the
  // comparison.
  EXPECT_EQ(kinds[TKIND_ENUM], 35);
  EXPECT_EQ(kinds[TKIND_DISPATCH], 143);
  EXPECT_EQ(kinds[TKIND_COCLASS], 125);
}

TEST_F(VynorTypeLib, DescribesTheCoreInterfacesMembers) {
  struct Case {
    const char16_t* itf;
    const char16_t* member;
    INVOKEKIND kind;
    // A list, so that a row can state that the interface has no such function (empty, as for
    // CreateDynProperty of IApplication), and so that a function described twice would show up as
    // two entries.
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {u"IApplication", u"Projects", INVOKE_FUNC, {"Projects(5) () -> IProjects"}},
      {u"IApplication", u"vynOrPath", INVOKE_PROPERTYGET, {"vynOrPath(16) (tpVynPathType) -> BSTR"}},
      {u"IApplication", u"DebugPrint", INVOKE_FUNC, {"DebugPrint(17) (BSTR, tpDebugPrintStyle) -> void"}},
      {u"IApplication", u"Modeless", INVOKE_FUNC, {"Modeless(11) hidden (IDispatch) -> void"}},
      {u"IApplication", u"CreateDynProperty", INVOKE_FUNC, {}},
      {u"IApplication", u"DynPropertiesEnum", INVOKE_PROPERTYGET, {"DynPropertiesEnum(264) (BSTR) -> VARIANT"}},
      {u"IProject", u"CreateDynProperty", INVOKE_FUNC, {"CreateDynProperty(253) (BSTR) -> BOOL"}},
      {u"IProject", u"ModulePath", INVOKE_PROPERTYPUT, {"ModulePath(4) (tpModulePaths, BSTR) -> void"}},
      {u"IProject", u"Get", INVOKE_FUNC, {"Get(257) () -> BOOL"}},
      {u"IProject", u"IsDifferent", INVOKE_FUNC, {"IsDifferent(263) () -> BOOL"}},
      {u"IProject", u"OnlineVariables", INVOKE_FUNC, {"OnlineVariables(8) () -> IOnlineVariables"}},
      {u"IProjects", u"Item", INVOKE_FUNC, {"Item(3) (VARIANT) -> IProject"}},
      {u"IVariable", u"Value", INVOKE_PROPERTYGET, {"Value(14) (optional VARIANT) -> VARIANT"}},
      {u"IVariable", u"Value", INVOKE_PROPERTYPUT, {"Value(14) (optional VARIANT, VARIANT) -> void"}},
      {u"IVariable", u"Limits", INVOKE_FUNC, {"Limits(24) () -> ILimits"}},
      {u"IDriver", u"Browse", INVOKE_FUNC, {"Browse(16) (BSTR, BSTR*) -> BOOL"}},
      {u"IDriver", u"SupportsChannel", INVOKE_FUNC, {"SupportsChannel(13) (tpKanaltypes, IVarType) -> BOOL"}},
      {u"IVarTypes", u"Export", INVOKE_FUNC, {"Export(255) (BSTR) -> BOOL"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Functions(Type(c.itf), c.member, c.kind), c.expected)
        << vyn::Utf16ToUtf8(c.itf) << "." << vyn::Utf16ToUtf8(c.member);

  // These members are described as variables of the dispatch interface, not as get and put
  // functions, so Functions would not find them.
  EXPECT_EQ(Property(Type(u"IApplication"), u"WizardResult"), "WizardResult(14) hidden VARIANT");
  EXPECT_EQ(Property(Type(u"IProject"), u"NetType"), "NetType(21) tpProjectNetTypes");
  EXPECT_EQ(Property(Type(u"ILimit"), u"Parent"), "Parent(1) ILimits");
  EXPECT_EQ(Property(Type(u"IVariable"), u"DataType"), "DataType(7) IEC_TYPES");
}

TEST_F(VynorTypeLib, DescribesTheModuleAndEventInterfacesMembers) {
  struct Case {
    const char16_t* itf;
    const char16_t* member;
    INVOKEKIND kind;
    std::vector<std::string> expected;
  };
  // Event methods are ordinary functions here. Arguments passed by reference keep their star, as
  // VARIANT* in OnNetReceive, while the ISapFunction of CallFinished is written without one.
  const Case cases[] = {
      {u"IPasswords", u"Login", INVOKE_FUNC, {"Login(4) (BSTR) -> BOOL"}},
      {u"IAlarmItems", u"Item", INVOKE_FUNC, {"Item(3) (VARIANT) -> IAlarmItem"}},
      {u"IAlarmItem", u"Quit", INVOKE_FUNC, {"Quit(20) hidden () -> BOOL"}},
      {u"ISapFunction", u"Call", INVOKE_FUNC, {"Call(6) (optional VARIANT) -> tpSapError"}},
      {u"ISapParameters",
       u"CreateSapParameter",
       INVOKE_FUNC,
       {"CreateSapParameter(4) (BSTR, optional VARIANT, optional VARIANT) -> ISapParameter"}},
      {u"IGlobal", u"Application", INVOKE_PROPERTYGET, {"Application(1) () -> IApplication"}},
      {u"DProjectEvents", u"OnNetReceive", INVOKE_FUNC, {"OnNetReceive(7) (BSTR, long, VARIANT*) -> void"}},
      {u"DProjectEvents", u"OnPreVSTADebugStart", INVOKE_FUNC, {"OnPreVSTADebugStart(8) hidden () -> void"}},
      {u"DPasswordsEvents", u"ValidatePassword", INVOKE_FUNC, {"ValidatePassword(2) (BSTR, BSTR, BOOL*) -> void"}},
      {u"DTaskEvents", u"Timer", INVOKE_FUNC, {"Timer(3) (long) -> void"}},
      {u"DSapFunctionEvents", u"CallFinished", INVOKE_FUNC, {"CallFinished(1) (ISapFunction, tpSapError) -> void"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Functions(Type(c.itf), c.member, c.kind), c.expected)
        << vyn::Utf16ToUtf8(c.itf) << "." << vyn::Utf16ToUtf8(c.member);

  // IGlobal alone is dual; an event interface may have no events.
  for (const auto& [itf, flags] : {std::pair{u"IGlobal", TYPEFLAG_FDUAL}, std::pair{u"IProject", 0}}) {
    TYPEATTR* attr = nullptr;
    ITypeInfo* info = Type(itf);
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    // The mask leaves only the dual bit, so the other flags of the two interfaces don't matter;
    // IProject is the counterexample with 0.
    EXPECT_EQ(attr->wTypeFlags & TYPEFLAG_FDUAL, flags) << vyn::Utf16ToUtf8(itf);
    info->ReleaseTypeAttr(attr);
  }
  TYPEATTR* attr = nullptr;
  ITypeInfo* info = Type(u"DDriverEvents");
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  // Neither count can be negative, so a sum of zero means that the interface has neither functions
  // nor properties.
  EXPECT_EQ(attr->cFuncs + attr->cVars, 0);
  info->ReleaseTypeAttr(attr);
}

TEST_F(VynorTypeLib, EnumerationsHoldTheirValues) {
  struct Case {
    const char16_t* enumeration;
    // The number of all constants in the enumeration, whereas the list below it picks out only
    // some, so an added or lost constant is noticed even if it is not listed.
    UINT count;
    std::vector<std::pair<std::u16string, LONG>> some;
  };
  const Case cases[] = {
      {u"tpDebugPrintStyle",
       4,
       {{u"tpNrm", 0x01000000}, {u"tpWarn", 0x02000000}, {u"tpErr", 0x04000000}, {u"tpMsg", 0x08000000}}},
      {u"tpSapError", 25, {{u"tpSapError_No_Connection", -1}, {u"tpSapError_Timeout", 23}}},
      {u"tpElementTypes", 51, {{u"tpDynTrend", 4}, {u"tpWinkel", 135}}},
      {u"tpDizDefaultDays", 8, {{u"tpDizSunday", 1}, {u"tpDizHoliday", 8}}},
      {u"IEC_TYPES", 27, {{u"IEC_BOOL", 8}, {u"QOX_TOP_STRANG_WORT_4", 16}}},
      {u"tpNetSendType", 4, {{u"tpToSpecificClient", 3}}},
  };
  for (const Case& c : cases) {
    ITypeInfo* info = Type(c.enumeration);
    ASSERT_NE(info, nullptr);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_ENUM);
    EXPECT_EQ(attr->cVars, c.count) << vyn::Utf16ToUtf8(c.enumeration);
    std::map<std::u16string, LONG> values;
    for (UINT i = 0; i < attr->cVars; ++i) {
      VARDESC* var = nullptr;
      ASSERT_EQ(info->GetVarDesc(i, &var), S_OK);
      // The constant's value sits in a VARIANT that belongs to the description, so it is copied
      // out before ReleaseVarDesc.
      values[NameOf(info, var->memid)] = var->lpvarValue->lVal;
      info->ReleaseVarDesc(var);
    }
    info->ReleaseTypeAttr(attr);
    // Indexing with an unknown name yields 0. No row expects 0, so a constant that is missing
    // fails here; a row with the value 0 would not tell the two apart.
    for (const auto& [name, value] : c.some) EXPECT_EQ(values[name], value) << vyn::Utf16ToUtf8(name);
    // The element types leave gaps: no constant has the value 3 or 105.
    if (std::u16string(c.enumeration) == u"tpElementTypes") {
      for (const auto& [name, value] : values) EXPECT_TRUE(value != 3 && value != 105) << vyn::Utf16ToUtf8(name);
    }
  }
}

TEST_F(VynorTypeLib, ClassesNameTheirInterfacesAndFlags) {
  struct Case {
    const char16_t* cls;
    const char16_t* clsid;
    const char16_t* itf;
    // Null for a class without an event interface; this also decides how many implemented
    // interfaces are expected, 2 or 1.
    const char16_t* events;
    WORD flags;
  };
  const Case cases[] = {
      {u"Application", u"{0F3205BD-D8D5-11D1-9772-080009ABB492}", u"IApplication", u"DApplicationEvents",
       TYPEFLAG_FAPPOBJECT | TYPEFLAG_FCANCREATE | TYPEFLAG_FPREDECLID},
      {u"Global", u"{27156F20-1D36-11D0-AB3C-00A0240FFE2C}", u"IGlobal", nullptr,
       TYPEFLAG_FAPPOBJECT | TYPEFLAG_FPREDECLID},
      {u"OnlineVariable", u"{EBAE3C6F-E289-11D2-9863-080009ABB492}", u"IOnlineVariable", u"DOnlineVariableEvents",
       TYPEFLAG_FCANCREATE},
      {u"Task", u"{2002BB4B-E7FF-4488-AE6B-308801D44F7C}", u"ITask", u"DTaskEvents", 0},
      {u"Limits", u"{EBAE3C66-E289-11D2-9863-080009ABB492}", u"ILimits", nullptr, 0},
      {u"SapField", u"{14F43C70-FEB5-4EDE-99C2-6FFA8BBEFE0E}", u"ISapField", nullptr, 0},
  };
  for (const Case& c : cases) {
    ITypeInfo* info = Type(c.cls);
    ASSERT_NE(info, nullptr);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_EQ(vyn::GuidToString(attr->guid), c.clsid);
    // The flags are compared as a whole, so an extra flag fails as much as a missing one. Task,
    // Limits and SapField must have none, which means they are not marked as creatable.
    EXPECT_EQ(attr->wTypeFlags, c.flags) << vyn::Utf16ToUtf8(c.cls);
    EXPECT_EQ(attr->cImplTypes, c.events != nullptr ? 2 : 1) << vyn::Utf16ToUtf8(c.cls);
    info->ReleaseTypeAttr(attr);
    // The order counts: the class's own interface is at index 0 and its event interface at index
    // 1. With no event interface the second round is skipped, because the class then has no entry
    // at index 1.
    for (UINT i = 0; i < 2; ++i) {
      const char16_t* expected = i == 0 ? c.itf : c.events;
      if (expected == nullptr) continue;
      HREFTYPE ref = 0;
      ITypeInfo* implemented = nullptr;
      ASSERT_EQ(info->GetRefTypeOfImplType(i, &ref), S_OK);
      ASSERT_EQ(info->GetRefTypeInfo(ref, &implemented), S_OK);
      EXPECT_EQ(NameOf(implemented), expected);
      // This reference did not come from Type, so the fixture doesn't know it and it has to be
      // released here.
      implemented->Release();
    }
  }
}
