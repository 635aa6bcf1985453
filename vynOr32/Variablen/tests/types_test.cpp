// Data types: their records laid out by hand, member names, the type reference's lookup and
// the simple type's checks and copies.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Treiber/PrimPropObj.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"

using projekt_test::kGuidA;
using variablen_test::Lay;

namespace {

// Before has version 6220, one below 6221, where the hidden flag joined the type record; Plant
// writes the current form.
class TypesTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt before = root.Make("Before", "before", projekt_test::ProjectIni("", 6220));

  void Load(CObject& object, const Bytes& bytes, CProjekt* pProjekt) {
    variablen_test::LoadFor(pProjekt, object, bytes);
  }
};

}  // namespace

TEST_F(TypesTest, BaseRecordHoldsHiddenFrom6221) {
  CBaseType type(plant.get(), 7, u"Speed");
  type.SetInvisible(TRUE);
  type.SetHidden(TRUE);
  type.SetDescription(u"not stored");
  // Tag, id and name, then one byte each for invisible and hidden. The description is not part of
  // the record, so the text set above is not kept.
  const Bytes current = Lay().w(6500).w(3).dw(7).s(u"Speed").b(1).b(1);
  EXPECT_EQ(Stored([&](CArchive& ar) { type.Serialize(ar); }), current);

  CBaseType older(before.get(), 7, u"Speed");
  older.SetHidden(TRUE);
  EXPECT_EQ(Stored([&](CArchive& ar) { older.Serialize(ar); }), (Bytes)Lay().w(6220).w(3).dw(7).s(u"Speed").b(0));

  CBaseType loaded;
  // A byte of 2 also counts as invisible. The record has no hidden byte, so that flag comes out
  // FALSE.
  Load(loaded, Lay().w(6220).w(3).dw(9).s(u"Old").b(2), before.get());
  EXPECT_EQ(loaded.GetProjekt(), before.get());
  EXPECT_EQ(loaded.GetId(), 9u);
  EXPECT_TRUE(loaded.GetInvisible());
  EXPECT_FALSE(loaded.GetHidden());
  Load(loaded, current, plant.get());
  EXPECT_TRUE(loaded.GetDescription().IsEmpty());
  EXPECT_TRUE(loaded.GetHidden());
}

TEST_F(TypesTest, SimpleRecordEmbedsItsParameterRecord) {
  CSimpleType type(plant.get(), 4, u"INT_32", 3, TRUE);
  type.SetDefaultRanges();
  // The parameter record is stored by itself first, so the layout below checks where it is
  // embedded, not what it contains.
  const Bytes param = variablen_test::StoredFor(plant.get(), type.GetParam());
  const Bytes stored = variablen_test::StoredFor(plant.get(), type);
  // Each nested record starts with its own tag, so the parts carry versions of their own: the
  // simple type has sub-version 4, its base record 3.
  const Lay expected = Lay()
                           .w(6500).w(4).b(1)                      // tag, system type
                           .w(6500).w(3).dw(4).s(u"INT_32").b(0).b(0)  // base record
                           .bytes(param)
                           .w(6500).w(1).dw(0)                     // holder
                           .w(0);                                  // no equipment groups
  EXPECT_EQ(stored, expected.get());
  EXPECT_EQ(type.GetParam().GetRangeMax(), 2147483647.0);

  CSimpleType loaded;
  Load(loaded, stored, plant.get());
  EXPECT_EQ(loaded.GetDataType(), 3);
  EXPECT_TRUE(loaded.IsSystemType());
  EXPECT_EQ(loaded.GetParam().GetProjekt(), plant.get());
  EXPECT_EQ(loaded.GetParam().GetName(), CString(u"INT_32"));
  EXPECT_TRUE(loaded.IsSameType(&type));
  CSimpleType other(plant.get(), 5, u"INT_32", 1, FALSE);
  EXPECT_FALSE(other.IsSameType(&type));
  // TRUE does not say that something was copied: a type that does not match is passed over and the
  // data type stays 1.
  EXPECT_TRUE(other.AssignSameType(type));  // not the same: nothing copied
  EXPECT_EQ(other.GetDataType(), 1);
}

