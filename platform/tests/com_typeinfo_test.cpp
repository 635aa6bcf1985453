// Type information and a type library described by member tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com_dispatch.h"

namespace {

// {7E2D3B50-0000-4000-8000-0000000000E1} and its kin
constexpr IID DIID_Pump = {0x7E2D3B50, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xE1}};
constexpr IID DIID_PumpEvents = {0x7E2D3B50, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xE2}};
constexpr CLSID CLSID_Pump = {0x7E2D3B50, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xE3}};
// ValveLibrary() further down uses this same GUID. That works because both libraries are built
// straight from their descriptions with CreateTypeLib and neither is registered, so they never
// meet under one key.
constexpr GUID LIBID_Pumps = {0x7E2D3B50, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xE4}};

// The handler for each row of the tables in this file. The tests read descriptions and never
// invoke a member, so the tables only need something of the right signature here.
HRESULT Nothing(void*, vyn::DispCall&) { return S_OK; }

// The rows are chosen so that functions and variables are numbered apart. Level has get and put in
// one row and becomes variable 0. Start, the two Counter rows and Read become functions 0 to 3.
// Inserting or reordering rows shifts the indices that the tests pass to GetFuncDesc and
// GetVarDesc.
const vyn::DispInterface& PumpTable() {
  // The third value of a parameter marks it optional: ramp has true and must come back with
  // PARAMFLAG_FOPT, while speed leaves it out. The text after the handler is the member's
  // documentation, which GetDocumentation(2) returns for Level.
  static const vyn::DispInterface table(
      DIID_Pump, u"IPump",
      {
          {1,
           u"Start",
           DISPATCH_METHOD,
           VT_BOOL,
           {{u"speed", VT_R8}, {u"ramp", VT_I4, true}},
           Nothing,
           u"method Start"},
          {2, u"Level", DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, VT_I4, {}, Nothing, u"the level"},
          {3, u"Counter", DISPATCH_PROPERTYGET, VT_I4, {}, Nothing},
          {3, u"Counter", DISPATCH_PROPERTYPUT, VT_EMPTY, {{u"value", VT_I4}}, Nothing},
          {4, u"Read", DISPATCH_METHOD, VT_EMPTY, {{u"out", VT_BSTR | VT_BYREF}}, Nothing},
      },
      u"IPump Interface");
  return table;
}

// Stopped has id 1 just as Start has in PumpTable(), since member ids need to be unique only
// within their interface. PumpLibrary() lists this table both as an interface and as the event
// interface of the class.
const vyn::DispInterface& EventsTable() {
  static const vyn::DispInterface table(DIID_PumpEvents, u"IPumpEvents",
                                        {{1, u"Stopped", DISPATCH_METHOD, VT_EMPTY, {}, Nothing}});
  return table;
}

const vyn::TypeLibDesc& PumpLibrary() {
  // Interfaces are numbered before classes: IPump is type 0, IPumpEvents type 1 and the class Pump
  // type 2. The tables are held by address, which is why the functions that supply them keep them
  // in statics.
  static const vyn::TypeLibDesc desc{LIBID_Pumps,
                                     u"PUMPSLib",
                                     u"Pumps 2.0 Type Library",
                                     2,
                                     0,
                                     0x409,
                                     {&PumpTable(), &EventsTable()},
                                     {{&CLSID_Pump, u"Pump", u"Pump Class", &PumpTable(), &EventsTable()}}};
  return desc;
}

