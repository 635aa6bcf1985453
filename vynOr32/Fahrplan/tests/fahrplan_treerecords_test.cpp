// The records of the scheduler's tree: the name entry in its two versions and the view record.
#include <gtest/gtest.h>

#include <memory>

#include "FahrplanTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/DizTreeItem.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktScript.h"

namespace {

using archive_bytes::Lay;

const GUID kKey = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from kKey in every field, so a test can tell a key that was kept from one that was read.
const GUID kOtherKey = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {9, 9, 9, 9, 9, 9, 9, 9}};

// A GUID is 4 + 2 + 2 + 8 = 16 bytes without padding, so comparing the raw bytes compares exactly
// the fields.
bool SameKey(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(DizTreeItemRecord, VersionOneCarriesNamePictureStateAndKey) {
  // The record puts the state ahead of the key, while the constructor takes the key first. Writing
  // and reading are both checked against these bytes, so a mistake made the same way in both
  // directions would still show.
  const Bytes expected = Lay().w(1).s(u"Lamp").w(3).dw(0x01020304).raw(&kKey, sizeof kKey);
  QV_CDizTreeItem item(u"Lamp", QV_CDizTreeItem::kSchedule, kKey, 0x01020304);
  EXPECT_EQ(Stored([&](CArchive& ar) { item.Serialize(ar); }), expected);

  QV_CDizTreeItem read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Lamp"));
  EXPECT_EQ(read.GetPicture(), 3u);
  EXPECT_EQ(read.GetState(), 0x01020304u);
  EXPECT_TRUE(SameKey(read.GetKey(), kKey));
}

TEST(DizTreeItemRecord, VersionZeroHasNoKeyAndKeepsTheOneHeld) {
  // A second record follows, so that reading key bytes of the first would show as a wrong name.
  const Bytes bytes = Lay().w(0).s(u"M1").w(0).dw(7).w(0).s(u"M2").w(0).dw(8);
  // Starts with a key of its own, because a version 0 record ends after the state and must leave
  // that key untouched.
  QV_CDizTreeItem first(u"", 0, kOtherKey, 0);
  QV_CDizTreeItem second;
  Loaded(bytes, [&](CArchive& ar) {
    first.Serialize(ar);
    second.Serialize(ar);
  });
  EXPECT_EQ(first.GetName(), CString(u"M1"));
  EXPECT_EQ(first.GetState(), 7u);
  EXPECT_TRUE(SameKey(first.GetKey(), kOtherKey));
  EXPECT_EQ(second.GetName(), CString(u"M2"));
  EXPECT_EQ(second.GetState(), 8u);
}

TEST(DizTreeItemRecord, ArchivesCreateTheEntryByItsClassName) {
  const Bytes bytes = Lay().newClass("QV_CDizTreeItem").w(1).s(u"G").w(3).dw(0).raw(&kKey, sizeof kKey);
  QV_CDizTreeItem* pRead = nullptr;
  Loaded(bytes, [&](CArchive& ar) { ar >> pRead; });
  // The archive creates the object on the heap and hands it to the caller. It is owned before the
  // first assertion, so a failing ASSERT does not leak it.
  std::unique_ptr<QV_CDizTreeItem> owned(pRead);
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetName(), CString(u"G"));
  EXPECT_TRUE(SameKey(pRead->GetKey(), kKey));
}

TEST(DizTreeItemRecord, AKeyCutShortRaisesTheArchiveException) {
  // Ten of the key's 16 bytes are present. CArchive::Read reports a short read through its return
  // value and does not throw, so the exception depends on the reader checking that count.
  const Bytes bytes = Lay().w(1).s(u"G").w(3).dw(0).raw(&kKey, 10);
  QV_CDizTreeItem item;
  ExpectArchiveException([&] { Loaded(bytes, [&](CArchive& ar) { item.Serialize(ar); }); });
}