TEST_F(TypesTest, ReferenceFindsItsTypeInTheProjectsManager) {
  // The manager ends with this test but Plant does not, so Plant is detached from it in the last
  // line.
  CVarVerw verw(plant.get());
  plant->SetVarVerw(&verw);
  auto* pType = new CSimpleType(plant.get(), 4, u"INT_32", 3, TRUE);
  verw.AddType(pType);
  // The reference is made of project and id, and GetType finds the type through the project's
  // manager. Id 99 is not there, which gives null and a reference that is not simple.
  const CProjektType ref = pType->MakeTypeRef();
  EXPECT_EQ(ref.GetType(), pType);
  EXPECT_TRUE(ref.IsSimple());
  EXPECT_FALSE(ref.IsComplex());
  EXPECT_EQ(CProjektType(plant.get(), 99).GetType(), nullptr);
  EXPECT_FALSE(CProjektType(plant.get(), 99).IsSimple());
  EXPECT_TRUE(ref == CProjektType(nullptr, 4));

  CProjektType stored(plant.get(), 4);
  EXPECT_EQ(Stored([&](CArchive& ar) { stored.Serialize(ar); }), (Bytes)Lay().w(6500).w(1).w(6500).w(1).dw(0).dw(4));
  CProjektType old;
  Load(old, Lay().w(0).dw(4), plant.get());  // a tag below 0/1: no holder record
  EXPECT_EQ(old.GetType(), pType);
  plant->SetVarVerw(nullptr);
}

TEST_F(TypesTest, NameChecksReportCompileErrors) {
  CCompileErrorList errors(true);
  CSimpleType named(plant.get(), 1, u"A", 3, FALSE);
  EXPECT_TRUE(named.ValidCompile(errors));
  CSimpleType unnamed(plant.get(), 2, u"", 3, FALSE);
  // The base check and the simple type's check each add an error, the base first, so one missing
  // name gives two entries. The named type before it added none.
  EXPECT_FALSE(unnamed.ValidCompile(errors));
  ASSERT_EQ(errors.GetCount(), 2);
  EXPECT_EQ(errors.GetHead()->GetErrTxt(), CString(u"Basic type: 2 has no name."));
  EXPECT_EQ(errors.GetTail()->GetErrTxt(), CString(u"Simple type:2 has no name."));
  EXPECT_EQ(static_cast<DWORD>(errors.GetTail()->GetError()), 2u);

  CString info;
  named.Info(info);
  EXPECT_EQ(info, CString(u"simple type Type-ID:1 name:A IEC-Type:3 name:A gw's:0 mod:0 modcnt:0"));
}

TEST(TypeMemberNames, ArraysAndStartIndices) {
  // Indices come in counted from 1. With oneBased FALSE each printed index is one lower, so 3, 2
  // gives [2,1]. An index of 0 is left out, and without a member name, empty or null, so is the
  // dot.
  struct {
    const char16_t* member;
    UINT i1, i2, i3;
    BOOL isArray, oneBased;
    const char16_t* expected;
  } cases[] = {
      {u"X", 0, 0, 0, FALSE, TRUE, u"S.X"},         {u"X", 3, 2, 0, TRUE, FALSE, u"S[2,1].X"},
      {u"X", 3, 2, 0, TRUE, TRUE, u"S[3,2].X"},     {u"X", 1, 2, 3, TRUE, TRUE, u"S[1,2,3].X"},
      {u"X", 4, 0, 0, TRUE, FALSE, u"S[3].X"},      {u"", 0, 0, 0, FALSE, TRUE, u"S"},
      {u"", 2, 5, 7, TRUE, FALSE, u"S[1,4,6]"},     {nullptr, 2, 0, 0, TRUE, TRUE, u"S[2]"},
  };
  for (const auto& c : cases) {
    CString out;
    CBaseType::FormatMemberName(out, u"S", c.member, c.i1, c.i2, c.i3, c.isArray, c.oneBased);
    EXPECT_EQ(out, CString(c.expected));
  }
}

namespace {

// A driver object type whose primary object aligns to the given number of bytes.
CPrimPropObj ObjectType(DWORD dwAlignmentBytes) {
  CPrimPropObj objType;
  objType.GetPrimObj().SetAlignment(dwAlignmentBytes);
  return objType;
}

}  // namespace

