// Configured variables: their record, what they take over from their data type, their value
// texts, and links to them across two loaded projects.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/W.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/Variablen/ProjektVariable.h"

using projekt_test::kGuidA;
using projekt_test::kGuidB;
using variablen_test::Installed;
using variablen_test::Lay;

namespace {

class VariableTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so each Installed goes before the project it was
  // given, and the projects go before root.
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt line = root.Make("Line", projekt_test::kGuidTextB, 6500);
  Installed plantVars{plant.get()};
  Installed lineVars{line.get()};

  // Type names are unique in a manager.
  CSimpleType* AddType(Installed& where, DWORD dwId, BYTE byCode, int nLimits, LPCWSTR pszName = u"INT") {
    auto* pType = new CSimpleType(where.pProjekt, dwId, pszName, byCode, TRUE);
    pType->SetDefaultRanges();
    for (int n = 0; n < nLimits; ++n) {
      auto* pLimit = new CVarGrenze(where.pProjekt, dwId, pType, 1);
      pLimit->SetLimitValue(10.0 * (n + 1));
      pType->GetParam().AddLimit(pLimit);
    }
    where.verw.AddType(pType);
    return pType;
  }
  CVariableBase* AddVariable(Installed& where, DWORD dwId, LPCWSTR pszName, CSimpleType* pType) {
    auto* pVariable = new CVariableBase(where.pProjekt, dwId, pType, 5, 6, TRUE);
    pVariable->SetName(pszName);
    where.verw.AddVariable(pVariable);
    return pVariable;
  }
  Bytes Store(CObject& object) { return variablen_test::StoredFor(plant.get(), object); }
};

}  // namespace

TEST_F(VariableTest, RecordAfterItsParameterRecord) {
  CSimpleType* pType = AddType(plantVars, 4, 3, 0);
  CVariableBase variable(plant.get(), 0x0102, pType, 7, 8, TRUE);
  variable.SetIdComplexVariable(3);
  variable.SetExternVisible(TRUE);
  variable.SetInitialValue(u"1");
  variable.SetProfilename(u"p");
  // Set only to show that this text stays out of the record: the layout below has four strings
  // without it, and the loaded variable has it empty.
  variable.SetExternVisibleFor(u"memory only");
  variable.SetAdressparam(u"a");
  variable.SetVargroup(u"g");
  CAddressInfo address;
  address.SetNetAddr(1);
  address.SetDb(2);
  address.SetBit(4);
  variable.SetAddressInfo(&address);
  // The parameter part is stored on its own through the qualified call and used below as one block
  // of bytes, so the test fixes only what the variable writes around it.
  const Bytes param = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), kGuidA, 6500);
    variable.CVarPar::Serialize(ar);
  });
  Lay expected;
  // After the tag 6500/5 and the parameters come the id, the structure-element id, the
  // constructor's 7 and 8, and two flags, the first of which follows SetExternVisible.
  expected.w(6500).w(5).bytes(param).dw(0x0102).dw(3).dw(7).w(8).b(1).b(1);
  expected.s(u"1").s(u"p").s(u"a").s(u"g");
  expected.w(6500).w(1).dw(1).dw(2).dw(0).w(4).b(0);  // address
  expected.w(6500).w(1).w(6500).w(1).dw(0).dw(4);     // type reference
  expected.w(6500).w(1).dw(0).w(0);                   // holder, no equipment groups
  const Bytes stored = Store(variable);
  EXPECT_EQ(stored, expected.get());

  CVariableBase loaded;
  variablen_test::LoadFor(plant.get(), loaded, stored);
  EXPECT_EQ(loaded.GetId(), 0x0102u);
  EXPECT_EQ(loaded.GetDataTyp(), pType);
  EXPECT_EQ(loaded.GetAddressInfo(), address);
  EXPECT_TRUE(loaded.GetExternVisibleFor().IsEmpty());
  EXPECT_EQ(Store(loaded), stored);

  // A tag below 6000/4 holds no holder record: the count reads 0.
  Bytes old = expected;
  // 6000 is 0x1770, low byte first, hence 0x70 and 0x17; the 3 makes the tag 6000/3. Only the
  // outer tag changes, the nested records keep theirs.
  old[0] = 0x70;  // 6000
  old[1] = 0x17;
  old[2] = 3;
  // The 10 bytes are the holder record (2 + 2 + 4) and the count of equipment groups (2), which
  // stand at the end.
  old.resize(old.size() - 10);
  // A count other than 0 shows that the load really resets it.
  loaded.SetModCount(9);
  variablen_test::LoadFor(plant.get(), loaded, old);
  EXPECT_EQ(loaded.GetModCount(), 0u);
}

