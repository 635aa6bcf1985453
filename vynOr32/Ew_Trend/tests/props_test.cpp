// The property tables of the diagram and its parts: names, text ids and flags in order, the
// conversions of the plain entries, the special entries and the nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrendTesting.h"
#include "platform/com_olevariant.h"
#include "vynor/Prop/PropEntryNode.h"

namespace {

using trend_test::TrendPlant;

// "Name:id" for each declared entry, in order; a flag other than 6 is appended as "/flags".
std::vector<std::string> Table(CPropBase& holder) {
  // The names stay in list order and are not sorted, so comparing two tables checks the order of
  // declaration as well as the content.
  std::vector<std::string> names;
  CPropEntryList* pList = holder.GetPropList();
  // A holder without a property list gives an empty table, so a comparison with an expected table
  // fails normally instead of the loop running on a null list.
  if (pList == nullptr) return names;
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
    const CPropEntryBase* pEntry = pList->GetNext(pos);
    // The name is narrowed to bytes so that the expected tables can be plain string literals. This
    // relies on property names being ASCII.
    std::string text = CStringA(pEntry->GetName()).GetString();
    text += ":" + std::to_string(pEntry->GetId());
    // The usual flag value is left out to keep the tables short, so an expected entry without a
    // suffix still asserts flags of exactly 6. An entry with flags 2 reads as "IsArchive:23825/2".
    if (pEntry->GetFlags() != 6) text += "/" + std::to_string(pEntry->GetFlags());
    // The group is not part of the text. It is checked here instead, so each table comparison also
    // requires that its entries belong to no group. The failure is not fatal, and the message
    // names the entry.
    EXPECT_EQ(pEntry->GetGroup(), PROP_NO_GROUP) << text;
    names.push_back(text);
  }
  return names;
}

// The first table is taken by value and extended as a copy, so a shared table such as kAchse stays
// unchanged. The order of the arguments matters: inherited entries come first in a derived class's
// list, its own follow.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The ids do not rise steadily: IsExpScale has 23574 between 23725 and 23726, and Scale ends the
// list with 23889. An entry's place therefore cannot be derived from its id. Every axis table
// below starts with this one, so a change here reaches all of them.
const std::vector<std::string> kAchse = {
    "IsAutoScale:23720", "MainDiv:23721",    "DivLen:23722",     "DivCount:23723",   "Color:23724",
    "IsLog:23725",       "IsExpScale:23574", "IsTitelLeftBotton:23726", "FirstOrd:23727", "IsGrid:23728",
    "LogTop:23729",      "LogBotton:23730",  "OldDiff:23731",    "LogMainDiv:23732", "OldMainDiv:23733",
    "Scale:23889"};
// This is built from kAchse during static initialisation and must stay below it. Within one source
// file such objects are initialised in the order of their definitions, so placed above it, it
// would copy a table not yet constructed.
const std::vector<std::string> kYAchse = Concat(
    kAchse, {"BeginTime:23780", "EndTime:23781", "IsOwnArv:23782", "TimeOffset:23783", "MaxArv:23784",
             "LeftOffset:23785", "RightOffset:23786", "Titel:23787", "IsShow:23788"});

// Reads a node without creating anything. Index -1 asks for the number of parts, which arrives in
// dwCount with a null result; for an index that exists, the part is returned and dwCount becomes
// 0. A missing entry is reported as a failure and gives null.
CPropBase* NodeGet(CPropBase& holder, const char16_t* pszNode, LONG nIndex, DWORD& dwCount) {
  auto* pEntry = dynamic_cast<CPropEntryZT_KNOTEN*>(holder.FindPropByName(pszNode));
  EXPECT_NE(pEntry, nullptr) << CStringA(pszNode).GetString();
  CPropBase* pSub = nullptr;
  // The count starts at a value that no test expects, so a getter that leaves it untouched shows
  // up in the caller's check. Whatever the caller had in the variable is overwritten.
  dwCount = 99;
  if (pEntry != nullptr) pEntry->CallNodeGetter(&holder, nIndex, dwCount, pSub, nullptr);
  return pSub;
}

