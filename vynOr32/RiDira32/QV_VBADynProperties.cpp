// The automation base's members over the property holder: DynPropertiesEnum, DynProperties
// and CreateDynProperty, by a single name or along a path through node properties.
#include "platform/com_cmdtarget.h"
#include "platform/safearray.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/QV_VBADynProperties.h"

// Macros bind to these names and numbers, so both must stay as they are. The enumeration can be
// read but not set.
BEGIN_DISPATCH_MAP(QV_VBABaseCmdTarget, CCmdTarget)
  DISP_PROPERTY_PARAM_ID(QV_VBABaseCmdTarget, "DynPropertiesEnum", 0x108, DispDynPropertiesEnum, SetNotSupported,
                         VT_VARIANT, VTS_BSTR)
  DISP_PROPERTY_PARAM_ID(QV_VBABaseCmdTarget, "DynProperties", 0xFE, DispGetDynProperty, DispSetDynProperty,
                         VT_VARIANT, VTS_BSTR)
  DISP_FUNCTION_ID(QV_VBABaseCmdTarget, "CreateDynProperty", 0xFD, DispCreateDynProperty, VT_BOOL, VTS_BSTR)
END_DISPATCH_MAP()

namespace {

// ListHolder shows just the entries whose flags hold this bit.
constexpr DWORD kListedForAutomation = 0x2;

// One segment of a path: the name, the element index in brackets (0 without), and the path
// after the segment's ".".
struct CPathSegment {
  CString strName;
  LONG nIndex = 0;
  CString strRest;
};

// A name takes the path form when it holds any of ".", "[" and "]".
bool IsPath(const CString& strName) { return strName.FindOneOf(u".[]") >= 0; }

// Takes off the first segment: "Items[2].Sub[1].Name" gives the name "Items", index 2 and the rest
// "Sub[1].Name". The callers work through a path by splitting the rest again on the next holder.
CPathSegment SplitPath(const CString& strPath) {
  CPathSegment segment;
  const int nDot = strPath.Find(u'.');
  // The head is cut off before a bracket is searched, so in "A.B[3]" the 3 belongs to B and A gets
  // index 0.
  const CString strHead = nDot < 0 ? strPath : strPath.Left(nDot);
  if (nDot >= 0) segment.strRest = strPath.Mid(nDot + 1);
  const int nBracket = strHead.Find(u'[');
  segment.strName = nBracket < 0 ? strHead : strHead.Left(nBracket);
  // wcstol stops at the closing bracket by itself, and brackets without a number give 0.
  if (nBracket >= 0) segment.nIndex = wcstol(strHead.GetString() + nBracket + 1, nullptr, 10);
  return segment;
}

// Does not return, so callers use what they checked without a further branch. The text names
// pNamed, the object the macro addressed, even when the error arose deep in a path; strName is the
// part of the path still open at that level.
[[noreturn]] void Raise(WORD wCode, CPropBase* pNamed, const CString& strName) {
  CString strText = wCode == QV_VBABaseCmdTarget::DYNPROP_WRONG_TYPE ? u"The given object isn't the right type."
                    : wCode == QV_VBABaseCmdTarget::DYNPROP_READ_ONLY ? u"Object is ReadOnly"
                                                                      : u"Given property doesn't exist...";
  AfxThrowOleDispatchException(wCode, strText + pNamed->GetPropDisplayName() + u"::" + strName);
}

void RequireDescription(CPropBase* pHolder) {
  // Has to run before a name is looked up, since FindDeclaredNode uses this map without a test of
  // its own.
  if (pHolder->GetPropMapB() == nullptr)
    AfxThrowOleDispatchException(QV_VBABaseCmdTarget::DYNPROP_NO_DESCRIPTION,
                                 u"Fatal failure: Object doesn't contain a property-map");
}

VARIANT Empty() {
  VARIANT var;
  VariantInit(&var);
  return var;
}

VARIANT Count(DWORD dwCount) {
  VARIANT var = Empty();
  var.vt = VT_UI4;
  var.ulVal = dwCount;
  return var;
}

// Null for an entry that is not a node; the callers use this to tell a plain property from a list
// of elements.
CPropEntryZT_KNOTEN* AsNode(CPropEntryBase* pEntry) { return dynamic_cast<CPropEntryZT_KNOTEN*>(pEntry); }

// The element count of a node, read on the holder that owns its elements.
bool NodeCount(CPropEntryZT_KNOTEN* pNode, CPropBase* pOwner, DWORD& dwCount) {
  CPropStateGuard guard(pOwner, CPropStateGuard::AUTOMATION);
  CPropBase* pElement = nullptr;
  // The index -1 asks for no element; just the count is used.
  return pNode->CallNodeGetter(pOwner, -1, dwCount, pElement, nullptr);
}

// The holder of element nIndex of a node; null beyond the list.
CPropBase* NodeElement(CPropEntryZT_KNOTEN* pNode, CPropBase* pOwner, LONG nIndex) {
  CPropStateGuard guard(pOwner, CPropStateGuard::AUTOMATION);
  DWORD dwCount = 0;
  CPropBase* pElement = nullptr;
  return pNode->CallNodeGetter(pOwner, nIndex, dwCount, pElement, nullptr) ? pElement : nullptr;
}

// Appends an element to the node's list through its creator; false when the creator refuses.
bool AppendElement(CPropEntryZT_KNOTEN* pNode, CPropBase* pOwner) {
  DWORD dwCount = 0;
  if (!NodeCount(pNode, pOwner, dwCount)) return false;
  CPropStateGuard guard(pOwner, CPropStateGuard::AUTOMATION);
  CPropBase* pElement = nullptr;
  // The current count is the first free index: with three elements, 0 to 2, the creator is asked
  // for index 3.
  const tagPropError result = pNode->CallNodeSetter(pOwner, static_cast<LONG>(dwCount), dwCount, pElement);
  return result == PROP_OK || result == PROP_CHANGED || result == PROP_CREATED;
}

bool IsEnabledFor(CPropEntryBase* pEntry, CPropBase* pHolder) {
  // The state is asked for under the automation guard, so the answer is the one that holds for a
  // macro's access.
  CPropStateGuard guard(pHolder, CPropStateGuard::AUTOMATION);
  CPropParam state;
  pEntry->GetParam(pHolder, &state);
  return state.IsEnabled();
}

// After a change below a node: the holder hears of it as of a change of the node itself.
void NotifyChanged(CPropBase* pHolder, CPropEntryBase* pEntry) {
  pHolder->OnPropWritten(pEntry->GetId());
  pHolder->SetModified(true);
  pHolder->OnPropsChanged();
}

// ---- reading and writing ----

VARIANT ReadEntry(CPropBase* pHolder, CPropEntryBase* pEntry) {
  VARIANT var = Empty();
  const tagPropError result = PropGetEntry(pHolder, pEntry, &var);
  // A node that cannot count its elements has no value; any other failed read is an error.
  if (result == PROP_UNRESOLVED) return Empty();
  if (result != PROP_OK) {
    // A failed read may have left something in the VARIANT, and the exception would lose it.
    VariantClear(&var);
    AfxThrowOleException(E_FAIL);
  }
  return var;
}

void WriteEntry(CPropBase* pNamed, CPropBase* pHolder, CPropEntryBase* pEntry, const CString& strName,
                const VARIANT& value) {
  // pHolder is the object written to, while pNamed serves the error text alone. A read-only
  // property gets its own message; other refusals end as an invalid argument.
  switch (PropSetEntry(pHolder, pEntry, value)) {
    case PROP_OK:
    case PROP_CHANGED:
    case PROP_CREATED:
      return;
    case PROP_READONLY:
      // Raise throws, so control does not run on into the default case.
      Raise(QV_VBABaseCmdTarget::DYNPROP_READ_ONLY, pNamed, strName);
    default:
      AfxThrowOleException(E_INVALIDARG);
  }
}

// Follows a path one segment per call. For "Items[2].Name" it finds the node Items, takes element
// 2 from the node's owner and calls itself on that element with "Name", which is then read as a
// plain property.
VARIANT ReadPath(CPropBase* pNamed, CPropBase* pHolder, const CString& strPath) {
  RequireDescription(pHolder);
  const CPathSegment segment = SplitPath(strPath);
  CPropNameAccess access(pHolder, segment.strName);
  if (access.Entry() == nullptr) Raise(QV_VBABaseCmdTarget::DYNPROP_UNKNOWN_NAME, pNamed, strPath);
  CPropEntryZT_KNOTEN* pNode = AsNode(access.Entry());
  if (pNode == nullptr) return ReadEntry(pHolder, access.Entry());
  // The elements may belong to a holder other than the one that declares the node, so count and
  // elements are asked of this one. Without it there is no value, but also no error.
  CPropBase* pOwner = pHolder->GetPropChild(pNode->GetId());
  if (pOwner == nullptr) return Empty();
  // A path that ends at a node answers with the number of its elements as VT_UI4.
  if (segment.strRest.IsEmpty()) {
    DWORD dwCount = 0;
    return NodeCount(pNode, pOwner, dwCount) ? Count(dwCount) : Empty();
  }
  // Without brackets the index is 0, so "Items.Name" reads from the first element. An element that
  // does not exist gives an empty value.
  CPropBase* pElement = NodeElement(pNode, pOwner, segment.nIndex);
  return pElement != nullptr ? ReadPath(pNamed, pElement, segment.strRest) : Empty();
}

// True when something was written.
bool WritePath(CPropBase* pNamed, CPropBase* pHolder, const CString& strPath, const VARIANT& value) {
  RequireDescription(pHolder);
  const CPathSegment segment = SplitPath(strPath);
  CPropNameAccess access(pHolder, segment.strName);
  // An unknown name is an error, whereas a missing element further down just makes the function
  // return false.
  if (access.Entry() == nullptr) Raise(QV_VBABaseCmdTarget::DYNPROP_UNKNOWN_NAME, pNamed, strPath);
  CPropEntryZT_KNOTEN* pNode = AsNode(access.Entry());
  if (pNode == nullptr) {
    WriteEntry(pNamed, pHolder, access.Entry(), strPath, value);
    return true;
  }
  CPropBase* pOwner = pHolder->GetPropChild(pNode->GetId());
  CPropBase* pElement = pOwner != nullptr ? NodeElement(pNode, pOwner, segment.nIndex) : nullptr;
  // The write below comes first and decides whether this level reports anything.
  if (pElement == nullptr || !WritePath(pNamed, pElement, segment.strRest, value)) return false;
  // Notices run from the inside out: for "A[1].B[0].C" the holder of B hears of the change first,
  // then the holder of A.
  NotifyChanged(pHolder, pNode);
  return true;
}

// ---- creating elements ----

CPropEntryZT_KNOTEN* FindDeclaredNode(CPropBase* pNamed, CPropBase* pHolder, const CString& strName,
                                      const CString& strShown) {
  RequireDescription(pHolder);
  CPropEntryBase* pEntry = nullptr;
  // Searches the declared map directly. An unknown name raises an error that shows strShown, the
  // path as the caller has it; a known entry that is no node comes back as null.
  if (!pHolder->GetPropMapB()->Lookup(strName, pEntry))
    Raise(QV_VBABaseCmdTarget::DYNPROP_UNKNOWN_NAME, pNamed, strShown);
  return AsNode(pEntry);
}

BOOL CreateNamed(CPropBase* pHolder, const CString& strName) {
  CPropEntryZT_KNOTEN* pNode = FindDeclaredNode(pHolder, pHolder, strName, strName);
  // The name exists here but belongs to a plain property, hence an error of its own instead of the
  // unknown name.
  if (pNode == nullptr) Raise(QV_VBABaseCmdTarget::DYNPROP_WRONG_TYPE, pHolder, strName);
  CPropBase* pOwner = pHolder->GetPropChild(pNode->GetId());
  if (pOwner == nullptr) Raise(QV_VBABaseCmdTarget::DYNPROP_UNKNOWN_NAME, pHolder, strName);
  // A disabled node, or one without a creator, takes no element; that is no failure.
  if (!pNode->HasNodeSetter() || !IsEnabledFor(pNode, pHolder)) return TRUE;
  return AppendElement(pNode, pOwner) ? TRUE : FALSE;
}

// Walks existing elements and adds a new one at the last node. "Items[1].Subs" needs element 1 of
// Items to exist and appends to its Subs; a missing element on the way gives FALSE.
BOOL CreatePath(CPropBase* pNamed, CPropBase* pHolder, const CString& strPath) {
  const CPathSegment segment = SplitPath(strPath);
  CPropEntryZT_KNOTEN* pNode = FindDeclaredNode(pNamed, pHolder, segment.strName, strPath);
  CPropBase* pOwner = pNode != nullptr ? pHolder->GetPropChild(pNode->GetId()) : nullptr;
  if (pOwner == nullptr) return FALSE;
  if (!segment.strRest.IsEmpty()) {
    CPropBase* pElement = NodeElement(pNode, pOwner, segment.nIndex);
    if (pElement == nullptr || !CreatePath(pNamed, pElement, segment.strRest)) return FALSE;
  } else {
    // Stricter than CreateNamed: a node that takes no elements raises the read-only error here
    // instead of answering TRUE.
    if (!pNode->HasNodeSetter() || !IsEnabledFor(pNode, pHolder))
      Raise(QV_VBABaseCmdTarget::DYNPROP_READ_ONLY, pNamed, strPath);
    if (!AppendElement(pNode, pOwner)) return FALSE;
  }
  // Reached at every level of a successful path, so each holder on the way learns that something
  // below its node changed.
  NotifyChanged(pHolder, pNode);
  return TRUE;
}

// ---- listing ----

// The display text of a property group: its heading entry's, else the text of its id.
CString GroupName(CPropBase* pHolder, DWORD dwGroup) {
  if (dwGroup == PROP_NO_GROUP) return CString();
  // A heading entry carries the group's id as its own property id, so its display text wins over
  // the string table.
  if (CPropEntryBase* pHeading = pHolder->FindPropById(dwGroup)) return pHeading->GetPropDisplayText();
  CString strText;
  // The low word serves as the string resource id: group 0x00010064 loads string 100. If there is
  // none, the name stays empty.
  strText.LoadString(LOWORD(dwGroup));
  return strText;
}

VARIANT ListHolder(CPropBase* pHolder) {
  RequireDescription(pHolder);
  // Opened before the lists are fetched and held until the function ends, as the second list is
  // the dynamic one.
  CPropDynamicScope dynamic(pHolder);
  CStringArray lines;
  // Declared entries come first in the result, dynamic ones after them, each list in its own
  // order.
  for (CPropEntryList* pList : {pHolder->GetPropList(), pHolder->GetDynPropList()}) {
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      CPropEntryBase* pEntry = pList->GetNext(pos);
      if ((pEntry->GetFlags() & kListedForAutomation) == 0) continue;
      CString strLine;
      // Four fields parted by commas: name, type, display text and group. A VT_I4 entry without a
      // group has "Long" as its second field and nothing after the last comma. Commas inside a
      // text are not marked, so a reader that splits the line must reckon with them.
      strLine.Format(u"%s,%s,%s,%s", static_cast<LPCTSTR>(pEntry->GetName()),
                     static_cast<LPCTSTR>(GetPropTypeName(pEntry->GetVarType())),
                     static_cast<LPCTSTR>(pEntry->GetPropDisplayText()),
                     static_cast<LPCTSTR>(GroupName(pHolder, pEntry->GetGroup())));
      lines.Add(strLine);
    }
  }
  VARIANT var = Empty();
  // With nothing to list the macro gets an empty VARIANT, not an array without elements.
  if (lines.IsEmpty()) return var;
  SAFEARRAY* pArray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(lines.GetSize()));
  if (pArray == nullptr) AfxThrowOleException(E_OUTOFMEMORY);
  for (LONG i = 0; i < static_cast<LONG>(lines.GetSize()); ++i) {
    BSTR bstrLine = SysAllocString(lines[i].GetString());
    // SafeArrayPutElement stores its own copy of the string, so the one made here is freed right
    // after.
    SafeArrayPutElement(pArray, &i, bstrLine);
    SysFreeString(bstrLine);
  }
  // The VARIANT now owns the array, and whoever clears it frees the strings as well.
  var.vt = VT_ARRAY | VT_BSTR;
  var.parray = pArray;
  return var;
}

