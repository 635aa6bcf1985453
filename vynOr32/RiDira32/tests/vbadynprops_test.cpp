// The automation base's members DynPropertiesEnum, DynProperties and CreateDynProperty, called
// through IDispatch as a script calls them: by name and along paths through node properties,
// with the automation errors they raise.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../Treiber/tests/DispTesting.h"
#include "platform/com_cmdtarget.h"
#include "platform/safearray.h"
#include "platform/text.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/QV_VBADynProperties.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

// An element of the shelf: a holder with a name that must not be empty.
class CItem : public CObject, public CPropBase {
 public:
  // One description serves all elements: it is static, so "a" and "b" share the entry that
  // InitPropEntries adds, while the name itself stays in each object.
  static CPropStatic m_cStatic;
  explicit CItem(const CString& strName) : m_strName(strName) {}
  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  // The element's name doubles as its display name, which is why a listing error raised at the
  // second element reads "b::Nope" and one raised at the shelf starts with "Shelf::".
  CString GetPropDisplayName() override { return m_strName; }
  void GetName(CString& s, CPropParam*, int&) { s = m_strName; }
  // The check comes before the assignment, so a refused empty text leaves the old name in place. A
  // script sees PROP_OUTOFLIMITS as an automation error with scode E_INVALIDARG.
  tagPropError SetName(const CString& s, int) {
    if (s.IsEmpty()) return PROP_OUTOFLIMITS;
    m_strName = s;
    return PROP_OK;
  }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    pInfo->AddEntry(new CPropEntryVT_BSTR(&CItem::GetName, &CItem::SetName, u"Name", 30, PROP_NO_GROUP, 0x2))
        ->SetPropDisplayText(u"Item name");
    pInfo->CompleteEntries();
  }
  CString m_strName;
};
CPropStatic CItem::m_cStatic(u"CItem");

// A scriptable object with its own dispatch map: a grouped label, a weight that a lock
// disables, an unlisted note, the node "Items" of elements with a creator that a full shelf
// disables, the node "Fixed" without a creator, and the dynamic property "Extra".
class CShelf : public QV_VBABaseCmdTarget, public CPropBase {
 public:
  static CPropStatic m_cStatic;
  // SetPropHolder ties the automation part to the property part of the same object; without a
  // holder the members succeed but do nothing. The two elements give Count 2 and the valid indexes
  // 0 and 1.
  CShelf() {
    SetPropHolder(this);
    InitAutomation(0, nullptr);
    m_items.push_back(std::make_unique<CItem>(u"a"));
    m_items.push_back(std::make_unique<CItem>(u"b"));
  }
  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  CString GetPropDisplayName() override { return u"Shelf"; }
  // Keeps the ids in order of arrival, so a test can compare which properties were reported and
  // how often. A write to an element's name arrives here under the id of its node, 20, not under
  // the entry's own id 30.
  void OnPropWritten(DWORD dwId) override { m_written.push_back(dwId); }

  void GetLabel(CString& s, CPropParam*, int&) { s = m_strLabel; }
  tagPropError SetLabel(const CString& s, int) {
    m_strLabel = s;
    return PROP_OK;
  }
  // The getter also reports through pParam, which may be null, whether the property is enabled.
  // SetWeight does not look at m_bLocked, so a locked weight keeps its value only if the caller
  // honours this answer before it writes.
  void GetWeight(double& d, CPropParam* pParam, int&) {
    d = m_dWeight;
    if (pParam != nullptr) pParam->SetEnabled(!m_bLocked);
  }
  tagPropError SetWeight(const double& d, int) {
    m_dWeight = d;
    return PROP_OK;
  }
  void GetExtra(CString& s, CPropParam*, int&) { s = m_strExtra; }
  tagPropError SetExtra(const CString& s, int) {
    m_strExtra = s;
    return PROP_OK;
  }
  // Count and enabled state are filled in for any index, valid or not. With two elements, index 1
  // gives "b", while 9 or -1 gives null, which callers must expect. The pointer is only lent:
  // m_items keeps ownership.
  void GetItems(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam* pParam) {
    dwCount = static_cast<DWORD>(m_items.size());
    if (pParam != nullptr) pParam->SetEnabled(!m_bFull);
    pSub = nIndex >= 0 && nIndex < static_cast<LONG>(m_items.size()) ? m_items[nIndex].get() : nullptr;
  }
  // Elements can only be appended: the index must equal the present count. Creating through
  // "Items[0]" succeeds with three elements present, so the index that arrives here is 3 and not
  // the one in the path. Because the vector holds pointers, its growth leaves the addresses of
  // earlier elements valid.
  tagPropError AddItem(LONG nIndex, DWORD&, CPropBase*& pSub) {
    if (nIndex != static_cast<LONG>(m_items.size())) return PROP_OUTOFLIMITS;
    m_items.push_back(std::make_unique<CItem>(u"new"));
    pSub = m_items.back().get();
    return PROP_OK;
  }
  // Reports an empty node for any index and leaves the child pointer as the caller set it, so the
  // caller has to initialise it.
  void GetFixed(LONG, DWORD& dwCount, CPropBase*&, CPropParam*) { dwCount = 0; }
  LONG DispCount() { return static_cast<LONG>(m_items.size()); }

