// The records of the trend classes, laid by hand at each of their layouts: stored, read back
// and stored again; older layouts read as they were written; cut records refused.
#include <gtest/gtest.h>

#include "../TrendRecord.h"
#include "TrendTesting.h"
#include "vynor/Ew_Trend/Achse.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Ew_Trend/Kanal.h"
#include "vynor/Ew_Trend/Kurve.h"
#include "vynor/Ew_Trend/TrendPrintData.h"
#include "vynor/Ew_Trend/ZeitAchse.h"

namespace {

using trend_test::Lay;
using trend_test::LoadFor;
using trend_test::StoredFor;
using trend_test::Tag;
using trend_test::TrendPlant;

constexpr UINT kDirect = static_cast<UINT>(-1);

// The numbers mostly differ from each other so that swapped members show up in the stored bytes.
// The values must agree with YAchseFields, and the X axis test uses them too, since its axis is
// also a value axis.
void Fill(CYAchse& axis) {
  axis.m_strTitel = u"Temp";
  axis.GetScala(0)->m_dScaleTop = 80.0;
  axis.GetScala(0)->m_dScaleBotton = 20.0;
  axis.m_dLogTop = 100.0;
  axis.m_dLogBotton = 10.0;
  axis.m_bIsShow = TRUE;
  axis.m_nDivLen = 5;
  axis.m_nMainDiv = 6;
  axis.m_nDivCount = 4;
  axis.m_dwColor = 0x112233;
  axis.m_bIsTitelLeftBotton = TRUE;
  axis.m_bIsLog = FALSE;
  axis.m_bIsExpScale = TRUE;
  axis.m_nFirstOrd = 25;
  axis.m_bIsGrid = TRUE;
  axis.m_bIsAutoScale = FALSE;
}

Lay YAchseFields(bool bExpScale) {
  Lay lay;
  // Tops come before bottoms, and the linear scale alternates with the logarithmic one: 80 and
  // 100, then 20 and 10. The time axis record starts with its bottom value instead.
  lay.s(u"Temp").d(80.0).d(100.0).d(20.0).d(10.0).dw(1).dw(5).dw(6).dw(4).dw(0x112233).dw(1).dw(0);
  // The flag lies in the middle of the record, before FirstOrd. Read with the wrong schema, all
  // later members would shift by four bytes.
  if (bExpScale) lay.dw(1);
  lay.dw(25).dw(1).dw(0);
  return lay;
}

// 6500: the tag ends the record; schema 2 has none; schema 1 lacks IsExpScale.
TEST(TrendRecords, AValueAxisHoldsItsSettingsAtEachSchema) {
  struct Fall {
    WORD wVersion;
    UINT nSchema;
    bool bExpScale;
    bool bTag;
  };
  const Fall faelle[] = {{6500, 6500, true, true}, {6400, 2, true, false}, {6400, 1, false, false}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nSchema);
    TrendPlant plant(fall.wVersion);
    Lay lay = YAchseFields(fall.bExpScale);
    if (fall.bTag) Tag(lay, 6500, 2);
    const Bytes expected = lay;
    CYAchse axis;
    Fill(axis);
    // Schema 1 is only read. A 6400 project writes the layout of schema 2, so there is no stored
    // form to compare for the oldest case.
    if (fall.bExpScale) {
      EXPECT_EQ(StoredFor(plant.projekt(), axis), expected);
    }
    CYAchse read;
    LoadFor(plant.projekt(), read, expected, fall.nSchema);
    EXPECT_EQ(read.m_strTitel, CString(u"Temp"));
    EXPECT_EQ(read.GetScala(0)->m_dScaleBotton, 20.0);
    EXPECT_EQ(read.m_nFirstOrd, 25);
    EXPECT_EQ(read.m_bIsExpScale, fall.bExpScale ? TRUE : FALSE);
    // The record has no field for this span. Loading derives it from the scale just read: 80 - 20
    // = 60.
    EXPECT_EQ(read.m_dOldDiff, 60.0);
    EXPECT_EQ(read.GetProjekt(), plant.projekt());
    EXPECT_NE(read.GetArchivDaten(), nullptr);
    trend_test::ExpectEveryCutRaises<CYAchse>(plant.projekt(), expected, fall.nSchema);
  }
}

