// Late binding: members of objects called by name through IDispatch, with the results and
// errors turned into VBScript's.
#pragma once

#include <string>
#include <vector>

#include "platform/com_olevariant.h"

namespace vbscript {

// Arguments in their written order (first argument first).
using Arguments = std::vector<COleVariant>;

// The member id of name; error 438 when the object does not know it.
DISPID MemberId(IDispatch* object, const std::u16string& name);

// Reads or calls a member (DISPATCH_METHOD | DISPATCH_PROPERTYGET).
COleVariant GetMember(IDispatch* object, DISPID member, const Arguments& arguments);
// Sets a member with its arguments: DISPATCH_PROPERTYPUT, or DISPATCH_PROPERTYPUTREF for Set.
void PutMember(IDispatch* object, DISPID member, const Arguments& arguments, const VARIANT& value, bool byRef);

// The value of an object's default member; error 91 for Nothing.
COleVariant DefaultValue(IDispatch* object);

// The object a value holds (VT_DISPATCH, or VT_UNKNOWN answering IDispatch), or error 424.
// Error 91 for Nothing.
IDispatch* ObjectOf(const VARIANT& value);

}  // namespace vbscript