  // The flag bit 0x2 decides on the listing: Label with 0x3 and Weight with 0x2 appear there, Note
  // and Fixed with 0x1 do not. Label names 40, the id of the group entry, as its group, and so
  // gets "General" as its last field. CompleteEntries follows once all entries are added.
  void InitPropEntries(CPropStatic* pInfo, int) override {
    typedef CShelf S;
    pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", 40, PROP_NO_GROUP, 0x1))->SetPropDisplayText(u"General");
    pInfo->AddEntry(new CPropEntryVT_BSTR(&S::GetLabel, &S::SetLabel, u"Label", 10, 40, 0x3))
        ->SetPropDisplayText(u"Label text");
    pInfo->AddEntry(new CPropEntryVT_R8(&S::GetWeight, &S::SetWeight, u"Weight", 11, PROP_NO_GROUP, 0x2))
        ->SetPropDisplayText(u"Weight text");
    // Reads and writes the same member as Label, but under its own id 12, outside the group and
    // without the listing bit.
    pInfo->AddEntry(new CPropEntryVT_BSTR(&S::GetLabel, &S::SetLabel, u"Note", 12, PROP_NO_GROUP, 0x1));
    pInfo->AddEntry(new CPropEntryZT_KNOTEN(&S::GetItems, &S::AddItem, u"Items", 20, PROP_NO_GROUP, 0x2))
        ->SetPropDisplayText(u"Items text");
    pInfo->AddEntry(new CPropEntryZT_KNOTEN(&S::GetFixed, nullptr, u"Fixed", 21, PROP_NO_GROUP, 0x1));
    pInfo->CompleteEntries();
  }
  // The entry lives only for one access and is made anew for the next, so the value has to be kept
  // in m_strExtra and not in the entry. The display text goes to the tail of the list because the
  // new entry was just added there; nothing may be added between the two steps.
  void CreateDynamicProps() override {
    AddDynamicProp(new CPropEntryVT_BSTR(&CShelf::GetExtra, &CShelf::SetExtra, u"Extra", 3000, PROP_NO_GROUP, 0x2));
    GetDynPropList()->GetTail()->SetPropDisplayText(u"Extra text");
  }

  std::vector<std::unique_ptr<CItem>> m_items;
  std::vector<DWORD> m_written;
  CString m_strLabel = u"shelf";
  double m_dWeight = 2.5;
  CString m_strExtra = u"dyn";
  bool m_bLocked = false;
  bool m_bFull = false;

 protected:
  DECLARE_DISPATCH_MAP()
};
CPropStatic CShelf::m_cStatic(u"CShelf");