// Leads to an element and lists that element's properties: "Items[2]" lists element 2, "Items"
// alone lists element 0, and "Items[2].Sub" goes on to element 0 of Sub.
VARIANT ListPath(CPropBase* pHolder, const CString& strPath) {
  RequireDescription(pHolder);
  const CPathSegment segment = SplitPath(strPath);
  CPropNameAccess access(pHolder, segment.strName);
  if (access.Entry() == nullptr) Raise(QV_VBABaseCmdTarget::DYNPROP_UNKNOWN_NAME, pHolder, strPath);
  CPropEntryZT_KNOTEN* pNode = AsNode(access.Entry());
  CPropBase* pOwner = pNode != nullptr ? pHolder->GetPropChild(pNode->GetId()) : nullptr;
  if (pOwner == nullptr) return Empty();
  CPropBase* pElement = NodeElement(pNode, pOwner, segment.nIndex);
  // A missing element is an error here, while ReadPath answers it with an empty value.
  if (pElement == nullptr) Raise(QV_VBABaseCmdTarget::DYNPROP_UNKNOWN_NAME, pHolder, strPath);
  return segment.strRest.IsEmpty() ? ListHolder(pElement) : ListPath(pElement, segment.strRest);
}

}  // namespace

VARIANT QV_VBABaseCmdTarget::DispDynPropertiesEnum(LPCTSTR pszPath) {
  if (GetPropHolder() == nullptr) return Empty();
  const CString strPath = pszPath;
  // An empty path means the object itself.
  return strPath.IsEmpty() ? ListHolder(GetPropHolder()) : ListPath(GetPropHolder(), strPath);
}