TEST(TrendRecords, AnXAxisHoldsItsChannelAndTimeFilterFromSchema2) {
  TrendPlant plant;
  CXAchse axis(plant.projekt());
  Fill(axis);
  axis.m_nIsFilterDlg = 1;
  axis.m_TimeFilter.m_dwARVTime1 = 7200;
  Lay lay;
  // The order is not that of the value axis: a zero comes directly after the four doubles, and
  // only one value lies between the colour and FirstOrd. YAchseFields therefore cannot be reused
  // here.
  lay.s(u"Temp").d(80.0).d(100.0).d(20.0).d(10.0).dw(0).dw(1).dw(5).dw(6).dw(4).dw(0x112233).dw(1).dw(25).dw(1).dw(0);
  // The zero word stands for the absent channel object, which is why GetXKanal is null after
  // loading. The filter's bytes come from its own store routine, and the dialog switch follows as
  // a 16-bit word.
  lay.w(0).bytes(StoredFor(plant.projekt(), axis.m_TimeFilter)).w(1);
  Tag(lay, 6500, 2);
  const Bytes expected = lay;
  EXPECT_EQ(StoredFor(plant.projekt(), axis), expected);
  CXAchse read;
  LoadFor(plant.projekt(), read, expected, 6500);
  EXPECT_EQ(read.m_TimeFilter.m_dwARVTime1, 7200u);
  EXPECT_EQ(read.m_nIsFilterDlg, 1);
  EXPECT_EQ(read.GetXKanal(), nullptr);

  // Schema 1 holds neither: the filter takes the diagram's time span.
  Lay old;
  old.s(u"Temp").d(80.0).d(100.0).d(20.0).d(10.0).dw(0).dw(1).dw(5).dw(6).dw(4).dw(0x112233).dw(1).dw(25).dw(1).dw(0);
  old.w(0);
  CXAchse older;
  // The switch is set beforehand so that the check for 0 proves that loading an old record resets
  // it, and does not merely leave a default in place.
  older.m_nIsFilterDlg = 1;
  {
    // The span has to exist while the axis is loaded, because the record itself has no time to
    // offer. The braces end its life straight afterwards, so later loads are not affected. 86400
    // seconds is one day.
    const CXAchse::CLoadTimeSpan span(86400);
    LoadFor(plant.projekt(), older, old, 1);
  }
  EXPECT_EQ(older.m_TimeFilter.m_dwARVTime1, 86400u);
  EXPECT_EQ(older.m_TimeFilter.m_wTimeFormat, 10);
  EXPECT_EQ(older.m_TimeFilter.m_wAddLen, 1);
  EXPECT_EQ(older.m_nIsFilterDlg, 0);
}

Lay ZeitAchseHead(DWORD dwOverlap) {
  Lay lay;
  // Bottom 1000 and top 4600 open the record, a window of one hour in seconds. The second row
  // holds days, hours and minutes as 2, 3 and 4, and ends with the overlap switch.
  lay.d(1000.0).d(4600.0).dw(0).dw(0).dw(6).dw(4).dw(6).dw(0x0000FF).dw(1).dw(0).dw(0);
  lay.dw(2).dw(3).dw(4).dw(1).dw(dwOverlap);
  return lay;
}