// Here the type information is made directly from a table, without a library around it. The test
// walks functions, variables, names, documentation and lookup, and ends by checking that there is
// no containing library.
TEST(ComTypeInfo, DescribesFunctionsVariablesAndNames) {
  ITypeInfo* info = nullptr;
  ASSERT_EQ(vyn::CreateDispTypeInfo(PumpTable(), &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, DIID_Pump);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_EQ(attr->cFuncs, 4);  // Start, Counter get, Counter put, Read
  EXPECT_EQ(attr->cVars, 1);   // Level
  EXPECT_EQ(attr->cImplTypes, 0);
  // The attribute and description structures belong to the type information that returned them.
  // Each goes back through its matching Release call before the pointer is used again, and before
  // the type information itself is released.
  info->ReleaseTypeAttr(attr);

  FUNCDESC* func = nullptr;
  ASSERT_EQ(info->GetFuncDesc(0, &func), S_OK);
  EXPECT_EQ(func->memid, 1);
  EXPECT_EQ(func->funckind, FUNC_DISPATCH);
  EXPECT_EQ(func->invkind, INVOKE_FUNC);
  // Asserted rather than expected, because the next lines index the parameter array and must not
  // run when it is shorter.
  ASSERT_EQ(func->cParams, 2);
  EXPECT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_R8);
  EXPECT_EQ(func->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FIN);
  EXPECT_EQ(func->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
  EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_BOOL);
  info->ReleaseFuncDesc(func);
  // The argument is a position among the functions, not a member id. Level is a variable and is
  // skipped, so index 2 is the put half of Counter with id 3, and index 3 is Read with id 4.
  ASSERT_EQ(info->GetFuncDesc(2, &func), S_OK);
  EXPECT_EQ(func->memid, 3);
  EXPECT_EQ(func->invkind, INVOKE_PROPERTYPUT);
  // The table gives VT_EMPTY for a member without a result, and the function description reports
  // that as VT_VOID.
  EXPECT_EQ(func->elemdescFunc.tdesc.vt, VT_VOID);
  info->ReleaseFuncDesc(func);
  ASSERT_EQ(info->GetFuncDesc(3, &func), S_OK);
  // VT_BSTR | VT_BYREF in the table is split into VT_PTR and a nested description with VT_BSTR.
  // The assertion guards the next line, since lptdesc is the valid union member only for a pointer
  // type. A by-reference parameter is also marked as going both in and out.
  ASSERT_EQ(func->lprgelemdescParam[0].tdesc.vt, VT_PTR);  // a reference is a pointer type
  EXPECT_EQ(func->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_BSTR);
  EXPECT_EQ(func->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOUT);
  info->ReleaseFuncDesc(func);
  EXPECT_EQ(info->GetFuncDesc(4, &func), TYPE_E_ELEMENTNOTFOUND);

  VARDESC* var = nullptr;
  ASSERT_EQ(info->GetVarDesc(0, &var), S_OK);
  EXPECT_EQ(var->memid, 2);
  EXPECT_EQ(var->varkind, VAR_DISPATCH);
  EXPECT_EQ(var->elemdescVar.tdesc.vt, VT_I4);
  info->ReleaseVarDesc(var);
  EXPECT_EQ(info->GetVarDesc(1, &var), TYPE_E_ELEMENTNOTFOUND);

  BSTR names[3] = {};
  UINT count = 0;
  // The member's own name comes first and its parameters follow in order, so Start with speed and
  // ramp fills three entries.
  ASSERT_EQ(info->GetNames(1, names, 3, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(std::u16string(names[0]), u"Start");
  EXPECT_EQ(std::u16string(names[1]), u"speed");
  EXPECT_EQ(std::u16string(names[2]), u"ramp");
  for (BSTR name : names) SysFreeString(name);
  // With room for one name the call still succeeds and reports 1 instead of 3. Only names[0] is
  // new then; the other two entries still hold the pointers freed in the loop above, so only
  // names[0] may be freed.
  ASSERT_EQ(info->GetNames(1, names, 1, &count), S_OK);
  EXPECT_EQ(count, 1u);
  SysFreeString(names[0]);
  EXPECT_EQ(info->GetNames(77, names, 3, &count), TYPE_E_ELEMENTNOTFOUND);

  BSTR name = nullptr;
  BSTR doc = nullptr;
  // MEMBERID_NIL asks for the texts of the interface itself rather than of a member. The help
  // context and help file are not wanted, so null is passed for them.
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"IPump");
  EXPECT_EQ(std::u16string(doc), u"IPump Interface");
  SysFreeString(name);
  SysFreeString(doc);
  ASSERT_EQ(info->GetDocumentation(2, &name, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"Level");
  EXPECT_EQ(std::u16string(doc), u"the level");
  SysFreeString(name);
  SysFreeString(doc);

  // Names are looked up without regard to case, so LEVEL finds Level. The cast is needed only
  // because the parameter is an array of pointers to non-const characters.
  LPOLESTR lookup[] = {const_cast<LPOLESTR>(u"LEVEL")};
  MEMBERID memid = 0;
  EXPECT_EQ(info->GetIDsOfNames(lookup, 1, &memid), S_OK);
  EXPECT_EQ(memid, 2);
  ITypeLib* lib = nullptr;
  EXPECT_EQ(info->GetContainingTypeLib(&lib, nullptr), E_FAIL);
  // A count of zero shows that neither the descriptions nor the failed library query left a
  // reference behind.
  EXPECT_EQ(info->Release(), 0u);
}

// Looks up the same types by index, by GUID and by name, and follows the class to its event
// interface. The final count of zero holds only if each type information and library pointer
// obtained on the way was released.
TEST(ComTypeInfo, LibraryFindsItsTypesByGuidAndName) {
  ITypeLib* lib = nullptr;
  ASSERT_EQ(vyn::CreateTypeLib(PumpLibrary(), &lib), S_OK);
  EXPECT_EQ(lib->GetTypeInfoCount(), 3u);
  TYPEKIND kind{};
  EXPECT_EQ(lib->GetTypeInfoType(2, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_COCLASS);
  EXPECT_EQ(lib->GetTypeInfoType(3, &kind), TYPE_E_ELEMENTNOTFOUND);

  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_Pumps);
  EXPECT_EQ(attr->lcid, 0x409u);
  EXPECT_EQ(attr->wMajorVerNum, 2);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  lib->ReleaseTLibAttr(attr);

  BSTR name = nullptr;
  BSTR doc = nullptr;
  // Index -1 stands for the library itself; indices from 0 upward name its types.
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"PUMPSLib");
  EXPECT_EQ(std::u16string(doc), u"Pumps 2.0 Type Library");
  SysFreeString(name);
  SysFreeString(doc);

  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(DIID_PumpEvents, &info), S_OK);
  ITypeLib* containing = nullptr;
  // Starts at a value that is no valid index here, so the later check for 1 proves that the call
  // wrote it.
  UINT index = 99;
  ASSERT_EQ(info->GetContainingTypeLib(&containing, &index), S_OK);
  EXPECT_EQ(containing, lib);
  EXPECT_EQ(index, 1u);
  // GetContainingTypeLib hands out a reference of its own even though the pointer equals lib.
  // Without this release the count at the end of the test would not reach zero.
  containing->Release();
  info->Release();
  const GUID unknown = {0x1, 0, 0, {0}};
  EXPECT_EQ(lib->GetTypeInfoOfGuid(unknown, &info), TYPE_E_ELEMENTNOTFOUND);
  // info still held the address of the type information released above. A failed lookup must clear
  // it, so that a caller can't go on using the old pointer.
  EXPECT_EQ(info, nullptr);

  // The class: its default interface and its event interface.
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Pump, &info), S_OK);
  TYPEATTR* type = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&type), S_OK);
  EXPECT_EQ(type->typekind, TKIND_COCLASS);
  // The two entries are the default interface at index 0 and the event interface at index 1. Index
  // 2 is therefore the first one refused below.
  EXPECT_EQ(type->cImplTypes, 2);
  info->ReleaseTypeAttr(type);
  INT flags = 0;
  EXPECT_EQ(info->GetImplTypeFlags(1, &flags), S_OK);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  // Getting from a class to one of its interfaces takes two steps: the index gives a reference
  // handle, and the same type information turns that handle into an ITypeInfo.
  HREFTYPE ref = 0;
  ASSERT_EQ(info->GetRefTypeOfImplType(1, &ref), S_OK);
  ITypeInfo* events = nullptr;
  ASSERT_EQ(info->GetRefTypeInfo(ref, &events), S_OK);
  ASSERT_EQ(events->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"IPumpEvents");
  SysFreeString(name);
  events->Release();
  EXPECT_EQ(info->GetRefTypeOfImplType(2, &ref), TYPE_E_ELEMENTNOTFOUND);
  info->Release();

  // The buffer has to be writable, because IsName replaces the text with the library's own
  // spelling when it finds the name. Stopped is a member of IPumpEvents, so the search covers
  // member names and not just the names of types.
  OLECHAR buffer[16] = u"stopped";
  BOOL isName = FALSE;
  EXPECT_EQ(lib->IsName(buffer, 0, &isName), S_OK);
  EXPECT_TRUE(isName);
  EXPECT_EQ(std::u16string(buffer), u"Stopped");
  OLECHAR unknownName[] = u"Nothing";
  // An unknown name is not an error: the call returns S_OK and gives the answer in isName alone.
  EXPECT_EQ(lib->IsName(unknownName, 0, &isName), S_OK);
  EXPECT_FALSE(isName);

  ITypeInfo* found[2] = {};
  MEMBERID ids[2] = {};
  // Goes in as the room in both arrays and comes out as the number of matches. Only IPump has a
  // member Start, so 2 becomes 1 and only found[0] holds a reference to release.
  USHORT count = 2;
  OLECHAR start[] = u"START";
  EXPECT_EQ(lib->FindName(start, 0, found, ids, &count), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(ids[0], 1);
  found[0]->Release();
  EXPECT_EQ(lib->Release(), 0u);
}

}  // namespace

