// The rows from which the runtime's type library is built: each interface with its members,
// the member groups that many interfaces share (named once, expanded by the builder), the
// enumerations and the classes.
#pragma once

#include <array>
#include <initializer_list>
#include <span>

#include "platform/com_dispatch.h"
#include "vynor/RiDira32/VynorIids.h"

namespace vyn_typelib {

// A parameter; type names an interface or enumeration of the library (vt is then VT_DISPATCH
// or VT_I4).
struct ParamRow {
  LPCOLESTR name;
  VARTYPE vt;
  LPCOLESTR type = nullptr;
  bool optional = false;
};

// kProperty: a dispatch property (readable and writable); kGet, kPut, kGetPut: property
// functions with index parameters; kMethod: a method (vt VT_EMPTY: no result).
enum MemberKind { kProperty, kGet, kPut, kGetPut, kMethod };

struct MemberRow {
  DISPID id;
  LPCOLESTR name;
  MemberKind kind;
  VARTYPE vt;  // the property's, or the method's result
  LPCOLESTR type;
  std::initializer_list<ParamRow> params;
  bool hidden;
  LPCOLESTR doc;
};

// The member groups an interface carries.
enum Groups : unsigned {
  kDynamicPropertiesRead = 1,                       // DynPropertiesEnum and DynProperties
  kDynamicProperties = kDynamicPropertiesRead | 2,  // and CreateDynProperty
  kEditorControl = 4,                               // the seven module control methods
  kExportImport = 8,
};

struct InterfaceRow {
  const IID* iid;
  LPCOLESTR name;
  LPCOLESTR doc;
  unsigned groups;
  std::array<DISPID, 7> editorIds;  // Get, CheckOut, CheckIn, UndoCheckOut, IsLocked, IsCheckedOut, IsDifferent
  bool dual;
  std::initializer_list<MemberRow> members;
};

// A class: its default interface and its event interface (null for none) by name.
struct ClassRow {
  const CLSID* clsid;
  LPCOLESTR name;
  LPCOLESTR defaultInterface;
  LPCOLESTR eventInterface;
  WORD flags;  // TYPEFLAG_
};

std::span<const InterfaceRow> CoreInterfaces();
std::span<const InterfaceRow> ModuleInterfaces();
std::span<const InterfaceRow> EventInterfaces();
std::span<const vyn::TypeLibEnum> Enumerations();
std::span<const ClassRow> Classes();

}  // namespace vyn_typelib