TEST(FpmViewRecord, TheFormsFillContextObjectTimeAndModeAndOwnNothing) {
  auto object = std::make_unique<CObList>();
  auto context = std::make_unique<CObList>();
  const CLTime day(2024, 6, 17, 0, 0, 0);
  // The context comes first and the object second; both are lists of the same type, so the
  // compiler would not notice a swap. This form sets the mode to 1 without being given it.
  auto pBoth = std::make_unique<CFpmViewRecord>(context.get(), object.get());
  EXPECT_EQ(pBoth->GetContext(), context.get());
  EXPECT_EQ(pBoth->GetObject(), object.get());
  EXPECT_EQ(pBoth->GetMode(), 1);
  const CFpmViewRecord objectOnly(object.get(), 1);
  EXPECT_EQ(objectOnly.GetContext(), nullptr);
  EXPECT_EQ(objectOnly.GetObject(), object.get());
  CFpmViewRecord calendar(day, 1);
  EXPECT_EQ(calendar.GetObject(), nullptr);
  EXPECT_TRUE(calendar.GetTime() == day);
  calendar.SetTime(CLTime(2024, 6, 18, 0, 0, 0));
  EXPECT_TRUE(calendar.GetTime() == CLTime(2024, 6, 18, 0, 0, 0));
  // Runs the record's destructor while the two lists are still owned by their own pointers.
  pBoth.reset();  // ASan reports a freed or double-freed object here
  EXPECT_TRUE(object->IsEmpty());
}

// Schedule "G.S" with a line of variable 1 and one of function 5.
class LineItemRecords : public testing::Test {
 protected:
  // The type must be registered before the variable is built, as the constructor takes the type
  // from the variable store. Schedule, variable and function must all exist before the lines that
  // tie them together. Both lines are looked up again by number, 1 and 5, which gives the tests
  // their line pointers.
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_REAL, u"REAL", QV_TYPE_REAL, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    auto* pFunction = new CFktScript(&m_projekt, FKT_TYPE_SCRIPT_EXECUTE);
    pFunction->SetFktNr(5);
    m_functions.AddFkt(5, pFunction);
    m_projekt.SetFktListe(&m_functions);
    auto* pGroup = new CTechGroup(&m_projekt);
    pGroup->SetName(u"G");
    ASSERT_TRUE(m_storage.AddTechGroup(pGroup));
    auto* pFahrplan = new CFahrplan(&m_projekt, u"G");
    pFahrplan->SetName(u"S", FALSE);
    ASSERT_TRUE(pGroup->AddFahrplan(pFahrplan, CString()));
    auto* pVariable = new CVariableRT(&m_projekt, 1, static_cast<CSimpleType*>(m_verw.GetType(QV_TYPE_REAL)), 0, 0);
    pVariable->SetDataType(QV_TYPE_REAL);
    m_verw.AddVariable(pVariable);
    CPtrList variables;
    variables.AddTail(pVariable);
    CPtrList added;
    ASSERT_TRUE(pFahrplan->AddVariableLines(&variables, added));
    ASSERT_TRUE(pFahrplan->AddFunctionLine(pFunction, added));
    m_pVariableLine = pFahrplan->FindVariableLine(CProjektVariable(&m_projekt, 1, nullptr));
    m_pFunctionLine = dynamic_cast<CFPZeileFkt*>(pFahrplan->FindLine(CFPZeile::kFunction, 5));
    ASSERT_NE(m_pVariableLine, nullptr);
    ASSERT_NE(m_pFunctionLine, nullptr);
  }
  // The function list, the variable store and the storage are destroyed before the project, so its
  // pointers to them are cleared first.
  void TearDown() override {
    m_projekt.SetFktListe(nullptr);
    m_projekt.SetVarVerw(nullptr);
    m_projekt.SetScheduler(nullptr);
  }

  // Writes and reads with the project as the archive's context, as the clipboard does.
  template <class Item>
  Bytes Store(Item& item) {
    return Stored([&](CArchive& ar) {
      // The context has to be alive while the item is serialized, so it is built in front of the
      // call and lasts until the lambda returns.
      QV_CSerialize context(&ar, &m_projekt, m_projekt.GetGuid(), 0);
      item.Serialize(ar);
    });
  }
  template <class Item>
  void Load(const Bytes& bytes, Item& item) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, &m_projekt, m_projekt.GetGuid(), 0);
      item.Serialize(ar);
    });
  }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CVarVerw m_verw{&m_projekt};
  CFktListe m_functions{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CFPZeileVar* m_pVariableLine = nullptr;
  CFPZeileFkt* m_pFunctionLine = nullptr;
};