// The record ends with the count of equipment-group links and each link after its class
// reference; a load gives them back and stores the same bytes.
TEST_F(VariableTest, TheEquipmentGroupLinksEndTheRecord) {
  CSimpleType* pType = AddType(plantVars, 4, 3, 0);
  CVariableBase plain(plant.get(), 1, pType, 7, 8, TRUE);
  // The record without links serves as a template: cut before its last word, the link count, it is
  // the common beginning of all cases below.
  Bytes head = Store(plain);
  ASSERT_GE(head.size(), 2u);
  EXPECT_EQ(Bytes(head.end() - 2, head.end()), (Bytes{0, 0}));  // no links
  head.resize(head.size() - 2);
  const std::vector<std::vector<GUID>> cases = {
      {}, {projekt_test::kGuidA}, {projekt_test::kGuidA, projekt_test::kGuidB}};
  for (const std::vector<GUID>& guids : cases) {
    SCOPED_TRACE(guids.size());
    CVariableBase variable(plant.get(), 1, pType, 7, 8, TRUE);
    Lay expected;
    expected.bytes(head).w(static_cast<WORD>(guids.size()));
    for (size_t n = 0; n < guids.size(); ++n) {
      CGuid identity;
      identity.SetGuid(guids[n]);
      variable.GetSystemModelGroups().AddTail(new CSystemModelGroupLink(identity));
      // The archive writes a class by name the first time and afterwards as 0x8000 plus its index,
      // here 2. The case with two links covers both forms.
      if (n == 0)
        expected.newClass("CSystemModelGroupLink");
      else
        expected.w(0x8002);  // the class met before; index 1 is the limit class of the parameters
      expected.w(0).raw(&guids[n], sizeof(GUID));
    }
    const Bytes stored = Store(variable);
    EXPECT_EQ(stored, expected.get());

    CVariableBase loaded;
    variablen_test::LoadFor(plant.get(), loaded, stored);
    EXPECT_EQ(loaded.GetSystemModelGroups().GetCount(), static_cast<INT_PTR>(guids.size()));
    EXPECT_TRUE(loaded.GetSystemModelGroups().IsEqual(variable.GetSystemModelGroups()));
    EXPECT_EQ(Store(loaded), stored);
  }
}

TEST_F(VariableTest, TakesOverTheTypesParametersAndLimits) {
  CSimpleType* pType = AddType(plantVars, 4, 3, 3);
  CSimpleType* pOther = AddType(plantVars, 5, 1, 0, u"BOOL");
  pType->GetParam().SetUnit(u"bar");
  CVariableBase* pVariable = AddVariable(plantVars, 11, u"Tank", pType);
  CVariableBase* pOtherVariable = AddVariable(plantVars, 12, u"Other", pOther);
  EXPECT_EQ(pVariable->GetUnit(), CString(u"bar"));
  EXPECT_EQ(pVariable->GetDataType(), 3);
  EXPECT_EQ(pVariable->GetRangeMax(), 2147483647.0);
  ASSERT_EQ(pVariable->GetLimitList().GetCount(), 3);
  // The limits are copies, not the type's own objects: of class CVarGrenzeOwner, with the
  // variable's id as parent, marked as inherited, and with the values 10, 20 and 30 from AddType.
  for (int n = 0; n < 3; ++n) {
    const CVarGrenze* pLimit = pVariable->GetLimit(n);
    EXPECT_EQ(pLimit->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenzeOwner));
    EXPECT_EQ(pLimit->GetIdParent(), 11u);
    EXPECT_EQ(pLimit->GetSpareWord(), VARGRENZE_SPARE_INHERITED);
    EXPECT_EQ(pLimit->GetSimple(), 0);
    EXPECT_EQ(pLimit->GetOwner(), pVariable);
    EXPECT_EQ(pLimit->GetLimitValue(), 10.0 * (n + 1));
  }
  // An index counts as an own limit when it lies beyond the type's limits. With three of them, 2
  // is still inherited and 3 is the first own one, even though the variable has no limit there
  // yet.
  EXPECT_FALSE(pVariable->IsOwnLimit(2));
  EXPECT_TRUE(pVariable->IsOwnLimit(3));
  EXPECT_EQ(pVariable->GetTypeLimit(1), pType->GetParam().GetLimit(1));

  // The static method reaches the variables through their type: the one on pType grows to 4
  // limits, the one on pOther stays at 0. The new limit is handed over and not deleted here.
  CVariableBase::AddTypeLimit(pType, new CVarGrenze(plant.get(), 4, pType, 1));
  EXPECT_EQ(pVariable->GetLimitList().GetCount(), 4);
  EXPECT_EQ(pOtherVariable->GetLimitList().GetCount(), 0);

  // A structure type keeps the code unless it is 0, which becomes 1.
  class Struct : public CBaseType {
   public:
    BOOL IsComplex() const override { return TRUE; }
  } structure;
  pVariable->SetDataTyp(&structure);
  EXPECT_EQ(pVariable->GetDataType(), 3);
  pVariable->SetDataType(0);
  pVariable->SetDataTyp(&structure);
  EXPECT_EQ(pVariable->GetDataType(), 1);
  pVariable->SetDataTyp(nullptr);
  EXPECT_EQ(pVariable->GetTypeRef().GetTypeId(), 0u);
}