VARIANT QV_VBABaseCmdTarget::DispGetDynProperty(LPCTSTR pszName) {
  if (GetPropHolder() == nullptr) return Empty();
  const CString strName = pszName;
  // A path starts with the same holder twice: the first stays fixed for error texts, the second
  // moves down with each segment.
  if (IsPath(strName)) return ReadPath(GetPropHolder(), GetPropHolder(), strName);
  RequireDescription(GetPropHolder());
  CPropNameAccess access(GetPropHolder(), strName);
  if (access.Entry() == nullptr) Raise(DYNPROP_UNKNOWN_NAME, GetPropHolder(), strName);
  return ReadEntry(GetPropHolder(), access.Entry());
}

void QV_VBABaseCmdTarget::DispSetDynProperty(LPCTSTR pszName, const VARIANT& value) {
  if (GetPropHolder() == nullptr) return;
  const CString strName = pszName;
  if (IsPath(strName)) {
    // The result is dropped, so a path that leads to a missing element leaves the macro without an
    // error and writes nothing.
    WritePath(GetPropHolder(), GetPropHolder(), strName, value);
    return;
  }
  RequireDescription(GetPropHolder());
  CPropNameAccess access(GetPropHolder(), strName);
  if (access.Entry() == nullptr) Raise(DYNPROP_UNKNOWN_NAME, GetPropHolder(), strName);
  WriteEntry(GetPropHolder(), GetPropHolder(), access.Entry(), strName, value);
}