// The map names QV_VBABaseCmdTarget as its base, so a lookup that finds no match here goes on to
// the inherited members. Count has a getter only; SetNotSupported stands in for the setter.
BEGIN_DISPATCH_MAP(CShelf, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CShelf, "Count", 1, DispCount, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

// A holder without a property description.
class CPlain : public QV_VBABaseCmdTarget, public CPropBase {
 public:
  // Sets a holder but does not override GetPropStatic, so an access gets past the missing-holder
  // case and ends in error 1006.
  CPlain() {
    SetPropHolder(this);
    InitAutomation(0, nullptr);
  }
};

// Any other type gives "?", so a wrong result shows up as a failed comparison instead of the union
// being read as a string pointer.
CString TextOf(const VARIANT& var) { return var.vt == VT_BSTR ? CString(var.bstrVal) : CString(u"?"); }

// A result that is no string array gives an empty vector, which then fails the caller's
// comparison. The upper bound is inclusive: four lines have the bounds 0 and 3.
std::vector<CString> LinesOf(const VARIANT& var) {
  std::vector<CString> lines;
  if (var.vt != (VT_ARRAY | VT_BSTR)) return lines;
  LONG nLower = -1, nUpper = -1;
  SafeArrayGetLBound(var.parray, 1, &nLower);
  SafeArrayGetUBound(var.parray, 1, &nUpper);
  EXPECT_EQ(nLower, 0);
  for (LONG i = nLower; i <= nUpper; ++i) {
    BSTR bstrLine = nullptr;
    // SafeArrayGetElement hands out a copy of the string, which the caller has to free once the
    // CString has taken its own.
    SafeArrayGetElement(var.parray, &i, &bstrLine);
    lines.emplace_back(bstrLine);
    SysFreeString(bstrLine);
  }
  return lines;
}

class VBADynPropsTest : public testing::Test {
 protected:
  // Both flags are passed because a script call inside an expression does not tell a method from a
  // property read. Put passes DISPATCH_PROPERTYPUT alone, with the new value as the last argument.
  void Get(const char16_t* pszName, DispResult& result) {
    CallByName(Dispatch(), u"DynProperties", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {QV_CVariant(pszName)}, result);
  }
  void Put(const char16_t* pszName, const QV_CVariant& value, DispResult& result) {
    CallByName(Dispatch(), u"DynProperties", DISPATCH_PROPERTYPUT, {QV_CVariant(pszName), value}, result);
  }
  void Create(const char16_t* pszName, DispResult& result) {
    CallByName(Dispatch(), u"CreateDynProperty", DISPATCH_METHOD, {QV_CVariant(pszName)}, result);
  }
  void Enum(const char16_t* pszPath, DispResult& result) {
    CallByName(Dispatch(), u"DynPropertiesEnum", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {QV_CVariant(pszPath)},
               result);
  }
  // FALSE asks for the pointer without a new reference, so nobody releases it. It is good as long
  // as m_shelf lives, which is one test.
  IDispatch* Dispatch() { return m_shelf.GetIDispatch(FALSE); }
  bool DynamicEntriesExist() { return !m_shelf.GetDynPropList()->IsEmpty(); }

  CShelf m_shelf;
};

// Compares the error number in wCode and the whole text, so path and holder name count too. Errors
// that carry an scode such as E_INVALIDARG are checked in the tests themselves.
void ExpectError(const DispResult& result, WORD wCode, const char16_t* pszText, const char* what) {
  EXPECT_EQ(result.hr, DISP_E_EXCEPTION) << what;
  EXPECT_EQ(result.info.wCode, wCode) << what;
  EXPECT_EQ(CString(result.info.bstrDescription), CString(pszText)) << what;
}

}  // namespace