TEST(TrendRecords, ATimeAxisStoresItsFiltersWithTheirCount) {
  TrendPlant plant;
  CZeitAchse axis;
  axis.m_dwColor = 0x0000FF;
  axis.GetScala(0)->m_dScaleBotton = 1000.0;
  axis.GetScala(0)->m_dScaleTop = 4600.0;
  axis.m_dwTimeDay = 2;
  axis.m_dwTimeHours = 3;
  axis.m_dwTimeMinutes = 4;
  // A new axis already has one filter, so these two calls make three. The stored count is 3, and
  // the box type 9 belongs to the filter with index 2.
  axis.AddZeitFilter()->m_dwARVTime1 = 60;
  axis.AddZeitFilter()->m_wBoxType = 9;
  Lay lay = ZeitAchseHead(0);
  lay.dw(60).dw(0).dw(0).dw(0).w(0).w(10).w(0).w(0).w(0);
  for (int i = 0; i < 6; ++i) lay.dw(1);
  lay.dw(0).dw(3);
  for (INT_PTR i = 0; i < 3; ++i) lay.bytes(StoredFor(plant.projekt(), *axis.GetZeitFilter(i)));
  Tag(lay, 6500, 2);
  const Bytes expected = lay;
  EXPECT_EQ(StoredFor(plant.projekt(), axis), expected);
  CZeitAchse read;
  LoadFor(plant.projekt(), read, expected, 6500);
  EXPECT_EQ(read.GetZeitFilterCount(), 3);
  // The record holds the bounds of only one scale. Loading provides a scale for each filter, so
  // three filters give three scales.
  EXPECT_EQ(read.GetScalaCount(), 3);
  EXPECT_EQ(read.GetZeitFilter(2)->m_wBoxType, 9);
  // Storing the loaded axis again must give the same bytes, which also covers the members that are
  // not compared one by one above.
  EXPECT_EQ(StoredFor(plant.projekt(), read), expected);
  trend_test::ExpectEveryCutRaises<CZeitAchse>(plant.projekt(), expected, 6500);

  // A count of filters that the bytes left cannot hold is refused before anything is made.
  Lay absurd = ZeitAchseHead(0);
  absurd.dw(60).dw(0).dw(0).dw(0).w(0).w(10).w(0).w(0).w(0);
  for (int i = 0; i < 7; ++i) absurd.dw(1);
  // The record ends with this count, so not even one filter could follow. Trusting it would mean
  // trying to make more than four billion filters.
  absurd.dw(0xFFFFFFFF);
  ExpectArchiveException([&] {
    CZeitAchse cut;
    LoadFor(plant.projekt(), cut, absurd, 6500);
  });
}

TEST(TrendRecords, OlderTimeAxesAreConvertedIntoFilterZero) {
  TrendPlant plant(6400);
  // Schema 1: a relative window of 2 days, 3 hours and 4 minutes.
  CZeitAchse relative;
  LoadFor(plant.projekt(), relative, ZeitAchseHead(0), 1);
  // The parts are turned into seconds: 2 * 86400 + 3 * 3600 + 4 * 60 = 183840. The same span goes
  // into the axis and into filter 0, so both describe one window.
  EXPECT_EQ(relative.m_dwTime1, 183840u);
  EXPECT_EQ(relative.GetZeitFilter(0)->m_dwARVTime1, 183840u);
  EXPECT_EQ(relative.GetZeitFilter(0)->m_wTimeFormat, 10);
  EXPECT_EQ(relative.GetScalaCount(), 1);

  // Schema 5 with Overlap: one filter record without a count, then a second scale and filter.
  QV_CZeitFilter filter;
  filter.m_dwARVTime1 = 900;
  Lay lay = ZeitAchseHead(1);
  lay.dw(60).dw(0).dw(0).dw(0).w(0).w(10).w(0).w(0).w(0);
  for (int i = 0; i < 7; ++i) lay.dw(1);
  lay.bytes(StoredFor(plant.projekt(), filter));
  CZeitAchse overlap;
  LoadFor(plant.projekt(), overlap, lay, 5);
  // Only one filter was stored. The second one and its scale come from the overlap switch, while
  // the 900 from the record stays in filter 0.
  EXPECT_EQ(overlap.GetZeitFilterCount(), 2);
  EXPECT_EQ(overlap.GetScalaCount(), 2);
  EXPECT_EQ(overlap.GetZeitFilter(0)->m_dwARVTime1, 900u);

  // Schema 2 sets IsFilterRT, which it does not hold.
  Lay two = ZeitAchseHead(0);
  // Compared with the schema 5 record above, this one stops one word earlier and has none of the
  // seven switches.
  two.dw(60).dw(0).dw(0).dw(0).w(0).w(10).w(0).w(0);
  CZeitAchse rt;
  LoadFor(plant.projekt(), rt, two, 2);
  EXPECT_EQ(rt.m_nIsFilterRT, 1);
}

