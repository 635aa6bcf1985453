// The parameter record of the recipe-group screens and function, laid out by hand at its gates.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/RGM/RezeptFilter.h"

namespace {

using archive_bytes::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

class FilterTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    // The version is part of the folder's name, so projects of different versions would not share
    // a folder.
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }
};

// The record up to the free parameters' end, with RecVar as a link (from 6200.7) or a bare id.
Lay Head(WORD wVersion, WORD wSub, bool bLink) {
  // The version is stored as a DWORD here, unlike the word at the start of a link. The three
  // filled strings are the export file, the recipe group and the recipe; the DWORD 1 behind them
  // is WithNumber.
  Lay lay;
  lay.dw(wVersion).w(wSub).s(u"").s(u"").s(u"exp").s(u"Simulation").s(u"High").dw(0).dw(1);
  // Both forms carry id 5. The link puts its own version, the word 3 and a byte in front of the
  // id; the older form is the id alone, so reading with the wrong form would shift each later
  // field.
  if (bLink)
    lay.w(wVersion).w(3).b(0).dw(5);
  else
    lay.dw(5);
  lay.dw(0).dw(0).dw(0).dw(0);
  // The five free parameters, each a number followed by a text.
  for (int i = 0; i < 5; ++i) lay.dw(0).s(u"");
  // Modus 2 and then the options, where 4 is the bit that takes the file name from a variable.
  return lay.dw(2).dw(4).dw(0).dw(0);
}

TEST_F(FilterTest, ANewFilterSendsAndShowsTheDefaultColumns) {
  CRezeptFilter filter;
  EXPECT_EQ(filter.m_dwModus, CRezeptFilter::kSend);
  EXPECT_EQ(filter.m_byShowRowNr, 1);
  EXPECT_EQ(filter.m_strColOrder, CString(u"012345"));
  // One character for each of the eleven columns, 0 to 9 and then A, each used once. The shorter
  // ColOrder holds only six.
  EXPECT_EQ(filter.m_strColOrderAll, CString(u"0981234675A"));
  EXPECT_EQ(filter.m_nColWidth[0], 145);
  EXPECT_EQ(filter.m_nColWidth[10], 120);
  CString text;
  filter.Parameter(text, nullptr);
  // Without a group and a recipe, only the arrow is left between the brackets.
  EXPECT_EQ(text, CString(u" - ST [->]"));
}

// The record of 6500.13 with every gated field: a filter that sends "High" of "Simulation",
// teaching (Modus 2) with the file name from a variable, variables 5 and 6 as recipe and group
// variables, and the columns' widths 10 to 20 with the title "c".
Lay Record6500Point13() {
  Lay lay = Head(6500, 13, true);
  lay.w(6500).w(3).b(0).dw(0);   // FileNameVar
  lay.s(u"T");                    // TargetRecipe
  lay.w(6500).w(3).b(0).dw(0).s(u"");  // FilterVar, FilterText
  lay.dw(6500).w(1).w(0);         // the equipment-group filter without links
  // The number of columns comes first and the reader goes by it; then follow that many pairs of
  // width and title.
  lay.w(11);
  for (int i = 0; i < 11; ++i) lay.dw(static_cast<DWORD>(10 + i)).s(u"c");
  // ColOrder, the row-number byte, WithGrpVar, the link to group variable 6 and then ColOrderAll.
  // The order is part of the format, as nothing in the record names its fields.
  lay.s(u"012345").b(1).dw(1).w(6500).w(3).b(0).dw(6).s(u"0981234675A");
  lay.w(6500).w(1);               // the base record
  return lay;
}

TEST_F(FilterTest, TheRecordHoldsEveryGatedFieldAt6500Point13) {
  auto p = Projekt(6500);
  CRezeptFilter filter(p.get());
  filter.m_strExportFile = u"exp";
  filter.m_strRecGroup = u"Simulation";
  filter.m_strRecipe = u"High";
  filter.m_bWithNumber = 1;
  filter.m_RecVar.SetId(5);
  filter.m_dwModus = 2;
  filter.m_dwOptions = CRezeptFilter::kFileNameFromVariable;
  filter.m_strTargetRecipe = u"T";
  filter.m_bWithGrpVar = 1;
  filter.m_GrpVar.SetId(6);
  for (int i = 0; i < CRezeptFilter::kColumnCount; ++i) {
    filter.m_nColWidth[i] = 10 + i;
    filter.m_strColText[i] = u"c";
  }
  const Lay lay = Record6500Point13();
  // The whole record is compared, so a field that is missing, added or moved shows up here even if
  // reading it back would still work.
  EXPECT_EQ(StoredFor(p.get(), filter), lay.get());

  // The second filter starts from the defaults, so the values checked below can only come from the
  // record.
  CRezeptFilter read;
  LoadFor(p.get(), read, lay);
  EXPECT_EQ(read.m_strRecipe, CString(u"High"));
  EXPECT_EQ(read.m_RecVar.GetId(), 5u);
  EXPECT_EQ(read.m_GrpVar.GetId(), 6u);
  EXPECT_EQ(read.m_nColWidth[10], 20);
  EXPECT_EQ(read.m_dwModus, 2u);
  EXPECT_TRUE(read.IsInputRT() == FALSE);
  CString text;
  read.Parameter(text, nullptr);
  EXPECT_EQ(text, CString(u" - TE [Simulation->High]"));
}

