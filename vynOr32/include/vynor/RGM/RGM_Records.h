// Pieces that the recipe-group records share: the project and version of an archive's
// serialization context, the date-time record, and the lists of reference-counted objects
// (values, variables, recipes) that hold one reference per element.
#pragma once

#include <functional>
#include <map>

#include "platform/com_olevariant.h"
#include "platform/framework.h"

class CProjekt;

namespace rgm {

// The context's project, or null.
CProjekt* ContextProjekt(const CArchive& ar);
// The context's project version; 0 (current) without a context.
WORD ContextVersion(const CArchive& ar);

// A 32-bit status (0 valid, 1 invalid, 2 null), then the 64-bit OLE date. A status outside
// these is a damaged record.
void SerializeDate(CArchive& ar, COleDateTime& date);

// Releases the reference that the list holds on each element and empties the list.
void ReleaseAll(CObList& list);
// Appends the objects of a stored list (count, then object records of pClass or a class
// derived from it); each comes with the reference the list then holds. A count beyond the
// bytes left, another class or a null entry is a damaged stream.
void ReadRefList(CArchive& ar, CObList& list, const CRuntimeClass* pClass);
void WriteRefList(CArchive& ar, const CObList& list);

// Releases one of the subsystem's objects by its reference (scripts may hold more).
struct CRelease {
  void operator()(CCmdTarget* pObject) const {
    if (pObject != nullptr) pObject->ExternalRelease();
  }
};

// A list that releases the reference of each element it still holds when it goes: objects
// read before a damaged part of a stream.
class CRefList : public CObList {
 public:
  CRefList() = default;
  CRefList(const CRefList&) = delete;
  CRefList& operator=(const CRefList&) = delete;
  ~CRefList() override { ReleaseAll(*this); }
};

}  // namespace rgm

class CVariableBase;

namespace rgm {

// The name by which the recipe group knows a variable or one of its elements: the name, with
// "[n]" for an element (nOffset 0 or more), and "project#" in front for a variable of another
// project than pOwn. FALSE without a variable, and for an element of a variable that is no
// array or lies beyond its end.
BOOL VariableText(const CProjekt* pOwn, const CVariableBase* pVariable, LONG nOffset, CString& text);
// A number of the variable's measuring range in its secondary unit and back; unchanged
// without bSecondaryUnit or for a variable that is no run-time variable.
double ToUnit(const CVariableBase& variable, double dMeasured, BOOL bSecondaryUnit);
double FromUnit(const CVariableBase& variable, double dShown, BOOL bSecondaryUnit);
// The variable's Tagname, with "[n]" for an element, without a project; FALSE as VariableText.
BOOL TagnameText(const CVariableBase* pVariable, LONG nOffset, CString& text);
// The element that a text "name[n]" names, with the name without it in name; -1 without one.
LONG SplitElement(const CString& text, CString& name);
// The name an automation argument means: a text is the name itself, anything else a 0-based
// position in the names (a number truncated toward zero). FALSE for a position outside them.
BOOL NameFromVariant(const VARIANT& posOrName, const CStringList& names, CString& name);
// The same over nCount names of which only the one at the position asked is made (nameAt).
BOOL NameFromVariant(const VARIANT& posOrName, INT_PTR nCount, const std::function<CString(INT_PTR)>& nameAt,
                     CString& name);
// An automation text argument; a null one is the empty text.
inline CString TextArgument(LPCTSTR psz) { return psz != nullptr ? CString(psz) : CString(); }

// Process variables re-bound to others: old variable to new one.
using VariableReplacements = std::map<const CVariableBase*, CVariableBase*>;
// The variable that replaces pOld; none when it is not replaced or replaced by itself.
CVariableBase* ReplacementOf(const VariableReplacements& replacements, const CVariableBase* pOld);

}  // namespace rgm