// The writing side of a node: it returns the part found at the index, or one made for it. Tests
// write settings through the returned holder, so the pointer must be the diagram's own object and
// not a copy.
CPropBase* NodeSet(CPropBase& holder, const char16_t* pszNode, LONG nIndex) {
  auto* pEntry = dynamic_cast<CPropEntryZT_KNOTEN*>(holder.FindPropByName(pszNode));
  EXPECT_NE(pEntry, nullptr) << CStringA(pszNode).GetString();
  CPropBase* pSub = nullptr;
  DWORD dwCount = 99;
  if (pEntry != nullptr) {
    EXPECT_EQ(pEntry->CallNodeSetter(&holder, nIndex, dwCount, pSub), PROP_OK);
  }
  // The setter must clear the count. Because it starts at 99, this also fails when the entry was
  // not found and the setter was not called.
  EXPECT_EQ(dwCount, 0u);
  return pSub;
}

// The variant comes back with the type the entry chose, and callers read a union member directly
// without conversion. The member must match that type: iVal for a signed 16-bit entry, uiVal for
// an unsigned one, lVal for a 32-bit one.
COleVariant Get(CPropBase* pHolder, const char16_t* pszName) {
  COleVariant value;
  EXPECT_EQ(PropGetByName(pHolder, pszName, &value), PROP_OK) << CStringA(pszName).GetString();
  return value;
}

// Only the return code is checked here. An entry may accept a write and still discard it, as Titel
// of the channel does, so callers that care about the effect must look at the member or read the
// value back.
void Set(CPropBase* pHolder, const char16_t* pszName, const COleVariant& value) {
  EXPECT_EQ(PropSetByName(pHolder, pszName, value), PROP_OK) << CStringA(pszName).GetString();
}

