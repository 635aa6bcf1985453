// Math and internal variables: the math info's record in its current and older forms, its
// compiled block, the renaming of old function names, and the internal variable's settings.
#include <gtest/gtest.h>

#include "../../../platform/tests/framework_throws.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "vynor/Variablen/MathVariable.h"

using variablen_test::Lay;

namespace {

class MathVariableTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt older = root.Make("Older", "older", projekt_test::ProjectIni("", 6100));

  // A variable link as version 6500 stores it: version word, record word 3, a zero byte and the
  // variable's id.
  static Lay Link(DWORD dwId) { return Lay().w(6500).w(3).b(0).dw(dwId); }
};

}  // namespace

TEST_F(MathVariableTest, CurrentRecordHoldsSourceLinksIndexesAndTheEnablingLink) {
  CMathInfo math(plant.get());
  math.SetCompiledWord(9);
  math.SetFormula(u"A+B");
  const BYTE block[] = {1, 2, 3};
  math.SetOwnedBuffer(block, 3);
  math.GetSourceVars().Add(new CProjektVariableProp(CProjektVariable(plant.get(), 4, nullptr)));
  math.GetSourceVars().Add(new CProjektVariableProp(CProjektVariable(plant.get(), 5, nullptr)));
  math.GetIndexList().Add(7);
  math.GetEnableCalc().SetId(6);
  // The class name is written once, followed by the count 2, and both links refer to it. The
  // formula is followed by the block length 3 and its bytes, the index list by its own count, and
  // the enabling link with id 6 ends the record.
  const Lay expected = Lay()
                           .w(6500).w(3).w(9).w(MATHINFO_DEFAULT_TYPE).s(u"A+B").dw(3).b(1).b(2).b(3)
                           .w(1).b(1).b(1).newClass("CProjektVariableProp").w(2)
                           .b(1).w(6500).w(1).bytes(Link(4))
                           .b(1).w(6500).w(1).bytes(Link(5))
                           .w(1).dw(7)
                           .bytes(Link(6));
  const Bytes stored = variablen_test::StoredFor(plant.get(), math);
  EXPECT_EQ(stored, expected.get());

  CMathInfo loaded;
  variablen_test::LoadFor(plant.get(), loaded, stored);
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  ASSERT_EQ(loaded.GetSourceVars().GetSize(), 2);
  EXPECT_EQ(loaded.GetSourceVars().GetAt(1)->GetId(), 5u);
  EXPECT_EQ(loaded.GetBufferLength(), 3u);
  EXPECT_EQ(loaded.GetBuffer()[2], 3);
  EXPECT_EQ(loaded.GetEnableCalc().GetId(), 6u);
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), loaded), stored);

  CMathInfo copy(loaded);
  // Source links and compiled block must be separate objects in the copy, while the stored bytes
  // stay equal. Shared pointers would tie the copy to the life of the original.
  EXPECT_NE(copy.GetSourceVars().GetAt(0), loaded.GetSourceVars().GetAt(0));
  EXPECT_NE(copy.GetBuffer(), loaded.GetBuffer());
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), copy), stored);
}

TEST_F(MathVariableTest, OlderRecordHoldsPlainLinksAndAllOldNamesAreRenamed) {
  CMathInfo math(older.get());
  math.SetFormula(u"Summe(A)+GltndMW(B)");
  math.GetSourceVars().Add(new CProjektVariableProp(CProjektVariable(older.get(), 4, nullptr)));
  const Lay oldLink = Lay().w(6100).w(3).b(0).dw(4);
  // The older form lists the links as plain CProjektVariable objects without the wrapper record,
  // and an empty link with id 0 follows. Indexes and the enabling link end as a single zero count.
  const Lay expected = Lay()
                           .w(6100).w(3).w(0).w(MATHINFO_DEFAULT_TYPE).s(u"Summe(A)+GltndMW(B)").dw(0)
                           .w(1).b(1).b(1).newClass("CProjektVariable").w(1).b(1).bytes(oldLink)
                           .w(6100).w(3).b(0).dw(0)  // the dropped link
                           .w(0);                    // no indexes, no enabling link
  const Bytes stored = variablen_test::StoredFor(older.get(), math);
  ASSERT_EQ(stored, expected.get());

  CMathInfo loaded;
  variablen_test::LoadFor(older.get(), loaded, stored);
  ASSERT_EQ(loaded.GetSourceVars().GetSize(), 1);
  // Loading turns the plain links back into CProjektVariableProp objects, so the rest of the code
  // meets one class whatever the version of the record.
  EXPECT_EQ(loaded.GetSourceVars().GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CProjektVariableProp));
  EXPECT_EQ(loaded.GetSourceVars().GetAt(0)->GetId(), 4u);
  EXPECT_EQ(loaded.GetFormula(), CString(u"Sum(A)+MovMean(B)"));  // every old name, not the first only
  // A stored length of 0 leaves no block at all, not an empty one.
  EXPECT_EQ(loaded.GetBuffer(), nullptr);

  // The result tells whether a name was replaced. Mean is already a current name, so the first
  // call returns false and the second, with T-mean and QS, returns true.
  CString formula = u"Mean(A)";
  EXPECT_FALSE(CMathInfo::NormalizeFunctionNames(formula));
  formula = u"T-mean(A)*QS(B)";
  EXPECT_TRUE(CMathInfo::NormalizeFunctionNames(formula));
  EXPECT_EQ(formula, CString(u"Mean(A)*QA(B)"));
}

