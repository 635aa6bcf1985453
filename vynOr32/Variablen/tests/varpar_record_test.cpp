// The parameter record's stored form, laid out by hand: the current tag, a 5900 tag and a
// one-word tag; its copies with link slots and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Variablen/VarPar.h"

using projekt_test::kGuidA;
using variablen_test::CLEAR;
using variablen_test::Lay;
using variablen_test::SET;

namespace {

class VarParRecord : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);

  void Load(CVarPar& par, const Bytes& bytes) { variablen_test::LoadFor(plant.get(), par, bytes); }
  Bytes Store(CVarPar& par) { return variablen_test::StoredFor(plant.get(), par); }
};

// The fields up to the alarm variables, common to the tests below: 9 doubles, HDUpdate, HDSize,
// DataType, the alternate values.
Lay Head(WORD version, WORD subVersion) {
  Lay lay;
  if (version != 0) lay.w(version);
  lay.w(subVersion);
  return lay.d(0).d(100).d(0).d(1000).d(10).d(90).d(100).d(900).d(0.5).f(2.5f).dw(7).b(3).d(5).d(50);
}

Lay& Names(Lay& lay) {
  return lay.s(u"Tank").s(u"T1").s(u"").s(u"m").d(1).d(2).b(3).dw(11).dw(1).dw(12).dw(13).dw(14);
}

// An empty owning limit list with item class CVarGrenze.
Lay& EmptyLimits(Lay& lay) { return lay.w(1).b(1).b(1).newClass("CVarGrenze").w(0); }

void Configure(CVarPar& par, CProjekt* pProjekt) {
  par.SetDataType(3);
  par.SetRangeMax(100);
  par.SetSignalMax(1000);
  par.SetValueMin(10);
  par.SetValueMax(90);
  par.SetAlternateValue(5);
  par.SetHDUpdate(2.5f);
  par.SetHDSize(7);
  par.SetAlternateValueString(u"x");
  par.SetRema(4);
  par.SetDigits(2);
  par.SetName(u"Tank");
  par.SetTagname(u"T1");
  par.SetUnit(u"m");
  par.SetHystNeg(1);
  par.SetHystPos(2);
  par.SetUpdatePriority(3);
  par.SetMaxGradient(11);
  par.SetCounterGroup(12);
  par.SetAdjustHardware(13);
  par.SetAdjustVynor(14);
  for (DWORD bit : {VARPAR_DDE_ACTIVE, VARPAR_IS_REMA_ACTIV, VARPAR_NORMAL_STATE, VARPAR_SV_ACT, VARPAR_SBO})
    par.SetFlag(bit, TRUE);
  par.SetLocking(15);
  par.SetAlarmPV(1, new CProjektVariable(pProjekt, 21, nullptr));
  par.SetAlarmPV(2, VARPAR_LINK_MARKER);
  par.SetAlarmQuitPVValue(16);
  par.SetSetValueProtocol(2);
  par.SetAlarmDomain(9);
}

}  // namespace

TEST_F(VarParRecord, CurrentTagHoldsEveryField) {
  CVarPar par(plant.get(), FALSE);
  Configure(par, plant.get());
  Lay expected = Head(6500, 12);
  expected.s(u"x").dw(4).w(2);
  Names(expected).w(5);  // SpareWord
  expected.b(SET).b(CLEAR).b(CLEAR).b(SET).b(CLEAR).b(CLEAR).b(CLEAR).b(CLEAR).b(SET).b(CLEAR).b(CLEAR).b(CLEAR);
  expected.dw(15).b(SET);                           // Locking, NormalState
  expected.b(0).b(1).w(6500).w(3).b(0).dw(21).b(0);  // AlarmPV0..2, the marker as absent
  expected.b(CLEAR);                                // VarInASM
  expected.b(0).dw(16).b(2).b(SET).b(SET);          // AlarmQuitPV, its value, protocol, SV_Act, SV_VBA
  expected.b(CLEAR).w(9).b(SET);                    // NormalStateActive, AlarmDomain, SBO
  EmptyLimits(expected);
  const Bytes stored = Store(par);
  EXPECT_EQ(stored, expected.get());

  CVarPar loaded;
  Load(loaded, stored);
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.GetName(), CString(u"Tank"));
  EXPECT_EQ(loaded.GetRawValueMax(), 900.0);
  EXPECT_EQ(loaded.RawToValue(500), 50.0);  // by the loaded bounds, not the initial ones
  EXPECT_EQ(loaded.GetFlagWord(), par.GetFlagWord());
  EXPECT_EQ(loaded.GetAlarmPV(0), nullptr);
  ASSERT_TRUE(IsLinkObject(loaded.GetAlarmPV(1)));
  EXPECT_EQ(loaded.GetAlarmPV(1)->GetId(), 21u);
  EXPECT_EQ(loaded.GetAlarmPV(1)->GetProjekt(), plant.get());
  EXPECT_EQ(loaded.GetAlarmPV(2), nullptr);
  EXPECT_EQ(Store(loaded), stored);
}