TEST_F(VariableTest, TheTypeReferenceKeepsItsModificationCountThroughALoad) {
  CSimpleType* pType = AddType(plantVars, 4, 3, 0);
  CVariableBase variable(plant.get(), 0x0102, pType, 7, 8, TRUE);
  const Bytes param = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), kGuidA, 6500);
    variable.CVarPar::Serialize(ar);
  });
  // The record is laid out by hand to give the type reference a count of 9, which a newly built
  // variable stores as 0.
  Lay record;
  record.w(6500).w(5).bytes(param).dw(0x0102).dw(0).dw(7).w(8).b(0).b(1);
  record.s(u"").s(u"").s(u"").s(u"");
  record.w(6500).w(1).dw(0).dw(0).dw(0).w(0).b(0);  // address
  record.w(6500).w(1).w(6500).w(1).dw(9).dw(4);     // type reference, modified 9 times
  record.w(6500).w(1).dw(0).w(0);                   // holder, no equipment groups
  CVariableBase loaded;
  variablen_test::LoadFor(plant.get(), loaded, record.get());
  EXPECT_EQ(loaded.GetTypeRef().GetTypeId(), 4u);
  EXPECT_EQ(loaded.GetTypeRef().GetModCount(), 9u);
  EXPECT_EQ(loaded.GetTypeRef().GetProjekt(), plant.get());
  // The id alone finds the type; the count of 9 plays no part in it and goes back out unchanged in
  // the store below.
  EXPECT_EQ(loaded.GetDataTyp(), pType);
  EXPECT_EQ(Store(loaded), record.get());
}

// The structure-element id, the type reference's modification count, the interlocking and the
// alarm domain are 0 for most variables; whatever a variable held before, a load or an
// assignment leaves it with the other's numbers, zeros included.
TEST_F(VariableTest, SeldomNumbersFollowEveryLoadAndAssignment) {
  CSimpleType* pType = AddType(plantVars, 4, 3, 0);
  CVariableBase plain(plant.get(), 1, pType, 7, 8, TRUE);
  const Bytes plainBytes = Store(plain);
  CVariableBase rich(plant.get(), 1, pType, 7, 8, TRUE);
  rich.SetIdComplexVariable(3);
  rich.SetLocking(15);
  rich.SetAlarmDomain(9);
  Bytes richBytes = Store(rich);
  // The type reference's count and id lie before the holder's 10 bytes.
  const size_t at = richBytes.size() - 10 - 8;
  // Confirms the position before it is patched: count 0, then type id 4, low byte first. Writing 9
  // to the first byte therefore makes the count 9.
  ASSERT_EQ(Bytes(richBytes.begin() + at, richBytes.begin() + at + 8), (Bytes{0, 0, 0, 0, 4, 0, 0, 0}));
  richBytes[at] = 9;
  auto numbers = [](const CVariableBase& v) {
    return std::vector<DWORD>{v.GetIdComplexVariable(), v.GetTypeRef().GetModCount(), v.GetLocking(),
                              v.GetAlarmDomain()};
  };
  const std::vector<DWORD> none = {0, 0, 0, 0}, all = {3, 9, 15, 9};

  CVariableBase loaded;
  variablen_test::LoadFor(plant.get(), loaded, richBytes);
  EXPECT_EQ(numbers(loaded), all);
  EXPECT_EQ(Store(loaded), richBytes);
  CVariableBase copy(loaded);
  EXPECT_EQ(numbers(copy), all);
  EXPECT_EQ(Store(copy), richBytes);

  // Loads into the object that still holds the four numbers. A load that passed over zeros would
  // leave 3, 9, 15 and 9 behind; the same goes for Assign on the copy below.
  variablen_test::LoadFor(plant.get(), loaded, plainBytes);
  EXPECT_EQ(numbers(loaded), none);
  EXPECT_EQ(Store(loaded), plainBytes);
  copy.Assign(plain);
  EXPECT_EQ(numbers(copy), none);
  EXPECT_EQ(Store(copy), plainBytes);
}