BOOL QV_VBABaseCmdTarget::DispCreateDynProperty(LPCTSTR pszName) {
  if (GetPropHolder() == nullptr) return FALSE;
  const CString strName = pszName;
  // The two forms differ in what they report: a plain name that takes no element answers TRUE, a
  // path raises an error.
  return IsPath(strName) ? CreatePath(GetPropHolder(), GetPropHolder(), strName) : CreateNamed(GetPropHolder(), strName);
}

// Finds the type's symbolic name and passes it through ToScriptTypeName, so VT_I2 comes out as
// "Long" and ZT_KNOTEN as "SUBITEM", while ZT_COLOR stays as it is. A type missing from the table
// gives "UNKNOWN".
CString GetPropTypeName(WORD wType) {
  static const struct {
    WORD wType;
    const char16_t* pszName;
  } kTypes[] = {
      {VT_EMPTY, u"VT_EMPTY"},
      {VT_I2, u"VT_I2"},
      {VT_I4, u"VT_I4"},
      {VT_R4, u"VT_R4"},
      {VT_R8, u"VT_R8"},
      {VT_BSTR, u"VT_BSTR"},
      {VT_BOOL, u"VT_BOOL"},
      {VT_VARIANT, u"VT_VARIANT"},
      {VT_I1, u"VT_I1"},
      {VT_UI1, u"VT_UI1"},
      {VT_UI2, u"VT_UI2"},
      {VT_UI4, u"VT_UI4"},
      {VT_I8, u"VT_I8"},
      {VT_UI8, u"VT_UI8"},
      {PROPTYPE_PROJEKT, u"ZT_PROJEKT"},
      {PROPTYPE_VARIABLE, u"ZT_VARIABLE"},
      {PROPTYPE_FUNCTION, u"ZT_FUNCTION"},
      {PROPTYPE_MDIFUNKTION, u"ZT_MDIFUNKTION"},
      {PROPTYPE_SCHRIFT, u"ZT_SCHRIFT"},
      {PROPTYPE_AKTIVE_X, u"ZT_AKTIVE_X"},
      {PROPTYPE_VBAMAKRO, u"ZT_VBAMAKRO"},
      {PROPTYPE_COLOR, u"ZT_COLOR"},
      {PROPTYPE_FILE, u"ZT_FILE"},
      {PROPTYPE_SHORTCUT, u"ZT_SHORTCUT"},
      {PROPTYPE_REMA, u"ZT_REMA"},
      {PROPTYPE_ZEIT, u"ZT_ZEIT"},
      {PROPTYPE_DATUM, u"ZT_DATUM"},
      {PROPTYPE_COMBI, u"ZT_COMBI"},
      {PROPTYPE_MULTI, u"ZT_MULTI"},
      {PROPTYPE_MELDETEXT, u"ZT_MELDETEXT"},
      {PROPTYPE_LOGSCHRIFT, u"ZT_LOGSCHRIFT"},
      {PROPTYPE_FKTPARAM, u"ZT_FKTPARAM"},
      {PROPTYPE_IMAGELIST, u"ZT_IMAGELIST"},
      {PROPTYPE_MEMFILE, u"ZT_MEMFILE"},
      {PROPTYPE_KNOTEN, u"ZT_KNOTEN"},
      {PROPTYPE_FKTTYPE, u"ZT_FKTTYPE"},
      {PROPTYPE_VARIABLE_DYN, u"ZT_VARIABLE_DYN"},
      {PROPTYPE_COMPUTER, u"ZT_COMPUTER"},
      {PROPTYPE_PICTURE, u"ZT_PICTURE"},
      {PROPTYPE_DATETIME, u"ZT_DATETIME"},
      {PROPTYPE_FUNCTION_DYN, u"ZT_FUNCTION_DYN"},
      {PROPTYPE_DATETIME64, u"ZT_DATETIME64"},
      {PROPTYPE_DBD_STATUS, u"ZT_DBD_STATUS"},
  };
  for (const auto& type : kTypes)
    if (type.wType == wType) return ToScriptTypeName(type.pszName);
  return u"UNKNOWN";
}

