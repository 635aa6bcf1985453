// Limit values: their records at each gate, the owner limit's flags, copies and the values a
// variable's limit takes from its data type's limit on the configuration side.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Variablen/VarPar.h"

using projekt_test::kGuidA;
using variablen_test::Lay;

namespace {

class VarGrenzeTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);

  void Load(CObject& object, const Bytes& bytes) { variablen_test::LoadFor(plant.get(), object, bytes); }
  Bytes Store(CObject& object) { return variablen_test::StoredFor(plant.get(), object); }
};

void Configure(CVarGrenze& limit, CProjekt* pProjekt) {
  limit.SetThresholdValue(1.5);
  limit.SetAlarm(TRUE);
  limit.SetIsMax(TRUE);
  limit.SetActive(TRUE);
  limit.SetIsVariable(TRUE);
  limit.SetPrint(TRUE);
  limit.SetAML_Call(TRUE);
  limit.SetLimitValue(80);
  limit.SetDelay(3);
  limit.SetColor(0x0000FF);
  limit.SetGroup(4);
  limit.SetText(u"High");
  limit.SetFunction(CProjektFunktion(pProjekt, 6, nullptr));
  limit.SetClass(5);
  limit.SetVariable(new CProjektVariable(pProjekt, 8, nullptr));
  limit.SetHelpFile(u"h");
  limit.SetHelpCapture(u"c");
  limit.SetUserProperty1(u"u1");
  limit.SetUserProperty2(u"u2");
  limit.SetSpareWord(0x01020304);
}

// The plain limit's record as Configure leaves it, with its ID_Parent, Simple and count.
Lay PlainRecord(DWORD idParent, BYTE simple, DWORD modCount) {
  Lay lay;
  lay.w(6500).w(9).w(6500).w(1).dw(modCount).d(1.5);
  lay.b(1).b(0).b(0).b(0).b(1).b(1).b(1).b(0).b(0).b(1);  // Alarm ... Print
  lay.b(0).b(1).b(0).b(0).b(0);                          // reserved, AML_Call, reserved
  lay.d(80).dw(3).dw(0x0000FF).w(4).s(u"High");
  lay.w(6500).w(1).b(0).w(6500).w(1).dw(6);  // function link: own project, number 6
  lay.w(5);                                   // Class
  lay.b(1).w(6500).w(3).b(0).dw(8);           // variable link
  lay.s(u"h").s(u"c").dw(idParent).s(u"u1").s(u"u2").dw(0x01020304).b(simple);
  return lay;
}

// A variable with a data type: its limit at position n follows the type's limit there.
class TypedVariable : public CVarPar, public CPropBase {
 public:
  explicit TypedVariable(const CVarPar& type) : m_type(type) {}
  const CVarGrenze* GetTypeLimit(int n) const override { return m_type.GetLimit(n); }
  CObject* GetThis() override { return this; }

 private:
  const CVarPar& m_type;
};

class ConfigurationSide {
 public:
  ConfigurationSide() { CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION); }
  ~ConfigurationSide() { CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_RUNTIME); }
};

}  // namespace

TEST_F(VarGrenzeTest, PlainRecordAtTheCurrentTag) {
  CVarGrenze limit(plant.get(), 42, nullptr, 1);
  Configure(limit, plant.get());
  EXPECT_EQ(Store(limit), PlainRecord(42, 1, 0).get());

  CVarGrenze loaded;
  Load(loaded, PlainRecord(42, 1, 7));
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.GetModifiedCnt(), 7u);
  EXPECT_EQ(loaded.GetIdParent(), 42u);
  EXPECT_EQ(loaded.GetSimple(), 1);
  EXPECT_EQ(loaded.GetText(), CString(u"High"));
  CProjektFunktion function;
  EXPECT_EQ(loaded.GetFunction(function).GetFktNr(), 6u);
  ASSERT_NE(loaded.GetVariable(), nullptr);
  EXPECT_EQ(loaded.GetVariable()->GetId(), 8u);
  EXPECT_EQ(loaded.GetVariable()->GetProjekt(), plant.get());
  EXPECT_EQ(Store(loaded), PlainRecord(42, 1, 7).get());
}

TEST_F(VarGrenzeTest, NoVariableByteWithoutIsVariable) {
  CVarGrenze limit(plant.get(), 1, nullptr, 0);
  limit.SetVariable(new CProjektVariable(plant.get(), 8, nullptr));
  Lay expected;
  expected.w(6500).w(9).w(6500).w(1).dw(0).d(0);
  for (int i = 0; i < 15; ++i) expected.b(0);
  expected.d(0).dw(0).dw(VARGRENZE_DEFAULT_COLOR).w(0).s(u"");
  expected.w(6500).w(1).b(0).w(6500).w(1).dw(0).w(0);
  expected.s(u"").s(u"").dw(1).s(u"").s(u"").dw(0).b(0);
  EXPECT_EQ(Store(limit), expected.get());
}