TEST(TrendProps, EveryClassListsItsEntriesInOrderWithTheirTextIdsAndFlags) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  CKurve* pKurve = trend_test::AddCurve(diagram, 1, u"A");
  EXPECT_EQ(Table(*diagram.GetZeitAchse()->GetScala(0)),
            (std::vector<std::string>{"ScaleTop:23886", "ScaleBotton:23887", "TriggerOffset:23888"}));
  // A plain axis lists exactly the shared part, which proves that part separately before the
  // derived axes are compared with their additions.
  CAchse bare;
  EXPECT_EQ(Table(bare), kAchse);
  EXPECT_EQ(Table(*pKurve->GetYAchse()), kYAchse);
  // The X axis extends the value axis's table, while the time axis below extends only the plain
  // axis's. Adding an entry to the value axis therefore changes the X axis as well, but not the
  // time axis.
  EXPECT_EQ(Table(*diagram.GetXAchse()), Concat(kYAchse, {"IsFilterDlg:23890", "TimeFilter:23891"}));
  EXPECT_EQ(Table(*diagram.GetZeitAchse()),
            Concat(kAchse, {"TimeDay:23734",     "TimeHours:23735",    "TimeMinutes:23736", "Time1:23737",
                            "Time2:23738",       "Length:23493",       "Offset:23494",      "IsTime:23739",
                            "IsYear:23740",      "IsMonth:23741",      "IsDay:23742",       "IsHour:23743",
                            "IsMinute:23744",    "IsSecond:23745",     "IsMilliSecond:23746", "IsRealTime:23747",
                            "BoxType:23748",     "TimeFormat:23749",   "AddLen:23750",      "Options:23751",
                            "IsFilterRT:23752",  "Overlap:23753",      "TimeFilter:23881"}));
  EXPECT_EQ(Table(*pKurve),
            (std::vector<std::string>{
                "Index:23754",        "IsTrigger:23755",      "TimeFactor:23756",    "LastEndTime:23757",
                "GraphName:23758",    "Charge:23759",         "Titel:23776",         "Color:23777",
                "IsBars:23778",       "IsExtendCurve:23779",  "HasYAxis:23775",      "IsShow:23789",
                "IsYearChange:23790", "IsMonthChange:23791",  "IsInterpolation:23792", "DayOffset:23793",
                "HourOffset:23794",   "MinuteOffset:23795",   "XScan:23796",         "YScan:23797",
                "LineType:23798",     "GraphWidth:23799",     "VarInfo:23883",       "YAxe:23885",
                "FillColor:25712",    "FillAlpha:25713"}));
  EXPECT_EQ(Table(*pKurve->GetKanal()),
            (std::vector<std::string>{"VarName:23760", "VarMaxValue:23762", "VarMinValue:23763", "ArvName:23765",
                                      "Titel:23766", "Group:23767", "ArvVar:23768", "SrcVar:23769",
                                      "Calculation:23770", "SrcCalculation:23771", "Amplitude:23772",
                                      "Archive:23773", "Channel:23774", "Variable:23884"}));
  EXPECT_EQ(Table(diagram.GetPrintData()),
            (std::vector<std::string>{"HeadLeft:23710", "HeadMid:23711", "HeadRight:23712", "FootLeft:23713",
                                      "FootMid:23714", "FootRight:23715", "Titel:23716", "Comment:23717",
                                      "IsLegend:23718", "IsOneSite:23719", "IsFile:25770", "FileName:25771",
                                      "DiaWidth:25861", "DiaHeight:25862"}));
  const std::vector<std::string> diagramTable = Table(diagram);
  CBildFilter base;
  const std::vector<std::string> baseTable = Table(base);
  // This has to be fatal. The comparison below reads as many diagram entries as the base has, and
  // the slice after it starts at that offset; with a shorter table both would run past the end.
  ASSERT_EQ(diagramTable.size(), baseTable.size() + 50);
  EXPECT_TRUE(std::equal(baseTable.begin(), baseTable.end(), diagramTable.begin()));
  const std::vector<std::string> own(diagramTable.begin() + static_cast<long>(baseTable.size()), diagramTable.end());
  // IsArchive is the only one of these 50 entries with flags other than 6. The numbering follows
  // no order here either: DataSource has 25857 between 23825 and 23826.
  EXPECT_EQ(own, (std::vector<std::string>{
                     "DelayRefresh:23800",  "XYStart:23801",       "BordLeft:23802",      "BordTop:23803",
                     "BordRight:23804",     "BordBottom:23805",    "ScrollWidth:23806",   "RefreshRate:23807",
                     "HGColor:23808",       "GridColor:23809",     "DateWidth:23810",     "VarWidth:23811",
                     "ValueWidth:23812",    "UnitsWidth:23813",    "StateWidth:23814",    "StatusWidth:23815",
                     "MinWidth:23816",      "MWWidth:23817",       "MaxWidth:23818",      "IsStateAct:23819",
                     "IsStatusAct:23820",   "IsMinAct:23821",      "IsMWAct:23822",       "IsMaxAct:23823",
                     "Font:23824",          "IsArchive:23825/2",   "DataSource:25857",    "IsBorder:23826",
                     "IsExponent:23827",    "IsBackup:23828",      "IsXAxis:23829",       "Name:23830",
                     "PrintData:23879",     "TimeAxe:23880",       "Curve:23882",         "XAxe:23892",
                     "IsDateAct:25755",     "IsVarAct:25756",      "IsValueAct:25757",    "IsUnitsAct:25758",
                     "TimeDiffWidth:25759", "IsTimeDiffAct:25764", "ValueDiffWidth:25760", "IsValueDiffAct:25765",
                     "SumWidth:25761",      "IsSumAct:25766",      "StdDevWidth:25762",   "IsStdDevAct:25767",
                     "QuantityWidth:25763", "IsQuantityAct:25768"}));
}

