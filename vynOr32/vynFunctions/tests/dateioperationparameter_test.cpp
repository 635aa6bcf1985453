// The file operation's parameter record: defaults, the record at 6500 and before (6220, 2) with
// the fields an older record derives, copies and the accessors.
#include "vynor/vynFunctions/DateiOperationParameter.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// Compares the file-operation record with word-by-word layouts for a 6500 and a 6220 project, and
// checks how its setters and its copy treat the values. Fill gives the fields values that mostly
// differ from the defaults, so a field lost on the way is noticed. Grundfelder lays out the
// matching bytes that both record forms share, which means that a value changed in Fill has to be
// changed there too.
void Fill(CDateiOperationParameter& p) {
  p.SetModus(CDateiOperationParameter::VERSCHIEBEN);
  p.SetDays(3);
  p.SetHours(4);
  p.SetIsYounger(1);
  p.SetIsErrorMsg(1);
  p.SetIsTimeCond(1);
  p.SetSource(u"\\Storage Card\\*.aml");
  p.SetDestination(u"Backup\\");
  p.SetSrcPathModus(CDateiOperationParameter::ABSOLUT);
  p.SetDstPathModus(CDateiOperationParameter::DATENORDNER);
  p.SetIsOlder(1);
  p.SetRecursive(1);
  p.SetOlderDays(10);
  p.SetOlderHours(0xFFFF);
}

// The fields every record holds: mode, younger-than age, the five flags, the two paths.
Lay Grundfelder(const Lay& tag) {
  // Continues behind the tag it is given, so one layout serves each version. The words 1, 3 and 4
  // are the move mode, 3 days and 4 hours from Fill.
  Lay lay = tag;
  lay.w(1).w(3).w(4).b(1).b(0).b(1).b(1).b(0).s(u"\\Storage Card\\*.aml").s(u"Backup\\");
  return lay;
}

class DateiOperationParameter : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
};

TEST_F(DateiOperationParameter, ANewRecordHasItsDefaults) {
  const CDateiOperationParameter p;
  EXPECT_EQ(p.GetDays(), 1);
  EXPECT_EQ(p.GetOlderDays(), 1);
  for (LONG n : {p.GetHours(), p.GetOlderHours()}) EXPECT_EQ(n, 0);
  for (DWORD dw : {p.GetModus(), p.GetSrcPathModus(), p.GetDstPathModus()}) EXPECT_EQ(dw, 0u);
  for (BYTE by : {p.GetRecursive(), p.GetIsTimeCond(), p.GetIsYounger(), p.GetIsOlder(), p.GetIsOverwrite(),
                  p.GetIsErrorMsg(), p.GetIsFilterRT()})
    EXPECT_EQ(by, 0);
  EXPECT_TRUE(p.GetSource().IsEmpty());
}

TEST_F(DateiOperationParameter, TheRecordAt6500HoldsEveryFieldAndAnOlderOneDerivesTheLaterOnes) {
  auto p6500 = root.Make("P6500", projekt_test::kGuidTextA, 6500);
  CDateiOperationParameter p(p6500.get());
  Fill(p);
  // Sub-version 2 adds the path modes (0 absolute, 2 data folder), the older-than and recursive
  // flags, and the older-than age of 10 days and 0xFFFF hours.
  const Bytes bytes6500 = Grundfelder(Lay().w(6500).w(2)).w(0).w(2).b(1).b(1).w(10).w(0xFFFF);
  EXPECT_EQ(StoredFor(p6500.get(), p), bytes6500);
  CDateiOperationParameter read;
  LoadFor(p6500.get(), read, bytes6500);
  EXPECT_EQ(read.GetProjekt(), p6500.get());
  EXPECT_EQ(read.GetDstPathModus(), 2u);
  EXPECT_EQ(read.GetOlderDays(), 10);
  // The 16 bits 0xFFFF come back as -1, not as 65535.
  EXPECT_EQ(read.GetOlderHours(), -1);  // signed
  EXPECT_EQ(read.GetRecursive(), 1);
  EXPECT_EQ(read.GetModus(), 1u);

  // Before (6220, 2): the path modes from the paths, older-than from younger-than.
  auto p6220 = root.Make("P6220", projekt_test::kGuidTextB, 6220);
  // Sub-version 1 ends after the two paths, so everything checked below beyond them is derived
  // while loading.
  const Bytes bytes6220 = Grundfelder(Lay().w(6220).w(1));
  CDateiOperationParameter old(p6220.get());
  LoadFor(p6220.get(), old, bytes6220);
  // The source starts with a backslash and becomes absolute, whereas "Backup\" does not and is
  // taken as relative to the project folder.
  EXPECT_EQ(old.GetSrcPathModus(), CDateiOperationParameter::ABSOLUT);
  EXPECT_EQ(old.GetDstPathModus(), CDateiOperationParameter::PROJEKTORDNER);
  EXPECT_EQ(old.GetIsOlder(), 0);
  EXPECT_EQ(old.GetRecursive(), 0);
  // The older-than age repeats the 3 days and 4 hours of younger-than, although its flag stays
  // off.
  EXPECT_EQ(old.GetOlderDays(), 3);
  EXPECT_EQ(old.GetOlderHours(), 4);
  EXPECT_EQ(old.GetSource(), CString(u"\\Storage Card\\*.aml"));
  // A project of 6220 writes its record with sub-version 2, the later fields included.
  EXPECT_EQ(StoredFor(p6220.get(), p), Grundfelder(Lay().w(6220).w(2)).w(0).w(2).b(1).b(1).w(10).w(0xFFFF).get());
}

TEST_F(DateiOperationParameter, SettersKeepTheLowBitsAndAnyNonZeroFlagIsSet) {
  CDateiOperationParameter p;
  p.SetIsOverwrite(256);  // the low 8 bits alone would turn it off
  EXPECT_EQ(p.GetIsOverwrite(), 1);
  p.SetIsOverwrite(0);
  EXPECT_EQ(p.GetIsOverwrite(), 0);
  // Only the low 16 bits are kept: 0x10005 becomes 5. In the same way 0xFFFE hours below become
  // -2, because the field is signed.
  p.SetDays(0x10005);
  EXPECT_EQ(p.GetDays(), 5);
  p.SetModus(0x20001);
  EXPECT_EQ(p.GetModus(), 1u);
  p.SetHours(0xFFFE);
  EXPECT_EQ(p.GetHours(), -2);

  Fill(p);
  const CDateiOperationParameter copy(p);
  EXPECT_EQ(copy.GetProjekt(), nullptr);
  EXPECT_EQ(copy.GetDestination(), CString(u"Backup\\"));
  EXPECT_EQ(copy.GetOlderHours(), -1);
  EXPECT_EQ(copy.GetDstPathModus(), 2u);
  EXPECT_EQ(copy.GetIsErrorMsg(), 1);
}

}  // namespace