TEST_F(VarParRecord, Tag5900HasNoSpareWordAndAWordBehindTheFlags) {
  Lay bytes = Head(5900, 12);
  bytes.dw(4).w(2);
  Names(bytes);
  for (int i = 0; i < 12; ++i) bytes.b(i == 5 ? SET : CLEAR);
  bytes.dw(0xDEADBEEF);  // the older layout's word, dropped
  EmptyLimits(bytes);
  CVarPar par;
  Load(par, bytes);
  EXPECT_EQ(par.GetSpareWord(), 5);
  EXPECT_EQ(par.GetAdjustVynor(), 14u);
  EXPECT_EQ(par.GetFlagWord(), static_cast<DWORD>(VARPAR_SPARE_FLAG5 | VARPAR_SV_VBA));
  EXPECT_TRUE(par.GetAlternateValueString().IsEmpty());
  EXPECT_EQ(par.GetLimitList().GetCount(), 0);
}

TEST_F(VarParRecord, OneWordTagHasNoGatedFieldAndFlagBytesReadBitZero) {
  Lay bytes = Head(0, 12);
  bytes.dw(4).w(2);
  Names(bytes);
  bytes.b(0x01).b(0xFF).b(CLEAR).b(0xFE);  // DDEActive, HDActive set; InOut cleared
  for (int i = 4; i < 12; ++i) bytes.b(CLEAR);
  bytes.dw(0);
  EmptyLimits(bytes);
  CVarPar par;
  par.SetLocking(77);
  par.SetAlarmDomain(3);
  Load(par, bytes);
  EXPECT_EQ(par.GetFlagWord(), static_cast<DWORD>(VARPAR_DDE_ACTIVE | VARPAR_HD_ACTIVE | VARPAR_SV_VBA));
  EXPECT_EQ(par.GetSpareWord(), 5);
  EXPECT_EQ(par.GetLocking(), 77u);
  EXPECT_EQ(par.GetAlarmDomain(), 3);
}