TEST_F(VarGrenzeTest, OldRecordsLackTheirLaterFields) {
  // Tag 0/2: no holder, help texts, parent, user texts nor spare word; the function as its
  // number; the variable's id in the limit value, truncated, or none when that is no id.
  const struct {
    double limitValue;
    DWORD id;
  } cases[] = {{12.9, 12}, {-3, 0}, {std::nan(""), 0}, {5e9, 0}, {4294967295.0, 4294967295u}};
  for (const auto& c : cases) {
    Lay old;
    old.w(2).d(0.5);
    old.b(0).b(0).b(0).b(0).b(0).b(1).b(1).b(0).b(0).b(0).b(0).b(0).b(0).b(0).b(0);
    old.d(c.limitValue).dw(1).dw(2).w(3).s(u"Old").dw(9).w(4).b(1);
    CVarGrenze limit;
    limit.SetUserProperty1(u"kept?");
    limit.SetSimple(1);
    limit.SetSpareWord(5);
    Load(limit, old);
    ASSERT_NE(limit.GetVariable(), nullptr);
    EXPECT_EQ(limit.GetVariable()->GetId(), c.id) << c.limitValue;
    CProjektFunktion function;
    EXPECT_EQ(limit.GetFunction(function).GetFktNr(), 9u);
    EXPECT_EQ(limit.GetClass(), 4);
    EXPECT_TRUE(limit.GetUserProperty1().IsEmpty());
    EXPECT_EQ(limit.GetSimple(), 0);
    EXPECT_EQ(limit.GetSpareWord(), 0u);
  }
}

TEST_F(VarGrenzeTest, OwnerRecordAddsItsTagAndTwentyFourFlags) {
  CVarGrenzeOwner owner(plant.get(), 42, nullptr);
  Configure(owner, plant.get());
  owner.SetOwnFlag(CVarGrenze::FlagAlarm, FALSE);
  Lay expected;
  expected.w(6500).w(2).bytes(PlainRecord(42, 0, 0));
  for (int i = 0; i < CVarGrenze::FLAG_COUNT; ++i) expected.dw(i == CVarGrenze::FlagAlarm ? 0 : 1);
  EXPECT_EQ(Store(owner), expected.get());

  CVarGrenzeOwner loaded;  // every flag clear until read
  Load(loaded, expected);
  EXPECT_EQ(Store(loaded), expected.get());
}

TEST_F(VarGrenzeTest, OwnFlagsOnlyCountOnTheConfigurationSide) {
  CVarPar type;
  auto* pTypeLimit = new CVarGrenze(plant.get(), 1, nullptr, 1);
  pTypeLimit->SetLimitValue(50);
  pTypeLimit->SetText(u"type");
  type.AddLimit(new CVarGrenze(plant.get(), 1, nullptr, 1));
  type.AddLimit(pTypeLimit);
  TypedVariable variable(type);
  auto* pFirst = new CVarGrenzeOwner();
  auto* pSecond = new CVarGrenzeOwner();
  auto* pThird = new CVarGrenzeOwner();
  for (CVarGrenzeOwner* pLimit : {pFirst, pSecond, pThird}) {
    pLimit->SetOwner(&variable);
    pLimit->SetLimitValue(70);
    variable.AddLimit(pLimit);
  }
  pSecond->SetModCount(2);
  pTypeLimit->SetModCount(3);

  // The runtime: every limit answers its own values and every flag reads TRUE.
  EXPECT_EQ(pSecond->GetLimitValue(), 70.0);
  EXPECT_TRUE(pSecond->GetFlagAlarm());
  EXPECT_EQ(pSecond->GetModifiedCnt(), 2u);

  ConfigurationSide side;
  EXPECT_EQ(pSecond->GetLimitValue(), 50.0);
  EXPECT_EQ(pSecond->GetText(), CString(u"type"));
  EXPECT_FALSE(pSecond->GetFlagAlarm());
  EXPECT_EQ(pSecond->GetModifiedCnt(), 5u);
  EXPECT_EQ(pThird->GetLimitValue(), 70.0);  // the type has no limit at position 2
  EXPECT_TRUE(pThird->GetFlagAlarm());
  pSecond->SetOwnFlag(CVarGrenze::FlagAlarm, TRUE);
  EXPECT_EQ(pSecond->GetLimitValue(), 70.0);
  EXPECT_EQ(pSecond->GetText(), CString(u"type"));

  std::unique_ptr<CVarGrenze> pResolved(pSecond->CreateResolvedCopy());
  EXPECT_EQ(pResolved->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenze));
  EXPECT_EQ(pResolved->GetLimitValue(), 70.0);
  EXPECT_EQ(pResolved->GetText(), CString(u"type"));
  EXPECT_EQ(pResolved->GetModifiedCnt(), 5u);
  EXPECT_EQ(pResolved->GetOwner(), &variable);
}

