// The alarm and event list filter: its record at every version gate from hand-laid bytes, the
// fix-up of old records, copies and take-overs, the list properties' texts and the caption.
#include "vynor/Listen/QV_AmlCelFilter.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Prop/PropEntryNode.h"

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

namespace {

// Lays the filter's record by hand for a given version tag and compares it with what the filter
// reads and writes. This function is the gate: a higher version passes whatever its sub number, an
// equal one needs at least the gate's sub number. Record applies it item by item and serves as
// both input and expected output. The fixture supplies projects of chosen versions, because
// storing follows the project's version while reading follows the record's tag. The remaining
// tests work on filters in memory: defaults, copies, take-over, property texts and the caption.
bool Ab(WORD wVersion, WORD wSub, WORD wGateVersion, WORD wGateSub) {
  return wVersion > wGateVersion || (wVersion == wGateVersion && wSub >= wGateSub);
}

// Appends the embedded filter records with their default values. The layout comes in by value, so
// the caller has to assign the result back.
Lay DefaultTime(Lay lay) {
  lay.dw(6500).w(1).dw(3600).dw(0).w(0).w(0).w(10).w(0).dw(0).dw(0);
  lay.dw(6500).w(2).b(0).s(u"*").s(u"*").b(0).dw(1).w(0).s(u"").dw(0).dw(0).dw(0).w(0);
  return lay.s(u"").dw(0).dw(0).dw(0);
}

// The record of the filled filter under a tag: each item only where the tag holds it.
Bytes Record(WORD wVersion, WORD wSub, WORD wFlagsB = 0x0011, const Bytes* pListInfo = nullptr) {
  // The items stand in the record's own order, which is not the order of the gates. A 6203/5
  // record has no "base" and "table", since sub 5 is below their gate 6203/6, yet it holds the
  // text filter behind them, because 6203 is above that gate's 6000.
  Lay lay;
  lay.dw(wVersion).w(wSub);
  if (Ab(wVersion, wSub, 6000, 4)) lay.w(wVersion).w(1);
  lay.s(u"AML1").s(u"Tank*,Pump?").s(u"T*");
  lay.w(1).w(wFlagsB).w(2).w(5).w(100).w(3);
  // The leading 3 is the array's size as the archive writes it. The 2 after it is the list's own
  // count, for the two classes 4 and 9.
  lay.w(3).w(2).w(4).w(9);
  lay.w(2).w(1).w(5);
  lay = DefaultTime(lay);
  lay.newClass("CStringList").w(2).s(u"P1").s(u"P2");
  lay.s(u"res").dw(30).w(250).w(0x1234).dw(0xCAFE);
  if (Ab(wVersion, wSub, 6000, 3)) {
    // The column format is stored as an object pointer: its class and contents, or a single zero
    // word when there is none.
    if (pListInfo != nullptr)
      lay.newClass("QV_CAmlCelListInfo", 1).bytes(*pListInfo);
    else
      lay.w(0);
  }
  if (Ab(wVersion, wSub, 6203, 6)) lay.s(u"base").s(u"table");
  if (Ab(wVersion, wSub, 6000, 5)) lay.dw(6500).w(1).dw(1).b(1).b(0).b(0).s(u"Over");
  if (Ab(wVersion, wSub, 6500, 7)) {
    const ULONGLONG ullStatus = 0x10, ullMask = 0x30;
    lay.dw(6500).w(1).raw(&ullStatus, 8).raw(&ullMask, 8);
  }
  if (Ab(wVersion, wSub, 6500, 8)) lay.dw(6500).w(1).w(0);
  if (Ab(wVersion, wSub, 6500, 9)) lay.w(3).w(2).w(1).w(3);
  return lay;
}

void Numbers(CWordArray& numbers, std::initializer_list<WORD> values) {
  numbers.RemoveAll();
  for (WORD w : values) numbers.Add(w);
}

// Sets through the accessors the same values that Record lays out, so the two have to be changed
// together. The reserve fields are not reached this way.
void Fill(QV_CAmlCelFilter& filter) {
  filter.SetFileName(u"AML1");
  filter.SetVarFilter(u"Tank*,Pump?");
  filter.SetFilterTitel(u"T*");
  filter.SetFlagWords(1, 0x0011, 2, 5);
  filter.SetEntriesCount(100);
  filter.SetFont(3);
  Numbers(filter.GetClasses(), {2, 4, 9});
  Numbers(filter.GetGroups(), {1, 5});
  Numbers(filter.GetAreas(), {2, 1, 3});
  filter.ProvideProjectNames().AddTail(u"P1");
  filter.ProvideProjectNames().AddTail(u"P2");
  filter.SetResString(u"res");
  filter.SetIncTime(30);
  filter.SetMSeconds(250);
  filter.SetSQLBase(u"base");
  filter.SetSQLTable(u"table");
  filter.GetTextFilter().m_dwCondition = 1;
  filter.GetTextFilter().m_byIsFilterActive = 1;
  filter.GetTextFilter().m_strExpression = u"Over";
  filter.GetStatusFilter().m_ullStatus = 0x10;
  filter.GetStatusFilter().m_ullStatusMask = 0x30;
}

// The reserve fields have no accessor: they come with the record.
void FillReserves(QV_CAmlCelFilter& filter) { Loaded(Record(6500, 9), [&](CArchive& ar) { filter.QV_CAmlCelFilter::Serialize(ar); }); }

std::vector<WORD> Of(const CWordArray& numbers) {
  std::vector<WORD> v;
  for (INT_PTR i = 0; i < numbers.GetSize(); ++i) v.push_back(numbers[i]);
  return v;
}

class AmlCelFilterTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  // The folder name joins the version and the length of the extra settings, for example P65000 for
  // none. Settings of equal length therefore get the same name, so two such projects must not be
  // needed side by side.
  auto Projekt(WORD wVersion, const std::string& strMore = "") {
    const std::string name = "P" + std::to_string(wVersion) + std::to_string(strMore.size());
    return root.Make(name, name, projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion) + strMore);
  }
};

}  // namespace