// A record that ends inside its flag bytes is a damaged file, whichever byte it ends at.
TEST_F(VarParRecord, ARecordEndingInsideItsFlagBytesIsEndOfFile) {
  for (int nFlagBytes : {0, 1, 11}) {
    Lay bytes = Head(6500, 12);
    bytes.s(u"").dw(4).w(2);
    Names(bytes).w(5);
    for (int i = 0; i < nFlagBytes; ++i) bytes.b(SET);
    CVarPar par;
    int nCause = -1;
    try {
      Load(par, bytes.get());
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(nCause, CArchiveException::endOfFile) << nFlagBytes;
  }
}

// Loading over a record that had seldom-set texts: the empty ones read clear them, the others
// take their new text.
TEST_F(VarParRecord, EmptyTextsReadOverSetOnesClearThem) {
  CVarPar source(plant.get(), FALSE);
  source.SetUnit(u"bar");
  const Bytes stored = Store(source);
  CVarPar par(plant.get(), FALSE);
  par.SetTagname(u"P1");
  par.SetRecourceslabel(u"R");
  par.SetAlternateValueString(u"off");
  Load(par, stored);
  EXPECT_TRUE(par.GetTagname().IsEmpty());
  EXPECT_TRUE(par.GetRecourceslabel().IsEmpty());
  EXPECT_TRUE(par.GetAlternateValueString().IsEmpty());
  EXPECT_EQ(par.GetUnit(), CString(u"bar"));
  EXPECT_EQ(Store(par), stored);
}

// The flag getters answer 0 or all bits set; the set-values option as GetFlag does.
TEST_F(VarParRecord, TheSetValuesOptionAnswersAsItsFlagBit) {
  CVarPar par(nullptr, FALSE);
  for (BOOL bSet : {TRUE, FALSE}) {
    par.SetFlag(VARPAR_IN_OUT, bSet);
    EXPECT_EQ(par.GetInOut(), bSet ? -1 : 0);
    EXPECT_EQ(par.GetInOut(), par.GetFlag(VARPAR_IN_OUT));
  }
}

// A structure element owns no link: a link its record carries has no owner once read, so the
// load reads past it and goes on with the fields behind it.
TEST_F(VarParRecord, AStructureElementsStoredLinkIsReadPast) {
  CVarPar source(plant.get(), FALSE);
  Configure(source, plant.get());
  source.SetFlag(VARPAR_IS_STRUCT_ELEMENT, TRUE);
  const Bytes stored = Store(source);
  source.SetFlag(VARPAR_IS_STRUCT_ELEMENT, FALSE);  // it owns its links again

  CVarPar loaded;
  Load(loaded, stored);
  EXPECT_TRUE(loaded.GetIsStructElement());
  EXPECT_EQ(loaded.GetAlarmPV(1), nullptr);
  EXPECT_EQ(loaded.GetAlarmQuitPVValue(), 16u);
  EXPECT_EQ(loaded.GetAlarmDomain(), 9);
}

TEST_F(VarParRecord, StoringForAProjectOlderThan6000RaisesTheArchiveException) {
  auto older = root.Make("Older", "older", projekt_test::ProjectIni("", 5900));
  CVarPar par(older.get(), FALSE);
  EXPECT_TRUE(Throws<CArchiveException>([&] { Stored([&](CArchive& ar) { par.Serialize(ar); }); }));
}

TEST_F(VarParRecord, AssignCopiesLinksDeeplyAndKeepsTheMarker) {
  CVarPar source(plant.get(), FALSE);
  Configure(source, plant.get());
  source.SetAlarmQuitPV(new CProjektVariable(plant.get(), 30, nullptr));
  source.AddLimit(new CVarGrenze(plant.get(), 1, nullptr, 1));
  source.AddLimit(new CVarGrenzeOwner(plant.get(), 1, nullptr));

  CVarPar target;
  target.SetAlarmPV(0, new CProjektVariable(plant.get(), 99, nullptr));  // deleted by the copy
  target.SetDataType(9);
  target.Assign(source, TRUE, TRUE);
  EXPECT_EQ(target.GetDataType(), 9);
  EXPECT_EQ(target.GetProjekt(), plant.get());
  EXPECT_EQ(target.GetAlarmPV(0), nullptr);
  ASSERT_TRUE(IsLinkObject(target.GetAlarmPV(1)));
  EXPECT_NE(target.GetAlarmPV(1), source.GetAlarmPV(1));
  EXPECT_EQ(target.GetAlarmPV(2), VARPAR_LINK_MARKER);
  EXPECT_EQ(target.GetAlarmQuitPV()->GetId(), 30u);
  ASSERT_EQ(target.GetLimitList().GetCount(), 2);
  EXPECT_EQ(target.GetLimit(1)->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenzeOwner));
  EXPECT_NE(target.GetLimit(0), source.GetLimit(0));
  EXPECT_EQ(target.IndexOfLimit(source.GetLimit(0)), -1);
  EXPECT_EQ(target.IndexOfLimit(target.GetLimit(1)), 1);

  target.Assign(source, FALSE);
  EXPECT_EQ(target.GetDataType(), 3);
  EXPECT_FALSE(target.RemoveLimit(2));
  EXPECT_TRUE(target.RemoveLimit(0));
  EXPECT_EQ(target.GetLimit(0)->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenzeOwner));
}