TEST_F(VariableTest, ValueTextsKeepToTheMeasuringRange) {
  CVariableBase variable;
  variable.SetDataType(5);
  // Measuring range and signal range both end at 100, so scaling leaves a raw value as it is, and
  // only clamping and rounding show: 150 becomes 100.00 and -5 becomes 0.00.
  variable.SetRangeMax(100);
  variable.SetSignalMax(100);
  variable.SetDigits(2);
  CString text;
  variable.FormatValue(text, 150);
  EXPECT_EQ(text, CString(u"100.00"));
  variable.FormatValue(text, -5);
  EXPECT_EQ(text, CString(u"0.00"));
  VARIANT raw;
  raw.vt = VT_R8;
  // 42.125 has an exact binary form and lies halfway between two texts. The expected 42.13 means
  // that the half is rounded up, where rounding to even would give 42.12.
  raw.dblVal = 42.125;
  variable.GetValueText(text, &raw);
  EXPECT_EQ(text, CString(u"42.13"));
  variable.GetValueText(text, nullptr);
  EXPECT_TRUE(text.IsEmpty());

  CVariableBase textVariable;
  textVariable.SetDataType(12);
  W value(12);
  value.SetWert(u"over 9000");
  textVariable.GetValueText(text, &value.GetWert());
  EXPECT_EQ(text, CString(u"over 9000"));

  CString dump;
  variable.SetName(u"V");
  // 4294967295 is 0xFFFFFFFF, the value of an id that was not set. The type is blank as well,
  // because SetDataType gave the variable a code but no reference to a type.
  variable.GetDumpText(dump);
  EXPECT_EQ(dump, CString(u"var Name: V id:4294967295 type: typeid:4294967295 drvid:4294967295 net:0 db:0 ofs:0 bit:0 "
                          u"gw's:0 mod:0 modcnt:0"));
}

TEST_F(VariableTest, LinksResolveAcrossTwoProjects) {
  CVariableBase* pTank = AddVariable(plantVars, 1, u"Tank", nullptr);
  CVariableBase* pPump = AddVariable(lineVars, 1, u"Pump", nullptr);

  const CProjektVariable own(plant.get(), u"Tank");
  EXPECT_EQ(own.GetVariable(), pTank);
  EXPECT_EQ(own.GetStoredGuid(), nullptr);
  // The part before # names the project. A link into another project keeps that project's GUID,
  // while one into its own keeps none.
  const CProjektVariable foreign(plant.get(), u"Line#Pump");
  EXPECT_EQ(foreign.GetVariable(), pPump);
  ASSERT_NE(foreign.GetStoredGuid(), nullptr);
  EXPECT_EQ(*foreign.GetStoredGuid(), kGuidB);
  EXPECT_TRUE(own.IsNotEqual(foreign));  // the same id in two projects
  // A link by name comes out empty for an unknown project, for a name that exists only in the
  // other project, and without a project to start from.
  EXPECT_TRUE(CProjektVariable(plant.get(), u"Nowhere#Pump").IsEmpty());
  EXPECT_TRUE(CProjektVariable(plant.get(), u"Pump").IsEmpty());
  EXPECT_TRUE(CProjektVariable(nullptr, u"Tank").IsEmpty());

  CString text;
  own.GetText(text);
  EXPECT_EQ(text, CString(u"Tank"));
  foreign.GetText(text);
  EXPECT_EQ(text, CString(u"Line#Pump"));
  CProjektVariable(plant.get(), VARIABLE_ID_DELETED, nullptr).GetText(text);
  EXPECT_EQ(text, CString(u"<Variable has been deleted>"));
  // No variable has the id 77, and the link reads like a deleted one: an id that is not found
  // gives the same text.
  CProjektVariable(plant.get(), 77, nullptr).GetText(text);
  EXPECT_EQ(text, CString(u"<Variable has been deleted>"));
  CProjektVariable(plant.get()).GetText(text);
  EXPECT_TRUE(text.IsEmpty());
  const GUID unloaded = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
  CProjektVariable(plant.get(), 1, &unloaded).GetText(text);
  EXPECT_EQ(text, CString(u"<Project does not exist>"));

  // A link moved to the other project keeps resolving in its own.
  CProjektVariable moved(own);
  // The target stays Tank in Plant; only the text changes, since seen from Line the name needs the
  // project prefix.
  moved.SetProjekt(line.get());
  EXPECT_EQ(moved.GetVariable(), pTank);
  moved.GetText(text);
  EXPECT_EQ(text, CString(u"Plant#Tank"));

  CProjektVariable ownerless;
  EXPECT_FALSE(ownerless.SetVariable(pTank));
  EXPECT_TRUE(ownerless.IsEmpty());
  CProjektVariable relinked(line.get());
  EXPECT_TRUE(relinked.SetVariable(pPump));
  EXPECT_EQ(relinked.GetStoredGuid(), nullptr);
  EXPECT_TRUE(relinked.SetVariable(nullptr));
  EXPECT_TRUE(relinked.IsEmpty());
}