// The single 0 in each number list is a count of nothing, which means no restriction. InitDefaults
// leaves this filter alone, as its entry count of 0 shows, because its variable pattern is already
// "*".
TEST(AmlCelFilter, ANewFilterSelectsEverythingAndInitDefaultsTouchesOnlyAFilterNeverSetUp) {
  QV_CAmlFilter alarme;
  EXPECT_TRUE(alarme.IsAML());
  EXPECT_FALSE(QV_CCelFilter().IsAML());
  EXPECT_EQ(alarme.GetVarFilter(), CString(u"*"));
  EXPECT_EQ(alarme.GetFilterTitel(), CString(u"*"));
  EXPECT_EQ(Of(alarme.GetClasses()), std::vector<WORD>{0});
  EXPECT_EQ(Of(alarme.GetGroups()), std::vector<WORD>{0});
  EXPECT_EQ(Of(alarme.GetAreas()), std::vector<WORD>{0});
  EXPECT_EQ(alarme.GetListInfo(), nullptr);
  EXPECT_EQ(alarme.GetProjectNames(), nullptr);
  EXPECT_FALSE(alarme.HatProjektListe());
  alarme.InitDefaults(true);
  EXPECT_EQ(alarme.GetEntriesCount(), 0);

  QV_CCelFilter leer;
  // The empty variable pattern makes the filter count as never set up. The two flags are set only
  // to show that InitDefaults clears them.
  leer.SetVarFilter(u"");
  leer.SetReadAll(true);
  leer.SetFilterRT(true);
  // The argument decides the kind: true turns even this event filter into an alarm filter.
  leer.InitDefaults(true);
  EXPECT_EQ(leer.GetEntriesCount(), 100);
  EXPECT_TRUE(leer.IsAutoName());
  EXPECT_TRUE(leer.IsDBASE());
  EXPECT_TRUE(leer.IsAML());
  EXPECT_FALSE(leer.IsReadAll());
  EXPECT_FALSE(leer.IsFilterRT());
  EXPECT_EQ(leer.GetVarFilter(), CString(u"*"));
}

