/*
 * Tests the holder side of the property system: how entries are described, looked up, removed and
 * grouped, and how children, access state, modification count and access by name work. The entries
 * of a class are described at the first lookup and then shared by its objects, while dynamic
 * entries belong to one object. The small classes below therefore carry a CPropStatic of their own
 * wherever a test counts descriptions or removes entries, so that the tests don't disturb each
 * other.
 */
#include <gtest/gtest.h>

#include "prop_test_support.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Prop/PropEntryNode.h"

using namespace proptest;

namespace {

// ID_NODE contains ID_NESTED and ID_IN_NODE, and ID_NESTED contains ID_IN_NESTED, which makes two
// levels.
constexpr DWORD ID_NODE = 2000;
constexpr DWORD ID_NESTED = 2001;
constexpr DWORD ID_IN_NODE = 2002;
constexpr DWORD ID_IN_NESTED = 2003;

// Drops the base's BOOL and adds a node holding a property and a nested node with one.
class CDerivedHolder : public CTestHolder {
 public:
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    // The base entries have to be there before RemoveProp can drop one, and they come first in the
    // list.
    CTestHolder::InitPropEntries(pInfo, 0);
    // Works on this class's own info, because GetPropStatic is overridden; CTestHolder keeps its
    // ID_BOOL.
    RemoveProp(ID_BOOL);
    typedef CTestHolder H;
    pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"Node", ID_NODE, PROP_NO_GROUP, 1));
    // The third argument names the containing node, so this node hangs below ID_NODE.
    pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"Nested", ID_NESTED, ID_NODE, 1));
    pInfo->AddEntry(new CPropEntryVT_I4(&H::Get<LONG, &H::m_i4>, &H::Set<LONG, &H::m_i4>, u"InNode", ID_IN_NODE,
                                        ID_NODE, 6));
    pInfo->AddEntry(new CPropEntryVT_I4(&H::Get<LONG, &H::m_i4>, &H::Set<LONG, &H::m_i4>, u"InNested",
                                        ID_IN_NESTED, ID_NESTED, 6));
    pInfo->CompleteEntries();
  }
};
CPropStatic CDerivedHolder::m_cStatic(u"CDerivedHolder");

// A class whose dynamic properties appear on demand.
class CDynamicHolder : public CTestHolder {
 public:
  static CPropStatic m_cStatic;
  int m_nCreated = 0;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  // Adds the entry to this object and not to the class info, and counts the calls so that a test
  // can see how often it was asked.
  void CreateDynamicProps() override {
    ++m_nCreated;
    typedef CTestHolder H;
    AddDynamicProp(new CPropEntryVT_I4(&H::Get<LONG, &H::m_i4>, &H::Set<LONG, &H::m_i4>, u"Dyn", 3000,
                                       PROP_NO_GROUP, 6));
  }
};
CPropStatic CDynamicHolder::m_cStatic(u"CDynamicHolder");

// Its own class info, so that its first lookup runs its description here.
class CCountedHolder : public CTestHolder {
 public:
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
};
CPropStatic CCountedHolder::m_cStatic(u"CCountedHolder");

// Its own class info, so that removing its node leaves CDerivedHolder's intact.
class CNodeHolder : public CDerivedHolder {
 public:
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
};
CPropStatic CNodeHolder::m_cStatic(u"CNodeHolder");

VARIANT I4(LONG n) {
  VARIANT var;
  var.vt = VT_I4;
  var.lVal = n;
  return var;
}

}  // namespace

TEST(PropHolder, DescribesItsClassOnceAndSharesTheEntries) {
  // The counter is static and other tests raise it too, so only the difference is meaningful.
  const int nBefore = CTestHolder::s_nDescriptions;
  CCountedHolder first, second;
  ASSERT_NE(first.GetPropMapB(), nullptr);
  EXPECT_EQ(CTestHolder::s_nDescriptions, nBefore + 1);
  // Comparing pointers proves that both objects use the same entry and not equal copies.
  EXPECT_EQ(second.FindPropById(ID_I4), first.FindPropById(ID_I4));
  EXPECT_EQ(CTestHolder::s_nDescriptions, nBefore + 1);
  EXPECT_EQ(first.GetCurrentEntry(), first.GetPropList()->GetHead());
  EXPECT_EQ(first.FindPropByName(u"I4")->GetId(), ID_I4);
}

TEST(PropHolder, DerivedClassListsBaseEntriesFirstAndDropsOnlyItsOwnCopy) {
  CDerivedHolder derived;
  CTestHolder base;
  CPropEntryList* pList = derived.GetPropList();
  // ID_BOOL is gone, so ID_UI1 leads the list, and the entry added last stands at its end.
  EXPECT_EQ(pList->GetHead()->GetId(), ID_UI1);
  EXPECT_EQ(pList->GetTail()->GetId(), ID_IN_NESTED);
  EXPECT_EQ(derived.FindPropById(ID_BOOL), nullptr);
  EXPECT_NE(base.FindPropById(ID_BOOL), nullptr);
  EXPECT_FALSE(derived.RemoveProp(99999));
}