TEST(TrendProps, ANewDiagramReadsItsDefaultsAndTheColumnEntriesReachTheirOwnColumns) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  struct Fall {
    const char16_t* pszName;
    double dValue;
  };
  // Switches that are on are expected as -1, because a VARIANT boolean holds true as -1 and keeps
  // that value when it is converted to a double. Colours and widths convert to their plain
  // numbers.
  const Fall defaults[] = {{u"BordLeft", 70},      {u"BordTop", 50},     {u"RefreshRate", 60},
                           {u"HGColor", 0xFFFFFF}, {u"GridColor", 0x808080}, {u"DateWidth", 18},
                           {u"VarWidth", 30},      {u"StateWidth", 8},   {u"IsStateAct", -1},
                           {u"IsMinAct", 0},       {u"IsArchive", -1},   {u"DataSource", 2},
                           {u"IsDateAct", -1},     {u"QuantityWidth", 10}, {u"IsQuantityAct", 0}};
  for (const Fall& fall : defaults) {
    SCOPED_TRACE(CStringA(fall.pszName).GetString());
    COleVariant value = Get(&diagram, fall.pszName);
    // The entries answer in different VARIANT types, so each is converted in place to a double and
    // one comparison serves them all. A failed conversion must stop the test, since dblVal would
    // then read a member that was not set.
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_R8), S_OK);
    EXPECT_DOUBLE_EQ(value.dblVal, fall.dValue);
  }
  Set(&diagram, u"MWWidth", COleVariant(short{7}));
  Set(&diagram, u"IsMWAct", COleVariant(short{-1}, VT_BOOL));
  Set(&diagram, u"StdDevWidth", COleVariant(short{12}));
  Set(&diagram, u"IsUnitsAct", COleVariant(short{0}, VT_BOOL));
  // The widths are held in two arrays. MWWidth reaches element 7 of the column widths, while
  // StdDevWidth reaches element 3 of the separate statistics widths, counted from TimeDiffWidth as
  // 0.
  EXPECT_EQ(diagram.m_nColumnWidth[7], 7);
  EXPECT_EQ(diagram.m_bColumnAct[7], 1);
  EXPECT_EQ(diagram.m_nStatWidth[3], 12);
  EXPECT_EQ(diagram.m_bColumnAct[3], 0);
  // The neighbouring column 6 must keep its defaults. An entry bound one index too low would have
  // written 7 and 1 here.
  EXPECT_EQ(diagram.m_nColumnWidth[6], 10);
  EXPECT_EQ(diagram.m_bColumnAct[6], 0);
}

TEST(TrendProps, SixteenBitEntriesKeepTheLowBitsAndWidenWithTheSignAndBooleansStoreOne) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  CKurve* pKurve = trend_test::AddCurve(diagram, 1, u"A");
  CYAchse& axis = *pKurve->GetYAchse();
  // The member is wider than the entry. 0x12345 does not fit in 16 bits, so the getter returns the
  // low part 0x2345, while the member itself keeps its full value.
  axis.m_nMainDiv = 0x12345;
  EXPECT_EQ(Get(&axis, u"MainDiv").iVal, 0x2345);
  // The bit pattern 0xFFFE must be widened with its sign. Treated as unsigned, it would be stored
  // as 65534 instead of -2.
  Set(&axis, u"MainDiv", COleVariant(short{-2}));
  EXPECT_EQ(axis.m_nMainDiv, -2);
  // Any nonzero member reads as true, here 5. In the other direction true arrives as -1 and is
  // stored as 1, so code that compares the member with 1 works after a write.
  axis.m_bIsGrid = 5;
  EXPECT_EQ(Get(&axis, u"IsGrid").boolVal, VARIANT_TRUE);
  Set(&axis, u"IsGrid", COleVariant(short{-1}, VT_BOOL));
  EXPECT_EQ(axis.m_bIsGrid, 1);
  Set(pKurve, u"Index", COleVariant(short{-3}));
  EXPECT_EQ(pKurve->m_nIndex, -3);
  Set(pKurve, u"IsBars", COleVariant(short{-1}, VT_BOOL));
  EXPECT_EQ(pKurve->m_nIsBars, 1);
  Set(&diagram, u"ScrollWidth", COleVariant(short{-9}));
  EXPECT_EQ(diagram.m_nScrollWidth, -9);
  // The font is read through an unsigned 16-bit member, so 0x10007 loses its upper word and gives
  // 7.
  diagram.m_dwFont = 0x10007;
  EXPECT_EQ(Get(&diagram, u"Font").uiVal, 7);
  // TimeFactor reads 0 whatever is written.
  Set(pKurve, u"TimeFactor", COleVariant(short{4}));
  EXPECT_EQ(Get(pKurve, u"TimeFactor").iVal, 0);
}