TEST(AmlCelFilter, TheRecordOfTheCurrentVersionHoldsEveryItemAndReadsBack) {
  QV_CAmlFilter filter;
  FillReserves(filter);
  const Bytes basis = Record(6500, 9);
  // The derived filters append two words, their kind tag, to the base record.
  const Bytes bytes = Lay().bytes(basis).w(6500).w(1);
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), bytes);

  QV_CAmlFilter gelesen;
  Loaded(bytes, [&](CArchive& ar) { gelesen.Serialize(ar); });
  EXPECT_EQ(Of(gelesen.GetAreas()), (std::vector<WORD>{2, 1, 3}));
  ASSERT_NE(gelesen.GetProjectNames(), nullptr);
  EXPECT_EQ(gelesen.GetProjectNames()->GetCount(), 2);
  EXPECT_EQ(gelesen.GetSQLTable(), CString(u"table"));
  EXPECT_EQ(gelesen.GetStatusFilter().m_ullStatusMask, 0x30u);
  EXPECT_EQ(Stored([&](CArchive& ar) { gelesen.Serialize(ar); }), bytes);
  // Every shorter prefix, from 0 bytes to one byte less than the record, must throw, so a
  // truncated record is not taken for an older one. Each cut gets a new filter to start from clean
  // defaults.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    QV_CAmlFilter cut;
    ExpectArchiveException([&] { Loaded(Bytes(bytes.begin(), bytes.begin() + n), [&](CArchive& ar) { cut.Serialize(ar); }); });
  }

  // The base class alone ends without the kind tag; the event filter writes the same tag.
  QV_CAmlCelFilter basisFilter;
  FillReserves(basisFilter);
  EXPECT_EQ(Stored([&](CArchive& ar) { basisFilter.Serialize(ar); }), basis);
  QV_CCelFilter ereignisse;
  FillReserves(ereignisse);
  EXPECT_EQ(Stored([&](CArchive& ar) { ereignisse.Serialize(ar); }), Bytes(Lay().bytes(basis).w(6500).w(1)));
}

TEST_F(AmlCelFilterTest, EachItemIsReadFromTheTagThatHoldsItOn) {
  auto p = Projekt(6500);
  // Each gate and the tag just below it.
  const std::pair<WORD, WORD> tags[] = {{6500, 9}, {6500, 8}, {6500, 7}, {6500, 6}, {6203, 6}, {6203, 5},
                                        {6000, 5}, {6000, 4}, {6000, 3}, {6000, 2}};
  // The project stays at 6500 throughout, which shows that the record's tag alone decides what is
  // read. Items the tag lacks keep their defaults, such as the one-element area list.
  for (auto [wVersion, wSub] : tags) {
    const Bytes bytes = Record(wVersion, wSub);
    QV_CAmlCelFilter filter;
    LoadFor(p.get(), filter, bytes);
    EXPECT_EQ(filter.GetProjekt(), p.get());
    EXPECT_EQ(filter.GetSQLBase(), CString(Ab(wVersion, wSub, 6203, 6) ? u"base" : u"")) << wVersion << "/" << wSub;
    EXPECT_EQ(filter.GetTextFilter().m_strExpression, CString(Ab(wVersion, wSub, 6000, 5) ? u"Over" : u""))
        << wVersion << "/" << wSub;
    EXPECT_EQ(filter.GetStatusFilter().m_ullStatusMask, Ab(wVersion, wSub, 6500, 7) ? 0x30u : 0u)
        << wVersion << "/" << wSub;
    EXPECT_EQ(filter.GetAreas().GetSize(), Ab(wVersion, wSub, 6500, 9) ? 3 : 1) << wVersion << "/" << wSub;
    // A record without column format gets one from the settings of its list.
    const bool bFormat = !Ab(wVersion, wSub, 6000, 3);
    ASSERT_EQ(filter.GetListInfo() != nullptr, bFormat) << wVersion << "/" << wSub;
    if (bFormat) {
      EXPECT_EQ(filter.GetListInfo()->m_strEntry, CString(u"L34507R2K9D"));
    }
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      QV_CAmlCelFilter cut;
      ExpectArchiveException([&] { LoadFor(p.get(), cut, Bytes(bytes.begin(), bytes.begin() + n)); });
    }
  }
}