// The archive channel's part of a channel record: its tag, the entry and the archive name.
Bytes ArchKanalBytes(CProjekt* pProjekt, const CEwArchKanal& kanal, WORD wVersion) {
  // Assigning the channel to a plain record keeps only the part that is stored as the entry. The
  // archive name is outside that part and is written after it as a separate text.
  CKnlRecord entry(pProjekt);
  entry = kanal;
  Lay lay;
  Tag(lay, wVersion, 1).bytes(StoredFor(pProjekt, entry)).s(std::u16string(kanal.m_strArchivName.GetString()));
  return lay;
}

TEST(TrendRecords, AChannelOfVersion3FollowsItsVariable) {
  TrendPlant plant;
  CKanal kanal(plant.projekt());
  kanal.m_strVarName = u"V1";
  kanal.m_strArvName = u"SR - Archiv";
  kanal.m_dVarMaxValue = 95.0;
  kanal.m_dVarMinValue = -5.0;
  kanal.m_ArchKanal.m_Variable = CProjektVariable(plant.projekt(), 1, nullptr);
  kanal.m_ArchKanal.m_strShortName = u"SR";
  kanal.m_ArchKanal.m_strArchivName = u"SR";
  kanal.m_ArchKanal.m_strText = u"not stored";
  Lay lay;
  // The text "..." stands where a version 0 record has its variable name. It announces that a
  // version number follows, here 3, and the real name V1 comes after that.
  lay.s(u"...").w(3).s(u"V1").s(u"").s(u"SR - Archiv").d(95.0).d(-5.0).dw(0);
  lay.bytes(ArchKanalBytes(plant.projekt(), kanal.m_ArchKanal, 6500));
  Tag(lay, 6500, 1).dw(0);
  Tag(lay, 6500, 2);
  const Bytes expected = lay;
  EXPECT_EQ(StoredFor(plant.projekt(), kanal), expected);
  // Read where V1 has another range and name: the variable wins over the record.
  plant.v1()->SetRangeMax(120.0);
  CKanal read;
  LoadFor(plant.projekt(), read, expected, 6500);
  EXPECT_EQ(read.GetVariable(), plant.v1());
  // The record says 95, but the range of V1 was raised to 120 before loading, and the linked
  // variable decides.
  EXPECT_EQ(read.m_dVarMaxValue, 120.0);
  EXPECT_EQ(read.m_ArchKanal.m_strArchivName, CString(u"SR"));
  // The channel text was set before storing but has no place in the record, so it must come back
  // empty.
  EXPECT_TRUE(read.m_ArchKanal.m_strText.IsEmpty());
  trend_test::ExpectEveryCutRaises<CKanal>(plant.projekt(), expected, 6500);
}

