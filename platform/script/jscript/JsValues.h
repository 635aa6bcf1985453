// JScript values and COM: texts, VARIANTs and COM objects on a Duktape heap.
//
// VARIANT to script: EMPTY undefined, NULL null, BOOL boolean, every number type number, BSTR
// string, DATE a Date (local time), DISPATCH/UNKNOWN a COM object (null for none), ERROR an
// Error whose number is the code, an array (of any dimensions, in storage order) an Array,
// by-reference values as their value. Script to VARIANT: undefined EMPTY, null NULL, boolean
// BOOL, an integral number in 32 bits I4 and any other R8, string BSTR, Date DATE, a COM object
// DISPATCH, any other object (an Array, a function, Math) an IDispatch lent over it
// (JsScriptObject.h); other values (buffers) throw a type mismatch.
//
// A COM object is a Proxy: reading a member the object's type information calls a method
// gives a function that calls it; reading any other member gets it as a property, and when
// the object refuses that get for want of arguments, gives a function as for a method.
// Writing a member puts it. A name the object does not know reads as undefined; writing it
// throws error 438.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "duktape.h"
#include "duktape/DuktapeHeap.h"
#include "platform/oaidl.h"

namespace vyn::script::js {

// Texts in Duktape's form (duktape/DuktapeHeap.h).
using duk::FromDuktapeText;
using duk::ToDuktapeText;
void PushText(duk_context* ctx, std::u16string_view text);
// The string at idx (coerced as String() does).
std::u16string TextAt(duk_context* ctx, duk_idx_t idx);

// Installs what the conversions need on a new heap (the COM object handler, VBArray).
void InstallComSupport(duk_context* ctx);

void PushVariant(duk_context* ctx, const VARIANT& value);
// Into an empty out, which the caller clears.
void ToVariant(duk_context* ctx, duk_idx_t idx, VARIANT& out);
// A script object for the COM object (which it holds a reference of).
void PushComObject(duk_context* ctx, IDispatch* object);
// Every member the object's type information lists becomes a global name (one the global
// object has already is kept).
void DefineGlobalMembers(duk_context* ctx, IDispatch* object);
// Of the names, each the object knows (GetIDsOfNames) becomes a global name, as above: for an
// object without type information, the names its scripts use.
void DefineGlobalMembersNamed(duk_context* ctx, IDispatch* object, const std::vector<std::u16string>& names);

// Throws an Error with the message and number.
[[noreturn]] void ThrowError(duk_context* ctx, HRESULT number, std::u16string_view message);

}  // namespace vyn::script::js