TEST_F(AmlCelFilterTest, StoringForAnOlderProjectWritesOnlyWhatItsVersionReadsBack) {
  // The tag takes the project's version but always sub number 9. For 6203 that includes the SQL
  // names and drops the status filter and what follows it; for 6000 the SQL names go as well,
  // while the text filter stays.
  for (WORD wVersion : {6500, 6203, 6000}) {
    auto p = Projekt(wVersion);
    QV_CAmlCelFilter filter(p.get());
    FillReserves(filter);
    // FillReserves loads from an archive without a project, so the project is set again after it.
    filter.SetProjekt(p.get());
    const Bytes bytes = StoredFor(p.get(), filter);
    EXPECT_EQ(bytes, Record(wVersion, 9)) << wVersion;
    QV_CAmlCelFilter gelesen;
    LoadFor(p.get(), gelesen, bytes);
    EXPECT_EQ(StoredFor(p.get(), gelesen), bytes) << wVersion;
  }
}

TEST_F(AmlCelFilterTest, AColumnFormatInTheRecordIsReadAsItsOwnObject) {
  auto p = Projekt(6500);
  QV_CAmlCelFilter filter(p.get());
  FillReserves(filter);
  filter.SetProjekt(p.get());
  filter.ProvideListInfo().m_strEntry = u"L3";
  // The format stored on its own gives the bytes that must appear inside the filter's record after
  // the class entry.
  const Bytes info = StoredFor(p.get(), *filter.GetListInfo());
  const Bytes bytes = StoredFor(p.get(), filter);
  EXPECT_EQ(bytes, Record(6500, 9, 0x0011, &info));

  QV_CAmlCelFilter gelesen;
  // The filter already has a format before loading; the one from the record has to replace it.
  gelesen.ProvideListInfo();
  LoadFor(p.get(), gelesen, bytes);
  ASSERT_NE(gelesen.GetListInfo(), nullptr);
  EXPECT_EQ(gelesen.GetListInfo()->m_strEntry, CString(u"L3"));
  EXPECT_EQ(StoredFor(p.get(), gelesen), bytes);
}