TEST_F(VariableTest, DisplayNamesAndLinkInformation) {
  // The ini text sets VAR_BEZEICHNER to 2, and a display name asked for with -1 follows it: the
  // result is the tag name TK-1. Asking with 0 gives the name and with 1 the address text.
  auto bar = root.Make("Bar", "bar", projekt_test::ProjectIni("", 6500) + "[RT]\r\nVAR_BEZEICHNER=2\r\n");
  Installed barVars(bar.get());
  CSimpleType* pType = AddType(barVars, 4, 4, 0);
  CVariableBase* pTank = AddVariable(barVars, 1, u"Tank", pType);
  pTank->SetTagname(u"TK-1");
  pTank->SetIdDriverTyp(15);
  CAddressInfo address;
  address.SetNetAddr(3);
  address.SetDb(5);
  address.SetOffset(10);
  pTank->SetAddressInfo(&address);

  CString text;
  EXPECT_EQ(pTank->GetDisplayName(text, -1), CString(u"TK-1"));  // the project's setting
  EXPECT_EQ(pTank->GetDisplayName(text, 0), CString(u"Tank"));
  EXPECT_EQ(pTank->GetDisplayName(text, 1), CString(u"DDW (3) 005.0010.00"));
  // A display name of 300 characters is cut to 255. The name is restored afterwards, because the
  // link below looks for "Tank".
  pTank->SetName(CString(u'n', 300));
  EXPECT_EQ(pTank->GetDisplayName(text, 0).GetLength(), 255);
  pTank->SetName(u"Tank");

  const CProjektVariable link(bar.get(), u"Tank");
  EXPECT_TRUE(link.GetDisplayText(text));
  EXPECT_EQ(text, CString(u"TK-1"));
  EXPECT_FALSE(CProjektVariable(bar.get(), 9, nullptr).GetDisplayText(text));
  EXPECT_EQ(text, CString(u"<Variable has been deleted>"));

  // The starting text shows that the description is appended to info, while linkText is replaced.
  // For a link that finds no variable, info stays as it was.
  CString info = u"> ", linkText;
  link.GetInfoText(info, linkText);
  EXPECT_EQ(linkText, CString(u"Tank"));
  EXPECT_EQ(info, CString(u"> Datatype: INT\n\nAddress: DDW (3) 005.0010.00"));
  CString untouched = u"x";
  CProjektVariable(bar.get(), 9, nullptr).GetInfoText(untouched, linkText);
  EXPECT_EQ(untouched, CString(u"x"));
}