// ---- the properties ----

TEST_F(FilterTest, TheDescriptionHoldsItsFiftyNineEntriesInOrder) {
  // The rows stand in the order of the property list, which does not follow the ids: FileNameVar
  // with 23968 comes between 23545 and 23975. A new property needs its row at the same position as
  // in the list.
  const struct {
    const char16_t* name;
    WORD wType;
    DWORD dwId;
  } expected[] = {
      {u"StrPar1", VT_BSTR, 23535}, {u"StrPar2", VT_BSTR, 23536}, {u"StrPar3", VT_BSTR, 23537},
      {u"StrPar4", VT_BSTR, 23538}, {u"StrPar5", VT_BSTR, 23539}, {u"DWPar1", VT_UI4, 23540},
      {u"DWPar2", VT_UI4, 23541}, {u"DWPar3", VT_UI4, 23542}, {u"DWPar4", VT_UI4, 23543},
      {u"DWPar5", VT_UI4, 23544}, {u"PictName", VT_BSTR, 23545}, {u"FileNameVar", 201, 23968},
      {u"TargetRecipe", VT_BSTR, 23975}, {u"FormatFile", VT_BSTR, 23546}, {u"ExportFile", VT_BSTR, 23547},
      {u"RecGroup", VT_BSTR, 23548}, {u"Recipe", VT_BSTR, 23549}, {u"RecNumber", VT_UI4, 23550},
      {u"WithNumber", VT_UI4, 23551}, {u"RecVar", 201, 23552}, {u"WithGrpVar", VT_BOOL, 25870},
      {u"GrpVar", 201, 25871}, {u"IsFilterRT", VT_BOOL, 23553}, {u"IsReadOnly", VT_BOOL, 23554},
      {u"IsRecOnly", VT_BOOL, 23555}, {u"IsWithFormat", VT_BOOL, 23556}, {u"Modus", VT_UI4, 23557},
      {u"IsRecNumName", VT_BOOL, 23558}, {u"IsAutoName", VT_I2, 23559}, {u"ExportExt", VT_UI4, 23560},
      {u"RecNameVar", VT_UI4, 23561}, {u"FilterVar", 201, 25387}, {u"FilterText", VT_BSTR, 25388},
      {u"SystemModelGroup", CPropEntryZT_KNOTEN().GetVarType(), 25521},
      {u"ColWidth_VarName", VT_I4, 25692}, {u"ColText_VarName", VT_BSTR, 25700},
      {u"ColWidth_Min", VT_I4, 25693}, {u"ColText_Min", VT_BSTR, 25701},
      {u"ColWidth_Max", VT_I4, 25694}, {u"ColText_Max", VT_BSTR, 25702},
      {u"ColWidth_Mode", VT_I4, 25695}, {u"ColText_Mode", VT_BSTR, 25703},
      {u"ColWidth_Value", VT_I4, 25696}, {u"ColText_Value", VT_BSTR, 25704},
      {u"ColWidth_Unit", VT_I4, 25697}, {u"ColText_Unit", VT_BSTR, 25705},
      {u"ColWidth_Symbolism", VT_I4, 25698}, {u"ColText_Symbolism", VT_BSTR, 25706},
      {u"ColWidth_ActVal", VT_I4, 25699}, {u"ColText_ActVal", VT_BSTR, 25707},
      {u"ColWidth_ResLabel", VT_I4, 25709}, {u"ColText_ResLabel", VT_BSTR, 25710},
      {u"ColWidth_Identifier", VT_I4, 25718}, {u"ColText_Identifier", VT_BSTR, 25719},
      {u"ColWidth_Filter", VT_I4, 25720}, {u"ColText_Filter", VT_BSTR, 25721},
      {u"ColOrder", VT_BSTR, 25708}, {u"ColOrderAll", VT_BSTR, 25876}, {u"ShowRowNr", VT_BOOL, 25711},
  };
  CRezeptFilter filter;
  CPropEntryList* pList = filter.GetPropList();
  // The count is checked with ASSERT because the loop takes one entry from the list per row and
  // would run past the end of a shorter list.
  ASSERT_EQ(pList->GetCount(), 59);
  POSITION pos = pList->GetHeadPosition();
  for (const auto& row : expected) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    EXPECT_EQ(pEntry->GetName(), CString(row.name));
    EXPECT_EQ(pEntry->GetVarType(), row.wType) << vyn::Utf16ToUtf8(row.name);
    EXPECT_EQ(pEntry->GetId(), row.dwId) << vyn::Utf16ToUtf8(row.name);
    EXPECT_EQ(pEntry->GetGroup(), PROP_NO_GROUP);
    EXPECT_EQ(pEntry->GetFlags(), 6u);
  }
  EXPECT_EQ(filter.GetPropStatic()->GetClassName(), CString(u"CRezeptFilter"));
  // The caller owns the created object, so a unique_ptr holds it. The cast shows that the factory
  // makes a filter and not just some property base.
  std::unique_ptr<CPropBase> pCreated(CRezeptFilter::CreatePropBase());
  EXPECT_NE(dynamic_cast<CRezeptFilter*>(pCreated->GetThis()), nullptr);
}