namespace {

constexpr IID DIID_Valve = {0x7E2D3B50, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xE5}};
constexpr CLSID CLSID_Valve = {0x7E2D3B50, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xE6}};

// The value -1 is there to show that constants keep their sign on the way through the description.
const vyn::TypeLibEnum& ModeEnum() {
  static const vyn::TypeLibEnum modes{u"tpMode", {{u"tpOff", 0}, {u"tpOn", 1}, {u"tpBroken", -1}}};
  return modes;
}

// A dual interface with a hidden member, an out parameter and parameters and results of the
// library's own types.
const vyn::DispInterface& ValveTable() {
  // After the handler a row gives its documentation, whether it is hidden, and the library type
  // that its value or result stands for. Parameters name their library type in the same way as a
  // fourth value. The last argument of the table makes the interface dual.
  static const vyn::DispInterface table(
      DIID_Valve, u"IValve",
      {
          {1, u"Mode", DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, VT_I4, {}, Nothing, nullptr, false, u"tpMode"},
          {2, u"Secret", DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, VT_I4, {}, Nothing, nullptr, true},
          {3,
           u"Link",
           DISPATCH_METHOD,
           VT_DISPATCH,
           {{u"pump", VT_DISPATCH, false, u"IPump"}, {u"mode", VT_I4, true, u"tpMode"}, {u"text", VT_BSTR | VT_BYREF}},
           Nothing,
           nullptr,
           true,
           u"IValve"},
      },
      nullptr, true);
  return table;
}