TEST(TrendProps, IsArchiveSwitchesTheDataSourceBetweenArchiveAndHistory) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  // The array source is neither archive nor history, yet IsArchive has to answer with one of two
  // values and reads false. Writing that same false back is not neutral: it moves the diagram to
  // the history source.
  diagram.m_nDataSource = CDiagram::kArray;
  EXPECT_EQ(Get(&diagram, u"IsArchive").boolVal, VARIANT_FALSE);
  Set(&diagram, u"IsArchive", COleVariant(short{0}, VT_BOOL));
  EXPECT_EQ(diagram.m_nDataSource, CDiagram::kHistory);
  Set(&diagram, u"IsArchive", COleVariant(short{-1}, VT_BOOL));
  EXPECT_EQ(diagram.m_nDataSource, CDiagram::kArchiv);
}

TEST(TrendProps, TheCurveNodeCountsGivesAndAppendsCurves) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  for (const char16_t* psz : {u"A", u"B", u"C"}) trend_test::AddCurve(diagram, 1, psz);
  DWORD dwCount = 0;
  EXPECT_EQ(NodeGet(diagram, u"Curve", -1, dwCount), nullptr);
  EXPECT_EQ(dwCount, 3u);
  EXPECT_EQ(NodeGet(diagram, u"Curve", 1, dwCount), diagram.GetKurve(1));
  EXPECT_EQ(dwCount, 0u);
  // Reading one past the last curve gives null and adds nothing. Writing with the same index 3
  // further down appends the fourth curve, so growth happens only through the setter.
  EXPECT_EQ(NodeGet(diagram, u"Curve", 3, dwCount), nullptr);
  // Without a usable index the setter falls back to the first curve and does not append.
  EXPECT_EQ(NodeSet(diagram, u"Curve", -1), diagram.GetKurve(0));
  CPropBase* pNew = NodeSet(diagram, u"Curve", 3);
  ASSERT_EQ(diagram.GetKurvenAnzahl(), 4);
  EXPECT_EQ(pNew, diagram.GetKurve(3));
  // An appended curve has to be usable at once: it knows its diagram and already has a value axis,
  // just as the settings written through the node expect.
  EXPECT_EQ(diagram.GetKurve(3)->GetDiagram(), &diagram);
  EXPECT_NE(diagram.GetKurve(3)->GetYAchse(), nullptr);
  // Through the node the new curve's settings are written by name.
  Set(pNew, u"Titel", COleVariant(u"Fourth"));
  EXPECT_EQ(diagram.GetKurve(3)->m_strTitel, CString(u"Fourth"));
}

