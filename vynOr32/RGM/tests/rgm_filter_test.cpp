// The parameter record of the recipe-group screens and function, laid out by hand at its gates.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/RGM/RezeptFilter.h"

namespace {

using archive_bytes::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

class FilterTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }
};

// The record up to the free parameters' end, with RecVar as a link (from 6200.7) or a bare id.
Lay Head(WORD wVersion, WORD wSub, bool bLink) {
  Lay lay;
  lay.dw(wVersion).w(wSub).s(u"").s(u"").s(u"exp").s(u"Simulation").s(u"High").dw(0).dw(1);
  if (bLink)
    lay.w(wVersion).w(3).b(0).dw(5);
  else
    lay.dw(5);
  lay.dw(0).dw(0).dw(0).dw(0);
  for (int i = 0; i < 5; ++i) lay.dw(0).s(u"");
  return lay.dw(2).dw(4).dw(0).dw(0);
}

TEST_F(FilterTest, ANewFilterSendsAndShowsTheDefaultColumns) {
  CRezeptFilter filter;
  EXPECT_EQ(filter.m_dwModus, CRezeptFilter::kSend);
  EXPECT_EQ(filter.m_byShowRowNr, 1);
  EXPECT_EQ(filter.m_strColOrder, CString(u"012345"));
  EXPECT_EQ(filter.m_strColOrderAll, CString(u"0981234675A"));
  EXPECT_EQ(filter.m_nColWidth[0], 145);
  EXPECT_EQ(filter.m_nColWidth[10], 120);
  CString text;
  filter.Parameter(text, nullptr);
  EXPECT_EQ(text, CString(u" - ST [->]"));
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
  Lay lay = Head(6500, 13, true);
  lay.w(6500).w(3).b(0).dw(0);   // FileNameVar
  lay.s(u"T");                    // TargetRecipe
  lay.w(6500).w(3).b(0).dw(0).s(u"");  // FilterVar, FilterText
  lay.dw(6500).w(1).w(0);         // the equipment-group filter without links
  lay.w(11);
  for (int i = 0; i < 11; ++i) lay.dw(static_cast<DWORD>(10 + i)).s(u"c");
  lay.s(u"012345").b(1).dw(1).w(6500).w(3).b(0).dw(6).s(u"0981234675A");
  lay.w(6500).w(1);               // the base record
  EXPECT_EQ(StoredFor(p.get(), filter), lay.get());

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

TEST_F(FilterTest, OlderRecordsCarryTheRecipeVariableAsAnIdAndGetTheDefaultColumns) {
  auto p = Projekt(6500);
  // 6200.6: a bare id, the file-name link as text, the target recipe, the base record.
  Lay old = Head(6200, 6, false);
  old.s(u"").s(u"T").w(6200).w(1);
  CRezeptFilter read(p.get());
  read.m_nColWidth[0] = 1;
  LoadFor(p.get(), read, old);
  EXPECT_EQ(read.m_RecVar.GetId(), 5u);
  EXPECT_EQ(read.m_strTargetRecipe, CString(u"T"));
  EXPECT_EQ(read.m_nColWidth[0], 145);
  EXPECT_EQ(read.m_bWithGrpVar, 0u);

  // 6500.10: the file-name link still as text; a column count above 11 is read as 11 pairs.
  Lay many = Head(6500, 10, true);
  many.s(u"").s(u"").w(6500).w(3).b(0).dw(0).s(u"").dw(6500).w(1).w(0).w(12);
  for (int i = 0; i < 12; ++i) many.dw(static_cast<DWORD>(i)).s(u"x");
  many.s(u"01").b(0).w(6500).w(1);
  CRezeptFilter capped(p.get());
  LoadFor(p.get(), capped, many);
  EXPECT_EQ(capped.m_nColWidth[10], 10);
  EXPECT_EQ(capped.m_strColOrder, CString(u"01"));
  EXPECT_EQ(capped.m_byShowRowNr, 0);
  EXPECT_EQ(capped.m_strColOrderAll, CString(u"0981234675A"));
}

}  // namespace