// Most records have no link; their slots read empty, and a copy between a record with links
// and one without carries the links, or their absence, either way.
TEST_F(VarParRecord, LinkSlotsReadEmptyWithoutLinksAndCopiesCarryThemEitherWay) {
  const auto slots = [](const CVarPar& par) {
    return std::vector<CProjektVariable*>{par.GetAlarmPV(0), par.GetAlarmPV(1), par.GetAlarmPV(2),
                                          par.GetAlarmQuitPV()};
  };
  const std::vector<CProjektVariable*> none(4, nullptr);
  CVarPar fresh(plant.get(), FALSE);
  CVarPar bare(plant.get(), FALSE);
  bare.SetAlarmPV(0, nullptr);
  bare.SetAlarmQuitPV(nullptr);
  EXPECT_EQ(slots(bare), none);
  EXPECT_EQ(bare.GetAlarmPV(3), nullptr);
  EXPECT_EQ(Store(bare), Store(fresh));

  CVarPar linked(plant.get(), FALSE);
  linked.SetAlarmPV(2, new CProjektVariable(plant.get(), 5, nullptr));
  linked.SetAlarmQuitPV(VARPAR_LINK_MARKER);
  bare.Assign(linked);
  ASSERT_TRUE(IsLinkObject(bare.GetAlarmPV(2)));
  EXPECT_NE(bare.GetAlarmPV(2), linked.GetAlarmPV(2));
  EXPECT_EQ(bare.GetAlarmPV(2)->GetId(), 5u);
  EXPECT_EQ(bare.GetAlarmQuitPV(), VARPAR_LINK_MARKER);
  EXPECT_EQ(Store(bare), Store(linked));

  linked.Assign(fresh);
  EXPECT_EQ(slots(linked), none);
  EXPECT_EQ(Store(linked), Store(fresh));
  CVarPar loaded;
  Load(loaded, Store(bare));
  EXPECT_EQ(loaded.GetAlarmPV(2)->GetId(), 5u);
  EXPECT_EQ(loaded.GetAlarmQuitPV(), nullptr);  // the marker is stored as an absent link
}

TEST_F(VarParRecord, ProjectChangesReachLinksAndLimits) {
  auto line = root.Make("Line", projekt_test::kGuidTextB, 6500);
  CVarPar par(plant.get(), FALSE);
  par.SetAlarmPV(0, new CProjektVariable(plant.get(), 1, nullptr));
  par.SetAlarmPV(1, VARPAR_LINK_MARKER);
  par.AddLimit(new CVarGrenze(plant.get(), 1, nullptr, 1));
  par.SetProjekt(line.get());
  EXPECT_EQ(par.GetAlarmPV(0)->GetProjekt(), line.get());
  EXPECT_EQ(par.GetAlarmPV(0)->GetLinkedProjekt(), plant.get());
  EXPECT_EQ(par.GetLimit(0)->GetProjekt(), line.get());

  CVarPar element(plant.get(), TRUE);
  CProjektVariable shared(plant.get(), 2, nullptr);
  element.SetAlarmPV(0, &shared);  // not owned by a structure element
  element.SetProjekt(line.get());
  EXPECT_EQ(shared.GetProjekt(), plant.get());
  element.SetAlarmPV(0, nullptr);
}

// A record without limit values stores the empty list it read: an owning one as a new record
// stores it, a plain one (whose entries are dropped) in the plain form.
TEST_F(VarParRecord, ARecordWithoutLimitsStoresTheEmptyListItRead) {
  CVarPar fresh(plant.get(), FALSE);
  const Bytes stored = Store(fresh);
  Lay owning;
  EmptyLimits(owning);
  const std::size_t nLimits = owning.get().size();
  ASSERT_GE(stored.size(), nLimits);
  ASSERT_EQ(Bytes(stored.end() - static_cast<std::ptrdiff_t>(nLimits), stored.end()), owning.get());
  const Bytes head(stored.begin(), stored.end() - static_cast<std::ptrdiff_t>(nLimits));
  Lay plainEmpty;
  plainEmpty.w(1).b(0).w(0);
  Lay plainTwo;
  plainTwo.w(1).b(0).w(2).dw(7).dw(8);
  struct Case {
    const Lay& limits;
    const Lay& expected;
  };
  for (const Case& c : {Case{owning, owning}, Case{plainEmpty, plainEmpty}, Case{plainTwo, plainEmpty}}) {
    CVarPar par;
    Lay bytes;
    Load(par, bytes.bytes(head).bytes(c.limits.get()));
    EXPECT_EQ(par.GetLimitCount(), 0);
    EXPECT_TRUE(par.GetLimitList().IsEmpty());
    Lay expected;
    EXPECT_EQ(Store(par), expected.bytes(head).bytes(c.expected.get()).get());
  }
}

