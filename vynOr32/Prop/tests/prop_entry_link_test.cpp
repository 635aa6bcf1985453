#include <gtest/gtest.h>

#include <map>

#include "platform/com_cmdtarget.h"
#include "prop_test_support.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryLink.h"

using namespace proptest;

namespace {

// An automation object standing for a linked variable.
class CLinkedObject : public CCmdTarget {
 public:
  // GetIDispatch needs automation switched on first, and the traits call it on each object in the
  // table.
  CLinkedObject() { EnableAutomation(); }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(CLinkedObject, CCmdTarget)
END_DISPATCH_MAP()

// A link by id to one of the objects of a table; id 0 and 0xFFFFFFFF are empty.
struct CTestLink {
  CProjekt* pProjekt = nullptr;
  DWORD dwId = 0;
};

// Maps an id to a name and an object. The pointers are raw; each object lives on its initial
// reference until TearDown releases it.
std::map<DWORD, std::pair<CString, CLinkedObject*>> g_objects;

struct TestLinkTraits {
  static constexpr WORD kVarType = PROPTYPE_VARIABLE_DYN;
  static constexpr bool kElementLink = true;
  static CTestLink Make(CProjekt* pProjekt) { return {pProjekt, 0}; }
  static CTestLink FromText(CProjekt* pProjekt, const CString& strText) {
    // An exact name match yields its id. Any other text yields id 0, an empty link and not an
    // error, which is why writing "unknown" below succeeds and stores 0.
    for (const auto& [id, object] : g_objects)
      if (object.first == strText) return {pProjekt, id};
    return {pProjekt, 0};
  }
  static CTestLink FromId(CProjekt* pProjekt, DWORD dwId) { return {pProjekt, dwId}; }
  static bool FromDispatch(CProjekt* pProjekt, IDispatch* pDispatch, CTestLink& link) {
    // FALSE asks for the pointer without adding a reference, so nothing has to be released after
    // the comparison.
    for (const auto& [id, object] : g_objects)
      if (object.second->GetIDispatch(FALSE) == pDispatch) {
        link = {pProjekt, id};
        return true;
      }
    return false;
  }
  static CString Text(const CTestLink& link) {
    auto it = g_objects.find(link.dwId);
    return it != g_objects.end() ? it->second.first : CString();
  }
  // The project counts as well as the id, so equal ids in two projects are different links.
  static bool Equal(const CTestLink& a, const CTestLink& b) { return a.pProjekt == b.pProjekt && a.dwId == b.dwId; }
  static bool IsEmpty(const CTestLink& link) { return link.dwId == 0 || link.dwId == 0xFFFFFFFF; }
  static IDispatch* Dispatch(const CTestLink& link) {
    auto it = g_objects.find(link.dwId);
    // TRUE adds a reference that passes to the caller, who has to release it.
    return it != g_objects.end() ? it->second.second->GetIDispatch(TRUE) : nullptr;
  }
};

class CLinkEntry : public CPropEntryLink<CTestLink, TestLinkTraits> {
 public:
  using CPropEntryLink::CPropEntryLink;
};

class CLinkHolder : public CTestHolder {
 public:
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  CTestLink m_link;
  CProjekt* m_pSeenProject = nullptr;
  // Fills in the id alone; the project remains whatever the caller put into the link.
  void GetLink(CTestLink& link, CPropParam*, int&) { link.dwId = m_link.dwId; }
  tagPropError SetLink(const CTestLink& link, int) {
    m_pSeenProject = link.pProjekt;
    // The link is stored before m_refuse is returned, so a refusal changes the reported code and
    // not what is stored.
    m_link = link;
    return m_refuse;
  }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    pInfo->AddEntry(new CLinkEntry(&CLinkHolder::GetLink, &CLinkHolder::SetLink, u"Variable", 1, PROP_NO_GROUP, 6));
    pInfo->CompleteEntries();
  }
};
CPropStatic CLinkHolder::m_cStatic(u"CLinkHolder");

class PropEntryLink : public ::testing::Test {
 protected:
  void SetUp() override {
    g_objects = {{1, {u"Motor1", new CLinkedObject}}, {2, {u"motor2", new CLinkedObject}}};
    m_holder.m_pProjekt = &m_projekt;
    m_pEntry = m_holder.FindPropById(1);
  }
  void TearDown() override {
    // Dropping the initial reference makes the object delete itself, so the table must be cleared
    // straight afterwards.
    for (auto& [id, object] : g_objects) object.second->GetIDispatch(FALSE)->Release();
    g_objects.clear();
  }
  // Declared ahead of the holder that points to it, and therefore destroyed after it.
  CProjekt m_projekt{u"Plant", nullptr, FALSE};
  CLinkHolder m_holder;
  CPropEntryBase* m_pEntry = nullptr;
};

}  // namespace