TEST_F(MathVariableTest, CompiledBlockLengthIsCheckedAndResized) {
  // The record announces 0x7FFFFFF0 bytes but holds two. Loading must end in an archive exception
  // and leave the object without a block.
  Bytes damaged = Lay().w(6500).w(3).w(0).w(0).s(u"").dw(0x7FFFFFF0).b(1).b(2);
  CMathInfo math;
  EXPECT_TRUE(Throws<CArchiveException>([&] { variablen_test::LoadFor(plant.get(), math, damaged); }));
  EXPECT_EQ(math.GetBuffer(), nullptr);

  const BYTE block[] = {1, 2, 3, 4};
  math.SetOwnedBuffer(block, 4);
  // The source pointer is the object's own block. The call must therefore not free that block
  // before the leading bytes are kept.
  const BYTE* pOwn = math.GetBuffer();
  math.SetOwnedBuffer(pOwn, 2);  // its own block, shorter: resized, leading bytes kept
  EXPECT_EQ(math.GetBufferLength(), 2u);
  EXPECT_EQ(math.GetBuffer()[1], 2);
  // A null pointer clears the block, and the length passed with it is ignored: 5 becomes 0.
  math.SetOwnedBuffer(nullptr, 5);
  EXPECT_EQ(math.GetBuffer(), nullptr);
  EXPECT_EQ(math.GetBufferLength(), 0u);
}

TEST_F(MathVariableTest, MathVariableStoresItsInfoBeforeTheRuntimeRecord) {
  CMathVariableRT variable(plant.get(), 3, nullptr, 0, 0);
  variable.GetMathInfo().SetFormula(u"X");
  const Bytes info = variablen_test::StoredFor(plant.get(), variable.GetMathInfo());
  // The qualified call writes only the base class part, past the override. The context object has
  // to exist around it, since it supplies project and version 6500 to the archive.
  const Bytes runtime = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
    variable.CVariableRT::Serialize(ar);
  });
  const Bytes stored = variablen_test::StoredFor(plant.get(), variable);
  // The order is version tag, math info, runtime record. The internal variable in the next test
  // does it the other way round and puts the base part first.
  EXPECT_EQ(stored, Lay().w(6500).w(1).bytes(info).bytes(runtime).get());

  CMathVariableRT loaded;
  variablen_test::LoadFor(plant.get(), loaded, stored);
  EXPECT_EQ(loaded.GetMathInfo().GetFormula(), CString(u"X"));
  EXPECT_EQ(loaded.GetId(), 3u);
  CMathVariableRT copy(loaded);
  EXPECT_EQ(copy.GetMathInfo().GetFormula(), CString(u"X"));
  EXPECT_TRUE(copy.IsValid());
}

TEST_F(MathVariableTest, InternalVariableMirrorsLocalIntoFlag7) {
  CInterneVariableRT variable(plant.get(), 8, nullptr, 0, 0);
  variable.SetLocal(false);
  variable.SetMode(2);
  variable.SetNumber(-5);
  variable.SetText(u"t");
  const Bytes base = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
    variable.CVariableRT::Serialize(ar);
  });
  const Bytes stored = variablen_test::StoredFor(plant.get(), variable);
  LONGLONG llNumber = -5;
  // After the base part come the local flag as 0, mode 2, the number as eight raw bytes, so that
  // -5 keeps its sign, and the text.
  EXPECT_EQ(stored, Lay().bytes(base).w(6500).w(1).b(0).b(2).raw(&llNumber, 8).s(u"t").get());

  CInterneVariableRT loaded;
  // Set to true first, so that loading a record with 0 has to reset both the setting and the
  // mirrored run flag.
  loaded.SetLocal(true);
  EXPECT_TRUE(loaded.GetRunFlag7());
  variablen_test::LoadFor(plant.get(), loaded, stored);
  EXPECT_FALSE(loaded.IsLocal());
  EXPECT_FALSE(loaded.GetRunFlag7());
  EXPECT_EQ(loaded.GetNumber(), -5);

  CInterneVariableRT local;
  local.SetLocal(true);
  // A copy has to carry the run flag along with the setting, or the two would disagree.
  CInterneVariableRT copy(local);
  EXPECT_TRUE(copy.GetRunFlag7());
  EXPECT_TRUE(copy.IsLocal());
}
