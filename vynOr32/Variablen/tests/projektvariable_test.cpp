// Variable links: GUID invariants, moves between projects, copies, equality and the stored
// forms (record in its three GUID forms, 36-byte raw form).
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "platform/guid.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Variablen/ProjektVariable.h"

using projekt_test::kGuidA;
using projekt_test::kGuidB;
using variablen_test::Lay;

namespace {

// The GUIDs of Plant and Line as records hold them: the first three fields low byte first, the
// last eight bytes in text order. So a1b2c3d4-e5f6-0718-293a-... becomes D4 C3 B2 A1, F6 E5, 18
// 07, 29 3A and so on.
const Bytes kA = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
const Bytes kB = {0xD4, 0xC3, 0xB2, 0xA1, 0xF6, 0xE5, 0x18, 0x07, 0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90};
const Bytes kNil(16, 0x00);

// The projects share one root, so a stored GUID can be resolved to another project. Their versions
// choose the record form: Plant and Line write the 6500 form with a flag byte, Old the 6010 form
// without one.
class ProjektVariableTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt line = root.Make("Line", projekt_test::kGuidTextB, 6500);
  projekt_test::ProjektRoot::Projekt old = root.Make("Old", "old", projekt_test::ProjectIni("", 6010));

  // Reads a link record as if it lay in a file written by the project with contextGuid. A GUID
  // other than pContextProjekt's own stands for a record from another project's file.
  CProjektVariable LoadIn(CProjekt* pContextProjekt, const GUID& contextGuid, const Bytes& bytes) {
    CProjektVariable link;
    Loaded(bytes, [&](CArchive& ar) {
      // The context gives the archive its project, GUID and version, so it has to be built before
      // Serialize and stay alive until that returns.
      QV_CSerialize context(&ar, pContextProjekt, contextGuid, 6500);
      link.Serialize(ar);
    });
    return link;
  }
};

}  // namespace

TEST_F(ProjektVariableTest, StoredGuidIsNeverNilNorTheOwners) {
  const GUID nil = QV_CSerialize::NilUuid;
  for (const GUID* pGuid : {&kGuidA, &nil, static_cast<const GUID*>(nullptr)}) {
    // Each link starts with a foreign stored GUID, so the null result below shows that SetGuid
    // cleared it for the owner's GUID, the nil GUID and a null pointer alike.
    CProjektVariable link(plant.get(), 4, &kGuidB);
    link.SetGuid(pGuid);
    EXPECT_EQ(link.GetStoredGuid(), nullptr);
    EXPECT_EQ(link.GetGuid(), kGuidA);
  }
  CProjektVariable ownerless;
  EXPECT_EQ(ownerless.GetGuid(), nil);

  for (DWORD id : {VARIABLE_ID_NONE, VARIABLE_ID_DELETED}) EXPECT_TRUE(CProjektVariable(plant.get(), id, nullptr).IsEmpty());
  EXPECT_FALSE(CProjektVariable(plant.get(), 1, nullptr).IsEmpty());
}

TEST_F(ProjektVariableTest, MovesKeepNamingTheSameProject) {
  CProjektVariable link(plant.get(), 9, nullptr);
  // Without a stored GUID the link means its owner, Plant. The move has to write Plant's GUID into
  // it, or it would now name variable 9 of Line.
  link.SetProjekt(line.get());
  ASSERT_NE(link.GetStoredGuid(), nullptr);
  EXPECT_EQ(*link.GetStoredGuid(), kGuidA);
  EXPECT_EQ(link.GetLinkedProjekt(), plant.get());
  link.SetProjekt(nullptr);
  EXPECT_EQ(link.GetProjekt(), line.get());
  // Back in Plant, the stored GUID equals the owner's and is dropped again.
  link.SetProjekt(plant.get());
  EXPECT_EQ(link.GetStoredGuid(), nullptr);
  EXPECT_EQ(link.GetLinkedProjekt(), plant.get());
}