TEST_F(AmlCelFilterTest, AnOldReadAllFromFilesRecordReadsAsManyEntriesAsTheListMemoryHolds) {
  struct Fall {
    const char* pszName;
    std::string strSettings;
    bool bProjekt;
    bool bAlarm;
  } faelle[] = {
      {"default memory", "", true, true},
      {"a small memory, alarms", "[ARCHIV]\r\nSPEICHER=1024\r\n", true, true},
      {"a small memory, events", "[ARCHIV]\r\nSPEICHER=1024\r\n", true, false},
      {"a memory beyond 4 GB", "[ARCHIV]\r\nSPEICHER=4194304\r\n", true, true},
      {"no project", "", false, true},
  };
  for (const Fall& fall : faelle) {
    auto p = Projekt(6500, fall.strSettings);
    // 0x0010 is the alarm flag. The other two bits together ask for reading all and for reading
    // from files, and only that pair triggers the conversion.
    const WORD wFlags = static_cast<WORD>((fall.bAlarm ? 0x0010 : 0) | 0x0002 | 0x0004);
    const Bytes bytes = Record(6500, 9, wFlags);
    QV_CAmlCelFilter filter;
    if (fall.bProjekt)
      LoadFor(p.get(), filter, bytes);
    else
      Loaded(bytes, [&](CArchive& ar) { filter.Serialize(ar); });
    EXPECT_FALSE(filter.IsReadAll()) << fall.pszName;
    EXPECT_TRUE(filter.IsFromFiles()) << fall.pszName;
    const ULONGLONG ullLimit = filter.GetMemoryEntryLimit(p.get());
    const ULONGLONG ullSize = fall.bAlarm ? sizeof(CAlarm) : sizeof(CCel);
    // SPEICHER counts in KB, with 1048576 KB (1 GB) as the default. 4194304 KB times 1024 is
    // exactly 2 to the power of 32, which would wrap to 0 in 32 bits, so the calculation has to be
    // done in 64 bits.
    const ULONGLONG ullKB = fall.strSettings.empty() ? 1048576 : fall.strSettings.find("4194304") != std::string::npos ? 4194304 : 1024;
    EXPECT_EQ(ullLimit, ullKB * 1024 / ullSize) << fall.pszName;
    // The entry count is a WORD, so larger limits are cut to 65535. A record loaded without a
    // project has no memory setting to go by and gets 65535 too. With 1024 KB the limit falls
    // below that for any entry over 16 bytes.
    const WORD wExpected = fall.bProjekt && ullLimit < 65535 ? static_cast<WORD>(ullLimit) : 65535;
    EXPECT_EQ(filter.GetEntriesCount(), wExpected) << fall.pszName;
  }
  // Either flag alone keeps the record's count.
  auto p = Projekt(6500);
  for (WORD wFlags : {0x0012, 0x0014}) {
    QV_CAmlCelFilter filter;
    LoadFor(p.get(), filter, Record(6500, 9, wFlags));
    EXPECT_EQ(filter.GetEntriesCount(), 100) << wFlags;
    EXPECT_EQ(filter.GetFlagWordB(), wFlags);
  }
}

TEST_F(AmlCelFilterTest, ACopyOwnsItsOwnColumnFormatAndProjectNames) {
  auto p = Projekt(6500);
  QV_CAmlFilter quelle(p.get());
  FillReserves(quelle);
  quelle.SetProjekt(p.get());
  quelle.ProvideListInfo().m_strEntry = u"L3";
  quelle.SetModCount(4);
  QV_CCelFilter kopie;
  kopie.Assign(&quelle);
  // Assigning a filter to itself must not lose the format and the names it owns; the checks below
  // run after this.
  kopie.Assign(&kopie);
  EXPECT_EQ(kopie.GetProjekt(), p.get());
  EXPECT_EQ(kopie.GetModCount(), 4u);
  ASSERT_NE(kopie.GetListInfo(), nullptr);
  EXPECT_NE(kopie.GetListInfo(), quelle.GetListInfo());
  EXPECT_NE(kopie.GetProjectNames(), quelle.GetProjectNames());
  EXPECT_EQ(QV_CAmlCelFilter::NumbersText(kopie.GetAreas()), CString(u"2;1;3;"));
  // The base record of both is the same, byte for byte; the copy took the alarm flag too.
  EXPECT_TRUE(kopie.IsAML());
  Bytes a = Stored([&](CArchive& ar) { quelle.QV_CAmlCelFilter::Serialize(ar); });
  Bytes b = Stored([&](CArchive& ar) { kopie.QV_CAmlCelFilter::Serialize(ar); });
  EXPECT_EQ(a, b);
  // Without a column format and names in the source, the copy holds none either.
  QV_CAmlFilter leer;
  kopie.Assign(&leer);
  EXPECT_EQ(kopie.GetListInfo(), nullptr);
  EXPECT_EQ(kopie.GetProjectNames(), nullptr);
}