TEST(TrendProps, TheSingleNodesGiveTheirPartAndMakeAMissingOne) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  struct Fall {
    const char16_t* pszNode;
    CPropBase* pPart;
  };
  const Fall faelle[] = {{u"PrintData", &diagram.GetPrintData()},
                         {u"TimeAxe", diagram.GetZeitAchse()},
                         {u"XAxe", diagram.GetXAchse()}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(CStringA(fall.pszNode).GetString());
    DWORD dwCount = 0;
    EXPECT_EQ(NodeGet(diagram, fall.pszNode, -1, dwCount), nullptr);
    EXPECT_EQ(dwCount, 1u);
    EXPECT_EQ(NodeGet(diagram, fall.pszNode, 0, dwCount), fall.pPart);
    // The index is irrelevant for a node with a single part: 5 gives the same object as 0, and no
    // second one is made.
    EXPECT_EQ(NodeSet(diagram, fall.pszNode, 5), fall.pPart);
  }
  // A curve made on its own has neither a channel nor a value axis, so its nodes count 0 and read
  // as null until the setter makes the part.
  CKurve kurve;
  DWORD dwCount = 7;
  EXPECT_EQ(NodeGet(kurve, u"VarInfo", -1, dwCount), nullptr);
  EXPECT_EQ(dwCount, 0u);
  EXPECT_EQ(NodeGet(kurve, u"YAxe", 0, dwCount), nullptr);
  CPropBase* pAxis = NodeSet(kurve, u"YAxe", 0);
  ASSERT_NE(kurve.GetYAchse(), nullptr);
  EXPECT_EQ(pAxis, kurve.GetYAchse());
  CPropBase* pKanal = NodeSet(kurve, u"VarInfo", 0);
  ASSERT_NE(kurve.GetKanal(), nullptr);
  EXPECT_EQ(pKanal, kurve.GetKanal());
  // The axis was made first and the channel second, and the axis must still learn of the channel.
  // A channel kept by the curve alone would leave the axis without its variable.
  EXPECT_EQ(kurve.GetYAchse()->GetKanal(), kurve.GetKanal());
}

TEST(TrendProps, ScaleAndTimeFilterNodesAppendOneEntryAtTheEndForAnIndexPastIt) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  CZeitAchse& axis = *diagram.GetZeitAchse();
  DWORD dwCount = 0;
  NodeGet(axis, u"Scale", -1, dwCount);
  EXPECT_EQ(dwCount, 1u);
  EXPECT_EQ(NodeGet(axis, u"Scale", 3, dwCount), nullptr);
  // With one scale present, index 3 leaves no gap: a single scale is appended and becomes number
  // 1. A caller must use the returned pointer, since GetScala(3) would not be the new scale.
  CPropBase* pScale = NodeSet(axis, u"Scale", 3);
  ASSERT_EQ(axis.GetScalaCount(), 2);
  EXPECT_EQ(pScale, axis.GetScala(1));
  Set(pScale, u"ScaleTop", COleVariant(123.5));
  EXPECT_DOUBLE_EQ(axis.GetScala(1)->m_dScaleTop, 123.5);
  Set(pScale, u"TriggerOffset", COleVariant(LONG{-40}));
  EXPECT_EQ(axis.GetScala(1)->m_nTriggerOffset, -40);

  NodeGet(axis, u"TimeFilter", -1, dwCount);
  EXPECT_EQ(dwCount, 1u);
  EXPECT_EQ(NodeSet(axis, u"TimeFilter", 0), axis.GetZeitFilter(0));
  // Index 9 follows the same rule as the scales: the axis starts with one filter, so the new one
  // is number 1 and the count becomes 2.
  CPropBase* pFilter = NodeSet(axis, u"TimeFilter", 9);
  EXPECT_EQ(pFilter, axis.GetZeitFilter(1));
  EXPECT_EQ(axis.GetZeitFilterCount(), 2);

  CXAchse& xAxis = *diagram.GetXAchse();
  NodeGet(xAxis, u"TimeFilter", -1, dwCount);
  EXPECT_EQ(dwCount, 1u);
  // The X axis holds its filter as a member, not in a list, so every index tried gives that one
  // object and the setter cannot append.
  EXPECT_EQ(NodeGet(xAxis, u"TimeFilter", 4, dwCount), &xAxis.m_TimeFilter);
  EXPECT_EQ(NodeSet(xAxis, u"TimeFilter", 4), &xAxis.m_TimeFilter);
}