TEST(PropHolder, RemovingANodeRemovesItsMembersDownTheNesting) {
  CNodeHolder holder;
  CPropIdList members;
  // Counts direct members only: ID_NESTED and ID_IN_NODE, but not ID_IN_NESTED one level down.
  EXPECT_EQ(holder.GetGroupMemberIds(ID_NODE, members), 2);
  ASSERT_TRUE(holder.RemoveProp(ID_NODE));
  for (DWORD id : {ID_NODE, ID_NESTED, ID_IN_NODE, ID_IN_NESTED}) EXPECT_EQ(holder.FindPropById(id), nullptr) << id;
  EXPECT_NE(holder.FindPropById(ID_I4), nullptr);
  CPropEntryBase* pFound = nullptr;
  // The lookup by name has to forget the removed entries as well, not just the lookup by id.
  EXPECT_FALSE(holder.GetPropMapB()->Lookup(u"InNested", pFound));
}

TEST(PropHolder, QueriesByFlagsAndGroups) {
  CDerivedHolder holder;
  CPropIdList flagged;
  ASSERT_EQ(holder.GetFlaggedIds(flagged), 1);
  EXPECT_EQ(flagged.GetHead(), ID_I4);
  CPropIdList groups;
  // The two groups are Node and Nested, which are also the entries registered with flag 1 and
  // counted below.
  EXPECT_EQ(holder.GetGroupIds(groups), 2);
  CPropEntryList nodes;
  holder.GetEntriesByFlags(nodes, 1, true);
  EXPECT_EQ(nodes.GetCount(), 2);
  CPropIdMap listed;
  ASSERT_TRUE(holder.GetEntryMapByFlags(listed, 0x100));
  // Only ID_I4 matches 0x100; the two I4 entries inside the nodes were registered with 6, which
  // lacks that bit.
  EXPECT_EQ(listed.GetCount(), 1);
}

TEST(PropHolder, DynamicEntriesComeBehindDeclaredOnesAndGoWithClearPropInfo) {
  CDynamicHolder holder;
  holder.CreateDynamicProps();
  // Lives on the stack, which works only because the holder refuses it: id 3000 is already taken
  // by the dynamic entry.
  CPropEntryVT_I4 duplicate(&CTestHolder::Get<LONG, &CTestHolder::m_i4>, nullptr, u"Dyn", 3000, PROP_NO_GROUP, 6);
  EXPECT_FALSE(holder.AddDynamicProp(&duplicate));
  EXPECT_NE(holder.FindPropById(3000), nullptr);
  EXPECT_EQ(holder.FindPropById(3000)->GetName(), CString(u"Dyn"));
  auto* pShadow = new CPropEntryVT_I4(&CTestHolder::Get<LONG, &CTestHolder::m_i4>, nullptr, u"Shadow", ID_I4,
                                      PROP_NO_GROUP, 6);
  // An id already used by a declared entry is accepted here, but the lookup finds the declared one
  // first, so "Shadow" stays hidden.
  ASSERT_TRUE(holder.AddDynamicProp(pShadow));
  EXPECT_EQ(holder.FindPropById(ID_I4)->GetName(), CString(u"I4"));
  holder.ClearPropInfo();
  EXPECT_EQ(holder.FindPropById(3000), nullptr);
  EXPECT_TRUE(holder.GetDynPropList()->IsEmpty());
}

TEST(PropHolder, ChildrenAreAddressedByTheHighHalfOfAnId) {
  CTestHolder parent, first, second;
  // A child id needs a nonzero high half. 0xFFFF has none and is refused, while 0x10000 gives the
  // child number 1.
  EXPECT_FALSE(parent.AddPropChild(&first, 0xFFFF));
  ASSERT_TRUE(parent.AddPropChild(&first, 0x10000));
  ASSERT_TRUE(parent.AddPropChild(&second, 0x20000));
  EXPECT_EQ(first.GetPropParent(), &parent);
  // With a high half of 0 the id means the holder itself; 0x20000 leads to the second child, and 3
  // has no child.
  EXPECT_EQ(parent.GetPropChild(ID_I4), &parent);
  EXPECT_EQ(parent.GetPropChild(0x20000 | ID_I4), &second);
  EXPECT_EQ(parent.GetPropChild(0x30005), nullptr);
  CPropBase* pHolder = nullptr;
  CPropEntryBase* pEntry = nullptr;
  EXPECT_FALSE(parent.FindChildProp(0x30005, pHolder, pEntry));
  ASSERT_TRUE(parent.FindChildProp(0x20000 | ID_I4, pHolder, pEntry));
  EXPECT_EQ(pHolder, &second);
  EXPECT_EQ(pEntry->GetId(), ID_I4);

  second.m_i4 = 77;
  auto* pChildEntry = new CPropEntryVT_I4(&CTestHolder::Get<LONG, &CTestHolder::m_i4>, nullptr, u"ChildI4",
                                          0x20000 | ID_I4, PROP_NO_GROUP, 6);
  CString text;
  // The entry is read on the parent, but its id leads to the second child, whose 77 comes back.
  // The child sees the id without the high half.
  pChildEntry->GetText(&parent, text);
  EXPECT_EQ(text, CString(u"77"));
  EXPECT_EQ(second.GetCurrentId(), ID_I4);
  // Never added to a holder, so the test has to free it.
  delete pChildEntry;
}