CString ToScriptTypeName(const CString& strText) {
  static const struct {
    const char16_t* pszFrom;
    const char16_t* pszTo;
  } kReplacements[] = {
      {u"VT_BSTR", u"String"}, {u"VT_BOOL", u"Boolean"},       {u"VT_I1", u"Long"},          {u"VT_UI1", u"Long"},
      {u"VT_I2", u"Long"},     {u"VT_UI2", u"Long"},           {u"VT_I4", u"Long"},          {u"VT_UI4", u"Long"},
      {u"VT_R4", u"Float"},    {u"VT_R8", u"Double"},          {u"void", u""},               {u"long", u"Long"},
      {u"BSTR", u"String"},    {u"VARIANT_BOOL", u"Boolean"},  {u"LPVARIANT", u"Variant*"},  {u"VARIANT", u"Variant"},
      {u"DATE", u"Date"},      {u"ZT_KNOTEN", u"SUBITEM"},     {u"*", u""},
  };
  CString strName = strText;
  // The replacements run in table order on the result so far, so longer names must stand before
  // names they contain. "VT_BSTR" turns into "String" because it precedes "BSTR", which would
  // leave "VT_String". "LPVARIANT" first becomes "Variant*", and the last entry then takes the
  // star away. Matching is case-sensitive, so "Variant" is not replaced again.
  for (const auto& replacement : kReplacements) strName.Replace(replacement.pszFrom, replacement.pszTo);
  return strName;
}