// Positions of a member: start (byte, bit) and end (byte, bit) by data type, packing and the
// driver object type's alignment unit.
TEST(TypeMemberPosition, MembersLieOnTheirAlignmentInTheDriversUnit) {
  struct Case {
    const char* what;
    BYTE byType;
    DWORD dwUnitBytes;
    BOOL bPacked;
    DWORD dwLength;
    DWORD byte, bit;                         // in
    DWORD outByte, outBit, endByte, endBit;  // out
  };
  // Positions count in units of the alignment, not in bytes. With 2-byte units a word takes one
  // unit: after unit 2, bit 3 it moves on to 3 and ends at 4. The string's 10 bytes take 5 units,
  // 3 + 5 = 8; a given length of 4 takes 2, 2 + 2 = 4. Bit 15 is the last of 16, so the end moves
  // to bit 0 of the next unit.
  const Case cases[] = {
      {"word at the start", 1, 2, TRUE, 0, 0, 0, 0, 0, 1, 0},
      {"bit inside a word", 8, 2, TRUE, 0, 3, 5, 3, 5, 3, 6},
      {"last bit of a word", 8, 2, TRUE, 0, 3, 15, 3, 15, 4, 0},
      {"word after a bit moves on", 1, 2, TRUE, 0, 2, 3, 3, 0, 4, 0},
      {"string of the type's length", 12, 2, TRUE, 0, 2, 3, 3, 0, 8, 0},
      {"string of a given length", 12, 2, TRUE, 4, 2, 0, 2, 0, 4, 0},
      {"word in byte units", 1, 1, TRUE, 0, 0, 0, 0, 0, 2, 0},
      {"unpacked word after a bit", 1, 2, FALSE, 0, 2, 3, 3, 0, 4, 0},
      {"unpacked bit", 8, 2, FALSE, 0, 3, 5, 3, 5, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSimpleType type(nullptr, 1, u"T", c.byType, FALSE);
    // The length in bytes that a string gets where dwLength is 0.
    type.GetParam().SetSpareWord(10);
    // byte and bit go in as the first free position and come out as the member's start, which may
    // lie further on.
    DWORD byte = c.byte, bit = c.bit, endByte = 0, endBit = 0;
    EXPECT_TRUE(type.CalcMemberPosition(ObjectType(c.dwUnitBytes), c.bPacked, c.dwLength, byte, bit, endByte, endBit));
    EXPECT_EQ(byte, c.outByte);
    EXPECT_EQ(bit, c.outBit);
    EXPECT_EQ(endByte, c.endByte);
    EXPECT_EQ(endBit, c.endBit);
  }
}

// A driver record may carry an alignment of 0: the member is then placed in bytes instead of
// dividing by zero; a type code without alignment takes any bit.
TEST(TypeMemberPosition, NoAlignmentDividesByNothing) {
  CPrimPropObj objType = ObjectType(2);
  // The 0 is brought in by the read path: a value that is easy to find is stored, its four bytes
  // are searched in the record, low byte first, overwritten with 0 and read back.
  objType.GetPrimObj().SetAlignment(0x11223344);
  Bytes bytes = Stored([&](CArchive& ar) { objType.GetPrimObj().Serialize(ar); });
  const BYTE marker[] = {0x44, 0x33, 0x22, 0x11};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(at, bytes.end());
  std::fill(at, at + 4, 0);
  Loaded(bytes, [&](CArchive& ar) { objType.GetPrimObj().Serialize(ar); });
  // Makes sure the 0 has arrived; with another alignment the checks below would say nothing about
  // this case.
  ASSERT_EQ(objType.GetPrimObj().GetAlignment(), 0u);
  CSimpleType word(nullptr, 1, u"W", 1, FALSE);
  DWORD byte = 0, bit = 0, endByte = 0, endBit = 0;
  EXPECT_TRUE(word.CalcMemberPosition(objType, TRUE, 0, byte, bit, endByte, endBit));
  EXPECT_EQ(endByte, 2u);
  EXPECT_EQ(endBit, 0u);
  CSimpleType unknown(nullptr, 2, u"U", 0, FALSE);
  bit = 3;
  EXPECT_TRUE(unknown.CalcMemberPosition(ObjectType(2), TRUE, 0, byte, bit, endByte, endBit));
  EXPECT_EQ(bit, 3u);
}

TEST(TypePrimObj, TheTypeDescribesItselfToTheDriver) {
  CSimpleType type(nullptr, 1, u"Setpoint", 5, FALSE);
  CPrimPropObj objType;
  EXPECT_TRUE(type.FillPrimObj(objType));
  // prim refers into objType, so it also shows the results of the second FillPrimObj without being
  // fetched again.
  const CDrvPrimObj& prim = objType.GetPrimObj();
  EXPECT_EQ(prim.GetPrimName(), CString(u"Setpoint"));
  EXPECT_EQ(prim.GetStatus(), 5);
  EXPECT_EQ(prim.GetAccess(), 2);  // set values are on by default
  EXPECT_EQ(prim.GetCount(), 0);
  EXPECT_EQ(prim.GetDatatyp(), 5);
  // Clearing the first flag takes the access from 2 to 0, setting the second puts 0x8000 into the
  // count. The driver object shows this after FillPrimObj has run again.
  type.GetParam().SetFlag(VARPAR_IN_OUT, FALSE);
  type.GetParam().SetFlag(VARPAR_SPARE_FLAG5, TRUE);
  EXPECT_TRUE(type.FillPrimObj(objType));
  EXPECT_EQ(prim.GetAccess(), 0);
  EXPECT_EQ(prim.GetCount(), 0x8000);
}