TEST_F(LineItemRecords, AVariableItemStoresVersionOneAndFindsItsLineAgain) {
  const GUID key = m_pVariableLine->GetGuid();
  CFPVariableItem item(u"G.S.V1", m_pVariableLine, nullptr, nullptr, FALSE);
  // The link in its form for a context of version 0: tag 3, its project's GUID, the variable id.
  const GUID projekt = m_projekt.GetGuid();
  const Bytes expected = Lay().w(1).s(u"G.S.V1").w(3).raw(&projekt, sizeof projekt).dw(1).raw(&key, sizeof key);
  EXPECT_EQ(Store(item), expected);

  // Starts without caption, key or line. After reading, the caption without its last part, "G.S",
  // leads to the schedule, and the line is found within it; the item's object is then that
  // schedule.
  CFPVariableItem read;
  Load(expected, read);
  EXPECT_EQ(read.GetCaption(), CString(u"G.S.V1"));
  EXPECT_EQ(read.GetLinkKey().GetId(), 1u);
  EXPECT_EQ(read.GetLine(), m_pVariableLine);
  EXPECT_EQ(read.GetObject(), m_pVariableLine->GetFahrplan());
}

TEST_F(LineItemRecords, AVariableItemOfVersionZeroReadsTheVariableNumber) {
  const GUID key = m_pVariableLine->GetGuid();
  CFPVariableItem read;
  // Version 0 holds the bare variable number where version 1 has the link with tag and project
  // GUID. Both must end in the same id and the same line.
  Load(Lay().w(0).s(u"G.S.V1").dw(1).raw(&key, sizeof key), read);
  EXPECT_EQ(read.GetLinkKey().GetId(), 1u);
  EXPECT_EQ(read.GetLine(), m_pVariableLine);
}

TEST_F(LineItemRecords, AFunctionItemStoresVersionZeroAndFindsItsLineAgain) {
  const GUID key = m_pFunctionLine->GetGuid();
  CFPFunctionItem item(u"G.S.Run", m_pFunctionLine, nullptr, nullptr, FALSE);
  // Function items still write version 0: the caption, the function number 5 and the line's GUID,
  // without a project GUID.
  const Bytes expected = Lay().w(0).s(u"G.S.Run").dw(5).raw(&key, sizeof key);
  EXPECT_EQ(Store(item), expected);

  CFPFunctionItem read;
  Load(expected, read);
  EXPECT_EQ(read.GetLinkKey(), 5u);
  EXPECT_EQ(read.GetLine(), m_pFunctionLine);
}

// "Run" has no dot and so no schedule part; "G.X.Run" names an existing group but a schedule it
// does not have. The number and the key are those of a real line, so the caption alone keeps the
// item unlinked. Loading still succeeds, and asking for the link again answers FALSE.
TEST_F(LineItemRecords, ALineItemWhoseCaptionNamesNoScheduleStaysUnlinked) {
  const GUID key = m_pFunctionLine->GetGuid();
  const struct {
    const char16_t* pszCaption;
  } cases[] = {{u"Run"}, {u"G.X.Run"}};
  for (const auto& c : cases) {
    CFPFunctionItem read;
    Load(Lay().w(0).s(c.pszCaption).dw(5).raw(&key, sizeof key), read);
    EXPECT_EQ(read.GetLine(), nullptr);
    EXPECT_FALSE(read.RelinkLine());
  }
}

}  // namespace