TEST(AmlCelFilter, TakeOverCopiesTheSelectionAndKeepsTheTargetsKind) {
  QV_CCelFilter quelle;
  Fill(quelle);
  // Fill sets 0x0011, which contains the alarm flag 0x0010, so the flag is taken out again to make
  // the source an event filter.
  quelle.SetAML(false);
  quelle.SetRelationTime(true);
  quelle.SetFromFiles(true);
  quelle.SetReadAll(true);
  // The other three words are passed back unchanged, so only the fourth is replaced.
  quelle.SetFlagWords(quelle.GetFlagWordA(), quelle.GetFlagWordB(), quelle.GetFlagWordC(), 0x0007);

  QV_CAmlFilter ziel;
  ziel.SetFileName(u"own");
  ziel.SetFont(9);
  ziel.SetAcknowledged(false);
  ziel.SetIncTime(5);
  // Patterns, number lists, the text filter, the entry count and the reading flags come over. File
  // name, font, status filter, project names and relation time stay the target's, and so do the
  // acknowledged, ascent and gone flags while the source is an event filter.
  ziel.TakeOver(quelle);
  EXPECT_TRUE(ziel.IsAML());
  EXPECT_FALSE(ziel.IsRelationTime());
  EXPECT_FALSE(ziel.IsAcknowledged());
  EXPECT_FALSE(ziel.IsAscentOnly());
  EXPECT_FALSE(ziel.IsGoneOnly());
  EXPECT_TRUE(ziel.IsFromFiles());
  EXPECT_TRUE(ziel.IsReadAll());
  EXPECT_TRUE(ziel.IsMatchCase());
  EXPECT_EQ(ziel.GetEntriesCount(), 100);
  EXPECT_EQ(ziel.GetVarFilter(), CString(u"Tank*,Pump?"));
  EXPECT_EQ(QV_CAmlCelFilter::NumbersText(ziel.GetGroups()), CString(u"1;5;"));
  EXPECT_EQ(ziel.GetTextFilter().m_strExpression, CString(u"Over"));
  EXPECT_EQ(ziel.GetIncTime(), 5u);  // only between two alarm filters
  EXPECT_EQ(ziel.GetFileName(), CString(u"own"));
  EXPECT_EQ(ziel.GetFont(), 9);
  EXPECT_EQ(ziel.GetStatusFilter().m_ullStatusMask, 0u);
  EXPECT_EQ(ziel.GetProjectNames(), nullptr);

  QV_CAmlFilter alarmQuelle;
  Fill(alarmQuelle);
  alarmQuelle.SetGoneOnly(true);
  QV_CAmlFilter alarmZiel;
  // Between two alarm filters the duration, its milliseconds and the gone flag are taken over as
  // well.
  alarmZiel.TakeOver(alarmQuelle);
  EXPECT_EQ(alarmZiel.GetIncTime(), 30u);
  EXPECT_EQ(alarmZiel.GetMSeconds(), 250);
  EXPECT_TRUE(alarmZiel.IsGoneOnly());
}