TEST_F(ProjektVariableTest, EqualityCopiesAndClones) {
  // Both name variable 3 of Plant, one through its owner, the other through a stored GUID while
  // Line owns it. Equality compares the project meant and the id, not how the link holds them.
  const CProjektVariable inPlant(plant.get(), 3, nullptr), alsoPlant(line.get(), 3, &kGuidA);
  const CProjektVariable inLine(line.get(), 3, nullptr);
  EXPECT_TRUE(inPlant.IsEqual(alsoPlant));
  EXPECT_TRUE(inPlant.IsNotEqual(inLine));  // same id, other project

  // A source without owner keeps the target's owner, whose GUID rules then apply.
  CProjektVariable target(line.get(), 1, nullptr);
  // The source brings kGuidB, the GUID of Line, which is the owner kept here. It is therefore
  // stored as none, while id 8 is taken over.
  target = CProjektVariable(nullptr, 8, &kGuidB);
  EXPECT_EQ(target.GetProjekt(), line.get());
  EXPECT_EQ(target.GetStoredGuid(), nullptr);
  EXPECT_EQ(target.GetId(), 8u);

  std::unique_ptr<CProjektVariable> pClone(alsoPlant.Clone());
  EXPECT_EQ(pClone->GetRuntimeClass(), RUNTIME_CLASS(CProjektVariable));
  EXPECT_TRUE(pClone->IsEqual(alsoPlant));
  EXPECT_EQ(pClone->GetProjekt(), line.get());
}

TEST_F(ProjektVariableTest, GuidTextConstructorNeedsALoadedProject) {
  // This text is the GUID of Line, which is loaded. For a GUID without a loaded project the
  // constructor drops the id as well, so 5 becomes 0.
  const CProjektVariable toLine(plant.get(), 5, u"a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90");
  EXPECT_EQ(toLine.GetId(), 5u);
  EXPECT_EQ(toLine.GetLinkedProjekt(), line.get());
  const CProjektVariable unknown(plant.get(), 5, u"00000000-0000-0000-0000-00000000abcd");
  EXPECT_EQ(unknown.GetId(), 0u);
  EXPECT_EQ(unknown.GetStoredGuid(), nullptr);
}

TEST_F(ProjektVariableTest, RecordInTheFlagForm) {
  CProjektVariable own(plant.get(), 0x11223344, nullptr), toLine(plant.get(), 2, &kGuidB);
  // The flag byte says whether 16 GUID bytes follow: 0 for a link into the owner itself, 1 for one
  // into another project. The id comes last.
  EXPECT_EQ(Stored([&](CArchive& ar) { own.Serialize(ar); }),
            (Bytes)Lay().w(6500).w(3).b(0).dw(0x11223344));
  const Bytes lineBytes = Lay().w(6500).w(3).b(1).bytes(kB).dw(2);
  EXPECT_EQ(Stored([&](CArchive& ar) { toLine.Serialize(ar); }), lineBytes);

  const CProjektVariable loaded = LoadIn(plant.get(), kGuidA, lineBytes);
  EXPECT_TRUE(loaded.IsEqual(toLine));
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  // A stored GUID equal to the owner's comes out as none.
  EXPECT_EQ(LoadIn(line.get(), kGuidB, lineBytes).GetStoredGuid(), nullptr);
  // Flag 0 in another project's file names the project that wrote it.
  const CProjektVariable foreign = LoadIn(plant.get(), kGuidB, Lay().w(6500).w(3).b(0).dw(7));
  ASSERT_NE(foreign.GetStoredGuid(), nullptr);
  EXPECT_EQ(*foreign.GetStoredGuid(), kGuidB);
}