// The property's text, and the property set from a text.
CString Text(CRezeptFilter& filter, const char16_t* pszName) {
  // "?" stays when the name is unknown, which tells a missing property from one whose text is
  // empty.
  CString text = u"?";
  if (CPropEntryBase* pEntry = filter.FindPropByName(pszName)) pEntry->GetText(&filter, text);
  return text;
}
void SetText(CRezeptFilter& filter, const CString& name, const char16_t* pszText) {
  CPropEntryBase* pEntry = filter.FindPropByName(name);
  // ASSERT leaves only this helper; the calling test goes on and reports its later checks as well.
  ASSERT_NE(pEntry, nullptr) << vyn::Utf16ToUtf8(name.GetString());
  pEntry->SetText(&filter, pszText);
}

// Set by name, the properties give the record that the same members give; the names that
// automation asks for are found.
TEST_F(FilterTest, PropertiesSetByNameAreTheMembersTheRecordStores) {
  auto p = Projekt(6500);
  CRezeptFilter filter(p.get());
  // These properties are set through their texts. IsAutoName 1 has to end up as option bit 4, the
  // same as kFileNameFromVariable in the test above.
  const std::pair<const char16_t*, const char16_t*> settings[] = {
      {u"ExportFile", u"exp"}, {u"RecGroup", u"Simulation"}, {u"Recipe", u"High"}, {u"WithNumber", u"1"},
      {u"Modus", u"2"},        {u"IsAutoName", u"1"},        {u"TargetRecipe", u"T"},
  };
  for (const auto& [pszName, pszText] : settings) SetText(filter, pszName, pszText);
  // The flag is given as VARIANT_TRUE, and the two variable links take the plain id as a LONG.
  EXPECT_EQ(PropSetByName(&filter, u"WithGrpVar", COleVariant(SHORT{VARIANT_TRUE}, VT_BOOL)), PROP_OK);
  EXPECT_EQ(PropSetByName(&filter, u"RecVar", COleVariant(LONG{5})), PROP_OK);
  EXPECT_EQ(PropSetByName(&filter, u"GrpVar", COleVariant(LONG{6})), PROP_OK);
  // The names must stand in the order of the column index, since the loop derives the width from
  // it: VarName gets 10 and Filter gets 20. Swapping two names here would change the stored bytes.
  const char16_t* const columns[] = {u"VarName",   u"Min",    u"Max",      u"Mode",       u"Value", u"Unit",
                                     u"Symbolism", u"ActVal", u"ResLabel", u"Identifier", u"Filter"};
  for (int i = 0; i < CRezeptFilter::kColumnCount; ++i) {
    CString width;
    width.Format(u"%d", 10 + i);
    SetText(filter, CString(u"ColWidth_") + columns[i], width);
    SetText(filter, CString(u"ColText_") + columns[i], u"c");
  }
  // The same bytes as for the members set directly, so both ways of filling a filter have to lead
  // to one record.
  EXPECT_EQ(StoredFor(p.get(), filter), Record6500Point13().get());

  for (const char16_t* pszName :
       {u"Modus", u"ShowRowNr", u"ColOrder", u"ColOrderAll", u"ColWidth_VarName", u"IsAutoName", u"StrPar1"}) {
    COleVariant value;
    EXPECT_EQ(PropGetByName(&filter, pszName, &value), PROP_OK) << vyn::Utf16ToUtf8(pszName);
  }
  EXPECT_EQ(Text(filter, u"Modus"), CString(u"2"));
  EXPECT_EQ(Text(filter, u"IsAutoName"), CString(u"1"));
  EXPECT_EQ(Text(filter, u"ColWidth_VarName"), CString(u"10"));
  EXPECT_EQ(Text(filter, u"ColOrderAll"), CString(u"0981234675A"));
}