// The limits of a record without any, copied, empty the target's list as an empty list's copy does.
TEST_F(VarParRecord, AssigningTheLimitsOfARecordWithoutAnyEmptiesTheTargetsList) {
  CVarPar source(plant.get(), FALSE);
  CVarPar target(plant.get(), FALSE);
  target.AddLimit(new CVarGrenze(plant.get(), 1, nullptr, 1));
  target.Assign(source, FALSE);
  EXPECT_EQ(target.GetLimitCount(), 1);
  target.Assign(source);
  EXPECT_EQ(target.GetLimitCount(), 0);
  EXPECT_EQ(target.GetLimit(0), nullptr);
  EXPECT_FALSE(target.RemoveLimit(0));
  EXPECT_EQ(Store(target), Store(source));
}

// A record's limits read back in their classes and store the same bytes; a record whose list
// ends inside an entry is a damaged file and keeps no limit, whichever entry it ends in.
TEST_F(VarParRecord, StoredLimitsReadBackAndAListEndingInsideAnEntryLeavesNone) {
  CVarPar source(plant.get(), FALSE);
  source.AddLimit(new CVarGrenze(plant.get(), 1, nullptr, 1));
  source.AddLimit(new CVarGrenzeOwner(plant.get(), 1, nullptr));
  const Bytes stored = Store(source);
  CVarPar par;
  Load(par, stored);
  ASSERT_EQ(par.GetLimitCount(), 2);
  EXPECT_EQ(par.GetLimit(0)->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenze));
  EXPECT_EQ(par.GetLimit(1)->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenzeOwner));
  EXPECT_EQ(Store(par), stored);

  CVarPar first(plant.get(), FALSE);
  first.AddLimit(new CVarGrenze(plant.get(), 1, nullptr, 1));
  // The first entry ends where the record with it alone ends.
  const std::size_t nFirstEnd = Store(first).size();
  ASSERT_LT(nFirstEnd, stored.size());
  for (std::size_t nKept : {nFirstEnd - 1, nFirstEnd, stored.size() - 1}) {
    CVarPar damaged;
    int nCause = -1;
    try {
      Load(damaged, Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(nKept)));
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(nCause, CArchiveException::endOfFile) << nKept;
    EXPECT_EQ(damaged.GetLimitCount(), 0) << nKept;
  }
}

// Texts that few records carry read back as set, in any order, and a reference to one stays
// valid while the others are set.
TEST_F(VarParRecord, SeldomSetTextsReadBackAndKeepTheirPlace) {
  CVarPar par;
  par.SetUnit(u"");
  EXPECT_TRUE(par.GetUnit().IsEmpty());
  par.SetUnit(u"bar");
  const CString& unit = par.GetUnit();
  par.SetTagname(u"P1");
  par.SetRecourceslabel(u"R");
  par.SetAlternateValueString(u"off");
  par.SetTagname(u"P2");
  EXPECT_EQ(unit, CString(u"bar"));
  EXPECT_EQ(&unit, &par.GetUnit());
  EXPECT_EQ(par.GetTagname(), CString(u"P2"));
  EXPECT_EQ(par.GetRecourceslabel(), CString(u"R"));
  EXPECT_EQ(par.GetAlternateValueString(), CString(u"off"));
  par.SetUnit(u"");
  EXPECT_TRUE(par.GetUnit().IsEmpty());
}