TEST_F(ProjektVariableTest, RecordOfVersion6010AndOfOldTags) {
  // The 6010 form has no flag and holds 16 GUID bytes even for a link into its own project, so the
  // owner's GUID is written out.
  CProjektVariable own(old.get(), 6, nullptr);
  const GUID oldGuid = old->GetGuid();
  BYTE oldBytes[16];
  vyn::GuidToBytes(oldGuid, oldBytes);
  const Bytes expected = Lay().w(6010).w(3).raw(oldBytes, 16).dw(6);
  EXPECT_EQ(Stored([&](CArchive& ar) { own.Serialize(ar); }), expected);
  // The owner's own GUID in the 6010 form gives a link without GUID.
  EXPECT_EQ(LoadIn(old.get(), oldGuid, expected).GetStoredGuid(), nullptr);
  const CProjektVariable toLine = LoadIn(old.get(), oldGuid, Lay().w(6010).w(3).bytes(kB).dw(6));
  EXPECT_EQ(toLine.GetLinkedProjekt(), line.get());

  // A tag below 6000/1 (here the sub-version alone): 16 bytes, the nil GUID meaning none.
  EXPECT_EQ(LoadIn(plant.get(), kGuidA, Lay().w(3).bytes(kNil).dw(4)).GetStoredGuid(), nullptr);
  const CProjektVariable oldToLine = LoadIn(plant.get(), kGuidA, Lay().w(3).bytes(kB).dw(4));
  EXPECT_EQ(oldToLine.GetLinkedProjekt(), line.get());
  EXPECT_EQ(oldToLine.GetId(), 4u);

  // A link of a project before 6000/1 is written in that form too, so it reads back.
  auto older = root.Make("Older", "older", projekt_test::ProjectIni("", 5210));
  CProjektVariable olderToLine(older.get(), 4, &kGuidB);
  const Bytes olderBytes = Lay().w(3).bytes(kB).dw(4);
  EXPECT_EQ(Stored([&](CArchive& ar) { olderToLine.Serialize(ar); }), olderBytes);
  // LoadIn sets the context to version 6500, so the old form is recognised by the record's tag.
  EXPECT_TRUE(LoadIn(older.get(), older->GetGuid(), olderBytes).IsEqual(olderToLine));
}

TEST_F(ProjektVariableTest, RawFormIs36Bytes) {
  CProjektVariable toLine(plant.get(), 0x0A0B0C0D, &kGuidB);
  CMemFile file;
  ASSERT_TRUE(toLine.WriteRaw(file));
  EXPECT_EQ(CProjektVariable::GetRawSize(), 36u);
  // Owner's GUID, stored GUID and id, without a version tag: 16 + 16 + 4 = 36 bytes.
  EXPECT_EQ(FileBytes(file), (Bytes)Lay().bytes(kA).bytes(kB).dw(0x0A0B0C0D));

  CProjektVariable read(line.get());
  file.SeekToBegin();
  ASSERT_TRUE(read.ReadRaw(file));
  EXPECT_EQ(read.GetProjekt(), plant.get());
  EXPECT_TRUE(read.IsEqual(toLine));

  // Nil GUIDs: no owner found (owner kept) and no stored GUID.
  Bytes ownerless = Lay().bytes(kNil).bytes(kNil).dw(3);
  CMemFile nilFile(ownerless.data(), static_cast<UINT>(ownerless.size()));
  CProjektVariable kept(line.get(), 1, &kGuidA);
  ASSERT_TRUE(kept.ReadRaw(nilFile));
  EXPECT_EQ(kept.GetProjekt(), line.get());
  EXPECT_EQ(kept.GetStoredGuid(), nullptr);
  EXPECT_EQ(kept.GetId(), 3u);

  // A short file fails and leaves the link as it was.
  Bytes shortBytes(20, 0x01);
  // Twenty bytes cover the first GUID and 4 bytes of the second, so the read breaks off halfway.
  // The link may change only once the whole form has been read.
  CMemFile shortFile(shortBytes.data(), static_cast<UINT>(shortBytes.size()));
  EXPECT_FALSE(kept.ReadRaw(shortFile));
  EXPECT_EQ(kept.GetId(), 3u);
}

TEST(ProjektVariableText, ProjectAndVariableParts) {
  // The text is split at the first '#': "#A#B" has an empty project part and the variable part
  // "A#B". Without a '#' the whole text is the variable.
  struct {
    const char16_t* text;
    const char16_t* projekt;
    const char16_t* variable;
  } cases[] = {{u"Plant#Tank", u"Plant", u"Tank"}, {u"Tank", u"", u"Tank"}, {u"#A#B", u"", u"A#B"}, {u"", u"", u""}};
  for (const auto& c : cases) {
    CString projekt, variable;
    CProjektVariable::GetProjektPart(c.text, projekt);
    CProjektVariable::GetVariablePart(c.text, variable);
    EXPECT_EQ(projekt, CString(c.projekt));
    EXPECT_EQ(variable, CString(c.variable));
  }
}