TEST(TrendProps, TheChannelsEntriesReachTheArchiveChannel) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt());
  CKanal& kanal = *trend_test::AddCurve(diagram, 1, u"A")->GetKanal();
  Set(&kanal, u"VarName", COleVariant(u"Tank"));
  EXPECT_EQ(kanal.m_strVarName, CString(u"Tank"));
  EXPECT_EQ(kanal.m_ArchKanal.m_strText, CString(u"Tank"));
  // One write fills two members differently: the channel keeps the full text SRDAY, while the
  // archive channel gets only SR.
  Set(&kanal, u"ArvName", COleVariant(u"SRDAY"));
  EXPECT_EQ(kanal.m_strArvName, CString(u"SRDAY"));
  EXPECT_EQ(kanal.m_ArchKanal.m_strArchivName, CString(u"SR"));
  // Archive reaches the same m_strArvName as ArvName but leaves the archive channel alone, so
  // afterwards the two names differ: XY here and still SR there.
  Set(&kanal, u"Archive", COleVariant(u"XY"));
  EXPECT_EQ(kanal.m_strArvName, CString(u"XY"));
  EXPECT_EQ(kanal.m_ArchKanal.m_strArchivName, CString(u"SR"));
  Set(&kanal, u"ArvVar", COleVariant(u"V1A"));
  Set(&kanal, u"SrcVar", COleVariant(u"V1"));
  EXPECT_EQ(kanal.m_ArchKanal.m_strShortName, CString(u"V1A"));
  EXPECT_EQ(kanal.m_ArchKanal.m_strSourceVar, CString(u"V1"));
  // The negative code is widened with its sign and then read as unsigned 16 bits, which turns -1
  // into 0xFFFF.
  kanal.m_ArchKanal.m_nCalculation = -1;
  EXPECT_EQ(Get(&kanal, u"Calculation").uiVal, 0xFFFF);
  // Unsigned entries take no VARIANT writes: the text form writes them.
  kanal.FindPropByName(u"SrcCalculation")->SetText(&kanal, u"510");
  // The text 510 is 0x1FE. Only the low byte 0xFE is kept, and as a signed byte that is -2.
  EXPECT_EQ(kanal.m_ArchKanal.m_nSourceCalc, -2);
  Set(&kanal, u"Titel", COleVariant(u"ignored"));
  EXPECT_EQ(CString(Get(&kanal, u"Titel").bstrVal), CString());
  EXPECT_EQ(Get(&kanal, u"Amplitude").ulVal, 0u);
  // The variable link as text: the written name resolves in the link's project.
  EXPECT_EQ(CString(Get(&kanal, u"Channel").bstrVal), plant.v1()->GetName());
  Set(&kanal, u"Channel", COleVariant(plant.v2()->GetName()));
  EXPECT_EQ(kanal.GetVariable(), plant.v2());
}

TEST(TrendProps, ThePrintSizeIsKeptWithinItsBoundsThroughTheProperty) {
  CTrendPrintData data;
  // Each pair holds the written and the kept size. The limits 250 and 2000 are themselves allowed,
  // 800 passes unchanged, and values outside are moved to the nearer limit, not refused. Width is
  // checked in the member and height by reading the property back.
  const std::pair<LONG, LONG> faelle[] = {{100, 250}, {250, 250}, {800, 800}, {2000, 2000}, {5000, 2000}};
  for (const auto& [nWritten, nKept] : faelle) {
    Set(&data, u"DiaWidth", COleVariant(nWritten));
    Set(&data, u"DiaHeight", COleVariant(nWritten));
    EXPECT_EQ(data.m_nDiaWidth, nKept);
    EXPECT_EQ(Get(&data, u"DiaHeight").lVal, nKept);
  }
  Set(&data, u"IsFile", COleVariant(short{-1}, VT_BOOL));
  EXPECT_EQ(data.m_bIsFile, 1);
}

}  // namespace