// IsAutoName over option bits 0 and 2, IsRecNumName over bit 1.
TEST_F(FilterTest, TheFileNameAndRecipeNameChoicesAreOptionBits) {
  // Writing 2 sets bit 0 (0x4 becomes 0x5), 1 clears bit 0 and leaves bit 2 (0x5 becomes 0x4), and
  // 0 clears both but spares bit 1 (0x7 becomes 0x2). 3 is out of limits and changes nothing.
  // IsRecNumName switches bit 1 alone, so 0x5 becomes 0x7 and back.
  const struct {
    DWORD dwBefore;
    const char16_t* name;
    LONG nWritten;
    tagPropError result;
    DWORD dwAfter;
  } cases[] = {
      {0x4, u"IsAutoName", 2, PROP_OK, 0x5}, {0x5, u"IsAutoName", 1, PROP_OK, 0x4},
      {0x7, u"IsAutoName", 0, PROP_OK, 0x2}, {0x0, u"IsAutoName", 3, PROP_OUTOFLIMITS, 0x0},
      {0x5, u"IsRecNumName", 1, PROP_OK, 0x7}, {0x7, u"IsRecNumName", 0, PROP_OK, 0x5},
  };
  for (const auto& c : cases) {
    CRezeptFilter filter;
    filter.m_dwOptions = c.dwBefore;
    // The third letter tells the two names apart, 'A' in IsAutoName and 'R' in IsRecNumName, and
    // so picks the type each property is declared with.
    const VARTYPE vt = c.name[2] == u'A' ? VT_I2 : VT_BOOL;
    COleVariant written;
    const COleVariant number(c.nWritten);
    // The conversion turns the number 1 into VARIANT_TRUE for the flag and into a plain 1 for the
    // short.
    ASSERT_EQ(VariantChangeType(&written, &number, 0, vt), S_OK);
    EXPECT_EQ(PropSetByName(&filter, c.name, written), c.result) << vyn::Utf16ToUtf8(c.name) << c.nWritten;
    EXPECT_EQ(filter.m_dwOptions, c.dwAfter) << vyn::Utf16ToUtf8(c.name) << c.nWritten;
  }
  // Bit 0 reads as 2 whatever bit 2 holds.
  CRezeptFilter filter;
  filter.m_dwOptions = 0x5;
  EXPECT_EQ(Text(filter, u"IsAutoName"), CString(u"2"));
  // Bit 1 is clear in 0x5, so the text must equal that of another flag that is off; this avoids
  // spelling out the text for "off".
  EXPECT_EQ(Text(filter, u"IsRecNumName"), Text(filter, u"IsReadOnly"));
}

TEST_F(FilterTest, OlderRecordsCarryTheRecipeVariableAsAnIdAndGetTheDefaultColumns) {
  auto p = Projekt(6500);
  // 6200.6: a bare id, the file-name link as text, the target recipe, the base record.
  Lay old = Head(6200, 6, false);
  old.s(u"").s(u"T").w(6200).w(1);
  CRezeptFilter read(p.get());
  // A value other than the default, so that 145 after loading shows that the columns are reset and
  // not just left alone.
  read.m_nColWidth[0] = 1;
  LoadFor(p.get(), read, old);
  EXPECT_EQ(read.m_RecVar.GetId(), 5u);
  EXPECT_EQ(read.m_strTargetRecipe, CString(u"T"));
  EXPECT_EQ(read.m_nColWidth[0], 145);
  EXPECT_EQ(read.m_bWithGrpVar, 0u);

  // 6500.10: the file-name link still as text; a column count above 11 is read as 11 pairs.
  Lay many = Head(6500, 10, true);
  many.s(u"").s(u"").w(6500).w(3).b(0).dw(0).s(u"").dw(6500).w(1).w(0).w(12);
  // The widths are 0 to 11, one pair more than the filter has columns.
  for (int i = 0; i < 12; ++i) many.dw(static_cast<DWORD>(i)).s(u"x");
  many.s(u"01").b(0).w(6500).w(1);
  CRezeptFilter capped(p.get());
  LoadFor(p.get(), capped, many);
  // The eleventh pair is the last one kept. The twelfth must still be passed over in the stream,
  // or ColOrder would not come out as "01" below.
  EXPECT_EQ(capped.m_nColWidth[10], 10);
  EXPECT_EQ(capped.m_strColOrder, CString(u"01"));
  EXPECT_EQ(capped.m_byShowRowNr, 0);
  // A record of 6500.10 has no ColOrderAll, so the default stays.
  EXPECT_EQ(capped.m_strColOrderAll, CString(u"0981234675A"));
}

}  // namespace