TEST(AmlCelFilter, TheListPropertiesReadAndWriteTheirTexts) {
  QV_CAmlFilter filter;
  CPropEntryBase* pGroups = filter.FindPropByName(u"Groups");
  ASSERT_NE(pGroups, nullptr);
  // The leading count is corrected to the numbers that follow: "9;5;7;" becomes {2, 5, 7}. Text
  // that is no number, or an empty place, counts as 0 and keeps its position. Larger values keep
  // their low 16 bits, so 65541 - 65536 gives 5. An empty text gives the empty selection {0}.
  struct Fall {
    const char16_t* pszText;
    std::vector<WORD> numbers;
  } faelle[] = {
      {u"2;5;7", {2, 5, 7}},    {u"2;5;7;", {2, 5, 7}},  {u"9;5;7;", {2, 5, 7}}, {u"", {0}},
      {u"1;x;", {1, 0}},        {u"1;65541;", {1, 5}},    {u"3;4;;6", {3, 4, 0, 6}},
  };
  for (const Fall& fall : faelle) {
    pGroups->SetText(&filter, fall.pszText);
    EXPECT_EQ(Of(filter.GetGroups()), fall.numbers) << CStringA(fall.pszText).GetString();
  }
  pGroups->SetText(&filter, u"2;5;7");
  CString str;
  pGroups->GetText(&filter, str);
  EXPECT_EQ(str, CString(u"2;5;7;"));
  filter.FindPropByName(u"Areas")->SetText(&filter, u"1;4");
  // These getters leave out the leading count and return only the selected numbers.
  EXPECT_EQ(filter.GetBereiche(), std::vector<WORD>{4});
  EXPECT_EQ(filter.GetGruppen(), (std::vector<WORD>{5, 7}));

  // Project names: ProjectNames ignores an empty text, Projekts empties the list with it.
  CPropEntryBase* pNames = filter.FindPropByName(u"ProjectNames");
  CPropEntryBase* pProjekts = filter.FindPropByName(u"Projekts");
  pNames->SetText(&filter, u"");
  EXPECT_EQ(filter.GetProjectNames(), nullptr);
  pNames->SetText(&filter, u"P1;P2");
  pProjekts->GetText(&filter, str);
  EXPECT_EQ(str, CString(u"P1;P2;"));
  EXPECT_TRUE(filter.HatProjekt(u"P2"));
  EXPECT_FALSE(filter.HatProjekt(u"P3"));
  pNames->SetText(&filter, u"");
  EXPECT_EQ(filter.GetProjectNames()->GetCount(), 2);
  pProjekts->SetText(&filter, u"");
  ASSERT_NE(filter.GetProjectNames(), nullptr);
  EXPECT_TRUE(filter.GetProjectNames()->IsEmpty());
  EXPECT_FALSE(filter.HatProjektListe());

  struct Flag {
    const char16_t* pszName;
    bool (QV_CAmlCelFilter::*pIs)() const;
  } flags[] = {{u"IsFilterRT", &QV_CAmlCelFilter::IsFilterRT},         {u"IsMatchCase", &QV_CAmlCelFilter::IsMatchCase},
               {u"IsFromFiles", &QV_CAmlCelFilter::IsFromFiles},       {u"IsReadAll", &QV_CAmlCelFilter::IsReadAll},
               {u"IsAutoName", &QV_CAmlCelFilter::IsAutoName},         {u"IsDBASE", &QV_CAmlCelFilter::IsDBASE},
               {u"IsXML", &QV_CAmlCelFilter::IsXML},                   {u"IsRelationTime", &QV_CAmlCelFilter::IsRelationTime},
               {u"IsUnicode", &QV_CAmlCelFilter::IsUnicode},           {u"IsFilterExp", &QV_CAmlCelFilter::IsFilterExp},
               {u"IsAcknowledged", &QV_CAmlCelFilter::IsAcknowledged}, {u"IsAscentOnly", &QV_CAmlCelFilter::IsAscentOnly},
               {u"IsSQL", &QV_CAmlCelFilter::IsSQL},                   {u"IsGoneOnly", &QV_CAmlCelFilter::IsGoneOnly}};
  // The flags are not reset between rounds, so they add up for the check of the whole word after
  // the loop.
  for (const Flag& flag : flags) {
    CPropEntryBase* pEntry = filter.FindPropByName(flag.pszName);
    ASSERT_NE(pEntry, nullptr) << CStringA(flag.pszName).GetString();
    pEntry->SetText(&filter, u"TRUE");
    EXPECT_TRUE((filter.*flag.pIs)()) << CStringA(flag.pszName).GetString();
  }
  // All ten low bits are set, among them the alarm flag 0x0010 that this filter started with.
  EXPECT_EQ(filter.GetFlagWordB(), 0x03FF);

  // The nodes lead to the embedded filters; the column format is made only for automation.
  auto node = [&](const char16_t* pszName, LONG nIndex) {
    auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(filter.FindPropByName(pszName));
    DWORD dwCount = 0;
    CPropBase* pSub = nullptr;
    EXPECT_NE(pNode, nullptr);
    if (pNode != nullptr) pNode->CallNodeGetter(&filter, nIndex, dwCount, pSub, nullptr);
    return nIndex < 0 ? reinterpret_cast<CPropBase*>(static_cast<uintptr_t>(dwCount)) : pSub;
  };
  EXPECT_EQ(node(u"TimeFilter", 0), static_cast<CPropBase*>(&filter.GetTimeFilter()));
  EXPECT_EQ(node(u"TextFilter", 0), static_cast<CPropBase*>(&filter.GetTextFilter()));
  EXPECT_EQ(node(u"StatusFilter", 0), static_cast<CPropBase*>(&filter.GetStatusFilter()));
  EXPECT_EQ(node(u"SystemModelGroup", 0), static_cast<CPropBase*>(&filter.GetSystemModelGroup()));
  // Asking for the count must not create the format; under the automation state below, asking for
  // the object does, and it stays after the guard has ended.
  EXPECT_EQ(node(u"ListInfo", -1), nullptr);
  {
    CPropStateGuard guard(&filter, CPropStateGuard::AUTOMATION);
    EXPECT_NE(node(u"ListInfo", 0), nullptr);
  }
  ASSERT_NE(filter.GetListInfo(), nullptr);
}

