// The trend diagram: its record at the new and the older layout laid by hand, the loader's
// checks, and its curve list, colours and scrolling.
#include <gtest/gtest.h>

#include <memory>

#include "../TrendRecord.h"
#include "TrendTesting.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Screens/BildFilter.h"

namespace {

using trend_test::AddCurve;
using trend_test::Lay;
using trend_test::LoadFor;
using trend_test::StoredFor;
using trend_test::Tag;
using trend_test::TrendPlant;

// The record of one part as it stands in the diagram's record, under the layout's schemas.
Bytes PartBytes(CProjekt* pProjekt, CObject& part, bool bNewLayout) {
  // The schemas object lives until the function returns, so the part is written while the chosen
  // layout is in force.
  const ew_trend::CTrendSchemas schemas(bNewLayout);
  return StoredFor(pProjekt, part);
}

Lay DiagramHead() {
  Lay lay;
  // The order of the calls is the byte order of the record. These leading fields are the same for
  // both layouts, so the tests share them.
  lay.dw(3600).dw(0).dw(0xFFFFFF).dw(0x808080).f(60.0f).dw(0).dw(2).s(u"Kessel").dw(50).dw(70).dw(70).dw(50).dw(0).dw(0);
  return lay;
}

// 6500: p = 4, the tag and the fourteen later column values; before: p = 3, and the parts
// under their registered schemas without tags.
TEST(DiagramRecord, TheNewAndTheOlderLayout) {
  struct Fall {
    WORD wVersion;
    bool bNew;
  };
  for (const Fall fall : {Fall{6500, true}, Fall{6400, false}}) {
    SCOPED_TRACE(fall.wVersion);
    TrendPlant plant(fall.wVersion);
    CProjekt* p = plant.projekt();
    CDiagram diagram(p, u"Kessel");
    CKurve* pKurve = AddCurve(diagram, 1, u"V1");
    Lay lay = DiagramHead();
    // In the new layout the class header carries 6500 as its schema, in the older one the class's
    // own number: 6 for the time axis and 3 for a curve.
    lay.newClass("CZeitAchse", fall.bNew ? 6500 : 6).bytes(PartBytes(p, *diagram.GetZeitAchse(), fall.bNew));
    // The curve list is an object with its own header, followed by the count as a word and then
    // the curves.
    lay.newClass("CObList", 0).w(1).newClass("CKurve", fall.bNew ? 6500 : 3).bytes(PartBytes(p, *pKurve, fall.bNew));
    lay.w(0).dw(0).dw(fall.bNew ? 4 : 3);
    for (DWORD dw : {18, 30, 10, 10, 8, 10, 10, 10, 10, 1, 1, 0, 0, 0}) lay.dw(dw);
    lay.bytes(StoredFor(p, diagram.GetPrintData()));
    // The diagram's record ends in the part of its base class, which equals that of a freshly made
    // CBildFilter of the same project.
    CBildFilter base(p);
    lay.bytes(StoredFor(p, base));
    if (fall.bNew) {
      Tag(lay, 6500, 4);
      for (DWORD dw : {1, 1, 1, 1, 10, 10, 10, 10, 10, 0, 0, 0, 0, 0}) lay.dw(dw);
    }
    const Bytes expected = lay;
    // Writing is compared with the hand-laid bytes first, then the same bytes are read. An error
    // that writer and reader had in common would not show in a mere round trip.
    EXPECT_EQ(StoredFor(p, diagram), expected);

    CDiagram read;
    LoadFor(p, read, expected);
    EXPECT_EQ(read.GetProjekt(), p);
    EXPECT_EQ(read.m_strName, CString(u"Kessel"));
    ASSERT_EQ(read.GetKurvenAnzahl(), 1);
    // The record does not hold the objects themselves, so loading has to tie the curve to the
    // plant's variable again, and curve and axes to the diagram just read rather than to the one
    // that was stored.
    EXPECT_EQ(read.GetKurve(0)->GetKanal()->GetVariable(), plant.v1());
    EXPECT_EQ(read.GetKurve(0)->GetDiagram(), &read);
    EXPECT_EQ(read.GetKurve(0)->GetYAchse()->GetKanal(), read.GetKurve(0)->GetKanal());
    EXPECT_EQ(read.GetZeitAchse()->GetDiagram(), &read);
    EXPECT_EQ(StoredFor(p, read), expected);
    // The registered schemas are back once the diagram is stored.
    EXPECT_EQ(RUNTIME_CLASS(CKurve)->m_wSchema, VERSIONABLE_SCHEMA | 3);
    // A record cut short has to raise an exception instead of leaving a half-filled diagram.
    if (fall.bNew) trend_test::ExpectEveryCutRaises<CDiagram>(p, expected);
  }
}

TEST(DiagramRecord, ARecordOfSchema1TakesTheColumnsFromTheSettings) {
  TrendPlant plant(6400, "[ARCHEDIT]\r\nDATUMBREITE=22\r\n[EW_TREND]\r\nANZEIGE_GWTEXT=0\r\n");
  CProjekt* p = plant.projekt();
  CZeitAchse axis;
  Lay lay;
  // This record begins with the diagram's own class header, because the reader takes schema 1 from
  // there. It ends after the empty curve list, without any column values.
  lay.newClass("CDiagram", 1).bytes(DiagramHead());
  lay.newClass("CZeitAchse", 6).bytes(PartBytes(p, axis, false)).newClass("CObList", 0).w(0);
  std::unique_ptr<CObject> pRead;
  Loaded(lay, [&](CArchive& ar) {
    // The context ties the archive to the project, its identifier and its version, and must exist
    // while the object is being read.
    QV_CSerialize context(&ar, p, p->GetGuid(), p->GetVersion());
    pRead.reset(ar.ReadObject(RUNTIME_CLASS(CDiagram)));
  });
  auto* pDiagram = dynamic_cast<CDiagram*>(pRead.get());
  ASSERT_NE(pDiagram, nullptr);
  EXPECT_EQ(pDiagram->m_wBackup, 0);
  // The date column's width of 22 comes from the DATUMBREITE setting. Column 4 has no width in the
  // settings and gets 10, while ANZEIGE_GWTEXT=0 switches it off.
  EXPECT_EQ(pDiagram->m_nColumnWidth[0], 22);
  EXPECT_EQ(pDiagram->m_nColumnWidth[4], 10);
  EXPECT_EQ(pDiagram->m_bColumnAct[4], 0);
  EXPECT_EQ(pDiagram->GetKurvenAnzahl(), 0);
}

TEST(DiagramRecord, CurvesWithoutVariableAreDroppedAndAbsurdCountsRefused) {
  TrendPlant plant;
  CProjekt* p = plant.projekt();
  CDiagram diagram(p, u"Kessel");
  AddCurve(diagram, 1, u"V1");
  // The plant has no variable 99, so this curve is lost on loading and V2 moves up to index 1.
  AddCurve(diagram, 99, u"gone");
  AddCurve(diagram, 2, u"V2");
  CDiagram read;
  LoadFor(p, read, StoredFor(p, diagram));
  ASSERT_EQ(read.GetKurvenAnzahl(), 2);
  EXPECT_EQ(read.GetKurve(1)->m_strGraphName, CString(u"V2"));

  Lay absurd = DiagramHead();
  absurd.newClass("CZeitAchse", 6500).bytes(PartBytes(p, *diagram.GetZeitAchse(), true));
  // A count word of 0xFFFF announces a 32-bit count after it, here 0x7FFFFFFF. The loader has to
  // refuse it rather than try to read that many curves.
  absurd.newClass("CObList", 0).w(0xFFFF).dw(0x7FFFFFFF);
  ExpectArchiveException([&] {
    CDiagram cut;
    LoadFor(p, cut, absurd);
  });
}

TEST(DiagramRecord, InTriggerModeOnlyTheTemplatesAreStored) {
  TrendPlant plant;
  CProjekt* p = plant.projekt();
  CDiagram diagram(p, u"Charge");
  diagram.GetZeitAchse()->GetZeitFilter(0)->m_wBoxType = CDiagram::kTriggerBox;
  // Curves 0, 3 and 6 are named T, but only 0 and 3 are flagged as triggers. The last one shows
  // that the flag decides and not the name.
  for (int i = 0; i < 7; ++i) AddCurve(diagram, 1, i % 3 == 0 ? u"T" : u"D")->m_bIsTrigger = i % 3 == 0 && i < 6;
  // The flagged templates do not count as curves in this mode: 7 - 2 = 5, although the list holds
  // all seven.
  EXPECT_EQ(diagram.GetKurvenAnzahl(), 5);
  const Bytes stored = StoredFor(p, diagram);
  // Storing moves the two templates to the front of the live list, so indexes taken before it no
  // longer fit. No curve is removed by this.
  EXPECT_TRUE(diagram.GetKurve(0)->m_bIsTrigger && diagram.GetKurve(1)->m_bIsTrigger);
  EXPECT_FALSE(diagram.GetKurve(2)->m_bIsTrigger);
  EXPECT_EQ(diagram.GetKurven()->GetCount(), 7);
  CDiagram read;
  LoadFor(p, read, stored);
  ASSERT_EQ(read.GetKurven()->GetCount(), 2);
  EXPECT_TRUE(read.GetKurve(1)->m_bIsTrigger);
  // A loaded template is hidden.
  EXPECT_FALSE(read.GetKurve(1)->m_bIsShow);
  // Does to the live list what storing does to the record: the five other curves are dropped.
  diagram.NurTrigger();
  EXPECT_EQ(diagram.GetKurven()->GetCount(), 2);
}

TEST(Diagram, TheParameterTextNamesTheDataSource) {
  struct Fall {
    INT nSource;
    const char16_t* pszText;
  };
  // An unknown source such as 7 leaves the brackets empty. The text is appended to what the string
  // already holds, here the x.
  const Fall faelle[] = {{2, u"x - Kessel[ARV]"}, {0, u"x - Kessel[HD]"}, {1, u"x - Kessel[ARRAY]"}, {7, u"x - Kessel[]"}};
  for (const Fall& fall : faelle) {
    CDiagram diagram;
    diagram.m_strName = u"Kessel";
    diagram.m_nDataSource = fall.nSource;
    CString text = u"x";
    diagram.Parameter(text, nullptr);
    EXPECT_EQ(text, CString(fall.pszText));
  }
}

TEST(Diagram, DefaultColoursSkipTheBackground) {
  CDiagram diagram;
  // 17 lies beyond the colour table, so the search restarts at entry 0 and leaves the cursor on 1,
  // the entry to try next.
  diagram.m_nColorCursor = 17;
  EXPECT_EQ(diagram.GetKurvenFarbeIndex(), 0x0000FFu);
  EXPECT_EQ(diagram.m_nColorCursor, 1);
  // The background now equals entry 0, which would make the curve invisible. Entry 1 is returned
  // instead and the cursor ends on 2.
  diagram.m_dwHGColor = 0x0000FF;
  diagram.m_nColorCursor = 0;
  EXPECT_EQ(diagram.GetKurvenFarbeIndex(), 0x00FF00u);
  EXPECT_EQ(diagram.m_nColorCursor, 2);
  diagram.m_dwHGColor = 0x123456;
  diagram.m_nColorCursor = 0;
  // This background matches no entry, so the whole table comes out in order, and the call after
  // the loop wraps round to the first colour.
  for (DWORD dwColor : CDiagram::m_KurvenVektor) EXPECT_EQ(diagram.GetKurvenFarbeIndex(), dwColor);
  EXPECT_EQ(diagram.GetKurvenFarbeIndex(), 0x0000FFu);
  // A cursor outside the table starts at its beginning.
  diagram.m_nColorCursor = -1;
  EXPECT_EQ(diagram.GetKurvenFarbeIndex(), 0x0000FFu);
  diagram.m_dwHGColor = 0xFFFFFF;
  // This colour is the complement of the background: white gives black, and 0x808080 gives
  // 0x7F7F7F.
  EXPECT_EQ(diagram.GetKurvenFarbe(), 0x000000u);
  diagram.m_dwHGColor = 0x808080;
  EXPECT_EQ(diagram.GetKurvenFarbe(), 0x7F7F7Fu);
}

TEST(Diagram, OverlapCurvesFollowTheirCurvesInTheGridColour) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt(), u"K");
  AddCurve(diagram, 1, u"A")->m_nLineType = 6;
  AddCurve(diagram, 2, u"B");
  // Without Overlap on the time axis the call adds nothing, so the list keeps its two curves.
  diagram.Erzeuge2Kurven();
  EXPECT_EQ(diagram.GetKurven()->GetCount(), 2);
  diagram.GetZeitAchse()->m_nOverlap = 1;
  diagram.Erzeuge2Kurven();
  // Each companion stands directly behind its curve, giving A, A, B, B. It has index 1, the grid
  // colour and line type 0, whatever type its curve has; A has 6.
  ASSERT_EQ(diagram.GetKurven()->GetCount(), 4);
  EXPECT_EQ(diagram.GetKurve(1)->m_strGraphName, CString(u"A"));
  EXPECT_EQ(diagram.GetKurve(1)->m_nIndex, 1);
  EXPECT_EQ(diagram.GetKurve(1)->m_dwColor, 0x808080u);
  EXPECT_EQ(diagram.GetKurve(1)->m_nLineType, 0);
  EXPECT_EQ(diagram.GetKurve(3)->m_strGraphName, CString(u"B"));
  diagram.Entferne2Kurven();
  ASSERT_EQ(diagram.GetKurven()->GetCount(), 2);
  EXPECT_EQ(diagram.GetKurve(1)->m_strGraphName, CString(u"B"));
}