// A record of version 0 names its variable by number, its range as floats, and its
// calculation only by the bracketed abbreviation at the end of the archive name.
TEST(TrendRecords, AChannelOfVersion0TakesItsCalculationFromTheArchiveName) {
  TrendPlant plant(6400);
  struct Fall {
    std::u16string arvName;
    signed char nCalculation;
  };
  // The codes are characters, not small numbers: MW gives '2' and MA gives '4'. An unknown
  // abbreviation in brackets, or a known one behind a round bracket, gives 0 and does not stop the
  // load.
  const Fall faelle[] = {{u"A1 [MW]", '2'}, {u"A1 [MA]", '4'}, {u"A1 (MW", 0}, {u"A1 [XY]", 0}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(std::string(fall.arvName.begin(), fall.arvName.end()));
    Lay lay;
    // There is no version marker, so the record starts with the name itself. Both floats can be
    // represented exactly in binary, which allows the exact comparison with doubles below.
    lay.s(u"Tank").s(u"-").dw(7).s(fall.arvName).f(10.0f).f(-2.5f).dw(0);
    CKanal read;
    LoadFor(plant.projekt(), read, lay, 0);
    EXPECT_EQ(read.m_strVarName, CString(u"Tank"));
    EXPECT_EQ(read.m_ArchKanal.m_Variable.GetId(), 7u);
    EXPECT_EQ(read.m_dVarMaxValue, 10.0);
    EXPECT_EQ(read.m_dVarMinValue, -2.5);
    EXPECT_EQ(read.m_ArchKanal.m_nCalculation, fall.nCalculation);
    EXPECT_EQ(read.m_ArchKanal.m_strText, CString(u"Tank"));
  }
  // Version 2 read with schema 1: the archive key follows in three texts, two codes and a word.
  CProjektVariable link(plant.projekt(), 9, nullptr);
  Lay two;
  // Version 2 stores a variable link in place of the bare number, but the range is still held as
  // floats; version 3 uses doubles.
  two.s(u"...").w(2).s(u"Tank").s(u"").bytes(StoredFor(plant.projekt(), link)).s(u"SR1").f(1.0f).f(0.0f).dw(0);
  two.s(u"-").s(u"SR").s(u"T1").b('3').b('1').dw(0);
  CKanal read;
  LoadFor(plant.projekt(), read, two, 1);
  EXPECT_EQ(read.m_ArchKanal.m_strShortName, CString(u"SR"));
  EXPECT_EQ(read.m_ArchKanal.m_strSourceVar, CString(u"T1"));
  EXPECT_EQ(read.m_ArchKanal.m_nCalculation, '3');
  EXPECT_EQ(read.m_ArchKanal.m_nSourceCalc, '1');
  EXPECT_EQ(read.m_ArchKanal.m_strArchivName, CString(u"SR"));
  EXPECT_EQ(read.m_ArchKanal.m_Variable.GetId(), 9u);
}

void Fill(CKurve& kurve) {
  kurve.m_strTitel = u"T";
  kurve.m_strGraphName = u"V1";
  kurve.m_dwColor = 0xFF;
  kurve.m_bHasYAxis = TRUE;
  kurve.m_nLineType = 2;
  kurve.m_nGraphWidth = 3;
  kurve.m_bIsShow = TRUE;
  kurve.m_bIsInterpolation = FALSE;
  kurve.m_nDayOffset = 1;
  kurve.m_nIsBars = 1;
  kurve.m_bIsExtendCurve = TRUE;
  kurve.m_dwFillColor = 0xAA;
  kurve.m_nFillAlpha = 128;
  kurve.m_bIsGantt = TRUE;
  kurve.m_nGanttPos = 10;
}

// A curve without channel and value axis, whose two objects are null.
Lay KurveFields(DWORD dwInterpolation, int nUpTo) {
  // nUpTo is the number of fields in the record. Ten are always there, 15 adds the time shift with
  // a day offset of 1, 16 adds the bar switch and 17 the extension switch.
  Lay lay;
  lay.s(u"T").s(u"V1").dw(0xFF).dw(1).dw(2).dw(3).dw(1).dw(dwInterpolation).w(0).w(0);
  if (nUpTo >= 15) lay.dw(0).dw(0).dw(1).dw(0).dw(0);
  if (nUpTo >= 16) lay.w(1);
  if (nUpTo >= 17) lay.dw(1);
  return lay;
}

TEST(TrendRecords, ACurveKeepsItsFillAndGanttSettingsFrom6500) {
  TrendPlant plant;
  CKurve kurve;
  Fill(kurve);
  Lay lay = KurveFields(0, 17);
  // The settings new in 6500 come after the tag, so the fields before it keep the older layout.
  // The opacity takes a single byte, the other three take four each.
  Tag(lay, 6500, 2).dw(0xAA).b(128).dw(1).dw(10);
  const Bytes expected = lay;
  EXPECT_EQ(StoredFor(plant.projekt(), kurve), expected);
  CKurve read;
  LoadFor(plant.projekt(), read, expected, 6500);
  EXPECT_EQ(read.m_dwFillColor, 0xAAu);
  EXPECT_EQ(read.m_nFillAlpha, 128);
  EXPECT_EQ(read.m_nGanttPos, 10);
  EXPECT_FALSE(read.m_bIsInterpolation);
  EXPECT_EQ(StoredFor(plant.projekt(), read), expected);
  trend_test::ExpectEveryCutRaises<CKurve>(plant.projekt(), expected, 6500);
}