// The settings few records have read as initial until one is set, whichever way: a setter, a
// loaded record or a copy; a copy from a record without any gives the initial values back.
TEST_F(VarParRecord, SeldomSettingsReadInitialUntilSetAndCopiesCarryThemEitherWay) {
  struct Setting {
    const char* name;
    double dInitial;
    std::function<void(CVarPar&, double)> set;
    std::function<double(const CVarPar&)> get;
  };
  const std::vector<Setting> settings = {
      {"AlternateValue", 0, [](CVarPar& p, double d) { p.SetAlternateValue(d); },
       [](const CVarPar& p) { return p.GetAlternateValue(); }},
      {"RawAlternateValue", 0, [](CVarPar& p, double d) { p.SetRawAlternateValue(d); },
       [](const CVarPar& p) { return p.GetRawAlternateValue(); }},
      {"SpareReal", 0.5, [](CVarPar& p, double d) { p.SetSpareReal(d); },
       [](const CVarPar& p) { return p.GetSpareReal(); }},
      {"HystNeg", 0, [](CVarPar& p, double d) { p.SetHystNeg(d); }, [](const CVarPar& p) { return p.GetHystNeg(); }},
      {"HystPos", 0, [](CVarPar& p, double d) { p.SetHystPos(d); }, [](const CVarPar& p) { return p.GetHystPos(); }},
      {"HDUpdate", 1, [](CVarPar& p, double d) { p.SetHDUpdate(static_cast<float>(d)); },
       [](const CVarPar& p) { return static_cast<double>(p.GetHDUpdate()); }},
      {"HDSize", 0, [](CVarPar& p, double d) { p.SetHDSize(static_cast<DWORD>(d)); },
       [](const CVarPar& p) { return static_cast<double>(p.GetHDSize()); }},
      {"AlarmQuitPVValue", 0, [](CVarPar& p, double d) { p.SetAlarmQuitPVValue(static_cast<DWORD>(d)); },
       [](const CVarPar& p) { return static_cast<double>(p.GetAlarmQuitPVValue()); }},
      {"AdjustHardware", 0, [](CVarPar& p, double d) { p.SetAdjustHardware(static_cast<DWORD>(d)); },
       [](const CVarPar& p) { return static_cast<double>(p.GetAdjustHardware()); }},
      {"AdjustVynor", 0, [](CVarPar& p, double d) { p.SetAdjustVynor(static_cast<DWORD>(d)); },
       [](const CVarPar& p) { return static_cast<double>(p.GetAdjustVynor()); }},
      {"MaxGradient", 0, [](CVarPar& p, double d) { p.SetMaxGradient(static_cast<DWORD>(d)); },
       [](const CVarPar& p) { return static_cast<double>(p.GetMaxGradient()); }},
      {"SpareWord", 5, [](CVarPar& p, double d) { p.SetSpareWord(static_cast<WORD>(d)); },
       [](const CVarPar& p) { return static_cast<double>(p.GetSpareWord()); }},
  };
  const auto make = [this] {
    auto pPar = std::make_unique<CVarPar>(plant.get(), FALSE);
    pPar->SetDataType(3);
    return pPar;
  };
  const auto fresh = make();
  const Bytes freshBytes = Store(*fresh);
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.name);
    EXPECT_EQ(setting.get(*fresh), setting.dInitial);
    const auto par = make();
    setting.set(*par, setting.dInitial);
    EXPECT_EQ(Store(*par), freshBytes);
    setting.set(*par, 7);
    EXPECT_EQ(setting.get(*par), 7);
    // The alternate value sets its signal-range value with it.
    const bool bWithRaw = std::string(setting.name) == "AlternateValue";
    for (const Setting& other : settings) {
      if (&other != &setting && !(bWithRaw && std::string(other.name) == "RawAlternateValue")) {
        EXPECT_EQ(other.get(*par), other.dInitial) << other.name;
      }
    }
    const Bytes stored = Store(*par);
    EXPECT_NE(stored, freshBytes);

    const auto copy = make();
    copy->Assign(*par);
    EXPECT_EQ(setting.get(*copy), 7);
    EXPECT_EQ(Store(*copy), stored);
    const auto loaded = make();
    Load(*loaded, stored);
    EXPECT_EQ(setting.get(*loaded), 7);
    EXPECT_EQ(Store(*loaded), stored);
    par->Assign(*fresh);
    EXPECT_EQ(setting.get(*par), setting.dInitial);
    EXPECT_EQ(Store(*par), freshBytes);
  }

  // A value equal to the initial one but for its bits is kept as it is.
  const auto negative = make();
  negative->SetHystNeg(-0.0);
  EXPECT_TRUE(std::signbit(negative->GetHystNeg()));
  const auto loaded = make();
  Load(*loaded, Store(*negative));
  EXPECT_TRUE(std::signbit(loaded->GetHystNeg()));
  EXPECT_NE(Store(*negative), freshBytes);

  CVarPar element(plant.get(), TRUE);
  EXPECT_EQ(element.GetSpareReal(), 0.0);
  EXPECT_EQ(element.GetSpareWord(), 0);
  EXPECT_EQ(element.GetHDUpdate(), 0.0f);
}