// PumpTable() is listed because Link has a parameter of type IPump, a name that must be found in
// this library. The enumeration comes last in the description but is type 0 in the finished
// library, ahead of the interfaces and the class.
const vyn::TypeLibDesc& ValveLibrary() {
  static const vyn::TypeLibDesc desc{
      LIBID_Pumps,
      u"VALVESLib",
      nullptr,
      1,
      0,
      0x409,
      {&PumpTable(), &ValveTable()},
      {{&CLSID_Valve, u"Valve", nullptr, &ValveTable(), nullptr, TYPEFLAG_FAPPOBJECT | TYPEFLAG_FPREDECLID}},
      {&ModeEnum()}};
  return desc;
}

// Returns an empty string when the type has no name or the call fails, since name then stays null.
// SysFreeString accepts null.
std::u16string TypeName(ITypeInfo* info) {
  BSTR name = nullptr;
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  const std::u16string text = name != nullptr ? name : u"";
  SysFreeString(name);
  return text;
}

// The name of the library type a VT_USERDEFINED description refers to.
std::u16string ReferredName(ITypeInfo* from, const TYPEDESC& desc) {
  // The handle in hreftype has meaning only for the type information that issued it, so it is
  // resolved through from and not through the library. It starts null and is released only after a
  // successful lookup.
  ITypeInfo* referred = nullptr;
  EXPECT_EQ(desc.vt, VT_USERDEFINED);
  if (from->GetRefTypeInfo(desc.hreftype, &referred) != S_OK) return u"<none>";
  const std::u16string name = TypeName(referred);
  referred->Release();
  return name;
}

}  // namespace