TEST(PropHolder, StateGuardSetsTheTreeAndRestoresTheHoldersValue) {
  CTestHolder parent, first, second;
  // Makes the class description available to the parent before the guard is used; the holder named
  // bare further down gets no such lookup.
  parent.GetPropMapA();
  parent.AddPropChild(&first, 0x10000);
  parent.AddPropChild(&second, 0x20000);
  // Gives this child a value different from the parent's, to show what the guard does with it at
  // the end.
  first.SetPropStateRecursive(4);
  {
    CPropStateGuard guard(&parent, CPropStateGuard::AUTOMATION);
    for (CPropBase* p : {static_cast<CPropBase*>(&parent), static_cast<CPropBase*>(&first),
                         static_cast<CPropBase*>(&second)})
      EXPECT_EQ(p->GetPropState(), 2u);
  }
  EXPECT_EQ(parent.GetPropState(), 0u);
  // The guard remembers the parent's value only and sets it for the whole tree, so the child's
  // earlier 4 is lost.
  EXPECT_EQ(first.GetPropState(), 0u);

  CTestHolder bare, child;
  bare.AddPropChild(&child, 0x10000);
  {
    CPropStateGuard guard(&bare, 16);
    EXPECT_EQ(child.GetPropState(), 0u);
  }
  // A null holder is allowed and leaves the guard with nothing to do.
  CPropStateGuard nothing(nullptr, 2);
}

TEST(PropHolder, ModificationCountsOnlyTrueAndIsTheOnlyStoredField) {
  CTestHolder holder;
  // The qualified call runs the base version even if the test holder overrides SetModified.
  holder.CPropBase::SetModified(true);
  holder.CPropBase::SetModified(true);
  const DWORD dwCount = holder.GetModCount();
  // Clears the flag but leaves the count at 2, so a comparison with the count taken before sees no
  // change. The next true raises it to 3.
  holder.CPropBase::SetModified(false);
  CString text;
  holder.FormatModCount(text);
  EXPECT_EQ(text, CString(u"mod:0 modcnt:2"));
  EXPECT_FALSE(holder.IsChangedSinceCount(dwCount));
  holder.CPropBase::SetModified(true);
  EXPECT_TRUE(holder.IsChangedSinceCount(dwCount));

  struct Case {
    WORD wContextVersion;  // 0: no context
    std::vector<BYTE> bytes;
  };
  // The stored form is compared byte by byte, once without and once with a context on the archive,
  // so a change to the format fails here.
  for (const Case& c : {Case{0, {0x64, 0x19, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00}},
                        Case{6400, {0x00, 0x19, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00}}}) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      std::unique_ptr<QV_CSerialize> pContext;
      if (c.wContextVersion) pContext = std::make_unique<QV_CSerialize>(&ar, nullptr, QV_CSerialize::NilUuid, c.wContextVersion);
      holder.CPropBase::Serialize(ar);
      // Flushes the buffer, so that the length and bytes checked next are complete.
      ar.Close();
    }
    ASSERT_EQ(file.GetLength(), c.bytes.size());
    std::vector<BYTE> written(c.bytes.size());
    file.SeekToBegin();
    file.Read(written.data(), static_cast<UINT>(written.size()));
    EXPECT_EQ(written, c.bytes);

    file.SeekToBegin();
    CTestHolder loaded;
    CArchive ar(&file, CArchive::load);
    loaded.CPropBase::Serialize(ar);
    EXPECT_EQ(loaded.GetModCount(), 3u);
    // The holder was modified when it was saved, yet the loaded one is not: the count is stored,
    // the flag is not.
    EXPECT_FALSE(loaded.IsModified());
  }
}

TEST(PropHolder, DefaultsOfTheVirtualOperations) {
  CTestHolder holder;
  CGuid guid;
  guid.CreateNew();
  EXPECT_FALSE(holder.IsInSystemModelGroup(&guid));
  EXPECT_EQ(holder.DrawPropPreview(nullptr, RECT{}), 0);
  EXPECT_TRUE(holder.GetPropDisplayName().IsEmpty());
  // Without a class info of its own there is nothing to describe, so no map exists.
  CPropBase bare;
  EXPECT_EQ(bare.GetPropMapA(), nullptr);
}