TEST(Diagram, ScrollingFollowsTheTimeFilter) {
  struct Fall {
    WORD wBoxType;
    WORD wTimeFormat;
    SHORT nFilterRT;
    double dMin;
    double dBottom, dTop;
  };
  // A scroll width of 10 moves the range of 3600 by a tenth, 360, or further if dMin asks for
  // more, as 600 does. Format 12 and box type 10 do not move, and format 14 extends the top alone.
  // Box type 5 advances by the full 3600 unless the filter flag is set.
  const Fall faelle[] = {
      {9, 10, 0, 0.0, 360, 3960},   {9, 10, 0, 600.0, 600, 4200}, {0, 10, 0, 0.0, 360, 3960},
      {0, 12, 0, 0.0, 0, 3600},     {0, 14, 0, 0.0, 0, 3960},     {10, 10, 0, 0.0, 0, 3600},
      {5, 10, 0, 0.0, 3600, 7200},  {5, 10, 1, 0.0, 0, 3600},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.wBoxType << "/" << fall.wTimeFormat);
    CDiagram diagram;
    diagram.SetZeitAchse(std::make_unique<CZeitAchse>(&diagram));
    CZeitAchse& axis = *diagram.GetZeitAchse();
    axis.GetZeitFilter(0)->m_wBoxType = fall.wBoxType;
    axis.GetZeitFilter(0)->m_wTimeFormat = fall.wTimeFormat;
    axis.m_nIsFilterRT = fall.nFilterRT;
    CAchsenScala& scala = *axis.GetScala(0);
    scala.m_dScaleBotton = scala.m_dHomeBottom = 0;
    scala.m_dScaleTop = scala.m_dHomeTop = 3600;
    diagram.m_nScrollWidth = 10;
    diagram.ScrollenZeitAchse(fall.dMin);
    EXPECT_EQ(scala.m_dScaleBotton, fall.dBottom);
    EXPECT_EQ(scala.m_dScaleTop, fall.dTop);
    EXPECT_EQ(scala.m_dHomeTop, fall.dTop);
    // The home range keeps its width of 3600 even where the visible range grows: with format 14
    // the view is 0..3960 but home is 360..3960.
    EXPECT_EQ(scala.m_dHomeBottom, fall.dTop - 3600);
  }
}