TEST_F(VariableTest, ConfigurableLinkIsReadAndWrittenByItsTitle) {
  CVariableBase* pTank = AddVariable(plantVars, 1, u"Tank", nullptr);
  CVariableBase* pPump = AddVariable(lineVars, 2, u"Pump", nullptr);
  CProjektVariableProp link(plant.get());

  QV_CVariant value(CString(u"Line#Pump"));
  EXPECT_EQ(PropSetByName(&link, u"Title", value), PROP_OK);
  EXPECT_EQ(link.GetVariable(), pPump);
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(PropGetByName(&link, u"Title", &out), PROP_OK);
  // Written as text, the title comes back as the variable's dispatch interface.
  ASSERT_EQ(out.vt, VT_DISPATCH);
  EXPECT_EQ(out.pdispVal, pPump->GetIDispatch(FALSE));
  VariantClear(&out);

  VARIANT dispatch;
  // The pointer is borrowed: GetIDispatch(FALSE) adds no reference, so this variant must not be
  // cleared.
  dispatch.vt = VT_DISPATCH;
  dispatch.pdispVal = pTank->GetIDispatch(FALSE);
  EXPECT_EQ(PropSetByName(&link, u"Title", dispatch), PROP_OK);
  EXPECT_EQ(link.GetVariable(), pTank);
  dispatch.pdispVal = pPump->GetIDispatch(FALSE);  // not a variable of the link's project
  // Pump can be reached by the text "Line#Pump" but not as an object, and the refusal leaves the
  // link at Tank.
  EXPECT_NE(PropSetByName(&link, u"Title", dispatch), PROP_OK);
  EXPECT_EQ(link.GetVariable(), pTank);

  const Bytes stored = variablen_test::StoredFor(plant.get(), link);
  EXPECT_EQ(stored, (Bytes)Lay().w(6500).w(1).w(6500).w(3).b(0).dw(1));
}

// A driver's address class of its own.
class VariableTestDriverAddress : public CAddressInfo {
  // The class adds nothing but its own runtime class, by which the test sees whether a duplicate
  // keeps the class of its source.
  DECLARE_DYNCREATE(VariableTestDriverAddress)
};
IMPLEMENT_DYNCREATE(VariableTestDriverAddress, CAddressInfo)

// The variable keeps a duplicate of each address given, of the address's own class, with its
// driver data; a copy of the variable has its own; none gives an empty address.
TEST_F(VariableTest, TheAddressIsADuplicateOfItsOwnClassWithItsDriverData) {
  CSimpleType* pType = AddType(plantVars, 4, 3, 0);
  CVariableBase variable(plant.get(), 1, pType, 7, 8, TRUE);
  EXPECT_EQ(variable.GetAddressInfo(), CAddressInfo());

  auto* pData = new CAddressDump;
  const BYTE data[] = {1, 2, 3};
  pData->Write(data, sizeof(data));
  const CAddressInfo plain(1, 2, 3, 4, pData);
  VariableTestDriverAddress driver;
  // Assign takes over numbers and driver data but not the class, so driver equals plain in content
  // while its class stays its own.
  driver.Assign(&plain);
  variable.SetAddressInfo(&driver);
  EXPECT_EQ(variable.GetAddressInfo().GetRuntimeClass(), RUNTIME_CLASS(VariableTestDriverAddress));
  EXPECT_EQ(variable.GetAddressInfo(), plain);
  // Different pointers show that the driver data is duplicated too and not shared with the source.
  EXPECT_NE(variable.GetAddressInfo().GetTrbDaten(), driver.GetTrbDaten());
  // The argument is the variable's own address, so the duplicate has to be made before the old one
  // is let go.
  variable.SetAddressInfo(&variable.GetAddressInfo());
  EXPECT_EQ(variable.GetAddressInfo().GetRuntimeClass(), RUNTIME_CLASS(VariableTestDriverAddress));

  const CVariableBase copy(variable);
  EXPECT_EQ(copy.GetAddressInfo().GetRuntimeClass(), RUNTIME_CLASS(VariableTestDriverAddress));
  EXPECT_EQ(copy.GetAddressInfo(), plain);
  EXPECT_NE(copy.GetAddressInfo().GetTrbDaten(), variable.GetAddressInfo().GetTrbDaten());

  variable.SetAddressInfo(&plain);
  EXPECT_EQ(variable.GetAddressInfo().GetRuntimeClass(), RUNTIME_CLASS(CAddressInfo));
  EXPECT_EQ(variable.GetAddressInfo(), plain);
  EXPECT_NE(variable.GetAddressInfo().GetTrbDaten(), plain.GetTrbDaten());
  variable.SetAddressInfo(&variable.GetAddressInfo());
  EXPECT_EQ(variable.GetAddressInfo(), plain);
  // Null leaves an empty address rather than none: GetAddressInfo still returns an object that can
  // be compared.
  variable.SetAddressInfo(nullptr);
  EXPECT_EQ(variable.GetAddressInfo(), CAddressInfo());
  EXPECT_EQ(variable.GetAddressInfo().GetTrbDaten(), nullptr);
}