TEST(TrendRecords, AnOlderCurveStoresBarsAsInterpolatedAndReadsThemBackAsSteps) {
  TrendPlant plant(6400);
  CKurve kurve;
  Fill(kurve);
  // Fill turns interpolation off, yet 1 is expected here: at 6400 a curve with bars is written as
  // interpolated. The fill and Gantt settings have no place in this layout and are dropped.
  const Bytes expected = KurveFields(1, 17);
  EXPECT_EQ(StoredFor(plant.projekt(), kurve), expected);
  struct Fall {
    UINT nSchema;
    int nUpTo;
  };
  for (const Fall fall : {Fall{3, 17}, Fall{2, 16}, Fall{0, 10}}) {
    SCOPED_TRACE(fall.nSchema);
    CKurve read;
    LoadFor(plant.projekt(), read, KurveFields(1, fall.nUpTo), fall.nSchema);
    // An older record has no fill colour, so the curve's own colour 0xFF is taken, fully opaque
    // with 255, and not some fixed default.
    EXPECT_EQ(read.m_dwFillColor, 0xFFu);
    EXPECT_EQ(read.m_nFillAlpha, 255);
    EXPECT_FALSE(read.m_bIsGantt);
    EXPECT_EQ(read.m_nDayOffset, fall.nSchema >= 2 ? 1 : 0);
    EXPECT_EQ(read.m_nIsBars, fall.nSchema >= 1 ? 1 : 0);
    EXPECT_EQ(read.m_bIsExtendCurve, fall.nSchema >= 3 ? TRUE : FALSE);
    // A bar curve is drawn as steps.
    EXPECT_EQ(read.m_bIsInterpolation, fall.nSchema >= 1 ? FALSE : TRUE);
  }
}

TEST(TrendRecords, PrintSettingsGainFileAndSizeAt6500) {
  struct Fall {
    WORD wVersion;
    bool bNew;
  };
  for (const Fall fall : {Fall{6500, true}, Fall{6400, false}}) {
    SCOPED_TRACE(fall.wVersion);
    TrendPlant plant(fall.wVersion);
    CTrendPrintData data(plant.projekt());
    data.m_strTitel = u"Kessel";
    data.m_bIsFile = 1;
    data.m_strFileName = u"0|1|a.jpg||";
    // The setters limit the sizes before anything is stored, so the record below holds 250 and
    // 2000 and not the values passed in.
    data.SetDiaWidth(100);
    data.SetDiaHeight(3000);
    EXPECT_EQ(data.m_nDiaWidth, 250);
    EXPECT_EQ(data.m_nDiaHeight, 2000);
    Lay lay;
    Tag(lay, fall.wVersion, 2).s(u"").s(u"").s(u"").s(u"").s(u"").s(u"").s(u"Kessel").s(u"").dw(1).dw(0);
    // Both versions carry the same tag schema 2, so the project version alone decides whether
    // these four fields follow. The file switch is one byte, unlike the two switches before it.
    if (fall.bNew) lay.b(1).s(u"0|1|a.jpg||").dw(250).dw(2000);
    const Bytes expected = lay;
    EXPECT_EQ(StoredFor(plant.projekt(), data), expected);
    CTrendPrintData read;
    LoadFor(plant.projekt(), read, expected);
    EXPECT_EQ(read.m_strTitel, CString(u"Kessel"));
    EXPECT_EQ(read.m_bIsFile, fall.bNew ? 1 : 0);
    // Without the new fields the reader keeps the defaults: no file, a name of four empty parts,
    // and a size of 700 by 500.
    EXPECT_EQ(read.m_strFileName, CString(fall.bNew ? u"0|1|a.jpg||" : u"||||"));
    EXPECT_EQ(read.m_nDiaWidth, fall.bNew ? 250 : 700);
    EXPECT_EQ(read.m_nDiaHeight, fall.bNew ? 2000 : 500);
  }
}

}  // namespace