TEST(PropHolder, WritesByNameAreAcceptedRefusedOrReadOnly) {
  CTestHolder holder;
  EXPECT_EQ(PropSetByName(&holder, u"I4", I4(42)), PROP_OK);
  EXPECT_EQ(holder.m_i4, 42);
  // A successful write marks the holder modified once, notes the written id and puts the access
  // state back to 0.
  EXPECT_EQ(holder.m_nModified, 1);
  EXPECT_EQ(holder.m_dwWritten, ID_I4);
  EXPECT_EQ(holder.GetPropState(), 0u);

  holder.m_refuse = PROP_NOTAVAILABLE;
  EXPECT_EQ(PropSetByName(&holder, u"I4", I4(43)), PROP_NOTAVAILABLE);
  // A write that the setter refuses must not mark the holder as modified.
  EXPECT_EQ(holder.m_nModified, 1);
  holder.m_refuse = PROP_OK;

  // An entry that can't be written reports PROP_NOTAVAILABLE, while one the holder has disabled
  // for now reports PROP_READONLY.
  EXPECT_EQ(PropSetByName(&holder, u"ReadOnly", I4(1)), PROP_NOTAVAILABLE);
  holder.m_bDisabled = true;
  EXPECT_EQ(PropSetByName(&holder, u"I4", I4(44)), PROP_READONLY);
  EXPECT_EQ(holder.m_i4, 42);
  EXPECT_EQ(PropSetByName(&holder, u"Missing", I4(1)), PROP_UNKNOWNNAME);

  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"abc");
  holder.m_bDisabled = false;
  // Text that can't be converted to a number raises an exception instead of returning a code, so
  // callers have to expect both.
  EXPECT_THROW(PropSetByName(&holder, u"I4", text), _com_error);
  VariantClear(&text);

  VARIANT value;
  ASSERT_EQ(PropGetByName(&holder, u"I4", &value), PROP_OK);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 42);
}

TEST(PropHolder, DynamicPropertiesAreMadeForOneAccessByName) {
  CDynamicHolder holder;
  VARIANT value;
  holder.m_i4 = 5;
  ASSERT_EQ(PropGetByName(&holder, u"Dyn", &value), PROP_OK);
  EXPECT_EQ(value.lVal, 5);
  EXPECT_EQ(holder.m_nCreated, 1);
  // The entries are created for the access and dropped again after it, so a pointer to one must
  // not be kept.
  EXPECT_TRUE(holder.GetDynPropList()->IsEmpty());
}

// Parent, owner, children and extension read as none until one is set; the holder owns its
// extension, replaced or not, and a copy takes none of them.
TEST(PropHolder, LinksToOtherHoldersAreNoneUntilSetAndNotCopied) {
  CPropBase bare;
  EXPECT_EQ(bare.GetPropParent(), nullptr);
  EXPECT_EQ(bare.GetPropOwner(), nullptr);
  EXPECT_EQ(bare.GetPropExtension(), nullptr);
  EXPECT_EQ(bare.GetPropChildCount(), 0);
  EXPECT_EQ(bare.GetPropChild(0x10000), nullptr);
  // Clearing an extension or dynamic entries that were never set has to be harmless.
  bare.SetPropExtension(nullptr);
  bare.ClearDynamicProps();
  EXPECT_EQ(bare.GetPropExtension(), nullptr);

  int nOwner = 0;
  // The owner is a plain address that is handed back as given, so a local int will do.
  CPropBase owned(&nOwner);
  EXPECT_EQ(owned.GetPropOwner(), &nOwner);
  CPropBase child;
  ASSERT_TRUE(owned.AddPropChild(&child, 0x10000));
  EXPECT_EQ(owned.GetPropChildCount(), 1);
  EXPECT_EQ(child.GetPropParent(), &owned);
  // Adding a child sets its parent but does not pass on the parent's owner.
  EXPECT_EQ(child.GetPropOwner(), nullptr);
  owned.SetPropExtension(new CPropBase);
  auto* pExtension = new CPropBase;
  // Replaces the first extension, which the test no longer has a pointer to; freeing it is the
  // holder's task.
  owned.SetPropExtension(pExtension);
  EXPECT_EQ(owned.GetPropExtension(), pExtension);

  const CPropBase copy(owned);
  EXPECT_EQ(copy.GetPropOwner(), nullptr);
  EXPECT_EQ(copy.GetPropExtension(), nullptr);
  EXPECT_EQ(copy.GetPropChildCount(), 0);
  EXPECT_EQ(copy.GetPropParent(), nullptr);
}