TEST_F(PropEntryLink, WritesFromNamesIdsAndAutomationObjects) {
  m_pEntry->SetText(&m_holder, u"Motor1");
  EXPECT_EQ(m_holder.m_link.dwId, 1u);
  EXPECT_EQ(m_holder.m_pSeenProject, &m_projekt);

  struct Case {
    VARIANT var;
    DWORD dwStored;
    tagPropError result;
  };
  VARIANT name, number, text, real, dispatch, none;
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(u"motor2");
  number.vt = VT_I2;
  number.iVal = 1;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"unknown");
  real.vt = VT_R8;
  // The fraction is dropped, so 2.4 addresses id 2.
  real.dblVal = 2.4;
  dispatch.vt = VT_DISPATCH;
  // Borrowed pointer without a reference of its own, so unlike the two strings it is not cleared
  // at the end.
  dispatch.pdispVal = g_objects[2].second->GetIDispatch(FALSE);
  none.vt = VT_DISPATCH;
  none.pdispVal = nullptr;
  const Case cases[] = {
      {name, 2, PROP_OK}, {number, 1, PROP_OK}, {text, 0, PROP_OK}, {real, 2, PROP_OK}, {dispatch, 2, PROP_OK},
  };
  for (const Case& c : cases) {
    // No object has id 77, so a write that never reached the setter would show.
    m_holder.m_link.dwId = 77;
    EXPECT_EQ(m_pEntry->SetVariant(&m_holder, c.var), c.result);
    EXPECT_EQ(m_holder.m_link.dwId, c.dwStored);
  }
  m_holder.m_link.dwId = 77;
  // A null object is refused instead of being taken as an empty link, and the 77 has to survive
  // this and the VT_ERROR write.
  EXPECT_EQ(m_pEntry->SetVariant(&m_holder, none), PROP_OUTOFLIMITS);
  VARIANT date;
  date.vt = VT_ERROR;
  date.scode = 0;
  EXPECT_EQ(m_pEntry->SetVariant(&m_holder, date), PROP_OUTOFLIMITS);
  EXPECT_EQ(m_holder.m_link.dwId, 77u);
  m_holder.m_refuse = PROP_OUTOFLIMITS;
  EXPECT_EQ(m_pEntry->SetVariant(&m_holder, number), PROP_OUTOFLIMITS);
  EXPECT_EQ(m_pEntry->SetVariant(nullptr, number), PROP_NOTAVAILABLE);
  VariantClear(&name);
  VariantClear(&text);
}

TEST_F(PropEntryLink, ReadsTextsObjectsAndEmptiness) {
  m_holder.m_link.dwId = 1;
  CString strText;
  m_pEntry->GetText(&m_holder, strText);
  EXPECT_EQ(strText, CString(u"Motor1"));
  VARIANT var;
  ASSERT_TRUE(m_pEntry->GetVariant(&m_holder, &var));
  EXPECT_EQ(var.vt, VT_DISPATCH);
  EXPECT_EQ(var.pdispVal, g_objects[1].second->GetIDispatch(FALSE));
  // Gives back the reference that the read handed out.
  VariantClear(&var);
  EXPECT_FALSE(m_pEntry->IsLinkEmpty(&m_holder));
  m_holder.m_link.dwId = 0xFFFFFFFF;
  EXPECT_TRUE(m_pEntry->IsLinkEmpty(&m_holder));
  // An empty link produces no VARIANT at all, not one holding a null object.
  EXPECT_FALSE(m_pEntry->GetVariant(&m_holder, &var));
  EXPECT_TRUE(m_pEntry->IsReference());

  CLinkHolder other;
  other.m_pProjekt = &m_projekt;
  m_holder.m_link.dwId = 1;
  other.m_link.dwId = 2;
  EXPECT_LT(m_pEntry->Compare(&m_holder, &other), 0);
  EXPECT_FALSE(m_pEntry->IsEqual(&m_holder, &other));
  // The copy goes from the first holder to the second, so both then hold id 1.
  EXPECT_EQ(m_pEntry->CopyValue(&m_holder, &other), PROP_OK);
  EXPECT_TRUE(m_pEntry->IsEqual(&m_holder, &other));
}