TEST(AmlCelFilter, TheCaptionNamesTheFileThePatternsAndTheConditions) {
  // The caption is the file name, the two patterns, then a mark for each condition in fixed order.
  // An active text filter is marked even with an empty expression. "[auto]" needs both the auto
  // name and the caption bit; with one alone the file name X stays. Of several project names only
  // the first is shown, followed by dots.
  struct Fall {
    const char* pszName;
    std::function<void(QV_CAmlCelFilter&)> stelle;
    const char16_t* pszCaption;
  } faelle[] = {
      {"the example", [](QV_CAmlCelFilter& f) {
         f.SetFileName(u"AML1");
         Numbers(f.GetGroups(), {2, 1, 2});
         f.GetTextFilter().m_byIsFilterActive = 1;
       }, u" - AML1[*][*]-[Grp]-[Txt]"},
      {"auto name", [](QV_CAmlCelFilter& f) {
         f.SetFileName(u"X");
         f.SetAutoName(true);
         f.SetAutoCaption(true);
       }, u" - [auto][*][*]"},
      {"auto name without the caption bit", [](QV_CAmlCelFilter& f) {
         f.SetFileName(u"X");
         f.SetAutoName(true);
       }, u" - X[*][*]"},
      {"classes, areas, box and three projects", [](QV_CAmlCelFilter& f) {
         Numbers(f.GetClasses(), {1, 4});
         Numbers(f.GetAreas(), {1, 2});
         f.SetFilterRT(true);
         for (const char16_t* psz : {u"P1", u"P2", u"P3"}) f.ProvideProjectNames().AddTail(psz);
       }, u" - [*][*]-[Cls]-[Area]-BOX-(P1,...)"},
      {"one project", [](QV_CAmlCelFilter& f) { f.ProvideProjectNames().AddTail(u"P1"); }, u" - [*][*](P1)"},
  };
  for (const Fall& fall : faelle) {
    QV_CAmlFilter filter;
    fall.stelle(filter);
    EXPECT_EQ(filter.CaptionPart(), CString(fall.pszCaption)) << fall.pszName;
    // The two getters must agree in both states; the case with the box is the one where the flag
    // is set.
    EXPECT_EQ(filter.IsInputRT(), filter.IsFilterRT()) << fall.pszName;
  }
}