TEST_F(VarGrenzeTest, AssignKeepsOrCopiesTheFlags) {
  // The stored flags: the last 24 words of an owner limit's record.
  const auto flagsOf = [this](CVarGrenzeOwner& limit) {
    const Bytes bytes = Store(limit);
    return Bytes(bytes.end() - 4 * CVarGrenze::FLAG_COUNT, bytes.end());
  };
  const CVarGrenze plain(plant.get(), 1, nullptr, 1);
  EXPECT_EQ(plain.GetColor(), VARGRENZE_DEFAULT_COLOR);
  CVarGrenzeOwner owner(plant.get(), 2, nullptr);
  owner.SetOwnFlag(CVarGrenze::FlagDelay, FALSE);

  CVarGrenzeOwner fromPlain;  // all flags clear
  const Bytes clear = flagsOf(fromPlain);
  fromPlain.Assign(plain);
  EXPECT_EQ(fromPlain.GetIdParent(), 1u);
  EXPECT_EQ(flagsOf(fromPlain), clear);

  CVarGrenzeOwner copy(owner);
  EXPECT_EQ(copy.GetIdParent(), 2u);
  EXPECT_EQ(flagsOf(copy), flagsOf(owner));
  EXPECT_NE(flagsOf(copy), clear);

  CVarGrenze withLink(plant.get(), 1, nullptr, 1);
  withLink.SetVariable(new CProjektVariable(plant.get(), 4, nullptr));
  CVarGrenze linkCopy(withLink);
  ASSERT_NE(linkCopy.GetVariable(), nullptr);
  EXPECT_NE(linkCopy.GetVariable(), withLink.GetVariable());
  linkCopy = plain;
  EXPECT_EQ(linkCopy.GetVariable(), nullptr);
}

TEST_F(VarGrenzeTest, ListsStoreSameClassItemsByRecordAndOthersAsObjects) {
  CVarPar par(plant.get(), FALSE);
  auto* pPlain = new CVarGrenze(plant.get(), 42, nullptr, 1);
  Configure(*pPlain, plant.get());
  auto* pOwner = new CVarGrenzeOwner(plant.get(), 42, nullptr);
  Configure(*pOwner, plant.get());
  par.AddLimit(pPlain);
  par.AddLimit(pOwner);
  Lay list;
  list.w(1).b(1).b(1).newClass("CVarGrenze").w(2);
  list.b(1).bytes(PlainRecord(42, 1, 0));
  list.b(0).newClass("CVarGrenzeOwner").w(6500).w(2).bytes(PlainRecord(42, 0, 0));
  for (int i = 0; i < CVarGrenze::FLAG_COUNT; ++i) list.dw(1);
  const Bytes stored = variablen_test::StoredFor(plant.get(), par.GetLimitList());
  EXPECT_EQ(stored, list.get());

  CVarGrenzeList loaded(false, 10, nullptr);
  Load(loaded, stored);
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_TRUE(loaded.IsOwner());
  EXPECT_EQ(loaded.GetStaticSerial(), nullptr);  // loading leaves the item class as it was
  EXPECT_EQ(loaded.GetTail()->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenzeOwner));

  // The base list copies plain limits; a non-owning list shares its items.
  CVarGrenzeListBase plainCopies(true, 10, RUNTIME_CLASS(CVarGrenze));
  plainCopies = par.GetLimitList();
  EXPECT_EQ(plainCopies.GetTail()->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenze));
  CVarGrenzeList shared(false, 10, nullptr), sharing(true, 10, nullptr);
  shared.AddTail(pPlain);
  sharing = shared;
  EXPECT_FALSE(sharing.IsOwner());
  EXPECT_EQ(sharing.GetHead(), pPlain);
}

TEST_F(VarGrenzeTest, ListWithoutItemClassStoresEveryLimitAsAnObject) {
  CVarGrenzeList list(true, 10, nullptr);
  auto* pPlain = new CVarGrenze(plant.get(), 42, nullptr, 1);
  Configure(*pPlain, plant.get());
  list.AddTail(pPlain);
  Lay expected;
  expected.w(1).b(1).b(0).w(1).b(0).newClass("CVarGrenze").bytes(PlainRecord(42, 1, 0));
  const Bytes stored = variablen_test::StoredFor(plant.get(), list);
  EXPECT_EQ(stored, expected.get());
  CVarGrenzeList loaded(true, 10, RUNTIME_CLASS(CVarGrenze));
  Load(loaded, stored);
  ASSERT_EQ(loaded.GetCount(), 1);
  EXPECT_EQ(loaded.GetHead()->GetText(), CString(u"High"));
  EXPECT_EQ(loaded.GetStaticSerial(), RUNTIME_CLASS(CVarGrenze));
}