// Checks what the plainer Pump library leaves out: constants, the dual and hidden flags, and types
// referred to by name. Several descriptions point into structures owned by info, so they are read
// before the matching Release call.
TEST(ComTypeInfo, LibraryHoldsEnumerationsDualInterfacesHiddenMembersAndTypedParameters) {
  ITypeLib* lib = nullptr;
  ASSERT_EQ(vyn::CreateTypeLib(ValveLibrary(), &lib), S_OK);
  ASSERT_EQ(lib->GetTypeInfoCount(), 4u);
  TYPEKIND kind{};
  ASSERT_EQ(lib->GetTypeInfoType(0, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_ENUM);

  // The enumeration: its constants with their values.
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfo(0, &info), S_OK);
  EXPECT_EQ(TypeName(info), u"tpMode");
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_ENUM);
  EXPECT_EQ(attr->cVars, 3);
  info->ReleaseTypeAttr(attr);
  VARDESC* var = nullptr;
  ASSERT_EQ(info->GetVarDesc(2, &var), S_OK);
  EXPECT_EQ(var->varkind, VAR_CONST);
  // A constant carries its value in lpvarValue; for the third one, tpBroken, that is a VT_I4
  // holding -1.
  EXPECT_EQ(var->lpvarValue->vt, VT_I4);
  EXPECT_EQ(var->lpvarValue->lVal, -1);
  BSTR name = nullptr;
  // Constants have member ids too, and the name is found through the id. var must not go back
  // before that id has been used.
  ASSERT_EQ(info->GetDocumentation(var->memid, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"tpBroken");
  SysFreeString(name);
  info->ReleaseVarDesc(var);
  EXPECT_EQ(info->GetVarDesc(3, &var), TYPE_E_ELEMENTNOTFOUND);
  info->Release();
  OLECHAR constant[] = u"TPON";
  BOOL isName = FALSE;
  EXPECT_EQ(lib->IsName(constant, 0, &isName), S_OK);
  EXPECT_TRUE(isName);

  // The dual interface, its hidden property and its method with typed parameters.
  ASSERT_EQ(lib->GetTypeInfoOfGuid(DIID_Valve, &info), S_OK);
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  // The mask picks out the two flags under test, so other flags on the interface would not make
  // this fail.
  EXPECT_EQ(attr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE), TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE);
  info->ReleaseTypeAttr(attr);
  ASSERT_EQ(info->GetVarDesc(0, &var), S_OK);
  EXPECT_EQ(var->wVarFlags, 0);
  // The row says VT_I4 and also names tpMode. The named type wins: the description refers to the
  // enumeration instead of reporting a plain integer.
  EXPECT_EQ(ReferredName(info, var->elemdescVar.tdesc), u"tpMode");
  info->ReleaseVarDesc(var);
  ASSERT_EQ(info->GetVarDesc(1, &var), S_OK);
  EXPECT_EQ(var->wVarFlags, VARFLAG_FHIDDEN);
  info->ReleaseVarDesc(var);
  FUNCDESC* func = nullptr;
  ASSERT_EQ(info->GetFuncDesc(0, &func), S_OK);
  EXPECT_EQ(func->wFuncFlags, FUNCFLAG_FHIDDEN);
  ASSERT_EQ(func->cParams, 3);
  EXPECT_EQ(func->cParamsOpt, 1);
  // Refers into func rather than copying, as text does below, so both are valid only until
  // ReleaseFuncDesc.
  const TYPEDESC& pump = func->lprgelemdescParam[0].tdesc;
  // A parameter of an interface type is a pointer to the named type, hence the nested description.
  // The enumeration in the next parameter is passed by value and is referred to directly.
  ASSERT_EQ(pump.vt, VT_PTR);
  EXPECT_EQ(ReferredName(info, *pump.lptdesc), u"IPump");
  EXPECT_EQ(ReferredName(info, func->lprgelemdescParam[1].tdesc), u"tpMode");
  EXPECT_EQ(func->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
  const TYPEDESC& text = func->lprgelemdescParam[2].tdesc;
  ASSERT_EQ(text.vt, VT_PTR);
  EXPECT_EQ(text.lptdesc->vt, VT_BSTR);
  EXPECT_EQ(func->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOUT);
  ASSERT_EQ(func->elemdescFunc.tdesc.vt, VT_PTR);
  // The result names the very interface that the method belongs to, so a type must be able to
  // refer to itself.
  EXPECT_EQ(ReferredName(info, *func->elemdescFunc.tdesc.lptdesc), u"IValve");
  info->ReleaseFuncDesc(func);
  info->Release();

  // The class keeps its own flags.
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Valve, &info), S_OK);
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->wTypeFlags, TYPEFLAG_FAPPOBJECT | TYPEFLAG_FPREDECLID);
  info->ReleaseTypeAttr(attr);
  info->Release();
  EXPECT_EQ(lib->Release(), 0u);
}