TEST(Diagram, GanttHeightAndACopyOfTheCurves) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt(), u"K");
  CKurve* pA = AddCurve(diagram, 1, u"A");
  pA->m_bIsGantt = TRUE;
  pA->m_nGanttPos = 10;
  pA->m_nGraphWidth = 5;
  CKurve* pB = AddCurve(diagram, 2, u"B");
  pB->m_bIsGantt = TRUE;
  pB->m_nGraphWidth = 30;
  pB->m_nIndex = 1;
  // The height is the furthest reach of the shown Gantt curves, not their sum: A reaches 10 + 5 =
  // 15 and B 30. With B hidden, 15 remains.
  EXPECT_EQ(diagram.GetGanttHeight(), 30);
  pB->m_bIsShow = FALSE;
  EXPECT_EQ(diagram.GetGanttHeight(), 15);
  const CDiagram copy(&diagram);
  ASSERT_EQ(copy.GetKurvenAnzahl(), 2);
  EXPECT_EQ(copy.GetKurve(1)->m_nIndex, 1);
  // Copied curves must point to the copy and have channels of their own; otherwise they would
  // depend on the original diagram.
  EXPECT_EQ(copy.GetKurve(1)->GetDiagram(), &copy);
  EXPECT_NE(copy.GetKurve(1)->GetKanal(), pB->GetKanal());
  EXPECT_EQ(copy.m_nColorCursor, 1);
  // The search compares the index as well as the curve, so B, which has index 1, is not found
  // under 0.
  EXPECT_EQ(copy.FindeKurve(*pB, 1), copy.GetKurve(1));
  EXPECT_EQ(copy.FindeKurve(*pB, 0), nullptr);
}

}  // namespace