TEST_F(VBADynPropsTest, TheMembersAnswerUnderTheirIdsBesideTheClassMap) {
  const struct {
    const char16_t* pszName;
    DISPID dispid;
  } members[] = {{u"DynPropertiesEnum", 0x108}, {u"DynProperties", 0xFE}, {u"CreateDynProperty", 0xFD}, {u"Count", 1}};
  for (const auto& member : members) {
    // GetIDsOfNames takes an array of non-const strings, hence the cast; the name is only looked
    // up.
    LPOLESTR pszName = const_cast<LPOLESTR>(member.pszName);
    DISPID dispid = DISPID_UNKNOWN;
    EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, &pszName, 1, 0, &dispid), S_OK);
    EXPECT_EQ(dispid, member.dispid);
  }
  DispResult count, listingPut, unknown;
  CallByName(Dispatch(), u"Count", DISPATCH_PROPERTYGET, {}, count);
  EXPECT_EQ(count.hr, S_OK);
  EXPECT_EQ(count.value.lVal, 2);
  // The listing is read-only; a member no map holds is missing.
  CallByName(Dispatch(), u"DynPropertiesEnum", DISPATCH_PROPERTYPUT, {QV_CVariant(u""), QV_CVariant(1)}, listingPut);
  EXPECT_EQ(listingPut.hr, DISP_E_MEMBERNOTFOUND);
  // An unknown name already fails at the lookup of its id. The direct Invoke below skips the
  // lookup and gets the other error: 10 is the property id of Label, and property ids are not
  // member ids.
  CallByName(Dispatch(), u"Export", DISPATCH_METHOD, {}, unknown);
  EXPECT_EQ(unknown.hr, DISP_E_UNKNOWNNAME);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Dispatch()->Invoke(10, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST_F(VBADynPropsTest, PropertiesAreReadByNameAndAlongPaths) {
  const struct {
    const char16_t* pszName;
    VARTYPE vt;
    const char16_t* pszText;  // a text's value
    ULONG nNumber;            // a count's value
  } cases[] = {
      {u"Label", VT_BSTR, u"shelf", 0},
      {u"Items", VT_I4, nullptr, 2},  // a node by its name: its element count
      {u"Items[1]", VT_UI4, nullptr, 2},  // at the end of a path the index is ignored
      {u"Items.Name", VT_BSTR, u"a", 0},  // no index: element 0
      {u"Items[1].Name", VT_BSTR, u"b", 0},
      {u"Items[9].Name", VT_EMPTY, nullptr, 0},  // beyond the list
      {u"Label.Name", VT_BSTR, u"shelf", 0},  // a path goes no further than a plain property
      {u"Extra", VT_BSTR, u"dyn", 0},  // a dynamic property, made for the access
  };
  for (const auto& c : cases) {
    const std::string what = vyn::Utf16ToUtf8(c.pszName);
    DispResult result;
    Get(c.pszName, result);
    ASSERT_EQ(result.hr, S_OK) << what;
    // The type is asserted before the value is read, since the value sits in a union.
    ASSERT_EQ(result.value.vt, c.vt) << what;
    if (c.vt == VT_BSTR) {
      EXPECT_EQ(TextOf(result.value), CString(c.pszText)) << what;
    } else if (c.vt != VT_EMPTY) {
      // ulVal serves VT_I4 and VT_UI4 alike, because a count of 2 has the same bits in both.
      EXPECT_EQ(result.value.ulVal, c.nNumber) << what;
    }
  }
  EXPECT_FALSE(DynamicEntriesExist());

  DispResult unknown, bracket, deep;
  Get(u"Nope", unknown);
  ExpectError(unknown, 1005, u"Given property doesn't exist...Shelf::Nope", "unknown");
  // A bracket alone makes a path, whose name keeps the bracket.
  Get(u"Label]", bracket);
  ExpectError(bracket, 1005, u"Given property doesn't exist...Shelf::Label]", "bracket");
  // The object called names the error, the rest of the path from the failing segment on.
  Get(u"Items[1].Nope", deep);
  ExpectError(deep, 1005, u"Given property doesn't exist...Shelf::Nope", "deep");
  EXPECT_FALSE(DynamicEntriesExist());  // discarded also when the access fails
}

TEST_F(VBADynPropsTest, PropertiesAreWrittenByNameAndAlongPathsAndADisabledOneIsRefused) {
  DispResult label, element, beyond, dynamic;
  Put(u"Label", QV_CVariant(u"top"), label);
  EXPECT_EQ(label.hr, S_OK);
  EXPECT_EQ(m_shelf.m_strLabel, CString(u"top"));
  Put(u"Items[1].Name", QV_CVariant(u"c"), element);
  EXPECT_EQ(element.hr, S_OK);
  EXPECT_EQ(m_shelf.m_items[1]->m_strName, CString(u"c"));
  // The shelf hears of both: of the label, and of the node the element belongs to.
  EXPECT_EQ(m_shelf.m_written, (std::vector<DWORD>{10, 20}));
  EXPECT_EQ(m_shelf.GetModCount(), 2u);
  Put(u"Items[9].Name", QV_CVariant(u"x"), beyond);
  EXPECT_EQ(beyond.hr, S_OK);  // nothing there to write
  Put(u"Extra", QV_CVariant(u"d2"), dynamic);
  EXPECT_EQ(dynamic.hr, S_OK);
  EXPECT_EQ(m_shelf.m_strExtra, CString(u"d2"));
  EXPECT_FALSE(DynamicEntriesExist());
  // Only the notifications are cleared, not the modification count. The writes from here on all
  // fail, so the list must stay empty and the count must stay at 3: label, element and "Extra".
  m_shelf.m_written.clear();

  m_shelf.m_bLocked = true;
  DispResult locked, refused, node, unknown;
  Put(u"Weight", QV_CVariant(9.0), locked);
  ExpectError(locked, 1010, u"Object is ReadOnlyShelf::Weight", "locked");
  EXPECT_DOUBLE_EQ(m_shelf.m_dWeight, 2.5);
  // A value the property refuses is an error, not a silent success.
  Put(u"Items[0].Name", QV_CVariant(u""), refused);
  EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(refused.info.scode, E_INVALIDARG);
  EXPECT_EQ(m_shelf.m_items[0]->m_strName, CString(u"a"));
  Put(u"Items", QV_CVariant(3), node);  // a node has no value of its own
  EXPECT_EQ(node.info.scode, E_INVALIDARG);
  Put(u"Nope", QV_CVariant(1), unknown);
  ExpectError(unknown, 1005, u"Given property doesn't exist...Shelf::Nope", "unknown");
  EXPECT_TRUE(m_shelf.m_written.empty());
  EXPECT_EQ(m_shelf.GetModCount(), 3u);
}

TEST_F(VBADynPropsTest, ElementsAreCreatedAtTheEndOfANode) {
  // The cases build on one another, as the shelf is not refilled: it starts with 2 elements, the
  // first case makes 3 and the fourth makes 4. A new or moved case changes nItems for those after
  // it. The full flag and the notifications are set afresh for each.
  const struct {
    const char16_t* pszName;
    bool bFull;
    HRESULT hr;
    bool bResult;
    size_t nItems;
    size_t nNotified;
  } cases[] = {
      {u"Items", false, S_OK, true, 3, 0},
      {u"Items", true, S_OK, true, 3, 0},  // a disabled node takes no element, and says TRUE
      {u"Fixed", false, S_OK, true, 3, 0},  // nor does a node without a creator
      {u"Items[0]", false, S_OK, true, 4, 1},  // the path form notifies the holder
      {u"Label[0]", false, S_OK, false, 4, 0},  // a path through a plain property creates nothing
  };
  for (const auto& c : cases) {
    const std::string what = vyn::Utf16ToUtf8(c.pszName);
    m_shelf.m_bFull = c.bFull;
    m_shelf.m_written.clear();
    DispResult result;
    Create(c.pszName, result);
    ASSERT_EQ(result.hr, c.hr) << what;
    EXPECT_EQ(result.value.vt, VT_BOOL) << what;
    EXPECT_EQ(result.value.boolVal != VARIANT_FALSE, c.bResult) << what;
    EXPECT_EQ(m_shelf.m_items.size(), c.nItems) << what;
    EXPECT_EQ(m_shelf.m_written.size(), c.nNotified) << what;
  }
  EXPECT_EQ(m_shelf.m_items.back()->m_strName, CString(u"new"));

  DispResult plain, unknown, dynamic, fixedPath;
  Create(u"Label", plain);
  ExpectError(plain, 1004, u"The given object isn't the right type.Shelf::Label", "plain");
  Create(u"Nope", unknown);
  ExpectError(unknown, 1005, u"Given property doesn't exist...Shelf::Nope", "unknown");
  Create(u"Extra", dynamic);  // only declared properties take elements
  ExpectError(dynamic, 1005, u"Given property doesn't exist...Shelf::Extra", "dynamic");
  // The spelling decides the outcome: "Fixed" answered TRUE above and created nothing, while the
  // path form raises an error for the missing creator.
  Create(u"Fixed[0]", fixedPath);
  ExpectError(fixedPath, 1010, u"Object is ReadOnlyShelf::Fixed[0]", "fixed path");
}

TEST_F(VBADynPropsTest, TheListingNamesTypeTextAndGroupOfTheListedProperties) {
  DispResult own, element, unknown, beyond;
  Enum(u"", own);
  ASSERT_EQ(own.hr, S_OK);
  // Each line holds name, type, text and group; without a group the last field is empty but its
  // comma stays. Declared properties come in the order of InitPropEntries, dynamic ones after
  // them.
  EXPECT_EQ(LinesOf(own.value), (std::vector<CString>{u"Label,String,Label text,General", u"Weight,Double,Weight text,",
                                                       u"Items,SUBITEM,Items text,", u"Extra,String,Extra text,"}));
  EXPECT_FALSE(DynamicEntriesExist());
  Enum(u"Items[1]", element);
  ASSERT_EQ(element.hr, S_OK);
  EXPECT_EQ(LinesOf(element.value), (std::vector<CString>{u"Name,String,Item name,"}));
  // The holder searched at the failing level names the error.
  Enum(u"Items[1].Nope", unknown);
  ExpectError(unknown, 1005, u"Given property doesn't exist...b::Nope", "unknown");
  // Reading through this index gives an empty value without an error, but listing it raises one.
  // There is no element to name the error, so the shelf does.
  Enum(u"Items[9]", beyond);
  ExpectError(beyond, 1005, u"Given property doesn't exist...Shelf::Items[9]", "beyond");
  DispResult plain;
  // A plain property has nothing below it to list: the call succeeds with an empty value, not with
  // an empty array.
  Enum(u"Label", plain);
  EXPECT_EQ(plain.hr, S_OK);
  EXPECT_EQ(plain.value.vt, VT_EMPTY);
}

TEST(VBADynProps, WithoutHolderNothingHappensAndWithoutDescriptionItIsAnError) {
  // SetPropHolder is not called here, in contrast to CShelf and CPlain.
  QV_VBABaseCmdTarget bare;
  bare.InitAutomation(0, nullptr);
  IDispatch* pBare = bare.GetIDispatch(FALSE);
  DispResult get, put, create, listing;
  CallByName(pBare, u"DynProperties", DISPATCH_PROPERTYGET, {QV_CVariant(u"Name")}, get);
  CallByName(pBare, u"DynProperties", DISPATCH_PROPERTYPUT, {QV_CVariant(u"Name"), QV_CVariant(1)}, put);
  CallByName(pBare, u"CreateDynProperty", DISPATCH_METHOD, {QV_CVariant(u"Items")}, create);
  CallByName(pBare, u"DynPropertiesEnum", DISPATCH_PROPERTYGET, {QV_CVariant(u"")}, listing);
  // All four calls report success, so a script can tell the missing holder only from the results:
  // FALSE from the creation, empty values from the reads.
  for (const DispResult* pResult : {&get, &put, &create, &listing}) EXPECT_EQ(pResult->hr, S_OK);
  EXPECT_EQ(get.value.vt, VT_EMPTY);
  EXPECT_EQ(create.value.boolVal, VARIANT_FALSE);
  EXPECT_EQ(listing.value.vt, VT_EMPTY);

  CPlain plain;
  DispResult described;
  CallByName(plain.GetIDispatch(FALSE), u"DynProperties", DISPATCH_PROPERTYGET, {QV_CVariant(u"Name")}, described);
  ExpectError(described, 1006, u"Fatal failure: Object doesn't contain a property-map", "no description");
}

TEST(VBADynPropertyTypes, TypeCodesGetTheirScriptNames) {
  // The small integer types 2, 3 and 16 to 19 all become "Long", while 20 and 21 keep their VT
  // names. 224 is the type the listing shows for nodes. 199 and 233 lie just outside the named
  // range, 205 and 219 in its gap.
  const struct {
    WORD wType;
    const char16_t* pszName;
  } cases[] = {
      {0, u"VT_EMPTY"},         {2, u"Long"},           {3, u"Long"},         {4, u"Float"},
      {5, u"Double"},           {8, u"String"},         {11, u"Boolean"},     {12, u"VT_Variant"},
      {16, u"Long"},            {17, u"Long"},          {18, u"Long"},        {19, u"Long"},
      {20, u"VT_I8"},           {21, u"VT_UI8"},        {200, u"ZT_PROJEKT"}, {201, u"ZT_VARIABLE"},
      {224, u"SUBITEM"},        {229, u"ZT_DateTIME"},  {231, u"ZT_DateTIME64"}, {232, u"ZT_DBD_STATUS"},
      {1, u"UNKNOWN"},          {6, u"UNKNOWN"},        {199, u"UNKNOWN"},    {205, u"UNKNOWN"},
      {219, u"UNKNOWN"},        {233, u"UNKNOWN"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPropTypeName(c.wType), CString(c.pszName)) << c.wType;
}

TEST(VBADynPropertyTypes, ScriptNamesReplaceTheTypeWordsInOrder) {
  // The replacement works inside a longer text, not just on a single word, so three type words in
  // a row are each converted. VARIANT_BOOL contains VARIANT but must come out as "Boolean", so the
  // order of the replacements matters.
  const struct {
    const char16_t* pszText;
    const char16_t* pszName;
  } cases[] = {
      {u"long", u"Long"},
      {u"BSTR*", u"String"},
      {u"VARIANT_BOOL", u"Boolean"},
      {u"LPVARIANT", u"Variant"},  // "Variant*", then the star goes
      {u"void", u""},
      {u"DATE", u"Date"},
      {u"VT_I4 VT_R8 ZT_KNOTEN", u"Long Double SUBITEM"},
      {u"vt_i4", u"vt_i4"},  // case-sensitive
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToScriptTypeName(c.pszText), CString(c.pszName)) << vyn::Utf16ToUtf8(c.pszText);
}
