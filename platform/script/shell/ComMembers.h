// Calling COM objects from a script: members by name, their kinds from type information,
// and Invoke with arguments in the order the script wrote them.
#pragma once

#include <string>
#include <vector>

#include "platform/oaidl.h"
#include "platform/unknwn.h"

namespace vyn::script {

enum class MemberKind {
  Unknown,   // the object's type information does not list it: asked as a property first
  Property,  // a property get without arguments, or a variable
  Method,    // a function, or a property get that takes arguments
  // A function without parameters that gives a value: a server may serve it as a property (a
  // library can describe a server's property so), so it is asked as a property first.
  MethodOrProperty,
};

struct Member {
  DISPID id = DISPID_UNKNOWN;
  MemberKind kind = MemberKind::Unknown;
};

// The member of that name (GetIDsOfNames, names in any case) and its kind.
HRESULT FindMember(IDispatch* object, const std::u16string& name, Member& member);

// The names of the members the object's type information lists, each once, in its order.
std::vector<std::u16string> ListMembers(IDispatch* object);

// What a failed call reports to the script.
struct CallFailure {
  HRESULT scode = S_OK;
  std::u16string description;
};

// Invoke with the arguments in source order (the first argument first; a put's value is the
// last one, passed as DISPID_PROPERTYPUT). The arguments are the caller's and stay so. On
// DISP_E_EXCEPTION the failure carries the callee's code and description; on any other
// failure its HRESULT and the usual text for it.
HRESULT InvokeMember(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result,
                     CallFailure& failure);

}  // namespace vyn::script
